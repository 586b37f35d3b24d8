// The objects behind the drawing layer's handles, shared by the files of platform/gdi.
#pragma once

#include "platform/gdi/gditypes.h"
#include "platform/system/lasterror.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QTransform>
#include <cmath>
#include <memory>

class QPainter;
class QPaintDevice;
class QPicture;
class QPrinter;

enum class GdiKind { Bitmap, Brush, Pen, Font, Region, ColorSpace };

// What every drawing object keeps besides its own data.
struct GdiObject {
    explicit GdiObject(GdiKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiKind kind;
    bool stock = false;
    int selections = 0; // device contexts that have it selected
};

struct BitmapObject : HBITMAP__, GdiObject {
    BitmapObject() : GdiObject(GdiKind::Bitmap) {}
    // The pixels; an external picture (the engine's) is painted in place and never owned.
    QImage own;
    QImage* external = nullptr;
    HDC selectedInto = nullptr;
    QImage& image() { return external ? *external : own; }
};

struct BrushObject : HBRUSH__, GdiObject {
    BrushObject() : GdiObject(GdiKind::Brush) {}
    enum Style { Solid, Null, Hatched } style = Solid;
    COLORREF color = 0;
    int hatch = 0;
};

struct PenObject : HPEN__, GdiObject {
    PenObject() : GdiObject(GdiKind::Pen) {}
    int style = PS_SOLID;
    int width = 0; // logical units; 0 and 1 are one device pixel
    COLORREF color = 0;
};

struct FontObject : HFONT__, GdiObject {
    FontObject() : GdiObject(GdiKind::Font) {}
    LOGFONTW log{};
};

struct RegionObject : HRGN__, GdiObject {
    RegionObject() : GdiObject(GdiKind::Region) {}
    QRegion region;
};

struct SpaceObject : HCOLORSPACE__, GdiObject {
    SpaceObject() : GdiObject(GdiKind::ColorSpace) {}
    QByteArray profile; // ICC bytes of the space
    QByteArray hash;    // SHA-1 of the bytes: what transforms are cached by
    int intent = 0;     // ICC rendering intent
};

struct HDC__ {
    enum class Kind { Memory, Painter, Printer, Information };
    Kind kind = Kind::Memory;
    int technology = DT_RASDISPLAY;
    int dpiX = 96;
    int dpiY = 96;
    QSize deviceSize;     // pixels of a device that is no bitmap
    QRect paperPixels;    // a printer's whole sheet in device pixels (offset negative)
    QPainter* external = nullptr;
    QTransform base;      // the external painter's transform when it was wrapped
    QPrinter* printer = nullptr;
    bool pageStarted = false;
    bool mirrored = false; // a printer's pages drawn left to right reversed (base holds the flip)
    std::unique_ptr<QPainter> own;
    // A printer's page between StartPage and EndPage, recorded: EndPage puts it on the sheet,
    // unless it was discarded, so a page whose drawing failed never reaches the printer.
    std::unique_ptr<QPicture> pagePicture;
    std::unique_ptr<QPainter> pagePainter;
    bool pageDiscarded = false;
    bool documentStarted = false; // StartDocW was called and the document not ended yet

    BitmapObject* bitmap = nullptr;
    PenObject* pen = nullptr;
    BrushObject* brush = nullptr;
    FontObject* font = nullptr;
    SpaceObject* colorSpace = nullptr;

    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    UINT textAlign = TA_LEFT | TA_TOP;
    int fillMode = ALTERNATE;
    int mapMode = MM_TEXT;
    int graphicsMode = GM_COMPATIBLE;
    POINT windowOrg{0, 0};
    POINT viewportOrg{0, 0};
    SIZE windowExt{1, 1};
    SIZE viewportExt{1, 1};
    QTransform world;
    POINT current{0, 0};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    QRegion clip; // device pixels

    int icmMode = ICM_OFF;
    QString profilePath;
    // The profile as read when it was set; empty until then (the default is read on use).
    // Setting the same name again keeps it: only another profile in between reads it anew.
    QByteArray profileBytes, profileHash;
    HDC proofTarget = nullptr;

    HDC__();
    ~HDC__();
    // The painter over the surface, begun on first use; null when nothing can be drawn on.
    QPainter* painter();
    // Whether there is anything to draw on.
    bool drawable() const { return external || printer || (bitmap && !bitmap->stock); }
    // Ends painting, so that the pixels can be read or handed on.
    void endPainting();
    // The surface's pixels when it is a picture (a selected bitmap or a painter on a picture).
    QImage* surface();
    // A copy of a rectangle of device pixels as they stand: the picture's, or what the painter's
    // device holds (a picture, a pixmap, a widget's backing store). False when it cannot be read.
    bool readPixels(const QRect& area, QImage* out);
    // Logical to device pixels: the world transform, then the mapping mode.
    QTransform toDevice() const;
    // Prepares the painter for an operation in device pixels (clip, no antialiasing).
    QPainter* begin();
};

// The painter of one drawing operation. Over a picture that stays its owner's, painting ends
// with the operation, so that the owner may change or replace the picture in between.
struct Painting {
    explicit Painting(HDC d) : dc(d), painter(d->begin()) {}
    ~Painting()
    {
        if (dc->bitmap && dc->bitmap->external)
            dc->endPainting();
    }
    Painting(const Painting&) = delete;
    Painting& operator=(const Painting&) = delete;
    HDC dc;
    QPainter* painter;
};

namespace gdi {
inline BitmapObject* Impl(HBITMAP h) { return static_cast<BitmapObject*>(h); }
inline BrushObject* Impl(HBRUSH h) { return static_cast<BrushObject*>(h); }
inline PenObject* Impl(HPEN h) { return static_cast<PenObject*>(h); }
inline FontObject* Impl(HFONT h) { return static_cast<FontObject*>(h); }
inline RegionObject* Impl(HRGN h) { return static_cast<RegionObject*>(h); }
inline SpaceObject* Impl(HCOLORSPACE h) { return static_cast<SpaceObject*>(h); }
// What every object keeps; null for a handle of no kind.
inline GdiObject* Common(HGDIOBJ h) { return dynamic_cast<GdiObject*>(h); }
// The 1 x 1 bitmap a memory device context holds before a bitmap is selected; nothing draws on it.
BitmapObject* StockBitmap();
// Whether a handle names a device context that is alive (engine callers may pass anything).
bool IsLiveDC(HDC dc);
// The colour a COLORREF is drawn in, through the device's colour transform when ICM is on.
QColor DeviceColor(HDC dc, COLORREF color);
// The picture through the device's colour transform when ICM is on (the same picture otherwise).
QImage DeviceImage(HDC dc, const QImage& image);
// Transforms a part of a picture straight into a surface at a point, when ICM is on and both
// layouts allow it; false leaves the surface alone.
bool TransformInto(HDC dc, const QImage& image, const QRect& from, QImage* surface, const QPoint& at);
// The font as Qt draws it, its size in logical units.
QFont QtFontOf(const LOGFONTW& font);
// A call's failure: the thread's last error set, the failure value returned.
template <typename T> T FailWith(DWORD error, T failure)
{
    SetLastError(error);
    return failure;
}
// Halves round up, as the device's integer coordinates do.
inline int RoundHalfUp(double v) { return int(std::floor(v + 0.5)); }
} // namespace gdi

// A call on a handle that is no live device context fails with ERROR_INVALID_HANDLE.
#define GDI_CHECK(dc, failure)                                                                                        \
    if (!gdi::IsLiveDC(dc))                                                                                           \
    return gdi::FailWith(ERROR_INVALID_HANDLE, failure)
