/*
 * Runs one worker thread that sleeps until a request is pending, decodes it unlocked and hands the
 * result to the callback. Request, Cancel and the destructor raise the ticket counter under the
 * mutex, which is how a decode under way is found to be out of date.
 */
#include "io/cPreviewDecoder.h"

#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/mGDIpEx.h"

// m_thread is declared last, so the members Run uses exist before it starts.
cPreviewDecoder::cPreviewDecoder(Done OnDone)
    : m_done(std::move(OnDone)), m_thread([this] { Run(); }) {}

cPreviewDecoder::~cPreviewDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        ++m_latest;
    }
    m_wake.notify_one();
    m_thread.join();
}

unsigned cPreviewDecoder::Request(const std::string& sFilename) {
    unsigned ticket;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending = sFilename;
        m_hasPending = true;
        ticket = ++m_latest;
    }
    m_wake.notify_one();
    return ticket;
}

void cPreviewDecoder::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hasPending = false;
    ++m_latest;
}

unsigned cPreviewDecoder::Latest() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_latest;
}

void cPreviewDecoder::Run() {
    for (;;) {
        std::string file;
        unsigned ticket;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || m_hasPending; });
            if (m_stop) return;
            file = std::move(m_pending);
            m_hasPending = false;
            // Taken under the same lock as the file, so this is the ticket Request returned for
            // it.
            ticket = m_latest;
        }
        // Previews always come through the codec bridge, as 32-bit pictures.
        auto image = std::make_unique<cDIB>();
        cPicture picture;
        std::string error;
        if (mGDIpEx::LoadPictureGDIp(file, picture, error)) {
            cDIBPal pal;
            cDIBDither dither;
            image->CreateFromStdPicture(picture, pal, dither);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            if (ticket != m_latest) continue; // superseded while decoding
        }
        // Called without the lock, so the callback may call Latest. A newer request can still slip
        // in here, so the receiver must compare tickets again.
        m_done(ticket, std::move(image));
    }
}
