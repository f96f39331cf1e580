// startup-time RUNS COMMAND [ARG...] [-- COMMAND [ARG...]]...: how long each COMMAND takes
// from its start until the X screen shows what it shows once it has settled, as the median of
// RUNS runs (seconds). With several commands the runs take turns (first, second, ..., first,
// ...), so a machine that gets busier or quieter during the measurement weighs on all alike.
//
// Meant for a bare X server (Xvfb without a window manager), where nothing else draws. A
// second run (after one that may write the program's settings) is left until the screen
// stops changing; that picture is the goal. Points of the
// screen where the goal differs from the empty screen are then watched in each timed run,
// from just before the program starts until every one of them shows the goal's colour. The
// program is ended after each run (its temporary folder, one of its own, removed), and the
// next waits for the empty screen again.
//
// Prints "median S runs S S S ..." on standard output, a line per command in their order; exit
// code 2 for usage, 3 when a program never draws anything or never reaches its goal.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

struct cScreen {
    Display* display = nullptr;
    Window root = 0;
    int width = 0, height = 0;

    std::vector<unsigned long> Grab() const {
        XImage* image =
            XGetImage(display, root, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels(std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                pixels[std::size_t(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
        XDestroyImage(image);
        return pixels;
    }
};

struct cPoint {
    int x, y;
    unsigned long goal;
};

bool Near(unsigned long a, unsigned long b) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        if (d > 2 || d < -2) return false;
    }
    return true;
}

// A started command and the temporary folder of its own it was given (tmp and TMPDIR), so
// that what an ended program keeps there (a viewer's undo snapshots, kept for a restart after
// a crash) goes with the run.
struct cRun {
    pid_t pid = -1;
    std::string tmp;
};

cRun Start(char** argv) {
    cRun run;
    const char* base = std::getenv("TMPDIR");
    std::string folder = std::string(base && *base ? base : "/tmp") + "/startup-time-XXXXXX";
    if (mkdtemp(folder.data())) run.tmp = folder;
    run.pid = fork();
    if (run.pid == 0) {
        setpgid(0, 0);
        if (!run.tmp.empty()) {
            setenv("tmp", run.tmp.c_str(), 1);
            setenv("TMPDIR", run.tmp.c_str(), 1);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    return run;
}

void Stop(const cRun& run) {
    kill(-run.pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 200 && !ended; ++i) {
        ended = waitpid(run.pid, nullptr, WNOHANG) == run.pid;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
        kill(-run.pid, SIGKILL);
        waitpid(run.pid, nullptr, 0);
    }
    std::error_code ignored;
    if (!run.tmp.empty()) std::filesystem::remove_all(run.tmp, ignored);
}

// Waits (up to limit) until a grab of the screen has not changed for `still`.
std::vector<unsigned long> Settle(const cScreen& screen, Clock::duration still,
                                  Clock::duration limit) {
    const Clock::time_point end = Clock::now() + limit;
    std::vector<unsigned long> last = screen.Grab();
    Clock::time_point since = Clock::now();
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<unsigned long> now = screen.Grab();
        if (now != last) {
            last = std::move(now);
            since = Clock::now();
        } else if (Clock::now() - since >= still) {
            break;
        }
    }
    return last;
}

bool AllAtGoal(const cScreen& screen, const std::vector<cPoint>& points) {
    for (const cPoint& p : points) {
        XImage* image = XGetImage(screen.display, screen.root, p.x, p.y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        if (!Near(pixel, p.goal)) return false;
    }
    return true;
}

void WaitForEmpty(const cScreen& screen, const std::vector<unsigned long>& empty) {
    for (int i = 0; i < 500 && screen.Grab() != empty; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// What a command's settled screen shows where it differs from the empty screen: a few hundred
// points on a 7-pixel grid. Empty when the command drew nothing.
std::vector<cPoint> Goal(const cScreen& screen, const std::vector<unsigned long>& empty,
                         char** command) {
    // A first run writes whatever the program keeps between runs (its window's place, say),
    // so the goal is what every later run shows.
    std::vector<unsigned long> goal;
    for (int pass = 0; pass < 2; ++pass) {
        const cRun run = Start(command);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        goal = Settle(screen, std::chrono::milliseconds(1500), std::chrono::seconds(30));
        Stop(run);
        WaitForEmpty(screen, empty);
    }
    std::vector<cPoint> changed;
    for (int y = 3; y < screen.height; y += 7)
        for (int x = 3; x < screen.width; x += 7) {
            const std::size_t at = std::size_t(y) * screen.width + x;
            if (!Near(goal[at], empty[at])) changed.push_back({x, y, goal[at]});
        }
    std::vector<cPoint> points;
    const std::size_t step = std::max<std::size_t>(1, changed.size() / 200);
    for (std::size_t i = 0; i < changed.size(); i += step) points.push_back(changed[i]);
    return points;
}

// Seconds from the start of command until every point shows its goal; negative after 30 s.
double TimeOnce(const cScreen& screen, const std::vector<unsigned long>& empty, char** command,
                const std::vector<cPoint>& points) {
    const Clock::time_point t0 = Clock::now();
    const cRun run = Start(command);
    bool reached = false;
    while (Clock::now() - t0 < std::chrono::seconds(30)) {
        if (AllAtGoal(screen, points)) {
            reached = true;
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    Stop(run);
    WaitForEmpty(screen, empty);
    return reached ? seconds : -1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: startup-time RUNS COMMAND [ARG...] [-- COMMAND [ARG...]]...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    // The commands, each ended by a null where its "--" stood.
    std::vector<char**> commands{argv + 2};
    for (int i = 2; i < argc; ++i)
        if (std::strcmp(argv[i], "--") == 0) {
            argv[i] = nullptr;
            if (i + 1 < argc) commands.push_back(argv + i + 1);
        }
    cScreen screen;
    screen.display = XOpenDisplay(nullptr);
    if (!screen.display || runs < 1) {
        std::fprintf(stderr, "startup-time: no X display\n");
        return 2;
    }
    screen.root = DefaultRootWindow(screen.display);
    screen.width = DisplayWidth(screen.display, DefaultScreen(screen.display));
    screen.height = DisplayHeight(screen.display, DefaultScreen(screen.display));

    const std::vector<unsigned long> empty = screen.Grab();
    std::vector<std::vector<cPoint>> goals;
    for (char** command : commands) {
        goals.push_back(Goal(screen, empty, command));
        if (goals.back().empty()) {
            std::fprintf(stderr, "startup-time: %s drew nothing\n", command[0]);
            return 3;
        }
    }
    std::vector<std::vector<double>> times(commands.size());
    for (int r = 0; r < runs; ++r)
        for (std::size_t c = 0; c < commands.size(); ++c) {
            const double seconds = TimeOnce(screen, empty, commands[c], goals[c]);
            if (seconds < 0) {
                std::fprintf(stderr, "startup-time: %s never showed its picture again\n",
                             commands[c][0]);
                return 3;
            }
            times[c].push_back(seconds);
        }
    for (const std::vector<double>& t : times) {
        std::vector<double> sorted = t;
        std::sort(sorted.begin(), sorted.end());
        std::printf("median %.3f runs", sorted[sorted.size() / 2]);
        for (double v : t) std::printf(" %.3f", v);
        std::printf("\n");
    }
    return 0;
}
