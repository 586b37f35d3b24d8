// The COM side every layer effect shares: class id, draw passes, settings text and the checked
// property accessors, driven by the effect's own id, source name and list of stored fields.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/layereffect.h"

namespace zorImage {

// Derived gives ClassId(), kSourceName and Fields(io), which names its stored values in their
// text order through io.Float, io.Colour, io.Units and io.Code.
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

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

    static const QString& Source();
    template <typename T> static HRESULT Get(T* out, T value);
    static HRESULT PutFloat(float* member, float value);
    static HRESULT PutColour(COLORREF* member, COLORREF value);
    static HRESULT PutUnits(LONG* member, LONG value);
    static HRESULT PutCode(SHORT* member, SHORT value, SHORT high);
};

} // namespace zorImage
