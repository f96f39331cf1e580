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

class cDIB;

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
    bool HasLookup() const { return m_lookupSize > 0; }
    int LookupSize() const { return m_lookupSize; }
    // Index of the lookup entry nearest to (r, g, b); 0 without a lookup table.
    int GetNearestPaletteIndex(int r, int g, int b) const;

    // The nearest entry to (R, G, B) by GetNearestPaletteIndex, with its colour.
    void ClosestColor(std::uint8_t R, std::uint8_t G, std::uint8_t B, std::uint8_t& cR,
                      std::uint8_t& cG, std::uint8_t& cb, std::uint8_t& PalEntry) const;

    // Builders (color/): each replaces the whole table and ends with RebuildLookup.
    void CreateBlackAndWhite(); // 0 black, 1 white
    void CreateGreys_016();     // entry i = 17 i
    void CreateGreys_256();     // entry i = i
    void CreateEGA();           // the 16 VGA colours
    void CreateHalftone();      // 5 x 5 x 5 cube in 0 .. 124, the rest black
    void CreateWebsafe();       // system colours, the 6 x 6 x 6 cube, greys
    // The pixels of DIB drawn into 4 x 4 (16 x 16), in memory order; black without an image.
    void CreateFastOptimal_016(const cDIB& DIB);
    void CreateFastOptimal_256(const cDIB& DIB);
    // PalSize entries from a weighted octree of DIB, most frequent first from entry 1; entry 0
    // stays black. PalSize at least 9, nLevels 1 .. 8; the weights act on the split tests.
    // Refused (nothing changed) outside those limits or without an image.
    void CreateOptimal(const cDIB& DIB, int PalSize, std::uint8_t nLevels, float RWeight,
                       float GWeight, float BWeight);

  private:
    std::vector<std::uint8_t> m_entries; // Count * 4 bytes
    // Lookup entries as separate channel arrays, padded with copies of the last entry to a
    // multiple of 8 so that the distance loop vectorises; m_lookupSize is the real count.
    std::vector<std::int32_t> m_lr, m_lg, m_lb;
    int m_lookupSize = 0;
};
