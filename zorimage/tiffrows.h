// Uncompressed TIFF files of opaque pictures written strip by strip straight from their rows:
// the bytes Qt's TIFF writer gives for them, without a converted copy of the picture. Into a file,
// each strip starts on its way to the disk as soon as it is written.
#pragma once

#include <QImage>
#include <QString>

class QIODevice;
struct tiff;

namespace zorImage {
namespace codec {

// Whether WriteTiffRows takes the picture: 32-bit opaque or 24-bit rows, no colour space or texts.
bool TiffRowsFit(const QImage& picture);
// Writes the picture as an 8-bit RGB TIFF at its resolution into an open device.
bool WriteTiffRows(const QImage& picture, QIODevice* out, QString* error);
// libtiff over an open device, in mode ("w", "wB", ...); a file's strips start on their way to the
// disk as they are written. Null when libtiff refuses; TIFFClose ends it, the device stays open.
struct tiff* OpenTiffOnDevice(const char* mode, QIODevice* device);

} // namespace codec
} // namespace zorImage
