// Editing cells in place: the editors by kind, the keys that start and end them, the order of
// the notifications, moving on after an edit, the new-entry row, check and expand boxes.
#include "views/controls/gridctrl.h"
#include "views/controls/inplacecurrency.h"
#include "views/controls/inplacedate.h"
#include "views/controls/inplaceedit.h"
#include "views/controls/inplacelist.h"
#include "views/common/valuetexts.h"
#include "tests/views/controls/controlinput.h"

#include <QApplication>
#include <QClipboard>
#include <QLocale>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a small shown grid with simulated keys and clicks and checks the editor that opens, the
// value stored and the notifications sent. The fixture logs each notification as a name with its
// row and column, so a test can compare the whole sequence. A typical test sets the focus cell,
// clears the log, sends a starting key to the grid, sends further keys to the editor itself, and
// ends the edit. Closed editors are deleted later, so Settle runs before the result is read or the
// next editor is fetched.
class GridEdit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dates and amounts are formatted by locale, so it is fixed here. The caches are refreshed
        // after the change, as they would otherwise keep the previous locale's formats.
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        RefreshLocaleCaches();
        grid.resize(500, 300);
        grid.SetColumnCount(4);
        grid.SetRowCount(4);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        // Starts at 1 because row 0 and column 0 are fixed. The texts name their cell, which makes
        // a misplaced edit easy to spot.
        for (int row = 1; row < 4; ++row)
            for (int col = 1; col < 4; ++col)
                grid.SetItemText(row, col, QStringLiteral("r%1c%2").arg(row).arg(col));
        grid.show();
        QApplication::setActiveWindow(&grid);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test types
        // into a grid that is not on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        // Builds one logging handler per notification. The name is kept as a pointer, which is
        // fine for the string literals passed below but not for a temporary string.
        const auto add = [this](const char* name) {
            return [this, name](GridNotify& n) {
                events.push_back(std::string(name) + " " + std::to_string(n.iRow) + "," + std::to_string(n.iColumn));
            };
        };
        // Connected last, so nothing the grid reports during its own setup gets into the log.
        QObject::connect(&grid, &CGridCtrl::BeginLabelEdit, add("begin"));
        QObject::connect(&grid, &CGridCtrl::EndLabelEdit, add("end"));
        QObject::connect(&grid, &CGridCtrl::FocusLeaving, add("leave"));
        QObject::connect(&grid, &CGridCtrl::FocusArrived, add("arrive"));
    }
    void TearDown() override
    {
        // The default locale is shared by the whole process, so it is put back for the tests that
        // follow.
        QLocale::setDefault(QLocale::c());
        RefreshLocaleCaches();
    }

    // Gives null both when no editor is open and when the open one is of another kind, so one
    // ASSERT_TRUE checks both.
    template <typename T>
    T* Editor()
    {
        return dynamic_cast<T*>(grid.GetInPlaceEditor());
    }
    // Lets the editors closed by a report go.
    void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Members are destroyed in reverse order of declaration, so this has to stay above the grid.
    std::vector<std::string> events; // outlives the grid, which reports an open edit as it goes
    CGridCtrl grid;
};

} // namespace

TEST_F(GridEdit, ATypedDigitReplacesTheTextAndEnterStoresIt)
{
    grid.SetFocusCell(1, 1);
    // Setting the focus cell reports an arrival of its own, which does not belong to the edit.
    events.clear();
    // The starting key goes to the grid, which opens the editor and passes the digit on as its
    // first character; later keys go to the editor.
    QTest::keyClick(&grid, Qt::Key_7);
    auto* edit = Editor<CInPlaceEdit>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), QStringLiteral("7"));
    QTest::keyClicks(edit, QStringLiteral("5"));
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("75"));
    EXPECT_TRUE(grid.GetModified(1, 1));
    const std::vector<std::string> expected = {"begin 1,1", "end 1,1"};
    EXPECT_EQ(events, expected);
    // Enter stores the text but leaves the focus where it is, unlike Tab.
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
}

