// Rows of opaque pictures converted between RGB32, BGR888 and RGB888 as QImage's conversion does,
// several pixels at a time where the byte orders allow it.
#pragma once

#include <QImage>

using OpaqueRowFunction = void (*)(const uchar* from, uchar* to, int width);

// The row converter from one opaque format to another, or none (also for the same format).
OpaqueRowFunction OpaqueRowConverter(QImage::Format from, QImage::Format to);

bool IsOpaqueFormat(QImage::Format format);

// Moves the part of an opaque picture into another opaque picture with its top left at at, row by
// row, through convert (null where both have the same format); the part must lie inside both.
void CopyOpaqueRows(const QImage& from, const QRect& part, QImage& to, const QPoint& at, OpaqueRowFunction convert);

// The picture in another opaque format with its metadata, as convertToFormat gives it; a null
// picture when either format is not one of the three.
QImage ConvertOpaquePicture(const QImage& picture, QImage::Format to);
