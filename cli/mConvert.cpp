#include "mConvert.h"

#include "app/mDocumentFile.h"
#include "app/mSteps.h"

namespace mConvert {

std::string LoadFailure(const std::string& sFilename, const std::string& reason) {
    return sFilename + ": Unexpected error loading image (" + reason + ")";
}

cOutcome Run(const cJob& Job, cProgressBar::cJob& Progress) {
    cDocument doc;
    std::string error;
    if (!mDocumentFile::Open(doc, Job.Input, error)) return {kLoad, LoadFailure(Job.Input, error)};
    for (std::size_t i = 0; i < Job.Steps->size(); ++i) {
        const std::string& step = (*Job.Steps)[i];
        Progress.Start(int(i), doc.DIB.Height());
        const mSteps::Result r = mSteps::RunStep(doc, step, &Progress);
        if (r.Code == mSteps::Outcome::Usage) return {kUsage, Job.Input + ": " + r.Message};
        if (r.Code == mSteps::Outcome::Load) return {kLoad, Job.Input + ": " + r.Message};
        Progress.ProgressEnd();
    }
    if (!mDocumentFile::Save(doc, Job.Output, Job.JPEGQuality, error))
        return {kWrite, Job.Output + ": cannot write (" + error + ")"};
    return {};
}

} // namespace mConvert
