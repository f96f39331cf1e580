// cBigBuffer: a large byte buffer, uninitialised, whose pages every core touches at once.
//
// A fresh page costs a fault, and faults are most of the time of filling new memory: one
// thread faulting 100 MB in takes about 100 ms here, eight threads about 15 ms. Large buffers
// are also offered to the kernel as huge pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

class cBigBuffer {
  public:
    cBigBuffer() = default;
    ~cBigBuffer() { Free(); }
    cBigBuffer(const cBigBuffer&) = delete;
    cBigBuffer& operator=(const cBigBuffer&) = delete;
    cBigBuffer(cBigBuffer&& Other) noexcept { *this = std::move(Other); }
    cBigBuffer& operator=(cBigBuffer&& Other) noexcept {
        if (this != &Other) {
            Free();
            m_data = std::exchange(Other.m_data, nullptr);
            m_size = std::exchange(Other.m_size, 0);
        }
        return *this;
    }

    // Replaces the buffer by one of n bytes (contents undefined); false when it can't be had.
    // Touch false leaves the pages to whoever fills the buffer (in parallel, as Read does).
    bool Allocate(std::size_t n, bool Touch = true);
    void Free();

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

  private:
    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
};
