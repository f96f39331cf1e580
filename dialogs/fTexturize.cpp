/*
 * Presses a texture from a folder of bitmaps into the document's picture, with a trial on the
 * picture itself. A chosen file is loaded into the small canvas, and that canvas's bitmap is the
 * texture used, turns included. Preview runs mTexturize::Press through m_onPicture and Apply keeps
 * the result; a new texture, turn, weight or invert disables Apply until the next Preview. Closing
 * after Apply, Cancel and the close box all go through Finish, which puts back an unapplied
 * preview and saves the settings once.
 */
#include "dialogs/fTexturize.h"

#include "app/mSettings.h"
#include "app/mTexturize.h"
#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/mBrowseFolder.h"
#include "io/mImageFile.h"
#include "view/mPlacement.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPreviewSide = 150;

QString BundledFolder() {
    return QString::fromStdString(mTexturize::BundledFolder());
}

} // namespace

fTexturize::fTexturize(cDialogHost& Host, QWidget* parent) : QDialog(parent), m_host(Host) {
    setWindowTitle("Texturize");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtFolder = new QLineEdit;
    txtFolder->setReadOnly(true);
    cmdBrowse = new QPushButton(QString(QChar(0x2026)));
    cmdBrowse->setToolTip("Browse...");
    cmdBrowse->setAutoDefault(false);
    // The width is taken from the hinted height, which makes the button about square.
    cmdBrowse->setFixedWidth(cmdBrowse->sizeHint().height());
    flTextures = new QListWidget;

    m_preview = new ucCanvas;
    m_preview->setFixedSize(kPreviewSide, kPreviewSide);
    chkFitMode = new QCheckBox("&Fit ");
    chkFitMode->setEnabled(false);
    cmdRotate90 = new QPushButton(QString::fromUtf8("+90º"));
    cmdRotate90->setToolTip(QString::fromUtf8("Rotate texture 90º"));
    cmdRotate90->setAutoDefault(false);
    cmdRotate90->setEnabled(false);
    QFont small = cmdRotate90->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    cmdRotate90->setFont(small);

    sbWeight = new QScrollBar(Qt::Horizontal);
    sbWeight->setRange(0, 100);
    sbWeight->setPageStep(5);
    sbWeight->setValue(25);
    sbWeight->setToolTip("Texture weight (pressure)");
    // Must agree with the value set on the bar above: setting a bar to the value it already has
    // emits nothing, so a stored weight of 25 leaves this text as it is.
    lblWeightV = new QLabel("25%");
    // Room for the widest value is reserved, so the row keeps its layout as the number goes from
    // "5%" to "100%".
    lblWeightV->setMinimumWidth(lblWeightV->fontMetrics().horizontalAdvance("100%"));
    chkInvertTexture = new QCheckBox("&Invert texture");

    m_command = new ucToolbar;
    m_command->BuildToolbar(mResources::Bitmap(mResources::kTbUndoRedo), mResources::kMaskColor, 16,
                            "N|N");
    m_command->SetTooltips("Undo|Redo");
    m_command->Refresh();
    chkNoClose = new QCheckBox("&Don't close dialog after apply");
    cmdPreview = new QPushButton("Preview");
    cmdPreview->setToolTip("Preview on main");
    cmdPreview->setDefault(true);
    cmdPreview->setEnabled(false);
    cmdApply = new QPushButton("Apply");
    cmdApply->setToolTip("Apply last preview [and Close dialog]");
    cmdApply->setAutoDefault(false);
    cmdApply->setEnabled(false);
    cmdClose = new QPushButton("Cancel");
    cmdClose->setToolTip("Cancel last apply and Close dialog");
    cmdClose->setAutoDefault(false);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(txtFolder, 1);
    folderRow->addWidget(cmdBrowse);

    auto* previewColumn = new QVBoxLayout;
    previewColumn->addWidget(m_preview);
    auto* previewRow = new QHBoxLayout;
    previewRow->addWidget(chkFitMode);
    previewRow->addStretch(1);
    previewRow->addWidget(cmdRotate90);
    previewColumn->addLayout(previewRow);

    auto* listRow = new QHBoxLayout;
    listRow->addWidget(flTextures, 1);
    listRow->addLayout(previewColumn);

    auto* fraOptions = new QGroupBox("Options");
    auto* options = new QGridLayout(fraOptions);
    options->addWidget(new QLabel("Weight"), 0, 0);
    options->addWidget(sbWeight, 0, 1);
    options->addWidget(lblWeightV, 0, 2);
    options->addWidget(chkInvertTexture, 1, 0, 1, 3);
    options->setColumnStretch(1, 1);

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_command);
    buttons->addWidget(chkNoClose);
    buttons->addStretch(1);
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Current folder"));
    layout->addLayout(folderRow);
    layout->addLayout(listRow);
    layout->addWidget(fraOptions);
    layout->addWidget(line);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_command->setFixedSize(m_command->sizeHint());

    // currentRowChanged and the bar's valueChanged also fire for changes made by code, while a
    // check box's clicked fires only for the user. ReadSettings therefore loads a texture just by
    // setting the row, but has to pass the fit mode to the canvas and set m_lastInvert itself.
    connect(flTextures, &QListWidget::currentRowChanged, this, &fTexturize::flTextures_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &fTexturize::cmdBrowse_Click);
    connect(chkFitMode, &QCheckBox::clicked, this, &fTexturize::chkFitMode_Click);
    connect(cmdRotate90, &QPushButton::clicked, this, &fTexturize::cmdRotate90_Click);
    connect(sbWeight, &QScrollBar::valueChanged, this, &fTexturize::sbWeight_Change);
    connect(chkInvertTexture, &QCheckBox::clicked, this, &fTexturize::chkInvertTexture_Click);
    connect(cmdPreview, &QPushButton::clicked, this, &fTexturize::cmdPreview_Click);
    connect(cmdApply, &QPushButton::clicked, this, &fTexturize::cmdApply_Click);
    connect(cmdClose, &QPushButton::clicked, this, &fTexturize::reject);
    connect(m_command, &ucToolbar::ButtonClick, this,
            [this](int Index, int, int) { Command_ButtonClick(Index); });

    // Comes after the connections, because restoring the weight and the list row relies on their
    // slots to update the label and load the texture.
    ReadSettings();
    SyncUndoRedo();
}

