// Saving a photo that was only turned: the file's coefficients turned as jpegtran -perfect
// turns them (decoded pixels byte for byte), the EXIF kept with orientation 1; any other
// change, or a file changed on disk, encodes the pixels again.
#include "app/cUndoHistory.h"
#include "app/mDocumentFile.h"
#include "app/mGeometry.h"
#include "app/mLosslessJpeg.h"
#include "app/mSteps.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using mTestFiles::cTempDir;

// A W x H photo-like JPEG (4:2:0, MCUs of 16 x 16) tagged with an orientation and a make.
std::string MakePhoto(const cTempDir& dir, const std::string& name, int w, int h, int orientation) {
    // Only the size, the orientation and the two tags matter to the callers. Saving through
    // mDocumentFile makes the file one the program wrote itself.
    cDocument doc;
    mTestFiles::RandomTrueColour(doc.DIB, w, h, 7);
    doc.DIBbpp = 24;
    const std::string path = dir / name;
    std::string error;
    EXPECT_TRUE(mDocumentFile::Save(doc, path, 90, error)) << error;
    // The tags go in after the pixels are encoded, so the orientation only labels the picture: a
    // 64 x 48 file tagged 6 still stores 64 columns and is shown as 48 x 64. The name reaches the
    // shell in single quotes, so it must not contain one.
    EXPECT_EQ(
        std::system(("exiv2 -q -M'set Exif.Image.Orientation Short " + std::to_string(orientation) +
                     "' -M'set Exif.Image.Make Pixcam' '" + path + "'")
                        .c_str()),
        0);
    return path;
}

// The picture as stored, cell by cell.
std::vector<std::uint8_t> StoredPixels(const std::string& path, int& w, int& h) {
    cDocument doc;
    std::string error;
    mDocumentFile::cOpenOptions asStored;
    // Without this Open turns the picture upright by its tag, and the comparison would test the
    // reader's turning instead of the cells in the file.
    asStored.KeepOrientation = true;
    EXPECT_TRUE(mDocumentFile::Open(doc, path, error, asStored)) << path << ": " << error;
    w = doc.DIB.Width();
    h = doc.DIB.Height();
    // Four bytes a cell; the factors are widened before they are multiplied so the product isn't
    // worked out in int. The bytes are copied because doc ends with this function.
    return std::vector<std::uint8_t>(doc.DIB.lpBits(),
                                     doc.DIB.lpBits() + std::size_t(w) * std::size_t(h) * 4);
}

// Decodes both files and compares sizes before bytes, since 64 x 48 and 48 x 64 hold equally many
// bytes. A failed ASSERT leaves only this helper, and the calling test goes on.
void ExpectSamePixels(const std::string& a, const std::string& b) {
    int wa = 0, ha = 0, wb = 0, hb = 0;
    const auto pa = StoredPixels(a, wa, ha), pb = StoredPixels(b, wb, hb);
    ASSERT_EQ(wa, wb);
    ASSERT_EQ(ha, hb);
    // EXPECT_TRUE on the comparison names the two files on failure; EXPECT_EQ would print pixel
    // bytes.
    EXPECT_TRUE(pa == pb) << a << " and " << b << " decode differently";
}

// An EXIF value as exiv2 reads it ("1").
std::string Tag(const std::string& path, const std::string& key) {
    // -K picks the one key and -Pv prints its bare value. The line end that follows it is cut off
    // below, so the result compares with plain text such as "Pixcam".
    std::string v = mTestFiles::Shell("exiv2 -q -K " + key + " -Pv '" + path + "'");
    while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
    return v;
}

std::string Named(const std::string& prefix, int o) {
    return prefix + std::to_string(o) + ".jpg";
}

// The jpegtran switch that turns a stored picture upright, indexed by its EXIF orientation: 6
// gives "-rotate 90", 8 gives "-rotate 270". Entry 0 only pads the table and entry 1 needs no
// turn. The index isn't checked, so it must lie within 0 to 8.
const char* JpegtranFor(int orientation) {
    static const char* kArgs[] = {
        "",           "",           "-flip horizontal", "-rotate 180", "-flip vertical",
        "-transpose", "-rotate 90", "-transverse",      "-rotate 270"};
    return kArgs[orientation];
}

