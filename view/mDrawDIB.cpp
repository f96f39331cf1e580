#include "view/mDrawDIB.h"

#include "image/mMath.h"
#include "image/mParallel.h"

#include <QApplication>
#include <QClipboard>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <vector>

QImage mDrawDIB::Wrap(const cDIB& DIB) {
    if (!DIB.hDIB()) return {};
    return QImage(DIB.lpBits(), DIB.Width(), DIB.Height(), qsizetype(DIB.BytesPerScanLine()),
                  QImage::Format_RGB32);
}

// Whole-pixel blocks: Qt's own scaling is exact at whole factors.
static void Blocks(const cDIB& DIB, QPainter& Painter, const QRect& Dst, const QRect& Src) {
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
    Painter.setTransform(QTransform(1, 0, 0, -1, 0, dst.top() + dst.bottom()), true);
    Painter.drawImage(dst, mDrawDIB::Wrap(DIB), src);
    Painter.restore();
}

void mDrawDIB::Stretch(const cDIB& DIB, QPainter& Painter, const QRect& Dst, const QRect& Src) {
    if (!DIB.hDIB() || Src.isEmpty() || Dst.isEmpty()) return;
    const bool whole = Dst.width() % Src.width() == 0 && Dst.height() % Src.height() == 0;
    if (whole || Painter.transform().type() > QTransform::TxTranslate) {
        Blocks(DIB, Painter, Dst, Src);
        return;
    }
    // Other ratios sample as the program's stretch does (Qt's fixed-point stepping picks a
    // neighbouring pixel now and then): only the part that will be seen, gathered top-down into
    // a scratch image kept between paints, then copied one to one.
    QRect seen = Dst;
    if (Painter.hasClipping()) seen &= Painter.clipBoundingRect().toAlignedRect();
    if (Painter.device())
        seen &= Painter.transform().inverted().mapRect(
            QRect(0, 0, Painter.device()->width(), Painter.device()->height()));
    if (seen.isEmpty()) return;
    static QImage scratch;
    if (scratch.size() != seen.size()) scratch = QImage(seen.size(), QImage::Format_RGB32);
    if (scratch.isNull()) return;
    const int x0 = seen.x() - Dst.x(), y0 = seen.y() - Dst.y();
    std::vector<int> cols(std::size_t(seen.width()));
    for (int i = 0; i < seen.width(); ++i)
        cols[std::size_t(i)] = mMath::CentreSample(Src.x(), Src.width(), Dst.width(), x0 + i);
    const int w = DIB.Width(), h = DIB.Height();
    // The columns that fall inside the picture form one run (the samples only grow).
    const int iA = int(std::lower_bound(cols.begin(), cols.end(), 0) - cols.begin());
    const int iB = int(std::lower_bound(cols.begin(), cols.end(), w) - cols.begin());
    std::uint8_t* const bits = scratch.bits();
    const qsizetype stride = scratch.bytesPerLine();
    const int sw = seen.width();
    mParallel::ForRows(
        seen.height(),
        [&](int b0, int b1) {
            for (int j = b0; j < b1; ++j) {
                auto* d = reinterpret_cast<std::uint32_t*>(bits + j * stride);
                const int sr = mMath::CentreSample(Src.y(), Src.height(), Dst.height(), y0 + j);
                if (sr < 0 || sr >= h) {
                    std::fill(d, d + sw, 0xFF000000u);
                    continue;
                }
                const std::uint32_t* s = DIB.Row(h - 1 - sr);
                std::fill(d, d + iA, 0xFF000000u);
                for (int i = iA; i < iB; ++i) d[i] = s[cols[std::size_t(i)]] | 0xFF000000u;
                std::fill(d + iB, d + sw, 0xFF000000u);
            }
        },
        {}, mParallel::BandRowsFor(sw));
    Painter.drawImage(seen.topLeft(), scratch);
}

void mDrawDIB::Draw(QPainter& Painter, const cDIB& Picture, QPoint TopLeft) {
    Stretch(Picture, Painter, QRect(TopLeft, QSize(Picture.Width(), Picture.Height())),
            QRect(0, 0, Picture.Width(), Picture.Height()));
}

QColor mDrawDIB::WorkspaceColor() {
    return QColor(171, 171, 171);
}

QImage mDrawDIB::ToQImage(const cDIB& DIB) {
    if (!DIB.hDIB()) return {};
    QImage out(DIB.Width(), DIB.Height(), QImage::Format_RGB32);
    if (out.isNull()) return {};
    for (int y = 0; y < DIB.Height(); ++y) {
        const std::uint32_t* src = DIB.Row(DIB.Height() - 1 - y);
        auto* dst = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < DIB.Width(); ++x) dst[x] = src[x] | 0xFF000000u;
    }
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

void mDrawDIB::CopyToClipboard(const cDIB& DIB) {
    const QImage image = ToQImage(DIB);
    if (image.isNull()) return;
    QApplication::clipboard()->setImage(image);
}
