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

// Each record's values with the engine property that holds each, in the order they are set and read.
template <typename Record> struct RecordFields;

template <> struct RecordFields<CDesignEffects::DropShadow> {
    using Interface = IDropShadowEffect;
    static const CLSID& Class() { return CLSID_DropShadowEffect; }
    template <typename R, typename Io> static void Visit(R& r, Io& io)
    {
        io(r.opacity, &Interface::put_Opacity, &Interface::get_Opacity);
        io(r.angle, &Interface::put_Angle, &Interface::get_Angle);
        io(r.color, &Interface::put_Color, &Interface::get_Color);
        io(r.units, &Interface::put_Units, &Interface::get_Units);
        io(r.distance, &Interface::put_Distance, &Interface::get_Distance);
        io(r.size, &Interface::put_Size, &Interface::get_Size);
        io(r.spread, &Interface::put_Spread, &Interface::get_Spread);
    }
};

template <> struct RecordFields<CDesignEffects::OuterGlow> {
    using Interface = IOuterGlowEffect;
    static const CLSID& Class() { return CLSID_OuterGlowEffect; }
    template <typename R, typename Io> static void Visit(R& r, Io& io)
    {
        io(r.opacity, &Interface::put_Opacity, &Interface::get_Opacity);
        io(r.color, &Interface::put_Color, &Interface::get_Color);
        io(r.units, &Interface::put_Units, &Interface::get_Units);
        io(r.size, &Interface::put_Size, &Interface::get_Size);
        io(r.spread, &Interface::put_Spread, &Interface::get_Spread);
    }
};

template <> struct RecordFields<CDesignEffects::InnerGlow> {
    using Interface = IInnerGlowEffect;
    static const CLSID& Class() { return CLSID_InnerGlowEffect; }
    template <typename R, typename Io> static void Visit(R& r, Io& io)
    {
        io(r.opacity, &Interface::put_Opacity, &Interface::get_Opacity);
        io(r.color, &Interface::put_Color, &Interface::get_Color);
        io(r.setting, &Interface::put_Source, &Interface::get_Source);
        io(r.units, &Interface::put_Units, &Interface::get_Units);
        io(r.size, &Interface::put_Size, &Interface::get_Size);
        io(r.choke, &Interface::put_Choke, &Interface::get_Choke);
    }
};

template <> struct RecordFields<CDesignEffects::Outline> {
    using Interface = IOutlineEffect;
    static const CLSID& Class() { return CLSID_OutlineEffect; }
    template <typename R, typename Io> static void Visit(R& r, Io& io)
    {
        io(r.opacity, &Interface::put_Opacity, &Interface::get_Opacity);
        io(r.color, &Interface::put_Color, &Interface::get_Color);
        io(r.units, &Interface::put_Units, &Interface::get_Units);
        io(r.size, &Interface::put_Size, &Interface::get_Size);
    }
};

template <> struct RecordFields<CDesignEffects::BevelEmboss> {
    using Interface = IBevelEmbossEffect;
    static const CLSID& Class() { return CLSID_BevelEmbossEffect; }
    template <typename R, typename Io> static void Visit(R& r, Io& io)
    {
        io(r.style, &Interface::put_Style, &Interface::get_Style);
        io(r.opacity, &Interface::put_Opacity, &Interface::get_Opacity);
        io(r.highlightColor, &Interface::put_HighlightColor, &Interface::get_HighlightColor);
        io(r.shadowColor, &Interface::put_ShadowColor, &Interface::get_ShadowColor);
        io(r.technique, &Interface::put_Technique, &Interface::get_Technique);
        io(r.units, &Interface::put_Units, &Interface::get_Units);
        io(r.depth, &Interface::put_Depth, &Interface::get_Depth);
        io(r.size, &Interface::put_Size, &Interface::get_Size);
        io(r.soften, &Interface::put_Soften, &Interface::get_Soften);
    }
};

// Sets an effect object's properties from a record's values.
template <typename I> struct RecordPutter {
    I* effect;
    template <typename T, typename V, typename Getter> void operator()(const T& field, HRESULT (I::*put)(V), Getter)
    {
        (effect->*put)(V(field));
    }
};

// Reads an effect object's properties into a record; a value the object does not give stays.
template <typename I> struct RecordGetter {
    I* effect;
    template <typename T, typename Putter, typename V> void operator()(T& field, Putter, HRESULT (I::*get)(V*))
    {
        V value = V(field);
        (effect->*get)(&value);
        field = T(value);
    }
};

template <typename Record> ComPtr<IImageEffect> CreateRecordEffect(const Record& record)
{
    using Fields = RecordFields<Record>;
    ComPtr<typename Fields::Interface> e = NewEffectObject<typename Fields::Interface>(Fields::Class());
    RecordPutter<typename Fields::Interface> io{e.Get()};
    Fields::Visit(record, io);
    return EffectOf(e);
}

template <typename Record> bool ReadRecordEffect(Record& record, IUnknown* effect)
{
    using Fields = RecordFields<Record>;
    ComPtr<typename Fields::Interface> e = engine::Query<typename Fields::Interface>(effect);
    if (!e)
        return false;
    RecordGetter<typename Fields::Interface> io{e.Get()};
    Fields::Visit(record, io);
    return true;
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

ComPtr<IImageEffect> CDesignEffects::DropShadow::CreateEffect() const { return CreateRecordEffect(*this); }

bool CDesignEffects::DropShadow::ReadEffect(IUnknown* effect) { return ReadRecordEffect(*this, effect); }

void CDesignEffects::OuterGlow::SetDefaults(int u)
{
    opacity = 0.8f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
    spread = EffectsLengthTwo(u);
}

ComPtr<IImageEffect> CDesignEffects::OuterGlow::CreateEffect() const { return CreateRecordEffect(*this); }

bool CDesignEffects::OuterGlow::ReadEffect(IUnknown* effect) { return ReadRecordEffect(*this, effect); }

void CDesignEffects::InnerGlow::SetDefaults(int u)
{
    setting = 0;
    opacity = 0.8f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
    choke = EffectsLengthTwo(u);
}

ComPtr<IImageEffect> CDesignEffects::InnerGlow::CreateEffect() const { return CreateRecordEffect(*this); }

bool CDesignEffects::InnerGlow::ReadEffect(IUnknown* effect) { return ReadRecordEffect(*this, effect); }

void CDesignEffects::Outline::SetDefaults(int u)
{
    opacity = 1.0f;
    color = 0x00E0FFFF;
    units = u;
    size = EffectsLengthOne(u);
}

ComPtr<IImageEffect> CDesignEffects::Outline::CreateEffect() const { return CreateRecordEffect(*this); }

bool CDesignEffects::Outline::ReadEffect(IUnknown* effect) { return ReadRecordEffect(*this, effect); }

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

ComPtr<IImageEffect> CDesignEffects::BevelEmboss::CreateEffect() const { return CreateRecordEffect(*this); }

bool CDesignEffects::BevelEmboss::ReadEffect(IUnknown* effect) { return ReadRecordEffect(*this, effect); }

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
