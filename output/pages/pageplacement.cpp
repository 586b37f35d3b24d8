// Page placement on paper, the index line's side and page previews.
#include "output/pages/pageplacement.h"

#include "output/pages/page.h"
#include "output/pages/printerdevice.h"
#include "platform/gdi/gdi.h"
#include "zorimage/records.h"

#include <algorithm>

using namespace zorImage;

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
    return TZorFrame{Inches, double(float(x)), double(float(y)), width, height, 0};
}

void PlacePageOnPaper(CPage& page, PrinterDevice& device, const RECT& printable, const DesignSize& paper,
                      const TZorFrame& pageFrame)
{
    const TZorFrame paperFrame = paper.PageFrame();
    const TZorRenderContext paperContext = MakeRenderContext(paperFrame.units, 0, 0, paper.width, paper.height, printable);
    const TZorFrame onPaper = PagePositionOnPaper(paper, pageFrame, device.GetAlignment());
    const RECT area = DeviceRect(FrameToDevice(paperContext, onPaper));
    const DesignSize own = page.GetPageSize();
    TZorRenderContext context = MakeRenderContext(own.units, 0, 0, own.width, own.height, area);
    page.Render(device, RenderFinal, context);
}

namespace {
IndexLineSide BetweenTwo(const IndexLineRoom& room, IndexLineSide a, IndexLineSide b, double w, double h)
{
    if (room.free[a] * 1.05 >= room.free[b]) {
        if (w >= room.length[a] && h < room.free[b] && w < room.length[b])
            return b;
        return a;
    }
    if (w < room.length[b] || h >= room.free[a] || w >= room.length[a])
        return b;
    return a;
}
} // namespace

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
    if (room.free[SideRight] <= room.free[SideBelow] * 1.05) {
        if (w >= room.length[SideBelow] && h < room.free[SideRight] && w < room.length[SideRight])
            return SideRight;
        return SideBelow;
    }
    if (w >= room.length[SideRight] && h < room.free[SideBelow] && w < room.length[SideBelow])
        return SideBelow;
    return SideRight;
}

void DrawPagePreview(RenderDevice& device, const RECT& target, CPage& page, int style, bool noPaper, int dialogBaseUnit)
{
    const int unit = dialogBaseUnit;
    const int maxCorner = unit * 7 / 4, maxInset = unit / 2;
    const int w = target.right - target.left, h = target.bottom - target.top;
    const int smaller = std::min(w, h);
    const int corner = (w > 2.5 * unit && h > 2.5 * unit) ? std::min(int(smaller * 0.10), maxCorner) : 0;
    const int inset = std::min(int(smaller * 0.04), maxInset);
    const RECT inner{target.left + inset, target.top + inset, target.right - inset, target.bottom - inset};
    const DesignSize size = page.GetPageSize();
    if (size.width <= 0 || size.height <= 0)
        return;
    const double iw = inner.right - inner.left, ih = inner.bottom - inner.top;
    const double scale = std::min(iw / size.width, ih / size.height);
    const int pw = int(size.width * scale), ph = int(size.height * scale);
    const RECT area{inner.left + int((iw - pw) / 2), inner.top + int((ih - ph) / 2), 0, 0};
    RECT paper{area.left, area.top, area.left + pw, area.top + ph};
    HDC dc = device.Dc();
    if (!noPaper)
        PatBlt(dc, paper.left, paper.top, pw, ph, WHITENESS);
    page.Render(device, RenderScreen, MakeRenderContext(size.units, 0, 0, size.width, size.height, paper));
    if (style >= PreviewBorder) {
        const RECT framed{paper.left - inset, paper.top - inset, paper.right + inset, paper.bottom + inset};
        HPEN grey = CreatePen(PS_SOLID, 1, 0x808080);
        HGDIOBJ old = SelectObject(dc, grey);
        const int right = framed.right - 1, bottom = framed.bottom - 1;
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
