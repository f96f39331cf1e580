// fMain's folder walk: Page Down and Page Up open the next and previous picture of the
// current file's folder in natural order (mFolderWalk), asking first about unsaved changes as
// Open does. Once a picture is shown the one after it is loaded in the background
// (cPreloader), its first snapshot written aside, so that Page Down shows it at once.
//
// The walk goes on from the last file it tried: a damaged picture says so and the next Page
// Down moves past it, although the document stays the one shown.
#include "app/fMain.h"

#include "app/mFolderWalk.h"

#include <QTimer>

std::string fMain::WalkFrom() const {
    const bool afterFailure = !m_walkFailed.empty() && m_walkFailedFrom == m_doc.Filename;
    return afterFailure ? m_walkFailed : m_doc.Filename;
}

void fMain::WalkFolder(int Direction) {
    const std::string from = WalkFrom();
    if (from.empty() || from.front() != '/') return; // untitled: no folder to walk
    const std::string next = mFolderWalk::Neighbour(from, Direction);
    if (!next.empty()) WalkTo(next);
}

void fMain::WalkTo(const std::string& next) {
    if (!AskToSaveChanges(QStringLiteral("Save changes before Open ?"))) return;
    // The picture walked to takes the place of one still decoding.
    AbandonOpening();
    // A damaged file is remembered, so that the walk goes on past it.
    const auto walked = [this, next](bool opened) {
        if (opened) {
            m_walkFailed.clear();
            return;
        }
        m_walkFailed = next;
        m_walkFailedFrom = m_doc.Filename;
    };
    cDocument loaded;
    std::string snapshot, error;
    switch (m_preloader.Take(next, loaded, snapshot, error)) {
    case cPreloader::Taken::Loaded:
        break;
    case cPreloader::Taken::Failed:
        walked(false);
        ReportLoadFailure();
        return;
    case cPreloader::Taken::NotPreloaded:
        // As an open: a large picture shows while it decodes.
        OpenAsked(QString::fromStdString(next), walked);
        return;
    }
    walked(true);
    m_pendingSnapshot = snapshot;
    OpenLoaded(loaded);
    m_pendingSnapshot.clear();
}

void fMain::PreloadNext() {
    // After the picture is painted, so that the load does not hold up the paint.
    QTimer::singleShot(0, this, [this] {
        if (m_doc.Filename.empty() || m_doc.Filename.front() != '/') return;
        const std::string next = SlideshowRunning() ? cSlideshow::Next(m_doc.Filename)
                                                    : mFolderWalk::Neighbour(m_doc.Filename, +1);
        if (next.empty()) {
            m_preloader.Discard();
            return;
        }
        if (next != m_preloader.Filename()) m_preloader.Start(next);
    });
}

void fMain::PreloadFinished() {
    QMetaObject::invokeMethod(
        this, [this] { emit NextPictureReady(); }, Qt::QueuedConnection);
}
