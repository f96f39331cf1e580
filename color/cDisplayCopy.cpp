/*
 * Picks the bitmap a view should draw: the copy with the requested tiles converted, or the picture
 * itself when nothing needs converting or the copy can't be created. The copy is tied to the
 * address of the picture's pixels, its size and the transform, so pixels changed in place go
 * unnoticed until Forget clears the tile flags. The flags are read and set outside the pool tasks,
 * which only convert pixels.
 */
#include "color/cDisplayCopy.h"

#include "image/mParallel.h"

#include <algorithm>

const cDIB& cDisplayCopy::Prepare(const cDIB& Picture,
                                  const std::shared_ptr<const cIccTransform>& Transform, int x,
                                  int y, int w, int h) {
    if (!Picture.hDIB() || !Transform || Transform->IsIdentity()) {
        if (m_copy.hDIB()) {
            m_copy.Destroy();
            m_done.clear();
        }
        m_transform = Transform;
        m_for = nullptr;
        return Picture;
    }
    const int W = Picture.Width(), H = Picture.Height();
    const int across = (W + kTile - 1) / kTile, down = (H + kTile - 1) / kTile;
    if (m_for != Picture.lpBits() || m_copy.Width() != W || m_copy.Height() != H ||
        m_transform != Transform || !m_copy.hDIB()) {
        if (!m_copy.CreateUntouched(W, H)) {
            m_for = nullptr;
            m_done.clear();
            return Picture;
        }
        m_for = Picture.lpBits();
        m_transform = Transform;
        // Forget is needed for the counter; assign then sizes the flags to the new tile grid.
        Forget();
        m_done.assign(std::size_t(across) * std::size_t(down), 0);
    }
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // The sums are 64-bit so that x + w can't overflow before it is clipped.
    const int x1 = std::min<std::int64_t>(std::int64_t{x} + w, W),
              y1 = std::min<std::int64_t>(std::int64_t{y} + h, H);
    if (x0 >= x1 || y0 >= y1) return m_copy;
    std::vector<int> todo;
    for (int ty = y0 / kTile; ty <= (y1 - 1) / kTile; ++ty)
        for (int tx = x0 / kTile; tx <= (x1 - 1) / kTile; ++tx)
            if (!m_done[std::size_t(ty) * std::size_t(across) + std::size_t(tx)])
                todo.push_back(ty * across + tx);
    if (todo.empty()) return m_copy;
    const cIccTransform& t = *Transform;
    mParallel::ForRows(int(todo.size()), [&](int k0, int k1) {
        for (int k = k0; k < k1; ++k) {
            const int tx = todo[std::size_t(k)] % across, ty = todo[std::size_t(k)] / across;
            const int left = tx * kTile, n = std::min(kTile, W - left);
            // Device rows [top, bottom) are memory rows (H - bottom, H - top].
            const int top = ty * kTile, bottom = std::min(top + kTile, H);
            // With H = 600, tile row 2 covers device rows 512 to 599: it starts at memory row 0
            // and has 88 rows.
            const int row = H - bottom;
            t.ConvertRows(Picture.Row(row) + left, m_copy.Row(row) + left, n, bottom - top, W);
        }
    });
    for (const int k : todo) m_done[std::size_t(k)] = 1;
    m_converted += int(todo.size());
    return m_copy;
}

void cDisplayCopy::Forget() {
    std::fill(m_done.begin(), m_done.end(), std::uint8_t{0});
    m_converted = 0;
}
