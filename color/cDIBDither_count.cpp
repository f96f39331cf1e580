// CountColors: distinct colours, up to the pixel that brings the 32768th (red, blue) pair.
//
// The count stops where a table of 32767 (red, blue) slots would run out, so it only depends
// on where that pixel lies. The bands first mark every colour and every pair in shared bit
// sets; only when there are too many pairs is that pixel looked for (in order) and the
// colours before it counted again.
#include "image/cDIB.h"
#include "image/cDIBDither.h"
#include "image/mParallel.h"

#include <atomic>
#include <bit>
#include <vector>

namespace {

constexpr int kMaxPairs = 32767;

// A bit set that several bands mark at once; a bit already set costs one plain read.
class cSharedBits {
  public:
    explicit cSharedBits(std::size_t nBits) : m_words((nBits + 63) / 64, 0) {}
    void Set(std::uint32_t i) {
        std::atomic_ref<std::uint64_t> word(m_words[i >> 6]);
        const std::uint64_t bit = std::uint64_t{1} << (i & 63);
        if (!(word.load(std::memory_order_relaxed) & bit))
            word.fetch_or(bit, std::memory_order_relaxed);
    }
    std::int64_t Count() const {
        std::int64_t n = 0;
        for (std::uint64_t w : m_words) n += std::popcount(w);
        return n;
    }

  private:
    std::vector<std::uint64_t> m_words;
};

inline std::uint32_t Pair(std::uint32_t c) {
    return ((c >> 8) & 0xFF00) | (c & 0xFF);
}

// Marks the colours (and, when pairs is given, the pairs) of the first `pixels` pixels.
void Mark(const cDIB& dib, std::int64_t pixels, cSharedBits& colours, cSharedBits* pairs) {
    const int w = dib.Width();
    const int rows = static_cast<int>((pixels + w - 1) / w);
    mParallel::ForRows(
        rows,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* row = dib.Row(y);
                const int x1 =
                    static_cast<int>(std::min<std::int64_t>(w, pixels - std::int64_t{y} * w));
                for (int x = 0; x < x1; ++x) {
                    const std::uint32_t c = row[x] & 0x00FFFFFF;
                    colours.Set(c);
                    if (pairs) pairs->Set(Pair(c));
                }
            }
        },
        {}, mParallel::BandRowsFor(w));
}

} // namespace

std::int32_t cDIBDither::CountColors(const cDIB& DIB) {
    if (!DIB.hDIB()) return 0;
    const std::int64_t pixels = std::int64_t{DIB.Width()} * DIB.Height();
    cSharedBits pairs(1 << 16);
    {
        cSharedBits colours(1 << 24);
        Mark(DIB, pixels, colours, &pairs);
        if (pairs.Count() <= kMaxPairs) return static_cast<std::int32_t>(colours.Count());
    }
    // The pixel whose pair would take slot 32768 ends the count, itself not counted.
    std::vector<bool> seen(1 << 16);
    std::int64_t stop = 0;
    int slots = 0;
    for (;; ++stop) {
        const std::uint32_t p = Pair(DIB.Row(int(stop / DIB.Width()))[stop % DIB.Width()]);
        if (seen[p]) continue;
        if (++slots > kMaxPairs) break;
        seen[p] = true;
    }
    cSharedBits colours(1 << 24);
    Mark(DIB, stop, colours, nullptr);
    return static_cast<std::int32_t>(colours.Count());
}
