// Zeroed pixel memory for pictures. A large picture's pixels are mapped in memory of their own and
// asked for in huge pages: a page-sized picture is then mapped in a few hundred faults instead of
// tens of thousands. While a print run keeps them, the mappings of the last two freed are kept (up
// to 64 MB each) for the next picture of their size, made white where they are freed (a print
// run's writer threads), so that the next white page of that size needs no fill.
#pragma once

#include <QImage>

#include <cstddef>

// A zeroed picture of stride bytes a row (at least width's pixels); null when memory is short.
QImage NewZeroedPicture(int width, int height, int stride, QImage::Format format);
// The same with every byte set to byte (0xFF: a white page in any 8-bit-per-sample layout).
QImage NewFilledPicture(int width, int height, int stride, QImage::Format format, uchar byte);

// Freed mappings are kept only between these, which nest: a print target keeps them for its
// life, and the last end gives them back, so a finished print run leaves no page-sized memory
// behind and the rest of the program never holds any.
void BeginKeepingPictureMemory();
void EndKeepingPictureMemory();
// Gives the kept mappings back now.
void ReleaseKeptPictureMemory();
// The bytes of the mappings kept.
std::size_t KeptPictureMemoryBytes();
