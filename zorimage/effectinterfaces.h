// The five layer effects an element can carry (drop shadow, outer and inner glow, outline, bevel
// and emboss): their classes and property interfaces. Each object also answers IImageEffect, through
// which the drawing pipeline runs it and its stored form (class id and settings) is kept.
#pragma once

#include "platform/gdi/gditypes.h"
#include "zorimage/effectproperties.h"
#include "zorimage/imageinterfaces.h"

namespace zorImage {

extern const CLSID CLSID_DropShadowEffect;
extern const CLSID CLSID_OuterGlowEffect;
extern const CLSID CLSID_InnerGlowEffect;
extern const CLSID CLSID_OutlineEffect;
extern const CLSID CLSID_BevelEmbossEffect;

extern const IID IID_IDropShadowEffect;
extern const IID IID_IOuterGlowEffect;
extern const IID IID_IInnerGlowEffect;
extern const IID IID_IOutlineEffect;
extern const IID IID_IBevelEmbossEffect;

// Lengths are in the effect's units (a frame unit code: 2 relative to the element's larger side,
// 3 inches, 4 millimetres, 5 twips); opacity 0..1; angle a fraction of a full turn; colours 0x00BBGGRR.
// Each property is a get and a put, in the rows' order from slot 3 on (effectproperties.h).
#define ORVANTA_EFFECT_INTERFACE_SLOTS(kind, name, member, limit, initial)                             \
    virtual HRESULT get_##name(Effect##kind* value) = 0;                                               \
    virtual HRESULT put_##name(Effect##kind value) = 0;

struct IDropShadowEffect : IUnknown {
    ORVANTA_DROP_SHADOW_PROPERTIES(ORVANTA_EFFECT_INTERFACE_SLOTS)
};

struct IOuterGlowEffect : IUnknown {
    ORVANTA_OUTER_GLOW_PROPERTIES(ORVANTA_EFFECT_INTERFACE_SLOTS)
};

// Source: 0 glows inward from the edge, 1 outward from the centre.
struct IInnerGlowEffect : IUnknown {
    ORVANTA_INNER_GLOW_PROPERTIES(ORVANTA_EFFECT_INTERFACE_SLOTS)
};

struct IOutlineEffect : IUnknown {
    ORVANTA_OUTLINE_PROPERTIES(ORVANTA_EFFECT_INTERFACE_SLOTS)
};

// Style: 0 inner bevel, 1 outer bevel, 2 emboss; technique: 0 smooth, 1 chisel.
struct IBevelEmbossEffect : IUnknown {
    ORVANTA_BEVEL_EMBOSS_PROPERTIES(ORVANTA_EFFECT_INTERFACE_SLOTS)
};

} // namespace zorImage

ORVANTA_DECLARE_IID(zorImage::IDropShadowEffect, zorImage::IID_IDropShadowEffect);
ORVANTA_DECLARE_IID(zorImage::IOuterGlowEffect, zorImage::IID_IOuterGlowEffect);
ORVANTA_DECLARE_IID(zorImage::IInnerGlowEffect, zorImage::IID_IInnerGlowEffect);
ORVANTA_DECLARE_IID(zorImage::IOutlineEffect, zorImage::IID_IOutlineEffect);
ORVANTA_DECLARE_IID(zorImage::IBevelEmbossEffect, zorImage::IID_IBevelEmbossEffect);
