// The chroma keyer's class and interfaces: profile texts in and out, the sample operations of the
// keying tool, and the background colour the output road fills turned corners with.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"

extern const CLSID CLSID_Primatte;
extern const IID IID_IPrimatte;
extern const IID IID_IPrimatte2;

// Profiles are the keyer's own texts: callers store and hand back what GetProfile gives.
struct IPrimatte : IUnknown {
    virtual HRESULT PutProfile(BSTR profile) = 0;                                                      // 3
    virtual HRESULT GetProfile(BSTR* profile) = 0;                                                     // 4
    virtual HRESULT AutoCompute(zorImage::IBitmap* bitmap, float first, float second) = 0;             // 5
    virtual HRESULT SetAlgorithm(LONG code) = 0;                                                       // 6
    // An RGB colour (0x00BBGGRR); -1 for the keyer's own solid colour.
    virtual HRESULT SetSpillColor(LONG color) = 0;                                                     // 7
    virtual HRESULT SetSpillComplement() = 0;                                                          // 8
    virtual HRESULT SetSpillDefocus() = 0;                                                             // 9
    // The spill replacement of the loaded profile: 0 complement, 1 solid colour, 2 defocus.
    virtual HRESULT GetSpillMode(LONG* mode) = 0;                                                      // 10
    // The keyed colour and alpha of a sample colour (VT_I4) under three fine-tune adjustments
    // of the loaded profile, which the adjustments then change (GetProfile reads it back).
    virtual HRESULT Evaluate(VARIANT sample, float l, float m, float s, LONG* colour, float* alpha) = 0; // 11
    // The sample operations: sample is a VARIANT holding the sampled pixels (an engine bitmap, a
    // two-dimensional array of VT_I4 or VT_UI4 colours, or one colour).
    virtual HRESULT SelectBackgroundColor(VARIANT sample) = 0;                                         // 12
    virtual HRESULT CleanBackground(VARIANT sample) = 0;                                               // 13
    virtual HRESULT CleanForeground(VARIANT sample) = 0;                                               // 14
    virtual HRESULT SpillSponge(VARIANT sample) = 0;                                                   // 15
    virtual HRESULT MatteSponge(VARIANT sample) = 0;                                                   // 16
    virtual HRESULT SampleOperation7(VARIANT sample) = 0;                                              // 17
    virtual HRESULT SampleOperation8(VARIANT sample) = 0;                                              // 18
    // One step up (plus true) or down.
    virtual HRESULT AdjustSpill(VARIANT sample, VARIANT_BOOL plus) = 0;                                // 19
    virtual HRESULT AdjustMatte(VARIANT sample, VARIANT_BOOL plus) = 0;                                // 20
    virtual HRESULT AdjustDetail(VARIANT sample, VARIANT_BOOL plus) = 0;                               // 21
};

// The output road's view of the keyer: slot 3 loads a profile (PutProfile above) and slot 31
// reports the profile's background colour into a value the caller preset (S_FALSE leaves it when
// the profile has none). Slots 22 to 30 hold no operation.
struct IPrimatte2 : IPrimatte {
    virtual HRESULT Reserved22() = 0;
    virtual HRESULT Reserved23() = 0;
    virtual HRESULT Reserved24() = 0;
    virtual HRESULT Reserved25() = 0;
    virtual HRESULT Reserved26() = 0;
    virtual HRESULT Reserved27() = 0;
    virtual HRESULT Reserved28() = 0;
    virtual HRESULT Reserved29() = 0;
    virtual HRESULT Reserved30() = 0;
    virtual HRESULT GetBackgroundColor(COLORREF* colour) = 0;                                          // 31
};

ORVANTA_DECLARE_IID(IPrimatte, IID_IPrimatte);
ORVANTA_DECLARE_IID(IPrimatte2, IID_IPrimatte2);
