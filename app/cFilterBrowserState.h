// cFilterBrowserState: which of the filter browser's two action buttons may be pressed (the
// preview standing on the main image is cPreview's).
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

  private:
    eState m_state = eState::NoFilter;
};