// The bar's Undo and Redo follow the history, as the main window's do.
void fTexturize::SyncUndoRedo() {
    // The toolbar's buttons are numbered from 1: Undo is 1 and Redo is 2, as in
    // Command_ButtonClick.
    m_command->EnableButton(1, m_host.CanUndo());
    m_command->EnableButton(2, m_host.CanRedo());
}

fTexturize::~fTexturize() = default;

void fTexturize::ReadSettings() {
    mSettings::cTexturize s;
    // The bundled folder is the starting value handed to the loader.
    s.Folder = BundledFolder().toStdString();
    mSettings::LoadTexturizeSettings(s);
    // WriteSettings stores the position in twips, so it is turned back into pixels and then fitted
    // to a screen using the dialog's hinted size.
    move(mPlacement::OntoAScreen(
             QRect(QPoint(mPlacement::Pixels(s.Left), mPlacement::Pixels(s.Top)), sizeHint()))
             .topLeft());
    sbWeight->setValue(s.Weight);
    chkInvertTexture->setChecked(s.Invert != 0);
    // Kept equal to the box, so that the user's first click counts as a change.
    m_lastInvert = s.Invert != 0;
    chkFitMode->setChecked(s.FitMode != 0);
    m_preview->SetFitMode(s.FitMode != 0);
    chkNoClose->setChecked(s.NoClose != 0);
    // The folder has to be listed before the stored row is checked, since that row is an index
    // into this list.
    SetFolder(QString::fromStdString(s.Folder));
    // A stored index beyond the list shows the bundled folder with nothing chosen.
    if (s.File >= 0 && s.File < flTextures->count())
        flTextures->setCurrentRow(s.File);
    else if (s.File >= 0 && m_folder != BundledFolder())
        SetFolder(BundledFolder());
    // SetFolder fills the list with its signals blocked, so the state of Preview and Apply is
    // settled here for a list with or without a chosen row.
    TextureChanged();
}

