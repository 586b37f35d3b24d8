// The engine's chroma keyer ("Primatte"): a profile, the operations that teach it from samples,
// and the answers the keying panel and the output road ask of it.
#pragma once

#include "zorimage/keyprofile.h"
#include "zorimage/primatteinterfaces.h"

namespace zorImage {

// Keeps one key profile as its whole state and offers it through a COM interface. PutProfile and
// GetProfile carry that profile as text, and the sample and adjust calls work on the same object,
// so a call's outcome can depend on the ones before it.
class Primatte final : public ComObject<IPrimatte2> {
public:
    // Refers to the live member, not a copy: it shows later changes and must not outlive this
    // object.
    const KeyProfile& Profile() const { return m_profile; }

    // IPrimatte
    HRESULT PutProfile(BSTR profile) override;
    HRESULT GetProfile(BSTR* profile) override;
    HRESULT AutoCompute(IBitmap* bitmap, float first, float second) override;
    HRESULT SetAlgorithm(LONG code) override;
    HRESULT SetSpillColor(LONG color) override;
    HRESULT SetSpillComplement() override;
    HRESULT SetSpillDefocus() override;
    HRESULT GetSpillMode(LONG* mode) override;
    HRESULT Evaluate(VARIANT sample, float l, float m, float s, LONG* colour, float* alpha) override;
    HRESULT SelectBackgroundColor(VARIANT sample) override;
    HRESULT CleanBackground(VARIANT sample) override;
    HRESULT CleanForeground(VARIANT sample) override;
    HRESULT SpillSponge(VARIANT sample) override;
    HRESULT MatteSponge(VARIANT sample) override;
    HRESULT SampleOperation7(VARIANT sample) override;
    HRESULT SampleOperation8(VARIANT sample) override;
    HRESULT AdjustSpill(VARIANT sample, VARIANT_BOOL plus) override;
    HRESULT AdjustMatte(VARIANT sample, VARIANT_BOOL plus) override;
    HRESULT AdjustDetail(VARIANT sample, VARIANT_BOOL plus) override;
    // IPrimatte2
    HRESULT Reserved22() override;
    // The order of these overrides is free; the interface declarations alone fix the vtable slots.
    HRESULT Reserved23() override;
    HRESULT Reserved24() override;
    HRESULT Reserved25() override;
    HRESULT Reserved26() override;
    HRESULT Reserved27() override;
    HRESULT Reserved28() override;
    HRESULT Reserved29() override;
    HRESULT Reserved30() override;
    HRESULT GetBackgroundColor(COLORREF* colour) override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    // The callable's type is a template parameter, so the body must be visible wherever this is
    // called with a new lambda.
    template <typename F> HRESULT WithSample(const VARIANT& sample, F&& operation);
    KeyProfile m_profile;
};

} // namespace zorImage
