// Page placement on paper, the index line's side and page previews.
#include "output/pages/pageplacement.h"

#include "core/singleprecision.h"
#include "output/pages/page.h"
#include "output/pages/printerdevice.h"
#include "output/printing/indexlinesettings.h"
#include "output/printing/print.h"
#include "platform/gdi/gdi.h"
#include "zorimage/records.h"

#include <algorithm>

using namespace zorImage;

// Frames are placed by their centre, so the work starts at the paper's centre and moves by half
// the spare room. A 4 by 6 inch page on 8.5 by 11 paper has o = 2.25 and p = 2.5; left top gives
// the centre (2, 3), which puts its edges on the paper's. A page wider than the paper has a
// negative o and still keeps its left edge there.
TZorFrame PagePositionOnPaper(const DesignSize& paper, const TZorFrame& page, int alignment)
{
    const double width = ConvertUnits(page.width, page.units, paper.units);
    const double height = ConvertUnits(page.height, page.units, paper.units);
    const double o = (paper.width - width) / 2, p = (paper.height - height) / 2;
    double x = paper.width / 2, y = paper.height / 2;
    switch (alignment) {
    case AlignLeftTop:
    case AlignLeftBottom:
    case AlignLeftMiddle:
        x -= o;
        break;
    case AlignRightTop:
    case AlignRightBottom:
    case AlignRightMiddle:
        x += o;
        break;
    default:
        break;
    }
    // The second switch handles the vertical part alone; an alignment named in neither switch
    // stays centred both ways.
    switch (alignment) {
    case AlignLeftTop:
    case AlignRightTop:
    case AlignCentreTop:
        y -= p;
        break;
    case AlignLeftBottom:
    case AlignRightBottom:
    case AlignCentreBottom:
        y += p;
        break;
    default:
        break;
    }
    return TZorFrame{Inches, SinglePrecision(x), SinglePrecision(y), width, height, 0};
}

namespace {
// Only these units can be converted to inches; the others are relative or raw.
bool IsLength(int units) { return units == Inches || units == Millimetres || units == Twips; }

// The page's own frame in inches, centred on half its size; a page without a length size takes
// the frame it is placed by.
TZorFrame OwnFrameInInches(const DesignSize& own, const TZorFrame& fallback)
{
    // Units and size are taken together from one source, never mixed. A page of 254 by 203.2
    // millimetres becomes 10 by 8 inches centred on (5, 4). When the fallback has no length unit
    // either, its numbers pass through unconverted.
    const bool length = IsLength(own.units);
    const int units = length ? own.units : fallback.units;
    double width = length ? own.width : fallback.width, height = length ? own.height : fallback.height;
    if (IsLength(units)) {
        width = ConvertUnits(width, units, Inches);
        height = ConvertUnits(height, units, Inches);
        return TZorFrame{Inches, width / 2, height / 2, width, height, 0};
    }
    return TZorFrame{units, width / 2, height / 2, width, height, 0};
}

LONG PageDrawFlags(bool finalOutput) { return RenderPageDraw | (finalOutput ? RenderPageFinalOutput : 0); }

// Renders the page at its place on paper; answers the page's frame on the paper.
TZorFrame PlaceOnPaper(CPage& page, PrinterDevice& device, const TZorRenderContext& paperContext, const DesignSize& paper,
                       const TZorFrame& pageFrame, bool finalOutput)
{
    const TZorFrame onPaper = PagePositionOnPaper(paper, pageFrame, device.GetAlignment());
    // Two frames are at work: area says where on the device the page goes, while its own frame
    // gives the coordinates its contents are laid out in.
    const RECT area = DeviceRect(FrameToDevice(paperContext, onPaper));
    page.Render(device, RenderFinal,
                RenderPageContext::OfFrame(OwnFrameInInches(page.GetPageSize(), pageFrame), area, PageDrawFlags(finalOutput)));
    return onPaper;
}
} // namespace

// The printable rectangle stands for the whole paper here: the context maps the full paper size
// onto it.
void PlacePageOnPaper(CPage& page, PrinterDevice& device, const RECT& printable, const DesignSize& paper,
                      const TZorFrame& pageFrame, bool finalOutput)
{
    const TZorRenderContext paperContext = MakeRenderContext(paper.units, 0, 0, paper.width, paper.height, printable);
    PlaceOnPaper(page, device, paperContext, paper, pageFrame, finalOutput);
}

