/*
 * m_shown tells whether the document differs from m_before by a preview. Each operation puts the
 * old pixels back before it goes on, except Keep, which commits them as they are.
 */
#include "app/cPreview.h"

bool cPreview::TakeBefore() {
    m_shown = false;
    return m_before.CopyFrom(m_host.Document().DIB);
}

void cPreview::PutBack() {
    if (m_shown && m_before.hDIB()) m_host.Document().DIB.CopyFrom(m_before);
    m_shown = false;
}

bool cPreview::Show(const std::function<bool(cDocument&)>& Change) {
    // PutBack doesn't repaint, so the host repaints once, after Change.
    PutBack();
    m_shown = Change(m_host.Document());
    m_host.Repaint();
    return m_shown;
}

void cPreview::Restore() {
    if (!m_shown) return;
    PutBack();
    m_host.Repaint();
}

void cPreview::Keep() {
    if (!m_shown) return;
    m_shown = false;
    m_host.EndOfOperation(cDialogHost::eChange::Pixels);
    TakeBefore();
}

void cPreview::Undo() {
    Restore();
    m_host.Undo();
    TakeBefore();
}

void cPreview::Redo() {
    Restore();
    m_host.Redo();
    TakeBefore();
}
