/*
 * Encodes a QImage to a QIODevice as JPEG, PNG, BMP or TIFF, converting kBandRows rows at a time
 * so that no converted copy of the whole picture is needed. Each writer first chooses a pixel
 * layout from the picture's format and palette, then loops over bands: convert, encode, report
 * progress. After each band the optional RowsDone callback may end the write by returning false.
 * The writers return false with a text in *error on failure, and bytes already sent to the device
 * are not taken back. libjpeg and libpng leave their calls by a long jump, so those calls sit in
 * small functions that set the jump target first.
 */
#include "zorimage/bandwriters.h"

#include "zorimage/jpegdevicewrite.h"
#include "zorimage/tiffrows.h"

#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QVector>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>

#include <png.h>
#include <tiffio.h>

namespace zorImage {
namespace codec {

namespace {

// Rows top to top + rows of the picture in the format (a copy only when the format differs).
QImage Band(const QImage& picture, int top, int rows, QImage::Format format)
{
    // Row 0 of the result is row top of the picture, so callers count band rows from 0.
    const QImage part = picture.copy(0, top, picture.width(), rows);
    return part.format() == format ? part : part.convertToFormat(format);
}

// The band as opaque RGB rows: pictures with alpha laid on white first, as a JPEG or BMP has none.
QImage OpaqueBand(const QImage& picture, int top, int rows, QImage::Format format)
{
    if (!picture.hasAlphaChannel())
        return Band(picture, top, rows, format);
    // The white ground covers this band only. Painting blends by alpha: black at alpha 128 comes
    // out as a mid grey near 127, and a fully transparent pixel as white.
    QImage flat(picture.width(), rows, QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(QPoint(0, 0), picture, QRect(0, top, picture.width(), rows));
    painter.end();
    return flat.convertToFormat(format);
}

// For an indexed picture isGrayscale asks that entry i be the grey qRgb(i, i, i), so the index
// bytes already are grey levels. A grey palette in another order is therefore handled as colour.
bool IsGreyPicture(const QImage& picture)
{
    return picture.format() == QImage::Format_Grayscale8
        || (picture.format() == QImage::Format_Indexed8 && picture.isGrayscale());
}

// The two colours of a 1-bit picture are black and white (in either order): it is written as 1 bit.
bool IsBlackAndWhite(const QImage& picture, bool* zeroIsBlack)
{
    if (picture.format() != QImage::Format_Mono || picture.colorCount() != 2)
        return false;
    // The alpha of the palette entries is forced to opaque, so only their colour counts in the
    // comparison. *zeroIsBlack is set only when the answer is true.
    const QRgb a = picture.color(0) | 0xFF000000u, b = picture.color(1) | 0xFF000000u;
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    if (a == black && b == white)
        *zeroIsBlack = true;
    else if (a == white && b == black)
        *zeroIsBlack = false;
    else
        return false;
    return true;
}

// Asks the callback whether to go on, with done as the number of rows finished so far. An empty
// callback never stops the write. The writers also ask after the last band, so a refusal at done
// == total still makes the write fail.
bool Stopped(const RowsDone& rowsDone, int done, int total, QString* error)
{
    if (!rowsDone || rowsDone(done, total))
        return false;
    *error = QStringLiteral("the write was stopped");
    return true;
}

// JPEG: libjpeg reports its errors, and the device its short writes, through a jump.
struct JpegWrite {
    explicit JpegWrite(QIODevice* out) : device(out) {}
    jpeg_compress_struct cinfo{};
    JpegDeviceWrite device;
};

// The rows of one band, encoded; false when the jump came back.
bool JpegRows(JpegWrite* w, const QImage& band)
{
    // A jump target is valid only while the function that called setjmp is still running, so each
    // JPEG stage sets it anew before calling libjpeg.
    if (setjmp(w->device.jump))
        return false;
    for (int y = 0; y < band.height(); ++y) {
        // libjpeg's row type is not const, though it only reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(band.constScanLine(y));
        jpeg_write_scanlines(&w->cinfo, &row, 1);
    }
    return true;
}

// The error handler must already be set in cinfo, as jpeg_create_compress can itself report an
// error.
bool JpegStart(JpegWrite* w)
{
    if (setjmp(w->device.jump))
        return false;
    jpeg_create_compress(&w->cinfo);
    return true;
}

bool JpegSetUp(JpegWrite* w, const QImage& picture, bool grey, int quality)
{
    if (setjmp(w->device.jump))
        return false;
    jpeg_compress_struct& c = w->cinfo;
    // Must follow jpeg_create_compress, which clears the struct apart from the error handler and
    // client data.
    w->device.SetDestination(c);
    c.image_width = JDIMENSION(picture.width());
    c.image_height = JDIMENSION(picture.height());
    c.input_components = grey ? 1 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, which has to be set before this call. They also reset
    // the density, so the resolution is filled in afterwards.
    jpeg_set_defaults(&c);
    if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0) {
        c.density_unit = 1; // dots per inch
        // Converts dots per metre to dots per inch with 0.0254 m to the inch: 11811 * 0.0254 =
        // 299.9994, rounded to 300. Plain truncation would give 299.
        c.X_density = UINT16(qRound(picture.dotsPerMeterX() * 0.0254));
        c.Y_density = UINT16(qRound(picture.dotsPerMeterY() * 0.0254));
    }
    // Quality outside 1 to 100 is brought to the nearer end, so 0 becomes 1 and 150 becomes 100.
    jpeg_set_quality(&c, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&c, TRUE);
    return true;
}

// Valid only once all image_height rows are written, as libjpeg reports an error otherwise. It
// sends the last buffered bytes, so a device failure can still show up here.
bool JpegFinish(JpegWrite* w)
{
    if (setjmp(w->device.jump))
        return false;
    jpeg_finish_compress(&w->cinfo);
    return true;
}

// PNG: libpng reports its errors through its own jump buffer.
struct PngWrite {
    QIODevice* out = nullptr;
    QString message;
    bool writeFailed = false;
};

void PngData(png_structp png, png_bytep data, png_size_t size)
{
    auto* w = static_cast<PngWrite*>(png_get_io_ptr(png));
    // A short write counts as a failure. The flag is set before png_error because that call does
    // not return, and WritePngBands reads it to blame the device rather than the picture.
    if (w->out->write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size)) {
        w->writeFailed = true;
        png_error(png, "write failed");
    }
}

// Empty but needed: given no flush function, libpng may fall back on one that treats the I/O
// pointer as a C FILE.
void PngFlush(png_structp) {}

// libpng requires that an error function not return. The message is stored first, then the jump
// leads to the setjmp in PngWriteAll.
void PngError(png_structp png, png_const_charp message)
{
    auto* w = static_cast<PngWrite*>(png_get_error_ptr(png));
    w->message = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

// Warnings are dropped; without this function libpng would print them to stderr.
void PngWarning(png_structp, png_const_charp) {}

enum class PngKind { BlackWhite, Grey, Rgb, Rgba };

bool PngWriteAll(png_structp png, png_infop info, const QImage& picture, PngKind kind, PngWrite* w, QString* error,
                 const RowsDone& rowsDone)
{
    // Errors raised by the libpng calls below come back here and end in false; the caller destroys
    // the structs.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int width = picture.width(), height = picture.height();
    const int type = kind == PngKind::BlackWhite ? PNG_COLOR_TYPE_PALETTE
        : kind == PngKind::Grey                  ? PNG_COLOR_TYPE_GRAY
        : kind == PngKind::Rgba                  ? PNG_COLOR_TYPE_RGB_ALPHA
                                                 : PNG_COLOR_TYPE_RGB;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), kind == PngKind::BlackWhite ? 1 : 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2];
    // The palette keeps the picture's own order of black and white, so the bits go out unchanged
    // whichever colour is 0.
    if (kind == PngKind::BlackWhite) {
        for (int i = 0; i < 2; ++i) {
            const QRgb c = picture.color(i);
            palette[i].red = png_byte(qRed(c));
            palette[i].green = png_byte(qGreen(c));
            palette[i].blue = png_byte(qBlue(c));
        }
        png_set_PLTE(png, info, palette, 2);
    }
    // PNG stores pixels per metre, the unit QImage uses, so no conversion is needed.
    if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(picture.dotsPerMeterX()), png_uint_32(picture.dotsPerMeterY()),
                     PNG_RESOLUTION_METER);
    // Header, palette and resolution must be set before this call, which writes them out ahead of
    // the rows.
    png_write_info(png, info);
    const QImage::Format format = kind == PngKind::BlackWhite ? QImage::Format_Mono
        : kind == PngKind::Grey                                ? QImage::Format_Grayscale8
        : kind == PngKind::Rgba                                ? QImage::Format_RGBA8888
                                                               : QImage::Format_RGB888;
    for (int top = 0; top < height; top += kBandRows) {
        // The last band may be shorter: if kBandRows were 64, a picture of 150 rows would go out
        // as 64, 64 and 22.
        const int rows = std::min(kBandRows, height - top);
        const QImage band = Band(picture, top, rows, format);
        for (int y = 0; y < rows; ++y)
            png_write_row(png, const_cast<png_bytep>(band.constScanLine(y)));
        if (Stopped(rowsDone, top + rows, height, error)) {
            // *error is set only for a stop, which lets WritePngBands tell it from a libpng
            // failure.
            w->message = *error;
            return false;
        }
    }
    png_write_end(png, info);
    return true;
}

