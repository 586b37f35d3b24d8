// Engine bitmaps for the document and its back ends: making them, moving pictures between them
// and Qt images, shrinking to a byte budget, turning by an image's processing.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"

#include <QImage>

class QCryptographicHash;

class CImageProcessing;

struct IStream;

// How draft-size copies are shrunk: the engine's quick resize when set, else its smooth one (the
// ResizeDraftOnly option; the application sets it from its options).
bool& ResizeDraftOnlyOption();

// A new, empty engine bitmap, created and started as every engine object is; CMyException
// E_CANNOT_CREATE_BITMAP when the engine gives none.
ComPtr<zorImage::IBitmap> MakeBitmap();
// The same new bitmap, or null when the engine's object does not offer IBitmap; a failure to
// create or start the object is raised as a COM error.
ComPtr<zorImage::IBitmap> MakeBitmapIfOffered();
// The source within budget bytes at bytesPerPixel (budget 0: no limit), resized to bits per pixel
// (0 keeps the depth) when it must shrink. Without copyAlways a source that need not change is
// answered itself. Never raises: null for a null source and for any failure of the engine.
ComPtr<zorImage::IBitmap> MakeBitmap(zorImage::IBitmap* source, int budget, int bytesPerPixel, int bits, bool copyAlways);
// At 3 bytes a pixel, keeping the depth so that an alpha channel survives; never raises.
ComPtr<zorImage::IBitmap> MakeBitmap24(zorImage::IBitmap* source, int budget, bool copyAlways);
// At 1 byte and 8 bits a pixel (alpha and mask pictures); never raises.
ComPtr<zorImage::IBitmap> MakeBitmap8(zorImage::IBitmap* source, int budget, bool copyAlways);
// A bitmap read from the stream: null for an empty or unreadable stream; CMyException only when no
// bitmap can be created.
ComPtr<zorImage::IBitmap3> LoadImageFromStream(IStream* stream);
// Encodes the bitmap (PNG for quality 0 or a picture with alpha, else JPEG at that quality) through
// a private temporary file and copies the bytes to target; false for a null bitmap and any file or
// stream failure.
bool WriteImageToTempFile(zorImage::IBitmap* bitmap, IStream* target, int quality);
// The bitmap saved in format through a private "~jq" temporary file, whose bytes are copied to
// target in 64 KiB blocks; false for a null bitmap and any file or stream failure.
bool SaveThroughTempFile(zorImage::IBitmap* bitmap, IStream* target, LONG format, LONG bits, LONG option);
// The bitmap's picture as a 32-bit Qt image (a null image for an empty or null bitmap).
QImage BitmapToQImage(zorImage::IBitmap* bitmap);
// A new bitmap holding the picture; CMyException when it is beyond the engine's pixel budget.
ComPtr<zorImage::IBitmap> BitmapFromQImage(const QImage& image);
// A bitmap loaded from a file; fitBytes above 0 decodes it scaled to fit that many bytes (JPEG
// scales while decoding). Answers the engine's HRESULT and a null bitmap on failure.
HRESULT LoadBitmapFile(const QString& path, int fitBytes, ComPtr<zorImage::IBitmap>* bitmap);
// Feeds every row of the image's raster, as the engine hands it over (three bytes a pixel: blue,
// green, red), into digest (an MD5 of its own when null); false without an image or when no row
// arrived.
bool CalcBitmapKey(zorImage::IBitmap* image, QCryptographicHash* digest);
// The 22-character key text of the MD5 of the picture's size and raster (of its PNG form when
// the raster cannot be read); empty for no bitmap. Equal pictures give equal keys.
QString GetBitmapKey(zorImage::IBitmap* image);
// A new vector graphic object of the engine, started; ComError when the engine makes none.
ComPtr<zorImage::IGraphicObject> CreateGraphicObject();
// An engine bitmap element showing the bitmap, as the page items take it.
ComPtr<zorImage::IImage> CreateBitmapImage(zorImage::IBitmap* bitmap);
