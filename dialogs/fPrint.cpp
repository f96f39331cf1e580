/*
 * Asks how a picture is to be printed and paints it on one page through QPainter. The constructor
 * fills the controls from the printer list, the remembered printer name and the picture's
 * proportions. Print first makes sure that the printer took the copies and the resolution, then
 * PrintImage sets the orientation, has the placement worked out in printer dots and draws. The
 * picture is held by reference, so the caller must keep it alive as long as the dialog; the
 * profile and the document name are copies.
 */
#include "dialogs/fPrint.h"

#include "app/mPrintLayout.h"
#include "color/cIccTransform.h"
#include "image/cDIB.h"
#include "view/mDrawDIB.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The printer chosen last; the system default until the user picks another.
QString& CurrentPrinter() {
    // Set on the first call and then shared by all fPrint dialogs. It is returned by reference so
    // that the constructor and the combo's handler can assign to it.
    static QString name = QPrinterInfo::defaultPrinterName();
    return name;
}

} // namespace

int fPrint::ResolutionFor(int QualityIndex, const QPrinterInfo& Printer) {
    static constexpr int kDpi[] = {150, 300, 600, 1200};
    // The index is clamped to 0..3, so the -1 of a combo with no selection gives 150.
    const int wanted = kDpi[qBound(0, QualityIndex, 3)];
    const QList<int> listed = Printer.supportedResolutions();
    if (listed.isEmpty()) return wanted;
    int best = listed.front();
    // With 300 wanted and 203, 360 and 600 listed, the distances are 97, 60 and 300, so 360 wins.
    // On a tie the resolution listed first stays, because the comparison is strict.
    for (int dpi : listed)
        if (std::abs(dpi - wanted) < std::abs(best - wanted)) best = dpi;
    return best;
}

fPrint::fPrint(const cDIB& Image, const QString& DocName, QWidget* parent,
               const std::vector<std::uint8_t>& Icc)
    : QDialog(parent), m_image(Image), m_icc(Icc), m_docName(DocName) {
    setWindowTitle("Print");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    cbPrinters = new QComboBox;
    for (const QString& name : QPrinterInfo::availablePrinterNames()) cbPrinters->addItem(name);
    // findText gives -1 when the remembered printer is no longer listed, and qMax turns that into
    // the first entry. The next line then stores the name really shown, so the remembered one
    // agrees with the box.
    cbPrinters->setCurrentIndex(qMax(0, cbPrinters->findText(CurrentPrinter())));
    CurrentPrinter() = cbPrinters->currentText();
    connect(cbPrinters, &QComboBox::currentTextChanged, this,
            [](const QString& name) { CurrentPrinter() = name; });

    cbQuality = new QComboBox;
    cbQuality->addItems({"Draft", "Low", "Medium", "High"});
    cbQuality->setCurrentIndex(2);

    // A read-only number with arrows: up adds a copy, down takes one away.
    sbCopies = new QSpinBox;
    sbCopies->setRange(1, 99);
    sbCopies->setValue(1);
    sbCopies->setAlignment(Qt::AlignRight);
    // Only the inner line edit is made read-only. Setting the spin box itself read-only would stop
    // its arrows too.
    sbCopies->findChild<QLineEdit*>()->setReadOnly(true);
    sbCopies->installEventFilter(this);
    sbCopies->setBackgroundRole(QPalette::Button);
    sbCopies->findChild<QLineEdit*>()->setBackgroundRole(QPalette::Button);

    cbOrientation = new QComboBox;
    cbOrientation->addItems({"Portrait", "Landscape"});
    // A square picture counts as landscape: 800 x 800 selects index 1.
    cbOrientation->setCurrentIndex(m_image.Width() >= m_image.Height() ? 1 : 0);

    chkCenter = new QCheckBox("&Center image");
    chkCenter->setChecked(true);
    chkFitMode = new QCheckBox("&Fit to page");

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Printer"), 0, 0);
    grid->addWidget(cbPrinters, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Quality"), 1, 0);
    grid->addWidget(cbQuality, 1, 1);
    grid->addWidget(new QLabel("Copies"), 1, 2);
    grid->addWidget(sbCopies, 1, 3);
    grid->addWidget(new QLabel("Orientation"), 2, 0);
    grid->addWidget(cbOrientation, 2, 1);
    grid->addWidget(new QLabel("Adjustment"), 3, 0);
    grid->addWidget(chkCenter, 3, 1);
    grid->addWidget(chkFitMode, 3, 2, 1, 2);
    grid->setColumnStretch(1, 1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QDialogButtonBox;
    QPushButton* cmdOK = buttons->addButton("Print", QDialogButtonBox::AcceptRole);
    buttons->addButton("Cancel", QDialogButtonBox::RejectRole);
    cmdOK->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &fPrint::cmdOK_Click);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The copies box looks editable while its arrows have the focus.
bool fPrint::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sbCopies &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const auto role = event->type() == QEvent::FocusIn ? QPalette::Base : QPalette::Button;
        sbCopies->findChild<QLineEdit*>()->setBackgroundRole(role);
        sbCopies->findChild<QLineEdit*>()->setAutoFillBackground(true);
    }
    // The event is passed on after the colour change, so the spin box still does its own focus
    // handling.
    return QDialog::eventFilter(watched, event);
}

