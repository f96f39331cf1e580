// mHelp: the texts of pixmoor-cli --help, --version and --list.
#pragma once

#include <cstdio>

namespace mHelp {

void PrintUsage(std::FILE* out);
void PrintHelp();
void PrintVersion();
void PrintSteps();
// The formats read and written, for --list.
void PrintFormats();

} // namespace mHelp
