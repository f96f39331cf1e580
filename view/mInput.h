// mInput: mouse buttons and modifier keys as the controls' events report them.
//
//   Button: 1 left, 2 right, 4 middle (a move reports the buttons held, or'ed together)
//   Shift:  1 Shift, 2 Ctrl, 4 Alt
#pragma once

#include <Qt>

namespace mInput {

inline int ButtonsCode(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) |
           (b & Qt::MiddleButton ? 4 : 0);
}

inline int ButtonCode(Qt::MouseButton b) {
    return ButtonsCode(b);
}

inline int ShiftCode(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

} // namespace mInput
