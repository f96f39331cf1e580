// fFilter: the controls, their layout and connections, and the settings the dialog keeps.
//
//   +----------------+  +----------------+
//   | iBfrCanvas     |  | iAft           |   154 x 154 each
//   +----------------+  +----------------+
//   [Fit] [Pick color] [+][-]    [Undo|Redo]
//   ------------------------------------------  etched line
//   Filter [cbFilter.......................]
//   +- fraParams -----------------------------+
//   | name [sbParam...............] value     |  rows at fixed tops
//   | --------------------------------------- |
//   | [Lock:] From color [ ] To color [ ]     |  fraColorSelection
//   +-----------------------------------------+
//   [Reset values after preview]
//   [Don't close dialog after apply]
//                     [Preview] [Apply] [Close]
#include "filters/fFilter.h"

#include "app/mHook.h"
#include "app/mSettings.h"
#include "view/mDrawDIB.h"
#include "view/mPlacement.h"
#include "view/mResources.h"
#include "view/ucCanvas.h"
#include "view/ucToolbar.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

// The etched frame of the after box is 2 pixels wide on each side, so 154 - 2 * 2 leaves the 150 x
// 150 inner area in which DIBAfter is fitted and drawn.
constexpr int kBox = 154;
constexpr int kParamsHeight = 124;
constexpr int kRowHeight = 20;
constexpr int kRowMargin = 8;
constexpr int kSeparatorY = 92;
// Tops inside the params frame are fixed by hand, because fraParams has no layout of its own. The
// 18-pixel swatches fit a strip starting at 98, which ends near 116 in a frame 124 high; changing
// one of these constants means checking the others.
constexpr int kColorsY = 98;

QFrame* EtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

