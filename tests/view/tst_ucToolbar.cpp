// The toolbar: layout from the format string, the button state machine and its signals.
#include "view/mResources.h"
#include "view/ucToolbar.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <memory>

namespace {

// The nine runs hold 3+2+2+3+1+2+3+3+2 = 21 buttons. Buttons are numbered from 1 and separators
// take no number, so the options are 6 and 7 and the check button is 11.
const char* const kQuickFormat = "NNN|NN|OO|NNN|C|NN|NNN|NNN|NN";

// A strip of n plain 16 x 16 icons.
QImage Strip(int n) {
    QImage strip(16 * n, 16, QImage::Format_RGB32);
    // The background is the mask colour the tests hand to BuildToolbar, so it counts as
    // transparent when an icon is drawn.
    strip.fill(QColor(255, 0, 255));
    // Each icon gets a black square from 4 to 11 in both directions. drawing() depends on those
    // edges: (4, 4) of an icon is black and (3, 3) is see-through.
    for (int k = 0; k < n; ++k)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x) strip.setPixel(16 * k + x, y, 0xFF000000u);
    return strip;
}

// Returns null when the build fails or the window does not get exposed in time, so callers check
// the result with QVERIFY before they use it.
std::unique_ptr<ucToolbar> MakeBar(const QString& format, int icons = 21) {
    auto bar = std::make_unique<ucToolbar>();
    if (!bar->BuildToolbar(Strip(icons), QColor(255, 0, 255), 16, format)) return nullptr;
    bar->show();
    if (!QTest::qWaitForWindowExposed(bar.get())) return nullptr;
    return bar;
}

QPoint Centre(const ucToolbar& bar, int index) {
    // QRect::center works on inclusive edges and rounds down: button 1 at {1, 1, 24, 23} gives
    // (12, 11).
    return bar.ButtonRect(index).Q().center();
}

// A move of the pointer to p over the bar, with the buttons held.
void MoveTo(ucToolbar& bar, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
    // A move changes no button, hence NoButton; the ones held down during a drag go into the
    // separate state argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(p), bar.mapToGlobal(QPointF(p)), Qt::NoButton, held,
                     Qt::NoModifier);
    // sendEvent delivers the move before it returns and leaves the real cursor alone, so a test
    // can check the button's look on its next line.
    QApplication::sendEvent(&bar, &move);
}

// The move comes first so that the bar already has the pointer over the button when the press
// arrives, as with a real mouse.
void Click(ucToolbar& bar, int index) {
    MoveTo(bar, Centre(bar, index));
    QTest::mouseClick(&bar, Qt::LeftButton, {}, Centre(bar, index));
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data is no
// test itself: it fills the table for the slot of the same name, which then runs once per row.
class tst_ucToolbar : public QObject {
    Q_OBJECT

  private slots:
    void layout_data();
    void layout();
    void quickBarFigures();
    void builtFromTheResourceStrips();
    void noPictureBuildsNothing();
    void optionGroup();
    void optionGroupsEndAtSeparators_data();
    void optionGroupsEndAtSeparators();
    void checkButtonToggles();
    void pressMoveOffRelease();
    void checkButtonCall_data();
    void checkButtonCall();
    void enabling();
    void disabledButtonIgnoresPointer();
    void mouseDownUpForEveryButton();
    void ownerMayRebuildOnClick();
    void tooltips();
    void tooltipOfTheButtonUnderThePointer();
    void pointerLeavingFlattens();
    void drawing();
};

// Along the bar a button takes 23 pixels, a separator 8 and the margins 1 at each end, so "n|c"
// needs 2 * 23 + 8 + 2 = 56; across it the size is 24. Kinds are 0 for push, 1 for check and 2 for
// option buttons.
void tst_ucToolbar::layout_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("icons");
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("kinds");
    QTest::newRow("empty format: one push button per image")
        << QString() << 5 << 0 << 5 << QSize(117, 24) << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("lower case counts") << "n|c" << 2 << 0 << 2 << QSize(56, 24) << QList<int>{0, 1};
    QTest::newRow("other characters are skipped")
        << "NxN" << 2 << 0 << 2 << QSize(48, 24) << QList<int>{0, 0};
    QTest::newRow("trailing and leading separators add nothing")
        << "|NO|" << 2 << 0 << 2 << QSize(48, 24) << QList<int>{0, 2};
    QTest::newRow("vertical") << "N|N" << 2 << 1 << 2 << QSize(24, 56) << QList<int>{0, 0};
    // Only orientations 0 (horizontal) and 1 (vertical) give a layout. For this row the size hint
    // is the invalid QSize() and the count of 0 makes layout() expect false from BuildToolbar.
    QTest::newRow("other orientations lay out nothing")
        << "NN" << 2 << 2 << 0 << QSize() << QList<int>{};
}

