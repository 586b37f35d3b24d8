// The engine's barcode items: a linear barcode (BarcodeImage) and a 2D barcode (Barcode2DImage),
// each a text encoded in a symbology and drawn as bars of one colour through libzint.
#pragma once

#include "zorimage/barcodesymbol.h"
#include "zorimage/imageitem.h"

namespace zorImage {

extern const CLSID CLSID_BarcodeImage;
extern const CLSID CLSID_Barcode2DImage;

// What both share: the text, the symbology and the colour.
class BarcodeContent {
public:
    QString text;
    std::int32_t type = 0;
    COLORREF colour = 0;
};

class BarcodeImage final : public ImageItemOf<IBarcodeImage, IBarcode> {
public:
    BarcodeImage() = default;

    // IBarcodeImage
    HRESULT get_Text(BSTR* text) override;
    HRESULT put_Text(BSTR text) override;
    HRESULT get_Type(LONG* type) override;
    HRESULT put_Type(LONG type) override;
    HRESULT get_Color(COLORREF* colour) override;
    HRESULT put_Color(COLORREF colour) override;
    HRESULT get_CharsPerInch(SHORT* value) override;
    HRESULT put_CharsPerInch(USHORT value) override;
    // IBarcode
    HRESULT get_Alignment(LONG* alignment) override;
    HRESULT put_Alignment(LONG alignment) override;

protected:
    ZORIMAGE_ITEM_HOOKS;
    int RotationSupport() const override { return 6; }
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;

private:
    BarcodeContent m_code;
    USHORT m_charsPerInch = 0; // 0: the symbol fills its frame
    std::int32_t m_alignment = AlignLeft;
};

class Barcode2DImage final : public ImageItemOf<IBarcode2DImage> {
public:
    Barcode2DImage() = default;

    // IBarcode2DImage
    HRESULT get_Text(BSTR* text) override;
    HRESULT put_Text(BSTR text) override;
    HRESULT get_Type(LONG* type) override;
    HRESULT put_Type(LONG type) override;
    HRESULT get_Color(COLORREF* colour) override;
    HRESULT put_Color(COLORREF colour) override;

protected:
    ZORIMAGE_ITEM_HOOKS;
    int RotationSupport() const override { return 6; }
    HRESULT DrawSelf(HDC dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip, LONG flags,
                     IRenderIcmCallback* icm) override;

private:
    BarcodeContent m_code;
};

} // namespace zorImage
