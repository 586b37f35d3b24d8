// JPEG files of opaque pictures encoded by libjpeg-turbo straight from their rows as they lie
// (blue-first 24-bit, red-first 24-bit or 32-bit pixels): the bytes Qt's JPEG writer gives for
// them, without the converted copy of the picture that writer needs for anything but RGB888.
#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QIODevice;

namespace zorImage {
namespace codec {

// Whether WriteJpegRows takes the picture: an opaque 24- or 32-bit layout, no colour space or texts.
bool JpegRowsFit(const QImage& picture);
// Writes the picture as a baseline JFIF at the quality (1 to 100; below 0, Qt's default 75) with
// its resolution, into an open device. bandRead, when given, sees each band of rows (first row,
// count) just before the encoder reads it, so that another reader of the rows finds them in cache.
bool WriteJpegRows(const QImage& picture, int quality, QIODevice* out, QString* error,
                   const std::function<void(int, int)>& bandRead = {});

} // namespace codec
} // namespace zorImage
