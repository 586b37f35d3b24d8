// Engine bitmaps to Qt pictures: the row processor that fills the picture and the conversion.
#pragma once

#include "zorimage/bitmapinterfaces.h"

#include <QImage>

// Fills a 32-bit picture from the rows an engine bitmap hands it; the rows stay the bitmap's.
class CBmpToImage final : public ComObject<zorImage::IBitmapProcess, zorImage::IBitmapProcessRaster> {
public:
    CBmpToImage(int width, int height);

    const QImage& Image() const { return m_image; }

    // IBitmapProcess
    HRESULT get_Name(BSTR* name) override;
    HRESULT GetProperty(SHORT number, VARIANT* value) override;
    HRESULT Begin(LONG width, LONG height) override;
    HRESULT End(HRESULT status) override;
    // IBitmapProcessRaster
    HRESULT GetSkipTop(LONG* rows) override;
    HRESULT GetChannelOrder(zorImage::ChannelOrder* order) override;
    HRESULT GetSkipBottom(LONG* rows) override;
    HRESULT ProcessRow(LONG row, BYTE* data) override;

private:
    QImage m_image;
};

// The bitmap's pixels as a 32-bit ARGB picture; a null picture when the bitmap fails to hand
// them over. Takes over the caller's reference to the bitmap. A null bitmap throws ComError
// E_POINTER; failing size queries throw ComError with the bitmap's error information.
QImage MakeImageFromBitmap(zorImage::IBitmap* bitmap);
