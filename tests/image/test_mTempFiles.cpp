// Temporary files of saves: their names, and the removal of those their processes left.
#include "image/cDIBSave.h"
#include "image/mTempFiles.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string NameOnly(const std::string& path) {
    return fs::path(path).filename().string();
}

TEST(mTempFiles, TheNameCarriesTheProcessOfThisHostAndNamespace) {
    const std::string mine = NameOnly(mTempFiles::NameFor("/x", "photo.jpg", 12));
    EXPECT_EQ(mTempFiles::PidOf(mine), long(getpid())) << mine;
    // ".photo.jpg.HOST~NS": our name up to the process id, then other ids and endings.
    const std::string ours = mine.substr(0, mine.rfind('-', mine.rfind('-') - 1));
    const std::string host = ours.substr(std::string(".photo.jpg").size());
    EXPECT_EQ(mTempFiles::PidOf(ours + "-4321-0.tmp"), 4321);
    for (const std::string& other : {
             std::string(".photo.jpg.otherhost-4321-0.tmp"),    // another machine's process
             ours.substr(0, ours.rfind('~')) + "~1-4321-0.tmp", // another namespace's
             ours + "-4321-0.tmp~",                             // not ending in .tmp
             ours + "-43x1-0.tmp",                              // no number
             ours + "-4321-.tmp",                               // no counter
             ours + "-4321.tmp",                                // one number only
             ours.substr(1) + "-4321-0.tmp",                    // not hidden
             host + "-4321-0.tmp",                              // no target name
             std::string("photo.jpg"),
         })
        EXPECT_EQ(mTempFiles::PidOf(other), 0) << other;
}

// A child that makes a temporary file for dir / base and exits without removing it (as if
// killed outright), at once or once the pipe `hold` is closed; the file's path comes back.
std::string ChildWithTemporaryFile(const std::string& dir, const std::string& base, pid_t& pid,
                                   const int* hold = nullptr) {
    int ready[2];
    if (pipe(ready) != 0) return {};
    pid = fork();
    if (pid == 0) {
        const std::string path = mTempFiles::NameFor(dir, base, 0);
        int slot;
        const bool made = mTempFiles::Create(path, slot) >= 0;
        if (made) (void)!write(ready[1], path.data(), path.size());
        close(ready[1]);
        char c;
        if (hold) {
            close(hold[1]);
            (void)!read(hold[0], &c, 1);
        }
        _exit(0);
    }
    close(ready[1]);
    std::string path;
    char buffer[256];
    for (ssize_t n; (n = read(ready[0], buffer, sizeof buffer)) > 0;) path.append(buffer, n);
    close(ready[0]);
    return path;
}

TEST(mTempFiles, ASaveRemovesTheFilesOfFinishedProcessesOnly) {
    mTestFiles::cTempDir dir;
    pid_t finished = 0, running = 0;
    const std::string stale = ChildWithTemporaryFile(dir.Path, "a.bmp", finished);
    ASSERT_FALSE(stale.empty());
    waitpid(finished, nullptr, 0);
    int hold[2];
    ASSERT_EQ(pipe(hold), 0);
    const std::string live = ChildWithTemporaryFile(dir.Path, "b.bmp", running, hold);
    ASSERT_FALSE(live.empty());
    // Named as the finished process's files but no files of their own: a folder, a link.
    const std::string folder = stale.substr(0, stale.size() - 5) + "1.tmp";
    const std::string link = stale.substr(0, stale.size() - 5) + "2.tmp";
    fs::create_directory(folder);
    fs::create_symlink("a.bmp", link);
    ASSERT_TRUE(fs::exists(stale));

    cDIB dib;
    ASSERT_TRUE(dib.Create(2, 2, 0));
    cDIBPal pal;
    cDIBDither ids;
    std::string error;
    ASSERT_TRUE(cDIBSave().Save_BMP(dir / "c.bmp", dib, pal, ids, 24, error)) << error;

    EXPECT_FALSE(fs::exists(stale)) << "a finished process's file was kept";
    EXPECT_TRUE(fs::exists(live)) << "a running process's file was removed";
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_symlink(link));
    close(hold[1]);
    close(hold[0]);
    waitpid(running, nullptr, 0);
}

} // namespace
