// ICC profiles for the colour tests and figures, made with lcms2 from the published primaries
// and tone curves (nothing is read from disk), and the bytes a file would carry.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <string>
#include <vector>

namespace mIccProfiles {

inline std::vector<std::uint8_t> Bytes(cmsHPROFILE h) {
    std::vector<std::uint8_t> out;
    cmsUInt32Number n = 0;
    if (h && cmsSaveProfileToMem(h, nullptr, &n)) {
        out.resize(n);
        cmsSaveProfileToMem(h, out.data(), &n);
    }
    if (h) cmsCloseProfile(h);
    return out;
}

// An RGB profile with D65 white from the primaries' chromaticities; Gamma 0 takes the sRGB
// curve.
inline std::vector<std::uint8_t> Rgb(double rx, double ry, double gx, double gy, double bx,
                                     double by, double Gamma, const char* Name) {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries{{rx, ry, 1.0}, {gx, gy, 1.0}, {bx, by, 1.0}};
    const double srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve* curve =
        Gamma == 0 ? cmsBuildParametricToneCurve(nullptr, 4, srgb) : cmsBuildGamma(nullptr, Gamma);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE h = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    if (h) {
        cmsMLU* desc = cmsMLUalloc(nullptr, 1);
        cmsMLUsetASCII(desc, "en", "US", Name);
        cmsWriteTag(h, cmsSigProfileDescriptionTag, desc);
        cmsMLUfree(desc);
    }
    return Bytes(h);
}

inline std::vector<std::uint8_t> Srgb() {
    return Bytes(cmsCreate_sRGBProfile());
}
inline std::vector<std::uint8_t> DisplayP3() {
    return Rgb(0.680, 0.320, 0.265, 0.690, 0.150, 0.060, 0, "Display P3");
}
inline std::vector<std::uint8_t> AdobeRgb() {
    return Rgb(0.640, 0.330, 0.210, 0.710, 0.150, 0.060, 563.0 / 256, "Adobe RGB (1998)");
}
// Grey with D65 white and gamma 2.2.
inline std::vector<std::uint8_t> Grey() {
    const cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE h = cmsCreateGrayProfile(&white, curve);
    cmsFreeToneCurve(curve);
    return Bytes(h);
}
// A Lab profile: readable, but describes no RGB or grey pixels.
inline std::vector<std::uint8_t> Lab() {
    return Bytes(cmsCreateLab4Profile(nullptr));
}
// A profile cut after its header: lcms2 can't open it.
inline std::vector<std::uint8_t> Broken() {
    std::vector<std::uint8_t> p = DisplayP3();
    p.resize(200);
    return p;
}

} // namespace mIccProfiles
