// Saving a rectangle of a device context into a bitmap and putting it back.
#pragma once

#include "platform/gdi/gdibitmap.h"

// The bitmap held before is deleted; false when the memory device context or bitmap cannot be made.
bool SaveDCRectToBitmap(GdiBitmap& bitmap, HDC dc, const RECT& rect);
// Copies the bitmap from (0, 0) into the rectangle; false when no memory device context can be made.
bool RestoreDCRectFromBitmap(const GdiBitmap* bitmap, HDC dc, const RECT& rect);
