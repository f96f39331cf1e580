/*
 * Turns window places stored in twips into pixel frames that suit the connected screens:
 * FrameFromTwips converts the four numbers with Pixels, then OntoAScreen shrinks or moves the
 * frame where needed.
 */
#include "view/mPlacement.h"

#include "app/mSettings.h"
#include "image/mMath.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace mPlacement {

bool ClientPlaces() {
    return !QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

int Pixels(float Twips) {
    const double v = double(Twips) / mSettings::kTwipsPerPixel;
    // NaN and the infinities become 0; the clamp comes before the rounding, so a huge number ends
    // at 100000 and still fits an int.
    return std::isfinite(v) ? mMath::RoundHalfEven(std::clamp(v, -100000.0, 100000.0)) : 0;
}

QRect OntoAScreen(QRect Frame) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return Frame;
    // The screen it shows most on; else the nearest.
    const QScreen* on = nullptr;
    // Stays 0 when the frame overlaps no screen, which the tests on !most below rely on.
    qint64 most = 0;
    for (const QScreen* s : screens) {
        const QRect common = s->availableGeometry() & Frame;
        const qint64 area = qint64(common.width()) * common.height();
        if (!common.isEmpty() && area > most) most = area, on = s;
    }
    qint64 best = -1;
    for (const QScreen* s : on ? QList<QScreen*>() : screens) {
        const QRect a = s->availableGeometry();
        // The gap along each axis is 0 where the spans overlap; the squares add up to the squared
        // distance, and the first of equally near screens wins.
        const qint64 dx = std::max({0, a.left() - Frame.right(), Frame.left() - a.right()});
        const qint64 dy = std::max({0, a.top() - Frame.bottom(), Frame.top() - a.bottom()});
        if (best < 0 || dx * dx + dy * dy < best) best = dx * dx + dy * dy, on = s;
    }
    // No larger than that screen; a side that was cut, or a frame off every screen, is moved
    // onto it.
    const QRect a = on->availableGeometry();
    const QSize wanted = Frame.size();
    // Cut before the clamps below, whose upper bound would fall under the lower one for a frame
    // larger than the screen.
    Frame.setSize(wanted.boundedTo(a.size()));
    if (!most || Frame.width() < wanted.width())
        Frame.moveLeft(std::clamp(Frame.left(), a.left(), a.right() - Frame.width() + 1));
    if (!most || Frame.height() < wanted.height())
        Frame.moveTop(std::clamp(Frame.top(), a.top(), a.bottom() - Frame.height() + 1));
    return Frame;
}

QRect FrameFromTwips(float Left, float Top, float Width, float Height) {
    return OntoAScreen(
        QRect(Pixels(Left), Pixels(Top), std::max(1, Pixels(Width)), std::max(1, Pixels(Height))));
}

} // namespace mPlacement
