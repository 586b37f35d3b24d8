// The number field and the slider field driven by their keys, wheel and popup: range, wrap,
// clamping, units and what the dialog is told.
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"
#include "views/controls/updownedit.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// One step of input. The fields do double duty: Key reads key as a Qt key code, Wheel reads it as
// an angle, Type and Put read text, and Enter and Leave use neither, so a row can write just
// {Action::Enter}.
struct Action {
    enum Kind { Key, Type, Enter, Leave, Wheel, Put } kind;
    // For Wheel this is the vertical angle delta in eighths of a degree. One notch of a usual
    // wheel is 120, so 360 stands for three notches in a single event.
    int key = 0;
    // UTF-8. The empty default keeps the pointer valid for steps that leave it out.
    const char* text = "";
};

// A row of the table: start is the text before the first action, shown the exact text expected
// after the last one, sign included.
struct UpDownCase {
    const char* name;
    int minimum, maximum;
    bool wrap;
    const char* start;
    std::vector<Action> actions;
    const char* shown;
};

// Plays one step synchronously, so its effect on the edit is complete when the call returns and
// the next step builds on it.
void Perform(CUpDownEdit& edit, const Action& a)
{
    switch (a.kind) {
    case Action::Key:
        QTest::keyClick(&edit, Qt::Key(a.key));
        break;
    case Action::Type:
        QTest::keyClicks(&edit, QString::fromUtf8(a.text));
        break;
    case Action::Enter:
        QTest::keyClick(&edit, Qt::Key_Return);
        break;
    case Action::Leave: {
        // The edit in the table test is not shown and has no real focus to lose, so the event is
        // built by hand. It may live on the stack because sendEvent delivers it before returning
        // and does not take it over.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(&edit, &out);
        break;
    }
    case Action::Wheel: {
        // The pixel delta is left null and the notches are given in the angle delta alone, as a
        // plain mouse wheel reports them.
        QWheelEvent wheel(QPointF(2, 2), QPointF(2, 2), QPoint(), QPoint(0, a.key), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&edit, &wheel);
        break;
    }
    case Action::Put:
        // Unlike the setText that puts the start text in, this goes through the control's own
        // SetWindowText, which the rows expect to rework the text: 45 becomes +45, and 12% becomes
        // 12.
        edit.SetWindowText(QString::fromUtf8(a.text));
        break;
    }
}

