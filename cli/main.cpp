// pixmoor-cli: Pixmoor's commands without the window (see mHelp.cpp for the usage).
#include "mBatch.h"
#include "mCommandLine.h"
#include "mConvert.h"
#include "mHelp.h"
#include "mInfo.h"

#include "image/mTempFiles.h"

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

int main(int argc, char** argv) {
    // Stopped by Ctrl+C or kill, a save in progress leaves no temporary file behind.
    mTempFiles::RemoveOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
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
