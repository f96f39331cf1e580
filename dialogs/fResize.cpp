/*
 * Takes a new width and height from linked inputs and applies them to the document's picture. The
 * two pixel boxes hold the only sizes read on OK: the percentage box merely writes into them, and
 * with the aspect ratio kept each box rewrites the other through SizeChanged, with two flags to
 * stop the echo. Each showing stores the picture's size in m_width and m_height, the base for
 * proportions, percentages and the limit check. The two check boxes are loaded in the constructor
 * and saved in the destructor.
 */
#include "dialogs/fResize.h"

#include "app/cDialogHost.h"
#include "app/mGeometry.h"
#include "app/mSettings.h"
#include "dialogs/mResizeBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {

const QStringList kQuickItems = {"10%",  "25%",  "50%",  "75%", "100%",
                                 "125%", "150%", "175%", "200%"};
// The position of "100%" in the list above; it must move along if entries are added before it.
constexpr int kQuick100 = 4;

int Value(const QLineEdit* Box) {
    // Capped while still 64 bits wide, so 3000000000 becomes INT_MAX instead of wrapping to a
    // negative size.
    return int(std::min<std::int64_t>(mResizeBoxes::BoxValue(Box->text().toStdString()), INT_MAX));
}

bool IsCharacterKey(const QKeyEvent* key) {
    // Arrow keys carry no text and Return carries an unprintable character, so neither counts as a
    // character key.
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

} // namespace

