// The grid's side of drag and drop: text dropped into cells, the announcement of a drag and its
// picture.
#include "views/controls/gridctrl.h"

#include "views/controls/griddroptarget.h"

#include <QApplication>
#include <QBitmap>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>

namespace {

// Control held means copy, anything else means move. The enter and move handlers both answer
// through this, so a key pressed while hovering changes the action at the next move.
Qt::DropAction EffectFor(Qt::KeyboardModifiers keys)
{
    return (keys & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

// Begins the hover: finds the cell, marks it with GVIS_DROPHILITED and repaints it at once. Fixed
// cells are excluded from the search, so over them the result is Qt::IgnoreAction.
Qt::DropAction CGridCtrl::OnGridDragEnter(const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_bDragAndDrop || !mime || !mime->hasText())
        return Qt::IgnoreAction;
    const CCellID cell = GetCellFromPoint(point, false);
    // Stored before the checks, so that a cell left over from an earlier drag cannot remain the
    // target. OnGridDrop tests editability again for this reason.
    m_idDragOver = cell;
    if (!IsValid(cell) || !IsCellEditable(cell))
        return Qt::IgnoreAction;
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
    DrawCellNow(cell.row, cell.col);
    return EffectFor(keys);
}

Qt::DropAction CGridCtrl::OnGridDragOver(const QMimeData* mime, Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_bDragAndDrop || !m_bEditable || !mime || !mime->hasText())
        return Qt::IgnoreAction;
    const CCellID cell = GetCellFromPoint(point, false);
    if (!IsValid(cell) || cell.row < m_nFixedRows || cell.col < m_nFixedCols) {
        // The highlight is taken off before the id is reset, because OnGridDragLeave finds the
        // cell to clear through m_idDragOver.
        OnGridDragLeave();
        m_idDragOver = CCellID();
        return Qt::IgnoreAction;
    }
    if (!IsCellEditable(cell))
        return Qt::IgnoreAction;
    // Work is done only when the pointer reaches another cell; further moves inside the same cell
    // cause no repaint.
    if (cell != m_idDragOver) {
        OnGridDragLeave();
        m_idDragOver = cell;
        SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_DROPHILITED);
        DrawCellNow(cell.row, cell.col);
    }
    return EffectFor(keys);
}

// Clears the highlight but leaves m_idDragOver as it is. OnGridDrop depends on that, since it
// still needs the cell after calling this.
void CGridCtrl::OnGridDragLeave()
{
    if (!IsValid(m_idDragOver))
        return;
    SetItemState(m_idDragOver.row, m_idDragOver.col,
                 GetItemState(m_idDragOver.row, m_idDragOver.col) & ~DWORD(GVIS_DROPHILITED));
    DrawCellNow(m_idDragOver.row, m_idDragOver.col);
}

// The target is the cell remembered while hovering; the proposed action and the drop point are not
// used.
bool CGridCtrl::OnGridDrop(const QMimeData* mime, Qt::DropAction, QPoint)
{
    if (!m_bDragAndDrop || !IsCellEditable(m_idDragOver))
        return false;
    m_MouseMode = MOUSE_NOTHING;
    OnGridDragLeave();
    return PasteTextToGrid(m_idDragOver.row, m_idDragOver.col, mime);
}

// Reports the top left cell of the selected range, which need not be the cell where the drag
// began.
void CGridCtrl::NotifyBeginDrag()
{
    const CCellRange range = GetSelectedCellRange();
    SendNotify(GVN_BEGINDRAG, range.minRow, range.minCol);
}

// Draws the current cell off screen. Without a valid cell or with an empty rectangle the pixmap is
// null and *size is left untouched.
QPixmap CGridCtrl::CreateDragImage(QSize* size)
{
    if (!IsValid(m_idCurrentCell))
        return QPixmap();
    QRect rect;
    GetCellRect(m_idCurrentCell.row, m_idCurrentCell.col, &rect);
    if (rect.isEmpty())
        return QPixmap();
    const QColor background = Colour(isEnabled() ? m_crTextBk : m_crTextBkDisabled);
    QPixmap image(rect.size());
    image.fill(background);
    {
        // The inner block ends the painter before setMask, which must not run while the pixmap is
        // being painted on.
        QPainter painter(&image);
        DrawCell(painter, m_idCurrentCell.row, m_idCurrentCell.col, QRect(QPoint(0, 0), rect.size()));
    }
    // The cell's background stays out of the picture: only its text and lines follow the pointer.
    image.setMask(image.createMaskFromColor(background, Qt::MaskInColor));
    if (size)
        *size = rect.size();
    return image;
}

void CGridCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_pDropTarget || !m_pDropTarget->IsRegistered())
        return;
    const Qt::DropAction effect = OnGridDragEnter(event->mimeData(), event->keyboardModifiers(), event->pos());
    // The drag is accepted as long as it carries text, so that moving on to an editable cell is seen.
    if (m_bDragAndDrop && event->mimeData()->hasText())
        event->accept();
    if (effect != Qt::IgnoreAction)
        event->setDropAction(effect);
}

void CGridCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    const Qt::DropAction effect = OnGridDragOver(event->mimeData(), event->keyboardModifiers(), event->pos());
    // Refusing one position does not end the drag: the next move is judged afresh.
    if (effect == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(effect);
    event->accept();
}

void CGridCtrl::dragLeaveEvent(QDragLeaveEvent*) { OnGridDragLeave(); }

void CGridCtrl::dropEvent(QDropEvent* event)
{
    const Qt::DropAction effect =
        (event->keyboardModifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    if (OnGridDrop(event->mimeData(), effect, event->pos())) {
        // The grid's own answer, as while hovering, not the action the source proposed.
        event->setDropAction(effect);
        event->accept();
    } else
        event->ignore();
}
