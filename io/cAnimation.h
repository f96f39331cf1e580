// cAnimation: the frames of an animated GIF, WebP, AVIF or JPEG XL, read one after another as they
// are played, each whole: composed onto the frames before it as the format says, transparency onto
// black as every reader composes it (mCells).
//
//   cAnimation a;
//   if (a.Open(path, error)) {               // false: not an animation (or one frame)
//       cDIB frame; int ms;
//       while (a.Next(frame, ms, error)) ... // frame shown for ms; false after the last
//       a.Rewind();                          // the first frame again, for the next loop
//   }
//
// Only the file's bytes and the frame being composed are held, so memory does not follow the
// number of frames. A load that read the file whole hands its bytes over (OpenBytes), so an
// open reads the file once. A frame's delay under 20 ms is taken as 100 ms, as browsers do. Not
// thread-safe: one thread reads an animation.
#pragma once

#include "image/cDIB.h"
#include "io/cBigBuffer.h"

#include <cstdint>
#include <memory>
#include <string>

class cAnimation {
  public:
    static constexpr int kShortestDelayMs = 20, kDelayForShortMs = 100;

    // One format's frames.
    class cFrames {
      public:
        virtual ~cFrames() = default;
        // The next frame into cells of Width x Height (cDIB memory), its delay as stored.
        virtual bool Next(std::uint8_t* Cells, int& DelayMs, std::string& Error) = 0;
        virtual bool Rewind(std::string& Error) = 0;
        int Width = 0, Height = 0, Frames = 0;
        int Loops = 0; // 0: forever
    };

    cAnimation();
    ~cAnimation();
    // False with a reason when the file can't be read, is damaged, or is not an animation of
    // two frames or more of a format read here.
    bool Open(const std::string& sFilename, std::string& Error);
    // The same from a file's bytes, which the frames keep.
    bool OpenBytes(cBigBuffer Bytes, std::string& Error);
    bool IsOpen() const { return bool(m_frames); }
    int Width() const { return m_frames ? m_frames->Width : 0; }
    int Height() const { return m_frames ? m_frames->Height : 0; }
    int FrameCount() const { return m_frames ? m_frames->Frames : 0; }
    // Times the animation plays through; 0 for ever.
    int LoopCount() const { return m_frames ? m_frames->Loops : 0; }
    // The next frame into Frame (made Width x Height); false after the last frame or on
    // damage (Error says which: empty after the last).
    bool Next(cDIB& Frame, int& DelayMs, std::string& Error);
    bool Rewind(std::string& Error);
    // The delay a frame is shown for: Stored, or 100 ms for one under 20 ms.
    static int PlayedDelay(int StoredMs) {
        return StoredMs < kShortestDelayMs ? kDelayForShortMs : StoredMs;
    }

  private:
    std::unique_ptr<cFrames> m_frames;
};

// The readers, one file a format (io/cAnimation_<format>.cpp): null with a reason when the
// bytes are not an animation of two frames or more.
std::unique_ptr<cAnimation::cFrames> OpenGifFrames(cBigBuffer Bytes, std::string& Error);
std::unique_ptr<cAnimation::cFrames> OpenWebpFrames(cBigBuffer Bytes, std::string& Error);
std::unique_ptr<cAnimation::cFrames> OpenAvifFrames(cBigBuffer Bytes, std::string& Error);
std::unique_ptr<cAnimation::cFrames> OpenJxlFrames(cBigBuffer Bytes, std::string& Error);
