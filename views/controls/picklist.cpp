// The pick list: items, selection, scrolling, painting, mouse and keys.
#include "views/controls/picklist.h"

#include "platform/widgets/dialogunits.h"
#include "views/controls/variantlabel.h"
#include "views/controls/windowclass.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

bool CPickList::RegisterWindowClass()
{
    if (IsWindowClassNameRegistered(QStringLiteral("plenthPickListCtl")))
        return true;
    return RegisterWindowClassName(QStringLiteral("plenthPickListCtl"));
}

CPickList::CPickList(QWidget* parent, unsigned style, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_style(style)
{
    m_scrollBarWidth = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_gripWidth = m_scrollBarWidth;
    m_gripHeight = m_scrollBarWidth;
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (m_style & PLS_POPUP) {
        setMouseTracking(true);
        // A click picks an item without taking activation from the window the list serves; a
        // menu-style popup is never activated anyway and keeps its keys.
        setAttribute(Qt::WA_ShowWithoutActivating);
        if (isWindow() && windowType() != Qt::Popup)
            setWindowFlag(Qt::WindowDoesNotAcceptFocus);
    }
    if (m_style & PLS_SIZEGRIP)
        setMouseTracking(true);
}

CPickList::~CPickList() = default;

int CPickList::AddItem(const QString* text, bool greyed, bool select)
{
    Item item;
    item.separator = text == nullptr;
    item.text = text ? *text : QString();
    item.greyed = greyed;
    m_items.push_back(std::move(item));
    const int index = int(m_items.size()) - 1;
    if (select)
        m_selection = index;
    if (m_redraw)
        UpdateScrollBar();
    return index;
}

void CPickList::ResetContent()
{
    m_items.clear();
    m_topIndex = 0;
    m_selection = -1;
    if (m_redraw) {
        UpdateScrollBar();
        update();
    }
}

void CPickList::SetCurSel(int index)
{
    if (index < 0 || index >= GetCount() || index == m_selection)
        return;
    m_selection = index;
    emit SelChange();
    if (m_redraw)
        update();
}

void CPickList::SelectNext()
{
    for (int i = m_selection < 0 ? 0 : m_selection + 1; i < GetCount(); ++i)
        if (!m_items[i].separator) {
            m_selection = i;
            break;
        }
    ShowSelection();
}

void CPickList::SelectPrevious()
{
    for (int i = m_selection < 0 ? GetCount() - 1 : m_selection - 1; i >= 0; --i)
        if (!m_items[i].separator) {
            m_selection = i;
            break;
        }
    ShowSelection();
}

void CPickList::ShowSelection()
{
    if (m_selection >= 0)
        EnsureVisible(m_selection);
    if (m_redraw)
        update();
}

const VARIANT& CPickList::GetItemValue(int index) const
{
    static const Variant empty;
    return index >= 0 && index < GetCount() ? m_items[index].value : empty;
}

void CPickList::SetItemValue(int index, const VARIANT& value)
{
    if (index < 0 || index >= GetCount())
        return;
    CopyVariantOrThrow(&m_items[index].value, value);
}

QString CPickList::GetItemText(int index) const { return index >= 0 && index < GetCount() ? m_items[index].text : QString(); }

bool CPickList::IsSeparator(int index) const { return index >= 0 && index < GetCount() && m_items[index].separator; }

bool CPickList::IsGreyed(int index) const { return index >= 0 && index < GetCount() && m_items[index].greyed; }

int CPickList::GetLineHeight() const
{
    if (m_lineHeight < 0) {
        const QFontMetrics metrics(font());
        m_lineHeight = metrics.height() + metrics.leading();
    }
    return std::max(1, m_lineHeight);
}

void CPickList::SetLineHeight(int height)
{
    m_lineHeight = height;
    if (m_redraw)
        update();
}

QRect CPickList::GetItemRect(int index) const
{
    return QRect(0, (index - m_topIndex) * GetLineHeight(), width(), GetLineHeight());
}

int CPickList::VisibleLines() const { return height() / GetLineHeight(); }

void CPickList::SetTopIndex(int index)
{
    const int top = std::clamp(index, 0, std::max(0, GetCount() - VisibleLines()));
    if (top == m_topIndex)
        return;
    m_topIndex = top;
    if (m_redraw) {
        update();
        UpdateScrollBar();
    }
}

void CPickList::EnsureVisible(int index)
{
    const QRect rect = GetItemRect(index);
    if (rect.top() < 0)
        SetTopIndex(index);
    else if (rect.bottom() >= height())
        SetTopIndex(index + 1 - VisibleLines());
}

void CPickList::PageUp() { SetTopIndex(std::max(0, m_topIndex - VisibleLines() + 1)); }

void CPickList::PageDown() { SetTopIndex(std::min(GetCount(), m_topIndex + VisibleLines()) - 1); }

void CPickList::SetRedraw(bool on)
{
    m_redraw = on;
    if (on) {
        update();
        UpdateScrollBar();
    }
}

int CPickList::GetSelTextLength() const { return int(GetSelText().size()) + 1; }

QString CPickList::GetSelText() const { return GetItemText(m_selection); }

QRect CPickList::GripRect() const
{
    return QRect(width() - m_gripWidth, height() - m_gripHeight, m_gripWidth, m_gripHeight);
}

void CPickList::UpdateScrollBar()
{
    if (!m_scrollBar) {
        m_scrollBar = new QScrollBar(Qt::Vertical, this);
        m_scrollBar->hide();
        connect(m_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) {
            switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: SetTopIndex(m_topIndex + 1); break;
            case QAbstractSlider::SliderSingleStepSub: SetTopIndex(m_topIndex - 1); break;
            case QAbstractSlider::SliderPageStepAdd: PageDown(); break;
            case QAbstractSlider::SliderPageStepSub: PageUp(); break;
            case QAbstractSlider::SliderMove: SetTopIndex(m_scrollBar->sliderPosition()); break;
            default: break;
            }
            m_scrollBar->setSliderPosition(m_topIndex);
        });
    }
    const int barHeight = height() - ((m_style & PLS_SIZEGRIP) ? m_gripHeight : 0);
    m_scrollBar->setGeometry(width() - m_scrollBarWidth, 0, m_scrollBarWidth, std::max(0, barHeight));
    const int lines = VisibleLines();
    m_scrollBar->setRange(0, std::max(0, GetCount() - lines));
    m_scrollBar->setPageStep(std::max(1, lines));
    m_scrollBar->setValue(m_topIndex);
    m_scrollBarShown = GetCount() - 1 >= lines;
    m_scrollBar->setVisible(m_scrollBarShown);
}

