#include "io/cBigBuffer.h"

#include "image/mParallel.h"

#include <algorithm>
#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t kPage = 4096;
constexpr std::size_t kHuge = std::size_t{2} << 20;
} // namespace

bool cBigBuffer::Allocate(std::size_t n, bool Touch) {
    Free();
    if (n == 0) return true;
    if (n < kHuge) {
        m_data = static_cast<std::uint8_t*>(std::malloc(n));
    } else {
        const std::size_t rounded = (n + kHuge - 1) / kHuge * kHuge;
        if (rounded < n) return false;
        m_data = static_cast<std::uint8_t*>(std::aligned_alloc(kHuge, rounded));
        if (m_data) madvise(m_data, rounded, MADV_HUGEPAGE); // advice only
        // Touch every page in bands of 1 MiB so the faults happen on all cores.
        if (m_data && Touch) {
            const int bands = static_cast<int>((n + (std::size_t{1} << 20) - 1) >> 20);
            std::uint8_t* p = m_data;
            mParallel::ForRows(bands, [&](int b0, int b1) {
                const std::size_t end = std::min(n, std::size_t(b1) << 20);
                for (std::size_t at = std::size_t(b0) << 20; at < end; at += kPage) p[at] = 0;
            });
        }
    }
    if (!m_data) return false;
    m_size = n;
    return true;
}

void cBigBuffer::Free() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}
