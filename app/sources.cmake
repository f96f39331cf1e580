# app/: command code (no Qt); the main window and its hooks go in PIXMOOR_GUI_SOURCES
list(APPEND PIXMOOR_COMMAND_SOURCES
  app/cFilterBrowserState.cpp
  app/cPreloader.cpp
  app/cUndoHistory.cpp
  app/mColors.cpp
  app/mCopyMove.cpp
  app/mDocumentFile.cpp
  app/mFolderWalk.cpp
  app/mFilterEntries.cpp
  app/mGeometry.cpp
  app/mINI.cpp
  app/mLosslessJpeg.cpp
  app/mPrintLayout.cpp
  app/mProperties.cpp
  app/mRecentFiles.cpp
  app/mProperties_colors.cpp
  app/mRecovery.cpp
  app/mSaveNames.cpp
  app/mSettings.cpp
  app/mSnapshotFile.cpp
  app/mSteps.cpp
  app/mSteps_color.cpp
  app/mSteps_geometry.cpp
  app/mSteps_neighbourhood.cpp
  app/mSteps_point.cpp
  app/mSteps_rank.cpp
  app/mSteps_spatial.cpp
  app/mTempPath.cpp
  app/mTrash.cpp
  app/mTexturize.cpp
  app/mZoomSteps.cpp
)
list(APPEND PIXMOOR_GUI_SOURCES
  app/fAbout.cpp
  app/fMain.cpp
  app/fMain_actions.cpp
  app/fMain_commands.cpp
  app/fMain_file.cpp
  app/fMain_menus.cpp
  app/fMain_recovery.cpp
  app/fMain_settings.cpp
  app/fMain_undo.cpp
  app/fMain_walk.cpp
  app/mHook.cpp
  resources/app.qrc
)
set(PIXMOOR_GUI_MAIN app/main.cpp cli/mHugePages.cpp)
