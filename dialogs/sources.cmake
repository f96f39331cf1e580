# dialogs/: the tool dialogs (windows) and their box rules
list(APPEND PIXMOOR_GUI_SOURCES
  dialogs/fOrientation.cpp
  dialogs/fPrint.cpp
  dialogs/fTexturize.cpp
  dialogs/fResize.cpp
  dialogs/mResizeBoxes.cpp
)
