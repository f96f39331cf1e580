/*
 * Builds palettes, dithers pictures and counts colours in plain loops, one pixel at a time in row
 * order, and makes repeatable pictures to try them on. CreateOptimal feeds each pixel to an
 * octree, merges leaves whenever there are too many, and writes the fullest leaves as palette
 * entries. The ditherers replace the picture's pixels with the chosen colours and record the
 * indexes in ids, so the caller's original pixels are gone afterwards. Error moves only to pixels
 * not yet visited, which makes the scan order part of the result. The events lists collect
 * progress values row by row and end with -1.
 */
#include "tests/color/mReference.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Pixels take four bytes, in the order blue, green, red and a fourth, and rows follow each other
// without padding. The 64-bit product keeps large pictures from overflowing int.
std::uint8_t* Pixel(cDIB& dib, int x, int y) {
    return dib.lpBits() + (std::int64_t{y} * dib.Width() + x) * 4;
}

int Clamp(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}

// Any count other than 256 or 16 gives one bit per pixel.
int DepthFor(int count) {
    return count == 256 ? 8 : count == 16 ? 4 : 1;
}

// Adds e[c] * k / 16 to each of blue, green, red of the pixel, clamping each.
void AddShare(cDIB& dib, int x, int y, const int e[3], int k) {
    std::uint8_t* p = Pixel(dib, x, y);
    // The division truncates towards zero, so small errors fade: 2 * 7 / 16 adds 0, and -5 * 7 /
    // 16 adds -2. Clamping at each share means that what goes beyond 0 or 255 is lost, not carried
    // on.
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(Clamp(p[c] + e[c] * k / 16));
}

// Shares that would fall outside the picture are dropped, not given to other neighbours. With
// truncation an error of 10 passes on 4, 3, 0 and 1, which is 8 in all.
void FloydSteinbergShares(cDIB& dib, int x, int y, const int e[3]) {
    const int w = dib.Width(), h = dib.Height();
    if (x < w - 1) AddShare(dib, x + 1, y, e, 7);
    if (y < h - 1) AddShare(dib, x, y + 1, e, 5);
    if (x < w - 1 && y < h - 1) AddShare(dib, x + 1, y + 1, e, 1);
    if (x > 0 && y < h - 1) AddShare(dib, x - 1, y + 1, e, 3);
}

// Links are indexes into the octree's table, with 0 for none. In a leaf, count is the number of
// pixels and the sums are their totals; in an inner node, count is the number of children created.
// next serves either a level's list or the free list, never both at once.
struct RNode {
    bool leaf = false, inList = false;
    std::int32_t sumR = 0, sumG = 0, sumB = 0, count = 0;
    std::int32_t child[8] = {};
    std::int32_t next = 0;
};

// Record 1 is the root, which nodeCount starts with, and record 0 stays unused so that index 0 can
// mean none. lists[d] heads the chain of inner nodes at depth d, newest first; the root is in no
// list and so is never merged.
struct Octree {
    std::vector<RNode> table = std::vector<RNode>(51); // records 1 .. 50
    int nodeCount = 1, leafCount = 0, freeHead = 0;
    int lists[9] = {};
    // Must be 1 to 8: leaves are made at this depth, and lists has no entry beyond 8.
    int levels;
    float weights[3]; // red, green, blue

    int Capacity() const { return int(table.size()) - 1; }

    int NewNode() {
        ++nodeCount;
        if (freeHead != 0) {
            const int n = freeHead;
            freeHead = table[n].next;
            for (int& c : table[n].child) c = 0;
            return n;
        }
        // With the free list empty, the live nodes fill records 1 to nodeCount - 1, so the new
        // count is also the next unused index. At 51 nodes the table grows to a capacity of 56, as
        // 56.1 rounds to 56.
        const int n = nodeCount;
        if (n > Capacity()) table.resize(std::size_t(std::nearbyint(nodeCount * 1.1)) + 1);
        return n;
    }

