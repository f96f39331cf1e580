/*
 * Turns a parsed request into a list of planned files, then converts them on a few worker threads
 * while the calling thread reports. Plan gathers sources through Expand and gives each an output
 * path and type, touching nothing on disk. Run calls Plan first, checks the files the steps read,
 * makes the folders, readies the standard streams and only then starts workers. Workers claim plan
 * entries through a shared counter and hand results back under one mutex; the calling thread waits
 * for them by index, so messages and the exit code follow the order of the plan.
 */
#include "mBatch.h"

#include "image/mParallel.h"
#include "io/mFormats.h"
#include "mConvert.h"
#include "mStreams.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace mBatch {
namespace {

namespace fs = std::filesystem;
using mDocumentFile::FileType;

// Files converted at once. A large picture's filters already spread over the pool, and each
// file in flight holds several buffers its size, so large files go a few at a time; small
// ones have too few rows to keep the cores busy alone, so more of them run together.
constexpr int kMaxFilesAtOnce = 4, kMaxSmallFilesAtOnce = 8;
// 8 << 20 is 8388608 bytes, compared with the size of the input file on disk, not with the decoded
// picture.
constexpr std::uintmax_t kSmallFile = std::uintmax_t{8} << 20;

// The plan must not be empty: the result is then at least 1. With 16 threads, small files give
// clamp(8, 1, 8) = 8 and large ones clamp(4, 1, 4) = 4; with 6 threads that is 3 and 1. A plan of
// two files caps either at 2.
int FilesAtOnce(const mCommandLine::cRequest& Request, const std::vector<cPlanned>& plan) {
    // One step that draws random numbers is enough for a single worker, which takes the files
    // strictly in plan order. More workers would interleave their draws and change the pictures.
    for (const mSteps::cParsed& s : Request.Steps)
        if (s.S->DrawsRandom) return 1;
    bool small = true;
    for (const cPlanned& p : plan) {
        std::error_code ec;
        const std::uintmax_t size = p.Input == "-" ? 0 : fs::file_size(p.Input, ec);
        // One file that is large, or whose size can't be read, moves the whole batch to the lower
        // limit. Standard input counts as size 0, and it is a batch of one anyway.
        small = small && !ec && size <= kSmallFile;
    }
    const int threads = mParallel::ThreadCount();
    const int byCores = small ? std::clamp(threads / 2, 1, kMaxSmallFilesAtOnce)
                              : std::clamp(threads / 4, 1, kMaxFilesAtOnce);
    return std::min(byCores, int(plan.size()));
}

// A path that can't be examined counts as no folder, so the failure shows up later, when the path
// is opened or written.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

// An input and the name its result takes under the output folder.
struct cSource {
    // Path is what gets opened; Relative only shapes the output name. For a file given directly it
    // is the last component, for a walked file the path below the input folder.
    std::string Path;
    fs::path Relative;
};

// The inputs, folders walked (-r) in name order for files the program reads.
bool Expand(const mCommandLine::cRequest& Request, std::vector<cSource>& Sources, bool& Walked,
            std::string& Error) {
    Walked = false;
    for (const std::string& in : Request.Inputs) {
        // A path that doesn't exist also lands here as a file, and its load failure is reported in
        // its turn with the other inputs. The folder part is dropped: a/x.png and b/x.png both
        // become x.png, a clash that Plan catches.
        if (in == "-" || !IsFolder(in)) {
            Sources.push_back({in, fs::path(in).filename()});
            continue;
        }
        if (!Request.Recursive) {
            Error = in + " is a folder (-r walks folders)";
            return false;
        }
        Walked = true;
        std::vector<cSource> found;
        std::error_code ec;
        // The error_code forms keep an unreadable folder from throwing. By default the iterator
        // doesn't descend into links to folders, so a link back to a parent can't make the walk
        // endless.
        for (fs::recursive_directory_iterator it(in, ec), end; !ec && it != end; it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            const mFormats::cFormat* f = mFormats::FromName(it->path().string());
            if (!f || !mFormats::Readable(*f)) continue;
            found.push_back({it->path().string(), fs::relative(it->path(), in, ec)});
        }
        if (ec) {
            Error = in + ": cannot read the folder (" + ec.message() + ")";
            return false;
        }
        // Directory order is unspecified. Sorting makes the order of messages, and of random
        // draws, the same from run to run. Each folder is sorted by itself, so the inputs keep
        // their order on the command line.
        std::sort(found.begin(), found.end(),
                  [](const cSource& a, const cSource& b) { return a.Relative < b.Relative; });
        Sources.insert(Sources.end(), found.begin(), found.end());
    }
    return true;
}

// SaveTypeFor judges a file name, so the bare type is dressed up as one: png is asked about as
// x.png.
FileType TypeGiven(const mCommandLine::cRequest& Request) {
    return Request.Type.empty() ? FileType::Unknown
                                : mDocumentFile::SaveTypeFor("x." + Request.Type);
}

// A single output file: its name's type, which --type may name only when it agrees.
bool PlanFile(const mCommandLine::cRequest& Request, const cSource& source,
              std::vector<cPlanned>& Jobs, int& Code, std::string& Error) {
    const std::string& out = Request.Output;
    const FileType given = TypeGiven(Request), named = mDocumentFile::SaveTypeFor(out);
    // Code holds the usage error from here on and keeps it even on success, so a caller has to go
    // by the returned bool.
    Code = mConvert::kUsage;
    if (out != "-" && named != FileType::Unknown && given != FileType::Unknown && named != given) {
        Error = "--type " + Request.Type + " disagrees with the name " + out;
        return false;
    }
    // For standard output only the given type counts, since "-" is not a file name with an ending.
    const FileType type = named != FileType::Unknown && out != "-" ? named : given;
    if (type == FileType::Unknown) {
        Error = out + ": no file type to write (use " + mDocumentFile::SaveExtensions() +
                ", or --type)";
        return false;
    }
    Jobs.push_back({source.Path, out, type, out != "-" && Request.NoClobber && Exists(out)});
    return true;
}

} // namespace

