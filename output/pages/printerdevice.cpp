// PrinterDevice and ThePrinterDevice: the print profile of the current target.
#include "output/pages/printerdevice.h"

#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "output/printing/print.h"

// Render devices for print output: ThePrinterDevice filters its device context through KeptPrinter
// and builds its colour space on first use from the profile in the print settings.
PrinterDevice::PrinterDevice(HDC dc) : RenderDevice(dc, Proofing::Off) {}

PrinterDevice::~PrinterDevice() = default;

namespace {

// Any other technology gives null, so the base class is built without a device context.
HDC KeptPrinter(HDC dc)
{
    return RenderDevice::HasTechnology(dc, {DT_PLOTTER, DT_RASDISPLAY, DT_RASPRINTER}) ? dc : nullptr;
}

} // namespace

ThePrinterDevice::ThePrinterDevice(HDC dc, int alignment) : PrinterDevice(KeptPrinter(dc)), m_alignment(alignment) {}

ThePrinterDevice::~ThePrinterDevice() = default;

std::shared_ptr<ColorSpace> ThePrinterDevice::DeviceSpace()
{
    if (!m_printerSpace) {
        // If GetProfileName throws, nothing has been stored and the next call tries again.
        if (cachedProfileName.isEmpty())
            cachedProfileName = GetProfileName();
        m_printerSpace = ColorSpace::FromProfile(std::make_shared<ColorProfile>(cachedProfileName));
    }
    return m_printerSpace;
}

QString ThePrinterDevice::GetProfileName()
{
    return RequirePrintProfile(GetPrintSettings().GetIcmProfile());
}

int ThePrinterDevice::GetAlignment() const
{
    return m_alignment;
}