// Runs first in the constructor, since ReadSettings checks boxes whose toggled handlers reach the
// canvas and the zoom buttons. Most connections are made at the end, once the controls they touch
// exist; the scroll bars are connected in BuildParamRow.
void fFilter::BuildControls() {
    setWindowTitle(QStringLiteral("Filter preview"));
    setModal(true);

    iBfrCanvas = new ucCanvas(this);
    // No picture has been taken yet at this point: Initialize calls TakeBefore and then
    // ShowBefore, which resizes the canvas to it.
    iBfrCanvas->SetDIB(m_preview.Before());
    iBfrCanvas->setFixedSize(kBox, kBox);
    iAft = new QFrame(this);
    iAft->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    iAft->setLineWidth(2);
    iAft->setFixedSize(kBox, kBox);
    m_aftInner = new QWidget(iAft);
    // contentsRect depends on the frame style, the line width and the size, so it is read only
    // after all three are set.
    m_aftInner->setGeometry(iAft->contentsRect());
    // Qt fills the background before it sends the paint event, so the workspace colour surrounds
    // the picture even though PaintAfter draws nothing but the picture.
    m_aftInner->setAutoFillBackground(true);
    QPalette workspace = m_aftInner->palette();
    workspace.setColor(QPalette::Window, mDrawDIB::WorkspaceColor());
    m_aftInner->setPalette(workspace);
    // A plain QWidget has no paint code to override, so its paint events are caught in eventFilter
    // and handed to PaintAfter.
    m_aftInner->installEventFilter(this);

    chkFit = new QCheckBox(QStringLiteral("Fit"), this);
    chkPickColor = new QCheckBox(QStringLiteral("Pick color"), this);
    cmdZoomIn = new QPushButton(QStringLiteral("+"), this);
    cmdZoomOut = new QPushButton(QStringLiteral("-"), this);
    for (QPushButton* b : {cmdZoomIn, cmdZoomOut}) {
        b->setFixedSize(22, 22);
        // Push buttons in a dialog are auto-default, and a focused zoom button would otherwise
        // take the Enter key from Preview.
        b->setAutoDefault(false);
    }

    Command = new ucToolbar(this);
    Command->BuildToolbar(mResources::Bitmap(mResources::kTbUndoRedo), mResources::kMaskColor, 16,
                          QStringLiteral("N|N"));
    // Buttons count from 1 here: Undo is 1 and Redo is 2, the indices Command_ButtonClick and
    // CheckUndoRedoState use.
    Command->SetTooltips(QStringLiteral("Undo|Redo"));
    Command->Refresh();

    lblComboFilter = new QLabel(QStringLiteral("Filter"), this);
    cbFilter = new QComboBox(this);
    // The position in the list is the filter id, as cbFilter_Click stores the index in m_filterID;
    // sorting or filtering the list would break that.
    for (int id = 0; id < mFilterEntries::kCount; ++id)
        cbFilter->addItem(QString::fromUtf8(mFilterEntries::Get(id).Text));
    // Adding the first item to an empty combo box selects it. Without this reset, Initialize
    // choosing entry 0 would change nothing, emit no signal and leave the parameters unset.
    cbFilter->setCurrentIndex(-1);
    cbFilter->setMaxVisibleItems(mFilterEntries::kCount);

    fraParams = new QFrame(this);
    fraParams->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    fraParams->setFixedHeight(kParamsHeight);
    for (int i = 0; i < 3; ++i) fraParam[i] = BuildParamRow(i);
    mHook::HookFilterParams({fraParam[0], fraParam[1], fraParam[2]},
                            {sbParam[0], sbParam[1], sbParam[2]});
    m_paramsLine = EtchedLine(fraParams);
    fraColorSelection = BuildColorSelection();
    fraColorSelection->move(kRowMargin, kColorsY);
    fraColorSelection->hide();
    // Installed once the rows and m_paramsLine exist, because a resize event runs LayoutParams,
    // which dereferences them.
    fraParams->installEventFilter(this); // widths follow the frame's

    chkResetValues = new QCheckBox(QStringLiteral("&Reset values after preview"), this);
    chkNoClose = new QCheckBox(QStringLiteral("&Don't close dialog after apply"), this);

    cmdPreview = new QPushButton(QStringLiteral("Preview"), this);
    cmdPreview->setToolTip(QStringLiteral("Preview on main"));
    cmdPreview->setDefault(true);
    cmdApply = new QPushButton(QStringLiteral("Apply"), this);
    cmdApply->setToolTip(QStringLiteral("Apply last preview [and Close dialog]"));
    cmdClose = new QPushButton(QStringLiteral("Close"), this);
    cmdClose->setToolTip(QStringLiteral("[Cancel last apply and] Close dialog"));
    // Both stay off until On passes the first event to m_state and copies its answer to the
    // buttons; Initialize causes that by selecting an entry.
    cmdPreview->setEnabled(false);
    cmdApply->setEnabled(false);
    // These are the four controls ControlsToEnable leaves out, so that Undo, Redo and Close stay
    // usable whatever the depth of the picture.
    for (QWidget* w : std::initializer_list<QWidget*>{Command, cmdApply, cmdPreview, cmdClose})
        w->setProperty("Preserve", true);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(iBfrCanvas);
    boxes->addStretch();
    boxes->addWidget(iAft);
    auto* view = new QHBoxLayout;
    view->addWidget(chkFit);
    view->addWidget(chkPickColor);
    view->addWidget(cmdZoomIn);
    view->addWidget(cmdZoomOut);
    view->addStretch();
    view->addWidget(Command);
    auto* filter = new QHBoxLayout;
    filter->addWidget(lblComboFilter);
    filter->addWidget(cbFilter, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdPreview);
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdClose);

    auto* all = new QVBoxLayout(this);
    // The dialog always takes the size its layout asks for, and the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);
    all->setContentsMargins(8, 8, 8, 8);
    all->addLayout(boxes);
    all->addLayout(view);
    all->addWidget(EtchedLine(this));
    all->addLayout(filter);
    all->addWidget(fraParams);
    all->addWidget(chkResetValues);
    all->addWidget(chkNoClose);
    all->addLayout(buttons);

    connect(cbFilter, &QComboBox::currentIndexChanged, this, &fFilter::cbFilter_Click);
    connect(chkFit, &QCheckBox::toggled, this, &fFilter::chkFit_Click);
    connect(chkPickColor, &QCheckBox::toggled, this, &fFilter::chkPickColor_Click);
    connect(cmdZoomIn, &QPushButton::clicked, this, [this] { Zoom(+1); });
    connect(cmdZoomOut, &QPushButton::clicked, this, [this] { Zoom(-1); });
    connect(cmdPreview, &QPushButton::clicked, this, &fFilter::cmdPreview_Click);
    connect(cmdApply, &QPushButton::clicked, this, &fFilter::cmdApply_Click);
    // reject ends in the overridden done, so Close goes through Unload, which restores an
    // unapplied preview and writes the settings.
    connect(cmdClose, &QPushButton::clicked, this, &fFilter::reject);
    connect(Command, &ucToolbar::ButtonClick, this,
            [this](int Index, int, int) { Command_ButtonClick(Index); });
    connect(iBfrCanvas, &ucCanvas::MouseDown, this,
            [this](int Button, int, int x, int y) { iBfrCanvas_Pick(Button, x, y); });
    // Presses and moves share one handler, so dragging keeps sampling colours; moves with no
    // button held are dropped there.
    connect(iBfrCanvas, &ucCanvas::MouseMove, this,
            [this](int Button, int, int x, int y) { iBfrCanvas_Pick(Button, x, y); });
}

// The rows keep their tops; they and the line span the frame, inside its margins.
void fFilter::LayoutParams() {
    const int w = fraParams->width() - 2 * kRowMargin;
    // Only x, width and height are set here while PlaceRows sets only the top, so the two can run
    // in either order.
    for (QFrame* row : fraParam) row->setGeometry(kRowMargin, row->y(), w, kRowHeight);
    m_paramsLine->setGeometry(kRowMargin, kSeparatorY, w, 2);
}