bool Plan(const mCommandLine::cRequest& Request, std::vector<cPlanned>& Jobs,
          std::vector<std::string>& Folders, int& Code, std::string& Error) {
    Jobs.clear();
    Folders.clear();
    std::vector<cSource> sources;
    bool walked = false;
    Code = mConvert::kUsage;
    if (!Expand(Request, sources, walked, Error)) return false;
    if (sources.empty()) {
        Error = "the folders hold no pictures";
        return false;
    }
    const std::string& out = Request.Output;
    // Testing for "-" first keeps it from being taken for a folder name. back() needs a non-empty
    // Output, which mCommandLine::Parse ensures. A walked input makes the output a folder even if
    // just one picture was found and no slash was typed.
    const bool folder = out != "-" && (out.back() == '/' || IsFolder(out) || walked);
    if (!folder) {
        if (sources.size() > 1) {
            Error = "several inputs (";
            for (const cSource& s : sources) Error += (&s == &sources[0] ? "" : ", ") + s.Path;
            Error += ") need a folder to write to: -o FOLDER/";
            return false;
        }
        return PlanFile(Request, sources[0], Jobs, Code, Error);
    }
    if (!IsFolder(out)) {
        if (Exists(out)) {
            Error = out + " is a file, not a folder to write into";
            return false;
        }
        if (out.back() != '/' && !walked) {
            Code = mConvert::kWrite;
            Error = out + ": cannot write (no such folder)";
            return false;
        }
        Folders.push_back(out);
    }
    const FileType given = TypeGiven(Request);
    // seen holds output paths to find clashes; folders keeps a parent shared by many pictures from
    // being listed for each of them.
    std::set<std::string> seen, folders(Folders.begin(), Folders.end());
    for (const cSource& source : sources) {
        if (source.Path == "-") {
            Error = "standard input has no name to write under in " + out;
            return false;
        }
        fs::path name = source.Relative;
        FileType type = given;
        if (type != FileType::Unknown) {
            name.replace_extension(mFormats::SaveExtension(type));
        } else {
            type = mDocumentFile::SaveTypeFor(name.string());
            if (type == FileType::Unknown) {
                // The ending is added, not replaced, so that scan.abc and scan.abd, if neither can
                // be written as it is, become scan.abc.bmp and scan.abd.bmp instead of clashing.
                name += ".bmp";
                type = FileType::BMP;
            }
        }
        const std::string path = (fs::path(out) / name).string();
        // With --type png, a.jpg and a.png from one folder both map to a.png. Refusing here,
        // before anything is written, keeps one result from overwriting the other.
        if (!seen.insert(path).second) {
            Error = "two inputs would both be written to " + path;
            return false;
        }
        const std::string parent = fs::path(path).parent_path().string();
        if (!IsFolder(parent) && folders.insert(parent).second) Folders.push_back(parent);
        Jobs.push_back({source.Path, path, type, Request.NoClobber && Exists(path)});
    }
    return true;
}

