#include "views/listgrid.h"

#include <QTableWidget>
#include <algorithm>

namespace listgrid {

void SwapRows(QTableWidget* grid, int a, int b)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        QTableWidgetItem* first = grid->takeItem(a, c);
        QTableWidgetItem* second = grid->takeItem(b, c);
        grid->setItem(a, c, second);
        grid->setItem(b, c, first);
    }
}

bool RemoveCurrentRow(QTableWidget* grid, const RowIsFixed& fixed)
{
    const int row = grid->currentRow();
    if (row < 0 || fixed(row))
        return false;
    grid->removeRow(row);
    return true;
}

bool MoveCurrentRow(QTableWidget* grid, int step, const RowIsFixed& fixed)
{
    const int row = grid->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= grid->rowCount() || fixed(row) || fixed(other))
        return false;
    const int column = std::max(0, grid->currentColumn());
    SwapRows(grid, row, other);
    grid->setCurrentCell(other, column);
    return true;
}

void EditLastRow(QTableWidget* grid, int column)
{
    const int row = grid->rowCount() - 1;
    grid->setCurrentCell(row, column);
    grid->editItem(grid->item(row, column));
}

} // namespace listgrid
