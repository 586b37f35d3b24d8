#include "zorimage/jpegreduced.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace zorImage {
namespace codec {

namespace {

struct ReducedErrors {
    jpeg_error_mgr manager{};
    std::jmp_buf jump{};
};

[[noreturn]] void ReducedFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ReducedErrors*>(info->err)->jump, 1);
}

// Damaged data is libjpeg's warning, as Qt's reader takes it: the picture decodes as far as it goes.
void ReducedWarning(j_common_ptr, int) {}

} // namespace

namespace {

// The decode itself: it holds nothing past a longjmp but libjpeg's state, which
// jpeg_destroy_decompress frees; the picture lives in the caller's frame.
bool DecodeInto(const QByteArray& data, int by, QImage* picture, bool onlyPixels = false)
{
    jpeg_decompress_struct info{};
    ReducedErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ReducedFail;
    errors.manager.emit_message = ReducedWarning;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()), static_cast<unsigned long>(data.size()));
    if (onlyPixels) {
        // The markers Qt's reader turns into texts or a colour space: a byte of each kept, only to
        // see whether there are any.
        jpeg_save_markers(&info, JPEG_COM, 1);
        jpeg_save_markers(&info, JPEG_APP0 + 2, 1);
    }
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || info.num_components != 3
        || (info.jpeg_color_space != JCS_YCbCr && info.jpeg_color_space != JCS_RGB) || (onlyPixels && info.marker_list)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.scale_num = 1;
    info.scale_denom = unsigned(by);
    // Blue, green, red and a filler byte of 255: QImage's RGB32 as it lies in memory.
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    *picture = QImage(int(info.output_width), int(info.output_height), QImage::Format_RGB32);
    if (picture->isNull()) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture->scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

QImage DecodeJpegReduced(const QByteArray& data, int by)
{
    if ((by != 2 && by != 4 && by != 8) || data.isEmpty())
        return QImage();
    QImage picture;
    if (!DecodeInto(data, by, &picture))
        return QImage();
    return picture;
}

QImage DecodeJpegWhole(const QByteArray& data)
{
    if (data.size() < 2 || uchar(data[0]) != 0xFF || uchar(data[1]) != 0xD8)
        return QImage();
    QImage picture;
    if (!DecodeInto(data, 1, &picture, true))
        return QImage();
    return picture;
}

} // namespace codec
} // namespace zorImage
