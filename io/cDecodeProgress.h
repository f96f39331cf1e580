// cDecodeProgress: how far a decode into a picture's cells has got, for a viewer on another
// thread that shows the picture as it comes.
//
// A reader that publishes its rows begins it once it has the cells (Begin, through its
// target), and the target ends it before the cells are freed, made again or changed by anything
// but the reader (End); a reader that never begins it is shown once done. Between the two the
// reader publishes
// how far it has got: Publish(rows, pass), a release store made after those rows are written,
// rows counted in the order the file gives them (from the top, or from the bottom for a
// bottom-up file); or a span growing out from the rows the viewer wants first (ShowFirst,
// PublishPart). An interlaced file writes its passes over the whole picture, each coarse
// pass replicated into its blocks, so once the first pass is through every row shows (coarser);
// a reader that writes rows already shown does so holding Lock(), which keeps the viewer out.
//
//   decoder thread                           viewer thread
//   target.TrueColour() ... Begin            if (p.Reached() != seen) {
//   write rows 0..9, Publish(10)                 auto lock = p.Lock();
//   ...                                          cShown s = p.Shown(); draw rows [s.Top, s.Bottom)
//   target.Finish() ... End                  }
//
// No Qt; the viewer reads only rows published, under the lock.
#pragma once

#include "image/cDIB.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class cDecodeProgress {
  public:
    // Adam7's seven passes; a plain file has one.
    static constexpr int kMaxPasses = 7;

    // ---- the decoder's side ----

    // Cells now hold the picture being written (nothing published yet); FromBottom for rows
    // that come bottom row first. Passes: 1, or 7 for Adam7.
    void Begin(const cDIB& Cells, bool FromBottom, int Passes = 1);
    // Rows of Pass (from 0) written, in the file's order. Each call reaches at least as far
    // as the one before.
    void Publish(int Rows, int Pass = 0) {
        const std::int64_t reached = std::int64_t(Pass) * m_height + Rows;
        m_reached.store(reached, std::memory_order_release);
        if (m_observer) m_observer(*this);
    }
    // Rows [Top, Bottom) written, for a reader that writes them from some row out (the rows a
    // viewer wants first, FirstRows): each call spans those of the call before.
    void PublishPart(int Top, int Bottom) {
        m_top.store(Top, std::memory_order_release);
        Publish(Bottom - Top);
    }
    // The rows [Top, Bottom) of a Width x Height picture that the viewer wants first, when it
    // wants any (ShowFirst).
    bool FirstRows(int Width, int Height, int& Top, int& Bottom) const {
        return m_first && m_first(Width, Height, Top, Bottom) && Top < Bottom;
    }
    // Called on the decoding thread after every Publish, before the reader goes on (and maybe
    // while it holds Lock()): what a test sees at each step. Set before the decode starts.
    void Observe(std::function<void(const cDecodeProgress&)> Observer) {
        m_observer = std::move(Observer);
    }
    // The picture's colour profile, as soon as the reader has it (empty: sRGB); a picture that
    // the opener will turn (an EXIF orientation) is not worth showing as stored.
    void SetLooks(std::vector<std::uint8_t> Icc, bool Turned);
    // The cells are no longer the viewer's to read (freed, made again or turned next).
    void End();
    // The load has ended: no cells will come (for WaitForCells).
    void Close();

    // ---- the viewer's side ----

    // The rows [Top, Bottom) the viewer shows first of a Width x Height picture, for a reader
    // that can decode them ahead of the others (false: none); set before the decode starts.
    using cFirstRows = std::function<bool(int Width, int Height, int& Top, int& Bottom)>;
    void ShowFirst(cFirstRows Rows) { m_first = std::move(Rows); }

    // Grows as the decode goes (0 before Begin): a changed value means more to show.
    std::int64_t Reached() const { return m_reached.load(std::memory_order_acquire); }
    // The share of the decode done, in thousandths, weighing each pass by its pixels.
    int Permille() const;
    // What may be read while Lock() is held: rows [Top, Bottom) of Cells, counted from the top;
    // Cells null when there is nothing to show.
    struct cShown {
        const cDIB* Cells = nullptr;
        int Top = 0, Bottom = 0;
        int Passes = 1;
        const std::vector<std::uint8_t>* Icc = nullptr;
    };
    // Held by the viewer while it reads the cells, and by a reader while it writes rows already
    // published.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock(m_mutex); }
    cShown Shown() const;
    // Waits until the reader has offered its cells (Begin) or the load has closed; true when it
    // offered them (they may have ended since: Shown says).
    bool WaitForCells();

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_offered; // Begin or Close
    bool m_begun = false, m_closed = false;
    const cDIB* m_cells = nullptr;
    int m_height = 1;
    int m_passes = 1;
    bool m_fromBottom = false;
    bool m_turned = false;
    std::vector<std::uint8_t> m_icc;
    std::atomic<std::int64_t> m_reached{0};
    std::atomic<int> m_top{0}; // the span's first row (PublishPart)
    cFirstRows m_first;
    std::function<void(const cDecodeProgress&)> m_observer;
};
