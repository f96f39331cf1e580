// cProgressBar: one line on standard error showing how far the work is, drawn only when
// standard error is a terminal.
//
// The work is a number of jobs (files), each a number of steps. A job's listener turns the
// progress events of the running step (Progress(row) up to the image height) into a fraction;
// the bar shows the mean over the jobs. Any thread may report; the bar is drawn again only
// when its whole percentage changes. Messages go through Message, which clears the bar first.
#pragma once

#include "image/cProgressListener.h"

#include <mutex>
#include <string>
#include <vector>

class cProgressBar {
  public:
    cProgressBar(int nJobs, bool bEnabled);
    ~cProgressBar() { Clear(); }

    // Job progress, 0..1.
    void Update(int job, double fraction);
    // Prints a line on standard error with the bar out of the way.
    void Message(const std::string& text);
    void Clear();

    // The listener of one job's steps: Start before each step, with the image height.
    class cJob : public cProgressListener {
      public:
        cJob(cProgressBar& bar, int job, int nSteps) : m_bar(bar), m_job(job), m_steps(nSteps) {}
        void Start(int step, int units);
        void Progress(int p) override;
        void ProgressEnd() override;

      private:
        cProgressBar& m_bar;
        int m_job;
        int m_steps;
        int m_step = 0;
        int m_units = 1;
    };

  private:
    void Draw(int percent);

    bool m_enabled;
    std::mutex m_mutex;
    std::vector<double> m_done;
    int m_shown = -1; // the percentage on screen, -1 when nothing is
};
