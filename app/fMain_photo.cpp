// fMain's commands for going through photos: Move to trash and Restore from trash (mTrash),
// Copy to and Move to (mCopyMove), the recent files (mRecentFiles), Save keeping the
// picture's own format, the info panel and the thumbnail strip, and what follows each
// picture shown (the recent list, the panel, the strip, the window title).
//
// Removing the picture shown (trash, move) opens the next picture of its folder, the
// previous one at the end, an empty window when none is left; the document's unsaved
// changes are asked about first, since they go with it.
#include "app/fMain.h"

#include "app/mCopyMove.h"
#include "app/mFolderWalk.h"
#include "app/mLosslessJpeg.h"
#include "app/mRecentFiles.h"
#include "app/mSaveNames.h"
#include "io/mBrowseFolder.h"
#include "view/ucInfo.h"
#include "view/ucPhotoInfo.h"
#include "view/ucThumbStrip.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>

#include <utility>

namespace {

bool AskYesNo(QWidget* parent, const QString& question, QMessageBox::Icon icon,
              QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) {
    QMessageBox box(icon, QStringLiteral("Pixmoor"), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    box.setDefaultButton(defaultButton);
    return box.exec() == QMessageBox::Yes;
}

void Warn(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Pixmoor"), text, QMessageBox::Ok, parent);
    box.exec();
}

QString Shown(const std::string& path) {
    return QDir::toNativeSeparators(QString::fromStdString(path));
}

} // namespace

bool fMain::HasFile() const {
    return m_doc.HasImage() && !m_doc.Filename.empty() && m_doc.Filename.front() == '/' &&
           QFileInfo::exists(QString::fromStdString(m_doc.Filename));
}

bool fMain::AskToDropChanges(const QString& sWhat) {
    return !HasUnsavedChanges() ||
           AskYesNo(this, QStringLiteral("%1 and lose its changes?").arg(sWhat),
                    QMessageBox::Question);
}

void fMain::ShowAfterRemoval(const std::string& Next, const std::string& Previous) {
    m_saved = true; // the changes went with the file, as asked
    // The next one, else the previous one once the next has failed (it may decode first).
    if (Next.empty() && !Previous.empty()) return ShowAfterRemoval(Previous, {});
    if (!Next.empty()) {
        OpenFile(QString::fromStdString(Next), [this, Previous](bool opened) {
            if (!opened) ShowAfterRemoval(Previous, {});
        });
        return;
    }
    cDocument none;
    TakeLoadedDocument(none);
    DeleteUndoSnapshots();
    m_doc.Filename.clear();
    RefreshFileText();
    FollowShownPicture();
}

void fMain::MoveToTrash() {
    if (!HasFile() || !AskToDropChanges(QStringLiteral("Move the picture to the trash"))) return;
    const std::string file = m_doc.Filename;
    const std::string next = mFolderWalk::Neighbour(file, +1);
    const std::string previous = mFolderWalk::Neighbour(file, -1);
    mTrash::cTrashed trashed;
    std::string error;
    switch (mTrash::MoveToTrash(file, trashed, error)) {
    case mTrash::Result::Done:
        m_trashed = trashed;
        break;
    case mTrash::Result::NoTrash:
        if (!AskYesNo(this,
                      QStringLiteral("%1 can't be moved to a trash (%2).\nDelete it for good?")
                          .arg(Shown(file), QString::fromStdString(error)),
                      QMessageBox::Warning))
            return;
        if (!mTrash::Delete(file, error)) {
            Warn(this, QString::fromStdString(error));
            return;
        }
        break;
    case mTrash::Result::Failed:
        Warn(this, QStringLiteral("Unable to move %1 to the trash\n%2")
                       .arg(Shown(file), QString::fromStdString(error)));
        return;
    }
    ShowAfterRemoval(next, previous);
}

void fMain::RestoreFromTrash() {
    if (!m_trashed) return;
    std::string error;
    if (!mTrash::Restore(*m_trashed, error)) {
        Warn(this, QStringLiteral("Unable to restore %1\n%2")
                       .arg(Shown(m_trashed->Original), QString::fromStdString(error)));
        return;
    }
    const QString back = QString::fromStdString(m_trashed->Original);
    m_trashed.reset();
    OpenFile(back);
}

void fMain::CopyOrMove(bool Move) {
    if (!HasFile()) return;
    const QString folder = mBrowseFolder::BrowseForFolder(
        this, Move ? QStringLiteral("Move to") : QStringLiteral("Copy to"),
        QString::fromStdString(m_browsing.CopyMoveFolder));
    if (folder.isEmpty()) return;
    m_browsing.CopyMoveFolder = folder.toStdString();
    if (Move && !AskToDropChanges(QStringLiteral("Move the picture"))) return;
    const std::string file = m_doc.Filename, to = folder.toStdString();
    const std::string next = mFolderWalk::Neighbour(file, +1);
    const std::string previous = mFolderWalk::Neighbour(file, -1);
    const auto run = [&](bool replace, std::string& error) {
        return Move ? mCopyMove::MoveTo(file, to, replace, error)
                    : mCopyMove::CopyTo(file, to, replace, error);
    };
    std::string error;
    mCopyMove::Result r = run(false, error);
    if (r == mCopyMove::Result::Exists) {
        if (!AskYesNo(this,
                      QStringLiteral("%1 already exists.\nReplace it?")
                          .arg(Shown(mCopyMove::Destination(file, to))),
                      QMessageBox::Question))
            return;
        r = run(true, error);
    }
    if (r != mCopyMove::Result::Done) {
        Warn(this, QStringLiteral("Unable to %1 %2\n%3")
                       .arg(Move ? QStringLiteral("move") : QStringLiteral("copy"), Shown(file),
                            QString::fromStdString(error)));
        return;
    }
    if (Move) ShowAfterRemoval(next, previous);
}

void fMain::OpenFromStrip(const QString& sFilename) {
    if (!QFileInfo::exists(sFilename)) {
        m_info->SetTextFile(QStringLiteral("%1 is gone").arg(QFileInfo(sFilename).fileName()));
        FollowShownPicture();
        return;
    }
    OpenFile(sFilename);
}

void fMain::OpenRecent(int Index) {
    if (Index < 0 || Index >= int(m_browsing.Recent.size())) return;
    const std::string file = m_browsing.Recent[std::size_t(Index)];
    if (!QFileInfo::exists(QString::fromStdString(file))) {
        mRecentFiles::Remove(m_browsing.Recent, file);
        m_info->SetTextFile(QStringLiteral("%1 is gone: taken off the recent files")
                                .arg(QFileInfo(QString::fromStdString(file)).fileName()));
        return;
    }
    OpenFile(QString::fromStdString(file));
}

std::string fMain::RecentCaption(int Index) const {
    if (Index >= int(m_browsing.Recent.size())) return {};
    QString name = QString::fromStdString(m_browsing.Recent[std::size_t(Index)]);
    name = fontMetrics().elidedText(QDir::toNativeSeparators(name), Qt::ElideMiddle, 360);
    return QStringLiteral("&%1 %2")
        .arg(Index + 1)
        .arg(name.replace(QLatin1Char('&'), QStringLiteral("&&")))
        .toStdString();
}

std::optional<fMain::eSaveEnd> fMain::SaveKeepingFormat() {
    if (!HasFile()) return std::nullopt;
    const mDocumentFile::FileType type = mDocumentFile::SaveTypeFor(m_doc.Filename);
    if (type == mDocumentFile::FileType::Unknown) return std::nullopt; // not a type we write
    if (!MayReplaceAnimation(QString::fromStdString(m_doc.Filename))) return eSaveEnd::Cancelled;
    if (!WriteDocument(QString::fromStdString(m_doc.Filename), type, m_ownQuality))
        return eSaveEnd::Failed;
    m_saved = true;
    m_doc.FileAnimated = false; // the file now holds the one picture written
    RefreshFileText();
    return eSaveEnd::Written;
}

bool fMain::MayReplaceAnimation(const QString& sFilename) {
    // What the open found: the file is not read again.
    if (!m_doc.FileAnimated) return true;
    return AskYesNo(this,
                    QStringLiteral("%1 is an animation. Saving keeps only the frame shown. "
                                   "Replace it?")
                        .arg(QFileInfo(sFilename).fileName()),
                    QMessageBox::Warning, QMessageBox::No);
}

bool fMain::WriteJpegLosslessly(const QString& sFilename, bool& Written) {
    Written = false;
    const mLosslessJpeg::Fit fit = mLosslessJpeg::Check(m_doc);
    if (fit == mLosslessJpeg::Fit::No) return false;
    std::string error;
    if (fit == mLosslessJpeg::Fit::NeedsTrim) {
        if (!AskYesNo(this,
                      QStringLiteral("The picture's sides are not whole blocks of its JPEG file.\n"
                                     "Trim the partial blocks at the edges to turn it without "
                                     "loss? (No encodes it again.)"),
                      QMessageBox::Question))
            return false;
        Written = mLosslessJpeg::Save(m_doc, sFilename.toStdString(), true, error);
        if (!Written) {
            Warn(this,
                 QStringLiteral("Unable to save %1\n%2")
                     .arg(QDir::toNativeSeparators(sFilename), QString::fromStdString(error)));
            return true;
        }
        // Trimmed, the file no longer holds the pixels shown: the window shows the file.
        m_saved = true;
        OpenFile(sFilename);
        return true;
    }
    Written = mDocumentFile::Save(m_doc, sFilename.toStdString(), 90, error);
    if (!Written)
        Warn(this, QStringLiteral("Unable to save %1\n%2")
                       .arg(QDir::toNativeSeparators(sFilename), QString::fromStdString(error)));
    else
        mLosslessJpeg::Saved(m_doc, sFilename.toStdString());
    return true;
}

void fMain::FollowShownPicture() {
    const bool file = HasFile();
    if (file && (m_browsing.Recent.empty() || m_browsing.Recent.front() != m_doc.Filename)) {
        mRecentFiles::Add(m_browsing.Recent, m_doc.Filename);
        // Kept soon, not only at exit, so a session that ends by a crash still finds
        // yesterday's file again; a second later, so walking a folder writes the file once.
        if (!std::exchange(m_recentToSave, true))
            QTimer::singleShot(1000, this, [this] {
                m_recentToSave = false;
                mSettings::SaveBrowsingSettings(m_browsing);
            });
    }
    // Hidden or not, not visible: before the window is first shown (at start) they are
    // shown but not yet visible.
    if (!m_photoInfo->isHidden())
        m_photoInfo->ShowFile(file ? QString::fromStdString(m_doc.Filename) : QString());
    if (!m_strip->isHidden()) {
        const std::string folder =
            file ? m_doc.Filename.substr(0,
                                         std::max<std::size_t>(1, m_doc.Filename.find_last_of('/')))
                 : std::string();
        m_strip->SetFiles(folder.empty() ? std::vector<std::string>()
                                         : mFolderWalk::PictureFiles(folder),
                          m_doc.Filename);
    }
    UpdateActions();
}

void fMain::NoteFileWritten(const QString& sFilename) {
    m_strip->Forget(sFilename.toStdString());
    // Once the save has given the document its name.
    QTimer::singleShot(0, this, [this] { FollowShownPicture(); });
}

void fMain::ShowPhotoViews() {
    m_photoInfo->setVisible(!IsFullScreen() && Option("InfoPanel"));
    m_strip->setVisible(!IsFullScreen() && Option("Thumbnails"));
    LayoutControls();
    FollowShownPicture();
}
