/*
 * Builds a fixed-size dialog from a document, all in the constructor: a thumbnail on the left, six
 * captioned figures beside it and an OK button below. The figures come from mProperties::Of and
 * are turned into text once, so the labels do not follow later changes to the document. SizeText
 * formats the byte count among them.
 */
#include "io/fProperties.h"

#include "app/cDocument.h"
#include "app/mProperties.h"
#include "view/ucThumbnail.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

fProperties::fProperties(const cDocument& Doc, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Properties");
    // Override cursors stack, so the restoreOverrideCursor at the end must be reached; an early
    // return added in between would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);

    iPreview = new ucThumbnail;
    iPreview->setObjectName("iPreview");
    int bfx, bfy, bfW, bfH;
    Doc.DIB.GetBestFitInfo(ucThumbnail::kSide, ucThumbnail::kSide, bfx, bfy, bfW, bfH, false);
    // Without an image, or when Create fails, the widget is given no picture and the figures are
    // still shown.
    if (Doc.HasImage() && m_thumbnail.Create(bfW, bfH)) {
        m_thumbnail.LoadDIBBlt(Doc.DIB);
        iPreview->SetPicture(&m_thumbnail, bfx, bfy, Doc.Metadata.Icc);
    }

    const mProperties::cFigures figures = mProperties::Of(Doc);
    const QString values[] = {
        QString("%1 pixels").arg(figures.Width),    QString("%1 pixels").arg(figures.Height),
        QString("%1 bpp").arg(figures.Depth),       QString::fromStdString(figures.Palette),
        QString::fromStdString(figures.ColorsUsed), SizeText(figures.BitmapSize, QLocale()),
    };
    // captions, names and values share one index, so a new figure goes at the same place in all
    // three, and the loop bound and the stretch row below it, both 6, grow with them.
    const char* const captions[] = {
        "Width:", "Height:", "Color depth:", "Palette:", "Colors used:", "Bitmap size:"};
    const char* const names[] = {"lblWidthV",   "lblHeightV",     "lblColorDepthV",
                                 "lblPaletteV", "lblColorsUsedV", "lblBitmapSizeV"};
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    for (int i = 0; i < 6; ++i) {
        auto* value = new QLabel(values[i]);
        value->setObjectName(names[i]);
        QFont bold = value->font();
        bold.setBold(true);
        value->setFont(bold);
        grid->addWidget(new QLabel(captions[i]), i, 0);
        grid->addWidget(value, i, 1);
    }
    grid->setRowStretch(6, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(iPreview);
    top->addLayout(grid);

    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto* cmdOK = new QPushButton("OK");
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QApplication::restoreOverrideCursor();
}

QString fProperties::SizeText(std::int64_t Bytes, const QLocale& Locale) {
    // Tenths of a kilobyte in whole numbers: Bytes * 10 / 1024 with both sides doubled, so that
    // adding 1024, half the divisor, rounds. 256 bytes give (5120 + 1024) / 2048 = 3, shown as
    // 0.3.
    const std::int64_t tenths = (Bytes * 20 + 1024) / 2048;
    QLocale locale = Locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(double(tenths) / 10.0, 'f', 1) + " Kb";
}
