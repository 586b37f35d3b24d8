// Device contexts: creation over pictures, painters and printers, their state and coordinates.
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiobjects_p.h"
#include "platform/gdi/printerdc.h"

#include "platform/system/lasterror.h"

#include <QFile>
#include <QMutex>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPixmap>
#include <QPrinter>
#include <QSet>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace {

// Guards g_live. A handle is a plain pointer to the device context, so membership in this set is
// what tells a usable one from a stale one.
QMutex g_liveLock;
QSet<HDC> g_live;

// What SaveDC keeps: the attributes, not the surface.
struct SavedState {
    // The four object pointers are shared with the device context, not copied. SaveDC adds a
    // selection to each non-null one, and RestoreDC takes it off again when the level is dropped.
    PenObject* pen;
    BrushObject* brush;
    FontObject* font;
    SpaceObject* colorSpace;
    COLORREF textColor, bkColor;
    int bkMode;
    int rop2;
    UINT textAlign;
    int fillMode, mapMode, graphicsMode;
    POINT windowOrg, viewportOrg;
    SIZE windowExt, viewportExt;
    QTransform world;
    POINT current, brushOrg;
    // Kept apart from the region because an empty region with hasClip set clips everything, while
    // hasClip unset means no clipping at all.
    bool hasClip;
    QRegion clip;
    int icmMode;
    QString profilePath;
    QByteArray profileBytes, profileHash;
};
// One stack of levels per device context. Levels count from 1, so level n sits at index n - 1.
std::map<HDC, std::vector<SavedState>> g_saved;

// The creators call this last, so a device context enters the live set with its fields and default
// objects already in place.
HDC Register(HDC dc)
{
    QMutexLocker lock(&g_liveLock);
    g_live.insert(dc);
    return dc;
}

// Functions that return int write "Invalid() != nullptr", which records the error and yields 0 in
// one expression.
HDC Invalid()
{
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

// Moves a slot from one object to another and keeps both selection counts right. Either side may
// be null. Choosing the object already in the slot takes its count from 3 to 2 and back to 3.
template <class T> void SelectTyped(T*& slot, T* object)
{
    if (slot)
        --slot->selections;
    slot = object;
    if (slot)
        ++slot->selections;
}

// Reads kind and technology to choose the colour profile, so both must be set before the call. A
// memory device context gets the standard RGB profile even when it copied a display's technology.
void InitDefaults(HDC dc)
{
    SelectTyped(dc->pen, gdi::Impl(static_cast<HPEN>(GetStockObject(BLACK_PEN))));
    SelectTyped(dc->brush, gdi::Impl(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
    SelectTyped(dc->font, gdi::Impl(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))));
    dc->profilePath = dc->technology == DT_RASDISPLAY && dc->kind != HDC__::Kind::Memory
        ? DisplayProfile()
        : QString::fromUtf16(kStandardRgbProfileName);
}

} // namespace

namespace gdi {

bool IsLiveDC(HDC dc)
{
    // The handle is only looked up, not dereferenced, so a pointer to an already deleted device
    // context can be tested here.
    if (!dc)
        return false;
    QMutexLocker lock(&g_liveLock);
    return g_live.contains(dc);
}

} // namespace gdi

bool IsDeviceContext(HDC dc)
{
    return gdi::IsLiveDC(dc);
}

// Painter, printer and information contexts all report OBJ_DC. A dead handle gives 0 without this
// function setting an error itself.
DWORD GetObjectType(HDC dc)
{
    if (!gdi::IsLiveDC(dc))
        return 0;
    return dc->kind == HDC__::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
}

HDC__::HDC__() = default;

HDC__::~HDC__()
{
    endPainting();
}

// The pixels that can be addressed directly, or null. A selected bitmap takes precedence over an
// external painter, and a stock bitmap counts as having no pixels. A painter on a pixmap, widget
// or printer also gives null.
QImage* HDC__::surface()
{
    if (bitmap && bitmap->stock)
        return nullptr;
    if (bitmap)
        return &bitmap->image();
    if (external && external->device() && external->device()->devType() == QInternal::Image)
        return static_cast<QImage*>(external->device());
    return nullptr;
}

