// The drawing objects: bitmaps, brushes, pens, fonts and regions, their selection and deletion.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiobjects_p.h"
#include "platform/gdi/opaquepixels.h"
#include "platform/gdi/picturememory.h"

#include "platform/system/lasterror.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Builds the stock brushes, pens and fonts on the first call and hands out pointers into static
// arrays, so a given number answers the same handle for the life of the process. The stock flag is
// what makes DeleteObject leave them alone. Brush numbers start at 0 and index their array
// directly, while pen numbers are taken relative to WHITE_PEN: BLACK_PEN is 7, which gives 7 - 6 =
// 1. A number outside the handled ones answers null without setting the last error.
HGDIOBJ Stock(int object)
{
    static BrushObject brushes[6];
    static PenObject pens[3];
    static FontObject fonts[2];
    static bool made = false;
    if (!made) {
        const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64),
                                   RGB(0, 0, 0)};
        for (int i = 0; i < 6; ++i) {
            brushes[i].stock = true;
            brushes[i].style = i == NULL_BRUSH ? BrushObject::Null : BrushObject::Solid;
            brushes[i].color = i < 5 ? greys[i] : 0;
        }
        for (int i = 0; i < 3; ++i) {
            pens[i].stock = true;
            pens[i].style = i == 2 ? PS_NULL : PS_SOLID;
            pens[i].color = i == 0 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        }
        // The dialog font's face and size stand for both stock fonts.
        for (FontObject& f : fonts) {
            f.stock = true;
            f.log.lfHeight = -11;
            f.log.lfWeight = FW_NORMAL;
            const QString face = QStringLiteral("MS Shell Dlg 2");
            // The count includes the ending zero that utf16() supplies: 14 characters and the zero
            // make 15 units, well within the face name field.
            std::memcpy(f.log.lfFaceName, face.utf16(), sizeof(WCHAR) * (face.size() + 1));
        }
        made = true;
    }
    if (object >= WHITE_BRUSH && object <= NULL_BRUSH)
        return &brushes[object];
    if (object >= WHITE_PEN && object <= NULL_PEN)
        return &pens[object - WHITE_PEN];
    if (object == SYSTEM_FONT)
        return &fonts[0];
    if (object == DEFAULT_GUI_FONT)
        return &fonts[1];
    return nullptr;
}

// Puts an object into a device context's slot and moves the use count with it, which DeleteObject
// relies on to refuse objects still selected. The old count goes down before the new one goes up,
// so selecting the same object again leaves its count unchanged. The new object must not be null;
// the slot may be.
template <class T> T* Swap(T*& slot, T* object)
{
    T* previous = slot;
    if (previous)
        --previous->selections;
    slot = object;
    ++object->selections;
    return previous;
}

// The empty test comes first because an empty region has no rectangles and would otherwise be
// reported as complex.
int RegionKind(const QRegion& region)
{
    if (region.isEmpty())
        return NULLREGION;
    return region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

} // namespace

namespace {

// Beyond this a bitmap is refused rather than risking the memory of the process.
constexpr qint64 kLargestBitmap = qint64(1) << 28;

// The product is taken in 64 bits because two sides of 65535 overflow an int. The limit counts
// pixels, not bytes: 20000 by 13000 is 260,000,000 and passes, 20000 by 14000 is 280,000,000 and
// is refused although each side is allowed.
bool Acceptable(int width, int height)
{
    return width > 0 && height > 0 && width <= 65535 && height <= 65535 && qint64(width) * height <= kLargestBitmap;
}

} // namespace

HGDIOBJ GetStockObject(int object)
{
    return Stock(object);
}

namespace gdi {

// One black pixel shared by all users. Because it is marked stock, SelectObject lets several
// contexts hold it at once and keeps no owner or count for it.
BitmapObject* StockBitmap()
{
    static BitmapObject bitmap = [] {
        BitmapObject b;
        b.stock = true;
        b.own = QImage(1, 1, QImage::Format_RGB32);
        b.own.fill(Qt::black);
        return b;
    }();
    return &bitmap;
}

} // namespace gdi

namespace {

HBITMAP MakeDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, uchar fill);

} // namespace

// The offset is ignored, as it only has meaning with a file section, and a section that is not
// null is refused.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD)
{
    return MakeDIBSection(dc, info, usage, bits, section, 0);
}

