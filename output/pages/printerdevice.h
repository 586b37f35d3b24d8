// PrinterDevice and ThePrinterDevice: paper, in the profile the print settings hold for the
// current print target, placed on the sheet by the print alignment.
#pragma once

#include "output/pages/renderdevice.h"

class PrinterDevice : public RenderDevice {
public:
    ~PrinterDevice() override;
    // Where the page sits on the paper: 1 centred ... 9 bottom centred.
    virtual int GetAlignment() const = 0;

protected:
    explicit PrinterDevice(HDC dc);
};

class ThePrinterDevice : public PrinterDevice {
public:
    // Keeps a plotter's, a raster display's or a raster printer's device context.
    ThePrinterDevice(HDC dc, int alignment);
    ~ThePrinterDevice() override;

    // The print profile's colour space, read once: a source already in it is drawn unchanged.
    std::shared_ptr<ColorSpace> DeviceSpace() override;
    // CMyException 0x800707DB when the current target has no profile.
    QString GetProfileName() override;
    int GetAlignment() const override;

private:
    int m_alignment;
    std::shared_ptr<ColorSpace> m_printerSpace;
};
