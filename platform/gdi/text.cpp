// Text on a device context: fonts in logical units, drawing with advances and escapement,
// extents, text and outline metrics, and DrawText's line layout.
#include "platform/gdi/fontsubstitution.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdiobjects_p.h"

#include "platform/system/lasterror.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QMutex>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStringList>
#include <cmath>
#include <cstring>

namespace {


using gdi::RoundHalfUp;

// The name array may be filled to its last unit without a terminating zero, so the scan stops at
// LF_FACESIZE as well as at a zero.
QString FaceOf(const LOGFONTW& log)
{
    int n = 0;
    while (n < LF_FACESIZE && log.lfFaceName[n])
        ++n;
    return QString::fromUtf16(log.lfFaceName, n);
}

// Each limit takes the weights up to and including it, so a weight between two steps goes to the
// heavier one: 550 gives DemiBold and 401 gives Medium. Zero, which asks for no particular weight,
// gives Normal, and anything above 800 gives Black.
QFont::Weight QtWeight(LONG weight)
{
    if (weight <= 0)
        return QFont::Normal;
    if (weight <= 100)
        return QFont::Thin;
    if (weight <= 200)
        return QFont::ExtraLight;
    if (weight <= 300)
        return QFont::Light;
    if (weight <= 400)
        return QFont::Normal;
    if (weight <= 500)
        return QFont::Medium;
    if (weight <= 600)
        return QFont::DemiBold;
    if (weight <= 700)
        return QFont::Bold;
    if (weight <= 800)
        return QFont::ExtraBold;
    return QFont::Black;
}

// The font at a given em size in pixels; one pixel stands for one logical unit, since scaling to
// the device is left to the painter's transform.
QFont BaseFont(const LOGFONTW& log, int pixels)
{
    QFont font(SubstituteFontFace(FaceOf(log)));
    // QFont accepts only pixel sizes above zero.
    font.setPixelSize(std::max(1, pixels));
    font.setWeight(QtWeight(log.lfWeight));
    font.setItalic(log.lfItalic != 0);
    font.setUnderline(log.lfUnderline != 0);
    font.setStrikeOut(log.lfStrikeOut != 0);
    // Without kerning or hinting a glyph's advance depends on the glyph alone and scales evenly,
    // so widths measured in logical units hold at any device scale.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    const bool smooth = log.lfQuality == ANTIALIASED_QUALITY || log.lfQuality == CLEARTYPE_QUALITY;
    font.setStyleStrategy(smooth ? QFont::PreferAntialias : QFont::NoAntialias);
    return font;
}

// A font made ready for drawing and measuring, all sizes in logical units.
struct Realised {
    // The unstretched face: its advances and outlines have to be multiplied by scaleX wherever
    // they are used.
    QRawFont raw;
    QFont font;
    double scaleX = 1; // a given average width stretches the glyphs
    // Ascent and descent are rounded once here, so that line heights, backgrounds and reported
    // metrics all add up to the same whole number.
    int ascent = 0;
    int descent = 0;
    int em = 0;
    bool smooth = false;

