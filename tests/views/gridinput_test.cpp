// The grid under the mouse and the keyboard: focus, cell and row selections, navigation over
// hidden rows and columns, automatic scrolling and its limits, notifications of row selection.
#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A mouse move delivered straight to the widget, with the buttons held.
inline void SendMouseMove(QWidget* widget, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    // A move changes no button, so the button argument is NoButton while those held down go into
    // the separate set. The position is local to the widget, with its global counterpart beside
    // it.
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Six columns of 60 make 360 pixels and forty rows of 20 make 800, in a window of 400 by 300: the
// rows must scroll to be seen. Row 0 and column 0 are fixed, so the ordinary cells run from 1:1 to
// 39:5. The expected numbers in the tests follow from these sizes.
class GridInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.SetColumnCount(6);
        grid.SetRowCount(40);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, 60);
        for (int row = 0; row < grid.GetRowCount(); ++row) {
            grid.SetRowHeight(row, 20);
            for (int col = 0; col < grid.GetColumnCount(); ++col)
                grid.SetItemText(row, col, QStringLiteral("%1:%2").arg(row).arg(col));
        }
        grid.show();
        // The grid must be shown and exposed in an active window before it can take the keyboard
        // focus, so these steps keep this order.
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }

    QPoint Centre(int row, int col)
    {
        // A cell scrolled out of view has no usable rectangle and fails the expectation here. The
        // centre keeps clicks clear of the dividers between cells.
        QRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
        return rect.center();
    }
    void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // Mouse events go to the viewport, whose coordinates GetCellRect uses; keys below go to
        // the grid itself, which holds the focus.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, Centre(row, col));
    }
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&grid, Qt::Key(key), mods);
    }

    CGridCtrl grid;
};

} // namespace

TEST_F(GridInput, ClickShiftAndCtrl)
{
    Click(2, 2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    // Shift extends from the anchor 2:2 to 4:3, three rows by two columns, which makes the 6 cells
    // expected below.
    Click(4, 3, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectionStart(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 4, 3));
    EXPECT_EQ(grid.GetSelectedCells().size(), 6u);
    Click(6, 5, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCells().size(), 7u); // the earlier cells stay with Ctrl
    EXPECT_TRUE(grid.GetItemState(6, 5) & GVIS_SELECTED);
    EXPECT_TRUE(grid.GetItemState(3, 3) & GVIS_SELECTED);
    // A plain click drops all 7 selected cells and leaves just the new one.
    Click(8, 1);
    EXPECT_EQ(grid.GetSelectedCells().size(), 1u);
}

TEST_F(GridInput, HeaderClicksSelectColumnsRowsAndAll)
{
    // A header click selects the ordinary cells only: column 3 from row 1 to 39, without the
    // header cell itself. The corner cell takes both ranges together.
    Click(0, 3);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 3, 39, 3));
    Click(5, 0);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 1, 5, 5));
    Click(0, 0);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 39, 5));
}

TEST_F(GridInput, KeysMoveTheFocusAndShiftExtends)
{
    Click(2, 2);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        CCellID focus;
    };
    // Each step starts from the focus the previous one left, so the order matters. Back-tab from
    // 2:1, the first ordinary cell of its row, wraps to the end of the row above at 1:5. Ctrl+Home
    // goes from 39:5 to 1:5: it moves to the first row and keeps the column.
    const Step steps[] = {
        {Qt::Key_Down, Qt::NoModifier, {3, 2}},   {Qt::Key_Right, Qt::NoModifier, {3, 3}},
        {Qt::Key_Up, Qt::NoModifier, {2, 3}},     {Qt::Key_Left, Qt::NoModifier, {2, 2}},
        {Qt::Key_Left, Qt::NoModifier, {2, 1}},   {Qt::Key_Left, Qt::NoModifier, {2, 1}}, // not into fixed columns
        {Qt::Key_End, Qt::NoModifier, {2, 5}},    {Qt::Key_Home, Qt::NoModifier, {2, 1}},
        {Qt::Key_Tab, Qt::NoModifier, {2, 2}},    {Qt::Key_Backtab, Qt::ShiftModifier, {2, 1}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {1, 5}}, {Qt::Key_Up, Qt::NoModifier, {1, 5}}, // not into fixed rows
        {Qt::Key_End, Qt::ControlModifier, {39, 5}}, {Qt::Key_Home, Qt::ControlModifier, {1, 5}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.key);
        Key(s.key, s.mods);
        EXPECT_EQ(grid.GetFocusCell(), s.focus);
        // The jumps between rows 1 and 39 exceed the window, so this also checks that the grid
        // scrolls to the focus.
        EXPECT_TRUE(grid.IsCellVisible(s.focus.row, s.focus.col));
    }
    // The anchor stays at 1:5 while the focus goes to 2:5 and then 2:4. The range is reported with
    // its smaller row and column first, hence 1:4 to 2:5.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 4, 2, 5));
}