// Stores the low byte first: 1078 is 0x0436 and becomes 0x36, 0x04. The array must already reach
// at + 1.
void PutLe16(QByteArray* bytes, int at, quint16 value)
{
    (*bytes)[at] = char(value & 0xFF);
    (*bytes)[at + 1] = char(value >> 8);
}

// Stores four bytes, lowest first: 0x00012345 becomes 45 23 01 00.
void PutLe32(QByteArray* bytes, int at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

// Runs the stages in order: set errors, create, set up, rows, finish. A failure or a stop skips
// the remaining stages.
bool WriteJpegBands(const QImage& picture, int quality, QIODevice* out, QString* error, const RowsDone& rowsDone)
{
    if (picture.isNull() || picture.width() > JPEG_MAX_DIMENSION || picture.height() > JPEG_MAX_DIMENSION) {
        *error = QStringLiteral("the picture cannot be encoded as JPEG: it is empty or larger than JPEG allows");
        return false;
    }
    // JPEG has no 1-bit form, so 1-bit pictures are encoded as 8-bit grey with one component.
    const bool grey = IsGreyPicture(picture) || picture.format() == QImage::Format_Mono
        || picture.format() == QImage::Format_MonoLSB;
    auto w = std::make_unique<JpegWrite>(out);
    w->device.SetErrors(w->cinfo);
    if (!JpegStart(w.get())) {
        *error = QStringLiteral("the JPEG writer cannot be begun: %1").arg(QString::fromLatin1(w->device.Message()));
        return false;
    }
    bool ok = JpegSetUp(w.get(), picture, grey, quality);
    const int height = picture.height();
    bool stopped = false;
    for (int top = 0; ok && top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        const QImage band = grey ? Band(picture, top, rows, QImage::Format_Grayscale8)
                                 : OpaqueBand(picture, top, rows, QImage::Format_RGB888);
        ok = JpegRows(w.get(), band);
        if (ok && Stopped(rowsDone, top + rows, height, error)) {
            stopped = true;
            ok = false;
        }
    }
    ok = ok && JpegFinish(w.get());
    // Reached after success, failure and stop alike; it frees the encoder's memory even when the
    // picture was not finished.
    jpeg_destroy_compress(&w->cinfo);
    // After a stop, *error already holds the reason and must not be replaced by the device's
    // failure text.
    if (ok || stopped)
        return ok;
    *error = w->device.Failure();
    return false;
}

bool WritePngBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone)
{
    if (picture.isNull()) {
        *error = QStringLiteral("there is no picture to encode as PNG");
        return false;
    }
    bool zeroIsBlack = true;
    // The first match wins: black and white at 1 bit, then grey at 8 bits, then colour with or
    // without alpha.
    const PngKind kind = IsBlackAndWhite(picture, &zeroIsBlack) ? PngKind::BlackWhite
        : IsGreyPicture(picture)                                 ? PngKind::Grey
        : picture.hasAlphaChannel()                              ? PngKind::Rgba
                                                                 : PngKind::Rgb;
    PngWrite w;
    w.out = out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &w, PngError, PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        // libpng accepts a null struct here, so one call serves whether the first or the second
        // creation failed.
        png_destroy_write_struct(&png, nullptr);
        *error = QStringLiteral("the PNG writer cannot be begun");
        return false;
    }
    png_set_write_fn(png, &w, PngData, PngFlush);
    QString stopped;
    const bool ok = PngWriteAll(png, info, picture, kind, &w, &stopped, rowsDone);
    png_destroy_write_struct(&png, &info);
    if (ok)
        return true;
    // The order matters: a failed device write also leaves a libpng message, "write failed", but
    // the device's own error text says more.
    if (!stopped.isEmpty())
        *error = stopped;
    else if (w.writeFailed)
        *error = QStringLiteral("the PNG bytes cannot be written: %1").arg(out->errorString());
    else
        *error = QStringLiteral("the picture cannot be encoded as PNG: %1").arg(w.message);
    return false;
}

