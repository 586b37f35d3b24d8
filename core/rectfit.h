// Rectangles scaled about their centre and fitted to an aspect ratio.
#pragma once

#include <QRect>

// A rectangle of a x b scaled by x (each side rounded), centred on the given one.
QRect ScaleRectCentred(const QRect& rect, float x, int a, int b);
// The largest rectangle of aspect a:b inside rect, centred; rect itself when a or b is 0.
QRect FitAspectRect(const QRect& rect, int a, int b);
// The smallest rectangle of aspect a:b that covers rect, centred; rect itself when a or b is 0.
QRect FillAspectRect(const QRect& rect, int a, int b);