// The fill byte 0xFF also goes into the unused fourth byte of 32-bit pixels, while the padding at
// the end of 24-bit rows stays zero.
HBITMAP CreateWhiteDIBSection(HDC dc, const BITMAPINFO* info, void** bits)
{
    return MakeDIBSection(dc, info, DIB_RGB_COLORS, bits, nullptr, 0xFF);
}

namespace {

HBITMAP MakeDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, uchar fill)
{
    // Cleared before any check, so a caller that looks only at the pointer finds null after every
    // failure.
    if (bits)
        *bits = nullptr;
    // A null context is accepted because nothing here depends on one, but a handle that names no
    // live context is an error.
    if ((dc && !gdi::IsLiveDC(dc)) || !info || usage != DIB_RGB_COLORS || section)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // The sign of the height is dropped: a positive and a negative height of the same size give
    // the same top-down picture.
    const int height = std::abs(h.biHeight);
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || height == 0 || h.biPlanes != 1
        || h.biCompression != BI_RGB || (h.biBitCount != 24 && h.biBitCount != 32)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A 24-bit DIB's bytes are blue, green, red with rows padded to 4 bytes; a 32-bit one's blue,
    // green, red, unused: the two picture formats with the same bytes. Rows run top down here.
    if (!Acceptable(h.biWidth, height))
        return gdi::FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // New bitmaps start black: zeroed memory from the allocator, which for a page-sized bitmap
    // costs no pass over its pixels; white ones one pass. Rows padded to 4 bytes keep their
    // padding zero, as a fill of the pixels leaves it.
    const int stride = h.biBitCount == 24 ? (h.biWidth * 3 + 3) / 4 * 4 : h.biWidth * 4;
    // Bytes that hold pixels, as opposed to the stride with its padding. A 24-bit row 5 pixels
    // wide has 15 pixel bytes and a stride of (15 + 3) / 4 * 4 = 16, leaving one padding byte; at
    // width 4 both are 12.
    const int rowBytes = h.biBitCount == 24 ? h.biWidth * 3 : h.biWidth * 4;
    const QImage::Format format = h.biBitCount == 24 ? QImage::Format_BGR888 : QImage::Format_RGB32;
    // Without padding the whole block can be filled in one go. With padding it starts zeroed, and
    // the loop below fills only the pixel bytes of each row.
    QImage image = fill != 0 && stride == rowBytes ? NewFilledPicture(h.biWidth, height, stride, format, fill)
                                                   : NewZeroedPicture(h.biWidth, height, stride, format);
    if (fill != 0 && stride != rowBytes && !image.isNull())
        for (int y = 0; y < height; ++y)
            std::memset(image.scanLine(y), fill, std::size_t(rowBytes));
    if (image.isNull())
        return gdi::FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // A resolution of zero or less means none was given, so the picture keeps its default instead.
    if (h.biXPelsPerMeter > 0)
        image.setDotsPerMeterX(h.biXPelsPerMeter);
    if (h.biYPelsPerMeter > 0)
        image.setDotsPerMeterY(h.biYPelsPerMeter);
    auto* bitmap = new BitmapObject;
    // Moved, not shared: a shared picture would be copied by the first write through bits().
    bitmap->own = std::move(image);
    // The address is taken only after the picture has reached its final owner, since this is the
    // memory the caller will write to. It stays right only as long as the bitmap's picture does
    // not detach from a shared copy.
    if (bits)
        *bits = bitmap->own.bits();
    return bitmap;
}

} // namespace

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height)
{
    if (!gdi::IsLiveDC(dc) || width <= 0 || height <= 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    if (!Acceptable(width, height))
        return gdi::FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // The bitmap takes the pixel format of what the context draws on, so copies between the two
    // need no conversion; a context without a surface gets 32-bit pixels.
    QImage::Format format = QImage::Format_RGB32;
    if (QImage* surface = dc->surface())
        format = surface->format();
    QImage image(width, height, format);
    if (image.isNull())
        return gdi::FailWith(ERROR_NOT_ENOUGH_MEMORY, nullptr);
    // QImage leaves new pixels uninitialised, so they are cleared by hand to start at zero.
    std::memset(image.bits(), 0, std::size_t(image.sizeInBytes()));
    auto* bitmap = new BitmapObject;
    bitmap->own = image;
    return bitmap;
}

// Only the pointer is kept, so the picture must outlive the bitmap. Null pictures, those under 8
// bits per pixel and palette pictures are refused.
HBITMAP CreateBitmapOverImage(QImage* image)
{
    if (!image || image->isNull() || image->depth() < 8 || image->format() == QImage::Format_Indexed8)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* bitmap = new BitmapObject;
    bitmap->external = image;
    return bitmap;
}

HBITMAP CreateBitmapOverDC(HDC dc, const RECT& rect)
{
    // Works only on a memory context with a real bitmap selected: the shared stock pixel must not
    // be drawn on through a view. The refusals in this function answer null without setting an
    // error, so a caller can fall back to copying.
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Memory || dc->external || !dc->bitmap || dc->bitmap->stock)
        return nullptr;
    QImage* pixels = dc->surface();
    if (!pixels || !IsOpaqueFormat(pixels->format()))
        return nullptr;
    const QTransform m = dc->toDevice();
    // Only a shift by whole pixels lets a logical rectangle match device pixels one to one. A
    // shift of 2.5 would fall between pixels, and scaling or turning would need resampling.
    if (m.type() > QTransform::TxTranslate || m.dx() != std::trunc(m.dx()) || m.dy() != std::trunc(m.dy()))
        return nullptr;
    // QRect's second corner is inclusive, hence the -1: left 10 and right 20 cover pixels 10 to
    // 19, a width of 10.
    const QRect area = QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)).translated(int(m.dx()), int(m.dy()));
    if (area.isEmpty() || !pixels->rect().contains(area))
        return nullptr;
    // Anything left after taking the clip away from the area is a pixel the context may not draw
    // on. The view knows no clip, so it would write there.
    if (dc->hasClip && !QRegion(area).subtracted(dc->clip).isEmpty())
        return nullptr;
    // Painting on the surface ends before its memory is handed to a second picture that writes to
    // the same pixels.
    dc->endPainting();
    // Writable bits: a picture shared with a copy is detached now, not behind the view's back.
    uchar* bits = pixels->bits();
    const int bytes = pixels->depth() / 8;
    auto* bitmap = new BitmapObject;
    // This picture owns no pixels; it points into the surface and keeps the surface's row stride.
    // With 32-bit pixels and rows of 400 bytes, an area at left 3, top 2 starts at byte 2 * 400 +
    // 3 * 4 = 812. The view must not be used after the surface's memory is freed or replaced.
    bitmap->own = QImage(bits + std::size_t(area.top()) * std::size_t(pixels->bytesPerLine()) + std::size_t(area.left()) * std::size_t(bytes),
                         area.width(), area.height(), pixels->bytesPerLine(), pixels->format());
    bitmap->own.setDotsPerMeterX(pixels->dotsPerMeterX());
    bitmap->own.setDotsPerMeterY(pixels->dotsPerMeterY());
    return bitmap;
}