    // A glyph's outline as drawn; reading outlines from the face is most of a run's cost.
    QPainterPath Outline(quint32 glyph)
    {
        // A Realised is shared through g_fonts by whichever threads draw with it, so the cache and
        // the face are read under this lock. The mutex is not recursive: a caller that already
        // holds outlineLock must not call Outline.
        QMutexLocker lock(&outlineLock);
        const auto found = outlines.constFind(glyph);
        if (found != outlines.constEnd())
            return found.value();
        QPainterPath path = raw.pathForGlyph(glyph);
        if (scaleX != 1)
            path = QTransform::fromScale(scaleX, 1).map(path);
        // A full cache stops growing rather than being emptied; further glyphs are read from the
        // face again each time they are drawn.
        if (outlines.size() < 4096)
            outlines.insert(glyph, path);
        return path;
    }
    QMutex outlineLock;
    QHash<quint32, QPainterPath> outlines;
};

// Guards g_fonts only. What changes inside a Realised after it is published is guarded by its own
// outlineLock.
QMutex g_fontLock;
QHash<QByteArray, std::shared_ptr<Realised>> g_fonts;

// Finds or builds the font for a LOGFONTW. The lock is held while building, so two threads asking
// for the same new font get one object; the rest of the code relies on its metrics never changing
// once it is in the table.
std::shared_ptr<Realised> Realise(const LOGFONTW& log)
{
    // The key is the raw bytes of the whole structure, including whatever follows the face name's
    // terminator. Equal fonts with different bytes there merely get an entry each.
    const QByteArray key(reinterpret_cast<const char*>(&log), sizeof(LOGFONTW));
    QMutexLocker lock(&g_fontLock);
    auto found = g_fonts.find(key);
    if (found != g_fonts.end())
        return found.value();
    auto r = std::make_shared<Realised>();
    // A negative height names the em directly: -16 gives an em of 16.
    int em = std::abs(log.lfHeight);
    // Measured at 1000 pixels so that rounding hardly matters. If ascent plus descent come to 1172
    // there, a height of 20 gives 20 * 1000 / 1172 = 17.06, an em of 17.
    if (log.lfHeight > 0) {
        // A positive height is the cell (ascent plus descent); the em is the cell's share.
        const QRawFont probe = QRawFont::fromFont(BaseFont(log, 1000));
        const double cell = probe.ascent() + probe.descent();
        em = cell > 0 ? RoundHalfUp(log.lfHeight * 1000.0 / cell) : log.lfHeight;
    } else if (log.lfHeight == 0) {
        em = 12;
    }
    r->em = std::max(1, em);
    r->font = BaseFont(log, r->em);
    r->raw = QRawFont::fromFont(r->font);
    r->ascent = RoundHalfUp(r->raw.ascent());
    r->descent = RoundHalfUp(r->raw.descent());
    r->smooth = log.lfQuality == ANTIALIASED_QUALITY || log.lfQuality == CLEARTYPE_QUALITY;
    // The stretch that brings the face's average character to the width asked for: a width of 10
    // over a natural average of 8 gives 1.25. A width of zero leaves the face's own proportions.
    if (log.lfWidth > 0 && r->raw.averageCharWidth() > 0)
        r->scaleX = log.lfWidth / r->raw.averageCharWidth();
    // The table is emptied as a whole when it has grown past the limit. Fonts in use at that
    // moment live on through the shared pointers their users hold.
    if (g_fonts.size() > 256)
        g_fonts.clear();
    g_fonts.insert(key, r);
    return r;
}

// A context without a font of its own uses the stock system font. Hold the returned pointer for as
// long as the font is used, as the table may drop its own reference meanwhile.
std::shared_ptr<Realised> FontOf(HDC dc)
{
    return Realise(dc->font ? dc->font->log : gdi::Impl(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))->log);
}

// Advances of each character in logical units: the caller's when given, else the font's.
QVector<double> Advances(const Realised& f, const QVector<quint32>& glyphs, const INT* given)
{
    QVector<double> advances(glyphs.size());
    // The caller's advances are final distances in logical units, so scaleX is not applied to
    // them; the glyph shapes are still stretched.
    if (given) {
        for (int i = 0; i < glyphs.size(); ++i)
            advances[i] = given[i];
        return advances;
    }
    const QVector<QPointF> natural = f.raw.advancesForGlyphIndexes(glyphs);
    for (int i = 0; i < glyphs.size(); ++i)
        advances[i] = natural.value(i).x() * f.scaleX;
    return advances;
}

QVector<quint32> Glyphs(const Realised& f, const QString& text)
{
    return f.raw.glyphIndexesForString(text);
}

// The sum stays fractional and callers round it once at the end. Three advances of 6.4 make 19.2,
// which rounds to 19, where rounding each first would give 18.
double Width(const QVector<double>& advances)
{
    double w = 0;
    for (double a : advances)
        w += a;
    return w;
}

// Glyphs at most this many device pixels high come from Qt's glyph cache (its own limit).
constexpr double kCachedGlyphPixels = 64;

// Fills the glyphs along the baseline from the painter's origin. On raster targets each glyph
// is drawn on its own: as a cached coverage mask where the glyph is small enough on the device,
// else as its outline. One outline of a whole run would make the rasteriser keep every glyph's
// cells of a row in one sorted list, which grows with the run and makes long lines slow.
// Other targets (printers, PDF) get the run's outline in one piece.
void FillGlyphs(QPainter* p, Realised& f, const QVector<quint32>& glyphs, const QVector<double>& advances,
                const QColor& color)
{
    // The caller has already set the world transform so that the painter's origin is the start of
    // the baseline; pen below is the distance along it.
    if (glyphs.isEmpty())
        return;
    const QTransform& t = p->worldTransform();
    const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
    if (!raster) {
        QPainterPath path;
        double pen = 0;
        for (int i = 0; i < glyphs.size(); ++i) {
            path.addPath(f.Outline(glyphs[i]).translated(pen, 0));
            pen += advances[i];
        }
        // With the default odd-even rule, places where outlines overlap would come out as holes.
        path.setFillRule(Qt::WindingFill);
        p->fillPath(path, color);
        return;
    }
    // The square root of the determinant is the transform's mean scale, whatever its rotation. An
    // em of 12 at twice the size both ways has a determinant of 4 and gives 24 device pixels,
    // which takes the cached path; at six times it gives 72 and is drawn as outlines.
    const double devicePixels = f.em * std::sqrt(std::abs(t.determinant()));
    // The glyph run is drawn from the raw font, which knows nothing of scaleX, so a stretched font
    // has to go through Outline.
    if (f.scaleX == 1 && t.type() < QTransform::TxProject && devicePixels < kCachedGlyphPixels) {
        QVector<QPointF> positions(glyphs.size());
        double pen = 0;
        for (int i = 0; i < glyphs.size(); ++i) {
            positions[i] = QPointF(pen, 0);
            pen += advances[i];
        }
        QGlyphRun run;
        run.setRawFont(f.raw);
        run.setGlyphIndexes(glyphs);
        run.setPositions(positions);
        // Pen and text hint are put back afterwards, because the painter is used further by the
        // caller, for instance for underlines.
        const QPen savedPen = p->pen();
        const bool savedSmooth = p->testRenderHint(QPainter::TextAntialiasing);
        p->setPen(color);
        p->setRenderHint(QPainter::TextAntialiasing, f.smooth);
        {
            // The font's engine fills its glyph cache while it draws; fonts are shared by threads.
            QMutexLocker lock(&f.outlineLock);
            p->drawGlyphRun(QPointF(0, 0), run);
        }
        p->setRenderHint(QPainter::TextAntialiasing, savedSmooth);
        p->setPen(savedPen);
        return;
    }
    // Large, stretched or projected glyphs: one fill per glyph, each outline moved along the
    // baseline by the advances before it.
    double pen = 0;
    for (int i = 0; i < glyphs.size(); ++i) {
        QPainterPath outline = f.Outline(glyphs[i]).translated(pen, 0);
        outline.setFillRule(Qt::WindingFill);
        p->fillPath(outline, color);
        pen += advances[i];
    }
}

