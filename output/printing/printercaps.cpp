// The papers, custom-size extents and settings fields of system printers.
#include "output/printing/printercaps.h"

#include "output/printing/devmode.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

namespace {

// Answers questions about a system printer by looking its name up afresh through QPrinterInfo on
// each call. Nothing is cached, and an unknown name gives an empty list, zero extents, no fields
// or a null printer. Paper sizes and extents go through one conversion to whole tenths of a
// millimetre in a signed 16-bit word, so both lie on the same grid. The paper list is then turned
// into inches, while the extents stay in tenths.
std::int16_t Tenths(double millimetres)
{
    // Rounded and clamped before the narrowing: 215.9 mm gives 2159, 4000 mm would be 40000 and
    // becomes 32767, and a negative length becomes 0.
    const long value = std::lround(millimetres * 10);
    return std::int16_t(std::clamp(value, 0L, 32767L));
}

} // namespace

std::vector<PaperEntry> PrinterPapers(const QString& printer)
{
    std::vector<PaperEntry> papers;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return papers;
    const QList<QPageSize> sizes = info.supportedPageSizes();
    int next = 256;
    for (const QPageSize& size : sizes) {
        PaperEntry entry;
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // Sizes the way the driver reports them: whole tenths of a millimetre.
        entry.width = float(Tenths(mm.width()) / 254.0);
        // An inch is 254 tenths of a millimetre, so a height of 2970 becomes about 11.69 inches.
        entry.height = float(Tenths(mm.height()) / 254.0);
        const int standard = size.windowsId();
        // The counter moves only for papers without a usable standard number: ids 9, 0, 1, 0 give
        // 9, 256, 1, 257. The numbers from 256 up therefore depend on the order of the printer's
        // list.
        entry.number = standard > 0 && standard < 256 ? standard : next++;
        entry.key = size.key();
        entry.size = size;
        papers.push_back(entry);
    }
    return papers;
}

DeviceExtentsTenths PrinterExtents(const QString& printer)
{
    DeviceExtentsTenths extents;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return extents;
    if (info.supportsCustomPageSizes()) {
        const QSizeF low = info.minimumPhysicalPageSize().size(QPageSize::Millimeter);
        const QSizeF high = info.maximumPhysicalPageSize().size(QPageSize::Millimeter);
        extents.minWidth = Tenths(low.width());
        extents.minLength = Tenths(low.height());
        extents.maxWidth = Tenths(high.width());
        extents.maxLength = Tenths(high.height());
        return extents;
    }
    bool first = true;
    for (const QPageSize& size : info.supportedPageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        const std::int16_t w = Tenths(mm.width()), h = Tenths(mm.height());
        if (first) {
            // The first paper seeds all four values, because the initial zeros would win every
            // minimum. Width and length are tracked apart, so the extremes need not belong to one
            // paper: 100x300 and 200x150 give 100x150 to 200x300.
            extents = {w, h, w, h};
            first = false;
            continue;
        }
        extents.minWidth = std::min(extents.minWidth, w);
        extents.minLength = std::min(extents.minLength, h);
        extents.maxWidth = std::max(extents.maxWidth, w);
        extents.maxLength = std::max(extents.maxLength, h);
    }
    return extents;
}

std::uint32_t PrinterFields(const QString& printer)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return 0;
    std::uint32_t fields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
    if (info.supportsCustomPageSizes())
        fields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    return fields;
}

std::unique_ptr<QPrinter> CreatePrinterFor(const QString& printer, const DevMode& mode)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return nullptr;
    auto made = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    // A QPrinter that ended up with another name is given up, so the job cannot go to a different
    // printer.
    if (made->printerName() != printer)
        return nullptr;
    // Coordinates at the resolution asked for, else at 300 dpi: the page is drawn as vectors and
    // images at their own resolution, so this is the grid, not a raster.
    made->setResolution(mode.Has(DM_PRINTQUALITY) && mode.dmPrintQuality > 0 ? mode.dmPrintQuality : 300);
    ApplyDevMode(*made, printer, mode);
    return made;
}