TEST_F(GridInput, KeysPassOverHiddenRowsAndColumns)
{
    // A size of 0 is what hides a row or column. Down from row 2 must therefore pass 3 and 4 and
    // land on 5, and Right from column 2 must land on 4.
    grid.SetRowHeight(3, 0);
    grid.SetRowHeight(4, 0);
    grid.SetColumnWidth(3, 0);
    Click(2, 2);
    Key(Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
    Key(Qt::Key_Up);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    Key(Qt::Key_Right);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 4));
    Key(Qt::Key_Left);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
}

TEST_F(GridInput, TabOnTheLastCellGoesToTheDialogUnlessANewEntryRowFollows)
{
    // The last ordinary cell: there is nothing after it, so Tab leaves the focus where it is.
    grid.SetFocusCell(39, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(39, 5));
    grid.SetNewEntryRow(true);
    // The new entry row comes after rows 0 to 39 and so has index 40. It exists only once
    // SetNewEntryRow is on, which is why its height is set afterwards.
    grid.SetRowHeight(40, 20);
    grid.SetFocusCell(39, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(40, 1));
}

TEST_F(GridInput, AutoScrollStopsAtTheEdges)
{
    Click(2, 2);
    const QRect client = grid.viewport()->rect();
    // 80 calls are more than the 39 ordinary rows, so even one row per call gets to the edge, and
    // the surplus calls show that the focus stays there.
    for (int i = 0; i < 80; ++i)
        grid.OnAutoScroll(QPoint(100, client.bottom() + 30));
    EXPECT_EQ(grid.GetFocusCell().row, 39);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), grid.verticalScrollBar()->maximum());
    EXPECT_TRUE(grid.IsCellVisible(39, 2));
    // A height of 5 lies within the fixed row, which is 20 high, and so counts as above the
    // scrolling part. The x of 5 further down does the same for the fixed column.
    for (int i = 0; i < 80; ++i)
        grid.OnAutoScroll(QPoint(100, 5));
    EXPECT_EQ(grid.GetFocusCell().row, 1);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 0);
    for (int i = 0; i < 20; ++i)
        grid.OnAutoScroll(QPoint(client.right() + 30, 100));
    EXPECT_EQ(grid.GetFocusCell().col, 5);
    for (int i = 0; i < 20; ++i)
        grid.OnAutoScroll(QPoint(5, 100));
    EXPECT_EQ(grid.GetFocusCell().col, 1);

    // Row lists scroll only up and down.
    grid.SetListMode(true);
    // In list mode the same point beyond the right edge that moved the columns before must leave
    // the focus alone.
    grid.SetFocusCell(5, 2);
    grid.OnAutoScroll(QPoint(client.right() + 30, 100));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
}

