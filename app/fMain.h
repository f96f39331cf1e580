// fMain: the program's one top-level window, the owner of the document.
//
// It holds the document (cDocument: the working image, its depth, palette and index buffer,
// its file name) and shows it in its canvas, with the quick bar above and the progress and
// status bars below. Every menu item and quick-bar button is a named action of the command
// table (fMain_actions.cpp); a command that changed the document ends in EndOfOperation. The
// tool dialogs see the window only as their cDialogHost.
//
// Layout of the client area under the menu bar:
//
//   y 0, 1        the etched line (shadow, highlight)
//   y 2           Quick, 24 pixels high, when shown
//   Quick + 2     Canvas, down to the progress bar
//   bottom - 30   Progress, 10 pixels
//   bottom - 20   Info, 20 pixels
//
// The File menu's flows (open, save, save as, copy, paste, print, exit) are in
// fMain_file.cpp, the command table in fMain_actions.cpp, the actions, menu bar and quick bar
// made from it in fMain_menus.cpp.
#pragma once

#include "app/cAnimationPlayer.h"
#include "app/cDialogHost.h"
#include "app/cDocument.h"
#include "app/cOpening.h"
#include "app/cPreloader.h"
#include "app/cSlideshow.h"
#include "app/cUndoHistory.h"
#include "app/mDocumentFile.h"
#include "app/mFirstView.h"
#include "app/mSettings.h"
#include "app/mTrash.h"
#include "image/cPicture.h"
#include "image/cProgressListener.h"
#include "view/cDisplayProfile.h"

#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QTimer;
struct cCommand;
class QMenu;
class fPanView;
class ucCanvas;
class ucInfo;
class ucPhotoInfo;
class ucThumbStrip;
class ucProgress;
class ucFirstView;
class ucToolbar;

class fMain : public QMainWindow, public cDialogHost {
    Q_OBJECT

  public:
    explicit fMain(QWidget* parent = nullptr);
    ~fMain() override;

    // The document and the controls that show it.
    cDocument& Document() override { return m_doc; }
    ucCanvas& Canvas() { return *m_canvas; }
    ucToolbar& Quick() { return *m_quick; }
    ucProgress& Progress() { return *m_progress; }
    ucInfo& Info() { return *m_info; }

    // The depth in which the document stands: 1, 4, 8 or 24; 0 before the first picture.
    int DIBbpp() const { return m_doc.DIBbpp; }
    void SetDIBbpp(int bpp) { m_doc.DIBbpp = bpp; }

    QString LastFilename() const;
    void SetLastFilename(const QString& sLastFilename);
    QString LastPath() const { return m_lastPath; }
    void SetLastPath(const QString& sLastPath) { m_lastPath = sLastPath; }
    QString FileExt() const { return m_fileExt; }
    void SetFileExt(const QString& sFileExt) { m_fileExt = sFileExt; }
    bool DialogPreview() const { return m_dialogPreview; }
    void SetDialogPreview(bool bShow) { m_dialogPreview = bShow; }
    bool DialogFitMode() const { return m_dialogFitMode; }
    void SetDialogFitMode(bool bEnable) { m_dialogFitMode = bEnable; }
    int DialogJPEGquality() const { return m_dialogJPEGquality; }
    void SetDialogJPEGquality(int iValue) { m_dialogJPEGquality = iValue; }
    int LastFilterID() const { return m_lastFilterID; }
    void SetLastFilterID(int FilterID) { m_lastFilterID = FilterID; }
    bool Saved() const { return m_saved; }
    int UndoPos() const { return m_history.UndoPos(); }
    int UndoTop() const { return m_history.UndoTop(); }
    const cUndoHistory& History() const { return m_history; }

    // The dialogs' host (cDialogHost): the bar as the listener of every long operation, the
    // one end of a command that changed the document, and the repaint of a preview.
    cProgressListener& Listener() override { return m_bar; }
    void EndOfOperation(eChange Change) override;
    void Repaint() override;

