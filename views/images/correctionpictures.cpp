// The correction values' pictures, drawn on a 16 by 16 grid and scaled to the size asked.
#include "views/images/correctionpictures.h"

#include "views/controls/glyphpicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// Named, not anonymous: the file is batched with others that have helpers of these names.
namespace correctionglyphs {

const QColor kInk(30, 50, 110);

void Arrow(QPainter& p, const QPointF& from, const QPointF& to)
{
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QLineF line(to, from);
    for (const double turn : {35.0, -35.0}) {
        QLineF side(to, from);
        side.setLength(3.5);
        side.setAngle(line.angle() + turn);
        p.drawLine(side);
    }
}

// A square split along its diagonal into the two colours a balance moves between.
void Balance(QPainter& p, const QColor& one, const QColor& other)
{
    QPainterPath first;
    first.moveTo(1, 1);
    first.lineTo(15, 1);
    first.lineTo(1, 15);
    first.closeSubpath();
    QPainterPath second;
    second.moveTo(15, 1);
    second.lineTo(15, 15);
    second.lineTo(1, 15);
    second.closeSubpath();
    p.fillPath(first, one);
    p.fillPath(second, other);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1, 1, 14, 14));
}

void Draw(QPainter& p, int value)
{
    switch (value) {
    case 0: // scale: a frame with arrows out of its corners
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawRect(QRectF(4.5, 4.5, 7, 7));
        Arrow(p, QPointF(8, 8), QPointF(14, 2));
        Arrow(p, QPointF(8, 8), QPointF(2, 14));
        break;
    case 1: // horizontal offset
        Arrow(p, QPointF(8, 8), QPointF(15, 8));
        Arrow(p, QPointF(8, 8), QPointF(1, 8));
        break;
    case 2: // vertical offset
        Arrow(p, QPointF(8, 8), QPointF(8, 15));
        Arrow(p, QPointF(8, 8), QPointF(8, 1));
        break;
    case 3: // rotation: an arc with its arrow
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 90 * 16, 270 * 16);
        Arrow(p, QPointF(4, 2.5), QPointF(8, 2.5));
        break;
    case 4: { // intensity: a sun
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 190, 40));
        p.drawEllipse(QPointF(8, 8), 3.5, 3.5);
        p.setPen(QPen(QColor(200, 140, 20), 1.2, Qt::SolidLine, Qt::RoundCap));
        for (int ray = 0; ray < 8; ++ray) {
            QLineF line(8, 8, 15, 8);
            line.setAngle(ray * 45.0);
            p.drawLine(line.pointAt(0.68), line.p2());
        }
        break;
    }
    case 5: // contrast: a circle half dark, half light
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setBrush(kInk);
        p.drawPie(QRectF(1.5, 1.5, 13, 13), 90 * 16, 180 * 16);
        break;
    case 6: { // saturation: grey to full colour
        QLinearGradient ramp(1, 0, 15, 0);
        ramp.setColorAt(0, QColor(150, 150, 150));
        ramp.setColorAt(1, QColor(230, 30, 120));
        p.setPen(QPen(kInk, 1));
        p.setBrush(ramp);
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        break;
    }
    case 7:
        Balance(p, QColor(230, 30, 30), QColor(0, 200, 220));
        break;
    case 8:
        Balance(p, QColor(40, 190, 40), QColor(220, 40, 200));
        break;
    case 9:
        Balance(p, QColor(40, 70, 230), QColor(240, 220, 30));
        break;
    default:
        break;
    }
}

} // namespace correctionglyphs

QPixmap CorrectionValuePicture(int value, int size)
{
    if (value < 0 || value > 9)
        return QPixmap();
    return GlyphPicture(size, [value](QPainter& p) { correctionglyphs::Draw(p, value); });
}
