// The grid's running row sums against a plain recomputation from the rows' heights, through
// random inserts, removals, resizes, swaps and scrolls.
#include "views/controls/gridctrl.h"

#include <QScrollBar>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// A second, simpler calculation to hold against the grid. It takes over the row heights and works
// out every position from them afresh, so an error in a sum the grid carries along shows up as a
// difference.
struct PlainRows {
    std::vector<int> heights;
    int fixed = 0;

    // Holds one entry more than there are rows. Heights 20, 0 and 5 give 0, 20, 20 and 25, so
    // Sum(first, last) leaves out the row last itself.
    std::vector<int> starts; // recomputed from the heights at each read

    int Sum(int first, int last) const { return starts[size_t(last)] - starts[size_t(first)]; }
    int Count() const { return int(heights.size()); }
    // A row cut by the scroll position is passed over: with one fixed row, heights of 20 and a
    // position of 30 the sum goes 20, 40 and row 3 comes first. Hidden rows are then skipped, but
    // not beyond the last row.
    int FirstShown(int pos) const
    {
        int row = fixed;
        for (int sum = 0; row < Count() && sum < pos; ++row)
            sum += heights[size_t(row)];
        while (row < Count() - 1 && heights[size_t(row)] == 0)
            ++row;
        return row;
    }
    int Origin(int row, int first) const
    {
        if (row < fixed)
            return Sum(0, row);
        const int edge = Sum(0, fixed);
        // Rows scrolled away lie above the lower edge of the fixed rows. In the example above row
        // 3 starts at 20 and row 2 at 0.
        return row < first ? edge - Sum(row, first) : edge + Sum(first, row);
    }
};

PlainRows ReadRows(const CGridCtrl& grid)
{
    PlainRows rows;
    rows.fixed = grid.GetFixedRowCount();
    for (int row = 0; row < grid.GetRowCount(); ++row)
        rows.heights.push_back(grid.GetRowHeight(row));
    rows.starts.assign(1, 0);
    for (int height : rows.heights)
        rows.starts.push_back(rows.starts.back() + height);
    return rows;
}

void ExpectGeometryAsPlain(const CGridCtrl& grid, const std::string& step)
{
    SCOPED_TRACE(step);
    const PlainRows plain = ReadRows(grid);
    ASSERT_EQ(grid.GetVirtualHeight(), plain.Sum(0, plain.Count()));
    ASSERT_EQ(grid.GetFixedRowHeight(), plain.Sum(0, plain.fixed));
    if (plain.Count() == 0)
        return;
    const int first = plain.FirstShown(grid.GetScrollPos(Qt::Vertical));
    ASSERT_EQ(grid.GetTopLeftNonFixedCell().row, first);
    for (int row = 0; row < plain.Count(); ++row) {
        ASSERT_EQ(grid.GetCellOrigin(row, 0).y(), plain.Origin(row, first)) << "row " << row;
    }
}

} // namespace

TEST(GridLineSums, RowGeometryFollowsRandomInsertsRemovalsResizesAndScrolls)
{
    CGridCtrl grid;
    grid.resize(300, 200);
    grid.SetColumnCount(3);
    grid.SetRowCount(4);
    grid.SetFixedRowCount(1);
    // The seed is fixed, so a failing step can be reached again by running the same build.
    std::mt19937 random(117);
    // Gives 0 to n - 1 and needs n above 0, hence the checks on the row count before most calls.
    const auto below = [&random](int n) { return int(random() % unsigned(n)); };
    for (int step = 0; step < 3000; ++step) {
        const int rows = grid.GetRowCount();
        std::string what;
        switch (below(9)) {
        case 0:
        case 1:
            grid.InsertRow(QString("r"), -1);
            what = "append";
            break;
        case 2:
            grid.InsertRow(QString("r"), below(rows + 1));
            what = "insert";
            break;
        case 3:
            if (rows > 1)
                grid.DeleteRow(1 + below(rows - 1));
            what = "delete";
            break;
        case 4:
            // About one time in four the row is hidden, otherwise it gets 1 to 40 pixels.
            if (rows > 0)
                grid.SetRowHeight(below(rows), below(4) == 0 ? 0 : 1 + below(40));
            what = "height";
            break;
        case 5:
            if (rows > 1)
                grid.SwapRows(below(rows), below(rows));
            what = "swap";
            break;
        case 6:
            grid.SetRowCount(std::max(1, rows + below(11) - 5));
            what = "count";
            break;
        case 7:
            if (rows > 0)
                grid.AutoSizeRow(below(rows), below(30));
            what = "autosize";
            break;
        default:
            grid.SetScrollPos(Qt::Vertical, below(grid.verticalScrollBar()->maximum() + 1));
            what = "scroll";
            break;
        }
        ExpectGeometryAsPlain(grid, "step " + std::to_string(step) + ": " + what);
        // A failed ASSERT leaves only the helper, so the loop has to stop itself.
        if (HasFatalFailure())
            return;
    }
    // Emptied and filled again, the sums start over.
    grid.DeleteAllItems();
    ExpectGeometryAsPlain(grid, "emptied");
    grid.SetColumnCount(2);
    for (int row = 0; row < 50; ++row)
        grid.InsertRow(QString("again"), -1);
    grid.SetRowHeight(10, 3);
    ExpectGeometryAsPlain(grid, "filled again");
}