// Builds row i hidden, with placeholder texts; SetParam fills in name, range and value, and
// PlaceRows shows it. The fixed label widths make the scroll bars of all rows line up.
QFrame* fFilter::BuildParamRow(int i) {
    auto* row = new QFrame(fraParams);
    row->setFixedHeight(kRowHeight);
    lblParamName[i] = new QLabel(QStringLiteral("N.A."), row);
    lblParamName[i]->setFixedWidth(96);
    sbParam[i] = new QScrollBar(Qt::Horizontal, row);
    sbParam[i]->setPageStep(5);
    sbParam[i]->setSingleStep(1);
    lblParamValue[i] = new QLabel(QStringLiteral("0"), row);
    lblParamValue[i]->setFixedWidth(32);
    lblParamValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lblParamName[i]);
    layout->addWidget(sbParam[i], 1);
    layout->addWidget(lblParamValue[i]);
    row->hide();
    // valueChanged also fires when SetParam changes the value in code, not just when the user
    // drags, so sbParam_Change runs while an entry is being set up.
    connect(sbParam[i], &QScrollBar::valueChanged, this, [this, i] { sbParam_Change(i); });
    return row;
}

// Index 0 is From and 1 is To, in the labels, the swatches and m_colors alike.
QFrame* fFilter::BuildColorSelection() {
    auto* frame = new QFrame(fraParams);
    chkLock = new QCheckBox(QStringLiteral("Lock:"), frame);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(chkLock);
    static const char* const kTexts[] = {"From color", "To color"};
    for (int i = 0; i < 2; ++i) {
        lblColorT[i] = new QLabel(QString::fromUtf8(kTexts[i]), frame);
        lblColor[i] = new QLabel(frame);
        lblColor[i]->setFixedSize(32, 18);
        lblColor[i]->setFrameStyle(QFrame::Box | QFrame::Plain);
        // SetSwatch shows the colour through the palette's Window role, which a label paints only
        // when it fills its background.
        lblColor[i]->setAutoFillBackground(true);
        lblColor[i]->installEventFilter(this); // a click opens the colour chooser
        layout->addSpacing(8);
        layout->addWidget(lblColorT[i]);
        layout->addWidget(lblColor[i]);
        SetSwatch(i, 0);
    }
    layout->addStretch();
    return frame;
}

// Parents and children are both listed, so enabling also switches on a To swatch that
// ShowColorSelection had disabled; EnableControls therefore corrects it, and the zoom buttons,
// afterwards.
std::vector<QWidget*> fFilter::ControlsToEnable() const {
    std::vector<QWidget*> v = {iBfrCanvas,     iAft,       chkFit,         chkPickColor,
                               cmdZoomIn,      cmdZoomOut, lblComboFilter, cbFilter,
                               chkResetValues, chkNoClose, fraParams,      fraColorSelection,
                               chkLock};
    for (int i = 0; i < 3; ++i)
        v.insert(v.end(), {fraParam[i], lblParamName[i], sbParam[i], lblParamValue[i]});
    for (int i = 0; i < 2; ++i) v.insert(v.end(), {lblColorT[i], lblColor[i]});
    return v;
}

// The place is kept in twips; a place on no screen any more is moved onto the nearest one.
void fFilter::ReadSettings() {
    mSettings::cFilter f;
    f.Top = float(y() * mSettings::kTwipsPerPixel);
    f.Left = float(x() * mSettings::kTwipsPerPixel);
    // A copy of the place before loading. If loading leaves both values alone, the dialog is not
    // moved and Qt chooses where it opens.
    const mSettings::cFilter current = f;
    mSettings::LoadFilterSettings(f);
    if (f.Top != current.Top || f.Left != current.Left) {
        const QPoint at(mPlacement::Pixels(f.Left), mPlacement::Pixels(f.Top));
        move(mPlacement::OntoAScreen(QRect(at, size())).topLeft());
    }
    // setChecked emits toggled only on a change. A stored non-zero value thus runs chkFit_Click or
    // chkPickColor_Click, which puts the canvas in the matching mode.
    chkFit->setChecked(f.BeforeFit != 0);
    chkPickColor->setChecked(f.BeforePickColor != 0);
    chkResetValues->setChecked(f.ResetValues != 0);
    chkNoClose->setChecked(f.NoClose != 0);
}

// Called from Unload, which runs its body once whether done or the destructor comes first. The
// destructor's body still finds the controls alive, as Qt deletes child widgets later.
void fFilter::WriteSettings() {
    mSettings::cFilter f;
    f.Top = float(y() * mSettings::kTwipsPerPixel);
    f.Left = float(x() * mSettings::kTwipsPerPixel);
    f.BeforeFit = chkFit->isChecked();
    f.BeforePickColor = chkPickColor->isChecked();
    f.ResetValues = chkResetValues->isChecked();
    f.NoClose = chkNoClose->isChecked();
    mSettings::SaveFilterSettings(f);
}
