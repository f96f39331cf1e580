#include "view/mDrawDIB.h"

#include "image/mMath.h"
#include "image/mParallel.h"

#include <QApplication>
#include <QClipboard>
#include <QColorSpace>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cstdint>
#include <vector>

QImage mDrawDIB::Wrap(const cDIB& DIB) {
    if (!DIB.hDIB()) return {};
    return QImage(DIB.lpBits(), DIB.Width(), DIB.Height(), qsizetype(DIB.BytesPerScanLine()),
                  QImage::Format_RGB32);
}

// Whether the painter draws into pixels with an alpha channel. A Wayland window's buffer is
// premultiplied ARGB, where X11's and the offscreen platform's are RGB32.
static bool TargetHasAlpha(const QPainter& Painter) {
    const QPaintEngine* engine = Painter.paintEngine();
    const QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!device) return false;
    if (device->devType() == QInternal::Image)
        return static_cast<const QImage*>(device)->hasAlphaChannel();
    if (device->devType() == QInternal::Pixmap)
        return static_cast<const QPixmap*>(device)->hasAlphaChannel();
    return false;
}

// Qt's own drawing, through the flip: exact one to one (and whatever a painter that scales by
// itself asks for); through Colours, a converted copy of the part drawn.
static void QtDraw(const cDIB& DIB, QPainter& Painter, const QRect& Dst, const QRect& Src,
                   const cIccTransform* Colours) {
    // Keep only the source inside the image, and the destination that shows it.
    const QRect inside = Src.intersected(QRect(0, 0, DIB.Width(), DIB.Height()));
    if (inside.isEmpty()) return;
    const double sx = double(Dst.width()) / Src.width();
    const double sy = double(Dst.height()) / Src.height();
    const QRectF dst(Dst.x() + (inside.x() - Src.x()) * sx, Dst.y() + (inside.y() - Src.y()) * sy,
                     inside.width() * sx, inside.height() * sy);
    // Memory row r is device row Height - 1 - r: flip about the destination's middle.
    const QRectF src(inside.x(), DIB.Height() - inside.y() - inside.height(), inside.width(),
                     inside.height());
    Painter.save();
    Painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (Colours && !Colours->IsIdentity()) {
        QImage part(inside.width(), inside.height(), QImage::Format_RGB32);
        for (int y = 0; y < part.height(); ++y)
            Colours->Convert(DIB.Row(DIB.Height() - 1 - inside.y() - y) + inside.x(),
                             reinterpret_cast<std::uint32_t*>(part.scanLine(y)), part.width());
        Painter.drawImage(dst, part);
    } else {
        Painter.setTransform(QTransform(1, 0, 0, -1, 0, dst.top() + dst.bottom()), true);
        Painter.drawImage(dst, mDrawDIB::Wrap(DIB), src);
    }
    Painter.restore();
    // The wrapped buffer's reserved byte 0 is copied as it is: on an ARGB target the picture
    // would be transparent (a compositor then blends it with whatever lies behind the window).
    // Opaque black laid under it sets the alpha and leaves the colours as they are.
    if (TargetHasAlpha(Painter)) {
        Painter.save();
        Painter.setCompositionMode(QPainter::CompositionMode_DestinationOver);
        Painter.fillRect(dst, Qt::black);
        Painter.restore();
    }
}

namespace {

// The samples of the seen span [seen0, seen0 + n) of a destination span of dw pixels showing a
// source span of sw pixels from sx, those inside [0, size) only (one run, as samples only
// grow); seen0 and n are narrowed to them.
std::vector<int> Samples(int sx, int sw, int dw, int dst0, int& seen0, int& n, int size) {
    std::vector<int> at;
    at.reserve(std::size_t(std::max(n, 0)));
    int first = seen0;
    for (int i = 0; i < n; ++i) {
        const int s = mMath::CentreSample(sx, sw, dw, seen0 - dst0 + i);
        if (s < 0) first = seen0 + i + 1;
        if (s < 0 || s >= size) continue;
        at.push_back(s);
    }
    seen0 = first;
    n = int(at.size());
    return at;
}

} // namespace

