// The grid's model: cell kinds converting text and value, line breaks kept as pilcrows, the
// new-entry row, modified marks, counts and the notifications of deleting.
#include "views/controls/cellkinds.h"
#include "views/controls/gridctrl.h"
#include "views/common/valuetexts.h"
#include "tests/views/controls/controlinput.h"
#include "tests/views/localescope.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tag has to be set by hand, as a bare double says nothing about being a date. The number
// counts days: 45365.0 is 14 March 2024 in the table below.
Variant Date(double d)
{
    Variant out;
    out.vt = VT_DATE;
    out.date = d;
    return out;
}

// The value is the currency scaled by 10000, so Cy(125000) stands for 12.50 and Cy(25000) for
// 2.50.
Variant Cy(qint64 scaled)
{
    Variant out;
    out.vt = VT_CY;
    out.cyVal.int64 = scaled;
    return out;
}

// Comparing std::string lets a failed check print readable text. A null and an empty QString both
// become "", so checks through this helper do not tell them apart.
std::string Text(const QString& s) { return s.toStdString(); }

// Records the notifications a grid sends, in order.
struct Recorder {
    std::vector<std::string> events;
    std::vector<QMetaObject::Connection> connections;
    // The connected lambdas hold this recorder's address, while the fixture's grid outlives a
    // recorder local to a test. Without the disconnect, a later notification would write into a
    // destroyed object. For the same reason a recorder must not be copied or moved once attached.
    ~Recorder()
    {
        for (const auto& c : connections)
            QObject::disconnect(c);
    }
    void Attach(CGridCtrl& grid)
    {
        // Builds one handler for each signal. The name is kept as a bare pointer, which holds
        // because string literals are passed. An entry reads "deleteitem 1,0": the name, then row
        // and column.
        const auto add = [this](const char* name) {
            return [this, name](GridNotify& n) {
                events.push_back(std::string(name) + " " + std::to_string(n.iRow) + "," + std::to_string(n.iColumn));
            };
        };
        connections.push_back(QObject::connect(&grid, &CGridCtrl::RowDeleting, add("deleterow")));
        connections.push_back(QObject::connect(&grid, &CGridCtrl::CellDeleting, add("deleteitem")));
        connections.push_back(QObject::connect(&grid, &CGridCtrl::BeginLabelEdit, add("begin")));
        connections.push_back(QObject::connect(&grid, &CGridCtrl::EndLabelEdit, add("end")));
        connections.push_back(QObject::connect(&grid, &CGridCtrl::FocusLeaving, add("leave")));
        connections.push_back(QObject::connect(&grid, &CGridCtrl::FocusArrived, add("arrive")));
    }
};

class Grid : public ::testing::Test {
protected:
    // Leaves rows 0 to 4 and columns 0 to 3, without fixed rows or a new-entry row. The range
    // tests below count on exactly these limits.
    void SetUp() override
    {
        grid.resize(600, 400);
        grid.SetColumnCount(4);
        grid.SetRowCount(5);
    }
    CGridCtrl grid;
};

} // namespace

