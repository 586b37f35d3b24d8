// The composition control's rulers, grid and cut marks: geometry built on layout and settings
// changes, painted as prepared point lists.
#include "views/controls/imagecompositectrl.h"

#include "design/designunits.h"
#include "platform/gdi/gdi.h"
#include "views/design/designersettings.h"

#include <QPainter>
#include <cstring>

using namespace zorImage;

namespace {

// Grid marks and cut marks drawn with this value invert what is under them.
constexpr COLORREF kOverlayInvert = 0xFF000000;
constexpr COLORREF kGridColour = kOverlayInvert;
constexpr COLORREF kCutMarkColour = RGB(255, 0, 0);

// Converts only between inches, millimetres and twips. If either side is another unit, such as
// Raw1, the value passes through unchanged and is then read as a plain number of the target's
// units.
double OverlayConvert(double value, int from, int to)
{
    const bool physical = (from == Inches || from == Millimetres || from == Twips)
                          && (to == Inches || to == Millimetres || to == Twips);
    return physical ? ConvertUnits(value, from, to) : value;
}

// Takes the points in pairs, each pair being one separate line, as with the ticks and cut lines
// built below. The test on i + 1 lets an empty list draw nothing and ignores a last point without
// a partner.
void OverlayPolyPolyline(HDC dc, const std::vector<QPoint>& points)
{
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        MoveToEx(dc, points[i].x(), points[i].y(), nullptr);
        LineTo(dc, points[i + 1].x(), points[i + 1].y());
    }
}

HFONT RulerFont(HDC info, bool vertical)
{
    LOGFONTW font;
    std::memset(&font, 0, sizeof(font));
    // A negative height asks GDI for the character height without internal leading. A tenth of the
    // vertical resolution gives -9 at 96 dpi.
    font.lfHeight = -(GetDeviceCaps(info, LOGPIXELSY) / 10);
    font.lfWeight = 400;
    font.lfCharSet = 0;
    font.lfOutPrecision = 7;
    font.lfPitchAndFamily = 0x22;
    if (vertical) {
        // GDI counts these angles in tenths of a degree, so 900 turns the text by 90 degrees and
        // the vertical ruler's labels read upwards.
        font.lfEscapement = 900;
        font.lfOrientation = 900;
    }
    const char16_t face[] = u"MS Shell Dlg 2";
    // The copy includes the terminating zero: 15 characters in all, which fit the 32 of
    // lfFaceName.
    std::memcpy(font.lfFaceName, face, sizeof(face));
    return CreateFontIndirectW(&font);
}

} // namespace

void CImageCompositeCtrl::MakeFonts(HDC info)
{
    // The old fonts are released before new ones replace them, so the function can run again
    // without leaking handles. The control owns both fonts, and neither may be selected in a
    // device context at this time.
    if (m_hFont)
        DeleteObject(m_hFont);
    if (m_vFont)
        DeleteObject(m_vFont);
    m_hFont = RulerFont(info, false);
    m_vFont = RulerFont(info, true);
}

