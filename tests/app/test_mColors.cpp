/*
 * Checks the colour commands by running them on small documents and looking at depth, palette,
 * pixels, palette ids and the menu item that counts as checked afterwards. Run returns false when
 * it refuses an item or finds it already checked. A reduction rewrites the pixels and records its
 * ids in DIBDither, from which later runs and CheckedItem can be compared; a recorder collects the
 * progress numbers, which end with -1. Some tests build the expected result by hand with the image
 * classes, others reach the same commands through step text.
 */
#include "app/mColors.h"
#include "app/mProperties.h"
#include "app/mSteps.h"
#include "tests/app/mTestDocument.h"
#include "tests/cEventRecorder.h"

#include <gtest/gtest.h>

#include <vector>

using mTestDocument::MakeDocument;

namespace {

// Colourful pixels: red across, green up, blue from a hash.
void FillColourful(cDIB& dib, int w, int h) {
    dib.Create(w, h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The product wraps at 32 bits and the shift keeps its top eight, so the result fits
            // the blue byte. At x = 1, y = 0 the sum is 7 and blue becomes 83.
            const std::uint32_t b = (std::uint32_t(x * 7 + y * 13) * 2654435761u) >> 24;
            // The divisor is at least 1, so a picture one pixel high or wide does not divide by
            // zero. With 8 rows, green runs from 0 through 36 at y = 1 to 255 at y = 7.
            dib.Row(y)[x] = b | std::uint32_t(y * 255 / std::max(1, h - 1)) << 8 |
                            std::uint32_t(x * 255 / std::max(1, w - 1)) << 16;
        }
}

// Copies the table, four bytes an entry, so that two palettes compare by content and not by
// address; 16 entries give 64 bytes.
std::vector<std::uint8_t> Entries(const cDIBPal& pal) {
    return std::vector<std::uint8_t>(pal.PalettePtr(), pal.PalettePtr() + pal.Count() * 4);
}

} // namespace

TEST(mColors, EachItemLeavesItsDepthPaletteAndCheck) {
    struct Case {
        int item, bpp, count, checked;
        bool grey;
    };
    // The item run and the item checked afterwards differ in the second row: two colours end up as
    // black and white. The 16 and 256 colour rows expect a palette that is not grey, so the test
    // document must have colours.
    const Case cases[] = {{mColors::kBlackAndWhite, 1, 2, mColors::kBlackAndWhite, true},
                          {mColors::kColors2, 1, 2, mColors::kBlackAndWhite, true},
                          {mColors::kGreys16, 4, 16, mColors::kGreys16, true},
                          {mColors::kGreys256, 8, 256, mColors::kGreys256, true},
                          {mColors::kColors16, 4, 16, mColors::kColors16, false},
                          {mColors::kColors256, 8, 256, mColors::kColors256, false}};
    for (const Case& c : cases) {
        cDocument doc;
        MakeDocument(doc, 61, 37);
        cEventRecorder rec;
        ASSERT_TRUE(mColors::Run(doc, c.item, &rec)) << c.item;
        EXPECT_EQ(doc.DIBbpp, c.bpp) << c.item;
        EXPECT_EQ(doc.DIBPal.Count(), c.count) << c.item;
        EXPECT_EQ(doc.DIBPal.IsGreyScale(), c.grey) << c.item;
        EXPECT_EQ(doc.DIBDither.PalIDBpp(), c.bpp) << c.item;
        EXPECT_EQ(doc.DIBDither.PalIDWidth(), 61) << c.item;
        EXPECT_EQ(mColors::CheckedItem(doc), c.checked) << c.item;
        ASSERT_FALSE(rec.events.empty());
        EXPECT_EQ(rec.events.back(), -1) << c.item;
        // The recorder lives for one round of the loop, so a listener still set here would point
        // to a dead object.
        EXPECT_EQ(doc.DIBDither.ProgressListener(), nullptr) << "listener left behind";
    }
}

TEST(mColors, CheckedItemDoesNothing) {
    cDocument doc;
    MakeDocument(doc, 20, 10);
    cEventRecorder rec;
    // The document is true colour from the start, so that item is already checked and Run
    // declines.
    EXPECT_FALSE(mColors::Run(doc, mColors::kTrueColor, &rec));
    ASSERT_TRUE(mColors::Run(doc, mColors::kGreys256, &rec));
    cDIB before;
    ASSERT_TRUE(before.CopyFrom(doc.DIB));
    const auto ids = doc.DIBDither.PalID();
    // Drops the events of the real reduction, so the check for none below covers just the two runs
    // that follow.
    rec.events.clear();
    EXPECT_FALSE(mColors::Run(doc, mColors::kGreys256, &rec));
    // "256 colors" while "256 greys" is checked goes past the check but reduces nothing.
    EXPECT_TRUE(mColors::Run(doc, mColors::kColors256, &rec));
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, before));
    EXPECT_EQ(doc.DIBDither.PalID(), ids);
    EXPECT_EQ(mColors::CheckedItem(doc), mColors::kGreys256);
    EXPECT_FALSE(mColors::Run(doc, 3, &rec)); // a separator
    // With no picture there is nothing to reduce and no item to check, hence false and -1.
    cDocument empty;
    EXPECT_FALSE(mColors::Run(empty, mColors::kGreys16, &rec));
    EXPECT_EQ(mColors::CheckedItem(empty), -1);
}

