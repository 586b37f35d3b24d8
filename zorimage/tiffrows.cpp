/*
 * Lets libtiff read and write through a QIODevice, and writes opaque pictures as uncompressed
 * 24-bit RGB TIFF. The device travels as libtiff's opaque client handle, and the callbacks cast it
 * back to read, write, seek and ask its size. WriteTiffRows first checks the picture with
 * TiffRowsFit, then sets the tags, hands over the pixels strip by strip, flushes and closes. The
 * device stays the caller's: it must outlive the TIFF handle and is still open after TIFFClose.
 */
#include "zorimage/tiffrows.h"

#include "platform/gdi/opaquepixels.h"

#include <QColorSpace>
#include <QFileDevice>
#include <QIODevice>
#include <QVector>

#include <fcntl.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <climits>

namespace zorImage {
namespace codec {

namespace {

QIODevice* TiffRowsDevice(thandle_t handle) { return static_cast<QIODevice*>(handle); }

tsize_t TiffRowsRead(thandle_t handle, tdata_t data, tsize_t size)
{
    return TiffRowsDevice(handle)->read(static_cast<char*>(data), size);
}

// A file's strips are handed to the disk as they are written: the sync of a saved file's commit
// then finds most of it on the disk, and page files do not pile up as dirty memory.
constexpr tsize_t kTiffRowsStartWriteback = tsize_t(1) << 20;

tsize_t TiffRowsWrite(thandle_t handle, tdata_t data, tsize_t size)
{
    QIODevice* device = TiffRowsDevice(handle);
    // Taken before the write, which moves the position: the range handed to the disk starts here.
    const qint64 at = device->pos();
    const tsize_t written = device->write(static_cast<const char*>(data), size);
    // A failed write gives -1, which falls below the threshold and is returned as it is. The flush
    // must come first, since sync_file_range sees only what has left Qt's own buffer. It merely
    // starts the writing, so its result does not affect the one returned.
    if (written >= kTiffRowsStartWriteback)
        if (auto* file = qobject_cast<QFileDevice*>(device); file && file->handle() >= 0 && file->flush()) {
            // Only a file on a disk has a range to hand on; a pipe or a device is written as it is.
            struct stat target {};
            if (fstat(file->handle(), &target) == 0 && S_ISREG(target.st_mode))
                sync_file_range(file->handle(), at, written, SYNC_FILE_RANGE_WRITE);
        }
    return written;
}

toff_t TiffRowsSeek(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = TiffRowsDevice(handle);
    // toff_t is unsigned; as qint64, a backward offset from SEEK_CUR or SEEK_END becomes negative
    // again.
    qint64 to = qint64(offset);
    if (whence == SEEK_CUR)
        to += device->pos();
    else if (whence == SEEK_END)
        to += device->size();
    if (!device->seek(to))
        return toff_t(-1);
    return toff_t(device->pos());
}

// Reports success and leaves the device open.
int TiffRowsClose(thandle_t) { return 0; }

toff_t TiffRowsSize(thandle_t handle) { return toff_t(TiffRowsDevice(handle)->size()); }

// Zero tells libtiff that nothing is mapped, so it uses the read callback instead.
int TiffRowsMap(thandle_t, tdata_t*, toff_t*) { return 0; }

void TiffRowsUnmap(thandle_t, tdata_t, toff_t) {}

// Strips of about 4 MB, as Qt's writer cuts them.
uint32_t TiffRowsPerStrip(qint64 rowBytes)
{
    // A row of 1000 pixels has 3000 bytes, which gives 4194304 / 3000 = 1398 rows. A row longer
    // than 4 MB still gets a strip of its own through the lower bound.
    const qint64 rows = (4 * 1024 * 1024) / std::max<qint64>(1, rowBytes);
    return uint32_t(std::clamp<qint64>(rows, 1, UINT_MAX));
}

} // namespace

TIFF* OpenTiffOnDevice(const char* mode, QIODevice* device)
{
    return TIFFClientOpen("picture", mode, device, TiffRowsRead, TiffRowsWrite, TiffRowsSeek, TiffRowsClose, TiffRowsSize,
                          TiffRowsMap, TiffRowsUnmap);
}

bool TiffRowsFit(const QImage& picture)
{
    // Only opaque formats pass. A colour space or text keys rule a picture out because
    // WriteTiffRows sets no tags for them and they would be lost.
    const QImage::Format f = picture.format();
    return !picture.isNull() && (f == QImage::Format_RGB32 || f == QImage::Format_RGB888 || f == QImage::Format_BGR888)
        && !picture.colorSpace().isValid() && picture.textKeys().isEmpty();
}

bool WriteTiffRows(const QImage& picture, QIODevice* out, QString* error)
{
    if (!TiffRowsFit(picture)) {
        *error = QStringLiteral("the picture cannot be written as TIFF rows");
        return false;
    }
    TIFF* tiff = TIFFClientOpen("picture", "wB", out, TiffRowsRead, TiffRowsWrite, TiffRowsSeek, TiffRowsClose,
                                TiffRowsSize, TiffRowsMap, TiffRowsUnmap);
    if (!tiff) {
        *error = QStringLiteral("the TIFF file cannot be begun");
        return false;
    }
    const int width = picture.width(), height = picture.height();
    const qint64 rowBytes = qint64(width) * 3;
    const uint32_t stripRows = TiffRowsPerStrip(rowBytes);
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Whole dots per centimetre as such, anything else in whole dots per inch.
    const int xMetre = picture.dotsPerMeterX(), yMetre = picture.dotsPerMeterY();
    // Both axes share one unit, so both must be whole. 2800 dots per metre is stored as 28 per
    // centimetre; 11811 leaves a remainder and is stored as 300 per inch.
    if (xMetre % 100 == 0 && yMetre % 100 == 0)
        ok = ok && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_CENTIMETER)
            && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xMetre / 100.0)
            && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, yMetre / 100.0);
    else
        ok = ok && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)
            && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, static_cast<float>(picture.logicalDpiX()))
            && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, static_cast<float>(picture.logicalDpiY()));
    ok = ok && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB)
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3)
        && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, stripRows);
    // Null means the rows already have the file's byte order and are only copied.
    const OpaqueRowFunction convert = picture.format() == QImage::Format_RGB888
        ? nullptr
        : OpaqueRowConverter(picture.format(), QImage::Format_RGB888);
    // One strip's rows at a time, in the file's order; a 24-bit RGB picture's rows go as they are
    // when they lie without padding.
    QVector<uchar> strip;
    for (int top = 0; ok && top < height; top += int(stripRows)) {
        const int rows = std::min<int>(int(stripRows), height - top);
        const tmsize_t bytes = tmsize_t(rowBytes) * rows;
        const uchar* data = nullptr;
        // QImage usually pads rows to four bytes: at width 4 the 12 bytes are contiguous, at width
        // 5 the 15 bytes take 16 and the padding must be dropped.
        if (!convert && picture.bytesPerLine() == rowBytes) {
            data = picture.constScanLine(top);
        } else {
            strip.resize(int(bytes));
            for (int y = 0; y < rows; ++y) {
                uchar* to = strip.data() + std::size_t(rowBytes) * std::size_t(y);
                if (convert)
                    convert(picture.constScanLine(top + y), to, width);
                else
                    std::copy_n(picture.constScanLine(top + y), std::size_t(rowBytes), to);
            }
            data = strip.constData();
        }
        // top is a multiple of stripRows, so the division gives the strip's index. Raw writing
        // skips libtiff's encoding, which suits uncompressed 8-bit samples.
        ok = TIFFWriteRawStrip(tiff, uint32_t(top) / stripRows, const_cast<uchar*>(data), bytes) == bytes;
    }
    // TIFFClose returns nothing, so a failure to write the remaining data or the directory can
    // only be noticed here.
    ok = ok && TIFFFlush(tiff) == 1;
    // Runs after a failure too, to release the handle.
    TIFFClose(tiff);
    if (!ok)
        *error = QStringLiteral("the picture cannot be written as TIFF");
    return ok;
}

} // namespace codec
} // namespace zorImage
