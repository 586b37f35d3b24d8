// The grid's pixels and geometry: grid lines, push buttons, column filling and what counts as a
// visible cell.
#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GridDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid.resize(400, 300);
        grid.SetColumnCount(5);
        grid.SetRowCount(6);
        grid.SetFixedRowCount(1);
        grid.SetFixedColumnCount(1);
        for (int col = 0; col < grid.GetColumnCount(); ++col)
            grid.SetColumnWidth(col, 60);
        for (int row = 0; row < grid.GetRowCount(); ++row)
            grid.SetRowHeight(row, 20);
        grid.show();
        QApplication::setActiveWindow(&grid);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    QImage Cell(const QImage& image, int row, int col)
    {
        QRect rect;
        EXPECT_TRUE(grid.GetCellRect(row, col, &rect));
        return image.copy(rect);
    }

    CGridCtrl grid;
};

constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;

} // namespace

TEST_F(GridDraw, CellsCoverTheLinePixelsOnlyWithoutGridLines)
{
    struct Case {
        const char* name;
        int lines;
        QRgb right;
        QRgb bottom;
    };
    const Case cases[] = {
        {"no lines", GVL_NONE, qRgb(255, 0, 0), qRgb(255, 0, 0)},
        {"both", GVL_BOTH, qRgb(0, 255, 0), qRgb(0, 255, 0)},
        {"horizontal", GVL_HORZ, qRgb(255, 0, 0), qRgb(0, 255, 0)},
        {"vertical", GVL_VERT, qRgb(0, 255, 0), qRgb(255, 0, 0)},
    };
    grid.SetGridColour(kGreen);
    grid.SetItemBkColour(2, 2, kRed);
    QRect rect;
    grid.GetCellRect(2, 2, &rect);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetGridLines(c.lines);
        const QImage image = grid.viewport()->grab().toImage();
        EXPECT_EQ(image.pixel(rect.center()) & 0xFFFFFF, qRgb(255, 0, 0) & 0xFFFFFF);
        EXPECT_EQ(image.pixel(rect.right(), rect.center().y()) & 0xFFFFFF, c.right & 0xFFFFFF);
        EXPECT_EQ(image.pixel(rect.center().x(), rect.bottom()) & 0xFFFFFF, c.bottom & 0xFFFFFF);
    }
}

TEST_F(GridDraw, SelectedPushButtonsAreNotHighlighted)
{
    for (int row = 1; row <= 2; ++row) {
        grid.SetItemKind(row, 1, GVK_BUTTON);
        grid.SetItemText(row, 1, QStringLiteral("Go"));
        grid.SetItemText(row, 2, QStringLiteral("Go"));
    }
    grid.SetSelectedRange(1, 1, 1, 2);
    const QImage image = grid.viewport()->grab().toImage();
    EXPECT_EQ(Cell(image, 1, 1), Cell(image, 2, 1)); // selected, yet drawn as the plain one
    EXPECT_NE(Cell(image, 1, 2), Cell(image, 2, 2)); // a text cell beside it is highlighted
}

// A tab inside a text (a name imported from a lab's file) is drawn as a blank: as a tab stop it
// pushed the rest out of the cell, and a name that fits ended in an ellipsis.
TEST_F(GridDraw, ATabInATextIsDrawnAsABlank)
{
    const struct {
        const char* name;
        QString tabbed;
        QString blank;
        bool fits; // the column just wide enough for the text with blanks, else narrower
    } cases[] = {
        {"inside", QStringLiteral("Lee\tAnn"), QStringLiteral("Lee Ann"), false},
        {"inside, fitting", QStringLiteral("Lee\tAnn-Marie"), QStringLiteral("Lee Ann-Marie"), true},
        {"two", QStringLiteral("Lee\t\tAnn"), QStringLiteral("Lee  Ann"), true},
        {"leading", QStringLiteral("\tLee"), QStringLiteral(" Lee"), true},
        {"past the cell", QStringLiteral("Lee\tAnn Marie-Christine Beauregard"), QStringLiteral("Lee Ann Marie-Christine Beauregard"), false},
    };
    const QFontMetrics metrics(grid.font());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid.SetItemText(2, 1, c.blank);
        grid.SetColumnWidth(1, c.fits ? grid.GetCellExtent(2, 1).width() + 2 : metrics.horizontalAdvance(c.blank) / 2);
        grid.SetItemText(1, 1, c.tabbed);
        grid.SetItemText(2, 1, c.blank);
        const QImage image = grid.viewport()->grab().toImage();
        EXPECT_EQ(Cell(image, 1, 1), Cell(image, 2, 1));
        EXPECT_EQ(grid.GetCellExtent(1, 1), grid.GetCellExtent(2, 1)) << "sized as drawn";
        EXPECT_EQ(grid.GetItemText(1, 1), c.tabbed) << "the text itself is kept";
    }
}

TEST_F(GridDraw, ColumnFilling)
{
    const int client = grid.viewport()->width();
    grid.SetStretchColumn(2);
    EXPECT_EQ(grid.GetColumnWidth(2), client - 4 * 60);
    // A client narrower than the other columns leaves the stretching column as it is.
    grid.SetColumnWidth(1, client);
    grid.SetColumnWidth(2, 60);
    grid.StretchColumns();
    EXPECT_EQ(grid.GetColumnWidth(2), 60);

    grid.SetColumnWidth(1, 10);
    grid.SetColumnWidth(2, 20);
    grid.SetColumnWidth(3, 30);
    grid.SetColumnWidth(4, 40);
    grid.SetStretchAllColumns();
    const int available = client - 60;
    int left = available, sum = 100, total = 0;
    const int base[] = {10, 20, 30, 40};
    for (int i = 0; i < 4; ++i) {
        const int width = left * base[i] / sum;
        EXPECT_EQ(grid.GetColumnWidth(i + 1), width) << i;
        left -= width;
        sum -= base[i];
        total += grid.GetColumnWidth(i + 1);
    }
    EXPECT_EQ(total, available);
}

TEST_F(GridDraw, AHalfShownRowCountsAsVisible)
{
    const int slack = grid.GetDefaultRowHeight() / 5;
    const int client = grid.viewport()->height();
    // The last row ends exactly slack pixels below the client area, the one after it one more.
    grid.SetRowHeight(1, client - 20 - 20 + slack);
    EXPECT_TRUE(grid.IsCellVisible(2, 1));
    grid.SetRowHeight(1, client - 20 - 20 + slack + 1);
    EXPECT_FALSE(grid.IsCellVisible(2, 1));
    EXPECT_TRUE(grid.IsCellVisible(1, 1));
}