void tst_ucToolbar::layout() {
    QFETCH(QString, format);
    QFETCH(int, icons);
    QFETCH(int, orientation);
    QFETCH(int, count);
    ucToolbar bar;
    // The orientation has to be set before the build, because BuildToolbar lays out the buttons
    // and its result depends on it.
    bar.SetBarOrientation(orientation);
    QCOMPARE(bar.BuildToolbar(Strip(icons), QColor(255, 0, 255), 16, format), count > 0);
    QCOMPARE(bar.ButtonsCount(), count);
    QTEST(bar.sizeHint(), "size");
    QFETCH(QList<int>, kinds);
    // Button numbers start at 1 but the list of kinds at 0, hence k - 1.
    for (int k = 1; k <= count; ++k) QCOMPARE(bar.ButtonKind(k), kinds[k - 1]);
}

void tst_ucToolbar::quickBarFigures() {
    ucToolbar bar;
    QVERIFY(bar.BuildToolbar(Strip(21), QColor(255, 0, 255), 16, kQuickFormat));
    QCOMPARE(bar.ButtonsCount(), 21);
    // 21 buttons of 23 pixels, 8 separators of 8 and the two margins: 483 + 64 + 2 = 549.
    QCOMPARE(bar.sizeHint(), QSize(549, 24));
    // The bar was neither shown nor put in a layout, so this holds only if BuildToolbar resizes
    // the widget itself.
    QCOMPARE(bar.size(), QSize(549, 24));
    QCOMPARE(bar.ButtonRect(1), (cRect{1, 1, 24, 23}));
    // Neighbours in a run touch: the exclusive right edge of button 1 is the left edge of button
    // 2.
    QCOMPARE(bar.ButtonRect(2), (cRect{24, 1, 47, 23}));
    // After button 3: a separator, 8 pixels with a 2-pixel line in the middle.
    QCOMPARE(bar.SeparatorRect(3), (cRect{73, 3, 75, 21}));
    // Button 3 ends at 1 + 3 * 23 = 70, and the 8 pixels of the separator put button 4 at 78.
    QCOMPARE(bar.ButtonRect(4), (cRect{78, 1, 101, 23}));
    // Button 5 follows button 4 in the same run, so there is no separator after 4 and its
    // rectangle is empty.
    QVERIFY(bar.SeparatorRect(4).IsEmpty());
    QCOMPARE(bar.ButtonKind(6), int(ucToolbar::kOption));
    QCOMPARE(bar.ButtonKind(7), int(ucToolbar::kOption));
    QCOMPARE(bar.ButtonKind(11), int(ucToolbar::kCheck));
    QCOMPARE(bar.ButtonRect(21).right, 548);
}

