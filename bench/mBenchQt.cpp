#include "bench/mBenchQt.h"

#include <QApplication>

void mBench::StartQt() {
    static int argc = 1;
    static char name[] = "pixmoor-bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: at exit Qt's own globals (the input devices of the key events sent)
    // may already be gone, and the process ends anyway.
    [[maybe_unused]] static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
}