TEST(GridCellKinds, TextToValueAndBack)
{
    // Must live through the whole test: reading "3/14/2024" month first and showing "3/14/24" both
    // depend on the locale, as does the currency text.
    LocaleScope locale("en_US");
    struct Case {
        const char* name;
        int kind;
        int param;
        QString text;        // given with SetItemText
        Variant value;       // expected value after SetItemText
        Variant given;       // given with SetItemValue
        QString shown;       // expected text after SetItemValue
    };
    // Each row runs one cell through text to value, then value to text. Numbers are read from the
    // start of the text, so "12abc" gives 12, and an integer cell without digits gives 0, while an
    // unreadable date or currency gives an empty value. Text and check box cells keep the two
    // apart: I4(7) leaves "abc" showing. A decimal with 0 places still shows its point, "3.". The
    // expected currency text comes from FormatCurrency, so that the table does not fix its symbol
    // or layout. Kind 14 behaves like the push button, losing its text when a value is set.
    const Case cases[] = {
        {"text keeps value", GVK_TEXT, 0, "abc", Variant(), I4(7), "abc"},
        {"string", GVK_STRING, 0, "x\ry", Variant(QStringLiteral("x\ry")), I4(42), "42"},
        {"string empty", GVK_STRING, 0, "", Variant(), Variant(QStringLiteral("a\rb")), "a\rb"},
        {"integer leading number", GVK_INTEGER, 0, "12abc", I4(12), Variant(QStringLiteral("31")), "31"},
        {"integer sign and blanks", GVK_INTEGER, 0, "  -7 apples", I4(-7), Variant(), ""},
        {"integer no digits", GVK_INTEGER, 0, "abc", I4(0), Variant(QStringLiteral("x")), ""},
        {"decimal two places", GVK_DECIMAL, 2, "2.25kg", Variant(2.25), Variant(1.5), "1.50"},
        {"decimal small", GVK_DECIMAL, 2, "1e2", Variant(100.0), Variant(0.05), "0.05"},
        {"decimal negative", GVK_DECIMAL, 2, "-.5", Variant(-0.5), Variant(-2.5), "-2.50"},
        {"decimal none", GVK_DECIMAL, 0, "3", Variant(3.0), Variant(3.0), "3."},
        {"date", GVK_DATE, 0, "3/14/2024", Date(45365.0), Date(45365.0), "3/14/24"},
        {"date unreadable", GVK_DATE, 0, "soon", Variant(), Variant(QStringLiteral("x")), ""},
        {"currency", GVK_CURRENCY, 0, "12.50", Cy(125000), Cy(25000), FormatCurrency(COleCurrency(25000))},
        {"currency unreadable", GVK_CURRENCY, 0, "lots", Variant(), Variant(), ""},
        {"check box keeps both", GVK_CHECKBOX, 0, "label", Variant(), Variant(true), "label"},
        {"push button", GVK_BUTTON, 0, "Go", Variant(), I4(1), ""},
        {"above the kinds", 14, 0, "Go", Variant(), I4(1), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new grid for each case, so that an expected empty value cannot be hidden by one left
        // from the case before.
        CGridCtrl grid;
        grid.SetColumnCount(1);
        grid.SetRowCount(1);
        // The kind goes in before the text, because the text is converted by the kind the cell has
        // when it is set.
        grid.SetItemKind(0, 0, c.kind, c.param);
        grid.SetItemText(0, 0, c.text);
        EXPECT_TRUE(VariantEqual(grid.GetItemValue(0, 0), c.value)) << grid.GetItemValue(0, 0).vt;
        EXPECT_EQ(Text(grid.GetItemText(0, 0)), Text(c.text));
        // Holds for the "string empty" case too: an empty text is still a text.
        EXPECT_FALSE(grid.IsItemTextAbsent(0, 0));
        grid.SetItemValue(0, 0, c.given);
        EXPECT_TRUE(VariantEqual(grid.GetItemValue(0, 0), c.given));
        EXPECT_EQ(Text(grid.GetItemText(0, 0)), Text(c.shown));
        // The stored form differs when there is a line break: "a\rb" is shown with its carriage
        // return but stored with a pilcrow in its place.
        EXPECT_EQ(Text(grid.GetStoredText(0, 0)), Text(ToPilcrows(c.shown)));
    }
}

TEST(GridCellKinds, DecimalTextRoundsToTheGivenPlaces)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // Rounding goes to the nearest: 1234.5678 at three places gives 1234.568, and 0.004 at two
    // gives 0.00. A leading zero is written, thousands are not grouped, and no places still leaves
    // the point.
    const Case cases[] = {{1.5, 2, "1.50"}, {0.05, 2, "0.05"}, {-2.5, 2, "-2.50"}, {3, 0, "3."},
                          {0.004, 2, "0.00"}, {1234.5678, 3, "1234.568"}, {0.5, 1, "0.5"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Text(gridkinds::DecimalText(c.value, c.decimals)), c.text);
    }
}

