// Shared pieces of pixmoor-bench: the 6000 x 4000 photo-like picture, the loop that runs a
// benchmark on fresh copies of it, and the ratio bars.
//
// A bar says that benchmark `Name` must take at most `Limit` times as long as benchmark
// `Baseline`, both measured in the same run; pixmoor-bench prints every bar at the end.
// Register one from any bench file:
//     static const bool kBar = mBench::AddBar("BM_Negative", "BM_Memcpy", 1.5);
// A time bar says that `Name` must take at most `LimitMs` milliseconds, for work that must keep
// up with the user (a frame, a slider step) whatever the machine:
//     static const bool kBar = mBench::AddTimeBar("BM_AfterBox/8", 16);
#pragma once

#include "image/cDIB.h"

#include <benchmark/benchmark.h>

#include <string>

namespace mBench {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;

// The photo-like picture, made once per run.
const cDIB& Photo();
// dst becomes a copy of Photo().
void CopyPhoto(cDIB& dst);

// Runs fn(dib) once per iteration on a fresh copy of Photo(); the copy is not timed.
template <class Fn> void OnPhoto(benchmark::State& state, const Fn& fn) {
    cDIB dib;
    for (auto _ : state) {
        state.PauseTiming();
        CopyPhoto(dib);
        state.ResumeTiming();
        fn(dib);
        benchmark::ClobberMemory();
    }
}

bool AddBar(const std::string& Name, const std::string& Baseline, double Limit);
bool AddTimeBar(const std::string& Name, double LimitMs);

} // namespace mBench