// Draws one run with its reference point at (x, y) as the alignment says.
void DrawRun(HDC dc, int x, int y, UINT align, const QString& text, const INT* given, const RECT* opaque,
             const RECT* clipTo)
{
    // Everything is painted in a fixed order: clip, opaque rectangle, text background, glyphs,
    // then underline and strike-out, each over the one before.
    Painting painting(dc);
    QPainter* p = painting.painter;
    if (!p)
        return;
    const std::shared_ptr<Realised> f = FontOf(dc);
    const QVector<quint32> glyphs = Glyphs(*f, text);
    const QVector<double> advances = Advances(*f, glyphs, given);
    const double width = Width(advances);
    const LOGFONTW& log = dc->font ? dc->font->log : gdi::Impl(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))->log;

    // QTransform products apply the left factor first: logical coordinates go to the device, then
    // through the context's base transform.
    const QTransform device = dc->toDevice() * dc->base;
    if (clipTo) {
        // In the device's pixels, as its own clip: the painter adds its transform to both.
        QRegion clip(dc->toDevice().mapRect(QRectF(QPointF(clipTo->left, clipTo->top), QPointF(clipTo->right, clipTo->bottom)))
                         .toRect());
        // Intersected, so that clipping to a rectangle can only narrow the context's own clip.
        if (dc->hasClip)
            clip &= dc->clip;
        p->setClipRegion(clip);
    }
    if (opaque) {
        // The rectangle is filled under the plain device transform, before the text's own is set,
        // so escapement does not turn it.
        p->setWorldTransform(device);
        p->fillRect(QRectF(QPointF(opaque->left, opaque->top), QPointF(opaque->right, opaque->bottom)),
                    gdi::DeviceColor(dc, dc->bkColor));
    }

    // The alignment values share bits: TA_CENTER contains TA_RIGHT's bit and TA_BASELINE contains
    // TA_BOTTOM's. The larger value is therefore compared whole and tested first; otherwise
    // centred text would be taken for right-aligned.
    double dx = 0, dy = 0;
    if ((align & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (align & TA_RIGHT)
        dx = -width;
    // dy is the distance from the reference point down to the baseline. With an ascent of 12 and a
    // descent of 3, top alignment puts the baseline 12 below y, bottom alignment 3 above it.
    if ((align & TA_BASELINE) == TA_BASELINE)
        dy = 0;
    else if (align & TA_BOTTOM)
        dy = -f->descent;
    else
        dy = f->ascent;

    // Each call acts before the ones already made, so a point is first shifted by the alignment,
    // then turned, then moved to (x, y). The text thus turns about its reference point and its
    // alignment turns with it.
    QTransform local;
    local.translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise, while Qt turns clockwise for
    // positive angles: 900 becomes -90 and the text runs upwards.
    if (log.lfEscapement)
        local.rotate(-log.lfEscapement / 10.0);
    local.translate(dx, dy);
    p->setWorldTransform(local * device);
    p->setRenderHint(QPainter::Antialiasing, f->smooth);

    if (dc->bkMode == OPAQUE)
        p->fillRect(QRectF(0, -f->ascent, width, f->ascent + f->descent), gdi::DeviceColor(dc, dc->bkColor));

    const QColor color = gdi::DeviceColor(dc, dc->textColor);
    FillGlyphs(p, *f, glyphs, advances, color);
    // At least one logical unit, so that lines do not vanish at small sizes.
    const double thickness = std::max(1.0, f->raw.lineThickness());
    if (log.lfUnderline)
        p->fillRect(QRectF(0, f->raw.underlinePosition(), width, thickness), color);
    // Centred on half the x-height above the baseline, through the middle of the small letters.
    if (log.lfStrikeOut)
        p->fillRect(QRectF(0, -f->raw.xHeight() / 2 - thickness / 2, width, thickness), color);
    // Later drawing on this context expects the painter with the base transform and without
    // antialiasing.
    p->setWorldTransform(dc->base);
    p->setRenderHint(QPainter::Antialiasing, false);
}

QString TextOf(const WCHAR* text, int count)
{
    if (!text)
        return QString();
    // A negative count means the text ends at its first zero unit. A count of zero or more is
    // taken as it stands, and the text need not be terminated.
    if (count < 0) {
        count = 0;
        while (text[count])
            ++count;
    }
    return QString::fromUtf16(text, count);
}

// Tab stops in logical x: an explicit list, or a constant distance from an origin.
struct TabStops {
    int count = 0;
    const INT* stops = nullptr;
    double origin = 0;
    double stride = 0; // the distance when the list gives none, and past the list's last stop
};

// The next stop strictly after at, so a tab that begins exactly on a stop moves on to the
// following one.
double NextStop(const TabStops& t, double at)
{
    // With origin 10 and stops at 50 and 100, a tab at 60 passes the first stop (10 + 50 = 60) and
    // lands on 110. Past the last stop the even spacing below takes over.
    if (t.count > 1 && t.stops)
        for (int i = 0; i < t.count; ++i) {
            const double stop = t.origin + std::abs(t.stops[i]);
            if (stop > at)
                return stop;
        }
    // A single stop is not a position but the distance between all stops.
    const double stride = t.count == 1 && t.stops && t.stops[0] != 0 ? std::abs(t.stops[0]) : t.stride;
    // Without a distance there is no stop to go to, and the division below would fail.
    if (stride <= 0)
        return at;
    // With origin 0 and a stride of 40, a position of 39 goes to 40 and a position of 40 goes to
    // 80.
    return t.origin + (std::floor((at - t.origin) / stride) + 1) * stride;
}

// The pieces of a line between its tabs, each with its start; the width of the whole line.
struct TabbedPiece {
    double x;
    QString text;
};
// With out null this only measures. For "a" tab "b" from 0, with a stride of 40, "a" 7 wide and
// "b" 8 wide, the pieces start at 0 and 40 and the width is 48. Two tabs in a row leave an empty
// piece between them, which still moves on a stop.
double LayOutTabs(const Realised& f, const QString& line, double x, const TabStops& stops, QVector<TabbedPiece>* out)
{
    double at = x;
    const QStringList pieces = line.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            at = NextStop(stops, at);
        if (out)
            out->append(TabbedPiece{at, pieces[i]});
        at += Width(Advances(f, Glyphs(f, pieces[i]), nullptr));
    }
    return at - x;
}