TEST(UpDownEdit, WrapAndClampAsTheRangeSays)
{
    const Action up{Action::Key, Qt::Key_Up}, down{Action::Key, Qt::Key_Down};
    // With wrap, a value outside is moved by the size of the range, 360 for -180 to 179: 540 - 360
    // = 180 is still one too high, so another turn gives -180, and -181 + 360 = 179. Without wrap,
    // typed text is clamped on Enter or on leaving, not while typing. A wheel turn that would
    // overshoot is dropped as a whole: 99 + 3 = 102 leaves 99, not 100.
    const UpDownCase cases[] = {
        {"Up at the maximum stays", 1, 100, false, "100", {up}, "100"},
        {"Down at the minimum stays", 1, 100, false, "1", {down}, "1"},
        {"typed 250 and Enter clamps", 1, 100, false, "", {{Action::Type, 0, "250"}, {Action::Enter}}, "100"},
        {"typed 250 and leaving clamps", 1, 100, false, "", {{Action::Type, 0, "250"}, {Action::Leave}}, "100"},
        {"typed 250 alone stays", 1, 100, false, "", {{Action::Type, 0, "250"}}, "250"},
        {"typed 0 and Enter clamps up", 1, 100, false, "", {{Action::Type, 0, "0"}, {Action::Enter}}, "1"},
        {"angle Up at 179 wraps", -180, 179, true, "+179", {up}, "-180"},
        {"angle Down at -180 wraps", -180, 179, true, "-180", {down}, "+179"},
        {"angle 45 shows a plus", -180, 179, true, "", {{Action::Put, 0, "45"}}, "+45"},
        {"angle 540 put in wraps to 180 below", -180, 179, true, "", {{Action::Put, 0, "540"}}, "-180"},
        {"angle -181 put in wraps", -180, 179, true, "", {{Action::Put, 0, "-181"}}, "+179"},
        {"put in outside without wrap stays as given", 1, 100, false, "", {{Action::Put, 0, "250"}}, "250"},
        {"minus ignored when the minimum is 0", 0, 100, false, "5", {{Action::Type, 0, "-"}}, "5"},
        {"plus ignored when the maximum is 0", -10, 0, false, "-5", {{Action::Type, 0, "+"}}, "-5"},
        {"minus starts a negative number", -10, 10, false, "5", {{Action::Type, 0, "-3"}}, "-3"},
        {"a period empties", 1, 100, false, "5", {{Action::Type, 0, "."}}, ""},
        {"star and slash step", 1, 100, false, "5", {{Action::Type, 0, "**/"}}, "6"},
        {"letters are swallowed", 1, 100, false, "5", {{Action::Type, 0, "ab"}}, "5"},
        {"three wheel notches up", 1, 100, false, "5", {{Action::Wheel, 360}}, "8"},
        {"wheel past the end without wrap does nothing", 1, 100, false, "99", {{Action::Wheel, 360}}, "99"},
        {"a unit after the number is read as the number", 1, 100, false, "", {{Action::Put, 0, "12%"}}, "12"},
    };
    for (const UpDownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh edit for each row, so neither the range nor a half-typed text carries over.
        CUpDownEdit edit;
        edit.SetRange(c.minimum, c.maximum, 1);
        edit.SetWrap(c.wrap);
        // The start text must already be in its shown form, such as "+179" for the angle, since a
        // row without a reformatting step compares it as it stands.
        edit.setText(QString::fromUtf8(c.start));
        edit.setCursorPosition(edit.text().size());
        for (const Action& a : c.actions)
            Perform(edit, a);
        // Compares the text and not the parsed value, because the sign, the missing unit and the
        // emptied field are part of what is checked.
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.shown));
    }
}

TEST(UpDownEdit, EnterCommitsAndReachesTheDialogsDefaultButton)
{
    // The edit and the button are declared after their parent, so they are destroyed first and
    // leave its child list. Declared before it, they would be deleted a second time by the
    // dialog's destructor.
    QDialog dialog;
    CUpDownEdit edit(&dialog);
    edit.SetRange(1, 100, 1);
    QPushButton ok(QStringLiteral("OK"), &dialog);
    ok.setDefault(true);
    // Moves the button below the edit, as there is no layout and both would otherwise sit at the
    // dialog's origin.
    ok.move(0, 40);
    QSignalSpy clicked(&ok, &QPushButton::clicked);
    // The dialog has to be shown before setFocus can give the edit the keyboard.
    dialog.show();
    edit.setFocus();
    QTest::keyClicks(&edit, QStringLiteral("250"));
    // Two things must follow from one key: the edit clamps 250 to 100, and the key press then
    // travels on to the dialog, whose own key handling clicks the default button. An edit that
    // accepted the event would commit but leave the dialog open.
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), QStringLiteral("100"));
    EXPECT_EQ(clicked.size(), 1) << "the default button saw Enter";
}

TEST(UpDownEdit, ParseReadsTheLeadingIntegerOnly)
{
    // Leading blanks are skipped, a sign is taken, and reading stops at the first character that
    // is no digit. Without a number the result is 0, and a number too big for an int stops at
    // 2147483647 instead of overflowing.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"12%", 12}, {"abc", 0}, {"  -7 deg", -7}, {"+45°", 45}, {"", 0}, {"99999999999999", 2147483647}};
    CUpDownEdit edit;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(edit.ParseValue(QString::fromUtf8(c.text)), c.value);
    }
}

