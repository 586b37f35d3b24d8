// The menu list: items, selection by value, painting and the popup menu.
#include "views/controls/menulist.h"

#include "platform/com/errorinfo.h"
#include "views/controls/windowclass.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QStylePainter>
#include <QWheelEvent>
#include <algorithm>

// Keeps pairs of a value and its text, draws the chosen pair's text in a box, and offers the items
// in a popup menu. Selection goes by value: a menu choice and a caller's SetValue both look the
// value up with SameVariant, and the first matching item wins. The selection is a copy of that
// item, not an index, so inserting or sorting items leaves it valid. ItemChosen comes from
// ShowMenu alone, so a selection set from code is silent. The DDX functions at the end carry
// values between a dialog's members and the list.
bool CMenuList::RegisterWindowClass()
{
    if (IsWindowClassNameRegistered(QStringLiteral("plenthMenuListCtl")))
        return true;
    return RegisterWindowClassName(QStringLiteral("plenthMenuListCtl"));
}

CMenuList::CMenuList(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background first with this attribute, so paintEvent has to cover the
    // whole widget; its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CMenuList::~CMenuList() = default;

void CMenuList::AddItem(const VARIANT& value, const QString& text, bool select)
{
    InsertItem(int(m_items.size()), value, text, select);
}

void CMenuList::InsertItem(int index, const VARIANT& value, const QString& text, bool select)
{
    // Out-of-range positions are pulled in: with 3 items, 10 becomes 3 and appends, while -2
    // becomes 0.
    index = std::clamp(index, 0, int(m_items.size()));
    m_items.insert(m_items.begin() + index, VariantLabel(value, text));
    if (select)
        m_selection = std::make_unique<VariantLabel>(m_items[index]);
}

void CMenuList::ResetContent()
{
    m_items.clear();
    m_selection.reset();
    update();
}

void CMenuList::SortItems()
{
    // std::sort is not stable, so labels that differ only in case may end up in either order.
    std::sort(m_items.begin(), m_items.end(), [](const VariantLabel& a, const VariantLabel& b) {
        return a.label.compare(b.label, Qt::CaseInsensitive) < 0;
    });
}

Variant CMenuList::GetValue() const { return m_selection ? m_selection->value : Variant(); }

int CMenuList::GetIntValue() const
{
    if (!m_selection)
        return 0;
    // A VT_INT value is read directly; other types go through a conversion into a separate
    // variant, so the stored selection keeps its type.
    if (m_selection->value.vt == VT_INT)
        return m_selection->value.intVal;
    Variant out;
    const HRESULT hr = VariantChangeType(&out, &m_selection->value, 0, VT_INT);
    if (FAILED(hr))
        throw ComError(hr);
    return out.intVal;
}

Variant MenuIntValue(int value)
{
    Variant v;
    v.vt = VT_INT;
    v.intVal = value;
    return v;
}

void CMenuList::SetIntValue(int value)
{
    SetValue(MenuIntValue(value));
}

QString CMenuList::GetItemText(const VARIANT& value) const
{
    for (const VariantLabel& item : m_items)
        if (SameVariant(item.value, value))
            return item.label;
    return QString();
}

void CMenuList::SetValue(const VARIANT& value)
{
    for (const VariantLabel& item : m_items)
        if (SameVariant(item.value, value)) {
            m_selection = std::make_unique<VariantLabel>(item);
            update();
            return;
        }
    // Reached when no item matches: an empty value clears the selection, while another unknown
    // value leaves it as it was.
    if (value.vt == VT_EMPTY) {
        m_selection.reset();
        update();
    }
}

void CMenuList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QRect rect = this->rect();
    painter.fillRect(rect, QColor(0x40, 0x40, 0x40));
    rect.adjust(1, 1, -2, -2);
    painter.fillRect(rect, isEnabled() ? QColor(0xFF, 0xFF, 0xFF) : QColor(0xC2, 0xC2, 0xC2));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
    if (m_selection) {
        painter.setPen(Qt::black);
        painter.setFont(font());
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, m_selection->label);
    }
}

void CMenuList::ShowMenu()
{
    // A lone item that is already selected leaves nothing to choose, so no menu opens and
    // ItemChosen is not emitted.
    if (m_items.size() == 1 && m_selection && SameVariant(m_items[0].value, m_selection->value))
        return;
    QMenu menu(this);
    for (size_t i = 0; i < m_items.size(); ++i) {
        QAction* action = menu.addAction(m_items[i].label);
        // Stored one higher than the index: data that is missing reads as 0, becomes -1 below and
        // is rejected, while item 0 carries 1.
        action->setData(int(i) + 1);
        action->setCheckable(true);
        action->setChecked(m_selection && SameVariant(m_items[i].value, m_selection->value));
    }
    QAction* chosen = menu.exec(mapToGlobal(QPoint(1, 1)));
    if (!chosen)
        return;
    const int index = chosen->data().toInt() - 1;
    // The menu runs its own event loop, during which the items can change, so the index is checked
    // against the present list.
    if (index < 0 || index >= int(m_items.size()))
        return;
    const Variant value = m_items[index].value;
    SetValue(value);
    emit ItemChosen();
}

void CMenuList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ShowMenu();
}

void CMenuList::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        // Accepting the arrow keys here keeps them from travelling on to the parent widget.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CMenuList::wheelEvent(QWheelEvent* event) { event->accept(); }

void CMenuList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CMenuList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void CMenuList::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        update();
}

void DDX_MenuList(DataExchange dx, CMenuList* list, Variant& value)
{
    if (dx == DataExchange::Save)
        value = list->GetValue();
    else
        list->SetValue(value);
}

void DDX_MenuListIndex(DataExchange dx, CMenuList* list, int& value)
{
    if (dx == DataExchange::Save)
        value = list->GetIntValue();
    else
        list->SetIntValue(value);
}