// Copies an area given in device coordinates, before base is applied. The direct copy holds only
// while those coordinates equal image pixels, which is so for a selected bitmap or an external
// painter whose base is the identity. Otherwise the area is mapped to the real pixels first.
bool HDC__::readPixels(const QRect& area, QImage* out)
{
    if (QImage* pixels = surface(); pixels && (!external || base.isIdentity())) {
        *out = pixels->copy(area);
        return true;
    }
    if (!external || !external->isActive())
        return false;
    // Where the device's pixels of the area lie: through the painter's own transform and, for a
    // widget, the offset of its backing store.
    external->setWorldTransform(base);
    const QTransform toEngine = external->deviceTransform();
    // Rounds outwards so that partly covered pixels are included. A 3 by 3 area under a scale of
    // 1.5 covers 4.5 pixels each way, is read as 5 by 5 and is scaled back to 3 by 3 below.
    const QRect from = toEngine.mapRect(QRectF(area)).toAlignedRect();
    QImage part;
    QPaintEngine* engine = external->paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (device && device->devType() == QInternal::Image)
        part = static_cast<const QImage*>(device)->copy(from);
    else if (device && device->devType() == QInternal::Pixmap)
        part = static_cast<const QPixmap*>(device)->copy(from).toImage();
    else
        return false;
    if (part.isNull())
        return false;
    *out = part.size() == area.size() ? part : part.scaled(area.size());
    return true;
}

// Finds the painter to draw with, opening one if needed. The order matters: while a printer page
// is being recorded, its recorder must win over the printer's own painter, or the drawing would go
// straight to the sheet. Null means there is nothing to draw on.
QPainter* HDC__::painter()
{
    if (external)
        return external;
    if (pagePainter && pagePainter->isActive())
        return pagePainter.get();
    if (own && own->isActive())
        return own.get();
    if (kind == Kind::Printer) {
        if (!printer)
            return nullptr;
        // Beginning a painter on the printer starts the print job and its first sheet. pageStarted
        // records that, so that EndPage asks for a new sheet for the next page.
        own = std::make_unique<QPainter>();
        if (!own->begin(printer))
            return nullptr;
        pageStarted = true;
        return own.get();
    }
    if (!bitmap || bitmap->stock || bitmap->image().isNull())
        return nullptr;
    // This painter stays open over the bitmap between drawings until endPainting() closes it. If
    // begin fails, the inactive painter left in own is replaced on the next call.
    own = std::make_unique<QPainter>();
    if (!own->begin(&bitmap->image()))
        return nullptr;
    return own.get();
}

void HDC__::endPainting()
{
    // A printer's painter is left running because ending it would finish the whole print job.
    // EndPrinterDocument and DeleteDC end that one.
    if (own && own->isActive() && kind != Kind::Printer)
        own->end();
}

// Builds the mapping from logical to device coordinates. It leaves out base, which begin() gives
// to the painter.
QTransform HDC__::toDevice() const
{
    QTransform page;
    if (mapMode == MM_TEXT) {
        page.translate(viewportOrg.x - windowOrg.x, viewportOrg.y - windowOrg.y);
    } else {
        // The result is (logical - windowOrg) * scale + viewportOrg. With a window extent of 1000,
        // a viewport extent of 500, a window origin of 100 and a viewport origin of 10, the scale
        // is 0.5 and the shift -40, so logical 300 becomes 110. The window extents must not be
        // zero, which the extent setters ensure.
        const double sx = double(viewportExt.cx) / windowExt.cx;
        const double sy = double(viewportExt.cy) / windowExt.cy;
        page = QTransform(sx, 0, 0, sy, viewportOrg.x - windowOrg.x * sx, viewportOrg.y - windowOrg.y * sy);
    }
    // QTransform products apply the left factor first, so points pass through the world transform
    // and then the page mapping. Outside the advanced mode the world transform is ignored.
    return graphicsMode == GM_ADVANCED ? world * page : page;
}

// Resets the painter to a known state before a drawing, since the same painter serves many
// drawings and may carry settings from the last one.
QPainter* HDC__::begin()
{
    QPainter* p = painter();
    if (!p)
        return nullptr;
    // Must come before the clip, because QPainter reads a clip region in the transform current at
    // that moment. With base set, the region is taken in device pixels and is mirrored or shifted
    // along with the drawing.
    p->setWorldTransform(base);
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setOpacity(1.0);
    if (hasClip)
        p->setClipRegion(clip);
    else
        p->setClipping(false);
    return p;
}

// A null reference is accepted and leaves the resolution and technology at their defaults; a dead
// one is refused. No surface or size is copied from the reference.
HDC CreateCompatibleDC(HDC reference)
{
    if (reference && !gdi::IsLiveDC(reference))
        return Invalid();
    auto* dc = new HDC__;
    dc->kind = HDC__::Kind::Memory;
    if (reference) {
        dc->technology = reference->technology;
        dc->dpiX = reference->dpiX;
        dc->dpiY = reference->dpiY;
    }
    // With the stock bitmap, surface() and painter() both give null, so nothing can be drawn until
    // a real bitmap is selected. The stock one is not counted as selected, and DeleteDC skips it
    // accordingly.
    dc->bitmap = gdi::StockBitmap();
    InitDefaults(dc);
    return Register(dc);
}

