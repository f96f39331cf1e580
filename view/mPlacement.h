// mPlacement: where a window comes back from the places the settings keep in twips. A
// hand-edited file may hold any number, and the screen a window was closed on may be gone.
#pragma once

#include <QRect>

namespace mPlacement {

// Whether the desktop lets a program put its windows and the pointer where it likes: X11 does;
// a Wayland compositor places windows itself (Qt then passes a move on to nobody) and keeps
// the pointer where the user put it.
bool ClientPlaces();

// Twips to whole pixels, held within what any desktop can be.
int Pixels(float Twips);

// The frame made no larger than the screen it shows most on, where it stays (a side that had
// to be cut is moved onto the screen); a frame on no screen is moved onto the nearest one.
QRect OntoAScreen(QRect Frame);

// A window's stored frame in pixels, at least one each way, put onto a screen.
QRect FrameFromTwips(float Left, float Top, float Width, float Height);

} // namespace mPlacement
