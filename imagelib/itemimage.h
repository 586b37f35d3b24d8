// The frame every placed item kind shares on the image base: its interface map without the
// persistence base interface, and the device geometry and outlines of their drawings.
#pragma once

#include "imagelib/imagebase.h"

namespace imagelib {

class CZorItemImage : public CZorImageBase {
public:
    // Callers that ask for IImagePersist on its own fall back to IImagePersistStream.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    // A null pointer is refused with the thread's error information cleared.
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT Load(IStream* stream) override;
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    using CZorImageBase::GetClassID;

protected:
    CZorItemImage() = default;
    CZorItemImage(const CZorItemImage& from) : CZorImageBase(from) {}
};

// The device rectangle of an item frame: converted to the context's units, mapped, its bounds.
RECT MapFrameToDeviceRect(const TZorRenderContext& context, const TZorFrame& frame);
bool RectsMeet(const RECT& a, const RECT& b);
// The device rectangle an item draws in (false: it misses the device); a frame in its parent's
// units cannot be drawn and is refused with IllegalParentFrameUnits.
bool ItemDrawRect(const TZorRenderContext& context, const TZorFrame& frame, RECT& r);
// a × b / c rounded half away from zero; −1 when c is 0.
LONG MulDivRounded(LONG a, LONG b, LONG c);
// The one-pixel outline through the rectangle's inner corners with the selected pen.
void DrawOutline(HDC dc, const RECT& r);

// The clip region of a drawing, selected while it lives and deleted after.
class ClipRegionScope {
public:
    ClipRegionScope(const TZorClip& clip, HDC dc, const TZorRenderContext& context);
    ~ClipRegionScope();
    ClipRegionScope(const ClipRegionScope&) = delete;
    ClipRegionScope& operator=(const ClipRegionScope&) = delete;

private:
    HDC m_dc;
    HRGN m_region;
};

} // namespace imagelib
