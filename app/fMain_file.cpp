// fMain's File and Edit flows: open, save, save as, copy, paste, print, exit, and a file
// dropped on the window. Loading and writing go through mDocumentFile, the code pixmoor-cli
// runs, so the window and the tool read and write every file alike.
#include "app/fAbout.h"
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mSaveNames.h"
#include "dialogs/fPrint.h"
#include "image/mFreshMemory.h"
#include "io/fDialogEx.h"
#include "io/mDialogEx.h"
#include "io/mFileFilter.h"
#include "io/mMisc.h"
#include "io/mNameTail.h"
#include "io/mPixelLimit.h"
#include "view/mDrawDIB.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorSpace>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinterInfo>

#include <utility>

namespace {

// From the format table: every type read, every type written.
const QString kOpenFilter = QString::fromStdString(mFileFilter::OpenFilter());
const QString kSaveFilter = QString::fromStdString(mFileFilter::SaveFilter());

QMessageBox::StandardButton Ask(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Pixmoor"), question,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
    // Escape or closing the box counts as Cancel, so callers treat whatever is neither Yes nor No
    // as a wish to stay.
    return QMessageBox::StandardButton(box.exec());
}

void Warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pixmoor"), text, QMessageBox::Ok, parent);
    box.exec();
}

// The first local file of a drag, or "".
QString DroppedFile(const QMimeData* data) {
    // Only the first local file counts: with a web link and two files, the first of the two files
    // is returned and the rest is ignored.
    if (!data || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return url.toLocalFile();
    return {};
}

} // namespace

bool fMain::HasUnsavedChanges() const {
    // While another picture decodes, the changes have been let go for it.
    return m_doc.HasImage() && !m_saved && !m_opening;
}

