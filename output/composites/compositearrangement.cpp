/*
 * Finds the largest cell of a given shape at which a count of cells fits into the parts of a page,
 * then sets those cells around obstacles and a board. Start looks in the cache under an MD5 key
 * and on a miss runs Compute on a worker thread; Wait or IsReady joins that thread and hands the
 * result to the cache. Compute shrinks a lead part's cell until the parts together have room,
 * gives each part a share, lets Fit cut its grid to that share and lets Place turn the grid into
 * frames. Place needs the largest spread of all the Fit calls, so it runs after the last of them.
 */
#include "output/composites/compositearrangement.h"

#include "core/base64.h"
#include "core/md5.h"

#include <QByteArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>

using zorImage::TZorFrame;
using zorImage::TZorFrameSize;

namespace {

// Length of n overlapping cells in units of one cell: the first counts in full, each further one
// adds 1 - overlap. Five cells at an overlap of 0.25 span 5 - 4 * 0.25 = 4 cell widths. Dividing a
// used length by this value gives back the cell size.
double Effective(int n, double overlap)
{
    return n - (n - 1) * overlap;
}

// Square millimetres of a cell, for the smallest-cell rule.
double AreaInMillimetres(const TZorFrameSize& size)
{
    // Units other than inches and twips pass through unchanged, so millimetres need no case of
    // their own. 56.69 twips make one millimetre (1440 / 25.4).
    auto mm = [&size](double v) {
        switch (size.units) {
        case zorImage::Inches:
            return v * 25.4;
        case zorImage::Twips:
            return v / 56.69291338582677;
        default:
            return v;
        }
    };
    return mm(size.width) * mm(size.height);
}

double Left(const TZorFrame& f)
{
    return f.cx - f.width / 2;
}
double Right(const TZorFrame& f)
{
    return f.cx + f.width / 2;
}
double Top(const TZorFrame& f)
{
    return f.cy - f.height / 2;
}
double Bottom(const TZorFrame& f)
{
    return f.cy + f.height / 2;
}

// Half-open test: a point on the left or top edge counts as inside, one on the right or bottom
// edge does not. Boxes that share an edge therefore never both hold the same point.
bool BoxContains(const TZorFrame& box, std::pair<double, double> p)
{
    return Left(box) <= p.first && p.first < Right(box) && Top(box) <= p.second && p.second < Bottom(box);
}

// Compares with case, although the set itself orders its labels without regard to case. {"Anna"}
// and {"anna"} are therefore different here, in line with the ordering of the groups map.
bool SameNames(const CompositeLabelSet& a, const CompositeLabelSet& b)
{
    if (a.size() != b.size())
        return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const QString& x, const QString& y) { return x == y; });
}

// Takes one cell and returns how many were taken, 0 or 1, so that callers can add up results and
// notice when nothing is left. The run's centre stays put, so the run shrinks by half a cell on
// either side. A run that reaches zero is only marked through dirty, because erasing it here would
// invalidate the reference the caller holds.
int TakeFrom(CompositeArrangement::GRID& grid, CompositeArrangement::GRID::Run& run)
{
    if (run.count <= 0)
        return 0;
    --run.count;
    --grid.total;
    if (run.count == 0)
        grid.dirty = true;
    return 1;
}

// Counterpart of TakeFrom. The count may exceed the run's length; Fit then reports a spread above
// 1 and Place makes the cells narrower to suit.
void GiveTo(CompositeArrangement::GRID& grid, CompositeArrangement::GRID::Run& run)
{
    ++run.count;
    ++grid.total;
}

// One cell at each end of a row (one cell when it is one run).
int TakeEnds(CompositeArrangement::GRID& grid, CompositeArrangement::GRID::Row& row)
{
    if (row.runs.empty())
        return 0;
    if (row.runs.size() == 1)
        return TakeFrom(grid, row.runs.front());
    return TakeFrom(grid, row.runs.front()) + TakeFrom(grid, row.runs.back());
}

