// The sepia hue swatch: the hue strip, its cached pictures, the marker and the drag.
#include "views/controls/sepiahueswatchctl.h"

#include "platform/widgets/dialogunits.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>

// Paints a strip of hues with a marker at m_hue and changes that hue while the left button is
// held. The strip covers 400 degrees, from -20 upwards, so the reds at the seam appear at both
// ends. The pixels are computed once per look and size and then reused, while the marker is drawn
// over them on every paint. Press, move and release share OnMouseMove, which turns a position into
// a hue and notifies when it differs.
CSepiaHueSwatchCtl::CSepiaHueSwatchCtl(COwnerCtlOwner* owner, QWidget* parent) : COwnerCtl(owner, parent)
{
    setObjectName(QStringLiteral("CSepiaHueSwatchCtl"));
}

// With 400 columns, column 0 gives -20, column 20 gives 0 and column 399 gives 379 % 360 = 19.
int CSepiaHueSwatchCtl::ColumnHue(int x, int width) { return width > 0 ? (x * 400 / width - 20) % 360 : 0; }

QRgb CSepiaHueSwatchCtl::SwatchPixel(int h, int y, int height, bool disabled)
{
    // Going down the rows, saturation rises from 0.1 towards 0.5 and brightness falls from 0.9
    // towards 0.6. height must not be 0.
    const float s = 0.1f + 0.4f * float(y) / float(height);
    const float v = 0.9f - 0.3f * float(y) / float(height);
    // Negative hues (the first columns) fall into the first sector's formulas.
    const int i = h / 60;
    // Hue 90 gives sector 1 and f = 0.5; hue -20 gives sector 0 and f of about -0.33, which puts
    // green slightly below blue.
    const float f = float(h) / 60.0f - float(i);
    const int V = int(v * 255);
    const int p = int(v * (1 - s) * 255);
    const int q = int(v * (1 - s * f) * 255);
    const int t = int(v * (1 - s * (1 - f)) * 255);
    int r, g, b;
    switch (i) {
    case 1: r = q; g = V; b = p; break;
    case 2: r = p; g = V; b = t; break;
    case 3: r = p; g = q; b = V; break;
    case 4: r = t; g = p; b = V; break;
    case 5: r = V; g = p; b = q; break;
    default: r = V; g = t; b = p; break;
    }
    if (disabled) {
        // The weights add up to 1, so the grey stays within the range of the three channels.
        const int grey = int(0.3 * r + 0.59 * g + 0.11 * b);
        r = g = b = grey;
    }
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

void CSepiaHueSwatchCtl::OnPaint(QPainter& dc, const QRect& client, const QRect&)
{
    // Drawn off-screen in the control's picture, then shown.
    QRect r = client;
    dc.fillRect(r, palette().color(QPalette::Button));
    r.adjust(1, 1, -1, -1);
    dc.fillRect(r, Qt::black);
    const QRect inner = r.adjusted(1, 1, -1, -1);
    // The two borders take 4 pixels in each direction, so a client under 5 pixels wide or high
    // shows no strip.
    if (inner.width() <= 0 || inner.height() <= 0)
        return;
    const bool disabled = !isEnabled();
    Picture& picture = m_pictures[disabled ? 1 : 0];
    // Moving the marker does not get here; a new size does, separately for the enabled and the
    // disabled look.
    if (!picture.valid || picture.image.size() != inner.size()) {
        QImage image(inner.size(), QImage::Format_RGB32);
        const int w = inner.width();
        const int h = inner.height();
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; ++x)
                line[x] = SwatchPixel(ColumnHue(x, w), y, h, disabled);
        }
        picture.image = image;
        picture.valid = true;
        ++m_computed[disabled ? 1 : 0];
    }
    dc.drawImage(inner.topLeft(), picture.image);

    const int w = int(GetDialogBaseUnits().width * 6 * 0.25);
    // The marker is centred on its hue: on a strip 200 wide, hue 0 lies 10 pixels in and hue 180
    // lies 100 in.
    const int left = inner.width() * (m_hue + 20) / 400 + inner.left() - w / 2;
    const QRect outer(left, inner.top() - 2, w, inner.height() + 4);
    const QColor light = palette().color(QPalette::Light);
    const QColor shadow = palette().color(QPalette::Dark);
    auto frame = [&dc](const QRect& f, const QColor& topLeft, const QColor& bottomRight) {
        dc.setPen(topLeft);
        dc.drawLine(f.topLeft(), f.topRight());
        dc.drawLine(f.topLeft(), f.bottomLeft());
        dc.setPen(bottomRight);
        dc.drawLine(f.bottomLeft(), f.bottomRight());
        dc.drawLine(f.topRight(), f.bottomRight());
    };
    // Two nested frames with the colours swapped make the marker look like a raised rim.
    frame(outer, light, shadow);
    frame(outer.adjusted(1, 1, -1, -1), shadow, light);
}

void CSepiaHueSwatchCtl::OnMouseMove(UINT, int x, int)
{
    if (!m_captured)
        return;
    // Measured on the hue strip inside the frame, the inverse of the marker's placement.
    const QRect inner = rect().adjusted(2, 2, -2, -2);
    const int width = std::max(1, inner.width());
    // On a strip 200 wide, offset 100 gives 180; offset 199 gives 378, held at 359. Positions
    // outside the strip are held in the same way.
    const int hue = std::clamp((x - inner.left()) * 400 / width - 20, 0, 359);
    if (hue == m_hue)
        return;
    m_hue = hue;
    Redraw();
    emit Command(GetDlgCtrlID(), kSwatchChangeCode);
}

void CSepiaHueSwatchCtl::OnLButtonDown(UINT flags, int x, int y)
{
    m_captured = true;
    grabMouse();
    // The press picks a hue at once; m_captured must already be set, or the move would be ignored.
    OnMouseMove(flags, x, y);
}

void CSepiaHueSwatchCtl::OnLButtonUp(UINT flags, int x, int y)
{
    // The last position is taken before m_captured is cleared, for the same reason.
    OnMouseMove(flags, x, y);
    m_captured = false;
    releaseMouse();
}

void CSepiaHueSwatchCtl::changeEvent(QEvent* event)
{
    COwnerCtl::changeEvent(event);
    // The two looks have separate pictures, so a change of state needs a repaint.
    if (event->type() == QEvent::EnabledChange)
        Redraw();
}
