// Memory figures that stand for the system's while the object lives, so that what a picture
// may take does not depend on the machine the tests run on.
#pragma once

#include "io/mPixelLimit.h"

#include <cstdint>

class cMemoryFigures {
  public:
    explicit cMemoryFigures(std::uint64_t Available,
                            std::uint64_t AddressSpace = mPixelLimit::kUnlimited) {
        mPixelLimit::SetMemory(mPixelLimit::cMemory{Available, AddressSpace});
    }
    ~cMemoryFigures() { mPixelLimit::SetMemory(std::nullopt); }
    cMemoryFigures(const cMemoryFigures&) = delete;
    cMemoryFigures& operator=(const cMemoryFigures&) = delete;
};