// Draws a line whose tabs move on to the next stop; an opaque background covers the tab gaps too.
double DrawTabbed(HDC dc, int x, int y, UINT align, const QString& line, const TabStops& stops, const RECT* clipTo)
{
    const std::shared_ptr<Realised> f = FontOf(dc);
    QVector<TabbedPiece> pieces;
    const double width = LayOutTabs(*f, line, x, stops, &pieces);
    // Pieces are drawn from their top edge, so the vertical alignment is first turned into a top.
    // With y 100, ascent 12 and descent 3, baseline alignment gives 88 and bottom alignment 85.
    const UINT vertical = align & TA_BASELINE;
    int top = y;
    if (vertical == TA_BASELINE)
        top = y - f->ascent;
    else if (vertical == TA_BOTTOM)
        top = y - f->ascent - f->descent;
    const int saved = dc->bkMode;
    if (saved == OPAQUE) {
        const RECT all{x, top, x + RoundHalfUp(width), top + f->ascent + f->descent};
        // The block ends this Painting before DrawRun begins one of its own on the same context.
        Painting painting(dc);
        if (QPainter* p = painting.painter) {
            p->setWorldTransform(dc->toDevice() * dc->base);
            QRectF fill(QPointF(all.left, all.top), QPointF(all.right, all.bottom));
            if (clipTo)
                fill &= QRectF(QPointF(clipTo->left, clipTo->top), QPointF(clipTo->right, clipTo->bottom));
            p->fillRect(fill, gdi::DeviceColor(dc, dc->bkColor));
            p->setWorldTransform(dc->base);
        }
        // The background is down for the whole line, so the pieces must not paint theirs again
        // over it; the mode is restored after the loop.
        dc->bkMode = TRANSPARENT;
    }
    for (const TabbedPiece& piece : pieces)
        if (!piece.text.isEmpty())
            DrawRun(dc, RoundHalfUp(piece.x), top, TA_LEFT | TA_TOP, piece.text, nullptr, nullptr, clipTo);
    dc->bkMode = saved;
    return width;
}

} // namespace

