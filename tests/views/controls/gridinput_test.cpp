// The grid under the mouse and the keyboard: focus, cell and row selections, navigation over
// hidden rows and columns, automatic scrolling and its limits, notifications of row selection.
#include "views/controls/gridctrl.h"
#include "tests/views/controls/controlinput.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A left double click as the window system delivers it: a press and release, then the double
// click in place of the second press, then its release.
inline void SendDoubleClick(QWidget* widget, QPoint pos)
{
    // This first click reaches the widget complete. On a divider it is a press and a release at
    // the same point, so the widget has already started and ended one sizing without movement when
    // the double click arrives.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, pos);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
    // Left is given both as the button that caused the event and as a button held during it, as on
    // a real second press. The position is needed twice, in the widget's own coordinates and on
    // the screen.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, pos, widget->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(widget, &dbl);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, pos);
}

// Gives each test a grid of its own, since gtest builds a new fixture object per test: 40 rows of
// 20 pixels and 6 columns of 60, with row 0 and column 0 fixed. Ordinary cells therefore run from
// (1, 1) to (39, 5), and the expected numbers in the tests rest on these sizes.
class GridInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rows add up to 800 pixels, far more than this height, so there is always something
        // to scroll vertically.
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
        // Qt gives the keyboard focus to a widget of the active window, so the window is activated
        // and exposed before setFocus. No focus cell is set here; tests that need one click or
        // call SetFocusCell first.
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
    }

    // Returns a point in viewport coordinates. The check is an EXPECT because an ASSERT returns
    // without a value, which does not compile in a function that has a result.
    QPoint Centre(int row, int col)
    {
        QRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
        return rect.center();
    }
    // Mouse events go to the viewport, the child widget that shows the cells, in the same
    // coordinates that Centre returns. Nothing is scrolled into view first, so the cell has to be
    // on screen already.
    void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, Centre(row, col));
    }
    // Keys go to the grid itself, which holds the keyboard focus, and not to its viewport.
    void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(&grid, Qt::Key(key), mods);
    }

    // A member and not a heap object, so no Qt parent may still own it when that parent is
    // destroyed.
    CGridCtrl grid;
};

} // namespace

// Follows one selection through the three kinds of click: Shift spans a block from the anchor,
// Ctrl adds to what is there, and a plain click starts over with a single cell.
TEST_F(GridInput, ClickShiftAndCtrl)
{
    Click(2, 2);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    Click(4, 3, Qt::ShiftModifier);
    // The anchor stays where the plain click put it while the focus moves on. Rows 2 to 4 by
    // columns 2 to 3 make the 6 cells.
    EXPECT_EQ(grid.GetSelectionStart(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 4, 3));
    EXPECT_EQ(grid.GetSelectedCells().size(), 6u);
    Click(6, 5, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCells().size(), 7u); // the earlier cells stay with Ctrl
    EXPECT_TRUE(grid.GetItemState(6, 5) & GVIS_SELECTED);
    EXPECT_TRUE(grid.GetItemState(3, 3) & GVIS_SELECTED);
    Click(8, 1);
    EXPECT_EQ(grid.GetSelectedCells().size(), 1u);
}

// A click on a fixed cell selects ordinary cells only: the ranges start at row 1 and column 1, so
// the headers themselves are never part of them. The corner cell stands for both directions at
// once.
TEST_F(GridInput, HeaderClicksSelectColumnsRowsAndAll)
{
    Click(0, 3);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 3, 39, 3));
    Click(5, 0);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(5, 1, 5, 5));
    Click(0, 0);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 39, 5));
}

