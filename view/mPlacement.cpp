/*
 * Turns stored twips into a pixel frame that shows on a screen: each number is made finite and
 * bounded first, then the whole frame is moved only if no screen shows any of it.
 */
#include "view/mPlacement.h"

#include "app/mSettings.h"
#include "image/mMath.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mPlacement {

int Pixels(float Twips) {
    const double v = double(Twips) / mSettings::kTwipsPerPixel;
    // NaN and infinity become 0; the bound keeps the sums of position and size below within int.
    return std::isfinite(v) ? mMath::RoundHalfEven(std::clamp(v, -100000.0, 100000.0)) : 0;
}

QRect OntoAScreen(QRect Frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return Frame;
    for (const QScreen* s : screens)
        if (s->availableGeometry().intersects(Frame)) return Frame;
    const QScreen* nearest = screens.front();
    qint64 best = -1;
    for (const QScreen* s : screens) {
        const QRect a = s->availableGeometry();
        // The gap along one axis, 0 where frame and screen overlap in it.
        const qint64 dx = std::max({0, a.left() - Frame.right(), Frame.left() - a.right()});
        const qint64 dy = std::max({0, a.top() - Frame.bottom(), Frame.top() - a.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, nearest = s;
    }
    const QRect a = nearest->availableGeometry();
    // Shrunk before moving, or clamp's upper bound could fall below its lower. On a screen from 0
    // to 1919, a width of 800 allows lefts up to 1120.
    Frame.setSize(Frame.size().boundedTo(a.size()));
    Frame.moveLeft(std::clamp(Frame.left(), a.left(), a.right() - Frame.width() + 1));
    Frame.moveTop(std::clamp(Frame.top(), a.top(), a.bottom() - Frame.height() + 1));
    return Frame;
}

QRect FrameFromTwips(float Left, float Top, float Width, float Height) {
    return OntoAScreen(
        QRect(Pixels(Left), Pixels(Top), std::max(1, Pixels(Width)), std::max(1, Pixels(Height))));
}

} // namespace mPlacement