TEST_F(GridEdit, StartingCharacters)
{
    struct Case {
        const char* name;
        int key;
        const char* text; // after the start
        bool leaveOnArrows;
    };
    const Case cases[] = {
        {"backspace removes the last character", Qt::Key_Backspace, "r2c2", false}, // "r2c" typed below
        {"enter keeps the text", Qt::Key_Return, "r2c2", true},
        {"a letter replaces it", Qt::Key_Q, "q", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same text, whatever the previous one did to the cell.
        grid.SetItemText(2, 2, QStringLiteral("r2c2"));
        grid.SetFocusCell(2, 2);
        QTest::keyClick(&grid, Qt::Key(c.key));
        auto* edit = Editor<CInPlaceEdit>();
        ASSERT_TRUE(edit);
        // The backspace case takes its expected text from here and not from the table: the editor
        // opens with "r2c2" less its last character.
        const std::string expected = c.key == Qt::Key_Backspace ? "r2c" : c.text;
        EXPECT_EQ(edit->text().toStdString(), expected);
        // Only an edit opened with Enter lets the arrows leave the cell. After a typed character
        // or a backspace they stay with the text.
        EXPECT_EQ(edit->GetLeaveOnArrows(), c.leaveOnArrows);
        QTest::keyClick(edit, Qt::Key_Escape);
        Settle();
        EXPECT_EQ(grid.GetItemText(2, 2), QStringLiteral("r2c2")); // Esc gives the text back
    }
}

TEST_F(GridEdit, EndingWithTabMovesOnAndSkipsReadOnlyCells)
{
    // The cell between start and target is read-only, so one Tab has to travel from column 1 to
    // column 3.
    grid.SetItemReadOnly(1, 2, true);
    grid.SetFocusCell(1, 1);
    events.clear();
    QTest::keyClick(&grid, Qt::Key_X);
    auto* edit = Editor<CInPlaceEdit>();
    ASSERT_TRUE(edit);
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("x"));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 3));
    auto* next = Editor<CInPlaceEdit>();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->GetRow(), 1);
    EXPECT_EQ(next->GetColumn(), 3);
    EXPECT_TRUE(next->GetLeaveOnArrows());
    // The focus really passes through the read-only cell, which reports "arrive" and "leave" but
    // no "begin". The first edit ends before the focus leaves its cell, and the next begins only
    // after the focus has arrived.
    const std::vector<std::string> expected = {"begin 1,1", "end 1,1",    "leave 1,1", "arrive 1,2",
                                               "leave 1,2", "arrive 1,3", "begin 1,3"};
    EXPECT_EQ(events, expected);
    // Opened by a key, Left ends the edit and moves on.
    QTest::keyClick(next, Qt::Key_Left);
    Settle();
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1)); // Left skips the read-only cell back
}

TEST_F(GridEdit, TheNewEntryRowGrowsWhenItsEditChangesIt)
{
    grid.SetNewEntryRow(true);
    // The new-entry row is counted only on request; the plain GetRowCount at the end leaves it
    // out.
    const int rows = grid.GetRowCount(NewEntry::Included);
    const int last = rows - 1;
    grid.SetFocusCell(last, 1);
    // Opening and closing with Enter changes nothing, so the row stays the new-entry row and none
    // is added.
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(Editor<CInPlaceEdit>(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), rows); // ended unchanged
    // A typed letter changes the text, so this row becomes an ordinary one and an empty new-entry
    // row follows it.
    QTest::keyClick(&grid, Qt::Key_N);
    QTest::keyClick(Editor<CInPlaceEdit>(), Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), rows + 1);
    EXPECT_EQ(grid.GetItemText(last, 1), QStringLiteral("n"));
    EXPECT_EQ(grid.GetItemText(last + 1, 1), QString());
    // Row indexes start at 0, so a plain count of last + 1 means the row just filled now counts as
    // data.
    EXPECT_EQ(grid.GetRowCount(), last + 1);
}

TEST_F(GridEdit, NumberEditorsFilterTypedCharacters)
{
    grid.SetItemKind(2, 1, GVK_INTEGER);
    grid.SetItemKind(2, 2, GVK_DECIMAL, 2);
    grid.SetFocusCell(2, 1);
    // A minus sign is a valid first character for a number and opens the editor like a digit does.
    QTest::keyClick(&grid, Qt::Key_Minus);
    auto* edit = Editor<CInPlaceEdit>();
    ASSERT_TRUE(edit);
    // The letter and the point are dropped as they are typed and the digits close up: "-" and
    // "4a2.5" give -425, not -42.5.
    QTest::keyClicks(edit, QStringLiteral("4a2.5"));
    EXPECT_EQ(edit->text(), QStringLiteral("-425"));
    QTest::keyClick(edit, Qt::Key_Tab);
    Settle();
    // The cell holds a whole number after the edit, not the text that was typed.
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(2, 1), I4(-425)));
    // Tab has already opened the editor of the next cell, so typing goes on there without a
    // starting key.
    auto* decimal = Editor<CInPlaceEdit>();
    ASSERT_TRUE(decimal);
    // A decimal cell drops the letter as well but keeps the point.
    QTest::keyClicks(decimal, QStringLiteral("x1.25"));
    QTest::keyClick(decimal, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(2, 2), Variant(1.25)));
    EXPECT_EQ(grid.GetItemText(2, 2), QStringLiteral("1.25"));
}

