// Sorting rows by header clicks and by program, the clipboard's text form both ways, text
// dropped into cells and the title tip.
#include "views/controls/gridctrl.h"
#include "views/controls/titletip.h"
#include "platform/widgets/widgetinterface.h"
#include "tests/views/controls/controlinput.h"

#include <QApplication>
#include <QBitmap>
#include <QMouseEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Shows a real grid with one header row, because most of these tests go through mouse, focus or
// clipboard. Tests add their rows themselves, through Fill or SetRowCount.
class GridRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(500, 400);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        grid.SetRowCount(1);
        grid.show();
        // Keyboard focus takes effect in the active window, so the setFocus calls in the tests
        // need this.
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // Rows of (text of column 1, text of column 2), each with its index as row value.
    void Fill(const std::vector<std::pair<const char*, const char*>>& rows)
    {
        // The count includes the header, so the data begins at row 1: rows[0] goes to row 1 and
        // gets row value 0. Column 0 is left without text.
        grid.SetRowCount(1 + int(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            grid.SetItemText(int(i) + 1, 1, QString::fromUtf8(rows[i].first));
            grid.SetItemText(int(i) + 1, 2, QString::fromUtf8(rows[i].second));
            grid.SetRowData(int(i) + 1, I4(LONG(i)));
        }
    }
    // Reads below the fixed rows, and the plain row count leaves the new-entry row out, so neither
    // shows up in the expected lists.
    std::vector<std::string> Column(int col)
    {
        std::vector<std::string> out;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
            out.push_back(grid.GetItemText(row, col).toStdString());
        return out;
    }
    // Tells where each row stood when filled, which makes the order of rows with equal texts
    // visible. It reads lVal directly, so it needs the row values that Fill sets.
    std::vector<int> Origins()
    {
        std::vector<int> out;
        for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row)
            out.push_back(grid.GetRowData(row).lVal);
        return out;
    }
    // Goes through a real click in viewport coordinates, so the header cell has to be inside the
    // visible part of the grid.
    void HeaderClick(int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QRect rect;
        grid.GetCellRect(0, col, &rect);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, rect.center());
    }

    CGridCtrl grid;
};

} // namespace

TEST(GridSortKeys, NumericSortKey)
{
    struct Case {
        const char* text;
        const char* key;
    };
    // A leading number is set right-aligned in ten characters, so that comparing keys as text
    // orders them as numbers: 9 comes before 42. Leading zeros go. Eleven digits are too many and
    // give the key of 0. A text that does not start with a digit, even " 5" with its blank, gets
    // "?", and an empty one "_".
    const Case cases[] = {{"", "_"}, {"x", "?"}, {"9 a", "         9"}, {"0042b", "        42"},
                          {"99999999999", "         0"}, {" 5", "?"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CGridCtrl::NumericSortKey(QString::fromUtf8(c.text)).toStdString(), c.key);
    }
}

TEST_F(GridRows, HeaderSortWithTheNumericPrefixAndStableEqualKeys)
{
    grid.SetListMode(true);
    grid.SetColumnFlags(1, GVCF_NUMERICPREFIX);
    // Takes column 2 out of the breaking of ties, so rows with an equal key in column 1 fall back
    // on the order they had.
    grid.SetColumnFlags(2, GVCF_NOTIEBREAK);
    Fill({{"10 Smith", "a"}, {"9 Jones", "b"}, {"Baker", "d"}, {"9 Jones", "e"}, {"100", "f"}, {"9 Jones", "g"}});
    std::vector<std::string> notes;
    QObject::connect(&grid, &CGridCtrl::SortBegins, [&](GridNotify&) { notes.push_back("begin"); });
    QObject::connect(&grid, &CGridCtrl::SortEnded, [&](GridNotify& n) {
        notes.push_back("end");
        // The handler's answer travels back in the notification and becomes the return value of
        // SortByColumn, checked at the end.
        n.result = 7;
    });
    HeaderClick(1);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"9 Jones", "9 Jones", "9 Jones", "10 Smith", "100", "Baker"}));
    // Equal keys keep the order they had: the three 9 Jones rows came as 1, 3, 5.
    EXPECT_EQ(Origins(), (std::vector<int>{1, 3, 5, 0, 4, 2}));
    // One click gives exactly one pair, in this order.
    EXPECT_EQ(notes, (std::vector<std::string>{"begin", "end"}));
    ASSERT_EQ(grid.GetSortKeys().size(), 1u);
    EXPECT_TRUE(grid.GetSortKeys()[0].ascending);

    HeaderClick(1); // the same column again reverses
    EXPECT_EQ(Column(1).front(), "Baker");
    // Descending is not the ascending list read backwards: the groups change places, but the three
    // equal rows stay 1, 3, 5.
    EXPECT_EQ(Origins(), (std::vector<int>{2, 4, 0, 1, 3, 5}));
    EXPECT_EQ(grid.SortByColumn(1, true), 7); // the owner's answer to the end of the sort
}

