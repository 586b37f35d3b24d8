// PICT files: a version 2 picture of one direct-colour bitmap (DirectBitsRect, 8 bits a
// component, rows packed by component with PackBits), behind the 512-byte file header.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QImage;
class QIODevice;

namespace zorImage {
namespace codec {

// QuickDraw coordinates are 16-bit: larger pictures are refused.
constexpr int kPictMaxSide = 32767;

// One run of PackBits bytes: runs of 2 to 128 equal bytes as (1 - n, byte), other bytes as
// (n - 1, bytes...) in groups of at most 128.
QByteArray PackBits(const uchar* data, int size);

// Writes the picture (any depth; written as 24-bit RGB at its resolution) into an open, seekable
// device. rowDone, when set, hears after each row (rows done, all rows) and may answer false to
// stop the write. False with the reason in error.
bool WritePict(const QImage& picture, QIODevice* out, QString* error,
               const std::function<bool(int, int)>& rowDone = nullptr);

} // namespace codec
} // namespace zorImage
