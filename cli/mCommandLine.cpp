/*
 * Turns the argument list into a cRequest in two passes. The first takes options and their values
 * and sets the other words aside; the second, in convert mode, has TakeWord sort each word into an
 * input or a step. The words wait because their meaning depends on options that may come later,
 * such as --info. Checks across options come last, and mBatch relies on several of them. On
 * failure Parse returns false with a message in Error, and the request may be partly filled.
 */
#include "mCommandLine.h"

#include "app/mDocumentFile.h"
#include "io/mFormats.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <system_error>

namespace mCommandLine {
namespace {

// The whole text has to be a number: "80%" stops short of the end, and an empty text or "+80"
// fails outright. A number out of range, such as 101, is still stored in quality, so the value
// counts only when this returns true.
bool ParseQuality(const std::string& text, int& quality) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, quality);
    return ec == std::errc() && p == end && quality >= 0 && quality <= 100;
}

// Looks at the link itself, not at its target, so a dangling link still counts as a file and is
// reported as an input that can't be loaded, not as an unknown step.
bool Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// The unsigned char parameter matters: tolower is undefined for the negative values that bytes
// above 127 have where char is signed.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A word that is not an option: an input, a step, or a mistake.
bool TakeWord(const std::string& w, cRequest& Request, std::string& Error) {
    // Files come before steps: a file in the current folder named like a step, or holding a '=',
    // is taken as an input.
    if (w == "-" || Exists(w)) {
        Request.Inputs.push_back(w);
        return true;
    }
    const std::string name = w.substr(0, w.find('='));
    // A word with '=' goes to the step parser even if its name is unknown, so the message comes
    // from there. Without '=' the name must be a known step.
    if (w.find('=') != std::string::npos || mSteps::Find(name)) {
        mSteps::cParsed parsed;
        if (const mSteps::Result r = mSteps::Parse(w, parsed); !r) {
            Error = r.Message;
            return false;
        }
        // The text and its parsed form are added together, and only after parsing succeeded, so
        // both lists stay in step by index.
        Request.StepTexts.push_back(w);
        Request.Steps.push_back(std::move(parsed));
        return true;
    }
    // A word close to a step name is treated as a misspelt step; otherwise the message allows for
    // a missing file as well.
    Error = mSteps::NearestName(w).empty()
                ? "'" + w + "': no such file, and no step of that name (--list shows the steps)"
                : mSteps::UnknownStepMessage(w);
    return false;
}

} // namespace

bool IsWritableType(const std::string& type) {
    return mDocumentFile::SaveTypeFor("x." + type) != mDocumentFile::FileType::Unknown;
}

