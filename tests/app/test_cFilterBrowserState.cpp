#include "app/cFilterBrowserState.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using S = cFilterBrowserState::eState;
using E = cFilterBrowserState::eEvent;

struct Step {
    E event;
    int id;
    bool trueColour;
    S state;
    bool holdsPreview;
};

} // namespace

// Sequences of events and the state after each; buttons follow the state.
TEST(FilterBrowserState, Sequences) {
    const std::vector<std::vector<Step>> sequences = {
        // Open on "<None>", choose, preview, apply and close.
        {{E::Select, 0, true, S::NoFilter, false},
         {E::Preview, 0, true, S::NoFilter, false},
         {E::Select, 5, true, S::FilterChosen, false},
         {E::Apply, 5, true, S::FilterChosen, false},
         {E::Preview, 5, true, S::Previewed, true},
         {E::Preview, 5, true, S::Previewed, true},
         {E::Apply, 5, true, S::Closed, false},
         {E::Select, 5, true, S::Closed, false}},
        // A change after a preview leaves the preview on the main image; Close takes it back.
        {{E::Select, 18, true, S::FilterChosen, false},
         {E::Preview, 18, true, S::Previewed, true},
         {E::ChangeColour, 18, true, S::FilterChosen, true},
         {E::Preview, 18, true, S::Previewed, true},
         {E::ChangeParam, 18, true, S::FilterChosen, true},
         {E::Close, 18, true, S::Closed, false}},
        // Apply kept open, then undo to a palette depth.
        {{E::Select, 2, true, S::FilterChosen, false},
         {E::Preview, 2, true, S::Previewed, true},
         {E::ApplyKeepOpen, 2, true, S::FilterChosen, false},
         {E::Preview, 2, true, S::Previewed, true},
         {E::UndoRedo, 2, false, S::NoFilter, false},
         {E::Preview, 2, false, S::NoFilter, false},
         {E::UndoRedo, 2, true, S::FilterChosen, false},
         {E::Select, 0, true, S::NoFilter, false},
         {E::Close, 0, true, S::Closed, false}},
    };
    for (const auto& seq : sequences) {
        cFilterBrowserState st;
        int n = 0;
        for (const Step& s : seq) {
            st.On(s.event, s.id, s.trueColour);
            SCOPED_TRACE(n++);
            EXPECT_EQ(st.State(), s.state);
            EXPECT_EQ(st.MainHoldsPreview(), s.holdsPreview);
            EXPECT_EQ(st.PreviewEnabled(), s.state == S::FilterChosen);
            EXPECT_EQ(st.ApplyEnabled(), s.state == S::Previewed);
        }
    }
}