// The steps form one walk: each starts at the cell where the one before it ended, so a step cannot
// be moved or removed without changing the expected cells after it.
TEST_F(GridInput, KeysMoveTheFocusAndShiftExtends)
{
    Click(2, 2);
    struct Step {
        int key;
        Qt::KeyboardModifiers mods;
        CCellID focus;
    };
    // Backtab from (2, 1), the first ordinary cell of its row, wraps to the last column of the row
    // above, (1, 5). Ctrl with Home or End changes the row and keeps the column, which is why both
    // end in column 5.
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
        EXPECT_TRUE(grid.IsCellVisible(s.focus.row, s.focus.col));
    }
    // The walk ended at (1, 5), which becomes the anchor. Down and Left take the focus to (2, 4),
    // below and to the left of it, and the range still comes back ordered, with its smaller row
    // and column first.
    Key(Qt::Key_Down, Qt::ShiftModifier);
    Key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 4, 2, 5));
}

// A height or width of 0 hides a row or column. With rows 3 and 4 hidden one key press goes from
// row 2 straight to row 5, and the opposite key has to come back the same way.
TEST_F(GridInput, KeysPassOverHiddenRowsAndColumns)
{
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

// Tab is a grid key until there is no next cell; then it has to leave the grid so that the
// keyboard user can reach the other controls. The button is there to receive the focus.
TEST_F(GridInput, TabOnTheLastCellGoesToTheDialogUnlessANewEntryRowFollows)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* next = new QPushButton(QStringLiteral("Next"), &window);
    grid.setParent(&window);
    layout->addWidget(&grid);
    layout->addWidget(next);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid.setFocus();
    grid.SetFocusCell(39, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(39, 5));
    EXPECT_TRUE(next->hasFocus());
    grid.setFocus();
    // The entry row comes after the 40 ordinary ones, so its index is 40. With it present (39, 5)
    // is no longer the last cell, and Tab wraps to the first ordinary column of row 40.
    grid.SetNewEntryRow(true);
    grid.SetRowHeight(40, 20);
    grid.SetFocusCell(39, 5);
    Key(Qt::Key_Tab);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(40, 1));
    EXPECT_TRUE(grid.hasFocus());
    // The grid is a member of the fixture and outlives the window.
    layout->removeWidget(&grid);
    // A QWidget deletes its children when it is destroyed. The window is a local and goes first,
    // so without this it would delete a grid that was not made with new.
    grid.setParent(nullptr);
}

// Calls the scroll step directly instead of waiting for a timer, with points outside the scrolling
// cells on each side in turn. The loops run longer than the way is, so the surplus calls show that
// the focus stays at the edge.
TEST_F(GridInput, AutoScrollStopsAtTheEdges)
{
    Click(2, 2);
    const QRect client = grid.viewport()->rect();
    // Each call acts as one arrow key, and from row 2 to row 39 it takes 37 of them.
    for (int i = 0; i < 80; ++i)
        grid.OnAutoScroll(QPoint(100, client.bottom() + 30));
    EXPECT_EQ(grid.GetFocusCell().row, 39);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), grid.verticalScrollBar()->maximum());
    EXPECT_TRUE(grid.IsCellVisible(39, 2));
    // A height of 5 lies inside the fixed header row, which is 20 pixels high, and that already
    // counts as above the scrolling rows. The same holds for 5 pixels from the left and the fixed
    // column further down.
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
    // The same point right of the client area moved the focus a moment ago; with list mode on it
    // must leave the cell as it is.
    grid.SetFocusCell(5, 2);
    grid.OnAutoScroll(QPoint(client.right() + 30, 100));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 2));
}

