// The five layer effects: properties, stored settings and drawing.
#include "zorimage/layereffects.h"

#include "platform/com/bstr.h"
#include "zorimage/effectraster.h"
#include "zorimage/errors.h"
#include "zorimage/layereffect.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zorImage {

namespace {

// Writes the stored values as settings text.
struct SettingsWriterOfEffect {
    // The methods match those of the reader in name and parameters, so one Fields template serves
    // both; the last parameter, a limit for reading, goes unused here.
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
        // Only TakeStoredSettings asks for this; put_Settings reads with the default.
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
        // Stage runs the lambda at once, so m_units must already hold the unit read from the same
        // text; a length listed before the units would be checked in inches.
        Stage(value, [&](float* v) { m_in.Length(name, v, m_units, share); });
    }
    void Colour(const char* name, COLORREF& value, double) { Stage(value, [&](COLORREF* v) { m_in.Colour(name, v); }); }
    void Units(const char* name, LONG& value, double)
    {
        Stage(value, [&](LONG* v) {
            m_in.Long(name, v, Raw0, Twips);
            // Remembered here, before anything is stored, because the lengths that follow need the
            // new unit while the member still holds the old one.
            m_units = *v;
        });
    }
    void Code(const char* name, SHORT& value, SHORT high) { Stage(value, [&](SHORT* v) { m_in.Short(name, v, 0, high); }); }
    // Call it only after Ok() has returned true. The stores write through references to the
    // effect's members, so the effect must still exist.
    void Commit() const
    {
        for (const std::function<void()>& store : m_stores)
            store();
    }

private:
    template <typename T, typename Read> void Stage(T& member, Read read)
    {
        // The copy starts from the present value, so a read that writes nothing stores the same
        // value back.
        T value = member;
        read(&value);
        // The member is captured by reference and the value by copy: the store runs later, when
        // this local is gone.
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
    // With a larger side of 200 pixels and a share of 0.25 the limit is 0.5 * 200 = 100, so 150
    // pixels draw as 100 and -3 as 0. A length that is not finite becomes 0, as clamp would let a
    // NaN through.
    const double px = g.Pixels(double(length), units);
    return std::isfinite(px) ? std::clamp(px, 0.0, std::max(share, kLongestDrawnShare) * g.largerSide) : 0.0;
}

// The box radius of three passes whose blur spreads over about size pixels.
int BlurRadiusOfEffect(double sizePixels) { return int(std::lround(std::min(sizePixels, 4096.0) / 3)); }

// How far (pixels) a shape grown by spread and blurred with radius reaches beyond the item.
int ShapeMarginOfEffect(double spread, int radius) { return int(std::ceil(std::min(spread, 8192.0))) + 2 + 3 * radius; }

// How many rows of area one painted band holds: what the tile budget allows across it.
int BandRowsOfEffect(const QRect& area)
{
    const qint64 budget = EffectTilePixels();
    // Without a positive budget the whole area is one band.
    if (budget <= 0)
        return area.height();
    // A budget of 1000000 pixels across a width of 2000 gives 500 rows, at least one and at most
    // the area's height. The area must not be empty, as clamp needs an upper bound no lower than
    // 1.
    return int(std::clamp<qint64>(budget / std::max(area.width(), 1), 1, area.height()));
}

// Takes the rows of a plane over area in order and lays each band of them onto the device as it
// fills, so that no plane of the whole area is ever held.
class PaintedBandsOfEffect {
public:
    PaintedBandsOfEffect(HDC dc, const QRect& area, COLORREF colour, double opacity)
        : m_dc(dc), m_area(area), m_colour(colour), m_opacity(opacity), m_rows(BandRowsOfEffect(area))
    {
    }
    // Ask for rows from top to bottom: a row past the band's end paints the band and starts the
    // next, and there is no way back. The pointer holds until that happens.
    std::uint8_t* Row(int y)
    {
        if (m_band.rect.isEmpty() || y > m_band.rect.bottom()) {
            Flush();
            // The last band is cut to what remains: with the area's bottom at 99, a band from row
            // 96 has 4 rows, whatever m_rows says.
            m_band = EffectPlane(QRect(m_area.left(), y, m_area.width(), std::min(m_rows, m_area.bottom() - y + 1)));
        }
        return m_band.Row(y);
    }
    // Must be called after the last row, because the last band is still held and nothing else
    // paints it.
    bool Finish()
    {
        Flush();
        return m_ok;
    }

private:
    void Flush()
    {
        // PaintPlane stands before m_ok, so later bands are still painted after one has failed,
        // and the failure is kept for Finish.
        if (!m_band.rect.isEmpty())
            m_ok = PaintPlane(m_dc, m_band, m_band.rect, m_colour, m_opacity) && m_ok;
        // An empty band makes a second Flush do nothing and the next Row start afresh.
        m_band = EffectPlane();
    }
    HDC m_dc;
    QRect m_area;
    COLORREF m_colour;
    double m_opacity;
    int m_rows;
    EffectPlane m_band;
    bool m_ok = true;
};

// The item's shape moved by offset, grown by spread and blurred, where the item does not cover
// it, over area, laid onto the device with colour: row by row, each from the coverage within
// the shape's margin around it.
bool PaintShapeOutsideOfEffect(HDC dc, const QImage& mask, const QRect& item, const QRect& area, const QPoint& offset,
                               double spread, int radius, COLORREF colour, double opacity)
{
    const EffectCoverage cover(mask, item.topLeft());
    // The work is done where the item lies: the area is moved back by the offset here, and each
    // finished row is moved forward again when it is written.
    const QRect shape = area.translated(-offset);
    // The blur asks for this many columns more on either side, so the distance rows must span them
    // too.
    const int reach = radius > 0 ? 3 * radius : 0;
    std::unique_ptr<EffectDistanceRows> grown;
    // Distances past spread + 1 add nothing below, so they need not be told apart beyond the cap
    // of spread + 2.
    if (spread > 0)
        grown = std::make_unique<EffectDistanceRows>(cover, true, float(spread + 2), shape.left() - reach, shape.width() + 2 * reach);
    PaintedBandsOfEffect bands(dc, area, colour, opacity);
    BlurRowsOfEffect<std::uint8_t>(
        shape, radius,
        [&](int y, int left, int width, std::uint8_t* values) {
            // The item's own coverage is the start; without spread it alone is blurred.
            cover.Row(y, left, width, values);
            if (!grown)
                return;
            // Grown by the spread, its new edge smoothed over a pixel.
            const float* distances = grown->Row(y);
            for (int i = 0; i < width; ++i) {
                // With spread 5 a distance of 5 is solid, 5.5 is half covered and 6 is empty. The
                // larger of this and the item's coverage is kept.
                const double edge = std::clamp(spread + 1.0 - double(distances[i]), 0.0, 1.0);
                values[i] = std::uint8_t(std::max<int>(values[i], int(std::lround(edge * 255))));
            }
        },
        [&](int y, const std::uint8_t* row) {
            const int py = y + offset.y();
            std::uint8_t* out = bands.Row(py);
            for (int i = 0; i < area.width(); ++i) {
                // Column i of the blurred row belongs to column i of the area, as both start
                // offset.x() apart. The item's coverage is taken at the unmoved place, so a fully
                // covered pixel gets 0. A row value of 200 under coverage 128 gives (200 * 127 +
                // 127) / 255 = 100, the 127 rounding to nearest.
                const int f = 255 - cover.At(area.left() + i, py);
                out[i] = std::uint8_t((row[i] * f + 127) / 255);
            }
        });
    return bands.Finish();
}

// The relief of a bevel is always softened a little: its distances come from whole pixels, and
// a turned edge would show their steps.
int SoftenRadiusOfEffect(const EffectGeometry& g, float soften, LONG units)
{
    // Even a soften of 0 gives radius 1, so the relief's margin always includes at least 3 pixels
    // for the blur.
    return std::max(BlurRadiusOfEffect(LengthOfEffect(g, soften, units, kEffectSizeShare)), 1);
}

// A stored opacity of 1.5 draws as 1 and -0.5 as 0, for which Reach gives an empty rectangle in
// every effect.
double OpacityOfEffect(float opacity) { return std::clamp(double(opacity), 0.0, 1.0); }

QPoint ShadowOffsetOfEffect(const EffectGeometry& g, float distance, float angle, LONG units)
{
    const double turn = 2 * M_PI * double(angle);
    // The two axes are converted apart, as their resolutions may differ. Device rows count
    // downwards, hence the minus for y: angle 0.25 points up, and angle 0.875 with 10 pixels both
    // ways gives (7, 7), down and to the right.
    const double dx = g.PixelsX(double(distance), units) * std::cos(turn);
    const double dy = -g.PixelsY(double(distance), units) * std::sin(turn);
    const double reach = kEffectDistanceShare * g.largerSide;
    // Each axis is bounded by itself, and a value that is not finite becomes 0 before the
    // conversion to int.
    const auto bounded = [reach](double v) { return int(std::lround(std::isfinite(v) ? std::clamp(v, -reach, reach) : 0.0)); };
    return QPoint(bounded(dx), bounded(dy));
}

} // namespace