TEST_F(GridEdit, StringCellsTakeLineBreaks)
{
    grid.SetItemKind(3, 1, GVK_STRING);
    grid.SetFocusCell(3, 1);
    QTest::keyClick(&grid, Qt::Key_A);
    auto* edit = Editor<CInPlaceEdit>();
    ASSERT_TRUE(edit);
    // Shift+Enter inserts a line break in a string cell instead of ending the edit.
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(edit, QStringLiteral("b"));
    // A break has three forms: a pilcrow in the one-line editor, CR LF on the clipboard and a
    // single CR in the stored text.
    EXPECT_EQ(edit->text(), QStringLiteral("a\u00B6b"));
    // With everything selected, Paste replaces the text instead of adding to it, so an equal
    // result proves that CR LF turns back into one pilcrow.
    edit->selectAll();
    edit->Copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a\r\nb"));
    edit->Paste();
    EXPECT_EQ(edit->text(), QStringLiteral("a\u00B6b"));
    QTest::keyClick(edit, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(3, 1), QStringLiteral("a\rb"));
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(3, 1), Variant(QStringLiteral("a\rb"))));
}

TEST_F(GridEdit, CheckAndExpandBoxesToggle)
{
    grid.SetItemKind(1, 1, GVK_CHECKBOX);
    grid.SetItemValue(1, 1, Variant(false));
    grid.SetItemKind(1, 2, GVK_EXPANDBOX);
    grid.SetItemValue(1, 2, Variant(false));
    grid.SetFocusCell(1, 1);
    events.clear();
    // The box toggles at once without an editor, yet reports the same begin and end as a text
    // edit.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 1), Variant(true)));
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1,1", "end 1,1"}));
    EXPECT_TRUE(grid.GetModified(1, 1));
    grid.SetFocusCell(1, 2);
    events.clear();
    // Plus only expands and Minus only collapses, so a repeated key has no effect, unlike Space on
    // a check box.
    QTest::keyClick(&grid, Qt::Key_Plus);
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 2), Variant(true)));
    QTest::keyClick(&grid, Qt::Key_Plus); // already expanded: nothing
    QTest::keyClick(&grid, Qt::Key_Minus);
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 2), Variant(false)));
    // Three keys give two pairs, because the second Plus changes nothing and reports nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1,2", "end 1,2", "begin 1,2", "end 1,2"}));
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
}

TEST_F(GridEdit, ChoiceListsReportValues)
{
    grid.SetColumnChoices(3, {VariantLabel(I4(10), QStringLiteral("Ten")), VariantLabel(I4(20), QStringLiteral("Twenty")),
                              VariantLabel(I4(30), QStringLiteral("Thirty"))});
    grid.SetItemKind(2, 3, GVK_CHOICE);
    // The cell stores the value and shows its label: 20 is the second choice, so the list opens on
    // index 1.
    grid.SetItemValue(2, 3, I4(20));
    grid.SetFocusCell(2, 3);
    QTest::keyClick(&grid, Qt::Key_Q); // a letter opens no list
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    QTest::keyClick(&grid, Qt::Key_Space);
    auto* list = Editor<CInPlaceList>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsValueList());
    EXPECT_EQ(list->GetCurSel(), 1);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->GetCurSel(), 2);
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
    // Accepting the third choice stores its value 30, and the text follows from the label.
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(2, 3), I4(30)));
    EXPECT_EQ(grid.GetItemText(2, 3), QStringLiteral("Thirty"));

    // Ctrl+Down ends the edit and the grid moves down.
    QTest::keyClick(&grid, Qt::Key_Space);
    list = Editor<CInPlaceList>();
    ASSERT_TRUE(list);
    // Plain Down moves within the list; with Ctrl it goes past the list to the grid.
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    Settle();
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 3));
}

