#include "mHelp.h"

#include "app/mSteps.h"

namespace mHelp {

void PrintUsage(std::FILE* out) {
    std::fputs("usage: pixmoor-cli INPUT [STEP ...] -o OUTPUT [-q QUALITY]\n"
               "       pixmoor-cli INPUT... [STEP ...] -o FOLDER/\n"
               "       pixmoor-cli --info INPUT...\n"
               "       pixmoor-cli --help | --version | --list\n",
               out);
}

void PrintHelp() {
    PrintUsage(stdout);
    std::fputs(
        "\n"
        "Opens INPUT (BMP, GIF, JPEG, PNG or TIFF) as Pixmoor's Open command does, runs each\n"
        "STEP on it in order through the same code as its menu command, and writes OUTPUT by\n"
        "its extension as Save as does: .bmp at the picture's depth, .gif, .jpg/.jpeg, .png,\n"
        ".tif/.tiff. An existing OUTPUT is only replaced once the new file is complete.\n"
        "\n"
        "  STEP           NAME or NAME=ARG,ARG,...; --list shows every step and its arguments.\n"
        "                 An argument is a STEP when it is a step's name or holds an '=' with\n"
        "                 no '/' before it; anything else is an INPUT (so a file whose name\n"
        "                 holds an '=' is given with its folder: ./a=b.png).\n"
        "  -o OUTPUT      the file to write; with several inputs, or a name ending in '/', a\n"
        "                 folder that gets each result under its input's name.\n"
        "  -q QUALITY     JPEG quality 0..100 (default 90).\n"
        "  --info         the Properties figures of each input, one 'key: value' a line.\n"
        "\n"
        "Numbers are decimal, colours #RRGGBB, booleans 0 or 1. On a terminal a progress bar\n"
        "shows on standard error.\n"
        "\n"
        "Exit codes: 0 done, 2 usage error (unknown step, wrong arguments, a value outside\n"
        "what the step accepts), 3 an input that can't be loaded, 4 an output that can't be\n"
        "written.\n",
        stdout);
}

void PrintVersion() {
    std::puts("pixmoor-cli 1.0");
}

void PrintSteps() {
    for (const mSteps::Step& s : mSteps::AllSteps()) std::puts(s.Usage().c_str());
}

} // namespace mHelp
