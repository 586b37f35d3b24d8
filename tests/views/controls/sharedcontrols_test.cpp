// The menu list and the pick list: values and their texts, selection, separators, scrolling.
#include "views/controls/menulist.h"
#include "views/controls/picklist.h"
#include "views/controls/variantlabel.h"
#include "platform/com/errorinfo.h"
#include "tests/views/controls/controlinput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Builds a VT_INT value by hand. The type tag matters as much as the number, because the menu list
// compares types as well as values.
Variant IntSharedcontrols(INT v)
{
    Variant out;
    out.vt = VT_INT;
    out.intVal = v;
    return out;
}

// Chooses entry index of the menu that pops up next; -1 closes it without a choice.
void ChooseFromNextMenu(int index, QStringList* entries, QList<bool>* checks)
{
    // Has to be called before ShowMenu, which does not return until the menu closes; the zero
    // timer fires inside the menu's own event loop. The pointers are copied into the lambda, so
    // both lists must live until it has run.
    QTimer::singleShot(0, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // No popup means that the list opened no menu. The output lists then stay empty, which is
        // what a caller can check.
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            *entries << action->text();
            *checks << action->isChecked();
        }
        if (index >= 0 && index < menu->actions().size()) {
            menu->setActiveAction(menu->actions()[index]);
            QTest::keyClick(menu, Qt::Key_Return);
        } else {
            // Without this an index out of range would leave the menu open and ShowMenu waiting.
            menu->close();
        }
    });
}

} // namespace

TEST(MenuList, ValuesSelectTheirFirstItem)
{
    CMenuList list;
    list.AddItem(I4(1), QStringLiteral("One"));
    list.AddItem(I4(2), QStringLiteral("Two"));
    list.AddItem(I4(2), QStringLiteral("Deux"));
    EXPECT_FALSE(list.HasSelection());
    EXPECT_EQ(list.GetValue().vt, VT_EMPTY);
    EXPECT_EQ(list.GetIntValue(), 0);
    // Two items have the value 2; the search stops at the first, "Two".
    list.SetValue(I4(2));
    EXPECT_EQ(list.SelectedText(), QStringLiteral("Two"));
    list.SetValue(Variant(QStringLiteral("2"))); // another type never matches
    EXPECT_EQ(list.SelectedText(), QStringLiteral("Two"));
    EXPECT_EQ(list.GetItemText(I4(1)), QStringLiteral("One"));
    EXPECT_EQ(list.GetItemText(I4(7)), QString());
    EXPECT_EQ(list.GetIntValue(), 2);
    // An empty value clears the selection, unlike a value that matches no item, which leaves the
    // selection as it was.
    list.SetValue(Variant());
    EXPECT_FALSE(list.HasSelection());

    int chosen = 0;
    // Counting starts before SetValue, so the final 1 comes from the menu alone: setting a value
    // by program sends no ItemChosen.
    QObject::connect(&list, &CMenuList::ItemChosen, [&] { ++chosen; });
    QStringList entries;
    QList<bool> checks;
    list.SetValue(I4(2));
    ChooseFromNextMenu(2, &entries, &checks);
    list.ShowMenu();
    EXPECT_EQ(entries, (QStringList{"One", "Two", "Deux"}));
    // The check marks go by value, so both items equal to 2 are checked. Choosing entry 2, "Deux",
    // sets the value 2 and so selects "Two" again.
    EXPECT_EQ(checks, (QList<bool>{false, true, true}));
    EXPECT_EQ(list.SelectedText(), QStringLiteral("Two")); // the first of equal values
    EXPECT_EQ(chosen, 1);
}

TEST(MenuList, IntegerFormAndDataExchange)
{
    CMenuList list;
    list.AddItem(IntSharedcontrols(5), QStringLiteral("Five"));
    list.AddItem(Variant(QStringLiteral("x")), QStringLiteral("Letter"), true);
    // The selected value is the text "x", which has no integer form, so the call throws instead of
    // giving 0 as it does with no selection.
    EXPECT_THROW(list.GetIntValue(), ComError);
    int index = 5;
    DDX_MenuListIndex(DataExchange::Load, &list, index);
    EXPECT_EQ(list.SelectedText(), QStringLiteral("Five"));
    // Reset so that the 5 below can only come from Save. Load moves the variable into the list and
    // Save moves the selection back into the variable.
    index = 0;
    DDX_MenuListIndex(DataExchange::Save, &list, index);
    EXPECT_EQ(index, 5);
    Variant value(QStringLiteral("x"));
    DDX_MenuList(DataExchange::Load, &list, value);
    EXPECT_EQ(list.SelectedText(), QStringLiteral("Letter"));
    Variant saved;
    DDX_MenuList(DataExchange::Save, &list, saved);
    EXPECT_TRUE(VariantEqual(saved, value));
    list.SortItems();
    EXPECT_EQ(list.Items().front().label, QStringLiteral("Five"));
}

