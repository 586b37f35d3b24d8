// The chroma keyer the images view drives: an outside class ("Primatte") reached only through
// activation, its interface, and the one way a keyer is obtained.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

extern const CLSID CLSID_Primatte;
extern const IID IID_IPrimatte;

// Profiles are the keyer's own texts: the view stores and hands back what GetProfile gives.
struct IPrimatte : IUnknown {
    virtual HRESULT PutProfile(BSTR profile) = 0;
    virtual HRESULT GetProfile(BSTR* profile) = 0;
    virtual HRESULT AutoCompute(zorImage::IBitmap* bitmap, float first, float second) = 0;
    virtual HRESULT SetAlgorithm(LONG code) = 0;
    // An RGB colour (0x00BBGGRR); -1 for the keyer's own solid colour.
    virtual HRESULT SetSpillColor(LONG color) = 0;
    virtual HRESULT SetSpillComplement() = 0;
    virtual HRESULT SetSpillDefocus() = 0;
    // The spill replacement of the loaded profile: 0 complement, 1 solid colour, 2 defocus.
    virtual HRESULT GetSpillMode(LONG* mode) = 0;
    // The keyed colour and alpha of a sample colour (VT_I4) under three fine-tune adjustments
    // of the loaded profile, which the adjustments then change (GetProfile reads it back).
    virtual HRESULT Evaluate(VARIANT sample, float l, float m, float s, LONG* colour, float* alpha) = 0;
    // The sample operations: sample is a VARIANT holding the sampled pixels (an engine bitmap).
    virtual HRESULT SelectBackgroundColor(VARIANT sample) = 0;
    virtual HRESULT CleanBackground(VARIANT sample) = 0;
    virtual HRESULT CleanForeground(VARIANT sample) = 0;
    virtual HRESULT SpillSponge(VARIANT sample) = 0;
    virtual HRESULT MatteSponge(VARIANT sample) = 0;
    virtual HRESULT SampleOperation7(VARIANT sample) = 0;
    virtual HRESULT SampleOperation8(VARIANT sample) = 0;
    // One step up (plus true) or down.
    virtual HRESULT AdjustSpill(VARIANT sample, VARIANT_BOOL plus) = 0;
    virtual HRESULT AdjustMatte(VARIANT sample, VARIANT_BOOL plus) = 0;
    virtual HRESULT AdjustDetail(VARIANT sample, VARIANT_BOOL plus) = 0;
};
ORVANTA_DECLARE_IID(IPrimatte, IID_IPrimatte);

// A new keyer: the class made for IUnknown in any server context, then asked for IPrimatte;
// null when either step fails (callers then change nothing and say nothing).
ComPtr<IPrimatte> CreatePrimatte();