TEST_F(GridInput, RowListCtrlPressDeselectsOneRow)
{
    grid.SetListMode(true);
    // Collects the notifications of all three signals in one list, so that their order among each
    // other can be checked.
    std::vector<std::string> events;
    QObject::connect(&grid, &CGridCtrl::RowSelectionChanging, [&](GridNotify& n) {
        events.push_back("changing " + std::to_string(n.iRow));
    });
    QObject::connect(&grid, &CGridCtrl::RowSelectionChanged, [&](GridNotify& n) {
        events.push_back("changed " + std::to_string(n.iRow));
    });
    QObject::connect(&grid, &CGridCtrl::SelectionChanged, [&](GridNotify&) { events.push_back("selection"); });
    Click(2, 2);
    Click(5, 3, Qt::ShiftModifier);
    // Rows are selected as a whole here, so the range carries -1 for its columns and the set of
    // selected cells stays empty.
    EXPECT_EQ(grid.GetSelectedRowRange(), CCellRange(2, -1, 5, -1));
    EXPECT_TRUE(grid.GetSelectedCells().empty());
    // The search begins after the given row: -1 finds the first selected row, and 3 finds 4
    // although 3 is selected itself.
    EXPECT_EQ(grid.GetNextSelectedRow(-1), 2);
    EXPECT_EQ(grid.GetNextSelectedRow(3), 4);
    // Drops what the two selecting clicks reported, leaving only the events of the Ctrl click.
    events.clear();
    Click(3, 2, Qt::ControlModifier);
    // One row changes, so it is announced before and after with its number, and the selection as a
    // whole is reported once at the end.
    const std::vector<std::string> expected = {"changing 3", "changed 3", "selection"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_TRUE(grid.IsRowSelected(4));

    // Rows 2, 4 and 5 were left selected by the Ctrl click above; with single selection on, the
    // next one ends with row 4 alone.
    grid.SetSingleSelection(true);
    Click(4, 2, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedRows(), std::set<int>({4}));
}

TEST_F(GridInput, PushButtonPressesChangeNothingButReachTheOwner)
{
    grid.SetItemKind(3, 3, GVK_BUTTON);
    // Puts the focus and selection on a known cell before the counter is connected, so this click
    // is not counted.
    Click(2, 2);
    int clicks = 0;
    QObject::connect(&grid, &CGridCtrl::Clicked, [&] { ++clicks; });
    Click(3, 3);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    EXPECT_EQ(clicks, 1);
}

TEST_F(GridInput, FocusNotificationsCarryBothCells)
{
    std::vector<std::string> events;
    // The first pair in the notification is the cell the signal is about, the second pair the
    // other end of the move.
    QObject::connect(&grid, &CGridCtrl::FocusLeaving, [&](GridNotify& n) {
        events.push_back("leave " + std::to_string(n.iRow) + "," + std::to_string(n.iColumn) + " to " +
                         std::to_string(n.iRow2) + "," + std::to_string(n.iColumn2));
    });
    QObject::connect(&grid, &CGridCtrl::FocusArrived, [&](GridNotify& n) {
        events.push_back("arrive " + std::to_string(n.iRow) + "," + std::to_string(n.iColumn) + " from " +
                         std::to_string(n.iRow2) + "," + std::to_string(n.iColumn2));
    });
    grid.SetFocusCell(2, 2);
    grid.SetFocusCell(3, 4);
    // Nothing had the focus at first, so the first move reports no leaving and gives -1,-1 as its
    // origin. After that, leaving comes before arriving.
    const std::vector<std::string> expected = {"arrive 2,2 from -1,-1", "leave 2,2 to 3,4", "arrive 3,4 from 2,2"};
    EXPECT_EQ(events, expected);
}

TEST_F(GridInput, WheelNotchScrollsThreeLines)
{
    grid.SetWheelScrollLines(3);
    // An angle delta of 120 is one notch of a common wheel, negative towards the user. Three lines
    // of 20 pixels give the scroll position 60, so the position counts pixels and not rows.
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 60);
    QWheelEvent up(QPointF(50, 50), grid.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &up);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 0);
}

TEST_F(GridInput, DraggingAColumnDividerSizesTheColumn)
{
    grid.SetColumnResize(true);
    QRect header;
    grid.GetCellRect(0, 2, &header);
    // QRect::right() is the last pixel inside the rectangle, so this point lies just within column
    // 2, close enough to the divider to grab it.
    const QPoint edge(header.right() - 1, header.center().y());
    // The pointer moves there first with no button held, as with a real mouse, so the grid sees
    // the divider before the press.
    SendMouseMove(grid.viewport(), edge);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_SIZING_COL);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(25, 0));
    // With the column's left side at x, the press is at x + 58 and the release at x + 83. The new
    // width is the distance from the left side to the release, 83, and not 60 + 25.
    EXPECT_EQ(grid.GetColumnWidth(2), 58 + 25);
    // A release where the press was leaves the width alone.
    grid.GetCellRect(0, 2, &header);
    // The divider has moved by 23 pixels with the new width, so the point is worked out again from
    // the fresh rectangle.
    const QPoint again(header.right() - 1, header.center().y());
    SendMouseMove(grid.viewport(), again);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, again);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, again);
    // The press now lies at 81 from the left side. Measuring the width from the release would
    // shrink the column to 81, so a release without movement must not be taken as a drag.
    EXPECT_EQ(grid.GetColumnWidth(2), 83);
}
