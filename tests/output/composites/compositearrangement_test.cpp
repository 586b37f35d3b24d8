/*
 * Lays subjects out as cells in the areas of a page and checks each stage, from the grid of one
 * area to a complete search with its worker and store. The tests of a single PART drive it by
 * hand: SetCellSize builds the grid with its mask, Fit picks the cells of each row for a count,
 * and Place gives their frames and filling order. The tests of the whole arrangement call Start
 * and read the outcome after Wait, after Cancel or straight after a store hit. A cache is asked
 * under a key made from the input, so the last tests pin the key and the stored text exactly.
 */
#include "output/composites/compositearrangement.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <thread>

using zorImage::TZorFrame;
using zorImage::TZorFrameSize;
using ARRANGEMENT = CompositeArrangement;

namespace {

const TZorFrameSize kSquare{zorImage::Inches, 1, 1, 0};
// A size in parent units stands for no board; tests that want a board give its size in inches.
const TZorFrameSize kNoBoard{zorImage::Parent, 1, 1, 0};

// The position is the centre, not a corner: Area(5, 5, 10, 10) runs from 0 to 10 both ways. With
// cells of one inch, row and column numbers can then be read directly from the coordinates.
ARRANGEMENT::PART_SPEC Area(double cx, double cy, double w, double h)
{
    ARRANGEMENT::PART_SPEC partArea;
    partArea.frame = {zorImage::Inches, cx, cy, w, h, 0};
    return partArea;
}

// Adds up the cells over all parts, which is the number to compare with the subject count.
int Cells(const ARRANGEMENT& a)
{
    int n = 0;
    for (const auto& r : a.GetResults())
        n += int(r.cells.size());
    return n;
}

// A store in memory that counts its calls. Nothing here is locked, so the tests touch its fields
// only while no search is running.
class MemoryCache : public ARRANGEMENT::CACHE {
public:
    QString Get(const QString& key) override
    {
        ++gets;
        const auto it = texts.find(key);
        // A null string means that nothing is stored under the key.
        return it == texts.end() ? QString() : it->second;
    }
    void Put(const QString& key, const QString& text) override
    {
        ++puts;
        // emplace leaves an existing entry alone, so the first text of a key stays. The call is
        // counted in puts all the same.
        texts.emplace(key, text);
    }
    std::map<QString, QString> texts;
    int gets = 0;
    int puts = 0;
};

} // namespace

// Whole cells are counted, so 9.9 / 5 gives 1. Without overlap two cells of 4 fit into 10; an
// overlap of 0.5 makes room for a third. A cell size of 0 gives 0 and must not end in a division
// by zero.
TEST(CompositeArrangement, FitCountTakesOverlapsIntoAccount)
{
    struct Case {
        const char* name;
        double length, cell, overlap;
        int expected;
    } cases[] = {
        {"exact", 10, 5, 0, 2},
        {"short", 9.9, 5, 0, 1},
        {"overlap half", 10, 4, 0.5, 3},
        {"no cell", 10, 0, 0, 0},
        {"no length", 0, 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ARRANGEMENT::FitCount(c.length, c.cell, c.overlap), c.expected);
    }
}

TEST(CompositeArrangement, ShrinkOfOneSquareCellAddsARowThenFitsTwoColumns)
{
    const ARRANGEMENT::PART_SPEC partArea = Area(5, 5, 10, 10);
    ARRANGEMENT::PART part(partArea, kNoBoard, 0, 0, false, kSquare);
    // Columns and rows are set by hand, as Rescale derives the cell size from them and no
    // SetCellSize has run.
    part.columns = 1;
    part.rows = 1;
    part.Rescale();
    EXPECT_DOUBLE_EQ(part.cellSize.width, 10);
    // The second row halves the height of the cell to 5. The cell is square, so its width becomes
    // 5 too and two columns fit into 10, which makes four cells.
    part.Shrink(0);
    EXPECT_EQ(part.rows, 2);
    EXPECT_EQ(part.columns, 2);
    EXPECT_DOUBLE_EQ(part.cellSize.width, 5);
    EXPECT_EQ(part.capacity, 4);
}

