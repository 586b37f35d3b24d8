// Row editing shared by the dialogs whose grid is a list: rows held fixed (inherited from a wider
// scope) are never removed, and no row moves past one.
#pragma once

#include <functional>
#include <vector>

class QTableWidget;

namespace listgrid {

using RowIsFixed = std::function<bool(int row)>;

// Swaps two rows cell by cell, with their items' data and flags.
void SwapRows(QTableWidget* grid, int a, int b);
// Removes the current row unless it is fixed; true when a row went.
bool RemoveCurrentRow(QTableWidget* grid, const RowIsFixed& fixed);
// Moves the current row one up (step -1) or down (step 1) and keeps it current, unless it or the
// row it would pass is fixed or there is none; true when it moved.
bool MoveCurrentRow(QTableWidget* grid, int step, const RowIsFixed& fixed);
// Makes the last row current at column and opens its editor there.
void EditLastRow(QTableWidget* grid, int column);

// The grid's narrow fixed column at the left (the row header, without numbers) and its header row,
// in pixels; the header row is never lower than its font needs.
void SetFixedColumnAndRow(QTableWidget* grid, int columnWidth, int rowHeight);
// The columns share the grid's width in proportion to widths, as the grid's width changes; a
// hidden column takes no share. widths has one entry per column.
void StretchInProportion(QTableWidget* grid, std::vector<int> widths);
// The width a fixed column needs: width, or more when its header text would be cut.
int FitHeader(QTableWidget* grid, int column, int width);

} // namespace listgrid
