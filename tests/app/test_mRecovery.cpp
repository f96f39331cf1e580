/*
 * Checks that the work of a process that died is found again from the snapshot files it left in a
 * folder. ParseSnapshotName takes the process id and the snapshot number out of a file name,
 * FindLeftOvers gathers the files whose process no longer runs and puts the picture to offer
 * first, and Delete removes just what was gathered. The tests write such files under the id of a
 * child that has already ended, by hand or through cUndoHistory.
 */
#include "app/mRecovery.h"

#include "app/cUndoHistory.h"

#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended (and been reaped), so nothing runs under it for now.
long DeadProcessId() {
    const pid_t child = fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // shares with the test program.
    if (child == 0) _exit(0);
    // Until it is waited for, an ended child keeps its process id as a zombie and could still pass
    // for a running process.
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// The last three digits are the snapshot number and those before them the process id: b1180007 is
// process 1180, number 7, and b5025 is process 5, number 25. The words next and pos stand in for
// the number and give kPending and kPosition.
TEST(Recovery, SnapshotNames) {
    long pid = 0;
    int n = 0;
    EXPECT_TRUE(mRecovery::ParseSnapshotName("b1180007.dat", pid, n));
    EXPECT_EQ(pid, 1180);
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(mRecovery::ParseSnapshotName("b5025.dat", pid, n));
    EXPECT_EQ(pid, 5);
    EXPECT_TRUE(mRecovery::ParseSnapshotName("b1180next.dat", pid, n));
    EXPECT_EQ(pid, 1180);
    EXPECT_EQ(n, mRecovery::kPending);
    EXPECT_TRUE(mRecovery::ParseSnapshotName("b1180007.3.dat", pid, n)); // an alternate
    EXPECT_EQ(pid, 1180);
    EXPECT_EQ(n, 7);
    EXPECT_TRUE(mRecovery::ParseSnapshotName("b1180pos.dat", pid, n));
    EXPECT_EQ(pid, 1180);
    EXPECT_EQ(n, mRecovery::kPosition);
    // Refused are names with no process id (b007 has only the number), an id that starts with 0 or
    // holds other characters, another prefix or ending, and an alternate that is 0, has two digits
    // or follows next or pos.
    for (const char* other :
         {"b007.dat", "b0123007.dat", "b12x007.dat", "b1180007.bmp", "a1180007.dat",
          "b1180007.dat~", ".b1180007.dat.1-2.tmp", "bnext.dat", "b0next.dat", "b11next007.dat",
          "bpos.dat", "b1180pos.dat.new", "b1180007.0.dat", "b1180pos.1.dat", "b1180next.1.dat",
          "b1180007.12.dat"})
        EXPECT_FALSE(mRecovery::ParseSnapshotName(other, pid, n)) << other;
}

TEST(Recovery, FindsTheFilesOfEndedProcessesOnly) {
    mTestFiles::cTempDir dir;
    const long dead = DeadProcessId();
    const std::string self = std::to_string(getpid()), gone = std::to_string(dead);
    std::ofstream(dir / ("b" + self + "000.dat")) << "mine";
    std::ofstream(dir / ("b" + gone + "000.dat")) << "older";
    std::ofstream(dir / ("b" + gone + "001.dat")) << "newer";
    std::ofstream(dir / ("b" + gone + "next.dat")) << "preloaded, not the work";
    // Reads as process 1, number 0. Process 1 runs as long as the system does, so the file must be
    // left alone.
    std::ofstream(dir / "b1000.dat") << "pid 1, which runs";
    std::ofstream(dir / "unrelated.dat") << "x";
    // The name fits a snapshot of the dead process, but it is a link. It must be neither offered
    // nor deleted.
    std::filesystem::create_symlink("/etc/passwd", dir / ("b" + gone + "002.dat"));
    const auto stamp = std::filesystem::last_write_time(dir / ("b" + gone + "001.dat"));
    // Files written one after another can carry almost the same time, so 000 is set ten seconds
    // back to make it clearly the older.
    std::filesystem::last_write_time(dir / ("b" + gone + "000.dat"),
                                     stamp - std::chrono::seconds(10));

    const mRecovery::cLeftOver found = mRecovery::FindLeftOvers(dir.Path.string());
    // Files holds 000, 001 and next, all to be deleted; Pictures leaves out next, which was never
    // the work on the screen.
    EXPECT_EQ(found.Files.size(), 3u);
    ASSERT_EQ(found.Pictures.size(), 2u);
    EXPECT_EQ(found.Pictures[0], dir / ("b" + gone + "001.dat"));
    EXPECT_EQ(found.Pictures[1], dir / ("b" + gone + "000.dat"));
    mRecovery::Delete(found);
    for (const char* end : {"000.dat", "001.dat", "next.dat"})
        EXPECT_FALSE(std::filesystem::exists(dir / ("b" + gone + end))) << end;
    EXPECT_TRUE(std::filesystem::exists(dir / ("b" + self + "000.dat")));
    EXPECT_TRUE(std::filesystem::exists(dir / "b1000.dat"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / ("b" + gone + "002.dat")));
    EXPECT_TRUE(mRecovery::FindLeftOvers(dir.Path.string()).Files.empty());
    EXPECT_TRUE(mRecovery::FindLeftOvers(dir / "missing").Files.empty());
}

// Three edits, one undo, and the process dies: what comes back is the picture that was on the
// screen (two edits), not the newest snapshot, though it had to take an alternate name (a
// folder holds its own); the position file goes with the others.
TEST(Recovery, OffersTheStateThatWasShown) {
    mTestFiles::cTempDir dir;
    const long dead = DeadProcessId();
    cDocument doc;
    mTestFiles::RandomTrueColour(doc.DIB, 4, 3, 1);
    doc.DIBbpp = 24;
    std::string error, shown, newest, position;
    {
        cUndoHistory history(dir.Path.string(), dead);
        // Made before any snapshot is saved, so number 2 finds its usual name taken and must go to
        // an alternate.
        std::filesystem::create_directory(history.SnapshotName(2));
        // Saves snapshots 0 to 3, each with its own number in the first cell.
        for (std::uint32_t edit = 0; edit <= 3; ++edit) {
            doc.DIB.Row(0)[0] = edit;
            ASSERT_TRUE(history.SaveUndoSnapshot(doc, error)) << error;
        }
        // Two undos go from 3 to 1 and the redo comes back to 2, the state shown when the process
        // dies.
        ASSERT_TRUE(history.Undo(doc, error)) << error;
        ASSERT_TRUE(history.Undo(doc, error)) << error;
        ASSERT_TRUE(history.Redo(doc, error)) << error;
        // Asked again after the save, this now gives the alternate name and no longer the
        // folder's.
        shown = history.SnapshotName(2);
        newest = history.SnapshotName(3);
        position = history.PositionName();
        // Nothing deletes the files: the process is killed here.
    }
    const mRecovery::cLeftOver found = mRecovery::FindLeftOvers(dir.Path.string());
    // Four snapshots and the position file; the folder that blocks the name isn't counted.
    EXPECT_EQ(found.Files.size(), 5u);
    ASSERT_EQ(found.Pictures.size(), 4u);
    EXPECT_EQ(found.Pictures[0], shown);
    EXPECT_EQ(found.Pictures[1], newest); // the rest, in case it can't be read
    mRecovery::Delete(found);
    EXPECT_FALSE(std::filesystem::exists(position));
    EXPECT_FALSE(std::filesystem::exists(shown));
}
