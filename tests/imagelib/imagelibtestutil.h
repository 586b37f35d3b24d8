// Helpers of the image library's tests: a listener counting events, a layer effect class, and
// streams of items.
#pragma once

#include "imagelib/imagecompositeblocksarea.h"
#include "imagelib/module.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "zorimage/engine.h"
#include "zorimage/itemclasses.h"

#include <gtest/gtest.h>

namespace imagelibtest {

using namespace zorImage;
using imagelib::CZorCompositeBlocksAreaImage;

// Supplies what the image library's tests lean on: a blocks area built once the engine classes are
// registered, a listener and an effect that record how they are called, and streams held in byte
// arrays. Advise connects a sink to an item's IImageEvents connection point and returns the cookie
// that Unadvise needs to detach it. Saved and LoadInto turn an item into bytes and back through
// IImagePersistStream. Saved checks its own result, whereas LoadInto returns the HRESULT so that
// callers can also expect a failure.
inline ComPtr<CZorCompositeBlocksAreaImage> NewArea()
{
    static const bool ready = [] {
        RegisterEngineClasses();
        return true;
    }();
    (void)ready;
    return MakeCom<CZorCompositeBlocksAreaImage>();
}

class Listener final : public ComObject<IImageEvents> {
public:
    HRESULT OnImageChanged(IImage* source) override
    {
        ++changed;
        // Kept without a reference: good for comparing identities, but it does not keep the source
        // alive.
        lastSource = source;
        return S_OK;
    }
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override
    {
        ++loaded;
        return S_OK;
    }
    int changed = 0;
    int loaded = 0;
    IImage* lastSource = nullptr;
};

inline DWORD Advise(IUnknown* item, IUnknown* sink)
{
    ComPtr<IConnectionPointContainer> container = ComPtr<IUnknown>(item).As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

inline void Unadvise(IUnknown* item, DWORD cookie)
{
    ComPtr<IConnectionPointContainer> container = ComPtr<IUnknown>(item).As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf());
    point->Unadvise(cookie);
}

// A layer effect that keeps its settings text and counts its passes.
const CLSID CLSID_TestEffect = MakeGuid("{6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C01}");
const CLSID CLSID_OtherTestEffect = MakeGuid("{6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C02}");
// One whose put_Settings always fails.
const CLSID CLSID_RefusingTestEffect = MakeGuid("{6F0E2C11-3C61-4D7B-9A55-2E1F3A9B7C03}");

// The class id is fixed at construction, so this one class can stand behind several registered ids
// and change its behaviour by id.
class TestEffect final : public ComObject<IImageEffect> {
public:
    explicit TestEffect(CLSID clsid = CLSID_TestEffect) : m_clsid(clsid) {}
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = m_clsid;
        return S_OK;
    }
    HRESULT DrawBefore(HDC, const TZorRenderContext*, const RECT*, float, IUnknown*, IBitmap* mask, LONG) override
    {
        ++before;
        // Overwritten by each pass, so it describes the latest DrawBefore only, while the counters
        // add up.
        hadMask = mask != nullptr;
        return S_OK;
    }
    HRESULT DrawAfter(HDC, const TZorRenderContext*, const RECT*, float, IUnknown*, IBitmap*, LONG) override
    {
        ++after;
        return S_OK;
    }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    // Hands out a newly allocated string that the caller has to free.
    HRESULT get_Settings(BSTR* settings) override
    {
        *settings = SysAllocQString(text);
        return S_OK;
    }
    HRESULT put_Settings(BSTR settings) override
    {
        // Refuses before the assignment below, so the earlier text survives a refused call.
        if (m_clsid == CLSID_RefusingTestEffect)
            return E_INVALIDARG;
        text = BstrToQString(settings);
        return S_OK;
    }
    QString text;
    int before = 0;
    int after = 0;
    bool hadMask = false;

private:
    CLSID m_clsid;
};

inline void RegisterTestEffects()
{
    for (const CLSID& clsid : {CLSID_TestEffect, CLSID_OtherTestEffect, CLSID_RefusingTestEffect}) {
        RegisterStreamClass(clsid);
        // The id is captured by value because the factory outlives the loop variable it refers to.
        CoRegisterBuiltinClass(clsid, [clsid](REFIID iid, void** object) {
            auto made = MakeCom<TestEffect>(clsid);
            // The query takes the caller's reference before made drops its own; if the interface
            // is refused, the object dies here.
            return made->QueryInterface(iid, object);
        });
    }
}

// By default the dirty flag is left alone, so a test can compare bytes without disturbing the
// item's state.
inline QByteArray Saved(IUnknown* item, BOOL clearDirty = FALSE)
{
    ComPtr<IImagePersistStream> persist = ComPtr<IUnknown>(item).As<IImagePersistStream>();
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    EXPECT_EQ(persist->Save(stream.Get(), clearDirty), S_OK);
    return MemoryStreamBytes(stream.Get());
}

inline HRESULT LoadInto(IUnknown* item, const QByteArray& bytes)
{
    ComPtr<IImagePersistStream> persist = ComPtr<IUnknown>(item).As<IImagePersistStream>();
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    return persist->Load(stream.Get());
}

// The caller owns the string inside and releases it with VariantClear.
inline VARIANT Text(const QString& text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocQString(text);
    return v;
}

// The last failure's error information names the source: the library's class that failed.
inline void ExpectErrorSource(const QString& wanted)
{
    // GetErrorInfo takes the object off the thread, so one failure can be checked only once.
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BSTR source = nullptr;
    info->GetSource(&source);
    EXPECT_EQ(BstrToQString(source), wanted);
    SysFreeString(source);
}

} // namespace imagelibtest
