// CreateOptimal: a weighted octree with box splitting, reduced while it has too many leaves.
//
// The tree keeps at most PalSize - 1 leaves: after every pixel the deepest reducible node
// (the most recently listed of the deepest level) has its leaf children merged into it.
// Records are recycled through a free list; the table starts at 50 records and grows to 110 %
// of the node count. At the end every record of the table, freed and unused ones included,
// is ordered by count with the exchange pass below, and the leaves in that order become
// entries 1, 2, ...; entry 0 stays black.
//
// A component's split decisions depend on its own value alone, so they are tabled per value;
// and a colour seen again while no reduction has changed the tree goes straight to its leaf.
//
// Sums and counts are 64-bit: a whole picture (GIF saving) can hold more than 2^31 / 255
// pixels, where 32-bit sums would overflow. Below that the results are the same.
#include "image/cDIB.h"
#include "image/cDIBPal.h"
#include "image/mMath.h"

#include <array>
#include <vector>

namespace {

struct Node {
    bool leaf = false;
    bool inList = false;
    std::int64_t sumR = 0, sumG = 0, sumB = 0;
    std::int64_t count = 0; // pixels for a leaf, children created for an inner node
    std::array<std::int32_t, 8> child{};
    std::int32_t next = 0; // reducible list or free list
};

class Octree {
  public:
    Octree(int palSize, int levels) : m_palSize(palSize), m_levels(levels), m_nodes(51) {}

    // Inserts the pixel whose child index at level d sits in bits 3(d-1) .. 3(d-1)+2 of path.
    void Insert(std::uint32_t path, int r, int g, int b) {
        std::int32_t node = 1;
        for (int d = 1;; ++d) {
            const int ci = static_cast<int>((path >> (3 * (d - 1))) & 7);
            std::int32_t c = m_nodes[node].child[ci];
            if (c == 0) {
                c = NewNode(); // may move the table
                m_nodes[node].child[ci] = c;
                ++m_nodes[node].count;
                Node& n = m_nodes[c];
                n.leaf = d == m_levels;
                n.next = 0;
                n.count = n.sumR = n.sumG = n.sumB = 0;
            }
            Node& n = m_nodes[c];
            if (n.leaf) {
                if (n.count == 0) ++m_leaves;
                AddTo(c, r, g, b);
                m_lastLeaf = c;
                return;
            }
            if (!n.inList) {
                n.next = m_lists[d];
                m_lists[d] = c;
                n.inList = true;
            }
            node = c;
        }
    }

    // The leaf the last inserted pixel went to.
    std::int32_t LastLeaf() const { return m_lastLeaf; }
    // Counts the reductions. Between two of them the tree only grows: no child link, leaf or
    // list flag on an existing path changes, so a colour inserted again ends in the same
    // leaf, which already counts, and no reduction follows.
    std::uint64_t Generation() const { return m_generation; }
    void AddTo(std::int32_t leaf, int r, int g, int b) {
        Node& n = m_nodes[leaf];
        ++n.count;
        n.sumR += r;
        n.sumG += g;
        n.sumB += b;
    }

    void ReduceWhileTooMany() {
        while (m_leaves > m_palSize - 1)
            if (!Reduce()) break;
    }

    // Entries 1 .. from the leaves in the order of the exchange pass.
    void WritePalette(std::uint8_t* entries) const {
        const std::int32_t cap = static_cast<std::int32_t>(m_nodes.size()) - 1;
        std::vector<std::int32_t> order(static_cast<std::size_t>(cap) + 1);
        std::vector<std::int64_t> counts(order.size());
        for (std::int32_t i = 1; i <= cap; ++i) {
            order[i] = i;
            counts[i] = m_nodes[i].count;
        }
        // For each i, every later record with a larger count than the one now at i is
        // exchanged with it: the order of all records, not only of the leaves, decides.
        for (std::int32_t i = 1; i < cap; ++i) {
            std::int64_t at = counts[i];
            for (std::int32_t j = i; j <= cap; ++j)
                if (at < counts[j]) {
                    counts[i] = counts[j];
                    counts[j] = at;
                    std::swap(order[i], order[j]);
                    at = counts[i];
                }
        }
        int entry = 1;
        for (std::int32_t i = 1; i <= cap && entry < m_palSize; ++i) {
            const Node& n = m_nodes[order[i]];
            if (!n.leaf) continue;
            const double c = double(n.count);
            entries[entry * 4] =
                static_cast<std::uint8_t>(mMath::RoundHalfEven(double(n.sumB) / c));
            entries[entry * 4 + 1] =
                static_cast<std::uint8_t>(mMath::RoundHalfEven(double(n.sumG) / c));
            entries[entry * 4 + 2] =
                static_cast<std::uint8_t>(mMath::RoundHalfEven(double(n.sumR) / c));
            ++entry;
        }
    }

