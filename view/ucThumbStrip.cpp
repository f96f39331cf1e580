/*
 * Shows a row of thumbnails that worker threads make on demand. Each paint draws what has arrived
 * and ends in Request, which rebuilds the queue for the present view; a worker takes a file from
 * it, makes the image and posts it back to Arrived on the interface thread, which repaints. Only
 * the queue, the set of files being made and the stop flag are shared, all under m_lock; the file
 * list, the thumbnails and the failures belong to the interface thread.
 */
#include "view/ucThumbStrip.h"

#include "io/mThumbnailCache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// A thumbnail as a screen image: rows top-down, opaque.
QImage ToImage(const cDIB& DIB) {
    QImage image(DIB.Width(), DIB.Height(), QImage::Format_RGB32);
    for (int y = 0; y < DIB.Height(); ++y) {
        const std::uint32_t* from = DIB.Row(DIB.Height() - 1 - y);
        auto* to = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < DIB.Width(); ++x) to[x] = from[x] | 0xFF000000u;
    }
    return image;
}

// Kept: the thumbnails this many cells on either side of the view.
constexpr int kKeptCells = 150;

} // namespace

ucThumbStrip::ucThumbStrip(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Dark);
    m_bar = new QScrollBar(Qt::Horizontal, this);
    m_bar->setFocusPolicy(Qt::NoFocus); // the keys stay the canvas's (Page Down walks)
    m_bar->setSingleStep(kCell + kGap);
    connect(m_bar, &QScrollBar::valueChanged, this, [this] { update(); });
    // Half the hardware threads, from 2 to 6: 8 threads give 4 workers. The clamp also covers a
    // count of 0, which the library returns when it cannot tell.
    const int n = int(std::clamp(std::thread::hardware_concurrency() / 2, 2u, 6u));
    for (int i = 0; i < n; ++i) m_workers.emplace_back([this] { Work(); });
}

ucThumbStrip::~ucThumbStrip() {
    {
        // The flag is set under the lock so that a worker between testing it and going to sleep
        // cannot miss the wake-up. A worker busy with a thumbnail finishes it first, and the joins
        // wait for that, since the threads use members of this object.
        std::lock_guard<std::mutex> hold(m_lock);
        m_stop = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
}

int ucThumbStrip::StripHeight() const {
    return kCell + 2 * kGap + m_bar->sizeHint().height();
}

void ucThumbStrip::SetFiles(std::vector<std::string> Files, const std::string& Current) {
    m_files = std::move(Files);
    m_index.clear();
    // A file listed twice keeps its last place, as insert replaces the value.
    for (std::size_t i = 0; i < m_files.size(); ++i) m_index.insert(m_files[i], int(i));
    m_current = m_index.value(Current, -1);
    // Must come before setValue below, which is clamped to the range set here.
    LayoutBar();
    if (m_current >= 0) { // in view, in the middle when it was out of view
        const QRect cell = CellRect(m_current);
        if (cell.left() < 0 || cell.right() > width())
            m_bar->setValue(m_current * (kCell + kGap) - (width() - kCell) / 2);
    }
    update();
}

void ucThumbStrip::Forget(const std::string& File) {
    m_thumbs.remove(File);
    m_failed.erase(File);
    update();
}

QRect ucThumbStrip::CellRect(int i) const {
    return {kGap + i * (kCell + kGap) - m_bar->value(), kGap, kCell, kCell};
}

void ucThumbStrip::LayoutBar() {
    // Cell 0 starts kGap in and each cell takes 140 pixels with its gap, so 10 files need 4 + 1400
    // = 1404; in a width of 800 the bar runs from 0 to 604.
    const int h = m_bar->sizeHint().height();
    m_bar->setGeometry(0, height() - h, width(), h);
    const int total = kGap + int(m_files.size()) * (kCell + kGap);
    m_bar->setRange(0, std::max(0, total - width()));
    m_bar->setPageStep(std::max(1, width()));
}

void ucThumbStrip::resizeEvent(QResizeEvent*) {
    LayoutBar();
}

void ucThumbStrip::wheelEvent(QWheelEvent* event) {
    const QPoint d = event->angleDelta();
    // One wheel notch is an angle of 120 and moves one cell, 140 pixels. The horizontal angle
    // counts only when the vertical one is 0.
    m_bar->setValue(m_bar->value() - (d.y() ? d.y() : d.x()) * (kCell + kGap) / 120);
}

void ucThumbStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // x is measured from the left edge of cell 0 in the unscrolled row. With the bar at 0, a click
    // at 143 gives 139, whose remainder is past the 136 of the cell and so falls in the gap; 144
    // gives 140, the start of cell 1.
    const int x = int(event->position().x()) + m_bar->value() - kGap;
    const int i = x / (kCell + kGap);
    if (x < 0 || i >= int(m_files.size()) || x % (kCell + kGap) >= kCell) return;
    if (event->position().y() >= kGap + kCell) return;
    emit Chosen(QString::fromStdString(m_files[std::size_t(i)]));
}

void ucThumbStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int n = int(m_files.size());
    const int first = std::max(0, (m_bar->value() - kGap) / (kCell + kGap));
    const int last = std::min(n - 1, (m_bar->value() + width()) / (kCell + kGap));
    for (int i = first; i <= last; ++i) {
        const QRect cell = CellRect(i);
        const auto it = m_thumbs.constFind(m_files[std::size_t(i)]);
        if (it != m_thumbs.constEnd()) {
            const QImage& t = *it;
            p.drawImage(cell.left() + (kCell - t.width()) / 2,
                        cell.top() + (kCell - t.height()) / 2, t);
        } else {
            p.fillRect(cell.adjusted(20, 20, -20, -20), palette().color(QPalette::Mid));
        }
        if (i == m_current) {
            p.setPen(QPen(palette().color(QPalette::Highlight), 3));
            // Inset so that the 3 pixel pen stays within the cell.
            p.drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
    Request();
}

void ucThumbStrip::Request() {
    const int n = int(m_files.size());
    if (!isVisible() || n == 0) return;
    // The part-visible cell at the end is counted too: a width of 800 gives 800 / 140 + 1 = 6.
    const int perView = width() / (kCell + kGap) + 1;
    const int first = std::max(0, (m_bar->value() - kGap) / (kCell + kGap));
    const int middle = first + perView / 2;
    std::deque<std::string> wanted;
    // Outward from the middle of the view, as far as a view's width beyond either side.
    for (int d = 0; d <= perView / 2 + perView + 1; ++d)
        for (const int i : {middle + d, middle - d}) {
            if (i < 0 || i >= n || (d == 0 && i < middle)) continue;
            const std::string& f = m_files[std::size_t(i)];
            if (!m_thumbs.contains(f) && !m_failed.count(f)) wanted.push_back(f);
        }
    {
        std::lock_guard<std::mutex> hold(m_lock);
        // Replaced, not added to, so files that scrolled away before a worker took them are not
        // made. Files in m_making are left out, as a worker already has them.
        m_queue.clear();
        for (std::string& f : wanted)
            if (!m_making.count(f)) m_queue.push_back(std::move(f));
    }
    m_wake.notify_all();
    // Thumbnails far from the view make room.
    if (m_thumbs.size() > 4 * kKeptCells) {
        for (auto it = m_thumbs.begin(); it != m_thumbs.end();) {
            const int i = m_index.value(it.key(), -1);
            if (i < 0 || i < first - kKeptCells || i > first + perView + kKeptCells)
                it = m_thumbs.erase(it);
            else
                ++it;
        }
    }
}

void ucThumbStrip::Work() {
    for (;;) {
        std::string file;
        {
            std::unique_lock<std::mutex> hold(m_lock);
            m_wake.wait(hold, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) return;
            file = std::move(m_queue.front());
            // Leaving the queue and entering m_making happen under one lock, so Request finds the
            // file in one or the other.
            m_queue.pop_front();
            m_making.insert(file);
        }
        cDIB thumb;
        std::string error;
        // Run without the lock, so that a paint calling Request does not wait for a thumbnail
        // being made.
        const bool ok = mThumbnailCache::Get(file, mThumbnailCache::Size::Normal, thumb, error);
        const QImage image = ok ? ToImage(thumb) : QImage();
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_making.erase(file);
        }
        // Dropped by Qt if the strip is gone by then.
        QMetaObject::invokeMethod(
            this, [this, file, image] { Arrived(file, image); }, Qt::QueuedConnection);
    }
}

void ucThumbStrip::Arrived(const std::string& File, const QImage& Thumb) {
    // A null image marks failure. The file is then not asked for again until Forget removes it
    // from m_failed.
    if (Thumb.isNull())
        m_failed.insert(File);
    else
        m_thumbs.insert(File, Thumb);
    update();
    emit ThumbnailReady(QString::fromStdString(File));
}
