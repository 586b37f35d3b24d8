// The layer-effect records: defaults by unit code, the engine objects they make and read, and
// the set's reading from and writing to an element.
#include "views/design/designeffects.h"

#include "platform/com/activation.h"
#include "platform/com/errorinfo.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/enginecalls.h"
#include "zorimage/olerun.h"

using namespace zorImage;

namespace {

// Default lengths: L1 for distances and sizes, L2 for spreads and chokes.
float EffectsLengthOne(int units)
{
    return units == 1 ? 0.1f : units == 4 ? 4.0f : 0.16f;
}

float EffectsLengthTwo(int units)
{
    return units == 1 ? 0.2f : units == 4 ? 8.0f : 0.16f;
}

// A new started effect object of the class as its kind interface; a missing kind interface is
// an error, as is any failure of creating or starting it.
template <typename I> ComPtr<I> NewEffectObject(const CLSID& clsid)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    if (FAILED(hr) && hr != E_NOINTERFACE)
        throw ComError(hr);
    ComPtr<I> kind = engine::Query<I>(unknown);
    if (!kind)
        throw ComError(E_POINTER);
    return kind;
}

template <typename I> ComPtr<IImageEffect> EffectOf(const ComPtr<I>& kind)
{
    return engine::Query<IImageEffect>(kind);
}

} // namespace

void CDesignEffects::DropShadow::SetDefaults(int u)
{
    opacity = 0.5f;
    angle = -0.125f;
    color = 0x00000000;
    units = u;
    distance = EffectsLengthOne(u);
    size = EffectsLengthOne(u);
    spread = 0;
}

ComPtr<IImageEffect> CDesignEffects::DropShadow::CreateEffect() const
{
    ComPtr<IDropShadowEffect> e = NewEffectObject<IDropShadowEffect>(CLSID_DropShadowEffect);
    e->put_Opacity(opacity);
    e->put_Angle(angle);
    e->put_Color(color);
    e->put_Units(units);
    e->put_Distance(distance);
    e->put_Size(size);
    e->put_Spread(spread);
    return EffectOf(e);
}

bool CDesignEffects::DropShadow::ReadEffect(IUnknown* effect)
{
    ComPtr<IDropShadowEffect> e = engine::Query<IDropShadowEffect>(effect);
    if (!e)
        return false;
    LONG u = units;
    e->get_Opacity(&opacity);
    e->get_Angle(&angle);
    e->get_Color(&color);
    e->get_Units(&u);
    units = int(u);
    e->get_Distance(&distance);
    e->get_Size(&size);
    e->get_Spread(&spread);
    return true;
}

void CDesignEffects::OuterGlow::SetDefaults(int u)
{
    opacity = 0.8f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
    spread = EffectsLengthTwo(u);
}

ComPtr<IImageEffect> CDesignEffects::OuterGlow::CreateEffect() const
{
    ComPtr<IOuterGlowEffect> e = NewEffectObject<IOuterGlowEffect>(CLSID_OuterGlowEffect);
    e->put_Opacity(opacity);
    e->put_Color(color);
    e->put_Units(units);
    e->put_Size(size);
    e->put_Spread(spread);
    return EffectOf(e);
}

bool CDesignEffects::OuterGlow::ReadEffect(IUnknown* effect)
{
    ComPtr<IOuterGlowEffect> e = engine::Query<IOuterGlowEffect>(effect);
    if (!e)
        return false;
    LONG u = units;
    e->get_Opacity(&opacity);
    e->get_Color(&color);
    e->get_Units(&u);
    units = int(u);
    e->get_Size(&size);
    e->get_Spread(&spread);
    return true;
}

void CDesignEffects::InnerGlow::SetDefaults(int u)
{
    setting = 0;
    opacity = 0.8f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
    choke = EffectsLengthTwo(u);
}

ComPtr<IImageEffect> CDesignEffects::InnerGlow::CreateEffect() const
{
    ComPtr<IInnerGlowEffect> e = NewEffectObject<IInnerGlowEffect>(CLSID_InnerGlowEffect);
    e->put_Opacity(opacity);
    e->put_Color(color);
    e->put_Source(setting);
    e->put_Units(units);
    e->put_Size(size);
    e->put_Choke(choke);
    return EffectOf(e);
}

