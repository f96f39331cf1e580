/*
 * Converts pixels from a picture's colour profile to the display's with Little CMS, and keeps
 * recent profile pairs so that callers share one transform. For finds or builds a pair; building
 * runs Make, which settles on a library transform for RGB, lookup tables for grey, or the
 * identity. ConvertRows then works by that kind alone. Profile trouble ends up as a message in
 * m_problem, not as a failure of For.
 */
#include "color/cIccTransform.h"

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <mutex>

namespace {

// Pool threads convert tiles through one transform at once, so the library's cache of the last
// colour is turned off. The alpha flag carries the fourth byte of each pixel through.
constexpr cmsUInt32Number kFlags =
    cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_COPY_ALPHA | cmsFLAGS_NOCACHE;

// A profile from bytes (empty: sRGB), closed on leaving.
struct cProfile {
    explicit cProfile(const std::vector<std::uint8_t>& bytes)
        : h(bytes.empty() ? cmsCreate_sRGBProfile()
                          : cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()))) {}
    ~cProfile() {
        if (h) cmsCloseProfile(h);
    }
    // A copy would close the same handle twice.
    cProfile(const cProfile&) = delete;
    cProfile& operator=(const cProfile&) = delete;
    // For a profile that didn't open, XYZ stands for "neither RGB nor grey", so Make needs no
    // separate test for null.
    cmsColorSpaceSignature Space() const { return h ? cmsGetColorSpace(h) : cmsSigXYZData; }
    cmsHPROFILE h;
};

// The pairs made last, newest first.
constexpr std::size_t kKept = 4;
std::mutex g_lock;
std::vector<std::shared_ptr<const cIccTransform>> g_kept;

} // namespace

std::shared_ptr<const cIccTransform> cIccTransform::For(const std::vector<std::uint8_t>& Picture,
                                                        const std::vector<std::uint8_t>& Display) {
    // Held while a new transform is built too, so two callers asking for the same pair at once end
    // up with one object.
    const std::lock_guard<std::mutex> lock(g_lock);
    const auto at = std::find_if(g_kept.begin(), g_kept.end(),
                                 [&](const auto& t) { return t->IsFor(Picture, Display); });
    std::shared_ptr<const cIccTransform> t;
    if (at != g_kept.end()) {
        t = *at;
        g_kept.erase(at);
    } else {
        t.reset(new cIccTransform(Picture, Display));
    }
    g_kept.insert(g_kept.begin(), t);
    // Only the list's reference goes; a caller still holding the transform keeps it alive.
    if (g_kept.size() > kKept) g_kept.pop_back();
    return t;
}

cIccTransform::cIccTransform(const std::vector<std::uint8_t>& Picture,
                             const std::vector<std::uint8_t>& Display)
    : m_picture(Picture), m_display(Display) {
    // Equal bytes, two empty profiles included, need no transform.
    if (Picture != Display) Make();
}

cIccTransform::~cIccTransform() {
    if (m_transform) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(m_transform));
}