// Adds one cell to a single run, or one to each outer run, so a split row grows by two. The total
// can thus pass a wanted share by one, which the cutting loop in Fit takes back.
void GrowEnds(CompositeArrangement::GRID& grid, CompositeArrangement::GRID::Row& row)
{
    if (row.runs.size() == 1) {
        GiveTo(grid, row.runs.front());
    } else if (!row.runs.empty()) {
        GiveTo(grid, row.runs.front());
        GiveTo(grid, row.runs.back());
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// GRID

int CompositeArrangement::GRID::Row::Cells() const
{
    int n = 0;
    for (const Run& run : runs)
        n += run.count;
    return n;
}

// Splits each row of the mask into runs of free cells. The bits 1 1 0 1 give a run of 2 centred at
// 1.0 and a run of 1 centred at 3.5, and mark the row as having a gap. Count, length and tally
// start equal: count changes with the cutting, length keeps the number of slots and tally serves
// the even trim. The mask must hold r rows of at least c bits.
CompositeArrangement::GRID::GRID(int c, int r, const std::vector<std::vector<bool>>& mask) : columns(c), rows(r)
{
    rowList.resize(size_t(std::max(r, 0)));
    for (int y = 0; y < r; ++y) {
        Row& row = rowList[size_t(y)];
        const std::vector<bool>& bits = mask[size_t(y)];
        int x = 0;
        while (x < c) {
            if (!bits[size_t(x)]) {
                row.gap = true;
                ++x;
                continue;
            }
            int n = 0;
            while (x + n < c && bits[size_t(x + n)])
                ++n;
            row.runs.push_back({x + n / 2.0, n, n, n});
            total += n;
            x += n;
        }
    }
}

void CompositeArrangement::GRID::RemoveRow(int row)
{
    if (row < 0 || row >= int(rowList.size()))
        return;
    total -= rowList[size_t(row)].Cells();
    rowList.erase(rowList.begin() + row);
    --rows;
}

// Distance from the middle of the grid to the outer edge of the row's first run, in columns. A
// single run shrinks around its centre. In a split row the inner edge is held and the cells are
// counted outwards from it: with 10 columns and a first run centred at 2, length 4 and count 3,
// the margin is 5 - (2 + 2 - 3) = 4.
double CompositeArrangement::GRID::GetLeftMargin(int row) const
{
    const Row& r = rowList[size_t(row)];
    if (r.runs.empty())
        return 0;
    if (r.runs.size() == 1)
        return columns / 2.0 - (r.runs.front().centre - r.runs.front().count / 2.0);
    const Run& first = r.runs.front();
    return columns / 2.0 - (first.centre + first.length / 2.0 - first.count);
}

// Mirror image of GetLeftMargin, measured from the inner edge of the last run. An empty row gives
// 0 in both, which makes the margin rule in Fit pass it over.
double CompositeArrangement::GRID::GetRightMargin(int row) const
{
    const Row& r = rowList[size_t(row)];
    if (r.runs.empty())
        return 0;
    if (r.runs.size() == 1)
        return (r.runs.front().centre + r.runs.front().count / 2.0) - columns / 2.0;
    const Run& last = r.runs.back();
    return (last.centre - last.length / 2.0 + last.count) - columns / 2.0;
}

// ---------------------------------------------------------------------------------------------
// PART

CompositeArrangement::PART::PART(const PART_SPEC& s, const TZorFrameSize& board, double ox, double oy, bool single,
                                 const TZorFrameSize& block)
    : partArea(&s), frame(s.frame), boardSize(board), overlapX(ox), overlapY(oy), singleRow(single),
      blockWidth(block.width), blockHeight(block.height)
{
    // The cell size is a placeholder until SetCellSize or Rescale runs. The board frame starts
    // with no extent at the part's centre and keeps that value unless Layout finds a row for the
    // board.
    cellSize = {frame.units, 1.0, 1.0, 0.0};
    boardFrame = {frame.units, frame.cx, frame.cy, 0, 0, 0};
    // Edges whose both corners lie inside an obstacle move to the obstacle's facing edge.
    for (const TZorFrame& box : ObstacleBoxes()) {
        for (int edge = 0; edge < 4; ++edge) {
            // Read again for each edge, since an earlier edge or box may already have moved the
            // frame.
            const double l = Left(frame), r = Right(frame), t = Top(frame), b = Bottom(frame);
            std::pair<double, double> p1, p2;
            switch (edge) {
            case 0:
                p1 = {l, b};
                p2 = {r, b};
                break;
            case 1:
                p1 = {l, t};
                p2 = {r, t};
                break;
            case 2:
                p1 = {r, t};
                p2 = {r, b};
                break;
            default:
                p1 = {l, t};
                p2 = {l, b};
                break;
            }
            p1 = RotatePoint(p1.first, p1.second, frame.cx, frame.cy, frame.rotation);
            p2 = RotatePoint(p2.first, p2.second, frame.cx, frame.cy, frame.rotation);
            if (!BoxContains(box, p1) || !BoxContains(box, p2))
                continue;
            // The size shrinks by d and the centre moves by half of it, which leaves the opposite
            // edge where it was. A frame from 0 to 10 with a box from 8 to 12 below gives d = 2:
            // height 8, centre 4, so the frame now ends at 8.
            double d = 0;
            switch (edge) {
            case 0:
                d = b - Top(box);
                frame.height -= d;
                frame.cy -= d / 2;
                break;
            case 1:
                d = Bottom(box) - t;
                frame.height -= d;
                frame.cy += d / 2;
                break;
            case 2:
                d = r - Left(box);
                frame.width -= d;
                frame.cx -= d / 2;
                break;
            default:
                d = Right(box) - l;
                frame.width -= d;
                frame.cx += d / 2;
                break;
            }
            // A box that covers the frame would drive the size below zero. It stops at 0 instead,
            // and Compute does not let a part without extent lead the search.
            frame.width = std::max(frame.width, 0.0);
            frame.height = std::max(frame.height, 0.0);
        }
    }
}

// Brings the part's obstacles into its own units as unrotated boxes, so that the constructor and
// Layout can work with plain left, right, top and bottom edges. Obstacles in Parent units are
// taken over without conversion.
std::vector<TZorFrame> CompositeArrangement::PART::ObstacleBoxes() const
{
    std::vector<TZorFrame> boxes;
    for (const TZorFrame& obstacle : partArea->obstacles) {
        TZorFrame box = obstacle.units == frame.units || obstacle.units == zorImage::Parent ? obstacle
                                                                                              : obstacle.ConvertTo(frame.units);
        // Rotation is counted in whole turns, and only the fraction matters: -0.25 gives 0.75.
        // Quarter turns just swap width and height, which is exact; other angles fall back to the
        // bounding box, which may block more than the obstacle itself covers.
        const double turn = box.rotation - std::floor(box.rotation);
        if (turn == 0.25 || turn == 0.75) {
            std::swap(box.width, box.height);
            box.rotation = 0;
        } else if (turn == 0 || turn == 0.5) {
            box.rotation = 0;
        } else {
            box = box.GetBounds();
            box.rotation = 0;
        }
        boxes.push_back(box);
    }
    return boxes;
}

// Shrinks the frame to what the whole cells cover and keeps its centre, so the space left over is
// split evenly between opposite sides. Layout derives its pitch from this frame, so it has to be
// set first.
void CompositeArrangement::PART::SetUsedFrame()
{
    used = frame;
    used.width = Effective(columns, overlapX) * cellSize.width;
    used.height = Effective(rows, overlapY) * cellSize.height;
}

// Takes over the lead part's cell, converted to this part's units, and counts how many columns and
// rows of it fit. A single-row part always gets one row. Returns the capacity that remains after
// obstacles and board.
int CompositeArrangement::PART::SetCellSize(const TZorFrameSize& cell)
{
    cellSize = {frame.units, ConvertUnits(cell.width, cell.units, frame.units),
                ConvertUnits(cell.height, cell.units, frame.units), cell.reserved};
    columns = FitCount(frame.width, cellSize.width, overlapX);
    rows = singleRow ? 1 : FitCount(frame.height, cellSize.height, overlapY);
    SetUsedFrame();
    Layout();
    return capacity;
}

// Gives the cell the largest size at which the current columns and rows fit both ways. For a 100 x
// 50 frame, 4 columns, 2 rows and a 3 x 4 block the scale is min(50 / 2 / 4, 100 / 4 / 3) = 6.25,
// so the cell is 18.75 x 25. Only the block's proportions matter, since its own units cancel out.
// Columns and rows must be at least 1.
void CompositeArrangement::PART::Rescale()
{
    const double ec = Effective(columns, overlapX);
    const double er = Effective(rows, overlapY);
    const double s = std::min(frame.height / er / blockHeight, frame.width / ec / blockWidth);
    cellSize = {frame.units, blockWidth * s, blockHeight * s, 0.0};
    SetUsedFrame();
    Layout();
}

// Takes one step to a smaller cell by adding a row or a column, whichever costs less size, and
// lays the part out again. Compute repeats this until the capacity suffices.
void CompositeArrangement::PART::Shrink(int flags)
{
    if (singleRow) {
        ++columns;
        Rescale();
        return;
    }
    const double cw = cellSize.width;
    const double ch = cellSize.height;
    // Two candidates with the block's proportions: cw1 x ch1 is the cell after one more column,
    // cw2 x ch2 the cell after one more row.
    const double cw1 = frame.width / Effective(columns + 1, overlapX);
    const double ch1 = ch * cw1 / cw;
    const double ch2 = frame.height / Effective(rows + 1, overlapY);
    const double cw2 = cw * ch2 / ch;
    // A row is added when its cell is at least as large, so a tie goes to the row. Without
    // FlagFromLast it is also added when the column's cell would leave much height unused: at
    // height 100 with two rows and ch1 = 40, 20 remain, which is more than 0.3 * 40 = 12.
    const bool addRow = !(cw1 * ch1 > cw2 * ch2)
        || (!(flags & FlagFromLast)
            && ch1 * 0.3 <= (frame.height - Effective(rows, overlapY) * ch1) / Effective(rows - 1, overlapY));
    if (addRow) {
        ++rows;
        // The smaller cell may allow more columns as well. In a 100 x 100 frame with 3 x 3 square
        // cells the tie adds a fourth row, the cell becomes 25 and the columns rise to 4 too.
        // Taking the maximum keeps a step from losing columns.
        columns = std::max(columns, FitCount(frame.width, cw2, overlapX));
        if (columns == 0)
            columns = 1;
    } else {
        ++columns;
        rows = std::max(rows, FitCount(frame.height, ch1, overlapY));
        if (rows == 0)
            rows = 1;
    }
    Rescale();
}

// Marks which cells of the grid are free and sets the capacity. The capacity is cleared first and
// set only at the very end, so each early return leaves the part with no room, which keeps the
// search shrinking.
void CompositeArrangement::PART::Layout()
{
    capacity = 0;
    mask.clear();
    if (rows < 1 || columns < 1)
        return;
    mask.assign(size_t(rows), std::vector<bool>(size_t(columns), true));
    const double pitchX = used.width / Effective(columns, overlapX);
    const double pitchY = used.height / Effective(rows, overlapY);
    if (!(pitchX > 0) || !(pitchY > 0))
        return;
    const double usedLeft = Left(used);
    const double usedTop = Top(used);
    int freeCells = rows * columns;
    for (const TZorFrame& box : ObstacleBoxes()) {
        if (!(std::min(Right(box), Right(used)) > std::max(Left(box), Left(used)))
            || !(std::min(Bottom(box), Bottom(used)) > std::max(Top(box), Top(used))))
            continue;
        // Floor and ceiling give the range of columns and rows the box can touch, clamped to the
        // grid because boxes may reach beyond it. The exact overlap is tested per cell below, so a
        // box that merely touches a cell's edge does not block it.
        const int c0 = std::clamp(int(std::floor((Left(box) - usedLeft) / pitchX)), 0, columns);
        const int c1 = std::clamp(int(std::ceil((Right(box) - usedLeft) / pitchX)), 0, columns);
        const int r0 = std::clamp(int(std::floor((Top(box) - usedTop) / pitchY)), 0, rows);
        const int r1 = std::clamp(int(std::ceil((Bottom(box) - usedTop) / pitchY)), 0, rows);
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                if (!mask[size_t(r)][size_t(c)])
                    continue;
                const double cl = usedLeft + c * pitchX, ct = usedTop + r * pitchY;
                const double w = std::min(cl + pitchX, Right(box)) - std::max(cl, Left(box));
                const double h = std::min(ct + pitchY, Bottom(box)) - std::max(ct, Top(box));
                if (w > 0 && h > 0) {
                    mask[size_t(r)][size_t(c)] = false;
                    --freeCells;
                }
            }
    }
    if (partArea->boardPlace != 0 && freeCells > 0) {
        // Columns the board needs at the height of one row. A 60 x 20 board with cells 20 wide and
        // 25 high needs 3 * 25 / 20 = 3.75 columns; in a grid of 8 that gives first = 2 and last =
        // 6, so four cells are given up. A board wider than the grid, or one without a height,
        // leaves the capacity at 0.
        const double b = (boardSize.width / boardSize.height) * pitchY / pitchX;
        if (!(b <= columns))
            return;
        const int first = int(std::floor(columns / 2.0 - b / 2));
        const int last = int(std::ceil(columns / 2.0 + b / 2));
        // The board place picks the first row to try and the direction: 1 the middle, 3 the second
        // row, 4 the last, 5 the one before the last, other values the first row.
        int start = 0;
        int step = 1;
        switch (partArea->boardPlace) {
        case 1:
            start = rows / 2;
            break;
        case 3:
            start = rows > 1 ? 1 : 0;
            break;
        case 4:
            start = rows - 1;
            step = -1;
            break;
        case 5:
            start = rows > 1 ? rows - 2 : rows - 1;
            step = -1;
            break;
        default:
            break;
        }
        // Rows in the order they are tried: from the start in the chosen direction, then back from
        // the start the other way. Five rows with place 1 give 2, 3, 4, 1, 0.
        std::vector<int> tries;
        for (int r = start; r >= 0 && r < rows; r += step)
            tries.push_back(r);
        for (int r = start - step; r >= 0 && r < rows; r -= step)
            tries.push_back(r);
        int boardRow = -1;
        for (int r : tries) {
            bool allFree = true;
            for (int c = std::max(first, 0); c < std::min(last, columns); ++c)
                allFree = allFree && mask[size_t(r)][size_t(c)];
            if (allFree) {
                boardRow = r;
                break;
            }
        }
        // With no row free across the board's width the capacity stays 0, so a smaller cell has to
        // be tried.
        if (boardRow < 0)
            return;
        for (int c = std::max(first, 0); c < std::min(last, columns); ++c) {
            mask[size_t(boardRow)][size_t(c)] = false;
            --freeCells;
        }
        boardFrame = {frame.units, used.cx, usedTop + (boardRow + 0.5) * pitchY, b * pitchX, pitchY, 0};
    }
    if (freeCells > 0)
        capacity = freeCells;
}

// Whether the part can keep its fixed first and last row counts and still hold the cells. Both
// counts together need two separate rows. The cells that trimming those rows will cost are taken
// off first: five rows of 6 with counts 4 and 5 leave 30 - 2 - 1 = 27, and count has to be below
// that.
bool CompositeArrangement::PART::CanPlace(int count) const
{
    const int f = partArea->firstRowCount;
    const int l = partArea->lastRowCount;
    if (f == 0 && l == 0)
        return true;
    const GRID g(columns, rows, mask);
    if (g.rows < ((f != 0 && l != 0) ? 2 : 1))
        return false;
    const int firstCells = g.rowList.front().Cells();
    const int lastCells = g.rowList.back().Cells();
    if (firstCells < f || lastCells < l)
        return false;
    return count < g.total - (firstCells - f) - (lastCells - l);
}

// Takes the part out of the page: Compute skips parts with a capacity of 0, and without a grid
// Place returns nothing.
void CompositeArrangement::PART::Empty()
{
    rows = 0;
    columns = 0;
    capacity = 0;
    mask.clear();
    grid.reset();
}

// Cuts a fresh grid from the mask down to share cells: drop spare rows, trim the fixed rows, apply
// the shape, then remove the excess. Returns the largest ratio of cells to slots over the runs.
// Seven cells in a run of six slots give 7 / 6 and so narrower cells; three in a run of four give
// 0.75 and so wider ones.
double CompositeArrangement::PART::Fit(int share, int flags, bool grouped)
{
    grid = std::make_shared<GRID>(columns, rows, mask);
    GRID& g = *grid;
    const int shape = flags & 0xF;
    const int f = partArea->firstRowCount;
    const int l = partArea->lastRowCount;
    const int fixed = 1 + (f ? 1 : 0) + (l ? 1 : 0);
    if ((f || l || grouped) && g.rows > fixed
        && std::all_of(g.rowList.begin(), g.rowList.end(), [](const GRID::Row& r) { return r.runs.size() == 1; })) {
        while (g.rows > fixed) {
            // Rows go from the end while the rest can hold the share and would stay under three
            // quarters full on average. With 8 columns, 5 rows and a share of 12 the average goes
            // 3, 4, 6; at 6 the loop stops and three rows remain. This applies only when no row is
            // split, since dropping rows moves the others on the page.
            if ((g.rows - 1) * g.columns < share || share / (g.rows - 1) >= 3 * g.columns / 4)
                break;
            g.RemoveRow(g.rows - 1);
        }
    }
    int firstFree = 0;
    int lastFree = g.rows - 1;
    if (f && g.rows > 0) {
        GRID::Row& row = g.rowList.front();
        while (row.Cells() > f) {
            // Cells come off both ends of a split row to keep it balanced; when just one is too
            // many, or the row is a single run, one cell goes.
            const int taken = (row.runs.size() == 1 || row.Cells() == f + 1) ? TakeFrom(g, row.runs.front()) : TakeEnds(g, row);
            if (taken == 0)
                break;
        }
        firstFree = 1;
    }
    if (l && g.rows > 0) {
        GRID::Row& row = g.rowList.back();
        while (row.Cells() > l) {
            const int taken = (row.runs.size() == 1 || row.Cells() == l + 1) ? TakeFrom(g, row.runs.front()) : TakeEnds(g, row);
            if (taken == 0)
                break;
        }
        lastFree = g.rows - 2;
    }
    auto freeRow = [&g](int r) -> GRID::Row& { return g.rowList[size_t(r)]; };
    // Fills the last free row until the share is reached, even past its slots. A row without runs
    // has to end the loop, because GrowEnds would add nothing to it and the total would never
    // change.
    auto growLast = [&]() {
        while (g.total < share && lastFree >= firstFree && !freeRow(lastFree).runs.empty())
            GrowEnds(g, freeRow(lastFree));
    };
    if (shape == ShapeStaggered && g.columns > 0) {
        // Counting one column more and stretching the centres by the same factor leaves each run
        // at its place on the page: with 6 columns a centre of 3 becomes 3.5 of 7, still the
        // middle.
        const double stretch = double(g.columns + 1) / g.columns;
        for (GRID::Row& row : g.rowList)
            for (GRID::Run& run : row.runs)
                run.centre *= stretch;
        ++g.columns;
        for (int r = firstFree; r <= lastFree; ++r) {
            GRID::Row& row = freeRow(r);
            // Neighbouring single-run rows end up one cell apart. As both are centred, their cells
            // shift by half a cell against each other.
            if ((r - firstFree) % 2 == 1 && row.runs.size() == 1)
                GiveTo(g, row.runs.front());
            else if ((r - firstFree) % 2 == 0 && row.runs.size() > 1)
                TakeEnds(g, row);
        }
        growLast();
    } else if (shape == ShapeStepped) {
        int carry = 0;
        for (int r = lastFree; r >= firstFree; --r) {
            GRID::Row& row = freeRow(r);
            // Each row gives up one cell more than the row below it, so four full rows of 6 become
            // 3, 4, 5, 6 from the top. A split row can only give cells in pairs, so an odd one is
            // carried to the row above.
            int need = (lastFree - r) + carry;
            carry = 0;
            while (need >= 2) {
                int taken = 0;
                if (row.runs.size() == 1) {
                    taken = TakeFrom(g, row.runs.front());
                    taken += TakeFrom(g, row.runs.front());
                } else {
                    taken = TakeEnds(g, row);
                }
                if (taken == 0)
                    break;
                need -= 2;
            }
            if (need == 1) {
                if (row.runs.size() == 1)
                    TakeFrom(g, row.runs.front());
                else
                    carry = 1;
            }
        }
        growLast();
    }
    // Cut the excess: each pass takes cells by the first rule that applies; a pass that finds
    // nothing to take ends the cutting with the cells the part holds.
    while (g.total > share && firstFree <= lastFree) {
        // The rules below tell rows apart by their number of runs, so runs that have become empty
        // must be gone before the next pass. Removing them can turn a split row into a single-run
        // row.
        if (g.dirty) {
            for (GRID::Row& row : g.rowList)
                row.runs.erase(std::remove_if(row.runs.begin(), row.runs.end(), [](const GRID::Run& r) { return r.count <= 0; }),
                               row.runs.end());
            g.dirty = false;
        }
        const int excess = g.total - share;
        int taken = 0;
        // Rule a.
        {
            // Concerns runs that have a neighbour on both sides. Both ratios start at 1, so the
            // rule applies only if an inner run, even with one cell less, is fuller than its slots
            // and fuller than the fullest outer run. The excess must also cover one cell from each
            // inner run.
            int inner = 0;
            double a = 1.0, b = 1.0;
            for (int r = firstFree; r <= lastFree; ++r) {
                const GRID::Row& row = freeRow(r);
                for (size_t k = 0; k < row.runs.size(); ++k) {
                    const GRID::Run& run = row.runs[k];
                    const double length = std::max(run.length, 1);
                    if (k != 0 && k + 1 != row.runs.size()) {
                        ++inner;
                        a = std::max(a, (run.count - 1) / length);
                    } else {
                        b = std::max(b, run.count / length);
                    }
                }
            }
            if (inner > 0 && excess >= inner && b < a) {
                for (int r = firstFree; r <= lastFree; ++r) {
                    GRID::Row& row = freeRow(r);
                    if (row.runs.size() > 2)
                        for (size_t k = 1; k + 1 < row.runs.size(); ++k)
                            taken += TakeFrom(g, row.runs[k]);
                }
            }
        }
        // Rule b.
        if (taken == 0 && shape != ShapeNoEvenTrim) {
            // True when both outer runs have lost an odd number of cells since the last tally.
            // Such a row sits out one pass: a split row loses two cells at a time, a single run
            // one, so skipping every second pass keeps them shrinking at the same rate.
            auto oddEnds = [](const GRID::Row& row) {
                return (row.runs.front().tally - row.runs.front().count) % 2 != 0
                    && (row.runs.back().tally - row.runs.back().count) % 2 != 0;
            };
            // k is the number of cells a full pass would take. The pass runs only if the excess
            // covers it, so that the free rows are shortened together and not just some of them.
            int k = 0;
            for (int r = firstFree; r <= lastFree; ++r) {
                const GRID::Row& row = freeRow(r);
                if (row.runs.size() == 1)
                    k += 1;
                else if (row.runs.size() > 1 && !oddEnds(row))
                    k += 2;
            }
            if (k > 0 && excess >= k) {
                for (int r = firstFree; r <= lastFree; ++r) {
                    GRID::Row& row = freeRow(r);
                    if (row.runs.size() == 1) {
                        taken += TakeFrom(g, row.runs.front());
                    } else if (row.runs.size() > 1) {
                        if (oddEnds(row)) {
                            row.runs.front().tally = row.runs.front().count;
                            row.runs.back().tally = row.runs.back().count;
                        } else {
                            taken += TakeEnds(g, row);
                        }
                    }
                }
                // Rows that only had their tallies reset still change the next pass.
                if (taken == 0)
                    continue;
            }
        }
        // Rule c.
        if (taken == 0) {
            // Takes cells from the first row that qualifies, going down from the top for
            // overlapping or stepped layouts and up from the last row otherwise. Single runs of
            // three cells or fewer are left alone, and a pair is taken only while more than two
            // cells are in excess.
            const bool forward = (flags & FlagOverlap) || shape == ShapeStepped;
            for (int i = 0; i <= lastFree && taken == 0; ++i) {
                const int r = forward ? i : lastFree - i;
                GRID::Row& row = freeRow(r);
                if (row.runs.size() > 1 && excess > 2)
                    taken = TakeEnds(g, row);
                else if (row.runs.size() == 1 && row.runs.front().count > 3)
                    taken = TakeFrom(g, row.runs.front());
            }
        }
        // Rule d.
        if (taken == 0) {
            // Last resort: shorten the row that reaches furthest from the middle. The comparisons
            // below are strict, so among equal margins the row scanned first wins and the scan
            // order decides where the gaps appear.
            const int fr = firstFree;
            const int e = lastFree + 1;
            std::vector<int> scan;
            if ((flags & 0x300) == FlagFromLast) {
                for (int r = e - 1; r >= fr; --r)
                    scan.push_back(r);
            } else if ((flags & 0x300) == FlagFromFirst) {
                for (int r = fr; r <= e - 1; ++r)
                    scan.push_back(r);
            } else {
                // Works outwards from the middle and leaves the two border rows to the end. Rows 0
                // to 4 are scanned as 2, 3, 1, 4, 0.
                int down = int(e / 2.0 - 0.5 + fr);
                int up = int(e / 2.0 + 0.5 + fr);
                while (down > fr || up < e - 1) {
                    if (down > fr && down < e - 1)
                        scan.push_back(down);
                    --down;
                    if (up < e - 1 && up > fr)
                        scan.push_back(up);
                    ++up;
                }
                scan.push_back(e - 1);
                if (fr != e - 1)
                    scan.push_back(fr);
            }
            int best = -1, bestOne = -1, bestThree = -1;
            double m = 0, mOne = 0, mThree = 0;
            for (int r : scan) {
                const double margin = std::max(g.GetLeftMargin(r), g.GetRightMargin(r));
                if (!(margin > 0))
                    continue;
                const size_t runs = freeRow(r).runs.size();
                if (margin > m) {
                    m = margin;
                    best = r;
                }
                if (runs == 1 && margin > mOne) {
                    mOne = margin;
                    bestOne = r;
                }
                if (runs >= 3 && margin > mThree) {
                    mThree = margin;
                    bestThree = r;
                }
            }
            if (best < 0)
                break;
            GRID::Row& row = freeRow(best);
            if (row.runs.size() == 1) {
                taken = TakeFrom(g, row.runs.front());
            } else {
                const double left = g.GetLeftMargin(best);
                const double right = g.GetRightMargin(best);
                // Uneven margins are evened out by taking from the side that reaches further. With
                // equal margins and a single cell to remove, a split row would become lopsided, so
                // a single-run row is preferred, then the middle run of a row with three or more
                // runs.
                if (left != right) {
                    taken = TakeFrom(g, right < left ? row.runs.front() : row.runs.back());
                } else if (excess < 2) {
                    if (bestOne >= 0)
                        taken = TakeFrom(g, freeRow(bestOne).runs.front());
                    else if (bestThree >= 0)
                        taken = TakeFrom(g, freeRow(bestThree).runs[freeRow(bestThree).runs.size() / 2]);
                    else
                        taken = TakeFrom(g, row.runs.back());
                } else {
                    taken = TakeEnds(g, row);
                }
            }
        }
        if (taken == 0)
            break;
    }
    // Goes backwards because RemoveRow shifts the rows that follow. An empty row that has a gap
    // stays, so that the rows around an obstacle keep their distance.
    for (int r = g.rows - 1; r >= 0; --r)
        if (g.rowList[size_t(r)].Cells() == 0 && !g.rowList[size_t(r)].gap)
            g.RemoveRow(r);
    double spread = 0.0;
    for (const GRID::Row& row : g.rowList)
        for (const GRID::Run& run : row.runs)
            if (run.length > 0 && run.count > 0)
                spread = std::max(spread, double(run.count) / run.length);
    return spread;
}

namespace {

// The order in which the n cells of one run are laid down, as indexes from the left. For n = 5,
// place 1 gives 4 3 2 1 0, place 3 works from the ends inwards with 4 0 3 1 2, and place 4 from
// the middle outwards with 2 1 3 0 4. Other values, apart from 2, give plain left to right.
std::vector<int> RunOrder(int n, int place, int align, int rowIndex)
{
    std::vector<int> order;
    switch (place) {
    case 1:
        for (int i = n - 1; i >= 0; --i)
            order.push_back(i);
        break;
    case 2: {
        // Every second cell comes first, then those between them: row 0 with n = 5 and no
        // alignment gives 1 3 0 2 4, and the next row starts with the even ones. With align 1 or 2
        // the row number plays no part, and the cell at the aligned edge always falls into the
        // second group.
        const bool evenFirst = ((align != 1 && align != 2) && rowIndex % 2 == 1) || (align == 2 && n % 2 == 0);
        for (int pass = 0; pass < 2; ++pass) {
            const int parity = (pass == 0) == evenFirst ? 0 : 1;
            for (int i = parity; i < n; i += 2)
                order.push_back(i);
        }
        break;
    }
    case 3:
        for (int lo = 0, hi = n - 1; lo <= hi;) {
            order.push_back(hi--);
            if (lo <= hi)
                order.push_back(lo++);
        }
        break;
    case 4: {
        if (n == 0)
            break;
        const int mid = n % 2 ? n / 2 : n / 2 - 1;
        order.push_back(mid);
        int left = mid - 1, right = mid + 1;
        const bool leftFirst = n % 2 == 1;
        while (left >= 0 || right < n) {
            if (leftFirst) {
                if (left >= 0)
                    order.push_back(left--);
                if (right < n)
                    order.push_back(right++);
            } else {
                if (right < n)
                    order.push_back(right++);
                if (left >= 0)
                    order.push_back(left--);
            }
        }
        break;
    }
    default:
        for (int i = 0; i < n; ++i)
            order.push_back(i);
        break;
    }
    return order;
}

} // namespace

// Turns the fitted grid into cell frames. Segments list each run as its first cell and length, and
// order lists the same cells per row in laying order; both are indexes into cells. Nothing comes
// back without a grid or with a spread of 0, that is, when no part received a cell.
CompositeArrangement::PART::Placement CompositeArrangement::PART::Place(double spread, int flags) const
{
    Placement out;
    if (!grid || !(spread > 0))
        return out;
    const GRID& g = *grid;
    const bool overlaps = flags & FlagOverlap;
    const int shape = flags & 0xF;
    const double ox = overlaps ? overlapX : 0.0;
    const double oy = overlaps ? overlapY : 0.0;
    const double ec = Effective(columns, overlapX);
    const double er = Effective(rows, overlapY);
    // Overlapping cells keep the size the search found. Otherwise the width is divided by the
    // spread shared by all parts, so cells are equally wide across parts with the same cell: a
    // spread of 0.75 makes an 18 wide cell 24 wide.
    const double cellW = overlaps ? cellSize.width : used.width / ec / spread;
    const double stepX = overlaps ? cellSize.width * (1 - ox) : cellW;
    const double rowH = overlaps ? cellSize.height : used.height / er;
    const double stepY = rowH * (1 - oy);
    const int n = int(g.rowList.size());
    // Built from the rows the grid still has, not from the part's row count, so the block stays
    // centred vertically after rows were dropped.
    const double blockRows = n > 0 ? rowH + (n - 1) * stepY : 0;
    const double top = used.cy - blockRows / 2;
    const double usedLeft = Left(used);
    // Divides by the grid's column count, which staggering raises by one together with the
    // centres; the part's own count would shift the runs.
    auto runCentre = [&](const GRID::Run& run) { return usedLeft + run.centre * used.width / g.columns; };
    auto runWidth = [&](const GRID::Run& run) { return (run.count - (run.count - 1) * ox) * cellW; };
    double extentLeft = std::numeric_limits<double>::max();
    double extentRight = std::numeric_limits<double>::lowest();
    const bool measure = overlaps || partArea->align != 0 || shape == ShapeWholeBlock;
    if (measure)
        for (const GRID::Row& row : g.rowList)
            for (const GRID::Run& run : row.runs) {
                extentLeft = std::min(extentLeft, runCentre(run) - runWidth(run) / 2);
                extentRight = std::max(extentRight, runCentre(run) + runWidth(run) / 2);
            }
    out.segments.resize(size_t(n));
    out.order.resize(size_t(n));
    for (int r = 0; r < n; ++r) {
        const GRID::Row& row = g.rowList[size_t(r)];
        const double cy = top + rowH / 2 + r * stepY;
        for (size_t k = 0; k < row.runs.size(); ++k) {
            const GRID::Run& run = row.runs[k];
            if (run.count <= 0)
                continue;
            double left = runCentre(run) - runWidth(run) / 2;
            // The outer runs of split rows are moved to the common left and right extents, which
            // gives the block straight sides when the rows hold different numbers of cells. Inner
            // runs and single-run rows keep their own centre.
            if (measure && !overlaps && row.runs.size() >= 2) {
                if (k == 0)
                    left = extentLeft;
                else if (k + 1 == row.runs.size())
                    left = extentRight - runWidth(run);
            }
            const int first = int(out.cells.size());
            for (int i = 0; i < run.count; ++i)
                out.cells.push_back({frame.units, left + cellW / 2 + i * stepX, cy, cellW, rowH, 0});
            out.segments[size_t(r)].push_back({first, run.count});
            for (int i : RunOrder(run.count, partArea->place, partArea->align, r))
                out.order[size_t(r)].push_back(first + i);
        }
    }
    if (out.cells.empty())
        return out;
    // The block is centred so far. Align 1 and 2 move it to the left or right edge of the part's
    // frame, valign 1 and 2 to the bottom or top. All cells move by the same amount, so their
    // arrangement does not change.
    double dx = 0, dy = 0;
    auto extreme = [&out](auto pick) {
        double v = pick(out.cells.front());
        for (const TZorFrame& c : out.cells)
            v = pick.better(v, pick(c));
        return v;
    };
    struct MinX {
        double operator()(const TZorFrame& c) const { return c.cx; }
        double better(double a, double b) const { return std::min(a, b); }
    };
    struct MaxX {
        double operator()(const TZorFrame& c) const { return c.cx; }
        double better(double a, double b) const { return std::max(a, b); }
    };
    struct MinY {
        double operator()(const TZorFrame& c) const { return c.cy; }
        double better(double a, double b) const { return std::min(a, b); }
    };
    struct MaxY {
        double operator()(const TZorFrame& c) const { return c.cy; }
        double better(double a, double b) const { return std::max(a, b); }
    };
    if (partArea->align == 1)
        dx = Left(frame) - (extreme(MinX()) - cellSize.width / 2);
    else if (partArea->align == 2)
        dx = Right(frame) - (extreme(MaxX()) + cellSize.width / 2);
    if (partArea->valign == 1)
        dy = Bottom(frame) - (extreme(MaxY()) + cellSize.height / 2);
    else if (partArea->valign == 2)
        dy = Top(frame) - (extreme(MinY()) - cellSize.height / 2);
    for (TZorFrame& c : out.cells) {
        c.cx += dx;
        c.cy += dy;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// ARRANGEMENT

CompositeArrangement::CompositeArrangement(CACHE* cache) : m_cache(cache) {}

// The worker uses this object's members, and destroying a thread that is still joinable ends the
// program, so the search has to be stopped and joined first.
CompositeArrangement::~CompositeArrangement()
{
    Cancel();
}

void CompositeArrangement::Join()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Number of cells that fit into length. The division is a lower bound that ignores the overlap,
// and the loop adds cells while they still fit: length 100, cell 30 and overlap 0.25 start at 3;
// four cells span 3.25, which allows 30.77, and five span 4, which allows only 25, so the result
// is 4. Zero, negative or NaN sizes give 0, and the limit keeps the loop from running without end.
int CompositeArrangement::FitCount(double length, double cell, double overlap)
{
    if (!(cell > 0) || !(length > 0) || !std::isfinite(length / cell))
        return 0;
    int n = int(length / cell);
    while (n < std::numeric_limits<int>::max() / 2 && cell < length / ((n + 1) - n * overlap))
        ++n;
    return n;
}

// Scales and shifts from the layout's coordinates to those of the output. Units and rotation are
// kept.
TZorFrame CompositeArrangement::MapFrame(const TZorFrame& f) const
{
    TZorFrame out = f;
    out.cx = f.cx * m_input.scaleX + m_input.offsetX;
    out.cy = f.cy * m_input.scaleY + m_input.offsetY;
    out.width = f.width * m_input.scaleX;
    out.height = f.height * m_input.scaleY;
    return out;
}

void CompositeArrangement::Start(const INPUT& input, const TZorFrameSize& block, int count, int flags, double overlapX,
                                 double overlapY, const TZorFrameSize& boardSize)
{
    Start(input, block, count, flags, overlapX, overlapY, CompositeLabelSet(), boardSize);
}

void CompositeArrangement::Start(const INPUT& input, const TZorFrameSize& block, int count, int flags, double overlapX,
                                 double overlapY, const CompositeLabelSet& ownGroup, const TZorFrameSize& boardSize)
{
    // A running search is never restarted under its feet.
    Cancel();
    // The worker reads these members without a lock, so they may be set only here, after Cancel
    // has joined the previous thread.
    m_input = input;
    m_block = block;
    m_count = std::max(count, 0);
    m_flags = flags;
    m_ownGroup = ownGroup;
    m_boardSize = boardSize;
    // Without FlagOverlap the overlaps passed in are dropped, so they influence neither the search
    // nor the key.
    m_overlapX = (flags & FlagOverlap) ? overlapX : 0.0;
    m_overlapY = (flags & FlagOverlap) ? overlapY : 0.0;
    m_cancel = false;
    m_computed = false;
    m_stored = false;
    m_results.clear();
    m_message.clear();
    // An overlap of 1 would make any number of cells as long as one, and the counting would have
    // no end. The negated comparison also turns NaN away. On these returns no worker is started
    // and m_computed stays false, so nothing is stored.
    if (m_overlapX < 0 || !(m_overlapX < 1.0)) {
        m_success = false;
        m_message = QStringLiteral("Illegal horizontal overlap value");
        return;
    }
    if (m_overlapY < 0 || !(m_overlapY < 1.0)) {
        m_success = false;
        m_message = QStringLiteral("Illegal vertical overlap value");
        return;
    }
    m_key = ComputeKey(m_input, m_block, m_count, m_flags, m_overlapX, m_overlapY, m_ownGroup, m_boardSize);
    if (m_cache) {
        try {
            const QString text = m_cache->Get(m_key);
            if (!text.isEmpty()) {
                std::vector<PART_RESULT> stored = ParseArrangement(text);
                size_t cells = 0;
                for (const PART_RESULT& r : stored)
                    cells += r.cells.size();
                // A stored text counts only if it has one entry per part and exactly the wanted
                // number of cells; otherwise the search runs as if nothing had been found.
                if (stored.size() == m_input.parts.size() && cells == size_t(m_count)) {
                    m_results = std::move(stored);
                    m_success = true;
                    m_stored = true; // the stored text stays as it is
                    return;
                }
            }
        } catch (...) {
            // A store that cannot answer is a miss.
        }
    }
    m_computed = true;
    {
        // Must be cleared before the thread exists. Set later, a Wait straight after Start could
        // see the old value and return early, or the worker's own true could be overwritten.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = false;
    }
    m_worker = std::thread([this] {
        Compute();
        std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_doneChanged.notify_all();
    });
}

// Asks the search to stop and blocks until the worker has finished; Compute looks at the flag
// between its steps. Without a running worker m_done is already true and the call returns at once.
// The flag stays set until the next Start.
void CompositeArrangement::Cancel()
{
    m_cancel = true;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneChanged.wait(lock, [this] { return m_done; });
    }
    Join();
}

// Blocks until the search ends. Results are read only after the join, and the cache is written on
// the calling thread, not on the worker.
void CompositeArrangement::Wait()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneChanged.wait(lock, [this] { return m_done; });
    }
    Join();
    StoreResult();
}

