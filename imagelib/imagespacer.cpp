// The spacer image: a light outline with a dark one inside it; the area itself is not painted.
#include "imagelib/imagespacer.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

using namespace zorImage;

namespace imagelib {

// Draws two nested one-pixel outlines, and only when the flags ask for them. DrawSelf first drops
// a frame that misses the device, then refuses parent units, then sets up the turn and the clip
// for the two pens. The remaining methods answer the class's interface and make copies.
HRESULT CZorSpacerImage::QueryClassInterface(REFIID iid, void** object)
{
    if (iid != IID_ISpacerImage)
        return E_NOINTERFACE;
    *object = static_cast<ISpacerImage*>(this);
    AddRef();
    return S_OK;
}

ComPtr<IImage> CZorSpacerImage::CloneSelf() const
{
    auto* copy = new CZorSpacerImage(*this);
    return ComPtr<IImage>::Attach(copy->AsImage());
}

void CZorSpacerImage::DrawSelf(CZorRenderDC& target, const TZorRenderContext& context, const TZorFrame& frame,
                               const TZorClip& clip, LONG flags)
{
    HDC dc = target.Handle();
    RECT r = MapFrameToDeviceRect(context, frame);
    if (!RectsMeet(r, context.device))
        return;
    if (frame.units == Parent)
        throw IllegalParentFrameUnits();
    RotationTransform turn(dc, frame.rotation, r);
    // Bit 2 must be set and bit 4 clear; flags of 2 draw, while 0, 4 and 6 do not.
    if ((flags & 6) != 2)
        return;
    ClipRegionScope region(clip, dc, context);
    HPEN dark = CreatePen(PS_SOLID, 1, 0x202020);
    HPEN light = CreatePen(PS_SOLID, 1, 0xE0E0E0);
    HGDIOBJ oldPen = SelectObject(dc, light);
    DrawOutline(dc, r);
    // For a box from 0 to 10 the light line runs through pixels 0 and 9, and the dark one through
    // 1 and 8.
    r.left += 1;
    r.top += 1;
    r.right -= 1;
    r.bottom -= 1;
    SelectObject(dc, dark);
    DrawOutline(dc, r);
    // The old pen goes back first because GDI does not delete a pen that is still selected.
    SelectObject(dc, oldPen);
    DeleteObject(dark);
    DeleteObject(light);
}

} // namespace imagelib