void CImageCompositeCtrl::BuildRulers(HDC info, bool invalidate)
{
    // Both rulers are emptied before any early return, so hidden rulers, a missing composition or
    // an unsupported unit leave no old ticks behind. The function reads m_layout, which must
    // therefore be up to date before the call.
    m_hRuler = Ruler();
    m_vRuler = Ruler();
    if (invalidate) {
        update(m_layout.horizontalRuler);
        update(m_layout.verticalRuler);
    }
    if (!m_overlays.rulers || !m_composition || !info)
        return;
    const int dpiX = GetDeviceCaps(info, LOGPIXELSX), dpiY = GetDeviceCaps(info, LOGPIXELSY);
    const TZorFrameSize size = ReadSize();
    const QRect& c = m_layout.composition;
    RulerScale scale = RulerScale::Inch;
    double ppuX = 0, ppuY = 0;
    switch (size.units) {
    // Raw1 has no physical length, so the user's unit setting chooses the scale and one
    // composition unit counts as one ruler unit.
    case Raw1:
        scale = DesignUsesMetricUnits() ? RulerScale::Metric : RulerScale::Inch;
        ppuX = c.width() / size.width;
        ppuY = c.height() / size.height;
        break;
    case Inches:
        ppuX = c.width() / size.width;
        ppuY = c.height() / size.height;
        break;
    case Millimetres:
        scale = RulerScale::Metric;
        // The metric ruler counts in centimetres, so the size is divided by 10 first. A width of
        // 210 mm shown on 420 pixels gives 420 / 21 = 20 pixels per ruler unit.
        ppuX = c.width() / (size.width / 10);
        ppuY = c.height() / (size.height / 10);
        break;
    default:
        return;
    }
    std::vector<int> offsets, heights;
    TEXTMETRICW metrics;
    std::memset(&metrics, 0, sizeof(metrics));
    // The label font is selected only for measuring and then taken out again, because the context
    // belongs to the caller and the font must stay free to be deleted.
    HGDIOBJ old = m_hFont ? SelectObject(info, m_hFont) : nullptr;
    GetTextMetricsW(info, &metrics);
    if (old)
        SelectObject(info, old);
    // Labels are shifted by the empty space above the glyphs, less one pixel, so that the digits
    // start near the tick's end. An internal leading of 3 shifts them by 2, and one of 0 or 1 does
    // not shift them.
    const int leading = std::max<int>(0, metrics.tmInternalLeading - 1);

    const QRect& h = m_layout.horizontalRuler;
    m_hRuler.step = BuildRulerTicks(scale, dpiX, ppuX, c.width(), &offsets, &heights);
    int counter = 0;
    bool toggle = false;
    const int hBottom = h.bottom() + 1, hTop = h.top();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const int x = c.left() + offsets[i];
        // Heights are percentages of the ruler's thickness, measured from the side next to the
        // composition. On a ruler from 0 to 12, a height of 50 starts the tick at 12 - 6 = 6.
        const int y0 = hBottom - (hBottom - hTop) * heights[i] / 100;
        m_hRuler.ticks.push_back(QPoint(x, y0));
        m_hRuler.ticks.push_back(QPoint(x, hBottom));
        // Only full-height ticks count as ruler steps, and every second one gets a label, starting
        // with the second. With a step of 1 the full ticks stand for 0, 1, 2, 3 and the labels are
        // 1 and 3; the zero stays bare.
        if (heights[i] == 100) {
            if (toggle) {
                m_hRuler.labels << QString::asprintf("%i", counter);
                m_hRuler.labelPositions.push_back(QPoint(x + dpiX / 24, y0 - leading));
            }
            counter += m_hRuler.step;
            toggle = !toggle;
        }
    }
    const QRect& v = m_layout.verticalRuler;
    m_vRuler.step = BuildRulerTicks(scale, dpiY, ppuY, c.height(), &offsets, &heights);
    counter = 0;
    toggle = false;
    const int vRight = v.right() + 1, vLeft = v.left();
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const int y = c.top() + offsets[i];
        const int x0 = vRight - (vRight - vLeft) * heights[i] / 100;
        m_vRuler.ticks.push_back(QPoint(x0, y));
        m_vRuler.ticks.push_back(QPoint(vRight, y));
        if (heights[i] == 100) {
            if (toggle) {
                m_vRuler.labels << QString::asprintf("%i", counter);
                // The text is turned, so the roles of the axes swap: the leading moves it
                // sideways, and the gap to the tick goes upwards, 4 pixels at 96 dpi.
                m_vRuler.labelPositions.push_back(QPoint(x0 - leading, y - dpiY / 24));
            }
            counter += m_vRuler.step;
            toggle = !toggle;
        }
    }
}

void CImageCompositeCtrl::PaintRuler(HDC dc, const Ruler& ruler, const QRect& band, const QRect& update, HFONT font)
{
    const QRect part = band & update;
    if (part.isEmpty())
        return;
    const QColor face = palette().color(QPalette::Button);
    const QColor shadow = palette().color(QPalette::Dark);
    const COLORREF faceColour = RGB(BYTE(face.red()), BYTE(face.green()), BYTE(face.blue()));
    const COLORREF shadowColour = RGB(BYTE(shadow.red()), BYTE(shadow.green()), BYTE(shadow.blue()));
    SaveDC(dc);
    // Clipping to the ruler's band keeps labels near its end from running into the composition or
    // the margins. RestoreDC at the end lifts the clip again.
    IntersectClipRect(dc, band.left(), band.top(), band.right() + 1, band.bottom() + 1);
    HBRUSH brush = CreateSolidBrush(faceColour);
    const RECT fill{part.left(), part.top(), part.right() + 1, part.bottom() + 1};
    // Only the part being repainted is filled, while ticks and labels are drawn in full and cut by
    // the clip.
    FillRect(dc, &fill, brush);
    DeleteObject(brush);
    HPEN pen = CreatePen(PS_SOLID, 1, shadowColour);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    OverlayPolyPolyline(dc, ruler.ticks);
    // A pen must not be deleted while it is selected, so the old one goes back in first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    HGDIOBJ oldFont = font ? SelectObject(dc, font) : nullptr;
    const COLORREF oldText = SetTextColor(dc, shadowColour);
    for (int i = 0; i < ruler.labels.size(); ++i) {
        const QString& text = ruler.labels[i];
        TextOutW(dc, ruler.labelPositions[std::size_t(i)].x(), ruler.labelPositions[std::size_t(i)].y(),
                 reinterpret_cast<const WCHAR*>(text.utf16()), int(text.size()));
    }
    SetTextColor(dc, oldText);
    if (oldFont)
        SelectObject(dc, oldFont);
    RestoreDC(dc, -1);
}

