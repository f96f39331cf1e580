// fMain's undo history: the snapshot files (cUndoHistory) and what the window does around
// them. A snapshot that can't be written leaves the history as it was and says so once
// ("Undo is not available: REASON"); the change stays and counts as unsaved, and the next
// change tries again. One that can't be read back leaves the picture, counters and menus.
#include "app/fMain.h"

#include <QMessageBox>

#include <utility>

void fMain::SaveUndoSnapshot() {
    // Unsaved means changed since the open or the save, whatever the history could keep:
    // every snapshot but a new document's first is of a change.
    if (!std::exchange(m_firstSnapshot, false)) m_saved = false;
    std::string error;
    if (!m_pendingSnapshot.empty()) {
        // The walked-to picture's first state was written while it was preloaded.
        const std::string pending = std::move(m_pendingSnapshot);
        m_pendingSnapshot.clear();
        if (m_history.UndoPos() == 0 && m_history.AdoptSnapshot(pending, m_doc.JpegSource)) {
            UpdateActions();
            return;
        }
    }
    if (m_history.SaveUndoSnapshot(m_doc, error)) {
        m_undoFailing = false;
    } else if (!std::exchange(m_undoFailing, true)) {
        QMessageBox box(
            QMessageBox::Warning, QStringLiteral("Pixmoor"),
            QStringLiteral("Undo is not available: %1").arg(QString::fromStdString(error)),
            QMessageBox::Ok, this);
        box.exec();
    }
    UpdateActions();
}

void fMain::DeleteUndoSnapshots() {
    m_history.DeleteUndoSnapshots();
    // A new document, or none: nothing to save yet.
    m_saved = true;
    m_firstSnapshot = true;
}

void fMain::Undo() {
    StepHistory(&cUndoHistory::Undo);
}

void fMain::Redo() {
    StepHistory(&cUndoHistory::Redo);
}

// The history refuses a step it does not have, and leaves everything on a failed read. A step
// taken is a change since the last save.
void fMain::StepHistory(bool (cUndoHistory::*Step)(cDocument&, std::string&)) {
    std::string error;
    const int prevW = m_doc.DIB.Width(), prevH = m_doc.DIB.Height();
    if (m_doc.HasImage() && (m_history.*Step)(m_doc, error)) {
        m_saved = false;
        ShowLoadedPicture(prevW, prevH);
    }
    UpdateActions();
}
