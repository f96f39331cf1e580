// fMain's offer after a crash: snapshot files that a Pixmoor process which no longer runs
// left in the temporary folder (mRecovery) hold the last picture it had. Yes opens the newest
// as an unsaved, untitled document; either answer deletes them. A running instance's files
// are never touched.
#include "app/fMain.h"

#include "app/mRecovery.h"
#include "app/mSaveNames.h"

#include <QMessageBox>

void fMain::OfferRecovery() {
    const mRecovery::cLeftOver left = mRecovery::FindLeftOvers(m_history.TempPath());
    if (left.Files.empty()) return;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pixmoor"),
                    QStringLiteral("Pixmoor closed without saving. Open the last picture it had?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    const bool yes = box.exec() == QMessageBox::Yes;
    cDocument found;
    std::string error;
    const bool loaded = yes && mDocumentFile::Open(found, left.Newest, error);
    mRecovery::Delete(left);
    if (!yes) return;
    if (!loaded) {
        ReportLoadFailure();
        return;
    }
    found.Filename = mSaveNames::kUntitled;
    OpenLoaded(found);
}
