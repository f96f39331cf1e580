/*
 * Runs the undo history against real files in a temporary folder: a save writes the document to a
 * numbered snapshot file, and Undo and Redo load one back. UndoPos counts the states up to the
 * current one and UndoTop those held, so at position p the current state is in file p-1 and Undo
 * reads file p-2. The tests mark a state with a number in one pixel, then compare that pixel, the
 * counters and the files. The first save must record the document as opened, or the first change
 * has nothing to go back to.
 */
#include "app/cUndoHistory.h"

#include "app/mColors.h"
#include "image/cDIBSave.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A document whose state is told by its top-left pixel.
struct cFixture {
    // Declared before History, whose constructor needs the path; destruction runs the other way,
    // so the folder outlives the history.
    mTestFiles::cTempDir Dir;
    cUndoHistory History{Dir.Path.string(), 4242};
    cDocument Doc;
    std::string Error;

    cFixture() {
        mTestFiles::RandomTrueColour(Doc.DIB, 7, 5, 1);
        Doc.DIBbpp = 24;
    }
    void SetState(std::uint32_t n) { Doc.DIB.Row(Doc.DIB.Height() - 1)[0] = n; }
    std::uint32_t State() const { return Doc.DIB.Row(Doc.DIB.Height() - 1)[0]; }
    // The ASSERT leaves this helper but not the test that called it, so a failed save is reported
    // and the test goes on.
    void Change(std::uint32_t n) {
        SetState(n);
        ASSERT_TRUE(History.SaveUndoSnapshot(Doc, Error)) << Error;
    }
    bool Exists(int n) const { return fs::exists(History.SnapshotName(n)); }
};

} // namespace

TEST(UndoHistory, NamesFollowTheFolderProcessAndThreeDigits) {
    cUndoHistory h("/var/tmp", 1180);
    EXPECT_EQ(h.SnapshotName(7), "/var/tmp/b1180007.dat");
    EXPECT_EQ(h.SnapshotName(25), "/var/tmp/b1180025.dat");
    cUndoHistory slash("/var/tmp/", 5);
    // The index is padded to three digits, the process number is not: 5 and 0 give b5000. A folder
    // that already ends in a slash gets no second one.
    EXPECT_EQ(slash.SnapshotName(0), "/var/tmp/b5000.dat");
}

TEST(UndoHistory, ThreeChangesTwoUndosThenAFourth) {
    cFixture f;
    f.Change(0); // as opened
    EXPECT_EQ(f.History.UndoPos(), 1);
    EXPECT_FALSE(f.History.CanUndo());
    EXPECT_FALSE(f.History.CanRedo());
    for (std::uint32_t n = 1; n <= 3; ++n) f.Change(n);
    // Four saves put position and top at 4. Each undo lowers the position by one and leaves the
    // top, so two of them give 2 and 4.
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error));
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error));
    EXPECT_EQ(f.State(), 1u);
    EXPECT_EQ(f.History.UndoPos(), 2);
    EXPECT_EQ(f.History.UndoTop(), 4);
    EXPECT_TRUE(f.History.CanRedo());

    // Saving at position 2 overwrites file 2 and cuts off what could be redone, so file 3 has to
    // go and the top falls from 4 to 3.
    f.Change(9);
    EXPECT_EQ(f.History.UndoPos(), 3);
    EXPECT_EQ(f.History.UndoTop(), 3);
    EXPECT_FALSE(f.History.CanRedo());
    EXPECT_TRUE(f.Exists(2));
    EXPECT_FALSE(f.Exists(3));
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error));
    EXPECT_EQ(f.State(), 1u);
    ASSERT_TRUE(f.History.Redo(f.Doc, f.Error));
    EXPECT_EQ(f.State(), 9u);
    EXPECT_FALSE(f.History.Redo(f.Doc, f.Error));
}

TEST(UndoHistory, ThirtyChangesKeepTheNewestTwentyFiveStates) {
    cFixture f;
    f.Change(0);
    // With the opened state this makes 31 saves for 25 places: states 0 to 5 drop out, and the
    // files are renumbered 0 to 24.
    for (std::uint32_t n = 1; n <= 30; ++n) f.Change(n);
    EXPECT_EQ(f.History.UndoPos(), 25);
    EXPECT_EQ(f.History.UndoTop(), 25);
    for (int n = 0; n <= 24; ++n) EXPECT_TRUE(f.Exists(n)) << n;
    EXPECT_FALSE(f.Exists(25));
    for (int i = 0; i < 24; ++i) ASSERT_TRUE(f.History.Undo(f.Doc, f.Error)) << i;
    EXPECT_EQ(f.State(), 6u); // the state after the sixth change; the opened one is gone
    EXPECT_FALSE(f.History.Undo(f.Doc, f.Error));
    EXPECT_EQ(f.History.UndoPos(), 1);
}

