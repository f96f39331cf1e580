// fMain's undo history: the snapshot files (cUndoHistory) and what the window does around
// them. A snapshot that can't be written leaves the history as it was (the change stays, and
// counts as unsaved); one that can't be read back leaves the picture, counters and menus.
#include "app/fMain.h"

void fMain::SaveUndoSnapshot() {
    m_saved = false;
    std::string error;
    if (!m_pendingSnapshot.empty()) {
        // The walked-to picture's first state was written while it was preloaded.
        const std::string pending = std::move(m_pendingSnapshot);
        m_pendingSnapshot.clear();
        if (m_history.UndoPos() == 0 && m_history.AdoptSnapshot(pending)) {
            UpdateActions();
            return;
        }
    }
    m_history.SaveUndoSnapshot(m_doc, error);
    UpdateActions();
}

void fMain::DeleteUndoSnapshots() {
    m_history.DeleteUndoSnapshots();
    m_recovered = false; // a new document, or none
}

void fMain::Undo() {
    StepHistory(&cUndoHistory::Undo);
}

void fMain::Redo() {
    StepHistory(&cUndoHistory::Redo);
}

// The history refuses a step it does not have, and leaves everything on a failed read.
void fMain::StepHistory(bool (cUndoHistory::*Step)(cDocument&, std::string&)) {
    std::string error;
    const int prevW = m_doc.DIB.Width(), prevH = m_doc.DIB.Height();
    if (m_doc.HasImage() && (m_history.*Step)(m_doc, error)) ShowLoadedPicture(prevW, prevH);
    UpdateActions();
}
