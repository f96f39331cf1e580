// cSlideshow: a slideshow's order and timing, without a window or a clock of its own.
//
// The pictures come in the folder walk's order (mFolderWalk), the first again after the last.
// Times are seconds on any steady clock the caller reads: a picture shown at t is followed
// at t + Seconds; a pause keeps what was left of that wait and a resume gives it back.
//
//   cSlideshow show(4);
//   show.Start(now);                  // on the picture shown
//   ... timer in show.Wait(now) s ... // then, when Wait(now) == 0:
//   open cSlideshow::Next(current); show.Shown(now);
#pragma once

#include <string>

class cSlideshow {
  public:
    explicit cSlideshow(double Seconds = 4) : m_seconds(Seconds) {}

    double Seconds() const { return m_seconds; }
    void SetSeconds(double Seconds) { m_seconds = Seconds; }

    void Start(double Now);
    void Stop() { m_running = false; }
    bool Running() const { return m_running; }
    bool Paused() const { return m_running && m_paused; }
    void TogglePause(double Now);

    // Seconds from Now until the next picture is due (0 when it is); -1 when paused or not
    // running.
    double Wait(double Now) const;
    // The next picture was shown at Now.
    void Shown(double Now);

    // The picture after Current in its folder, the first after the last; "" when the folder
    // holds no other picture (or Current has no folder).
    static std::string Next(const std::string& Current);

  private:
    double m_seconds;
    bool m_running = false, m_paused = false;
    double m_due = 0;  // when running: when the next picture is due
    double m_left = 0; // when paused: what was left of the wait
};
