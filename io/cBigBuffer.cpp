/*
 * Gets and frees the buffer's memory. Allocate drops the old block first, so a failed call leaves
 * the buffer empty, not as it was.
 */
#include "io/cBigBuffer.h"

#include "image/mFreshMemory.h"

#include <cstdlib>

bool cBigBuffer::Allocate(std::size_t n, bool Touch) {
    Free();
    if (n == 0) return true;
    m_data = static_cast<std::uint8_t*>(mFreshMemory::Allocate(n));
    if (!m_data) return false;
    if (Touch && n >= mFreshMemory::kHugePage) mFreshMemory::Touch(m_data, n);
    m_size = n;
    return true;
}

void cBigBuffer::Free() {
    std::free(m_data);
    m_data = nullptr;
    m_size = 0;
}