bool CompositeArrangement::IsReady()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_done)
            return false;
    }
    Join();
    StoreResult();
    return true;
}

// Runs its body at most once per Start: m_stored is set even if writing failed or there was
// nothing to write, so repeated calls of IsReady do not write again. Results that came from the
// cache are not written back.
void CompositeArrangement::StoreResult()
{
    if (!m_stored && m_cache && m_computed && m_success) {
        try {
            m_cache->Put(m_key, SerializeArrangement(m_results));
        } catch (...) {
            // A store that cannot keep the text only costs the next page a search.
        }
    }
    m_stored = true;
}

// The worker's whole job. It leaves either results with m_success set, or m_success false with a
// message; after a cancel the message is empty.
void CompositeArrangement::Compute()
{
    try {
        const size_t partCount = m_input.parts.size();
        const int shape = m_flags & 0xF;
        const bool single = shape == ShapeSingleRow;
        auto makePart = [this, single](size_t i) {
            return std::make_shared<PART>(m_input.parts[i], m_boardSize, m_overlapX, m_overlapY, single, m_block);
        };
        // Cells held back for the steps of the stepped shape. It is an upper bound: four rows
        // reserve 10, while the steps themselves remove 0 + 1 + 2 + 3 = 6.
        auto extraOf = [shape](const PART& p) { return shape == ShapeStepped ? p.rows * (p.rows + 1) / 2 : 0; };

        // 1. What each group needs.
        std::map<CompositeLabelSet, int, CompositeLabelSetLess> required;
        int remaining = m_count;
        for (const auto& [key, requirement] : m_input.groupRequirements) {
            if (key.empty() || requirement.count == 0)
                continue;
            // The page's own group needs one cell less. With a count of 20 and an own group of 8,
            // the group needs 7 and the remaining 13 go under the empty key, which stands for
            // parts without labels.
            const int need = requirement.count - (SameNames(key, m_ownGroup) ? 1 : 0);
            required[key] = need;
            remaining -= need;
        }
        required[CompositeLabelSet()] = remaining;

        // 2. The search.
        std::vector<std::shared_ptr<PART>> best;
        TZorFrameSize bestCell{zorImage::Parent, 0, 0, 0};
        int bestCapacity = 0;
        bool found = false;
        for (size_t i = 0; i < partCount; ++i) {
            if (m_searchGate)
                m_searchGate();
            if (m_cancel)
                break;
            std::shared_ptr<PART> lead = makePart(i);
            if (!(lead->frame.width > 0) || !(lead->frame.height > 0))
                continue;
            const double w = lead->frame.width, h = lead->frame.height;
            const double bw = m_block.width, bh = m_block.height;
            if (!(bw > 0) || !(bh > 0))
                break;
            // Starts with the largest block that fits the frame: a frame relatively narrower than
            // the block gets one column and as many rows as fit, a wider one gets one row. From
            // there Shrink only makes the cell smaller.
            if (!(w / bw > h / bh)) {
                lead->columns = 1;
                lead->rows = std::max(1, FitCount(h, bh * w / bw, m_overlapY));
            } else {
                lead->rows = 1;
                lead->columns = std::max(1, FitCount(w, bw * h / bh, m_overlapX));
            }
            lead->Rescale();
            for (int guard = 0; guard < 100000; ++guard) {
                const int extra = extraOf(*lead);
                const int target = m_count + extra;
                // Once its cell is down to 20 square millimetres the part stops leading. If no
                // lead has been accepted by then, the search ends with the block size message.
                if (AreaInMillimetres(lead->cellSize) <= 20)
                    break;
                std::vector<std::shared_ptr<PART>> set{lead};
                int capacity = lead->capacity;
                for (size_t k = 1; k < partCount && !m_cancel; ++k) {
                    // The other parts are built anew for each size, as SetCellSize lays them out
                    // for the lead's current cell. Together with the lead they form the candidate
                    // page.
                    std::shared_ptr<PART> other = makePart((i + k) % partCount);
                    other->SetCellSize(lead->cellSize);
                    capacity += other->capacity - extraOf(*other);
                    set.push_back(other);
                }
                // A candidate must hold enough cells and also beat the best cell area found so
                // far, so a later lead replaces an earlier one only with larger cells.
                bool accept = !(capacity < target) && lead->cellSize.width * lead->cellSize.height > bestCell.width * bestCell.height;
                if (accept) {
                    std::map<CompositeLabelSet, int, CompositeLabelSetLess> byKey;
                    for (const auto& p : set)
                        byKey[p->partArea->groupingNames] += p->capacity;
                    // Enough room in total is not sufficient: each label set needs its cells in
                    // parts that carry exactly these labels.
                    for (const auto& [key, need] : required)
                        if (need > byKey[key])
                            accept = false;
                    for (const auto& p : set)
                        accept = accept && p->CanPlace(m_count);
                }
                if (accept) {
                    // Keep the parts in part order.
                    best.assign(partCount, nullptr);
                    for (size_t k = 0; k < set.size(); ++k)
                        best[(i + k) % partCount] = set[k];
                    bestCell = lead->cellSize;
                    bestCapacity = capacity;
                    found = true;
                } else {
                    lead->Shrink(m_flags);
                }
                if ((found && bestCapacity >= target) || m_cancel)
                    break;
            }
        }
        // A cancel during the search can leave best incomplete, with null entries, so this return
        // has to come before the shares use it.
        if (m_cancel) {
            m_success = false;
            m_message.clear();
            return;
        }
        if (!found || !(bestCell.width > 0) || !(bestCell.height > 0)) {
            m_success = false;
            m_message = QStringLiteral("Could not get valid block size");
            return;
        }

        // 5. The shares.
        std::map<CompositeLabelSet, int, CompositeLabelSetLess> capacityByKey;
        for (const auto& p : best)
            capacityByKey[p->partArea->groupingNames] += p->capacity;
        int total = bestCapacity;
        remaining = m_count;
        double spread = 0.0;
        for (const auto& [key, requirement] : m_input.groupRequirements) {
            if (key.empty())
                continue;
            const auto need = required.find(key);
            int req = need == required.end() ? 0 : need->second;
            int available = capacityByKey[key];
            for (int index : requirement.parts) {
                if (index < 0 || size_t(index) >= partCount || m_cancel)
                    continue;
                PART& part = *best[size_t(index)];
                const int c = part.capacity;
                if (c == 0)
                    continue;
                // Splits the need by capacity and lowers both the need and the capacity left, so
                // rounding never loses a cell. Capacities 10, 6 and 4 with a need of 13 give 6,
                // then 6 * 7 / 10 = 4, then 4 * 3 / 4 = 3. The product is formed in 64 bits
                // because it can exceed an int.
                const int share = available > 0 ? int(std::int64_t(c) * req / available) : 0;
                if (share == 0)
                    part.Empty();
                else
                    spread = std::max(spread, part.Fit(share, m_flags, true));
                req -= share;
                available -= c;
                remaining -= share;
                total -= c;
            }
        }
        // Parts that carry labels but are not marked as grouped get no cells, and their capacity
        // leaves the total before the rest is split.
        for (const auto& p : best)
            if (!p->partArea->grouped && !p->partArea->groupingNames.empty()) {
                total -= p->capacity;
                p->Empty();
            }
        for (const auto& p : best) {
            // The total is the divisor below, so the loop must end when no capacity is left.
            if (total == 0 || m_cancel)
                break;
            if (p->partArea->grouped || !p->partArea->groupingNames.empty())
                continue;
            const int c = p->capacity;
            const int share = int(std::int64_t(c) * remaining / total);
            spread = std::max(spread, p->Fit(share, m_flags, false));
            remaining -= share;
            total -= c;
        }

        // 6. The results.
        std::vector<PART_RESULT> results(partCount);
        for (size_t i = 0; i < partCount && !m_cancel; ++i) {
            PART& part = *best[i];
            if (part.capacity == 0)
                continue;
            PART_RESULT& entry = results[i];
            const PART::Placement placed = part.Place(spread, m_flags);
            entry.cellSize = part.cellSize;
            // Cells are stored in laying order, while order describes the reading sequence, so
            // position maps one to the other. A row of three laid from the right is stored as
            // right, middle, left; its order is then 2 1 0, and the first reader finds the left
            // cell at index 2.
            std::vector<int> position(placed.cells.size(), -1);
            for (const std::vector<int>& row : placed.order)
                for (int cell : row) {
                    position[size_t(cell)] = int(entry.cells.size());
                    entry.cells.push_back(MapFrame(placed.cells[size_t(cell)]));
                }
            // Rows are read from the last one up when exactly one of the two settings is on; with
            // both on they cancel out.
            const bool reverse = (part.partArea->bottomUp == 1) != (part.partArea->fill == 1);
            const size_t rows = placed.segments.size();
            for (size_t k = 0; k < rows; ++k) {
                const size_t r = reverse ? rows - 1 - k : k;
                for (const auto& segment : placed.segments[r])
                    for (int c = segment.first; c < segment.first + segment.second; ++c)
                        entry.order.push_back(position[size_t(c)]);
            }
            entry.hasBoard = part.partArea->boardPlace != 0;
            TZorFrame board = part.boardFrame;
            if (entry.hasBoard && m_boardSize.height > 0) {
                const double rowH = (m_flags & FlagOverlap) ? part.cellSize.height
                                                            : part.used.height / Effective(part.rows, part.overlapY);
                // The board takes the height of one row as placed and keeps its own proportions;
                // its centre is the one Layout found.
                board.height = rowH;
                board.width = rowH * m_boardSize.width / m_boardSize.height;
            }
            entry.boardFrame = MapFrame(board);
        }
        m_results = std::move(results);
        m_success = !m_cancel;
        m_message.clear();
    } catch (const std::exception& e) {
        m_success = false;
        m_message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        // Nothing may leave the worker: it would end the program.
        m_success = false;
        m_message = QStringLiteral("The arrangement failed");
    }
}

