#include "view/mResources.h"

#include "view/mDevicePixels.h"

#include <QGuiApplication>
#include <QHash>
#include <QPixmap>
#include <QString>

#include <cstring>

// The resources live in a static library: nothing would pull them into a program unless
// something named them. (Q_INIT_RESOURCE must stand outside any namespace.)
static void InitResources() {
    // The static's initialiser runs once, so each loader can call this freely.
    static const bool done = [] {
        Q_INIT_RESOURCE(view);
        return true;
    }();
    (void)done;
}

namespace {

struct sCursorDef {
    const char* name;
    QPoint hotSpot;
};
constexpr sCursorDef kCursors[] = {{mResources::kHandOver, {4, 1}},
                                   {mResources::kHandCatch, {4, 1}},
                                   {mResources::kPickColor, {9, 23}}};

const sCursorDef* FindCursor(const char* Name) {
    for (const sCursorDef& c : kCursors)
        if (std::strcmp(c.name, Name) == 0) return &c;
    return nullptr;
}

} // namespace

QImage mResources::Bitmap(const char* Name) {
    InitResources();
    return QImage(QStringLiteral(":/pixmoor/%1.bmp").arg(QLatin1String(Name)));
}

QPoint mResources::HotSpot(const char* Name) {
    const sCursorDef* c = FindCursor(Name);
    return c ? c->hotSpot : QPoint();
}

QCursor mResources::Cursor(const char* Name) {
    const sCursorDef* c = FindCursor(Name);
    if (!c) return QCursor(Qt::ArrowCursor);
    // Drawn at the whole multiple of its pixels nearest the screen's ratio.
    const int scale = mDevicePixels::ArtScale(qGuiApp->devicePixelRatio());
    static QHash<QString, QCursor> made;
    const QString key = QLatin1String(Name) + QLatin1Char('@') + QString::number(scale);
    auto it = made.find(key);
    if (it == made.end()) {
        InitResources();
        const QPixmap picture(QStringLiteral(":/pixmoor/%1.png").arg(QLatin1String(Name)));
        QPixmap art =
            picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        art.setDevicePixelRatio(scale);
        it = made.insert(key, QCursor(art, c->hotSpot.x(), c->hotSpot.y()));
    }
    return *it;
}