// Accepts just the name DISPLAY, in any letter case, and ignores the other arguments. The result
// answers queries with a fixed size of 1920 by 1080 but has neither bitmap nor painter, so drawing
// on it finds no painter.
HDC CreateICW(const WCHAR* driver, const WCHAR*, const WCHAR*, const void*)
{
    if (!driver || QString::fromUtf16(driver).compare(QLatin1String("DISPLAY"), Qt::CaseInsensitive) != 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* dc = new HDC__;
    dc->kind = HDC__::Kind::Information;
    dc->deviceSize = QSize(1920, 1080);
    InitDefaults(dc);
    return Register(dc);
}

// The painter is borrowed and must be active. It has to outlive the device context, because
// DeleteDC still calls it to undo the save made here.
HDC CreatePainterDC(QPainter* painter)
{
    if (!painter || !painter->isActive())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* dc = new HDC__;
    dc->kind = HDC__::Kind::Painter;
    dc->external = painter;
    // The painter's own state comes back when the device context goes.
    painter->save();
    // The caller's transform becomes the ground for every drawing: if the painter was shifted by
    // (50, 20), device point (0, 0) lands there.
    dc->base = painter->worldTransform();
    if (QPaintDevice* device = painter->device()) {
        dc->dpiX = device->logicalDpiX();
        dc->dpiY = device->logicalDpiY();
        dc->deviceSize = QSize(device->width(), device->height());
    }
    InitDefaults(dc);
    return Register(dc);
}

// Takes measurements from the printer without starting a job; that happens when painter() first
// has to open the sheet. The printer is borrowed, not owned.
HDC CreatePrinterDC(QPrinter* printer)
{
    if (!printer)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, nullptr);
    auto* dc = new HDC__;
    dc->kind = HDC__::Kind::Printer;
    dc->technology = DT_RASPRINTER;
    dc->printer = printer;
    dc->dpiX = printer->logicalDpiX();
    dc->dpiY = printer->logicalDpiY();
    const QPageLayout layout = printer->pageLayout();
    const QRect paint = layout.paintRectPixels(printer->resolution());
    const QRect full = layout.fullRectPixels(printer->resolution());
    dc->deviceSize = paint.size();
    // The whole sheet, measured from the corner of the printable area, which is device point (0,
    // 0). With margins of 100 and 150 on a 5000 by 7000 sheet this is (-100, -150, 5000, 7000).
    dc->paperPixels = QRect(-paint.left(), -paint.top(), full.width(), full.height());
    InitDefaults(dc);
    return Register(dc);
}

namespace {
// The flip about the sheet's centre line, in device pixels: every drawing goes through base.
void ApplyPrinterMirror(HDC dc)
{
    // Maps x to 2 * left + width - x. With left -100 and width 5000 the shift is 4800, so the
    // sheet's left edge at -100 goes to 4900, its right edge, and the centre at 2400 stays put.
    dc->base = dc->mirrored ? QTransform(-1, 0, 0, 1, 2.0 * dc->paperPixels.left() + dc->paperPixels.width(), 0)
                            : QTransform();
}
} // namespace

// Takes effect from the next begin(), which hands base to the painter. What is already drawn on
// the page is not flipped.
BOOL SetPrinterMirror(HDC dc, bool mirror)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer || !dc->printer)
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    dc->mirrored = mirror;
    ApplyPrinterMirror(dc);
    return TRUE;
}

// Reads the measurements again after the printer's page setup has changed. Selected objects,
// attributes and saved levels stay as they are.
BOOL ResetPrinterDC(HDC dc)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer || !dc->printer)
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    QPrinter* printer = dc->printer;
    dc->dpiX = printer->logicalDpiX();
    dc->dpiY = printer->logicalDpiY();
    const QPageLayout layout = printer->pageLayout();
    const QRect paint = layout.paintRectPixels(printer->resolution());
    const QRect full = layout.fullRectPixels(printer->resolution());
    dc->deviceSize = paint.size();
    dc->paperPixels = QRect(-paint.left(), -paint.top(), full.width(), full.height());
    // Has to follow the new paperPixels, since the flip is computed from the sheet's left edge and
    // width.
    ApplyPrinterMirror(dc);
    return TRUE;
}

int StartDocW(HDC dc, const QString& documentName, const QString& outputFile)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer || !dc->printer)
        return gdi::FailWith(ERROR_INVALID_HANDLE, -1);
    // An active painter means a job is already running. The name, format and file below must be
    // set before the painter begins, as QPrinter does not take such changes while printing.
    if (dc->own && dc->own->isActive())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, -1);
    dc->printer->setDocName(documentName);
    // The format is set explicitly so that a file name without a .pdf ending still gives a PDF.
    if (!outputFile.isEmpty())
        dc->printer->setOutputFormat(QPrinter::PdfFormat);
    dc->printer->setOutputFileName(outputFile);
    dc->pageStarted = false;
    dc->documentStarted = true;
    return 1;
}

