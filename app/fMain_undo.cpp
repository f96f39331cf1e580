// fMain's undo counters. The snapshot files and the Undo and Redo commands belong to the
// undo history, which fills these members; until then each change is only counted, which is
// what the save questions look at, and Undo and Redo stay disabled.
#include "app/fMain.h"

#include "view/ucToolbar.h"

#include <QAction>

void fMain::SaveUndoSnapshot() {
    ++m_undoPos;
    m_undoTop = m_undoPos;
    m_saved = false;
    CheckUndoRedoState();
}

void fMain::DeleteUndoSnapshots() {
    m_undoPos = 0;
    m_undoTop = 0;
}

void fMain::Undo() {}

void fMain::Redo() {}

void fMain::CheckUndoRedoState() {
    m_quick->EnableButton(4, false);
    m_quick->EnableButton(5, false);
}