void fTexturize::WriteSettings() const {
    mSettings::cTexturize s;
    s.Top = float(y()) * mSettings::kTwipsPerPixel;
    s.Left = float(x()) * mSettings::kTwipsPerPixel;
    s.Weight = sbWeight->value();
    s.Invert = chkInvertTexture->isChecked();
    s.FitMode = chkFitMode->isChecked();
    s.NoClose = chkNoClose->isChecked();
    s.Folder = m_folder.toStdString();
    // With nothing chosen this is -1, which ReadSettings takes as no texture to select.
    s.File = flTextures->currentRow();
    mSettings::SaveTexturizeSettings(s);
}

void fTexturize::SetFolder(const QString& sFolder) {
    QString folder = sFolder;
    // The texture shown belongs to the folder being left, so the canvas is emptied first.
    m_preview->DIB().Destroy();
    m_preview->Resize();
    // An empty path or a single character such as "/" skips this test. A missing folder is
    // replaced by the bundled one after the message, so listing goes on either way.
    if (folder.size() > 1 && !QDir(folder).exists()) {
        QMessageBox::warning(
            this, "Pixmoor",
            "Last folder not found. Changing current folder to application folder");
        folder = BundledFolder();
    }
    const QDir dir(folder);
    m_folder = folder;
    txtFolder->setText(QDir::toNativeSeparators(folder));
    // Clearing and filling the list can change the current row, which would run flTextures_Click
    // halfway through. The blocker lasts until the method returns.
    const QSignalBlocker quiet(flTextures);
    flTextures->clear();
    // Name filters ignore case here, so "A.BMP" is listed too. The saved texture is a position in
    // this sorted list, so files added or removed between runs can make it mean another one.
    flTextures->addItems(dir.entryList({"*.bmp", "*.dib"}, QDir::Files | QDir::Readable,
                                       QDir::Name | QDir::IgnoreCase));
    chkFitMode->setEnabled(false);
    cmdRotate90->setEnabled(false);
    cmdPreview->setEnabled(false);
}

void fTexturize::flTextures_Click() {
    // The row is -1 when the list has no current item.
    if (flTextures->currentRow() < 0) return;
    chkFitMode->setEnabled(true);
    cmdRotate90->setEnabled(true);
    // Only pictures of more than 8 bits per pixel can be textured. Apply goes off because a
    // preview on the picture was made with the texture chosen before.
    cmdPreview->setEnabled(m_host.Document().DIBbpp > 8);
    cmdApply->setEnabled(false);
    const std::string file =
        QDir(m_folder).filePath(flTextures->currentItem()->text()).toStdString();
    cPicture picture;
    std::string error;
    cDIBPal pal;
    cDIBDither dither;
    // A texture that can't be read leaves the preview empty, silently.
    if (!mImageFile::LoadImageFile(file, picture, error) ||
        !m_preview->DIB().CreateFromStdPicture(picture, pal, dither))
        m_preview->DIB().Destroy();
    // Runs whether the load worked or not, so the canvas also adjusts to an emptied bitmap.
    m_preview->Resize();
}

void fTexturize::cmdBrowse_Click() {
    const QString folder = mBrowseFolder::BrowseForFolder(this, "Select source folder", "");
    // No folder chosen leaves everything as it was, and so does an unreadable one after its
    // message. Only a readable folder replaces the list, with no texture chosen in it yet.
    if (folder.isEmpty()) return;
    if (!QDir(folder).isReadable()) {
        QMessageBox::warning(this, "Pixmoor", "Unable to access path:\n" + folder);
        return;
    }
    SetFolder(folder);
}

void fTexturize::chkFitMode_Click() {
    // The fit mode changes only how the canvas shows the texture, not its bitmap, so a preview
    // already made stays good and TextureChanged is not called.
    m_preview->SetFitMode(chkFitMode->isChecked());
    m_preview->Resize();
}

void fTexturize::cmdRotate90_Click() {
    QApplication::setOverrideCursor(Qt::BusyCursor);
    // Turns the canvas's own bitmap, the one Preview presses, and leaves the file alone. A 64 x 32
    // texture becomes 32 x 64, and each further click turns it again.
    m_preview->DIB().Orientation(true, false, false);
    m_preview->Resize();
    QApplication::restoreOverrideCursor();
    TextureChanged();
}

void fTexturize::sbWeight_Change(int value) {
    lblWeightV->setText(QString::number(value) + "%");
    TextureChanged();
}

void fTexturize::chkInvertTexture_Click() {
    // Acts only when the box differs from the last state handled, so Apply is not disabled without
    // a real change.
    if (chkInvertTexture->isChecked() == m_lastInvert) return;
    m_lastInvert = chkInvertTexture->isChecked();
    TextureChanged();
}

