// The display transform against lcms2's own TIFF tool (tificc, relative colorimetric with
// black point compensation) on a table of profiles and a set of colours that covers the
// cube, every grey and every level of each channel; and the display copy that draws from it.
#include "color/cDisplayCopy.h"
#include "color/cIccTransform.h"
#include "tests/mIccProfiles.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <random>

namespace {

using Profile = std::vector<std::uint8_t>;

// Every level of each channel alone and of grey, a 17-step cube and random colours, as cells.
std::vector<std::uint32_t> TestColours() {
    std::vector<std::uint32_t> c;
    for (std::uint32_t v = 0; v < 256; ++v) c.insert(c.end(), {v, v << 8, v << 16, v * 0x010101u});
    for (int r = 0; r <= 256; r += 16)
        for (int g = 0; g <= 256; g += 16)
            for (int b = 0; b <= 256; b += 16)
                c.push_back(std::uint32_t(std::min(r, 255)) << 16 |
                            std::uint32_t(std::min(g, 255)) << 8 | std::uint32_t(std::min(b, 255)));
    std::mt19937 rng(7);
    for (int i = 0; i < 4096; ++i) c.push_back(rng() & 0xFFFFFFu);
    return c;
}

// A one-row TIFF of the colours (RGB) or of their blue channel (grey).
void WriteTiff(const std::string& path, const std::vector<std::uint32_t>& cells, bool grey) {
    TIFF* t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    const int spp = grey ? 1 : 3;
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(cells.size()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, grey ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1u);
    std::vector<std::uint8_t> row;
    for (const std::uint32_t c : cells) {
        if (grey) {
            row.push_back(std::uint8_t(c));
        } else {
            row.insert(row.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
        }
    }
    ASSERT_EQ(TIFFWriteScanline(t, row.data(), 0, 0), 1);
    TIFFClose(t);
}

std::vector<std::uint32_t> ReadTiff(const std::string& path) {
    std::vector<std::uint32_t> cells;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return cells;
    std::uint32_t w = 0;
    std::uint16_t spp = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_SAMPLESPERPIXEL, &spp);
    std::vector<std::uint8_t> row(std::size_t(TIFFScanlineSize(t)));
    if (spp == 3 && TIFFReadScanline(t, row.data(), 0, 0) == 1)
        for (std::uint32_t x = 0; x < w; ++x)
            cells.push_back(std::uint32_t(row[3 * x]) << 16 | std::uint32_t(row[3 * x + 1]) << 8 |
                            row[3 * x + 2]);
    TIFFClose(t);
    return cells;
}

// What tificc makes of the colours going from one profile to the other (empty: sRGB).
std::vector<std::uint32_t> Tificc(const Profile& from, const Profile& to,
                                  const std::vector<std::uint32_t>& cells, bool grey) {
    mTestFiles::cTempDir dir;
    WriteTiff(dir / "in.tif", cells, grey);
    std::string command = "tificc -t1 -b -n";
    if (!from.empty()) {
        mTestFiles::WriteAll(dir / "from.icc", from);
        command += " '-i" + dir / "from.icc" + "'";
    }
    if (!to.empty()) {
        mTestFiles::WriteAll(dir / "to.icc", to);
        command += " '-o" + dir / "to.icc" + "'";
    }
    command += " '" + dir / "in.tif" + "' '" + dir / "out.tif" + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return ReadTiff(dir / "out.tif");
}

struct cPair {
    const char* name;
    Profile picture, display;
};

} // namespace

TEST(cIccTransform, ShowsEveryColourAsLcmsOwnToolDoes) {
    const Profile p3 = mIccProfiles::DisplayP3(), adobe = mIccProfiles::AdobeRgb(),
                  srgb = mIccProfiles::Srgb(), grey = mIccProfiles::Grey();
    const cPair pairs[] = {
        {"P3 on sRGB", p3, {}},         {"Adobe RGB on sRGB", adobe, {}},
        {"sRGB on P3", {}, p3},         {"Adobe RGB on P3", adobe, p3},
        {"P3 on Adobe RGB", p3, adobe}, {"embedded sRGB on P3", srgb, p3},
        {"grey on sRGB", grey, {}},     {"grey on P3", grey, p3},
    };
    const std::vector<std::uint32_t> colours = TestColours();
    for (const cPair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        const bool isGrey = pair.picture == grey;
        // A grey picture's cells are greys; the tool reads one channel of them.
        std::vector<std::uint32_t> in = colours;
        if (isGrey)
            for (std::uint32_t& c : in) c = (c & 0xFF) * 0x010101u;
        const std::vector<std::uint32_t> expected = Tificc(pair.picture, pair.display, in, isGrey);
        ASSERT_EQ(expected.size(), in.size());

        const auto t = cIccTransform::For(pair.picture, pair.display);
        EXPECT_FALSE(t->IsIdentity());
        EXPECT_EQ(t->Problem(), "");
        std::vector<std::uint32_t> shown(in.size());
        for (std::uint32_t& c : in) c |= 0xA5000000u; // the reserved byte comes through
        t->Convert(in.data(), shown.data(), int(in.size()));
        int wrong = 0;
        for (std::size_t i = 0; i < in.size(); ++i) {
            if ((shown[i] & 0xFFFFFFu) == expected[i] && shown[i] >> 24 == 0xA5) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << std::hex << "cell " << in[i] << ": " << shown[i] << ", tificc "
                              << expected[i];
        }
        EXPECT_EQ(wrong, 0);
        // In place, the same.
        t->Convert(in.data(), in.data(), int(in.size()));
        EXPECT_EQ(in, shown);
    }
}