namespace {

// Drops the page being recorded, if any.
void DropPrinterPage(HDC dc)
{
    // The painter is ended and released before the picture it records into. The discard mark goes
    // too, so it cannot carry over to the next page.
    if (dc->pagePainter && dc->pagePainter->isActive())
        dc->pagePainter->end();
    dc->pagePainter.reset();
    dc->pagePicture.reset();
    dc->pageDiscarded = false;
}

int EndPrinterDocument(HDC dc, bool abort)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer || !dc->printer)
        return gdi::FailWith(ERROR_INVALID_HANDLE, -1);
    // A page never ended is not printed.
    DropPrinterPage(dc);
    // Remembered before it is cleared, because the branch below needs it to tell a started
    // document without printed pages (1) from a call with no document at all (-1).
    const bool started = dc->documentStarted;
    dc->documentStarted = false;
    if (!dc->own || !dc->own->isActive()) {
        dc->own.reset();
        dc->pageStarted = false;
        // A document none of whose pages reached the sheet ends with nothing to print.
        return abort || started ? 1 : -1;
    }
    // Abort must reach the printer while the painter is still active; once end() has run, the job
    // is complete.
    if (abort)
        dc->printer->abort();
    const bool ended = dc->own->end();
    dc->own.reset();
    dc->pageStarted = false;
    const QString file = dc->printer->outputFileName();
    // The partial file is removed after end(), when the painter no longer writes to it.
    if (abort && !file.isEmpty())
        QFile::remove(file);
    if (!ended || dc->printer->printerState() == QPrinter::Error)
        return gdi::FailWith(ERROR_WRITE_FAULT, -1);
    return 1;
}

} // namespace

int EndDoc(HDC dc) { return EndPrinterDocument(dc, false); }

int AbortDoc(HDC dc) { return EndPrinterDocument(dc, true); }

// Takes the handle out of the live set first, so that a second delete of it fails with
// ERROR_INVALID_HANDLE, then gives back what the device context borrowed.
BOOL DeleteDC(HDC dc)
{
    if (!gdi::IsLiveDC(dc))
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    {
        QMutexLocker lock(&g_liveLock);
        g_live.remove(dc);
        // A device that proofed to this one proofs no more.
        for (HDC other : qAsConst(g_live))
            if (other->proofTarget == dc)
                other->proofTarget = nullptr;
    }
    // Entries are found by address, and a later device context may be allocated at the same one.
    // Without the erase it would begin with the old levels.
    g_saved.erase(dc);
    // Unlike endPainting(), this also ends a printer's painter and thereby completes a job still
    // open. It must come before the bitmap is let go, since the painter may be drawing on its
    // image.
    if (dc->own && dc->own->isActive())
        dc->own->end();
    if (dc->external && dc->external->isActive())
        dc->external->restore();
    if (dc->bitmap && !dc->bitmap->stock) {
        dc->bitmap->selectedInto = nullptr;
        --dc->bitmap->selections;
    }
    dc->bitmap = nullptr;
    SelectTyped(dc->pen, static_cast<PenObject*>(nullptr));
    SelectTyped(dc->brush, static_cast<BrushObject*>(nullptr));
    SelectTyped(dc->font, static_cast<FontObject*>(nullptr));
    SelectTyped(dc->colorSpace, static_cast<SpaceObject*>(nullptr));
    delete dc;
    return TRUE;
}

// From here until EndPage, painter() returns the recorder, so drawing goes into the picture and
// not to the printer. Calling it again without EndPage throws away the page begun before.
int StartPage(HDC dc)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer)
        return Invalid() != nullptr;
    if (!dc->printer)
        return 0;
    // The page is recorded and goes on the printer's sheet at EndPage; one never ended is dropped.
    DropPrinterPage(dc);
    dc->pagePicture = std::make_unique<QPicture>();
    dc->pagePainter = std::make_unique<QPainter>();
    if (!dc->pagePainter->begin(dc->pagePicture.get())) {
        DropPrinterPage(dc);
        return 0;
    }
    return 1;
}

// Merely marks the page. Drawing may go on, and EndPage then drops the recording.
BOOL DiscardPrinterPage(HDC dc)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer || !dc->pagePicture)
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    dc->pageDiscarded = true;
    return TRUE;
}