    // The picture (from the clipboard or an undo snapshot) becomes the working image. False,
    // nothing changed, when there is no picture or the image can't be made of it.
    bool LoadPictureToCanvas(const cPicture& Picture);
    // Opens a file as File > Open does once a name is chosen (also for a dropped file, a
    // recent file, the photo tools): asks first about unsaved changes. A picture the window can
    // show part of at once decodes on its thread while the window stays live (ShowWhileOpening);
    // a newer open takes the place of one still decoding. Then, when given, is told at the end
    // whether it was opened (not when a newer open took its place). False when it was not
    // opened (a refused question or a load failure, which shows its message); true when it
    // was, or still decodes.
    bool OpenFile(const QString& sFilename, std::function<void(bool Opened)> Then = {});
    // The two ends of OpenFile, also for the file named at start, which is loaded while the
    // window is built: a loaded document (mDocumentFile::Open) becomes the window's new
    // document, with a fresh undo history; a failed load says so (with what the picture
    // needs, when the memory was what failed it).
    void OpenLoaded(cDocument& Loaded);
    void ReportLoadFailure(const QString& sFilename = {}, std::uint64_t NeededMemory = 0);
    // A file decoding (named at start, or opened in the window; fMain_opening.cpp): when the
    // window can show part of it at once (mFirstView, or its rows as they come) it takes Opening
    // over, shows that part and takes the document when the decode ends; commands and keys
    // given meanwhile wait for it, then run on the whole picture. False, Opening left, when it
    // has nothing to show. Decoding: the picture shown that way is not yet the document.
    bool ShowWhileOpening(std::unique_ptr<cOpening>& Opening);
    bool Decoding() const { return m_opening != nullptr; }
    // Closed while files still decode: the window forgets them, told nothing more, so that it
    // can be destroyed at once. True when one was left running: the process then ends with
    // std::_Exit, without waiting for it.
    bool LeaveOpenings();
    // The load of every open from the window: mDocumentFile::Open unless a test holds it back.
    void SetOpeningLoader(cOpening::Loader Load) { m_openingLoader = std::move(Load); }

    // Undo history (the command table's).
    void Undo() override;
    void Redo() override;

    // Page Down (+1) and Page Up (-1): the next or previous picture of the folder
    // (fMain_walk.cpp).
    void WalkFolder(int Direction);
    // Where the walk goes on from: the picture shown, or the damaged file it last tried.
    std::string WalkFrom() const;
    // Opens Filename as a step of the walk (its preloaded picture when there is one).
    void WalkTo(const std::string& Filename);
    // At start-up: offers the picture a crashed instance left behind (fMain_recovery.cpp).
    void OfferRecovery();
    // The panoramic view, made on first use.
    fPanView& PanView();
    // Full screen (fMain_fullscreen.cpp): the picture alone, fitted, centred on black; menus
    // and bars hidden, the pointer hidden after 2 s still. Leaving puts the window, its zoom
    // and its bars back as they were.
    bool IsFullScreen() const { return m_windowed.Active; }
    void ToggleFullScreen();
    void LeaveFullScreen();
    // In full screen: shows the pointer and hides it again 2 s after it last moved.
    void PointerMoved();
    // Slideshow (fMain_slideshow.cpp): full screen, the folder's pictures in the walk's
    // order (the first again after the last), one every SlideshowSeconds, the next one
    // preloaded. P pauses and resumes; leaving full screen (Escape) stops it on the picture
    // shown.
    bool SlideshowRunning() const { return m_slideshow.Running(); }
    bool SlideshowPaused() const { return m_slideshow.Paused(); }
    void ToggleSlideshow();
    void TogglePause();
    void SlideshowOptions();
    // The slideshow's clock, in seconds: a steady clock unless a test sets its own; and what
    // its timer runs: the next picture once it is due.
    void SetSlideshowClock(std::function<double()> Clock) { m_clock = std::move(Clock); }
    void SlideshowTick();
    // Animations (fMain_animation.cpp): a GIF, WebP or AVIF animation plays once opened, at
    // its own delays and loop count, its frames decoded ahead by cAnimationPlayer; P pauses
    // and resumes. A command that changes the picture, or another picture, stops it on the
    // frame shown, which is then the document's picture (what Save writes).
    bool AnimationPlaying() const { return m_player.Playing(); }
    bool AnimationPaused() const { return AnimationPlaying() && m_animationPaused; }