TEST(mColors, GreyDocumentStaysGrey) {
    // 16 colors on a 256-grey document gives what 16 greys gives on the same pixels.
    cDocument doc, expected;
    MakeDocument(doc, 33, 21);
    ASSERT_TRUE(mColors::Run(doc, mColors::kGreys256, nullptr));
    ASSERT_TRUE(expected.DIB.CopyFrom(doc.DIB));
    // CopyFrom brought the pixels alone. Setting the depth makes this a true colour document with
    // grey pixels and no palette, so 16 greys really runs on it.
    expected.DIBbpp = 24;
    ASSERT_TRUE(mColors::Run(expected, mColors::kGreys16, nullptr));
    ASSERT_TRUE(mColors::Run(doc, mColors::kColors16, nullptr));
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected.DIB));
    EXPECT_EQ(doc.DIBDither.PalID(), expected.DIBDither.PalID());
    EXPECT_EQ(mColors::CheckedItem(doc), mColors::kGreys16);
    // 256 colors on the 16-grey document: 256 greys without diffusion.
    ASSERT_TRUE(mColors::Run(doc, mColors::kColors256, nullptr));
    EXPECT_EQ(mColors::CheckedItem(doc), mColors::kGreys256);
    EXPECT_EQ(doc.DIBPal.Count(), 256);
}

TEST(mColors, TwoColorsIsBlackAndWhite) {
    cDocument a, b;
    // The comparison needs both documents to start with equal pixels, which the same size gives.
    MakeDocument(a, 40, 30);
    MakeDocument(b, 40, 30);
    ASSERT_TRUE(mColors::Run(a, mColors::kColors2, nullptr));
    ASSERT_TRUE(mColors::Run(b, mColors::kBlackAndWhite, nullptr));
    EXPECT_TRUE(mTestFiles::SamePixels(a.DIB, b.DIB));
    EXPECT_EQ(a.DIBDither.PalID(), b.DIBDither.PalID());
    EXPECT_EQ(mColors::CheckedItem(a), mColors::kBlackAndWhite);
    // With "Black and White" checked, "2 colors" changes nothing.
    cEventRecorder rec;
    // True although nothing is reduced: the item asked for is not the checked one, unlike a second
    // run of "Black and White", which would return false.
    EXPECT_TRUE(mColors::Run(a, mColors::kColors2, &rec));
    EXPECT_TRUE(rec.events.empty());
}

TEST(mColors, OptimalPaletteComesFromTheSample) {
    // A large picture, a thin one and one smaller than the 150 x 150 box. Fitting 1000 x 3 into it
    // scales the height to 0.45, so the fit must still leave a row for the sample.
    for (auto [w, h] : std::vector<std::pair<int, int>>{{400, 300}, {1000, 3}, {90, 40}}) {
        cDocument doc;
        MakeDocument(doc, w, h);
        // The sample as the command must make it, and the reduction it must run.
        int x, y, sw, sh;
        doc.DIB.GetBestFitInfo(150, 150, x, y, sw, sh, false);
        cDIB sample;
        ASSERT_TRUE(sample.Create(sw, sh, 0));
        sample.LoadDIBBlt(doc.DIB);
        cDIBPal pal;
        pal.CreateOptimal(sample, 16, 8, 0.36f, 0.436f, 0.341f);
        cDIB expected;
        ASSERT_TRUE(expected.CopyFrom(doc.DIB));
        // Separate from the document's own ids, so the reference reduction gives something to
        // compare them with.
        cDIBDither ids;
        ASSERT_TRUE(ids.DitherToColorPalette(expected, pal, true));

        ASSERT_TRUE(mColors::Run(doc, mColors::kColors16, nullptr));
        EXPECT_EQ(Entries(doc.DIBPal), Entries(pal)) << w << "x" << h;
        EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, expected)) << w << "x" << h;
        EXPECT_EQ(doc.DIBDither.PalID(), ids.PalID());
        // A thin picture keeps a sample, so its palette is more than black.
        int nonBlack = 0;
        // The sums bind tighter than the comparison, so each entry adds 1 if any of its channels
        // is above zero, else 0.
        for (int i = 0; i < 16; ++i) nonBlack += pal.rgbR(i) + pal.rgbG(i) + pal.rgbB(i) > 0;
        EXPECT_GT(nonBlack, 1) << w << "x" << h;
    }
}