TEST(MenuList, OneSelectedItemIgnoresClicks)
{
    CMenuList list;
    list.AddItem(I4(1), QStringLiteral("Only"), true);
    QStringList entries;
    QList<bool> checks;
    ChooseFromNextMenu(0, &entries, &checks);
    list.ShowMenu();
    // ShowMenu opens nothing when the only item is already selected, so the timer is still
    // pending. It has to run here, while the lists it points to exist.
    QCoreApplication::processEvents();
    EXPECT_TRUE(entries.isEmpty());
}

TEST(PickList, SeparatorsAreNeverSelected)
{
    CPickList list;
    list.resize(120, 200);
    int changes = 0;
    QObject::connect(&list, &CPickList::SelChange, [&] { ++changes; });
    list.AddItem(QStringLiteral("a"));
    // A null text adds a separator, which takes up an index like the other items.
    list.AddItem(nullptr);
    list.AddItem(QStringLiteral("b"), true);
    EXPECT_TRUE(list.IsSeparator(1));
    list.SelectPrevious(); // no selection: the last selectable item
    EXPECT_EQ(list.GetCurSel(), 2);
    list.SetCurSel(0);
    EXPECT_EQ(changes, 1);
    // Moves from 0 over the separator to 2. The next call finds nothing selectable below and keeps
    // 2.
    list.SelectNext();
    EXPECT_EQ(list.GetCurSel(), 2);
    list.SelectNext();
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(changes, 1); // the arrow forms send nothing
    list.SetCurSel(1);
    EXPECT_EQ(list.GetCurSel(), 1); // a separator index given by program is taken as given
    // An index past the end gives an empty value rather than an error.
    EXPECT_EQ(list.GetItemValue(9).vt, VT_EMPTY);
    list.SetItemValue(2, I4(4));
    EXPECT_TRUE(VariantEqual(list.GetItemValue(2), I4(4)));
}

TEST(PickList, ScrollingKeepsTheTopWithinTheItems)
{
    CPickList list;
    list.SetLineHeight(10);
    list.resize(120, 100); // ten lines
    for (int i = 0; i < 3; ++i)
        list.AddItem(QStringLiteral("item %1").arg(i));
    // Three items fit in ten lines, so the top has nowhere to go and both calls leave it at 0.
    list.PageDown();
    list.SetTopIndex(5);
    EXPECT_EQ(list.GetTopIndex(), 0);
    EXPECT_FALSE(list.IsScrollBarShown());
    for (int i = 3; i < 25; ++i)
        list.AddItem(QStringLiteral("item %1").arg(i));
    EXPECT_TRUE(list.IsScrollBarShown());
    // A page is one line less than the ten visible, so that one item stays in view: the top goes
    // from 0 to 9, and PageUp later goes from 15 to 6.
    list.PageDown();
    EXPECT_EQ(list.GetTopIndex(), 9);
    // The top is limited so that the last page stays full: 25 items less 10 lines gives 15.
    list.SetTopIndex(100);
    EXPECT_EQ(list.GetTopIndex(), 15);
    list.PageUp();
    EXPECT_EQ(list.GetTopIndex(), 6);
    // With the top at 6, item 15 is the last in view. The list scrolls just far enough to make
    // item 20 the last line: 20 - 10 + 1 = 11. Item 12 is then on the second line, at 10 pixels.
    list.EnsureVisible(20);
    EXPECT_EQ(list.GetTopIndex(), 11);
    EXPECT_EQ(list.GetItemRect(12).top(), 10);
}

TEST(PickList, TextOfTheSelection)
{
    CPickList list;
    // The length counts a terminating character: 1 with no selection, and 5 + 1 = 6 for "Smith".
    EXPECT_EQ(list.GetSelTextLength(), 1);
    EXPECT_EQ(list.GetSelText(), QString());
    list.AddItem(QStringLiteral("Smith"), false, true);
    EXPECT_EQ(list.GetSelTextLength(), 6);
    QString text;
    DDX_PickListText(DataExchange::Save, &list, text);
    EXPECT_EQ(text, QStringLiteral("Smith"));
}

