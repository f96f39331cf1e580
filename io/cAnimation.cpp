/*
 * Picks a frame reader by a file's first bytes and plays through it, so callers see one interface
 * whatever the format. Open checks a prefix before it reads the whole file, then hands the bytes
 * to OpenBytes, which keeps a reader only if it counts two frames or more. Next and Rewind go to
 * that reader. Either way of opening drops the earlier reader first, so a failed open leaves
 * nothing open.
 */
#include "io/cAnimation.h"

#include "io/mFileBytes.h"

#include "io/cInputFile.h"

#include <algorithm>

cAnimation::cAnimation() = default;
cAnimation::~cAnimation() = default;

namespace {

// The kinds that may hold an animation, by the file's first bytes.
bool MayAnimate(mFileBytes::Kind kind) {
    return kind == mFileBytes::Kind::GIF || kind == mFileBytes::Kind::WEBP ||
           kind == mFileBytes::Kind::AVIF || kind == mFileBytes::Kind::JXL;
}

} // namespace

bool cAnimation::Open(const std::string& sFilename, std::string& Error) {
    m_frames.reset();
    // Only a file that may animate is read, and only once, into the bytes the frames keep.
    cInputFile file;
    if (!file.Open(sFilename, Error)) return false;
    std::vector<std::uint8_t> bytes(std::min<std::size_t>(file.Size(), 4096));
    if (!file.ReadAt(0, bytes.data(), bytes.size())) {
        Error = "unreadable file";
        return false;
    }
    if (!MayAnimate(mFileBytes::Sniff(bytes.data(), bytes.size()))) {
        Error = "not an animation";
        return false;
    }
    cBigBuffer whole;
    if (!file.ReadAll(whole, Error, bytes.data(), bytes.size())) return false;
    return OpenBytes(std::move(whole), Error);
}

bool cAnimation::OpenBytes(cBigBuffer bytes, std::string& Error) {
    m_frames.reset();
    switch (mFileBytes::Sniff(bytes.data(), bytes.size())) {
    case mFileBytes::Kind::GIF:
        m_frames = OpenGifFrames(std::move(bytes), Error);
        break;
    case mFileBytes::Kind::WEBP:
        m_frames = OpenWebpFrames(std::move(bytes), Error);
        break;
    case mFileBytes::Kind::AVIF:
        m_frames = OpenAvifFrames(std::move(bytes), Error);
        break;
    case mFileBytes::Kind::JXL:
        m_frames = OpenJxlFrames(std::move(bytes), Error);
        break;
    default:
        Error = "not an animation";
        break;
    }
    // A reader may succeed on a file with a single frame; it is dropped here, so IsOpen means at
    // least two.
    if (m_frames && m_frames->Frames < 2) {
        m_frames.reset();
        Error = "not an animation";
    }
    return bool(m_frames);
}

bool cAnimation::Next(cDIB& Frame, int& DelayMs, std::string& Error) {
    // Cleared first, so that false with an empty Error can mean the end: the GIF and AVIF readers
    // return false there without setting it.
    Error.clear();
    if (!m_frames) return false;
    if ((Frame.Width() != Width() || Frame.Height() != Height() || !Frame.hDIB()) &&
        !Frame.CreateUnfilled(Width(), Height())) {
        Error = "out of memory";
        return false;
    }
    int stored = 0;
    if (!m_frames->Next(Frame.lpBits(), stored, Error)) return false;
    // A stored 10 ms plays as 100, while 20 stays 20.
    DelayMs = PlayedDelay(stored);
    return true;
}

bool cAnimation::Rewind(std::string& Error) {
    return m_frames && m_frames->Rewind(Error);
}
