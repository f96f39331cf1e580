// cIccTransform: the colours of a picture as the screen should show them, through lcms2.
//
// Made from the picture's ICC profile and the display's (either empty: sRGB), with relative
// colorimetric intent and black point compensation, over 32-bit cells blue, green, red,
// reserved (the reserved byte is copied). The document is never converted: only what is
// drawn of it.
//
//   std::shared_ptr<const cIccTransform> t = cIccTransform::For(doc.Metadata.Icc, display);
//   if (!t->IsIdentity()) t->Convert(src, dst, n);         // a run of n cells
//   if (!t->Problem().empty()) status(t->Problem());        // a profile that was ignored
//
// For keeps the transforms of the last few profile pairs, so every view of a document shares
// one and a repaint costs no lcms2 set-up. A picture's profile that lcms2 cannot read, or that
// describes neither RGB nor grey pixels, is ignored (the stored values are shown) and named
// in Problem(); so is a display profile that is not an RGB one (sRGB is assumed). A transform
// that leaves every colour as it is (the same profile twice, or two that say the same) is an
// identity and converts nothing.
//
// A grey profile maps each channel through its grey levels: a grey picture is shown exactly
// as lcms2 shows its grey values, and a colour picture that carries a grey profile (one
// coloured after it was opened) keeps its colours with the grey tone curve.
//
// Convert may run on several threads at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class cIccTransform {
  public:
    ~cIccTransform();
    cIccTransform(const cIccTransform&) = delete;
    cIccTransform& operator=(const cIccTransform&) = delete;

    // The transform from Picture's profile to Display's; never null.
    static std::shared_ptr<const cIccTransform> For(const std::vector<std::uint8_t>& Picture,
                                                    const std::vector<std::uint8_t>& Display);

    bool IsIdentity() const { return m_kind == Kind::Identity; }
    // Why a profile was ignored, a few words for the status bar; empty when none was.
    const std::string& Problem() const { return m_problem; }
    // Whether this transform was made for these profiles.
    bool IsFor(const std::vector<std::uint8_t>& Picture,
               const std::vector<std::uint8_t>& Display) const {
        return Picture == m_picture && Display == m_display;
    }

    // n cells from Src to Dst (the same buffer or apart, not overlapping otherwise).
    void Convert(const std::uint32_t* Src, std::uint32_t* Dst, int n) const;
    // Rows rows of n cells, Stride cells apart in both (the same buffer or apart).
    void ConvertRows(const std::uint32_t* Src, std::uint32_t* Dst, int n, int Rows,
                     std::ptrdiff_t Stride) const;

  private:
    enum class Kind { Identity, Rgb, Grey };

    cIccTransform(const std::vector<std::uint8_t>& Picture,
                  const std::vector<std::uint8_t>& Display);
    void Make();
    bool ChangesNothing() const;

    std::vector<std::uint8_t> m_picture, m_display;
    Kind m_kind = Kind::Identity;
    std::string m_problem;
    void* m_transform = nullptr;       // the lcms2 transform of an RGB picture
    std::uint32_t m_grey[3][256] = {}; // a grey picture's levels, per channel, in place
};