// For each of the eight EXIF orientations the photo is opened upright, saved, and compared with
// what jpegtran makes of the same source file.
TEST(LosslessJpeg, EveryOrientationOpenedUprightSavesAsJpegtranTurnsIt) {
    cTempDir dir;
    for (int o = 1; o <= 8; ++o) {
        // 64 x 48 is exactly 4 x 3 MCUs of 16 x 16, so no orientation leaves a partial block at an
        // edge and every turn can be exact.
        const std::string photo = MakePhoto(dir, Named("o", o), 64, 48, o);
        cDocument doc;
        std::string error;
        ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::Lossless) << o;
        const std::string saved = dir / Named("saved", o);
        // The ordinary Save must choose the lossless way by itself. Pixels encoded again at
        // quality 90 would not decode to the reference byte for byte.
        ASSERT_TRUE(mDocumentFile::Save(doc, saved, 90, error)) << error;
        const std::string reference = dir / Named("ref", o);
        // With -perfect jpegtran fails rather than leave edge blocks unturned, so the exit code 0
        // also vouches for the reference.
        ASSERT_EQ(std::system(("jpegtran -perfect " + std::string(JpegtranFor(o)) + " '" + photo +
                               "' > '" + reference + "'")
                                  .c_str()),
                  0);
        ExpectSamePixels(saved, reference);
        // The turn is now in the coefficients. Were the old tag kept, say 6, a viewer would turn
        // the picture a second time.
        EXPECT_EQ(Tag(saved, "Exif.Image.Orientation"), "1") << o;
        EXPECT_EQ(Tag(saved, "Exif.Image.Make"), "Pixcam") << o;
    }
}

TEST(LosslessJpeg, TurnsAndFlipsAddUp) {
    cTempDir dir;
    const std::string photo = MakePhoto(dir, "p.jpg", 64, 48, 6);
    cDocument doc;
    std::string error;
    ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
    // Upright (a quarter clockwise), a quarter back counter-clockwise, mirrored left-right:
    // the stored picture mirrored.
    mGeometry::Orientation(doc, true, false, false, nullptr);
    // This turn goes through the text form of a step, the one before through mGeometry directly;
    // both have to be added to the same total.
    ASSERT_TRUE(mSteps::RunStep(doc, "Orientation=0,1,0", nullptr).Code == mSteps::Outcome::Ok);
    ASSERT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::Lossless);
    const std::string saved = dir / "saved.jpg", reference = dir / "ref.jpg";
    ASSERT_TRUE(mDocumentFile::Save(doc, saved, 90, error)) << error;
    // Orientation 6 adds a quarter clockwise, the first turn takes it away and the mirror remains,
    // so the reference is the stored photo with a horizontal flip and nothing else.
    ASSERT_EQ(
        std::system(
            ("jpegtran -perfect -flip horizontal '" + photo + "' > '" + reference + "'").c_str()),
        0);
    ExpectSamePixels(saved, reference);

    // Saved over its own file and turned again: still lossless, from the new file.
    ASSERT_TRUE(mDocumentFile::Save(doc, photo, 90, error)) << error;
    // Save has just replaced the file the document came from, and a replaced file counts as
    // changed. This call ties the document to the new file, so turns are counted from there.
    mLosslessJpeg::Saved(doc, photo);
    mGeometry::Orientation(doc, false, true, false, nullptr);
    EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::Lossless);
}

TEST(LosslessJpeg, ATurnUndoneAndRedoneStaysLossless) {
    cTempDir dir;
    const std::string photo = MakePhoto(dir, "p.jpg", 64, 48, 1);
    cDocument doc;
    std::string error;
    ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
    // The number takes the place of a process id in the names of the snapshot files.
    cUndoHistory history(dir.Path.string(), 4242);
    // A snapshot is taken before the first edit and after each one, giving three states: as
    // opened, turned, and turned then mirrored. Undo steps from the third to the second.
    ASSERT_TRUE(history.SaveUndoSnapshot(doc, error)) << error;
    mGeometry::Orientation(doc, true, false, false, nullptr);
    ASSERT_TRUE(history.SaveUndoSnapshot(doc, error)) << error;
    mGeometry::Orientation(doc, false, true, false, nullptr);
    ASSERT_TRUE(history.SaveUndoSnapshot(doc, error)) << error;
    ASSERT_TRUE(history.Undo(doc, error)) << error; // back to the quarter turn alone
    // The total of turns has to go back together with the pixels. If Undo restored the cells
    // alone, the total would still include the mirror and would not fit the picture.
    ASSERT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::Lossless);
    const std::string saved = dir / "saved.jpg", reference = dir / "ref.jpg";
    ASSERT_TRUE(mDocumentFile::Save(doc, saved, 90, error)) << error;
    // A quarter counter-clockwise is jpegtran's -rotate 270, and the photo's orientation 1 adds
    // nothing to it.
    ASSERT_EQ(std::system(
                  ("jpegtran -perfect -rotate 270 '" + photo + "' > '" + reference + "'").c_str()),
              0);
    ExpectSamePixels(saved, reference);
    ASSERT_TRUE(history.Redo(doc, error)) << error;
    EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::Lossless);
}

