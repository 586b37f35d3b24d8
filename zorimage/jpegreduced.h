// A colour JPEG decoded at a half, a quarter or an eighth of its size by libjpeg's scaled inverse
// DCT, straight into 32-bit rows: the picture a small print of it needs, without the whole decode.
#pragma once

#include <QByteArray>
#include <QImage>

namespace zorImage {
namespace codec {

// The JPEG decoded at 1 / by of its size (by 2, 4 or 8; a side of n pixels gives n / by rounded
// up) as Format_RGB32; null when it is no three-component colour JPEG or does not decode.
QImage DecodeJpegReduced(const QByteArray& data, int by);
// The JPEG decoded whole into 32-bit rows, the pixels Qt's reader gives (its 24-bit rows converted
// to 32 bits) without that pass; null where Qt's reader would give more than pixels (comments,
// which it keeps as texts, an ICC profile, which it keeps as the colour space) or the data is no
// three-component colour JPEG or does not decode: Qt's reader answers those.
QImage DecodeJpegWhole(const QByteArray& data);

} // namespace codec
} // namespace zorImage