void tst_ucToolbar::builtFromTheResourceStrips() {
    const QImage quick = mResources::Bitmap(mResources::kTbQuick);
    // One 16-pixel icon for each of the 21 buttons of kQuickFormat: 21 * 16 = 336.
    QCOMPARE(quick.size(), QSize(336, 16));
    const QImage undoRedo = mResources::Bitmap(mResources::kTbUndoRedo);
    QCOMPARE(undoRedo.size(), QSize(32, 16));
    ucToolbar bar;
    QVERIFY(bar.BuildToolbar(undoRedo, mResources::kMaskColor, 16, "N|N"));
    QCOMPARE(bar.ButtonsCount(), 2);
    // Every icon has transparent pixels and drawn ones.
    for (int k = 0; k < 21; ++k) {
        // Counts the pixels that match the mask colour exactly. 0 would mean an icon without
        // transparency and 256 a blank one, so both ends are excluded.
        int clear = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                clear += quick.pixelColor(16 * k + x, y) == mResources::kMaskColor;
        QVERIFY2(clear > 0 && clear < 256, qPrintable(QString::number(k)));
    }
}

void tst_ucToolbar::noPictureBuildsNothing() {
    ucToolbar bar;
    QVERIFY(!bar.BuildToolbar(QImage(), QColor(255, 0, 255), 16, "NN"));
    QVERIFY(!bar.BuildToolbar(Strip(1), QColor(255, 0, 255), 32, "NN")); // narrower than one icon
    QCOMPARE(bar.ButtonsCount(), 0);
    // Nothing is compared after these two calls; the test passes when they return normally on a
    // bar that has no buttons.
    bar.EnableButton(1, false); // ignored without buttons
    bar.CheckButton(1, true);
}

void tst_ucToolbar::optionGroup() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy click(bar.get(), &ucToolbar::ButtonClick);
    QSignalSpy check(bar.get(), &ucToolbar::ButtonCheck);
    // Checking from code emits ButtonCheck just as a click does, so the counts below start from 1.
    bar->CheckButton(6, true);
    QCOMPARE(check.count(), 1);
    // Clicking the checked option again: a click, no check.
    Click(*bar, 6);
    QCOMPARE(click.count(), 1);
    QCOMPARE(check.count(), 1);
    QVERIFY(bar->IsButtonChecked(6));
    // Button 7 takes the check from 6.
    Click(*bar, 7);
    QCOMPARE(click.count(), 2);
    // One more signal, not two: button 7 reports its new check, while button 6 loses its own
    // silently.
    QCOMPARE(check.count(), 2);
    QCOMPARE(check.last().at(0).toInt(), 7);
    QVERIFY(bar->IsButtonChecked(7));
    QVERIFY(!bar->IsButtonChecked(6));
    QCOMPARE(bar->ButtonLook(6), int(ucToolbar::kFlat));
    const cRect r = bar->ButtonRect(7);
    // The click also carries the button's right and top edges. Button 7 has six buttons and two
    // separators before it, so its left is 1 + 6 * 23 + 2 * 8 = 155 and the click reports 178 and
    // 1.
    QCOMPARE(click.last().at(1).toInt(), r.right);
    QCOMPARE(click.last().at(2).toInt(), r.top);
}

void tst_ucToolbar::optionGroupsEndAtSeparators_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QList<int>>("clicks");
    QTest::addColumn<QList<bool>>("checked");
    // Button 3 is in the second group and leaves 1 checked; then 2 takes the check from 1, which
    // leaves 2 and 3.
    QTest::newRow("two groups") << "OO|OO" << QList<int>{1, 3, 2}
                                << QList<bool>{false, true, true, false};
    // Button 2 toggles on its own and keeps its check, while options 1 and 3 still exclude each
    // other across it.
    QTest::newRow("a check button inside a run takes no part")
        << "OCO" << QList<int>{2, 1, 3} << QList<bool>{false, true, true};
    QTest::newRow("a push button does not end a run")
        << "ONO" << QList<int>{1, 3} << QList<bool>{false, false, true};
}

void tst_ucToolbar::optionGroupsEndAtSeparators() {
    QFETCH(QString, format);
    QFETCH(QList<int>, clicks);
    QFETCH(QList<bool>, checked);
    // The expected list has one entry per button, so its length is also the number of icons
    // needed.
    auto bar = MakeBar(format, int(checked.size()));
    QVERIFY(bar);
    for (int k : clicks) Click(*bar, k);
    for (int k = 1; k <= bar->ButtonsCount(); ++k)
        QVERIFY2(bar->IsButtonChecked(k) == checked[k - 1], qPrintable(QString::number(k)));
}

