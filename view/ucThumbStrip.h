// ucThumbStrip: View > "Thumbnails", the strip of the folder's pictures under the canvas, in
// the folder walk's order, the picture shown marked. A click chooses a picture (Chosen).
//
// Thumbnails come from io/mThumbnailCache (the freedesktop cache, shared with other
// programs) on worker threads, never on the interface thread: a paint draws what has
// arrived and asks for what it sees, nearest the middle first, then a screen's width on
// either side. Only the cells in view are drawn and only those near them kept, so a folder
// of thousands scrolls as one of ten.
//
//   +------+------+======+------+------+---
//   | img1 | img2 |[img3]| img4 | img5 |     cells of kCell x kCell pixels, 4 apart
//   +------+------+======+------+------+---
//   <=============== scroll bar ===========>
#pragma once

#include <QHash>
#include <QImage>
#include <QWidget>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class QScrollBar;

class ucThumbStrip : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kCell = 128 + 8, kGap = 4;

    explicit ucThumbStrip(QWidget* parent = nullptr);
    ~ucThumbStrip() override;

    // The strip's height for its cells and scroll bar.
    int StripHeight() const;
    // The folder's pictures and the one shown (brought into view).
    void SetFiles(std::vector<std::string> Files, const std::string& Current);
    const std::vector<std::string>& Files() const { return m_files; }
    int CurrentIndex() const { return m_current; }
    // Whether a file's thumbnail has arrived; how many have.
    bool HasThumbnail(const std::string& File) const { return m_thumbs.contains(File); }
    int ThumbnailCount() const { return int(m_thumbs.size()); }
    // A file that changed: its thumbnail is made again when next seen.
    void Forget(const std::string& File);
    // The cell of file i, in the strip's coordinates (for tests: where to click).
    QRect CellRect(int i) const;

  signals:
    void Chosen(const QString& Path);
    // A thumbnail arrived (tests and the benchmark wait on it).
    void ThumbnailReady(const QString& Path);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void LayoutBar();
    // The files to make, nearest the middle of the view first; the rest are dropped.
    void Request();
    void Work();
    void Arrived(const std::string& File, const QImage& Thumb);

    QScrollBar* m_bar = nullptr;
    std::vector<std::string> m_files;
    QHash<std::string, int> m_index; // place of each file in m_files
    int m_current = -1;
    QHash<std::string, QImage> m_thumbs; // interface thread only
    std::set<std::string> m_failed;      // files that gave no thumbnail

    // Shared with the workers.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::string> m_queue; // what to make next
    std::set<std::string> m_making;  // taken by a worker
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