// In list mode whole rows are selected: the row range carries -1 for its columns and the list of
// selected cells is empty. Ctrl on a selected row takes out that row and leaves its neighbours.
TEST_F(GridInput, RowListCtrlPressDeselectsOneRow)
{
    grid.SetListMode(true);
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
    EXPECT_EQ(grid.GetSelectedRowRange(), CCellRange(2, -1, 5, -1));
    EXPECT_TRUE(grid.GetSelectedCells().empty());
    // The search starts after the given row, so -1 begins at the top. Row 3 is selected too, but
    // asking from 3 gives 4.
    EXPECT_EQ(grid.GetNextSelectedRow(-1), 2);
    EXPECT_EQ(grid.GetNextSelectedRow(3), 4);
    // Drops what the two clicks above reported, so that the comparison covers the Ctrl press
    // alone. Its order matters: the row's notice before the change, the one after it, then the
    // general one.
    events.clear();
    Click(3, 2, Qt::ControlModifier);
    const std::vector<std::string> expected = {"changing 3", "changed 3", "selection"};
    EXPECT_EQ(events, expected);
    EXPECT_FALSE(grid.IsRowSelected(3));
    EXPECT_TRUE(grid.IsRowSelected(2));
    EXPECT_TRUE(grid.IsRowSelected(4));

    // Rows 2, 4 and 5 were selected until here. With single selection a Ctrl click no longer
    // toggles, so row 4 ends up as the only one instead of being taken out.
    grid.SetSingleSelection(true);
    Click(4, 2, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedRows(), std::set<int>({4}));
}

// A cell of the button kind acts like a control placed in the grid: pressing it leaves the focus
// and the selection at (2, 2), while the Clicked signal still goes out for the owner to act on.
TEST_F(GridInput, PushButtonPressesChangeNothingButReachTheOwner)
{
    grid.SetItemKind(3, 3, GVK_BUTTON);
    Click(2, 2);
    int clicks = 0;
    // Connected after the click on (2, 2), so that only the click on the button cell is counted.
    QObject::connect(&grid, &CGridCtrl::Clicked, [&] { ++clicks; });
    Click(3, 3);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 2));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 2, 2));
    EXPECT_EQ(clicks, 1);
}

// In both signals the first pair of numbers is the cell the notice is about and the second pair is
// the other end of the move, so the pairs change places between leaving and arriving.
TEST_F(GridInput, FocusNotificationsCarryBothCells)
{
    std::vector<std::string> events;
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
    // The first move starts from no focus cell, so nothing is left and the arrival names -1,-1 as
    // its origin. On the second move the leaving notice comes before the arrival.
    const std::vector<std::string> expected = {"arrive 2,2 from -1,-1", "leave 2,2 to 3,4", "arrive 3,4 from 2,2"};
    EXPECT_EQ(events, expected);
}

TEST_F(GridInput, WheelNotchScrollsThreeLines)
{
    grid.SetWheelScrollLines(3);
    // An angle delta of 120 is one notch of an ordinary wheel, and a negative one turns towards
    // the user, which scrolls down.
    QWheelEvent down(QPointF(50, 50), grid.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &down);
    // The scroll position counts pixels, not rows: 3 lines of 20 pixels make 60.
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 60);
    QWheelEvent up(QPointF(50, 50), grid.mapToGlobal(QPoint(50, 50)), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid.viewport(), &up);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 0);
}

// The column gets the distance from its left edge to the point of release, except when the mouse
// never moved between press and release.
TEST_F(GridInput, DraggingAColumnDividerSizesTheColumn)
{
    grid.SetColumnResize(true);
    QRect header;
    grid.GetCellRect(0, 2, &header);
    // One pixel inside the right edge is close enough to take hold of the divider. The move sent
    // next puts the pointer there before the button goes down.
    const QPoint edge(header.right() - 1, header.center().y());
    SendMouseMove(grid.viewport(), edge);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
    EXPECT_EQ(grid.GetMouseMode(), CGridCtrl::MOUSE_SIZING_COL);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge + QPoint(25, 0));
    // Column 2 is 60 wide, so its last pixel is 59 from its left edge and the press is at 58.
    // Released 25 pixels further on, the width becomes 83.
    EXPECT_EQ(grid.GetColumnWidth(2), 58 + 25);
    // A release where the press was leaves the width alone.
    grid.GetCellRect(0, 2, &header);
    const QPoint again(header.right() - 1, header.center().y());
    SendMouseMove(grid.viewport(), again);
    QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, again);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, again);
    // The second press is at 81 from the left edge, so measuring to the release point would shrink
    // the column by 2 pixels. It has to stay at 83.
    EXPECT_EQ(grid.GetColumnWidth(2), 83);
}

