// A dialog's host without a window: the document, a recorder for the progress it is given,
// and a count of what the dialog asked for. Undo and Redo put back the copies the test keeps
// in UndoTo and RedoTo.
#pragma once

#include "app/cDialogHost.h"
#include "tests/cEventRecorder.h"

#include <vector>

struct cTestHost : cDialogHost {
    cDocument Doc;
    cEventRecorder Bar;
    std::vector<eChange> Ends; // one per EndOfOperation
    int Repaints = 0;
    cDIB UndoTo, RedoTo;

    cDocument& Document() override { return Doc; }
    cProgressListener& Listener() override { return Bar; }
    void EndOfOperation(eChange Change) override { Ends.push_back(Change); }
    void Repaint() override { ++Repaints; }
    bool CanUndo() const override { return UndoTo.hDIB() != 0; }
    bool CanRedo() const override { return RedoTo.hDIB() != 0; }
    void Undo() override { Doc.DIB.CopyFrom(UndoTo); }
    void Redo() override { Doc.DIB.CopyFrom(RedoTo); }
};