TEST(mColors, TrueColorKeepsPixelsAndDropsPalette) {
    cDocument doc;
    MakeDocument(doc, 5, 4);
    ASSERT_TRUE(mColors::Run(doc, mColors::kColors256, nullptr));
    cDIB reduced;
    ASSERT_TRUE(reduced.CopyFrom(doc.DIB));
    cEventRecorder rec;
    ASSERT_TRUE(mColors::Run(doc, mColors::kTrueColor, &rec));
    EXPECT_EQ(doc.DIBbpp, 24);
    EXPECT_EQ(doc.DIBPal.Count(), 0);
    // Going back to true colour changes the depth and the palette alone; the colours lost in the
    // reduction stay lost.
    EXPECT_TRUE(mTestFiles::SamePixels(doc.DIB, reduced));
    EXPECT_EQ(rec.events, (std::vector<int>{0, 1, 2, 3, 4, -1}));
}

TEST(mColors, StepNamesTheItems) {
    cDocument doc;
    MakeDocument(doc, 12, 9);
    EXPECT_EQ(mSteps::RunStep(doc, "Colors=16greys", nullptr).Code, mSteps::Outcome::Ok);
    EXPECT_EQ(doc.DIBbpp, 4);
    // Run returns false for an item already checked, yet the step must report Ok: the document is
    // as asked.
    EXPECT_EQ(mSteps::RunStep(doc, "Colors=16greys", nullptr).Code, mSteps::Outcome::Ok);
    EXPECT_EQ(mSteps::RunStep(doc, "Colors=truecolor", nullptr).Code, mSteps::Outcome::Ok);
    EXPECT_EQ(doc.DIBbpp, 24);
    const char* names[] = {"bw", "256greys", "2colors", "16colors", "256colors"};
    const int bpps[] = {1, 8, 1, 4, 8};
    // Each step starts from the result of the one before, and after "bw" the picture is grey, so
    // just the depth is compared here and not the colours.
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(mSteps::RunStep(doc, std::string("Colors=") + names[i], nullptr).Code,
                  mSteps::Outcome::Ok);
        EXPECT_EQ(doc.DIBbpp, bpps[i]) << names[i];
    }
    ASSERT_EQ(mSteps::RunStep(doc, "colors=TrueColor", nullptr).Code, mSteps::Outcome::Ok);
    EXPECT_EQ(doc.DIBbpp, 24); // names and items ignore case
    // In turn an unknown name, no value at all, one value too many and an empty value.
    for (const char* bad : {"Colors=64colors", "Colors", "Colors=bw,1", "Colors="}) {
        const mSteps::Result r = mSteps::RunStep(doc, bad, nullptr);
        EXPECT_EQ(r.Code, mSteps::Outcome::Refused) << bad;
        EXPECT_FALSE(r.Message.empty());
    }
    cDocument empty;
    EXPECT_EQ(mSteps::RunStep(empty, "Colors=bw", nullptr).Code, mSteps::Outcome::Refused);
}

TEST(cDocument, TrueColourDropsAStaleGreyPalette) {
    cDocument doc;
    MakeDocument(doc, 8, 8);
    ASSERT_TRUE(mColors::Run(doc, mColors::kGreys256, nullptr));
    doc.MakeTrueColor(); // as a filter step does before changing the pixels
    EXPECT_EQ(doc.DIBbpp, 24);
    // A grey palette left in place would send the next "16 colors" down the grey path, whatever
    // the new pixels hold.
    EXPECT_FALSE(doc.DIBPal.IsGreyScale());
    // The filter brings colours back; "16 colors" must keep them.
    FillColourful(doc.DIB, 8, 8);
    ASSERT_TRUE(mColors::Run(doc, mColors::kColors16, nullptr));
    EXPECT_EQ(mColors::CheckedItem(doc), mColors::kColors16);
}

TEST(mProperties, ColorsUsedIsTheColourCount) {
    cDocument doc;
    doc.DIB.Create(4, 3, 0x00FFFFFF);
    doc.DIB.Row(0)[0] = 0x00123456;
    doc.DIB.Row(2)[3] = 0x00123456;
    doc.DIB.Row(1)[2] = 0x00000001;
    doc.DIBbpp = 24;
    // Twelve pixels hold white, 0x123456 twice and 0x000001, so a colour met again must not count
    // again: three, not four.
    EXPECT_EQ(mProperties::ColorsUsedText(doc), "3");
    ASSERT_TRUE(mColors::Run(doc, mColors::kBlackAndWhite, nullptr));
    EXPECT_EQ(mProperties::Of(doc).ColorsUsed, "2");
}
