// The title tip: measured in the cell's font, placed over the cell, hidden when the mouse leaves.
#include "views/controls/titletip.h"

#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

// Shows a cell's full text in a frameless window over the cell, provided the text doesn't fit
// there. Both Show forms end in ShowInFont, which measures the text, places the window and
// installs the tip as an event filter on the whole application. The filter then hides the tip on a
// key, a press, the wheel, deactivation or a move out of the hover rectangle, and Hide removes the
// filter again. Mouse events that reach the tip itself are resent to the widget beneath once it
// has hidden.
CTitleTip::CTitleTip(QWidget* grid)
    : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput), m_grid(grid)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setPalette(QPalette(QApplication::palette().color(QPalette::ToolTipBase)));
    hide();
}

QWidget* CTitleTip::Client() const
{
    // A CGridCtrl takes its client coordinates from its viewport, not its outer frame; any other
    // widget serves as its own client.
    auto* grid = qobject_cast<CGridCtrl*>(m_grid);
    return grid ? grid->viewport() : m_grid;
}

void CTitleTip::Show(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect)
{
    ShowInFont(titleRect, text, offset, hoverRect, m_grid->font());
}

void CTitleTip::Show(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect,
                     const QFont& font)
{
    ShowInFont(titleRect, text, offset, hoverRect, font);
}

void CTitleTip::ShowInFont(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect,
                           const QFont& font)
{
    if (titleRect.isEmpty())
        return;
    // This is stored before the checks below, so a tip already on screen gets the new hover area
    // while keeping its text and place.
    m_hoverRect = hoverRect ? *hoverRect : titleRect;
    if (isVisible() || !QApplication::focusWidget())
        return;
    m_font = font;
    const QString shown = QStringLiteral(" ") + text + QStringLiteral(" ");
    const QFontMetrics metrics(m_font);
    const int textWidth = metrics.horizontalAdvance(shown);
    // right() is the last pixel inside, hence the + 1. For a title at left 10, width 100 and
    // offset 2, a text width of 90 gives 108 >= 104 and no tip; 95 gives 108 >= 109, which fails,
    // so a tip 97 wide appears.
    if (titleRect.right() + 1 - offset >= titleRect.left() + offset + textWidth + offset)
        return;
    m_text = shown;
    m_titleRect = titleRect;
    const QPoint topLeft = Client()->mapToGlobal(QPoint(titleRect.left() + offset, titleRect.top()));
    setGeometry(QRect(topLeft, QSize(offset + textWidth, titleRect.height())));
    show();
    raise();
    // Moves outside the tip go to other widgets, so only a filter on the application sees them
    // all.
    qApp->installEventFilter(this);
}

void CTitleTip::Hide()
{
    if (!isVisible())
        return;
    qApp->removeEventFilter(this);
    hide();
}

void CTitleTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor ink = QApplication::palette().color(QPalette::ToolTipText);
    painter.setPen(ink);
    // A one-pixel outline reaches one pixel beyond the rectangle's size, so it is shrunk to keep
    // the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setFont(m_font);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_text);
}

void CTitleTip::PassOn(QMouseEvent* event)
{
    const QPoint global = event->globalPos();
    // Hiding comes first so that widgetAt finds the widget below and the resent event doesn't pass
    // through this filter.
    Hide();
    QWidget* target = QApplication::widgetAt(global);
    if (!target || target == this)
        target = Client();
    QMouseEvent passed(event->type(), target->mapFromGlobal(global), global, event->button(), event->buttons(),
                       event->modifiers());
    QApplication::sendEvent(target, &passed);
}

void CTitleTip::mousePressEvent(QMouseEvent* event) { PassOn(event); }

void CTitleTip::mouseReleaseEvent(QMouseEvent* event) { PassOn(event); }

void CTitleTip::mouseDoubleClickEvent(QMouseEvent* event) { PassOn(event); }

void CTitleTip::mouseMoveEvent(QMouseEvent* event)
{
    if (m_hoverRect.contains(Client()->mapFromGlobal(event->globalPos())))
        return;
    PassOn(event);
}

void CTitleTip::keyPressEvent(QKeyEvent* event)
{
    Hide();
    // The received event belongs to its sender, so the queue gets a copy of its own to deliver and
    // delete.
    QCoreApplication::postEvent(m_grid, new QKeyEvent(event->type(), event->key(), event->modifiers(), event->text(),
                                                      event->isAutoRepeat(), ushort(event->count())));
}

bool CTitleTip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        if (!m_hoverRect.contains(Client()->mapFromGlobal(move->globalPos())))
            Hide();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        Hide();
        break;
    case QEvent::ApplicationDeactivate:
        Hide();
        break;
    default:
        break;
    }
    // The filter only watches: each event still reaches its receiver.
    return false;
}