TEST_F(Grid, PilcrowsStandForCarriageReturns)
{
    grid.SetItemText(1, 1, QStringLiteral("a\rb"));
    EXPECT_EQ(grid.GetStoredText(1, 1), QStringLiteral("a\u00B6b"));
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("a\rb"));
    GridItem item;
    item.row = 1;
    item.col = 1;
    item.mask = GVIF_TEXT;
    // The item is both question and answer: row, column and mask go in, the text comes out.
    // Without the second argument the stored form is returned, pilcrow included.
    ASSERT_TRUE(grid.GetItem(&item));
    EXPECT_EQ(item.strText, QStringLiteral("a\u00B6b"));
    ASSERT_TRUE(grid.GetItem(&item, LineBreaks::Restored));
    EXPECT_EQ(item.strText, QStringLiteral("a\rb"));

    GridItem set;
    set.row = 2;
    set.col = 0;
    set.mask = GVIF_TEXT;
    set.strText = QStringLiteral("x\ry");
    // Presence is a flag of its own beside the string, since an empty text and no text at all are
    // different states of a cell.
    set.textAbsent = false;
    ASSERT_TRUE(grid.SetItem(set));
    EXPECT_EQ(grid.GetStoredText(2, 0), QStringLiteral("x\u00B6y"));
}

TEST_F(Grid, NullTextLeavesTheCellWithoutText)
{
    EXPECT_TRUE(grid.IsItemTextAbsent(0, 0));
    grid.SetItemText(0, 0, nullptr);
    EXPECT_TRUE(grid.IsItemTextAbsent(0, 0));
    // A null QString counts as an empty text and makes the cell have one, unlike the null pointer
    // above.
    grid.SetItemText(0, 0, QString());
    EXPECT_FALSE(grid.IsItemTextAbsent(0, 0));
}

TEST_F(Grid, ChoiceCellsShowTheirColumnsLabels)
{
    // The labels belong to the column, while the kind is set cell by cell, so a cell needs both
    // before it shows a label.
    grid.SetColumnChoices(2, {VariantLabel(I4(1), QStringLiteral("One")), VariantLabel(I4(2), QStringLiteral("Two"))});
    grid.SetItemKind(1, 2, GVK_CHOICE);
    grid.SetItemValue(1, 2, I4(2));
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("Two"));
    // The match is by typed value: the string "2" is not the number 2, so no label is found and
    // the text is empty.
    grid.SetItemValue(1, 2, Variant(QStringLiteral("2")));
    EXPECT_EQ(grid.GetItemText(1, 2), QString());
    // Setting the text of a choice leaves the value alone.
    grid.SetItemText(1, 2, QStringLiteral("One"));
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 2), Variant(QStringLiteral("2"))));
}