// A hidden column has both its edges at the same place, so a point near that place could be taken
// for any of the columns that meet there. Here columns 2 and 4 touch because 3 has no width, and
// rows 2 and 4 touch because 3 has no height.
TEST_F(GridInput, HiddenColumnsAndRowsDoNotTakeTheirNeighboursClicks)
{
    grid.SetColumnWidth(3, 0);
    grid.SetColumnWidth(5, 0);
    grid.SetRowHeight(3, 0);
    QRect cell;
    grid.GetCellRect(2, 4, &cell);
    // Just right of the edge before the hidden column 3 lies column 4.
    EXPECT_EQ(grid.GetCellFromPoint(QPoint(cell.left() + 1, cell.center().y())), CCellID(2, 4));
    // Past the last visible column the hidden one after it is taken.
    EXPECT_EQ(grid.GetCellFromPoint(QPoint(cell.right() + 2, cell.center().y())), CCellID(2, 5));
    grid.GetCellRect(4, 2, &cell);
    EXPECT_EQ(grid.GetCellFromPoint(QPoint(cell.center().x(), cell.top() + 1)), CCellID(4, 2));
    Click(4, 4);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 4));
}

// The push button is a special case by its exact kind, not by being at least that value: with the
// next kind up, a click moves the focus and opens the editor like a click on a text cell.
TEST_F(GridInput, KindsAfterThePushButtonEditTheirTextOnClicks)
{
    grid.SetEditOnClick(true);
    grid.SetItemKind(3, 3, GVK_BUTTON + 1);
    Click(3, 3);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 3));
    ASSERT_NE(grid.GetInPlaceEditor(), nullptr);
}

// The fitting size depends on the font, so no number is written down. The double click gives one
// size, the line is set back, and AutoSizeColumn or AutoSizeRow called directly has to give the
// same.
TEST_F(GridInput, DoubleClickOnADividerSizesTheColumnOrRow)
{
    grid.SetColumnResize(true);
    grid.SetRowResize(true);
    grid.SetItemText(5, 2, QStringLiteral("a much longer text than the column shows"));
    QRect header;
    grid.GetCellRect(0, 2, &header);
    const QPoint edge(header.right() - 1, header.center().y());
    SendMouseMove(grid.viewport(), edge);
    SendDoubleClick(grid.viewport(), edge);
    const int sized = grid.GetColumnWidth(2);
    EXPECT_GT(sized, 60);
    // A double click on a cell may start editing; one on a divider must not, although the point
    // lies inside the header cell.
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    grid.SetColumnWidth(2, 60);
    grid.AutoSizeColumn(2, 0);
    EXPECT_EQ(grid.GetColumnWidth(2), sized);

    // Made higher than its text needs, so that the row has to shrink, while the column above had
    // to grow.
    grid.SetRowHeight(6, 60);
    QRect side;
    grid.GetCellRect(6, 0, &side);
    const QPoint bottom(side.center().x(), side.bottom() - 1);
    SendMouseMove(grid.viewport(), bottom);
    SendDoubleClick(grid.viewport(), bottom);
    const int height = grid.GetRowHeight(6);
    EXPECT_LT(height, 60);
    grid.SetRowHeight(6, 60);
    grid.AutoSizeRow(6, 0);
    EXPECT_EQ(grid.GetRowHeight(6), height);
}

// The right button must give neither a notice nor an editor. The left one then does the same at
// the same place, which shows that the connection works and the zero before it means something.
TEST_F(GridInput, OnlyTheLeftButtonDoubleClicks)
{
    int doubles = 0;
    QObject::connect(&grid, &CGridCtrl::DblClickNotify, [&](GridNotify&) { ++doubles; });
    Click(2, 2);
    QTest::mouseDClick(grid.viewport(), Qt::RightButton, Qt::NoModifier, Centre(2, 2));
    EXPECT_EQ(doubles, 0);
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(2, 2));
    EXPECT_EQ(doubles, 1);
}

