// The 3-D frame the owner-drawn views and dialogs draw around a cell or a picture.
#pragma once

class QColor;
class QPainter;
class QRect;

// Lines along the top and left edges of r in topLeft, along the bottom and right in bottomRight
// (raised: light then dark; sunken: dark then light).
void DrawFrame3D(QPainter& dc, const QRect& r, const QColor& topLeft, const QColor& bottomRight);
