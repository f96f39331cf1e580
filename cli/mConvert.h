// mConvert: one file through pixmoor-cli: open it, run the steps in order, write the result.
#pragma once

#include "cProgressBar.h"

#include <string>
#include <vector>

namespace mConvert {

// pixmoor-cli's exit codes.
enum ExitCode { kOk = 0, kUsage = 2, kLoad = 3, kWrite = 4 };

struct cJob {
    std::string Input;
    std::string Output;
    const std::vector<std::string>* Steps = nullptr;
    int JPEGQuality = 90;
};

struct cOutcome {
    int Code = kOk;
    std::string Message; // names the file and the reason when Code is not kOk
};

// The text of a load failure, with the words the Open command shows.
std::string LoadFailure(const std::string& sFilename, const std::string& reason);

cOutcome Run(const cJob& Job, cProgressBar::cJob& Progress);

} // namespace mConvert
