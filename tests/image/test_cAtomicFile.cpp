// The atomic file's writes: pieces of every size, buffered or sent past the buffer, reach the
// file whole and in order, by either way of opening it.
#include "image/cAtomicFile.h"
#include "tests/mTestFiles.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

TEST(cAtomicFile, PiecesOfEverySizeArriveInOrder) {
    // Small pieces, pieces that overrun the buffer, pieces larger than it and than the direct
    // write's threshold, mixed.
    const std::size_t kSizes[] = {54,      7, 65535,         65536,   300000, 3,
                                  1 << 20, 1, (1 << 20) - 5, 2000000, 12};
    std::vector<unsigned char> all;
    for (std::size_t n : kSizes)
        for (std::size_t i = 0; i < n; ++i)
            all.push_back(static_cast<unsigned char>(all.size() * 7 + n));
    mTestFiles::cTempDir dir;
    for (bool shared : {false, true}) {
        const std::string path = dir / (shared ? "private.dat" : "saved.dat");
        cAtomicFile f;
        std::string error;
        ASSERT_TRUE(shared ? f.OpenPrivate(path, error) : f.Open(path, error)) << error;
        std::size_t at = 0;
        for (std::size_t n : kSizes) {
            ASSERT_TRUE(f.Write(all.data() + at, n));
            at += n;
        }
        ASSERT_TRUE(f.Commit(error)) << error;
        EXPECT_TRUE(mTestFiles::ReadAll(path) == all) << path;
    }
}

} // namespace