TEST(UpDownEdit, StepWithoutRangeUsesTheStep)
{
    CUpDownEdit edit;
    // No range is set, so 1000 + 5 = 1005 stands; nothing may clamp it to a default end.
    edit.SetStep(5);
    edit.setText(QStringLiteral("1000"));
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), QStringLiteral("1005"));
    edit.SetValueText(7);
    EXPECT_EQ(edit.GetParsedValue(), 7);
}

TEST(SliderButton, UnitsAreShownAndIgnoredWhenRead)
{
    // The plus appears for positive values of a range that reaches below 0: 45 shows +45, while 0
    // has no sign, and 12 in 0 to 100 has none either.
    const struct {
        const char* unit;
        int minimum, maximum;
        bool wrap;
        int value;
        const char* shown;
    } cases[] = {
        {"%", 0, 100, false, 12, "12%"},
        {"\u00B0", -180, 179, true, 45, "+45\u00B0"},
        {"\u00B0", -180, 179, true, -90, "-90\u00B0"},
        {"\u00B0", -180, 179, true, 0, "0\u00B0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        wcUnitSliderButton field(QString::fromUtf8(c.unit));
        field.SetRange(c.minimum, c.maximum, wcSliderButton::EditRange::Yes);
        field.SetWrap(c.wrap);
        // Connected after the range is set, so what it records comes from SetPos. The row with 0
        // must report as well.
        QSignalSpy changed(&field, &wcSliderButton::ValueChanged);
        field.SetPos(c.value);
        EXPECT_EQ(field.text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(field.GetValue(), c.value);
        // Stops here on an empty list, since last() on it would be undefined.
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.last().at(0).toInt(), c.value);
        // Step from the shown text: the unit does not disturb the reading.
        QTest::keyClick(&field, Qt::Key_Up);
        // The rows give 13, 46, -89 and 1. A unit that upset the reading would make the step start
        // from another number.
        EXPECT_EQ(field.GetValue(), c.value + 1 > c.maximum ? c.minimum : c.value + 1);
    }
}

TEST(SliderButton, CheckValueTellsSignsNumbersAndOtherTexts)
{
    // The results are 0 for a number in the range, 1 for a number outside it, 2 for text that is
    // no number, empty included, and 3 for a lone sign. Blanks around the number are ignored, but
    // "12x" is 2, stricter than ParseValue, which reads the leading digits.
    const struct {
        const char* text;
        int result;
    } cases[] = {{"+", 3}, {"-", 3}, {"12", 0}, {"120", 1}, {"12x", 2}, {"", 2}, {" 12 ", 0}, {"-1", 1}};
    wcSliderButton field;
    field.SetRange(0, 100, wcSliderButton::EditRange::No);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        field.setText(QString::fromUtf8(c.text));
        EXPECT_EQ(field.CheckValue(), c.result);
    }
}

TEST(SliderButton, OutOfRangeTextIsNotReportedAndSetPosIgnoresIt)
{
    wcSliderButton field;
    field.SetRange(0, 100, wcSliderButton::EditRange::No);
    field.SetPos(40);
    // Connected after SetPos(40), so the report of 40 is not counted and the list must stay empty.
    QSignalSpy changed(&field, &wcSliderButton::ValueChanged);
    field.SetWindowText(QStringLiteral("250"));
    EXPECT_EQ(field.text(), QStringLiteral("250")) << "without the edit range the text may leave the slider's";
    EXPECT_TRUE(changed.isEmpty());
    // The value is the last position accepted, not what the text says: the text reads 250 while
    // the slider still stands at 40.
    EXPECT_EQ(field.GetValue(), 40);
    // 101 is just past the maximum. A position outside is ignored, not clamped, so the text does
    // not become 100%  or 100.
    field.SetPos(101);
    EXPECT_EQ(field.text(), QStringLiteral("250"));
}