QImage ImageOfBitmap(HBITMAP handle)
{
    if (!handle)
        return QImage();
    BitmapObject* bitmap = gdi::Impl(handle);
    // Qt makes a full copy of a picture that is still being painted on, so painting is ended first
    // to let the result share the pixels.
    if (bitmap->selectedInto)
        bitmap->selectedInto->endPainting();
    // Shared until either side changes it: drawing on the bitmap again copies its pixels first.
    return bitmap->image();
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* brush = new BrushObject;
    // Keeps the three colour bytes and drops the top one, which in a COLORREF can carry flags:
    // 0x020000FF becomes 0x000000FF. Pens and hatch brushes do the same.
    brush->color = color & 0xFFFFFF;
    return brush;
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* brush = new BrushObject;
    brush->style = BrushObject::Hatched;
    brush->hatch = hatch;
    brush->color = color & 0xFFFFFF;
    return brush;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    if (style < PS_SOLID || style > PS_NULL || width < 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* pen = new PenObject;
    pen->style = style;
    // Styled pens are one pixel wide, as the cosmetic pens they stand for.
    pen->width = style == PS_SOLID || style == PS_NULL ? width : 1;
    pen->color = color & 0xFFFFFF;
    return pen;
}

HFONT CreateFontIndirectW(const LOGFONTW* font)
{
    if (!font)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* f = new FontObject;
    f->log = *font;
    // Nothing after the name's end counts, so equal fonts compare equal byte by byte.
    bool ended = false;
    // Clears what follows the first zero: "Arial", a zero and leftover characters become "Arial"
    // and zeros. A name that fills the whole field keeps no ending zero, so readers must stop at
    // the field's length.
    for (WCHAR& c : f->log.lfFaceName) {
        ended = ended || c == 0;
        if (ended)
            c = 0;
    }
    return f;
}

// Answers the object selected before, which callers pass back to restore the context. A region is
// the exception: its answer is a small number cast to a handle and must not be selected or
// deleted. Colour spaces are refused here and have SetColorSpace.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    if (!gdi::IsLiveDC(dc) || !object)
        return gdi::FailWith(ERROR_INVALID_HANDLE, nullptr);
    GdiObject* common = gdi::Common(object);
    if (!common)
        return gdi::FailWith(ERROR_INVALID_HANDLE, nullptr);
    switch (common->kind) {
    case GdiKind::Bitmap: {
        BitmapObject* bitmap = gdi::Impl(static_cast<HBITMAP>(object));
        // A bitmap lives in one memory device context at a time.
        if (dc->kind != HDC__::Kind::Memory
            || (!bitmap->stock && bitmap->selectedInto && bitmap->selectedInto != dc)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // Painting on the old bitmap has to end before the context is pointed at another one.
        dc->endPainting();
        dc->own.reset();
        // The old bitmap is released before the new one is claimed, so selecting the same bitmap
        // again ends with its owner and count as they were. The stock bitmap is skipped in both
        // steps because many contexts may hold it.
        BitmapObject* previous = dc->bitmap;
        if (previous && !previous->stock) {
            previous->selectedInto = nullptr;
            --previous->selections;
        }
        dc->bitmap = bitmap;
        if (!bitmap->stock) {
            bitmap->selectedInto = dc;
            ++bitmap->selections;
        }
        return previous;
    }
    // Brushes, pens and fonts may be selected into several contexts at once, so they need only a
    // count and no owner.
    case GdiKind::Brush: return Swap(dc->brush, gdi::Impl(static_cast<HBRUSH>(object)));
    case GdiKind::Pen: return Swap(dc->pen, gdi::Impl(static_cast<HPEN>(object)));
    case GdiKind::Font: return Swap(dc->font, gdi::Impl(static_cast<HFONT>(object)));
    case GdiKind::Region: {
        // As on Windows, selecting a region sets the clip and answers the region's kind.
        const int kind = SelectClipRgn(dc, static_cast<HRGN>(object));
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(kind));
    }
    case GdiKind::ColorSpace: break;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT kind)
{
    if (!gdi::IsLiveDC(dc))
        return gdi::FailWith(ERROR_INVALID_HANDLE, nullptr);
    switch (kind) {
    case OBJ_PEN: return dc->pen;
    case OBJ_BRUSH: return dc->brush;
    case OBJ_FONT: return dc->font;
    case OBJ_BITMAP: return dc->bitmap;
    default: return nullptr;
    }
}

BOOL DeleteObject(HGDIOBJ object)
{
    GdiObject* common = gdi::Common(object);
    if (!common)
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    // Deleting a stock object succeeds and does nothing, so callers need not know where a handle
    // came from. This is tested before the use count, so it holds for a selected stock object too.
    if (common->stock)
        return TRUE;
    // An object in use stays: deleting it would pull it from under a device context.
    if (common->selections > 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    delete object;
    return TRUE;
}

// Fonts answer a LOGFONTW and bitmaps a BITMAPINFOHEADER; other kinds answer 0. For a font the
// size is returned even when the buffer is missing or too small and nothing was written, whereas a
// bitmap answers 0 for a buffer that is too small.
int GetObjectW(HGDIOBJ object, int size, void* out)
{
    GdiObject* common = gdi::Common(object);
    if (!common)
        return 0;
    switch (common->kind) {
    case GdiKind::Font:
        if (out && size >= int(sizeof(LOGFONTW)))
            std::memcpy(out, &gdi::Impl(static_cast<HFONT>(object))->log, sizeof(LOGFONTW));
        return int(sizeof(LOGFONTW));
    case GdiKind::Bitmap: {
        if (!out)
            return int(sizeof(BITMAPINFOHEADER));
        if (size < int(sizeof(BITMAPINFOHEADER)))
            return 0;
        BitmapObject* bitmap = gdi::Impl(static_cast<HBITMAP>(object));
        const QImage& image = bitmap->image();
        BITMAPINFOHEADER h{};
        h.biSize = sizeof(BITMAPINFOHEADER);
        h.biWidth = image.width();
        h.biHeight = -image.height(); // rows run top down
        h.biPlanes = 1;
        h.biBitCount = WORD(image.depth());
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(image.sizeInBytes());
        h.biXPelsPerMeter = image.dotsPerMeterX();
        h.biYPelsPerMeter = image.dotsPerMeterY();
        std::memcpy(out, &h, sizeof(h));
        return int(sizeof(h));
    }
    default: return 0;
    }
}

// Regions.

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // The corners may come in any order: (10, 10, 4, 2) gives the rectangle at 4, 2 that is 6 wide
    // and 8 high. Equal left and right, or top and bottom, give an empty region.
    auto* r = new RegionObject;
    r->region = QRegion(QRect(QPoint(std::min(left, right), std::min(top, bottom)),
                              QSize(std::abs(right - left), std::abs(bottom - top))));
    return r;
}

namespace {

// Qt makes no polygon region of more than 100,000 rows (it answers an empty region and loses its
// edge table). A taller polygon is cut to the rows from -32,768 to 65,535, more than any device the
// program draws on holds; cutting at a row keeps the winding of every point on its side, so either
// fill rule gives the same region within those rows.
constexpr int kTopRegionRow = -32768;
// Exclusive, so the last row kept is 65535. From -32768 that makes 98,304 rows, which stays under
// Qt's limit.
constexpr int kBottomRegionRow = 65536;
constexpr int kTallestPolygonRegion = 100000;

// The polygon's part on one side of a row (Sutherland and Hodgman's step for one edge).
QPolygon CutAtRow(const QPolygon& polygon, int row, bool keepBelow)
{
    // Walks the edges from each point to the next, the modulo closing the last edge to the first
    // point. A point on the kept side is copied, and an edge that crosses the row adds the
    // crossing point, so the output is again a closed polygon in the same order.
    QPolygon out;
    const auto inside = [&](const QPoint& p) { return keepBelow ? p.y() >= row : p.y() <= row; };
    for (int i = 0; i < polygon.size(); ++i) {
        const QPoint a = polygon.at(i), b = polygon.at((i + 1) % polygon.size());
        if (inside(a))
            out << a;
        if (inside(a) != inside(b)) {
            // The ends lie on different sides, so their rows differ and the division is never by
            // zero. For an edge from (0, 0) to (10, 100) cut at row 50, t is 0.5 and the new point
            // is (5, 50). Doubles keep differences of far-apart coordinates from overflowing.
            const double t = (double(row) - a.y()) / (double(b.y()) - a.y());
            out << QPoint(int(std::lround(a.x() + t * (double(b.x()) - a.x()))), row);
        }
    }
    return out;
}

} // namespace

HRGN CreatePolygonRgn(const POINT* points, int count, int mode)
{
    if (!points || count < 2 || (mode != ALTERNATE && mode != WINDING))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    QPolygon polygon;
    for (int i = 0; i < count; ++i)
        polygon << QPoint(points[i].x, points[i].y);
    const QRect bounds = polygon.boundingRect();
    // The height is taken in 64 bits because the rows may lie further apart than an int can hold.
    // Polygons within the limit skip the cut and keep their points as given.
    if (qint64(bounds.bottom()) - bounds.top() > kTallestPolygonRegion)
        polygon = CutAtRow(CutAtRow(polygon, kTopRegionRow, true), kBottomRegionRow - 1, false);
    auto* r = new RegionObject;
    r->region = QRegion(polygon, mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode)
{
    if (!destination || !a || (mode != RGN_COPY && !b))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, RGN_ERROR);
    // The result is built apart and stored only at the end, so the destination may also be one of
    // the sources, and an unknown mode leaves it untouched.
    QRegion result;
    const QRegion& first = gdi::Impl(a)->region;
    const QRegion second = b ? gdi::Impl(b)->region : QRegion();
    switch (mode) {
    case RGN_AND: result = first.intersected(second); break;
    case RGN_OR: result = first.united(second); break;
    case RGN_XOR: result = first.xored(second); break;
    case RGN_DIFF: result = first.subtracted(second); break;
    case RGN_COPY: result = first; break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
    }
    gdi::Impl(destination)->region = result;
    return RegionKind(result);
}

BOOL PtInRegion(HRGN region, int x, int y)
{
    return region && gdi::Impl(region)->region.contains(QPoint(x, y));
}

int SelectClipRgn(HDC dc, HRGN region)
{
    return ExtSelectClipRgn(dc, region, RGN_COPY);
}

// Combines a region in device pixels with the context's clip, copying it, so the caller keeps the
// region and may delete it afterwards. A null region with RGN_COPY removes the clip. That differs
// from an empty clip, which has hasClip set and lets nothing be drawn.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode)
{
    if (!gdi::IsLiveDC(dc))
        return gdi::FailWith(ERROR_INVALID_HANDLE, RGN_ERROR);
    if (!region) {
        if (mode != RGN_COPY)
            return gdi::FailWith(ERROR_INVALID_PARAMETER, RGN_ERROR);
        dc->hasClip = false;
        dc->clip = QRegion();
        return SIMPLEREGION;
    }
    // Without a clip, a rectangle from -268,435,456 to 268,435,455 on both axes stands for no
    // limit. RGN_AND then gives the region itself within those bounds, and RGN_DIFF everything
    // around it.
    const QRegion whole = dc->hasClip ? dc->clip : QRegion(QRect(-(1 << 28), -(1 << 28), 1 << 29, 1 << 29));
    const QRegion& given = gdi::Impl(region)->region;
    switch (mode) {
    case RGN_COPY: dc->clip = given; break;
    case RGN_AND: dc->clip = whole.intersected(given); break;
    case RGN_OR: dc->clip = whole.united(given); break;
    case RGN_XOR: dc->clip = whole.xored(given); break;
    case RGN_DIFF: dc->clip = whole.subtracted(given); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return RGN_ERROR;
    }
    // Set only after a known mode, so a bad mode leaves the clip as it was.
    dc->hasClip = true;
    return RegionKind(dc->clip);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom)
{
    if (!gdi::IsLiveDC(dc))
        return gdi::FailWith(ERROR_INVALID_HANDLE, RGN_ERROR);
    const QTransform t = dc->toDevice();
    // The rectangle comes in logical units while clips are in device pixels. Under a turn, mapRect
    // gives the upright box around the turned rectangle, so the clip can be larger than the shape
    // itself.
    const QRect device = t.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom))).toRect();
    // A temporary region on the stack is enough, since the call below takes only a copy of its
    // contents.
    RegionObject r;
    r.region = QRegion(device);
    return ExtSelectClipRgn(dc, &r, RGN_AND);
}

