# filters/: the filter engine (core, no Qt); the filter browser window goes in PIXMOOR_GUI_SOURCES
list(APPEND PIXMOOR_CORE_SOURCES
  filters/cDIBFilter_neighbourhood.cpp
  filters/cDIBFilter_point.cpp
  filters/cDIBFilter_random.cpp
  filters/cDIBFilter_rank.cpp
  filters/cDIBFilter_spatial.cpp
  filters/mDespeckle.cpp
  filters/mHSL.cpp
  filters/mOutlinePasses.cpp
  filters/mRandom.cpp
  filters/mRowWindow.cpp
  filters/mSaltAndPepper.cpp
  filters/mSpill.cpp
)
# The filter browser (window)
list(APPEND PIXMOOR_GUI_SOURCES
  filters/fFilter.cpp
  filters/fFilter_build.cpp
  filters/fFilter_view.cpp
)