bool fMain::AskToSaveChanges(const QString& sQuestion) {
    if (!HasUnsavedChanges()) return true;
    switch (Ask(this, sQuestion)) {
    case QMessageBox::Yes:
        // Only a written file lets the change go: a cancelled Save as cancels the command too.
        return Save() == eSaveEnd::Written;
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

void fMain::Open() {
    int filterIndex = 0;
    // The pane starts with the remembered settings, and preview and fit are read back before the
    // test for an empty name, so they survive a cancelled dialog. The last path changes only when
    // a file was chosen.
    fDialogEx pane(m_dialogPreview, m_dialogFitMode, m_dialogJPEGquality);
    QString fileExt;
    const QString chosen = mDialogEx::ShowFileDialog(this, m_lastPath, kOpenFilter, filterIndex,
                                                     QStringLiteral("Open"), true, &pane, fileExt);
    m_fileExt = fileExt;
    m_dialogPreview = pane.Preview();
    m_dialogFitMode = pane.FitMode();
    if (chosen.isEmpty()) return;
    m_lastPath = chosen;
    OpenFile(chosen);
}

bool fMain::OpenFile(const QString& sFilename, std::function<void(bool)> Then) {
    // The changes were let go already for a picture still decoding: this one takes its place.
    if (!m_opening && !AskToSaveChanges(QStringLiteral("Save changes before Open ?"))) return false;
    return OpenAsked(sFilename, std::move(Then));
}

bool fMain::OpenAsked(const QString& sFilename, std::function<void(bool)> Then) {
    AbandonOpening();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Decoded on a thread; in a window on the screen its fitted first view drawn, or its rows
    // drawn as they come (at 1:1 the view's first), while the window stays live. A picture with
    // neither is taken once decoded.
    auto opening =
        std::make_unique<cOpening>(sFilename.toStdString(), m_openingLoader, FirstRows());
    if (isVisible() && ShowWhileOpening(opening)) {
        QApplication::restoreOverrideCursor();
        m_opened = std::move(Then);
        return true;
    }
    cDocument loaded;
    std::string error;
    mDocumentFile::cOpenReport report;
    const bool ok = opening->Take(loaded, error, report);
    opening.reset();
    if (ok) OpenLoaded(loaded);
    QApplication::restoreOverrideCursor();
    if (!ok) ReportLoadFailure(sFilename, report.NeededMemory);
    if (Then) Then(ok);
    return ok;
}

void fMain::OpenLoaded(cDocument& Loaded) {
    TakeLoadedDocument(Loaded);
    mFreshMemory::ReturnFreePages();
    DeleteUndoSnapshots();
    // Before the window is first shown (the file named at start), or over the first view of a
    // picture still decoding, the first snapshot waits until the picture has been painted:
    // writing it must not delay the sight of it.
    if (isVisible() && !m_firstView)
        SaveUndoSnapshot();
    else
        m_snapshotAfterFirstPaint = true;
    RefreshFileText();
    m_ownQuality = mDocumentFile::kDefaultJPEGQuality;
    FollowShownPicture();
    PreloadNext();
    StartAnimationSoon();
}

void fMain::ReportLoadFailure(const QString& sFilename, std::uint64_t NeededMemory) {
    if (NeededMemory)
        Warn(this, QString::fromStdString(mPixelLimit::NotEnoughMemory(
                       QFileInfo(sFilename).fileName().toStdString(), NeededMemory)));
    else
        Warn(this, QStringLiteral("Unexpected error loading image"));
}

bool fMain::WriteDocument(const QString& sFilename, mDocumentFile::FileType Type, int JPEGQuality) {
    bool written = false;
    if (Type != mDocumentFile::FileType::JPEG || !WriteJpegLosslessly(sFilename, written)) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::string error;
        written = mDocumentFile::Save(m_doc, sFilename.toStdString(), Type, JPEGQuality, error);
        QApplication::restoreOverrideCursor();
        if (!written)
            Warn(this,
                 QStringLiteral("Unable to save %1\n%2")
                     .arg(QDir::toNativeSeparators(sFilename), QString::fromStdString(error)));
    }
    if (written) NoteFileWritten(sFilename);
    return written;
}

fMain::eSaveEnd fMain::Save() {
    // Keeping the format, a picture without a file of a type that is written asks for one.
    if (Option("SaveKeepsFormat")) {
        if (const std::optional<eSaveEnd> end = SaveKeepingFormat()) return *end;
        return SaveAs();
    }
    const std::string bmp = mSaveNames::BmpName(m_doc.Filename);
    if (mSaveNames::IsUntitled(m_doc.Filename) || (!mNameTail::EqualNoCase(bmp, m_doc.Filename) &&
                                                   mMisc::FileExists(QString::fromStdString(bmp))))
        return SaveAs();
    if (!WriteDocument(QString::fromStdString(bmp), mDocumentFile::FileType::BMP, 0))
        return eSaveEnd::Failed;
    m_saved = true;
    m_doc.Filename = bmp;
    m_doc.FileAnimated = false;
    RefreshFileText();
    return eSaveEnd::Written;
}

fMain::eSaveEnd fMain::SaveFromBar() {
    return Option("SaveKeepsFormat") ? Save() : SaveAs();
}

fMain::eSaveEnd fMain::SaveAs() {
    int filterIndex = 0;
    fDialogEx pane(m_dialogPreview, m_dialogFitMode, m_dialogJPEGquality);
    QString fileExt;
    const QString chosen =
        mDialogEx::ShowFileDialog(this, LastFilename(), kSaveFilter, filterIndex,
                                  QStringLiteral("Save as"), false, &pane, fileExt);
    m_fileExt = fileExt;
    m_dialogPreview = pane.Preview();
    m_dialogFitMode = pane.FitMode();
    m_dialogJPEGquality = pane.JPEGQuality();
    if (chosen.isEmpty()) return eSaveEnd::Cancelled;
    if (QFileInfo(chosen) == QFileInfo(QString::fromStdString(m_doc.Filename)) &&
        !MayReplaceAnimation(chosen))
        return eSaveEnd::Cancelled;
    // The dialog has made the name the one it asked about, its extension that of the type.
    const mDocumentFile::FileType type = mDocumentFile::SaveTypeFor(m_fileExt.toStdString());
    if (!WriteDocument(chosen, type, m_dialogJPEGquality)) return eSaveEnd::Failed;
    if (type == mDocumentFile::FileType::JPEG) m_ownQuality = m_dialogJPEGquality;
    m_saved = true;
    m_doc.Filename = chosen.toStdString();
    m_doc.FileAnimated = false; // the file now holds the one picture written
    RefreshFileText();
    return eSaveEnd::Written;
}

void fMain::Copy() {
    if (m_doc.HasImage()) mDrawDIB::CopyToClipboard(m_doc.DIB, m_doc.Metadata.Icc);
}

void fMain::Paste() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasImage()) return;
    if (!AskToSaveChanges(QStringLiteral("Save changes before Paste ?"))) return;
    cDocument pasted;
    const QImage image = QApplication::clipboard()->image();
    if (!mDrawDIB::FromQImage(pasted.DIB, image)) return;
    pasted.DIBbpp = 24;
    // A picture that comes with a profile other than sRGB keeps it, its values as they were.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        const QByteArray icc = image.colorSpace().iccProfile();
        pasted.Metadata.Icc.assign(icc.begin(), icc.end());
    }
    TakeLoadedDocument(pasted);
    DeleteUndoSnapshots();
    SaveUndoSnapshot();
    m_doc.Filename = mSaveNames::kUntitled;
    RefreshFileText();
    FollowShownPicture();
}

void fMain::Print() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        Warn(this, QStringLiteral("Sorry, no printers installed."));
        return;
    }
    fPrint dialog(m_doc.DIB, LastFilename(), this, m_doc.Metadata.Icc);
    dialog.exec();
}

void fMain::About() {
    fAbout box(this);
    box.exec();
}

void fMain::closeEvent(QCloseEvent* event) {
    if (HasUnsavedChanges()) {
        switch (Ask(this, QStringLiteral("Do you want to save before exit ?"))) {
        case QMessageBox::Yes:
            // Closed only once the change is written: a cancelled dialog cancels the exit.
            if (SaveAs() != eSaveEnd::Written) {
                event->ignore();
                return;
            }
            break;
        case QMessageBox::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    event->accept();
}

void fMain::dragEnterEvent(QDragEnterEvent* event) {
    // A drag that isn't accepted here gets no drop event, so the pointer already shows that links
    // or text are not taken.
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void fMain::dropEvent(QDropEvent* event) {
    const QString file = DroppedFile(event->mimeData());
    if (file.isEmpty()) return;
    // The path is copied into the queued call, because the event and its data no longer exist when
    // that call runs.
    event->acceptProposedAction();
    // Opened once the drop has ended, so the question and a message don't stall the source.
    QMetaObject::invokeMethod(
        this, [this, file] { OpenFile(file); }, Qt::QueuedConnection);
}