template <typename I, typename D> const QString& LayerEffectObject<I, D>::Source()
{
    // Made once for each effect class and kept, so that a reference can be handed out.
    static const QString source = QString::fromLatin1(D::kSourceName);
    return source;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::QueryOtherInterface(REFIID iid, void** object)
{
    // For any other id *object is left as it was.
    if (!IsLayerEffectId(iid))
        return E_NOINTERFACE;
    *object = static_cast<LayerEffect*>(this);
    // The caller receives a reference of its own and has to release it, by the rules of COM.
    this->AddRef();
    return S_OK;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::GetClassID(CLSID* clsid)
{
    // clsid is written to only after EffectOut has succeeded.
    const HRESULT hr = EffectOut(clsid, IID_IImageEffect, Source());
    if (SUCCEEDED(hr))
        *clsid = D::ClassId();
    return hr;
}

template <typename I, typename D>
HRESULT LayerEffectObject<I, D>::DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                                            IUnknown*, IBitmap* coverage, LONG)
{
    // DrawBefore and DrawAfter differ only in the pass they name; the IUnknown and the last LONG
    // are not used by either.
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
    // The string is allocated only after this succeeds, so a failure leaves none behind; otherwise
    // the caller owns it and frees it.
    const HRESULT hr = EffectOut(settings, IID_IImageEffect, Source());
    if (SUCCEEDED(hr))
        *settings = SysAllocQString(writer.text.Text());
    return hr;
}

template <typename I, typename D> HRESULT LayerEffectObject<I, D>::put_Settings(BSTR settings)
{
    SettingsReaderOfEffect reader(BstrToQString(settings));
    static_cast<D*>(this)->Fields(reader);
    // Nothing has been stored yet, so a text that fails leaves the effect as it was.
    if (!reader.Ok())
        return ReportFailure(E_INVALIDARG, IID_IImageEffect, Source(),
                             reader.Error().isEmpty() ? QStringLiteral("the settings text does not read") : reader.Error());
    reader.Commit();
    return S_OK;
}

template <typename I, typename D> bool LayerEffectObject<I, D>::TakeStoredSettings(const QString& text, QString* kept)
{
    // Unlike put_Settings this keeps long lengths, reports no error beyond its result, and hands
    // back the reader's kept text. On failure *kept is not touched.
    SettingsReaderOfEffect reader(text, true);
    static_cast<D*>(this)->Fields(reader);
    if (!reader.Ok())
        return false;
    reader.Commit();
    *kept = reader.Kept();
    return true;
}

// The template's bodies stand in this file alone, so a new effect needs its line here as well as
// the extern one in the header.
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
    // MaskNeeded and Render use the same lengths and shares; a change to one of them must be made
    // in all three.
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    // An item over columns 0 to 99 with offset 7 and margin 19 reaches columns -12 to 125.
    return g.item.translated(ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin);
}

