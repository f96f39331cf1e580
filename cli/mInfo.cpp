/*
 * Opens the inputs in parallel and prints the figures of each, as text or as one JSON object a
 * line. A worker fills the slots of facts and errors that belong to its input, and the reporting
 * callback reads them in the order of the command line. A non-empty error is the one sign of
 * failure between the two. Standard input is read once, before the workers start, and they share
 * its bytes. One input's failure sets the exit code but doesn't stop the others.
 */
#include "mInfo.h"

#include "app/mProperties.h"
#include "app/mSteps.h"
#include "mConvert.h"
#include "mStreams.h"

#include "image/mParallel.h"
#include "io/mFormats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

namespace mInfo {
namespace {

std::string Json(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Tells whether the colour figure can stand in JSON as a bare number: "1234" can, other words are
// quoted. An empty text gives false, so it becomes "" and not a missing value, which would break
// the object.
bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

// What is kept of an input between its opening and its report. The picture itself isn't kept, only
// its figures. A resolution of 0 means that none is known.
struct cFacts {
    std::string File;
    mProperties::cFigures Figures;
    mDocumentFile::cOpenReport Report;
    double XDpi = 0, YDpi = 0;
};

void PrintText(const cFacts& f, bool first) {
    const mProperties::cFigures& p = f.Figures;
    const std::string resolution =
        f.XDpi > 0 ? mSteps::NumberText(f.XDpi) + "x" + mSteps::NumberText(f.YDpi)
                   : std::string("none");
    // The empty line goes before each entry but the first, so none follows the last. An
    // Orientation of 0 in the report is shown as 1, the upright value; PrintJson does the same.
    std::printf("%sfile: %s\nwidth: %d\nheight: %d\ndepth: %d\npalette: %s\ncolors: %s\n"
                "bmpsize: %lld\norientation: %d\nresolution: %s\nformat: %s\n",
                first ? "" : "\n", f.File.c_str(), p.Width, p.Height, p.Depth, p.Palette.c_str(),
                p.ColorsUsed.c_str(), static_cast<long long>(p.BitmapSize),
                f.Report.Orientation ? f.Report.Orientation : 1, resolution.c_str(),
                std::string(mFormats::Of(f.Report.Kind).Name).c_str());
}

void PrintJson(const cFacts& f) {
    const mProperties::cFigures& p = f.Figures;
    std::string resolution = "null";
    if (f.XDpi > 0) {
        resolution = "[";
        resolution.append(mSteps::NumberText(f.XDpi))
            .append(", ")
            .append(mSteps::NumberText(f.YDpi))
            .append("]");
    }
    // The file name, the palette and a colour text that isn't a number go through Json. The
    // format's name is set between quotes as it is, so names in mFormats must hold nothing that
    // needs escaping.
    std::string line = "{\"file\": ";
    line.append(Json(f.File))
        .append(", \"width\": ")
        .append(std::to_string(p.Width))
        .append(", \"height\": ")
        .append(std::to_string(p.Height))
        .append(", \"depth\": ")
        .append(std::to_string(p.Depth))
        .append(", \"palette\": ")
        .append(Json(p.Palette))
        .append(", \"colors\": ")
        .append(AllDigits(p.ColorsUsed) ? p.ColorsUsed : Json(p.ColorsUsed))
        .append(", \"bmpsize\": ")
        .append(std::to_string(p.BitmapSize))
        .append(", \"orientation\": ")
        .append(std::to_string(f.Report.Orientation ? f.Report.Orientation : 1))
        .append(", \"resolution\": ")
        .append(resolution)
        .append(", \"format\": \"")
        .append(mFormats::Of(f.Report.Kind).Name)
        .append("\", \"filesize\": ")
        .append(std::to_string(f.Report.FileSize))
        .append("}\n");
    std::fputs(line.c_str(), stdout);
}

} // namespace

int Run(const mCommandLine::cRequest& Request) {
    // Files are opened in parallel and reported in the order given, each once it and those
    // before it are done.
    const int n = int(Request.Inputs.size());
    // Both lists get their full size before the work starts, so workers write to separate elements
    // that never move, and need no lock.
    std::vector<cFacts> facts(static_cast<std::size_t>(n));
    std::vector<std::string> errors(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> stdinBytes;
    std::string stdinError;
    const bool fromStdin =
        std::find(Request.Inputs.begin(), Request.Inputs.end(), "-") != Request.Inputs.end();
    // Standard input can be read only once, so this happens here even if "-" is named twice; both
    // then decode the same bytes. When "-" isn't named, it isn't touched. A failed read fails only
    // the "-" inputs.
    const bool stdinOk = !fromStdin || mStreams::ReadStandardInput(stdinBytes, stdinError);
    int code = mConvert::kOk;
    bool first = true;
    mParallel::ForRows(
        n,
        [&](int i0, int i1) {
            for (int i = i0; i < i1; ++i) {
                const std::string& input = Request.Inputs[std::size_t(i)];
                cFacts& f = facts[std::size_t(i)];
                std::string& error = errors[std::size_t(i)];
                f.File = input;
                // Declared inside the loop so that each picture is released before the same worker
                // opens the next.
                cDocument doc;
                const bool isStdin = input == "-";
                if (isStdin && !stdinOk) {
                    error = stdinError;
                    continue;
                }
                // Caught for each file, so that one picture too large for memory is reported as
                // its own failure while the rest go on.
                try {
                    if (!mConvert::OpenInput(doc, input, isStdin ? &stdinBytes : nullptr,
                                             Request.KeepOrientation, error, f.Report)) {
                        // An empty error would pass for success in the report, and figures never
                        // filled would be printed.
                        if (error.empty()) error = "not a picture";
                        continue;
                    }
                    f.Figures = mProperties::Of(doc);
                } catch (const std::bad_alloc&) {
                    error = "not enough memory";
                    continue;
                }
                const mMetadata::cMetadata& m = doc.Metadata;
                // To the hundredth: pixels per metre (PNG) give 299.9994 for 300.
                f.XDpi = std::nearbyint(mMetadata::DotsPerInch(m.XResolution, m.Unit) * 100) / 100;
                f.YDpi = std::nearbyint(mMetadata::DotsPerInch(m.YResolution, m.Unit) * 100) / 100;
            }
        },
        [&](int i) {
            const cFacts& f = facts[std::size_t(i)];
            const std::string& error = errors[std::size_t(i)];
            if (!error.empty()) {
                // Standard output is buffered and standard error is not. Without the flush, a
                // message could appear ahead of entries printed before it when both go to the same
                // terminal.
                std::fflush(stdout);
                std::fprintf(stderr, "pixmoor-cli: %s\n",
                             mConvert::LoadFailure(f.File, error, f.Report.NeededMemory).c_str());
                if (code == mConvert::kOk) code = mConvert::kLoad;
                return;
            }
            if (Request.Json)
                PrintJson(f);
            else
                PrintText(f, first);
            // Cleared only after an entry is printed: if the first input fails, the next one still
            // starts without an empty line.
            first = false;
            if (Request.Talk != mCommandLine::Verbosity::Quiet) {
                std::fflush(stdout);
                for (const std::string& note : mConvert::LossNotes(f.File, f.Report))
                    std::fprintf(stderr, "pixmoor-cli: %s\n", note.c_str());
            }
        });
    return code;
}

} // namespace mInfo