namespace gdi {

// The font carries no width stretch: a LOGFONTW with a width of its own needs Realised's scaleX
// besides.
QFont QtFontOf(const LOGFONTW& font)
{
    return Realise(font)->font;
}

} // namespace gdi

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, const WCHAR* text, UINT count,
                 const INT* advances)
{
    GDI_CHECK(dc, FALSE);
    if (!dc->drawable())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const QString s = TextOf(text, int(count));
    // With TA_UPDATECP the caller's x and y are ignored: the text begins at the current position,
    // which afterwards moves on by the text's width for the next call.
    const bool updateCp = dc->textAlign & TA_UPDATECP;
    if (updateCp) {
        x = dc->current.x;
        y = dc->current.y;
    }
    DrawRun(dc, x, y, dc->textAlign & ~TA_UPDATECP, s, advances, (options & ETO_OPAQUE) ? rect : nullptr,
            (options & ETO_CLIPPED) ? rect : nullptr);
    if (updateCp) {
        const std::shared_ptr<Realised> f = FontOf(dc);
        dc->current.x += RoundHalfUp(Width(Advances(*f, Glyphs(*f, s), advances)));
    }
    return TRUE;
}

BOOL TextOutW(HDC dc, int x, int y, const WCHAR* text, int count)
{
    // A negative count has to become zero here. Passed on, it would turn back into a negative int
    // and make TextOf read up to a terminator.
    return ExtTextOutW(dc, x, y, 0, nullptr, text, UINT(std::max(0, count)), nullptr);
}

LONG TabbedTextOutW(HDC dc, int x, int y, const WCHAR* text, int count, int tabCount, const INT* tabStops,
                    int tabOrigin)
{
    GDI_CHECK(dc, 0);
    if (!dc->drawable() || count < 0 || tabCount < 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    const std::shared_ptr<Realised> f = FontOf(dc);
    TabStops stops;
    stops.count = tabStops ? tabCount : 0;
    stops.stops = tabStops;
    stops.origin = tabOrigin;
    // Default stops stand eight average characters apart, measured with the stretched width.
    stops.stride = 8.0 * std::max(1, RoundHalfUp(f->raw.averageCharWidth() * f->scaleX));
    const bool updateCp = dc->textAlign & TA_UPDATECP;
    if (updateCp) {
        x = dc->current.x;
        y = dc->current.y;
    }
    const int width = RoundHalfUp(DrawTabbed(dc, x, y, dc->textAlign & ~TA_UPDATECP, TextOf(text, count), stops, nullptr));
    if (updateCp)
        dc->current.x += width;
    const int height = f->ascent + f->descent;
    // Height in the high word and width in the low one, each cut to 16 bits: height 15 and width
    // 48 give 0x000F0030.
    return LONG((DWORD(height & 0xFFFF) << 16) | DWORD(width & 0xFFFF));
}

BOOL GetTextExtentPoint32W(HDC dc, const WCHAR* text, int count, SIZE* size)
{
    GDI_CHECK(dc, FALSE);
    if (!size || count < 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const std::shared_ptr<Realised> f = FontOf(dc);
    const QString s = TextOf(text, count);
    size->cx = RoundHalfUp(Width(Advances(*f, Glyphs(*f, s), nullptr)));
    size->cy = f->ascent + f->descent;
    return TRUE;
}

// Gives the running width after each unit and how many units fit. With advances of 6.4 and a limit
// of 13, the extents are 6, 13 and 19, and two units fit. The size covers the whole text whatever
// fits, and extents needs room for every unit.
BOOL GetTextExtentExPointW(HDC dc, const WCHAR* text, int count, int maxExtent, int* fit, INT* extents, SIZE* size)
{
    GDI_CHECK(dc, FALSE);
    if (!size || count < 0)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const std::shared_ptr<Realised> f = FontOf(dc);
    const QString s = TextOf(text, count);
    // One advance per UTF-16 unit: a unit without a glyph of its own (the second of a pair) adds 0.
    const QVector<double> advances = Advances(*f, Glyphs(*f, s), nullptr);
    double sum = 0;
    int fitting = 0;
    for (int i = 0; i < s.size(); ++i) {
        sum += advances.value(i);
        // The running sum is rounded, not each advance, so the errors do not pile up and the last
        // extent equals the width in size.
        const int extent = RoundHalfUp(sum);
        if (extents)
            extents[i] = extent;
        // A negative limit means no limit.
        if (maxExtent < 0 || extent <= maxExtent)
            fitting = i + 1;
    }
    if (fit)
        *fit = fitting;
    size->cx = RoundHalfUp(sum);
    size->cy = f->ascent + f->descent;
    return TRUE;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics)
{
    GDI_CHECK(dc, FALSE);
    if (!metrics)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    const std::shared_ptr<Realised> f = FontOf(dc);
    const LOGFONTW& log = dc->font ? dc->font->log : gdi::Impl(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)))->log;
    TEXTMETRICW m{};
    m.tmAscent = f->ascent;
    m.tmDescent = f->descent;
    m.tmHeight = f->ascent + f->descent;
    // Internal leading is the part of the cell beyond the em: ascent 15, descent 4 and em 16 leave
    // 3.
    m.tmInternalLeading = std::max(0, m.tmHeight - f->em);
    m.tmExternalLeading = std::max(0, RoundHalfUp(f->raw.leading()));
    m.tmAveCharWidth = RoundHalfUp(f->raw.averageCharWidth() * f->scaleX);
    m.tmMaxCharWidth = RoundHalfUp(f->raw.maxCharWidth() * f->scaleX);
    // A LOGFONTW weight of zero is reported as the normal weight that QtWeight chose for it.
    m.tmWeight = log.lfWeight > 0 ? log.lfWeight : FW_NORMAL;
    m.tmDigitizedAspectX = dc->dpiX;
    m.tmDigitizedAspectY = dc->dpiY;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFC;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmItalic = log.lfItalic;
    m.tmUnderlined = log.lfUnderline;
    m.tmStruckOut = log.lfStrikeOut;
    m.tmCharSet = log.lfCharSet;
    m.tmPitchAndFamily = log.lfPitchAndFamily;
    *metrics = m;
    return TRUE;
}