TEST(UndoHistory, UndoOfAColourReductionBringsBackTheDepth) {
    cFixture f;
    f.Change(0);
    ASSERT_TRUE(mColors::Run(f.Doc, mColors::kColors16, nullptr));
    ASSERT_TRUE(f.History.SaveUndoSnapshot(f.Doc, f.Error));
    // Copied now, because the undo below replaces the document's own ids and the redo has to bring
    // these back.
    const cDIBDither reducedIds = f.Doc.DIBDither;
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error));
    EXPECT_EQ(f.Doc.DIBbpp, 24);
    EXPECT_EQ(f.Doc.DIBPal.Count(), 0);
    EXPECT_EQ(mColors::CheckedItem(f.Doc), mColors::kTrueColor);
    ASSERT_TRUE(f.History.Redo(f.Doc, f.Error));
    EXPECT_EQ(f.Doc.DIBbpp, 4);
    EXPECT_EQ(mColors::CheckedItem(f.Doc), mColors::kColors16);
    EXPECT_EQ(f.Doc.DIBDither.PalID(), reducedIds.PalID());
}

TEST(UndoHistory, SnapshotsArePrivateAndNeverWrittenThroughALink) {
    cFixture f;
    const std::string victim = f.Dir / "victim";
    std::ofstream(victim) << "keep";
    // The link stands at the name the first save will use. The save must put a file of its own
    // there; writing through the link would change the four bytes of the target.
    fs::create_symlink(victim, f.History.SnapshotName(0));
    f.Change(0);
    EXPECT_EQ(mTestFiles::ReadAll(victim).size(), 4u);
    EXPECT_FALSE(fs::is_symlink(f.History.SnapshotName(0)));
    struct stat st;
    ASSERT_EQ(stat(f.History.SnapshotName(0).c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(UndoHistory, AFailedWriteLeavesTheCounters) {
    cFixture f;
    f.Change(0);
    f.Change(1);
    // A full disk: writes beyond 16 bytes fail (EFBIG, its signal ignored).
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Just the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one again afterwards.
    const rlimit small{16, limit.rlim_max};
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    f.SetState(2);
    // Kept in a variable instead of asserted here: an early return would leave the limit and the
    // ignored signal in force for the whole test process.
    const bool saved = f.History.SaveUndoSnapshot(f.Doc, f.Error);
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(saved);
    EXPECT_FALSE(f.Exists(2));
    EXPECT_FALSE(f.Error.empty());
    EXPECT_EQ(f.History.UndoPos(), 2);
    EXPECT_EQ(f.History.UndoTop(), 2);
    // State 2 was never recorded, so the position still stands on state 1 and undo goes to state
    // 0.
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error));
    EXPECT_EQ(f.State(), 0u);
}

// A name something else holds (here folders, which nothing can write or unlink as a file) is
// skipped for its next alternate and left alone; the renumbering of a full history moves the
// files past it, and every state comes back in order.
TEST(UndoHistory, NamesHeldBySomethingElseAreSkipped) {
    cFixture f;
    f.Change(0);
    f.Change(1);
    const std::string plain = f.History.SnapshotName(2);
    // Takes off the four characters of ".dat"; the alternates put a number between this stem and
    // the extension.
    const std::string stem = plain.substr(0, plain.size() - 4);
    fs::create_directory(plain);
    fs::create_directory(stem + ".1.dat");
    f.Change(2);
    EXPECT_EQ(f.History.SnapshotName(2), stem + ".2.dat");
    ASSERT_TRUE(f.History.Undo(f.Doc, f.Error)) << f.Error;
    EXPECT_EQ(f.State(), 1u);
    ASSERT_TRUE(f.History.Redo(f.Doc, f.Error)) << f.Error;
    EXPECT_EQ(f.State(), 2u);
    // States 0 to 32 make 33 saves, of which the newest 25 stay: 8 to 32. The 24 undos below
    // therefore run from 31 down to 8.
    for (std::uint32_t n = 3; n <= 32; ++n) f.Change(n);
    EXPECT_EQ(f.History.UndoPos(), cUndoHistory::kMaxStates);
    for (std::uint32_t n = 31; n >= 8; --n) {
        ASSERT_TRUE(f.History.Undo(f.Doc, f.Error)) << n << ": " << f.Error;
        EXPECT_EQ(f.State(), n);
    }
    EXPECT_FALSE(f.History.CanUndo());
    EXPECT_TRUE(fs::is_directory(plain));
    EXPECT_TRUE(fs::is_directory(stem + ".1.dat"));
    f.History.DeleteUndoSnapshots();
    EXPECT_EQ(mTestFiles::RegularFiles(f.Dir.Path), 0);
}

TEST(UndoHistory, AnUnreadableSnapshotLeavesDocumentAndCounters) {
    cFixture f;
    f.Change(0);
    f.Change(1);
    // The second round needs the first to have left the position at 2; it then puts a five-byte
    // stub where the file was removed.
    for (const bool damaged : {false, true}) {
        if (damaged)
            mTestFiles::WriteAll(f.History.SnapshotName(0), {'B', 'M', 1, 2, 3});
        else
            fs::remove(f.History.SnapshotName(0));
        // Emptied so that the message of the round before cannot satisfy the check below.
        f.Error.clear();
        EXPECT_FALSE(f.History.Undo(f.Doc, f.Error)) << damaged;
        EXPECT_FALSE(f.Error.empty());
        EXPECT_EQ(f.State(), 1u);
        EXPECT_EQ(f.Doc.DIBbpp, 24);
        EXPECT_EQ(f.History.UndoPos(), 2);
    }
}

TEST(UndoHistory, DeleteRemovesOnlyThisProcesssFiles) {
    cFixture f;
    cUndoHistory other(f.Dir.Path.string(), 424);    // a prefix of 4242's names
    cUndoHistory longer(f.Dir.Path.string(), 42420); // 4242's names are a prefix of its names
    // Both write their file 0, b424000.dat and b42420000.dat. The second also begins with b4242,
    // so comparing the start of a name is not enough to tell whose file it is.
    for (cUndoHistory* h : {&other, &longer}) ASSERT_TRUE(h->SaveUndoSnapshot(f.Doc, f.Error));
    f.Change(0);
    f.Change(1);
    f.History.DeleteUndoSnapshots();
    EXPECT_EQ(f.History.UndoPos(), 0);
    EXPECT_EQ(f.History.UndoTop(), 0);
    EXPECT_FALSE(f.Exists(0));
    EXPECT_FALSE(f.Exists(1));
    EXPECT_TRUE(fs::exists(other.SnapshotName(0)));
    EXPECT_TRUE(fs::exists(longer.SnapshotName(0)));
}

TEST(UndoHistory, APaletteDocumentIsStoredAtItsDepth) {
    cFixture f;
    ASSERT_TRUE(mColors::Run(f.Doc, mColors::kGreys256, nullptr));
    f.Change(0);
    // 54-byte header, 1024-byte table, 8-byte rows for 7 pixels.
    EXPECT_EQ(fs::file_size(f.History.SnapshotName(0)), 54u + 1024u + 8u * 5u);
}

TEST(UndoHistory, APreloadedSnapshotBecomesTheFirstState) {
    cFixture f;
    f.Change(0);
    f.Change(1);
    std::string error;
    // Written from outside the history under the pending name; AdoptSnapshot then moves it to file
    // 0 and drops the states held before.
    cDIBSave().Save_BMP(f.History.PendingName(), f.Doc.DIB, f.Doc.DIBPal, f.Doc.DIBDither, 24,
                        error, cDIBSave::Creation::Private);
    ASSERT_TRUE(f.History.AdoptSnapshot(f.History.PendingName()));
    EXPECT_EQ(f.History.UndoPos(), 1);
    EXPECT_EQ(f.History.UndoTop(), 1);
    EXPECT_TRUE(f.Exists(0));
    EXPECT_FALSE(f.Exists(1));
    EXPECT_FALSE(fs::exists(f.History.PendingName()));
    EXPECT_FALSE(f.History.AdoptSnapshot(f.History.PendingName())); // gone now
    // A failed adoption does not keep the earlier states: the position goes from 1 to 0.
    EXPECT_EQ(f.History.UndoPos(), 0);
}
