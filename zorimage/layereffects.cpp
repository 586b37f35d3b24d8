// The five layer effects: properties, stored settings and drawing.
#include "zorimage/layereffects.h"

#include "platform/com/bstr.h"
#include "zorimage/effectraster.h"
#include "zorimage/errors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace zorImage {

namespace {

// Writes the stored values as settings text.
struct SettingsWriterOfEffect {
    EffectSettingsText text;
    void Float(const char* name, float& value, double) { text.AddFloat(name, value); }
    void Length(const char* name, float& value, double) { text.AddFloat(name, value); }
    void Colour(const char* name, COLORREF& value, double) { text.AddColour(name, value); }
    void Units(const char* name, LONG& value, double) { text.AddLong(name, value); }
    void Code(const char* name, SHORT& value, SHORT) { text.AddShort(name, value); }
};

// Reads settings text into copies and keeps, for each value, how to store it: nothing is stored
// unless every named value reads.
class SettingsReaderOfEffect {
public:
    explicit SettingsReaderOfEffect(const QString& text, bool keepLong = false) : m_in(text)
    {
        if (keepLong)
            m_in.KeepLongLengths();
    }
    bool Ok() const { return m_in.Ok(); }
    const QString& Kept() const { return m_in.Kept(); }
    const QString& Error() const { return m_in.Error(); }
    void Float(const char* name, float& value, double) { Stage(value, [&](float* v) { m_in.Float(name, v); }); }
    // Lengths follow the units in every effect's fields, so they are checked in the units read.
    void Length(const char* name, float& value, double share)
    {
        Stage(value, [&](float* v) { m_in.Length(name, v, m_units, share); });
    }
    void Colour(const char* name, COLORREF& value, double) { Stage(value, [&](COLORREF* v) { m_in.Colour(name, v); }); }
    void Units(const char* name, LONG& value, double)
    {
        Stage(value, [&](LONG* v) {
            m_in.Long(name, v, Raw0, Twips);
            m_units = *v;
        });
    }
    void Code(const char* name, SHORT& value, SHORT high) { Stage(value, [&](SHORT* v) { m_in.Short(name, v, 0, high); }); }
    void Commit() const
    {
        for (const std::function<void()>& store : m_stores)
            store();
    }

private:
    template <typename T, typename Read> void Stage(T& member, Read read)
    {
        T value = member;
        read(&value);
        m_stores.push_back([&member, value] { member = value; });
    }

    EffectSettingsReader m_in;
    LONG m_units = Inches;
    std::vector<std::function<void()>> m_stores;
};

// A length in pixels, never below 0 and never past half the element's larger side (its share
// when that is larger, as for the distance): the designer's defaults and typed lengths lie past the
// sliders' shares and draw as stored, while what the drawing holds stays of the element's own size.
double LengthOfEffect(const EffectGeometry& g, float length, LONG units, double share)
{
    constexpr double kLongestDrawnShare = 0.5;
    const double px = g.Pixels(double(length), units);
    return std::isfinite(px) ? std::clamp(px, 0.0, std::max(share, kLongestDrawnShare) * g.largerSide) : 0.0;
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
    return std::max(BlurRadiusOfEffect(LengthOfEffect(g, soften, units, kEffectSizeShare)), 1);
}

double OpacityOfEffect(float opacity) { return std::clamp(double(opacity), 0.0, 1.0); }

QPoint ShadowOffsetOfEffect(const EffectGeometry& g, float distance, float angle, LONG units)
{
    const double turn = 2 * M_PI * double(angle);
    const double dx = g.PixelsX(double(distance), units) * std::cos(turn);
    const double dy = -g.PixelsY(double(distance), units) * std::sin(turn);
    const double reach = kEffectDistanceShare * g.largerSide;
    const auto bounded = [reach](double v) { return int(std::lround(std::isfinite(v) ? std::clamp(v, -reach, reach) : 0.0)); };
    return QPoint(bounded(dx), bounded(dy));
}

} // namespace