// Disabling keeps the selection as it is instead of clearing it. The later click on (6, 4) would
// otherwise replace the block with one cell.
TEST_F(GridInput, SwitchingSelectionOffFreezesIt)
{
    Click(2, 2);
    Click(4, 3, Qt::ShiftModifier);
    grid.EnableSelection(false);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 3));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 4, 3));
    Click(6, 4);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 2, 4, 3));
}

// Enter and Escape have to pass through a focused grid up to the dialog. The grid has a valid
// focus cell, so it could also keep the key and open an editor there, and the null editor rules
// that out.
TEST(GridInDialog, EnterAndEscapeReachTheDialogsButtons)
{
    struct Case {
        const char* name;
        int key;
        int result;
    };
    const Case cases[] = {
        {"enter presses the default button", Qt::Key_Return, QDialog::Accepted},
        {"keypad enter too", Qt::Key_Enter, QDialog::Accepted},
        {"escape cancels", Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto* layout = new QVBoxLayout(&dialog);
        auto* grid = new CGridCtrl(&dialog);
        auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
        layout->addWidget(grid);
        layout->addWidget(ok);
        ok->setDefault(true);
        int pressed = 0;
        QObject::connect(ok, &QPushButton::clicked, [&] {
            ++pressed;
            dialog.accept();
        });
        grid->SetColumnCount(3);
        grid->SetRowCount(3);
        grid->SetFixedRowCount(1);
        grid->SetFixedColumnCount(1);
        // A new dialog's result is 0, the same value as Rejected, so the Escape case would pass
        // without the key ever arriving. With -1 both outcomes have to be set by the dialog.
        dialog.setResult(-1);
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        grid->setFocus();
        grid->SetFocusCell(1, 1);
        QTest::keyClick(grid, Qt::Key(c.key));
        EXPECT_EQ(grid->GetInPlaceEditor(), nullptr);
        EXPECT_EQ(dialog.result(), c.result);
        // Enter has to go through the default button once, while Escape closes the dialog without
        // it.
        EXPECT_EQ(pressed, c.result == QDialog::Accepted ? 1 : 0);
    }
}

TEST_F(GridInput, EscapeOutsideADialogOpensNoEditor)
{
    grid.SetFocusCell(2, 2);
    Key(Qt::Key_Escape);
    EXPECT_EQ(grid.GetInPlaceEditor(), nullptr);
    Key(Qt::Key_Return); // a grid of its own still edits on Enter
    EXPECT_NE(grid.GetInPlaceEditor(), nullptr);
}

// The counter lives outside the inner block, so it can still be read after the grid has been
// destroyed. Elsewhere the handlers hold references to locals of the test that are gone before the
// fixture's grid, so silence at this point matters to them as well.
TEST(GridLifetime, DestructionReportsNothing)
{
    int reports = 0;
    {
        CGridCtrl grid;
        grid.SetColumnCount(2);
        grid.SetRowCount(3);
        QObject::connect(&grid, &CGridCtrl::RowDeleting, [&](GridNotify&) { ++reports; });
        QObject::connect(&grid, &CGridCtrl::EndLabelEdit, [&](GridNotify&) { ++reports; });
    }
    EXPECT_EQ(reports, 0);
}

// Each scroll step is reported to the owner as the arrow key it stands for. The second half checks
// that hiding the grid or taking its focus ends the scrolling while the button is still down.
TEST_F(GridInput, AutoScrollingReportsItsKeysAndStopsWithTheGrid)
{
    std::vector<int> keys;
    QObject::connect(&grid, &CGridCtrl::KeyDownNotify, [&](int key, quint32) { keys.push_back(key); });
    Click(2, 2);
    const QRect client = grid.viewport()->rect();
    grid.OnAutoScroll(QPoint(100, client.bottom() + 30));
    grid.OnAutoScroll(QPoint(client.right() + 30, 100));
    EXPECT_EQ(keys, std::vector<int>({Qt::Key_Down, Qt::Key_Right}));

    struct Case {
        const char* name;
        void (*end)(CGridCtrl&);
    };
    const Case cases[] = {
        {"hidden", [](CGridCtrl& g) { g.hide(); }},
        {"focus lost", [](CGridCtrl& g) { g.clearFocus(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves the grid hidden and the second without focus, so each pass
        // restores both before pressing.
        grid.show();
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        // A press away from the focus cell starts a selection by the mouse.
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(6, 4));
        EXPECT_TRUE(grid.IsAutoScrolling());
        c.end(grid);
        EXPECT_FALSE(grid.IsAutoScrolling());
        // Releases the button that was still down when the case ended, so that the next pass
        // begins with a fresh press.
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, Centre(6, 4));
        // Moves the focus off (6, 4), otherwise the next pass would press on the focus cell
        // itself.
        grid.SetFocusCell(3, 3);
    }
}

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

} // namespace

// Changes one piece of state at a time and expects a paint without any call to update from
// outside.
TEST_F(GridInput, StateSettersRepaint)
{
    struct Case {
        const char* name;
        void (*change)(CGridCtrl&);
    };
    const Case cases[] = {
        {"read-only", [](CGridCtrl& g) { g.SetItemReadOnly(2, 2, true); }},
        {"no highlight", [](CGridCtrl& g) { g.SetItemNoHighlight(2, 3, true); }},
        {"state", [](CGridCtrl& g) { g.SetItemState(2, 4, GVIS_DROPHILITED); }},
        {"header sort", [](CGridCtrl& g) { g.SetHeaderSort(!g.GetHeaderSort()); }},
    };
    PaintCounter counter;
    // A scroll area paints its content on the viewport, so the filter has to sit there and not on
    // the grid.
    grid.viewport()->installEventFilter(&counter);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Delivers paints still waiting from the setup or the case before, so that they are not
        // counted for this one. The second call lets the repaint asked for by the change happen.
        QCoreApplication::processEvents();
        counter.paints = 0;
        c.change(grid);
        QCoreApplication::processEvents();
        EXPECT_GT(counter.paints, 0);
    }
    grid.viewport()->removeEventFilter(&counter);
}