// ---------------------------------------------------------------------------------------------
// Key and stored form

namespace {

// Collects the key's input as bytes. Values are written low byte first through shifts, so the
// bytes do not depend on how the machine orders them.
class KeyBytes {
public:
    void Word(std::int64_t v)
    {
        // Keeps the low 16 bits only: -1 becomes FF FF, and 65537 is written like 1.
        const std::uint16_t w = std::uint16_t(v & 0xFFFF);
        bytes.append(char(w & 0xFF));
        bytes.append(char(w >> 8));
    }
    void Double(double d)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &d, 8);
        for (int i = 0; i < 8; ++i)
            bytes.append(char((bits >> (8 * i)) & 0xFF));
    }
    // The closing zero separates neighbouring texts, so "ab" followed by "c" differs from "a"
    // followed by "bc".
    void Text(const QString& text)
    {
        for (QChar c : text)
            Word(c.unicode());
        Word(0);
    }
    void Frame(const TZorFrame& f)
    {
        Word(f.units);
        Double(f.cx);
        Double(f.cy);
        Double(f.width);
        Double(f.height);
        Double(f.rotation);
    }
    void Size(const TZorFrameSize& s)
    {
        Word(s.units);
        Double(s.width);
        Double(s.height);
        Double(s.reserved);
    }
    void Names(const CompositeLabelSet& names)
    {
        Word(std::int64_t(names.size()));
        for (const QString& name : names)
            Text(name);
    }
    QByteArray bytes;
};