// Back to "Texture chosen": the next Preview starts again from the backup.
void fTexturize::TextureChanged() {
    cmdPreview->setEnabled(flTextures->currentRow() >= 0 && m_host.Document().DIBbpp > 8);
    cmdApply->setEnabled(false);
}

void fTexturize::cmdPreview_Click() {
    m_previewing = true;
    // The work runs on the document that Show passes in, with the settings as they stand at this
    // moment.
    const bool shown = m_onPicture.Show([this](cDocument& doc) {
        return mTexturize::Press(doc.DIB, m_preview->DIB(), sbWeight->value(),
                                 chkInvertTexture->isChecked(), &m_host.Listener());
    });
    m_previewing = false;
    // Exactly one of the two buttons is on afterwards: Apply if the preview is showing, Preview if
    // it failed and may be tried again. The focus moves to Apply because Preview, now disabled,
    // can't hold it.
    cmdPreview->setEnabled(!shown);
    cmdApply->setEnabled(shown);
    if (shown) cmdApply->setFocus();
}

void fTexturize::cmdApply_Click() {
    // Has to come before Finish, whose Restore would otherwise put back the picture from before
    // the preview. The bar is updated next, as keeping the result can change what may be undone.
    m_onPicture.Keep();
    SyncUndoRedo();
    cmdApply->setEnabled(false);
    if (chkNoClose->isChecked()) {
        // With the dialog kept open, the same texture can be previewed again without any change of
        // settings.
        cmdPreview->setEnabled(true);
    } else {
        Finish();
        accept();
    }
}

void fTexturize::Command_ButtonClick(int Index) {
    if (Index == 1)
        m_onPicture.Undo();
    else
        m_onPicture.Redo();
    SyncUndoRedo();
    // A step through the history can change the picture's colour depth. At 8 bits or fewer the
    // inputs go grey, while the toolbar and Cancel stay usable, so the user can step back to a
    // picture that can be textured.
    const bool colour = m_host.Document().DIBbpp > 8;
    for (QWidget* w : {static_cast<QWidget*>(txtFolder), static_cast<QWidget*>(flTextures),
                       static_cast<QWidget*>(cmdRotate90), static_cast<QWidget*>(sbWeight),
                       static_cast<QWidget*>(chkInvertTexture), static_cast<QWidget*>(chkNoClose),
                       static_cast<QWidget*>(cmdBrowse)})
        w->setEnabled(colour);
    // Labels and group boxes are found by type, since several of them are not kept in members.
    for (QLabel* l : findChildren<QLabel*>()) l->setEnabled(colour);
    for (QGroupBox* g : findChildren<QGroupBox*>()) g->setEnabled(colour);
    cmdPreview->setEnabled(colour && flTextures->currentRow() >= 0);
    // After a step through the history, Apply needs a new Preview first.
    cmdApply->setEnabled(false);
}

// Each activation of the window with no preview showing records the picture as it then stands, as
// the state to go back to.
bool fTexturize::event(QEvent* event) {
    // Back from a message box or the folder picker with a preview showing, the picture before
    // is still the one it was made on.
    if (event->type() == QEvent::WindowActivate && !m_onPicture.Shown()) m_onPicture.TakeBefore();
    return QDialog::event(event);
}

// Cancel and the close box: an unapplied preview gives way to the picture before, also after a
// change of texture, weight or invert, so no change stays on the picture without an undo step.
void fTexturize::Finish() {
    // One closing can arrive here twice: QDialog::closeEvent calls reject on a visible dialog, and
    // that calls Finish again. The flag makes the second call do nothing.
    if (m_finished) return;
    m_finished = true;
    m_onPicture.Restore();
    m_preview->DIB().Destroy();
    // The window and its widgets still exist here, so position, row, weight and check boxes can be
    // read as the user left them.
    WriteSettings();
}

// Escape comes this way too, since QDialog turns it into reject.
void fTexturize::reject() {
    Finish();
    QDialog::reject();
}

void fTexturize::closeEvent(QCloseEvent* event) {
    // Finish runs before the base class handles the event, so the picture is put back while the
    // dialog is still open.
    Finish();
    QDialog::closeEvent(event);
}
