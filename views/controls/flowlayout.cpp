/*
 * Arranges items in rows that wrap at the right edge. Measuring and placing share one pass,
 * DoLayout, which setGeometry runs with apply on and heightForWidth with apply off, so the height
 * promised for a width is the height the rows then take. The layout owns what is in m_items until
 * takeAt hands an item back to its caller.
 */
#include "views/controls/flowlayout.h"

#include <QWidget>

CFlowLayout::CFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpacing(hSpacing), m_vSpacing(vSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

CFlowLayout::~CFlowLayout()
{
    // takeAt answers null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void CFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* CFlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* CFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

// A height of zero will do, since the rows never look at the bottom edge.
int CFlowLayout::heightForWidth(int width) const { return DoLayout(QRect(0, 0, width, 0), false); }

QSize CFlowLayout::minimumSize() const
{
    // As narrow as the widest item: everything else wraps.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize CFlowLayout::sizeHint() const
{
    // One row of everything.
    int width = 0, height = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // Spacing goes between items only: widths 40 and 30 with a spacing of 6 give 76.
        width += (width ? m_hSpacing : 0) + hint.width();
        height = qMax(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return QSize(width + margins.left() + margins.right(), height + margins.top() + margins.bottom());
}

void CFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    DoLayout(rect, true);
}

int CFlowLayout::DoLayout(const QRect& rect, bool apply) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    // Items of one row share its height and are centred in it: measure the row, then place it.
    QList<QPair<QLayoutItem*, QSize>> row;
    auto placeRow = [&] {
        if (apply) {
            for (const auto& entry : row) {
                const QRect geometry = entry.first->geometry();
                // x comes from the first placing in the loop below; only y is corrected. An item
                // 20 high in a row 30 high moves down by 5.
                entry.first->setGeometry(QRect(QPoint(geometry.x(), y + (rowHeight - entry.second.height()) / 2), entry.second));
            }
        }
        row.clear();
    };
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        // An item wider than the area is cut to it; the floor of 1 holds when the margins use up
        // the whole width.
        const QSize hint = item->sizeHint().boundedTo(QSize(qMax(1, area.width()), QWIDGETSIZE_MAX));
        // QRect::right() is x + width - 1, hence the + 1: in an area 100 wide starting at 0, an
        // item 40 wide at 60 still fits. An item at the left edge never wraps.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            placeRow();
            x = area.x();
            y += rowHeight + m_vSpacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        row.append(qMakePair(item, hint));
        x += hint.width() + m_hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    placeRow();
    // y already contains the top margin through area, so only the bottom one is added.
    return y + rowHeight - rect.y() + margins.bottom();
}
