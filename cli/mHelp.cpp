/*
 * Prints the usage, help, version and catalogue texts. What depends on the steps or the file
 * formats is built from mSteps and mFormats at run time, so those lists follow the tables; the
 * rest is fixed text with its lines broken by hand. Wrap fills the built parts to the line width,
 * and Option sets them in the same two columns as the fixed text around them. Output goes to
 * standard output, except that PrintUsage writes where its caller says: main sends it to standard
 * error after a usage error.
 */
#include "mHelp.h"

#include "app/mSteps.h"
#include "app/mVersion.h"
#include "io/mFormats.h"

#include <algorithm>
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
        // Without a default, no range is shown, so a parameter whose limits matter to the user
        // needs a default as well.
        if (!p.HasDefault()) return "any whole number";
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
        // The bar goes before each choice but the first: A, B and C give "A|B|C".
        for (const std::string& c : p.Choices) list += (list.empty() ? "" : "|") + c;
        return list;
    }
    case K::File:
        return "a file";
    }
    // Reached only by a Kind that has no case above; a new kind shows an empty pair of brackets in
    // --list until it gets one.
    return "";
}

// Text filled into lines of at most kWidth characters, the first starting at column First
// (after what is printed before it), the others indented by Indent.
constexpr std::size_t kWidth = 86;
// Greedy filling: each word goes on the current line if it fits, else on a new one. Only spaces
// separate words, so a line break inside the text would be counted as an ordinary character and
// upset the columns. Width is counted in bytes.
std::string Wrap(const std::string& text, std::size_t First, std::size_t Indent) {
    std::string out;
    std::size_t column = First;
    bool lineEmpty = true;
    for (std::size_t at = 0; at < text.size();) {
        // After the last space, find gives npos, which min cuts to the end of the text. Then at
        // becomes size + 1 below and the loop ends.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::size_t length = end - at;
        // The 1 is the space before the word. From column 80 a word of 5 ends at 86 and stays; one
        // of 6 would reach 87 and moves down. A word longer than a whole line still gets printed,
        // since an empty line is never broken again.
        if (!lineEmpty && column + 1 + length > kWidth) {
            out.append("\n").append(Indent, ' ');
            column = Indent;
            lineEmpty = true;
        }
        if (!lineEmpty) {
            out += ' ';
            ++column;
        }
        out.append(text, at, length);
        column += length;
        lineEmpty = false;
        at = end + 1;
    }
    // The result ends with a line break even for an empty text, so callers add one only where they
    // want a blank line.
    return out + "\n";
}

// An option's entry: its name, then its text from column 19.
std::string Option(const std::string& name, const std::string& text) {
    // Names are padded to fill 19 columns: "-q QUALITY" has 10 characters, so 2 + 10 + 7 = 19. A
    // name of 16 or more still gets two spaces and pushes its text to the right, which is why Wrap
    // is told head.size() as its starting column and 19 only as the indent.
    const std::string head =
        "  " + name + std::string(name.size() < 15 ? 17 - name.size() : 2, ' ');
    return head + Wrap(text, head.size(), 19);
}

// Shared by --help and --list, so both name the same formats. Reading lists labels, because an
// input is recognised by its content; WrittenList gives extensions, because the output's name
// chooses the format.
std::string ReadList() {
    return mFormats::List(mFormats::Readable, mFormats::LabelOf, "or");
}

std::string WrittenList() {
    return mFormats::List(mFormats::Writable, mFormats::ExtensionsOf, "or");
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
    const std::string about =
        "Opens INPUT (" + ReadList() +
        ") as Pixmoor's Open command does, runs each STEP on it in order through the same code "
        "as its menu command, and writes OUTPUT by its extension as Save as does: " +
        WrittenList() +
        " (BMP at the picture's depth). An existing OUTPUT is only replaced once the new file "
        "is complete. The whole command line is checked before any file is opened.";
    std::printf("\n%s\n", Wrap(about, 0, 0).c_str());
    std::fputs(
        "  STEP             NAME or NAME=ARG,ARG,...; --list shows every step and what its\n"
        "                   arguments mean. Names ignore case. A word naming an existing file\n"
        "                   or folder is an INPUT; otherwise one holding an '=' or naming a\n"
        "                   step is a STEP; anything else is an error.\n"
        "  -o OUTPUT        the file to write; with several inputs, -r, or a name ending in\n"
        "                   '/', a folder (made when missing) that gets each result under its\n"
        "                   input's name. '-' is standard output (give --type).\n",
        stdout);
    // These two entries hold lists from mFormats, so they are built here, between two blocks of
    // fixed text. The default of 90 is typed by hand and has to follow JPEGQuality in cRequest.
    // The joined string lives until fputs returns, which keeps c_str() valid.
    std::fputs(
        (Option("-q QUALITY", mFormats::List(mFormats::TakesQuality, mFormats::LabelOf, "and") +
                                  " quality 0..100 (default 90); WebP at 100 is "
                                  "lossless.") +
         Option("--type TYPE",
                "the type to write: " +
                    mFormats::List(mFormats::Writable, mFormats::SaveExtensionOf, "or") +
                    " (a batch changes each name's extension)."))
            .c_str(),
        stdout);
    // The exit codes at the end repeat mConvert::ExitCode by hand; a change there must be made
    // here too.
    std::fputs(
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
    // 33 and 45 are the lengths of the two labels, where each list starts on its first line.
    // Change a label and its number must change with it, or the first line breaks at the wrong
    // place.
    std::fputs(("Formats read (by their content): " + Wrap(ReadList(), 33, 4) +
                "Formats written (by the output's extension): " + Wrap(WrittenList(), 45, 4))
                   .c_str(),
               stdout);
}

void PrintSteps() {
    for (const mSteps::Step& s : mSteps::AllSteps()) {
        std::printf("%s\n    %s\n", s.Usage().c_str(), s.Summary.c_str());
        // The text from Values may hold a '%' ("pixels or N%"), so it is passed as an argument and
        // not as part of the format. A name longer than 12 characters shifts its own line only.
        for (const mSteps::Param& p : s.Params)
            std::printf("    %-12s %s (%s)\n", p.Name.c_str(), p.Meaning.c_str(),
                        Values(p).c_str());
    }
}

} // namespace mHelp
