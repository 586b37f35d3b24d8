// Test stand-ins for the engine's five layer-effect classes: plain fields behind the property
// interfaces and an IImageEffect that draws nothing and keeps its fields as settings text,
// registered in-process under the engine's class ids.
#pragma once

#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "zorimage/effectinterfaces.h"

#include <QStringList>
#include <vector>

namespace testeffects {

using namespace zorImage;

template <typename Kind, int N> class TestEffect : public ComObject<Kind, IImageEffect> {
public:
    explicit TestEffect(const CLSID& clsid) : m_clsid(clsid) {}

    HRESULT GetClassID(CLSID* clsid) override
    {
        if (!clsid)
            return E_POINTER;
        *clsid = m_clsid;
        return S_OK;
    }
    HRESULT DrawBefore(HDC, const TZorRenderContext*, const RECT*, float, IUnknown*, IBitmap*, LONG) override { return S_OK; }
    HRESULT DrawAfter(HDC, const TZorRenderContext*, const RECT*, float, IUnknown*, IBitmap*, LONG) override { return S_OK; }
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT get_Settings(BSTR* settings) override
    {
        if (!settings)
            return E_POINTER;
        QStringList parts;
        for (double x : v)
            parts << QString::number(x, 'g', 17);
        *settings = SysAllocQString(parts.join(QLatin1Char(' ')));
        return S_OK;
    }
    HRESULT put_Settings(BSTR settings) override
    {
        const QStringList parts = BstrToQString(settings).split(QLatin1Char(' '));
        if (parts.size() != N)
            return E_INVALIDARG;
        for (int i = 0; i < N; ++i)
            v[i] = parts[i].toDouble();
        return S_OK;
    }

    double v[N] = {};
    // How often each property was put, by value index.
    int puts[N] = {};

protected:
    template <typename T> HRESULT Get(T* out, int i) const
    {
        if (!out)
            return E_POINTER;
        *out = T(v[i]);
        return S_OK;
    }
    template <typename T> HRESULT Put(T value, int i)
    {
        v[i] = double(value);
        ++puts[i];
        return S_OK;
    }

private:
    CLSID m_clsid;
};

// Values: opacity, angle, colour, units, distance, size, spread.
class TestDropShadow : public TestEffect<IDropShadowEffect, 7> {
public:
    TestDropShadow() : TestEffect(CLSID_DropShadowEffect) {}
    HRESULT get_Opacity(float* x) override { return Get(x, 0); }
    HRESULT put_Opacity(float x) override { return Put(x, 0); }
    HRESULT get_Angle(float* x) override { return Get(x, 1); }
    HRESULT put_Angle(float x) override { return Put(x, 1); }
    HRESULT get_Color(COLORREF* x) override { return Get(x, 2); }
    HRESULT put_Color(COLORREF x) override { return Put(x, 2); }
    HRESULT get_Units(LONG* x) override { return Get(x, 3); }
    HRESULT put_Units(LONG x) override { return Put(x, 3); }
    HRESULT get_Distance(float* x) override { return Get(x, 4); }
    HRESULT put_Distance(float x) override { return Put(x, 4); }
    HRESULT get_Size(float* x) override { return Get(x, 5); }
    HRESULT put_Size(float x) override { return Put(x, 5); }
    HRESULT get_Spread(float* x) override { return Get(x, 6); }
    HRESULT put_Spread(float x) override { return Put(x, 6); }
};

// Values: opacity, colour, units, size, spread.
class TestOuterGlow : public TestEffect<IOuterGlowEffect, 5> {
public:
    TestOuterGlow() : TestEffect(CLSID_OuterGlowEffect) {}
    HRESULT get_Opacity(float* x) override { return Get(x, 0); }
    HRESULT put_Opacity(float x) override { return Put(x, 0); }
    HRESULT get_Color(COLORREF* x) override { return Get(x, 1); }
    HRESULT put_Color(COLORREF x) override { return Put(x, 1); }
    HRESULT get_Units(LONG* x) override { return Get(x, 2); }
    HRESULT put_Units(LONG x) override { return Put(x, 2); }
    HRESULT get_Size(float* x) override { return Get(x, 3); }
    HRESULT put_Size(float x) override { return Put(x, 3); }
    HRESULT get_Spread(float* x) override { return Get(x, 4); }
    HRESULT put_Spread(float x) override { return Put(x, 4); }
};

// Values: opacity, colour, source, units, size, choke.
class TestInnerGlow : public TestEffect<IInnerGlowEffect, 6> {
public:
    TestInnerGlow() : TestEffect(CLSID_InnerGlowEffect) {}
    HRESULT get_Opacity(float* x) override { return Get(x, 0); }
    HRESULT put_Opacity(float x) override { return Put(x, 0); }
    HRESULT get_Color(COLORREF* x) override { return Get(x, 1); }
    HRESULT put_Color(COLORREF x) override { return Put(x, 1); }
    HRESULT get_Source(SHORT* x) override { return Get(x, 2); }
    HRESULT put_Source(SHORT x) override { return Put(x, 2); }
    HRESULT get_Units(LONG* x) override { return Get(x, 3); }
    HRESULT put_Units(LONG x) override { return Put(x, 3); }
    HRESULT get_Size(float* x) override { return Get(x, 4); }
    HRESULT put_Size(float x) override { return Put(x, 4); }
    HRESULT get_Choke(float* x) override { return Get(x, 5); }
    HRESULT put_Choke(float x) override { return Put(x, 5); }
};

// Values: opacity, colour, units, size.
class TestOutline : public TestEffect<IOutlineEffect, 4> {
public:
    TestOutline() : TestEffect(CLSID_OutlineEffect) {}
    HRESULT get_Opacity(float* x) override { return Get(x, 0); }
    HRESULT put_Opacity(float x) override { return Put(x, 0); }
    HRESULT get_Color(COLORREF* x) override { return Get(x, 1); }
    HRESULT put_Color(COLORREF x) override { return Put(x, 1); }
    HRESULT get_Units(LONG* x) override { return Get(x, 2); }
    HRESULT put_Units(LONG x) override { return Put(x, 2); }
    HRESULT get_Size(float* x) override { return Get(x, 3); }
    HRESULT put_Size(float x) override { return Put(x, 3); }
};

// Values: style, opacity, highlight, shadow, technique, units, depth, size, soften.
class TestBevelEmboss : public TestEffect<IBevelEmbossEffect, 9> {
public:
    TestBevelEmboss() : TestEffect(CLSID_BevelEmbossEffect) {}
    HRESULT get_Style(SHORT* x) override { return Get(x, 0); }
    HRESULT put_Style(SHORT x) override { return Put(x, 0); }
    HRESULT get_Opacity(float* x) override { return Get(x, 1); }
    HRESULT put_Opacity(float x) override { return Put(x, 1); }
    HRESULT get_HighlightColor(COLORREF* x) override { return Get(x, 2); }
    HRESULT put_HighlightColor(COLORREF x) override { return Put(x, 2); }
    HRESULT get_ShadowColor(COLORREF* x) override { return Get(x, 3); }
    HRESULT put_ShadowColor(COLORREF x) override { return Put(x, 3); }
    HRESULT get_Technique(SHORT* x) override { return Get(x, 4); }
    HRESULT put_Technique(SHORT x) override { return Put(x, 4); }
    HRESULT get_Units(LONG* x) override { return Get(x, 5); }
    HRESULT put_Units(LONG x) override { return Put(x, 5); }
    HRESULT get_Depth(float* x) override { return Get(x, 6); }
    HRESULT put_Depth(float x) override { return Put(x, 6); }
    HRESULT get_Size(float* x) override { return Get(x, 7); }
    HRESULT put_Size(float x) override { return Put(x, 7); }
    HRESULT get_Soften(float* x) override { return Get(x, 8); }
    HRESULT put_Soften(float x) override { return Put(x, 8); }
};

// The five classes under the engine's ids, also allowed in stored streams.
inline void RegisterTestEffects()
{
    CoRegisterBuiltinClass(CLSID_DropShadowEffect, BuiltinCreatorOf<TestDropShadow>());
    CoRegisterBuiltinClass(CLSID_OuterGlowEffect, BuiltinCreatorOf<TestOuterGlow>());
    CoRegisterBuiltinClass(CLSID_InnerGlowEffect, BuiltinCreatorOf<TestInnerGlow>());
    CoRegisterBuiltinClass(CLSID_OutlineEffect, BuiltinCreatorOf<TestOutline>());
    CoRegisterBuiltinClass(CLSID_BevelEmbossEffect, BuiltinCreatorOf<TestBevelEmboss>());
    for (const CLSID* clsid : {&CLSID_DropShadowEffect, &CLSID_OuterGlowEffect, &CLSID_InnerGlowEffect, &CLSID_OutlineEffect,
                               &CLSID_BevelEmbossEffect})
        CoAllowStreamClass(*clsid, TRUE);
}

// The classes of the element's effects in their order.
inline std::vector<CLSID> EffectClasses(IImageEffectible* element)
{
    std::vector<CLSID> classes;
    LONG count = 0;
    if (!element || FAILED(element->get_Count(&count)))
        return classes;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> item;
        element->get_Item(i, item.ReleaseAndGetAddressOf());
        ComPtr<IImageEffect> effect = item.As<IImageEffect>();
        CLSID clsid = GUID_NULL;
        if (effect)
            effect->GetClassID(&clsid);
        classes.push_back(clsid);
    }
    return classes;
}

// The element's effect at index as its kind's test object; null when it is another kind.
template <typename Test> Test* EffectAt(IImageEffectible* element, LONG index)
{
    ComPtr<IUnknown> item;
    if (!element || FAILED(element->get_Item(index, item.ReleaseAndGetAddressOf())) || !item)
        return nullptr;
    // The objects are ours: the kind interface is the test class itself.
    return dynamic_cast<Test*>(item.Get());
}

} // namespace testeffects