QRect DropShadowEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    if (area.isEmpty())
        return QRect();
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                           BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)));
    // The reverse of Reach: a shadow pixel comes from the mask back along the offset. The area
    // itself is joined in because the item's coverage there cuts the shadow away, and a long
    // offset can put it outside the moved rectangle.
    return area.translated(-ShadowOffsetOfEffect(g, m_distance, m_angle, m_units)).adjusted(-margin, -margin, margin, margin)
           | area;
}

bool DropShadowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    return PaintShapeOutsideOfEffect(dc, mask, g.item, area, ShadowOffsetOfEffect(g, m_distance, m_angle, m_units),
                                     LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                     BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)), m_colour,
                                     OpacityOfEffect(m_opacity));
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
    // The grown area contains the area itself, so nothing has to be joined in as for the shadow.
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool OuterGlowEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    return PaintShapeOutsideOfEffect(dc, mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_spread, m_units, kEffectSizeShare),
                                     BlurRadiusOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare)), m_colour,
                                     OpacityOfEffect(m_opacity));
}

// Inner glow.

QRect InnerGlowEffect::Reach(const EffectGeometry& g) const
{
    // Render multiplies the glow by the coverage, so it adds nothing outside the item.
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
    const int reach = radius > 0 ? 3 * radius : 0;
    const EffectCoverage cover(mask, g.item.topLeft());
    // The ground around the item, grown inwards by the choke and blurred: strongest at the edge.
    std::unique_ptr<EffectDistanceRows> grown;
    // False asks for distances inwards from the edge, where the outer shapes pass true for
    // outwards.
    if (choke > 0)
        grown = std::make_unique<EffectDistanceRows>(cover, false, float(choke + 2), area.left() - reach, area.width() + 2 * reach);
    PaintedBandsOfEffect bands(dc, area, m_colour, OpacityOfEffect(m_opacity));
    BlurRowsOfEffect<std::uint8_t>(
        area, radius,
        [&](int y, int left, int width, std::uint8_t* values) {
            cover.Row(y, left, width, values);
            // Inverted coverage is the ground: 255 where the item is absent, 0 where it is solid.
            for (int i = 0; i < width; ++i)
                values[i] = std::uint8_t(255 - values[i]);
            if (!grown)
                return;
            const float* distances = grown->Row(y);
            for (int i = 0; i < width; ++i) {
                // With choke 3 a distance of 3 is solid, 3.5 half and 4 untouched.
                const double edge = std::clamp(choke + 1.0 - double(distances[i]), 0.0, 1.0);
                values[i] = std::uint8_t(std::max<int>(values[i], int(std::lround(edge * 255))));
            }
        },
        [&](int y, const std::uint8_t* row) {
            std::uint8_t* out = bands.Row(y);
            for (int i = 0; i < area.width(); ++i) {
                // Source 1 turns the glow round, so that a ground of 0 deep inside gives 255; any
                // other value glows from the edge.
                const int v = m_source == 1 ? 255 - row[i] : row[i];
                out[i] = std::uint8_t((v * cover.At(area.left() + i, y) + 127) / 255);
            }
        });
    return bands.Finish();
}

