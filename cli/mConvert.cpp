/*
 * Takes one input through opening, editing and saving, and turns a failure along the way into an
 * exit code with a message naming a file. Run first offers a JPEG that is only turned or flipped
 * to the lossless path; what that path doesn't finish goes on to a full decode, the steps in
 * order, and a save. The notes and the way of writing are gathered in the same cOutcome as it
 * goes. OpenInput, LoadFailure and LossNotes stand apart from Run because --info calls them too
 * and so words its messages alike.
 */
#include "mConvert.h"

#include "app/mLosslessJpeg.h"
#include "io/mPixelLimit.h"

#include <new>

namespace mConvert {
namespace {

// The turn that steps make together when every one of them is a turn or a flip.
bool OnlyTurns(const std::vector<mSteps::cParsed>& Steps, mJpegTransform::Turn& T) {
    // An empty list of steps counts as a turn of None and gives true, so a plain JPEG to JPEG job
    // is offered to the lossless path as well. After false, T holds only the part composed so far
    // and means nothing.
    T = mJpegTransform::Turn::None;
    for (const mSteps::cParsed& p : Steps) {
        if (p.S != mSteps::Find("Orientation")) return false;
        // The steps are folded left to right, the turn so far first. The order matters: a quarter
        // turn followed by a mirror is not the same picture as the mirror followed by the quarter
        // turn.
        T = mJpegTransform::Then(
            T, mJpegTransform::FromOrientation(p.Args.Bool(0), p.Args.Bool(1), p.Args.Bool(2)));
    }
    return true;
}

} // namespace

std::string InputName(const std::string& sInput) {
    return sInput == "-" ? "standard input" : sInput;
}

std::string LoadFailure(const std::string& sFilename, const std::string& reason,
                        std::uint64_t NeededMemory) {
    // Zero means the failure was not a refusal for want of memory. Otherwise the memory text
    // replaces the reason, which is then not shown.
    if (NeededMemory) return mPixelLimit::NotEnoughMemory(InputName(sFilename), NeededMemory);
    return InputName(sFilename) + ": Unexpected error loading image (" + reason + ")";
}

std::vector<std::string> LossNotes(const std::string& sInput,
                                   const mDocumentFile::cOpenReport& Report) {
    std::vector<std::string> notes;
    if (Report.TransparencyFlattened)
        notes.push_back(InputName(sInput) + ": transparency flattened onto black");
    if (Report.LaterImagesDropped)
        notes.push_back(InputName(sInput) + ": an animation; only its first image is kept");
    return notes;
}

bool OpenInput(cDocument& Doc, const std::string& sInput, const std::vector<std::uint8_t>* Bytes,
               bool KeepOrientation, std::string& Error, mDocumentFile::cOpenReport& Report) {
    mDocumentFile::cOpenOptions options;
    options.KeepOrientation = KeepOrientation;
    // The pointer decides, not the name: a caller passing "-" must pass Bytes too, or "-" would be
    // opened as a file name.
    if (Bytes)
        return mDocumentFile::OpenData(Doc, Bytes->data(), Bytes->size(), "", Error, options,
                                       &Report);
    return mDocumentFile::Open(Doc, sInput, Error, options, &Report);
}

cOutcome Run(const cJob& Job, cProgressBar::cJob& Progress) {
    // Memory running out is a failure to load the input, or else to make the output.
    int stage = kLoad;
    const std::string shown = Job.Output;
    cOutcome outcome;
    try {
        // A JPEG that is only turned and flipped into a JPEG: its coefficients, never decoded.
        mJpegTransform::Turn turn;
        // SaveTurnedFile works from a file name, so bytes from standard input don't qualify.
        // OnlyTurns stands last because it gives turn its value; turn is read only when the whole
        // condition holds.
        if (!Job.InputBytes && Job.Type == mDocumentFile::FileType::JPEG &&
            OnlyTurns(*Job.Steps, turn)) {
            std::string error;
            switch (mLosslessJpeg::SaveTurnedFile(Job.Input, turn, Job.KeepOrientation, Job.Output,
                                                  error)) {
            case mJpegTransform::Result::Done:
                outcome.How = "turned losslessly";
                return outcome;
            case mJpegTransform::Result::NotPerfect:
                outcome.How = "encoded again, as " + error;
                break;
            case mJpegTransform::Result::Failed:
                break; // not a JPEG, or damaged: the pixels as any other input
            }
        }
        cDocument doc;
        std::string error;
        mDocumentFile::cOpenReport report;
        if (!OpenInput(doc, Job.Input, Job.InputBytes, Job.KeepOrientation, error, report))
            return {kLoad, LoadFailure(Job.Input, error, report.NeededMemory), {}, {}};
        outcome.Notes = LossNotes(Job.Input, report);
        // From here on, memory running out is charged to the output (exit code 4) and no longer to
        // the input (3).
        stage = kWrite;
        for (std::size_t i = 0; i < Job.Steps->size(); ++i) {
            // The height is asked for again at each step, since an earlier step may have changed
            // the picture's size.
            Progress.Start(int(i), doc.DIB.Height());
            const mSteps::Result r = mSteps::Run(doc, (*Job.Steps)[i], &Progress);
            switch (r.Code) {
            case mSteps::Outcome::Ok:
                break;
            // A step that refuses this picture ends the job as a usage error, though its arguments
            // passed the check made at parsing. Nothing has been saved at that point.
            case mSteps::Outcome::Refused:
                outcome.Code = kUsage;
                outcome.Message = InputName(Job.Input) + ": " + r.Message;
                return outcome;
            case mSteps::Outcome::LoadFailed:
                outcome.Code = kLoad;
                outcome.Message = InputName(Job.Input) + ": " + r.Message;
                return outcome;
            case mSteps::Outcome::OutOfMemory:
                outcome.Code = kWrite;
                outcome.Message = InputName(Job.Input) + ": cannot make it (" + r.Message + ")";
                return outcome;
            }
            Progress.ProgressEnd();
        }
        if (!mDocumentFile::Save(doc, Job.Output, Job.Type, Job.JPEGQuality, error)) {
            outcome.Code = kWrite;
            outcome.Message = Job.Output + ": cannot write (" + error + ")";
        }
    } catch (const std::bad_alloc&) {
        // An allocation that fails during the lossless attempt lands here too, as stage is still
        // kLoad then. Later failures keep the outcome gathered so far, with its notes.
        if (stage == kLoad) return {kLoad, LoadFailure(Job.Input, "not enough memory"), {}, {}};
        outcome.Code = kWrite;
        outcome.Message = Job.Output + ": cannot make it (not enough memory)";
    }
    return outcome;
}

} // namespace mConvert