void CImageCompositeCtrl::BuildGrid(HDC info, bool invalidate)
{
    // The grid is painted into the kept picture, not over it, so a changed grid makes the
    // composition's whole picture stale. A plain update() would only copy the old marks back to
    // the window.
    if (invalidate)
        InvalidatePicture(m_layout.composition);
    m_grid = GridSpacing();
    m_gridMajor.clear();
    m_gridMinor.clear();
    const DesignerSettings& settings = GetDesignerSettings();
    // Both flags are read afresh from the settings on each call, because an unusable grid switches
    // them off further down and a later layout may make it usable again.
    m_overlays.grid = settings.showGrid;
    m_overlays.snapping = settings.snapToGrid;
    // Snapping needs the spacing even when the grid is hidden, so the work is skipped only if both
    // are off.
    if (!(m_overlays.grid || m_overlays.snapping) || !m_composition || !info)
        return;
    const double dpiX = GetDeviceCaps(info, LOGPIXELSX), dpiY = GetDeviceCaps(info, LOGPIXELSY);
    const TZorFrameSize size = ReadSize();
    const QRect& c = m_layout.composition;
    const float px = float(c.width() / size.width), py = float(c.height() / size.height);
    const bool metric = DesignUsesMetricUnits();
    auto both = [&](GridBuilder builder, float pxs, float pys, double mx, double my, std::uint32_t n) {
        m_grid.x = BuildGridAxis(builder, dpiX, pxs, mx, n, metric);
        m_grid.y = BuildGridAxis(builder, dpiY, pys, my, n, metric);
    };
    // Compositions in Raw1 follow the item grid settings and the others the layout grid settings.
    // The mode numbers differ too: 1 means percent for Raw1 but metric for inches and millimetres,
    // where percent is 2.
    const bool automatic = size.units == Raw1 ? settings.itemGridAuto : settings.layoutGridAuto;
    const int mode = size.units == Raw1 ? settings.itemGridUnits : settings.layoutGridUnits;
    const double spacing = size.units == Raw1 ? settings.itemGridSpacing : settings.layoutGridSpacing;
    const std::uint32_t subdivisions = size.units == Raw1 ? settings.itemGridSubdivisions : settings.layoutGridSubdivisions;
    const GridBuilder chosen = metric ? GridBuilder::Metric : GridBuilder::Inch;
    // Percent spacing is turned into composition units separately for each axis: 5 percent of a
    // width of 200 is 10 units. The grid cells therefore take on the composition's proportions.
    const double percentX = spacing * size.width / 100, percentY = spacing * size.height / 100;
    bool built = true;
    if (size.units == Raw1) {
        if (automatic)
            both(chosen, px, py, 1.0, 1.0, 2);
        else if (mode == 0)
            both(chosen, px, py, spacing, spacing, subdivisions);
        else if (mode == 1)
            both(GridBuilder::Percent, px, py, percentX, percentY, subdivisions);
        else
            built = false;
    } else if (size.units == Inches) {
        if (automatic) {
            both(GridBuilder::Inch, px, py, 1.0, 1.0, 4);
        } else if (mode == 0) {
            both(GridBuilder::Inch, px, py, spacing, spacing, subdivisions);
        } else if (mode == 1) {
            // A metric grid on a composition in inches: the builder gets pixels per centimetre,
            // and its result in centimetres is divided by 2.54 to return to inches. At 100 pixels
            // per inch that is about 39.37 pixels per centimetre. The pixel distances need no
            // conversion back.
            both(GridBuilder::Metric, float(px / 2.54), float(py / 2.54), spacing, spacing, subdivisions);
            for (GridAxis* a : {&m_grid.x, &m_grid.y}) {
                a->majorUnits /= 2.54;
                a->minorUnits /= 2.54;
            }
        } else if (mode == 2) {
            both(GridBuilder::Percent, px, py, percentX, percentY, subdivisions);
        } else {
            built = false;
        }
    } else if (size.units == Millimetres) {
        if (automatic) {
            both(GridBuilder::Metric, px, py, 10.0, 10.0, 2);
        } else if (mode == 0) {
            // The reverse case, an inch grid on millimetres: 4 pixels per millimetre become 101.6
            // per inch, and the resulting distances are multiplied by 25.4 to return to
            // millimetres.
            both(GridBuilder::Inch, float(px * 25.4), float(py * 25.4), spacing, spacing, subdivisions);
            for (GridAxis* a : {&m_grid.x, &m_grid.y}) {
                a->majorUnits *= 25.4;
                a->minorUnits *= 25.4;
            }
        } else if (mode == 1) {
            // The setting is in centimetres while the composition counts in millimetres, hence the
            // factor 10.
            both(GridBuilder::Metric, px, py, spacing * 10, spacing * 10, subdivisions);
        } else if (mode == 2) {
            both(GridBuilder::Percent, px, py, percentX, percentY, subdivisions);
        } else {
            built = false;
        }
    } else {
        built = false;
    }
    if (built)
        m_grid.units = size.units;
    // A major distance below one pixel cannot be shown or snapped to, and a distance of zero would
    // keep the loops below from ever ending. Spacing, display and snapping are dropped together,
    // so no caller finds one without the others.
    if (!built || m_grid.x.majorPixels < 1.0f || m_grid.y.majorPixels < 1.0f) {
        m_grid = GridSpacing();
        m_overlays.grid = false;
        m_overlays.snapping = false;
        return;
    }
    auto round = [](float value) { return int(value + 0.5f); };
    const GridAxis& gx = m_grid.x;
    const GridAxis& gy = m_grid.y;
    // Positions are summed as fractions and rounded only when stored, so errors do not build up: a
    // distance of 10.4 from 0 gives 10, 21 and 31. The rows of major marks come first, each
    // followed by its minor rows.
    for (float y = float(c.top()); round(y) < c.bottom() + 1; y += gy.majorPixels) {
        const int yi = round(y);
        for (float x = float(c.left()); round(x) < c.right() + 1; x += gx.majorPixels) {
            m_gridMajor.push_back(QPoint(round(x), yi));
            for (std::uint32_t k = 1; k < gx.subdivisions; ++k) {
                const int xk = round(x + float(k) * gx.minorPixels);
                // A mark exactly on right + 1 is still kept, because the first pixel of its pair
                // lies one to the left, in the last column.
                if (xk > c.right() + 1)
                    break;
                m_gridMinor.push_back(QPoint(xk - 1, yi - 1));
                m_gridMinor.push_back(QPoint(xk, yi));
            }
        }
        for (std::uint32_t j = 1; j < gy.subdivisions; ++j) {
            const int yj = round(y + float(j) * gy.minorPixels);
            if (yj >= c.bottom() + 1)
                break;
            for (float x = float(c.left()); round(x) <= c.right() + 1; x += gx.majorPixels) {
                const int xi = round(x);
                m_gridMinor.push_back(QPoint(xi - 1, yj - 1));
                m_gridMinor.push_back(QPoint(xi, yj));
                for (std::uint32_t k = 1; k < gx.subdivisions; ++k) {
                    const int xk = round(x + float(k) * gx.minorPixels);
                    if (xk > c.right() + 1)
                        break;
                    m_gridMinor.push_back(QPoint(xk - 1, yj - 1));
                    m_gridMinor.push_back(QPoint(xk, yj));
                }
            }
        }
    }
}

