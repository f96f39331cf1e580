// cPyramidBuilder: a picture's pyramid (cPyramid) built on a thread of its own, its bands on
// the pool, so that the thread that asks for it never waits for it.
//
//   const unsigned g = builder.Start(picture, [](unsigned g) { ...tell the asking thread g... });
//   ...later, on the asking thread:
//   if (const cPyramid* levels = builder.Finished(g)) ...draw from levels...
//
// The picture is read while the build runs, so it must stay as it is, and alive, until the
// build ends: Stop() (which raises the build's stop and waits for its thread) before changing
// or freeing it. Done runs on the build's thread once the levels are whole, not after a stop
// or a failure (memory, a thread that can't be had: there are then no levels). Finished gives
// the levels of the last build started once it has finished, and nothing for a build that a
// later Start or a Stop made stale. Start, Stop and Finished belong to the asking thread.
#pragma once

#include "image/cDIB.h"
#include "image/cPyramid.h"

#include <atomic>
#include <functional>
#include <thread>

class cPyramidBuilder {
  public:
    cPyramidBuilder() = default;
    ~cPyramidBuilder() { Stop(); }
    cPyramidBuilder(const cPyramidBuilder&) = delete;
    cPyramidBuilder& operator=(const cPyramidBuilder&) = delete;

    // Stops the build before, then starts one of Picture; returns its generation.
    unsigned Start(const cDIB& Picture, std::function<void(unsigned Generation)> Done);
    void Stop();
    // Build Generation's levels once it has finished; null while it runs, after a stop or a
    // failure, or for a stale generation.
    const cPyramid* Finished(unsigned Generation);
    // A build was started and has been neither stopped nor seen by Finished.
    bool Pending() const { return m_pending; }

  private:
    cPyramid m_pyramid; // the build thread's own while it runs (memory kept from build to build)
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    unsigned m_generation = 0;
    bool m_pending = false;
};
