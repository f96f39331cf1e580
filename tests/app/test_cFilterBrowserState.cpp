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
};

} // namespace

// Sequences of events and the state after each; buttons follow the state.
TEST(FilterBrowserState, Sequences) {
    const std::vector<std::vector<Step>> sequences = {
        // Open on "<None>", choose, preview, apply and close.
        {{E::Select, 0, true, S::NoFilter},
         {E::Preview, 0, true, S::NoFilter},
         {E::Select, 5, true, S::FilterChosen},
         {E::Apply, 5, true, S::FilterChosen},
         {E::Preview, 5, true, S::Previewed},
         {E::Preview, 5, true, S::Previewed},
         {E::Apply, 5, true, S::Closed},
         {E::Select, 5, true, S::Closed}},
        // A change after a preview asks for a new one.
        {{E::Select, 18, true, S::FilterChosen},
         {E::Preview, 18, true, S::Previewed},
         {E::ChangeColour, 18, true, S::FilterChosen},
         {E::Preview, 18, true, S::Previewed},
         {E::ChangeParam, 18, true, S::FilterChosen},
         {E::Close, 18, true, S::Closed}},
        // Apply kept open, then undo to a palette depth.
        {{E::Select, 2, true, S::FilterChosen},
         {E::Preview, 2, true, S::Previewed},
         {E::ApplyKeepOpen, 2, true, S::FilterChosen},
         {E::Preview, 2, true, S::Previewed},
         {E::UndoRedo, 2, false, S::NoFilter},
         {E::Preview, 2, false, S::NoFilter},
         {E::UndoRedo, 2, true, S::FilterChosen},
         {E::Select, 0, true, S::NoFilter},
         {E::Close, 0, true, S::Closed}},
    };
    for (const auto& seq : sequences) {
        cFilterBrowserState st;
        int n = 0;
        for (const Step& s : seq) {
            st.On(s.event, s.id, s.trueColour);
            SCOPED_TRACE(n++);
            EXPECT_EQ(st.State(), s.state);
            EXPECT_EQ(st.PreviewEnabled(), s.state == S::FilterChosen);
            EXPECT_EQ(st.ApplyEnabled(), s.state == S::Previewed);
        }
    }
}
