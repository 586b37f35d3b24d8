// Drawing on a device context: blits, fills, lines, polygons and regions, in GDI's pixel rules
// (rectangles leave out their right and bottom edges, one-pixel lines their end pixel).
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiobjects_p.h"
#include "platform/gdi/opaquepixels.h"

#include "platform/system/lasterror.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <cstring>
#include <vector>

namespace {


using gdi::RoundHalfUp;

QPoint ToDevice(const QTransform& t, double x, double y)
{
    const QPointF p = t.map(QPointF(x, y));
    return QPoint(RoundHalfUp(p.x()), RoundHalfUp(p.y()));
}

bool AxisAligned(const QTransform& t)
{
    return t.m12() == 0 && t.m21() == 0;
}

// The device pixels a logical rectangle covers: corners rounded, right and bottom left out.
QRect DeviceRect(const QTransform& t, double left, double top, double right, double bottom)
{
    const QPoint a = ToDevice(t, left, top);
    const QPoint b = ToDevice(t, right, bottom);
    const int l = std::min(a.x(), b.x()), r = std::max(a.x(), b.x());
    const int tp = std::min(a.y(), b.y()), bm = std::max(a.y(), b.y());
    return QRect(l, tp, r - l, bm - tp);
}

// The 8 x 8 pattern of a hatch: whether the pixel at (x, y) of the tile carries the line.
bool HatchBit(int hatch, int x, int y)
{
    switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
    }
}

// The brush as Qt fills with it in device pixels; hatches tile from the device's brush origin.
bool QtBrush(HDC dc, BrushObject* brush, QBrush* out)
{
    if (!brush || brush->style == BrushObject::Null)
        return false;
    const QColor color = gdi::DeviceColor(dc, brush->color);
    if (brush->style == BrushObject::Solid) {
        *out = QBrush(color);
        return true;
    }
    QImage tile(8, 8, QImage::Format_ARGB32);
    const QColor gap = dc->bkMode == OPAQUE ? gdi::DeviceColor(dc, dc->bkColor) : QColor(Qt::transparent);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tile.setPixelColor(x, y, HatchBit(brush->hatch, x, y) ? color : gap);
    *out = QBrush(tile);
    return true;
}

void FillDevice(HDC dc, QPainter* p, const QBrush& brush, const QRect& rect)
{
    p->setBrushOrigin(QPointF(dc->brushOrg.x, dc->brushOrg.y));
    p->fillRect(rect, brush);
}

// A polygon's interior is the pixels of the region of that outline, so that a filled polygon
// and a painted polygon region cover the same pixels.
void FillDevice(HDC dc, QPainter* p, const QBrush& brush, const QPolygonF& polygon, Qt::FillRule rule)
{
    p->setBrushOrigin(QPointF(dc->brushOrg.x, dc->brushOrg.y));
    for (const QRect& r : QRegion(polygon.toPolygon(), rule))
        p->fillRect(r, brush);
}

// Fills a logical rectangle with a brush: exact device pixels when the transform keeps axes,
// the turned rectangle's polygon otherwise.
bool FillLogicalRect(HDC dc, QPainter* p, const QBrush& brush, double l, double t, double r, double b)
{
    const QTransform m = dc->toDevice();
    if (AxisAligned(m)) {
        FillDevice(dc, p, brush, DeviceRect(m, l, t, r, b));
        return true;
    }
    QPolygonF polygon;
    for (const QPointF& c : {QPointF(l, t), QPointF(r, t), QPointF(r, b), QPointF(l, b)})
        polygon << QPointF(ToDevice(m, c.x(), c.y()));
    FillDevice(dc, p, brush, polygon, Qt::WindingFill);
    return true;
}