// Draws the page first and then the index line beside it. Both branches must leave paperContext,
// paperFrame and pageOnPaper filled, because DrawIndexLine measures the free room from them.
void PrintPageOnPaper(PrinterDevice& device, const RECT& printable, CPage& page, const TZorFrame& paper, bool finalOutput,
                      const QString* indexLine)
{
    const DesignSize size = page.GetPageSize();
    TZorRenderContext paperContext;
    TZorFrame paperFrame, pageOnPaper;
    if (paper.units == Raw1) {
        // Paper of the target's size: the page fitted into the printable rectangle, in pixels.
        const double pw = printable.right - printable.left, ph = printable.bottom - printable.top;
        paperContext = MakeRenderContext(Raw0, 0, 0, pw, ph, printable);
        paperFrame = TZorFrame{Raw0, pw / 2, ph / 2, pw, ph, 0};
        double w = pw, h = ph;
        // In a rectangle of 2400 by 3000 pixels a 4 by 6 page has scale min(600, 500) = 500 and
        // becomes 2000 by 3000, centred. A page without a size of its own fills the rectangle.
        if (size.units != Parent && size.width > 0 && size.height > 0) {
            const double scale = std::min(pw / size.width, ph / size.height);
            w = size.width * scale;
            h = size.height * scale;
        }
        pageOnPaper = TZorFrame{Raw0, pw / 2, ph / 2, w, h, 0};
        const RECT area = DeviceRect(FrameToDevice(paperContext, pageOnPaper));
        page.Render(device, RenderFinal,
                    RenderPageContext::OfFrame(OwnFrameInInches(size, size.PageFrame()), area, PageDrawFlags(finalOutput)));
    } else {
        const DesignSize paperSize{paper.units, paper.width, paper.height, 0.0};
        paperContext = MakeRenderContext(paper.units, 0, 0, paper.width, paper.height, printable);
        paperFrame = paperSize.PageFrame();
        pageOnPaper = PlaceOnPaper(page, device, paperContext, paperSize, size.PageFrame(), finalOutput);
        pageOnPaper.units = paper.units;
    }
    // The line needs both the print setting and a text; a null pointer means the caller wants
    // none.
    if (GetPrintSettings().IndexLine && indexLine)
        DrawIndexLine(device.Dc(), paperContext, paperFrame, pageOnPaper, device.GetAlignment(), *indexLine);
}

namespace {
// Side a is preferred unless b has over 5 percent more room: 100 against 104 still counts for a.
// The preferred side then yields if the text is too long for it and fits the other. With lengths
// 400 for a and 600 for b, a text 500 long and 20 high goes to b.
IndexLineSide BetweenTwo(const IndexLineRoom& room, IndexLineSide a, IndexLineSide b, double w, double h)
{
    if (room.free[a] * 1.05 >= room.free[b]) {
        if (w >= room.length[a] && h < room.free[b] && w < room.length[b])
            return b;
        return a;
    }
    // Here b has clearly more room, so a is taken only when the text is too long for b and fits a
    // in both directions.
    if (w < room.length[b] || h >= room.free[a] || w >= room.length[a])
        return b;
    return a;
}
} // namespace

// Position 1 keeps the line to the right or left and 2 to below or above; other values go by the
// page's alignment, choosing between the sides where that alignment leaves paper free. The chosen
// side may still be too short, and DrawIndexLine then shrinks the text.
IndexLineSide ChooseIndexLineSide(const IndexLineRoom& room, int position, int alignment, double w, double h)
{
    if (position == 1)
        return room.free[SideRight] * 1.05 >= room.free[SideLeft] ? SideRight : SideLeft;
    if (position == 2)
        return BetweenTwo(room, SideBelow, SideAbove, w, h);
    switch (alignment) {
    case AlignLeftTop:
    case AlignLeftMiddle:
        return BetweenTwo(room, SideBelow, SideRight, w, h);
    case AlignLeftBottom:
        return BetweenTwo(room, SideAbove, SideRight, w, h);
    case AlignRightTop:
    case AlignRightMiddle:
    case AlignCentreTop:
        return BetweenTwo(room, SideBelow, SideLeft, w, h);
    case AlignRightBottom:
    case AlignCentreBottom:
        return BetweenTwo(room, SideAbove, SideLeft, w, h);
    default:
        break;
    }
    // For the remaining alignments below competes with right, and the 5 percent favours below: 104
    // free on the right against 100 below still gives below, unless only the right side is long
    // enough.
    if (room.free[SideRight] <= room.free[SideBelow] * 1.05) {
        if (w >= room.length[SideBelow] && h < room.free[SideRight] && w < room.length[SideRight])
            return SideRight;
        return SideBelow;
    }
    if (w >= room.length[SideRight] && h < room.free[SideBelow] && w < room.length[SideBelow])
        return SideBelow;
    return SideRight;
}

