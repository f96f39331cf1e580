/*
 * Shows Qt's own colour dialog and converts between QColor and integers with red in the lowest
 * byte, so 0x0000FF is red.
 */
#include "io/mChooseColor.h"

#include <QColorDialog>

namespace mChooseColor {

QColor FromRef(int Ref) {
    return QColor(Ref & 0xFF, (Ref >> 8) & 0xFF, (Ref >> 16) & 0xFF);
}

namespace {
int ToRef(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}
} // namespace

int ShowColorDialog(QWidget* Owner, int InitialColor, bool /*FullOpen*/) {
    static bool filled = false;
    if (!filled) {
        for (int i = 0; i < QColorDialog::customCount(); ++i)
            QColorDialog::setCustomColor(i, QColor(17 * i, 17 * i, 17 * i));
        filled = true;
    }
    QColorDialog dialog(FromRef(InitialColor), Owner);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // Packed colours lie between 0 and 0xFFFFFF, so -1 cannot be mistaken for one.
    if (dialog.exec() != QDialog::Accepted) return -1;
    return ToRef(dialog.selectedColor());
}

} // namespace mChooseColor