// Picks the lowest key layout that covers the settings in use. The tests run from the highest
// number down and the first match wins, so a part with both align and valign set gives 7, not 4.
// Settings a layout does not cover are left out of the key, so simple inputs keep their key when a
// higher layout is added.
int KeyVersion(const CompositeArrangement::INPUT& input, int flags)
{
    const int shape = flags & 0xF;
    auto any = [&input](auto test) { return std::any_of(input.parts.begin(), input.parts.end(), test); };
    using Spec = CompositeArrangement::PART_SPEC;
    if (shape == 3 || any([](const Spec& p) { return p.boardPlace != 0; }))
        return 11;
    if (any([](const Spec& p) { return p.firstRowCount != 0 || p.lastRowCount != 0; }))
        return 10;
    if (any([](const Spec& p) { return p.fill == 1; }))
        return 9;
    if ((flags & 0x10) && any([](const Spec& p) { return p.place == 3 || p.place == 4; }))
        return 8;
    if (any([](const Spec& p) { return p.valign != 0; }))
        return 7;
    if (any([](const Spec& p) { return p.place != 0; }))
        return 6;
    if (shape == 2 || any([](const Spec& p) { return p.align != 0; }))
        return 4;
    if (!input.parts.empty() || (flags & 0x10))
        return 3;
    return 1;
}

