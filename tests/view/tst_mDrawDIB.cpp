// Drawing a cDIB: every ratio samples as the program's stretch does, only where the painter
// draws, and nothing where the source rectangle leaves the picture; on a target with an alpha
// channel (a Wayland window's buffer) everything drawn is opaque.
#include "image/mMath.h"
#include "tests/view/mViewTest.h"
#include "view/mDrawDIB.h"

#include <QPainter>
#include <QTest>

#include <utility>

// Draws a filled picture through mDrawDIB::Stretch into an image and checks the result pixel by
// pixel. The data slot crosses eight rectangle cases with two image formats. For each pixel inside
// the drawn area the test slot works out, with mMath::CentreSample, which picture cell belongs
// there; everywhere else the starting colour must survive.
Q_DECLARE_METATYPE(QRect)
Q_DECLARE_METATYPE(QImage::Format)

namespace {
constexpr std::uint32_t kUntouched = 0xFF00FFu;
} // namespace

class tst_mDrawDIB : public QObject {
    Q_OBJECT

  private slots:
    void stretchSamplesEveryRatio_data();
    void stretchSamplesEveryRatio();
};

void tst_mDrawDIB::stretchSamplesEveryRatio_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("target");
    QTest::addColumn<QRect>("dst");
    QTest::addColumn<QRect>("src");
    QTest::addColumn<QRect>("clip"); // none when null
    QTest::addColumn<QImage::Format>("format");
    const QSize pic(20, 15), small(120, 90);
    for (const auto& [format, name] :
         {std::pair{QImage::Format_RGB32, "RGB32"},
          std::pair{QImage::Format_ARGB32_Premultiplied, "premultiplied ARGB"}}) {
        auto row = [name](const char* what) {
            // newRow returns a reference, which the lambda's deduced return type would turn into a
            // copy, so the address is returned and each case streams into *row(...).
            return &QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(what, name)));
        };
        *row("one to one, moved") << pic << small << QRect(7, 3, 10, 10) << QRect(5, 5, 10, 10)
                                  << QRect() << format;
        *row("enlarged by 47/20 and 12/5")
            << pic << small << QRect(3, 2, 47, 36) << QRect(0, 0, 20, 15) << QRect() << format;
        *row("shrunk by an odd ratio")
            << pic << small << QRect(1, 1, 9, 7) << QRect(0, 0, 20, 15) << QRect() << format;
        *row("source past every edge")
            << pic << small << QRect(0, 0, 52, 38) << QRect(-3, -2, 26, 19) << QRect() << format;
        *row("destination past the target")
            << pic << small << QRect(-17, -9, 160, 120) << QRect(0, 0, 20, 15) << QRect() << format;
        *row("clipped") << pic << small << QRect(0, 0, 100, 75) << QRect(0, 0, 20, 15)
                        << QRect(13, 11, 31, 17) << format;
        *row("one to one, clipped") << pic << small << QRect(4, 4, 20, 15) << QRect(0, 0, 20, 15)
                                    << QRect(9, 6, 7, 30) << format;
        // A block stays 22 pixels wide two thousand pixels from where the drawing starts.
        *row("zoom 22, long span")
            << QSize(150, 15) << QSize(2000, 50) << QRect(-1000, 0, 3300, 330)
            << QRect(0, 0, 150, 15) << QRect() << format;
    }
}

void tst_mDrawDIB::stretchSamplesEveryRatio() {
    QFETCH(QSize, picture);
    QFETCH(QSize, target);
    QFETCH(QRect, dst);
    QFETCH(QRect, src);
    QFETCH(QRect, clip);
    QFETCH(QImage::Format, format);
    cDIB dib;
    mViewTest::Fill(dib, picture.width(), picture.height());
    QImage out(target, format);
    // QColor(QRgb) ignores the alpha byte and makes the colour opaque. Without that the undrawn
    // pixels of the premultiplied format would start transparent and fail the opacity check below.
    out.fill(QColor(QRgb(kUntouched)));
    {
        // The inner scope ends the painter before the image's pixels are read.
        QPainter painter(&out);
        if (!clip.isNull()) painter.setClipRect(clip);
        mDrawDIB::Stretch(dib, painter, dst, src);
    }
    const QRect drawn = clip.isNull() ? dst : dst & clip;
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x) {
            std::uint32_t want = kUntouched;
            if (drawn.contains(x, y)) {
                const int sx = mMath::CentreSample(src.x(), src.width(), dst.width(), x - dst.x());
                const int sy =
                    mMath::CentreSample(src.y(), src.height(), dst.height(), y - dst.y());
                // In the row with the source past every edge, 26 columns from -3 fill 52 pixels,
                // two each. So x 0 to 5 fall on columns -3 to -1 and must keep the starting
                // colour.
                if (sx >= 0 && sx < dib.Width() && sy >= 0 && sy < dib.Height())
                    want = mViewTest::Cell(sx, sy);
            }
            if (mViewTest::Rgb(out, x, y) != want)
                QFAIL(qPrintable(mViewTest::Mismatch(out, x, y, want)));
            // Checked on undrawn pixels too. It can fail just for the premultiplied format, as
            // RGB32 reads back with alpha 255 whatever was written.
            if (qAlpha(out.pixel(x, y)) != 255)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is not opaque").arg(x).arg(y)));
        }
}

QTEST_MAIN(tst_mDrawDIB)
#include "tst_mDrawDIB.moc"