// Compares pictures of the viewport from before and during a drag. The line is drawn by inverting
// the pixels under it, and the column or row keeps its size until the button is released.
TEST_F(GridInput, DraggingADividerShowsTheSizingLine)
{
    struct Case {
        const char* name;
        bool column;
    };
    const Case cases[] = {{"column", true}, {"row", false}};
    grid.SetColumnResize(true);
    grid.SetRowResize(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QRect header;
        grid.GetCellRect(c.column ? 0 : 4, c.column ? 2 : 0, &header);
        const QPoint edge = c.column ? QPoint(header.right() - 1, header.center().y())
                                     : QPoint(header.center().x(), header.bottom() - 1);
        const QPoint to = edge + (c.column ? QPoint(25, 0) : QPoint(0, 25));
        SendMouseMove(grid.viewport(), edge);
        // Taken after the pointer has moved onto the divider, so that anything drawn for hovering
        // is in both pictures.
        const QImage before = grid.viewport()->grab().toImage();
        QTest::mousePress(grid.viewport(), Qt::LeftButton, Qt::NoModifier, edge);
        SendMouseMove(grid.viewport(), to, Qt::LeftButton);
        const QImage during = grid.viewport()->grab().toImage();
        QTest::mouseRelease(grid.viewport(), Qt::LeftButton, Qt::NoModifier, to);
        // Three places along the line, the first within the fixed row or column and the others
        // among the cells, show that it runs across the whole viewport and not just the header.
        const int across[] = {5, 90, 180};
        for (int at : across) {
            const QPoint p = c.column ? QPoint(to.x(), at) : QPoint(at, to.y());
            const QRgb was = before.pixel(p);
            const QRgb is = during.pixel(p);
            EXPECT_EQ(qRed(is), 255 - qRed(was)) << at;
            EXPECT_EQ(qGreen(is), 255 - qGreen(was)) << at;
            // Beside the line nothing changed.
            const QPoint beside = p + (c.column ? QPoint(4, 0) : QPoint(0, 4));
            EXPECT_EQ(during.pixel(beside), before.pixel(beside)) << at;
        }
    }
}