UINT GetOutlineTextMetricsW(HDC dc, UINT size, OUTLINETEXTMETRICW* metrics)
{
    GDI_CHECK(dc, 0);
    // Called without a buffer, it answers the size needed, so a caller can ask first and allocate
    // after.
    if (!metrics)
        return sizeof(OUTLINETEXTMETRICW);
    if (size < sizeof(OUTLINETEXTMETRICW))
        return gdi::FailWith(ERROR_INSUFFICIENT_BUFFER, 0);
    const std::shared_ptr<Realised> f = FontOf(dc);
    OUTLINETEXTMETRICW m{};
    m.otmSize = sizeof(OUTLINETEXTMETRICW);
    GetTextMetricsW(dc, &m.otmTextMetrics);
    m.otmEMSquare = UINT(RoundHalfUp(f->raw.unitsPerEm()));
    const QFontMetricsF metricsF(f->font);
    m.otmAscent = f->ascent;
    // Outline metrics count upwards from the baseline, so what lies below it is negative.
    m.otmDescent = -f->descent;
    m.otmLineGap = UINT(std::max(0, RoundHalfUp(f->raw.leading())));
    m.otmsCapEmHeight = UINT(RoundHalfUp(metricsF.capHeight()));
    m.otmsXHeight = UINT(RoundHalfUp(f->raw.xHeight()));
    m.otmMacAscent = f->ascent;
    m.otmMacDescent = -f->descent;
    m.otmMacLineGap = m.otmLineGap;
    const double thickness = std::max(1.0, f->raw.lineThickness());
    m.otmsStrikeoutSize = UINT(RoundHalfUp(thickness));
    m.otmsStrikeoutPosition = RoundHalfUp(f->raw.xHeight() / 2);
    m.otmsUnderscoreSize = RoundHalfUp(thickness);
    // Qt gives the underline's distance downwards from the baseline; the sign is turned for the
    // upward direction used here.
    m.otmsUnderscorePosition = -RoundHalfUp(f->raw.underlinePosition());
    m.otmrcFontBox = RECT{0, f->ascent, RoundHalfUp(f->raw.maxCharWidth()), -f->descent};
    *metrics = m;
    return sizeof(OUTLINETEXTMETRICW);
}

int GetTextFaceW(HDC dc, int count, WCHAR* face)
{
    GDI_CHECK(dc, 0);
    const QString name = FontOf(dc)->raw.familyName();
    // Without a buffer the answer counts the terminating zero; with one it is the number of units
    // copied, without the zero.
    if (!face)
        return int(name.size()) + 1;
    // One unit is kept for the zero: a name of five units with a count of 4 is cut to three. A
    // count of zero makes n negative and nothing is written.
    const int n = std::min(int(name.size()), count - 1);
    if (n < 0)
        return 0;
    std::memcpy(face, name.utf16(), sizeof(WCHAR) * n);
    face[n] = 0;
    return n;
}