// Unlike an option, a check button changes on every click, so both clicks emit ButtonClick and
// ButtonCheck, the second one for going off.
void tst_ucToolbar::checkButtonToggles() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy click(bar.get(), &ucToolbar::ButtonClick);
    QSignalSpy check(bar.get(), &ucToolbar::ButtonCheck);
    Click(*bar, 11);
    QVERIFY(bar->IsButtonChecked(11));
    QCOMPARE(bar->ButtonLook(11), int(ucToolbar::kSunken));
    Click(*bar, 11);
    QVERIFY(!bar->IsButtonChecked(11));
    QCOMPARE(click.count(), 2);
    QCOMPARE(check.count(), 2);
}

void tst_ucToolbar::pressMoveOffRelease() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy click(bar.get(), &ucToolbar::ButtonClick);
    MoveTo(*bar, Centre(*bar, 1));
    QCOMPARE(bar->ButtonLook(1), int(ucToolbar::kRaised));
    QTest::mousePress(bar.get(), Qt::LeftButton, {}, Centre(*bar, 1));
    QCOMPARE(bar->ButtonLook(1), int(ucToolbar::kSunken));
    // With the left button still held, leaving the pressed button flattens it but does not end the
    // press: coming back sinks it again, where a plain hover would only raise it.
    MoveTo(*bar, Centre(*bar, 4), Qt::LeftButton);
    QCOMPARE(bar->ButtonLook(1), int(ucToolbar::kFlat));
    MoveTo(*bar, Centre(*bar, 1), Qt::LeftButton);
    QCOMPARE(bar->ButtonLook(1), int(ucToolbar::kSunken));
    MoveTo(*bar, Centre(*bar, 4), Qt::LeftButton);
    // Released over button 4, the press that began on button 1 counts as a click for neither of
    // them.
    QTest::mouseRelease(bar.get(), Qt::LeftButton, {}, Centre(*bar, 4));
    QCOMPARE(click.count(), 0);
    QCOMPARE(bar->ButtonLook(1), int(ucToolbar::kFlat));
}

void tst_ucToolbar::checkButtonCall_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("check");
    QTest::addColumn<int>("checks");
    QTest::newRow("option on") << 6 << true << 1;
    // Button 6 starts unchecked, so asking for that state changes nothing and emits nothing.
    QTest::newRow("current state") << 6 << false << 0;
    QTest::newRow("index 0") << 0 << true << 0;
    // The valid numbers are 1 to 21; 0 and 22 are the first ones outside at either end.
    QTest::newRow("above the count") << 22 << true << 0;
    QTest::newRow("push button") << 1 << true << 0;
    QTest::newRow("check button") << 11 << true << 1;
}

void tst_ucToolbar::checkButtonCall() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy spy(bar.get(), &ucToolbar::ButtonCheck);
    QFETCH(int, index);
    QFETCH(bool, check);
    bar->CheckButton(index, check);
    QTEST(int(spy.count()), "checks");
    // Rows that expect no signal stop here. For the others the call must also leave the button
    // sunken and make it the current one, although no pointer was involved.
    if (spy.count()) {
        QCOMPARE(spy.at(0).at(0).toInt(), index);
        QVERIFY(bar->IsButtonChecked(index));
        QCOMPARE(bar->ButtonLook(index), int(ucToolbar::kSunken));
        QCOMPARE(bar->CurrentButton(), index);
    }
}

void tst_ucToolbar::enabling() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    bar->EnableButton(4, false);
    QVERIFY(!bar->IsButtonEnabled(4));
    // Enabling the whole bar does not remember that button 4 was disabled by itself: it comes back
    // with the rest.
    bar->SetEnabled(true);
    QVERIFY(bar->IsButtonEnabled(4));
    bar->SetEnabled(false);
    for (int k = 1; k <= 21; ++k) QVERIFY(!bar->IsButtonEnabled(k));
    bar->SetEnabled(true);
    bar->EnableButton(0, false);
    bar->EnableButton(22, false);
    // Checks every button, so that an out-of-range call which disabled some other button would be
    // noticed.
    for (int k = 1; k <= 21; ++k) QVERIFY(bar->IsButtonEnabled(k));
}

