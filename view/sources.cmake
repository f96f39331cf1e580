# view/: the canvas, crop frame, panoramic view, toolbar and the small controls (windows), and
# their pictures
list(APPEND PIXMOOR_GUI_SOURCES
  view/cDisplayProfile.cpp
  view/cFrame.cpp
  view/cSmoothView.cpp
  view/mDevicePixels.cpp
  view/mDrawDIB.cpp
  view/fPanView.cpp
  view/mPanView.cpp
  view/mPlacement.cpp
  view/mResources.cpp
  view/mScreenColour.cpp
  view/ucCanvas.cpp
  view/ucFirstView.cpp
  view/ucInfo.cpp
  view/ucPhotoInfo.cpp
  view/ucProgress.cpp
  view/ucThumbStrip.cpp
  view/ucThumbnail.cpp
  view/ucToolbar.cpp
  resources/view.qrc
)
