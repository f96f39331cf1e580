// mConvert: one file through pixmoor-cli: open it, run the steps in order, write the result.
#pragma once

#include "app/mDocumentFile.h"
#include "app/mSteps.h"
#include "cProgressBar.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mConvert {

// pixmoor-cli's exit codes.
enum ExitCode { kOk = 0, kUsage = 2, kLoad = 3, kWrite = 4 };

struct cJob {
    std::string Input; // "-": InputBytes, read from stdin
    const std::vector<std::uint8_t>* InputBytes = nullptr;
    std::string Output; // the file to write
    mDocumentFile::FileType Type = mDocumentFile::FileType::Unknown;
    const std::vector<mSteps::cParsed>* Steps = nullptr;
    int JPEGQuality = 90;
    bool KeepOrientation = false;
};

struct cOutcome {
    int Code = kOk;
    std::string Message;            // names the file and the reason when Code is not kOk
    std::vector<std::string> Notes; // what the file held that the result lost (not errors)
    std::string How;                // how it was written, told with -v ("turned losslessly")
};

// The name a job's input goes by in messages ("standard input" for "-").
std::string InputName(const std::string& sInput);

// The text of a load failure, with the words the Open command shows; for a picture refused
// for want of memory (NeededMemory bytes), the words that say how much it needs.
std::string LoadFailure(const std::string& sFilename, const std::string& reason,
                        std::uint64_t NeededMemory = 0);

// The lines telling what an open lost: transparency, an animation's later images.
std::vector<std::string> LossNotes(const std::string& sInput,
                                   const mDocumentFile::cOpenReport& Report);

// Opens an input (a file, or bytes read from standard input when Bytes is given).
bool OpenInput(cDocument& Doc, const std::string& sInput, const std::vector<std::uint8_t>* Bytes,
               bool KeepOrientation, std::string& Error, mDocumentFile::cOpenReport& Report);

cOutcome Run(const cJob& Job, cProgressBar::cJob& Progress);

} // namespace mConvert
