// Row editing shared by the dialogs whose grid is a list: rows held fixed (inherited from a wider
// scope) are never removed, and no row moves past one.
#pragma once

#include <functional>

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

} // namespace listgrid
