// The composite blocks area image.
#include "imagelib/imagecompositeblocksarea.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace zorImage;

namespace imagelib {

namespace {
// The base units of dialogs in the system font, which the label is sized from.
constexpr int kDialogUnitWidth = 8;
constexpr int kDialogUnitHeight = 16;
constexpr COLORREF kOutline = 0x808080;
constexpr COLORREF kLabelBox = 0xF0F0F0;
} // namespace

HRESULT CZorCompositeBlocksAreaImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != IID_ICompositeBlocksAreaImage)
        return E_NOINTERFACE;
    *object = static_cast<ICompositeBlocksAreaImage*>(this);
    AddRef();
    return S_OK;
}

const BYTE* CZorCompositeBlocksAreaImage::DarkeningTable()
{
    // Built on the first call and shared afterwards; C++ makes the initialisation of a local
    // static safe between threads. For example 128 gives 256 × 0.3715, cut to 95, while 0 stays 0
    // and 255 gives 254, so the result always fits a BYTE.
    static const auto table = [] {
        std::array<BYTE, 256> t{};
        for (int v = 0; v < 256; ++v)
            t[size_t(v)] = BYTE(std::trunc(256.0 * std::pow(v / 256.0, 1.4285714285714286)));
        return t;
    }();
    return table.data();
}

ComPtr<IImage> CZorCompositeBlocksAreaImage::CloneSelf() const
{
    auto* copy = new CZorCompositeBlocksAreaImage(*this);
    return ComPtr<IImage>::Attach(copy->AsImage());
}

void CZorCompositeBlocksAreaImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context,
                                            const TZorFrame& frame, const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    const TZorFrame inContext = frame.ConvertTo(context.units);
    const TZorFrame device = FrameToDevice(context, inContext);
    // The rotation is cleared so that R is the upright box. The turn is applied to the DC further
    // down, and leaving it in both places would count it twice.
    TZorFrame unrotated = device;
    unrotated.rotation = 0;
    const TZorRect ir = unrotated.GetRect();
    const RECT R{ir.left, ir.top, ir.right, ir.bottom};
    const RECT& d = context.device;
    // With >= a box that only touches the device edge counts as outside, and so does an empty one.
    // Past this test W and H are at least 1.
    if (std::max(R.left, d.left) >= std::min(R.right, d.right) || std::max(R.top, d.top) >= std::min(R.bottom, d.bottom))
        return;
    if (frame.units == Parent)
        throw IllegalParentFrameUnits();
    RotationTransform turn(dc, frame.rotation, R);
    // Bit 2 or bit 4 is enough to paint the area. Bit 4 also suppresses the label below, even when
    // bit 2 is set.
    if (!(flags & 2) && !(flags & 4))
        return;
    HRGN region = MakeClipRegion(clip, dc, context);
    if (region)
        SelectClipRgn(dc, region);
    const int W = R.right - R.left, H = R.bottom - R.top;
    // The area darkened through a copy of its pixels.
    {
        CBitmapDC copy;
        if (!copy.Create(dc, 96, 96, std::max(W, 1), std::max(H, 1))) {
            // The region is a plain handle with no owner object, so it has to be deselected and
            // deleted by hand before the throw.
            if (region) {
                SelectClipRgn(dc, nullptr);
                DeleteObject(region);
            }
            ZOR_THROW_OLE(E_FAIL);
        }
        BitBlt(copy.Handle(), 0, 0, W, H, dc, R.left, R.top, SRCCOPY);
        const BYTE* table = DarkeningTable();
        BYTE* bits = copy.Bits();
        const size_t bytes = size_t(copy.Stride()) * size_t(copy.Height());
        // Runs over whole strides, padding included, which does no harm because only W pixels of a
        // row are copied back.
        for (size_t i = 0; i < bytes; ++i)
            bits[i] = table[bits[i]];
        BitBlt(dc, R.left, R.top, W, H, copy.Handle(), 0, 0, SRCCOPY);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // RECT edges on the right and bottom are exclusive, hence the minus 1. Polyline does not close
    // a figure, so the first corner is repeated.
    const POINT outline[5] = {{R.left, R.top}, {R.right - 1, R.top}, {R.right - 1, R.bottom - 1}, {R.left, R.bottom - 1},
                              {R.left, R.top}};
    Polyline(dc, outline, 5);
    if (!(flags & 4)) {
        LOGFONTW lf{};
        // 16 × 7.5 / 8 gives 15; a positive lfHeight asks for the cell height, not the character
        // height.
        lf.lfHeight = LONG(kDialogUnitHeight * 7.5 / 8);
        lf.lfWeight = 400;
        lf.lfCharSet = 1;
        const char16_t face[] = u"ARIAL";
        std::memcpy(lf.lfFaceName, face, sizeof face);
        HFONT font = CreateFontIndirectW(&lf);
        HGDIOBJ oldFont = SelectObject(dc, font);
        static const char16_t label[] = u" Blocks Area ";
        // Leaves out the terminating zero, which would otherwise be measured and drawn as a
        // character.
        const int length = int(sizeof label / sizeof label[0]) - 1;
        SIZE text{};
        GetTextExtentPoint32W(dc, reinterpret_cast<const WCHAR*>(label), length, &text);
        const int half = kDialogUnitWidth / 2;
        const int boxHeight = kDialogUnitHeight / 4 + text.cy;
        // The box is the text plus 4 pixels, but stays 4 pixels narrower than the area. Text 80
        // wide gives 84 in an area of 200, and 56 in an area of 60, where the ellipsis flag below
        // shortens the label.
        const int boxWidth = text.cx + half < W - half ? text.cx + half : W - half;
        RECT box;
        box.left = (R.right - boxWidth - R.left) / 2 + R.left;
        box.top = (R.bottom - boxHeight - R.top) / 2 + R.top;
        box.right = box.left + boxWidth;
        box.bottom = box.top + boxHeight;
        HBRUSH fill = CreateSolidBrush(kLabelBox);
        FillRect(dc, &box, fill);
        DeleteObject(fill);
        const int oldMode = SetBkMode(dc, TRANSPARENT);
        RECT inner = box;
        DrawTextW(dc, reinterpret_cast<const WCHAR*>(label), length, &inner,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        SetBkMode(dc, oldMode);
        const POINT boxLine[5] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                                  {box.left, box.bottom - 1}, {box.left, box.top}};
        Polyline(dc, boxLine, 5);
        // A GDI object must not be deleted while it is selected, so the old font goes back first;
        // the pen below follows the same order.
        SelectObject(dc, oldFont);
        DeleteObject(font);
    }
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    SelectClipRgn(dc, nullptr);
    // SelectClipRgn works with a copy of the region, so the handle is still owned here.
    if (region)
        DeleteObject(region);
}

} // namespace imagelib
