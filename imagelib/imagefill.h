// The fill image: its frame painted with one colour or a two-colour fountain, at an opacity
// over what lies beneath.
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "imagelib/itemimage.h"

namespace imagelib {

class CZorFillImage final : public CZorItemImage, public IFillImage {
public:
    enum FillType : LONG { Solid = 0, Fountain = 1 };

    CZorFillImage() = default;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CZorItemImage::QueryInterface(iid, object); }
    ULONG AddRef() override { return CZorImageBase::AddRef(); }
    ULONG Release() override { return CZorImageBase::Release(); }

    QString GetProgID() const override { return QStringLiteral("Quorbis.FillImage"); }
    CLSID GetClassID() const override { return CLSID_FillImage; }
    using CZorItemImage::GetClassID;
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip& clip,
                  LONG flags) override;
    ComPtr<zorImage::IImage> CloneSelf() const override;

    // IFillImage: a setter given a different value stores it and marks the item modified.
    HRESULT put_Opacity(float opacity) override;
    HRESULT get_Opacity(float* opacity) override;
    HRESULT put_FillType(LONG type) override;
    HRESULT get_FillType(LONG* type) override;
    HRESULT put_Angle(float angle) override;
    HRESULT get_Angle(float* angle) override;
    HRESULT SetColors(COLORREF first, COLORREF second) override;
    HRESULT get_Color1(COLORREF* color) override;
    HRESULT get_Color2(COLORREF* color) override;
    HRESULT put_Extra(float extra) override;
    HRESULT get_Extra(float* extra) override;

    // floor(i × j / 255), row i at i × 256.
    static const BYTE* ProductTable();
    // The blend weights of an opacity (clamped to 0 to 1): background N and paint P = 255 − N.
    static void BlendWeights(float opacity, int* background, int* paint);

protected:
    bool AnswersEffectible() const override { return true; }
    HRESULT QueryClassInterface(REFIID iid, void** object) override;
    WORD HeaderSchema() const override { return 0x0100; }
    void WriteClassData(CZorArchive& archive) override;
    std::function<void()> ReadClassData(CZorArchive& archive) override;

private:
    CZorFillImage(const CZorFillImage& from);
    void PaintFountain(HDC dc, const RECT& r, double rotation) const;

    float m_opacity = 1.0f;
    LONG m_fillType = Solid;
    float m_angle = 0.75f;
    COLORREF m_color1 = 0x808080;
    COLORREF m_color2 = 0x404040;
    float m_extra = 0.0f;
};

} // namespace imagelib
