#include "mInfo.h"

#include "app/mProperties.h"
#include "mConvert.h"
#include "mStreams.h"

#include <cmath>
#include <cstdio>

namespace mInfo {
namespace {

const char* FormatName(mFileBytes::Kind kind) {
    switch (kind) {
    case mFileBytes::Kind::BMP:
        return "bmp";
    case mFileBytes::Kind::GIF:
        return "gif";
    case mFileBytes::Kind::JPEG:
        return "jpeg";
    case mFileBytes::Kind::PNG:
        return "png";
    case mFileBytes::Kind::TIFF:
        return "tiff";
    case mFileBytes::Kind::WEBP:
        return "webp";
    case mFileBytes::Kind::AVIF:
        return "avif";
    case mFileBytes::Kind::HEIF:
        return "heif";
    case mFileBytes::Kind::JXL:
        return "jxl";
    case mFileBytes::Kind::Unknown:
        break;
    }
    return "unknown";
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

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

bool AllDigits(const std::string& s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}

struct cFacts {
    std::string File;
    mProperties::cFigures Figures;
    mDocumentFile::cOpenReport Report;
    double XDpi = 0, YDpi = 0;
};

void PrintText(const cFacts& f, bool first) {
    const mProperties::cFigures& p = f.Figures;
    const std::string resolution =
        f.XDpi > 0 ? Number(f.XDpi) + "x" + Number(f.YDpi) : std::string("none");
    std::printf("%sfile: %s\nwidth: %d\nheight: %d\ndepth: %d\npalette: %s\ncolors: %s\n"
                "bmpsize: %lld\norientation: %d\nresolution: %s\nformat: %s\n",
                first ? "" : "\n", f.File.c_str(), p.Width, p.Height, p.Depth, p.Palette.c_str(),
                p.ColorsUsed.c_str(), static_cast<long long>(p.BitmapSize),
                f.Report.Orientation ? f.Report.Orientation : 1, resolution.c_str(),
                FormatName(f.Report.Kind));
}

void PrintJson(const cFacts& f) {
    const mProperties::cFigures& p = f.Figures;
    std::string resolution = "null";
    if (f.XDpi > 0) {
        resolution = "[";
        resolution.append(Number(f.XDpi)).append(", ").append(Number(f.YDpi)).append("]");
    }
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
        .append(FormatName(f.Report.Kind))
        .append("\", \"filesize\": ")
        .append(std::to_string(f.Report.FileSize))
        .append("}\n");
    std::fputs(line.c_str(), stdout);
}

} // namespace

int Run(const mCommandLine::cRequest& Request) {
    int code = mConvert::kOk;
    bool first = true;
    std::vector<std::uint8_t> stdinBytes;
    for (const std::string& input : Request.Inputs) {
        cDocument doc;
        std::string error;
        cFacts facts;
        facts.File = input;
        const bool fromStdin = input == "-";
        bool ok = !fromStdin || mStreams::ReadStandardInput(stdinBytes, error);
        ok = ok && mConvert::OpenInput(doc, input, fromStdin ? &stdinBytes : nullptr,
                                       Request.KeepOrientation, error, facts.Report);
        if (!ok) {
            std::fflush(stdout);
            std::fprintf(stderr, "pixmoor-cli: %s\n", mConvert::LoadFailure(input, error).c_str());
            if (code == mConvert::kOk) code = mConvert::kLoad;
            continue;
        }
        facts.Figures = mProperties::Of(doc);
        const mMetadata::cMetadata& m = doc.Metadata;
        facts.XDpi = mMetadata::DotsPerInch(m.XResolution, m.Unit);
        facts.YDpi = mMetadata::DotsPerInch(m.YResolution, m.Unit);
        if (Request.Json)
            PrintJson(facts);
        else
            PrintText(facts, first);
        first = false;
        if (Request.Talk != mCommandLine::Verbosity::Quiet) {
            std::fflush(stdout);
            for (const std::string& note : mConvert::LossNotes(input, facts.Report))
                std::fprintf(stderr, "pixmoor-cli: %s\n", note.c_str());
        }
    }
    return code;
}

} // namespace mInfo
