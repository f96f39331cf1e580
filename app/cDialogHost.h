// cDialogHost: what a tool dialog (the filter browser, texturize, resize, orientation) may ask
// of the window that owns the document. The main window implements it, so a dialog knows the
// document and these few calls, never the window.
//
// A dialog changes Document() with Listener() following the rows (it only moves the bar),
// then says how the change ends: EndOfOperation records a finished change (repaint, undo
// snapshot, the actions' states, the status texts); Repaint shows a picture that is no change
// of its own (a preview, or the picture put back after one).
#pragma once

#include "app/cDocument.h"
#include "image/cProgressListener.h"

class cDialogHost {
  public:
    // What a finished change did to the picture: its pixels only, or its shape (a resize, a
    // turn, a crop), after which the view is laid out again and the crop frame goes.
    enum class eChange { Pixels, Shape };

    virtual cDocument& Document() = 0;
    virtual cProgressListener& Listener() = 0;
    virtual void EndOfOperation(eChange Change) = 0;
    virtual void Repaint() = 0;
    // The history, while there is a picture.
    virtual bool CanUndo() const = 0;
    virtual bool CanRedo() const = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

  protected:
    ~cDialogHost() = default;
};