TEST(PickList, PopupListsFollowThePointer)
{
    CPickList list(nullptr, CPickList::PLS_POPUP | CPickList::PLS_SIZEGRIP);
    list.SetLineHeight(10);
    list.resize(120, 100);
    list.AddItem(QStringLiteral("a"));
    list.AddItem(nullptr);
    list.AddItem(QStringLiteral("c"));
    list.show();
    int changes = 0, clicks = 0;
    QObject::connect(&list, &CPickList::SelChange, [&] { ++changes; });
    QObject::connect(&list, &CPickList::ItemClicked, [&] { ++clicks; });
    // Lines are 10 pixels high, so y 25 is in item 2. The next move stays in that item and the one
    // after is over the separator; neither changes the selection, which leaves one notice.
    SendMouseMove(&list, QPoint(20, 25));
    EXPECT_EQ(list.GetCurSel(), 2);
    SendMouseMove(&list, QPoint(30, 27));
    SendMouseMove(&list, QPoint(20, 15)); // the separator
    EXPECT_EQ(list.GetCurSel(), 2);
    EXPECT_EQ(changes, 1);
    QTest::mouseClick(&list, Qt::LeftButton, Qt::NoModifier, QPoint(20, 5));
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_EQ(clicks, 1);
    // The grip resizes, never below its own size; Esc puts the list back.
    const QRect grip = list.GripRect();
    const QRect before = list.geometry();
    QTest::mousePress(&list, Qt::LeftButton, Qt::NoModifier, grip.center());
    // Only the global position carries the movement; the local one stays on the grip. The left
    // button is passed as held, since a move event names no button of its own.
    QMouseEvent move(QEvent::MouseMove, grip.center(), list.mapToGlobal(grip.center()) - QPoint(500, 500),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&list, &move);
    EXPECT_EQ(list.size(), QSize(grip.width(), grip.height()));
    // No release has been sent, so the drag is still on when Esc restores the geometry from before
    // the press.
    QTest::keyClick(&list, Qt::Key_Escape);
    EXPECT_EQ(list.geometry(), before);
}

TEST(PickList, APopupListTakesNoActivationAndDoubleClicksWithTheLeftButtonOnly)
{
    CPickList popup(nullptr, CPickList::PLS_POPUP);
    EXPECT_TRUE(popup.testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popup.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    CPickList plain(nullptr, 0);
    EXPECT_FALSE(plain.windowFlags() & Qt::WindowDoesNotAcceptFocus);

    plain.SetLineHeight(10);
    plain.resize(120, 100);
    plain.AddItem(QStringLiteral("a"));
    plain.AddItem(QStringLiteral("b"));
    plain.show();
    plain.SetCurSel(1);
    int doubles = 0;
    QObject::connect(&plain, &CPickList::ItemDoubleClicked, [&] { ++doubles; });
    // y 15 is on item 1, the current one, so the button is the only difference between the two
    // double clicks.
    QTest::mouseDClick(&plain, Qt::RightButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_EQ(doubles, 0);
    QTest::mouseDClick(&plain, Qt::LeftButton, Qt::NoModifier, QPoint(20, 15));
    EXPECT_EQ(doubles, 1);
}

TEST(VariantLabel, ACopyThatFailsRaisesItsError)
{
    VariantLabel bad(Variant(LONG(3)), QStringLiteral("three"));
    bad.value.vt = VARTYPE(0x0FFF); // no type a value can have
    try {
        VariantLabel copy(bad);
        ADD_FAILURE() << "the copy went through";
    } catch (const ComError& error) {
        EXPECT_EQ(error.Error(), DISP_E_BADVARTYPE);
    }
    VariantLabel target(Variant(LONG(1)), QStringLiteral("one"));
    // The copy of the value has to succeed before the label is replaced; in the other order a
    // failed assignment would leave a new label beside the old value.
    EXPECT_THROW(target = bad, ComError);
    EXPECT_EQ(target.label, QStringLiteral("one")); // left as it was
    // Gives the value a valid type again before its destructor runs.
    bad.value.vt = VT_EMPTY;
}
