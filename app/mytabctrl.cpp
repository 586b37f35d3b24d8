// Flat painting of the tab bar: face-coloured strip and tabs, borders in the active-border colour.
#include "app/mytabctrl.h"

#include <QPainter>
#include <QPalette>

CMyTabCtrl::~CMyTabCtrl() = default;

// Qt's own tab painting is replaced entirely. The strip is filled first, then the body frame, then
// the tabs on top, since later strokes cover earlier ones.
void CMyTabCtrl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    const QColor face = palette().color(QPalette::Button);
    const QColor border = palette().color(QPalette::Mid);
    const QPen borderPen(border, 1);
    const QPen facePen(face, 1);
    // Without tabs tabRect(0) would be an invalid rectangle, so the widget is filled flat and
    // left.
    if (count() == 0) {
        painter.fillRect(rect(), face);
        return;
    }
    const QRect first = tabRect(0);
    painter.fillRect(QRect(0, 0, width(), first.bottom() + 1), face);
    painter.setPen(borderPen);
    painter.setBrush(face);
    painter.drawRect(QRect(QPoint(0, first.bottom()), QPoint(width() - 2, height() - 2)));
    for (int i = 0; i < count(); ++i) {
        QRect r = tabRect(i);
        // One extra pixel makes neighbours share a border: a tab at 0 to 49 is framed from 0 to
        // 50, where the next tab starts.
        r.setRight(r.right() + 1);
        painter.setPen(borderPen);
        painter.setBrush(face);
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        if (i == currentIndex()) {
            // The selected tab opens into the body below it.
            painter.setPen(facePen);
            // Covers the bottom border in face colour but spares both side borders.
            painter.drawLine(r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        }
        painter.setPen(palette().color(QPalette::ButtonText));
        painter.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, tabText(i).left(31));
    }
}
