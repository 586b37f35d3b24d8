// The 3-D frame of the owner-drawn views and dialogs.
#include "views/controls/frame3d.h"

#include <QColor>
#include <QPainter>
#include <QRect>

void DrawFrame3D(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    dc.setPen(topLeft);
    dc.drawLine(r.topLeft(), r.topRight());
    dc.drawLine(r.topLeft(), r.bottomLeft());
    dc.setPen(bottomRight);
    dc.drawLine(r.bottomLeft(), r.bottomRight());
    dc.drawLine(r.topRight(), r.bottomRight());
}
