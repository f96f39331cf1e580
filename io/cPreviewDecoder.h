// cPreviewDecoder: decodes the file a preview asks for on a thread of its own, so walking a
// folder with the arrow keys never waits for a large picture.
//
// Only the newest request matters: a request replaces one still waiting, and a result whose
// ticket is no longer Latest() is stale; the owner drops it. Done runs on the decoding thread
// with the ticket, the picture (no image when the file could not be decoded) and the ICC
// profile the file carries (empty for none), for the preview's colours.
//
//   cPreviewDecoder decoder([&](unsigned ticket, std::unique_ptr<cDIB> dib,
//                               std::vector<std::uint8_t> icc) { post(...); });
//   unsigned t = decoder.Request("/pics/a.jpg");     later: if (t == decoder.Latest()) show
#pragma once

#include "image/cDIB.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class cPreviewDecoder {
  public:
    using Done = std::function<void(unsigned Ticket, std::unique_ptr<cDIB> Image,
                                    std::vector<std::uint8_t> Icc)>;

    explicit cPreviewDecoder(Done OnDone);
    // Waits for a decode under way (its result is not delivered) and stops the thread.
    ~cPreviewDecoder();
    cPreviewDecoder(const cPreviewDecoder&) = delete;
    cPreviewDecoder& operator=(const cPreviewDecoder&) = delete;

    unsigned Request(const std::string& sFilename);
    // Forgets a waiting request and makes every earlier ticket stale.
    void Cancel();
    unsigned Latest() const;

  private:
    void Run();

    Done m_done;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_pending;
    bool m_hasPending = false;
    bool m_stop = false;
    unsigned m_latest = 0;
    std::thread m_thread;
};