namespace {
// MulDiv's rounding: the product over the divisor, halves away from zero.
int MulDivRound(int a, int b, int c)
{
    // The product is formed in 64 bits so it cannot overflow. For 8 points at 600 dots per inch,
    // (4800 + 36) / 72 gives 67. The divisor must be positive, as the half added takes its sign
    // from the product alone.
    const long long p = static_cast<long long>(a) * b;
    return int(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

HFONT IndexLineFont(HDC dc, int points, LONG escapement)
{
    LOGFONTW log{};
    // A negative height asks GDI for the character height without internal leading, so the points
    // describe the letters and not the whole cell.
    log.lfHeight = -MulDivRound(points, GetDeviceCaps(dc, LOGPIXELSY), 72);
    // Both angles are in tenths of a degree and are kept equal, so the letters turn together with
    // their line.
    log.lfEscapement = escapement;
    log.lfOrientation = escapement;
    log.lfWeight = FW_NORMAL;
    log.lfCharSet = 1; // DEFAULT_CHARSET
    const QString face = QStringLiteral("ARIAL");
    // The structure was zeroed, so the copied name is already terminated.
    std::copy(face.utf16(), face.utf16() + face.size(), log.lfFaceName);
    return CreateFontIndirectW(&log);
}
} // namespace

// Measures the text in a horizontal font, picks a side from the room around the page, makes a
// second font if the text must turn or shrink, and then draws it at one reference point. The
// device context gets back its font, colour, alignment and background mode.
void DrawIndexLine(HDC dc, const TZorRenderContext& context, const TZorFrame& paper, const TZorFrame& page, int alignment,
                   const QString& text)
{
    if (text.isEmpty())
        return;
    const IndexLineSettings& settings = GetIndexLineSettings();
    const RECT pr = DeviceRect(FrameToDevice(context, page));
    const RECT sheet = DeviceRect(FrameToDevice(context, paper));
    const auto* chars = reinterpret_cast<const WCHAR*>(text.utf16());
    const int count = text.size();

    HFONT font = IndexLineFont(dc, settings.height, 0);
    HGDIOBJ oldFont = SelectObject(dc, font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int t = metrics.tmHeight - metrics.tmInternalLeading;
    // The gap is a percentage of the letter height: 40 pixels at 50 percent leave 20. It comes
    // from the full size font and is used only when the text is not shrunk.
    const int gap = t * settings.gap / 100;
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, chars, count, &extent);

    IndexLineRoom room{};
    room.free[SideBelow] = sheet.bottom - pr.bottom;
    room.free[SideAbove] = pr.top - sheet.top;
    room.free[SideRight] = sheet.right - pr.right;
    room.free[SideLeft] = pr.left - sheet.left;
    room.length[SideBelow] = room.length[SideAbove] = pr.right - pr.left;
    room.length[SideRight] = room.length[SideLeft] = pr.bottom - pr.top;
    const IndexLineSide side =
        ChooseIndexLineSide(room, settings.position, alignment, double(extent.cx), double(extent.cy));
    const bool vertical = side == SideRight || side == SideLeft;

    // A text longer than its side is made smaller and laid along the paper's edge.
    const bool shrunk = extent.cx > room.length[side] && extent.cx > 0;
    if (vertical || shrunk) {
        int points = settings.height;
        // The size falls in proportion and rounds down: 8 points for a text of 1000 pixels on a
        // side of 600 give 4. It stops at 1 point, where a very long text can still exceed the
        // side.
        if (shrunk)
            points = std::max(1, int(settings.height * room.length[side] / extent.cx));
        // A font must be out of the device context before it is deleted, hence the old one goes
        // back first.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        font = IndexLineFont(dc, points, vertical ? 900 : 0);
        oldFont = SelectObject(dc, font);
        // The new font has its own ascent and descent, and the positions below rely on them.
        GetTextMetricsW(dc, &metrics);
    }
    const int ascent = metrics.tmAscent, descent = metrics.tmDescent;

    // Where the reference point sits along the side, by the text alignment.
    const int align = settings.align;
    const int alongX = align == 1 ? pr.right : align == 2 ? (pr.left + pr.right) / 2 : pr.left;
    // Vertical text runs upward: it starts at the page's bottom.
    const int alongY = align == 1 ? pr.top : align == 2 ? (pr.top + pr.bottom) / 2 : pr.bottom;
    int x = alongX, y = alongY;
    // The reference point lies on the baseline. With the page's bottom at 1000, a gap of 20 and an
    // ascent of 30 it is at 1050, so the text's top is 20 below the page. Upward text has its
    // ascent towards the left, so on the right side the ascent faces the page and on the left side
    // the descent does.
    switch (side) {
    case SideBelow:
        y = shrunk ? sheet.bottom - descent : pr.bottom + gap + ascent;
        break;
    case SideAbove:
        y = shrunk ? sheet.top + ascent : pr.top - gap - descent;
        break;
    case SideRight:
        x = shrunk ? sheet.right - descent : pr.right + gap + ascent;
        break;
    case SideLeft:
        x = shrunk ? sheet.left + ascent : pr.left - gap - descent;
        break;
    }
    // The alignment must match the reference point chosen above: right aligned text ends there,
    // which for upward text is the page's top.
    const UINT textAlign = align == 1 ? (TA_BASELINE | TA_RIGHT) : align == 2 ? (TA_BASELINE | TA_CENTER) : TA_BASELINE;
    const UINT oldAlign = SetTextAlign(dc, textAlign);
    const COLORREF oldColour = SetTextColor(dc, 0x000000);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOutW(dc, x, y, chars, count);
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

namespace {
PagePreviewLimits& PreviewLimits()
{
    static PagePreviewLimits limits;
    return limits;
}
} // namespace

// Integer arithmetic rounds down: a base width of 8 gives a corner of at most 14 pixels and an
// inset of at most 4.
void SetPagePreviewLimits(int dialogBaseWidth)
{
    PagePreviewLimits& limits = PreviewLimits();
    limits.unit = dialogBaseWidth;
    limits.maxCorner = dialogBaseWidth * 7 / 4;
    limits.maxInset = dialogBaseWidth / 2;
}

const PagePreviewLimits& GetPagePreviewLimits() { return PreviewLimits(); }

// Fits the page into the target, paints white paper unless told not to, renders the page and then
// draws the frame over it. In a 200 by 300 target with a unit of 8 the inset is 4, leaving 192 by
// 292; an 8 by 10 page gets scale 24, so 192 by 240, with its top at 30.
void DrawPagePreview(RenderDevice& device, const RECT& target, CPage& page, const DesignSize& size, const QString&,
                     int style, bool noPaper, LONG value)
{
    const PagePreviewLimits& limits = GetPagePreviewLimits();
    const int w = target.right - target.left, h = target.bottom - target.top;
    const int smaller = std::min(w, h);
    // A rectangle too small for margins shows the page edge to edge.
    const bool roomy = w > 2.5 * limits.unit && h > 2.5 * limits.unit;
    const int corner = roomy ? std::min(int(smaller * 0.10), limits.maxCorner) : 0;
    const int inset = roomy ? std::min(int(smaller * 0.04), limits.maxInset) : 0;
    const RECT inner{target.left + inset, target.top + inset, target.right - inset, target.bottom - inset};
    // The size given wins when it is a real length, otherwise the page is asked. An empty size
    // draws nothing, which also keeps the divisions below from a zero divisor.
    const DesignSize own = IsLength(size.units) ? size : page.GetPageSize();
    if (own.width <= 0 || own.height <= 0)
        return;
    const double iw = inner.right - inner.left, ih = inner.bottom - inner.top;
    const double scale = std::min(iw / own.width, ih / own.height);
    const int pw = int(own.width * scale), ph = int(own.height * scale);
    const int left = inner.left + int((iw - pw) / 2), top = inner.top + int((ih - ph) / 2);
    const RECT paper{left, top, left + pw, top + ph};
    HDC dc = device.Dc();
    if (!noPaper)
        PatBlt(dc, paper.left, paper.top, pw, ph, WHITENESS);
    RenderPageContext context = RenderPageContext::OfFrame(own.PageFrame(), paper);
    context.extra = value;
    page.Render(device, RenderScreen, context);
    if (style >= PreviewBorder) {
        // The border lies one inset outside the paper, and since the paper was fitted inside that
        // inset, it stays within the target.
        const RECT framed{paper.left - inset, paper.top - inset, paper.right + inset, paper.bottom + inset};
        HPEN grey = CreatePen(PS_SOLID, 1, 0x808080);
        HGDIOBJ old = SelectObject(dc, grey);
        // A rectangle's right and bottom lie just past its last pixel, so the lines run one pixel
        // before them.
        const int right = framed.right - 1, bottom = framed.bottom - 1;
        // Without a fold the cut is 0, and the slanted stroke at the top right shrinks to nothing,
        // leaving a plain rectangle.
        const int cut = style >= PreviewFolded ? corner : 0;
        MoveToEx(dc, framed.left, framed.top, nullptr);
        LineTo(dc, right - cut, framed.top);
        LineTo(dc, right, framed.top + cut);
        LineTo(dc, right, bottom);
        LineTo(dc, framed.left, bottom);
        LineTo(dc, framed.left, framed.top);
        if (cut > 0) {
            MoveToEx(dc, right - cut, framed.top, nullptr);
            LineTo(dc, right - cut, framed.top + cut);
            LineTo(dc, right, framed.top + cut);
        }
        SelectObject(dc, old);
        DeleteObject(grey);
    }
}

// Modes count from two below the styles, so mode 0 is drawn as style 2.
void DrawPagePreviewMode(RenderDevice& device, const RECT& target, CPage& page, const DesignSize& size,
                         const QString& caption, int style, bool noPaper, LONG value)
{
    DrawPagePreview(device, target, page, size, caption, style + 2, noPaper, value);
}
