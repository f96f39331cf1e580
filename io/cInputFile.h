// cInputFile: a picture file open for reading, in pieces at any offset or whole.
//
// Open checks what every load needs (a regular file, not empty, no larger than any picture
// within the pixel limit could be) and takes the size once: a file that shrinks afterwards
// fails its reads instead of being read short. Nothing is mapped, so a file cut under us
// gives an error, never a signal.
#pragma once

#include "io/cBigBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

class cInputFile {
  public:
    cInputFile() = default;
    ~cInputFile();
    cInputFile(const cInputFile&) = delete;
    cInputFile& operator=(const cInputFile&) = delete;

    // False, with a reason, for a missing, unreadable or empty file, or one too large.
    bool Open(const std::string& sFilename, std::string& Error);
    std::size_t Size() const { return m_size; }
    // A path naming this open file (not whatever the name now names): /proc/self/fd/N.
    std::string OpenPath() const { return "/proc/self/fd/" + std::to_string(m_fd); }

    // Reads n bytes from offset At; false on an error or when the file ends before them.
    // Safe to call from several threads at once.
    bool ReadAt(std::size_t At, std::uint8_t* Into, std::size_t n) const;
    // The whole file, read on every core; false with a reason. Its first HeadSize bytes, read
    // before, are taken from Head instead of being read again.
    bool ReadAll(cBigBuffer& Bytes, std::string& Error, const std::uint8_t* Head = nullptr,
                 std::size_t HeadSize = 0) const;

  private:
    int m_fd = -1;
    std::size_t m_size = 0;
};
