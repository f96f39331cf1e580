#include "image/cDIBPal.h"

std::uint8_t* cDIBPal::InitializePalette(int nEntries) {
    m_entries.assign(std::size_t(nEntries < 0 ? 0 : nEntries) * 4, 0);
    return m_entries.data();
}

void cDIBPal::Clear() {
    m_entries.clear();
    m_lr.clear();
    m_lg.clear();
    m_lb.clear();
    m_lookupSize = 0;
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
    const std::size_t padded = (std::size_t(n) + 7) / 8 * 8;
    m_lr.assign(padded, 0);
    m_lg.assign(padded, 0);
    m_lb.assign(padded, 0);
    for (int i = 0; i < n && i < count; ++i) {
        m_lr[std::size_t(i)] = rgbR(i);
        m_lg[std::size_t(i)] = rgbG(i);
        m_lb[std::size_t(i)] = rgbB(i);
    }
    // Copies of the last entry lose every tie to it, so padding never changes an answer.
    for (std::size_t i = std::size_t(n); i < padded; ++i) {
        m_lr[i] = m_lr[std::size_t(n) - 1];
        m_lg[i] = m_lg[std::size_t(n) - 1];
        m_lb[i] = m_lb[std::size_t(n) - 1];
    }
    m_lookupSize = n;
}

int cDIBPal::GetNearestPaletteIndex(int r, int g, int b) const {
    if (m_lookupSize == 0) return 0;
    // All distances first (a loop the compiler vectorises), then the first smallest one.
    const std::size_t padded = m_lr.size();
    std::int32_t dist[256];
    const std::int32_t *lr = m_lr.data(), *lg = m_lg.data(), *lb = m_lb.data();
    for (std::size_t i = 0; i < padded; ++i) {
        const std::int32_t dr = r - lr[i], dg = g - lg[i], db = b - lb[i];
        dist[i] = dr * dr + dg * dg + db * db;
    }
    // padded >= m_lookupSize > 0, so every entry read here was written above.
    // cppcheck-suppress uninitvar
    std::int32_t best = dist[0];
    for (std::size_t i = 1; i < padded; ++i) best = dist[i] < best ? dist[i] : best;
    int i = 0;
    while (dist[i] != best) ++i;
    return i;
}
