// Records the events a progress source raises, in order, for tests to compare.
#pragma once

#include "image/cProgressListener.h"

#include <vector>

struct cEventRecorder : cProgressListener {
    std::vector<int> events; // -1 stands for ProgressEnd
    void Progress(int p) override { events.push_back(p); }
    void ProgressEnd() override { events.push_back(-1); }
};