// The font may arrive by setFont on the grid or be inherited from its parent. Either way the grid
// font, the font of a cell without one of its own and the default row height have to follow.
TEST(GridFont, AFontSetOrInheritedBecomesTheGridFont)
{
    struct Case {
        const char* name;
        bool fromParent;
    };
    const Case cases[] = {{"set on the grid", false}, {"taken from the parent", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget parent;
        auto* grid = new CGridCtrl(&parent);
        grid->SetColumnCount(3);
        grid->SetRowCount(3);
        const int rowHeight = grid->GetDefaultRowHeight();
        QFont big = grid->font();
        // pointSize is -1 for a font sized in pixels, so 8 is the least that gets tripled: 9
        // points become 27, and -1 becomes 24.
        big.setPointSize(std::max(big.pointSize(), 8) * 3);
        if (c.fromParent)
            parent.setFont(big);
        else
            grid->setFont(big);
        EXPECT_EQ(grid->GetGridFont().pointSize(), big.pointSize());
        EXPECT_EQ(grid->GetItemFont(1, 1).pointSize(), big.pointSize());
        EXPECT_GT(grid->GetDefaultRowHeight(), rowHeight);
    }
}

// The maximum is the last position the bar can reach, as in QScrollBar, so the page is not part of
// it. The page is the height left for scrolling rows, the viewport less the 20 pixels of the fixed
// row.
TEST_F(GridInput, ScrollInfoReadsAndSetsTheWholeBar)
{
    const GridScrollInfo reset = grid.GetScrollInfo(Qt::Vertical);
    EXPECT_EQ(reset.min, 0);
    EXPECT_EQ(reset.max, grid.verticalScrollBar()->maximum());
    EXPECT_EQ(reset.page, grid.viewport()->height() - 20);
    GridScrollInfo info;
    info.max = 300;
    info.page = 50;
    info.pos = 120;
    grid.SetScrollInfo(Qt::Vertical, info);
    const GridScrollInfo read = grid.GetScrollInfo(Qt::Vertical);
    EXPECT_EQ(read.max, 300);
    EXPECT_EQ(read.page, 50);
    EXPECT_EQ(read.pos, 120);
    EXPECT_EQ(grid.GetScrollPos(Qt::Vertical), 120);
}

// The first assertion makes sure that no cell has the focus. Ctrl+A does nothing while selection
// is off and then takes all ordinary cells, 39 rows by 5 columns, with no click in between.
TEST_F(GridInput, SelectAllNeedsNoFocusCellButAnEnabledSelection)
{
    ASSERT_FALSE(grid.IsValid(grid.GetFocusCell()));
    grid.EnableSelection(false);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(grid.GetSelectedCells().empty());
    grid.EnableSelection(true);
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 39, 5));
}