void tst_ucToolbar::disabledButtonIgnoresPointer() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy click(bar.get(), &ucToolbar::ButtonClick);
    bar->EnableButton(2, false);
    Click(*bar, 2);
    QCOMPARE(click.count(), 0);
    // The pointer is still over button 2 here, yet it is not even raised.
    QCOMPARE(bar->ButtonLook(2), int(ucToolbar::kFlat));
}

void tst_ucToolbar::mouseDownUpForEveryButton() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    QSignalSpy down(bar.get(), &ucToolbar::ButtonMouseDown);
    QSignalSpy up(bar.get(), &ucToolbar::ButtonMouseUp);
    QSignalSpy click(bar.get(), &ucToolbar::ButtonClick);
    MoveTo(*bar, Centre(*bar, 5));
    QTest::mouseClick(bar.get(), Qt::RightButton, {}, Centre(*bar, 5));
    QCOMPARE(down.count(), 1);
    QCOMPARE(down.at(0).at(0).toInt(), 5);
    // The second argument is the mouse button by its Qt value, where Qt::RightButton is 2.
    QCOMPARE(down.at(0).at(1).toInt(), 2);
    QCOMPARE(up.count(), 1);
    QCOMPARE(click.count(), 0); // only the left button clicks
}

void tst_ucToolbar::ownerMayRebuildOnClick() {
    auto bar = MakeBar("NNC");
    QVERIFY(bar);
    QSignalSpy up(bar.get(), &ucToolbar::ButtonMouseUp);
    QSignalSpy check(bar.get(), &ucToolbar::ButtonCheck);
    // The connection is direct, so the slot replaces the three buttons by one while the bar is
    // still handling the release. Whatever the bar does after the emit must not look up button 3
    // again.
    connect(bar.get(), &ucToolbar::ButtonClick, bar.get(),
            [&bar] { bar->BuildToolbar(Strip(1), QColor(255, 0, 255), 16, "N"); });
    Click(*bar, 3);
    QCOMPARE(bar->ButtonsCount(), 1);
    QCOMPARE(check.count(), 1); // the click had changed the old check button
    QCOMPARE(up.count(), 1);
    // The signal still names the button that was pressed, although the bar now has only one.
    QCOMPARE(up.at(0).at(0).toInt(), 3);
}

void tst_ucToolbar::tooltips() {
    ucToolbar bar;
    bar.SetTooltips("Undo|Redo");
    // Tooltips are numbered from 0 and buttons from 1, so tooltip 0 belongs to button 1.
    QCOMPARE(bar.GetTooltip(0), QString("Undo"));
    QCOMPARE(bar.GetTooltip(1), QString("Redo"));
    QCOMPARE(bar.GetTooltip(2), QString());
    // Index 3 lies past the end of the two-entry list, which has to grow; the gap at 2 reads as
    // empty.
    bar.SetTooltip(3, "Later");
    QCOMPARE(bar.GetTooltip(3), QString("Later"));
    QCOMPARE(bar.GetTooltip(2), QString());
}

void tst_ucToolbar::tooltipOfTheButtonUnderThePointer() {
    auto bar = MakeBar("NN|N", 3);
    QVERIFY(bar);
    bar->SetTooltips("Open...|Save as...");
    for (int k = 1; k <= 3; ++k) {
        MoveTo(*bar, Centre(*bar, k));
        // The help event is sent directly instead of waiting for Qt's hover delay. QTRY_COMPARE
        // then polls, because a tip that is to disappear may stay up for a moment.
        QHelpEvent help(QEvent::ToolTip, Centre(*bar, k), bar->mapToGlobal(Centre(*bar, k)));
        QApplication::sendEvent(bar.get(), &help);
        // The list is shorter than the bar: the last button has none.
        QTRY_COMPARE(QToolTip::text(), k == 1   ? QString("Open...")
                                       : k == 2 ? QString("Save as...")
                                                : QString());
    }
}

