# view/: the canvas, the panoramic view, the toolbar and the small controls (windows)
list(APPEND PIXMOOR_GUI_SOURCES
  view/mDrawDIB.cpp
  view/mPanView.cpp
  view/ucThumbnail.cpp
)
