#include "bench/mBenchQt.h"

#include "app/fMain.h"

#include <QApplication>

#include <optional>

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

bool mBench::OpenWhole(fMain& W, const QString& File) {
    std::optional<bool> opened;
    if (!W.OpenFile(File, [&opened](bool Opened) { opened = Opened; })) return false;
    while (!opened) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *opened;
}
