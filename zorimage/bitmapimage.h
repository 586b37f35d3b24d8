// The bitmap element: a picture placed in its frame by its placement mode (covering it unless the
// mode says fit or stretch), then by its own scale and offsets, optionally cropped to an aspect
// first, with a mask and an overlay laid beneath.
#pragma once

#include "zorimage/imageitem.h"

class QImage;

namespace zorImage {

class BitmapImage final
    : public ImageItemOf<IBitmapImage, IBitmapImagePlacement, IBitmapImageSampling, IBitmapImageOverlay, IImageMask> {
public:
    // IBitmapImage
    HRESULT get_Bitmap(IBitmap** bitmap) override;
    HRESULT put_Bitmap(IBitmap* bitmap) override;
    // IBitmapImagePlacement
    HRESULT get_OffsetX(double* value) override;
    HRESULT put_OffsetX(double value) override;
    HRESULT get_OffsetY(double* value) override;
    HRESULT put_OffsetY(double value) override;
    HRESULT get_Scale(double* value) override;
    HRESULT put_Scale(double value) override;
    // IBitmapImageSampling
    HRESULT put_AspectX(ULONG value) override;
    HRESULT put_AspectY(ULONG value) override;
    HRESULT put_CropToAspect(LONG on) override;
    // IBitmapImageOverlay
    HRESULT get_Overlay(IBitmap** overlay) override;
    HRESULT put_Overlay(IBitmap* overlay) override;
    // IImageMask
    HRESULT get_Mask(IBitmap** mask) override;
    HRESULT put_Mask(IBitmap* mask) override;

    // The sampling settings (no interface reads them back).
    ULONG AspectX() const { return m_aspectX; }
    ULONG AspectY() const { return m_aspectY; }
    bool CropToAspect() const { return m_crop != 0; }

protected:
    ZORIMAGE_ITEM_HOOKS;
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;

private:
    HRESULT DrawPicture(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, LONG flags, IBitmap* bitmap,
                        IBitmap* mask);
    ComPtr<IBitmap> m_bitmap;
    ComPtr<IBitmap> m_mask;
    ComPtr<IBitmap> m_overlay;
    double m_offsetX = 0;
    double m_offsetY = 0;
    double m_scale = 1;
    ULONG m_aspectX = 0;
    ULONG m_aspectY = 0;
    LONG m_crop = 0;
};

// The picture of an engine bitmap (alpha from its mask), or of any IBitmap through GetDIB.
QImage PictureOfBitmap(IBitmap* bitmap);
// Bitmaps inside item records: a flag, then the bitmap's stored form (lossless).
HRESULT SaveNestedBitmap(ItemWriter& out, IBitmap* bitmap);
HRESULT LoadNestedBitmap(ItemReader& in, ComPtr<IBitmap>& bitmap);

} // namespace zorImage
