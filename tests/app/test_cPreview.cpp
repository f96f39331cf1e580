// cPreview on a host without a window: previews start from the picture before, and Keep,
// Restore, Undo and Redo leave the document and the picture before in step.
#include "app/cPreview.h"
#include "tests/cTestHost.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using eChange = cDialogHost::eChange;

struct Fixture {
    cTestHost Host;
    cPreview Preview{Host};
    Fixture() {
        Host.Doc.DIB.Create(3, 2, 0);
        Host.Doc.DIBbpp = 24;
        Host.Doc.DIB.Row(0)[0] = 10;
        EXPECT_TRUE(Preview.TakeBefore());
    }
    std::uint32_t Cell() const { return Host.Doc.DIB.Row(0)[0]; }
};

// A change that adds to the first cell, as a filter changes the picture it is given.
auto Add(std::uint32_t n) {
    return [n](cDocument& doc) {
        doc.DIB.Row(0)[0] += n;
        return true;
    };
}

} // namespace

TEST(Preview, PreviewsStartFromThePictureBefore) {
    Fixture f;
    EXPECT_FALSE(f.Preview.Shown());
    EXPECT_TRUE(f.Preview.Show(Add(1)));
    EXPECT_EQ(f.Cell(), 11u);
    EXPECT_TRUE(f.Preview.Show(Add(5))); // another setting: not on top of the first
    EXPECT_EQ(f.Cell(), 15u);
    EXPECT_TRUE(f.Preview.Shown());
    EXPECT_EQ(f.Preview.Before().Row(0)[0], 10u);
    EXPECT_EQ(f.Host.Repaints, 2);
    EXPECT_TRUE(f.Host.Ends.empty());
    // A change that could not run leaves the picture before, shown.
    EXPECT_FALSE(f.Preview.Show([](cDocument&) { return false; }));
    EXPECT_FALSE(f.Preview.Shown());
    EXPECT_EQ(f.Cell(), 10u);
    EXPECT_EQ(f.Host.Repaints, 3);
}

TEST(Preview, RestorePutsThePictureBeforeBack) {
    Fixture f;
    f.Preview.Restore(); // nothing stands: nothing to do
    EXPECT_EQ(f.Host.Repaints, 0);
    f.Preview.Show(Add(3));
    f.Preview.Restore();
    EXPECT_FALSE(f.Preview.Shown());
    EXPECT_EQ(f.Cell(), 10u);
    EXPECT_EQ(f.Host.Repaints, 2);
    EXPECT_TRUE(f.Host.Ends.empty());
}

TEST(Preview, KeepCommitsOnceAndIsTheNewPictureBefore) {
    Fixture f;
    f.Preview.Keep(); // nothing stands: nothing recorded
    EXPECT_TRUE(f.Host.Ends.empty());
    f.Preview.Show(Add(3));
    f.Preview.Keep();
    EXPECT_EQ(f.Host.Ends, std::vector<eChange>{eChange::Pixels});
    EXPECT_FALSE(f.Preview.Shown());
    EXPECT_EQ(f.Preview.Before().Row(0)[0], 13u);
    f.Preview.Show(Add(1));
    EXPECT_EQ(f.Cell(), 14u);
    f.Preview.Restore();
    EXPECT_EQ(f.Cell(), 13u); // the kept change stays
}

// The history does not know a standing preview: undo and redo start without it, and what they
// bring is the next picture before.
TEST(Preview, UndoAndRedoStartFromThePictureTheHistoryKnows) {
    for (const bool undo : {true, false}) {
        Fixture f;
        cDIB& step = undo ? f.Host.UndoTo : f.Host.RedoTo;
        step.Create(3, 2, 0);
        step.Row(0)[0] = 99;
        f.Preview.Show(Add(3));
        undo ? f.Preview.Undo() : f.Preview.Redo();
        EXPECT_FALSE(f.Preview.Shown());
        EXPECT_EQ(f.Cell(), 99u);
        EXPECT_EQ(f.Preview.Before().Row(0)[0], 99u);
        EXPECT_TRUE(f.Host.Ends.empty());
        f.Preview.Show(Add(1));
        EXPECT_EQ(f.Cell(), 100u);
    }
}

TEST(Preview, NoPictureNoPictureBefore) {
    cTestHost host;
    cPreview preview(host);
    EXPECT_FALSE(preview.TakeBefore());
    EXPECT_EQ(preview.Before().hDIB(), 0u);
}
