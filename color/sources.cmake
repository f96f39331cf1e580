# color/: palettes and dithering (core, no Qt)
list(APPEND PIXMOOR_CORE_SOURCES
  color/cDIBDither_bw.cpp
  color/cDIBDither_color.cpp
  color/cDIBDither_count.cpp
  color/cDIBDither_grey.cpp
  color/cDIBDither_truecolor.cpp
  color/cDIBPal_fixed.cpp
  color/cDIBPal_optimal.cpp
  color/cDIBPal_sample.cpp
  color/cDisplayCopy.cpp
  color/cIccTransform.cpp
  color/cWavefront.cpp
)