namespace {

double TextWidth(const Realised& f, const QString& s)
{
    return Width(Advances(f, Glyphs(f, s), nullptr));
}

// Shortens a line to fit room by trying ever shorter candidates, longest first, and measuring
// each. A line that fits, or a format without an ellipsis flag, gives the line back unchanged.
QString Ellipsised(const Realised& f, const QString& line, double room, UINT format)
{
    const QString dots = QStringLiteral("...");
    if (TextWidth(f, line) <= room)
        return line;
    if (format & DT_PATH_ELLIPSIS) {
        // The last part of a path stays; its front gives way.
        const int cut = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
        if (cut > 0) {
            // The tail keeps its separator. "C:\docs\report.txt" is tried as
            // "C:\doc...\report.txt" and so on down to "...\report.txt"; if even that is too wide,
            // the end is cut as for the other flags.
            const QString tail = line.mid(cut);
            for (int n = cut - 1; n >= 0; --n) {
                const QString candidate = line.left(n) + dots + tail;
                if (TextWidth(f, candidate) <= room)
                    return candidate;
            }
        }
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        for (int n = line.size() - 1; n >= 0; --n) {
            const QString candidate = line.left(n) + dots;
            if (TextWidth(f, candidate) <= room)
                return candidate;
        }
        // The dots are the least that is shown, even where they are wider than the room.
        return dots;
    }
    return line;
}

// Measure gives a line's width (tabs expanded where the format asks for it).
template <class Measure> QStringList WrapLine(const Measure& measure, const QString& line, double room)
{
    // Words are added to a line while it fits. At 10 units a character and a room of 70, "aaa bbb
    // cc" breaks after "aaa bbb", which is exactly 70 wide.
    QStringList out;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '))) {
        const QString candidate = current.isEmpty() ? word : current + QLatin1Char(' ') + word;
        // The first word of a line is taken without measuring, so a word wider than the room gets
        // a line to itself instead of being split.
        if (!current.isEmpty() && measure(candidate) > room) {
            out << current;
            current = word;
        } else {
            current = candidate;
        }
    }
    // The last line is added even when empty, so an empty paragraph keeps its height.
    out << current;
    return out;
}

// "&x" shows "x" (the mnemonic), "&&" shows "&".
QString WithoutPrefixes(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            // Taking the next character at once keeps the second "&" of a pair from being read as
            // another prefix: "a&&b" becomes "a&b". A lone "&" at the end is dropped.
            if (i + 1 < text.size())
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

namespace {

// DrawText's layout inside the rectangle less the margins; tabs expand when the format says so.
int LayOutText(HDC dc, QString s, RECT* rect, UINT format, int tabChars, int leftMargin, int rightMargin)
{
    // With DT_TABSTOP, bits 8 to 15 hold the tab length and not flags. They are read and cleared
    // before any flag is tested: a length of 4 is 0x0400, which would otherwise pass for
    // DT_CALCRECT.
    if (format & DT_TABSTOP) {
        tabChars = int((format >> 8) & 0xFF);
        format &= ~UINT(0xFF00);
    }
    if (!(format & DT_NOPREFIX))
        s = WithoutPrefixes(s);
    const std::shared_ptr<Realised> f = FontOf(dc);
    const int lineHeight = f->ascent + f->descent;
    const int left = rect->left + leftMargin;
    const double room = double(rect->right) - rightMargin - left;
    TabStops stops;
    stops.origin = left;
    stops.stride = std::max(1, tabChars) * std::max(1, RoundHalfUp(f->raw.averageCharWidth() * f->scaleX));
    const bool tabs = format & DT_EXPANDTABS;
    // Wrapping, alignment and DT_CALCRECT all measure through this, so tabs count the same way in
    // each.
    auto measure = [&](const QString& line) {
        return tabs ? LayOutTabs(*f, line, left, stops, nullptr) : TextWidth(*f, line);
    };

    QStringList lines;
    if (format & DT_SINGLELINE) {
        lines << s;
    } else {
        for (QString line : s.split(QLatin1Char('\n'))) {
            // Lines split at the line feed, and a carriage return before it would otherwise be
            // measured and drawn as a glyph.
            line.remove(QLatin1Char('\r'));
            if (format & DT_WORDBREAK)
                lines << WrapLine(measure, line, room);
            else
                lines << line;
        }
    }
    if ((format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS)) && !tabs)
        for (QString& line : lines)
            line = Ellipsised(*f, line, room, format);
    // An edit control shows only whole lines.
    if ((format & DT_EDITCONTROL) && !(format & DT_CALCRECT) && lines.size() > 1) {
        // Whole lines by integer division: 50 units of height hold three lines of 15. One line
        // stays even where none fits.
        const int fit = std::max(1, int((rect->bottom - rect->top) / std::max(1, lineHeight)));
        while (lines.size() > fit)
            lines.removeLast();
    }

    const int height = lineHeight * int(lines.size());
    // Only the rectangle is changed and nothing is drawn, which is why this comes before the
    // drawable check: a context that cannot be drawn on can still measure.
    if (format & DT_CALCRECT) {
        double widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, measure(line));
        rect->right = left + RoundHalfUp(widest) + rightMargin;
        rect->bottom = rect->top + height;
        return height;
    }
    if (!dc->drawable())
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    int top = rect->top;
    // Vertical placement applies to single lines only. A line of 15 centred in a height of 40
    // begins 12 below the top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (int i = 0; i < lines.size(); ++i) {
        const double w = measure(lines[i]);
        int x = left;
        if (format & DT_CENTER)
            x = left + RoundHalfUp((room - w) / 2);
        else if (format & DT_RIGHT)
            x = rect->right - rightMargin - RoundHalfUp(w);
        if (tabs) {
            // Stops count from the line's own start, wherever the alignment puts it.
            TabStops line = stops;
            line.origin = x;
            DrawTabbed(dc, x, top + i * lineHeight, TA_LEFT | TA_TOP, lines[i], line, clip);
        } else {
            DrawRun(dc, x, top + i * lineHeight, TA_LEFT | TA_TOP, lines[i], nullptr, nullptr, clip);
        }
    }
    // The distance from the rectangle's top to the bottom of the last line, so space above a
    // centred or bottom-aligned line counts: 12 + 15 = 27 for the centred line above.
    return top - rect->top + height;
}

} // namespace

