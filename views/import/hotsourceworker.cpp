// The hot-source worker: a DIB decoded and its preview made.
#include "views/import/hotsourceworker.h"

#include "core/archivememory.h"
#include "document/imagebitmaps.h"
#include "document/sharpenblob.h"
#include "views/import/hotsourceserver.h"

#include <QtEndian>
#include <cmath>

namespace {

// The entry as an image's processing carries it: its archive record.
QByteArray HotSourceLutBlob(const CLUT& lut)
{
    ArchiveMemory archive(4000);
    WriteArchiveLUT(archive, lut);
    // Copies the bytes, so the result outlives the archive and its buffer.
    return QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
}

} // namespace

// The raw DIB is only stored here; decoding is left to run(), which takes the DIB if it is not
// empty and the image of the other constructor otherwise.
HotSourceWorker::HotSourceWorker(const QByteArray& dib, int number, const ImagesFromHotSettings& settings, QObject* parent)
    : QThread(parent), m_dib(dib), m_number(number), m_settings(settings)
{
}

HotSourceWorker::HotSourceWorker(const QImage& image, int number, const ImagesFromHotSettings& settings, QObject* parent)
    : QThread(parent), m_image(image), m_number(number), m_settings(settings)
{
}

// A QThread must not be destroyed while it runs. run() looks at the request only at two points, so
// this can block until the current decoding or preview step is done.
HotSourceWorker::~HotSourceWorker()
{
    requestInterruption();
    wait();
}

// PackedDibSize does the checking, so the fields read below are ones it has accepted. Data shorter
// than the computed size gives a null image; bytes past it are cut off.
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
    // The offset must follow the same colour and mask rules as PackedDibSize. For a 10 x 10 DIB of
    // 8 bits with a full palette, it is 14 + 40 + 1024 = 1078 in a file of 14 + 1184 = 1198 bytes.
    qToLittleEndian<quint32>(14 + biSize + masks + 4 * colours, reinterpret_cast<uchar*>(file.data()) + 10);
    file += dib.left(int(size));
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        return QImage();
    return image;
}

// The budget counts 3 bytes per pixel and must allow at least one pixel. For 4000 x 3000
// (36,000,000 bytes) and a budget of 9,000,000, the scale is 0.5 and the result 2000 x 1500.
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
    // Needed when the minimum of 1 lifts a side: 10000 x 1 with a budget of 3000 starts at 3162 x
    // 1 and shrinks to 1000 x 1.
    while (qint64(w) * h * 3 > budget) {
        if (w > 1)
            --w;
        if (h > 1 && qint64(w) * h * 3 > budget)
            --h;
    }
    return image.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

CImageProcessing HotSourceWorker::Processing(const ImagesFromHotSettings& settings, CLUT* lut)
{
    *lut = settings.lutName.isEmpty() ? CLUT() : settings.luts.Find(settings.lutName);
    CImageProcessing processing;
    // A rotation outside 0 to 3 is treated as 0.
    processing.orientation.orientation = settings.rotation >= 0 && settings.rotation <= 3 ? settings.rotation : 0;
    processing.orientation.flipVertical = settings.flipVertical ? 1 : 0;
    processing.orientation.flipHorizontal = settings.flipHorizontal ? 1 : 0;
    if (!lut->id.isEmpty())
        processing.lutBlob = HotSourceLutBlob(*lut);
    return processing;
}

void HotSourceWorker::run()
{
    const QImage image = m_dib.isEmpty() ? m_image : DecodeDib(m_dib);
    // The sources are released early; from here on only the local image is used.
    m_dib.clear();
    m_image = QImage();
    if (image.isNull() || isInterruptionRequested()) {
        emit Failed();
        return;
    }
    try {
        HotSourceHandOver handOver;
        handOver.number = m_number;
        handOver.bitmap = BitmapFromQImage(image.convertToFormat(QImage::Format_RGB32));
        if (!handOver.bitmap) {
            emit Failed();
            return;
        }
        // The full bitmap is handed over unprocessed with its processing beside it; only this
        // small copy is altered. A preview that cannot be made is no failure.
        const ComPtr<zorImage::IBitmap> preview = BitmapFromQImage(Preview(image));
        CLUT lut;
        handOver.processing = Processing(m_settings, &lut);
        // Sharpening is not in the processing yet: the preview is never sharpened.
        if (preview) {
            ApplyImageProcessing(preview.Get(), handOver.processing);
            lut.ApplyTo(preview.Get());
            handOver.preview = BitmapToQImage(preview.Get());
        }
        handOver.processing.sharpenBlob =
            SharpenSettingsBlob(m_settings.sharpen.on, m_settings.sharpen.kernel, m_settings.sharpen.strength);
        if (isInterruptionRequested()) {
            emit Failed();
            return;
        }
        // Stored only on success and before Loaded is emitted, so a receiver finds it complete.
        m_handOver = std::move(handOver);
    } catch (...) {
        // Reported by kind on the GUI thread, where a message box can be shown.
        m_error = std::current_exception();
        emit Failed();
        return;
    }
    emit Loaded();
}
