// Engine bitmaps for the document and its back ends: making them, moving pictures between them
// and Qt images, shrinking to a byte budget, turning by an image's processing.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QImage>

class CImageProcessing;

// A new, empty engine bitmap; CMyException E_CANNOT_CREATE_BITMAP when the engine gives none.
ComPtr<zorImage::IBitmap> MakeBitmap();
// The bitmap's picture as a 32-bit Qt image (a null image for an empty or null bitmap).
QImage BitmapToQImage(zorImage::IBitmap* bitmap);
// A new bitmap holding the picture; CMyException when it is beyond the engine's pixel budget.
ComPtr<zorImage::IBitmap> BitmapFromQImage(const QImage& image);
// A 24-bit (or 32-bit with alpha) copy shrunk to fit budget bytes at 3 bytes a pixel (0: no
// limit). Without copyAlways a source that needs no change is answered itself.
ComPtr<zorImage::IBitmap> MakeBitmap24(zorImage::IBitmap* source, int budget, bool copyAlways);
// A bitmap loaded from a file; fitBytes above 0 decodes it scaled to fit that many bytes (JPEG
// scales while decoding). Answers the engine's HRESULT and a null bitmap on failure.
HRESULT LoadBitmapFile(const QString& path, int fitBytes, ComPtr<zorImage::IBitmap>* bitmap);