    void FreeNode(int n) {
        table[n].next = freeHead;
        freeHead = n;
        // Clearing the leaf flag is what keeps a freed record out of the palette, since its count
        // and sums stay until it is used again.
        table[n].leaf = false;
        table[n].inList = false;
        --nodeCount;
    }

    void Insert(int r, int g, int b) {
        int lo[3] = {0, 0, 0}, hi[3] = {255, 255, 255};
        const int comp[3] = {r, g, b};
        int node = 1;
        for (int d = 1;; ++d) {
            int upper[3];
            for (int c = 0; c < 3; ++c) {
                // Halves round to even, so 0..255 splits at 128 and 128..255 at 192. A component
                // equal to the middle goes to the lower half. With weights of 1, the colour 200,
                // 100, 50 takes child 1 and then child 3.
                const int mid = int(std::nearbyint(lo[c] / 2.0 + hi[c] / 2.0));
                // The weights only steer the path; the sums below take the unweighted components.
                const float product = weights[c] * float(comp[c]);
                upper[c] = product > float(mid);
                if (upper[c])
                    lo[c] = mid;
                else
                    hi[c] = mid;
            }
            const int ci = 4 * upper[2] + 2 * upper[1] + upper[0];
            if (table[node].child[ci] == 0) {
                // NewNode can resize the table and move its records, so the index is kept first
                // and no reference is held across the call.
                const int n = NewNode();
                table[node].child[ci] = n;
                table[node].count += 1;
                table[n].leaf = (d == levels);
                table[n].next = 0;
                table[n].count = 0;
                table[n].sumR = table[n].sumG = table[n].sumB = 0;
            }
            const int c = table[node].child[ci];
            if (table[c].leaf) {
                // A leaf counts from its first pixel. A merged node already has a count above 0
                // and was counted by Reduce, so it is not counted twice.
                if (table[c].count == 0) ++leafCount;
                table[c].count += 1;
                table[c].sumR += r;
                table[c].sumG += g;
                table[c].sumB += b;
                return;
            }
            // Linking a node twice would corrupt the chain, so the flag lets it in only on the
            // first visit.
            if (!table[c].inList) {
                table[c].next = lists[d];
                lists[d] = c;
                table[c].inList = true;
            }
            node = c;
        }
    }

    // Merges the newest inner node of the deepest level that has any; with no inner nodes below
    // it, its children are all leaves. A node with a single child leaves leafCount unchanged, so
    // callers have to repeat the call. It returns false when only the root is left to merge, with
    // at most 8 leaves remaining.
    bool Reduce() {
        int d = levels;
        while (d >= 1 && lists[d] == 0) --d;
        if (d == 0) return false;
        const int n = lists[d];
        lists[d] = table[n].next;
        std::int32_t r = 0, g = 0, b = 0, count = 0;
        for (int i = 0; i < 8; ++i) {
            const int c = table[n].child[i];
            if (c == 0) continue;
            r += table[c].sumR;
            g += table[c].sumG;
            b += table[c].sumB;
            count += table[c].count;
            FreeNode(c);
            --leafCount;
            table[n].child[i] = 0;
        }
        ++leafCount;
        table[n].leaf = true;
        table[n].sumR = r;
        table[n].sumG = g;
        table[n].sumB = b;
        table[n].count = count;
        return true;
    }
};

} // namespace