// Six significant digits, exponent form outside 1e-4 .. 1e6, trailing zeros dropped.
std::string Number(double v)
{
    std::ostringstream out;
    // A global locale with a decimal comma or digit grouping would produce text that
    // ParseArrangement, which reads with the classic locale, could not take in.
    out.imbue(std::locale::classic());
    out.precision(6);
    out << v;
    return out.str();
}

} // namespace

// Writes the whole input in a fixed order and turns its MD5 digest into text. The order and width
// of the fields are part of the key: any change here gives other keys, and arrangements already
// stored are no longer found.
QString CompositeArrangement::ComputeKey(const INPUT& input, const TZorFrameSize& block, int count, int flags,
                                         double overlapX, double overlapY, const CompositeLabelSet& ownGroup,
                                         const TZorFrameSize& boardSize)
{
    const int version = KeyVersion(input, flags);
    KeyBytes k;
    k.Word(version);
    k.Word(std::int64_t(input.parts.size()));
    for (const PART_SPEC& p : input.parts) {
        k.Frame(p.frame);
        k.Word(std::int64_t(p.obstacles.size()));
        for (const TZorFrame& o : p.obstacles)
            k.Frame(o);
        k.Word(p.boardPlace);
        k.Word(p.grouped ? 1 : 0);
        k.Names(p.groupingNames);
        if (version >= 3) {
            k.Word(p.align);
            k.Word(p.place);
        }
        if (version >= 5)
            k.Word(p.bottomUp);
        if (version >= 7)
            k.Word(p.valign);
        if (version >= 10) {
            k.Word(p.firstRowCount);
            k.Word(p.lastRowCount);
        }
    }
    k.Word(std::int64_t(input.nameSets.size()));
    for (const auto& [key, names] : input.nameSets) {
        k.Word(key);
        k.Names(names);
    }
    k.Word(std::int64_t(input.groupRequirements.size()));
    for (const auto& [key, requirement] : input.groupRequirements) {
        k.Names(key);
        k.Word(requirement.a);
        k.Word(requirement.count);
        for (int index : requirement.parts)
            k.Word(index);
    }
    k.Word(std::int64_t(input.keyPairs.size()));
    for (const auto& [key, value] : input.keyPairs) {
        k.Word(key);
        k.Word(value);
    }
    k.Word(std::int64_t(input.keyValues.size()));
    for (const auto& [key, value] : input.keyValues) {
        // Exactly four bytes of the key are written, without a length or a closing zero.
        k.bytes.append(key.data(), 4);
        k.Word(value);
    }
    k.Double(input.scaleX);
    k.Double(input.scaleY);
    k.Double(input.offsetX);
    k.Double(input.offsetY);
    k.Size(block);
    k.Word(count);
    k.Word(flags);
    k.Names(ownGroup);
    k.Size(boardSize);
    if (version >= 3) {
        k.Double(overlapX);
        k.Double(overlapY);
    }
    CMD5 md5;
    md5.Update(k.bytes.constData(), size_t(k.bytes.size()));
    BYTE digest[16];
    md5.Final(digest);
    return QString::fromLatin1(GuidToKey(digest));
}