// 70 x 50 is 4 MCUs and 6 columns by 3 MCUs and 2 rows. Turned clockwise, the stored bottom edge
// becomes the left one, where a JPEG can't hold a partial block, so Check reports NeedsTrim
// instead of Lossless.
TEST(LosslessJpeg, PartialBlocksAskForTheTrim) {
    cTempDir dir;
    const std::string photo = MakePhoto(dir, "p.jpg", 70, 50, 6);
    cDocument doc;
    std::string error;
    ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
    ASSERT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::NeedsTrim);
    const std::string saved = dir / "saved.jpg", reference = dir / "ref.jpg";
    // The true agrees to the trim, so mLosslessJpeg::Save is called directly; mDocumentFile::Save
    // takes no such argument.
    ASSERT_TRUE(mLosslessJpeg::Save(doc, saved, true, error)) << error;
    ASSERT_EQ(
        std::system(("jpegtran -trim -rotate 90 '" + photo + "' > '" + reference + "'").c_str()),
        0);
    ExpectSamePixels(saved, reference);
    int w = 0, h = 0;
    StoredPixels(saved, w, h);
    // The stored height of 50 becomes the width, less the 2 rows of the partial block: 48.
    EXPECT_EQ(w, 48);
    EXPECT_EQ(Tag(saved, "Exif.Image.Orientation"), "1");
}

TEST(LosslessJpeg, OtherChangesOrAnotherFileEncodeAgain) {
    cTempDir dir;
    const std::string photo = MakePhoto(dir, "p.jpg", 64, 48, 1);
    std::string error;
    {
        cDocument doc;
        ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
        mGeometry::Orientation(doc, true, false, false, nullptr);
        // Inverting the colours is no turn, so the stored coefficients no longer give this
        // picture.
        ASSERT_TRUE(mSteps::RunStep(doc, "Negative", nullptr).Code == mSteps::Outcome::Ok);
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::No);
        // A turn after the change can't make it lossless again.
        mGeometry::Orientation(doc, true, false, false, nullptr);
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::No);
    }
    {
        cDocument doc;
        ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
        // The cell is changed behind the back of mGeometry and mSteps, so no record of steps can
        // reveal it; Check has to notice from the pixels themselves.
        doc.DIB.Row(0)[0] ^= 1; // one cell changed by anything at all
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::No);
    }
    {
        cDocument doc;
        ASSERT_TRUE(mDocumentFile::Open(doc, photo, error)) << error;
        mGeometry::Orientation(doc, true, false, false, nullptr);
        // Same name and same size, but another orientation tag. The turns counted so far belong to
        // the file that was opened, and applying them to this one would give a different picture.
        MakePhoto(dir, "p.jpg", 64, 48, 3); // the file replaced on disk meanwhile
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::No);
    }
    {
        cDocument doc;
        cDIB dib;
        mTestFiles::RandomTrueColour(doc.DIB, 16, 16, 3);
        doc.DIBbpp = 24;
        const std::string png = dir / "p.png";
        ASSERT_TRUE(mDocumentFile::Save(doc, png, 90, error)) << error;
        // Opened and left unchanged, a PNG still gives No, as it has no JPEG coefficients to turn.
        ASSERT_TRUE(mDocumentFile::Open(doc, png, error)) << error;
        EXPECT_EQ(mLosslessJpeg::Check(doc), mLosslessJpeg::Fit::No);
    }
}

} // namespace
