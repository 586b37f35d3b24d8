// The title tip: measured in the cell's font, placed over the cell, hidden when the mouse leaves.
#include "views/controls/titletip.h"

#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

CTitleTip::CTitleTip(QWidget* grid) : QWidget(grid, Qt::ToolTip | Qt::FramelessWindowHint), m_grid(grid)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAutoFillBackground(true);
    setPalette(QPalette(QApplication::palette().color(QPalette::ToolTipBase)));
    hide();
}

void CTitleTip::Show(const QRect& titleRect, const QString& text, int offset, const QRect* hoverRect,
                     const QFont& font)
{
    if (titleRect.isEmpty())
        return;
    m_hoverRect = hoverRect ? *hoverRect : titleRect;
    if (isVisible() || !QApplication::focusWidget())
        return;
    m_font = font == QFont() ? m_grid->font() : font;
    const QString shown = QStringLiteral(" ") + text + QStringLiteral(" ");
    const QFontMetrics metrics(m_font);
    const int textWidth = metrics.horizontalAdvance(shown);
    if (titleRect.right() + 1 - offset >= titleRect.left() + offset + textWidth + offset)
        return;
    m_text = shown;
    m_titleRect = titleRect;
    QWidget* client = qobject_cast<CGridCtrl*>(m_grid) ? static_cast<CGridCtrl*>(m_grid)->viewport() : m_grid;
    const QPoint topLeft = client->mapToGlobal(QPoint(titleRect.left() + offset, titleRect.top()));
    setGeometry(QRect(topLeft, QSize(offset + textWidth, titleRect.height())));
    show();
    raise();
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
    painter.setFont(m_font);
    painter.setPen(QApplication::palette().color(QPalette::ToolTipText));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

bool CTitleTip::eventFilter(QObject*, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        auto* move = static_cast<QMouseEvent*>(event);
        QWidget* client = qobject_cast<CGridCtrl*>(m_grid) ? static_cast<CGridCtrl*>(m_grid)->viewport() : m_grid;
        if (!m_hoverRect.contains(client->mapFromGlobal(move->globalPos())))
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
    return false;
}
