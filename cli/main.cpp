// pixmoor-cli: Pixmoor's commands without the window (see mHelp.cpp for the usage).
#include "mBatch.h"
#include "mCommandLine.h"
#include "mConvert.h"
#include "mHelp.h"
#include "mInfo.h"

#include "image/mTempFiles.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

int Run(const std::vector<std::string>& args) {
    mCommandLine::cRequest request;
    std::string error;
    if (!mCommandLine::Parse(args, request, error)) {
        std::fprintf(stderr, "pixmoor-cli: %s\n", error.c_str());
        mHelp::PrintUsage(stderr);
        return mConvert::kUsage;
    }
    switch (request.Action) {
    case mCommandLine::Mode::Help:
        mHelp::PrintHelp();
        return mConvert::kOk;
    case mCommandLine::Mode::Version:
        mHelp::PrintVersion();
        return mConvert::kOk;
    case mCommandLine::Mode::List:
        mHelp::PrintSteps();
        mHelp::PrintFormats();
        return mConvert::kOk;
    case mCommandLine::Mode::Info:
        return mInfo::Run(request);
    case mCommandLine::Mode::Convert:
        return mBatch::Run(request, isatty(STDERR_FILENO) != 0);
    }
    return mConvert::kUsage;
}

} // namespace

int main(int argc, char** argv) {
    // Stopped by Ctrl+C or kill, a save in progress leaves no temporary file behind.
    mTempFiles::RemoveOnSignals();
    // Each file's own shortage is that file's failure; one outside them ends the run as a
    // failure too, never as an abort.
    try {
        return Run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "pixmoor-cli: not enough memory\n");
        return mConvert::kLoad;
    }
}
