#include "mCommandLine.h"

#include "app/mSteps.h"

#include <charconv>

namespace mCommandLine {
namespace {

bool CheckStep(const std::string& text, std::string& Error) {
    mSteps::cParsed parsed;
    const mSteps::Result r = mSteps::Parse(text, parsed);
    Error = r.Message;
    return bool(r);
}

bool ParseQuality(const std::string& text, int& quality) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, quality);
    return ec == std::errc() && p == end && quality >= 0 && quality <= 100;
}

} // namespace

bool IsStep(const std::string& arg) {
    if (mSteps::Find(arg)) return true;
    const std::size_t eq = arg.find('=');
    return eq != std::string::npos && arg.find('/') > eq;
}

bool Parse(const std::vector<std::string>& args, cRequest& Request, std::string& Error) {
    Request = cRequest();
    if (args.empty()) {
        Error = "nothing to do";
        return false;
    }
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "--version" || first == "--list") {
        if (args.size() > 1) {
            Error = first + " takes nothing after it";
            return false;
        }
        Request.Action = first == "--version" ? Mode::Version
                         : first == "--list"  ? Mode::List
                                              : Mode::Help;
        return true;
    }
    if (first == "--info") {
        Request.Action = Mode::Info;
        Request.Inputs.assign(args.begin() + 1, args.end());
        if (Request.Inputs.empty()) {
            Error = "--info needs at least one INPUT";
            return false;
        }
        return true;
    }

    Request.Action = Mode::Convert;
    bool haveOutput = false, haveQuality = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o" || a == "-q") {
            if (i + 1 == args.size()) {
                Error = a + " needs a value";
                return false;
            }
            const std::string& value = args[++i];
            bool& seen = a == "-o" ? haveOutput : haveQuality;
            if (seen) {
                Error = a + " given twice";
                return false;
            }
            seen = true;
            if (a == "-o") {
                Request.Output = value;
            } else if (!ParseQuality(value, Request.JPEGQuality)) {
                Error = "-q takes a JPEG quality 0..100, not '" + value + "'";
                return false;
            }
        } else if (a.size() > 1 && a[0] == '-') {
            Error = "unknown option '" + a + "'";
            return false;
        } else if (IsStep(a)) {
            if (!CheckStep(a, Error)) return false;
            Request.Steps.push_back(a);
        } else {
            Request.Inputs.push_back(a);
        }
    }
    if (Request.Inputs.empty()) {
        Error = "no INPUT given";
        return false;
    }
    if (!haveOutput || Request.Output.empty()) {
        Error = "no OUTPUT given (-o OUTPUT)";
        return false;
    }
    return true;
}

} // namespace mCommandLine
