// mBatch: pixmoor-cli's conversions, one file or many.
//
// With one INPUT and an OUTPUT that is not a folder, the result goes to OUTPUT ("-" is
// standard output). Otherwise OUTPUT is a folder (named with a trailing '/', which is created
// when missing, or already one) and each input is written there under its own file name: in
// the type --type names, else its own when that can be written, else with ".bmp" added. With
// -r an input folder is walked and its tree rebuilt under OUTPUT. --no-clobber leaves
// outputs that exist alone.
//
// Everything is planned before the first file is opened: names, clashes, types. Files run a
// few at a time (each filter already uses every core) and the results do not depend on how
// many run at once: steps that draw from the program's random sequence make the files run one
// after another in the order given, so the sequence is drawn as one run of the program would
// draw it. Messages come in the order of the inputs.
#pragma once

#include "app/mDocumentFile.h"
#include "mCommandLine.h"

#include <string>
#include <vector>

namespace mBatch {

struct cPlanned {
    std::string Input;
    std::string Output; // "-" for standard output
    mDocumentFile::FileType Type = mDocumentFile::FileType::Unknown;
    bool Skip = false; // --no-clobber and the output exists
};

// Where each input goes, and the folders to make first; false with an exit code and a
// reason when the outputs can't be named.
bool Plan(const mCommandLine::cRequest& Request, std::vector<cPlanned>& Jobs,
          std::vector<std::string>& Folders, int& Code, std::string& Error);

// Runs every conversion; the exit code is that of the first input that failed.
int Run(const mCommandLine::cRequest& Request, bool bShowProgress);

} // namespace mBatch
