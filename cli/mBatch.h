// mBatch: pixmoor-cli's conversions, one file or many.
//
// With one INPUT and an OUTPUT that is not a folder, the result goes to OUTPUT. Otherwise
// OUTPUT is a folder (named with a trailing '/', or already one) and each input is written
// there under its own file name, in its own format; a name without a type that can be written
// gets ".bmp" added. Files run a few at a time (each filter already uses every core) and the
// results do not depend on how many run at once: steps that draw from the program's random
// sequence make the files run one after another in the order given, so the sequence is drawn
// as one run of the program would draw it. Messages come in the order of the inputs.
#pragma once

#include "mCommandLine.h"

#include <string>

namespace mBatch {

// Where each input goes; false with a reason (a usage error) when the outputs can't be named.
bool PlanOutputs(const mCommandLine::cRequest& Request, std::vector<std::string>& Outputs,
                 int& Code, std::string& Error);

// Runs every conversion; the exit code is that of the first input that failed.
int Run(const mCommandLine::cRequest& Request, bool bShowProgress);

} // namespace mBatch