template <typename I, typename D> const QString& LayerEffectObject<I, D>::Source()
{
    static const QString source = QString::fromLatin1(D::kSourceName);
    return source;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::QueryOtherInterface(REFIID iid, void** object)
{
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    this->AddRef();
    return S_OK;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::GetClassID(CLSID* clsid)
{
    const HRESULT hr = EffectOut(clsid, IID_IImageEffect, Source());
    if (SUCCEEDED(hr))
        *clsid = D::ClassId();
    return hr;
}

template <typename I, typename D>
HRESULT LayerEffectObject<I, D>::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                            IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::Before, dc, context, device, rotation, coverage, IID_IImageEffect, Source());
}

template <typename I, typename D>
HRESULT LayerEffectObject<I, D>::DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                           IUnknown*, IBitmap* coverage, LONG)
{
    return DrawPass(Pass::After, dc, context, device, rotation, coverage, IID_IImageEffect, Source());
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::get_Settings(BSTR* settings)
{
    SettingsWriterOfEffect writer;
    static_cast<D*>(this)->Fields(writer);
    const HRESULT hr = EffectOut(settings, IID_IImageEffect, Source());
    if (SUCCEEDED(hr))
        *settings = SysAllocQString(writer.text.Text());
    return hr;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::put_Settings(BSTR settings)
{
    SettingsReaderOfEffect reader(BstrToQString(settings));
    static_cast<D*>(this)->Fields(reader);
    if (!reader.Ok())
        return ReportFailure(E_INVALIDARG, IID_IImageEffect, Source(),
                             reader.Error().isEmpty() ? QStringLiteral("the settings text does not read") : reader.Error());
    reader.Commit();
    return S_OK;
}

template <typename I, typename D> bool LayerEffectObject<I, D>::TakeStoredSettings(const QString& text, QString* kept)
{
    SettingsReaderOfEffect reader(text, true);
    static_cast<D*>(this)->Fields(reader);
    if (!reader.Ok())
        return false;
    reader.Commit();
    *kept = reader.Kept();
    return true;
}

template class LayerEffectObject<IDropShadowEffect, DropShadowEffect>;
template class LayerEffectObject<IOuterGlowEffect, OuterGlowEffect>;
template class LayerEffectObject<IInnerGlowEffect, InnerGlowEffect>;
template class LayerEffectObject<IOutlineEffect, OutlineEffect>;
template class LayerEffectObject<IBevelEmbossEffect, BevelEmbossEffect>;

// Drop shadow.

QRect DropShadowEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return g.item.translated(ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin);
}

QRect DropShadowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    if (area.isEmpty())
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return area.translated(-ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin)
           | area;
}

bool DropShadowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane shadow =
        ShapeOutsideOfEffect(mask, g.item, area, ShadowOffsetOfEffect(g, m_distance, m_angle, m_units),
                             LengthOfEffect(g, m_spread, m_units, kEffectSizeShare), BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return PaintPlane(dc, shadow, area, m_colour, OpacityOfEffect(m_opacity));
}

// Outer glow.

QRect OuterGlowEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect OuterGlowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool OuterGlowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane glow = ShapeOutsideOfEffect(mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                                  BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return PaintPlane(dc, glow, area, m_colour, OpacityOfEffect(m_opacity));
}

// Inner glow.

QRect InnerGlowEffect::Reach(const EffectGeometry& g) const
{
    return OpacityOfEffect(m_opacity) <= 0 ? QRect() : g.item;
}

QRect InnerGlowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_choke, m_units, kEffectChokeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool InnerGlowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const double choke = LengthOfEffect(g, m_choke, m_units, kEffectChokeShare);
    const int radius = BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare));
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

QRect OutlineEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 0);
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect OutlineEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 0);
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool OutlineEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const EffectPlane stroke =
        ShapeOutsideOfEffect(mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 0);
    return PaintPlane(dc, stroke, area, m_colour, OpacityOfEffect(m_opacity));
}

// Bevel and emboss.

QRect BevelEmbossEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    if (m_style == kInnerBevel)
        return g.item;
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect BevelEmbossEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    const double size = std::max(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 1.0);
    const int margin = ShapeMarginOfEffect(size, SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool BevelEmbossEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const double size = std::max(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 1.0);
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
