// Pieces the neighbourhood references share: channel access by column, row and channel
// (0 blue, 1 green, 2 red), clamp(round(v)) as written, and the Progress of two passes.
#pragma once

#include "image/cDIB.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace Neighbours {

inline int Ch(const cDIB& d, int x, int y, int c) {
    return int(d.Row(y)[x] >> (8 * c)) & 0xFF;
}

inline void SetCh(cDIB& d, int x, int y, int c, int v) {
    std::uint32_t& cell = d.Row(y)[x];
    cell = (cell & ~(0xFFu << (8 * c))) | (std::uint32_t(v) << (8 * c));
}

inline int ClampRound(double v) {
    const double r = std::nearbyint(v);
    return r < 0 ? 0 : (r > 255 ? 255 : int(r));
}

// round(k / 2) for k = 1 .. rows, the Progress of filters that count the rows of two passes.
inline std::vector<int> TwoPassProgress(int rows) {
    std::vector<int> p;
    for (int k = 1; k <= rows; ++k) p.push_back(int(std::nearbyint(k / 2.0)));
    return p;
}

// 1 .. height - 2, the Progress of the filters that write the inner rows.
inline std::vector<int> InnerRows(int height) {
    std::vector<int> p;
    for (int y = 1; y <= height - 2; ++y) p.push_back(y);
    return p;
}

// Sizes with many bands and, for wavefronts, many column chunks.
inline const std::vector<std::pair<int, int>>& BandedSizes() {
    static const std::vector<std::pair<int, int>> sizes = {{61, 301}, {517, 97}, {4, 200}};
    return sizes;
}

} // namespace Neighbours
