// The splitter grid: rows in one vertical splitter, each row a horizontal splitter whose column
// widths follow one another.
#include "app/mysplitterwnd.h"

#include "platform/registry/profile.h"

#include <QSplitter>
#include <QVBoxLayout>

CMySplitterWnd::CMySplitterWnd(int rows, int columns, int id, QWidget* parent)
    : QWidget(parent)
    , m_id(id)
    , m_rows(size_t(qMax(1, rows)))
    , m_columns(size_t(qMax(1, columns)))
    , m_outer(new QSplitter(Qt::Vertical, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);
    for (size_t r = 0; r < m_rows.size(); ++r) {
        auto* row = new QSplitter(Qt::Horizontal, m_outer);
        for (size_t c = 0; c < m_columns.size(); ++c)
            row->addWidget(new QWidget(row));
        connect(row, &QSplitter::splitterMoved, this, &CMySplitterWnd::ColumnMoved);
        m_outer->addWidget(row);
    }
}

CMySplitterWnd::~CMySplitterWnd() = default;

QSplitter* CMySplitterWnd::RowSplitter(int row) const { return static_cast<QSplitter*>(m_outer->widget(row)); }

void CMySplitterWnd::SetPane(int row, int column, QWidget* widget)
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount() || !widget)
        return;
    QSplitter* split = RowSplitter(row);
    QWidget* old = split->replaceWidget(column, widget);
    delete old;
    // The splitter gives the pane its placeholder's visibility, which is "hidden" while the
    // splitter itself is not shown yet: a pane shows with its splitter.
    widget->setHidden(false);
}

QWidget* CMySplitterWnd::GetPane(int row, int column) const
{
    if (row < 0 || row >= GetRowCount() || column < 0 || column >= GetColumnCount())
        return nullptr;
    return RowSplitter(row)->widget(column);
}

void CMySplitterWnd::SetRowInfo(int row, int ideal, int minimum)
{
    if (row >= 0 && row < GetRowCount())
        m_rows[size_t(row)] = {ideal, minimum};
}

void CMySplitterWnd::SetColumnInfo(int column, int ideal, int minimum)
{
    if (column >= 0 && column < GetColumnCount())
        m_columns[size_t(column)] = {ideal, minimum};
}

void CMySplitterWnd::GetRowInfo(int row, int& current, int& minimum) const
{
    current = minimum = 0;
    if (row < 0 || row >= GetRowCount())
        return;
    const QList<int> sizes = m_outer->sizes();
    current = isVisible() && row < sizes.size() ? sizes[row] : m_rows[size_t(row)].ideal;
    minimum = m_rows[size_t(row)].minimum;
}

void CMySplitterWnd::GetColumnInfo(int column, int& current, int& minimum) const
{
    current = minimum = 0;
    if (column < 0 || column >= GetColumnCount())
        return;
    const QList<int> sizes = RowSplitter(0)->sizes();
    current = isVisible() && column < sizes.size() ? sizes[column] : m_columns[size_t(column)].ideal;
    minimum = m_columns[size_t(column)].minimum;
}

bool CMySplitterWnd::LoadLayout(const QString& section)
{
    for (int r = 0; r < GetRowCount(); ++r) {
        const int size = int(GetProfileInt(section, QStringLiteral("Row%1 Size").arg(r), -1));
        const int minimum = int(GetProfileInt(section, QStringLiteral("Row%1 Minumum").arg(r), -1));
        if (size == -1 || minimum == -1)
            return false;
        SetRowInfo(r, size, minimum);
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        const int size = int(GetProfileInt(section, QStringLiteral("Col%1 Size").arg(c), -1));
        const int minimum = int(GetProfileInt(section, QStringLiteral("Col%1 Minumum").arg(c), -1));
        if (size == -1 || minimum == -1)
            return false;
        SetColumnInfo(c, size, minimum);
    }
    return true;
}

void CMySplitterWnd::SaveLayout(const QString& section) const
{
    for (int r = 0; r < GetRowCount(); ++r) {
        int current = 0, minimum = 0;
        GetRowInfo(r, current, minimum);
        WriteProfileInt(section, QStringLiteral("Row%1 Size").arg(r), current);
        WriteProfileInt(section, QStringLiteral("Row%1 Minumum").arg(r), minimum);
    }
    for (int c = 0; c < GetColumnCount(); ++c) {
        int current = 0, minimum = 0;
        GetColumnInfo(c, current, minimum);
        WriteProfileInt(section, QStringLiteral("Col%1 Size").arg(c), current);
        WriteProfileInt(section, QStringLiteral("Col%1 Minumum").arg(c), minimum);
    }
}

int CMySplitterWnd::GetSplitterBarSize() const { return m_outer->handleWidth(); }

void CMySplitterWnd::RecalcLayout()
{
    QList<int> heights;
    for (const Info& r : m_rows)
        heights << r.ideal;
    m_outer->setSizes(heights);
    QList<int> widths;
    for (const Info& c : m_columns)
        widths << c.ideal;
    for (int r = 0; r < GetRowCount(); ++r) {
        QSplitter* row = RowSplitter(r);
        row->setMinimumHeight(m_rows[size_t(r)].minimum);
        for (int c = 0; c < GetColumnCount(); ++c)
            row->widget(c)->setMinimumWidth(m_columns[size_t(c)].minimum);
        row->setSizes(widths);
    }
    if (parentWidget())
        emit Notify(this, m_id, 1);
}

void CMySplitterWnd::ColumnMoved()
{
    // Columns span all rows, as in a splitter grid.
    if (m_syncing)
        return;
    auto* moved = qobject_cast<QSplitter*>(sender());
    if (!moved)
        return;
    m_syncing = true;
    const QList<int> widths = moved->sizes();
    for (int r = 0; r < GetRowCount(); ++r) {
        if (RowSplitter(r) != moved)
            RowSplitter(r)->setSizes(widths);
    }
    m_syncing = false;
}