    // The File and Edit flows, also run by the quick bar and by tests.
    void Open();
    // How a save ended. Failed: the write failed and said why; the document, its name and
    // the old file are as they were.
    enum class eSaveEnd { Written, Cancelled, Failed };
    eSaveEnd Save();
    eSaveEnd SaveAs();
    // The quick bar's Save button: Save where "Save keeps the format" is on, else Save as
    // (Save would write a BMP beside the file).
    eSaveEnd SaveFromBar();
    void Copy();
    void Paste();
    void Print();
    void About();

    // Going through photos (fMain_photo.cpp): the picture's file to the trash and back, a
    // copy or the file itself into another folder, a recent file (0 .. 7) opened again.
    void MoveToTrash();
    void RestoreFromTrash();
    void CopyTo() { CopyOrMove(false); }
    void MoveTo() { CopyOrMove(true); }
    void OpenRecent(int Index);
    // A thumbnail clicked; a file deleted since the strip listed it says so and the strip
    // lists the folder again.
    void OpenFromStrip(const QString& sFilename);
    // The document is a file that is still there (not a paste, not untitled).
    bool HasFile() const;
    bool CanRestore() const { return m_trashed.has_value(); }
    const std::vector<std::string>& RecentFiles() const { return m_browsing.Recent; }
    ucPhotoInfo& PhotoInfo() { return *m_photoInfo; }
    ucThumbStrip& ThumbStrip() { return *m_strip; }

    // The window's commands, built from the command table (fMain_actions.cpp). Action by
    // the entry's name ("Blur", "Undo"), nullptr for none; Menu by its path without the
    // mnemonics ("Edit", "Filter/Color").
    QAction* Action(std::string_view Name) const;
    QMenu* Menu(const QString& Path) const;
    // The one place that enables and checks the actions and their quick-bar buttons, from
    // the document, the history, the canvas and the options; run after every command.
    void UpdateActions();
    // What the rules ask. The history counts only while there is a picture.
    // While the picture decodes, the commands it will allow stand enabled (and wait for it).
    bool HasPicture() const { return m_doc.HasImage() || m_opening; }
    bool IsTrueColour() const { return m_doc.DIBbpp == 24 || m_opening; }
    bool CanUndo() const override { return HasPicture() && m_history.CanUndo(); }
    bool CanRedo() const override { return HasPicture() && m_history.CanRedo(); }
    // An option of a toggle entry (its settings key), false for a key of none.
    bool Option(std::string_view Key) const;

  signals:
    // The picture after the current one has been loaded in the background.
    void NextPictureReady();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Moves the progress bar; the end puts it back to 0.
    class cBar : public cProgressListener {
      public:
        explicit cBar(fMain& owner) : m_owner(owner) {}
        void Progress(int p) override;
        void ProgressEnd() override;

      private:
        fMain& m_owner;
    };

    // The command table (fMain_actions.cpp).
    static const std::vector<cCommand>& Commands();
    // The actions, menus and quick bar made from the table (fMain_menus.cpp).
    void BuildActions();
    void RunCommand(const cCommand& Command);
    void LayoutControls();

    // The command table (fMain_commands.cpp).
    enum class eDialog { Resize, Orientation, FilterBrowser, Texturize, Properties };
    void RunDialog(eDialog Dialog, int FilterID = 0);
    // After a change of shape: the canvas lays out the new shape, the bar counts its rows.
    void ShowNewGeometry();
    // The canvas's crop frame asked for its part of the picture.
    void CropTo(int x1, int y1, int x2, int y2);
    void RepaintPanView();
    void PictureChangedForPanView();
    void SetWorkMode(int Mode);
    void RunMenuStep(const char* Name);
    // The filter browser opened at its entry of that text ("Brightness").
    void RunBrowser(const char* Entry);
    void RunColors(int Item);
    void ZoomIn();
    void ZoomOut();
    // The canvas's zoom as a step of mZoomSteps, and a step shown (out of fit mode).
    int ZoomStep() const;
    void SetZoomStep(int Step);
    void ZoomOneToOne();
    void ToggleFitMode();
    void ShowNewZoom();
    void ToggleQuickBar();
    void TogglePanView();
    // Colour management on or off as its option says; every view drawn again.
    void ApplyColorManagement();
    bool PanViewShown() const;
    void Canvas_KeyDown(int KeyCode, int Shift, bool Keypad);
    // Connects the canvas keys, the Edit menu's opening and the wheel.
    void InstallCommands();
    // The folder walk's background load (fMain_walk.cpp); PreloadFinished runs on its thread.
    void PreloadNext();
    void PreloadFinished();
    // Settings of the main window (fMain_settings.cpp).
    void LoadMainSettings();
    void SaveMainSettings();