TEST(SliderButton, PopupCorrectsTheTextAndReportsEndAndHome)
{
    QWidget dialog;
    wcUnitSliderButton field(QStringLiteral("%"), &dialog);
    field.resize(80, 22);
    // Without the edit range the 150 put in below can stand in the field until the popup opens.
    field.SetRange(0, 100, wcSliderButton::EditRange::No);
    dialog.show();
    field.SetWindowText(QStringLiteral("150"));
    QSignalSpy changed(&field, &wcSliderButton::ValueChanged);
    QSignalSpy closed(&field, &wcSliderButton::PopupClosed);
    // The x is in the field's own coordinates. The second argument opens the popup sticky, so it
    // does not depend on a held mouse button.
    field.OpenPopup(field.ButtonRect().center().x(), true);
    wcSliderPopup* popup = field.Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(field.text(), QStringLiteral("100%")) << "the text is pulled to the nearer end first";
    // The popup starts from the corrected 100, not from the 150 that was in the text.
    EXPECT_EQ(popup->Value(), 100);
    EXPECT_EQ(field.DrawnState(), wcSliderButton::Pushed);
    QTest::keyClick(popup, Qt::Key_Home);
    EXPECT_EQ(field.text(), QStringLiteral("0%"));
    QTest::keyClick(popup, Qt::Key_End);
    EXPECT_EQ(field.text(), QStringLiteral("100%"));
    QTest::keyClick(popup, Qt::Key_Left);
    EXPECT_EQ(popup->Value(), 99);
    // Home, End and Left make three changes. The check is a lower bound, so a further report from
    // the correction on opening does not break it.
    ASSERT_GE(changed.size(), 3);
    EXPECT_EQ(changed.last().at(0).toInt(), 99);
    QTest::keyClick(popup, Qt::Key_Escape);
    // Exactly one report, as a second PopupClosed would tell the owner twice that the choice has
    // ended.
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().at(0).toInt(), 99) << "Esc keeps the value already set";
    EXPECT_EQ(field.DrawnState(), wcSliderButton::Normal);
}

TEST(SliderButton, PopupTrackMapsPointsToValuesAndAClickOutsideCloses)
{
    QWidget dialog;
    wcSliderButton field(&dialog);
    field.resize(80, 22);
    field.SetRange(-180, 179, wcSliderButton::EditRange::Yes);
    dialog.show();
    field.SetPos(0);
    QSignalSpy closed(&field, &wcSliderButton::PopupClosed);
    field.OpenPopup(10, true);
    wcSliderPopup* popup = field.Popup();
    ASSERT_NE(popup, nullptr);
    // The track starts at the margin: that x is the minimum, and margin plus track length is the
    // maximum. Points beyond either end are held there, so a drag past the popup cannot give a
    // value outside the range.
    EXPECT_EQ(popup->ValueAt(popup->Margin()), -180);
    EXPECT_EQ(popup->ValueAt(-50), -180);
    EXPECT_EQ(popup->ValueAt(popup->Margin() + popup->TrackLength()), 179);
    EXPECT_EQ(popup->ValueAt(10000), 179);
    QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, QPoint(popup->Margin() + popup->TrackLength(), 2));
    EXPECT_EQ(field.GetValue(), 179);
    EXPECT_TRUE(closed.isEmpty()) << "a click inside while sticky leaves it open";
    // A popup receives presses outside its own rectangle, so the point has negative coordinates.
    // The press alone closes it, without waiting for the release.
    QTest::mousePress(popup, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().at(0).toInt(), 179);
}

