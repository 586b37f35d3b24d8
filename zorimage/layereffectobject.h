// The COM side every layer effect shares: class id, draw passes, settings text and the checked
// property accessors, driven by the effect's own id, source name and list of stored fields.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/layereffect.h"

namespace zorImage {

// Derived gives ClassId(), kSourceName and Fields(io), which names its stored values in their
// text order through io.Float, io.Length, io.Colour, io.Units and io.Code (ORVANTA_EFFECT_FIELD).
template <typename Interface, typename Derived>
class LayerEffectObject : public ComObject<Interface, IImageEffect>, public LayerEffect {
public:
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation, IUnknown* reserved,
                       IBitmap* coverage, LONG flags) override;
    HRESULT DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation, IUnknown* reserved,
                      IBitmap* coverage, LONG flags) override;
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT get_Settings(BSTR* settings) override;
    HRESULT put_Settings(BSTR settings) override;
    bool TakeStoredSettings(const QString& text, QString* kept) override;

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

    static const QString& Source();
    template <typename T> static HRESULT Get(T* out, T value)
    {
        const HRESULT hr = EffectOut(out, InterfaceId<Interface>::get(), Source());
        if (SUCCEEDED(hr))
            *out = value;
        return hr;
    }
    // Every kind takes its row's limit so that one row form serves them all; only a code uses it.
    static HRESULT PutFloat(float* member, float value, double)
    {
        return Checked(member, value, CheckEffectNumber(value, InterfaceId<Interface>::get(), Source()));
    }
    // A length is checked as a number; its share bounds it only where it is drawn.
    static HRESULT PutLength(float* member, float value, double) { return PutFloat(member, value, 0); }
    static HRESULT PutColour(COLORREF* member, COLORREF value, double) { return Checked(member, value, S_OK); }
    static HRESULT PutUnits(LONG* member, LONG value, double)
    {
        return Checked(member, value, CheckEffectUnits(value, InterfaceId<Interface>::get(), Source()));
    }
    static HRESULT PutCode(SHORT* member, SHORT value, SHORT high)
    {
        return Checked(member, value, CheckEffectCode(value, high, InterfaceId<Interface>::get(), Source()));
    }

private:
    template <typename T> static HRESULT Checked(T* member, T value, HRESULT hr)
    {
        if (SUCCEEDED(hr))
            *member = value;
        return hr;
    }
};

// What an effect class makes from its rows (effectproperties.h): the checked accessors, the
// walk over its stored values in their text order, and the members with their initial values.
#define ORVANTA_EFFECT_ACCESSORS(kind, name, member, limit, initial)                                   \
    HRESULT get_##name(Effect##kind* value) override { return Get(value, member); }                    \
    HRESULT put_##name(Effect##kind value) override { return Put##kind(&member, value, limit); }
#define ORVANTA_EFFECT_FIELD(kind, name, member, limit, initial) io.kind(#name, member, limit);
#define ORVANTA_EFFECT_MEMBER(kind, name, member, limit, initial) Effect##kind member = initial;

} // namespace zorImage
