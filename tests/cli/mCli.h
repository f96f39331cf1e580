// Helpers of the pixmoor-cli tests: running the real binary and making its input files.
#pragma once

#include "app/cDocument.h"
#include "tests/mTestFiles.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mCli {

struct cRun {
    int Code = -1; // exit code; -1 when the program did not exit normally
    std::string Out, Err;
};

// The binary: $PIXMOOR_BIN/pixmoor-cli, else the build tree's bin/pixmoor-cli.
std::string Binary();

// Runs pixmoor-cli with the arguments (each passed as it stands). Prefix is shell text run
// before it in the same shell (limits, traps); Stdin a file for its standard input.
cRun RunCli(const std::vector<std::string>& args, const std::string& prefix = "",
            const std::string& Stdin = "/dev/null");
// Runs shell text, its output and exit code taken as RunCli takes them.
cRun RunShell(const std::string& command, const std::string& Stdin = "/dev/null");

using mTestFiles::cTempDir;
using mTestFiles::ReadAll;
using mTestFiles::WriteAll;

// Random 24-bit pixels.
void MakeTrueColour(cDocument& doc, int w, int h, std::uint32_t seed);
// A palette document at bpp 1, 4 or 8 with random indices; grey gives a grey ramp palette.
void MakePalette(cDocument& doc, int w, int h, int bpp, bool grey, std::uint32_t seed);
// Writes the document by the file's extension, as the program does.
void Save(const cDocument& doc, const std::string& path);

} // namespace mCli
