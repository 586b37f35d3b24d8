#include "platform/gdi/opaquepixels.h"

#include "platform/gdi/picturememory.h"

#include <QColorSpace>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#endif

namespace {

// One row between opaque pictures of known byte orders: blue, green, red at B, 1, R of a pixel of
// Size bytes; a 4-byte pixel's fourth byte is opaque.
template <int InB, int InR, int InSize, int OutB, int OutR, int OutSize>
void ConvertOpaquePixelRow(const uchar* a, uchar* b, int width)
{
    for (int i = 0; i < width; ++i, a += InSize, b += OutSize) {
        b[OutB] = a[InB];
        b[1] = a[1];
        b[OutR] = a[InR];
        if (OutSize == 4)
            b[3] = 0xFF;
    }
}

// Four RGB32 pixels (blue, green, red, unused) into twelve BGR888 bytes at a time.
void Rgb32ToBgr888Row(const uchar* a, uchar* b, int width)
{
    int i = 0;
    for (; i + 4 <= width; i += 4, a += 16, b += 12) {
        quint32 w[4];
        std::memcpy(w, a, 16);
        const quint32 o[3] = {(w[0] & 0xFFFFFFu) | (w[1] << 24), ((w[1] >> 8) & 0xFFFFu) | (w[2] << 16),
                              ((w[2] >> 16) & 0xFFu) | (w[3] << 8)};
        std::memcpy(b, o, 12);
    }
    ConvertOpaquePixelRow<0, 2, 4, 0, 2, 3>(a, b, width - i);
}

// Twelve BGR888 bytes into four opaque RGB32 pixels at a time.
void Bgr888ToRgb32Row(const uchar* a, uchar* b, int width)
{
    int i = 0;
    for (; i + 4 <= width; i += 4, a += 12, b += 16) {
        quint32 w[3];
        std::memcpy(w, a, 12);
        const quint32 o[4] = {w[0] | 0xFF000000u, (w[0] >> 24) | (w[1] << 8) | 0xFF000000u,
                              (w[1] >> 16) | (w[2] << 16) | 0xFF000000u, (w[2] >> 8) | 0xFF000000u};
        std::memcpy(b, o, 16);
    }
    ConvertOpaquePixelRow<0, 2, 3, 0, 2, 4>(a, b, width - i);
}

#if defined(__x86_64__) || defined(__i386__)
// Red and blue swapped in 24-bit rows five pixels at a time by SSSE3's byte shuffle. A step reads
// and writes 16 bytes: the 16th, the next pixel's first, is written again by the step after or by
// the plain loop that ends the row.
__attribute__((target("ssse3"))) void SwapRedBlue24RowSsse3(const uchar* a, uchar* b, int width)
{
    const __m128i swap = _mm_setr_epi8(2, 1, 0, 5, 4, 3, 8, 7, 6, 11, 10, 9, 14, 13, 12, 15);
    int i = 0;
    for (; i + 6 <= width; i += 5, a += 15, b += 15)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(b),
                         _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), swap));
    ConvertOpaquePixelRow<0, 2, 3, 2, 0, 3>(a, b, width - i);
}
#endif

// Between BGR888 and RGB888 (the same swap both ways): the shuffle where the processor has it.
OpaqueRowFunction SwapRedBlue24Row()
{
#if defined(__x86_64__) || defined(__i386__)
    static const OpaqueRowFunction row =
        __builtin_cpu_supports("ssse3") ? &SwapRedBlue24RowSsse3 : &ConvertOpaquePixelRow<0, 2, 3, 2, 0, 3>;
    return row;
#else
    return &ConvertOpaquePixelRow<0, 2, 3, 2, 0, 3>;
#endif
}

} // namespace

bool IsOpaqueFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_BGR888 || format == QImage::Format_RGB888;
}

OpaqueRowFunction OpaqueRowConverter(QImage::Format from, QImage::Format to)
{
    using F = QImage::Format;
    if (from == F::Format_RGB32 && to == F::Format_BGR888)
        return &Rgb32ToBgr888Row;
    if (from == F::Format_RGB32 && to == F::Format_RGB888)
        return &ConvertOpaquePixelRow<0, 2, 4, 2, 0, 3>;
    if (from == F::Format_BGR888 && to == F::Format_RGB32)
        return &Bgr888ToRgb32Row;
    if (from == F::Format_RGB888 && to == F::Format_RGB32)
        return &ConvertOpaquePixelRow<2, 0, 3, 0, 2, 4>;
    if ((from == F::Format_BGR888 && to == F::Format_RGB888) || (from == F::Format_RGB888 && to == F::Format_BGR888))
        return SwapRedBlue24Row();
    return nullptr;
}

void CopyOpaqueRows(const QImage& from, const QRect& part, QImage& to, const QPoint& at, OpaqueRowFunction convert)
{
    const int inSize = from.depth() / 8, outSize = to.depth() / 8;
    for (int row = 0; row < part.height(); ++row) {
        const uchar* a = from.constScanLine(part.top() + row) + std::size_t(part.left()) * std::size_t(inSize);
        uchar* b = to.scanLine(at.y() + row) + std::size_t(at.x()) * std::size_t(outSize);
        if (!convert)
            std::memcpy(b, a, std::size_t(part.width()) * std::size_t(outSize));
        else
            convert(a, b, part.width());
    }
}

QImage ConvertOpaquePicture(const QImage& picture, QImage::Format to)
{
    const OpaqueRowFunction convert = OpaqueRowConverter(picture.format(), to);
    if (!convert || picture.isNull())
        return QImage();
    // As QImage lays rows out: each padded to 4 bytes.
    const int depth = to == QImage::Format_RGB32 ? 4 : 3;
    QImage out = NewZeroedPicture(picture.width(), picture.height(), (picture.width() * depth + 3) / 4 * 4, to);
    if (out.isNull())
        return out;
    for (int y = 0; y < picture.height(); ++y)
        convert(picture.constScanLine(y), out.scanLine(y), picture.width());
    out.setDotsPerMeterX(picture.dotsPerMeterX());
    out.setDotsPerMeterY(picture.dotsPerMeterY());
    out.setDevicePixelRatio(picture.devicePixelRatio());
    out.setOffset(picture.offset());
    for (const QString& key : picture.textKeys())
        out.setText(key, picture.text(key));
    out.setColorSpace(picture.colorSpace());
    return out;
}
