// fMain's undo history: the snapshot files (cUndoHistory) and what the window does around
// them. A snapshot that can't be written leaves the history as it was (the change stays, and
// counts as unsaved); one that can't be read back leaves the picture, counters and menus.
#include "app/fMain.h"

#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QAction>

void fMain::SaveUndoSnapshot() {
    m_saved = false;
    std::string error;
    if (!m_pendingSnapshot.empty()) {
        // The walked-to picture's first state was written while it was preloaded.
        const std::string pending = std::move(m_pendingSnapshot);
        m_pendingSnapshot.clear();
        if (m_history.UndoPos() == 0 && m_history.AdoptSnapshot(pending)) {
            CheckUndoRedoState();
            return;
        }
    }
    m_history.SaveUndoSnapshot(m_doc, error);
    CheckUndoRedoState();
}

void fMain::DeleteUndoSnapshots() {
    m_history.DeleteUndoSnapshots();
    m_recovered = false; // a new document, or none
}

void fMain::Undo() {
    std::string error;
    if (m_history.CanUndo() && m_doc.HasImage()) {
        const int prevW = m_doc.DIB.Width(), prevH = m_doc.DIB.Height();
        if (m_history.Undo(m_doc, error)) {
            ShowLoadedPicture(prevW, prevH);
            PictureChangedForPanView();
        }
    }
    CheckUndoRedoState();
}

void fMain::Redo() {
    std::string error;
    if (m_history.CanRedo() && m_doc.HasImage()) {
        const int prevW = m_doc.DIB.Width(), prevH = m_doc.DIB.Height();
        if (m_history.Redo(m_doc, error)) {
            ShowLoadedPicture(prevW, prevH);
            PictureChangedForPanView();
        }
    }
    CheckUndoRedoState();
}

void fMain::CheckUndoRedoState() {
    const bool image = m_doc.HasImage();
    m_quick->EnableButton(4, m_history.UndoPos() > 1 && image);
    m_quick->EnableButton(5, m_history.UndoPos() < m_history.UndoTop() && image);
}
