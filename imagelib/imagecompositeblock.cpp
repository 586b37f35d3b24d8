// The composite block markers: a darkened area with its outline and, for design work, a caption.
#include "imagelib/imagecompositeblock.h"

#include "imagelib/imagecompositeblocksarea.h"
#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <cstring>

using namespace zorImage;

namespace imagelib {

const CZorCompositeBlockImage::Kind kMainBlockKind{&CLSID_CompositeMainBlockImage, &IID_ICompositeMainBlockImage,
                                                   "Quorbis.CompositeMainBlockImage", u" Main Block "};
const CZorCompositeBlockImage::Kind kFeaturedKind{&CLSID_CompositeFeaturedImage, &IID_ICompositeFeaturedImage,
                                                  "Quorbis.CompositeFeaturedImage", u" Featured "};
const CZorCompositeBlockImage::Kind kUnfeaturedKind{&CLSID_CompositeUnfeaturedImage, &IID_ICompositeUnfeaturedImage,
                                                    "Quorbis.CompositeUnfeaturedImage", u" Unfeatured "};

namespace {
// The dialog base units of the system font the caption is sized from (low word x, high word y).
constexpr int kBaseUnitX = 8;
constexpr int kBaseUnitY = 16;
constexpr COLORREF kOutline = 0x808080;
constexpr COLORREF kCaptionBox = 0xF0F0F0;
} // namespace

HRESULT CZorCompositeBlockImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != *m_kind.marker)
        return E_NOINTERFACE;
    *object = Marker();
    AddRef();
    return S_OK;
}

void CZorCompositeBlockImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context,
                                       const TZorFrame& frame, const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    RECT r;
    if (!ItemDrawRect(context, frame, r))
        return;
    RotationTransform turn(dc, frame.rotation, r);
    if (!(flags & 2) && !(flags & 4))
        return;
    ClipRegionScope region(clip, dc, context);
    const int w = r.right - r.left, h = r.bottom - r.top;
    {
        CBitmapDC copy;
        if (!copy.Create(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), w, h))
            ZOR_THROW_OLE(E_FAIL);
        BitBlt(copy.Handle(), 0, 0, w, h, dc, r.left, r.top, SRCCOPY);
        const BYTE* table = CZorCompositeBlocksAreaImage::DarkeningTable();
        for (int y = 0; y < h; ++y) {
            BYTE* row = copy.Bits() + size_t(y) * size_t(copy.Stride());
            for (int i = 0; i < 3 * w; ++i)
                row[i] = table[row[i]];
        }
        BitBlt(dc, r.left, r.top, w, h, copy.Handle(), 0, 0, SRCCOPY);
    }
    HPEN pen = CreatePen(PS_SOLID, 1, kOutline);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    DrawOutline(dc, r);
    if (!(flags & 4))
        DrawCaption(dc, r);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void CZorCompositeBlockImage::DrawCaption(HDC dc, const RECT& r)
{
    LOGFONTW lf{};
    lf.lfHeight = LONG(kBaseUnitY * 7.5 * 0.125);
    lf.lfWeight = 400;
    lf.lfCharSet = 1;
    const char16_t face[] = u"ARIAL";
    std::memcpy(lf.lfFaceName, face, sizeof face);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    const auto* caption = reinterpret_cast<const WCHAR*>(m_kind.caption);
    const int length = int(std::char_traits<char16_t>::length(m_kind.caption));
    RECT measured{r.left, r.top, r.left, r.bottom};
    const int t = DrawTextW(dc, caption, length, &measured, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    const int tw = measured.right - measured.left;
    const int w = r.right - r.left;
    const int bh = int(kBaseUnitY * 2 * 0.125) + t;
    const int m = int(kBaseUnitX * 2 * 0.25);
    const int bw = tw + m < w - m ? tw + m : w - m;
    RECT box;
    box.left = r.left + (r.right - bw - r.left) / 2;
    box.top = r.top + (r.bottom - bh - r.top) / 2;
    box.right = box.left + bw;
    box.bottom = box.top + bh;
    HBRUSH brush = CreateSolidBrush(kCaptionBox);
    FillRect(dc, &box, brush);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    RECT inner = box;
    DrawTextW(dc, caption, length, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SetBkMode(dc, oldMode);
    SelectObject(dc, oldFont);
    DrawOutline(dc, box);
    DeleteObject(font);
    DeleteObject(brush);
}

} // namespace imagelib
