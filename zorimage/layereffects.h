// The five layer effects an element can carry: drop shadow, outer glow and outline drawn under
// the item, inner glow and bevel and emboss drawn over it, each from the item's coverage mask.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/layereffect.h"
#include "zorimage/layereffectobject.h"

namespace zorImage {

// The blurred, offset and spread shape of the item, under it: distance along angle (a fraction of
// a full turn, 0 to the right, a quarter up), spread grows the shape, size blurs it.
class DropShadowEffect final : public LayerEffectObject<IDropShadowEffect, DropShadowEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.DropShadowEffect";
    static const CLSID& ClassId() { return CLSID_DropShadowEffect; }

    HRESULT get_Opacity(float* value) override;
    HRESULT put_Opacity(float value) override;
    HRESULT get_Angle(float* value) override;
    HRESULT put_Angle(float value) override;
    HRESULT get_Color(COLORREF* value) override;
    HRESULT put_Color(COLORREF value) override;
    HRESULT get_Units(LONG* value) override;
    HRESULT put_Units(LONG value) override;
    HRESULT get_Distance(float* value) override;
    HRESULT put_Distance(float value) override;
    HRESULT get_Size(float* value) override;
    HRESULT put_Size(float value) override;
    HRESULT get_Spread(float* value) override;
    HRESULT put_Spread(float value) override;

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io)
    {
        io.Float("Opacity", m_opacity);
        io.Float("Angle", m_angle);
        io.Colour("Color", m_colour);
        io.Units(m_units);
        io.Length("Distance", m_distance, kEffectDistanceShare);
        io.Length("Size", m_size, kEffectSizeShare);
        io.Length("Spread", m_spread, kEffectSizeShare);
    }

private:
    float m_opacity = 0.5f;
    float m_angle = -0.125f;
    COLORREF m_colour = 0x00000000;
    LONG m_units = Inches;
    float m_distance = 0.16f;
    float m_size = 0.16f;
    float m_spread = 0;
};

// The spread and blurred shape of the item around it, under it.
class OuterGlowEffect final : public LayerEffectObject<IOuterGlowEffect, OuterGlowEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.OuterGlowEffect";
    static const CLSID& ClassId() { return CLSID_OuterGlowEffect; }

    HRESULT get_Opacity(float* value) override;
    HRESULT put_Opacity(float value) override;
    HRESULT get_Color(COLORREF* value) override;
    HRESULT put_Color(COLORREF value) override;
    HRESULT get_Units(LONG* value) override;
    HRESULT put_Units(LONG value) override;
    HRESULT get_Size(float* value) override;
    HRESULT put_Size(float value) override;
    HRESULT get_Spread(float* value) override;
    HRESULT put_Spread(float value) override;

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io)
    {
        io.Float("Opacity", m_opacity);
        io.Colour("Color", m_colour);
        io.Units(m_units);
        io.Length("Size", m_size, kEffectSizeShare);
        io.Length("Spread", m_spread, kEffectSizeShare);
    }

private:
    float m_opacity = 0.8f;
    COLORREF m_colour = 0x00E0FFFF;
    LONG m_units = Inches;
    float m_size = 0.16f;
    float m_spread = 0.16f;
};

// A glow inside the item's edge, over it: from the edge inwards (source 0) or from the centre
// out to the edge (source 1); choke makes the glow solid that far in, size blurs it.
class InnerGlowEffect final : public LayerEffectObject<IInnerGlowEffect, InnerGlowEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.InnerGlowEffect";
    static const CLSID& ClassId() { return CLSID_InnerGlowEffect; }

    HRESULT get_Opacity(float* value) override;
    HRESULT put_Opacity(float value) override;
    HRESULT get_Color(COLORREF* value) override;
    HRESULT put_Color(COLORREF value) override;
    HRESULT get_Source(SHORT* value) override;
    HRESULT put_Source(SHORT value) override;
    HRESULT get_Units(LONG* value) override;
    HRESULT put_Units(LONG value) override;
    HRESULT get_Size(float* value) override;
    HRESULT put_Size(float value) override;
    HRESULT get_Choke(float* value) override;
    HRESULT put_Choke(float value) override;

    Pass DrawnIn() const override { return Pass::After; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io)
    {
        io.Float("Opacity", m_opacity);
        io.Colour("Color", m_colour);
        io.Code("Source", m_source, 1);
        io.Units(m_units);
        io.Length("Size", m_size, kEffectSizeShare);
        io.Length("Choke", m_choke, kEffectChokeShare);
    }