// Writes numbers separated by blanks, in the order ParseArrangement reads them; the two have to
// change together. Lengths keep six significant digits, so 12.3456789 comes back as 12.3457 and a
// stored result can differ slightly from the computed one.
QString CompositeArrangement::SerializeArrangement(const std::vector<PART_RESULT>& results)
{
    const bool ordered = std::any_of(results.begin(), results.end(), [](const PART_RESULT& r) { return !r.order.empty(); });
    std::string out;
    auto put = [&out](const std::string& value) {
        out += value;
        out += ' ';
    };
    auto frame = [&](const TZorFrame& f) {
        put(std::to_string(f.units));
        put(Number(f.cx));
        put(Number(f.cy));
        put(Number(f.width));
        put(Number(f.height));
        put(Number(f.rotation));
    };
    // The leading number tells the reader whether order lists follow. If one part has an order,
    // every part gets a list, if need be with a length of 0.
    put(ordered ? "2456500" : "2455206");
    put(std::to_string(results.size()));
    for (const PART_RESULT& r : results) {
        put(std::to_string(r.cellSize.units));
        put(Number(r.cellSize.width));
        put(Number(r.cellSize.height));
        put(std::to_string(r.cells.size()));
        for (const TZorFrame& c : r.cells)
            frame(c);
        if (ordered) {
            put(std::to_string(r.order.size()));
            for (int v : r.order)
                put(std::to_string(v));
        }
        put(r.hasBoard ? "1" : "0");
        frame(r.boardFrame);
    }
    return QString::fromLatin1(out.c_str());
}

