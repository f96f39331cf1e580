// mGifMemory: giflib reading from bytes in memory, shared by the GIF reader and the GIF
// animation's frames.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace mGifMemory {

// The bytes and how far giflib has read them: its UserData.
struct cReader {
    const std::uint8_t* data;
    std::size_t size, pos;
};

// giflib's input function over a cReader.
inline int Read(GifFileType* gif, GifByteType* buf, int n) {
    auto* r = static_cast<cReader*>(gif->UserData);
    const std::size_t k = std::min(static_cast<std::size_t>(n < 0 ? 0 : n), r->size - r->pos);
    std::memcpy(buf, r->data + r->pos, k);
    r->pos += k;
    return static_cast<int>(k);
}

struct cCloser {
    void operator()(GifFileType* gif) const {
        int err = 0;
        DGifCloseFile(gif, &err);
    }
};

// Frame row order of an interlaced image: rows 0, 8, ...; 4, 12, ...; 2, 6, ...; 1, 3, ...
inline std::vector<int> RowOrder(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    static const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) order.push_back(y);
    return order;
}

} // namespace mGifMemory
