// Picture writers that encode a picture band by band and report each band: JPEG (libjpeg), PNG
// (libpng), BMP and uncompressed TIFF (libtiff). The bitmap's save uses them when its progress is
// asked for, so the rows encoded so far can be told and a stopped save ends between two bands.
#pragma once

#include "zorimage/saveprogress.h"

#include <QString>

class QImage;
class QIODevice;

namespace zorImage {
namespace codec {

// Rows encoded between two reports.
constexpr int kBandRows = 16;

// Baseline JPEG at the quality (1 to 100) and the picture's resolution in its JFIF header; grey
// pictures as one component, the others as RGB (alpha laid on white).
bool WriteJpegBands(const QImage& picture, int quality, QIODevice* out, QString* error, const RowsDone& rowsDone);
// PNG: 1-bit pictures with their two colours, grey as grey, alpha as RGBA, the rest as RGB; the
// resolution in pHYs.
bool WritePngBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone);
// Windows bitmap: 1-bit and grey pictures with their colour table, the rest as 24-bit (alpha
// dropped); rows bottom up as the format keeps them, so the bands are reported in that order.
bool WriteBmpBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone);
// Uncompressed TIFF in strips of kBandRows rows: 1-bit as bilevel, grey as grey, alpha as RGBA with
// unassociated alpha, the rest as RGB.
bool WriteTiffBands(const QImage& picture, QIODevice* out, QString* error, const RowsDone& rowsDone);

} // namespace codec
} // namespace zorImage
