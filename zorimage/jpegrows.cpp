/*
 * Encodes a picture's own scan lines as JPEG by describing their pixel layout to libjpeg, so no
 * converted copy is made. The layout test runs first, and a picture it refuses leaves the device
 * untouched. Compressed bytes and errors pass through JpegDeviceWrite, whose jump brings a library
 * or device failure back into WriteJpegRows. The resolution is stored in whichever unit loses less
 * to rounding.
 */
#include "zorimage/jpegrows.h"

#include "zorimage/jpegdevicewrite.h"

#include <QColorSpace>
#include <QIODevice>
#include <QtGlobal>

#include <algorithm>

namespace zorImage {
namespace codec {

namespace {

// Qt's choice between dots per inch and dots per centimetre, and its rounding of each.
void SetJpegRowsDensity(jpeg_compress_struct& info, const QImage& picture)
{
    // 3780 dots per metre on both axes give 96.012 per inch and 37.8 per centimetre.
    const double xInch = picture.dotsPerMeterX() * 2.54 / 100., yInch = picture.dotsPerMeterY() * 2.54 / 100.;
    const double xCm = picture.dotsPerMeterX() / 100., yCm = picture.dotsPerMeterY() / 100.;
    const double diffInch = qAbs(xInch - qRound(xInch)) + qAbs(yInch - qRound(yInch));
    // The factor 2.54 brings the centimetre error to the inch scale. For 3780 the errors are 0.024
    // against 1.016, so 96 per inch is stored; for 3800, exactly 38 per centimetre, centimetres
    // win. A tie also goes to centimetres.
    const double diffCm = (qAbs(xCm - qRound(xCm)) + qAbs(yCm - qRound(yCm))) * 2.54;
    if (diffInch < diffCm) {
        info.density_unit = 1;
        info.X_density = UINT16(qRound(xInch));
        info.Y_density = UINT16(qRound(yInch));
    } else {
        info.density_unit = 2;
        info.X_density = UINT16((picture.dotsPerMeterX() + 50) / 100);
        info.Y_density = UINT16((picture.dotsPerMeterY() + 50) / 100);
    }
}

} // namespace

bool JpegRowsFit(const QImage& picture)
{
    const QImage::Format f = picture.format();
    return !picture.isNull() && (f == QImage::Format_RGB32 || f == QImage::Format_RGB888 || f == QImage::Format_BGR888)
        && !picture.colorSpace().isValid() && picture.textKeys().isEmpty();
}

bool WriteJpegRows(const QImage& picture, int quality, QIODevice* out, QString* error,
                   const std::function<void(int, int)>& bandRead)
{
    if (!JpegRowsFit(picture)) {
        *error = QStringLiteral("the picture cannot be written as JPEG rows");
        return false;
    }
    J_COLOR_SPACE space = JCS_RGB;
    int components = 3;
    if (picture.format() == QImage::Format_BGR888) {
        space = JCS_EXT_BGR;
    } else if (picture.format() == QImage::Format_RGB32) {
        space = JCS_EXT_BGRX;
        // The fourth byte of each pixel is stepped over as filler, not encoded.
        components = 4;
    }
    jpeg_compress_struct info{};
    JpegDeviceWrite write(out);
    write.SetErrors(info);
    // Nothing below owns memory past a longjmp but what jpeg_destroy_compress frees.
    if (setjmp(write.jump)) {
        // Also reached when jpeg_create_compress itself fails; info was zeroed, and destroying a
        // struct without a memory manager does nothing.
        jpeg_destroy_compress(&info);
        *error = write.Failure();
        return false;
    }
    jpeg_create_compress(&info);
    write.SetDestination(info);
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = components;
    info.in_color_space = space;
    // Needs in_color_space already set, and resets density and quality, so both are set after it.
    jpeg_set_defaults(&info);
    SetJpegRowsDensity(info, picture);
    jpeg_set_quality(&info, quality >= 0 ? std::min(quality, 100) : 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    // A band of rows a call: the rows lie in the picture already.
    constexpr int kBand = 16;
    JSAMPROW rows[kBand];
    while (info.next_scanline < info.image_height) {
        const int first = int(info.next_scanline);
        // The last band may be short: 50 rows go as 16, 16, 16 and 2.
        const int count = std::min<int>(kBand, int(info.image_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(picture.constScanLine(first + i));
        if (bandRead)
            bandRead(first, count);
        // Advances next_scanline, which drives the loop.
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

} // namespace codec
} // namespace zorImage
