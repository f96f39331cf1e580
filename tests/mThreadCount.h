// The thread count of mParallel set for one scope, in any test.
#pragma once

#include "image/mParallel.h"

class ThreadCountScope {
  public:
    explicit ThreadCountScope(int n) : m_saved(mParallel::ThreadCount()) {
        mParallel::SetThreadCount(n);
    }
    ~ThreadCountScope() { mParallel::SetThreadCount(m_saved); }
    ThreadCountScope(const ThreadCountScope&) = delete;
    ThreadCountScope& operator=(const ThreadCountScope&) = delete;

  private:
    int m_saved;
};
