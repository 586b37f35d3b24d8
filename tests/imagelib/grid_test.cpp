// The grid image: its counts, their stream tail and its hatched cells.
#include "tests/imagelib/itemdrawing.h"

using namespace imagelibtest;
using imagelib::IGridImage;

namespace {

// Columns of x where a full-height grey line runs (the border's right column excluded).
std::vector<int> VerticalLines(const QImage& picture)
{
    // Column 0 is skipped as well as the last one, so the item's own border is not taken for a
    // cell line. The inner loop stops at the first pixel that is not line grey.
    std::vector<int> lines;
    for (int x = 1; x < picture.width() - 1; ++x) {
        bool line = true;
        for (int y = 0; y < picture.height() && line; ++y)
            line = At(picture, x, y) == 0x808080u;
        if (line)
            lines.push_back(x);
    }
    return lines;
}

std::vector<int> HorizontalLines(const QImage& picture)
{
    // The quarter turn makes rows into columns but also mirrors their positions: row 30 of a
    // picture 60 high ends up in column 29. Callers can therefore rely on the number of lines, not
    // on the values.
    return VerticalLines(picture.transformed(QTransform().rotate(90)));
}

TEST(Grid, CountsDefaultToTwoAndKeepAnyValue)
{
    ComPtr<IGridImage> grid = NewItemAs<IGridImage>(imagelib::CLSID_GridImage);
    SHORT columns = 0, rows = 0;
    EXPECT_EQ(grid->get_Columns(&columns), S_OK);
    EXPECT_EQ(grid->get_Rows(&rows), S_OK);
    EXPECT_EQ(columns, 2);
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(grid->get_Columns(nullptr), E_POINTER);
    EXPECT_EQ(grid->get_Rows(nullptr), E_POINTER);
    ComPtr<IImagePersistStream> persist = grid.As<IImagePersistStream>();
    // Putting the value already held must not make the item dirty.
    EXPECT_EQ(grid->put_Columns(2), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE); // nothing changed
    EXPECT_EQ(grid->put_Columns(-1), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_OK); // an edit that must be saved
    EXPECT_EQ(grid->put_Rows(300), S_OK);
    grid->get_Columns(&columns);
    grid->get_Rows(&rows);
    EXPECT_EQ(columns, -1);
    EXPECT_EQ(rows, 300);
}

TEST(Grid, TheTailHoldsTheCountsAndLoadsBack)
{
    ComPtr<IGridImage> grid = NewItemAs<IGridImage>(imagelib::CLSID_GridImage);
    grid->put_Columns(-1);
    grid->put_Rows(300);
    const QByteArray bytes = Saved(grid.Get());
    ASSERT_EQ(bytes.size(), kPrefixSize + 4);
    EXPECT_EQ(bytes.left(2).toHex(), QByteArray("0001"));
    // Columns come before rows, each a little-endian 16-bit value: -1 is ff ff and 300, which is
    // 0x012C, is 2c 01.
    EXPECT_EQ(bytes.right(4).toHex(), QByteArray("ffff2c01"));
    ComPtr<IGridImage> loaded = NewItemAs<IGridImage>(imagelib::CLSID_GridImage);
    // Any minor version of the grid's major one.
    ASSERT_EQ(LoadInto(loaded.Get(), Word(0x0101) + bytes.mid(2)), S_OK);
    SHORT columns = 0, rows = 0;
    loaded->get_Columns(&columns);
    loaded->get_Rows(&rows);
    EXPECT_EQ(columns, -1);
    EXPECT_EQ(rows, 300);
    // A block's stream (major 2) is not a grid's.
    ComPtr<IImage> block = NewItem(imagelib::CLSID_CompositeMainBlockImage);
    // The appended zero stands in for a grid's tail, so the load is refused for the major version
    // and not for running out of bytes.
    EXPECT_EQ(LoadInto(loaded.Get(), Saved(block.Get()) + Long(0)), E_UNEXPECTED);
}

TEST(Grid, CellLinesDivideTheRectangle)
{
    // Lines sit at width * i / columns rounded down: 100 / 3 gives 33 and 200 / 3 gives 66. Counts
    // of zero or below draw no cell lines, yet border and hatch must still appear.
    struct Case {
        const char* name;
        SHORT columns, rows;
        int w, h;
        std::vector<int> across, down;
    } cases[] = {
        {"default", 2, 2, 100, 60, {50}, {30}},
        {"three columns", 3, 1, 100, 60, {33, 66}, {}},
        {"one by one", 1, 1, 100, 60, {}, {}},
        {"no columns", 0, -3, 100, 60, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IGridImage> grid = NewItemAs<IGridImage>(imagelib::CLSID_GridImage);
        grid->put_Columns(c.columns);
        grid->put_Rows(c.rows);
        const QImage picture = DrawItem(grid.As<IImage>().Get(), 2, c.w, c.h);
        EXPECT_EQ(VerticalLines(picture), c.across);
        // Positions come back mirrored, so only the count is compared here;
        // RowLinesSitAtTheirFractions checks the places.
        EXPECT_EQ(HorizontalLines(picture).size(), c.down.size());
        EXPECT_EQ(At(picture, 0, 0), 0x808080u);
        EXPECT_EQ(At(picture, c.w - 1, c.h - 1), 0x808080u);
        // The hatch: some light grey, some background inside the cells.
        int hatch = 0, ground = 0;
        // This 19 by 19 corner starts inside the border and ends before the nearest cell line at
        // 30, so it holds hatch and background only.
        for (int x = 1; x < 20; ++x)
            for (int y = 1; y < 20; ++y)
                (At(picture, x, y) == 0xC0C0C0u ? hatch : ground) += 1;
        EXPECT_GT(hatch, 10);
        EXPECT_GT(ground, 10);
    }
}

TEST(Grid, RowLinesSitAtTheirFractions)
{
    ComPtr<IGridImage> grid = NewItemAs<IGridImage>(imagelib::CLSID_GridImage);
    grid->put_Rows(3);
    grid->put_Columns(1);
    const QImage picture = DrawItem(grid.As<IImage>().Get(), 2, 60, 100);
    // ASSERT ends the test at the first wrong pixel instead of reporting up to 120 of them.
    for (int y : {33, 66})
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(At(picture, x, y), 0x808080u) << x << "," << y;
}

TEST(Grid, OnlyDesignDrawingShowsIt)
{
    // Flags of 2 draw the grid in the tests above; 6 contains that bit too, so the added 4 is
    // enough to suppress it.
    for (LONG flags : {0, 4, 6}) {
        SCOPED_TRACE(flags);
        ComPtr<IImage> grid = NewItem(imagelib::CLSID_GridImage);
        EXPECT_TRUE(AllIs(DrawItem(grid.Get(), flags, 40, 30), 0xFFFFFF));
    }
}

} // namespace
