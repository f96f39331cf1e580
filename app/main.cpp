// pixmoor [FILE]: the window, opening FILE when one is named.
//
// The file starts decoding before anything else, on a thread of its own, while Qt connects to
// the display and the window is built; the window then takes the finished document.
#include "app/cOpening.h"
#include "app/fMain.h"
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "app/mSettings.h"
#include "app/mVersion.h"
#include "image/mTempFiles.h"
#include "view/mPlacement.h"

#include <QApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

void PrintVersion() {
    std::printf("pixmoor %s\n%s\n", mVersion::kText, mVersion::kLicenceNotice);
}

} // namespace

int main(int argc, char** argv) {
    // Stopped by kill or a logout (SIGTERM, SIGINT, SIGHUP), a save in progress leaves no
    // temporary file behind, as in pixmoor-cli; the undo snapshots stay for the next start to
    // offer back.
    mTempFiles::RemoveOnSignals();
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        PrintVersion();
        return 0;
    }
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: pixmoor [FILE]\n       pixmoor --version\n");
        return 0;
    }

    const std::string file = argc > 1 ? argv[1] : "";
    std::unique_ptr<cOpening> opening;
    if (!file.empty()) {
        // A fresh view opens centred: a large picture's middle rows are decoded first, as many
        // as the window last stood tall (its view is no taller, but for a screen's scale; the
        // decode grows out from them), all a screen holds when it was maximised.
        mSettings::cMain stored;
        mSettings::LoadMainSettings(stored, 1e6f, 1e6f);
        const int viewH = stored.WindowState == 2
                              ? mFirstView::kTallestView
                              : std::clamp(int(stored.Height / mSettings::kTwipsPerPixel), 1,
                                           mFirstView::kTallestView);
        opening = std::make_unique<cOpening>(file, cOpening::Loader{}, mFirstView::Rows({}, viewH));
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pixmoor"));
    // The desktop entry's name, which is also the Wayland application id: the compositor finds
    // the icon and the name through it.
    QApplication::setDesktopFileName(QStringLiteral("io.github.pixmoor.Pixmoor"));
    if (!mPlacement::ClientPlaces()) mSettings::KeepStoredPlaces(true);
    auto window = std::make_unique<fMain>();
    // While the file decodes: the native window made and every text and icon drawn once
    // (into a throw-away picture), so the first real paint only has the picture left to do.
    window->winId();
    window->grab();
    // A picture decoded by now is there at the first paint: no empty frame comes before it. One
    // still decoding that the window can show part of at once goes on behind that part.
    std::uint64_t needed = 0;
    bool failed = false;
    if (opening) {
        // The next Open starts beside the file, as after opening it through the dialog.
        window->SetLastPath(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
        if (opening->Done() || !window->ShowWhileOpening(opening)) {
            cDocument loaded;
            std::string error;
            mDocumentFile::cOpenReport report;
            failed = !opening->Take(loaded, error, report);
            needed = report.NeededMemory;
            if (!failed) window->OpenLoaded(loaded);
            opening.reset();
        }
    }
    window->show();
    if (failed) window->ReportLoadFailure(QString::fromStdString(file), needed);
    // A picture named on the command line is what the user asked for; the offer waits for a
    // start without one.
    if (file.empty()) window->OfferRecovery();
    const int code = app.exec();
    // Closed before its picture was decoded: the window goes as ever (its settings written, its
    // snapshots deleted), and the process ends without waiting for the decode.
    const bool decoding = window->LeaveOpenings();
    window.reset();
    if (decoding) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