namespace mReference {

int Nearest(const cDIBPal& pal, int r, int g, int b) {
    const int count = pal.Count();
    // Entries past the palette's count are compared as black: with 100 colours, indexes 100 to 255
    // can be returned too. On a tie the lowest index wins.
    const int n = count == 2 ? 2 : (count == 16 ? 16 : 256);
    int best = 0;
    long bestDist = -1;
    for (int i = 0; i < n; ++i) {
        const int er = i < count ? pal.rgbR(i) : 0;
        const int eg = i < count ? pal.rgbG(i) : 0;
        const int eb = i < count ? pal.rgbB(i) : 0;
        const long d = long(r - er) * (r - er) + long(g - eg) * (g - eg) + long(b - eb) * (b - eb);
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}

void CreateOptimal(cDIBPal& pal, const cDIB& dib, int palSize, int nLevels, float rWeight,
                   float gWeight, float bWeight) {
    Octree tree;
    tree.levels = nLevels;
    tree.weights[0] = rWeight;
    tree.weights[1] = gWeight;
    tree.weights[2] = bWeight;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const std::uint8_t* p = dib.lpBits() + (std::int64_t{y} * dib.Width() + x) * 4;
            tree.Insert(p[2], p[1], p[0]);
            // Merging after every pixel makes the tree depend on the scan order. One leaf fewer
            // than palSize is allowed because entry 0 is not filled from the tree.
            while (tree.leafCount > palSize - 1)
                if (!tree.Reduce()) break;
        }
    const int cap = tree.Capacity();
    // Puts the highest counts first. Swapping records breaks the child and list links, so the tree
    // can't be used as a tree afterwards. Records with equal counts don't keep their order.
    for (int i = 1; i <= cap - 1; ++i)
        for (int j = i; j <= cap; ++j)
            if (tree.table[i].count < tree.table[j].count) std::swap(tree.table[i], tree.table[j]);
    std::uint8_t* e = pal.InitializePalette(palSize);
    int entry = 1;
    for (int i = 1; i <= cap; ++i) {
        const RNode& n = tree.table[i];
        // Few entries can mean more leaves than room: with palSize 2 up to 8 leaves may remain,
        // and only the fullest is written. A leaf holds at least one pixel, so the divisions below
        // are never by 0.
        if (!n.leaf || entry >= palSize) continue;
        e[entry * 4 + 2] = std::uint8_t(std::nearbyint(double(n.sumR) / n.count));
        e[entry * 4 + 1] = std::uint8_t(std::nearbyint(double(n.sumG) / n.count));
        e[entry * 4] = std::uint8_t(std::nearbyint(double(n.sumB) / n.count));
        ++entry;
    }
    pal.RebuildLookup();
}

void DitherToColorPalette(cDIB& dib, const cDIBPal& pal, bool diffuse, cDIBDither& ids,
                          std::vector<int>& events) {
    const int w = dib.Width(), h = dib.Height();
    ids.InitializePalID(w, h, DepthFor(pal.Count()));
    int table[16][16][16];
    for (int r = 0; r < 16; ++r)
        for (int g = 0; g < 16; ++g)
            for (int b = 0; b < 16; ++b) table[r][g][b] = Nearest(pal, 17 * r, 17 * g, 17 * b);
    int q[256];
    // Rounds to the nearest of 16 levels 17 apart: 8 gives 0, 9 gives 1 and 247 gives 15. The
    // entry chosen is thus the nearest to the rounded colour, not to the pixel's own.
    for (int v = 0; v < 256; ++v) q[v] = (v + 8) / 17;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = Pixel(dib, x, y);
            // Copied before the pixel is overwritten, because the error is measured from these
            // values, which include the shares of earlier pixels.
            const int R = p[2], G = p[1], B = p[0];
            const int index = table[q[R]][q[G]][q[B]];
            ids.SetIndex(x, y, index);
            std::memcpy(p, pal.PalettePtr() + index * 4, 4);
            if (!diffuse) continue;
            const int e[3] = {B - pal.rgbB(index), G - pal.rgbG(index), R - pal.rgbR(index)};
            // Errors that add up to 3 or less over the three channels are not spread.
            if (std::abs(e[0]) + std::abs(e[1]) + std::abs(e[2]) <= 3) continue;
            FloydSteinbergShares(dib, x, y, e);
        }
        events.push_back(y);
    }
    events.push_back(-1);
}

