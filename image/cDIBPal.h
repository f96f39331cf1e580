// cDIBPal: the colour table of a palette document (up to 256 entries).
//
// Entries are 4 bytes in memory order blue, green, red, 0: the layout of a BMP colour table,
// so a table can be written in place through InitializePalette or copied out in one block.
// Nearest-colour look-ups go through a lookup table rebuilt by RebuildLookup (the last step of
// every palette builder): it holds 2 entries when Count is 2, 16 when Count is 16, else 256,
// and answers with the least sum of squared channel differences, lowest index on ties.
// The palette builders themselves live in color/.
#pragma once

#include <cstdint>
#include <vector>

class cDIBPal {
  public:
    // Count = nEntries, every entry zero; returns entry 0 for the caller to fill in place.
    std::uint8_t* InitializePalette(int nEntries);
    std::uint8_t* PalettePtr() { return m_entries.data(); }
    const std::uint8_t* PalettePtr() const { return m_entries.data(); }
    void Clear();

    int Count() const { return static_cast<int>(m_entries.size() / 4); }
    std::uint8_t rgbR(int PalEntry) const { return m_entries[std::size_t(PalEntry) * 4 + 2]; }
    std::uint8_t rgbG(int PalEntry) const { return m_entries[std::size_t(PalEntry) * 4 + 1]; }
    std::uint8_t rgbB(int PalEntry) const { return m_entries[std::size_t(PalEntry) * 4]; }
    bool IsGreyScale() const;

    // The nearest-colour table from the current entries (entries past Count are black).
    void RebuildLookup();
    bool HasLookup() const { return !m_lookup.empty(); }
    int LookupSize() const { return static_cast<int>(m_lookup.size() / 3); }
    // Index of the lookup entry nearest to (r, g, b); 0 without a lookup table.
    int GetNearestPaletteIndex(int r, int g, int b) const;

  private:
    std::vector<std::uint8_t> m_entries; // Count * 4 bytes
    std::vector<std::uint8_t> m_lookup;  // r, g, b per lookup entry
};
