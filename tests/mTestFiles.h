// Files for the tests that write and read them: a folder of one's own, whole-file reads and
// writes, and random 24-bit pixels to put in them.
#pragma once

#include "image/cDIB.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace mTestFiles {

// A folder of its own for one test, removed by the destructor.
struct cTempDir {
    cTempDir() : Path(Fresh()) {
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~cTempDir() {
        std::error_code ec;
        std::filesystem::remove_all(Path, ec);
    }
    cTempDir(const cTempDir&) = delete;
    cTempDir& operator=(const cTempDir&) = delete;

    std::filesystem::path Path;
    std::string operator/(const std::string& name) const { return (Path / name).string(); }

  private:
    // A name no other folder of this run has: the process and a counter.
    static std::filesystem::path Fresh() {
        static int counter = 0;
        return std::filesystem::temp_directory_path() /
               ("pixmoor-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }
};

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(f), {});
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A file's bytes as text; text written as a file, its folders made as needed.
inline std::string ReadText(const std::string& path) {
    const std::vector<std::uint8_t> b = ReadAll(path);
    return std::string(b.begin(), b.end());
}
inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteAll(path, std::vector<std::uint8_t>(text.begin(), text.end()));
}

// What a shell command prints on its standard output.
inline std::string Shell(const std::string& cmd) {
    std::string out;
    if (std::FILE* p = popen(cmd.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    return out;
}

// The regular files in a folder (temporary files left behind show up here).
inline int RegularFiles(const std::filesystem::path& dir) {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// Random 24-bit pixels (reserved bytes 0); seed makes them repeatable.
inline void RandomTrueColour(cDIB& dib, int w, int h, std::uint32_t seed) {
    ASSERT_TRUE(dib.Create(w, h, 0));
    std::mt19937 rng(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) dib.Row(y)[x] = rng() & 0x00FFFFFF;
}

// The same size and the same cells, reserved bytes too.
inline bool SamePixels(const cDIB& a, const cDIB& b) {
    return a.Width() == b.Width() && a.Height() == b.Height() &&
           std::memcmp(a.lpBits(), b.lpBits(), std::size_t(a.Size())) == 0;
}

} // namespace mTestFiles