void fPrint::cmdOK_Click() {
    const QPrinterInfo info = QPrinterInfo::printerInfo(cbPrinters->currentText());
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(m_docName);

    printer.setCopyCount(sbCopies->value());
    // The setter returns nothing, so a refusal shows only by reading the value back. The
    // resolution below is checked in the same way.
    if (printer.copyCount() != sbCopies->value()) return accept();
    const int dpi = ResolutionFor(cbQuality->currentIndex(), info);
    // Has to be set before PrintImage, which measures the page in dots at the printer's
    // resolution.
    printer.setResolution(dpi);
    if (printer.resolution() != dpi) return accept();

    if (!PrintImage(printer)) QMessageBox::warning(this, "Pixmoor", "Unable to print");
    accept();
}

// Every step is tried even after one failed; any failure fails the print.
bool fPrint::PrintImage(QPrinter& printer) {
    bool ok = printer.isValid() && m_image.hDIB() != 0;
    // The &= operator evaluates its right side whatever ok holds, where && would skip it. The
    // orientation comes before begin, so that the page measured below already has it.
    ok &= printer.setPageOrientation(cbOrientation->currentIndex() == 1 ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    QPainter painter;
    const bool started = painter.begin(&printer);
    ok &= started;
    // The printable area in dots: 7.5 x 10 inches at 300 dpi is 2250 x 3000.
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    ok &= !page.isEmpty();
    if (started && ok) {
        const mPrintLayout::Placement at = mPrintLayout::Place(
            m_image, page.width(), page.height(), chkCenter->isChecked(), chkFitMode->isChecked());
        // A printer dot per pixel or stretched to the nearest pixel, never smoothed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The page takes its pictures as sRGB (Qt's print engine carries no profile of a
        // picture's own), so a picture with another profile is converted for it.
        const auto colours = cIccTransform::For(m_icc, {});
        // With no colour change to make, the pixels are drawn straight from the picture's own
        // buffer: the QImage below wraps that memory without copying it, so the picture must stay
        // unchanged while it is drawn.
        if (!colours->IsIdentity()) {
            painter.drawImage(QRect(at.x, at.y, at.Width, at.Height),
                              mDrawDIB::ToQImage(m_image, colours.get()));
        } else {
            // The buffer is bottom-up: drawn through a vertical flip.
            const QImage rows(m_image.lpBits(), m_image.Width(), m_image.Height(),
                              int(m_image.BytesPerScanLine()), QImage::Format_RGB32);
            // The origin moves to the bottom edge and y then runs upwards. With at.y 100 and a
            // height of 400, the first row in memory lands at 500, the bottom, and the last one
            // near 100.
            painter.translate(at.x, at.y + at.Height);
            painter.scale(1.0, -1.0);
            painter.drawImage(QRect(0, 0, at.Width, at.Height), rows);
        }
    }
    // A painter that was begun is ended even if nothing was drawn. The printer's state is read
    // after this, so trouble met while finishing the job counts as well.
    if (started) ok &= painter.end();
    ok &= printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
    return ok;
}
