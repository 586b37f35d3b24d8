// The five layer effects: properties, stored settings and drawing.
#include "zorimage/layereffects.h"

#include "platform/com/bstr.h"
#include "zorimage/effectraster.h"
#include "zorimage/errors.h"

#include <algorithm>
#include <cmath>

namespace zorImage {

namespace {

const QString kDropShadowSource = QStringLiteral("zorImage.DropShadowEffect");
const QString kOuterGlowSource = QStringLiteral("zorImage.OuterGlowEffect");
const QString kInnerGlowSource = QStringLiteral("zorImage.InnerGlowEffect");
const QString kOutlineSource = QStringLiteral("zorImage.OutlineEffect");
const QString kBevelEmbossSource = QStringLiteral("zorImage.BevelEmbossEffect");

template <typename T> HRESULT GetOfEffect(T* out, T value, REFIID iid, const QString& source)
{
    const HRESULT hr = EffectOut(out, iid, source);
    if (SUCCEEDED(hr))
        *out = value;
    return hr;
}

HRESULT PutFloatOfEffect(float* member, float value, REFIID iid, const QString& source)
{
    const HRESULT hr = CheckEffectNumber(value, iid, source);
    if (SUCCEEDED(hr))
        *member = value;
    return hr;
}

HRESULT PutUnitsOfEffect(LONG* member, LONG value, REFIID iid, const QString& source)
{
    const HRESULT hr = CheckEffectUnits(value, iid, source);
    if (SUCCEEDED(hr))
        *member = value;
    return hr;
}

HRESULT PutCodeOfEffect(SHORT* member, SHORT value, SHORT high, REFIID iid, const QString& source)
{
    const HRESULT hr = CheckEffectCode(value, high, iid, source);
    if (SUCCEEDED(hr))
        *member = value;
    return hr;
}

HRESULT SettingsOutOfEffect(BSTR* settings, const EffectSettingsText& text, const QString& source)
{
    const HRESULT hr = EffectOut(settings, IID_IImageEffect, source);
    if (SUCCEEDED(hr))
        *settings = SysAllocQString(text.Text());
    return hr;
}

HRESULT UnreadSettingsOfEffect(const QString& source)
{
    return ReportFailure(E_INVALIDARG, IID_IImageEffect, source, QStringLiteral("the settings text does not read"));
}

HRESULT ClassOfEffect(CLSID* clsid, REFCLSID value, const QString& source)
{
    return GetOfEffect<CLSID>(clsid, value, IID_IImageEffect, source);
}

// A length in pixels, never below 0.
double LengthOfEffect(const EffectGeometry& g, float length, LONG units)
{
    const double px = g.Pixels(double(length), units);
    return std::isfinite(px) ? std::max(px, 0.0) : 0.0;
}

// The box radius of three passes whose blur spreads over about size pixels.
int BlurRadiusOfEffect(double sizePixels) { return int(std::lround(std::min(sizePixels, 4096.0) / 3)); }

// How far (pixels) a shape grown by spread and blurred with radius reaches beyond the item.
int ShapeMarginOfEffect(double spread, int radius) { return int(std::ceil(std::min(spread, 8192.0))) + 2 + 3 * radius; }

// The item's shape moved by offset, grown by spread and blurred, where the item does not cover
// it, over area.
EffectPlane ShapeOutsideOfEffect(const QImage& mask, const QRect& item, const QRect& area, const QPoint& offset,
                                 double spread, int radius)
{
    const int margin = ShapeMarginOfEffect(spread, radius);
    const QRect source = area.translated(-offset).adjusted(-margin, -margin, margin, margin);
    EffectPlane shape = ItemCoverage(mask, item.topLeft(), source);
    DilatePlane(shape, spread);
    BlurPlane(shape, radius);
    EffectPlane out(area);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        std::uint8_t* row = out.Row(y);
        const std::uint8_t* from = shape.Row(y - offset.y()) + (area.left() - offset.x() - source.left());
        std::copy(from, from + area.width(), row);
    }
    MultiplyPlane(out, ItemCoverage(mask, item.topLeft(), area), true);
    return out;
}

// The relief of a bevel is always softened a little: its distances come from whole pixels, and
// a turned edge would show their steps.
int SoftenRadiusOfEffect(const EffectGeometry& g, float soften, LONG units)
{
    return std::max(BlurRadiusOfEffect(LengthOfEffect(g, soften, units)), 1);
}

double OpacityOfEffect(float opacity) { return std::clamp(double(opacity), 0.0, 1.0); }

QPoint ShadowOffsetOfEffect(const EffectGeometry& g, float distance, float angle, LONG units)
{
    const double turn = 2 * M_PI * double(angle);
    const double dx = g.PixelsX(double(distance), units) * std::cos(turn);
    const double dy = -g.PixelsY(double(distance), units) * std::sin(turn);
    const auto bounded = [](double v) { return int(std::lround(std::isfinite(v) ? std::clamp(v, -65536.0, 65536.0) : 0.0)); };
    return QPoint(bounded(dx), bounded(dy));
}

} // namespace