    // The loaded picture, palette and depth (and name) become the document's.
    void TakeLoadedDocument(cDocument& Loaded);
    // Steps 5 to 10 of a load: the document holds the new picture, the view follows it.
    void ShowLoadedPicture(int PrevWidth, int PrevHeight);
    void RefreshImageText();
    void RefreshZoomText();
    void RefreshFileText();

    // fMain_photo.cpp.
    void CopyOrMove(bool Move);
    // Unsaved changes that go with the file removed: true when there are none or the user
    // lets them go ("Move the picture to the trash and lose its changes?").
    bool AskToDropChanges(const QString& sWhat);
    // After the file shown was removed: the next picture, else the previous, else none.
    void ShowAfterRemoval(const std::string& Next, const std::string& Previous);
    // The recent file's menu text ("&1 /photos/IMG_1.jpg"), "" past the list's end.
    std::string RecentCaption(int Index) const;
    // Save with "Save keeps the format": the file in its own type, at its own name; nothing
    // when the document has no file of a type that is written.
    std::optional<eSaveEnd> SaveKeepingFormat();
    // Writing over an animation keeps only the frame shown: true when sFilename is none or
    // the user lets it be replaced (asked, No the default).
    bool MayReplaceAnimation(const QString& sFilename);
    // A JPEG save that turns the file's coefficients (asking first when the edges must be
    // trimmed). False when it does not apply; else Written says whether it was written.
    bool WriteJpegLosslessly(const QString& sFilename, bool& Written);
    // After every picture shown (or none): the recent files, the info panel, the strip.
    void FollowShownPicture();
    // A file written: its thumbnail made again, the panel and the strip read again.
    void NoteFileWritten(const QString& sFilename);
    // The info panel and the strip as their options say.
    void ShowPhotoViews();

    // OpenFile once the changes are let go.
    bool OpenAsked(const QString& sFilename, std::function<void(bool Opened)> Then);
    // Unsaved changes: Yes runs Save; false when the user cancels or that save fails.
    bool AskToSaveChanges(const QString& sQuestion);
    bool HasUnsavedChanges() const;
    // Writes the document; on a failure says why and changes nothing.
    bool WriteDocument(const QString& sFilename, mDocumentFile::FileType Type, int JPEGQuality);

    // Undo snapshots (the command table's): the document's state after each change.
    void SaveUndoSnapshot();
    void DeleteUndoSnapshots();
    // Undo's and Redo's body: one step of the history, shown.
    void StepHistory(bool (cUndoHistory::*Step)(cDocument&, std::string&));

    cDocument m_doc;
    cBar m_bar{*this};
    ucToolbar* m_quick = nullptr;
    ucCanvas* m_canvas = nullptr;
    ucProgress* m_progress = nullptr;
    ucInfo* m_info = nullptr;
    ucPhotoInfo* m_photoInfo = nullptr;
    ucThumbStrip* m_strip = nullptr;
    QWidget* m_client = nullptr;