// The on and off runs of the styled cosmetic pens, in pixels.
std::vector<int> PenPattern(int style)
{
    switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

double DeviceWidth(HDC dc, int width)
{
    const QTransform m = dc->toDevice();
    return width * std::sqrt(std::abs(m.determinant()));
}

// A line in device pixels from a to b: one-pixel pens step from a and stop before b.
void DeviceLine(HDC dc, QPainter* p, QPoint a, QPoint b)
{
    PenObject* pen = dc->pen;
    if (!pen || pen->style == PS_NULL || a == b)
        return;
    const QColor color = gdi::DeviceColor(dc, pen->color);
    const double width = DeviceWidth(dc, pen->width);
    if (width > 1.5) {
        QPen qpen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        const QPainter::CompositionMode wideMode = p->compositionMode();
        if (dc->rop2 == R2_NOT)
            p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->setPen(qpen);
        p->drawLine(a, b);
        p->setPen(Qt::NoPen);
        p->setCompositionMode(wideMode);
        return;
    }
    const std::vector<int> pattern = PenPattern(pen->style);
    const QColor gap = gdi::DeviceColor(dc, dc->bkColor);
    QPolygon on, off;
    int dx = std::abs(b.x() - a.x()), sx = a.x() < b.x() ? 1 : -1;
    int dy = -std::abs(b.y() - a.y()), sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    int x = a.x(), y = a.y();
    std::size_t run = 0;
    int left = pattern.empty() ? 0 : pattern[0];
    while (x != b.x() || y != b.y()) {
        if (pattern.empty() || run % 2 == 0)
            on << QPoint(x, y);
        else
            off << QPoint(x, y);
        if (!pattern.empty() && --left == 0) {
            run = (run + 1) % pattern.size();
            left = pattern[run];
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    const QPainter::CompositionMode mode = p->compositionMode();
    if (dc->rop2 == R2_NOT)
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
    p->setPen(QPen(color, 0));
    p->drawPoints(on);
    if (!off.isEmpty() && dc->bkMode == OPAQUE) {
        p->setPen(QPen(gap, 0));
        p->drawPoints(off);
    }
    p->setPen(Qt::NoPen);
    p->setCompositionMode(mode);
}

bool ValidRop(DWORD rop)
{
    return rop == SRCCOPY;
}

// Draws a picture already in device colours into a logical rectangle of the device.
void DrawDevicePicture(HDC dc, QPainter* p, const QImage& picture, double x, double y, double w, double h, bool smooth)
{
    const QTransform m = dc->toDevice();
    p->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    if (AxisAligned(m)) {
        const QRect to = DeviceRect(m, x, y, x + w, y + h);
        const bool mirrorX = (m.m11() * w) < 0, mirrorY = (m.m22() * h) < 0;
        const QImage shown = mirrorX || mirrorY ? picture.mirrored(mirrorX, mirrorY) : picture;
        if (to.size() == shown.size())
            p->drawImage(to.topLeft(), shown);
        else
            p->drawImage(to, shown);
    } else {
        p->setWorldTransform(m * dc->base);
        p->drawImage(QRectF(x, y, w, h), picture);
        p->setWorldTransform(dc->base);
    }
}

// Where a logical rectangle lands in an opaque surface, when it lies inside it, unclipped (or
// clipped, where the caller clips), drawn straight (no mirroring, no painter transform of its own);
// an empty rectangle otherwise.
QRect OpaqueTarget(HDC dc, const RECT& to, bool clipped = false)
{
    QImage* surface = dc->surface();
    const QTransform m = dc->toDevice();
    if (!surface || !IsOpaqueFormat(surface->format()) || !dc->base.isIdentity() || !AxisAligned(m) || m.m11() <= 0
        || m.m22() <= 0)
        return QRect();
    const QRect target = DeviceRect(m, to.left, to.top, to.right, to.bottom);
    if (target.isEmpty() || !surface->rect().contains(target)
        || (!clipped && dc->hasClip && !QRegion(target).subtracted(dc->clip).isEmpty()))
        return QRect();
    return target;
}

// Where a logical rectangle lands in an opaque surface when the device turns it by a quarter or a
// half at one device pixel a unit and whole-pixel offsets, inside the surface; an empty rectangle
// otherwise. The caller clips.
QRect TurnedTarget(HDC dc, const RECT& to)
{
    QImage* surface = dc->surface();
    const QTransform m = dc->toDevice();
    const bool quarter = m.m11() == 0 && m.m22() == 0 && std::abs(m.m12()) == 1 && m.m21() == -m.m12();
    const bool half = m.m12() == 0 && m.m21() == 0 && m.m11() == -1 && m.m22() == -1;
    if (!surface || !IsOpaqueFormat(surface->format()) || !dc->base.isIdentity() || !(quarter || half)
        || m.dx() != std::floor(m.dx()) || m.dy() != std::floor(m.dy()))
        return QRect();
    const QRect target = DeviceRect(m, to.left, to.top, to.right, to.bottom);
    if (target.isEmpty() || !surface->rect().contains(target))
        return QRect();
    return target;
}

// A copy at the same size between two opaque pictures, unclipped and inside both: the bytes are
// moved row by row, as the painter would draw them, without a copy of the part first.
bool CopyOpaquePixels(HDC dc, int x, int y, int width, int height, HDC source, const QRect& from)
{
    QImage* to = dc->surface();
    QImage* pixels = source->surface();
    if (!to || !pixels || to == pixels || dc->external || (source->external && !source->base.isIdentity()))
        return false;
    const QTransform m = dc->toDevice();
    if (!AxisAligned(m) || m.m11() <= 0 || m.m22() <= 0)
        return false;
    const QRect area = DeviceRect(m, x, y, double(x) + width, double(y) + height);
    if (area.size() != from.size() || area.isEmpty() || !pixels->rect().contains(from) || !to->rect().contains(area)
        || !IsOpaqueFormat(pixels->format()) || !IsOpaqueFormat(to->format()))
        return false;
    if (dc->hasClip && !QRegion(area).subtracted(dc->clip).isEmpty())
        return false;
    const bool same = pixels->format() == to->format();
    const OpaqueRowFunction convert = same ? nullptr : OpaqueRowConverter(pixels->format(), to->format());
    dc->endPainting();
    CopyOpaqueRows(*pixels, from, *to, area.topLeft(), convert);
    return true;
}

} // namespace

BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
                DWORD rop)
{
    GDI_CHECK(dc, FALSE);
    GDI_CHECK(source, FALSE);
    if (!ValidRop(rop))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (source != dc && source->kind == HDC__::Kind::Memory)
        source->endPainting();
    const QTransform sm = source->toDevice();
    const QRect from = DeviceRect(sm, sx, sy, double(sx) + swidth, double(sy) + sheight);
    if (AxisAligned(sm) && sm.m11() > 0 && sm.m22() > 0 && swidth == width && sheight == height && swidth > 0
        && sheight > 0 && CopyOpaquePixels(dc, x, y, width, height, source, from))
        return TRUE;
    // The part is copied first, so that a blit within one picture reads the pixels before it writes.
    QImage part;
    if (!source->readPixels(from, &part))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const bool flipX = (sm.m11() * swidth) < 0, flipY = (sm.m22() * sheight) < 0;
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    DrawDevicePicture(dc, p, part, x, y, width, height, false);
    return TRUE;
}

BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    if (!source && (rop == PATCOPY || rop == WHITENESS || rop == BLACKNESS || rop == DSTINVERT))
        return PatBlt(dc, x, y, width, height, rop);
    return StretchBlt(dc, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop)
{
    GDI_CHECK(dc, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    QBrush brush;
    switch (rop) {
    case PATCOPY:
        if (!QtBrush(dc, dc->brush, &brush))
            return TRUE;
        break;
    case WHITENESS:
    case BLACKNESS: {
        // An unclipped area of a picture is set byte by byte: white is all ones, black all zeros.
        QImage* pixels = dc->surface();
        const QTransform m = dc->toDevice();
        if (pixels && AxisAligned(m) && dc->base.isIdentity() && pixels->depth() >= 24 && !pixels->hasAlphaChannel()) {
            const QRect area = DeviceRect(m, x, y, double(x) + width, double(y) + height).intersected(pixels->rect());
            if (!dc->hasClip || QRegion(area).subtracted(dc->clip).isEmpty()) {
                dc->endPainting();
                const int bytes = pixels->depth() / 8;
                for (int row = area.top(); row <= area.bottom(); ++row)
                    std::memset(pixels->scanLine(row) + area.left() * bytes, rop == WHITENESS ? 0xFF : 0x00,
                                std::size_t(area.width()) * bytes);
                return TRUE;
            }
        }
        brush = QBrush(rop == WHITENESS ? Qt::white : Qt::black);
        break;
    }
    case DSTINVERT: {
        QImage* pixels = dc->surface();
        if (!pixels || !AxisAligned(dc->toDevice()))
            return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
        const QRect area = DeviceRect(dc->toDevice(), x, y, double(x) + width, double(y) + height);
        QImage inverted = pixels->copy(area);
        inverted.invertPixels();
        p->drawImage(area.topLeft(), inverted);
        return TRUE;
    }
    default: SetLastError(ERROR_INVALID_PARAMETER); return FALSE;
    }
    return FillLogicalRect(dc, p, brush, x, y, double(x) + width, double(y) + height);
}

BOOL StretchImage(HDC dc, const RECT& to, const QImage& image, const RECT& from, bool smooth)
{
    GDI_CHECK(dc, FALSE);
    if (image.isNull())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QRect source = QRect(QPoint(std::min(from.left, from.right), std::min(from.top, from.bottom)),
                               QSize(std::abs(from.right - from.left), std::abs(from.bottom - from.top)));
    // A part drawn at its own size, unclipped and inside the surface, goes through the colour
    // transform straight into the surface's pixels.
    const QTransform m = dc->toDevice();
    QImage* surface = dc->surface();
    if (surface && dc->icmMode == ICM_ON && AxisAligned(m) && image.rect().contains(source) && from.right > from.left
        && from.bottom > from.top) {
        const QRect target = DeviceRect(m, to.left, to.top, to.right, to.bottom);
        const bool inside = surface->rect().contains(target) && (!dc->hasClip || QRegion(target).subtracted(dc->clip).isEmpty());
        if (target.size() == source.size() && to.right > to.left && to.bottom > to.top && m.m11() > 0 && m.m22() > 0
            && inside && dc->base.isIdentity()) {
            dc->endPainting();
            if (gdi::TransformInto(dc, image, source, surface, target.topLeft()))
                return TRUE;
        }
    }
    // Without a colour transform, an opaque part at its own size is a row copy into the surface,
    // the bytes the painter's composite gives.
    if (dc->icmMode != ICM_ON && from.right > from.left && from.bottom > from.top && to.right > to.left && to.bottom > to.top
        && image.rect().contains(source) && IsOpaqueFormat(image.format()) && !dc->external) {
        const QRect target = OpaqueTarget(dc, to);
        if (target.size() == source.size()) {
            const bool same = image.format() == surface->format();
            const OpaqueRowFunction convert = same ? nullptr : OpaqueRowConverter(image.format(), surface->format());
            if (same || convert) {
                dc->endPainting();
                CopyOpaqueRows(image, source, *surface, target.topLeft(), convert);
                return TRUE;
            }
        }
    }
    QImage part = source == image.rect() ? image : image.copy(source);
    const bool flipX = from.right < from.left, flipY = from.bottom < from.top;
    if (flipX || flipY)
        part = part.mirrored(flipX, flipY);
    part = gdi::DeviceImage(dc, part);
    DrawDevicePicture(dc, p, part, to.left, to.top, double(to.right) - to.left, double(to.bottom) - to.top, smooth);
    return TRUE;
}

BOOL StretchImageScaled(HDC dc, const RECT& to, const QImage& picture, const QRectF& placed)
{
    GDI_CHECK(dc, FALSE);
    if (picture.isNull() || to.right <= to.left || to.bottom <= to.top)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const int width = to.right - to.left, height = to.bottom - to.top;
    const auto draw = [&](QImage* into) {
        QPainter p(into);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(placed, picture);
    };
    // The painter draws into the surface's rows behind the target as into a picture of its own
    // (the places it samples are worked out from the target's corner); a clipped target is drawn
    // whole into a picture of its own, then its visible rows copied, so that a band of a page gets
    // the pixels of the whole page.
    const auto drawInto = [&](const QRect& target, const QImage& shown, const QRectF& at, const QTransform& turn) {
        QImage* surface = dc->surface();
        dc->endPainting();
        const QRegion visible = dc->hasClip ? dc->clip.intersected(target) : QRegion(target);
        if (visible.isEmpty())
            return;
        const bool whole = visible == QRegion(target);
        const int bytes = surface->depth() / 8;
        QImage window = whole ? QImage(surface->scanLine(target.top()) + std::size_t(target.left()) * std::size_t(bytes),
                                       target.width(), target.height(), surface->bytesPerLine(), surface->format())
                              : QImage(target.size(), surface->format());
        // What the picture leaves of the target is black, as in a scaled picture of its own.
        if (!whole || !turn.mapRect(at).contains(QRectF(0, 0, target.width(), target.height())))
            window.fill(Qt::black);
        {
            QPainter p(&window);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.setTransform(turn);
            p.drawImage(at, shown);
        }
        if (whole)
            return;
        for (const QRect& part : visible) {
            for (int row = part.top(); row <= part.bottom(); ++row)
                std::memcpy(surface->scanLine(row) + std::size_t(part.left()) * std::size_t(bytes),
                            window.constScanLine(row - target.top()) + std::size_t(part.left() - target.left()) * std::size_t(bytes),
                            std::size_t(part.width()) * std::size_t(bytes));
        }
    };
    if (dc->icmMode != ICM_ON && !picture.hasAlphaChannel() && !dc->external) {
        QRect target = OpaqueTarget(dc, to, true);
        if (target.size() == QSize(width, height)) {
            drawInto(target, picture, placed, QTransform());
            return TRUE;
        }
        // Turned by a quarter or a half in whole pixels: scaled straight into the surface in the
        // device's direction. A picture with fewer pixels than the target is turned first (its
        // pixels moved, none resampled) and then scaled; a larger one is scaled through the turn,
        // so that no pass goes over more pixels than the target's.
        const QTransform m = dc->toDevice();
        target = TurnedTarget(dc, to);
        if (!target.isEmpty()) {
            const QTransform turn(m.m11(), m.m12(), m.m21(), m.m22(), 0, 0);
            const QRectF at = m.mapRect(placed.translated(to.left, to.top)).translated(-target.left(), -target.top());
            if (qint64(picture.width()) * picture.height() <= qint64(target.width()) * target.height()) {
                drawInto(target, picture.transformed(turn), at, QTransform());
            } else {
                // The picture's own frame: placed upright at the origin, then turned into at.
                const QRectF upright(QPointF(0, 0), placed.size());
                const QRectF turned = turn.mapRect(upright);
                drawInto(target, picture, upright, turn * QTransform::fromTranslate(at.left() - turned.left(), at.top() - turned.top()));
            }
            return TRUE;
        }
    }
    QImage scaled(width, height, picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    scaled.fill(Qt::transparent);
    draw(&scaled);
    return StretchImage(dc, to, scaled, RECT{0, 0, width, height}, false);
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush)
{
    GDI_CHECK(dc, 0);
    if (!rect || !brush)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    QBrush b;
    if (QtBrush(dc, gdi::Impl(brush), &b))
        FillLogicalRect(dc, p, b, rect->left, rect->top, rect->right, rect->bottom);
    return 1;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom)
{
    GDI_CHECK(dc, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const bool outlined = dc->pen && dc->pen->style != PS_NULL;
    const QTransform m = dc->toDevice();
    QBrush b;
    if (QtBrush(dc, dc->brush, &b)) {
        if (AxisAligned(m)) {
            QRect area = DeviceRect(m, left, top, right, bottom);
            // Without an outline the interior is one pixel smaller on the right and at the bottom.
            if (!outlined)
                area.adjust(0, 0, -1, -1);
            FillDevice(dc, p, b, area);
        } else {
            FillLogicalRect(dc, p, b, left, top, right, bottom);
        }
    }
    if (outlined) {
        const QPoint c[4] = {ToDevice(m, left, top), ToDevice(m, right - 1, top), ToDevice(m, right - 1, bottom - 1),
                             ToDevice(m, left, bottom - 1)};
        for (int i = 0; i < 4; ++i)
            DeviceLine(dc, p, c[i], c[(i + 1) % 4]);
    }
    return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->current;
    dc->current = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y)
{
    GDI_CHECK(dc, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QTransform m = dc->toDevice();
    DeviceLine(dc, p, ToDevice(m, dc->current.x, dc->current.y), ToDevice(m, x, y));
    dc->current = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count)
{
    GDI_CHECK(dc, FALSE);
    if (!points || count < 2)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QTransform m = dc->toDevice();
    for (int i = 1; i < count; ++i)
        DeviceLine(dc, p, ToDevice(m, points[i - 1].x, points[i - 1].y), ToDevice(m, points[i].x, points[i].y));
    return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count)
{
    GDI_CHECK(dc, FALSE);
    if (!points || count < 2)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QTransform m = dc->toDevice();
    QPolygonF polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPointF(ToDevice(m, points[i].x, points[i].y));
    QBrush b;
    if (QtBrush(dc, dc->brush, &b))
        FillDevice(dc, p, b, polygon, dc->fillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    for (int i = 0; i < count; ++i)
        DeviceLine(dc, p, polygon[i].toPoint(), polygon[(i + 1) % count].toPoint());
    return TRUE;
}

COLORREF GetPixel(HDC dc, int x, int y)
{
    GDI_CHECK(dc, CLR_INVALID);
    QImage* pixels = dc->surface();
    const QPoint d = ToDevice(dc->toDevice(), x, y);
    if (!pixels || !pixels->valid(d) || (dc->hasClip && !dc->clip.contains(d)))
        return CLR_INVALID;
    const QRgb c = pixels->pixel(d);
    return RGB(BYTE(qRed(c)), BYTE(qGreen(c)), BYTE(qBlue(c)));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color)
{
    GDI_CHECK(dc, CLR_INVALID);
    Painting painting(dc);
    QPainter* p = painting.painter;
    const QPoint d = ToDevice(dc->toDevice(), x, y);
    if (!p)
        return CLR_INVALID;
    const QColor c = gdi::DeviceColor(dc, color);
    p->fillRect(QRect(d, QSize(1, 1)), c);
    return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue()));
}

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush)
{
    GDI_CHECK(dc, FALSE);
    if (!region || !brush)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    QBrush b;
    if (!QtBrush(dc, gdi::Impl(brush), &b))
        return TRUE;
    const QTransform m = dc->toDevice();
    const QRegion device = m.isIdentity() ? gdi::Impl(region)->region : m.map(gdi::Impl(region)->region);
    p->setBrushOrigin(QPointF(dc->brushOrg.x, dc->brushOrg.y));
    for (const QRect& r : device)
        p->fillRect(r, b);
    return TRUE;
}

BOOL PaintRgn(HDC dc, HRGN region)
{
    GDI_CHECK(dc, FALSE);
    return FillRgn(dc, region, dc->brush);
}