TEST_F(GridRows, ShiftSortsDescendingAndCtrlAddsKeys)
{
    grid.SetListMode(true);
    Fill({{"b", "2"}, {"a", "2"}, {"b", "1"}, {"a", "1"}});
    // Shift makes even the first click descending. The tie within equal keys is still broken
    // ascending by column 1, which gives a, b, a, b.
    HeaderClick(2, Qt::ShiftModifier);
    ASSERT_EQ(grid.GetSortKeys().size(), 1u);
    EXPECT_FALSE(grid.GetSortKeys()[0].ascending);
    EXPECT_EQ(Column(2), (std::vector<std::string>{"2", "2", "1", "1"}));
    EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "a", "b"})); // ties by the other columns
    // Ctrl keeps the key on column 2 and adds column 1 as the second, descending through Shift.
    // The column 2 groups stay, and within each b now comes before a.
    HeaderClick(1, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(grid.GetSortKeys().size(), 2u);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"b", "a", "b", "a"}));
    HeaderClick(1, Qt::ControlModifier); // the last key reverses
    EXPECT_TRUE(grid.GetSortKeys()[1].ascending);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "a", "b"}));
    // The column no longer sorts: a plain click would otherwise replace both keys with a single
    // one.
    grid.SetColumnFlags(1, GVCF_NOSORT);
    HeaderClick(1);
    EXPECT_EQ(grid.GetSortKeys().size(), 2u);
}

// The header sort of a grid whose press handling the test calls straight, so that what the sort
// throws reaches the test and not Qt's event delivery.
class HeaderSortGrid : public CGridCtrl {
public:
    using CGridCtrl::HandleHeaderSort;
};

