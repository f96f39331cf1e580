/*
 * Keeps one pixel limit for the whole process.
 */
#include "io/mPixelLimit.h"

#include <atomic>
#include <climits>

namespace {
std::atomic<std::int64_t> g_maxPixels{mPixelLimit::kDefaultMaxPixels};
}

std::int64_t mPixelLimit::MaxPixels() {
    return g_maxPixels.load(std::memory_order_relaxed);
}

void mPixelLimit::SetMaxPixels(std::int64_t n) {
    g_maxPixels.store(n > 0 ? n : 1);
}

bool mPixelLimit::Allows(std::int64_t Width, std::int64_t Height) {
    if (Width <= 0 || Height <= 0 || Width > INT_MAX || Height > INT_MAX) return false;
    // Dividing avoids an overflowing product: with a limit of 100 and height 30, widths up to 3
    // pass.
    return Width <= MaxPixels() / Height;
}