int GetClipBox(HDC dc, RECT* rect)
{
    if (!gdi::IsLiveDC(dc) || !rect)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, RGN_ERROR);
    QRect device;
    if (dc->hasClip)
        device = dc->clip.boundingRect();
    else if (QImage* surface = dc->surface())
        device = surface->rect();
    else
        device = QRect(QPoint(0, 0), dc->deviceSize);
    // The flag is not consulted: Qt answers the identity for a transform that cannot be inverted,
    // so the box then comes back in device pixels. The right and bottom edges below are left plus
    // width and top plus height because QRect's own right() and bottom() are one less.
    bool invertible = false;
    const QRect logical = dc->toDevice().inverted(&invertible).mapRect(QRectF(device)).toRect();
    *rect = RECT{logical.left(), logical.top(), logical.left() + logical.width(), logical.top() + logical.height()};
    return dc->hasClip ? RegionKind(dc->clip) : SIMPLEREGION;
}

namespace {

// The device pixels that can be drawn on: the surface, narrowed by the clip.
QRegion Visible(HDC dc)
{
    QRect bounds;
    if (dc->bitmap)
        bounds = dc->bitmap->stock ? QRect(0, 0, 1, 1) : dc->bitmap->image().rect();
    else if (dc->external)
        bounds = dc->base.inverted().mapRect(QRect(QPoint(0, 0), dc->deviceSize));
    else
        bounds = QRect(QPoint(0, 0), dc->deviceSize);
    return dc->hasClip ? dc->clip.intersected(bounds) : QRegion(bounds);
}

} // namespace

BOOL PtVisible(HDC dc, int x, int y)
{
    if (!gdi::IsLiveDC(dc))
        return FALSE;
    const QPointF p = dc->toDevice().map(QPointF(x, y));
    // Rounds halves upwards on both sides of zero, so 0.5 goes to 1 and -0.5 to 0, and pixel cells
    // stay equally wide across the origin.
    const QPoint d(int(std::floor(p.x() + 0.5)), int(std::floor(p.y() + 0.5)));
    return Visible(dc).contains(d);
}

BOOL RectVisible(HDC dc, const RECT* rect)
{
    if (!gdi::IsLiveDC(dc) || !rect)
        return FALSE;
    // The mapped box is tested against the visible region itself, so a rectangle lying wholly in a
    // gap of a complex clip counts as not visible.
    const QRect d = dc->toDevice().mapRect(QRectF(QPointF(rect->left, rect->top), QPointF(rect->right, rect->bottom)))
                        .toRect();
    return Visible(dc).intersects(d);
}
