# dialogs/: the tool dialogs (windows)
list(APPEND PIXMOOR_GUI_SOURCES
  dialogs/fPrint.cpp
)