  private:
    std::int32_t NewNode() {
        ++m_nodeCount;
        if (m_free != 0) {
            const std::int32_t n = m_free;
            m_free = m_nodes[n].next;
            m_nodes[n].child.fill(0);
            return n;
        }
        if (m_nodeCount > static_cast<std::int32_t>(m_nodes.size()) - 1)
            m_nodes.resize(static_cast<std::size_t>(mMath::RoundHalfEven(m_nodeCount * 1.1)) + 1);
        return m_nodeCount;
    }

    void Free(std::int32_t n) {
        Node& node = m_nodes[n];
        node.next = m_free;
        m_free = n;
        node.leaf = false;
        node.inList = false;
        --m_nodeCount;
    }

    bool Reduce() {
        int d = m_levels;
        while (d >= 1 && m_lists[d] == 0) --d;
        if (d < 1) return false;
        const std::int32_t n = m_lists[d];
        m_lists[d] = m_nodes[n].next;
        std::int64_t r = 0, g = 0, b = 0, count = 0;
        for (int i = 0; i < 8; ++i) {
            const std::int32_t c = m_nodes[n].child[i];
            if (c == 0) continue;
            r += m_nodes[c].sumR;
            g += m_nodes[c].sumG;
            b += m_nodes[c].sumB;
            count += m_nodes[c].count;
            Free(c);
            --m_leaves;
            m_nodes[n].child[i] = 0;
        }
        ++m_leaves;
        Node& node = m_nodes[n];
        node.leaf = true;
        node.sumR = r;
        node.sumG = g;
        node.sumB = b;
        node.count = count;
        ++m_generation;
        return true;
    }

    int m_palSize;
    int m_levels;
    std::vector<Node> m_nodes; // 1-based; size - 1 is the capacity
    std::int32_t m_nodeCount = 1;
    std::int64_t m_leaves = 0;
    std::int32_t m_free = 0;
    std::array<std::int32_t, 9> m_lists{}; // levels 1 .. 8
    std::int32_t m_lastLeaf = 0;
    std::uint64_t m_generation = 0;
};

// The leaves that recent colours went to, valid while the tree's generation stays the same.
class LeafCache {
  public:
    struct Entry {
        std::uint32_t colour = 0;
        std::uint64_t generation = ~std::uint64_t{0}; // matches no generation: empty
        std::int32_t leaf = 0;
    };
    Entry& For(std::uint32_t colour) { return m_entries[(colour * 0x9E3779B1u) >> (32 - kBits)]; }

  private:
    static constexpr int kBits = 13;
    std::vector<Entry> m_entries = std::vector<Entry>(std::size_t{1} << kBits);
};

// For each component value, its upper-half decisions at levels 1 .. 8, spread to bit
// 3(d - 1) + shift so that the three components OR together into a pixel's path.
std::array<std::uint32_t, 256> SplitPaths(float weight, int shift) {
    std::array<std::uint32_t, 256> paths{};
    for (int v = 0; v < 256; ++v) {
        const float weighted = mMath::Single(double(weight) * v);
        int lo = 0, hi = 255;
        for (int d = 1; d <= 8; ++d) {
            const int mid = mMath::RoundHalfEven(lo / 2.0 + hi / 2.0);
            if (weighted > mid) {
                paths[v] |= 1u << (3 * (d - 1) + shift);
                lo = mid;
            } else {
                hi = mid;
            }
        }
    }
    return paths;
}

} // namespace

void cDIBPal::CreateOptimal(const cDIB& DIB, int PalSize, std::uint8_t nLevels, float RWeight,
                            float GWeight, float BWeight) {
    if (!DIB.hDIB() || PalSize < 9 || PalSize > 256 || nLevels < 1 || nLevels > 8) return;
    const auto pathR = SplitPaths(RWeight, 0);
    const auto pathG = SplitPaths(GWeight, 1);
    const auto pathB = SplitPaths(BWeight, 2);
    Octree tree(PalSize, nLevels);
    LeafCache cache;
    for (int y = 0; y < DIB.Height(); ++y) {
        const std::uint32_t* row = DIB.Row(y);
        for (int x = 0; x < DIB.Width(); ++x) {
            const std::uint32_t px = row[x] & 0x00FFFFFF;
            const int b = px & 0xFF, g = (px >> 8) & 0xFF, r = px >> 16;
            LeafCache::Entry& seen = cache.For(px);
            if (seen.colour == px && seen.generation == tree.Generation()) {
                tree.AddTo(seen.leaf, r, g, b);
                continue;
            }
            const std::uint64_t generation = tree.Generation();
            tree.Insert(pathR[r] | pathG[g] | pathB[b], r, g, b);
            tree.ReduceWhileTooMany();
            if (tree.Generation() == generation) seen = {px, generation, tree.LastLeaf()};
        }
    }
    std::uint8_t* entries = InitializePalette(PalSize);
    tree.WritePalette(entries);
    RebuildLookup();
}