// A slider field in a shown window, with the pointer driven through the window system as a
// user's hand would.
class SliderMouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dialog owns the field, so there is no delete in TearDown.
        field = new wcSliderButton(&dialog);
        field->setGeometry(10, 10, 90, 22);
        dialog.resize(200, 120);
        dialog.show();
        // The native window exists once the dialog is shown; before that windowHandle() returns
        // null.
        window = dialog.windowHandle();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override
    {
        // A test that stops at a failed ASSERT can leave its popup open, and an open popup would
        // take the mouse events of the next test.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // Delivers the pending deleteLater calls now, while the dialog still exists, instead of
        // leaving them to an event loop.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A point of the field in the dialog window's coordinates.
    QPoint InWindow(QPoint fieldPoint) const { return field->mapTo(&dialog, fieldPoint); }
    // Presses on the drop button with the pointer there.
    void PressButton(Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at = field->ButtonRect().center();
        // The real pointer goes to the same place as the event, so code that asks QCursor::pos()
        // and code that reads the event agree.
        QCursor::setPos(field->mapToGlobal(at));
        // Pressing on the window and not on the widget leaves the routing to Qt, which picks the
        // child under the point and sends later events to an open popup.
        QTest::mousePress(window, button, Qt::NoModifier, InWindow(at));
    }
    // The pointer at a point of the popup (its own coordinates), through the dialog's window.
    QPoint PopupPoint(wcSliderPopup* popup, QPoint at) const
    {
        // The popup is a window of its own, so the point goes through global coordinates to reach
        // the dialog's.
        return dialog.mapFromGlobal(popup->mapToGlobal(at));
    }

    QWidget dialog;
    wcSliderButton* field = nullptr;
    QWindow* window = nullptr;
};

TEST_F(SliderMouse, APressOnTheButtonAndADragMoveTheThumbAndTheReleaseCloses)
{
    // A coarse track: the thumb under the pointer stands for 0, not for the value 1, so a move
    // at the start point's x that was not ignored would change the value.
    field->SetRange(0, 1000, wcSliderButton::EditRange::Yes);
    // On a track shorter than 1000 pixels the thumb for 1 falls on the same pixel as the thumb for
    // 0.
    field->SetPos(1);
    QSignalSpy changed(field, &wcSliderButton::ValueChanged);
    QSignalSpy closed(field, &wcSliderButton::PopupClosed);
    PressButton();
    wcSliderPopup* popup = field->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(QApplication::activePopupWidget(), popup);
    EXPECT_FALSE(popup->IsSticky()) << "opened by the mouse";
    EXPECT_EQ(field->DrawnState(), wcSliderButton::Pushed);
    // The condition the next step needs: if this pixel stood for 1, a move that was wrongly
    // handled would leave the value at 1 and pass unnoticed.
    ASSERT_EQ(popup->ValueAt(popup->Margin() + popup->ThumbOffset()), 0);
    const QPoint start = popup->mapFromGlobal(field->mapToGlobal(field->ButtonRect().center()));
    EXPECT_EQ(start.x(), popup->Margin() + popup->ThumbOffset()) << "the thumb stands under the pointer";

    // The y changes so that there is a real move, while the x stays. Handled as a drag it would
    // turn 1 into 0 and report it.
    QTest::mouseMove(window, PopupPoint(popup, QPoint(start.x(), start.y() + 2)));
    EXPECT_EQ(popup->Value(), 1) << "the first move at the start x is ignored";
    EXPECT_TRUE(changed.isEmpty());

    const QPoint end(popup->Margin() + popup->TrackLength(), popup->height() / 2);
    QTest::mouseMove(window, PopupPoint(popup, end));
    EXPECT_EQ(popup->Value(), 1000);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_EQ(changed.last().at(0).toInt(), 1000);
    EXPECT_EQ(field->text(), QStringLiteral("1000"));
    EXPECT_TRUE(closed.isEmpty());

    // The popup was not sticky and the pointer has moved, so the release counts as the end of a
    // drag and closes it with the value reached.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, PopupPoint(popup, end));
    ASSERT_EQ(closed.size(), 1) << "the release ends the drag";
    EXPECT_EQ(closed.first().at(0).toInt(), 1000);
    EXPECT_EQ(field->DrawnState(), wcSliderButton::Normal);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(SliderMouse, APlainClickLeavesThePopupOpenUntilALeftPressOutside)
{
    field->SetRange(0, 100, wcSliderButton::EditRange::Yes);
    field->SetPos(40);
    QSignalSpy closed(field, &wcSliderButton::PopupClosed);
    PressButton();
    wcSliderPopup* popup = field->Popup();
    ASSERT_NE(popup, nullptr);
    // Released where it was pressed, without a move between. This turns the popup sticky, where a
    // release after a drag closes it.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, InWindow(field->ButtonRect().center()));
    EXPECT_TRUE(closed.isEmpty()) << "a click on the button leaves the popup open";
    ASSERT_EQ(field->Popup(), popup);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_TRUE(popup->IsSticky());

    // Twenty pixels past the lower right corner, taken while the popup is open because its
    // position is needed for the mapping.
    const QPoint outside = PopupPoint(popup, QPoint(popup->width() + 20, popup->height() + 20));
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, outside);
    QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, outside);
    EXPECT_TRUE(closed.isEmpty()) << "only the left button closes from outside";
    EXPECT_TRUE(popup->isVisible());

    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, outside);
    ASSERT_EQ(closed.size(), 1);
    // Closing from outside changes nothing: the value reported is the 40 set before.
    EXPECT_EQ(closed.first().at(0).toInt(), 40);
    EXPECT_EQ(field->DrawnState(), wcSliderButton::Normal);
}

