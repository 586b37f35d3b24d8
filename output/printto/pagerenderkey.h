// What the page-file targets need of a page: its size in inches, the key of its rendering (equal
// keys mean equal bitmaps) and the rendering itself into a page bitmap.
#pragma once

#include "output/printto/pagecache.h"
#include "zorimage/records.h"

#include <QByteArray>

class CPage;
class RenderDevice;
class CBitmapDC;

struct PageInches {
    double width = 0;
    double height = 0;
};

// The page's size in inches (millimetres / 25.4, twips / 1440); CMyException E_INVALIDARG for a
// page without a length size.
PageInches PageSizeInInches(CPage& page);
// The digest of the page's final composition over the piece (the whole page for null); all zero
// for a page without a final composition, which is never reused.
PageRenderKey GetPageRenderKey(CPage& page, const zorImage::TZorFrame* piece);
// Renders the final part of the page (or the piece, in inches) onto the whole bitmap, as its Create
// left it (a white one is not filled white again).
void RenderPageToBitmap(RenderDevice& device, CPage& page, CBitmapDC& bitmap, const zorImage::TZorFrame* piece);
