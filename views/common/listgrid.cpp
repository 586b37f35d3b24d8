// Row editing and the layout of the grids the dialogs use as lists.
#include "views/common/listgrid.h"

#include <QEvent>
#include <QHeaderView>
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

namespace {

// Keeps the columns' shares of the viewport's width as the viewport is resized.
class ProportionalColumns : public QObject {
public:
    ProportionalColumns(QTableWidget* grid, std::vector<int> widths)
        : QObject(grid), m_grid(grid), m_viewport(grid->viewport()), m_widths(std::move(widths))
    {
        m_viewport->installEventFilter(this);
        Apply();
    }

    // The viewport is compared as remembered: while the grid is being destroyed its children
    // still send events, and the grid is no longer a scroll area to ask.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Resize)
            Apply();
        return false;
    }

private:
    void Apply()
    {
        const int columns = std::min(int(m_widths.size()), m_grid->columnCount());
        int total = 0;
        int last = -1;
        for (int c = 0; c < columns; ++c) {
            if (!m_grid->isColumnHidden(c) && m_widths[std::size_t(c)] > 0) {
                total += m_widths[std::size_t(c)];
                last = c;
            }
        }
        const int available = m_grid->viewport()->width();
        if (total <= 0 || available <= 0)
            return;
        int used = 0;
        for (int c = 0; c < columns; ++c) {
            if (m_grid->isColumnHidden(c) || m_widths[std::size_t(c)] <= 0)
                continue;
            // The last column takes what rounding left, so the columns fill the grid exactly.
            const int width = c == last ? available - used : available * m_widths[std::size_t(c)] / total;
            m_grid->setColumnWidth(c, width);
            used += width;
        }
    }

    QTableWidget* m_grid;
    QWidget* m_viewport;
    std::vector<int> m_widths;
};

} // namespace

void SetFixedColumnAndRow(QTableWidget* grid, int columnWidth, int rowHeight)
{
    QHeaderView* rows = grid->verticalHeader();
    rows->show();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setFixedWidth(columnWidth);
    // Rows show no numbers: each new row gets an empty header.
    const auto blank = [grid](int first, int last) {
        for (int row = first; row <= last; ++row) {
            if (!grid->verticalHeaderItem(row))
                grid->setVerticalHeaderItem(row, new QTableWidgetItem(QString()));
        }
    };
    if (grid->rowCount() > 0)
        blank(0, grid->rowCount() - 1);
    QObject::connect(grid->model(), &QAbstractItemModel::rowsInserted, grid,
                     [blank](const QModelIndex&, int first, int last) { blank(first, last); });
    QHeaderView* columns = grid->horizontalHeader();
    columns->setFixedHeight(std::max(rowHeight, columns->fontMetrics().height() + 4));
}

void StretchInProportion(QTableWidget* grid, std::vector<int> widths)
{
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setStretchLastSection(false);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    new ProportionalColumns(grid, std::move(widths));
}

int FitHeader(QTableWidget* grid, int column, int width)
{
    return std::max(width, grid->horizontalHeader()->sectionSizeHint(column));
}

} // namespace listgrid
