#include "mHelp.h"

#include "app/mSteps.h"
#include "app/mVersion.h"

#include <cstdio>
#include <string>

namespace mHelp {
namespace {

// "0..101, default 100" and the like, by the parameter's kind.
std::string Values(const mSteps::Param& p) {
    using K = mSteps::ArgKind;
    switch (p.Kind) {
    case K::Int:
    case K::Float:
        if (p.Min < -1e9) return "any whole number";
        return mSteps::NumberText(p.Min) + ".." + mSteps::NumberText(p.Max) + ", default " +
               mSteps::NumberText(p.Default);
    case K::Size:
        return mSteps::NumberText(p.Min) + ".." + mSteps::NumberText(p.Max) +
               " pixels or N%, default " + mSteps::NumberText(p.Default);
    case K::Bool:
        return "0 or 1, default " + mSteps::NumberText(p.Default);
    case K::Color:
        return "#RRGGBB";
    case K::Choice: {
        std::string list;
        for (const std::string& c : p.Choices) list += (list.empty() ? "" : "|") + c;
        return list;
    }
    case K::File:
        return "a file";
    }
    return "";
}

} // namespace

void PrintUsage(std::FILE* out) {
    std::fputs(
        "usage: pixmoor-cli INPUT [STEP ...] -o OUTPUT [-q QUALITY]\n"
        "       pixmoor-cli INPUT... [STEP ...] -o FOLDER/ [--type TYPE] [-r] [--no-clobber]\n"
        "       pixmoor-cli --info [--json] INPUT...\n"
        "       pixmoor-cli --help | --version | --list\n",
        out);
}

void PrintHelp() {
    PrintUsage(stdout);
    std::fputs(
        "\n"
        "Opens INPUT (BMP, GIF, JPEG, PNG, TIFF, WebP, AVIF, HEIF/HEIC or JPEG XL) as Pixmoor's\n"
        "Open command does, runs each STEP on it in order through the same code as its menu\n"
        "command, and writes OUTPUT by its extension as Save as does: .bmp at the picture's\n"
        "depth, .gif, .jpg/.jpeg, .png, .tif/.tiff, .webp, .avif. An existing OUTPUT is only\n"
        "replaced once the new file is complete. The whole command line is checked before any\n"
        "file is opened.\n"
        "\n"
        "  STEP             NAME or NAME=ARG,ARG,...; --list shows every step and what its\n"
        "                   arguments mean. Names ignore case. A word naming an existing file\n"
        "                   or folder is an INPUT; otherwise one holding an '=' or naming a\n"
        "                   step is a STEP; anything else is an error.\n"
        "  -o OUTPUT        the file to write; with several inputs, -r, or a name ending in\n"
        "                   '/', a folder (made when missing) that gets each result under its\n"
        "                   input's name. '-' is standard output (give --type).\n"
        "  -q QUALITY       JPEG, WebP and AVIF quality 0..100 (default 90); WebP at 100 is\n"
        "                   lossless.\n"
        "  --type TYPE      the type to write: bmp, gif, jpg, png, tif, webp or avif (a batch\n"
        "                   changes each name's extension).\n"
        "  -r               walk input folders and rebuild their tree under the output folder.\n"
        "  --no-clobber     leave outputs that already exist as they are.\n"
        "  --keep-orientation  open photos as stored, not turned upright by their EXIF\n"
        "                   orientation.\n"
        "  -v               a line for each file written (saying when a JPEG was turned\n"
        "                   losslessly), and the count at the end.\n"
        "  --quiet          errors only.\n"
        "  --info           the Properties figures of each input, one 'key: value' a line,\n"
        "                   with its EXIF orientation and resolution; with --json one JSON\n"
        "                   object a line, with its format and file size too.\n"
        "  --               ends the options: later words starting with '-' are files.\n"
        "\n"
        "INPUT '-' is standard input. Options may stand anywhere. Numbers are decimal, colours\n"
        "#RRGGBB, booleans 0 or 1. JPEG, PNG, TIFF, WebP and AVIF outputs keep the input's\n"
        "EXIF, XMP, ICC profile and resolution. What a result loses (transparency, an\n"
        "animation's later images) is said on standard error. On a terminal a progress bar\n"
        "shows there.\n"
        "\n"
        "Exit codes: 0 done, 2 usage error (unknown step, wrong arguments, a value outside\n"
        "what the step accepts), 3 an input that can't be loaded, 4 an output that can't be\n"
        "written. A batch with failures ends with 'N written, M failed'.\n",
        stdout);
}

void PrintVersion() {
    std::printf("pixmoor-cli %s\n%s\n", mVersion::kText, mVersion::kLicenceNotice);
}

void PrintFormats() {
    std::puts("Formats read (by their content): BMP, GIF, JPEG, PNG, TIFF, WebP, AVIF, HEIF/HEIC,\n"
              "    JPEG XL\n"
              "Formats written (by the output's extension): .bmp, .gif, .jpg, .png, .tif, .webp,\n"
              "    .avif");
}

void PrintSteps() {
    for (const mSteps::Step& s : mSteps::AllSteps()) {
        std::printf("%s\n    %s\n", s.Usage().c_str(), s.Summary.c_str());
        for (const mSteps::Param& p : s.Params)
            std::printf("    %-12s %s (%s)\n", p.Name.c_str(), p.Meaning.c_str(),
                        Values(p).c_str());
    }
}

} // namespace mHelp
