#include "mConvert.h"

#include "app/mDocumentFile.h"
#include "app/mSteps.h"

#include <new>

namespace mConvert {

std::string LoadFailure(const std::string& sFilename, const std::string& reason) {
    return sFilename + ": Unexpected error loading image (" + reason + ")";
}

cOutcome Run(const cJob& Job, cProgressBar::cJob& Progress) {
    // Memory running out is a failure to load the input, or else to make the output.
    int stage = kLoad;
    try {
        cDocument doc;
        std::string error;
        if (!mDocumentFile::Open(doc, Job.Input, error))
            return {kLoad, LoadFailure(Job.Input, error)};
        stage = kWrite;
        for (std::size_t i = 0; i < Job.Steps->size(); ++i) {
            Progress.Start(int(i), doc.DIB.Height());
            const mSteps::Result r = mSteps::RunStep(doc, (*Job.Steps)[i], &Progress);
            if (r.Code == mSteps::Outcome::Refused) return {kUsage, Job.Input + ": " + r.Message};
            if (r.Code == mSteps::Outcome::LoadFailed) return {kLoad, Job.Input + ": " + r.Message};
            if (r.Code == mSteps::Outcome::OutOfMemory)
                return {kWrite, Job.Output + ": cannot make it (" + r.Message + ")"};
            Progress.ProgressEnd();
        }
        if (!mDocumentFile::Save(doc, Job.Output, Job.JPEGQuality, error))
            return {kWrite, Job.Output + ": cannot write (" + error + ")"};
    } catch (const std::bad_alloc&) {
        if (stage == kLoad) return {kLoad, LoadFailure(Job.Input, "not enough memory")};
        return {kWrite, Job.Output + ": cannot make it (not enough memory)"};
    }
    return {};
}

} // namespace mConvert
