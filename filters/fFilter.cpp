// fFilter: initialisation, the entry and its parameters, the after box, Preview, Apply,
// Close, and the dialog's own Undo and Redo.
#include "filters/fFilter.h"

#include "view/mDevicePixels.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

// The main bar is drawn at once for every row it is given, which for a tall picture costs
// more than the filter; a row every 15 ms still moves it smoothly.
void fFilter::cRelay::Progress(int p) {
    if (!m_owner.m_previewing) return;
    if (m_shown.isValid() && m_shown.elapsed() < kProgressMs) return;
    m_owner.m_host.Listener().Progress(p);
    m_shown.start();
}

void fFilter::cRelay::ProgressEnd() {
    m_shown.invalidate();
    if (m_owner.m_previewing) m_owner.m_host.Listener().ProgressEnd();
}

fFilter::fFilter(cDialogHost& Host, QWidget* parent)
    : QDialog(parent), m_host(Host), m_relay(*this) {
    BuildControls();
    ReadSettings();
    CheckUndoRedoState();
}

fFilter::~fFilter() {
    Unload();
}

bool fFilter::TrueColour() const {
    return m_host.Document().DIBbpp > 8;
}

void fFilter::On(cFilterBrowserState::eEvent e) {
    m_state.On(e, m_filterID, TrueColour());
    cmdPreview->setEnabled(m_state.PreviewEnabled());
    cmdApply->setEnabled(m_state.ApplyEnabled());
}

// The before canvas after the picture before was taken: its colours and its shape.
void fFilter::ShowBefore() {
    iBfrCanvas->SetPictureProfile(m_host.Document().Metadata.Icc);
    iBfrCanvas->Resize();
}

void fFilter::Initialize(int FilterID) {
    m_preview.TakeBefore();
    ShowBefore();
    FitAfter();
    // The list starts with nothing selected, so selecting any entry runs the handling.
    cbFilter->setCurrentIndex(FilterID < 0 || FilterID >= mFilterEntries::kCount ? 0 : FilterID);
}

// DIBAfter: the before image's size fitted into the after box's device pixels (never
// enlarged), centred.
void fFilter::FitAfter() {
    m_afterRatio = m_aftInner->devicePixelRatioF();
    int x = 0, y = 0, w = 0, h = 0;
    iBfrCanvas->DIB().GetBestFitInfo(mDevicePixels::ToDevice(m_aftInner->width(), m_afterRatio),
                                     mDevicePixels::ToDevice(m_aftInner->height(), m_afterRatio), x,
                                     y, w, h, false);
    m_afterRect = QRect(x, y, w, h);
    if (m_after.DIB.Width() != w || m_after.DIB.Height() != h || !m_after.HasImage())
        m_after.DIB.Create(w, h);
    m_after.DIBbpp = 24;
    m_aftInner->update();
}

void fFilter::cbFilter_Click(int Index) {
    if (Index < 0) return;
    m_filterID = Index;
    SetupFilter(true);
    On(cFilterBrowserState::eEvent::Select);
}

void fFilter::SetupFilter(bool ResetParams) {
    if (ResetParams) {
        m_paramsReady = false;
        fraParams->hide();
        for (QFrame* row : fraParam) row->hide();
        fraColorSelection->hide();
        const mFilterEntries::Entry& e = mFilterEntries::Get(m_filterID);
        for (std::size_t i = 0; i < e.Rows.size(); ++i) SetParam(int(i), e.Rows[i]);
        PlaceRows(int(e.Rows.size()));
        if (e.Colours == mFilterEntries::eColours::FromAndTo) ShowColorSelection(-1);
        if (e.Colours == mFilterEntries::eColours::FromOnly) ShowColorSelection(1);
        m_paramsReady = true;
        fraParams->show();
    }
    ScheduleAfter();
    FlushAfter();
}

void fFilter::SetParam(int i, const mFilterEntries::Row& Row) {
    lblParamName[i]->setText(QString::fromUtf8(Row.Name));
    sbParam[i]->setMinimum(Row.Min);
    sbParam[i]->setMaximum(Row.Max);
    sbParam[i]->setValue(Row.Value);
    // setValue is silent when the value is already there; the row still shows it.
    lblParamValue[i]->setText(QString::number(sbParam[i]->value()));
}

void fFilter::PlaceRows(int nRows) {
    const std::vector<int> tops = mFilterEntries::RowTops(nRows);
    for (int i = 0; i < nRows; ++i) {
        fraParam[i]->move(fraParam[i]->x(), tops[i]);
        fraParam[i]->show();
    }
}

