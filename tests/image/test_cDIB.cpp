/*
 * Checks cDIB's pixel store and the operations on it, then the palette, the packed indices and the
 * parallel row loop. Most picture tests write a small picture as a top-down list of colour
 * references with FillTopDown, run an operation and read it back with TopDown, so the expected
 * tables look like the picture on screen. The cells themselves lie bottom row first with blue in
 * the low byte, and tests that use Row or lpBits directly count that way. An event recorder, set
 * as the listener before an operation, shows the order of its progress reports.
 */
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "image/mParallel.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Fills a picture from a top-down list of rows of colour references.
void FillTopDown(cDIB& dib, const std::vector<std::vector<std::uint32_t>>& rows) {
    // The width comes from the first row, so the list must not be empty and no row may be shorter
    // than that one. A failed Create leaves this helper, not the test that called it.
    ASSERT_TRUE(dib.Create(int(rows[0].size()), int(rows.size()), 0));
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            // A colour reference has red in the low byte and a cell has blue there, so the outer
            // bytes change places: reference 4 is stored as 0x040000.
            const std::uint32_t c = rows[y][x];
            dib.Row(dib.Height() - 1 - y)[x] =
                ((c >> 16) & 0xFF) | (c & 0xFF00) | ((c & 0xFF) << 16);
        }
}

std::vector<std::vector<std::uint32_t>> TopDown(const cDIB& dib) {
    std::vector<std::vector<std::uint32_t>> rows(dib.Height());
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) rows[y].push_back(dib.GetPixel(x, y));
    return rows;
}

} // namespace

TEST(cDIB, CreateGivesBlackBottomUpImage) {
    cDIB dib;
    EXPECT_EQ(dib.hDIB(), 0u);
    ASSERT_TRUE(dib.Create(3, 2, 0));
    EXPECT_EQ(dib.Size(), 24);
    EXPECT_EQ(dib.BytesPerScanLine(), 12);
    for (int i = 0; i < 24; ++i) EXPECT_EQ(dib.lpBits()[i], 0);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(dib.lpBits()) % 64, 0u);
    ASSERT_TRUE(dib.Create(2, 2, 0x00332211)); // red 0x11, green 0x22, blue 0x33
    EXPECT_EQ(dib.lpBits()[0], 0x33);
    EXPECT_EQ(dib.lpBits()[1], 0x22);
    EXPECT_EQ(dib.lpBits()[2], 0x11);
    EXPECT_EQ(dib.lpBits()[3], 0);
}

TEST(cDIB, CreateFailsCleanlyOnImpossibleSizes) {
    cDIB dib;
    // Besides zero and negative sides there are sizes that are too large: 2^20 x 2^20 cells of
    // four bytes would need 2^42 bytes, past any 32-bit size.
    for (auto [w, h] : std::vector<std::pair<int, int>>{
             {0, 5}, {5, 0}, {-3, 4}, {2147483647, 2147483647}, {1 << 20, 1 << 20}}) {
        EXPECT_FALSE(dib.Create(w, h, 0)) << w << " x " << h;
        EXPECT_EQ(dib.hDIB(), 0u);
        EXPECT_EQ(dib.Width(), w);
    }
    EXPECT_EQ(cDIB().Size(), 0);
}

TEST(cDIB, RotateTurnsCounterClockwiseWithProgressPerOldRow) {
    cDIB dib;
    FillTopDown(dib, {{1, 2, 3}, {4, 5, 6}}); // A B C / D E F
    cEventRecorder rec;
    dib.SetProgressListener(&rec);
    dib.Orientation(true, false, false);
    EXPECT_EQ(TopDown(dib), (std::vector<std::vector<std::uint32_t>>{{3, 6}, {2, 5}, {1, 4}}));
    // One report for each of the two old rows, then -1 for the end.
    EXPECT_EQ(rec.events, (std::vector<int>{0, 1, -1}));
}