    QString m_lastPath;
    QString m_fileExt;
    bool m_dialogPreview = true;
    bool m_dialogFitMode = true;
    int m_dialogJPEGquality = 90;
    int m_lastFilterID = 0;
    bool m_saved = false;         // nothing changed since the open or the last save
    bool m_firstSnapshot = false; // the next snapshot is a new document's first state
    bool m_undoFailing = false;   // the last snapshot could not be written, and said so
    bool m_snapshotAfterFirstPaint = false;
    cUndoHistory m_history;
    cPreloader m_preloader{m_history.PendingName(), [this] { PreloadFinished(); }};
    std::string m_pendingSnapshot; // a walked-to picture's first snapshot, written aside
    std::string m_walkFailed, m_walkFailedFrom; // a walk's damaged file, and where it came from
    fPanView* m_panView = nullptr;
    // What full screen puts back.
    struct cWindowed {
        QRect Geometry; // the normal place, kept as it is (restoreGeometry guesses frames)
        bool Maximized = false;
        bool Fit = false;
        int Step = 1;
        bool Quick = true;
        bool Active = false;
    };
    cWindowed m_windowed;
    QTimer* m_pointerStill = nullptr; // hides the pointer in full screen
    cSlideshow m_slideshow;
    QTimer* m_slideshowTimer = nullptr;
    std::function<double()> m_clock;
    void ScheduleSlideshow();
    // A slideshow tick or a frame due while a modal window is up waits this long and looks again.
    static constexpr int kModalRetryMs = 50;
    void StartAnimationSoon(); // once the opened picture has been painted
    void StartAnimation();
    // BeforeEdit: a later frame shown (playing, or left by an animation that ended) becomes an
    // undo step first, so the edit's Undo comes back to it; the file is not changed by that.
    void StopAnimation(bool BeforeEdit);
    void ShowNextFrame();
    cAnimationPlayer m_player;
    QTimer* m_frameTimer = nullptr;
    cDIB m_firstFrame; // the first frame as decoded: the picture already shows it
    bool m_animationPaused = false, m_frameDue = false;
    bool m_frameUnrecorded = false; // an ended animation left a later frame no snapshot holds
    int m_framesShown = 0;
    unsigned m_animationStarts = 0;  // a start asked for runs only if no stop came since
    std::vector<QAction*> m_actions; // one per entry of Commands()
    QHash<QString, QMenu*> m_menus;  // by path without mnemonics
    std::map<std::string, bool, std::less<>> m_options; // the toggle entries' settings
    bool m_clipboardImage = false;                      // as last told by the clipboard
    cDisplayProfile m_display;                          // the screen's colour profile, followed
    std::optional<mTrash::cTrashed> m_trashed;          // the last file moved to the trash
    mSettings::cBrowsing m_browsing; // the recent files, the panel, Copy/Move's folder
    int m_ownQuality = 90;           // the JPEG quality last used for this picture
    bool m_recentToSave = false;     // the recent files changed, not yet written
    // The decode shown (fMain_opening.cpp): its first view, what waits for it, and the
    // decode itself, last so that it ends first.
    // Tells the window (queued) when Opening's load has ended: the one shown is then taken,
    // one a newer open replaced is let go.
    void WatchOpening(cOpening& Opening);
    void OpeningEnded(const cOpening* Opening);
    void FinishOpening();
    // A newer open takes the place of the decode shown: its view goes, what waited for it is
    // dropped, the decode is let go once it ends (it can't be stopped midway).
    void AbandonOpening();
    // Runs Call now, or once the decode has ended; true when it was kept for then.
    bool WaitsForOpening(std::function<void()> Call);
    // The fitted first view of a file being decoded over the canvas (none when mFirstView has
    // none), and the status bar's size as it will be; false when none is shown. DropFirstView
    // takes it away, the status bar the document's again.
    bool ShowFirstView(const std::string& Filename);
    // Else, for a large true-colour picture, its rows as they are decoded (the bar showing the
    // decode); false when there are none to show (the decode then may have ended).
    bool ShowRowsView(cOpening& Opening);
    // The rows of a picture the view will show at 1:1, for the decode to give first (none at
    // other zooms).
    cDecodeProgress::cFirstRows FirstRows() const;
    // The view a first view is laid out in (device pixels) and where it stood; false at a zoom
    // with none.
    bool FirstViewPlace(mFirstView::cPlace& Before, int& ViewW, int& ViewH) const;
    // The status bar's size and zoom as they will be.
    void ShowFirstViewTexts(const mFirstView::cFirstView& First, bool Colour);
    void DropFirstView();
    ucFirstView* m_firstView = nullptr;
    std::vector<std::function<void()>> m_waiting;
    std::function<void(bool)> m_opened; // the open's Then
    cOpening::Loader m_openingLoader;
    std::vector<std::unique_ptr<cOpening>> m_abandoned; // replaced, still decoding
    std::unique_ptr<cOpening> m_opening;
};
