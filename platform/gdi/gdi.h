// The drawing layer: device contexts over pictures, painters and printers, the drawing objects
// and the operations callers draw with. Failures return FALSE or null and set the last error.
#pragma once

#include "platform/gdi/gditypes.h"

#include <QRectF>
#include <QString>
#include <functional>

class QByteArray;
class QImage;
class QPainter;
class QPrinter;

// Device contexts.
// A memory device context with the capabilities of reference (of the display when null).
HDC CreateCompatibleDC(HDC reference);
// An information context of the display; driver must be "DISPLAY".
HDC CreateICW(const WCHAR* driver, const WCHAR* device, const WCHAR* output, const void* mode);
// A device context over a painter that is already active (an owner-drawn control's paint event);
// its logical coordinates start as the painter's.
HDC CreatePainterDC(QPainter* painter);
// A device context over a printer; painting begins with the first page.
HDC CreatePrinterDC(QPrinter* printer);
BOOL DeleteDC(HDC dc);
// The kind of a device context: OBJ_MEMDC for a memory context, OBJ_DC for any other; 0 for a
// handle that names none.
DWORD GetObjectType(HDC dc);
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_MEMDC = 10;
// Whether a handle names a live device context of this layer (callers may be handed anything).
bool IsDeviceContext(HDC dc);
int StartPage(HDC dc);
// A device escape: the bytes go to the device's driver, which answers in out (at most outSize
// bytes). The result is the driver's: positive when it did what was asked, 0 when it does not
// know the escape. QUERYESCSUPPORT asks whether the escape in the input is known.
int ExtEscape(HDC dc, int escape, int inSize, const char* in, int outSize, char* out);
// The drivers of printer device contexts, by printer name: answer an escape with its result and
// the bytes of the answer. Without one (the system's drivers) a printer knows no escape.
using PrinterEscapeHandler = std::function<int(const QString& printer, int escape, const QByteArray& in,
                                               QByteArray* out)>;
void SetPrinterEscapeHandler(PrinterEscapeHandler handler);
int EndPage(HDC dc);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// Objects.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// A DIB section (DIB_RGB_COLORS, no section) white in every byte, in one pass: what a
// CreateDIBSection then PatBlt WHITENESS over it gives.
HBITMAP CreateWhiteDIBSection(HDC dc, const BITMAPINFO* info, void** bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
// A bitmap over a picture that stays the caller's: drawing into the bitmap changes it in place.
HBITMAP CreateBitmapOverImage(QImage* image);
// A bitmap over a rectangle (logical units) of the picture a memory device context draws on,
// drawn on in place: what a copy of the rectangle, drawn on and copied back, would leave. Null
// when the context is no plain picture there: a mapping other than a shift by whole pixels, a
// clip that cuts the rectangle, a rectangle outside the picture, a picture with alpha.
HBITMAP CreateBitmapOverDC(HDC dc, const RECT& rect);
// A bitmap's pixels (rows top down, with the resolution), a null picture for no bitmap. The
// picture shares the pixels until either side changes them; a section's bits pointer then no
// longer reaches what the bitmap shows.
QImage ImageOfBitmap(HBITMAP bitmap);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HPEN CreatePen(int style, int width, COLORREF color);
HFONT CreateFontIndirectW(const LOGFONTW* font);
HGDIOBJ GetStockObject(int object);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT kind);
BOOL DeleteObject(HGDIOBJ object);
int GetObjectW(HGDIOBJ object, int size, void* out);
constexpr UINT OBJ_PEN = 1;
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// Attributes.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
// The mix mode of pen lines: R2_COPYPEN draws the pen's colour, R2_NOT inverts each pixel the
// line covers. Returns the previous mode, 0 for another mode.
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous);

// Coordinates.
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetWindowOrgEx(HDC dc, POINT* origin);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous);
BOOL GetViewportOrgEx(HDC dc, POINT* origin);
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
int SetGraphicsMode(HDC dc, int mode);
BOOL SetWorldTransform(HDC dc, const XFORM* transform);
BOOL GetWorldTransform(HDC dc, XFORM* transform);
BOOL ModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode);
// Ours: the transform of a turn (in whole turns) about (cx, cy); quarter turns exact.
XFORM RotationAbout(double cx, double cy, double turns);
BOOL LPtoDP(HDC dc, POINT* points, int count);
BOOL DPtoLP(HDC dc, POINT* points, int count);

