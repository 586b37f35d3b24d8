/*
 * Turns an RGB picture into CMYK inks and saves it as an uncompressed TIFF, band by band, so that
 * only one band of converted rows is held in memory. Each band is copied from the picture,
 * converted by the colour transform and written as one strip, after which the caller may stop the
 * run. The output goes through a QSaveFile, so the target path changes only when everything up to
 * the commit has succeeded.
 */
#include "exchange/export/cmyktiffwriter.h"

#include "core/icctransform.h"
#include "zorimage/tiffrows.h"

#include <QImage>
#include <QSaveFile>
#include <QVector>

#include <tiffio.h>

#include <algorithm>

namespace {


// Rows turned and written together: one strip of the file.
constexpr int kBandRows = 64;

} // namespace

CmykTiffWriter::CmykTiffWriter(const IccProfile& source, const IccProfile& output, int intent)
    : m_source(source), m_output(output), m_intent(intent)
{
}

// error is written without a null check on every failing path, so callers must pass a valid
// pointer; it is left untouched on success.
bool CmykTiffWriter::Write(const QString& path, const QImage& source, QString* error,
                           const std::function<bool(int, int)>& rowsDone) const
{
    if (source.isNull()) {
        *error = QStringLiteral("there is no picture to write");
        return false;
    }
    if (!m_output.isCmyk()) {
        *error = QStringLiteral("the output profile is not a CMYK profile");
        return false;
    }
    IccTransform transform(m_source, m_output, m_intent, IccTransform::Rgb8);
    transform.setOutputFormat(IccTransform::Cmyk8);
    if (!transform.isValid()) {
        *error = QStringLiteral("the pictures' colours cannot be turned into the output profile's inks");
        return false;
    }
    // Three bytes per pixel in R, G, B order is the layout the Rgb8 transform reads.
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
        return false;
    }
    TIFF* tiff = zorImage::codec::OpenTiffOnDevice("w", &file);
    if (!tiff) {
        *error = QStringLiteral("%1: the TIFF file cannot be begun").arg(path);
        return false;
    }
    const int width = picture.width(), height = picture.height();
    const QByteArray profile = m_output.bytes();
    // Whole dots per inch, as the resolution was set (dots per metre do not hold them exactly).
    const float xDpi = picture.dotsPerMeterX() > 0 ? float(picture.logicalDpiX()) : 72.0f;
    // Each axis falls back to 72 by itself when it has no resolution. 300 dots per inch is stored
    // as 11811 per metre, which gives 299.9994 back; the logical value is rounded to 300.
    const float yDpi = picture.dotsPerMeterY() > 0 ? float(picture.logicalDpiY()) : 72.0f;
    // The tags must be set before the first strip, since libtiff sizes strips from them. The chain
    // ends at the first tag refused, and the band loop is then skipped.
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height)
        && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4) && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8)
        && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED) && TIFFSetField(tiff, TIFFTAG_INKSET, INKSET_CMYK)
        && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG)
        && TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT)
        && TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE)
        && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kBandRows) && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH)
        && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, xDpi) && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, yDpi)
        && TIFFSetField(tiff, TIFFTAG_ICCPROFILE, uint32_t(profile.size()), profile.constData());
    QVector<uchar> rgb, cmyk;
    bool stopped = false;
    // A height of 150 gives bands at 0, 64 and 128 with 64, 64 and 22 rows, written as strips 0, 1
    // and 2.
    for (int top = 0; ok && top < height; top += kBandRows) {
        const int rows = std::min(kBandRows, height - top);
        rgb.resize(width * 3 * rows);
        cmyk.resize(width * 4 * rows);
        // Rows are copied singly because QImage pads scan lines to four bytes: a width of 5 has 15
        // bytes of pixels in a 16 byte line, and the transform expects none of that padding.
        for (int y = 0; y < rows; ++y)
            std::copy_n(picture.constScanLine(top + y), std::size_t(width) * 3, rgb.data() + std::size_t(width) * 3 * y);
        ok = transform.apply(rgb.constData(), cmyk.data(), std::size_t(width) * rows);
        const tmsize_t bytes = tmsize_t(width) * 4 * rows;
        ok = ok && TIFFWriteEncodedStrip(tiff, uint32_t(top / kBandRows), cmyk.data(), bytes) == bytes;
        // A false answer after the last band also discards the file.
        if (ok && rowsDone && !rowsDone(top + rows, height)) {
            stopped = true;
            ok = false;
        }
    }
    // Flushing first brings out write errors, as TIFFClose returns nothing. The close must still
    // precede the commit, because libtiff uses the device until then.
    ok = ok && TIFFFlush(tiff) == 1;
    TIFFClose(tiff);
    if (ok && file.commit())
        return true;
    file.cancelWriting();
    if (stopped)
        *error = QStringLiteral("the write was stopped");
    else if (file.error() != QFileDevice::NoError)
        *error = QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString());
    else
        *error = QStringLiteral("%1 cannot be written as a CMYK TIFF").arg(path);
    return false;
}