TEST_F(Grid, OutOfRangeIsNotAnError)
{
    // Row 5 and column 4 are the first ones past the end. Writers answer false, sizes -1, flags 0,
    // and texts and values come back empty.
    EXPECT_FALSE(grid.SetItemText(5, 0, QStringLiteral("x")));
    EXPECT_FALSE(grid.SetItemText(0, 4, QStringLiteral("x")));
    EXPECT_EQ(grid.GetItemText(9, 9), QString());
    EXPECT_EQ(grid.GetItemValue(-1, 0).vt, VT_EMPTY);
    EXPECT_EQ(grid.GetRowHeight(5), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
    // Row 0 exists here; it is the negative height that is refused.
    EXPECT_FALSE(grid.SetRowHeight(0, -1));
    EXPECT_EQ(grid.GetColumnFlags(7), 0u);
    EXPECT_EQ(grid.GetRowData(17).vt, VT_EMPTY);
}

TEST_F(Grid, NewEntryRowRules)
{
    grid.SetNewEntryRow(true);
    // The new-entry row comes on top of the five ordinary ones and is counted just when asked for.
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 6);
    grid.SetRowCount(4); // four rows plus the new-entry row
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 5);
    EXPECT_EQ(grid.GetRowCount(), 4);
    // Position -1 appends, but ahead of the new-entry row: the new row gets index 4 and the
    // new-entry row moves to 5.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("a"), -1), 4);
    EXPECT_EQ(grid.GetRowCount(), 5);
    // A position past the end is refused with -1 and not moved to the nearest possible one.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("b"), 7), -1);
    EXPECT_FALSE(grid.DeleteRow(5)); // the new-entry row
    EXPECT_TRUE(grid.DeleteRow(4));
    // Removing all ordinary rows leaves the new-entry row standing, so the full count is 1 and not
    // 0.
    grid.SetRowCount(0);
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 1);
    EXPECT_EQ(grid.GetRowCount(), 0);
    grid.SetNewEntryRow(false);
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 0);
}

TEST(GridCounts, NewEntryRowAndFixedRowsGrowTheGrid)
{
    CGridCtrl grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(3);
    grid.SetNewEntryRow(true);
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 4);
    grid.SetNewEntryRow(false);
    EXPECT_EQ(grid.GetRowCount(NewEntry::Included), 3);

    CGridCtrl small;
    small.SetColumnCount(1);
    small.SetRowCount(1);
    small.SetNewEntryRow(true);
    // One ordinary row cannot hold three fixed ones, so the grid grows to three, and the new-entry
    // row makes four.
    small.SetFixedRowCount(3);
    EXPECT_EQ(small.GetRowCount(NewEntry::Included), 4);
}

TEST_F(Grid, InsertRowMovesTheFocusAndTheSelection)
{
    grid.SetFixedRowCount(1);
    grid.SetFocusCell(3, 1);
    grid.SetSelectedRange(2, 1, 3, 1);
    // The row goes in at or above the focus and the selection, so both move down by one: focus 3
    // to 4, rows 2 to 3 become 3 to 4. The text lands in column 0.
    EXPECT_EQ(grid.InsertRow(QStringLiteral("new"), 2), 2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(3, 1, 4, 1));
    EXPECT_EQ(grid.GetItemText(2, 0), QStringLiteral("new"));
    EXPECT_TRUE(grid.DeleteRow(2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 3, 1));
    // Row 3 holds the focus. Deleting it leaves no focus cell instead of handing the focus to a
    // neighbour.
    EXPECT_TRUE(grid.DeleteRow(3));
    EXPECT_EQ(grid.GetFocusCell(), CCellID());
}

TEST_F(Grid, DeletingARowReportsTheRowThenEachCell)
{
    Recorder recorder;
    recorder.Attach(grid);
    grid.SetColumnCount(2);
    // Drops whatever the column change may have sent, so that the list holds the row deletion
    // alone. With two columns left, three entries are expected.
    recorder.events.clear();
    ASSERT_TRUE(grid.DeleteRow(1));
    const std::vector<std::string> expected = {"deleterow 1,-1", "deleteitem 1,0", "deleteitem 1,1"};
    EXPECT_EQ(recorder.events, expected);
}

TEST_F(Grid, ModifiedMarks)
{
    grid.SetModified(true, 2, 3);
    EXPECT_TRUE(grid.GetModified(2, 3));
    EXPECT_TRUE(grid.GetModified(0, 3)); // row 0 asks for the grid-wide flag
    EXPECT_TRUE(grid.GetModified());
    // Row and column -1 mean the whole grid: the cell's own mark goes together with the grid-wide
    // flag.
    grid.SetModified(false, -1, -1);
    EXPECT_FALSE(grid.GetModified(2, 3));
    EXPECT_FALSE(grid.GetModified());
    grid.SetModified(true, 2, 3);
    grid.SetModified(false, 2, 3);
    EXPECT_TRUE(grid.GetModified()); // clearing one cell keeps the grid-wide flag
}

