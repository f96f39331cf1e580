// mCommandLine: what pixmoor-cli was asked to do, read from all of its arguments before
// anything runs.
//
//   pixmoor-cli INPUT [STEP ...] -o OUTPUT [-q QUALITY]
//   pixmoor-cli INPUT... [STEP ...] -o FOLDER/ [--type TYPE] [-r] [--no-clobber]
//   pixmoor-cli --info [--json] INPUT...
//   pixmoor-cli --help | --version | --list
//
// Options may stand anywhere; "--" ends them (later words starting with '-' are files).
// A word that names an existing file or folder is an INPUT, so "x=1.png" from a glob is a
// file when it exists; otherwise a word holding '=' or naming a step (ignoring case) is a
// STEP, checked against the step catalogue at once; any other word is a usage error that
// offers the nearest step name. "-" is standard input as INPUT, standard output as OUTPUT.
#pragma once

#include "app/mSteps.h"

#include <string>
#include <vector>

namespace mCommandLine {

enum class Mode { Help, Version, List, Info, Convert };

// How much pixmoor-cli says on standard error.
enum class Verbosity { Quiet, Normal, Verbose };

struct cRequest {
    Mode Action = Mode::Help;
    std::vector<std::string> Inputs;
    std::vector<std::string> StepTexts; // as given, in order
    std::vector<mSteps::cParsed> Steps; // the same, checked
    std::string Output;
    std::string Type; // --type, lower case ("png"); empty when not given
    int JPEGQuality = 90;
    bool Json = false;
    bool Recursive = false;
    bool NoClobber = false;
    bool KeepOrientation = false;
    Verbosity Talk = Verbosity::Normal;
};

// True for an extension --type accepts: any of a written format's (mFormats), lower case.
bool IsWritableType(const std::string& type);

// False with a reason for a usage error; nothing has been read or written then.
bool Parse(const std::vector<std::string>& args, cRequest& Request, std::string& Error);

} // namespace mCommandLine
