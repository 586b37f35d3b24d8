// The hot-source worker: a DIB decoded and its preview made.
#include "views/import/hotsourceworker.h"

#include "views/import/hotsourceserver.h"

#include <QtEndian>
#include <cmath>

HotSourceWorker::HotSourceWorker(const QByteArray& dib, int number, QObject* parent)
    : QThread(parent), m_dib(dib), m_number(number)
{
}

HotSourceWorker::HotSourceWorker(const QImage& image, int number, QObject* parent)
    : QThread(parent), m_image(image), m_number(number)
{
}

HotSourceWorker::~HotSourceWorker()
{
    requestInterruption();
    wait();
}

QImage HotSourceWorker::DecodeDib(const QByteArray& dib)
{
    const qint64 size = HotSourceServer::PackedDibSize(dib);
    if (size < 0 || size > dib.size())
        return QImage();
    const auto* p = reinterpret_cast<const uchar*>(dib.constData());
    const quint32 biSize = qFromLittleEndian<quint32>(p);
    const quint16 bits = qFromLittleEndian<quint16>(p + 14);
    const quint32 compression = qFromLittleEndian<quint32>(p + 16);
    const quint32 clrUsed = qFromLittleEndian<quint32>(p + 32);
    quint32 colours = clrUsed != 0 ? clrUsed : bits <= 8 ? (1u << bits) : 0u;
    const quint32 masks = compression == 3 && biSize == 40 ? 12 : 0;
    // A bitmap file around the packed DIB: its pixels start after header, masks and colours.
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + size), reinterpret_cast<uchar*>(file.data()) + 2);
    qToLittleEndian<quint32>(14 + biSize + masks + 4 * colours, reinterpret_cast<uchar*>(file.data()) + 10);
    file += dib.left(int(size));
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return QImage();
    return image;
}

QImage HotSourceWorker::Preview(const QImage& image, int budget)
{
    if (image.isNull())
        return QImage();
    const qint64 bytes = qint64(image.width()) * image.height() * 3;
    if (bytes <= budget)
        return image.convertToFormat(QImage::Format_RGB32);
    const double scale = std::sqrt(double(budget) / double(bytes));
    int w = std::max(1, int(image.width() * scale));
    int h = std::max(1, int(image.height() * scale));
    while (qint64(w) * h * 3 > budget) {
        if (w > 1)
            --w;
        if (h > 1 && qint64(w) * h * 3 > budget)
            --h;
    }
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

void HotSourceWorker::run()
{
    const QImage image = m_dib.isEmpty() ? m_image : DecodeDib(m_dib);
    m_dib.clear();
    m_image = QImage();
    if (image.isNull() || isInterruptionRequested()) {
        emit Failed();
        return;
    }
    const QImage preview = Preview(image);
    if (isInterruptionRequested()) {
        emit Failed();
        return;
    }
    emit Loaded(m_number, image, preview);
}
