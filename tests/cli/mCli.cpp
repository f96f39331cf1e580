/*
 * Runs shell commands and collects what they print and how they end, and makes the pictures those
 * commands read. RunCli quotes its arguments into one line for RunShell, which sends both output
 * streams to files in a temporary folder and reads them back after the shell has ended. The
 * picture makers fill a document's pixels, palette and depth from a seed, so equal arguments give
 * equal pictures.
 */
#include "mCli.h"

#include "app/mDocumentFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include <sys/wait.h>

namespace mCli {
namespace {

// Single quotes keep the shell from reading anything inside; a quote in the text closes them, is
// escaped and reopens them, so it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

} // namespace

std::string Binary() {
    if (const char* bin = std::getenv("PIXMOOR_BIN")) return std::string(bin) + "/pixmoor-cli";
    return std::string(PIXMOOR_BINARY_DIR) + "/bin/pixmoor-cli";
}

cRun RunCli(const std::vector<std::string>& args, const std::string& prefix,
            const std::string& Stdin) {
    // With exec the program takes the shell's place, so a signal that kills it shows in the status
    // instead of becoming a shell exit code.
    std::string cmd = prefix + (prefix.empty() ? "" : "; ") + "exec " + Quote(Binary());
    for (const std::string& a : args) {
        cmd += ' ';
        cmd += Quote(a);
    }
    return RunShell(cmd, Stdin);
}

cRun RunShell(const std::string& command, const std::string& Stdin) {
    cTempDir io;
    const std::string cmd = "{ " + command + "\n} >" + Quote(io / "out") + " 2>" +
                            Quote(io / "err") + " <" + Quote(Stdin);
    const int status = std::system(cmd.c_str());
    cRun r;
    r.Code = (status != -1 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
    r.Out = Slurp(io.Path / "out");
    r.Err = Slurp(io.Path / "err");
    return r;
}

void MakeTrueColour(cDocument& doc, int w, int h, std::uint32_t seed) {
    mTestFiles::RandomTrueColour(doc.DIB, w, h, seed);
    doc.DIBPal.Clear();
    doc.DIBbpp = 24;
}

void MakePalette(cDocument& doc, int w, int h, int bpp, bool grey, std::uint32_t seed) {
    std::mt19937 rng(seed);
    const int n = 1 << bpp;
    std::uint8_t* pal = doc.DIBPal.InitializePalette(n);
    for (int i = 0; i < n; ++i) {
        // Spreads the ramp over 0 to 255: at 4 bpp entry 1 is 17 and entry 15 is 255.
        const std::uint8_t level = std::uint8_t(i * 255 / (n - 1));
        for (int c = 0; c < 3; ++c) pal[4 * i + c] = grey ? level : std::uint8_t(rng());
    }
    doc.DIBDither.InitializePalID(w, h, bpp);
    ASSERT_TRUE(doc.DIB.Create(w, h, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int index = int(rng() % unsigned(n));
            doc.DIBDither.SetIndex(x, y, index);
            const std::uint8_t* e = pal + 4 * index;
            doc.DIB.Row(y)[x] = e[0] | (std::uint32_t{e[1]} << 8) | (std::uint32_t{e[2]} << 16);
        }
    doc.DIBbpp = bpp;
}

void Save(const cDocument& doc, const std::string& path) {
    std::string error;
    ASSERT_TRUE(mDocumentFile::Save(doc, path, 90, error)) << path << ": " << error;
}

} // namespace mCli