TEST_F(GridEdit, DateAndCurrencyEditorsWriteTheirResultsAgain)
{
    grid.SetItemKind(1, 1, GVK_DATE);
    grid.SetItemKind(1, 2, GVK_CURRENCY);
    grid.SetFocusCell(1, 1);
    QTest::keyClick(&grid, Qt::Key_Return);
    auto* date = Editor<CInPlaceDate>();
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), QString()); // no date yet
    // The year is typed with four digits and comes back with two, which shows that the text is
    // formatted from the stored date and not kept as typed.
    QTest::keyClicks(date, QStringLiteral("3/14/2024"));
    QTest::keyClick(date, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("3/14/24"));
    EXPECT_EQ(grid.GetItemValue(1, 1).vt, VT_DATE);

    grid.SetFocusCell(1, 2);
    QTest::keyClick(&grid, Qt::Key_Return);
    auto* amount = Editor<CInPlaceCurrency>();
    ASSERT_TRUE(amount);
    // Text that cannot be read as an amount leaves the cell empty, with neither the typed word nor
    // a zero stored.
    QTest::keyClicks(amount, QStringLiteral("lots"));
    QTest::keyClick(amount, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 2), QString());
    EXPECT_EQ(grid.GetItemValue(1, 2).vt, VT_EMPTY);
    QTest::keyClick(&grid, Qt::Key_Return);
    amount = Editor<CInPlaceCurrency>();
    ASSERT_TRUE(amount);
    QTest::keyClicks(amount, QStringLiteral("12.5"));
    QTest::keyClick(amount, Qt::Key_Return);
    Settle();
    // A currency value counts ten-thousandths, so 12.5 is 125000. Formatting the expected value
    // with the same function keeps the test free of currency symbols.
    EXPECT_EQ(grid.GetItemText(1, 2), FormatCurrency(COleCurrency(125000)));
}

TEST_F(GridEdit, ASecondClickOnTheFocusCellOpensItsEditor)
{
    QRect rect;
    grid.GetCellRect(2, 2, &rect);
    // The first click only moves the focus to the cell; the second finds it there and opens the
    // editor.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    auto* edit = Editor<CInPlaceEdit>();
    ASSERT_TRUE(edit);
    EXPECT_FALSE(edit->GetLeaveOnArrows()); // opened by a click, arrows move the caret
    grid.EndEditing();
    Settle();
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
}

TEST_F(GridEdit, EscAsTheFirstKeyEndsTheEditItBegan)
{
    grid.SetFocusCell(1, 1);
    events.clear();
    // Calls the grid's edit entry directly with Esc as the starting character. The edit opens and
    // closes in one go but still reports both ends, so a listener sees them paired.
    grid.OnEditCell(1, 1, GVC_ESCAPE);
    Settle();
    EXPECT_EQ(events, (std::vector<std::string>{"begin 1,1", "end 1,1"}));
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("r1c1"));
    EXPECT_FALSE(grid.GetModified(1, 1));
}

TEST_F(GridEdit, ShiftTabEndingAnEditMovesBackAndSkipsReadOnlyCells)
{
    // Only cell (3, 3) becomes a choice cell. The cell above it stays a text cell, so the two
    // cases start from different editors in the same column.
    grid.SetColumnChoices(3, {VariantLabel(I4(1), QStringLiteral("One"))});
    grid.SetItemKind(3, 3, GVK_CHOICE);
    struct Case {
        const char* name;
        int row, col;
        bool list;
    };
    const Case cases[] = {{"from the text editor", 2, 3, false}, {"from the choice list", 3, 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Blocks column 2, so going back from column 3 has to end in column 1.
        grid.SetItemReadOnly(c.row, c.col - 1, true);
        grid.SetFocusCell(c.row, c.col);
        QTest::keyClick(&grid, Qt::Key_Space);
        QWidget* editor = grid.GetInPlaceEditor();
        ASSERT_TRUE(editor);
        // Compares both ways: the list must open in the choice case and must not open in the text
        // case.
        ASSERT_EQ(dynamic_cast<CInPlaceList*>(editor) != nullptr, c.list);
        QTest::keyClick(editor, Qt::Key_Backtab, Qt::ShiftModifier);
        Settle();
        EXPECT_EQ(grid.GetFocusCell(), CCellID(c.row, c.col - 2));
        // Column 1 holds plain text in both rows, so a text editor opens there whichever kind was
        // left.
        auto* next = Editor<CInPlaceEdit>();
        ASSERT_TRUE(next);
        EXPECT_EQ(next->GetColumn(), c.col - 2);
        // Moving back has opened an editor in the new cell; it is closed before the next case
        // moves the focus.
        grid.EndEditing();
        Settle();
        grid.SetItemReadOnly(c.row, c.col - 1, false);
    }
}

TEST_F(GridEdit, AnUnreadableExpandBoxValueCountsAsCollapsed)
{
    grid.SetItemKind(1, 2, GVK_EXPANDBOX);
    grid.SetItemValue(1, 2, Variant(QStringLiteral("neither")));
    // Reads the value back from the grid, so the check below does not depend on how the grid keeps
    // such a text.
    const Variant before = grid.GetItemValue(1, 2);
    grid.SetFocusCell(1, 2);
    events.clear();
    // The box already counts as collapsed, so Minus has nothing to do: no report, no modified
    // mark, and the odd value is not replaced by false.
    QTest::keyClick(&grid, Qt::Key_Minus);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 2), before));
    EXPECT_FALSE(grid.GetModified(1, 2));
    // Plus is a real change from collapsed, so it overwrites the unreadable value with true.
    QTest::keyClick(&grid, Qt::Key_Plus);
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 2), Variant(true)));
}

