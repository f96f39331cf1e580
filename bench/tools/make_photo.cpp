// make-photo W H OUT.bmp [SEED]: writes the photo-like test picture as a 24-bit BMP.
#include "bench/tools/mPhoto.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make-photo W H OUT.bmp [SEED]\n");
        return 2;
    }
    const int w = std::atoi(argv[1]), h = std::atoi(argv[2]);
    cDIB dib;
    if (!mPhoto::Make(dib, w, h, argc > 4 ? std::uint32_t(std::atoi(argv[4])) : 1u)) return 2;
    // A BMP row is padded to a multiple of four bytes: a width of 5 gives 15 bytes of pixels and a
    // stride of 16. The row buffer starts as zeros and only pixel bytes are overwritten, so the
    // padding goes out as zeros.
    const std::uint32_t stride = (std::uint32_t(w) * 3 + 3) & ~3u;
    const std::uint32_t size = 54 + stride * std::uint32_t(h);
    unsigned char hdr[54] = {'B', 'M'};
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) hdr[at + i] = (v >> (8 * i)) & 0xFF;
    };
    // The 54 bytes are a 14-byte file header and a 40-byte info header. Fields not put here stay
    // zero, which for the compression field means plain pixels.
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4);
    put(26, 1, 2), put(28, 24, 2);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f) return 4;
    std::fwrite(hdr, 1, 54, f);
    std::vector<unsigned char> row(stride, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c = dib.Row(y)[x];
            row[3 * x] = c & 0xFF, row[3 * x + 1] = (c >> 8) & 0xFF, row[3 * x + 2] = c >> 16;
        }
        std::fwrite(row.data(), 1, stride, f);
    }
    return std::fclose(f) == 0 ? 0 : 4;
}
