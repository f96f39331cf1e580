// mChooseColor: the colour picker with 16 custom colours that last for the run; the first
// use fills them with greys from black to white (17 * i for i = 0 .. 15).
#pragma once

class QColor;
class QWidget;

namespace mChooseColor {

// The chosen colour as 0x00BBGGRR, or -1 when cancelled. InitialColor is 0x00BBGGRR too.
// The picker always shows its full form, so FullOpen changes nothing here.
int ShowColorDialog(QWidget* Owner, int InitialColor, bool FullOpen);

// A 0x00BBGGRR colour as a QColor, as the picker and the swatches show it.
QColor FromRef(int Ref);

} // namespace mChooseColor