int Run(const mCommandLine::cRequest& Request, bool bShowProgress) {
    using mCommandLine::Verbosity;
    std::vector<cPlanned> plan;
    std::vector<std::string> folders;
    int code = mConvert::kOk;
    std::string error;
    if (!Plan(Request, plan, folders, code, error)) {
        cProgressBar(0, false).Message("pixmoor-cli: " + error);
        return code;
    }
    // Plan leaves the usage code behind on success; without this reset a good run would return it,
    // and the first real failure would not be recorded below.
    code = mConvert::kOk;
    // A file a step reads (a texture) that isn't there fails every input alike: said once,
    // before any input is opened.
    for (const mSteps::cParsed& s : Request.Steps)
        for (std::size_t i = 0; i < s.S->Params.size(); ++i)
            if (s.S->Params[i].Kind == mSteps::ArgKind::File && !Exists(s.Args.Text(i))) {
                cProgressBar(0, false).Message(
                    "pixmoor-cli: " + s.S->Name + ": " +
                    mConvert::LoadFailure(s.Args.Text(i), "no such file"));
                return mConvert::kLoad;
            }
    const int n = int(plan.size());
    cProgressBar bar(n, bShowProgress && Request.Talk != Verbosity::Quiet);
    for (const std::string& f : folders) {
        std::error_code ec;
        fs::create_directories(f, ec);
        if (ec) {
            bar.Message("pixmoor-cli: " + f + ": cannot make the folder (" + ec.message() + ")");
            return mConvert::kWrite;
        }
    }

    // Standard input is read whole first; standard output is written from a private file.
    std::vector<std::uint8_t> stdinBytes;
    // Looking at the first entry is enough: Parse accepts "-" only as the sole input, and only
    // PlanFile, which plans a single job, yields "-" as output. Plan has refused an empty list, so
    // the entry exists.
    if (plan[0].Input == "-" && !mStreams::ReadStandardInput(stdinBytes, error)) {
        bar.Message("pixmoor-cli: " + mConvert::LoadFailure("-", error));
        return mConvert::kLoad;
    }
    mStreams::cPrivateFile toStdout;
    if (plan[0].Output == "-" &&
        !toStdout.Create(std::string(mFormats::SaveExtension(plan[0].Type)), error)) {
        bar.Message("pixmoor-cli: standard output: " + error);
        return mConvert::kWrite;
    }

    std::vector<mConvert::cOutcome> outcomes(static_cast<std::size_t>(n));
    std::vector<char> done(std::size_t(n), 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<int> next{0};
    auto worker = [&] {
        // Each fetch claims one index, so no file is converted twice. A worker stops on the first
        // index past the end; with 3 files and 2 workers the counter finishes at 5.
        for (int i = next++; i < n; i = next++) {
            const cPlanned& p = plan[std::size_t(i)];
            mConvert::cOutcome outcome;
            if (!p.Skip) {
                // The job points at stdinBytes and Request.Steps instead of owning them, so both
                // must outlive the workers; the join below sees to that.
                const mConvert::cJob job{p.Input,
                                         p.Input == "-" ? &stdinBytes : nullptr,
                                         p.Output == "-" ? toStdout.Path() : p.Output,
                                         p.Type,
                                         &Request.Steps,
                                         Request.JPEGQuality,
                                         Request.KeepOrientation};
                cProgressBar::cJob progress(bar, i, int(Request.Steps.size()));
                outcome = mConvert::Run(job, progress);
            }
            // Skipped files report no steps, so this is what moves their share of the bar to full.
            bar.Update(i, 1.0);
            {
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[std::size_t(i)] = std::move(outcome);
                done[std::size_t(i)] = 1;
            }
            // Only the reporting thread waits on this condition, so waking one is enough.
            finished.notify_one();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int t = 0, m = FilesAtOnce(Request, plan); t < m; ++t) workers.emplace_back(worker);
    } catch (const std::system_error&) {
        // If some threads did start, they share out all the files and the batch merely runs with
        // fewer. Letting the exception go on would destroy joinable threads, which ends the
        // program.
        if (workers.empty()) worker(); // no thread to be had: the files one by one, right here
    }

    // Reports in the order of the inputs, each as soon as it and those before it are done.
    int written = 0, failed = 0, skipped = 0;
    for (int i = 0; i < n; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        // If file 2 is done before file 0, its result stays in outcomes until 0 and 1 have been
        // reported. The predicate also covers a file that finished before the wait began.
        finished.wait(lock, [&] { return done[std::size_t(i)] != 0; });
        // Copied under the lock, so that printing below doesn't hold up workers storing their
        // results.
        const mConvert::cOutcome outcome = outcomes[std::size_t(i)];
        lock.unlock();
        const cPlanned& p = plan[std::size_t(i)];
        if (Request.Talk != Verbosity::Quiet)
            for (const std::string& note : outcome.Notes) bar.Message("pixmoor-cli: " + note);
        if (p.Skip) {
            ++skipped;
            if (Request.Talk == Verbosity::Verbose)
                bar.Message("pixmoor-cli: " + p.Output + " exists, left as it is");
            continue;
        }
        if (outcome.Code == mConvert::kOk) {
            ++written;
            if (Request.Talk == Verbosity::Verbose)
                bar.Message("pixmoor-cli: " + mConvert::InputName(p.Input) + " -> " +
                            (p.Output == "-" ? "standard output" : p.Output) +
                            (outcome.How.empty() ? "" : " (" + outcome.How + ")"));
            continue;
        }
        ++failed;
        bar.Message("pixmoor-cli: " + outcome.Message);
        // Keeps the first failure by input order, not by time: if file 3 fails before file 1 does,
        // the code is still that of file 1.
        if (code == mConvert::kOk) code = outcome.Code;
    }
    for (std::thread& t : workers) t.join();
    bar.Clear();

    // The finished file is copied out only after success, so a failed conversion sends no partial
    // picture down a pipe.
    if (plan[0].Output == "-" && code == mConvert::kOk && !toStdout.CopyToStandardOutput(error)) {
        bar.Message("pixmoor-cli: standard output: " + error);
        return mConvert::kWrite;
    }
    const bool several = n > 1;
    // Verbose gets the summary even for one file; otherwise it takes several files and a failure,
    // and quiet suppresses it.
    if ((several && failed > 0 && Request.Talk != Verbosity::Quiet) ||
        Request.Talk == Verbosity::Verbose) {
        std::string summary =
            std::to_string(written) + " written, " + std::to_string(failed) + " failed";
        if (skipped) summary += ", " + std::to_string(skipped) + " left as they were";
        bar.Message("pixmoor-cli: " + summary);
    }
    return code;
}

} // namespace mBatch
