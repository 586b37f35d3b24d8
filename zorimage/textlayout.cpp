// Line breaking, fitting and drawing of styled texts, and curved text along an arc.
#include "zorimage/textlayout.h"

#include "platform/gdi/fontsubstitution.h"
#include "platform/gdi/gdi.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace zorImage {

namespace {

// Turns styled text into placed glyphs and draws them through GDI. Characters are measured once in
// shares of the cell height, and a single factor then scales these to pixels, which lets fitting
// try many sizes without measuring again. Straight text goes from measuring through choice of
// factor and line breaking to placing, after which the query and draw methods read the stored
// lines. Curved text instead puts its characters on a sampled half ellipse. Both work in
// frame-local coordinates, with the origin at the frame's top left, and share the final drawing
// step. Face measurements are cached per thread.
constexpr double kPi = 3.14159265358979323846;
// Logical units per device unit while a run is drawn: glyph positions keep 1/16 of a unit.
constexpr int kSubUnits = 16;
// The cell height at which faces are measured.
constexpr int kReferenceEm = 2048;

bool IsBreakSpace(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
bool IsInvisible(QChar c) { return c == QChar(kParagraphEnd) || c == QLatin1Char('\n'); }

// A face measured once: advances per unit of cell height, ascent and descent shares of the cell.
struct FaceMeasure {
    QRawFont raw;
    // The defaults stand when a face reports no height, so divisions by cell stay valid and lines
    // still get a height.
    double cell = 1;
    double ascent = 0.8;
    double descent = 0.2;
    // Glyph advances in the raw font's units: asking the face for them loads each glyph anew,
    // which would be most of the cost of laying out a text that is drawn again and again.
    QHash<quint32, double> advances;

    // Answers from the cache where it can and measures the missing glyphs in one call. The result
    // has one entry per glyph in the order given, repeated glyphs included.
    QVector<double> AdvancesOf(const QVector<quint32>& glyphs)
    {
        QVector<double> out(glyphs.size());
        QVector<quint32> missing;
        for (int i = 0; i < glyphs.size(); ++i) {
            const auto found = advances.constFind(glyphs[i]);
            if (found != advances.constEnd())
                out[i] = found.value();
            else
                missing.append(glyphs[i]);
        }
        if (missing.isEmpty())
            return out;
        const QVector<QPointF> measured = raw.advancesForGlyphIndexes(missing);
        // value(i) gives a zero point when the face returns fewer advances than asked, so such a
        // glyph is cached with width 0 instead of reading out of range.
        for (int i = 0; i < missing.size(); ++i)
            advances.insert(missing[i], measured.value(i).x());
        for (int i = 0; i < glyphs.size(); ++i)
            out[i] = advances.value(glyphs[i]);
        return out;
    }
};

// Kerning and hinting are off so that a glyph's width doesn't depend on its neighbours or on pixel
// rounding. The layout relies on this: it adds single advances and scales them in proportion to
// the size.
QFont FontFor(const CharAttributes& a, int pixels)
{
    QFont font(SubstituteFontFace(a.face));
    font.setPixelSize(std::max(1, pixels));
    font.setWeight((a.effects & CFE_BOLD) ? QFont::Bold : QFont::Normal);
    font.setItalic(a.effects & CFE_ITALIC);
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Per thread: a raw font is not shared between threads that draw at the same time.
std::shared_ptr<FaceMeasure> MeasureOf(const CharAttributes& a)
{
    thread_local QHash<QString, std::shared_ptr<FaceMeasure>> faces;
    // Case is folded, and just bold and italic enter the key because underline and strikeout don't
    // change advances. Bold italic Arial gives "arial/3", with or without an underline.
    const QString key = a.face.toLower() + QLatin1Char('/') + QString::number(a.effects & (CFE_BOLD | CFE_ITALIC));
    auto found = faces.find(key);
    if (found != faces.end())
        return found.value();
    auto m = std::make_shared<FaceMeasure>();
    m->raw = QRawFont::fromFont(FontFor(a, kReferenceEm));
    // Sizes in this file are cell heights, ascent plus descent, not em sizes. With ascent 1854 and
    // descent 434 the cell is 2288 and the shares are about 0.81 and 0.19.
    const double cell = m->raw.ascent() + m->raw.descent();
    if (cell > 0) {
        m->cell = cell;
        m->ascent = m->raw.ascent() / cell;
        m->descent = m->raw.descent() / cell;
    }
    faces.insert(key, m);
    return m;
}

// Pixels for one unit of the given kind. At 96 pixels an inch, a size of 10 in unit 4
// (millimetres) is 37.8 pixels and 240 in unit 5 (1440 to the inch) is 16; unit 2 measures in
// frame heights.
double UnitPixels(const TZorSizeUnits& units, const TextPlacement& p)
{
    switch (units.units) {
    case 2:
        return p.height;
    case 3:
        return p.inchPixels;
    case 4:
        return p.inchPixels / 25.4;
    case 5:
        return p.inchPixels / 1440.0;
    default:
        return p.unitPixels;
    }
}

void SetFont(HDC dc, const CharAttributes& a, double cellPixels, HFONT* font)
{
    LOGFONTW log{};
    // A positive lfHeight asks GDI for a cell height, which matches how faces are measured; a
    // negative one would mean the em height and draw larger than laid out. A cell of 12.5 pixels
    // becomes 200 sub-units.
    log.lfHeight = std::max<LONG>(1, LONG(std::lround(cellPixels * kSubUnits)));
    log.lfWeight = (a.effects & CFE_BOLD) ? FW_BOLD : 400;
    log.lfItalic = (a.effects & CFE_ITALIC) ? 1 : 0;
    log.lfUnderline = (a.effects & CFE_UNDERLINE) ? 1 : 0;
    log.lfStrikeOut = (a.effects & CFE_STRIKEOUT) ? 1 : 0;
    log.lfQuality = ANTIALIASED_QUALITY;
    // At most 31 characters are copied; the zeroed structure supplies the terminator.
    const int n = std::min<int>(int(a.face.size()), LF_FACESIZE - 1);
    std::memcpy(log.lfFaceName, a.face.utf16(), sizeof(WCHAR) * std::size_t(n));
    HFONT made = CreateFontIndirectW(&log);
    // The new font is selected before the old one is deleted, because GDI can't properly delete an
    // object still selected in a device context.
    SelectObject(dc, made);
    if (*font)
        DeleteObject(*font);
    *font = made;
}

// Sets the world transform, font and colour and draws the characters at the origin; the
// transform takes sub-units (1/kSubUnits of a frame-local unit) to the device context's units.
void DrawGlyphs(HDC dc, const QTransform& t, const QString& text, const CharAttributes& a, double size,
                const std::vector<INT>& steps, bool replace)
{
    const int saved = SaveDC(dc);
    // World transforms work only in advanced graphics mode, so this must come before they are set.
    SetGraphicsMode(dc, GM_ADVANCED);
    const XFORM x{FLOAT(t.m11()), FLOAT(t.m12()), FLOAT(t.m21()), FLOAT(t.m22()), FLOAT(t.dx()), FLOAT(t.dy())};
    // A layer's fresh memory context gets the complete transform; on the caller's context the new
    // transform is applied first and the existing one after it.
    if (replace)
        SetWorldTransform(dc, &x);
    else
        ModifyWorldTransform(dc, &x, MWT_LEFTMULTIPLY);
    HFONT font = nullptr;
    SetFont(dc, a, size, &font);
    SetTextColor(dc, a.colour);
    SetBkMode(dc, TRANSPARENT);
    // Baseline alignment puts the reference point, here the origin, at the left end of the
    // baseline, where the transform expects it.
    SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    // The explicit steps override the font's own advances, so glyphs land where the layout put
    // them even if GDI would space them differently.
    ExtTextOutW(dc, 0, 0, 0, nullptr, reinterpret_cast<const WCHAR*>(text.utf16()), UINT(text.size()), steps.data());
    // Restoring puts the earlier font back, which frees ours for deletion on the next line.
    RestoreDC(dc, saved);
    DeleteObject(font);
}

// Logical units of a device context to its device pixels, read back from three mapped points.
QTransform DeviceTransformOf(HDC dc)
{
    // LPtoDP returns whole numbers, so nearby points would lose the fraction of the scale. Over a
    // span of 1048576, a scale of 1.5 maps to 1572864 and divides back exactly.
    constexpr LONG kSpan = 1 << 20;
    POINT p[3] = {{0, 0}, {kSpan, 0}, {0, kSpan}};
    LPtoDP(dc, p, 3);
    return QTransform(double(p[1].x - p[0].x) / kSpan, double(p[1].y - p[0].y) / kSpan, double(p[2].x - p[0].x) / kSpan,
                      double(p[2].y - p[0].y) / kSpan, p[0].x, p[0].y);
}

// Draws characters of one format with their baseline's left end at a frame-local point; the
// transform takes frame-local points to logical units. Translucent characters are drawn into a
// layer of their own, which is laid over the device at their opacity.
void DrawPiece(HDC dc, const QTransform& local, const QString& text, const CharAttributes& a, double size,
               const double* advances, QPointF at, double angleDegrees)
{
    if (a.opacity == 0 || text.isEmpty())
        return;
    QTransform t;
    t.translate(at.x(), at.y());
    if (angleDegrees != 0)
        t.rotate(angleDegrees);
    // Qt applies the latest of these steps first: sub-units shrink to frame units, then turn about
    // the origin, then move to the point. The product with local follows last.
    t.scale(1.0 / kSubUnits, 1.0 / kSubUnits);
    t = t * local;
    std::vector<INT> steps(std::size_t(text.size()));
    double sum = 0;
    long placed = 0;
    for (int i = 0; i < text.size(); ++i) {
        // The running sum is rounded, not each advance, so errors don't pile up. Three advances of
        // 10.03 give sums 160.48, 320.96 and 481.44, hence steps of 160, 161 and 160; rounding
        // singly would give 160 each time.
        sum += advances[i] * kSubUnits;
        const long now = std::lround(sum);
        steps[std::size_t(i)] = INT(now - placed);
        placed = now;
    }
    // Opaque text needs no layer and goes straight to the caller's context.
    if (a.opacity >= 255) {
        DrawGlyphs(dc, t, text, a, size, steps, false);
        return;
    }
    const QTransform device = t * DeviceTransformOf(dc);
    const double em = size * kSubUnits;
    // The box reaches one cell past both ends and one and a half above and below the baseline,
    // leaving room for overhanging glyphs and underlines.
    const QRectF box(-em, -1.5 * em, double(placed) + 2 * em, 3 * em);
    // The limit keeps a huge zoom from asking for a huge image: a side can't exceed 40000 pixels,
    // and text wholly outside yields an empty rectangle and is skipped.
    const QRect r = device.mapRect(box).toAlignedRect().intersected(QRect(-20000, -20000, 40000, 40000));
    if (r.isEmpty())
        return;
    QImage layer(r.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    HBITMAP pixels = CreateBitmapOverImage(&layer);
    HDC memory = CreateCompatibleDC(dc);
    SelectObject(memory, pixels);
    // The shift brings the rectangle's top left to pixel (0, 0) of the layer.
    DrawGlyphs(memory, device * QTransform::fromTranslate(-r.left(), -r.top()), text, a, size, steps, true);
    // The context goes first, since the bitmap is still selected in it.
    DeleteDC(memory);
    DeleteObject(pixels);
    const int alpha = a.opacity;
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb p = line[x];
            // The pixels are premultiplied, so colour and alpha must shrink together. At opacity
            // 128 an opaque pixel with red 200 becomes alpha 128, red 100.
            line[x] = qRgba(qRed(p) * alpha / 255, qGreen(p) * alpha / 255, qBlue(p) * alpha / 255, qAlpha(p) * alpha / 255);
        }
    }
    const int saved = SaveDC(dc);
    SetGraphicsMode(dc, GM_ADVANCED);
    // The rectangle is already in device pixels. The world transform, mapping mode and origins are
    // reset so that none is applied a second time; RestoreDC brings them back.
    ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
    SetMapMode(dc, MM_TEXT);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    // QRect's right and bottom are the last pixels inside, while a RECT's lie one past. Left 10
    // and width 5 give right() 14, so the RECT needs 15.
    const RECT to{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    const RECT from{0, 0, r.width(), r.height()};
    StretchImage(dc, to, layer, from, false);
    RestoreDC(dc, saved);
}

} // namespace

// Takes frame-local points to the context's logical units, by the last step first: centre the
// frame on the origin, turn it, move it to its centre. Unrotated, a 200 by 100 frame centred at
// (300, 200) puts local (0, 0) at (200, 150).
QTransform TextPlacement::ToDevice() const
{
    QTransform t;
    t.translate(centre.x(), centre.y());
    // Rotation counts turns, and whole turns drop out: 1.25 becomes -90 degrees, which is
    // anticlockwise with y pointing down.
    if (rotation != 0)
        t.rotate(-360.0 * (rotation - std::trunc(rotation)));
    t.translate(-width / 2, -height / 2);
    return t;
}

// Narrows the clip of the context and leaves it so; callers wrap it in SaveDC and RestoreDC.
void ClipToFrame(HDC dc, const TextPlacement& placement)
{
    const QTransform t = placement.ToDevice();
    POINT corners[4];
    const QPointF local[4] = {{0, 0}, {placement.width, 0}, {placement.width, placement.height}, {0, placement.height}};
    for (int i = 0; i < 4; ++i) {
        const QPointF p = t.map(local[i]);
        corners[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    // Clip regions are in device units, so the corners must be mapped before a region is built.
    LPtoDP(dc, corners, 4);
    // An upright frame is a plain rectangle: a polygon region would be one rectangle a row.
    const bool upright = (corners[0].y == corners[1].y && corners[1].x == corners[2].x && corners[2].y == corners[3].y
                          && corners[3].x == corners[0].x)
        || (corners[0].x == corners[1].x && corners[1].y == corners[2].y && corners[2].x == corners[3].x
            && corners[3].y == corners[0].y);
    // Minimum and maximum of opposite corners are needed because a quarter turn or a mirrored
    // mapping changes which corner is top left.
    HRGN region = upright ? CreateRectRgn(std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y),
                                          std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y))
                          : CreatePolygonRgn(corners, 4, WINDING);
    // RGN_AND keeps any clip already set by the caller. GDI uses a copy of the region, so ours is
    // deleted at once.
    ExtSelectClipRgn(dc, region, RGN_AND);
    DeleteObject(region);
}

TextLayout::TextLayout(const StyledText& text, const TextSettings& settings, const TextPlacement& placement)
    : m_text(text), m_settings(settings), m_placement(placement)
{
    // Must run before the factor is chosen, because FitFactor breaks lines from these measures.
    MeasureCharacters();
    // A scale of 0 is taken as 1, as fitting takes it.
    double factor = ResolvedBasis() * (m_settings.scale > 0 ? m_settings.scale : 1.0);
    // Fitting replaces the factor worked out from the units. An explicit fitScale is a share of
    // the frame height, so 0.5 in a frame 200 high gives 100; otherwise the best factor is
    // searched for.
    if (m_settings.fit)
        factor = m_settings.fitScale > 0 ? m_settings.fitScale * m_placement.height : FitFactor();
    Place(factor);
}

// Fills one entry per UTF-16 unit, in shares of the cell height. Runs of equal attributes are
// measured together, and Break later multiplies by the character's height and the factor.
void TextLayout::MeasureCharacters()
{
    const QString& s = m_text.Characters();
    m_measures.assign(std::size_t(s.size()), Measure{});
    int i = 0;
    while (i < s.size()) {
        const CharAttributes& a = m_text.AttributesAt(i);
        int j = i + 1;
        while (j < s.size() && m_text.AttributesAt(j) == a)
            ++j;
        const std::shared_ptr<FaceMeasure> face = MeasureOf(a);
        // Tabs and line ends become spaces so that the face isn't asked for glyphs of control
        // characters; a tab is therefore as wide as one space.
        QString piece = s.mid(i, j - i);
        for (QChar& c : piece)
            if (IsInvisible(c) || c == QLatin1Char('\t'))
                c = QLatin1Char(' ');
        const QVector<quint32> glyphs = face->raw.glyphIndexesForString(piece);
        const QVector<double> advances = face->AdvancesOf(glyphs);
        for (int k = i; k < j; ++k) {
            Measure& m = m_measures[std::size_t(k)];
            const QChar c = s[k];
            // Set before the test for invisible characters, so a paragraph end has a width of 0
            // but still gives an empty line its height.
            m.ascent = face->ascent;
            m.descent = face->descent;
            if (IsInvisible(c))
                continue;
            m.advance = advances.size() == piece.size() ? advances[k - i] / face->cell : 0;
        }
        // With a glyph count that differs from the character count, the two can't be paired by
        // index. Here the whole width of a pair goes to its first unit and the second keeps 0.
        if (advances.size() != piece.size()) {
            // Surrogate pairs: one glyph for two units, measured one character at a time.
            for (int k = i; k < j; ++k) {
                if (IsInvisible(s[k]) || s[k].isLowSurrogate())
                    continue;
                const int units = s[k].isHighSurrogate() && k + 1 < j ? 2 : 1;
                const QVector<quint32> g = face->raw.glyphIndexesForString(s.mid(k, units));
                double w = 0;
                for (double advance : face->AdvancesOf(g))
                    w += advance;
                m_measures[std::size_t(k)].advance = w / face->cell;
            }
        }
        i = j;
    }
}

// The pixels that a relative character height of 1 stands for, before scale or fitting.
double TextLayout::ResolvedBasis() const
{
    return m_settings.units.value * UnitPixels(m_settings.units, m_placement);
}

// Greedy breaking of each paragraph at the room's width. A line that would overflow breaks after
// its last space; from a multiple source, after the last section break if there is one; a word
// wider than the room is split between characters only where allowed, else it sets fits false.
std::vector<LaidLine> TextLayout::Break(double factor, double room, bool allowSplit, bool* fits) const
{
    const QString& s = m_text.Characters();
    const int n = int(s.size());
    // A room of 0 switches wrapping off; FitFactor uses this to get the unwrapped extent.
    const bool wrap = m_settings.wrap != 0 && room > 0;
    std::vector<LaidLine> lines;
    if (fits)
        *fits = true;
    int start = 0;
    while (start < n) {
        int end = start;
        double width = 0;
        int lastSpaceBreak = -1, lastSectionBreak = -1;
        while (end < n && !IsInvisible(s[end])) {
            const double w = m_measures[std::size_t(end)].advance * m_text.AttributesAt(end).height * factor;
            // Spaces don't trigger a break and may hang past the edge. With room 100 and width 96,
            // a letter 6 wide breaks the line but a space 6 wide doesn't. Requiring end > start
            // keeps one character on the line so the loop advances, and the tolerance absorbs
            // rounding when text fills the room exactly.
            if (wrap && !IsBreakSpace(s[end]) && width + w > room * (1 + 1e-9) && end > start) {
                int at = -1;
                if (m_settings.fromMultiple && lastSectionBreak > start)
                    at = lastSectionBreak;
                else if (lastSpaceBreak > start)
                    at = lastSpaceBreak;
                else if (allowSplit)
                    at = end;
                // Stays -1 when no break was found and splitting isn't allowed; the word then runs
                // past the edge and the caller learns of it through fits.
                if (at > 0) {
                    end = at;
                    break;
                }
                if (fits)
                    *fits = false;
            }
            width += w;
            ++end;
            // True at the last space of a run, so the break falls just before the next word and
            // the spaces stay with the line they end.
            if (IsBreakSpace(s[end - 1]) && (end >= n || !IsBreakSpace(s[end]))) {
                lastSpaceBreak = end;
                int q = end - 1;
                // Walks back over the spaces to the character before them, whose flag bit tells
                // whether a section ended there.
                while (q > start && IsBreakSpace(s[q]))
                    --q;
                if (m_text.AttributesAt(q).flags & 1u)
                    lastSectionBreak = end;
            } else if (m_text.AttributesAt(end - 1).flags & 1u && !IsBreakSpace(s[end - 1])) {
                // A flagged character with no space after it allows a break right behind it. If
                // spaces follow, the branch above records the break after them.
                int q = end;
                while (q < n && IsBreakSpace(s[q]))
                    ++q;
                if (q == end)
                    lastSectionBreak = end;
            }
        }
        LaidLine line;
        line.start = start;
        int shown = end;
        // Trailing spaces are cut just where wrapping ended the line; before a paragraph end or
        // the end of the text they stay. "ab cd" broken before "c" has end 2 and next 3.
        while (shown > start && IsBreakSpace(s[shown - 1]) && end < n && !IsInvisible(s[end]))
            --shown;
        line.end = shown;
        int next = end;
        if (next < n && IsInvisible(s[next])) {
            ++next;
            // A paragraph end followed by a newline counts as one line end, so the pair doesn't
            // produce an empty line.
            if (s[next - 1] == QChar(kParagraphEnd) && next < n && s[next] == QLatin1Char('\n'))
                ++next;
        }
        line.next = next;
        // Heights: the characters shown, or the paragraph end of an empty line.
        const int hFrom = shown > start ? start : std::min(start, n - 1);
        const int hTo = shown > start ? shown : hFrom + 1;
        for (int k = hFrom; k < hTo; ++k) {
            const double size = m_text.AttributesAt(k).height * factor;
            // Ascent and descent are maximised separately because mixed sizes share one baseline;
            // the tallest ascent and deepest descent may come from different characters.
            line.ascent = std::max(line.ascent, m_measures[std::size_t(k)].ascent * size);
            line.descent = std::max(line.descent, m_measures[std::size_t(k)].descent * size);
        }
        double x = 0;
        for (int k = start; k < shown;) {
            // One segment per stretch of equal attributes, the unit that Draw hands to GDI. Its x
            // counts from the line's start until Place adds the line's left edge.
            LaidSegment seg;
            seg.start = k;
            seg.x = x;
            const CharAttributes& a = m_text.AttributesAt(k);
            while (k < shown && m_text.AttributesAt(k) == a) {
                const double w = m_measures[std::size_t(k)].advance * a.height * factor;
                seg.advances.push_back(w);
                x += w;
                ++k;
            }
            seg.count = k - seg.start;
            line.segments.push_back(std::move(seg));
        }
        line.width = x;
        lines.push_back(std::move(line));
        if (next >= n)
            break;
        start = next;
    }
    return lines;
}

// The largest factor at which the text fits the frame, reduced by scale. An empty room or text
// without height gives 0.
double TextLayout::FitFactor() const
{
    const double scale = m_settings.scale > 0 ? m_settings.scale : 1.0;
    const double roomW = m_placement.width * scale, roomH = m_placement.height * scale;
    if (roomW <= 0 || roomH <= 0)
        return 0;
    auto extent = [&](double factor, double room, bool* fits) {
        // Splitting is refused so that a word wider than the room counts as a misfit; otherwise
        // the search could settle on a size that cuts words apart.
        const std::vector<LaidLine> lines = Break(factor, room, false, fits);
        double w = 0, h = 0;
        for (const LaidLine& l : lines) {
            w = std::max(w, l.width);
            h += l.Height();
        }
        return std::make_pair(w, h);
    };
    // Unwrapped, the extent grows in proportion to the factor.
    const auto one = extent(1.0, 0, nullptr); // no room: no wrapping
    if (one.second <= 0)
        return 0;
    // Heights and widths grow linearly here, so one measurement is enough. A room of 300 by 200
    // and an extent of 5 by 2 at factor 1 give 60 by width and 100 by height, hence 60.
    double best = roomH / one.second;
    if (one.first > 0)
        best = std::min(best, roomW / one.first);
    if (m_settings.wrap == 0)
        return best;
    // Wrapped, more lines come as the factor grows: the largest factor that fits, by bisection
    // between the unwrapped fit and the height-only bound.
    double lo = best, hi = roomH / one.second;
    for (int i = 0; i < 40 && hi - lo > lo * 1e-6; ++i) {
        const double mid = (lo + hi) / 2;
        bool fits = true;
        const auto e = extent(mid, roomW, &fits);
        if (fits && e.first <= roomW * (1 + 1e-9) && e.second <= roomH * (1 + 1e-9))
            lo = mid;
        else
            hi = mid;
    }
    // The last factor that passed; returning hi or the middle could overflow slightly.
    return lo;
}

void TextLayout::Place(double factor)
{
    m_factor = factor;
    const bool inner = m_settings.fit;
    // When fitting, scale shrinks the room; otherwise the constructor has already put it into the
    // factor, and using it again would count it twice. Width 200 at 0.9 gives a room of 180 with
    // margins of 10.
    const double scale = inner && m_settings.scale > 0 ? m_settings.scale : 1.0;
    const double roomW = m_placement.width * scale;
    const double marginX = (m_placement.width - roomW) / 2;
    m_lines = Break(factor, roomW, !inner, nullptr);
    double total = 0;
    for (const LaidLine& l : m_lines)
        total += l.Height();
    // May turn negative when the text is taller than the frame: 140 in a height of 100 starts at
    // -20 if centred, and drawing clips both ends.
    double top = 0;
    if (m_settings.vertical == AlignMiddle)
        top = (m_placement.height - total) / 2;
    else if (m_settings.vertical == AlignBottom)
        top = m_placement.height - total;
    for (LaidLine& l : m_lines) {
        const ParagraphAlignment align = m_text.AlignmentAt(l.start);
        l.left = marginX;
        if (align == AlignCentre)
            l.left = marginX + (roomW - l.width) / 2;
        else if (align == AlignRight)
            l.left = marginX + roomW - l.width;
        l.top = top;
        top += l.Height();
        // From here on the segments are in frame-local coordinates, as Draw expects. Running this
        // twice on the same lines would shift them twice.
        for (LaidSegment& seg : l.segments)
            seg.x += l.left;
    }
}

// The union of the line boxes, not cut to the frame, so overflowing text gives bounds beyond it.
// Without lines the rectangle is null.
QRectF TextLayout::Bounds() const
{
    QRectF r;
    for (const LaidLine& l : m_lines) {
        const QRectF box(l.left, l.top, std::max(l.width, 0.0), l.Height());
        r = r.isNull() ? box : r.united(box);
    }
    return r;
}

int TextLayout::LineOf(int position) const
{
    // Comparing with next, not end, gives trimmed spaces and line ends to the line they finish. A
    // position past the text falls to the last line.
    for (int i = 0; i < int(m_lines.size()); ++i)
        if (position < m_lines[std::size_t(i)].next)
            return i;
    return std::max(0, int(m_lines.size()) - 1);
}

// The left edge of the character at the position. For trimmed spaces and line ends, which have no
// segment advance, it comes out as the right end of the line's shown text.
double TextLayout::XOf(int position) const
{
    if (m_lines.empty())
        return 0;
    const LaidLine& l = m_lines[std::size_t(LineOf(position))];
    double x = l.left;
    for (const LaidSegment& seg : l.segments)
        for (int k = 0; k < seg.count && seg.start + k < position; ++k)
            x += seg.advances[std::size_t(k)];
    return x;
}

// An index outside the lines gives a null rectangle, so callers needn't check first.
QRectF TextLayout::LineBox(int line) const
{
    if (line < 0 || line >= int(m_lines.size()))
        return QRectF();
    const LaidLine& l = m_lines[std::size_t(line)];
    return QRectF(l.left, l.top, l.width, l.Height());
}

// Same x as XOf, plus the character's own width. Positions that aren't shown get a cell of width 0
// but full line height.
QRectF TextLayout::CellBox(int position) const
{
    if (m_lines.empty())
        return QRectF();
    const LaidLine& l = m_lines[std::size_t(LineOf(position))];
    double x = l.left, w = 0;
    for (const LaidSegment& seg : l.segments)
        for (int k = 0; k < seg.count; ++k) {
            if (seg.start + k == position)
                w = seg.advances[std::size_t(k)];
            if (seg.start + k < position)
                x += seg.advances[std::size_t(k)];
        }
    return QRectF(x, l.top, w, l.Height());
}

int TextLayout::HitTest(QPointF local) const
{
    if (m_lines.empty())
        return 0;
    int line = 0;
    // Points above the text take the first line and points below it the last.
    while (line + 1 < int(m_lines.size()) && local.y() >= m_lines[std::size_t(line)].top + m_lines[std::size_t(line)].Height())
        ++line;
    const LaidLine& l = m_lines[std::size_t(line)];
    double x = l.left;
    for (const LaidSegment& seg : l.segments)
        for (int k = 0; k < seg.count; ++k) {
            x += seg.advances[std::size_t(k)];
            // The answer is the character under the point, not the nearest gap: in a cell from 10
            // to 20, x = 19 still returns that character. Points left of the line return its first
            // shown character.
            if (local.x() < x)
                return seg.start + k;
        }
    // Past the right end the position is the end of the shown text, before any trimmed space or
    // line end, so it stays on the line that was hit.
    return l.end;
}

void TextLayout::Draw(HDC dc) const
{
    const int saved = SaveDC(dc);
    ClipToFrame(dc, m_placement);
    const QTransform local = m_placement.ToDevice();
    const QString& s = m_text.Characters();
    for (const LaidLine& l : m_lines) {
        // One baseline for the whole line, so segments of different sizes stand level.
        const double baseline = l.top + l.ascent;
        for (const LaidSegment& seg : l.segments) {
            const CharAttributes& a = m_text.AttributesAt(seg.start);
            DrawPiece(dc, local, s.mid(seg.start, seg.count), a, a.height * m_factor, seg.advances.data(),
                      QPointF(seg.x, baseline), 0);
        }
    }
    RestoreDC(dc, saved);
}

double CurvedTextLayout::Factor(const TZorSizeUnits& units, double scale, const TextPlacement& placement)
{
    return units.value * UnitPixels(units, placement) * (scale > 0 ? scale : 1.0);
}

// Finds the size by laying out the text again at trial factors. Left alignment is arbitrary, since
// fitting compares lengths and ignores alignment.
double CurvedTextLayout::FitFactor(const StyledText& text, double kerning, const TextPlacement& placement)
{
    double lo = 0, hi = std::max(placement.width, placement.height);
    // Probes a tiny size first: if even that doesn't fit, as in a frame without area, the search
    // can't succeed and 0 is returned.
    if (!CurvedTextLayout(text, hi * 1e-6, kerning, AlignLeft, placement).Fits())
        return 0;
    for (int i = 0; i < 40 && hi - lo > hi * 1e-6; ++i) {
        // A size that fits raises the lower end and one that doesn't lowers the upper, so lo ends
        // at a size that passed, or at 0.
        const double mid = (lo + hi) / 2;
        (CurvedTextLayout(text, mid, kerning, AlignLeft, placement).Fits() ? lo : hi) = mid;
    }
    return lo;
}

CurvedTextLayout::CurvedTextLayout(const StyledText& text, double factor, double kerning, std::int32_t alignment,
                                   const TextPlacement& placement)
    : m_text(text), m_placement(placement)
{
    const QString& s = text.Characters();
    std::vector<double> advances;
    double total = 0, ascent = 0;
    for (int i = 0; i < s.size(); ++i) {
        const CharAttributes& a = text.AttributesAt(i);
        const std::shared_ptr<FaceMeasure> face = MeasureOf(a);
        double w = 0;
        if (!IsInvisible(s[i]) && !s[i].isLowSurrogate()) {
            const QVector<quint32> g = face->raw.glyphIndexesForString(s.mid(i, 1));
            for (double advance : face->AdvancesOf(g))
                w += advance;
            w = w / face->cell * a.height * factor;
        }
        advances.push_back(w);
        // The kerned steps make up the length compared with the arc and used for alignment,
        // including the step after the last character.
        total += w * (kerning > 0 ? kerning : 1.0);
        ascent = std::max(ascent, face->ascent * a.height * factor);
    }
    // The baseline: the upper half of the ellipse inset by the tallest ascent, sampled by length.
    const double rx = std::max(1e-6, placement.width / 2 - ascent);
    const double ry = std::max(1e-6, placement.height / 2 - ascent);
    const QPointF c(placement.width / 2, placement.height / 2);
    constexpr int kSamples = 512;
    std::vector<double> length(kSamples + 1, 0);
    auto point = [&](double u) { // u from 0 (left end) to 1 (right end)
        // Runs from pi at the left end to 0 at the right; the sine is subtracted because y grows
        // downwards, so u = 0.5 is the top.
        const double theta = kPi * (1 - u);
        return QPointF(c.x() + rx * std::cos(theta), c.y() - ry * std::sin(theta));
    };
    // Sums the chords between samples, since equal steps of the angle aren't equal distances on an
    // ellipse and arc length has no simple formula.
    for (int i = 1; i <= kSamples; ++i) {
        const QPointF d = point(double(i) / kSamples) - point(double(i - 1) / kSamples);
        length[std::size_t(i)] = length[std::size_t(i - 1)] + std::hypot(d.x(), d.y());
    }
    const double arc = length.back();
    // The radii were forced positive above, so the ascent must be checked against the frame
    // itself; the length test alone would not catch glyphs too tall for it.
    m_fits = total <= arc * (1 + 1e-9) && ascent < placement.height / 2 && ascent < placement.width / 2;
    // Turns a distance along the arc back into u by looking it up in the table and interpolating.
    // With neighbouring lengths of 10 and 14, a distance of 11 lies a quarter of the way between
    // them.
    auto at = [&](double along) {
        along = std::clamp(along, 0.0, arc);
        const auto it = std::lower_bound(length.begin(), length.end(), along);
        // Distance 0 finds entry 0, which has no predecessor, so the index is raised to 1.
        const int i = std::max(1, int(it - length.begin()));
        const double span = length[std::size_t(i)] - length[std::size_t(i - 1)];
        const double f = span > 0 ? (along - length[std::size_t(i - 1)]) / span : 0;
        return (double(i - 1) + f) / kSamples;
    };
    // Centred or right-aligned text longer than the arc starts below 0; the lookup clamps such
    // distances to the left end.
    double along = 0;
    if (alignment == AlignCentre)
        along = (arc - total) / 2;
    else if (alignment == AlignRight)
        along = arc - total;
    for (int i = 0; i < s.size(); ++i) {
        const double w = advances[std::size_t(i)];
        const double step = w * (kerning > 0 ? kerning : 1.0);
        if (w > 0) {
            // The glyph is turned along the chord from its start to its end, using its own width
            // and not the kerned step, so kerning changes the spacing but not the span measured
            // for the tilt.
            const double u0 = at(along), u1 = at(along + w);
            const QPointF p0 = point(u0), p1 = point(u1);
            const double angle = std::atan2(p1.y() - p0.y(), p1.x() - p0.x()) * 180 / kPi;
            m_glyphs.push_back(Glyph{i, p0, angle, text.AttributesAt(i).height * factor, w});
        }
        along += step;
    }
}

void CurvedTextLayout::Draw(HDC dc) const
{
    const int saved = SaveDC(dc);
    ClipToFrame(dc, m_placement);
    const QTransform local = m_placement.ToDevice();
    for (const Glyph& g : m_glyphs)
        DrawPiece(dc, local, m_text.Characters().mid(g.position, 1), m_text.AttributesAt(g.position), g.size,
                  &g.advance, g.at, g.angle);
    RestoreDC(dc, saved);
}

QRectF CurvedTextLayout::Bounds() const
{
    QRectF r;
    for (const Glyph& g : m_glyphs) {
        // A generous box that ignores the angle: the glyph's size on all sides of its starting
        // point, plus its advance to the right.
        const QRectF box(g.at.x() - g.size, g.at.y() - g.size, 2 * g.size + g.advance, 2 * g.size);
        r = r.isNull() ? box : r.united(box);
    }
    return r;
}

} // namespace zorImage
