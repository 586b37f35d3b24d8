// sRgbDevice: the standard sRGB profile as its output.
#include "output/pages/srgbdevice.h"

#include "platform/gdi/gdi.h"

sRgbDevice::sRgbDevice(HDC dc) : RenderDevice(dc, Proofing::Off) {}

sRgbDevice::~sRgbDevice() = default;

QString sRgbDevice::GetProfileName()
{
    return QString::fromUtf16(kStandardRgbProfileName);
}
