// The shared frame of the placed item kinds.
#include "imagelib/itemimage.h"

#include "platform/gdi/gdi.h"

#include <algorithm>

using namespace zorImage;

namespace imagelib {

// Supplies what the item classes share: entry checks in front of the image base's COM methods, and
// helpers for device geometry, outlines and clipping. An item maps its frame to a device
// rectangle, tests it against the device, and draws while a ClipRegionScope holds the clip.
HRESULT CZorItemImage::QueryInterface(REFIID iid, void** object)
{
    if (object && iid == IID_IImagePersist) {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    return CZorImageBase::QueryInterface(iid, object);
}

HRESULT CZorItemImage::GetClassID(CLSID* clsid)
{
    return clsid ? CZorImageBase::GetClassID(clsid) : ClearErrorInfo(E_POINTER);
}

HRESULT CZorItemImage::Load(IStream* stream)
{
    return stream ? CZorImageBase::Load(stream) : ClearErrorInfo(E_POINTER);
}

HRESULT CZorItemImage::Save(IStream* stream, BOOL clearDirty)
{
    return stream ? CZorImageBase::Save(stream, clearDirty) : ClearErrorInfo(E_POINTER);
}

RECT MapFrameToDeviceRect(const TZorRenderContext& context, const TZorFrame& frame)
{
    // Converted only when the units differ, since FrameToDevice is given a frame in the context's
    // units.
    const TZorFrame inContext = frame.units == context.units ? frame : frame.ConvertTo(context.units);
    return DeviceRect(FrameToDevice(context, inContext));
}

bool RectsMeet(const RECT& a, const RECT& b)
{
    // The comparisons are strict, so rectangles that only share an edge do not meet: 0 to 10 and
    // 10 to 20 give 10 < 10, which is false.
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

bool ItemDrawRect(const TZorRenderContext& context, const TZorFrame& frame, RECT& r)
{
    r = MapFrameToDeviceRect(context, frame);
    // Tested before the units, so a parent-unit frame that misses the device returns false and
    // does not throw.
    if (!RectsMeet(r, context.device))
        return false;
    if (frame.units == Parent)
        throw IllegalParentFrameUnits();
    return true;
}

LONG MulDivRounded(LONG a, LONG b, LONG c)
{
    if (c == 0)
        return -1;
    const qint64 product = qint64(a) * b;
    const bool negative = (product < 0) != (c < 0);
    // Rounding works on absolute values and the sign is put back after: -7 × 1 / 2 gives (7 + 1) /
    // 2 = 4, so -4, just as 7 gives 4.
    const qint64 magnitude = (std::abs(product) + std::abs(qint64(c)) / 2) / std::abs(qint64(c));
    return LONG(negative ? -magnitude : magnitude);
}

void DrawOutline(HDC dc, const RECT& r)
{
    MoveToEx(dc, r.left, r.top, nullptr);
    // LineTo leaves out its end pixel, but the next line starts there, and the last one returns to
    // the first corner, so the outline closes.
    LineTo(dc, r.right - 1, r.top);
    LineTo(dc, r.right - 1, r.bottom - 1);
    LineTo(dc, r.left, r.bottom - 1);
    LineTo(dc, r.left, r.top);
}

ClipRegionScope::ClipRegionScope(const TZorClip& clip, HDC dc, const TZorRenderContext& context)
    : m_dc(dc), m_region(MakeClipRegion(clip, dc, context))
{
    if (m_region)
        SelectClipRgn(dc, m_region);
}

ClipRegionScope::~ClipRegionScope()
{
    // Deselects before deleting. This removes the clip region altogether and does not bring back
    // one selected before the scope, so scopes on one device context should not be nested.
    SelectClipRgn(m_dc, nullptr);
    if (m_region)
        DeleteObject(m_region);
}

} // namespace imagelib