// Drawing.
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC source, int sx, int sy, int swidth, int sheight,
                DWORD rop);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
// Draws a part of a picture, through the device's colour transform when ICM is on (the stand-in
// for drawing a device-independent bitmap); smooth resamples instead of picking pixels.
BOOL StretchImage(HDC dc, const RECT& to, const QImage& image, const RECT& from, bool smooth);
// Draws a picture smoothly scaled into `placed` (device pixels from the top left of `to`),
// showing what falls within `to`: the pixels of scaling it into a picture of that size and drawing
// that with StretchImage, in one pass straight into the surface where it lands there at its own
// scale, unclipped and without a colour transform.
BOOL StretchImageScaled(HDC dc, const RECT& to, const QImage& picture, const QRectF& placed);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL Polygon(HDC dc, const POINT* points, int count);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);

// Regions and clipping (regions are in device pixels).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreatePolygonRgn(const POINT* points, int count, int mode);
int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL PaintRgn(HDC dc, HRGN region);
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* rect);
BOOL PtVisible(HDC dc, int x, int y);
BOOL RectVisible(HDC dc, const RECT* rect);

// Text.
BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances);
BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count);
BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size);
// The cumulative extent after each character in extents (count of them), how many fit within
// maxExtent (−1: no limit) in fit, and the whole extent in size.
BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int count, int maxExtent, int* fit, INT* extents, SIZE* size);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics);
int GetTextFaceW(HDC dc, int count, WCHAR* face);
// count -1: text ends with a zero. The height of the text drawn (or measured with DT_CALCRECT).
int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format);
// DrawText with margins and a tab length (params may be null); the characters taken come back in
// params.
int DrawTextExW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params);
// Text whose tabs move on to the next stop: none given, every 8 average character widths; one,
// every that many units; more, at those positions from tabOrigin (and past the last, every 8
// characters). The extent drawn: width in the low word, height in the high word.
LONG TabbedTextOutW(HDC dc, int x, int y, const WCHAR* text, int count, int tabCount, const INT* tabStops,
                    int tabOrigin);
// Grayed text: the text (drawn by output, or data as the text when output is null) is painted
// with the brush (the text colour when null) at (x, y); a zero size is the text's extent.
BOOL GrayStringW(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height);

// Image colour management: the device's colour space is the source, its ICM profile the
// destination, an enabled target's profile the proof.
int SetICMMode(HDC dc, int mode);
HCOLORSPACE CreateColorSpaceW(const LOGCOLORSPACEW* space);
// A colour space over profile bytes (the form the program's own colour spaces hand out).
HCOLORSPACE CreateColorSpaceFromProfile(const QByteArray& profile, int intent);
BOOL DeleteColorSpace(HCOLORSPACE space);
HCOLORSPACE SetColorSpace(HDC dc, HCOLORSPACE space);
HCOLORSPACE GetColorSpace(HDC dc);
// A path; the name of the standard sRGB profile also stands for the built-in sRGB profile.
BOOL SetICMProfileW(HDC dc, const WCHAR* path);
BOOL GetICMProfileW(HDC dc, DWORD* size, WCHAR* path);
BOOL ColorMatchToTarget(HDC dc, HDC target, DWORD action);
BOOL CreateProfileFromLogColorSpaceW(const LOGCOLORSPACEW* space, QByteArray* profile);
// The profile a display context starts with (the monitor's); empty when none is associated.
void SetDisplayProfile(const QString& path);
QString DisplayProfile();
// The name of the standard sRGB profile every other device context starts with.
extern const char16_t kStandardRgbProfileName[];
// Colour transforms kept by the layer (per source, device, proof profile and intent).
std::size_t ColorTransformCacheSize();
void ClearColorTransformCache();
