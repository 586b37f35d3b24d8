// Zeroed pixel memory for pictures. A large picture's pixels are mapped in memory of their own and
// asked for in huge pages: a page-sized picture is then mapped in a few hundred faults instead of
// tens of thousands. The mappings of the last two freed are kept (up to 64 MB each) for the next
// picture of their size.
#pragma once

#include <QImage>

// A zeroed picture of stride bytes a row (at least width's pixels); null when memory is short.
QImage NewZeroedPicture(int width, int height, int stride, QImage::Format format);
