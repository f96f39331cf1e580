# io/: codecs and the picture loader (core, no Qt); the file dialogs and pickers go in PIXMOOR_GUI_SOURCES
list(APPEND PIXMOOR_CORE_SOURCES
  io/cBigBuffer.cpp
  io/cDecodeTarget.cpp
  io/cInputFile.cpp
  io/cPreviewDecoder.cpp
  io/mCells.cpp
  io/mCodecLibs.cpp
  io/mDecoders.cpp
  io/mDecoders_avif.cpp
  io/mDecoders_bmp.cpp
  io/mDecoders_gif.cpp
  io/mDecoders_heif.cpp
  io/mDecoders_jpeg.cpp
  io/mDecoders_jxl.cpp
  io/mDecoders_png.cpp
  io/mDecoders_tiff.cpp
  io/mDecoders_webp.cpp
  io/mFileBytes.cpp
  io/mFileFilter.cpp
  io/mFormats.cpp
  io/mGDIpEx.cpp
  io/mHeifItems.cpp
  io/mGDIpEx_avif.cpp
  io/mGDIpEx_gif.cpp
  io/mGDIpEx_jpeg.cpp
  io/mGDIpEx_png.cpp
  io/mGDIpEx_quantize.cpp
  io/mGDIpEx_resize.cpp
  io/mGDIpEx_tiff.cpp
  io/mGDIpEx_webp.cpp
  io/mImageFile.cpp
  io/mJpegTransform.cpp
  io/mMetadata.cpp
  io/mNameTail.cpp
  io/mPictureLoader.cpp
  io/mPixelLimit.cpp
  io/mText.cpp
)
# io/ windows
list(APPEND PIXMOOR_GUI_SOURCES
  io/fDialogEx.cpp
  io/fProperties.cpp
  io/mBrowseFolder.cpp
  io/mChooseColor.cpp
  io/mDialogEx.cpp
  io/mMisc.cpp
)
