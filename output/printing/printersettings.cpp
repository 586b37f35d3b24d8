// The printer settings block: page size, orientation, colour, duplex, copies, resolution, tray.
#include "output/printing/printersettings.h"

#include <QDataStream>
#include <QPageSize>
#include <QPrinter>
#include <QtEndian>

namespace {
// Packs a QPrinter's settings into a block of bytes and puts such a block back on a printer. Both
// functions must stream the same fields in the same order and types. Both also fix the stream
// version and byte order, so the bytes do not vary with the Qt release or the machine. The reader
// takes only an exact kVersion, so a change to the field list needs a new number.
const char kMagic[4] = {'O', 'Q', 'D', 'M'};
constexpr quint16 kVersion = 1;
constexpr int kHeader = 8;
} // namespace

QByteArray SerializePrinterSettings(const QPrinter& printer)
{
    QByteArray fields;
    {
        QDataStream out(&fields, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_15);
        out.setByteOrder(QDataStream::LittleEndian);
        const QPageSize size = printer.pageLayout().pageSize();
        const QSizeF mm = size.size(QPageSize::Millimeter);
        // Seven 32-bit integers, two doubles and a one-byte bool make 28 + 16 + 1 = 45 bytes, so
        // the size written into the header is 53.
        out << qint32(size.id()) << mm.width() << mm.height() << qint32(printer.pageLayout().orientation())
            << qint32(printer.colorMode()) << qint32(printer.duplex()) << qint32(printer.copyCount())
            << qint32(printer.resolution()) << qint32(printer.paperSource()) << printer.fullPage();
    }
    QByteArray block(kHeader, '\0');
    std::copy(kMagic, kMagic + 4, block.data());
    qToLittleEndian<quint16>(kVersion, block.data() + 4);
    qToLittleEndian<quint16>(quint16(kHeader + fields.size()), block.data() + 6);
    return block + fields;
}

bool ApplyPrinterSettings(const QByteArray& block, QPrinter* printer)
{
    // The length test comes first because the reads at offsets 4 and 6 need a full header. The
    // stored total must equal the real size, so a cut or padded block is refused.
    if (block.size() < kHeader || !block.startsWith(QByteArray(kMagic, 4))
        || qFromLittleEndian<quint16>(block.constData() + 4) != kVersion
        || qFromLittleEndian<quint16>(block.constData() + 6) != block.size())
        return false;
    QDataStream in(block.mid(kHeader));
    in.setVersion(QDataStream::Qt_5_15);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 id = 0, orientation = 0, colour = 0, duplex = 0, copies = 1, resolution = 0, source = 0;
    double width = 0, height = 0;
    bool fullPage = false;
    in >> id >> width >> height >> orientation >> colour >> duplex >> copies >> resolution >> source >> fullPage;
    // Everything is read into locals and checked before the first setter runs, which keeps the
    // printer unchanged when the fields end early.
    if (in.status() != QDataStream::Ok)
        return false;
    // The stored millimetres count only for a custom size; any other id brings its own dimensions.
    const QPageSize size = id == QPageSize::Custom ? QPageSize(QSizeF(width, height), QPageSize::Millimeter)
                                                   : QPageSize(QPageSize::PageSizeId(id));
    printer->setPageSize(size);
    printer->setPageOrientation(QPageLayout::Orientation(orientation));
    printer->setColorMode(QPrinter::ColorMode(colour));
    printer->setDuplex(QPrinter::DuplexMode(duplex));
    printer->setCopyCount(copies);
    // A resolution of zero or less leaves the printer at the one it already has.
    if (resolution > 0)
        printer->setResolution(resolution);
    printer->setPaperSource(QPrinter::PaperSource(source));
    printer->setFullPage(fullPage);
    return true;
}
