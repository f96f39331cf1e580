// fMain's offer after a crash: snapshot files that a Pixmoor process which no longer runs
// left in the temporary folder (mRecovery) hold the last picture it had. Yes opens the one it
// was showing, else the newest that can still be read (a process killed while writing leaves
// its newest file cut short), as an untitled document that counts as unsaved; either answer
// deletes them. A running instance's files are never touched.
#include "app/fMain.h"

#include "app/mRecovery.h"
#include "app/mSaveNames.h"

#include <QMessageBox>

void fMain::OfferRecovery() {
    const mRecovery::cLeftOver left = mRecovery::FindLeftOvers(m_history.TempPath());
    if (left.Files.empty()) return;
    if (left.Pictures.empty()) { // only a preloaded picture's snapshot: nothing of the work
        mRecovery::Delete(left);
        return;
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pixmoor"),
                    QStringLiteral("Pixmoor closed without saving. Open the last picture it had?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    const bool yes = box.exec() == QMessageBox::Yes;
    cDocument found;
    std::string error;
    bool loaded = false;
    for (std::size_t i = 0; yes && !loaded && i < left.Pictures.size(); ++i)
        loaded = mDocumentFile::Open(found, left.Pictures[i], error);
    mRecovery::Delete(left);
    if (!yes) return;
    if (!loaded) {
        ReportLoadFailure();
        return;
    }
    found.Filename = mSaveNames::kUntitled;
    OpenLoaded(found);
    m_saved = false; // unsaved until saved
}
