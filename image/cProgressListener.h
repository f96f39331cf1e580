// The progress protocol shared by cDIB, cDIBFilter and cDIBDither.
//
// A long operation raises Progress(p) once per unit of work (as a rule p is the memory row
// just finished, 0 .. Height - 1) and ProgressEnd() exactly once after the last Progress.
// An operation that finds no image raises nothing. Events arrive synchronously on the
// thread that called the operation, in the order the sequential algorithm gives them, even
// when the work itself runs on several threads.
#pragma once

class cProgressListener {
  public:
    virtual ~cProgressListener() = default;
    virtual void Progress(int p) = 0;
    virtual void ProgressEnd() = 0;
};

// Base of every class that raises progress events; the listener is optional.
class cProgressSource {
  public:
    void SetProgressListener(cProgressListener* listener) { m_listener = listener; }
    cProgressListener* ProgressListener() const { return m_listener; }

  protected:
    void RaiseProgress(int p) const {
        if (m_listener) m_listener->Progress(p);
    }
    void RaiseProgressEnd() const {
        if (m_listener) m_listener->ProgressEnd();
    }

  private:
    cProgressListener* m_listener = nullptr;
};