// Each case stands alone, unlike the walk above: it names its own start, and the loop undoes what
// the case before it set up.
TEST_F(GridInput, KeyTable)
{
    struct Case {
        const char* name;
        void (*setup)(CGridCtrl&);
        CCellID from;
        int key;
        Qt::KeyboardModifiers mods;
        CCellID to;
    };
    const auto none = [](CGridCtrl&) {};
    const auto hideEdges = [](CGridCtrl& g) {
        g.SetColumnWidth(1, 0);
        g.SetColumnWidth(5, 0);
        g.SetRowHeight(1, 0);
    };
    const auto rowList = [](CGridCtrl& g) {
        g.SetListMode(true);
        g.SetSingleSelection(true);
    };
    // In a row list a focus column of -1 means the row as a whole. Right and Tab enter it at the
    // first ordinary column, Left and Shift+Tab at the last, while Down keeps the -1.
    const Case cases[] = {
        {"home past a hidden first column", hideEdges, {5, 3}, Qt::Key_Home, Qt::NoModifier, {5, 2}},
        {"end past a hidden last column", hideEdges, {5, 3}, Qt::Key_End, Qt::NoModifier, {5, 4}},
        {"ctrl+enter past a hidden first column", hideEdges, {5, 3}, Qt::Key_Return, Qt::ControlModifier, {6, 2}},
        {"ctrl+enter", none, {5, 3}, Qt::Key_Return, Qt::ControlModifier, {6, 1}},
        {"ctrl+home past a hidden first row", hideEdges, {5, 3}, Qt::Key_Home, Qt::ControlModifier, {2, 3}},
        {"ctrl+end", none, {5, 3}, Qt::Key_End, Qt::ControlModifier, {39, 3}},
        {"page up at the top", none, {5, 3}, Qt::Key_PageUp, Qt::NoModifier, {1, 3}},
        {"up stops at the fixed rows", none, {1, 3}, Qt::Key_Up, Qt::NoModifier, {1, 3}},
        {"left stops at the fixed columns", none, {3, 1}, Qt::Key_Left, Qt::NoModifier, {3, 1}},
        {"row list: down from a whole row", rowList, {5, -1}, Qt::Key_Down, Qt::NoModifier, {6, -1}},
        {"row list: right from a whole row", rowList, {5, -1}, Qt::Key_Right, Qt::NoModifier, {5, 1}},
        {"row list: left from a whole row", rowList, {5, -1}, Qt::Key_Left, Qt::NoModifier, {5, 5}},
        {"row list: tab from a whole row", rowList, {5, -1}, Qt::Key_Tab, Qt::NoModifier, {5, 1}},
        {"row list: shift+tab from a whole row", rowList, {5, -1}, Qt::Key_Backtab, Qt::ShiftModifier, {5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, 60);
        for (int row = 0; row < grid.GetRowCount(); ++row)
            grid.SetRowHeight(row, 20);
        grid.SetListMode(false);
        grid.SetSingleSelection(false);
        // Ctrl+End leaves the grid scrolled to the bottom, and the page up case right after it
        // counts on starting from the top.
        grid.SetScrollPos(Qt::Vertical, 0);
        // Comes before the focus is set, so that a start column of -1 meets a grid already in list
        // mode.
        c.setup(grid);
        grid.SetFocusCell(c.from);
        Key(c.key, c.mods);
        EXPECT_EQ(grid.GetFocusCell(), c.to);
    }
}

TEST_F(GridInput, PageKeysMoveByTheRowsScrolledAndF2Edits)
{
    grid.SetFocusCell(2, 3);
    Key(Qt::Key_PageDown);
    const int top = grid.GetTopLeftNonFixedCell().row;
    ASSERT_GT(top, 1);
    // The view started at row 1, so it has scrolled by top - 1 rows and the focus moves by as
    // many. If row 14 came to the top, the focus would go from row 2 to row 15.
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2 + top - 1, 3));
    Key(Qt::Key_PageUp);
    EXPECT_EQ(grid.GetTopLeftNonFixedCell().row, 1);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 3));
    Key(Qt::Key_End, Qt::ControlModifier);
    Key(Qt::Key_PageDown); // nothing left to scroll
    EXPECT_EQ(grid.GetFocusCell(), CCellID(39, 3));
    Key(Qt::Key_F2);
    EXPECT_NE(grid.GetInPlaceEditor(), nullptr);
}
