// pixmoor-bench: Google Benchmark figures, then the ratio bars measured in the same run.
#include "bench/mBench.h"
#include "bench/tools/mPhoto.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace {

// An empty baseline marks a time bar, whose limit is in milliseconds; otherwise limit is the
// largest allowed ratio to the baseline.
struct BarDef {
    std::string name, baseline;
    double limit;
};

// The list is a local static because bench files register bars from namespace-scope initializers,
// which run before main in no fixed order between files; the first call constructs it.
std::vector<BarDef>& Bars() {
    static std::vector<BarDef> bars;
    return bars;
}

// Bars name a benchmark without the "/real_time", "/manual_time", "/min_time:...",
// "/iterations:..." and "/repeats:..." parts that its options add:
// "BM_AfterBox/8/min_time:0.050/repeats:5/real_time_median" is "BM_AfterBox/8_median".
std::string BarName(std::string name) {
    for (const std::string part :
         {"/real_time", "/manual_time", "/min_time:", "/iterations:", "/repeats:"}) {
        const std::size_t at = name.find(part);
        if (at == std::string::npos) continue;
        // The search starts behind the part, so the underscore inside "/min_time:" does not end
        // it. In "/repeats:5_median" it stops at "_", which keeps the "_median" suffix.
        std::size_t end = name.find_first_of("/_", at + part.size());
        if (part.back() != ':') end = at + part.size();
        name.erase(at, (end == std::string::npos ? name.size() : end) - at);
    }
    return name;
}

// Collects each benchmark's real time per iteration beside the usual console output.
class Collector : public benchmark::ConsoleReporter {
  public:
    // Keyed by BarName. Values are in the unit each benchmark reports in, so a time bar needs a
    // benchmark registered with kMillisecond.
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs)
            if (!r.error_occurred && r.iterations > 0)
                seconds[BarName(r.benchmark_name())] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

void BM_Memcpy(benchmark::State& state) {
    const cDIB& src = mBench::Photo();
    cDIB dst;
    dst.Create(src.Width(), src.Height(), 0);
    for (auto _ : state) {
        std::memcpy(dst.lpBits(), src.lpBits(), static_cast<std::size_t>(src.Size()));
        // Makes the compiler treat the copied bytes as observed, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

const cDIB& mBench::Photo() {
    static cDIB photo;
    if (!photo.hDIB()) mPhoto::Make(photo, kWidth, kHeight);
    return photo;
}

void mBench::CopyPhoto(cDIB& dst) {
    const cDIB& src = Photo();
    // The buffer is reused while its size matches. A benchmark that left it at 3000 x 2000 gets a
    // new 6000 x 4000 one, which the memcpy of src.Size() bytes needs.
    if (dst.Width() != src.Width() || dst.Height() != src.Height() || !dst.hDIB())
        dst.Create(src.Width(), src.Height(), 0);
    std::memcpy(dst.lpBits(), src.lpBits(), static_cast<std::size_t>(src.Size()));
}

bool mBench::AddBar(const std::string& Name, const std::string& Baseline, double Limit) {
    Bars().push_back({Name, Baseline, Limit});
    // The constant result lets a namespace-scope constant do the registering, and lets calls be
    // chained with &&.
    return true;
}

bool mBench::AddTimeBar(const std::string& Name, double LimitMs) {
    Bars().push_back({Name, "", LimitMs});
    return true;
}

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Makes the picture before any benchmark runs.
    mBench::Photo();
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    int failed = 0;
    std::printf("\nBars (ratios measured in this run):\n");
    for (const BarDef& bar : Bars()) {
        const auto a = collector.seconds.find(bar.name);
        if (bar.baseline.empty()) {
            // A bar without a figure, as when a filter leaves its benchmark out, is neither
            // printed nor counted as missed.
            if (a == collector.seconds.end()) continue;
            const bool ok = a->second <= bar.limit;
            failed += !ok;
            std::printf("  %-32s %9.2f ms (at most %.2f ms) %s\n", bar.name.c_str(), a->second,
                        bar.limit, ok ? "ok" : "MISSED");
            continue;
        }
        const auto b = collector.seconds.find(bar.baseline);
        if (a == collector.seconds.end() || b == collector.seconds.end()) continue;
        // Both figures must share a unit: 45 ms against 30 ms gives 1.5, which still meets a limit
        // of 1.5.
        const double ratio = a->second / b->second;
        const bool ok = ratio <= bar.limit;
        failed += !ok;
        std::printf("  %-32s %9.2f ms vs %-14s %8.2f ms = %5.2f x (at most %.2f) %s\n",
                    bar.name.c_str(), a->second, bar.baseline.c_str(), b->second, ratio, bar.limit,
                    ok ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