int EndPage(HDC dc)
{
    if (!gdi::IsLiveDC(dc) || dc->kind != HDC__::Kind::Printer)
        return Invalid() != nullptr;
    // No page was begun, so there is nothing to put on a sheet, and this counts as success.
    if (!dc->pagePicture)
        return 1;
    dc->pagePainter->end();
    dc->pagePainter.reset();
    // Moved out of the device context so that every return below leaves it without a current page
    // and frees the picture.
    const std::unique_ptr<QPicture> recorded = std::move(dc->pagePicture);
    const bool discarded = dc->pageDiscarded;
    dc->pageDiscarded = false;
    // Decided before a sheet is requested, so a discarded page leaves no blank one behind.
    if (discarded)
        return 1;
    // The printer's first page begins with its painter, every later one with a new sheet.
    if (dc->pageStarted && dc->own && dc->own->isActive()) {
        if (!dc->printer->newPage())
            return 0;
    } else if (!dc->painter()) {
        return 0;
    }
    QPainter* sheet = dc->own.get();
    sheet->save();
    // The recording already contains base, which begin() set on the recorder, mirroring included.
    // A transform left on the sheet's painter would be applied a second time.
    sheet->resetTransform();
    sheet->setClipping(false);
    // A picture plays scaled from its own resolution to the device's: the page was recorded in
    // the device's pixels already.
    if (QPaintDevice* device = sheet->device())
        sheet->scale(qreal(recorded->logicalDpiX()) / device->logicalDpiX(),
                     qreal(recorded->logicalDpiY()) / device->logicalDpiY());
    // If the picture has 96 dpi and the printer 600, playback enlarges by 6.25 and the scale of
    // 0.16 set above cancels it, so a point recorded at 1000 lands at 1000.
    sheet->drawPicture(0, 0, *recorded);
    sheet->restore();
    return 1;
}

int GetDeviceCaps(HDC dc, int index)
{
    if (!gdi::IsLiveDC(dc))
        return Invalid() != nullptr;
    QSize size = dc->deviceSize;
    int bits = 32;
    // A selected bitmap answers for its own size and depth; with the stock bitmap, the device size
    // and 32 bits stand.
    if (dc->bitmap && !dc->bitmap->stock) {
        size = dc->bitmap->image().size();
        bits = dc->bitmap->image().depth();
    }
    switch (index) {
    case TECHNOLOGY: return dc->technology;
    case LOGPIXELSX: return dc->dpiX;
    case LOGPIXELSY: return dc->dpiY;
    case HORZRES: return size.width();
    case VERTRES: return size.height();
    // Pixels to millimetres by the resolution: 1920 pixels at 96 dpi give 1920 * 25.4 / 96 = 508.
    case HORZSIZE: return int(std::lround(size.width() * 25.4 / dc->dpiX));
    case VERTSIZE: return int(std::lround(size.height() * 25.4 / dc->dpiY));
    case BITSPIXEL: return bits;
    case PLANES: return 1;
    case PHYSICALWIDTH: return dc->kind == HDC__::Kind::Printer ? dc->paperPixels.width() : 0;
    case PHYSICALHEIGHT: return dc->kind == HDC__::Kind::Printer ? dc->paperPixels.height() : 0;
    // paperPixels starts at minus the margin, so the sign is turned to report a positive offset
    // from the paper's edge to the printable area.
    case PHYSICALOFFSETX: return dc->kind == HDC__::Kind::Printer ? -dc->paperPixels.left() : 0;
    case PHYSICALOFFSETY: return dc->kind == HDC__::Kind::Printer ? -dc->paperPixels.top() : 0;
    default: return 0;
    }
}

// Returns the new depth, 1 for the first save, which RestoreDC accepts as its level. The selected
// bitmap is not part of what is saved.
int SaveDC(HDC dc)
{
    if (!gdi::IsLiveDC(dc))
        return Invalid() != nullptr;
    SavedState s{dc->pen, dc->brush, dc->font, dc->colorSpace, dc->textColor, dc->bkColor, dc->bkMode,
                 dc->rop2, dc->textAlign, dc->fillMode, dc->mapMode, dc->graphicsMode, dc->windowOrg, dc->viewportOrg,
                 dc->windowExt, dc->viewportExt, dc->world, dc->current, dc->brushOrg, dc->hasClip, dc->clip,
                 dc->icmMode, dc->profilePath, dc->profileBytes, dc->profileHash};
    // Saved objects count as selected, so they still show as in use after the device context has
    // switched to others.
    for (GdiObject* o : {static_cast<GdiObject*>(s.pen), static_cast<GdiObject*>(s.brush),
                         static_cast<GdiObject*>(s.font), static_cast<GdiObject*>(s.colorSpace)})
        if (o)
            ++o->selections;
    auto& stack = g_saved[dc];
    stack.push_back(s);
    return int(stack.size());
}

