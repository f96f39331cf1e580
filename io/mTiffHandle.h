// libtiff handles that report into a string of ours and never print anything.
#pragma once

#include "io/mPixelLimit.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>

namespace mTiffHandle {

// libtiff's messages go to the handle's own record, never to stderr.
inline int OnTiffError(TIFF*, void* user, const char*, const char* fmt, va_list ap) {
    if (auto* message = static_cast<std::string*>(user); message && message->empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        *message = text;
    }
    return 1;
}
inline int OnTiffWarning(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffCloser>;

struct OptionsFree {
    void operator()(TIFFOpenOptions* o) const { TIFFOpenOptionsFree(o); }
};

inline std::unique_ptr<TIFFOpenOptions, OptionsFree> Options(std::string* message) {
    std::unique_ptr<TIFFOpenOptions, OptionsFree> opts(TIFFOpenOptionsAlloc());
    TIFFOpenOptionsSetErrorHandlerExtR(opts.get(), OnTiffError, message);
    TIFFOpenOptionsSetWarningHandlerExtR(opts.get(), OnTiffWarning, nullptr);
    // No buffer larger than the largest picture could need, nor a floor below what small
    // files' directories and strips take.
    TIFFOpenOptionsSetMaxSingleMemAlloc(
        opts.get(), std::max<tmsize_t>(mPixelLimit::MaxPixels() * 8, tmsize_t{64} << 20));
    return opts;
}

} // namespace mTiffHandle
