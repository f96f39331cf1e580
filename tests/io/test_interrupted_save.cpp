// Saves stopped by a signal: the old file stays whole and no temporary file is left.
//
// A child process saves over an old file under a file size limit whose signal, SIGXFSZ, it
// turns into SIGTERM: the save is stopped exactly where its writing crosses the limit.
#include "app/mDocumentFile.h"
#include "image/mParallel.h"
#include "image/mTempFiles.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void TermInstead(int) {
    raise(SIGTERM);
}

// The wait status of a child that saves doc to path with writing limited to `limit` bytes.
int SaveStoppedAt(const cDocument& doc, const std::string& path, rlim_t limit) {
    const pid_t pid = fork();
    if (pid == 0) {
        mParallel::SetThreadCount(1); // the pool's threads stayed in the parent
        mTempFiles::RemoveOnSignals();
        signal(SIGXFSZ, TermInstead);
        const rlimit fsize{limit, limit};
        setrlimit(RLIMIT_FSIZE, &fsize);
        std::string error;
        mDocumentFile::Save(doc, path, 90, error);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

std::vector<std::string> FilesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
    return names;
}

TEST(InterruptedSave, TheOldFileStaysAndNoTemporaryFileIsLeft) {
    mTestFiles::cTempDir dir;
    cDocument old, doc;
    mTestFiles::RandomTrueColour(old.DIB, 5, 5, 1);
    old.DIBbpp = 24;
    mTestFiles::RandomTrueColour(doc.DIB, 200, 150, 2);
    doc.DIBbpp = 24;
    for (const std::string type : {"bmp", "jpg", "png", "tif", "gif"}) {
        const std::string target = dir / ("a." + type), whole = dir / ("whole." + type);
        std::string error;
        ASSERT_TRUE(mDocumentFile::Save(doc, whole, 90, error)) << error;
        const rlim_t size = fs::file_size(whole);
        fs::remove(whole);
        ASSERT_TRUE(mDocumentFile::Save(old, target, 90, error)) << error;
        const std::vector<std::uint8_t> before = mTestFiles::ReadAll(target);
        // Before the first byte, after one, half way, one byte short of the end.
        for (const rlim_t limit : {rlim_t{0}, rlim_t{1}, size / 2, size - 1}) {
            SCOPED_TRACE(type + " stopped at byte " + std::to_string(limit));
            const int status = SaveStoppedAt(doc, target, limit);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the save ran to its end";
            EXPECT_EQ(WTERMSIG(status), SIGTERM);
            EXPECT_EQ(mTestFiles::ReadAll(target), before);
            EXPECT_EQ(FilesIn(dir.Path), std::vector<std::string>{"a." + type});
        }
        fs::remove(target);
    }
}

} // namespace