// The order lists hold indexes into the cells, which themselves stay sorted from left to right.
// Place 4 with five cells starts at index 2 and goes out to 1, 3, 0 and 4; with four cells there
// is no middle one and it starts at 1, left of the centre.
TEST(CompositeArrangement, PlaceOrdersCellsWithinARun)
{
    struct Case {
        const char* name;
        int place, cells;
        std::vector<int> order;
    } cases[] = {
        {"plain", 0, 5, {0, 1, 2, 3, 4}},
        {"reverse", 1, 4, {3, 2, 1, 0}},
        {"alternate, first row", 2, 5, {1, 3, 0, 2, 4}},
        {"both ends inwards", 3, 5, {4, 0, 3, 1, 2}},
        {"middle outwards, odd", 4, 5, {2, 1, 3, 0, 4}},
        {"middle outwards, even", 4, 4, {1, 2, 0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The area is exactly as many inches wide as there are cells and one inch high, so the
        // cells form a single full row.
        ARRANGEMENT::PART_SPEC partArea = Area(c.cells / 2.0, 0.5, c.cells, 1);
        partArea.place = c.place;
        ARRANGEMENT::PART part(partArea, kNoBoard, 0, 0, false, kSquare);
        // SetCellSize returns the number of free cells. It comes before Fit because it builds the
        // grid that Fit chooses from.
        ASSERT_EQ(part.SetCellSize(kSquare), c.cells);
        EXPECT_DOUBLE_EQ(part.Fit(c.cells, 0, false), 1.0);
        const ARRANGEMENT::PART::Placement placed = part.Place(1.0, 0);
        ASSERT_EQ(placed.order.size(), 1u);
        EXPECT_EQ(placed.order[0], c.order);
        // Geometric order runs left to right.
        for (size_t i = 1; i < placed.cells.size(); ++i)
            EXPECT_LT(placed.cells[i - 1].cx, placed.cells[i].cx);
    }
}

TEST(CompositeArrangement, ObstaclesTrimTheAreaOrClearTheirCells)
{
    // Covering the whole lower half (both bottom corners inside): the area keeps its upper half.
    ARRANGEMENT::PART_SPEC partArea = Area(5, 5, 10, 10);
    // Spans x from -1 to 11 and y from 5 to 11. What is left of the area is y from 0 to 5, so its
    // height is 5 and its centre 2.5.
    partArea.obstacles.push_back({zorImage::Inches, 5, 8, 12, 6, 0});
    ARRANGEMENT::PART trimmed(partArea, kNoBoard, 0, 0, false, kSquare);
    EXPECT_DOUBLE_EQ(trimmed.frame.height, 5);
    EXPECT_DOUBLE_EQ(trimmed.frame.cy, 2.5);
    EXPECT_DOUBLE_EQ(trimmed.frame.width, 10);

    // Only the middle of the bottom edge: the frame stays, the cells under it are taken.
    ARRANGEMENT::PART_SPEC middle = Area(5, 5, 10, 10);
    // Spans x from 4 to 6 and y from 8 to 10 and covers no corner of the area. It takes columns 4
    // and 5 in rows 8 and 9, which is four cells.
    middle.obstacles.push_back({zorImage::Inches, 5, 9, 2, 2, 0});
    ARRANGEMENT::PART part(middle, kNoBoard, 0, 0, false, kSquare);
    EXPECT_DOUBLE_EQ(part.frame.height, 10);
    EXPECT_EQ(part.SetCellSize(kSquare), 100 - 4);
    EXPECT_FALSE(part.mask[9][4]);
    EXPECT_FALSE(part.mask[8][5]);
    // Row 7 ends at y = 8, where the obstacle begins. Touching an edge does not take a cell.
    EXPECT_TRUE(part.mask[7][4]);

    // A rotated obstacle counts by its turned box.
    ARRANGEMENT::PART_SPEC turned = Area(5, 5, 10, 10);
    // A rotation of 0.25 is a quarter turn: the box of 10 x 1 becomes 1 x 10 and covers x from 0
    // to 1 over the full height. The first column loses its ten cells. Unturned, the obstacle
    // would lie across the middle row.
    turned.obstacles.push_back({zorImage::Inches, 0.5, 5, 10, 1, 0.25});
    ARRANGEMENT::PART left(turned, kNoBoard, 0, 0, false, kSquare);
    EXPECT_DOUBLE_EQ(left.frame.width, 10);
    EXPECT_EQ(left.SetCellSize(kSquare), 90);
}

// A board of 3 x 1 takes columns 1 to 3 of its row in a grid of 5 x 5 and leaves columns 0 and 4
// to the subjects. The place chooses the row, and the numbers do not run from top to bottom: 2 is
// row 0, 3 is row 1 and 1 is row 2.
TEST(CompositeArrangement, TheBoardTakesMiddleColumnsOfItsRow)
{
    struct Case {
        const char* name;
        int place;
        int row;
    } cases[] = {{"first", 2, 0}, {"middle", 1, 2}, {"second", 3, 1}, {"last", 4, 4}, {"above the last", 5, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARRANGEMENT::PART_SPEC partArea = Area(2.5, 2.5, 5, 5);
        partArea.boardPlace = c.place;
        ARRANGEMENT::PART part(partArea, {zorImage::Inches, 3, 1, 0}, 0, 0, false, kSquare);
        EXPECT_EQ(part.SetCellSize(kSquare), 25 - 3);
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(part.mask[size_t(c.row)][size_t(col)], col < 1 || col > 3) << col;
        // Rows are one inch high, so the centre of a row lies half an inch below its number.
        EXPECT_DOUBLE_EQ(part.boardFrame.cy, c.row + 0.5);
        EXPECT_DOUBLE_EQ(part.boardFrame.width, 3);
    }
    // Taken cells in the last row move the board up.
    ARRANGEMENT::PART_SPEC partArea = Area(2.5, 2.5, 5, 5);
    partArea.boardPlace = 4;
    // Lies inside the middle cell of row 4. One taken cell among those the board needs is enough
    // to send it to row 3, whose centre is 3.5.
    partArea.obstacles.push_back({zorImage::Inches, 2.5, 4.5, 0.5, 0.5, 0});
    ARRANGEMENT::PART part(partArea, {zorImage::Inches, 3, 1, 0}, 0, 0, false, kSquare);
    part.SetCellSize(kSquare);
    EXPECT_DOUBLE_EQ(part.boardFrame.cy, 3.5);
    // A board wider than the grid leaves no capacity.
    ARRANGEMENT::PART wide(partArea, {zorImage::Inches, 6, 1, 0}, 0, 0, false, kSquare);
    // The board needs six columns and the grid has five. A capacity of 0 tells the caller that
    // this cell size does not work.
    EXPECT_EQ(wide.SetCellSize(kSquare), 0);
}

TEST(CompositeArrangement, CanPlaceKeepsTheFirstAndLastRowCounts)
{
    ARRANGEMENT::PART_SPEC partArea = Area(3, 1.5, 6, 3);
    partArea.firstRowCount = 2;
    partArea.lastRowCount = 3;
    ARRANGEMENT::PART part(partArea, kNoBoard, 0, 0, false, kSquare);
    part.SetCellSize(kSquare);
    // The mask exists only after SetCellSize. Closing one cell in the first and one in the last
    // row leaves 16 of the 18 free, yet the two row counts bring the limit down to 10.
    part.mask[0][5] = false;
    part.mask[2][5] = false;
    EXPECT_TRUE(part.CanPlace(10));
    EXPECT_FALSE(part.CanPlace(11));
}

// The bottom row is full with 6 cells and each row above has one less, so three rows hold 4 + 5 +
// 6 = 15, exactly the count asked for.
TEST(CompositeArrangement, SteppedRowsLoseOneMoreCellPerRowUpwards)
{
    const ARRANGEMENT::PART_SPEC partArea = Area(3, 1.5, 6, 3);
    ARRANGEMENT::PART part(partArea, kNoBoard, 0, 0, false, kSquare);
    part.SetCellSize(kSquare);
    part.Fit(15, ARRANGEMENT::ShapeStepped, false);
    // The grid is filled in by Fit, so it is checked before the rows are read.
    ASSERT_TRUE(part.grid);
    ASSERT_EQ(part.grid->rows, 3);
    EXPECT_EQ(part.grid->rowList[0].Cells(), 4);
    EXPECT_EQ(part.grid->rowList[1].Cells(), 5);
    EXPECT_EQ(part.grid->rowList[2].Cells(), 6);
}

// Two cells are asked for, but the first and last row are fixed at three each and there is no row
// between them to take cells from. Fit has to stop at 6 and not go on looking for a row to
// shorten.
TEST(CompositeArrangement, FitEndsWhenTheRowCountsLeaveNoFreeRow)
{
    ARRANGEMENT::PART_SPEC partArea = Area(3, 1, 6, 2);
    partArea.firstRowCount = 3;
    partArea.lastRowCount = 3;
    ARRANGEMENT::PART part(partArea, kNoBoard, 0, 0, false, kSquare);
    part.SetCellSize(kSquare);
    part.Fit(2, ARRANGEMENT::ShapeNoEvenTrim, false);
    EXPECT_EQ(part.grid->total, 6);
}

// Both areas belong to one group, so the count is divided between them by size: 10 x 1 and 5 x 1
// share nine subjects as 6 and 3. An empty list of shares means that just the total is checked.
TEST(CompositeArrangement, CasesOfTheWholeArrangement)
{
    struct Case {
        const char* name;
        int count;
        int flags;
        double overlap;
        bool success;
        const char* message;
        std::vector<int> shares;
    } cases[] = {
        {"group shares 6 and 3", 9, 0, 0, true, "", {6, 3}},
        {"count 0", 0, 0, 0, true, "", {0, 0}},
        {"overlap 1.0 refused", 9, 0x10, 1.0, false, "Illegal horizontal overlap value", {}},
        {"overlap 0.999 taken", 9, 0x10, 0.999, true, "", {}},
        {"overlap without its flag ignored", 9, 0, 1.0, true, "", {6, 3}},
        {"too many for 20 square millimetres", 100000, 0, 0, false, "Could not get valid block size", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARRANGEMENT::INPUT input;
        input.parts = {Area(5, 0.5, 10, 1), Area(2.5, 2.5, 5, 1)};
        for (auto& part : input.parts) {
            part.grouped = true;
            part.groupingNames = {QStringLiteral("A")};
        }
        // Group 1 needs the full count and may use the areas 0 and 1. The key has to be the same
        // set of names as in the parts.
        input.groupRequirements[{QStringLiteral("A")}] = {1, c.count, {0, 1}};
        ARRANGEMENT arrangement;
        arrangement.Start(input, kSquare, c.count, c.flags, c.overlap, c.overlap, kNoBoard);
        arrangement.Wait();
        EXPECT_EQ(arrangement.Succeeded(), c.success);
        EXPECT_EQ(arrangement.GetMessage(), QString::fromLatin1(c.message));
        // A refused arrangement has no cells to compare; its message was checked above.
        if (!c.success)
            continue;
        ASSERT_EQ(arrangement.GetResults().size(), 2u);
        EXPECT_EQ(Cells(arrangement), c.count);
        for (size_t i = 0; i < c.shares.size(); ++i)
            EXPECT_EQ(int(arrangement.GetResults()[i].cells.size()), c.shares[i]) << i;
        for (const auto& result : arrangement.GetResults()) {
            // The order list names every cell once.
            std::vector<int> order = result.order;
            // Sorted, the order has to be 0, 1, 2 and so on without a gap. A cell left out or
            // named twice would break that.
            std::sort(order.begin(), order.end());
            std::vector<int> all(result.cells.size());
            std::iota(all.begin(), all.end(), 0);
            EXPECT_EQ(order, all);
        }
    }
}

// Group A needs 4, but the names passed to Start mark it as the group of the page's own member, so
// area 0 gets 3. The other 6 of the 9 subjects go to area 1, the one without any names.
TEST(CompositeArrangement, TheOwnGroupNeedsOneLessAndUngroupedAreasShareTheRest)
{
    ARRANGEMENT::INPUT input;
    input.parts = {Area(5, 0.5, 10, 1), Area(5, 2.5, 10, 1), Area(5, 4.5, 10, 1)};
    input.parts[0].grouped = true;
    input.parts[0].groupingNames = {QStringLiteral("A")};
    // Names without the grouped flag are how an area looks after its labels collided with an
    // earlier one. It must not be treated as ungrouped, or it would take a part of the 6.
    input.parts[2].groupingNames = {QStringLiteral("B")}; // collided: takes nobody
    input.groupRequirements[{QStringLiteral("A")}] = {1, 4, {0}};
    ARRANGEMENT member;
    member.Start(input, kSquare, 9, 0, 0, 0, {QStringLiteral("A")}, kNoBoard);
    member.Wait();
    ASSERT_TRUE(member.Succeeded());
    EXPECT_EQ(member.GetResults()[0].cells.size(), 3u);
    EXPECT_EQ(member.GetResults()[1].cells.size(), 6u);
    EXPECT_TRUE(member.GetResults()[2].cells.empty());
}

// Four cells in two rows with centres at y 0.5 and 1.5. Filling from the bottom has to start in
// the lower row, so the first cell of the order is the one beyond 1.
TEST(CompositeArrangement, BottomUpOrFillReversesTheOrderList)
{
    for (int bottomUp = 0; bottomUp < 2; ++bottomUp) {
        SCOPED_TRACE(bottomUp);
        ARRANGEMENT::INPUT input;
        input.parts = {Area(1, 1, 2, 2)};
        input.parts[0].bottomUp = bottomUp;
        ARRANGEMENT arrangement;
        arrangement.Start(input, kSquare, 4, 0, 0, 0, kNoBoard);
        arrangement.Wait();
        ASSERT_TRUE(arrangement.Succeeded());
        const auto& result = arrangement.GetResults()[0];
        ASSERT_EQ(result.order.size(), 4u);
        const double firstY = result.cells[size_t(result.order[0])].cy;
        EXPECT_EQ(firstY > 1, bottomUp == 1);
    }
}

TEST(CompositeArrangement, CancelOnAnIdleObjectReturnsAndAStartAfterACancelRuns)
{
    ARRANGEMENT arrangement;
    // No worker has been started yet, so there is nothing to wait for and the call must return at
    // once.
    arrangement.Cancel();
    EXPECT_TRUE(arrangement.IsReady());
    ARRANGEMENT::INPUT input;
    // The areas stand below each other without overlapping, with centres at 5, 15, 25 and so on.
    // Forty parts give the search many places where a cancel can stop it.
    for (int i = 0; i < 40; ++i)
        input.parts.push_back(Area(5, i * 10 + 5, 10, 10));
    // The worker is held at its first lead part until the cancel is signalled, so the cancel always
    // meets a running search whatever the machine's speed; run to its end this search succeeds.
    std::atomic<int> leads{0};
    // The gate runs on the worker while the test thread goes on, hence the atomic counter. It ends
    // only when cancelling is signalled, so Cancel has to give the signal before it waits for the
    // worker.
    arrangement.SetSearchGate([&] {
        ++leads;
        while (!arrangement.IsCancelling())
            std::this_thread::yield();
    });
    arrangement.Start(input, kSquare, 30, 0, 0, 0, kNoBoard);
    EXPECT_TRUE(arrangement.Computed());
    arrangement.Cancel();
    // Cancel returns after the worker has ended, so the results can be read without a Wait.
    ASSERT_TRUE(arrangement.IsReady());
    EXPECT_EQ(leads.load(), 1); // stopped at its first lead part
    EXPECT_FALSE(arrangement.Succeeded());
    // A cancelled search is neither a success nor an error: it leaves no message and no partial
    // results.
    EXPECT_EQ(arrangement.GetMessage(), QString());
    EXPECT_TRUE(arrangement.GetResults().empty());

    leads = 0;
    // The gate is replaced while no worker is running. The old one would hold the next search for
    // good, because nobody cancels it.
    arrangement.SetSearchGate([&] { ++leads; });
    arrangement.Start(input, kSquare, 30, 0, 0, 0, kNoBoard);
    // Start has to clear the old signal, or the new search would stop at its first part.
    EXPECT_FALSE(arrangement.IsCancelling());
    arrangement.Wait();
    EXPECT_EQ(leads.load(), 40); // uncancelled, every part leads once
    EXPECT_TRUE(arrangement.Succeeded());
    EXPECT_EQ(Cells(arrangement), 30);
}

// The first arrangement is gone before the second starts, so the second can take its cells from
// the cache alone.
TEST(CompositeArrangement, TheStoreAnswersAHitAndKeepsTheFirstText)
{
    MemoryCache cache;
    ARRANGEMENT::INPUT input;
    input.parts = {Area(2, 2, 4, 4)};
    {
        ARRANGEMENT first(&cache);
        first.Start(input, kSquare, 10, 0, 0, 0, kNoBoard);
        EXPECT_TRUE(first.Computed());
        first.Wait();
        ASSERT_TRUE(first.Succeeded());
        EXPECT_EQ(cache.puts, 1);
    }
    ASSERT_EQ(cache.texts.size(), 1u);
    const QString stored = cache.texts.begin()->second;
    ARRANGEMENT second(&cache);
    second.Start(input, kSquare, 10, 0, 0, 0, kNoBoard);
    EXPECT_FALSE(second.Computed()); // no worker
    EXPECT_TRUE(second.IsReady());
    EXPECT_TRUE(second.Succeeded());
    EXPECT_EQ(Cells(second), 10);
    EXPECT_EQ(cache.puts, 1);
    EXPECT_EQ(ARRANGEMENT::SerializeArrangement(second.GetResults()), stored);

    // A text whose cells do not total the count is computed again (and the first text stays).
    const QString key = second.GetKey();
    std::vector<ARRANGEMENT::PART_RESULT> shorter = ARRANGEMENT::ParseArrangement(stored);
    shorter[0].cells.pop_back();
    // The order still names the cell that was just removed, so it is cleared to keep the shortened
    // result consistent.
    shorter[0].order.clear();
    // Written past Put, which would keep the complete text already stored under this key.
    cache.texts[key] = ARRANGEMENT::SerializeArrangement(shorter);
    ARRANGEMENT third(&cache);
    third.Start(input, kSquare, 10, 0, 0, 0, kNoBoard);
    EXPECT_TRUE(third.Computed());
    third.Wait();
    EXPECT_EQ(Cells(third), 10);
    // The third search offers its result to the store as well, so the call is counted, but emplace
    // keeps the short text.
    EXPECT_EQ(cache.puts, 2);
}

TEST(CompositeArrangement, KeyBytesAndVersions)
{
    const ARRANGEMENT::INPUT empty;
    // No parts, no overlap flag: version 1 over the plain byte layout.
    EXPECT_EQ(ARRANGEMENT::ComputeKey(empty, {zorImage::Parent, 1, 1, 0}, 0, 0, 0, 0, {}, kNoBoard),
              QStringLiteral("i207QetKB5_hBIBkpW8qPA"));
    // One part: version 3 writes align and place; a board makes it version 11 with every field.
    ARRANGEMENT::INPUT one;
    one.parts = {Area(1, 1, 2, 2)};
    EXPECT_EQ(ARRANGEMENT::ComputeKey(one, kSquare, 4, 0, 0, 0, {}, kNoBoard), QStringLiteral("dN_F1IonCurKLP2EBXskxg"));
    one.parts[0].boardPlace = 1;
    EXPECT_EQ(ARRANGEMENT::ComputeKey(one, kSquare, 4, 0, 0, 0, {}, {zorImage::Inches, 3, 1, 0}),
              QStringLiteral("Iu7qWi-WI3ZgdVOZQsEEfg"));
    ARRANGEMENT::INPUT a;
    a.parts = {Area(1, 1, 2, 2)};
    a.parts[0].fill = 2;
    ARRANGEMENT::INPUT b = a;
    b.parts[0].fill = 3;
    // Fill 2 and 3 give the same key and therefore share one stored arrangement; fill 1 needs
    // another.
    EXPECT_EQ(ARRANGEMENT::ComputeKey(a, kSquare, 4, 0, 0, 0, {}, kNoBoard),
              ARRANGEMENT::ComputeKey(b, kSquare, 4, 0, 0, 0, {}, kNoBoard));
    b.parts[0].fill = 1;
    EXPECT_NE(ARRANGEMENT::ComputeKey(a, kSquare, 4, 0, 0, 0, {}, kNoBoard),
              ARRANGEMENT::ComputeKey(b, kSquare, 4, 0, 0, 0, {}, kNoBoard));
    // An MD5 digest has 128 bits and a Base64 character holds 6, so 22 characters are enough when
    // the padding is left off.
    EXPECT_EQ(ARRANGEMENT::ComputeKey(a, kSquare, 4, 0, 0, 0, {}, kNoBoard).size(), 22);
}

// The digests of an independent writer of the key's bytes (MD5 and URL-safe Base64 of Python's
// standard library), one per format version the inputs choose.
TEST(CompositeArrangement, GoldenKeysOfEveryFormatVersion)
{
    // Each case changes just what its format version needs, with cell size and count fixed. The
    // texts in a store are found by these keys: if a digest here changes, arrangements kept under
    // the old key are no longer found and are searched again.
    struct Case {
        const char* name;
        bool withPart;
        int flags;
        std::function<void(ARRANGEMENT::PART_SPEC&)> change;
        double overlapX, overlapY;
        const char* key;
    } cases[] = {
        {"version 3: no parts, overlap flag", false, 0x10, nullptr, 0, 0, "ViXTnBmIJm-LaqFxNwAkNw"},
        {"version 3: one plain part", true, 0, nullptr, 0, 0, "dN_F1IonCurKLP2EBXskxg"},
        {"version 4: align", true, 0, [](ARRANGEMENT::PART_SPEC& p) { p.align = 1; }, 0, 0, "n5FNlBIFXR4ixjoVD0Y3zg"},
        {"version 4: whole-block shape", true, 2, nullptr, 0, 0, "v9DJuVmdJXKTFwlyXJzL_A"},
        {"version 6: place, bottom up written", true, 0,
         [](ARRANGEMENT::PART_SPEC& p) {
             p.place = 1;
             p.bottomUp = 1;
         },
         0, 0, "7R3s2XbnHPNhePt9ghBpyQ"},
        {"version 7: valign", true, 0, [](ARRANGEMENT::PART_SPEC& p) { p.valign = 2; }, 0, 0, "SVAeTuEN7ALIF23-qzKN6w"},
        {"version 8: place 3 with overlaps", true, 0x10, [](ARRANGEMENT::PART_SPEC& p) { p.place = 3; }, 0.25, 0.5,
         "hKCkrKLFjygrlKjZ-oS33A"},
        {"version 9: fill 1", true, 0, [](ARRANGEMENT::PART_SPEC& p) { p.fill = 1; }, 0, 0, "0HESfo_8Yj0dLxTsEesn3Q"},
        {"version 10: row counts", true, 0,
         [](ARRANGEMENT::PART_SPEC& p) {
             p.firstRowCount = 2;
             p.lastRowCount = 1;
         },
         0, 0, "7UP7-_xW89fnoJd3oTE6wA"},
        {"version 11: staggered rows", true, 3, nullptr, 0, 0, "FH0Zupqwi40aOM5yU5CdVw"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ARRANGEMENT::INPUT input;
        if (c.withPart) {
            input.parts = {Area(1, 1, 2, 2)};
            // Cases that use the plain part have no change function, and calling an empty
            // std::function would throw.
            if (c.change)
                c.change(input.parts[0]);
        }
        EXPECT_EQ(ARRANGEMENT::ComputeKey(input, kSquare, 4, c.flags, c.overlapX, c.overlapY, {}, kNoBoard),
                  QString::fromLatin1(c.key));
    }
}

// After the marker come the number of results, the units and size of the cell, the number of cells
// with their frames, a 0 for no board and the board frame. Inches are written as 3 and parent
// units as 2.
TEST(CompositeArrangement, TheStoredText)
{
    ARRANGEMENT::PART_RESULT one;
    // One third is written with six significant digits as 0.333333, so a size read back is not the
    // exact double. This is why the store tests compare serialized texts and not numbers.
    one.cellSize = {zorImage::Inches, 1.0 / 3, 25.4, 0};
    one.cells.push_back({zorImage::Inches, 0.0000001, 2, 3, 4, 0});
    one.boardFrame = {zorImage::Parent, 0, 0, 1, 1, 0};
    const QString text = ARRANGEMENT::SerializeArrangement({one});
    EXPECT_EQ(text, QStringLiteral("2455206 1 3 0.333333 25.4 1 3 1e-07 2 3 4 0 0 2 0 0 1 1 0 "));
    const auto parsed = ARRANGEMENT::ParseArrangement(text);
    ASSERT_EQ(parsed.size(), 1u);
    EXPECT_EQ(parsed[0].cells.size(), 1u);
    EXPECT_FALSE(parsed[0].hasBoard);
    // Order lists written with the newer marker and read back.
    one.order = {0};
    // The order is a part of the text only when it is set; the text above has none.
    const auto ordered = ARRANGEMENT::ParseArrangement(ARRANGEMENT::SerializeArrangement({one}));
    ASSERT_EQ(ordered.size(), 1u);
    EXPECT_EQ(ordered[0].order, std::vector<std::int32_t>{0});
    // Each text breaks a single rule. The first would be a complete result with units 3 in place
    // of 5, and the last ends in the middle of its first cell.
    struct Bad {
        const char* name;
        const char* text;
    } bad[] = {
        {"units 5", "2455206 1 5 1 1 0 0 2 0 0 1 1 0 "},
        {"70000 results", "2455206 70000 "},
        {"unknown marker", "1234 0 "},
        {"cut short", "2455206 1 3 1 1 1 3 1 "},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        // A bad text gives no results at all, not the ones read up to the error, so a caller
        // cannot take half an arrangement for a complete one.
        EXPECT_TRUE(ARRANGEMENT::ParseArrangement(QString::fromLatin1(b.text)).empty());
    }
}