void DitherToGreyPalette(cDIB& dib, int palCount, bool diffuse, cDIBDither& ids,
                         std::vector<int>& events) {
    const int w = dib.Width(), h = dib.Height();
    ids.InitializePalID(w, h, DepthFor(palCount));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = Pixel(dib, x, y);
            const int grey = int(std::nearbyint(0.114 * p[0] + 0.587 * p[1] + 0.299 * p[2]));
            int index, level;
            if (palCount == 256) {
                index = level = grey;
            } else if (palCount == 16) {
                // For example 25 / 17 rounds to 1, which is level 17 and leaves an error of 8.
                index = int(std::nearbyint(grey / 17.0));
                level = index * 17;
            } else {
                index = grey >= 128 ? 1 : 0;
                level = index ? 255 : 0;
            }
            ids.SetIndex(x, y, index);
            p[0] = p[1] = p[2] = std::uint8_t(level);
            const int e = grey - level;
            // The same limit as for colour, with one error standing for three equal channels, so
            // it spreads from 2 upwards.
            if (diffuse && 3 * std::abs(e) > 3) {
                const int es[3] = {e, e, e};
                FloydSteinbergShares(dib, x, y, es);
            }
        }
        events.push_back(y);
    }
    events.push_back(-1);
}

void DitherToBlackAndWhite(cDIB& dib, int palWeight, cDIBDither& ids, std::vector<int>& events) {
    const int w = dib.Width(), h = dib.Height();
    ids.InitializePalID(w, h, 1);
    float progress = 0;
    std::int64_t sum = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = Pixel(dib, x, y);
            sum += (p[0] + p[1] + p[2]) / 3;
        }
        // Each of the two passes adds a half per row, and halves round to even: a picture of two
        // rows reports 0, 1, 2, 2 and then -1.
        progress += 0.5f;
        events.push_back(int(std::nearbyint(progress)));
    }
    // The mean brightness, rounded down; the picture must have at least one pixel.
    const int threshold = int(sum / (std::int64_t{w} * h));
    // Error for the current row and the two below it, held outside the picture so that it is
    // clamped only when used.
    std::vector<int> cur(w, 0), next(w, 0), after(w, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = Pixel(dib, x, y);
            // A palWeight of 10 applies the carried error in full and 20 applies half of it; 0 is
            // not allowed.
            const int v = Clamp((p[0] + p[1] + p[2]) / 3 + cur[x] * 10 / palWeight);
            const int out = v < threshold ? 0 : 255;
            ids.SetIndex(x, y, out ? 1 : 0);
            p[0] = p[1] = p[2] = std::uint8_t(out);
            const int e = v - out;
            // The twelve weights add up to 42. By these limits the last column takes error only
            // from straight above and the last row takes none, so loosening them changes the
            // output.
            if (x < w - 2) cur[x + 1] += e * 8 / 42;
            if (x < w - 3) cur[x + 2] += e * 4 / 42;
            if (y < h - 2 && x > 1) next[x - 2] += e * 2 / 42;
            if (y < h - 2 && x > 0) next[x - 1] += e * 4 / 42;
            if (y < h - 2) next[x] += e * 8 / 42;
            if (y < h - 2 && x < w - 2) next[x + 1] += e * 4 / 42;
            if (y < h - 2 && x < w - 3) next[x + 2] += e * 2 / 42;
            if (y < h - 3 && x > 1) after[x - 2] += e / 42;
            if (y < h - 3 && x > 0) after[x - 1] += e * 2 / 42;
            if (y < h - 3) after[x] += e * 4 / 42;
            if (y < h - 3 && x < w - 2) after[x + 1] += e * 2 / 42;
            if (y < h - 3 && x < w - 3) after[x + 2] += e / 42;
        }
        cur = next;
        next = after;
        after.assign(w, 0);
        progress += 0.5f;
        events.push_back(int(std::nearbyint(progress)));
    }
    events.push_back(-1);
}

