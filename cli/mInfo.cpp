#include "mInfo.h"

#include "app/mDocumentFile.h"
#include "app/mProperties.h"
#include "mConvert.h"

#include <cstdio>

int mInfo::Run(const std::vector<std::string>& Inputs) {
    int code = mConvert::kOk;
    bool first = true;
    for (const std::string& input : Inputs) {
        cDocument doc;
        std::string error;
        if (!mDocumentFile::Open(doc, input, error)) {
            std::fflush(stdout);
            std::fprintf(stderr, "pixmoor-cli: %s\n", mConvert::LoadFailure(input, error).c_str());
            if (code == mConvert::kOk) code = mConvert::kLoad;
            continue;
        }
        const mProperties::cFigures f = mProperties::Of(doc);
        std::printf("%sfile: %s\nwidth: %d\nheight: %d\ndepth: %d\npalette: %s\ncolors: %s\n"
                    "bmpsize: %lld\n",
                    first ? "" : "\n", input.c_str(), f.Width, f.Height, f.Depth, f.Palette.c_str(),
                    f.ColorsUsed.c_str(), static_cast<long long>(f.BitmapSize));
        first = false;
    }
    return code;
}
