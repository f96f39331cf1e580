/*
 * Start gives a thread one heap-allocated job to fill, and Take or Discard joins that thread
 * before touching the job. m_job and m_filename are set and cleared together, so a null job means
 * nothing is preloaded.
 */
#include "app/cPreloader.h"

#include "app/mDocumentFile.h"
#include "image/cDIBSave.h"

#include <unistd.h>

cPreloader::cPreloader(std::string SnapshotFile, std::function<void()> OnDone)
    : m_snapshotFile(std::move(SnapshotFile)), m_onDone(std::move(OnDone)) {}

cPreloader::~cPreloader() {
    Discard();
}

void cPreloader::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void cPreloader::Start(const std::string& sFilename) {
    Discard();
    m_filename = sFilename;
    m_job = std::make_unique<cJob>();
    // The thread works through this plain pointer; m_job keeps the job alive because it is reset
    // only after Join.
    cJob* job = m_job.get();
    const std::string snapshot = m_snapshotFile;
    m_thread = std::thread([job, sFilename, snapshot, done = m_onDone] {
        job->Loaded = mDocumentFile::Open(job->Doc, sFilename, job->Error, {.KeepFrames = true});
        if (job->Loaded) {
            std::string ignored;
            job->SnapshotWritten =
                cDIBSave().Save_BMP(snapshot, job->Doc.DIB, job->Doc.DIBPal, job->Doc.DIBDither,
                                    job->Doc.DIBbpp, ignored, cDIBSave::Creation::Private);
        }
        if (done) done();
    });
}

cPreloader::Taken cPreloader::Take(const std::string& sFilename, cDocument& Doc,
                                   std::string& Snapshot, std::string& Error) {
    if (!m_job || sFilename != m_filename) {
        // Asking for another file also waits for the running load, as Discard joins first.
        Discard();
        return Taken::NotPreloaded;
    }
    Join();
    const bool loaded = m_job->Loaded;
    if (loaded) {
        Doc.Swap(m_job->Doc);
        // The caller now owns the snapshot file: with m_job reset below, a later Discard won't
        // delete it. An empty name still comes with a loaded picture.
        Snapshot = m_job->SnapshotWritten ? m_snapshotFile : std::string();
    } else {
        Error = m_job->Error;
    }
    m_job.reset();
    m_filename.clear();
    return loaded ? Taken::Loaded : Taken::Failed;
}

void cPreloader::Discard() {
    Join();
    if (m_job && m_job->SnapshotWritten) unlink(m_snapshotFile.c_str());
    m_job.reset();
    m_filename.clear();
}
