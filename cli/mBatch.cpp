#include "mBatch.h"

#include "app/mDocumentFile.h"
#include "app/mSteps.h"
#include "image/mParallel.h"
#include "mConvert.h"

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

// Files converted at once; each conversion's filters already spread over the pool.
constexpr int kMaxFilesAtOnce = 4;

// Steps whose pixels depend on where the shared random sequence stands.
bool DrawsRandomNumbers(const std::string& step) {
    const mSteps::Step* s = mSteps::Find(step.substr(0, step.find('=')));
    return s && s->DrawsRandom;
}

int FilesAtOnce(const mCommandLine::cRequest& Request) {
    if (std::any_of(Request.Steps.begin(), Request.Steps.end(), DrawsRandomNumbers)) return 1;
    const int byCores = std::clamp(mParallel::ThreadCount() / 4, 1, kMaxFilesAtOnce);
    return std::min(byCores, int(Request.Inputs.size()));
}

bool IsFolder(const std::string& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

} // namespace

bool PlanOutputs(const mCommandLine::cRequest& Request, std::vector<std::string>& Outputs,
                 int& Code, std::string& Error) {
    Outputs.clear();
    const std::string& out = Request.Output;
    const bool folder = out.back() == '/' || IsFolder(out);
    if (!folder) {
        if (Request.Inputs.size() > 1) {
            Code = mConvert::kUsage;
            Error = "several inputs (";
            for (const std::string& in : Request.Inputs)
                Error += (&in == &Request.Inputs[0] ? "" : ", ") + in;
            Error += ") need a folder to write to: -o FOLDER/";
            return false;
        }
        if (mDocumentFile::SaveTypeFor(out) == mDocumentFile::FileType::None) {
            Code = mConvert::kUsage;
            Error = out + ": no file type to write (use .bmp, .gif, .jpg, .png or .tif)";
            return false;
        }
        Outputs.push_back(out);
        return true;
    }
    if (!IsFolder(out)) {
        Code = mConvert::kWrite;
        Error = out + ": cannot write (no such folder)";
        return false;
    }
    std::set<std::string> seen;
    for (const std::string& input : Request.Inputs) {
        std::string name = fs::path(input).filename().string();
        if (mDocumentFile::SaveTypeFor(name) == mDocumentFile::FileType::None) name += ".bmp";
        const std::string path = (fs::path(out) / name).string();
        if (!seen.insert(path).second) {
            Code = mConvert::kUsage;
            Error = "two inputs would both be written to " + path;
            return false;
        }
        Outputs.push_back(path);
    }
    return true;
}

int Run(const mCommandLine::cRequest& Request, bool bShowProgress) {
    std::vector<std::string> outputs;
    int code = mConvert::kOk;
    std::string error;
    const int n = int(Request.Inputs.size());
    cProgressBar bar(n, bShowProgress);
    if (!PlanOutputs(Request, outputs, code, error)) {
        bar.Message("pixmoor-cli: " + error);
        return code;
    }

    std::vector<mConvert::cOutcome> outcomes(static_cast<std::size_t>(n));
    std::vector<char> done(std::size_t(n), 0);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int i = next++; i < n; i = next++) {
            const mConvert::cJob job{Request.Inputs[std::size_t(i)], outputs[std::size_t(i)],
                                     &Request.Steps, Request.JPEGQuality};
            cProgressBar::cJob progress(bar, i, int(Request.Steps.size()));
            mConvert::cOutcome outcome = mConvert::Run(job, progress);
            bar.Update(i, 1.0);
            {
                std::lock_guard<std::mutex> lock(mutex);
                outcomes[std::size_t(i)] = std::move(outcome);
                done[std::size_t(i)] = 1;
            }
            finished.notify_one();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (int t = 0; t < FilesAtOnce(Request); ++t) workers.emplace_back(worker);
    } catch (const std::system_error&) {
        if (workers.empty()) worker(); // no thread to be had: the files one by one, right here
    }

    // Reports in the order of the inputs, each as soon as it and those before it are done.
    for (int i = 0; i < n; ++i) {
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done[std::size_t(i)] != 0; });
        const mConvert::cOutcome outcome = outcomes[std::size_t(i)];
        lock.unlock();
        if (outcome.Code == mConvert::kOk) continue;
        bar.Message("pixmoor-cli: " + outcome.Message);
        if (code == mConvert::kOk) code = outcome.Code;
    }
    for (std::thread& t : workers) t.join();
    return code;
}

} // namespace mBatch
