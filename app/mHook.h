// mHook: what the windows do with the mouse wheel beyond what their widgets do.
//
//   mHook::HookMainWindow(window, [&](int notch) { ... notch +1 forward, -1 back ... });
//   mHook::HookFilterParams(frames, scrollBars);
//
// The main window: every whole notch turned over it (or over a child that lets the wheel
// pass, as the canvas does) calls OnNotch once, +1 for a notch away from the user; the event
// then goes on as before. A filter browser parameter: a notch over its frame or its scroll
// bar moves the bar by exactly one within its range (the bar's own wheel step is not taken).
// High-resolution wheels and touchpads add their small steps up to whole notches
// (cWheelNotches). The hooks live as long as the widgets they watch.
#pragma once

#include <QObject>

#include <array>
#include <functional>

class QAbstractSlider;
class QWidget;

namespace mHook {

void HookMainWindow(QWidget* Window, std::function<void(int Notch)> OnNotch);
void HookFilterParams(const std::array<QWidget*, 3>& Frames,
                      const std::array<QAbstractSlider*, 3>& Params);

} // namespace mHook