TEST(cDIB, OrientationCombinations) {
    cDIB dib;
    FillTopDown(dib, {{1, 2, 3}, {4, 5, 6}});
    cEventRecorder rec;
    dib.SetProgressListener(&rec);
    dib.Orientation(false, true, true); // a half turn, mirrors only
    EXPECT_EQ(TopDown(dib), (std::vector<std::vector<std::uint32_t>>{{6, 5, 4}, {3, 2, 1}}));
    EXPECT_EQ(rec.events, (std::vector<int>{-1}));

    FillTopDown(dib, {{1, 2, 3}, {4, 5, 6}});
    dib.Orientation(true, true, false); // turn, then mirror left-right
    // The turn gives 3 6 / 2 5 / 1 4 and the mirror then swaps the ends of each row. Mirroring
    // first would give 1 4 / 2 5 / 3 6, so the order matters.
    EXPECT_EQ(TopDown(dib), (std::vector<std::vector<std::uint32_t>>{{6, 3}, {5, 2}, {4, 1}}));
    FillTopDown(dib, {{1, 2, 3}, {4, 5, 6}});
    dib.Orientation(true, false, true); // turn, then mirror top-bottom
    EXPECT_EQ(TopDown(dib), (std::vector<std::vector<std::uint32_t>>{{1, 4}, {2, 5}, {3, 6}}));
}

TEST(cDIB, RotateLargeAgreesWithPlainLoopAndKeepsProgressOrder) {
    cDIB dib, ref;
    ASSERT_TRUE(dib.Create(301, 77, 0));
    std::uint32_t s = 1;
    for (int y = 0; y < 77; ++y)
        for (int x = 0; x < 301; ++x) dib.Row(y)[x] = (s = s * 1664525u + 1013904223u) >> 8;
    ASSERT_TRUE(ref.Create(77, 301, 0));
    // Rows count from the bottom here: new row y is old column y, read from the old top row
    // downwards. The new bottom left cell, for one, is the old top left one, Row(76)[0].
    for (int y = 0; y < 301; ++y)
        for (int x = 0; x < 77; ++x) ref.Row(y)[x] = dib.Row(77 - 1 - x)[y];
    cEventRecorder rec;
    dib.SetProgressListener(&rec);
    dib.Orientation(true, false, false);
    ASSERT_EQ(dib.Width(), 77);
    ASSERT_EQ(dib.Height(), 301);
    for (int y = 0; y < 301; ++y)
        for (int x = 0; x < 77; ++x) ASSERT_EQ(dib.Row(y)[x], ref.Row(y)[x]) << x << "," << y;
    ASSERT_EQ(rec.events.size(), 78u);
    for (int c = 0; c < 77; ++c) EXPECT_EQ(rec.events[c], c);
}

TEST(cDIB, NoImageDoesNothing) {
    cDIB dib, other;
    ASSERT_TRUE(other.Create(2, 2, 0x00FFFFFF));
    cEventRecorder rec;
    dib.SetProgressListener(&rec);
    dib.Orientation(true, true, true);
    dib.LoadBlt(other, 0, 0);
    dib.LoadDIBBlt(other);
    EXPECT_TRUE(rec.events.empty());
    EXPECT_EQ(dib.GetPixel(0, 0), 0u);
}

TEST(cDIB, GetBestFitInfoCases) {
    struct Case {
        int w, h, dw, dh;
        bool stretch;
        int x, y, bw, bh;
    };
    // Without stretch a picture that fits keeps its size and is centred: 100 x 50 lands at (25,
    // 50). A larger one is scaled to the box, and so is a small one with stretch: 300 x 150
    // becomes 150 x 75 at y = (150 - 75) / 2 = 37, rounded down.
    const Case cases[] = {
        {100, 50, 150, 150, false, 25, 50, 100, 50}, {300, 150, 150, 150, false, 0, 37, 150, 75},
        {100, 50, 150, 150, true, 0, 37, 150, 75},   {150, 150, 150, 150, false, 0, 0, 150, 150},
        {1000, 3, 150, 150, false, 0, 74, 150, 1}, // a thin picture keeps a row
        {3, 1000, 150, 150, false, 74, 0, 1, 150},
    };
    for (const Case& c : cases) {
        cDIB dib;
        ASSERT_TRUE(dib.Create(c.w, c.h, 0));
        int x, y, bw, bh;
        dib.GetBestFitInfo(c.dw, c.dh, x, y, bw, bh, c.stretch);
        EXPECT_EQ((std::vector<int>{x, y, bw, bh}), (std::vector<int>{c.x, c.y, c.bw, c.bh}))
            << c.w << " x " << c.h;
    }
}

