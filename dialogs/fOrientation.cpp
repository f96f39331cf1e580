/*
 * Lets the user turn and flip the document's picture after trying the choice on a small copy. The
 * constructor builds the widgets, scales the picture into a thumbnail and ties the combo and both
 * check boxes to one slot, which copies the thumbnail, applies the current choice and passes the
 * result to the preview widget. The document itself changes only on OK, and only when at least one
 * choice is set.
 */
#include "dialogs/fOrientation.h"

#include "app/cDialogHost.h"
#include "app/mGeometry.h"
#include "view/ucThumbnail.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

fOrientation::fOrientation(cDialogHost& Host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_host(Host) {
    setWindowTitle("Orientation");

    iPreview = new ucThumbnail;
    iPreview->setObjectName("iPreview");
    cbOrientation = new QComboBox;
    cbOrientation->setObjectName("cbOrientation");
    cbOrientation->addItems({QString::fromUtf8(" 0º"), QString::fromUtf8(" 90º")});
    chkFlipH = new QCheckBox("Flip &horizontal");
    chkFlipH->setObjectName("chkFlipH");
    chkFlipV = new QCheckBox("Flip &vertical");
    chkFlipV->setObjectName("chkFlipV");

    auto* options = new QVBoxLayout;
    options->addWidget(new QLabel("Canvas orientation"));
    options->addWidget(cbOrientation);
    options->addSpacing(8);
    options->addWidget(new QLabel("Flip image"));
    options->addWidget(chkFlipH);
    options->addWidget(chkFlipV);
    options->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(iPreview);
    top->addLayout(options);

    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    cmdOK = new QPushButton("OK");
    cmdOK->setObjectName("cmdOK");
    cmdCancel = new QPushButton("Cancel");
    cmdCancel->setObjectName("cmdCancel");
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    // Putting this layout on the dialog makes it the parent of the widgets created above, which
    // were made without one.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The thumbnail: the picture drawn into its place in the 150 x 150 area.
    int bfx, bfy, bfW, bfH;
    const cDocument& doc = m_host.Document();
    doc.DIB.GetBestFitInfo(ucThumbnail::kSide, ucThumbnail::kSide, bfx, bfy, bfW, bfH, false);
    // The fitted size is used only when there is a picture; otherwise m_thumbnail stays empty and
    // UpdatePreview returns at once.
    if (doc.HasImage() && m_thumbnail.Create(bfW, bfH)) m_thumbnail.LoadDIBBlt(doc.DIB);

    connect(cbOrientation, &QComboBox::currentIndexChanged, this, &fOrientation::UpdatePreview);
    connect(chkFlipH, &QCheckBox::toggled, this, &fOrientation::UpdatePreview);
    connect(chkFlipV, &QCheckBox::toggled, this, &fOrientation::UpdatePreview);
    connect(cmdOK, &QPushButton::clicked, this, &fOrientation::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // No signal has fired yet, so the first preview is drawn by a direct call.
    UpdatePreview();
}

bool fOrientation::Rotate90() const {
    // Index 1 is the 90º entry, so this depends on the order in which the constructor adds the
    // items.
    return cbOrientation->currentIndex() == 1;
}
bool fOrientation::FlipH() const {
    return chkFlipH->isChecked();
}
bool fOrientation::FlipV() const {
    return chkFlipV->isChecked();
}

void fOrientation::UpdatePreview() {
    if (!m_thumbnail.hDIB()) return;
    m_preview.CopyFrom(m_thumbnail);
    m_preview.Orientation(Rotate90(), FlipH(), FlipV());
    int bfx, bfy, bfW, bfH;
    // The place is worked out after the turn, because a quarter turn swaps the sides: a 150 x 100
    // thumbnail becomes 100 x 150.
    m_preview.GetBestFitInfo(ucThumbnail::kSide, ucThumbnail::kSide, bfx, bfy, bfW, bfH, false);
    iPreview->SetPicture(&m_preview, bfx, bfy, m_host.Document().Metadata.Icc);
}

void fOrientation::Ok() {
    // Hiding first and letting pending events run clears the dialog off the screen before the turn
    // starts.
    hide();
    QApplication::processEvents();
    if (Rotate90() || FlipH() || FlipV()) {
        mGeometry::Orientation(m_host.Document(), Rotate90(), FlipH(), FlipV(), &m_host.Listener());
        m_host.EndOfOperation(cDialogHost::eChange::Shape);
    }
    accept();
}
