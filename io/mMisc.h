// mMisc: small file-system and widget helpers shared by the windows.
//
//   FileExists("/tmp") == true (folders count), FileExists("") == false,
//   FileExists("/pics/*.bmp") is true when any BMP is there.
//   CompactPath(metrics, "/home/ann/pictures/holiday/beach.jpg", 150)
//       == "/home/ann/pic.../beach.jpg" (whatever fits the width, the file name kept)
#pragma once

#include <QString>

class QFontMetrics;
class QPushButton;

namespace mMisc {

bool FileExists(const QString& sPath);

// The path shortened with "..." in the middle to fit nWidth pixels in the font; the file
// name stays whole while it fits alone, and is cut at its end when it does not.
QString CompactPath(const QFontMetrics& Metrics, const QString& sPath, int nWidth);

// A small command button drawn as a plain push button, never as the default one.
void SetPushButtonStyle(QPushButton& Button);

} // namespace mMisc