void cIccTransform::Make() {
    cProfile picture(m_picture), display(m_display);
    if (display.Space() != cmsSigRgbData) {
        m_problem = display.h ? "Display profile not RGB: sRGB assumed"
                              : "Display profile unreadable: sRGB assumed";
        cProfile srgb({});
        // After the swap srgb owns the rejected handle and closes it at the end of this block,
        // while display keeps the sRGB one until Make returns.
        std::swap(display.h, srgb.h);
    }
    const cmsColorSpaceSignature space = picture.Space();
    if (space != cmsSigRgbData && space != cmsSigGrayData) {
        m_problem = picture.h ? "Color profile not for RGB or grey: shown as stored"
                              : "Color profile unreadable: shown as stored";
        return;
    }
    const bool grey = space == cmsSigGrayData;
    // One-byte grey input has no alpha to copy, so that flag is dropped; ConvertRows carries the
    // fourth byte over itself.
    const cmsHTRANSFORM t = cmsCreateTransform(picture.h, grey ? TYPE_GRAY_8 : TYPE_BGRA_8,
                                               display.h, TYPE_BGRA_8, INTENT_RELATIVE_COLORIMETRIC,
                                               grey ? kFlags & ~cmsFLAGS_COPY_ALPHA : kFlags);
    if (!t) {
        m_problem = "Color profile unusable: shown as stored";
        return;
    }
    if (grey) {
        std::array<std::uint8_t, 256> levels;
        std::array<std::uint32_t, 256> shown{};
        for (int v = 0; v < 256; ++v) levels[std::size_t(v)] = std::uint8_t(v);
        cmsDoTransform(t, levels.data(), shown.data(), 256);
        cmsDeleteTransform(t);
        // Each table keeps one byte lane of the result, so three lookups can be ORed. A pixel with
        // all channels at 128 gives exactly the colour of shown[128].
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v) m_grey[c][v] = shown[std::size_t(v)] & (0xFFu << (8 * c));
        m_kind = Kind::Grey;
    } else {
        m_transform = t;
        m_kind = Kind::Rgb;
    }
    // Must come after m_kind is set, because the test converts its probe colours through the kind
    // just chosen.
    if (ChangesNothing()) m_kind = Kind::Identity;
}

// Two profiles that say the same (an embedded sRGB and the built-in one) make a transform
// that maps every colour onto itself: drawing then needs no conversion. Tried on every level
// of each channel alone, the greys, and a 33-step cube.
bool cIccTransform::ChangesNothing() const {
    std::vector<std::uint32_t> probe;
    for (int v = 0; v < 256; ++v) {
        const auto u = std::uint32_t(v);
        probe.insert(probe.end(), {u, u << 8, u << 16, u * 0x010101u});
    }
    // Steps of 8 up to 256, capped at 255, give 0, 8 ... 248, 255: both ends are tried.
    for (int r = 0; r <= 256; r += 8)
        for (int g = 0; g <= 256; g += 8)
            for (int b = 0; b <= 256; b += 8)
                probe.push_back(std::uint32_t(std::min(r, 255)) << 16 |
                                std::uint32_t(std::min(g, 255)) << 8 |
                                std::uint32_t(std::min(b, 255)));
    std::vector<std::uint32_t> shown(probe.size());
    Convert(probe.data(), shown.data(), int(probe.size()));
    // The match must be exact: a single probe colour off by one level keeps the conversion.
    return shown == probe;
}

void cIccTransform::Convert(const std::uint32_t* Src, std::uint32_t* Dst, int n) const {
    ConvertRows(Src, Dst, n, 1, n);
}

void cIccTransform::ConvertRows(const std::uint32_t* Src, std::uint32_t* Dst, int n, int Rows,
                                std::ptrdiff_t Stride) const {
    if (n <= 0 || Rows <= 0) return;
    switch (m_kind) {
    case Kind::Identity:
        if (Src != Dst)
            for (int y = 0; y < Rows; ++y) std::copy_n(Src + y * Stride, n, Dst + y * Stride);
        break;
    case Kind::Rgb: {
        // Stride counts pixels and the library wants bytes: 600 pixels become 2400. Source and
        // target share the one stride.
        const auto bytes = cmsUInt32Number(Stride * 4);
        cmsDoTransformLineStride(static_cast<cmsHTRANSFORM>(m_transform), Src, Dst,
                                 cmsUInt32Number(n), cmsUInt32Number(Rows), bytes, bytes, 0, 0);
        break;
    }
    case Kind::Grey:
        for (int y = 0; y < Rows; ++y) {
            const std::uint32_t* s = Src + y * Stride;
            std::uint32_t* d = Dst + y * Stride;
            for (int i = 0; i < n; ++i) {
                const std::uint32_t c = s[i];
                d[i] = m_grey[0][c & 0xFF] | m_grey[1][c >> 8 & 0xFF] | m_grey[2][c >> 16 & 0xFF] |
                       (c & 0xFF000000u);
            }
        }
        break;
    }
}
