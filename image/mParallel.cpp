#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace mParallel {
namespace {

// Looks at a counter before a waiting thread sleeps: about half a millisecond. A diffusion
// stage is mostly a few microseconds ahead of the next but now and then some hundred; a sleep
// then wakes too late and holds up every stage behind, which costs more than the spin.
constexpr int kSpins = 20000;

// Beyond this depth a pipeline gains little, and loses steadiness: every stage runs at the pace
// of the slowest before it, and each one more is one more core that another program, or on a
// virtual machine the host, may slow down. Measured on 15 shared cores, the diffusion's 8
// stages were about 15 % faster than 6 at the median but their slowest runs were often
// 1.6 - 2.2 x it; Outline's 15 were no faster than 6 and less steady.
constexpr int kMaxDepth = 6;

inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

struct Job {
    const std::function<void(int, int)>* work = nullptr;
    int nRows = 0;
    int bandRows = 1;
    int nBands = 0;
    std::atomic<int> next{0};
    std::unique_ptr<std::atomic<bool>[]> done;
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> failed{false};
    std::exception_ptr error; // the first exception of a band, under mutex

    // Claims and runs one band; false when none is left.
    bool RunOne() {
        const int b = next.fetch_add(1, std::memory_order_relaxed);
        if (b >= nBands) return false;
        Run(b);
        return true;
    }

    // Runs band b. After a band has thrown, the bands still claimed are skipped; the
    // exception goes back to the caller of ForRows.
    void Run(int b) {
        const int y0 = b * bandRows;
        std::exception_ptr thrown;
        if (!failed.load(std::memory_order_relaxed)) {
            try {
                (*work)(y0, std::min(nRows, y0 + bandRows));
            } catch (...) {
                thrown = std::current_exception();
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (thrown && !error) error = thrown;
            if (thrown) failed.store(true, std::memory_order_relaxed);
            done[b].store(true, std::memory_order_release);
        }
        finished.notify_all();
    }

    // Blocks until band b has finished.
    void WaitDone(int b) {
        if (done[b].load(std::memory_order_acquire)) return;
        std::unique_lock<std::mutex> lock(mutex);
        finished.wait(lock, [&] { return done[b].load(std::memory_order_acquire); });
    }
};

class Pool {
  public:
    explicit Pool(int nWorkers) {
        // A thread that can't be had (memory or process limits) leaves a smaller pool.
        try {
            for (int i = 0; i < nWorkers; ++i) m_threads.emplace_back([this] { WorkerLoop(); });
        } catch (const std::system_error&) {
        }
    }
    ~Pool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (auto& t : m_threads) t.join();
    }
    void Submit(const std::shared_ptr<Job>& job) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_jobs.push_back(job);
        }
        m_wake.notify_all();
    }
    void Retire(const std::shared_ptr<Job>& job) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_jobs.erase(std::remove(m_jobs.begin(), m_jobs.end(), job), m_jobs.end());
    }
    int Workers() const { return static_cast<int>(m_threads.size()); }

  private:
    void WorkerLoop() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                // Bands are claimed without this lock, so the job seen open by the wait is
                // the one to take: a second look may find none left.
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_stop || (job = FirstOpen()) != nullptr; });
                if (m_stop) return;
            }
            while (job->RunOne()) {
            }
        }
    }
    std::shared_ptr<Job> FirstOpen() const {
        for (const auto& j : m_jobs)
            if (j->next.load(std::memory_order_relaxed) < j->nBands) return j;
        return nullptr;
    }

    std::vector<std::thread> m_threads;
    std::deque<std::shared_ptr<Job>> m_jobs;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

