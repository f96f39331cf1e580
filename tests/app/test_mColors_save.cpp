// Every reduced depth written by the BMP writer and read back by the picture loader gives
// the same palette, indices and pixels.
#include "app/mColors.h"
#include "image/cDIBSave.h"
#include "io/mImageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// Owns a fresh directory for one test. The destructor removes the parent of path, so whatever was
// written beside the file goes too.
struct cTempFile {
    std::string path;
    cTempFile() {
        std::string dir =
            (std::filesystem::temp_directory_path() / "pixmoor-colors-XXXXXX").string();
        // mkdtemp replaces the X's in dir's own buffer and returns that buffer, so dir has to be a
        // writable string that is still alive here.
        path = std::string(mkdtemp(dir.data())) + "/reduced.bmp";
    }
    ~cTempFile() { std::filesystem::remove_all(std::filesystem::path(path).parent_path()); }
};

} // namespace

TEST(mColors, EveryReducedDepthSurvivesBMP) {
    cTempFile file;
    // BMP rows are padded to four bytes, and these widths exercise that: 37 pixels take 37 bytes
    // at 8 bits, stored as 40, and 5 bytes at 1 bit, stored as 8. At 4 bits, 47 pixels leave half
    // of the last byte unused.
    for (auto [w, h] :
         std::vector<std::pair<int, int>>{{1, 1}, {2, 5}, {3, 3}, {37, 23}, {47, 9}}) {
        for (int item : {mColors::kBlackAndWhite, mColors::kGreys16, mColors::kGreys256,
                         mColors::kColors16, mColors::kColors256}) {
            cDocument doc;
            doc.DIB.Create(w, h, 0);
            // The product wraps at 32 bits and the shift leaves 24, so the top byte of a pixel
            // stays zero and the colours are the same on each run.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    doc.DIB.Row(y)[x] = (std::uint32_t(x * 977 + y * 131) * 2654435761u) >> 8;
            doc.DIBbpp = 24;
            ASSERT_TRUE(mColors::Run(doc, item, nullptr));
            const std::string what =
                std::to_string(w) + "x" + std::to_string(h) + " item " + std::to_string(item);
            std::string error;
            ASSERT_TRUE(cDIBSave().Save_BMP(file.path, doc.DIB, doc.DIBPal, doc.DIBDither,
                                            doc.DIBbpp, error))
                << what << ": " << error;
            cPicture picture;
            ASSERT_TRUE(mImageFile::LoadImageFile(file.path, picture, error))
                << what << ": " << error;
            cDocument back;
            // The loader's result is split up again here: the depth is returned, while the palette
            // and dither are filled in through the arguments.
            back.DIBbpp = back.DIB.CreateFromStdPicture(picture, back.DIBPal, back.DIBDither);
            ASSERT_EQ(back.DIBbpp, doc.DIBbpp) << what;
            ASSERT_EQ(back.DIBPal.Count(), doc.DIBPal.Count()) << what;
            // Four bytes an entry, so 16 colours compare 64 bytes. The counts were asserted equal
            // first, which keeps the index inside both palettes.
            for (int i = 0; i < doc.DIBPal.Count() * 4; ++i)
                ASSERT_EQ(back.DIBPal.PalettePtr()[i], doc.DIBPal.PalettePtr()[i]) << what;
            ASSERT_EQ(back.DIBDither.PalID(), doc.DIBDither.PalID()) << what;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(back.DIB.Row(y)[x], doc.DIB.Row(y)[x])
                        << what << " " << x << "," << y;
            EXPECT_EQ(mColors::CheckedItem(back), mColors::CheckedItem(doc)) << what;
        }
    }
}
