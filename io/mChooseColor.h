// mChooseColor: the colour picker with 16 custom colours that last for the run; the first
// use fills them with greys from black to white (17 * i for i = 0 .. 15).
#pragma once

class QWidget;

namespace mChooseColor {

// The chosen colour as 0x00BBGGRR, or -1 when cancelled. InitialColor is 0x00BBGGRR too.
// The picker always shows its full form, so FullOpen changes nothing here.
int ShowColorDialog(QWidget* Owner, int InitialColor, bool FullOpen);

} // namespace mChooseColor