void tst_ucToolbar::pointerLeavingFlattens() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    MoveTo(*bar, Centre(*bar, 2));
    QCOMPARE(bar->ButtonLook(2), int(ucToolbar::kRaised));
    // The pointer goes elsewhere without a move over the bar: the leave check notices.
    QCursor::setPos(bar->mapToGlobal(QPoint(bar->width() + 50, bar->height() + 50)));
    QTRY_COMPARE(bar->ButtonLook(2), int(ucToolbar::kFlat));
    // The current button outlives the hover: it stays 2 after the pointer has gone and the button
    // is flat.
    QCOMPARE(bar->CurrentButton(), 2);
}

void tst_ucToolbar::drawing() {
    auto bar = MakeBar(kQuickFormat);
    QVERIFY(bar);
    const QRgb face = bar->palette().color(QPalette::Button).rgb();
    const QRgb light = bar->palette().color(QPalette::Light).rgb();
    const QRgb dark = bar->palette().color(QPalette::Dark).rgb();
    const QRgb black = 0xFF000000u;
    // Renders the bar anew at each call, so an image taken before a change of state must not be
    // reused after it.
    auto shot = [&bar] { return bar->grab().toImage(); };
    // Flat: no edge; the icon at (outer.left + 3, outer.top + 3).
    QImage img = shot();
    const cRect r1 = bar->ButtonRect(1);
    QCOMPARE(img.pixel(r1.left, r1.top), face);
    QCOMPARE(img.pixel(r1.left + 3 + 4, r1.top + 3 + 4), black);
    // (3, 3) of the icon has the mask colour, so the button face shows through.
    QCOMPARE(img.pixel(r1.left + 3 + 3, r1.top + 3 + 3), face);
    // Raised under the pointer.
    MoveTo(*bar, Centre(*bar, 1));
    img = shot();
    QCOMPARE(img.pixel(r1.left, r1.top), light);
    // Right and bottom are exclusive, so the last pixel of the edge is one less.
    QCOMPARE(img.pixel(r1.right - 1, r1.bottom - 1), dark);
    // Checked and not under the pointer: sunken with the checkerboard, icon one pixel in.
    bar->CheckButton(11, true);
    img = shot();
    const cRect r11 = bar->ButtonRect(11);
    QCOMPARE(img.pixel(r11.left, r11.top), dark);
    // Sunken shifts the icon from an offset of 3 to 4; the second 4 is where the black square
    // begins.
    QCOMPARE(img.pixel(r11.left + 4 + 4, r11.top + 4 + 4), black);
    const cRect in = r11.Shrunk(2);
    // Button 11 starts at 1 + 10 * 23 + 4 * 8 = 263, so in is at (265, 3). The odd row picks 0x55,
    // 265 & 7 is 1, and bit 6 of 0x55 is set: the face colour is expected.
    const bool one = ((((in.top & 1) ? 0x55 : 0xAA) >> (7 - (in.left & 7))) & 1) != 0;
    QCOMPARE(img.pixel(in.left, in.top), one ? face : light);
    // Separator: shadow then highlight.
    const cRect sep = bar->SeparatorRect(3);
    QCOMPARE(img.pixel(sep.left, sep.top + 5), dark);
    QCOMPARE(img.pixel(sep.left + 1, sep.top + 5), light);
    // Disabled: embossed grey, no black left.
    bar->EnableButton(2, false);
    img = shot();
    const cRect r2 = bar->ButtonRect(2);
    QCOMPARE(img.pixel(r2.left + 3 + 4, r2.top + 3 + 4), dark);
    // (12, 12) lies just outside the black square, which ends at 11. Light there can only come
    // from a copy of the icon's shape moved one pixel down and right beneath the dark one.
    QCOMPARE(img.pixel(r2.left + 3 + 12, r2.top + 3 + 12), light);
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_ucToolbar)
#include "tst_ucToolbar.moc"
