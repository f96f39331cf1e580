// cFilterBrowserState: which of the filter browser's two action buttons may be pressed, and
// whether the main image holds a preview that nobody applied.
//
//    No filter --select an entry--> Filter chosen --Preview--> Previewed --Apply--> Closed
//        ^                           ^  |  ^                      |  |
//        +---- select "<None>" ------+  |  +-- change, keep open -+  +--Close--> Closed
//                                       +--Close--> Closed
//
// Filter chosen is entered by selecting an entry, changing a parameter or a colour, Apply with
// the dialog kept open, and undo or redo; with identifier 0, or a document below 9 bits after
// an undo, those lead to No filter instead. Preview is pressable only in Filter chosen, Apply
// only in Previewed. The transitions are the table in the source.
#pragma once

class cFilterBrowserState {
  public:
    enum class eState { NoFilter, FilterChosen, Previewed, Closed };
    enum class eEvent {
        Select,
        ChangeParam,
        ChangeColour,
        Preview,
        Apply,
        ApplyKeepOpen,
        Close,
        UndoRedo
    };

    // id: the current filter identifier; trueColour: the main image's depth is above 8.
    void On(eEvent e, int id, bool trueColour);

    eState State() const { return m_state; }
    bool PreviewEnabled() const { return m_state == eState::FilterChosen; }
    bool ApplyEnabled() const { return m_state == eState::Previewed; }
    // True from a preview on the main image until it is applied, undone past or restored:
    // also after a change of parameter has left Previewed for Filter chosen.
    bool MainHoldsPreview() const { return m_mainHoldsPreview; }

  private:
    eState m_state = eState::NoFilter;
    bool m_mainHoldsPreview = false;
};
