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

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    ORVANTA_DROP_SHADOW_PROPERTIES(ORVANTA_EFFECT_ACCESSORS)

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io) { ORVANTA_DROP_SHADOW_PROPERTIES(ORVANTA_EFFECT_FIELD) }

private:
    ORVANTA_DROP_SHADOW_PROPERTIES(ORVANTA_EFFECT_MEMBER)
};

// The spread and blurred shape of the item around it, under it.
class OuterGlowEffect final : public LayerEffectObject<IOuterGlowEffect, OuterGlowEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.OuterGlowEffect";
    static const CLSID& ClassId() { return CLSID_OuterGlowEffect; }

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    ORVANTA_OUTER_GLOW_PROPERTIES(ORVANTA_EFFECT_ACCESSORS)

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io) { ORVANTA_OUTER_GLOW_PROPERTIES(ORVANTA_EFFECT_FIELD) }

private:
    ORVANTA_OUTER_GLOW_PROPERTIES(ORVANTA_EFFECT_MEMBER)
};

// A glow inside the item's edge, over it: from the edge inwards (source 0) or from the centre
// out to the edge (source 1); choke makes the glow solid that far in, size blurs it.
class InnerGlowEffect final : public LayerEffectObject<IInnerGlowEffect, InnerGlowEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.InnerGlowEffect";
    static const CLSID& ClassId() { return CLSID_InnerGlowEffect; }

    Pass DrawnIn() const override { return Pass::After; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    ORVANTA_INNER_GLOW_PROPERTIES(ORVANTA_EFFECT_ACCESSORS)

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io) { ORVANTA_INNER_GLOW_PROPERTIES(ORVANTA_EFFECT_FIELD) }

private:
    ORVANTA_INNER_GLOW_PROPERTIES(ORVANTA_EFFECT_MEMBER)
};

// A stroke of size around the item's edge, outside it (drawn under the item).
class OutlineEffect final : public LayerEffectObject<IOutlineEffect, OutlineEffect> {
public:
    static constexpr const char* kSourceName = "zorImage.OutlineEffect";
    static const CLSID& ClassId() { return CLSID_OutlineEffect; }

    Pass DrawnIn() const override { return Pass::Before; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    ORVANTA_OUTLINE_PROPERTIES(ORVANTA_EFFECT_ACCESSORS)

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io) { ORVANTA_OUTLINE_PROPERTIES(ORVANTA_EFFECT_FIELD) }

private:
    ORVANTA_OUTLINE_PROPERTIES(ORVANTA_EFFECT_MEMBER)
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

    Pass DrawnIn() const override { return Pass::After; }
    QRect Reach(const EffectGeometry& geometry) const override;
    QRect MaskNeeded(const EffectGeometry& geometry, const QRect& area) const override;
    bool Render(HDC dc, const EffectGeometry& geometry, const QImage& mask, const QRect& area) const override;

    ORVANTA_BEVEL_EMBOSS_PROPERTIES(ORVANTA_EFFECT_ACCESSORS)

    // The stored values in their settings text order.
    template <typename Io> void Fields(Io& io) { ORVANTA_BEVEL_EMBOSS_PROPERTIES(ORVANTA_EFFECT_FIELD) }

private:
    ORVANTA_BEVEL_EMBOSS_PROPERTIES(ORVANTA_EFFECT_MEMBER)
};

// Their shared part is made once, in layereffects.cpp.
extern template class LayerEffectObject<IDropShadowEffect, DropShadowEffect>;
extern template class LayerEffectObject<IOuterGlowEffect, OuterGlowEffect>;
extern template class LayerEffectObject<IInnerGlowEffect, InnerGlowEffect>;
extern template class LayerEffectObject<IOutlineEffect, OutlineEffect>;
extern template class LayerEffectObject<IBevelEmbossEffect, BevelEmbossEffect>;

} // namespace zorImage
