// The printer settings of a job and their byte form.
#include "output/printing/devmode.h"

#include "output/printing/printercaps.h"
#include "output/printing/printersettings.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

bool DevMode::operator==(const DevMode& other) const
{
    return dmFields == other.dmFields && dmOrientation == other.dmOrientation && dmPaperSize == other.dmPaperSize &&
           dmPaperLength == other.dmPaperLength && dmPaperWidth == other.dmPaperWidth && dmCopies == other.dmCopies &&
           dmPrintQuality == other.dmPrintQuality && dmFormName == other.dmFormName;
}

DevMode DefaultDevMode(const QString& printer)
{
    DevMode mode;
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return mode;
    mode.dmFields = DM_ORIENTATION | DM_COPIES;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmCopies = 1;
    const QPageSize page = info.defaultPageSize();
    const std::vector<PaperEntry> papers = PrinterPapers(printer);
    for (const PaperEntry& paper : papers)
        if (paper.key == page.key()) {
            mode.dmFields |= DM_PAPERSIZE;
            mode.dmPaperSize = std::int16_t(paper.number);
            break;
        }
    return mode;
}

bool ApplyDevMode(QPrinter& printer, const QString& printerName, const DevMode& mode)
{
    bool known = true;
    QPageSize size = printer.pageLayout().pageSize();
    const bool custom = mode.Has(DM_PAPERWIDTH) && mode.Has(DM_PAPERLENGTH) && mode.dmPaperWidth > 0 &&
                        mode.dmPaperLength > 0 && !(mode.Has(DM_PAPERSIZE) && mode.dmPaperSize != 0);
    if (custom) {
        size = QPageSize(QSizeF(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0), QPageSize::Millimeter, QString(),
                         QPageSize::ExactMatch);
    } else if (mode.Has(DM_PAPERSIZE) && mode.dmPaperSize != 0) {
        known = false;
        for (const PaperEntry& paper : PrinterPapers(printerName))
            if (paper.number == mode.dmPaperSize) {
                size = paper.size;
                known = true;
                break;
            }
    }
    const QPageLayout::Orientation orientation =
        mode.Has(DM_ORIENTATION) && mode.dmOrientation == DMORIENT_LANDSCAPE ? QPageLayout::Landscape
        : mode.Has(DM_ORIENTATION)                                         ? QPageLayout::Portrait
                                                                           : printer.pageLayout().orientation();
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
    // Copies and resolution hold for a whole document: they change only between documents.
    if (printer.printerState() == QPrinter::Active)
        return known;
    if (mode.Has(DM_COPIES) && mode.dmCopies > 0)
        printer.setCopyCount(mode.dmCopies);
    if (mode.Has(DM_PRINTQUALITY) && mode.dmPrintQuality > 0)
        printer.setResolution(mode.dmPrintQuality);
    return known;
}

DevMode ReadDevMode(const QString& printer, const QByteArray& block)
{
    DevMode mode = DefaultDevMode(printer);
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer);
    if (info.isNull())
        return mode;
    QPrinter read(info, QPrinter::HighResolution);
    if (!ApplyPrinterSettings(block, &read))
        return mode;
    const QPageLayout layout = read.pageLayout();
    mode.dmFields = DM_ORIENTATION | DM_COPIES | DM_PRINTQUALITY;
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    mode.dmCopies = std::int16_t(std::max(read.copyCount(), 1));
    mode.dmPrintQuality = std::int16_t(read.resolution());
    mode.dmPaperSize = 0;
    for (const PaperEntry& paper : PrinterPapers(printer))
        if (paper.size.isEquivalentTo(layout.pageSize())) {
            mode.dmFields |= DM_PAPERSIZE;
            mode.dmPaperSize = std::int16_t(paper.number);
            return mode;
        }
    const QSizeF mm = layout.pageSize().size(QPageSize::Millimeter);
    mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
    mode.dmPaperWidth = std::int16_t(std::lround(mm.width() * 10));
    mode.dmPaperLength = std::int16_t(std::lround(mm.height() * 10));
    return mode;
}
