// sRgbDevice: drawing into sRGB pictures (exported bitmaps, copies), whatever the device context.
#pragma once

#include "output/pages/renderdevice.h"

class sRgbDevice : public RenderDevice {
public:
    explicit sRgbDevice(HDC dc);
    ~sRgbDevice() override;

    QString GetProfileName() override;
};
