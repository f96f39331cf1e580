#include "view/mDrawDIB.h"

#include "image/cDIB.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

void mDrawDIB::Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft) {
    if (!Picture.hDIB()) return;
    const QImage rows(Picture.lpBits(), Picture.Width(), Picture.Height(),
                      int(Picture.BytesPerScanLine()), QImage::Format_RGB32);
    Painter.save();
    Painter.setTransform(QTransform(1, 0, 0, -1, TopLeft.x(), TopLeft.y() + Picture.Height()),
                         true);
    Painter.drawImage(0, 0, rows);
    Painter.restore();
}

QColor mDrawDIB::WorkspaceColor() {
    return QColor(171, 171, 171);
}
