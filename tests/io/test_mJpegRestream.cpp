// A part of a JPEG made into a file of its own: libjpeg decodes it, at every scale, to the
// very pixels of the whole decode inside the part's outer MCU rows and columns (and up to the
// picture's edges where the part has them), for every sampling, restart markers or none, odd
// sizes, and files written by cjpeg and by the program's own writer.
#include "image/cDIB.h"
#include "io/cJpegScan.h"
#include "io/mGDIpEx.h"
#include "io/mJpegRestream.h"
#include "tests/io/mTestJpeg.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>

namespace {

using namespace mTestJpeg;

// A photo-like picture as 8-bit RGB, top row first.
Bytes Picture(int w, int h) {
    std::mt19937 rng(21);
    Bytes rgb(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
            p[0] = std::uint8_t(x * 3 + (rng() & 31));
            p[1] = std::uint8_t((y * 255) / h);
            p[2] = std::uint8_t(((x / 7 + y / 5) & 1) ? 220 : 20);
        }
    return rgb;
}

// The picture through cjpeg with its arguments (optimised tables, other samplings, restarts).
Bytes ThroughCjpeg(int w, int h, const std::string& Arguments) {
    mTestFiles::cTempDir dir;
    const Bytes rgb = Picture(w, h);
    {
        std::ofstream ppm(dir / "in.ppm", std::ios::binary);
        ppm << "P6\n" << w << " " << h << "\n255\n";
        ppm.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
    }
    const std::string command =
        "cjpeg " + Arguments + " -outfile '" + (dir / "out.jpg") + "' '" + (dir / "in.ppm") + "'";
    if (std::system(command.c_str()) != 0) return {};
    return mTestFiles::ReadAll(dir / "out.jpg");
}

// The picture through the program's own JPEG writer.
Bytes ThroughOwnWriter(int w, int h) {
    mTestFiles::cTempDir dir;
    const Bytes rgb = Picture(w, h);
    cDIB dib;
    if (!dib.Create(w, h)) return {};
    for (int y = 0; y < h; ++y) // the picture's rows are stored bottom up, blue first
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = rgb.data() + (std::size_t(y) * w + x) * 3;
            dib.Row(h - 1 - y)[x] =
                std::uint32_t(p[2]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[0]) << 16;
        }
    std::string error;
    if (!mGDIpEx::SaveDIBGDIp(dib, dir / "own.jpg", mGDIpEx::kJPEG, 85, 0, 0, nullptr, nullptr, 24,
                              error))
        return {};
    return mTestFiles::ReadAll(dir / "own.jpg");
}

Bytes WithRestartMcus(int w, int h, int hSample, int vSample, int mcus) {
    return Compress(Picture(w, h), w, h, 3, JCS_RGB, [&](jpeg_compress_struct& c) {
        c.comp_info[0].h_samp_factor = hSample;
        c.comp_info[0].v_samp_factor = vSample;
        c.restart_interval = unsigned(mcus);
    });
}

TEST(mJpegRestream, APartDecodesToTheWholeDecodesPixels) {
    constexpr int w = 333, h = 219; // not a multiple of any MCU
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"4:2:0", EncodeColour(w, h, 2, 2, JCS_YCbCr, 0)},
        {"4:2:2", EncodeColour(w, h, 2, 1, JCS_YCbCr, 0)},
        {"4:4:4", EncodeColour(w, h, 1, 1, JCS_YCbCr, 0)},
        {"4:4:0", EncodeColour(w, h, 1, 2, JCS_YCbCr, 0)},
        {"grey", EncodeColour(w, h, 1, 1, JCS_GRAYSCALE, 0)},
        {"grey, sampled 2 x 2", EncodeColour(w, h, 2, 2, JCS_GRAYSCALE, 0)},
        {"RGB", EncodeColour(w, h, 1, 1, JCS_RGB, 0)},
        {"4:2:0, a restart every row", EncodeColour(w, h, 2, 2, JCS_YCbCr, 1)},
        {"4:2:2, a restart every 7 MCUs", WithRestartMcus(w, h, 2, 1, 7)},
        {"cjpeg, optimised 4:2:0", ThroughCjpeg(w, h, "-quality 80 -optimize")},
        {"cjpeg, 4:2:2, restarts", ThroughCjpeg(w, h, "-quality 95 -sample 2x1 -restart 3B")},
        {"cjpeg, 4:4:0", ThroughCjpeg(w, h, "-quality 75 -sample 1x2")},
        {"cjpeg, grey", ThroughCjpeg(w, h, "-grayscale -optimize")},
        {"own writer", ThroughOwnWriter(w, h)},
    };
    for (const auto& f : files) {
        ASSERT_FALSE(f.file.empty()) << f.name;
        cJpegScan scan;
        std::string error;
        ASSERT_TRUE(scan.Open(cByteSource(f.file.data(), f.file.size()), error))
            << f.name << ": " << error;
        ASSERT_TRUE(scan.Index(scan.McuRows()));
        const int rows = scan.McuRows(), cols = scan.McuCols();
        // MCU rows and columns: the whole, inside, at each edge, one MCU, one row or column.
        const struct {
            int r0, r1, c0, c1;
        } parts[] = {{0, rows, 0, cols},
                     {2, 6, 3, 9},
                     {0, 3, 0, 4},
                     {rows - 3, rows, cols - 4, cols},
                     {1, 2, 1, 2},
                     {0, rows, cols / 2, cols / 2 + 3},
                     {rows / 2, rows / 2 + 3, 0, cols}};
        for (int scale : {1, 2, 8}) {
            int ww = 0, wh = 0;
            const Bytes whole = DecodeScaled(f.file, scale, ww, wh);
            for (const auto& p : parts) {
                SCOPED_TRACE(std::string(f.name) + " at 1/" + std::to_string(scale) + ": rows " +
                             std::to_string(p.r0) + ".." + std::to_string(p.r1) + ", columns " +
                             std::to_string(p.c0) + ".." + std::to_string(p.c1));
                Bytes file;
                ASSERT_TRUE(mJpegRestream::Make(scan, p.r0, p.r1, p.c0, p.c1, file, error))
                    << error;
                int pw = 0, ph = 0;
                const Bytes part = DecodeScaled(file, scale, pw, ph);
                const int mw = scan.McuWidth() / scale, mh = scan.McuHeight() / scale;
                ASSERT_EQ(pw, std::min(ww, p.c1 * mw) - p.c0 * mw);
                ASSERT_EQ(ph, std::min(wh, p.r1 * mh) - p.r0 * mh);
                // Inside the outer MCUs, but for the picture's own edges.
                const int y0 = p.r0 > 0 ? mh : 0, y1 = p.r1 < rows ? ph - mh : ph;
                const int x0 = p.c0 > 0 ? mw : 0, x1 = p.c1 < cols ? pw - mw : pw;
                for (int y = y0; y < y1; ++y)
                    ASSERT_EQ(
                        0, std::memcmp(part.data() + (std::size_t(y) * pw + x0) * 4,
                                       whole.data() +
                                           ((std::size_t(y) + p.r0 * mh) * ww + x0 + p.c0 * mw) * 4,
                                       std::size_t(x1 - x0) * 4))
                        << "row " << y;
            }
        }
    }
}

} // namespace