// Reads the stored form strictly: an unknown marker, a missing number or a value out of range
// returns an empty vector, never a partial result. For an input with parts Start then sees the
// wrong number of entries and searches anew. Text after the last part is ignored.
std::vector<CompositeArrangement::PART_RESULT> CompositeArrangement::ParseArrangement(const QString& text)
{
    std::vector<PART_RESULT> results;
    if (text.isEmpty())
        return results;
    std::istringstream in(text.toLatin1().toStdString());
    in.imbue(std::locale::classic());
    // Counts are read into a wider type and checked against 0 to 65535 before narrowing, so a
    // damaged text cannot cause a negative or huge loop count.
    auto word = [&in](int& value) -> bool {
        long long v = 0;
        if (!(in >> v) || v < 0 || v > 0xFFFF)
            return false;
        value = int(v);
        return true;
    };
    auto units = [&in](int& value) -> bool {
        long long v = 0;
        if (!(in >> v) || v < 2 || v > 4)
            return false;
        value = int(v);
        return true;
    };
    auto frame = [&](TZorFrame& f) -> bool {
        return units(f.units) && bool(in >> f.cx >> f.cy >> f.width >> f.height >> f.rotation);
    };
    long long marker = 0;
    if (!(in >> marker) || (marker != 2455206 && marker != 2456500))
        return {};
    int count = 0;
    if (!word(count))
        return {};
    for (int i = 0; i < count; ++i) {
        PART_RESULT r;
        if (!units(r.cellSize.units) || !(in >> r.cellSize.width >> r.cellSize.height))
            return {};
        // The serialized form leaves this field out, so it is given a fixed value.
        r.cellSize.reserved = 0;
        int cells = 0;
        if (!word(cells))
            return {};
        for (int c = 0; c < cells; ++c) {
            TZorFrame f;
            if (!frame(f))
                return {};
            r.cells.push_back(f);
        }
        if (marker == 2456500) {
            int orders = 0;
            if (!word(orders))
                return {};
            for (int o = 0; o < orders; ++o) {
                long long v = 0;
                if (!(in >> v) || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                    return {};
                r.order.push_back(std::int32_t(v));
            }
        }
        long long board = 0;
        if (!(in >> board) || !frame(r.boardFrame))
            return {};
        r.hasBoard = board != 0;
        results.push_back(std::move(r));
    }
    return results;
}