// Drop shadow.

HRESULT DropShadowEffect::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    AddRef();
    return S_OK;
}

HRESULT DropShadowEffect::get_Opacity(float* v) { return GetOfEffect(v, m_opacity, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Opacity(float v) { return PutFloatOfEffect(&m_opacity, v, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::get_Angle(float* v) { return GetOfEffect(v, m_angle, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Angle(float v) { return PutFloatOfEffect(&m_angle, v, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::get_Color(COLORREF* v) { return GetOfEffect(v, m_colour, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Color(COLORREF v)
{
    m_colour = v;
    return S_OK;
}
HRESULT DropShadowEffect::get_Units(LONG* v) { return GetOfEffect(v, m_units, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Units(LONG v) { return PutUnitsOfEffect(&m_units, v, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::get_Distance(float* v) { return GetOfEffect(v, m_distance, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Distance(float v) { return PutFloatOfEffect(&m_distance, v, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::get_Size(float* v) { return GetOfEffect(v, m_size, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Size(float v) { return PutFloatOfEffect(&m_size, v, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::get_Spread(float* v) { return GetOfEffect(v, m_spread, IID_IDropShadowEffect, kDropShadowSource); }
HRESULT DropShadowEffect::put_Spread(float v) { return PutFloatOfEffect(&m_spread, v, IID_IDropShadowEffect, kDropShadowSource); }

HRESULT DropShadowEffect::GetClassID(CLSID* clsid) { return ClassOfEffect(clsid, CLSID_DropShadowEffect, kDropShadowSource); }

HRESULT DropShadowEffect::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                     IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, kDropShadowSource);
}

HRESULT DropShadowEffect::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                    IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, kDropShadowSource);
}

HRESULT DropShadowEffect::get_Settings(BSTR* settings)
{
    EffectSettingsText text;
    text.AddFloat("Opacity", m_opacity);
    text.AddFloat("Angle", m_angle);
    text.AddColour("Color", m_colour);
    text.AddLong("Units", m_units);
    text.AddFloat("Distance", m_distance);
    text.AddFloat("Size", m_size);
    text.AddFloat("Spread", m_spread);
    return SettingsOutOfEffect(settings, text, kDropShadowSource);
}

HRESULT DropShadowEffect::put_Settings(BSTR settings)
{
    EffectSettingsReader in(BstrToQString(settings));
    float opacity = m_opacity, angle = m_angle, distance = m_distance, size = m_size, spread = m_spread;
    COLORREF colour = m_colour;
    LONG units = m_units;
    in.Float("Opacity", &opacity);
    in.Float("Angle", &angle);
    in.Colour("Color", &colour);
    in.Long("Units", &units, Raw0, Twips);
    in.Float("Distance", &distance);
    in.Float("Size", &size);
    in.Float("Spread", &spread);
    if (!in.Ok())
        return UnreadSettingsOfEffect(kDropShadowSource);
    m_opacity = opacity;
    m_angle = angle;
    m_colour = colour;
    m_units = units;
    m_distance = distance;
    m_size = size;
    m_spread = spread;
    return S_OK;
}

QRect DropShadowEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return g.item.translated(ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin);
}

QRect DropShadowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    if (area.isEmpty())
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return area.translated(-ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin)
           | area;
}

bool DropShadowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane shadow =
        ShapeOutsideOfEffect(mask, g.item, area, ShadowOffsetOfEffect(g, m_distance, m_angle, m_units),
                             LengthOfEffect(g, m_spread, m_units), BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return PaintPlane(dc, shadow, area, m_colour, OpacityOfEffect(m_opacity));
}

// Outer glow.

HRESULT OuterGlowEffect::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    AddRef();
    return S_OK;
}

HRESULT OuterGlowEffect::get_Opacity(float* v) { return GetOfEffect(v, m_opacity, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::put_Opacity(float v) { return PutFloatOfEffect(&m_opacity, v, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::get_Color(COLORREF* v) { return GetOfEffect(v, m_colour, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::put_Color(COLORREF v)
{
    m_colour = v;
    return S_OK;
}
HRESULT OuterGlowEffect::get_Units(LONG* v) { return GetOfEffect(v, m_units, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::put_Units(LONG v) { return PutUnitsOfEffect(&m_units, v, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::get_Size(float* v) { return GetOfEffect(v, m_size, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::put_Size(float v) { return PutFloatOfEffect(&m_size, v, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::get_Spread(float* v) { return GetOfEffect(v, m_spread, IID_IOuterGlowEffect, kOuterGlowSource); }
HRESULT OuterGlowEffect::put_Spread(float v) { return PutFloatOfEffect(&m_spread, v, IID_IOuterGlowEffect, kOuterGlowSource); }

HRESULT OuterGlowEffect::GetClassID(CLSID* clsid) { return ClassOfEffect(clsid, CLSID_OuterGlowEffect, kOuterGlowSource); }

HRESULT OuterGlowEffect::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                    IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, kOuterGlowSource);
}

HRESULT OuterGlowEffect::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                   IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, kOuterGlowSource);
}

HRESULT OuterGlowEffect::get_Settings(BSTR* settings)
{
    EffectSettingsText text;
    text.AddFloat("Opacity", m_opacity);
    text.AddColour("Color", m_colour);
    text.AddLong("Units", m_units);
    text.AddFloat("Size", m_size);
    text.AddFloat("Spread", m_spread);
    return SettingsOutOfEffect(settings, text, kOuterGlowSource);
}

HRESULT OuterGlowEffect::put_Settings(BSTR settings)
{
    EffectSettingsReader in(BstrToQString(settings));
    float opacity = m_opacity, size = m_size, spread = m_spread;
    COLORREF colour = m_colour;
    LONG units = m_units;
    in.Float("Opacity", &opacity);
    in.Colour("Color", &colour);
    in.Long("Units", &units, Raw0, Twips);
    in.Float("Size", &size);
    in.Float("Spread", &spread);
    if (!in.Ok())
        return UnreadSettingsOfEffect(kOuterGlowSource);
    m_opacity = opacity;
    m_colour = colour;
    m_units = units;
    m_size = size;
    m_spread = spread;
    return S_OK;
}

QRect OuterGlowEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect OuterGlowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool OuterGlowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane glow = ShapeOutsideOfEffect(mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_spread, m_units),
                                                  BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return PaintPlane(dc, glow, area, m_colour, OpacityOfEffect(m_opacity));
}

// Inner glow.

HRESULT InnerGlowEffect::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    AddRef();
    return S_OK;
}

HRESULT InnerGlowEffect::get_Opacity(float* v) { return GetOfEffect(v, m_opacity, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Opacity(float v) { return PutFloatOfEffect(&m_opacity, v, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::get_Color(COLORREF* v) { return GetOfEffect(v, m_colour, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Color(COLORREF v)
{
    m_colour = v;
    return S_OK;
}
HRESULT InnerGlowEffect::get_Source(SHORT* v) { return GetOfEffect(v, m_source, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Source(SHORT v) { return PutCodeOfEffect(&m_source, v, 1, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::get_Units(LONG* v) { return GetOfEffect(v, m_units, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Units(LONG v) { return PutUnitsOfEffect(&m_units, v, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::get_Size(float* v) { return GetOfEffect(v, m_size, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Size(float v) { return PutFloatOfEffect(&m_size, v, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::get_Choke(float* v) { return GetOfEffect(v, m_choke, IID_IInnerGlowEffect, kInnerGlowSource); }
HRESULT InnerGlowEffect::put_Choke(float v) { return PutFloatOfEffect(&m_choke, v, IID_IInnerGlowEffect, kInnerGlowSource); }

HRESULT InnerGlowEffect::GetClassID(CLSID* clsid) { return ClassOfEffect(clsid, CLSID_InnerGlowEffect, kInnerGlowSource); }

HRESULT InnerGlowEffect::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                    IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, kInnerGlowSource);
}

HRESULT InnerGlowEffect::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                   IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, kInnerGlowSource);
}

HRESULT InnerGlowEffect::get_Settings(BSTR* settings)
{
    EffectSettingsText text;
    text.AddFloat("Opacity", m_opacity);
    text.AddColour("Color", m_colour);
    text.AddShort("Source", m_source);
    text.AddLong("Units", m_units);
    text.AddFloat("Size", m_size);
    text.AddFloat("Choke", m_choke);
    return SettingsOutOfEffect(settings, text, kInnerGlowSource);
}

HRESULT InnerGlowEffect::put_Settings(BSTR settings)
{
    EffectSettingsReader in(BstrToQString(settings));
    float opacity = m_opacity, size = m_size, choke = m_choke;
    COLORREF colour = m_colour;
    SHORT source = m_source;
    LONG units = m_units;
    in.Float("Opacity", &opacity);
    in.Colour("Color", &colour);
    in.Short("Source", &source, 0, 1);
    in.Long("Units", &units, Raw0, Twips);
    in.Float("Size", &size);
    in.Float("Choke", &choke);
    if (!in.Ok())
        return UnreadSettingsOfEffect(kInnerGlowSource);
    m_opacity = opacity;
    m_colour = colour;
    m_source = source;
    m_units = units;
    m_size = size;
    m_choke = choke;
    return S_OK;
}

QRect InnerGlowEffect::Reach(const EffectGeometry& g) const
{
    return OpacityOfEffect(m_opacity) <= 0 ? QRect() : g.item;
}

QRect InnerGlowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_choke, m_units),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units)));
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool InnerGlowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const double choke = LengthOfEffect(g, m_choke, m_units);
    const int radius = BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units));
    const int margin = ShapeMarginOfEffect(choke, radius);
    // The ground around the item, grown inwards by the choke and blurred: strongest at the edge.
    EffectPlane glow = ItemCoverage(mask, g.item.topLeft(), area.adjusted(-margin, -margin, margin, margin));
    InvertPlane(glow);
    DilatePlane(glow, choke);
    BlurPlane(glow, radius);
    if (m_source == 1)
        InvertPlane(glow);
    EffectPlane inside(area);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const std::uint8_t* from = glow.Row(y) + (area.left() - glow.rect.left());
        std::copy(from, from + area.width(), inside.Row(y));
    }
    MultiplyPlane(inside, ItemCoverage(mask, g.item.topLeft(), area), false);
    return PaintPlane(dc, inside, area, m_colour, OpacityOfEffect(m_opacity));
}

// Outline.

HRESULT OutlineEffect::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    AddRef();
    return S_OK;
}

HRESULT OutlineEffect::get_Opacity(float* v) { return GetOfEffect(v, m_opacity, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::put_Opacity(float v) { return PutFloatOfEffect(&m_opacity, v, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::get_Color(COLORREF* v) { return GetOfEffect(v, m_colour, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::put_Color(COLORREF v)
{
    m_colour = v;
    return S_OK;
}
HRESULT OutlineEffect::get_Units(LONG* v) { return GetOfEffect(v, m_units, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::put_Units(LONG v) { return PutUnitsOfEffect(&m_units, v, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::get_Size(float* v) { return GetOfEffect(v, m_size, IID_IOutlineEffect, kOutlineSource); }
HRESULT OutlineEffect::put_Size(float v) { return PutFloatOfEffect(&m_size, v, IID_IOutlineEffect, kOutlineSource); }

HRESULT OutlineEffect::GetClassID(CLSID* clsid) { return ClassOfEffect(clsid, CLSID_OutlineEffect, kOutlineSource); }

HRESULT OutlineEffect::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                  IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, kOutlineSource);
}

HRESULT OutlineEffect::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                 IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, kOutlineSource);
}

HRESULT OutlineEffect::get_Settings(BSTR* settings)
{
    EffectSettingsText text;
    text.AddFloat("Opacity", m_opacity);
    text.AddColour("Color", m_colour);
    text.AddLong("Units", m_units);
    text.AddFloat("Size", m_size);
    return SettingsOutOfEffect(settings, text, kOutlineSource);
}

HRESULT OutlineEffect::put_Settings(BSTR settings)
{
    EffectSettingsReader in(BstrToQString(settings));
    float opacity = m_opacity, size = m_size;
    COLORREF colour = m_colour;
    LONG units = m_units;
    in.Float("Opacity", &opacity);
    in.Colour("Color", &colour);
    in.Long("Units", &units, Raw0, Twips);
    in.Float("Size", &size);
    if (!in.Ok())
        return UnreadSettingsOfEffect(kOutlineSource);
    m_opacity = opacity;
    m_colour = colour;
    m_units = units;
    m_size = size;
    return S_OK;
}

QRect OutlineEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units), 0);
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect OutlineEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units), 0);
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool OutlineEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane stroke =
        ShapeOutsideOfEffect(mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_size, m_units), 0);
    return PaintPlane(dc, stroke, area, m_colour, OpacityOfEffect(m_opacity));
}

// Bevel and emboss.

HRESULT BevelEmbossEffect::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    AddRef();
    return S_OK;
}

HRESULT BevelEmbossEffect::get_Style(SHORT* v) { return GetOfEffect(v, m_style, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Style(SHORT v)
{
    return PutCodeOfEffect(&m_style, v, kEmboss, IID_IBevelEmbossEffect, kBevelEmbossSource);
}
HRESULT BevelEmbossEffect::get_Opacity(float* v) { return GetOfEffect(v, m_opacity, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Opacity(float v)
{
    return PutFloatOfEffect(&m_opacity, v, IID_IBevelEmbossEffect, kBevelEmbossSource);
}
HRESULT BevelEmbossEffect::get_HighlightColor(COLORREF* v)
{
    return GetOfEffect(v, m_highlight, IID_IBevelEmbossEffect, kBevelEmbossSource);
}
HRESULT BevelEmbossEffect::put_HighlightColor(COLORREF v)
{
    m_highlight = v;
    return S_OK;
}
HRESULT BevelEmbossEffect::get_ShadowColor(COLORREF* v) { return GetOfEffect(v, m_shadow, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_ShadowColor(COLORREF v)
{
    m_shadow = v;
    return S_OK;
}
HRESULT BevelEmbossEffect::get_Technique(SHORT* v)
{
    return GetOfEffect(v, m_technique, IID_IBevelEmbossEffect, kBevelEmbossSource);
}
HRESULT BevelEmbossEffect::put_Technique(SHORT v)
{
    return PutCodeOfEffect(&m_technique, v, kChisel, IID_IBevelEmbossEffect, kBevelEmbossSource);
}
HRESULT BevelEmbossEffect::get_Units(LONG* v) { return GetOfEffect(v, m_units, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Units(LONG v) { return PutUnitsOfEffect(&m_units, v, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::get_Depth(float* v) { return GetOfEffect(v, m_depth, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Depth(float v) { return PutFloatOfEffect(&m_depth, v, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::get_Size(float* v) { return GetOfEffect(v, m_size, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Size(float v) { return PutFloatOfEffect(&m_size, v, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::get_Soften(float* v) { return GetOfEffect(v, m_soften, IID_IBevelEmbossEffect, kBevelEmbossSource); }
HRESULT BevelEmbossEffect::put_Soften(float v) { return PutFloatOfEffect(&m_soften, v, IID_IBevelEmbossEffect, kBevelEmbossSource); }

HRESULT BevelEmbossEffect::GetClassID(CLSID* clsid) { return ClassOfEffect(clsid, CLSID_BevelEmbossEffect, kBevelEmbossSource); }

HRESULT BevelEmbossEffect::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                      IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, kBevelEmbossSource);
}

HRESULT BevelEmbossEffect::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                     IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, kBevelEmbossSource);
}

HRESULT BevelEmbossEffect::get_Settings(BSTR* settings)
{
    EffectSettingsText text;
    text.AddShort("Style", m_style);
    text.AddFloat("Opacity", m_opacity);
    text.AddColour("HighlightColor", m_highlight);
    text.AddColour("ShadowColor", m_shadow);
    text.AddShort("Technique", m_technique);
    text.AddLong("Units", m_units);
    text.AddFloat("Depth", m_depth);
    text.AddFloat("Size", m_size);
    text.AddFloat("Soften", m_soften);
    return SettingsOutOfEffect(settings, text, kBevelEmbossSource);
}

HRESULT BevelEmbossEffect::put_Settings(BSTR settings)
{
    EffectSettingsReader in(BstrToQString(settings));
    SHORT style = m_style, technique = m_technique;
    float opacity = m_opacity, depth = m_depth, size = m_size, soften = m_soften;
    COLORREF highlight = m_highlight, shadow = m_shadow;
    LONG units = m_units;
    in.Short("Style", &style, kInnerBevel, kEmboss);
    in.Float("Opacity", &opacity);
    in.Colour("HighlightColor", &highlight);
    in.Colour("ShadowColor", &shadow);
    in.Short("Technique", &technique, kSmooth, kChisel);
    in.Long("Units", &units, Raw0, Twips);
    in.Float("Depth", &depth);
    in.Float("Size", &size);
    in.Float("Soften", &soften);
    if (!in.Ok())
        return UnreadSettingsOfEffect(kBevelEmbossSource);
    m_style = style;
    m_opacity = opacity;
    m_highlight = highlight;
    m_shadow = shadow;
    m_technique = technique;
    m_units = units;
    m_depth = depth;
    m_size = size;
    m_soften = soften;
    return S_OK;
}

QRect BevelEmbossEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    if (m_style == kInnerBevel)
        return g.item;
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units), SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect BevelEmbossEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const double size = std::max(LengthOfEffect(g, m_size, m_units), 1.0);
    const int margin = ShapeMarginOfEffect(size, SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool BevelEmbossEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const double size = std::max(LengthOfEffect(g, m_size, m_units), 1.0);
    const double depth = g.Pixels(double(m_depth), m_units);
    const int soften = SoftenRadiusOfEffect(g, m_soften, m_units);
    const int margin = ShapeMarginOfEffect(size, soften) + 1;
    const QRect window = area.adjusted(-margin, -margin, margin, margin);
    const EffectPlane cover = ItemCoverage(mask, g.item.topLeft(), window);
    const float cap = float(size + 2);
    const EffectDistances inside = DistanceField(cover, false, cap);
    const EffectDistances outside = DistanceField(cover, true, cap);
    // The relief's height, 0 to 4096, from how far each pixel lies inside or outside the edge.
    const int w = window.width(), h = window.height();
    std::vector<std::uint16_t> relief(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const bool covered = cover.values[i] >= 128;
            const double in = double(inside.values[i]) - 0.5, out = double(outside.values[i]) - 0.5;
            double t = 0;
            if (m_style == kInnerBevel)
                t = covered ? in / size : 0;
            else if (m_style == kOuterBevel)
                t = covered ? 1 : 1 - out / size;
            else
                t = 0.5 + (covered ? in : -out) / size;
            t = std::clamp(t, 0.0, 1.0);
            const double profile = m_technique == kChisel ? t : (1 - std::cos(M_PI * t)) / 2;
            relief[i] = std::uint16_t(std::lround(profile * 4096));
        }
    }
    BlurHeights(relief, w, h, soften);
    // Light from the upper left, thirty degrees above the page.
    const double altitude = M_PI / 6, azimuth = 3 * M_PI / 4;
    const double lx = std::cos(altitude) * std::cos(azimuth), ly = -std::cos(altitude) * std::sin(azimuth);
    const double lz = std::sin(altitude);
    const double opacity = OpacityOfEffect(m_opacity);
    const QRgb light = qRgb(GetRValue(m_highlight), GetGValue(m_highlight), GetBValue(m_highlight)) & 0xFFFFFFu;
    const QRgb dark = qRgb(GetRValue(m_shadow), GetGValue(m_shadow), GetBValue(m_shadow)) & 0xFFFFFFu;
    QImage picture(area.size(), QImage::Format_ARGB32);
    const auto at = [&](int x, int y) { return double(relief[std::size_t(y - window.top()) * w + (x - window.left())]); };
    bool any = false;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y - area.top()));
        for (int x = area.left(); x <= area.right(); ++x) {
            const double gx = (at(x + 1, y - 1) + 2 * at(x + 1, y) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x - 1, y)
                               - at(x - 1, y + 1)) / (8 * 4096.0);
            const double gy = (at(x - 1, y + 1) + 2 * at(x, y + 1) + at(x + 1, y + 1) - at(x - 1, y - 1) - 2 * at(x, y - 1)
                               - at(x + 1, y - 1)) / (8 * 4096.0);
            const double nx = -depth * gx, ny = -depth * gy;
            const double shade = (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1) - lz;
            const double amount = std::clamp(std::fabs(shade) / (1 - lz), 0.0, 1.0);
            const int a = cover.At(x, y);
            const double weight = m_style == kInnerBevel ? a / 255.0 : m_style == kOuterBevel ? (255 - a) / 255.0 : 1.0;
            const unsigned alpha = unsigned(std::lround(amount * weight * opacity * 255));
            any = any || alpha != 0;
            row[x - area.left()] = (alpha << 24) | (shade > 0 ? light : dark);
        }
    }
    return !any || PaintPicture(dc, picture, area);
}

} // namespace zorImage