TEST_F(SliderMouse, CtrlPeriodOpensThePopupBelowTheButtonsMiddle)
{
    field->SetRange(-180, 179, wcSliderButton::EditRange::Yes);
    field->SetPos(0);
    // The decimal key of the keypad arrives as a period or a comma depending on the keyboard
    // layout, so both have to work with the keypad modifier set.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
    } keys[] = {{"period", Qt::ControlModifier, Qt::Key_Period},
                {"keypad decimal", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Period},
                {"keypad decimal as a comma", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Comma}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QSignalSpy closed(field, &wcSliderButton::PopupClosed);
        field->setFocus();
        QTest::keyClick(field, k.key, k.modifiers);
        wcSliderPopup* popup = field->Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        EXPECT_TRUE(popup->IsSticky()) << "from the keyboard";
        EXPECT_EQ(field->text(), QStringLiteral("0")) << "the key types nothing";
        // The y of 0 is the popup's top edge, which must lie below the button's bottom edge, while
        // the thumb's x lines up with the button's middle.
        const QPoint thumb = popup->mapToGlobal(QPoint(popup->Margin() + popup->ThumbOffset(), 0));
        const QPoint middle = field->mapToGlobal(field->ButtonRect().center());
        EXPECT_EQ(thumb.x(), middle.x());
        EXPECT_GT(thumb.y(), field->mapToGlobal(field->ButtonRect().bottomLeft()).y());
        QTest::keyClick(popup, Qt::Key_Right);
        EXPECT_EQ(field->GetValue(), 1);
        QTest::keyClick(popup, Qt::Key_Return);
        ASSERT_EQ(closed.size(), 1);
        EXPECT_EQ(closed.first().at(0).toInt(), 1);
        // Frees what the closed popup left to deleteLater before the next round opens its own.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Back to 0, because the next round expects the text "0" on opening and 1 after one step.
        field->SetPos(0);
    }
}

TEST_F(SliderMouse, TheApplicationLosingTheActivationClosesThePopup)
{
    field->SetRange(0, 100, wcSliderButton::EditRange::Yes);
    field->SetPos(30);
    QSignalSpy closed(field, &wcSliderButton::PopupClosed);
    field->OpenPopup(field->ButtonRect().center().x(), true);
    ASSERT_NE(field->Popup(), nullptr);
    // The signal is emitted by hand, as a test cannot make the system switch applications.
    // Becoming active must leave the popup open; the change to inactive closes it with the value
    // kept.
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(closed.isEmpty());
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_EQ(closed.size(), 1);
    EXPECT_EQ(closed.first().at(0).toInt(), 30);
}

} // namespace