void fFilter::ShowColorSelection(int Disabled) {
    for (int i = 0; i < 2; ++i) {
        SetSwatch(i, 0);
        lblColor[i]->setEnabled(i != Disabled);
        lblColorT[i]->setEnabled(i != Disabled);
    }
    fraColorSelection->show();
}

void fFilter::sbParam_Change(int i) {
    lblParamValue[i]->setText(QString::number(sbParam[i]->value()));
    // Drawn before the after box is recomputed: the update is queued ahead of it.
    lblParamValue[i]->update();
    ScheduleAfter();
    On(cFilterBrowserState::eEvent::ChangeParam);
}

// A change only marks the after box stale; the recomputation runs once the events queued
// behind the change (the rest of a drag) have been taken in, with the values then standing.
void fFilter::ScheduleAfter() {
    if (m_afterPending) return;
    m_afterPending = true;
    QTimer::singleShot(0, this, &fFilter::FlushAfter);
}

void fFilter::FlushAfter() {
    if (!m_afterPending) return;
    m_afterPending = false;
    RecomputeAfter();
}

void fFilter::RecomputeAfter() {
    if (!m_after.HasImage()) return;
    m_after.DIB.LoadDIBBlt(iBfrCanvas->DIB());
    ApplyFilter(m_after, &m_relay);
    m_aftInner->update();
    emit AfterUpdated();
}

mFilterEntries::Setting fFilter::CurrentSetting() const {
    mFilterEntries::Setting s;
    for (int i = 0; i < mFilterEntries::kMaxRows; ++i) s.P[i] = sbParam[i]->value();
    s.From = m_colors[0];
    s.To = m_colors[1];
    return s;
}

bool fFilter::ApplyFilter(cDocument& Doc, cProgressListener* Listener) {
    if (!m_paramsReady) return true;
    return bool(mFilterEntries::Run(m_filterID, CurrentSetting(), Doc, Listener));
}

void fFilter::cmdPreview_Click() {
    // The after box first, so that the random sequence is drawn in the order of the changes.
    FlushAfter();
    m_previewing = true;
    const bool ok = m_preview.Show([this](cDocument& doc) { return ApplyFilter(doc, &m_relay); });
    m_previewing = false;
    // A filter that could not run (no memory for its copy) changed nothing: nothing to apply.
    if (!ok) return;
    if (chkResetValues->isChecked()) SetupFilter(true);
    On(cFilterBrowserState::eEvent::Preview);
    cmdApply->setFocus();
}

void fFilter::cmdApply_Click() {
    m_preview.Keep();
    CheckUndoRedoState();
    if (chkNoClose->isChecked()) {
        iBfrCanvas->Repaint();
        On(cFilterBrowserState::eEvent::ApplyKeepOpen);
        SetupFilter(false);
        return;
    }
    On(cFilterBrowserState::eEvent::Apply);
    accept();
}

void fFilter::Command_ButtonClick(int Index) {
    if (Index != 1 && Index != 2) return;
    // An unapplied preview is not part of the history: undo and redo start from the image
    // the history knows, and their result is the new picture before.
    if (Index == 1)
        m_preview.Undo();
    else
        m_preview.Redo();
    CheckUndoRedoState();
    ShowBefore();
    // An undone resize or turn gives the picture another shape; the after box follows it.
    FitAfter();
    SetupFilter(true);
    EnableControls(TrueColour());
    On(cFilterBrowserState::eEvent::UndoRedo);
}

// Every control but the toolbar and the three buttons follows the depth; the zoom buttons stay
// off in fit mode, and the swatch an entry leaves unused stays disabled.
void fFilter::EnableControls(bool bEnable) {
    for (QWidget* w : ControlsToEnable()) w->setEnabled(bEnable);
    cmdZoomIn->setEnabled(bEnable && !chkFit->isChecked());
    cmdZoomOut->setEnabled(bEnable && !chkFit->isChecked());
    if (mFilterEntries::Get(m_filterID).Colours == mFilterEntries::eColours::FromOnly) {
        lblColor[1]->setEnabled(false);
        lblColorT[1]->setEnabled(false);
    }
}

void fFilter::done(int r) {
    Unload();
    QDialog::done(r);
}

void fFilter::Unload() {
    if (m_unloaded) return;
    m_unloaded = true;
    m_preview.Restore();
    On(cFilterBrowserState::eEvent::Close);
    WriteSettings();
    iBfrCanvas->DIB().Destroy();
    m_after.DIB.Destroy();
}

void fFilter::CheckUndoRedoState() {
    Command->EnableButton(1, m_host.CanUndo());
    Command->EnableButton(2, m_host.CanRedo());
}