int CPickList::ItemAt(QPoint point) const
{
    const int index = m_topIndex + point.y() / GetLineHeight();
    return index < GetCount() ? index : -1;
}

void CPickList::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QPalette& p = palette();
    painter.fillRect(event->rect(), p.color(QPalette::Base));
    painter.setFont(font());
    const int lineHeight = GetLineHeight();
    const int margin = GetDialogBaseUnits().width / 4;
    const int textRight = m_scrollBarShown ? width() - m_scrollBarWidth : width();
    for (int i = 0; i <= VisibleLines(); ++i) {
        const QRect line(0, i * lineHeight, width(), lineHeight);
        if (!line.intersects(event->rect()))
            continue;
        const int index = m_topIndex + i;
        if (index >= GetCount())
            break;
        const Item& item = m_items[index];
        if (item.separator) {
            const int y = line.top() + line.height() / 2;
            painter.setPen(p.color(QPalette::Shadow));
            painter.drawLine(0, y, textRight, y);
            continue;
        }
        QColor text = p.color(QPalette::Text);
        if (index == m_selection) {
            painter.fillRect(QRect(0, line.top(), textRight, line.height()), p.color(QPalette::Highlight));
            text = p.color(QPalette::HighlightedText);
        } else if (item.greyed) {
            text = p.color(QPalette::Disabled, QPalette::Text);
        }
        painter.setPen(text);
        const QRect textRect(margin, line.top(), textRight - 2 * margin, line.height());
        const QString shown = painter.fontMetrics().elidedText(item.text, Qt::ElideRight, textRect.width());
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    }
    if (m_style & PLS_SIZEGRIP) {
        const QRect grip = GripRect();
        if (m_scrollBarShown)
            painter.fillRect(grip, p.color(QPalette::Button));
        const QColor pens[4] = {p.color(QPalette::Dark), p.color(QPalette::Dark), p.color(QPalette::Light),
                                p.color(QPalette::Button)};
        const int groups = std::min(m_gripWidth, m_gripHeight) / 4;
        int offset = 0;
        for (int g = 0; g < groups; ++g)
            for (int k = 0; k < 4; ++k, ++offset) {
                painter.setPen(pens[k]);
                painter.drawLine(grip.left() + offset, grip.bottom(), grip.right(), grip.top() + offset);
            }
    }
}

void CPickList::resizeEvent(QResizeEvent*)
{
    if (m_scrollBar)
        UpdateScrollBar();
}

void CPickList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if ((m_style & PLS_SIZEGRIP) && GripRect().contains(event->pos())) {
        m_resizing = true;
        m_dragStart = event->globalPos();
        m_startRect = geometry();
        grabMouse();
        return;
    }
    const int index = ItemAt(event->pos());
    if (index < 0 || m_items[index].separator)
        return;
    SetCurSel(index);
    if (m_selection == index) {
        OnItemClick(index);
        emit ItemClicked();
    }
}

void CPickList::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int index = ItemAt(event->pos());
    if (index == m_selection) {
        OnItemDblClick(index);
        emit ItemDoubleClicked();
    }
}

void CPickList::mouseMoveEvent(QMouseEvent* event)
{
    if (m_resizing) {
        const QPoint moved = event->globalPos() - m_dragStart;
        const int w = std::max(m_gripWidth, m_startRect.width() + moved.x());
        const int h = std::max(m_gripHeight, m_startRect.height() + moved.y());
        setGeometry(QRect(m_startRect.topLeft(), QSize(w, h)));
        setCursor(Qt::SizeFDiagCursor);
        return;
    }
    setCursor((m_style & PLS_SIZEGRIP) && GripRect().contains(event->pos()) ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
    if (m_style & PLS_POPUP) {
        const int index = ItemAt(event->pos());
        if (index >= 0 && !m_items[index].separator)
            SetCurSel(index);
    }
}

void CPickList::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_resizing) {
        m_resizing = false;
        releaseMouse();
    }
}

void CPickList::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_PageUp: PageUp(); break;
    case Qt::Key_PageDown: PageDown(); break;
    case Qt::Key_Up: SelectPrevious(); break;
    case Qt::Key_Down: SelectNext(); break;
    case Qt::Key_Escape:
        if (m_resizing) {
            setGeometry(m_startRect);
            m_resizing = false;
            releaseMouse();
        }
        break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

void CPickList::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit FocusGained();
    update();
}

void CPickList::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    emit FocusLost();
    update();
}

void CPickList::OnItemClick(int) {}
void CPickList::OnItemDblClick(int) {}

void DDX_PickListText(DataExchange dx, CPickList* list, QString& text)
{
    if (dx == DataExchange::Save && list)
        text = list->GetSelText();
}