bool WriteBmpBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone)
{
    if (picture.isNull()) {
        *error = QStringLiteral("there is no picture to write as a Windows bitmap");
        return false;
    }
    const int width = picture.width(), height = picture.height();
    // Any two colours will do here, not just black and white, because the file carries the
    // palette.
    const bool mono = picture.format() == QImage::Format_Mono && picture.colorCount() == 2;
    const bool grey = !mono && IsGreyPicture(picture);
    const int bits = mono ? 1 : grey ? 8 : 24;
    const int colours = mono ? 2 : grey ? 256 : 0;
    // Bitmap rows are padded to a multiple of 4 bytes. A width of 10 at 24 bits is 240 bits: (240
    // + 31) / 32 = 8 words, so 32 bytes for 30 bytes of pixels.
    const qint64 rowBytes = ((qint64(width) * bits + 31) / 32) * 4;
    const qint64 pixelBytes = rowBytes * height;
    // File header, info header and 4 bytes per palette entry: 62 for 1-bit, 1078 for grey and 54
    // for colour.
    const qint64 offset = 14 + 40 + qint64(colours) * 4;
    // The file size is stored in a 32-bit field; the sums are made in 64 bits so that they cannot
    // wrap before this test.
    if (offset + pixelBytes > 0xFFFFFFFFll) {
        *error = QStringLiteral("the picture is larger than a Windows bitmap can hold");
        return false;
    }
    // Starting from zeros leaves the fields not set below at 0, among them the compression field,
    // where 0 means uncompressed.
    QByteArray head(int(offset), '\0');
    head[0] = 'B';
    head[1] = 'M';
    PutLe32(&head, 2, quint32(offset + pixelBytes));
    PutLe32(&head, 10, quint32(offset));
    PutLe32(&head, 14, 40);
    PutLe32(&head, 18, quint32(width));
    PutLe32(&head, 22, quint32(height)); // positive: rows bottom up
    PutLe16(&head, 26, 1);
    PutLe16(&head, 28, quint16(bits));
    PutLe32(&head, 34, quint32(pixelBytes));
    PutLe32(&head, 38, quint32(std::max(0, picture.dotsPerMeterX())));
    PutLe32(&head, 42, quint32(std::max(0, picture.dotsPerMeterY())));
    PutLe32(&head, 46, quint32(colours));
    for (int i = 0; i < colours; ++i) {
        const QRgb c = mono ? picture.color(i) : qRgb(i, i, i);
        // Palette entries are stored as blue, green, red and a fourth byte that stays 0.
        head[54 + 4 * i] = char(qBlue(c));
        head[55 + 4 * i] = char(qGreen(c));
        head[56 + 4 * i] = char(qRed(c));
    }
    if (out->write(head) != head.size()) {
        *error = QStringLiteral("the bitmap bytes cannot be written: %1").arg(out->errorString());
        return false;
    }
    const QImage::Format format = mono ? QImage::Format_Mono : grey ? QImage::Format_Grayscale8 : QImage::Format_BGR888;
    QByteArray rowsOut;
    int done = 0;
    // The file holds the bottom row first, so bands are taken from the end of the picture. With
    // 100 rows and a band of 64, the first covers rows 36 to 99 and the second rows 0 to 35.
    for (int bottom = height; bottom > 0; bottom -= kBandRows) {
        const int rows = std::min(kBandRows, bottom);
        const int top = bottom - rows;
        const QImage band = mono || grey ? Band(picture, top, rows, format) : OpaqueBand(picture, top, rows, format);
        // Zeroing the buffer for each band keeps the padding bytes at 0, since only the used bytes
        // are copied over it.
        rowsOut.fill('\0', int(rowBytes * rows));
        const qint64 used = (qint64(width) * bits + 7) / 8;
        // Within the band the rows are reversed too: file row 0 comes from the band's last scan
        // line.
        for (int y = 0; y < rows; ++y)
            std::memcpy(rowsOut.data() + rowBytes * y, band.constScanLine(rows - 1 - y), size_t(used));
        if (out->write(rowsOut) != rowsOut.size()) {
            *error = QStringLiteral("the bitmap bytes cannot be written: %1").arg(out->errorString());
            return false;
        }
        // Counts rows written, not a position in the picture, as the work runs upwards.
        done += rows;
        if (Stopped(rowsDone, done, height, error))
            return false;
    }
    return true;
}