void mDrawDIB::Stretch(const cDIB& DIB, QPainter& Painter, const QRect& Dst, const QRect& Src,
                       const cIccTransform* Colours) {
    if (!DIB.hDIB() || Src.isEmpty() || Dst.isEmpty()) return;
    if (Dst.size() == Src.size() || Painter.deviceTransform().type() > QTransform::TxTranslate) {
        QtDraw(DIB, Painter, Dst, Src, Colours);
        return;
    }
    if (Colours && Colours->IsIdentity()) Colours = nullptr;
    // Scaled, sampled as the program's stretch does, at whole factors too: Qt's fixed-point
    // stepping drifts, so far from the destination's left edge (a wide window at zoom 22) a
    // block starts a pixel early. Only the part that will be seen is gathered, top-down into
    // a scratch image kept between paints, one row for each run of seen rows that show the
    // same picture row; each row is then drawn one to one, tiled down its run.
    QRect seen = Dst;
    if (Painter.hasClipping()) seen &= Painter.clipBoundingRect().toAlignedRect();
    if (Painter.device())
        seen &= Painter.transform().inverted().mapRect(
            QRect(0, 0, Painter.device()->width(), Painter.device()->height()));
    if (seen.isEmpty()) return;
    int left = seen.x(), width = seen.width(), top = seen.y(), height = seen.height();
    const std::vector<int> cols =
        Samples(Src.x(), Src.width(), Dst.width(), Dst.x(), left, width, DIB.Width());
    const std::vector<int> rows =
        Samples(Src.y(), Src.height(), Dst.height(), Dst.y(), top, height, DIB.Height());
    if (width == 0 || height == 0) return;
    std::vector<int> runTop; // the first seen row of each run, and the end
    for (int j = 0; j < height; ++j)
        if (j == 0 || rows[std::size_t(j)] != rows[std::size_t(j) - 1]) runTop.push_back(j);
    const int runs = int(runTop.size());
    runTop.push_back(height);

    static QImage scratch;
    if (scratch.width() != width || scratch.height() != runs)
        scratch = QImage(width, runs, QImage::Format_RGB32);
    if (scratch.isNull()) return;
    std::uint8_t* const bits = scratch.bits();
    const qsizetype stride = scratch.bytesPerLine();
    mParallel::ForRows(
        runs,
        [&](int k0, int k1) {
            for (int k = k0; k < k1; ++k) {
                auto* d = reinterpret_cast<std::uint32_t*>(bits + k * stride);
                const std::uint32_t* s =
                    DIB.Row(DIB.Height() - 1 - rows[std::size_t(runTop[std::size_t(k)])]);
                for (int i = 0; i < width; ++i) d[i] = s[cols[std::size_t(i)]] | 0xFF000000u;
                if (Colours) Colours->Convert(d, d, width);
            }
        },
        {}, mParallel::BandRowsFor(width));
    if (runs == height) {
        Painter.drawImage(left, top, scratch);
        return;
    }
    const QPoint origin = Painter.brushOrigin();
    for (int k = 0; k < runs; ++k) {
        const int y = top + runTop[std::size_t(k)];
        const QImage row(scratch.constBits() + k * stride, width, 1, stride, QImage::Format_RGB32);
        Painter.setBrushOrigin(left, y);
        Painter.fillRect(QRect(left, y, width, runTop[std::size_t(k) + 1] - runTop[std::size_t(k)]),
                         QBrush(row));
    }
    Painter.setBrushOrigin(origin);
}

void mDrawDIB::Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft) {
    Stretch(Picture, Painter, QRect(TopLeft, QSize(Picture.Width(), Picture.Height())),
            QRect(0, 0, Picture.Width(), Picture.Height()));
}

void mDrawDIB::Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft,
                    const cIccTransform* Colours) {
    if (!Colours || Colours->IsIdentity())
        Draw(Painter, Picture, TopLeft);
    else
        Painter.drawImage(TopLeft, ToQImage(Picture, Colours));
}

void mDrawDIB::InDevicePixels(QPainter& Painter, QPointF Origin) {
    const QTransform logical = Painter.deviceTransform();
    const double ratio = logical.m11();
    const QPointF at = logical.map(Origin), zero = logical.map(QPointF(0, 0));
    const QPointF shift =
        QPointF(mMath::RoundHalfEven(at.x()), mMath::RoundHalfEven(at.y())) - zero;
    Painter.setWorldTransform(
        QTransform(1 / ratio, 0, 0, 1 / ratio, shift.x() / ratio, shift.y() / ratio));
}

QColor mDrawDIB::WorkspaceColor() {
    return QColor(171, 171, 171);
}

QImage mDrawDIB::ToQImage(const cDIB& DIB, const cIccTransform* Colours) {
    if (!DIB.hDIB()) return {};
    QImage out(DIB.Width(), DIB.Height(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    if (Colours && Colours->IsIdentity()) Colours = nullptr;
    mParallel::ForRows(
        DIB.Height(),
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                const std::uint32_t* src = DIB.Row(DIB.Height() - 1 - y);
                auto* dst = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
                for (int x = 0; x < DIB.Width(); ++x) dst[x] = src[x] | 0xFF000000u;
                if (Colours) Colours->Convert(dst, dst, DIB.Width());
            }
        },
        {}, mParallel::BandRowsFor(DIB.Width()));
    return out;
}

bool mDrawDIB::FromQImage(cDIB& DIB, const QImage& Image) {
    if (Image.isNull()) return false;
    const QImage rgb = Image.convertToFormat(QImage::Format_RGB32);
    cDIB fresh;
    if (rgb.isNull() || !fresh.Create(rgb.width(), rgb.height(), 0)) return false;
    for (int y = 0; y < fresh.Height(); ++y) {
        const auto* src = reinterpret_cast<const std::uint32_t*>(rgb.constScanLine(y));
        std::uint32_t* dst = fresh.Row(fresh.Height() - 1 - y);
        for (int x = 0; x < fresh.Width(); ++x) dst[x] = src[x] & 0x00FFFFFFu;
    }
    DIB.Swap(fresh);
    return true;
}

void mDrawDIB::CopyToClipboard(const cDIB& DIB, const std::vector<std::uint8_t>& Icc) {
    QImage image = ToQImage(DIB);
    if (image.isNull()) return;
    if (!Icc.empty())
        image.setColorSpace(QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(Icc.data()), qsizetype(Icc.size()))));
    QApplication::clipboard()->setImage(image);
}
