// Aspect fitting with the rounding and centring the views and page layouts rely on.
#include "core/rectfit.h"

#include <algorithm>

QRect ScaleRectCentred(const QRect& rect, float x, int a, int b)
{
    const int w = static_cast<int>(a * x + 0.5);
    const int h = static_cast<int>(b * x + 0.5);
    const int d = rect.width() - w;
    const int e = rect.height() - h;
    return QRect(rect.left() + d - d / 2, rect.top() + e - e / 2, w, h);
}

QRect FitAspectRect(const QRect& rect, int a, int b)
{
    if (a == 0 || b == 0)
        return rect;
    const float x = std::min(static_cast<float>(rect.width()) / a, static_cast<float>(rect.height()) / b);
    return ScaleRectCentred(rect, x, a, b);
}

QRect FillAspectRect(const QRect& rect, int a, int b)
{
    if (a == 0 || b == 0)
        return rect;
    const float x = std::max(static_cast<float>(rect.width()) / a, static_cast<float>(rect.height()) / b);
    return ScaleRectCentred(rect, x, a, b);
}
