// DisplayDevice: the screen, in the monitor's own profile, proofing through the print profile
// of the current target when soft proofing is on.
#pragma once

#include "output/pages/renderdevice.h"

class DisplayDevice : public RenderDevice {
public:
    // Keeps only a raster display's device context; another draws nothing.
    explicit DisplayDevice(HDC dc);
    ~DisplayDevice() override;

    bool SkipsProof() const override;
    // The monitor profile of the device context, read once; empty without one.
    QString GetProfileName() override;
    QString GetProofProfileName() override;

private:
    QString m_monitorProfile;
};