void CImageCompositeCtrl::PaintGrid(QPainter& painter, const QRect& clip)
{
    const bool invert = kGridColour == kOverlayInvert;
    painter.save();
    if (invert) {
        // XOR with white inverts each channel, so 0x20 becomes 0xDF and the marks stay visible on
        // light and dark images. Drawing the same mark twice would restore the old pixel.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(Qt::white);
    } else {
        painter.setPen(QColor(int(kGridColour & 0xFF), int((kGridColour >> 8) & 0xFF), int((kGridColour >> 16) & 0xFF)));
    }
    // A major mark reaches up to two pixels from its point, so marks just outside the clip can
    // still touch it. The painter's own clip cuts off what goes beyond.
    const QRect reach = clip.adjusted(-3, -3, 3, 3);
    std::vector<QPoint> pixels;
    for (const QPoint& m : m_gridMajor) {
        if (!reach.contains(m))
            continue;
        // Eight pixels form a small diagonal cross in a square of 4 by 4, from two pixels before
        // the point to one after it.
        const QPoint cross[] = {{m.x() - 2, m.y() - 2}, {m.x() + 1, m.y() - 2}, {m.x() - 1, m.y() - 1}, {m.x(), m.y() - 1},
                                {m.x() - 1, m.y()},     {m.x(), m.y()},         {m.x() - 2, m.y() + 1}, {m.x() + 1, m.y() + 1}};
        pixels.insert(pixels.end(), std::begin(cross), std::end(cross));
    }
    for (const QPoint& p : m_gridMinor)
        if (reach.contains(p))
            pixels.push_back(p);
    if (!pixels.empty())
        painter.drawPoints(pixels.data(), int(pixels.size()));
    painter.restore();
}

