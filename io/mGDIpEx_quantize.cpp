// The colour reduction for writing true-colour images as GIF. A picture of at most 256
// distinct colours is written as it is: those colours are the table and every pixel its own
// entry. Beyond that, the program's own optimal palette of the whole picture and
// Floyd-Steinberg diffusion to it.
#include "io/mGDIpEx_codecs.h"

#include <array>

namespace {

// Up to 256 colours (red, green, blue as in a cell) by open addressing over four times as
// many slots: a probe or two per look-up.
class cColourTable {
  public:
    cColourTable() { m_keys.fill(kEmpty); }

    // The entry of Colour, added when new; -1 when new and the table is full.
    int Entry(std::uint32_t Colour) {
        std::uint32_t slot = (Colour * 2654435761u) >> 22;
        while (m_keys[slot] != Colour && m_keys[slot] != kEmpty) slot = (slot + 1) & (kSlots - 1);
        if (m_keys[slot] == kEmpty) {
            if (m_count == 256) return -1;
            m_keys[slot] = Colour;
            m_entries[slot] = std::uint8_t(m_count);
            m_colours[std::size_t(m_count++)] = Colour;
        }
        return m_entries[slot];
    }
    int Count() const { return m_count; }
    std::uint32_t Colour(int i) const { return m_colours[std::size_t(i)]; }

  private:
    static constexpr int kSlots = 1024;
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
    std::array<std::uint32_t, kSlots> m_keys;
    std::array<std::uint8_t, kSlots> m_entries{};
    std::array<std::uint32_t, 256> m_colours{};
    int m_count = 0;
};

// Each cell's entry in Table, memory row by row, to Visit(y, x, entry); a run of equal cells
// asks the table once. False as soon as a 257th colour comes.
template <class Visit> bool EveryEntry(const cDIB& DIB, cColourTable& Table, Visit&& visit) {
    std::uint32_t last = 0xFFFFFFFFu;
    int entry = 0;
    for (int y = 0; y < DIB.Height(); ++y) {
        const std::uint32_t* px = DIB.Row(y);
        for (int x = 0; x < DIB.Width(); ++x) {
            const std::uint32_t c = px[x] & 0xFFFFFFu;
            if (c != last) {
                entry = Table.Entry(c);
                if (entry < 0) return false;
                last = c;
            }
            visit(y, x, entry);
        }
    }
    return true;
}

// The picture's own colours as the table, when there are at most 256 of them; a photo gives
// up within its first rows, before anything is allocated.
bool ExactTable(const cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither) {
    cColourTable table;
    if (!EveryEntry(DIB, table, [](int, int, int) {})) return false;
    std::uint8_t* ids = Dither.InitializePalID(DIB.Width(), DIB.Height(), 8);
    const std::int64_t stride = Dither.PalIDStride();
    EveryEntry(DIB, table, [&](int y, int x, int e) { ids[y * stride + x] = std::uint8_t(e); });
    std::uint8_t* entries = Pal.InitializePalette(table.Count());
    for (int i = 0; i < table.Count(); ++i)
        for (int b = 0; b < 3; ++b) entries[4 * i + b] = std::uint8_t(table.Colour(i) >> 8 * b);
    Pal.RebuildLookup();
    return true;
}

} // namespace

bool mGDIpEx::QuantizeTo8Bits(const cDIB& DIB, cDIBPal& Pal, cDIBDither& Dither) {
    if (ExactTable(DIB, Pal, Dither)) return true;
    Pal.CreateOptimal(DIB, 256, 8, 1, 1, 1);
    // The reduction rewrites pixels; the document's own stay as they are.
    cDIB copy;
    if (!copy.CopyFrom(DIB)) return false;
    return Dither.DitherToColorPalette(copy, Pal, true);
}
