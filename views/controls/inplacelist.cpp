// The choice list editor: a popup pick list below the cell with hot tracking.
#include "views/controls/inplacelist.h"

#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

CInPlaceList::CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD, UINT, int row, int col,
                           const VariantLabels& choices, const VARIANT& initial, UINT)
    : CPickList(grid, PLS_POPUP, Qt::Popup | Qt::FramelessWindowHint), m_grid(grid), m_valueList(true)
{
    m_row = row;
    m_col = col;
    grid->ListenToEditor(this);
    QStringList labels;
    for (const VariantLabel& choice : choices)
        labels << choice.label;
    Open(rect, labels);
    SetRedraw(false);
    for (const VariantLabel& choice : choices) {
        const int index = AddItem(choice.label);
        SetItemValue(index, choice.value);
        if (m_initialSelection < 0 && SameVariant(choice.value, initial))
            m_initialSelection = index;
    }
    SetRedraw(true);
    if (m_initialSelection >= 0)
        SetCurSel(m_initialSelection);
}

CInPlaceList::CInPlaceList(CGridCtrl* grid, const QRect& rect, DWORD, UINT, int row, int col, const QStringList& labels,
                           const QString& initial, UINT)
    : CPickList(grid, PLS_POPUP, Qt::Popup | Qt::FramelessWindowHint), m_grid(grid), m_valueList(false)
{
    m_row = row;
    m_col = col;
    grid->ListenToEditor(this);
    Open(rect, labels);
    SetRedraw(false);
    for (const QString& label : labels) {
        const int index = AddItem(label);
        SetItemValue(index, Variant(label));
        if (m_initialSelection < 0 && label == initial)
            m_initialSelection = index;
    }
    SetRedraw(true);
    if (m_initialSelection >= 0)
        SetCurSel(m_initialSelection);
}

void CInPlaceList::Open(const QRect& cell, const QStringList& labels)
{
    setFont(m_grid->GetGridFont());
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QString& label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int listWidth = widest + 2 * metrics.horizontalAdvance(QLatin1Char(' ')) +
                          QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint topLeft = m_grid->viewport()->mapToGlobal(cell.bottomLeft() + QPoint(0, 1));
    setGeometry(QRect(topLeft, QSize(std::max(cell.width(), listWidth), 4 * cell.height())));
    show();
    setFocus(Qt::PopupFocusReason);
    m_created = true;
}

void CInPlaceList::OnItemClick(int) { EndWithKey(GVC_RETURN); }

void CInPlaceList::EndWithKey(UINT key)
{
    m_endKey = key;
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_reported)
        return;
    m_reported = true;
    GridItem result;
    result.row = m_row;
    result.col = m_col;
    result.lParam = m_endKey;
    const int selection = GetCurSel();
    if (m_endKey == GVC_ESCAPE && m_initialSelection < 0) {
        // Esc cancels: a cell whose value is none of the choices keeps it, whatever the
        // pointer passed over.
        result.mask = GVIF_PARAM;
    } else if (m_valueList) {
        result.mask = GVIF_VALUE | GVIF_PARAM;
        if (selection >= 0)
            CopyVariantOrThrow(&result.value, GetItemValue(selection));
        result.textAbsent = true;
    } else {
        result.mask = GVIF_TEXT | GVIF_PARAM;
        Variant text;
        if (selection >= 0 && SUCCEEDED(VariantChangeType(&text, &GetItemValue(selection), 0, VT_BSTR))) {
            result.strText = BstrToQString(text.bstrVal);
            result.textAbsent = false;
        }
    }
    hide();
    m_grid->setFocus(Qt::OtherFocusReason);
    emit m_signals.EndEdit(result);
    deleteLater();
}

bool CInPlaceList::event(QEvent* e)
{
    // Tab and Shift+Tab end the edit; they must not move the focus within the popup first.
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return CPickList::event(e);
}

void CInPlaceList::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: EndWithKey(GVC_LEFT); return;
    case Qt::Key_Right: EndWithKey(GVC_RIGHT); return;
    case Qt::Key_PageUp:
        if (ctrl)
            EndWithKey(GVC_PRIOR);
        else
            PageUp();
        return;
    case Qt::Key_PageDown:
        if (ctrl)
            EndWithKey(GVC_NEXT);
        else
            PageDown();
        return;
    case Qt::Key_Up:
        if (ctrl)
            EndWithKey(GVC_UP);
        else
            SelectPrevious();
        return;
    case Qt::Key_Down:
        if (ctrl)
            EndWithKey(GVC_DOWN);
        else
            SelectNext();
        return;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_endModifiers = event->key() == Qt::Key_Backtab ? (event->modifiers() | Qt::ShiftModifier) : event->modifiers();
        EndWithKey(GVC_TAB);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWithKey(ctrl ? GVC_LINEFEED : GVC_RETURN); return;
    case Qt::Key_Escape:
        if (m_initialSelection >= 0)
            SetCurSel(m_initialSelection);
        EndWithKey(GVC_ESCAPE);
        return;
    default: CPickList::keyPressEvent(event); return;
    }
}

void CInPlaceList::focusOutEvent(QFocusEvent* event)
{
    CPickList::focusOutEvent(event);
    EndEdit();
}

void CInPlaceList::hideEvent(QHideEvent* event)
{
    // A popup closes when the user clicks elsewhere: that is the list losing the focus.
    CPickList::hideEvent(event);
    EndEdit();
}
