#include "image/cDIBPal.h"

#include <climits>

std::uint8_t* cDIBPal::InitializePalette(int nEntries) {
    m_entries.assign(std::size_t(nEntries < 0 ? 0 : nEntries) * 4, 0);
    return m_entries.data();
}

void cDIBPal::Clear() {
    m_entries.clear();
    m_lookup.clear();
}

bool cDIBPal::IsGreyScale() const {
    if (m_entries.empty()) return false;
    for (std::size_t i = 0; i < m_entries.size(); i += 4)
        if (m_entries[i] != m_entries[i + 1] || m_entries[i + 1] != m_entries[i + 2]) return false;
    return true;
}

void cDIBPal::RebuildLookup() {
    const int count = Count();
    const int n = count == 2 ? 2 : (count == 16 ? 16 : 256);
    m_lookup.assign(std::size_t(n) * 3, 0);
    for (int i = 0; i < n && i < count; ++i) {
        m_lookup[std::size_t(i) * 3] = rgbR(i);
        m_lookup[std::size_t(i) * 3 + 1] = rgbG(i);
        m_lookup[std::size_t(i) * 3 + 2] = rgbB(i);
    }
}

int cDIBPal::GetNearestPaletteIndex(int r, int g, int b) const {
    int best = 0, bestDist = INT_MAX;
    const int n = LookupSize();
    for (int i = 0; i < n; ++i) {
        const int dr = r - m_lookup[std::size_t(i) * 3];
        const int dg = g - m_lookup[std::size_t(i) * 3 + 1];
        const int db = b - m_lookup[std::size_t(i) * 3 + 2];
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return best;
}
