// Barcodes read from a picture through libzbar.
#pragma once

#include <QString>

class QImage;

namespace zorImage {

// The text of the first barcode found in the picture (its bytes taken as UTF-8); empty when
// the picture shows none.
QString ReadBarcode(const QImage& picture);

} // namespace zorImage