void CImageCompositeCtrl::BuildCutMarks(bool invalidate)
{
    if (!m_composition)
        return;
    // The whole work area is repainted, not just the composition, because the lines run out into
    // the margins.
    if (invalidate)
        update(m_layout.work);
    m_cutLines1.clear();
    m_cutLines2.clear();
    m_overlays.cutMarks = GetDesignerSettings().showCutMarks;
    if (!m_overlays.cutMarks)
        return;
    const TZorFrameSize size = ReadSize();
    const QRect& c = m_layout.composition;
    const QRect& w = m_layout.work;
    const int cl = c.left(), ct = c.top(), cr = c.right() + 1, cb = c.bottom() + 1;
    const int wl = w.left(), wt = w.top(), wr = w.right() + 1, wb = w.bottom() + 1;
    for (const CutMark& mark : m_cutMarks.marks) {
        const double offset = OverlayConvert(mark.offset, m_cutMarks.units, size.units);
        // Marks with neither flag go into the first set, which is drawn dash-dotted; a hard or
        // second mark goes into the other, which is drawn dashed.
        std::vector<QPoint>& set = (!mark.hard && !mark.second) ? m_cutLines1 : m_cutLines2;
        if (m_cutMarks.direction) {
            // The offset is scaled to pixels and rounded. An offset of 2 on a width of 8 shown on
            // 400 pixels lies 100 pixels from the left edge.
            const int x = cl + int(offset * c.width() / size.width + 0.5);
            // Each end stops two thirds of the way from the composition's edge to the work area's
            // edge. With the composition's top at 40 and the work area's at 10, the line starts at
            // 40 - 20 = 20.
            set.push_back(QPoint(x, ct + (wt - ct) * 2 / 3));
            set.push_back(QPoint(x, cb + (wb - cb) * 2 / 3));
        } else {
            const int y = ct + int(offset * c.height() / size.height + 0.5);
            set.push_back(QPoint(cl + (wl - cl) * 2 / 3, y));
            set.push_back(QPoint(cr + (wr - cr) * 2 / 3, y));
        }
    }
    if (invalidate)
        update(m_layout.work);
}

void CImageCompositeCtrl::PaintCutMarks(HDC dc)
{
    const bool invert = kCutMarkColour == kOverlayInvert;
    const COLORREF colour = invert ? RGB(0, 0, 0) : kCutMarkColour;
    const int oldRop = SetROP2(dc, invert ? R2_NOT : R2_COPYPEN);
    // With a transparent background the gaps of the dashed pens leave the picture visible instead
    // of filling it with the background colour.
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    HPEN dashDot = CreatePen(PS_DASHDOT, 1, colour);
    HGDIOBJ oldPen = SelectObject(dc, dashDot);
    OverlayPolyPolyline(dc, m_cutLines1);
    HPEN dash = CreatePen(PS_DASH, 1, colour);
    // Selecting the second pen frees the first. Only the pen found at the start is put back, after
    // which both created pens can be deleted.
    SelectObject(dc, dash);
    OverlayPolyPolyline(dc, m_cutLines2);
    SelectObject(dc, oldPen);
    DeleteObject(dashDot);
    DeleteObject(dash);
    SetBkMode(dc, oldMode);
    SetROP2(dc, oldRop);
}
