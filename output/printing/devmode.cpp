// The printer settings of a job and their byte form.
#include "output/printing/devmode.h"

#include "output/printing/printercaps.h"

#include <QDataStream>
#include <QIODevice>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

// "ODM" and a version byte.
const char kMagic[4] = {'O', 'D', 'M', '\x01'};

} // namespace

bool DevMode::operator==(const DevMode& other) const
{
    return dmFields == other.dmFields && dmOrientation == other.dmOrientation && dmPaperSize == other.dmPaperSize &&
           dmPaperLength == other.dmPaperLength && dmPaperWidth == other.dmPaperWidth && dmCopies == other.dmCopies &&
           dmPrintQuality == other.dmPrintQuality && dmFormName == other.dmFormName;
}

QByteArray DevMode::ToBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData(kMagic, sizeof kMagic);
    out << quint32(dmFields) << qint16(dmOrientation) << qint16(dmPaperSize) << qint16(dmPaperLength)
        << qint16(dmPaperWidth) << qint16(dmCopies) << qint16(dmPrintQuality);
    const QByteArray form = dmFormName.left(63).toUtf8();
    out << quint16(form.size());
    out.writeRawData(form.constData(), form.size());
    return bytes;
}

bool DevMode::FromBytes(const QByteArray& bytes)
{
    constexpr int fixed = 4 + 4 + 6 * 2 + 2;
    if (bytes.size() < fixed || !bytes.startsWith(QByteArray(kMagic, sizeof kMagic)))
        return false;
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::LittleEndian);
    in.skipRawData(4);
    quint32 fields = 0;
    qint16 orientation = 0, paper = 0, length = 0, width = 0, copies = 0, quality = 0;
    quint16 formLength = 0;
    in >> fields >> orientation >> paper >> length >> width >> copies >> quality >> formLength;
    if (formLength > bytes.size() - fixed)
        return false;
    dmFields = fields;
    dmOrientation = orientation;
    dmPaperSize = paper;
    dmPaperLength = length;
    dmPaperWidth = width;
    dmCopies = copies;
    dmPrintQuality = quality;
    dmFormName = QString::fromUtf8(bytes.constData() + fixed, formLength);
    return true;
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

bool ApplyDevMode(QPrinter& printer, const DevMode& mode)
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
        for (const PaperEntry& paper : PrinterPapers(printer.printerName()))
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
