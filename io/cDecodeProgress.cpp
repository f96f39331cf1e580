/*
 * Keeps a decode's state under one mutex for the viewer, with the row count and top row in atomics
 * that can be published without it. Begin and Close wake a waiting viewer. End and Close take the
 * cells away, after which Shown returns nothing, but the count stays and Permille still answers.
 */
#include "io/cDecodeProgress.h"

#include <algorithm>

namespace {

// Adam7's passes by their share of an 8 x 8 block's pixels (of 64).
constexpr int kPassPixels[cDecodeProgress::kMaxPasses] = {1, 1, 2, 4, 8, 16, 32};

} // namespace

void cDecodeProgress::Begin(const cDIB& Cells, bool FromBottom, int Passes) {
    std::lock_guard lock(m_mutex);
    m_cells = &Cells;
    m_begun = true;
    m_height = std::max(Cells.Height(), 1);
    m_passes = std::clamp(Passes, 1, kMaxPasses);
    m_fromBottom = FromBottom;
    m_top.store(0, std::memory_order_relaxed);
    m_reached.store(0, std::memory_order_release);
    m_offered.notify_all();
}

void cDecodeProgress::Close() {
    std::lock_guard lock(m_mutex);
    m_cells = nullptr;
    m_closed = true;
    m_offered.notify_all();
}

bool cDecodeProgress::WaitForCells() {
    std::unique_lock lock(m_mutex);
    m_offered.wait(lock, [this] { return m_begun || m_closed; });
    return m_begun;
}

void cDecodeProgress::SetLooks(std::vector<std::uint8_t> Icc, bool Turned) {
    std::lock_guard lock(m_mutex);
    m_icc = std::move(Icc);
    m_turned = Turned;
}

void cDecodeProgress::End() {
    std::lock_guard lock(m_mutex);
    m_cells = nullptr;
}

// Takes the mutex itself, so a thread already holding Lock() must not call it. With 7 passes,
// height 100 and 50 rows of pass 3, before is 4 and the result (400 + 200) * 1000 / 6400, or 93.
int cDecodeProgress::Permille() const {
    std::lock_guard lock(m_mutex);
    const std::int64_t reached = Reached();
    const int pass = int(std::min<std::int64_t>(reached / m_height, m_passes));
    if (pass >= m_passes) return 1000;
    const std::int64_t rows = reached % m_height;
    if (m_passes == 1) return int(rows * 1000 / m_height);
    int before = 0;
    for (int p = 0; p < pass; ++p) before += kPassPixels[p];
    return int((before * m_height + kPassPixels[pass] * rows) * 1000 /
               (64 * std::int64_t(m_height)));
}

// Takes no lock: the caller must hold Lock() for the call and for as long as it uses the pointers
// returned.
cDecodeProgress::cShown cDecodeProgress::Shown() const {
    cShown s;
    if (!m_cells || m_turned) return s;
    const std::int64_t reached = Reached();
    const int rows = reached >= m_height ? m_height : int(reached);
    s.Cells = m_cells;
    // The span's first row is stored before its length: read after it, it is that row or one
    // above, written before it was stored.
    const int top = rows < m_height ? m_top.load(std::memory_order_acquire) : 0;
    s.Top = m_fromBottom ? m_height - rows : top;
    s.Bottom = m_fromBottom ? m_height : top + rows;
    s.Passes = m_passes;
    s.Icc = &m_icc;
    return s;
}
