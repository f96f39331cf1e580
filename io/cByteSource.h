// cByteSource: the bytes of a picture file, either in memory or read from the open file in
// pieces, for the readers that take what they need as they go (no copy of the whole file).
#pragma once

#include "io/cInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

class cByteSource {
  public:
    cByteSource(const std::uint8_t* Data, std::size_t Size) : m_data(Data), m_size(Size) {}
    explicit cByteSource(const cInputFile& File) : m_file(&File), m_size(File.Size()) {}

    std::size_t Size() const { return m_size; }
    // The bytes themselves when they are in memory; null when they are read from the file.
    const std::uint8_t* Data() const { return m_file ? nullptr : m_data; }
    // Reads n bytes from offset At; false when they are not all there (or can't be read).
    bool ReadAt(std::size_t At, std::uint8_t* Into, std::size_t n) const {
        if (At > m_size || n > m_size - At) return false;
        if (n == 0) return true; // Into may be null then (an empty vector's data)
        if (m_file) return m_file->ReadAt(At, Into, n);
        std::memcpy(Into, m_data + At, n);
        return true;
    }

  private:
    const std::uint8_t* m_data = nullptr;
    const cInputFile* m_file = nullptr;
    std::size_t m_size = 0;
};
