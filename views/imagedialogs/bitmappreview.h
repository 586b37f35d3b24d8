// The pictures of the mask dialogs: an engine bitmap drawn through the display's colour transform
// as sRGB, its pixel size, and the copy of it resampled to a preview rectangle that a click reads
// its colour from.
#pragma once

#include "platform/com/types.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

// The bitmap's width and height; raised as a COM error when the engine refuses.
QSize EngineBitmapSize(zorImage::IBitmap* bitmap);
// The client rectangle less a twentieth of its width and height on each side, and inside it the
// largest rectangle of the bitmap's aspect (the shrunken rectangle for a side of 0).
QRect MaskPreviewRect(const QRect& client, const QSize& picture);
// Draws the whole bitmap into to with the display render device, sRGB as its source.
void DrawBitmapPreview(QPainter& dc, zorImage::IBitmap* bitmap, const QRect& to);
// A copy of the bitmap resampled to size at 24 bits per pixel, as a packed picture; smooth or draft.
QImage ResampledPickPicture(zorImage::IBitmap* bitmap, const QSize& size, bool smooth);
// The same from a copy the caller made, which is resampled in place.
QImage ResampleToPickPicture(zorImage::IBitmap* copy, const QSize& size, bool smooth);
// The colour (0x00BBGGRR) of the picture at (x, y) counted from its top left corner.
COLORREF PickedColour(const QImage& picture, int x, int y);