bool CDesignEffects::InnerGlow::ReadEffect(IUnknown* effect)
{
    ComPtr<IInnerGlowEffect> e = engine::Query<IInnerGlowEffect>(effect);
    if (!e)
        return false;
    LONG u = units;
    e->get_Opacity(&opacity);
    e->get_Color(&color);
    e->get_Source(&setting);
    e->get_Units(&u);
    units = int(u);
    e->get_Size(&size);
    e->get_Choke(&choke);
    return true;
}

void CDesignEffects::Outline::SetDefaults(int u)
{
    opacity = 1.0f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
}

ComPtr<IImageEffect> CDesignEffects::Outline::CreateEffect() const
{
    ComPtr<IOutlineEffect> e = NewEffectObject<IOutlineEffect>(CLSID_OutlineEffect);
    e->put_Opacity(opacity);
    e->put_Color(color);
    e->put_Units(units);
    e->put_Size(size);
    return EffectOf(e);
}

bool CDesignEffects::Outline::ReadEffect(IUnknown* effect)
{
    ComPtr<IOutlineEffect> e = engine::Query<IOutlineEffect>(effect);
    if (!e)
        return false;
    LONG u = units;
    e->get_Opacity(&opacity);
    e->get_Color(&color);
    e->get_Units(&u);
    units = int(u);
    e->get_Size(&size);
    return true;
}

void CDesignEffects::BevelEmboss::SetDefaults(int u)
{
    style = 0;
    opacity = 0.8f;
    highlightColor = 0x00FFFFFF;
    shadowColor = 0x00000000;
    units = u;
    depth = EffectsLengthOne(u);
    size = EffectsLengthOne(u);
    soften = 0;
}

ComPtr<IImageEffect> CDesignEffects::BevelEmboss::CreateEffect() const
{
    ComPtr<IBevelEmbossEffect> e = NewEffectObject<IBevelEmbossEffect>(CLSID_BevelEmbossEffect);
    e->put_Style(style);
    e->put_Opacity(opacity);
    e->put_HighlightColor(highlightColor);
    e->put_ShadowColor(shadowColor);
    e->put_Technique(technique);
    e->put_Units(units);
    e->put_Depth(depth);
    e->put_Size(size);
    e->put_Soften(soften);
    return EffectOf(e);
}

bool CDesignEffects::BevelEmboss::ReadEffect(IUnknown* effect)
{
    ComPtr<IBevelEmbossEffect> e = engine::Query<IBevelEmbossEffect>(effect);
    if (!e)
        return false;
    LONG u = units;
    e->get_Style(&style);
    e->get_Opacity(&opacity);
    e->get_HighlightColor(&highlightColor);
    e->get_ShadowColor(&shadowColor);
    e->get_Technique(&technique);
    e->get_Units(&u);
    units = int(u);
    e->get_Depth(&depth);
    e->get_Size(&size);
    e->get_Soften(&soften);
    return true;
}

CDesignEffects::CDesignEffects(const Frame& f) : frame(f)
{
    for (Effect* effect : Effects())
        effect->SetDefaults(frame.units);
}

std::array<CDesignEffects::Effect*, 5> CDesignEffects::Effects()
{
    return {&dropShadow, &outerGlow, &innerGlow, &outline, &bevelEmboss};
}

std::array<const CDesignEffects::Effect*, 5> CDesignEffects::Effects() const
{
    return {&dropShadow, &outerGlow, &innerGlow, &outline, &bevelEmboss};
}

void CDesignEffects::LoadFrom(IImageEffectible* element)
{
    if (!element)
        return;
    for (Effect* effect : Effects())
        effect->on = false;
    LONG count = 0;
    engine::Check<IImageEffectible>(element->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> item;
        engine::Check<IImageEffectible>(element->get_Item(i, item.ReleaseAndGetAddressOf()));
        for (Effect* effect : Effects()) {
            if (effect->ReadEffect(item.Get())) {
                effect->on = true;
                break;
            }
        }
    }
}

void CDesignEffects::ApplyTo(IImageEffectible* element) const
{
    if (!element)
        return;
    engine::Check<IImageEffectible>(element->Clear());
    for (const Effect* effect : Effects()) {
        if (!effect->on)
            continue;
        ComPtr<IImageEffect> made = effect->CreateEffect();
        if (made)
            engine::Check<IImageEffectible>(element->Add(made.Get()));
    }
}