TEST(cDIB, StretchSamplesPixelCentres) {
    cDIB src, dst;
    FillTopDown(src, {{1, 2, 3, 4}});
    ASSERT_TRUE(dst.Create(2, 1, 0));
    dst.LoadDIBBlt(src); // i = 0 -> (1 * 4) / 4 = 1, i = 1 -> 3
    EXPECT_EQ(TopDown(dst), (std::vector<std::vector<std::uint32_t>>{{2, 4}}));
    ASSERT_TRUE(dst.Create(8, 2, 0));
    dst.LoadDIBBlt(src);
    // Enlarging follows the same rule, ((2i + 1) * 4) / 16: i = 1 gives 0 and i = 2 gives 1, so
    // each cell appears twice. Checking the second row shows that the single source row fills
    // both.
    EXPECT_EQ(TopDown(dst)[1], (std::vector<std::uint32_t>{1, 1, 2, 2, 3, 3, 4, 4}));
}

TEST(cDIB, LoadBltCopiesDeviceRectangle) {
    cDIB src, dst;
    FillTopDown(src, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
    ASSERT_TRUE(dst.Create(2, 2, 0));
    dst.LoadBlt(src, 1, 1);
    EXPECT_EQ(TopDown(dst), (std::vector<std::vector<std::uint32_t>>{{5, 6}, {8, 9}}));
    dst.LoadBlt(src, 2, 2); // past the source edge: black
    EXPECT_EQ(TopDown(dst), (std::vector<std::vector<std::uint32_t>>{{9, 0}, {0, 0}}));
}

TEST(cDIB, CopyFromMakesAnIndependentCopy) {
    cDIB src, dst;
    FillTopDown(src, {{1, 2, 3}, {4, 5, 6}});
    cEventRecorder rec;
    dst.SetProgressListener(&rec);
    ASSERT_TRUE(dst.CopyFrom(src));
    EXPECT_EQ(TopDown(dst), TopDown(src));
    // The listener belongs to the destination and survives the copy, which itself reports nothing.
    EXPECT_EQ(dst.ProgressListener(), &rec);
    EXPECT_TRUE(rec.events.empty());
    src.Row(0)[0] = 0x123456;
    EXPECT_EQ(dst.Row(0)[0], 0x040000u); // colour reference 4, as a cell

    // The same size keeps the memory; another size takes new memory.
    const std::uint8_t* bits = dst.lpBits();
    ASSERT_TRUE(dst.CopyFrom(src));
    EXPECT_EQ(dst.lpBits(), bits);
    EXPECT_EQ(dst.Row(0)[0], 0x123456u);
    cDIB big;
    ASSERT_TRUE(big.Create(1500, 1000, 0x010203)); // several huge pages
    big.Row(999)[1499] = 7;
    ASSERT_TRUE(dst.CopyFrom(big));
    EXPECT_EQ(dst.Width(), 1500);
    EXPECT_EQ(dst.Height(), 1000);
    EXPECT_EQ(std::memcmp(dst.lpBits(), big.lpBits(), std::size_t(big.Size())), 0);

    const cDIB none;
    // Copying from an empty picture fails and also drops the image the destination had.
    EXPECT_FALSE(dst.CopyFrom(none));
    EXPECT_EQ(dst.hDIB(), 0u);
}

TEST(cDIB, CreateFromPalettePictureKeepsTableAndIndices) {
    cPicture pic;
    pic.Width = 3;
    pic.Height = 2;
    pic.Bpp = 4;
    // Sixteen entries of four bytes, blue, green, red and reserved, hence the offsets 2 and 0
    // below.
    pic.ColorTable.assign(64, 0);
    pic.ColorTable[4 * 5 + 2] = 200;                 // entry 5: red 200
    pic.ColorTable[4 * 9 + 0] = 100;                 // entry 9: blue 100
    pic.Bits = {0x59, 0x50, 0, 0, 0x95, 0x00, 0, 0}; // bottom row 5 9 5, top row 9 5 0
    cDIB dib;
    cDIBPal pal;
    cDIBDither dither;
    // The result is the depth taken on: 4 here, 24 for the 32-bit picture below, 0 on failure.
    EXPECT_EQ(dib.CreateFromStdPicture(pic, pal, dither), 4);
    EXPECT_EQ(pal.Count(), 16);
    EXPECT_EQ(pal.rgbR(5), 200);
    EXPECT_EQ(dither.PalID(), pic.Bits);
    EXPECT_EQ(TopDown(dib),
              (std::vector<std::vector<std::uint32_t>>{{0x640000, 200, 0}, {200, 0x640000, 200}}));
    pic.Bpp = 32;
    pic.ColorTable.clear();
    pic.Bits.assign(24, 0xFF);
    EXPECT_EQ(dib.CreateFromStdPicture(pic, pal, dither), 24);
    EXPECT_EQ(pal.Count(), 16);    // untouched
    EXPECT_EQ(dib.lpBits()[3], 0); // reserved byte cleared
    pic.Bits.pop_back();
    EXPECT_EQ(dib.CreateFromStdPicture(pic, pal, dither), 0);
}

TEST(cDIBStorage, PaletteAndIndexPacking) {
    cDIBPal pal;
    EXPECT_FALSE(pal.IsGreyScale());
    std::uint8_t* e = pal.InitializePalette(2);
    for (int i = 0; i < 8; ++i) e[i] = (i % 4 == 3) ? 0 : (i < 4 ? 7 : 9);
    EXPECT_TRUE(pal.IsGreyScale());
    pal.RebuildLookup();
    EXPECT_EQ(pal.LookupSize(), 2);
    EXPECT_EQ(pal.GetNearestPaletteIndex(8, 8, 8), 0); // tie: lowest index
    // Entry 1 is (9, 9, 9), off by 1 in one channel; entry 0 is (7, 7, 7), off by 2, 2 and 1.
    EXPECT_EQ(pal.GetNearestPaletteIndex(9, 9, 8), 1);
    pal.Clear();
    EXPECT_FALSE(pal.IsGreyScale());
    EXPECT_EQ(pal.Count(), 0);

    cDIBDither d;
    d.InitializePalID(17, 1, 4);
    // 17 indices of 4 bits need 9 bytes, rounded up to a multiple of four: 12.
    EXPECT_EQ(d.PalIDStride(), 12);
    d.SetIndex(16, 0, 0xA);
    EXPECT_EQ(d.PalIDPtr()[8], 0xA0);
    d.InitializePalID(9, 2, 1);
    EXPECT_EQ(d.PalIDStride(), 4);
    d.SetIndex(8, 1, 1);
    // Row 1 starts at byte 4, and its ninth one-bit index is the top bit of that row's second
    // byte.
    EXPECT_EQ(d.PalIDPtr()[4 + 1], 0x80);
    EXPECT_EQ(d.IndexAt(8, 1), 1);
    d.InitializePalID(3, 3, 8);
    EXPECT_EQ(d.PalID().size(), 12u);
}

TEST(mParallel, RowsReportedInOrderWhateverTheThreads) {
    const int before = mParallel::ThreadCount();
    for (int threads : {1, 4, 64}) {
        mParallel::SetThreadCount(threads);
        // Neither vector has a lock: written relies on each row going to one block, seen on the
        // reports coming one at a time. The checks below want one visit a row and reports in row
        // order.
        std::vector<int> seen, written(1000, 0);
        mParallel::ForRows(
            1000,
            [&](int y0, int y1) {
                for (int y = y0; y < y1; ++y) written[y] += 1;
            },
            [&](int y) { seen.push_back(y); });
        ASSERT_EQ(seen.size(), 1000u);
        for (int y = 0; y < 1000; ++y) {
            EXPECT_EQ(seen[y], y);
            EXPECT_EQ(written[y], 1);
        }
    }
    mParallel::SetThreadCount(before);
}
