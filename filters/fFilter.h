// fFilter: "Filter preview", the filter browser.
//
// The user picks one of the 27 filters of mFilterEntries, sets up to three parameters with
// scroll bars (and the From and To colours of the colour-selective filters), sees the result
// at once in the after box, previews it on the main image and applies it with one undo
// snapshot. The main window makes a fresh dialog for every opening:
//
//     fFilter dlg(host, main); // loads: settings, toolbar, undo state
//     dlg.Initialize(id);      // copies the main image, selects entry id
//     dlg.exec();              // closing restores an unapplied preview, writes the settings
//
// The before canvas shows the preview's picture before (cPreview: a full-size copy of the main
// image); the after box a copy scaled into it, on which every change of a parameter is
// recomputed (coalesced: a burst of changes costs one recomputation once the burst has been
// taken in). Preview shows the entry on the main image itself, with the main progress bar;
// Apply keeps it, which commits it through the host as one undo step.
//
// The buttons follow cFilterBrowserState. Controls keep the names of the design so that the
// tests and the main window can reach them.
#pragma once

#include "app/cDialogHost.h"
#include "app/cDocument.h"
#include "app/cFilterBrowserState.h"
#include "app/cPreview.h"
#include "app/mFilterEntries.h"
#include "image/cProgressListener.h"

#include <QDialog>
#include <QElapsedTimer>

#include <array>
#include <vector>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class ucCanvas;
class ucToolbar;

class fFilter : public QDialog {
    Q_OBJECT

  public:
    fFilter(cDialogHost& Host, QWidget* parent);
    ~fFilter() override;

    void Initialize(int FilterID);
    // True only while a preview runs on the main image, whose progress then moves the bar.
    bool Previewing() const { return m_previewing; }
    // Undo and Redo of the dialog's toolbar follow the host's history. The dialog calls it
    // whenever the history may have moved: when it loads, after Apply, after its Undo and
    // Redo.
    void CheckUndoRedoState();

    int FilterID() const { return m_filterID; }
    const cDIB& DIBAfter() const { return m_after.DIB; }
    // Where DIBAfter stands inside the after box's inner area, in device pixels: the after
    // picture is made at the screen's own resolution, one of its pixels per device pixel.
    QRect AfterRect() const { return m_afterRect; }
    const cFilterBrowserState& State() const { return m_state; }
    // Runs a pending recomputation of the after box now.
    void FlushAfter();

    ucCanvas* iBfrCanvas = nullptr;
    QFrame* iAft = nullptr;
    QCheckBox* chkFit = nullptr;
    QCheckBox* chkPickColor = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QPushButton* cmdZoomOut = nullptr;
    QLabel* lblComboFilter = nullptr;
    QComboBox* cbFilter = nullptr;
    QCheckBox* chkResetValues = nullptr;
    QCheckBox* chkNoClose = nullptr;
    QFrame* fraParams = nullptr;
    std::array<QFrame*, 3> fraParam{};
    std::array<QLabel*, 3> lblParamName{};
    std::array<QScrollBar*, 3> sbParam{};
    std::array<QLabel*, 3> lblParamValue{};
    QFrame* fraColorSelection = nullptr;
    QCheckBox* chkLock = nullptr;
    std::array<QLabel*, 2> lblColorT{};
    std::array<QLabel*, 2> lblColor{};
    ucToolbar* Command = nullptr;
    QPushButton* cmdPreview = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdClose = nullptr;

  signals:
    // The after box was recomputed (once per burst of changes).
    void AfterUpdated();

  public slots:
    void done(int r) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Passes the progress of a preview on the main image to the host's bar.
    class cRelay : public cProgressListener {
      public:
        explicit cRelay(fFilter& owner) : m_owner(owner) {}
        void Progress(int p) override;
        void ProgressEnd() override;

      private:
        static constexpr qint64 kProgressMs = 15;
        fFilter& m_owner;
        QElapsedTimer m_shown; // since the main bar last moved
    };

    // fFilter_build.cpp
    void BuildControls();
    QFrame* BuildParamRow(int i);
    QFrame* BuildColorSelection();
    void LayoutParams();
    void ReadSettings();
    void WriteSettings();

    // fFilter.cpp
    void cbFilter_Click(int Index);
    void SetupFilter(bool ResetParams);
    void SetParam(int i, const mFilterEntries::Row& Row);
    void PlaceRows(int nRows);
    void ShowColorSelection(int Disabled);
    void sbParam_Change(int i);
    void ScheduleAfter();
    void RecomputeAfter();
    mFilterEntries::Setting CurrentSetting() const;
    bool ApplyFilter(cDocument& Doc, cProgressListener* Listener);
    void cmdPreview_Click();
    void cmdApply_Click();
    void Command_ButtonClick(int Index);
    void ShowBefore();
    void FitAfter();
    void EnableControls(bool bEnable);
    std::vector<QWidget*> ControlsToEnable() const;
    void Unload();
    void On(cFilterBrowserState::eEvent e);
    bool TrueColour() const;

    // fFilter_view.cpp
    void lblColor_Click(int i);
    void iBfrCanvas_Pick(int Button, int x, int y);
    void SetSwatch(int i, std::uint32_t Color);
    std::uint32_t Swatch(int i) const;
    void chkPickColor_Click();
    void chkFit_Click();
    void Zoom(int Delta);
    void PaintAfter();

    cDialogHost& m_host;
    cPreview m_preview{m_host};
    cRelay m_relay;
    cDocument m_after; // DIBAfter, run through the same steps as the main image
    QRect m_afterRect;
    double m_afterRatio = 1;        // the device pixel ratio DIBAfter was fitted at
    QWidget* m_aftInner = nullptr;  // iAft's inner 150 x 150, where DIBAfter is drawn
    QFrame* m_paramsLine = nullptr; // the separator between the rows and the colours
    cFilterBrowserState m_state;
    std::array<std::uint32_t, 2> m_colors{};
    int m_filterID = 0;
    bool m_paramsReady = false;
    bool m_previewing = false;
    bool m_afterPending = false;
    bool m_unloaded = false;
};