int DrawTextW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format)
{
    GDI_CHECK(dc, 0);
    if (!rect)
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    return LayOutText(dc, TextOf(text, count), rect, format, 8, 0, 0);
}

int DrawTextExW(HDC dc, const WCHAR* text, int count, RECT* rect, UINT format, DRAWTEXTPARAMS* params)
{
    GDI_CHECK(dc, 0);
    // The parameters are optional, but a structure of another size is refused before any of its
    // fields are used.
    if (!rect || (params && params->cbSize != sizeof(DRAWTEXTPARAMS)))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, 0);
    const QString s = TextOf(text, count);
    const int tabChars = params && params->iTabLength > 0 ? params->iTabLength : 8;
    const int height = LayOutText(dc, s, rect, format, tabChars, params ? params->iLeftMargin : 0,
                                  params ? params->iRightMargin : 0);
    if (params && height > 0)
        params->uiLengthDrawn = UINT(s.size());
    return height;
}

BOOL GrayStringW(HDC dc, HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                 int height)
{
    GDI_CHECK(dc, FALSE);
    if (!dc->drawable() || (!output && !data))
        return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
    // With a callback, data belongs to the callback and must not be read as text.
    const WCHAR* text = output ? nullptr : reinterpret_cast<const WCHAR*>(data);
    if (text && count <= 0) {
        count = 0;
        while (text[count])
            ++count;
    }
    if (width == 0 || height == 0) {
        // Only text can be measured; a callback's caller has to give both width and height.
        if (!text)
            return gdi::FailWith(ERROR_INVALID_PARAMETER, FALSE);
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, count, &extent);
        width = width ? width : extent.cx;
        height = height ? height : extent.cy;
    }
    if (width <= 0 || height <= 0)
        return TRUE;
    // The text is drawn black on white into a bitmap of its own; its ink is then filled with the
    // brush on the device, so only the brush's colour or pattern shows.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (!bitmap) {
        if (memory)
            DeleteDC(memory);
        return FALSE;
    }
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    HGDIOBJ previousFont
        = SelectObject(memory, dc->font ? static_cast<HGDIOBJ>(static_cast<HFONT>(dc->font)) : GetStockObject(SYSTEM_FONT));
    PatBlt(memory, 0, 0, width, height, WHITENESS);
    SetTextColor(memory, RGB(0, 0, 0));
    SetBkMode(memory, TRANSPARENT);
    const BOOL drawn = output ? output(memory, data, count) : TextOutW(memory, 0, 0, text, count);
    QRegion ink;
    if (drawn) {
        // In RGB32 each pixel is one 32-bit value whatever the bitmap's depth, so the scan below
        // can read whole pixels and mask off the unused top byte.
        const QImage pixels = ImageOfBitmap(bitmap).convertToFormat(QImage::Format_RGB32);
        for (int row = 0; row < pixels.height(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(row));
            for (int col = 0; col < pixels.width();) {
                // Anything but pure white is ink, the grey edges of smoothed glyphs included.
                if ((line[col] & 0xFFFFFF) == 0xFFFFFF) {
                    ++col;
                    continue;
                }
                const int start = col;
                while (col < pixels.width() && (line[col] & 0xFFFFFF) != 0xFFFFFF)
                    ++col;
                // Each run of ink in a row becomes one rectangle, moved to the place on the device
                // context: ink in columns 3 to 5 gives a rectangle 3 wide at x + 3.
                ink += QRect(x + start, y + row, col - start, 1);
            }
        }
    }
    // The earlier objects are selected back first, since a bitmap must not be deleted while a
    // context has it selected.
    SelectObject(memory, previousFont);
    SelectObject(memory, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(memory);
    if (!drawn)
        return FALSE;
    // Without a brush the text colour is used. Only a brush made here is deleted below; the
    // caller's stays the caller's.
    HBRUSH fill = brush ? brush : CreateSolidBrush(dc->textColor);
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    gdi::Impl(region)->region = ink;
    const BOOL filled = FillRgn(dc, region, fill);
    DeleteObject(region);
    if (!brush)
        DeleteObject(fill);
    return filled;
}
