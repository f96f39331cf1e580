/*
 * Builds a fixed-size dialog of two centred labels above an Ok button, its version text composed
 * from the mVersion constants.
 */
#include "app/fAbout.h"

#include "app/mVersion.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString fAbout::VersionText() {
    return QStringLiteral("Pixmoor v%1.%2").arg(mVersion::kMajor).arg(mVersion::kMinor);
}

fAbout::fAbout(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Pixmoor"));
    lblApp = new QLabel(
        VersionText() + QStringLiteral("\n\nA raster image viewer and editor for Linux"), this);
    // This is a copy of the label's font; the changes take effect only when setFont hands it back.
    QFont bold = lblApp->font();
    bold.setBold(true);
    // Enlarges in the ratio 9 to 8.25, so an 11 point font becomes 12 point; the result follows
    // the font the label started with.
    bold.setPointSizeF(bold.pointSizeF() * 9.0 / 8.25);
    lblApp->setFont(bold);
    lblApp->setAlignment(Qt::AlignCenter);
    lblCredits = new QLabel(
        QStringLiteral("Free software under the GNU General Public License,\nversion 3 or "
                       "later (GPL-3.0-or-later).\n\nBuilt on Qt, libjpeg-turbo, libpng, "
                       "libtiff, giflib, zlib,\nExiv2, libwebp, libavif, libheif and libjxl."),
        this);
    lblCredits->setAlignment(Qt::AlignCenter);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblApp);
    layout->addWidget(lblCredits);
    layout->addWidget(buttons, 0, Qt::AlignCenter);
    // Ties the dialog to the layout's size hint, so it fits its text and the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