TEST_F(Grid, NewCellsTakeTheFormatAboveThenTheColumnItem)
{
    // The row inserted at 2 copies this format from row 1 above it, while kind and state come from
    // the column item set next.
    grid.SetItemFormat(1, 2, DT_RIGHT | DT_SINGLELINE);
    GridItem def;
    // The mask says which members of the item count, so this column item supplies a kind and a
    // state and nothing else.
    def.mask = GVIF_KIND | GVIF_STATE;
    def.kind = GVK_INTEGER;
    def.nState = GVIS_READONLY;
    grid.SetColumnItem(1, def);
    grid.InsertRow(QStringLiteral("x"), 2);
    EXPECT_EQ(grid.GetItemFormat(2, 2), DWORD(DT_RIGHT | DT_SINGLELINE));
    EXPECT_EQ(grid.GetItemKind(2, 1), int(GVK_INTEGER));
    EXPECT_TRUE(grid.IsItemReadOnly(2, 1));
    EXPECT_FALSE(grid.IsCellEditable(2, 1));
    EXPECT_EQ(grid.GetItemKind(1, 1), int(GVK_TEXT)); // existing cells are left as they were
}

TEST_F(Grid, FewerColumnsDropTheirSortKeys)
{
    grid.SortByKeys({{1, true}});
    // Sorting by one column replaces the earlier keys, so a single key on column 3 is left. With
    // three columns, 0 to 2, it would point past the end.
    grid.SortByColumn(3, false);
    ASSERT_EQ(grid.GetSortKeys().size(), 1u);
    grid.SetColumnCount(3);
    EXPECT_TRUE(grid.GetSortKeys().empty());

    // A key on a column that stays is kept.
    grid.SetColumnCount(5);
    grid.SortByColumn(1, true);
    grid.SetColumnCount(3);
    ASSERT_EQ(grid.GetSortKeys().size(), 1u);
    EXPECT_EQ(grid.GetSortKeys()[0].column, 1);
    EXPECT_TRUE(grid.GetSortKeys()[0].ascending);
}

TEST_F(Grid, RowAndColumnValuesAreCopies)
{
    grid.SetRowData(2, Variant(QStringLiteral("key-2")));
    grid.SetColumnData(1, I4(99));
    // Row values travel with their row: after the swap the key is on row 3, and row 2 has the
    // empty value that row 3 had.
    grid.SwapRows(2, 3);
    EXPECT_TRUE(VariantEqual(grid.GetRowData(3), Variant(QStringLiteral("key-2"))));
    EXPECT_EQ(grid.GetRowData(2).vt, VT_EMPTY);
    grid.SwapColumns(1, 0);
    EXPECT_TRUE(VariantEqual(grid.GetColumnData(0), I4(99)));
}

TEST(GridKinds, SettingAKindAloneKeepsItsParameter)
{
    CGridCtrl grid;
    grid.SetColumnCount(2);
    grid.SetRowCount(2);
    grid.SetItemKind(1, 1, GVK_DECIMAL, 2);
    // Leaving the parameter out means "as it was", so the two places stay. An explicit 0, as
    // further down, is a real value and replaces them.
    grid.SetItemKind(1, 1, GVK_DECIMAL);
    GridItem item;
    item.row = 1;
    item.col = 1;
    item.mask = GVIF_KIND;
    ASSERT_TRUE(grid.GetItem(&item));
    EXPECT_EQ(item.kind, GVK_DECIMAL);
    EXPECT_EQ(item.kindParam, 2);
    grid.SetItemKind(1, 1, GVK_DECIMAL, 0);
    ASSERT_TRUE(grid.GetItem(&item));
    EXPECT_EQ(item.kindParam, 0);
}