TEST(cIccTransform, ChangesNothingWhereBothProfilesSayTheSame) {
    const Profile p3 = mIccProfiles::DisplayP3();
    EXPECT_TRUE(cIccTransform::For({}, {})->IsIdentity());
    EXPECT_TRUE(cIccTransform::For(p3, p3)->IsIdentity());
    // An embedded sRGB profile on a screen without one.
    EXPECT_TRUE(cIccTransform::For(mIccProfiles::Srgb(), {})->IsIdentity());
    // Copies when asked to.
    const auto t = cIccTransform::For({}, {});
    const std::uint32_t in[3] = {1, 0x00FF8040u, 0xFF123456u};
    std::uint32_t out[3] = {};
    t->Convert(in, out, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(out, out + 3), std::vector<std::uint32_t>(in, in + 3));
}

TEST(cIccTransform, IgnoresProfilesItCannotUseAndSaysWhy) {
    const Profile p3 = mIccProfiles::DisplayP3();
    std::mt19937 rng(3);
    Profile noise(3000);
    for (auto& b : noise) b = std::uint8_t(rng());
    struct {
        const char* name;
        Profile picture, display;
        bool converts; // still converts (to sRGB) after dropping the display's
        const char* says;
    } cases[] = {
        {"cut picture profile", mIccProfiles::Broken(), {}, false, "Color profile unreadable"},
        {"noise as picture profile", noise, p3, false, "Color profile unreadable"},
        {"Lab picture profile", mIccProfiles::Lab(), {}, false, "not for RGB or grey"},
        {"cut display profile", p3, mIccProfiles::Broken(), true, "Display profile unreadable"},
        {"grey display profile", p3, mIccProfiles::Grey(), true, "Display profile not RGB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = cIccTransform::For(c.picture, c.display);
        EXPECT_EQ(t->IsIdentity(), !c.converts);
        EXPECT_NE(t->Problem().find(c.says), std::string::npos) << t->Problem();
        if (c.converts) {
            // As P3 on a plain sRGB screen.
            const std::uint32_t in = 0x00FF0000u;
            std::uint32_t got = 0, want = 0;
            t->Convert(&in, &got, 1);
            cIccTransform::For(p3, {})->Convert(&in, &want, 1);
            EXPECT_EQ(got, want);
        }
    }
}

TEST(cIccTransform, SharesTheTransformOfAPair) {
    const Profile p3 = mIccProfiles::DisplayP3(), adobe = mIccProfiles::AdobeRgb();
    const auto a = cIccTransform::For(p3, {});
    EXPECT_EQ(cIccTransform::For(p3, {}), a);
    EXPECT_NE(cIccTransform::For(adobe, {}), a);
    EXPECT_TRUE(a->IsFor(p3, {}));
    EXPECT_FALSE(a->IsFor(p3, adobe));
}

TEST(cDisplayCopy, ConvertsTheTilesSeenOnceAndNeverThePicture) {
    cDIB picture;
    mTestFiles::RandomTrueColour(picture, 700, 300, 11);
    const std::vector<std::uint8_t> stored(picture.lpBits(), picture.lpBits() + picture.Size());
    const auto t = cIccTransform::For(mIccProfiles::DisplayP3(), {});
    std::vector<std::uint32_t> want(std::size_t(picture.Width()) * picture.Height());
    t->Convert(picture.Row(0), want.data(), int(want.size()));
    // The converted cell of (x, y), rows from the top.
    auto wanted = [&](int x, int y) {
        return want[std::size_t(picture.Height() - 1 - y) * std::size_t(picture.Width()) +
                    std::size_t(x)];
    };

    cDisplayCopy copy;
    // Columns 250..260 and rows 10..20: two tiles side by side.
    const cDIB& shown = copy.Prepare(picture, t, 250, 10, 11, 11);
    EXPECT_NE(&shown, &picture);
    EXPECT_EQ(copy.Converted(), 2);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            ASSERT_EQ(shown.Row(shown.Height() - 1 - y)[x], wanted(x, y)) << x << "," << y;
    // Seen again: nothing more; a part beyond the picture's edge only what lies inside.
    copy.Prepare(picture, t, 251, 11, 5, 5);
    EXPECT_EQ(copy.Converted(), 2);
    copy.Prepare(picture, t, 600, 200, 500, 500); // the right column of tiles
    EXPECT_EQ(copy.Converted(), 4);
    copy.PrepareAll(picture, t);
    EXPECT_EQ(copy.Converted(), 6);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            ASSERT_EQ(shown.Row(shown.Height() - 1 - y)[x], wanted(x, y)) << x << "," << y;
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), picture.lpBits()));

    // Changed pixels are converted afresh once forgotten.
    picture.Row(picture.Height() - 1)[0] = 0x0000FF00u;
    copy.Forget();
    copy.Prepare(picture, t, 0, 0, 1, 1);
    EXPECT_EQ(copy.Converted(), 1);
    const std::uint32_t green = 0x0000FF00u;
    std::uint32_t greenShown = 0;
    t->Convert(&green, &greenShown, 1);
    EXPECT_EQ(shown.Row(shown.Height() - 1)[0], greenShown);

    // Another transform starts again; an identity shows the picture itself.
    copy.Prepare(picture, cIccTransform::For(mIccProfiles::AdobeRgb(), {}), 0, 0, 1, 1);
    EXPECT_EQ(copy.Converted(), 1);
    EXPECT_EQ(&copy.PrepareAll(picture, cIccTransform::For({}, {})), &picture);
    EXPECT_EQ(&copy.PrepareAll(picture, nullptr), &picture);
}
