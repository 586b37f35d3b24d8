// RenderDevice: one device context with the profile that describes its output and, for the
// screen, the profile it proofs through. Every colour-managed drawing of the program goes through
// one; each call pairs the device with the source space of what it draws.
#pragma once

#include "document/corvelicmtransform.h"
#include "model/icmbase.h"
#include "platform/gdi/gditypes.h"

#include <initializer_list>

class IcmSourceSpace;

class RenderDevice : public IcmBase, public IcmDevice {
public:
    ~RenderDevice() override;

    // A bitmap through its plain draw (callers pass SRCCOPY); the draw's result.
    HRESULT DrawImage(IcmSourceSpace& source, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from, DWORD rop);
    // The same through the bitmap's smoothed draw.
    HRESULT DrawImageEx(IcmSourceSpace& source, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from, DWORD rop);
    // A composition, asking the device for every item it draws when it can.
    HRESULT DrawImageRect(IcmSourceSpace& source, zorImage::IImage* image, const zorImage::TZorRenderContext* context,
                          const zorImage::TZorFrame* frame, const zorImage::TZorClip* parameters, LONG flags);
    // A graphic, in sRGB.
    HRESULT DrawGraphic(zorImage::IGraphicObject* graphic, const RECT& rect);

    bool SkipsProof() const override;
    // The device's own colour space (its transform target); none but the printer's.
    std::shared_ptr<ColorSpace> DeviceSpace() override;
    QString GetProfileName() override = 0;
    // CMyException E_UNEXPECTED: only the screen proofs.
    QString GetProofProfileName() override;

    // Whether a live device context is of one of the technologies (GetDeviceCaps TECHNOLOGY).
    static bool HasTechnology(HDC dc, std::initializer_list<int> technologies);

protected:
    RenderDevice(HDC dc, Proofing proofing);
};