TEST_F(GridEdit, CtrlEnterEndsALineBreakEditWithALineFeed)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers mods;
    };
    // Shift+Enter alone would insert a break in a string cell; the first case shows that Ctrl
    // takes precedence over it.
    const Case cases[] = {{"Ctrl+Shift+Enter", Qt::ControlModifier | Qt::ShiftModifier},
                          {"Ctrl and the keypad Enter", Qt::ControlModifier | Qt::KeypadModifier}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetItemKind(1, 1, GVK_STRING);
        grid.SetItemText(1, 1, QString());
        grid.SetFocusCell(1, 1);
        QTest::keyClick(&grid, Qt::Key_A);
        auto* edit = Editor<CInPlaceEdit>();
        ASSERT_TRUE(edit);
        // The keypad has its own key code, so the key is chosen to match the modifier.
        QTest::keyClick(edit, c.mods & Qt::KeypadModifier ? Qt::Key_Enter : Qt::Key_Return, c.mods);
        Settle();
        EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("a")); // no line break stored
        EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));           // the line feed goes to the next row
        // Makes sure that no editor is left open in the row below when the next case starts.
        grid.EndEditing();
        Settle();
    }
}

TEST_F(GridEdit, CtrlClickOpensTheColumnsLabelsOnAText)
{
    // The column gets choices but the cell stays a text cell, so the list offers labels to copy
    // and not values to store.
    grid.SetColumnChoices(2, {VariantLabel(I4(1), QStringLiteral("Proof")), VariantLabel(I4(2), QStringLiteral("Print"))});
    grid.SetItemText(1, 2, QStringLiteral("Print"));
    grid.SetFocusCell(1, 2);
    QRect rect;
    grid.GetCellRect(1, 2, &rect);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::ControlModifier, rect.center());
    auto* list = Editor<CInPlaceList>();
    ASSERT_TRUE(list);
    EXPECT_FALSE(list->IsValueList());
    // The list finds its starting entry by comparing the cell's text with the labels: "Print" is
    // the second.
    EXPECT_EQ(list->GetCurSel(), 1);
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Return);
    Settle();
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("Proof"));
}

TEST_F(GridEdit, EscOnAChoiceListKeepsAValueThatIsNoChoice)
{
    grid.SetColumnChoices(3, {VariantLabel(I4(10), QStringLiteral("Ten")), VariantLabel(I4(20), QStringLiteral("Twenty"))});
    grid.SetItemKind(2, 3, GVK_CHOICE);
    // 99 matches neither choice, so the list has nothing to select and opens at -1.
    grid.SetItemValue(2, 3, I4(99));
    // The text shown for such a value is taken from the grid and only has to be the same after
    // Esc.
    const QString text = grid.GetItemText(2, 3);
    grid.SetFocusCell(2, 3);
    events.clear();
    QTest::keyClick(&grid, Qt::Key_Space);
    auto* list = Editor<CInPlaceList>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->GetCurSel(), -1);
    QTest::keyClick(list, Qt::Key_Down); // the pointer or a key passes over a choice
    EXPECT_EQ(list->GetCurSel(), 0);
    // The highlight has moved to "Ten" by now, but Esc discards it; Enter would have stored 10
    // over the 99.
    QTest::keyClick(list, Qt::Key_Escape);
    Settle();
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(2, 3), I4(99)));
    EXPECT_EQ(grid.GetItemText(2, 3), text);
    EXPECT_FALSE(grid.GetModified(2, 3));
    EXPECT_EQ(events, (std::vector<std::string>{"begin 2,3", "end 2,3"}));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
}
