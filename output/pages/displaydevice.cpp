// DisplayDevice: the monitor's profile and the print profile as its proof.
#include "output/pages/displaydevice.h"

#include "document/colormanagement.h"
#include "output/printing/print.h"

namespace {

HDC KeptDisplay(HDC dc)
{
    // A null DC goes to the base class for anything but a raster display.
    return RenderDevice::HasTechnology(dc, {DT_RASDISPLAY}) ? dc : nullptr;
}

IcmBase::Proofing SoftProofing()
{
    // Read while the device is being constructed.
    return GetColorManagementSettings().softProofing ? IcmBase::Proofing::On : IcmBase::Proofing::Off;
}

} // namespace

DisplayDevice::DisplayDevice(HDC dc) : RenderDevice(KeptDisplay(dc), SoftProofing()) {}

DisplayDevice::~DisplayDevice() = default;

bool DisplayDevice::SkipsProof() const
{
    return false;
}

QString DisplayDevice::GetProfileName()
{
    // An empty name is not remembered as an answer, so the monitor is asked again on the next
    // call; without a DC it is not asked.
    if (m_monitorProfile.isEmpty() && Dc())
        m_monitorProfile = MonitorProfileName(Dc());
    return m_monitorProfile;
}

QString DisplayDevice::GetProofProfileName()
{
    // Not cached, unlike the monitor profile, so a change of print settings shows on the next
    // call.
    return RequirePrintProfile(GetPrintSettings().GetIcmProfile());
}
