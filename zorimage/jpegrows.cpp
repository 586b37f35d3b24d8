#include "zorimage/jpegrows.h"

#include <QColorSpace>
#include <QIODevice>
#include <QtGlobal>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace zorImage {
namespace codec {

namespace {

// The compressed bytes go to the device in 64 KB pieces; a device that takes fewer fails the write.
constexpr std::size_t kJpegRowsChunk = std::size_t(64) << 10;

struct JpegRowsDestination {
    jpeg_destination_mgr manager{};
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer;
    bool failed = false;
};

struct JpegRowsError {
    jpeg_error_mgr manager{};
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

JpegRowsDestination* Destination(j_compress_ptr info) { return reinterpret_cast<JpegRowsDestination*>(info->dest); }

void JpegRowsStart(j_compress_ptr info)
{
    JpegRowsDestination* d = Destination(info);
    d->manager.next_output_byte = d->buffer.data();
    d->manager.free_in_buffer = d->buffer.size();
}

void JpegRowsFlush(JpegRowsDestination* d, std::size_t bytes)
{
    if (bytes == 0 || d->failed)
        return;
    d->failed = d->device->write(reinterpret_cast<const char*>(d->buffer.data()), qint64(bytes)) != qint64(bytes);
}

boolean JpegRowsEmpty(j_compress_ptr info)
{
    JpegRowsDestination* d = Destination(info);
    // The whole buffer is due, whatever free_in_buffer says.
    JpegRowsFlush(d, d->buffer.size());
    d->manager.next_output_byte = d->buffer.data();
    d->manager.free_in_buffer = d->buffer.size();
    return TRUE;
}

void JpegRowsTerm(j_compress_ptr info)
{
    JpegRowsDestination* d = Destination(info);
    JpegRowsFlush(d, d->buffer.size() - d->manager.free_in_buffer);
}

[[noreturn]] void JpegRowsFail(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegRowsError*>(info->err);
    (*info->err->format_message)(info, error->message);
    std::longjmp(error->jump, 1);
}

void JpegRowsSilence(j_common_ptr) {}

// Qt's choice between dots per inch and dots per centimetre, and its rounding of each.
void SetJpegRowsDensity(jpeg_compress_struct& info, const QImage& picture)
{
    const double xInch = picture.dotsPerMeterX() * 2.54 / 100., yInch = picture.dotsPerMeterY() * 2.54 / 100.;
    const double xCm = picture.dotsPerMeterX() / 100., yCm = picture.dotsPerMeterY() / 100.;
    const double diffInch = qAbs(xInch - qRound(xInch)) + qAbs(yInch - qRound(yInch));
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

bool WriteJpegRows(const QImage& picture, int quality, QIODevice* out, QString* error)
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
        components = 4;
    }
    jpeg_compress_struct info{};
    JpegRowsError failure;
    JpegRowsDestination destination;
    destination.device = out;
    destination.buffer.resize(kJpegRowsChunk);
    destination.manager.init_destination = JpegRowsStart;
    destination.manager.empty_output_buffer = JpegRowsEmpty;
    destination.manager.term_destination = JpegRowsTerm;
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegRowsFail;
    failure.manager.output_message = JpegRowsSilence;
    // Nothing below owns memory past a longjmp but what jpeg_destroy_compress frees.
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        *error = QStringLiteral("the picture cannot be encoded as JPEG: %1").arg(QString::fromLatin1(failure.message));
        return false;
    }
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    info.image_width = JDIMENSION(picture.width());
    info.image_height = JDIMENSION(picture.height());
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    SetJpegRowsDensity(info, picture);
    jpeg_set_quality(&info, quality >= 0 ? std::min(quality, 100) : 75, TRUE);
    jpeg_start_compress(&info, TRUE);
    // A band of rows a call: the rows lie in the picture already.
    constexpr int kBand = 16;
    JSAMPROW rows[kBand];
    while (info.next_scanline < info.image_height && !destination.failed) {
        const int first = int(info.next_scanline);
        const int count = std::min<int>(kBand, int(info.image_height) - first);
        for (int i = 0; i < count; ++i)
            rows[i] = const_cast<JSAMPROW>(picture.constScanLine(first + i));
        jpeg_write_scanlines(&info, rows, JDIMENSION(count));
    }
    if (!destination.failed)
        jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    if (destination.failed) {
        *error = QStringLiteral("the JPEG bytes cannot be written: %1").arg(out->errorString());
        return false;
    }
    return true;
}

} // namespace codec
} // namespace zorImage
