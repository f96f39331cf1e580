# image/: core only (no Qt)
list(APPEND PIXMOOR_CORE_SOURCES
  image/cAtomicFile.cpp
  image/cDIB.cpp
  image/cDIBDither.cpp
  image/cDIBPal.cpp
  image/cDIBSave.cpp
  image/cPyramid.cpp
  image/cPyramidBuilder.cpp
  image/mAreaAverage.cpp
  image/mFreshMemory.cpp
  image/mParallel.cpp
  image/mTempFiles.cpp
)