bool Parse(const std::vector<std::string>& args, cRequest& Request, std::string& Error) {
    // Starts from the defaults, so nothing left from an earlier call survives.
    Request = cRequest();
    bool info = false, help = false, version = false, list = false;
    bool haveOutput = false, haveQuality = false, options = true;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        // A lone "-" is a word, since it stands for standard input, and so is an empty argument.
        // After "--" everything is a word, even if it starts with a dash.
        if (!options || a == "-" || a.empty() || a[0] != '-') {
            words.push_back(a);
            continue;
        }
        // "--type=png" is "--type png".
        std::string inlineValue;
        bool hasInline = false;
        // Only long options are split, and at the first '=': --output=a=b gives --output and a=b,
        // while -o=x stays whole and ends up as an unknown option.
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
            inlineValue = a.substr(a.find('=') + 1);
            a = a.substr(0, a.find('='));
            hasInline = true;
        }
        // Takes the next argument whatever it looks like, which is what lets "-o -" name standard
        // output. Moving i on keeps that argument from being read again as an option or word.
        auto value = [&](std::string& out) {
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            if (i + 1 == args.size()) {
                Error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Marks the option as seen and returns true only the first time. -o and --output share one
        // flag, so giving both is also a repeat.
        auto once = [&](bool& seen) {
            if (seen) Error = a + " given twice";
            return !std::exchange(seen, true);
        };
        if (a == "--") {
            options = false;
        } else if (a == "-o" || a == "--output") {
            if (!once(haveOutput) || !value(Request.Output)) return false;
            if (Request.Output.empty()) {
                Error = "-o needs a file or folder";
                return false;
            }
        } else if (a == "-q" || a == "--quality") {
            std::string q;
            if (!once(haveQuality) || !value(q)) return false;
            if (!ParseQuality(q, Request.JPEGQuality)) {
                Error = "-q takes a JPEG quality 0..100, not '" + q + "'";
                return false;
            }
        } else if (a == "--type") {
            if (!Request.Type.empty()) {
                Error = "--type given twice";
                return false;
            }
            std::string t;
            if (!value(t)) return false;
            Request.Type = Lower(t);
            // Accepts ".PNG" as well as "png": the text is in lower case by now, and one leading
            // dot is dropped.
            if (!Request.Type.empty() && Request.Type[0] == '.') Request.Type.erase(0, 1);
            if (!IsWritableType(Request.Type)) {
                Error = "--type takes " +
                        mFormats::List(mFormats::Writable, mFormats::SaveExtensionOf, "or") +
                        ", not '" + t + "'";
                return false;
            }
        } else if (hasInline) {
            // Options that take a value were handled above, so something like --info=1 is refused
            // here. args[i] is quoted because a has already lost its value.
            Error = "unknown option '" + args[i] + "'";
            return false;
        } else if (a == "--info") {
            info = true;
        } else if (a == "--json") {
            Request.Json = true;
        } else if (a == "-r" || a == "--recursive") {
            Request.Recursive = true;
        } else if (a == "--no-clobber") {
            Request.NoClobber = true;
        } else if (a == "--keep-orientation") {
            Request.KeepOrientation = true;
        } else if (a == "-v" || a == "--verbose") {
            Request.Talk = Verbosity::Verbose;
        } else if (a == "--quiet") {
            Request.Talk = Verbosity::Quiet;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--list") {
            list = true;
        } else {
            Error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Asking for help wins over everything else on the line.
    if (help || version || list) {
        // With several of them, help goes before version and version before list. Returning here
        // skips the checks for inputs and output, and the words are not looked at.
        Request.Action = help ? Mode::Help : version ? Mode::Version : Mode::List;
        return true;
    }
    if (args.empty()) {
        Error = "nothing to do";
        return false;
    }
    if (info) {
        // Every word is an input: nothing is written, and a missing file is reported as such.
        Request.Action = Mode::Info;
        Request.Inputs = words;
        if (Request.Inputs.empty()) {
            Error = "--info needs at least one INPUT";
            return false;
        }
        // The first pair spells out its type, which the braced ones after it take on. The first
        // conflict in this order is the one reported.
        for (const auto& [given, what] : {std::pair{haveOutput, "-o"},
                                          {!Request.Type.empty(), "--type"},
                                          {Request.Recursive, "-r"},
                                          {Request.NoClobber, "--no-clobber"}}) {
            if (given) {
                Error = std::string("--info writes nothing: ") + what + " does not go with it";
                return false;
            }
        }
        return true;
    }
    if (Request.Json) {
        Error = "--json goes with --info";
        return false;
    }

    Request.Action = Mode::Convert;
    // Inputs and steps may be mixed on the line; each kind keeps its own order, and a step applies
    // to every input, including those named before it.
    for (const std::string& w : words)
        if (!TakeWord(w, Request, Error)) return false;
    if (Request.Inputs.empty()) {
        Error = "no INPUT given";
        return false;
    }
    if (!haveOutput) {
        Error = "no OUTPUT given (-o OUTPUT)";
        return false;
    }
    // Counts "-" among the inputs, so giving it twice is refused as well. mBatch::Run depends on
    // this, as it looks for standard input only in its first planned file.
    const auto dashes = std::count(Request.Inputs.begin(), Request.Inputs.end(), "-");
    if (dashes > 0 && Request.Inputs.size() > 1) {
        Error = "standard input (-) can only be the one INPUT";
        return false;
    }
    if (Request.Output == "-" && Request.Inputs.size() > 1) {
        Error = "several inputs can't all go to standard output";
        return false;
    }
    // Standard output has no name whose ending could choose the type.
    if (Request.Output == "-" && Request.Type.empty()) {
        Error = "writing to standard output (-o -) needs --type";
        return false;
    }
    return true;
}

} // namespace mCommandLine
