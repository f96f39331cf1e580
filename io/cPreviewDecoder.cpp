/*
 * Runs a single worker thread that turns file names into decoded pictures. Request leaves a name
 * in a one-place slot and returns a ticket; Run takes the name, decodes it without holding the
 * lock, and hands the result to Done if no newer ticket was issued meanwhile. The mutex guards the
 * slot, the stop flag and the ticket counter, and the condition variable wakes the worker when one
 * of the flags is set.
 */
#include "io/cPreviewDecoder.h"

#include "image/cDIBDither.h"
#include "image/cDIBPal.h"
#include "io/cInputFile.h"
#include "io/mGDIpEx.h"
#include "io/mMetadata.h"

namespace {

// The ICC profile the file carries; none when it has none or can't be read again.
std::vector<std::uint8_t> ProfileOf(const std::string& file) {
    cInputFile in;
    cBigBuffer bytes;
    std::string error;
    mMetadata::cMetadata meta;
    if (in.Open(file, error) && in.ReadAll(bytes, error))
        mMetadata::Read(bytes.data(), bytes.size(), meta);
    return std::move(meta.Icc);
}

} // namespace

// m_thread is the last member declared, so the mutex, the condition variable and the flags are
// built before Run starts using them.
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
            // The predicate also catches a request made while the worker was decoding, when the
            // notify found nobody waiting.
            m_wake.wait(lock, [this] { return m_stop || m_hasPending; });
            if (m_stop) return;
            file = std::move(m_pending);
            m_hasPending = false;
            ticket = m_latest;
        }
        // Previews always come through the codec bridge, as 32-bit pictures.
        auto image = std::make_unique<cDIB>();
        cPicture picture;
        std::string error;
        std::vector<std::uint8_t> icc;
        if (mGDIpEx::LoadPictureGDIp(file, picture, error)) {
            cDIBPal pal;
            cDIBDither dither;
            image->CreateFromStdPicture(picture, pal, dither);
            icc = ProfileOf(file);
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop) return;
            if (ticket != m_latest) continue; // superseded while decoding
        }
        // Called without the lock, since m_mutex is not recursive and Done may call Latest or
        // Request.
        m_done(ticket, std::move(image), std::move(icc));
    }
}
