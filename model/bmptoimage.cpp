// CBmpToImage and MakeImageFromBitmap: engine rows in blue-green-red order into a Qt picture.
#include "model/bmptoimage.h"

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

CBmpToImage::CBmpToImage(int width, int height) : m_image(width, height, QImage::Format_ARGB32)
{
    // Pixels start fully transparent, so whatever the rows do not cover stays at alpha 0, while
    // delivered pixels get alpha 255.
    m_image.fill(0);
}

HRESULT CBmpToImage::get_Name(BSTR* name)
{
    if (!name)
        return E_POINTER;
    *name = SysAllocStringLen(nullptr, 0);
    return S_OK;
}

HRESULT CBmpToImage::GetProperty(SHORT number, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    VariantInit(value);
    // 0: the rows are not handed back; 1: the kind of processor the engine knows this one as.
    if (number == 0 || number == 1) {
        value->vt = VT_I2;
        value->iVal = number == 0 ? 0 : 4;
    }
    return S_OK;
}

HRESULT CBmpToImage::Begin(LONG, LONG) { return S_OK; }
HRESULT CBmpToImage::End(HRESULT) { return S_OK; }

HRESULT CBmpToImage::GetSkipTop(LONG* rows)
{
    if (!rows)
        return E_POINTER;
    *rows = 0;
    return S_OK;
}

HRESULT CBmpToImage::GetChannelOrder(zorImage::ChannelOrder* order)
{
    if (!order)
        return E_POINTER;
    *order = {2, 1, 0};
    return S_OK;
}

HRESULT CBmpToImage::GetSkipBottom(LONG* rows)
{
    if (!rows)
        return E_POINTER;
    *rows = 0;
    return S_OK;
}

HRESULT CBmpToImage::ProcessRow(LONG row, BYTE* data)
{
    if (!data)
        return E_POINTER;
    // scanLine needs a row inside the picture. A picture that could not be allocated has height 0,
    // so each row is refused here.
    if (row < 0 || row >= m_image.height())
        return E_INVALIDARG;
    // The row's byte count leads; a row shorter than the picture fills what it holds.
    const int count = data[0] | (data[1] << 8);
    // Both limits matter: a picture 4 wide with a count of 10 takes 10 / 3 = 3 pixels, and a
    // longer row is cut at the picture's width.
    const int pixels = std::min(m_image.width(), count / 3);
    const BYTE* in = data + 2;
    auto* out = reinterpret_cast<QRgb*>(m_image.scanLine(row));
    for (int x = 0; x < pixels; ++x, in += 3)
        out[x] = 0xFF000000u | (QRgb(in[2]) << 16) | (QRgb(in[1]) << 8) | in[0];
    return S_OK;
}

QImage MakeImageFromBitmap(zorImage::IBitmap* bitmap)
{
    if (!bitmap)
        throw ComError(E_POINTER);
    // Attach takes the reference without adding one, so every way out below, the throw included,
    // releases the bitmap once.
    ComPtr<zorImage::IBitmap> held = ComPtr<zorImage::IBitmap>::Attach(bitmap);
    LONG width = 0, height = 0;
    HRESULT hr = held->get_Width(&width);
    if (SUCCEEDED(hr))
        hr = held->get_Height(&height);
    if (FAILED(hr)) {
        IErrorInfo* info = nullptr;
        // GetErrorInfo hands over the thread's error object and clears it, so it is fetched before
        // any further COM call. Without one, info stays null.
        GetErrorInfo(0, &info);
        throw ComError(hr, info);
    }
    ComPtr<CBmpToImage> processor = MakeCom<CBmpToImage>(int(width), int(height));
    if (FAILED(held->Process(processor.Get(), 1)))
        return QImage();
    // The returned QImage shares the pixel data by reference count, so it remains valid after the
    // processor is released.
    return processor->Image();
}