bool WriteTiffBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone)
{
    if (picture.isNull()) {
        *error = QStringLiteral("there is no picture to write as TIFF");
        return false;
    }
    bool zeroIsBlack = true;
    const bool bilevel = IsBlackAndWhite(picture, &zeroIsBlack);
    const bool grey = !bilevel && IsGreyPicture(picture);
    // Alpha is kept in TIFF, unlike JPEG and BMP, so no white ground is laid under the picture.
    const bool alpha = !bilevel && !grey && picture.hasAlphaChannel();
    const int samples = bilevel || grey ? 1 : alpha ? 4 : 3;
    const QImage::Format format = bilevel ? QImage::Format_Mono
        : grey                            ? QImage::Format_Grayscale8
        : alpha                           ? QImage::Format_RGBA8888
                                          : QImage::Format_RGB888;
    // In libtiff's mode string, B asks for bits filled from the high end, which is the bit order
    // of Format_Mono.
    TIFF* tiff = OpenTiffOnDevice("wB", out);
    if (!tiff) {
        *error = QStringLiteral("the TIFF file cannot be begun");
        return false;
    }
    const int width = picture.width(), height = picture.height();
    // Rows are packed without QImage's padding to 4 bytes: a width of 10 takes 2 bytes at 1 bit
    // and 30 in RGB, where the scan line has 32.
    const tmsize_t rowBytes = bilevel ? (tmsize_t(width) + 7) / 8 : tmsize_t(width) * samples;
    // The tags must be set before the first strip is written. The chain ends at the first one
    // refused, and the row loop is then skipped. Where 0 is white, the photometric tag says so and
    // the bits need no inverting.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE)
        && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples)
        && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bilevel ? 1 : 8)
        && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kBandRows)
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                        bilevel ? (zeroIsBlack ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE)
                        : grey  ? PHOTOMETRIC_MINISBLACK
                                : PHOTOMETRIC_RGB);
    if (alpha) {
        // The colour values of RGBA8888 are not multiplied by alpha, and this tag tells readers
        // so.
        const uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
        ok = ok && TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0)
        ok = ok && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)
            && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, float(picture.logicalDpiX()))
            && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, float(picture.logicalDpiY()));
    QVector<uchar> strip;
    bool stopped = false;
    for (int top = 0; ok && top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        const QImage band = Band(picture, top, rows, format);
        strip.resize(int(rowBytes * rows));
        // Copying row by row drops the scan-line padding, which a strip must not contain.
        for (int y = 0; y < rows; ++y)
            std::memcpy(strip.data() + rowBytes * y, band.constScanLine(y), size_t(rowBytes));
        // Each band is exactly one strip, because ROWSPERSTRIP is kBandRows and top is a multiple
        // of it. The last strip may hold fewer rows, and a short count is a failure.
        ok = TIFFWriteEncodedStrip(tiff, uint32_t(top / kBandRows), strip.data(), rowBytes * rows) == rowBytes * rows;
        if (ok && Stopped(rowsDone, top + rows, height, error)) {
            stopped = true;
            ok = false;
        }
    }
    // TIFFClose returns nothing, so flushing first is what lets a late write error reach the
    // result.
    ok = ok && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    // A stop keeps the text that Stopped has put in *error.
    if (!ok && !stopped)
        *error = QStringLiteral("the picture cannot be written as TIFF: %1").arg(out->errorString());
    return ok;
}

} // namespace codec
} // namespace zorImage