// Each pair of red and blue gets a slot number from 1, and seen has a flag for each green and
// slot, which avoids a table of all 16 million colours.
std::int32_t CountColors(const cDIB& dib) {
    std::vector<std::uint16_t> slotOf(256 * 256, 0);
    std::vector<std::uint8_t> seen(std::size_t(256) * 32768, 0);
    int slots = 0;
    std::int32_t count = 0;
    for (int y = 0; y < dib.Height(); ++y)
        for (int x = 0; x < dib.Width(); ++x) {
            const std::uint8_t* p = dib.lpBits() + (std::int64_t{y} * dib.Width() + x) * 4;
            const int pair = p[2] * 256 + p[0];
            if (slotOf[pair] != 0) {
                std::uint8_t& s = seen[std::size_t(p[1]) * 32768 + slotOf[pair]];
                if (!s) {
                    s = 1;
                    ++count;
                }
                continue;
            }
            // Slots end at 32767. One more new pair ends the count early, so the result is then
            // the number found so far.
            if (++slots > 32767) return count;
            slotOf[pair] = std::uint16_t(slots);
            seen[std::size_t(p[1]) * 32768 + slots] = 1;
            ++count;
        }
    return count;
}

} // namespace mReference

namespace mTestPictures {

void Make(cDIB& dib, int w, int h, Kind kind, std::uint32_t seed) {
    dib.Create(w, h, 0);
    // Unsigned arithmetic wraps, so the same arguments give the same picture everywhere.
    std::uint32_t s = seed * 2654435761u + 12345u;
    auto next = [&] {
        s = 1664525u * s + 1013904223u;
        return s >> 8;
    };
    // These six draws happen for every kind, so moving or skipping them would change every picture
    // made from a seed.
    std::uint32_t few[5];
    for (auto& c : few) c = next() & 0xFFFFFF;
    const std::uint32_t flat = next() & 0xFFFFFF;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = 0;
            switch (kind) {
            case Kind::Noise:
                c = next() & 0xFFFFFF;
                break;
            case Kind::FewColours:
                c = few[next() % 5];
                break;
            case Kind::Flat:
                c = flat;
                break;
            // Red rises to the right, green downwards and blue along the diagonal, with noise of
            // -4 to 4. The max calls avoid dividing by 0 in a picture one pixel wide or high.
            case Kind::Smooth: {
                const int n = int(next() % 9) - 4;
                const int r = Clamp(x * 255 / std::max(1, w - 1) + n);
                const int g = Clamp(y * 255 / std::max(1, h - 1) - n);
                const int b = Clamp((x + y) * 127 / std::max(1, w + h - 2) + 64 + n);
                c = std::uint32_t(b) | (std::uint32_t(g) << 8) | (std::uint32_t(r) << 16);
                break;
            }
            }
            dib.Row(y)[x] = c;
        }
}

void Copy(cDIB& dst, const cDIB& src) {
    dst.CopyFrom(src);
}

std::string Describe(int w, int h, Kind kind) {
    // Indexed by the numeric value of Kind, so the names must stay in the order of its
    // enumerators.
    static const char* names[] = {"noise", "few colours", "smooth", "flat"};
    return std::to_string(w) + "x" + std::to_string(h) + " " + names[int(kind)];
}

const std::vector<std::pair<int, int>>& Sizes() {
    static const std::vector<std::pair<int, int>> sizes = {
        {1, 1}, {2, 5}, {3, 3}, {37, 23}, {300, 7}, {5, 300}, {203, 61}, {613, 37}, {260, 10}};
    return sizes;
}

const std::vector<Kind>& Kinds() {
    static const std::vector<Kind> kinds = {Kind::Noise, Kind::FewColours, Kind::Smooth,
                                            Kind::Flat};
    return kinds;
}

} // namespace mTestPictures
