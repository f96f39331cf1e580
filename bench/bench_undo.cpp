// One undo step of the photo: the snapshot written, and read back into the document, each
// against the same bytes moved by one write() or read() call on the same folder.
#include "app/cUndoHistory.h"
#include "bench/mBench.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kBytes = std::size_t{mBench::kWidth} * 3 * mBench::kHeight + 54;

// A true-colour document holding the photo, and a history with its first state on disk.
struct cUndoBench {
    cDocument Doc;
    cUndoHistory History;
    std::string Error;
    cUndoBench() {
        mBench::CopyPhoto(Doc.DIB);
        Doc.DIBbpp = 24;
        History.SaveUndoSnapshot(Doc, Error);
    }
    ~cUndoBench() { History.DeleteUndoSnapshots(); }
    std::string PlainFile() const { return History.SnapshotName(0) + ".plain"; }
};

void BM_UndoSnapshotWrite(benchmark::State& state) {
    cUndoBench b;
    for (auto _ : state) {
        // Alternately the second state and the first redo entry over it: one file per step.
        if (!b.History.SaveUndoSnapshot(b.Doc, b.Error)) state.SkipWithError(b.Error.c_str());
        state.PauseTiming();
        b.History.Undo(b.Doc, b.Error);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoSnapshotWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteOnce(benchmark::State& state) {
    cUndoBench b;
    std::vector<char> bytes(kBytes, 1);
    const std::string name = b.PlainFile();
    for (auto _ : state) {
        // As a snapshot replaces its file: the old one unlinked, a new one created.
        unlink(name.c_str());
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            state.SkipWithError("write failed");
        close(fd);
    }
    unlink(name.c_str());
}
BENCHMARK(BM_WriteOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UndoRead(benchmark::State& state) {
    cUndoBench b;
    b.History.SaveUndoSnapshot(b.Doc, b.Error);
    for (auto _ : state) {
        if (!b.History.Undo(b.Doc, b.Error)) state.SkipWithError(b.Error.c_str());
        state.PauseTiming();
        b.History.Redo(b.Doc, b.Error);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_UndoRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadOnce(benchmark::State& state) {
    cUndoBench b;
    std::vector<char> bytes(kBytes, 1);
    const std::string name = b.PlainFile();
    {
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) state.SkipWithError("");
        close(fd);
    }
    for (auto _ : state) {
        const int fd = open(name.c_str(), O_RDONLY);
        if (fd < 0 || read(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
            state.SkipWithError("read failed");
        close(fd);
    }
    unlink(name.c_str());
}
BENCHMARK(BM_ReadOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

const bool kWriteBar = mBench::AddBar("BM_UndoSnapshotWrite", "BM_WriteOnce", 1.5);
const bool kReadBar = mBench::AddBar("BM_UndoRead", "BM_ReadOnce", 1.5);

} // namespace
