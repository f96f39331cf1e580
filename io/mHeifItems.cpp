/*
 * Walks a HEIF file's boxes to find the output sizes that grid and overlay payloads give, and puts
 * them to the caller's decode target. The 'meta' body is copied into memory first, and the readers
 * are views into that copy, so it must outlive them. Item types and payload places come from
 * separate child boxes, in whichever order they lie, so both lists are gathered before they are
 * joined by item id. What can't be read is passed over; only a refusal by the target gives false.
 */
#include "io/mHeifItems.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A view of bytes read big-endian, every read checked against the end.
struct cReader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    // Nothing sets this back to true after a failed read, so a caller may make several reads and
    // test once.
    bool ok = true;

    // Asking for more than 8 bytes, or more than are left, moves p to the end, so later reads of a
    // byte or more fail too. A width of 0 reads nothing and gives 0, which the optional fields of
    // 'iloc' rely on.
    std::uint64_t Take(std::size_t n) {
        if (n > 8 || std::size_t(end - p) < n) {
            ok = false;
            p = end;
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < n; ++i) v = v << 8 | *p++;
        return v;
    }
    void Skip(std::size_t n) {
        if (std::size_t(end - p) < n) ok = false, n = std::size_t(end - p);
        p += n;
    }
};

struct cBox {
    char type[5] = {};
    cReader body{nullptr, nullptr};
};

// The next box at r; false at the end or on a box that does not fit.
bool NextBox(cReader& r, cBox& box) {
    if (r.end - r.p < 8) return false;
    const std::uint8_t* start = r.p;
    std::uint64_t size = r.Take(4);
    std::memcpy(box.type, r.p, 4);
    r.Skip(4);
    // A size of 1 means the real one follows the type in 8 bytes; 0 means the box runs to the end
    // of its container. The size counts its own header, so anything under 8, or 16 in the long
    // form, is refused.
    if (size == 1) size = r.Take(8);
    if (size == 0) size = std::uint64_t(r.end - start);
    const std::uint64_t header = std::uint64_t(r.p - start);
    if (!r.ok || size < header || size > std::uint64_t(r.end - start)) return false;
    box.body = cReader{r.p, start + size};
    r.p = start + size;
    return true;
}

struct cItem {
    std::uint32_t id;
    bool grid; // else an overlay
};

struct cExtent {
    std::uint32_t id;
    int method; // 0 in the file, 1 in 'idat'
    std::uint64_t offset, length;
};

void ReadItems(cReader r, std::vector<cItem>& items) {
    const int version = int(r.Take(1));
    r.Skip(3);
    // The entry count is stepped over, 2 bytes in version 0 and 4 after: the loop goes by the
    // boxes themselves.
    r.Skip(version == 0 ? 2 : 4);
    for (cBox infe; r.ok && NextBox(r, infe);) {
        if (std::strcmp(infe.type, "infe") != 0) continue;
        cReader b = infe.body;
        const int v = int(b.Take(1));
        b.Skip(3);
        // Entries before version 2 have no four-character item type to compare.
        if (v < 2) continue;
        const std::uint32_t id = std::uint32_t(b.Take(v == 2 ? 2 : 4));
        b.Skip(2);
        if (b.end - b.p < 4) continue;
        if (std::memcmp(b.p, "grid", 4) == 0) items.push_back({id, true});
        if (std::memcmp(b.p, "iovl", 4) == 0) items.push_back({id, false});
    }
}

void ReadLocations(cReader r, std::vector<cExtent>& extents) {
    const int version = int(r.Take(1));
    r.Skip(3);
    const int sizes = int(r.Take(1)), more = int(r.Take(1));
    // Each half byte is a field width in bytes: 0x44 means 4-byte offsets and 4-byte lengths. A
    // width over 8 makes Take fail, which ends both loops.
    const std::size_t offsetSize = std::size_t(sizes >> 4), lengthSize = std::size_t(sizes & 15);
    const std::size_t baseSize = std::size_t(more >> 4);
    const std::size_t indexSize = version >= 1 ? std::size_t(more & 15) : 0;
    const std::uint64_t count = r.Take(version < 2 ? 2 : 4);
    for (std::uint64_t i = 0; i < count && r.ok; ++i) {
        const std::uint32_t id = std::uint32_t(r.Take(version < 2 ? 2 : 4));
        const int method = version >= 1 ? int(r.Take(2) & 15) : 0;
        r.Skip(2);
        const std::uint64_t base = r.Take(baseSize);
        const std::uint64_t parts = r.Take(2);
        for (std::uint64_t e = 0; e < parts && r.ok; ++e) {
            r.Skip(indexSize);
            const std::uint64_t offset = r.Take(offsetSize), length = r.Take(lengthSize);
            // Only the first extent matters, as the payload starts there; the others are still
            // read to reach the next item.
            if (e == 0) extents.push_back({id, method, base + offset, length});
        }
    }
}

