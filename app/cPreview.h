// cPreview: a dialog's preview on the host's document, with the picture as it was before.
//
// The picture before is a whole copy of the document, taken when the dialog opens and again
// after every kept change, undo and redo; while no preview stands the document equals it.
// Show puts it back first when a preview stands, so previews never add up; Restore puts it
// back for good (Close, Cancel); Keep turns the preview into a change of its own, committed
// through the host, and takes the new picture before.
#pragma once

#include "app/cDialogHost.h"
#include "image/cDIB.h"

#include <functional>

class cPreview {
  public:
    explicit cPreview(cDialogHost& Host) : m_host(Host) {}
    cPreview(const cPreview&) = delete;
    cPreview& operator=(const cPreview&) = delete;

    // The document as it stands becomes the picture before. False, and no picture before,
    // without a picture or the memory for its copy.
    bool TakeBefore();
    // The picture before, for a dialog that shows or samples it.
    cDIB& Before() { return m_before; }
    const cDIB& Before() const { return m_before; }
    // A preview stands on the document.
    bool Shown() const { return m_shown; }

    // Runs Change on the document (the picture before, once a standing preview is put back)
    // and shows the result; Change returns false when it changed nothing. False then.
    bool Show(const std::function<bool(cDocument&)>& Change);
    // A standing preview gives way to the picture before.
    void Restore();
    // The standing preview is recorded as a change of the picture's pixels.
    void Keep();
    // One step of the host's history from the picture the history knows (a standing preview
    // is not part of it); the result becomes the picture before.
    void Undo();
    void Redo();

  private:
    void PutBack();

    cDialogHost& m_host;
    cDIB m_before;
    bool m_shown = false;
};
