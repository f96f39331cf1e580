# cli/: pixmoor-cli
list(APPEND PIXMOOR_CLI_SOURCES
  cli/cProgressBar.cpp
  cli/mBatch.cpp
  cli/mCommandLine.cpp
  cli/mConvert.cpp
  cli/mHelp.cpp
  cli/mHugePages.cpp
  cli/mInfo.cpp
  cli/mStreams.cpp
  cli/main.cpp
)
