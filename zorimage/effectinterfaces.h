// The five layer effects an element can carry (drop shadow, outer and inner glow, outline, bevel
// and emboss): their classes and property interfaces. Each object also answers IImageEffect, through
// which the drawing pipeline runs it and its stored form (class id and settings) is kept.
#pragma once

#include "platform/gdi/gditypes.h"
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
struct IDropShadowEffect : IUnknown {
    virtual HRESULT get_Opacity(float* value) = 0;                          // 3
    virtual HRESULT put_Opacity(float value) = 0;                           // 4
    virtual HRESULT get_Angle(float* value) = 0;                            // 5
    virtual HRESULT put_Angle(float value) = 0;                             // 6
    virtual HRESULT get_Color(COLORREF* value) = 0;                         // 7
    virtual HRESULT put_Color(COLORREF value) = 0;                          // 8
    virtual HRESULT get_Units(LONG* value) = 0;                             // 9
    virtual HRESULT put_Units(LONG value) = 0;                              // 10
    virtual HRESULT get_Distance(float* value) = 0;                         // 11
    virtual HRESULT put_Distance(float value) = 0;                          // 12
    virtual HRESULT get_Size(float* value) = 0;                             // 13
    virtual HRESULT put_Size(float value) = 0;                              // 14
    virtual HRESULT get_Spread(float* value) = 0;                           // 15
    virtual HRESULT put_Spread(float value) = 0;                            // 16
};

struct IOuterGlowEffect : IUnknown {
    virtual HRESULT get_Opacity(float* value) = 0;                          // 3
    virtual HRESULT put_Opacity(float value) = 0;                           // 4
    virtual HRESULT get_Color(COLORREF* value) = 0;                         // 5
    virtual HRESULT put_Color(COLORREF value) = 0;                          // 6
    virtual HRESULT get_Units(LONG* value) = 0;                             // 7
    virtual HRESULT put_Units(LONG value) = 0;                              // 8
    virtual HRESULT get_Size(float* value) = 0;                             // 9
    virtual HRESULT put_Size(float value) = 0;                              // 10
    virtual HRESULT get_Spread(float* value) = 0;                           // 11
    virtual HRESULT put_Spread(float value) = 0;                            // 12
};

// Source: 0 glows inward from the edge, 1 outward from the centre.
struct IInnerGlowEffect : IUnknown {
    virtual HRESULT get_Opacity(float* value) = 0;                          // 3
    virtual HRESULT put_Opacity(float value) = 0;                           // 4
    virtual HRESULT get_Color(COLORREF* value) = 0;                         // 5
    virtual HRESULT put_Color(COLORREF value) = 0;                          // 6
    virtual HRESULT get_Source(SHORT* value) = 0;                           // 7
    virtual HRESULT put_Source(SHORT value) = 0;                            // 8
    virtual HRESULT get_Units(LONG* value) = 0;                             // 9
    virtual HRESULT put_Units(LONG value) = 0;                              // 10
    virtual HRESULT get_Size(float* value) = 0;                             // 11
    virtual HRESULT put_Size(float value) = 0;                              // 12
    virtual HRESULT get_Choke(float* value) = 0;                            // 13
    virtual HRESULT put_Choke(float value) = 0;                             // 14
};

struct IOutlineEffect : IUnknown {
    virtual HRESULT get_Opacity(float* value) = 0;                          // 3
    virtual HRESULT put_Opacity(float value) = 0;                           // 4
    virtual HRESULT get_Color(COLORREF* value) = 0;                         // 5
    virtual HRESULT put_Color(COLORREF value) = 0;                          // 6
    virtual HRESULT get_Units(LONG* value) = 0;                             // 7
    virtual HRESULT put_Units(LONG value) = 0;                              // 8
    virtual HRESULT get_Size(float* value) = 0;                             // 9
    virtual HRESULT put_Size(float value) = 0;                              // 10
};

// Style: 0 inner bevel, 1 outer bevel, 2 emboss; technique: 0 smooth, 1 chisel.
struct IBevelEmbossEffect : IUnknown {
    virtual HRESULT get_Style(SHORT* value) = 0;                            // 3
    virtual HRESULT put_Style(SHORT value) = 0;                             // 4
    virtual HRESULT get_Opacity(float* value) = 0;                          // 5
    virtual HRESULT put_Opacity(float value) = 0;                           // 6
    virtual HRESULT get_HighlightColor(COLORREF* value) = 0;                // 7
    virtual HRESULT put_HighlightColor(COLORREF value) = 0;                 // 8
    virtual HRESULT get_ShadowColor(COLORREF* value) = 0;                   // 9
    virtual HRESULT put_ShadowColor(COLORREF value) = 0;                    // 10
    virtual HRESULT get_Technique(SHORT* value) = 0;                        // 11
    virtual HRESULT put_Technique(SHORT value) = 0;                         // 12
    virtual HRESULT get_Units(LONG* value) = 0;                             // 13
    virtual HRESULT put_Units(LONG value) = 0;                              // 14
    virtual HRESULT get_Depth(float* value) = 0;                            // 15
    virtual HRESULT put_Depth(float value) = 0;                             // 16
    virtual HRESULT get_Size(float* value) = 0;                             // 17
    virtual HRESULT put_Size(float value) = 0;                              // 18
    virtual HRESULT get_Soften(float* value) = 0;                           // 19
    virtual HRESULT put_Soften(float value) = 0;                            // 20
};

} // namespace zorImage

ORVANTA_DECLARE_IID(zorImage::IDropShadowEffect, zorImage::IID_IDropShadowEffect);
ORVANTA_DECLARE_IID(zorImage::IOuterGlowEffect, zorImage::IID_IOuterGlowEffect);
ORVANTA_DECLARE_IID(zorImage::IInnerGlowEffect, zorImage::IID_IInnerGlowEffect);
ORVANTA_DECLARE_IID(zorImage::IOutlineEffect, zorImage::IID_IOutlineEffect);
ORVANTA_DECLARE_IID(zorImage::IBevelEmbossEffect, zorImage::IID_IBevelEmbossEffect);
