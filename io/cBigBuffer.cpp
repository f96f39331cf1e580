/*
 * Holds a single heap block; Allocate frees the old one first, so a failed call leaves the buffer
 * empty.
 */
#include "io/cBigBuffer.h"

#include "image/mFreshMemory.h"

#include <cstdlib>
#include <sys/mman.h>

namespace {
constexpr std::size_t kHuge = std::size_t{2} << 20;
} // namespace

bool cBigBuffer::Allocate(std::size_t n, bool Touch) {
    Free();
    if (n == 0) return true;
    if (n < kHuge) {
        m_data = static_cast<std::uint8_t*>(std::malloc(n));
    } else {
        // aligned_alloc wants a multiple of the alignment: 3 MiB becomes 4 MiB here, while m_size
        // keeps the 3 MiB asked for.
        const std::size_t rounded = (n + kHuge - 1) / kHuge * kHuge;
        if (rounded < n) return false;
        m_data = static_cast<std::uint8_t*>(std::aligned_alloc(kHuge, rounded));
        if (m_data) madvise(m_data, rounded, MADV_HUGEPAGE); // advice only
        if (m_data && Touch) mFreshMemory::Touch(m_data, n);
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
