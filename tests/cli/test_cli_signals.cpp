// pixmoor-cli stopped by Ctrl+C or kill while it writes: the old file stays, nothing is left
// behind, and the exit status is the signal's.
#include "mCli.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Blocks until a file whose name starts with `prefix` is created in the watched folder.
void WaitForCreation(int watch, const std::string& prefix) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t n = read(watch, buffer, sizeof buffer);
        if (n <= 0) return;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            if (e->len && std::string(e->name).rfind(prefix, 0) == 0) return;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

TEST(CliSignals, AStoppedSaveLeavesTheOldFileAndNoTemporaryFile) {
    mCli::cTempDir dir;
    cDocument big, old;
    mCli::MakeTrueColour(big, 2000, 1500, 1);
    mCli::MakeTrueColour(old, 10, 10, 2);
    mCli::Save(big, dir / "in.bmp");
    const std::string out = dir / "out.bmp";
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        mCli::Save(old, out);
        const auto before = mCli::ReadAll(out);
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, dir.Path.c_str(), IN_CREATE), 0);
        const std::string binary = mCli::Binary(), in = dir / "in.bmp";
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            execl(binary.c_str(), binary.c_str(), in.c_str(), "Negative", "-o", out.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(pid, 0);
        WaitForCreation(watch, ".out.bmp.");
        kill(pid, sig);
        int status = 0;
        waitpid(pid, &status, 0);
        close(watch);
        // Almost always stopped while writing. A save that won the race is whole: it either
        // exited, or (the machine busy, this process woken late) was stopped after renaming
        // its finished file over the old one.
        const bool whole = fs::file_size(out) == fs::file_size(in);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_TRUE(whole);
        } else {
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), sig);
            EXPECT_TRUE(whole || mCli::ReadAll(out) == before)
                << "neither the old file nor a whole new one";
        }
        EXPECT_EQ(mTestFiles::RegularFiles(dir.Path), 2) << "a temporary file was left behind";
    }
}

} // namespace
