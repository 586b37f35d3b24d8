// Uncompressed TIFF files of opaque pictures written strip by strip straight from their rows:
// the bytes Qt's TIFF writer gives for them, without a converted copy of the picture. Into a file,
// each strip starts on its way to the disk as soon as it is written.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;

namespace zorImage {
namespace codec {

// Whether WriteTiffRows takes the picture: 32-bit opaque or 24-bit rows, no colour space or texts.
bool TiffRowsFit(const QImage& picture);
// Writes the picture as an 8-bit RGB TIFF at its resolution into an open device.
bool WriteTiffRows(const QImage& picture, QIODevice* out, QString* error);

} // namespace codec
} // namespace zorImage