private:
    float m_opacity = 0.8f;
    COLORREF m_colour = 0x00E0FFFF;
    SHORT m_source = 0;
    LONG m_units = Inches;
    float m_size = 0.16f;
    float m_choke = 0.16f;
};

// A stroke of size around the item's edge, outside it (drawn under the item).
class OutlineEffect final : public LayerEffectObject<IOutlineEffect, OutlineEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.OutlineEffect";
    static const CLSID& ClassId() { return CLSID_OutlineEffect; }

    HRESULT get_Opacity(float* value) override;
    HRESULT put_Opacity(float value) override;
    HRESULT get_Color(COLORREF* value) override;
    HRESULT put_Color(COLORREF value) override;
    HRESULT get_Units(LONG* value) override;
    HRESULT put_Units(LONG value) override;
    HRESULT get_Size(float* value) override;
    HRESULT put_Size(float value) override;

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io)
    {
        io.Float("Opacity", m_opacity);
        io.Colour("Color", m_colour);
        io.Units(m_units);
        io.Length("Size", m_size, kEffectSizeShare);
    }

private:
    float m_opacity = 1.0f;
    COLORREF m_colour = 0x00E0FFFF;
    LONG m_units = Inches;
    float m_size = 0.16f;
};

// Light from the upper left on a relief made from the item's edge, over it: the slopes facing the
// light take the highlight colour, the others the shadow colour. Style 0 bevels inside the edge,
// 1 outside it, 2 embosses across it; technique 0 rounds the slope, 1 cuts it straight. Depth is
// the relief's height, size its width, soften blurs it.
class BevelEmbossEffect final : public LayerEffectObject<IBevelEmbossEffect, BevelEmbossEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.BevelEmbossEffect";
    static const CLSID& ClassId() { return CLSID_BevelEmbossEffect; }

    enum Style : SHORT { kInnerBevel = 0, kOuterBevel = 1, kEmboss = 2 };
    enum Technique : SHORT { kSmooth = 0, kChisel = 1 };

    HRESULT get_Style(SHORT* value) override;
    HRESULT put_Style(SHORT value) override;
    HRESULT get_Opacity(float* value) override;
    HRESULT put_Opacity(float value) override;
    HRESULT get_HighlightColor(COLORREF* value) override;
    HRESULT put_HighlightColor(COLORREF value) override;
    HRESULT get_ShadowColor(COLORREF* value) override;
    HRESULT put_ShadowColor(COLORREF value) override;
    HRESULT get_Technique(SHORT* value) override;
    HRESULT put_Technique(SHORT value) override;
    HRESULT get_Units(LONG* value) override;
    HRESULT put_Units(LONG value) override;
    HRESULT get_Depth(float* value) override;
    HRESULT put_Depth(float value) override;
    HRESULT get_Size(float* value) override;
    HRESULT put_Size(float value) override;
    HRESULT get_Soften(float* value) override;
    HRESULT put_Soften(float value) override;

    Pass DrawnIn() const override { return Pass::After; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io)
    {
        io.Code("Style", m_style, kEmboss);
        io.Float("Opacity", m_opacity);
        io.Colour("HighlightColor", m_highlight);
        io.Colour("ShadowColor", m_shadow);
        io.Code("Technique", m_technique, kChisel);
        io.Units(m_units);
        io.Float("Depth", m_depth);
        io.Length("Size", m_size, kEffectSizeShare);
        io.Length("Soften", m_soften, kEffectSizeShare);
    }

private:
    SHORT m_style = kInnerBevel;
    float m_opacity = 0.8f;
    COLORREF m_highlight = 0x00FFFFFF;
    COLORREF m_shadow = 0x00000000;
    SHORT m_technique = kSmooth;
    LONG m_units = Inches;
    float m_depth = 0.16f;
    float m_size = 0.16f;
    float m_soften = 0;
};

// Their shared part is made once, in layereffects.cpp.
extern template class LayerEffectObject<IDropShadowEffect, DropShadowEffect>;
extern template class LayerEffectObject<IOuterGlowEffect, OuterGlowEffect>;
extern template class LayerEffectObject<IInnerGlowEffect, InnerGlowEffect>;
extern template class LayerEffectObject<IOutlineEffect, OutlineEffect>;
extern template class LayerEffectObject<IBevelEmbossEffect, BevelEmbossEffect>;

} // namespace zorImage