// The longest start of a payload that its output size is read from.
constexpr std::size_t kPayloadHead = 32;

// The output size a grid or overlay payload gives; false when it is too short.
bool OutputSize(cReader r, bool grid, std::uint64_t& w, std::uint64_t& h) {
    // Bit 0 of the flags chooses 4-byte sides over 2-byte ones. A grid of 00 00 01 01 0F A0 0B B8
    // is narrow, skips 01 01 and gives 4000 x 3000. The longest case, a wide overlay, takes 2 + 8
    // + 8 = 18 bytes, within kPayloadHead.
    r.Skip(1);
    const bool wide = r.Take(1) & 1;
    r.Skip(grid ? 2 : 8); // rows and columns, or the fill colour
    w = r.Take(wide ? 4 : 2);
    h = r.Take(wide ? 4 : 2);
    return r.ok;
}

// The top-level 'meta' box's body, read from wherever the bytes are; empty when there is
// none or it can't be read.
std::vector<std::uint8_t> MetaBody(const cByteSource& Bytes) {
    // At least 8 bytes are left on each turn, enough for size and type; a long size cut off by the
    // end fails in Take. An accepted size is never below its header, so the walk moves on each
    // time.
    for (std::uint64_t at = 0; at + 8 <= Bytes.Size();) {
        std::uint8_t head[16];
        const std::size_t n = std::size_t(std::min<std::uint64_t>(16, Bytes.Size() - at));
        if (!Bytes.ReadAt(std::size_t(at), head, n)) break;
        cReader r{head, head + n};
        cBox box;
        std::uint64_t size = r.Take(4);
        std::memcpy(box.type, r.p, 4);
        r.Skip(4);
        if (size == 1) size = r.Take(8);
        if (size == 0) size = Bytes.Size() - at;
        const std::uint64_t header = std::uint64_t(r.p - head);
        if (!r.ok || size < header || size > Bytes.Size() - at) break;
        if (std::strcmp(box.type, "meta") == 0) {
            std::vector<std::uint8_t> body(std::size_t(size - header));
            if (!Bytes.ReadAt(std::size_t(at + header), body.data(), body.size())) body.clear();
            return body;
        }
        at += size;
    }
    return {};
}

} // namespace

bool mHeifItems::DerivedSizesAllowed(const cByteSource& Bytes, std::uint64_t WorkPerPixel,
                                     cDecodeTarget& Target, std::string& Error) {
    const std::vector<std::uint8_t> body = MetaBody(Bytes);
    cReader meta{body.data(), body.data() + body.size()};
    // The version and flags of 'meta' come before its children. With an empty body NextBox finds
    // no child, both lists stay empty and the answer is true.
    meta.Skip(4);
    std::vector<cItem> items;
    std::vector<cExtent> extents;
    cReader idat{nullptr, nullptr};
    for (cBox child; NextBox(meta, child);) {
        if (std::strcmp(child.type, "iinf") == 0) ReadItems(child.body, items);
        if (std::strcmp(child.type, "iloc") == 0) ReadLocations(child.body, extents);
        if (std::strcmp(child.type, "idat") == 0) idat = child.body;
    }
    for (const cItem& item : items)
        for (const cExtent& e : extents) {
            if (e.id != item.id || e.method > 1) continue;
            // A payload's first bytes: all that its output size needs.
            const std::uint64_t room =
                e.method == 1 ? std::uint64_t(idat.end - idat.p) : std::uint64_t(Bytes.Size());
            // Without an 'idat' the room is 0, so its items are dropped here. The test also keeps
            // room - e.offset from wrapping.
            if (e.offset >= room) continue;
            std::uint8_t payload[kPayloadHead];
            // A length of 0 means up to the end: offset 100 in a room of 110 gives n = min(10, 10,
            // 32) = 10.
            const std::size_t n = std::size_t(std::min<std::uint64_t>(
                {e.length ? e.length : room - e.offset, room - e.offset, kPayloadHead}));
            if (e.method == 1)
                std::memcpy(payload, idat.p + e.offset, n);
            else if (!Bytes.ReadAt(std::size_t(e.offset), payload, n))
                continue;
            std::uint64_t w = 0, h = 0;
            if (OutputSize(cReader{payload, payload + n}, item.grid, w, h) &&
                !Target.Admits(std::int64_t(w), std::int64_t(h), w * h * WorkPerPixel, Error))
                return false;
        }
    return true;
}
