// mCommandLine: what pixmoor-cli was asked to do, read from its arguments.
//
//   pixmoor-cli INPUT [STEP ...] -o OUTPUT [-q QUALITY]
//   pixmoor-cli INPUT... [STEP ...] -o FOLDER/
//   pixmoor-cli --info INPUT...
//   pixmoor-cli --help | --version | --list
//
// An argument is a STEP when it is the name of a step or holds an '=' with no '/' before it;
// every other argument that does not start with '-' is an INPUT. Steps are checked (name,
// argument count and kinds) before any file is touched.
#pragma once

#include <string>
#include <vector>

namespace mCommandLine {

enum class Mode { Help, Version, List, Info, Convert };

struct cRequest {
    Mode Action = Mode::Help;
    std::vector<std::string> Inputs;
    std::vector<std::string> Steps;
    std::string Output;
    int JPEGQuality = 90;
};

bool IsStep(const std::string& arg);

// False with a reason for a usage error.
bool Parse(const std::vector<std::string>& args, cRequest& Request, std::string& Error);

} // namespace mCommandLine