BOOL RestoreDC(HDC dc, int saved)
{
    if (!gdi::IsLiveDC(dc))
        return gdi::FailWith(ERROR_INVALID_HANDLE, FALSE);
    auto& stack = g_saved[dc];
    // Positive values name a level, negative ones count back from the top: with three levels, -1
    // is 3 and -3 is 1. Zero gives level 0 and is refused.
    const int level = saved < 0 ? int(stack.size()) + saved + 1 : saved;
    if (level < 1 || level > int(stack.size()))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    // A copy, because the resize below destroys the entry it comes from.
    const SavedState s = stack[level - 1];
    // Restoring level 1 out of three drops all three, so the loop gives up the selections of the
    // restored level as well as those above it. SelectTyped then counts the restored objects
    // afresh for the device context.
    for (int i = int(stack.size()); i >= level; --i) {
        const SavedState& dropped = stack[i - 1];
        for (GdiObject* o : {static_cast<GdiObject*>(dropped.pen), static_cast<GdiObject*>(dropped.brush),
                             static_cast<GdiObject*>(dropped.font), static_cast<GdiObject*>(dropped.colorSpace)})
            if (o)
                --o->selections;
    }
    stack.resize(level - 1);
    SelectTyped(dc->pen, s.pen);
    SelectTyped(dc->brush, s.brush);
    SelectTyped(dc->font, s.font);
    SelectTyped(dc->colorSpace, s.colorSpace);
    dc->textColor = s.textColor;
    dc->bkColor = s.bkColor;
    dc->bkMode = s.bkMode;
    dc->rop2 = s.rop2;
    dc->textAlign = s.textAlign;
    dc->fillMode = s.fillMode;
    dc->mapMode = s.mapMode;
    dc->graphicsMode = s.graphicsMode;
    dc->windowOrg = s.windowOrg;
    dc->viewportOrg = s.viewportOrg;
    dc->windowExt = s.windowExt;
    dc->viewportExt = s.viewportExt;
    dc->world = s.world;
    dc->current = s.current;
    dc->brushOrg = s.brushOrg;
    dc->hasClip = s.hasClip;
    dc->clip = s.clip;
    dc->icmMode = s.icmMode;
    dc->profilePath = s.profilePath;
    dc->profileBytes = s.profileBytes;
    dc->profileHash = s.profileHash;
    return TRUE;
}

// Attributes.


COLORREF SetTextColor(HDC dc, COLORREF color)
{
    GDI_CHECK(dc, CLR_INVALID);
    // std::exchange stores the new value and returns the old one, so the caller can put it back
    // later. The other attribute setters that return the previous value work alike.
    return std::exchange(dc->textColor, color);
}
COLORREF GetTextColor(HDC dc)
{
    GDI_CHECK(dc, CLR_INVALID);
    return dc->textColor;
}
COLORREF SetBkColor(HDC dc, COLORREF color)
{
    GDI_CHECK(dc, CLR_INVALID);
    return std::exchange(dc->bkColor, color);
}
COLORREF GetBkColor(HDC dc)
{
    GDI_CHECK(dc, CLR_INVALID);
    return dc->bkColor;
}
int SetBkMode(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    if (mode != TRANSPARENT && mode != OPAQUE)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    return std::exchange(dc->bkMode, mode);
}
int SetROP2(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    // Just these two modes are accepted. Any other is refused and the current mode stays.
    if (mode != R2_NOT && mode != R2_COPYPEN)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    return std::exchange(dc->rop2, mode);
}
int GetROP2(HDC dc)
{
    GDI_CHECK(dc, 0);
    return dc->rop2;
}
UINT SetTextAlign(HDC dc, UINT align)
{
    GDI_CHECK(dc, GDI_ERROR);
    return std::exchange(dc->textAlign, align);
}
UINT GetTextAlign(HDC dc)
{
    GDI_CHECK(dc, GDI_ERROR);
    return dc->textAlign;
}
int SetPolyFillMode(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    if (mode != ALTERNATE && mode != WINDING)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    return std::exchange(dc->fillMode, mode);
}
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->brushOrg;
    dc->brushOrg = POINT{x, y};
    return TRUE;
}

// Coordinates.