int DefaultThreads() {
    if (const char* env = std::getenv("PIXMOOR_THREADS")) {
        const int n = std::atoi(env);
        if (n > 0) return n;
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

std::atomic<int> g_threads{DefaultThreads()};
// Set by PIXMOOR_THREADS or SetThreadCount: pipelines then start as many threads as asked
// (up to their depth limit), whatever else runs.
std::atomic<bool> g_explicit{std::getenv("PIXMOOR_THREADS") != nullptr};

// Threads of other programs (and of this one) running or ready to run at this moment, the
// calling thread not counted; 0 when the system doesn't say.
int OthersRunningNow() {
    const int fd = open("/proc/loadavg", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[128];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    text[n] = 0;
    // "0.52 0.58 0.59 3/412 12345": the fourth field is running/total.
    double load[3];
    int running = 0, total = 0;
    if (std::sscanf(text, "%lf %lf %lf %d/%d", &load[0], &load[1], &load[2], &running, &total) != 5)
        return 0;
    return std::max(0, running - 1);
}

// The fewest others running over a few looks a tenth of a millisecond apart, or the first count
// at most `few`. On a busy machine one look often catches a burst of threads that are gone a
// moment later (builds start a compiler a file), and a pipeline cut to one stage by it ran three
// times as long as the runs around it, its task clock equal to its wall time.
int OthersRunning(int few) {
    constexpr int kLooks = 5;
    int fewest = OthersRunningNow();
    for (int i = 1; i < kLooks && fewest > few; ++i) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        fewest = std::min(fewest, OthersRunningNow());
    }
    return fewest;
}

Pool& SharedPool() {
    static Pool pool(std::max(0, DefaultThreads() - 1));
    return pool;
}

// Submits the bands [first, nBands) of work to the pool; the caller runs bands below first.
std::shared_ptr<Job> MakeJob(const std::function<void(int, int)>& work, int nRows, int bandRows,
                             int first) {
    auto job = std::make_shared<Job>();
    job->work = &work;
    job->nRows = nRows;
    job->bandRows = bandRows;
    job->nBands = (nRows + bandRows - 1) / bandRows;
    job->done = std::make_unique<std::atomic<bool>[]>(job->nBands);
    for (int b = 0; b < job->nBands; ++b) job->done[b].store(false);
    job->next.store(first);
    SharedPool().Submit(job);
    return job;
}

} // namespace

int ThreadCount() {
    return g_threads.load();
}

void SetThreadCount(int n) {
    g_threads.store(std::max(1, n));
    g_explicit.store(true);
}

int PipelineDepth(int limit) {
    const int threads = std::max(1, std::min({limit, ThreadCount(), kMaxDepth}));
    if (g_explicit.load()) return threads;
    const int cores = std::max(1u, std::thread::hardware_concurrency());
    // Looking again pays only while the cores seen free are fewer than the threads wanted.
    return std::clamp(cores - OthersRunning(std::max(0, cores - threads)), 1, threads);
}

int BandRowsFor(int width) {
    return std::max(1, 16384 / std::max(1, width));
}

void ForRows(int nRows, const std::function<void(int, int)>& work,
             const std::function<void(int)>& rowDone, int minBandRows) {
    if (nRows <= 0) return;
    const int threads = std::min(ThreadCount(), SharedPool().Workers() + 1);
    const int bandRows = std::max({1, minBandRows, nRows / std::max(1, threads * 8)});
    if (threads <= 1 || bandRows >= nRows) {
        // Sequential: the same bands, one after the other.
        for (int y0 = 0; y0 < nRows; y0 += bandRows) {
            const int y1 = std::min(nRows, y0 + bandRows);
            work(y0, y1);
            if (rowDone)
                for (int y = y0; y < y1; ++y) rowDone(y);
        }
        return;
    }

    auto job = MakeJob(work, nRows, bandRows, 0);
    int reported = 0; // bands whose rows have been reported
    auto report = [&](bool wait) {
        for (; reported < job->nBands; ++reported) {
            if (!job->done[reported].load(std::memory_order_acquire)) {
                if (!wait) return;
                job->WaitDone(reported);
            }
            const int y0 = reported * bandRows;
            const int y1 = std::min(nRows, y0 + bandRows);
            if (rowDone && !job->failed.load(std::memory_order_relaxed))
                for (int y = y0; y < y1; ++y) rowDone(y);
        }
    };
    while (job->RunOne()) report(false);
    SharedPool().Retire(job);
    report(true);
    if (job->error) std::rethrow_exception(job->error);
}

void RunWorkers(int n, const std::function<void(int)>& work) {
    if (n <= 0) return;
    const std::function<void(int, int)> band = [&](int b, int) { work(b); };
    if (n == 1 || std::min(ThreadCount(), SharedPool().Workers() + 1) <= 1) {
        for (int i = 0; i < n; ++i) band(i, i + 1);
        return;
    }
    auto job = MakeJob(band, n, 1, 1); // worker 0 is the caller's own
    job->Run(0);
    while (job->RunOne()) {
    }
    SharedPool().Retire(job);
    for (int b = 0; b < n; ++b) job->WaitDone(b);
    if (job->error) std::rethrow_exception(job->error);
}

void Publish(std::atomic<int>& counter, int value) {
    counter.store(value, std::memory_order_release);
    counter.notify_all();
}

void WaitAtLeast(const std::atomic<int>& counter, int value) {
    // The stage waited for is usually a moment ahead: a short spin finds it. Beyond that its
    // thread is likely set aside, and sleeping frees a core for it.
    for (int spins = 0; spins < kSpins; ++spins) {
        if (counter.load(std::memory_order_acquire) >= value) return;
        Pause();
    }
    for (int seen; (seen = counter.load(std::memory_order_acquire)) < value;)
        counter.wait(seen, std::memory_order_acquire);
}

} // namespace mParallel
