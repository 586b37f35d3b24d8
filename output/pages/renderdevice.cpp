// RenderDevice: the drawing calls, each with a transform of this device and the source; what a
// call selects goes back out before its source can go.
#include "output/pages/renderdevice.h"

#include "core/myexception.h"
#include "document/colormanagement.h"
#include "document/icmsourcespace.h"
#include "platform/gdi/gdi.h"

namespace {

// Draws bitmaps, compositions and graphics on one device context, matching the colours of each
// call's source space to this device. Each drawing method opens a source scope, builds a transform
// from the device and the source, and hands both the work and the result to the base class. The
// colour management setting is read here once, as the device is constructed.
IcmBase::ColorManagement Managed()
{
    return GetColorManagementSettings().enabled ? IcmBase::ColorManagement::On : IcmBase::ColorManagement::Off;
}

} // namespace

RenderDevice::RenderDevice(HDC dc, Proofing proofing) : IcmBase(dc, proofing, Managed()) {}

RenderDevice::~RenderDevice() = default;

bool RenderDevice::HasTechnology(HDC dc, std::initializer_list<int> technologies)
{
    // A null or dead handle answers false before its capabilities are asked for; an empty list
    // also ends in false.
    if (!dc || !IsDeviceContext(dc))
        return false;
    const int technology = GetDeviceCaps(dc, TECHNOLOGY);
    for (int t : technologies)
        if (t == technology)
            return true;
    return false;
}

HRESULT RenderDevice::DrawImage(IcmSourceSpace& source, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from,
                                DWORD rop)
{
    // Declared before the transform, so it is destroyed after it.
    const SourceScope scope(*this);
    CorvelIcmTransform transform(*this, source);
    return DrawBitmapAlt(transform, bitmap, to, from, rop);
}

HRESULT RenderDevice::DrawImageEx(IcmSourceSpace& source, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from,
                                  DWORD rop)
{
    const SourceScope scope(*this);
    CorvelIcmTransform transform(*this, source);
    return DrawBitmap(transform, bitmap, to, from, rop);
}

HRESULT RenderDevice::DrawImageRect(IcmSourceSpace& source, zorImage::IImage* image,
                                    const zorImage::TZorRenderContext* context, const zorImage::TZorFrame* frame,
                                    const zorImage::TZorClip* parameters, LONG flags)
{
    const SourceScope scope(*this);
    CorvelIcmTransform transform(*this, source);
    // The qualifier is needed: this class's own DrawImage hides the base one.
    return IcmBase::DrawImage(transform, image, context, frame, parameters, flags);
}

HRESULT RenderDevice::DrawGraphic(zorImage::IGraphicObject* graphic, const RECT& rect)
{
    // Declared first because the transform refers to it, so it outlives both transform and scope.
    sRgbSourceSpace source;
    const SourceScope scope(*this);
    CorvelIcmTransform transform(*this, source);
    return DrawObject(transform, graphic, rect);
}

bool RenderDevice::SkipsProof() const
{
    return true;
}

std::shared_ptr<ColorSpace> RenderDevice::DeviceSpace()
{
    return nullptr;
}

QString RenderDevice::GetProofProfileName()
{
    throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "renderdevice", 190);
}