TEST(GridHeaderSort, TheWaitCursorGoesWhenTheOwnerAbortsTheSort)
{
    // The program's widget form, which shows the wait cursor over the application.
    WidgetUserInterface widgets;
    // Installs the widget form for this scope. It is declared before the grid and so is still
    // there when the grid goes.
    ScopedUserInterface installed(&widgets);
    HeaderSortGrid grid;
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(3);
    grid.SetListMode(true);
    grid.SetItemText(1, 1, QStringLiteral("b"));
    grid.SetItemText(2, 1, QStringLiteral("a"));
    // Override cursors belong to the whole application. One left by another test would make the
    // later checks meaningless.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    int shapeWhileSorting = -1;
    bool abort = true;
    // The cursor has to be read from inside the sort, as it is gone again once the call returns.
    // Throwing from here plays an owner who stops the sort before any row moves.
    QObject::connect(&grid, &CGridCtrl::SortBegins, [&](GridNotify&) {
        const QCursor* cursor = QApplication::overrideCursor();
        shapeWhileSorting = cursor ? int(cursor->shape()) : -1;
        if (abort)
            throw std::runtime_error("the owner could not save the row being edited");
    });
    EXPECT_THROW(grid.HandleHeaderSort(CCellID(0, 1), Qt::NoModifier), std::runtime_error);
    EXPECT_EQ(shapeWhileSorting, int(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A sort that runs through shows the cursor and takes it away as well (the second press on
    // the column sorts it descending).
    abort = false;
    shapeWhileSorting = -1;
    // The aborted press had already made column 1 the ascending key, so this one turns it to
    // descending. The rows read b, a, which is also how they were filled.
    grid.HandleHeaderSort(CCellID(0, 1), Qt::NoModifier);
    EXPECT_EQ(shapeWhileSorting, int(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_EQ(grid.GetSortKeys().size(), 1u);
    EXPECT_FALSE(grid.GetSortKeys()[0].ascending);
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("b"));
    EXPECT_EQ(grid.GetItemText(2, 1), QStringLiteral("a"));
    // Override cursors stack, so a failed check could leave several. All are taken off to keep
    // them out of the tests that follow.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

TEST_F(GridRows, SortingLeavesTheNewEntryRowLast)
{
    grid.SetNewEntryRow(true);
    Fill({{"c", ""}, {"a", ""}, {"b", ""}});
    // Would come first in an ascending sort if the row took part. With a header and three rows it
    // is row 4, beyond what Column reads.
    grid.SetItemText(grid.GetRowCount(NewEntry::Included) - 1, 1, QStringLiteral("0 first?"));
    grid.SortByColumn(1, true);
    EXPECT_EQ(Column(1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(grid.GetItemText(grid.GetRowCount(NewEntry::Included) - 1, 1), QStringLiteral("0 first?"));
}

TEST_F(GridRows, NumberColumnsCompareValuesAndEmptiesFirst)
{
    // The column item goes in before Fill, since it applies to cells made afterwards and not to
    // existing ones.
    GridItem def;
    def.mask = GVIF_KIND;
    def.kind = GVK_INTEGER;
    grid.SetColumnItem(1, def);
    Fill({{"12", ""}, {"", ""}, {"9", ""}, {"-3", ""}, {"100", ""}});
    grid.SortByColumn(1, true);
    // Compared as numbers: as text, "100" would come before "12" and "9" last. The row without a
    // number leads.
    EXPECT_EQ(Column(1), (std::vector<std::string>{"", "-3", "9", "12", "100"}));
}

TEST_F(GridRows, CopyKeepsEmptyAndMultiLineCellsAndPasteBringsThemBack)
{
    Fill({{"A", "B"}, {"C", "D"}, {"", ""}, {"", ""}});
    grid.SetItemText(2, 2, QStringLiteral("line 1\rline 2"));
    grid.SetItemText(1, 2, QString());
    grid.SetSelectedRange(1, 1, 2, 2);
    // Tabs part columns and line feeds part rows, with none after the last. The empty cell leaves
    // its tab behind, and the break inside a cell goes out as a pilcrow, as a line feed there
    // would start a new row.
    EXPECT_EQ(grid.CopiedText(), QStringLiteral("A\t\nC\tline 1\u00B6line 2"));
    grid.OnEditCopy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\t\nC\tline 1\u00B6line 2"));
    grid.SetItemText(4, 2, QStringLiteral("old"));
    // One selected cell is enough: the block of two by two spreads from there over rows 3 and 4,
    // past the selection.
    grid.SetSelectedRange(3, 1, 3, 1);
    grid.OnEditPaste();
    EXPECT_EQ(Column(1), (std::vector<std::string>{"A", "C", "A", "C"}));
    EXPECT_EQ(grid.GetItemText(3, 2), QString());
    EXPECT_EQ(grid.GetItemText(4, 2), QStringLiteral("line 1\rline 2"));
    EXPECT_TRUE(grid.GetModified(4, 2));

    // Only A and D selected: B and C give empty fields.
    grid.SetItemText(1, 2, QStringLiteral("B"));
    grid.SetItemText(2, 2, QStringLiteral("D"));
    grid.SetSelectedRange(1, 1, 1, 1);
    // Adds a second cell outside the range, so the selection is no longer a rectangle. The copy
    // covers the box around both cells.
    grid.SetItemState(2, 2, grid.GetItemState(2, 2) | GVIS_SELECTED);
    EXPECT_EQ(grid.CopiedText(), QStringLiteral("A\t\n\tD"));
}

TEST_F(GridRows, PasteSplitsOnTabsAndLineFeedsOnly)
{
    grid.SetColumnCount(4);
    grid.SetRowCount(9);
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::pair<CCellID, const char*>> cells;
    };
    // Every paste starts at row 5, column 1, and just the cells worth checking are listed. Of p,
    // q, r, s the first three reach columns 1 to 3, and s has no column left. The carriage return
    // of "\r\n" is white space at the field's end and goes with the trimming.
    const Case cases[] = {
        {"commas stay in the cell", "Smith, John\t42", {{{5, 1}, "Smith, John"}, {{5, 2}, "42"}}},
        {"an empty line clears its cell", "1\n\n3", {{{5, 1}, "1"}, {{6, 1}, ""}, {{7, 1}, "3"}}},
        {"empty fields are kept", "a\t\tb", {{{5, 1}, "a"}, {{5, 2}, ""}, {{5, 3}, "b"}}},
        {"fields past the last column are dropped", "p\tq\tr\ts", {{{5, 3}, "r"}}},
        {"white space is trimmed", "  x \r\n y", {{{5, 1}, "x"}, {{6, 1}, "y"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The dash marks a cell as untouched, so that one cleared by an empty field can be told
        // from one the paste never reached. It also wipes the case before.
        for (int row = 1; row < 9; ++row)
            for (int col = 0; col < 4; ++col)
                grid.SetItemText(row, col, QStringLiteral("-"));
        QMimeData data;
        data.setText(QString::fromUtf8(c.text));
        EXPECT_TRUE(grid.PasteTextToGrid(5, 1, &data));
        for (const auto& cell : c.cells)
            EXPECT_EQ(grid.GetItemText(cell.first.row, cell.first.col).toStdString(), cell.second)
                << cell.first.row << "," << cell.first.col;
        EXPECT_EQ(grid.GetItemText(4, 1), QStringLiteral("-"));
    }
    // A read-only first cell stops the whole paste: the cell beside it is editable and still keeps
    // its dash. The "x" is left from the last case.
    grid.SetItemReadOnly(5, 1, true);
    QMimeData data;
    data.setText(QStringLiteral("z\tz"));
    EXPECT_FALSE(grid.PasteTextToGrid(5, 1, &data));
    EXPECT_EQ(grid.GetItemText(5, 1), QStringLiteral("x"));
    EXPECT_EQ(grid.GetItemText(5, 2), QStringLiteral("-"));
    QMimeData noText;
    EXPECT_FALSE(grid.PasteTextToGrid(6, 1, &noText));
}

TEST_F(GridRows, CutEmptiesTheSelectedCellsButKeepsTheirValues)
{
    grid.SetRowCount(3);
    grid.SetItemKind(1, 1, GVK_INTEGER);
    grid.SetItemText(1, 1, QStringLiteral("5"));
    grid.SetItemText(1, 2, QStringLiteral("x"));
    grid.SetItemReadOnly(1, 2, true);
    grid.SetSelectedRange(1, 1, 1, 2);
    // One of the two selected cells is read-only, yet cutting is offered.
    EXPECT_TRUE(grid.OnUpdateEditCut());
    grid.OnEditCut();
    // The read-only cell is copied with the rest, although the cut then leaves its text in place.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("5\tx"));
    EXPECT_EQ(grid.GetItemText(1, 1), QString());
    // Cutting removes the text alone. The 5 that the integer cell took from its text stays as its
    // value.
    EXPECT_TRUE(VariantEqual(grid.GetItemValue(1, 1), I4(5)));
    EXPECT_EQ(grid.GetItemText(1, 2), QStringLiteral("x"));
    EXPECT_FALSE(grid.GetItemState(1, 1) & GVIS_SELECTED);
}

TEST_F(GridRows, ClipboardCommandsGoToAnInstalledObject)
{
    // Each command just notes its name, so a grid that also did its own work would show in the
    // cell's text. The copy state is false although a cell is selected, which proves that the
    // answer comes from here.
    struct Ops : CGridCtrl::CClipboardOps {
        std::vector<std::string>* calls;
        explicit Ops(std::vector<std::string>* c) : calls(c) {}
        void Cut(CGridCtrl*) override { calls->push_back("cut"); }
        void Copy(CGridCtrl*) override { calls->push_back("copy"); }
        void Paste(CGridCtrl*) override { calls->push_back("paste"); }
        bool UpdateCopy(CGridCtrl*) override { return false; }
        bool UpdateCut(CGridCtrl*) override { return true; }
        bool UpdatePaste(CGridCtrl*) override { return true; }
    };
    std::vector<std::string> calls;
    // The object points to the local list, while the grid outlives the test body, so no clipboard
    // command may run after the body ends.
    grid.SetClipboardOps(new Ops(&calls));
    grid.SetRowCount(3);
    grid.SetItemText(1, 1, QStringLiteral("kept"));
    grid.SetSelectedRange(1, 1, 1, 1);
    grid.OnEditCut();
    grid.OnEditCopy();
    grid.OnEditPaste();
    EXPECT_EQ(calls, (std::vector<std::string>{"cut", "copy", "paste"}));
    EXPECT_FALSE(grid.OnUpdateEditCopy());
    EXPECT_EQ(grid.GetItemText(1, 1), QStringLiteral("kept"));
}

TEST_F(GridRows, DroppedTextGoesToEditableCellsOnly)
{
    grid.SetColumnCount(5);
    grid.SetRowCount(5);
    grid.SetItemReadOnly(2, 1, true);
    QMimeData data;
    data.setText(QStringLiteral("a\tb"));
    QRect readOnly, editable;
    grid.GetCellRect(2, 1, &readOnly);
    grid.GetCellRect(2, 3, &editable);
    EXPECT_EQ(grid.OnGridDragEnter(&data, Qt::NoModifier, editable.center()), Qt::IgnoreAction); // drag and drop off
    EXPECT_FALSE(grid.OnGridDrop(&data, Qt::MoveAction, editable.center()));
    grid.SetDragAndDrop(true);
    // A refused cell gets no highlight either, so the user sees no target where a drop would fail.
    EXPECT_EQ(grid.OnGridDragEnter(&data, Qt::NoModifier, readOnly.center()), Qt::IgnoreAction);
    EXPECT_FALSE(grid.GetItemState(2, 1) & GVIS_DROPHILITED);
    // Ctrl decides between copy and move, and is read anew at each movement: the same spot answers
    // move once the key is up.
    EXPECT_EQ(grid.OnGridDragOver(&data, Qt::ControlModifier, editable.center()), Qt::CopyAction);
    EXPECT_TRUE(grid.GetItemState(2, 3) & GVIS_DROPHILITED);
    EXPECT_EQ(grid.OnGridDragOver(&data, Qt::NoModifier, editable.center()), Qt::MoveAction);
    // The dropped text is split like pasted text: a lands in the target and b in the column to its
    // right. The drop takes the highlight away.
    EXPECT_TRUE(grid.OnGridDrop(&data, Qt::MoveAction, editable.center()));
    EXPECT_FALSE(grid.GetItemState(2, 3) & GVIS_DROPHILITED);
    EXPECT_EQ(grid.GetItemText(2, 3), QStringLiteral("a"));
    EXPECT_EQ(grid.GetItemText(2, 4), QStringLiteral("b"));
}

TEST_F(GridRows, ADragIsAnnouncedFromTheSelection)
{
    grid.SetRowCount(5);
    grid.SetDragAndDrop(true);
    grid.setFocus();
    std::vector<CCellID> drags;
    QObject::connect(&grid, &CGridCtrl::BeginDrag, [&](GridNotify& n) { drags.push_back(CCellID(n.iRow, n.iColumn)); });
    QRect a, b;
    grid.GetCellRect(2, 1, &a);
    grid.GetCellRect(3, 2, &b);
    grid.SetFocusCell(2, 1);
    grid.SetSelectedRange(2, 1, 3, 2);
    // A press inside the selection waits for a possible drag instead of starting a new selection.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, b.center());
    EXPECT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_PREPARE_DRAG);
    // Three pixels each way with the button held are enough to turn the waiting press into a drag.
    SendMouseMove(grid.viewport(), b.center() + QPoint(3, 3), Qt::LeftButton);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, b.center() + QPoint(3, 3));
    ASSERT_FALSE(drags.empty());
    // The notification names the top left cell of the selection, not the pressed cell (3, 2).
    EXPECT_EQ(drags.front(), CCellID(2, 1));
    QSize size;
    EXPECT_FALSE(grid.CreateDragImage(&size).isNull());
    // The picture has the size of the one cell pressed, column 2 by row 3, not of the whole
    // selection.
    EXPECT_EQ(size, QSize(grid.GetColumnWidth(2), grid.GetRowHeight(3)));
}

TEST_F(GridRows, TheTitleTipShowsCutOffTextOnly)
{
    grid.SetRowCount(3);
    // Narrow enough to cut the long text off while "ok" still fits.
    grid.SetColumnWidth(1, 40);
    grid.SetItemText(1, 1, QStringLiteral("ok"));
    grid.SetItemText(2, 1, QStringLiteral("a text much longer than its cell"));
    grid.setFocus();
    CTitleTip* tip = grid.GetTitleTip();
    ASSERT_TRUE(tip);
    QRect fits, cut;
    grid.GetCellRect(1, 1, &fits);
    grid.GetCellRect(2, 1, &cut);
    SendMouseMove(grid.viewport(), fits.center());
    EXPECT_FALSE(tip->isVisible());
    SendMouseMove(grid.viewport(), cut.center());
    EXPECT_TRUE(tip->isVisible());
    // The tip pads the text with a blank on each side, which matters when its width is compared.
    EXPECT_EQ(tip->ShownText(), QStringLiteral(" a text much longer than its cell "));
    // Any key will do for this check, and Shift changes nothing else in the grid.
    QTest::keyClick(&grid, Qt::Key_Shift);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(GridRows, TheTitleTipFollowsAHeldButtonAndGoesWhenSwitchedOff)
{
    grid.SetRowCount(3);
    // With header sorting off, the press below starts nothing and the mouse mode stays free, which
    // is what lets the tip appear.
    grid.SetHeaderSort(false);
    grid.SetColumnWidth(1, 40);
    grid.SetItemText(2, 1, QStringLiteral("a text much longer than its cell"));
    grid.setFocus();
    CTitleTip* tip = grid.GetTitleTip();
    ASSERT_TRUE(tip);
    QRect header, cut;
    grid.GetCellRect(0, 2, &header);
    grid.GetCellRect(2, 1, &cut);
    // A press on a header that does nothing leaves the mouse free, button held or not.
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, header.center());
    ASSERT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_NOTHING);
    SendMouseMove(grid.viewport(), cut.center(), Qt::LeftButton);
    EXPECT_TRUE(tip->isVisible());
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cut.center());
    // The release may have taken the tip away, so a fresh move, one pixel on, makes sure it is up
    // before tips are switched off.
    SendMouseMove(grid.viewport(), cut.center() + QPoint(1, 0));
    ASSERT_TRUE(tip->isVisible());
    grid.SetTitleTips(false);
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(GridRows, ADragIsAnnouncedWhenThePressedMouseLeavesTheGrid)
{
    grid.SetRowCount(5);
    grid.SetDragAndDrop(true);
    grid.setFocus();
    std::vector<CCellID> drags;
    QObject::connect(&grid, &CGridCtrl::BeginDrag, [&](GridNotify& n) { drags.push_back(CCellID(n.iRow, n.iColumn)); });
    struct Case {
        const char* name;
        bool onSelection; // a press on the selection, else on the focus cell alone
    };
    // The same way out of the grid from two mouse modes: a press on the focus cell alone prepares
    // editing, one on a larger selection prepares a drag. Either has to end in a drag.
    for (const Case& c : {Case{"pressed on the focus cell", false}, Case{"pressed on the selection", true}}) {
        SCOPED_TRACE(c.name);
        drags.clear();
        grid.SetFocusCell(2, 1);
        if (c.onSelection)
            grid.SetSelectedRange(2, 1, 3, 2);
        QRect cell;
        if (c.onSelection)
            grid.GetCellRect(3, 2, &cell);
        else
            grid.GetCellRect(2, 1, &cell);
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        EXPECT_EQ(grid.GetMouseMode(), c.onSelection ? CGridCtrl::MOUSE_PREPARE_DRAG : CGridCtrl::MOUSE_PREPARE_EDIT);
        // A negative x lies left of the viewport, so the pressed mouse leaves without passing over
        // another cell.
        SendMouseMove(grid.viewport(), QPoint(-20, cell.center().y()), Qt::LeftButton);
        // Leaving must announce the drag exactly once, not once for the move and again for the
        // leaving.
        EXPECT_EQ(drags.size(), 1u);
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(-20, cell.center().y()));
        // The press may have led to an editor on the focus cell. It is closed, and its deferred
        // deletion is carried out at once, because no event loop would do so before the next case.
        grid.EndEditing();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GridRows, TheDragPictureLeavesTheCellBackgroundOut)
{
    grid.SetRowCount(3);
    grid.SetItemText(1, 1, QStringLiteral("x"));
    grid.SetFocusCell(1, 1);
    QSize size;
    const QPixmap picture = grid.CreateDragImage(&size);
    ASSERT_FALSE(picture.isNull());
    EXPECT_FALSE(picture.mask().isNull());
    // Converted to a format with an alpha channel, so that transparency can be read whatever
    // format the pixmap uses.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // Four pixels from the right edge at half height, well away from the short text, so the
    // background is what is measured.
    EXPECT_EQ(image.pixelColor(size.width() - 4, size.height() / 2).alpha(), 0); // background
}

TEST(GridDrop, ADropReportsMoveOrCopyByCtrl)
{
    // The drop handler itself, as the drag machinery calls it.
    struct Droppable : CGridCtrl {
        using CGridCtrl::dropEvent;
    } grid;
    grid.resize(400, 300);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(4);
    grid.SetDragAndDrop(true);
    QRect cell;
    grid.GetCellRect(2, 1, &cell);
    struct Case {
        Qt::KeyboardModifiers keys;
        Qt::DropAction action;
    };
    for (const Case& c : {Case{Qt::NoModifier, Qt::MoveAction}, Case{Qt::ControlModifier, Qt::CopyAction}}) {
        SCOPED_TRACE(int(c.action));
        QMimeData data;
        data.setText(QStringLiteral("dropped"));
        // The drag enters first, as in a real one, and the grid has to accept the cell before the
        // drop is sent.
        ASSERT_NE(grid.OnGridDragEnter(&data, c.keys, cell.center()), Qt::IgnoreAction);
        // Without Ctrl the source proposes a copy: the grid answers a move all the same.
        QDropEvent drop(cell.center(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, c.keys);
        // Clears the accepted flag beforehand, so that finding it set afterwards proves the
        // handler set it.
        drop.ignore();
        grid.dropEvent(&drop);
        EXPECT_TRUE(drop.isAccepted());
        EXPECT_EQ(drop.dropAction(), c.action);
        EXPECT_EQ(grid.GetItemText(2, 1), QStringLiteral("dropped"));
        // Emptied so that the second case cannot pass on the text of the first.
        grid.SetItemText(2, 1, QString());
    }
}

TEST_F(GridRows, TheContextMenuOffersTheClipboardCommands)
{
    Fill({{"a", "b"}, {"c", "d"}});
    grid.SetFocusCell(1, 1);
    grid.SetSelectedRange(1, 1, 1, 1);
    // With nothing on the clipboard, Paste is expected to be greyed.
    QApplication::clipboard()->clear();
    std::vector<std::pair<std::string, bool>> seen;
    // The menu keeps the event call below from returning while it is open, so its inspection is
    // queued beforehand and runs from the menu's own loop. If no menu is up, the list stays empty
    // and the comparison fails.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            seen.emplace_back(action->text().toStdString(), action->isEnabled());
        // The second action is Copy, which puts the "a" of the selected cell on the clipboard.
        if (menu->actions().size() > 1)
            menu->actions()[1]->trigger();
        // Without closing, the event call below would wait for a user and never return.
        menu->close();
    });
    QRect cell;
    grid.GetCellRect(1, 1, &cell);
    QContextMenuEvent event(QContextMenuEvent::Mouse, cell.center(), grid.viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid.viewport(), &event);
    const std::vector<std::pair<std::string, bool>> expected = {{"Cu&t", true}, {"&Copy", true}, {"&Paste", false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a"));
}

TEST_F(GridRows, TheTitleTipPassesAPressOnAndDrawsItsFrame)
{
    grid.SetRowCount(3);
    grid.SetColumnWidth(1, 40);
    grid.SetItemText(2, 1, QStringLiteral("a text much longer than its cell"));
    grid.SetFocusCell(1, 1);
    grid.setFocus();
    CTitleTip* tip = grid.GetTitleTip();
    ASSERT_TRUE(tip);
    QRect cut;
    grid.GetCellRect(2, 1, &cut);
    SendMouseMove(grid.viewport(), cut.center());
    ASSERT_TRUE(tip->isVisible());
    const QImage picture = tip->grab().toImage();
    // The corner pixel belongs to the frame, which is drawn in the text colour of tool tips.
    EXPECT_EQ(picture.pixelColor(0, 0), QApplication::palette().color(QPalette::ToolTipText));
    // The tip is a widget with its own origin, so the cell's centre goes through screen
    // coordinates to find the same spot on it.
    const QPoint over = tip->mapFromGlobal(grid.viewport()->mapToGlobal(cut.center()));
    QTest::mousePress(tip, Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1)); // the press reached the cell below
    // The press ended up in the grid, so the release goes there too and leaves no button held.
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, cut.center());
}

TEST_F(GridRows, TheTitleTipUsesTheFontItIsGivenAndHandsKeysToTheGrid)
{
    grid.SetRowCount(4);
    QFont big = grid.font();
    // Far larger than the usual font, so that measuring the tip with the grid's font would give a
    // clearly different width.
    big.setPixelSize(40);
    grid.setFont(big);
    grid.SetFocusCell(1, 1);
    grid.setFocus();
    CTitleTip* tip = grid.GetTitleTip();
    ASSERT_TRUE(tip);
    const QString text = QStringLiteral("some words that do not fit");
    const QFont given; // the application's font, given on purpose
    // Shown directly and without a mouse. The rectangle is 20 pixels wide, too narrow for the
    // text, so the tip has a reason to appear.
    tip->Show(QRect(0, 0, 20, 18), text, 0, nullptr, given);
    ASSERT_TRUE(tip->isVisible());
    EXPECT_EQ(tip->width(), QFontMetrics(given).horizontalAdvance(QStringLiteral(" ") + text + QStringLiteral(" ")));
    // Sent to the tip and not to the grid: the tip has to hide and hand the key on, which moves
    // the focus from row 1 to row 2.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(tip, &down);
    EXPECT_FALSE(tip->isVisible());
    // Lets anything still queued be delivered before the focus cell is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
}