namespace {

// Expects non-zero window extents. With a window of 100 by 100 and a viewport of 400 by 200 the
// scales are 4 and 2, so the viewport width becomes 200. A negative extent keeps its sign, and
// with it the axis direction.
void AdjustIsotropic(HDC dc)
{
    if (dc->mapMode != MM_ISOTROPIC)
        return;
    // The viewport shrinks on the axis that would scale more, so both axes scale alike.
    const double sx = std::abs(double(dc->viewportExt.cx) / dc->windowExt.cx);
    // The viewport is only ever reduced, so the window extent should be set first. Window 2 by 1,
    // then viewport 400 by 200, keeps 400 by 200; the other way round, from a 1 by 1 window, the
    // viewport becomes 200 by 200 and then 200 by 100.
    const double sy = std::abs(double(dc->viewportExt.cy) / dc->windowExt.cy);
    if (sx > sy)
        dc->viewportExt.cx = LONG(std::lround((dc->viewportExt.cx < 0 ? -1 : 1) * sy * std::abs(dc->windowExt.cx)));
    else if (sy > sx)
        dc->viewportExt.cy = LONG(std::lround((dc->viewportExt.cy < 0 ? -1 : 1) * sx * std::abs(dc->windowExt.cy)));
}

} // namespace

int SetMapMode(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    if (mode != MM_TEXT && mode != MM_ISOTROPIC && mode != MM_ANISOTROPIC)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    const int previous = std::exchange(dc->mapMode, mode);
    // Text mode maps one unit to one pixel, so old extents are dropped and cannot return with a
    // later scaling mode. The origins are kept.
    if (mode == MM_TEXT) {
        dc->windowExt = SIZE{1, 1};
        dc->viewportExt = SIZE{1, 1};
    }
    return previous;
}
int GetMapMode(HDC dc)
{
    GDI_CHECK(dc, 0);
    return dc->mapMode;
}
BOOL SetWindowOrgEx(HDC dc, int x, int y, POINT* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->windowOrg;
    dc->windowOrg = POINT{x, y};
    return TRUE;
}
BOOL GetWindowOrgEx(HDC dc, POINT* origin)
{
    GDI_CHECK(dc, FALSE);
    if (origin)
        *origin = dc->windowOrg;
    return TRUE;
}
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->viewportOrg;
    dc->viewportOrg = POINT{x, y};
    return TRUE;
}
BOOL GetViewportOrgEx(HDC dc, POINT* origin)
{
    GDI_CHECK(dc, FALSE);
    if (origin)
        *origin = dc->viewportOrg;
    return TRUE;
}
BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->windowExt;
    // The extents only count in the scaling modes; zero would divide by nothing.
    if (dc->mapMode == MM_TEXT)
        return TRUE;
    // Checked after the text mode exit, so a zero extent there is ignored with success. By this
    // point previous has been filled in, even if the call fails.
    if (x == 0 || y == 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    dc->windowExt = SIZE{x, y};
    AdjustIsotropic(dc);
    return TRUE;
}
BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous)
{
    GDI_CHECK(dc, FALSE);
    if (previous)
        *previous = dc->viewportExt;
    if (dc->mapMode == MM_TEXT)
        return TRUE;
    if (x == 0 || y == 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    dc->viewportExt = SIZE{x, y};
    AdjustIsotropic(dc);
    return TRUE;
}
int SetGraphicsMode(HDC dc, int mode)
{
    GDI_CHECK(dc, 0);
    if (mode != GM_COMPATIBLE && mode != GM_ADVANCED)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    // Leaving the advanced mode needs the identity world transform, as it does elsewhere.
    if (mode == GM_COMPATIBLE && !dc->world.isIdentity())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    return std::exchange(dc->graphicsMode, mode);
}
// Builds a rotation by a fraction of a full turn that leaves (cx, cy) in place. With y pointing
// down, positive turns run counterclockwise: a quarter turn about (100, 50) has offsets 50 and 150
// and takes (110, 50) to (100, 40).
XFORM RotationAbout(double cx, double cy, double turns)
{
    double c = std::cos(2 * M_PI * turns), s = std::sin(2 * M_PI * turns);
    // Cosine and sine of quarter turns come out as tiny non-zero numbers in floating point. Exact
    // values keep upright edges upright.
    if (turns == 0.25) {
        c = 0;
        s = 1;
    } else if (turns == 0.5) {
        c = -1;
        s = 0;
    } else if (turns == 0.75) {
        c = 0;
        s = -1;
    }
    XFORM x;
    x.eM11 = float(c);
    x.eM12 = float(-s);
    x.eM21 = float(s);
    x.eM22 = float(c);
    x.eDx = float(cx - c * cx - s * cy);
    x.eDy = float(s * cx + cy - c * cy);
    return x;
}

BOOL SetWorldTransform(HDC dc, const XFORM* transform)
{
    GDI_CHECK(dc, FALSE);
    if (!transform || dc->graphicsMode != GM_ADVANCED)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QTransform t(transform->eM11, transform->eM12, transform->eM21, transform->eM22, transform->eDx,
                       transform->eDy);
    // A transform that flattens the plane is refused, because DPtoLP could not undo it.
    if (!t.isInvertible())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    dc->world = t;
    return TRUE;
}
BOOL GetWorldTransform(HDC dc, XFORM* transform)
{
    GDI_CHECK(dc, FALSE);
    if (!transform)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QTransform& t = dc->world;
    *transform = XFORM{FLOAT(t.m11()), FLOAT(t.m12()), FLOAT(t.m21()), FLOAT(t.m22()), FLOAT(t.dx()), FLOAT(t.dy())};
    return TRUE;
}
BOOL ModifyWorldTransform(HDC dc, const XFORM* transform, DWORD mode)
{
    GDI_CHECK(dc, FALSE);
    if (dc->graphicsMode != GM_ADVANCED || (mode != MWT_IDENTITY && !transform))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    if (mode == MWT_IDENTITY) {
        dc->world.reset();
        return TRUE;
    }
    const QTransform t(transform->eM11, transform->eM12, transform->eM21, transform->eM22, transform->eDx,
                       transform->eDy);
    // The left factor acts first. With a world shift of 10 and a new scale of 2, left
    // multiplication takes 3 to 6 and then 16, right multiplication to 13 and then 26.
    if (mode == MWT_LEFTMULTIPLY)
        dc->world = t * dc->world;
    else if (mode == MWT_RIGHTMULTIPLY)
        dc->world = dc->world * t;
    else {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
// Converts the points in place, rounding halves away from zero. The results do not include base,
// so a printer's mirroring does not show in them.
BOOL LPtoDP(HDC dc, POINT* points, int count)
{
    GDI_CHECK(dc, FALSE);
    const QTransform t = dc->toDevice();
    for (int i = 0; i < count; ++i) {
        const QPointF p = t.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    return TRUE;
}
BOOL DPtoLP(HDC dc, POINT* points, int count)
{
    GDI_CHECK(dc, FALSE);
    bool invertible = false;
    const QTransform t = dc->toDevice().inverted(&invertible);
    // The points are left unchanged when the mapping has no inverse.
    if (!invertible)
        return FALSE;
    for (int i = 0; i < count; ++i) {
        // Rounding in both directions can shift a point on a round trip: at a scale of 0.5,
        // logical 3 becomes device 2 and comes back as 4.
        const QPointF p = t.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    return TRUE;
}

// Escapes.

namespace {

// Guards the one handler shared by all printer device contexts.
QMutex g_escapeLock;
PrinterEscapeHandler g_escapeHandler;

} // namespace

void SetPrinterEscapeHandler(PrinterEscapeHandler handler)
{
    QMutexLocker lock(&g_escapeLock);
    g_escapeHandler = std::move(handler);
}

int ExtEscape(HDC dc, int escape, int inSize, const char* in, int outSize, char* out)
{
    GDI_CHECK(dc, -1);
    if (inSize < 0 || outSize < 0 || (inSize > 0 && !in) || (outSize > 0 && !out))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, -1);
    const QByteArray input(in ? in : "", in ? inSize : 0);
    // Only printers have drivers to ask; bitmaps, painters and the display know no escape.
    PrinterEscapeHandler handler;
    if (dc->kind == HDC__::Kind::Printer && dc->printer) {
        QMutexLocker lock(&g_escapeLock);
        // Copied under the lock and called after it is released, so a handler may itself call
        // SetPrinterEscapeHandler without blocking on the lock.
        handler = g_escapeHandler;
    }
    const QString printer = handler ? dc->printer->printerName() : QString();
    if (escape == QUERYESCSUPPORT) {
        if (inSize < int(sizeof(std::int32_t)))
            return gdi::FailWith(ERROR_INVALID_PARAMETER, -1);
        std::int32_t asked = 0;
        // The escape asked about is in the first four bytes of the input. It is copied out because
        // a char buffer need not be aligned for an integer.
        std::memcpy(&asked, in, sizeof asked);
        // The query itself is supported on every live device context, with or without a handler.
        if (asked == QUERYESCSUPPORT)
            return 1;
        return handler && handler(printer, QUERYESCSUPPORT, input, nullptr) > 0 ? 1 : 0;
    }
    if (!handler)
        return 0;
    QByteArray answer;
    const int result = handler(printer, escape, input, &answer);
    // Copies no more than the caller's buffer holds: of a 20-byte answer with outSize 8, the first
    // 8 bytes are delivered. A shorter answer leaves the rest of the buffer untouched, and the
    // handler's result is returned either way.
    if (out && outSize > 0)
        std::memcpy(out, answer.constData(), std::size_t(std::min(outSize, int(answer.size()))));
    return result;
}
