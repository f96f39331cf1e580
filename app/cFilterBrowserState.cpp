#include "app/cFilterBrowserState.h"

namespace {

using S = cFilterBrowserState::eState;
using E = cFilterBrowserState::eEvent;

struct Transition {
    E Event;
    bool FromPreviewedOnly; // Apply exists only after a preview
    bool FromChosenOnly;    // Preview exists only with a filter chosen
    S To;                   // FilterChosen falls back to NoFilter without a filter to run
};

constexpr Transition kTable[] = {
    {E::Select, false, false, S::FilterChosen},
    {E::ChangeParam, false, false, S::FilterChosen},
    {E::ChangeColour, false, false, S::FilterChosen},
    {E::Preview, false, true, S::Previewed},
    {E::Apply, true, false, S::Closed},
    {E::ApplyKeepOpen, true, false, S::FilterChosen},
    {E::Close, false, false, S::Closed},
    {E::UndoRedo, false, false, S::FilterChosen},
};

} // namespace

void cFilterBrowserState::On(eEvent e, int id, bool trueColour) {
    if (m_state == S::Closed) return;
    for (const Transition& t : kTable) {
        if (t.Event != e) continue;
        if (t.FromPreviewedOnly && m_state != S::Previewed) return;
        if (t.FromChosenOnly && m_state != S::FilterChosen) return;
        m_state = t.To;
        if (m_state == S::FilterChosen && (id <= 0 || !trueColour)) m_state = S::NoFilter;
        break;
    }
}