fResize::fResize(cDialogHost& Host, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_host(Host) {
    setWindowTitle("Resize");

    auto* fraSize = new QGroupBox("New size");
    auto* grid = new QGridLayout(fraSize);
    // Keyboard and paste take at most four digits; the dialog itself writes any number.
    auto* digits = new QRegularExpressionValidator(QRegularExpression("[0-9]{0,4}"), this);
    auto makeBox = [&](const char* name) {
        auto* box = new QLineEdit;
        box->setObjectName(name);
        box->setValidator(digits);
        box->installEventFilter(this);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance("0000000") + 8);
        return box;
    };
    txtW = makeBox("txtW");
    txtH = makeBox("txtH");
    grid->addWidget(new QLabel("Width"), 0, 0);
    grid->addWidget(txtW, 0, 1);
    grid->addWidget(new QLabel("pixels"), 0, 2);
    grid->addWidget(new QLabel("Height"), 1, 0);
    grid->addWidget(txtH, 1, 1);
    grid->addWidget(new QLabel("pixels"), 1, 2);

    cbQuick = new QComboBox;
    cbQuick->setObjectName("cbQuick");
    cbQuick->setEditable(true);
    // Pressing Enter on a typed percentage must not add it to the list, which keeps the entries
    // fixed and kQuick100 valid.
    cbQuick->setInsertPolicy(QComboBox::NoInsert);
    cbQuick->addItems(kQuickItems);
    cbQuick->lineEdit()->installEventFilter(this);
    grid->addWidget(new QLabel("Quick"), 2, 0);
    grid->addWidget(cbQuick, 2, 1);

    chkAspectRatio = new QCheckBox("&Maintain aspect ratio");
    chkAspectRatio->setObjectName("chkAspectRatio");
    chkResample = new QCheckBox("&Resample");
    chkResample->setObjectName("chkResample");
    grid->addWidget(chkAspectRatio, 3, 0, 1, 3);
    grid->addWidget(chkResample, 4, 0, 1, 3);

    cmdOK = new QPushButton("OK");
    cmdOK->setObjectName("cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton("Cancel");
    cmdCancel->setObjectName("cmdCancel");
    cmdRestore = new QPushButton("Restore");
    cmdRestore->setObjectName("cmdRestore");
    // Push buttons in a dialog are auto-default, so one with the focus would take Enter. With that
    // off, Enter goes to OK wherever the focus is among these buttons.
    for (QPushButton* b : {cmdOK, cmdCancel, cmdRestore}) b->setAutoDefault(false);
    cmdOK->setDefault(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    buttons->addWidget(cmdRestore);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(fraSize);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // textChanged fires for setText as well as for typing, so sizes written by FillBoxes and
    // Activate also pass through SizeChanged. The second connection mirrors the first, with boxes,
    // flags and sizes swapped.
    connect(txtW, &QLineEdit::textChanged, this,
            [this] { SizeChanged(txtW, txtH, m_fromWidth, m_fromHeight, m_width, m_height); });
    connect(txtH, &QLineEdit::textChanged, this,
            [this] { SizeChanged(txtH, txtW, m_fromHeight, m_fromWidth, m_height, m_width); });
    // activated and textEdited fire for the user's actions only. That is why Restore calls
    // QuickPicked itself, and why QuickTyped can correct its own text without being called again.
    connect(cbQuick, &QComboBox::activated, this, &fResize::QuickPicked);
    connect(cbQuick->lineEdit(), &QLineEdit::textEdited, this, &fResize::QuickTyped);
    connect(cmdRestore, &QPushButton::clicked, this, &fResize::Restore);
    connect(cmdOK, &QPushButton::clicked, this, &fResize::Ok);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    mSettings::cResize settings;
    mSettings::LoadResizeSettings(settings);
    // No slot is tied to the check boxes: ticking the aspect ratio changes neither number until a
    // box changes next.
    chkAspectRatio->setChecked(settings.AspectRatio != 0);
    chkResample->setChecked(settings.Resample != 0);
}

// Written however the dialog closes, Cancel too.
fResize::~fResize() {
    // The check boxes can still be read here, since child widgets are deleted by the base class
    // after this body has run.
    mSettings::SaveResizeSettings(
        {chkAspectRatio->isChecked() ? 1 : 0, chkResample->isChecked() ? 1 : 0});
}

void fResize::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Activate();
}

// Each time the dialog is shown it starts from the picture's size at 100 %. (Not on every
// activation: after the size warning the user corrects the numbers he typed.)
void fResize::Activate() {
    // Both sizes are stored before any text is set, because each setText runs SizeChanged at once
    // and that uses both of them.
    m_width = m_host.Document().DIB.Width();
    m_height = m_host.Document().DIB.Height();
    txtW->setText(QString::number(m_width));
    txtH->setText(QString::number(m_height));
    Restore();
    txtW->setFocus();
}

// A box may not stay empty or 0: it becomes "1", selected. With the aspect ratio kept the
// other box follows, unless this change is that box writing back.
void fResize::SizeChanged(QLineEdit* Box, QLineEdit* Other, bool& FromThis, const bool& FromOther,
                          int From, int To) {
    const std::int64_t value = mResizeBoxes::BoxValue(Box->text().toStdString());
    if (value == 0) {
        // This setText runs the method again with the value 1, and that inner call does any work
        // on the other box, so the outer one only selects the text and returns.
        Box->setText("1");
        Box->selectAll();
        return;
    }
    // From is 0 until the dialog is first shown, and then there is no ratio to follow.
    if (!chkAspectRatio->isChecked() || FromOther || From <= 0) return;
    // Other's handler runs inside setText and sees this flag as its FromOther, so it stops there.
    // For an 800 x 600 picture, typing 400 as the width writes 300 as the height; without the flag
    // the height would write the width again, under the user's cursor and perhaps rounded
    // differently.
    FromThis = true;
    Other->setText(QString::number(mResizeBoxes::Proportional(value, From, To)));
    FromThis = false;
}

void fResize::QuickPicked(int Index) {
    FillBoxes(mResizeBoxes::QuickFactor(cbQuick->itemText(Index).toStdString()));
}

void fResize::QuickTyped() {
    QLineEdit* edit = cbQuick->lineEdit();
    std::int64_t percent = mResizeBoxes::BoxValue(edit->text().toStdString());
    if (percent > mResizeBoxes::kMaxQuickPercent) {
        percent = mResizeBoxes::kMaxQuickPercent;
        // The corrected number has its first three characters selected, so the next digit typed
        // replaces them.
        edit->setText(QString::number(percent));
        edit->setSelection(0, 3);
    }
    FillBoxes(mResizeBoxes::QuickFactor(percent));
}

// Width first, then height: with the aspect ratio kept the width ends up recomputed from the
// rounded height.
void fResize::FillBoxes(float Factor) {
    // Both sizes are scaled from the stored picture size, not from what the boxes show, so picking
    // 50% twice gives half the size and not a quarter.
    txtW->setText(QString::number(mResizeBoxes::Scaled(m_width, Factor)));
    txtH->setText(QString::number(mResizeBoxes::Scaled(m_height, Factor)));
}

void fResize::Restore() {
    cbQuick->setCurrentIndex(kQuick100);
    QuickPicked(kQuick100);
}

bool fResize::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == txtW || watched == txtH)) {
        // After QLineEdit's own focus handling, which selects everything on Tab.
        auto* box = static_cast<QLineEdit*>(watched);
        // Moves the cursor to the end and drops the selection. As the box is the call's context,
        // the queued call is discarded if the box is deleted first.
        QMetaObject::invokeMethod(
            box, [box] { box->end(false); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::KeyPress && watched == cbQuick->lineEdit()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool backspace = key->key() == Qt::Key_Backspace;
        // Backspace is named separately because its text is not a printable character.
        if (backspace || IsCharacterKey(key)) {
            const QString text = cbQuick->lineEdit()->text();
            // The text read here is the one before the key takes effect; "200%" has four
            // characters and so passes the length test. Returning true swallows the key.
            if (mResizeBoxes::BoxValue(text.toStdString()) > mResizeBoxes::kMaxQuickPercent ||
                text.size() > 4)
                return true;
            if (!backspace && !key->text().at(0).isDigit()) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void fResize::Ok() {
    const int newWidth = Value(txtW);
    const int newHeight = Value(txtH);
    // Neither hide nor accept has run yet, so a refused size leaves the dialog open with the
    // numbers as typed.
    if (!mGeometry::ResizeAllowed(newWidth, newHeight, m_width, m_height)) {
        QMessageBox::warning(this, "Pixmoor",
                             "\nNew image size exceeds maximum allowed (4 Mpixels).\n\n"
                             "Please, reduce image dimensions.");
        return;
    }
    // An unchanged size closes the dialog as accepted without touching the document or ending an
    // operation on the host.
    if (newWidth == m_width && newHeight == m_height) {
        accept();
        return;
    }
    hide();
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool resized = mGeometry::Resize(m_host.Document(), newWidth, newHeight,
                                           chkResample->isChecked(), &m_host.Listener());
    // Override cursors stack up, so this one is taken off before either outcome; otherwise the
    // wait cursor would stay over the message box.
    QApplication::restoreOverrideCursor();
    // The host's end of operation runs only after a successful resize. The failure message belongs
    // to the parent window, since the dialog itself is hidden by now.
    if (resized)
        m_host.EndOfOperation(cDialogHost::eChange::Shape);
    else
        QMessageBox::warning(parentWidget(), "Pixmoor",
                             "\nNot enough memory for an image of that size.");
    accept();
}