// Outline.

QRect OutlineEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    // With no blur the margin is the size rounded up plus 2: 4.3 pixels give 7.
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
    // The outline is the shape spread by its size with blur radius 0, so its outer edge stays
    // sharp but for the one smoothed pixel.
    return PaintShapeOutsideOfEffect(dc, mask, g.item, area, QPoint(0, 0), LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 0,
                                     m_colour, OpacityOfEffect(m_opacity));
}

// Bevel and emboss.

QRect BevelEmbossEffect::Reach(const EffectGeometry& g) const
{
    if (OpacityOfEffect(m_opacity) <= 0)
        return QRect();
    // The inner bevel is weighted by the coverage and stays within the item.
    if (m_style == kInnerBevel)
        return g.item;
    // The extra pixel is for the slopes, which look one pixel to each side.
    const int margin = ShapeMarginOfEffect(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return g.item.adjusted(-margin, -margin, margin, margin);
}

QRect BevelEmbossEffect::MaskNeeded(const EffectGeometry& g, const QRect& area) const
{
    // At least 1, as in Render, where the relief is divided by it.
    const double size = std::max(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 1.0);
    const int margin = ShapeMarginOfEffect(size, SoftenRadiusOfEffect(g, m_soften, m_units)) + 1;
    return area.isEmpty() ? QRect() : area.adjusted(-margin, -margin, margin, margin);
}

bool BevelEmbossEffect::Render(HDC dc, const EffectGeometry& g, const QImage& mask, const QRect& area) const
{
    const double size = std::max(LengthOfEffect(g, m_size, m_units, kEffectSizeShare), 1.0);
    const double depth = g.Pixels(double(m_depth), m_units);
    const int soften = SoftenRadiusOfEffect(g, m_soften, m_units);
    const EffectCoverage cover(mask, g.item.topLeft());
    // Past the size the relief is flat, so larger distances need not be told apart.
    const float cap = float(size + 2);
    // The relief is needed a pixel around the area for its slopes; its rows come blurred, one by
    // one, each made from the distances of its own row.
    const QRect around = area.adjusted(-1, -1, 1, 1);
    const int reach = 3 * soften;
    EffectDistanceRows inside(cover, false, cap, around.left() - reach, around.width() + 2 * reach);
    EffectDistanceRows outside(cover, true, cap, around.left() - reach, around.width() + 2 * reach);
    std::vector<std::uint8_t> covers;
    // Light from the upper left, thirty degrees above the page.
    const double altitude = M_PI / 6, azimuth = 3 * M_PI / 4;
    // Device rows count downwards, so y is negated. The light is about (-0.61, -0.61, 0.5).
    const double lx = std::cos(altitude) * std::cos(azimuth), ly = -std::cos(altitude) * std::sin(azimuth);
    const double lz = std::sin(altitude);
    const double opacity = OpacityOfEffect(m_opacity);
    // qRgb sets the alpha byte to 255; it is cleared so that each pixel's own alpha can be put
    // there.
    const QRgb light = qRgb(GetRValue(m_highlight), GetGValue(m_highlight), GetBValue(m_highlight)) & 0xFFFFFFu;
    const QRgb dark = qRgb(GetRValue(m_shadow), GetGValue(m_shadow), GetBValue(m_shadow)) & 0xFFFFFFu;
    // The last three relief rows, and the band of the picture being made.
    const int w = around.width();
    std::vector<std::uint16_t> rows(std::size_t(3) * std::size_t(w));
    // Rows 5, 6 and 7 from the top take slots 2, 0 and 1, each overwriting the row three above it.
    // y must not lie above around.top().
    const auto reliefRow = [&](int y) { return rows.data() + std::size_t((y - around.top()) % 3) * std::size_t(w); };
    const int bandRows = BandRowsOfEffect(area);
    QImage picture;
    QRect band;
    bool any = false, ok = true;
    const auto flush = [&] {
        // A band whose alphas are all 0 is not painted at all.
        if (any && !band.isEmpty())
            ok = PaintPicture(dc, picture, band) && ok;
        any = false;
        band = QRect();
    };
    BlurRowsOfEffect<std::uint16_t>(
        around, soften,
        [&](int y, int left, int width, std::uint16_t* values) {
            covers.resize(std::size_t(width));
            cover.Row(y, left, width, covers.data());
            const float* in = inside.Row(y);
            const float* out = outside.Row(y);
            // The relief's height, 0 to 4096, from how far each pixel lies inside or outside the edge.
            for (int i = 0; i < width; ++i) {
                const bool covered = covers[std::size_t(i)] >= 128;
                // The edge lies between two pixels, so half a pixel is taken off: a distance of 1
                // is 0.5 from the edge.
                const double inward = double(in[i]) - 0.5, outward = double(out[i]) - 0.5;
                double t = 0;
                // With size 10 and 3 pixels from the edge, the inner bevel has t 0.3 inside, the
                // outer one 0.7 outside, and the emboss 0.8 inside and 0.2 outside: its slope has
                // half the size on each side.
                if (m_style == kInnerBevel)
                    t = covered ? inward / size : 0;
                else if (m_style == kOuterBevel)
                    t = covered ? 1 : 1 - outward / size;
                else
                    t = 0.5 + (covered ? inward : -outward) / size;
                t = std::clamp(t, 0.0, 1.0);
                // At t 0.25 the chisel gives 1024 and the smooth profile (1 - cos 45°) / 2, which
                // is 600.
                const double profile = m_technique == kChisel ? t : (1 - std::cos(M_PI * t)) / 2;
                values[i] = std::uint16_t(std::lround(profile * 4096));
            }
        },
        [&](int y, const std::uint16_t* row) {
            std::copy(row, row + w, reliefRow(y));
            // With the row below come, the row above it is shaded.
            const int py = y - 1;
            // The first row lies above the area and only serves as a neighbour. The last one, a
            // row below the area, completes the area's bottom row.
            if (py < area.top())
                return;
            if (band.isEmpty() || py > band.bottom()) {
                flush();
                band = QRect(area.left(), py, area.width(), std::min(bandRows, area.bottom() - py + 1));
                // The new picture's pixels are undefined until written; the loop below fills every
                // column of each row.
                picture = QImage(band.size(), QImage::Format_ARGB32);
            }
            const std::uint16_t* above = reliefRow(py - 1);
            const std::uint16_t* here = reliefRow(py);
            const std::uint16_t* below = reliefRow(py + 1);
            const auto at = [&](const std::uint16_t* r, int x) { return double(r[x - around.left()]); };
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(py - band.top()));
            for (int x = area.left(); x <= area.right(); ++x) {
                // A Sobel slope: the weights add up to 4 over a distance of 2 pixels, hence the 8,
                // and 4096 is the full height. A straight rise over 10 pixels gives 0.1.
                const double gx = (at(above, x + 1) + 2 * at(here, x + 1) + at(below, x + 1) - at(above, x - 1)
                                   - 2 * at(here, x - 1) - at(below, x - 1)) / (8 * 4096.0);
                const double gy = (at(below, x - 1) + 2 * at(below, x) + at(below, x + 1) - at(above, x - 1)
                                   - 2 * at(above, x) - at(above, x + 1)) / (8 * 4096.0);
                const double nx = -depth * gx, ny = -depth * gy;
                // The light on the tilted surface less that on a flat one, so flat parts come out
                // at 0 and stay clear. With depth 10, gx 0.1 and gy 0, nx is -1 and shade about
                // 0.29: highlight, at an amount of 0.57.
                const double shade = (nx * lx + ny * ly + lz) / std::sqrt(nx * nx + ny * ny + 1) - lz;
                const double amount = std::clamp(std::fabs(shade) / (1 - lz), 0.0, 1.0);
                const int a = cover.At(x, py);
                // The inner bevel shows on the item, the outer one off it, and the emboss on both
                // sides of the edge.
                const double weight = m_style == kInnerBevel ? a / 255.0 : m_style == kOuterBevel ? (255 - a) / 255.0 : 1.0;
                const unsigned alpha = unsigned(std::lround(amount * weight * opacity * 255));
                any = any || alpha != 0;
                line[x - area.left()] = (alpha << 24) | (shade > 0 ? light : dark);
            }
        });
    // The last band is still held here, as bands are otherwise painted only when the next one
    // begins.
    flush();
    return ok;
}

} // namespace zorImage
