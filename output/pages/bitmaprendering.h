// A composition rendered into a new engine bitmap, and the part of a bitmap a bitmap element's
// placement shows.
#pragma once

#include "document/documentptr.h"
#include "output/pages/render.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"

// A white 24-bit bitmap of the largest size of the image's proportions within width by height
// (or width by height without an image) with the image drawn over it, in the job's colour space
// (sRGB without a document); null when no bitmap can be made.
ComPtr<zorImage::IBitmap> RenderImageToBitmap(const DocumentPtr& document, zorImage::IImage* image, int width, int height);
// The part of the bitmap the placement shows: the bitmap itself for a neutral placement, else a
// copy of that part (flags passed to the copy); null when the part is empty or cannot be copied.
ComPtr<zorImage::IBitmap> CropBitmapToPlacement(zorImage::IBitmap* bitmap, const BitmapPlacement& placement, LONG flags);
// A new 24-bit copy of the bitmap reduced (keeping its proportions) to at most budget pixels;
// null when the engine cannot make the copy. Failed engine calls are raised.
ComPtr<zorImage::IBitmap> ReduceBitmapToBudget(zorImage::IBitmap* bitmap, int budget);
