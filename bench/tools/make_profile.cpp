// make-profile NAME OUT.icc: writes an ICC profile made with lcms2 from its published
// primaries (NAME: p3, adobe or srgb), for figures on pictures that carry one.
#include "tests/mIccProfiles.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-profile p3|adobe|srgb OUT.icc\n");
        return 2;
    }
    const std::vector<std::uint8_t> icc =
        !std::strcmp(argv[1], "p3")      ? mIccProfiles::DisplayP3()
        : !std::strcmp(argv[1], "adobe") ? mIccProfiles::AdobeRgb()
        : !std::strcmp(argv[1], "srgb")  ? mIccProfiles::Srgb()
                                         : std::vector<std::uint8_t>();
    std::FILE* f = icc.empty() ? nullptr : std::fopen(argv[2], "wb");
    const bool ok = f && std::fwrite(icc.data(), 1, icc.size(), f) == icc.size();
    if (f && std::fclose(f) != 0) return 4;
    return ok ? 0 : 4;
}
