// What the layer effects share: geometry, the drawing pass and the settings text.
#include "zorimage/layereffect.h"

#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "zorimage/bitmap.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/errors.h"
#include "zorimage/records.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <memory>
#include <QRegularExpression>

namespace zorImage {

namespace {

// Answers the engine side of a layer effect; engine code only.
const IID IID_IZorLayerEffect = {0x3D8B51C4, 0x7A2E, 0x4F19, {0x8C, 0x55, 0x1B, 0x96, 0xE0, 0x4A, 0x27, 0xD3}};

double InchesOfEffectUnits(double length, LONG units)
{
    switch (units) {
    case Inches: return length;
    case Millimetres: return length / 25.4;
    case Twips: return length / 1440.0;
    default: return 0;
    }
}

bool IsRelativeEffectUnits(LONG units) { return units == Raw0 || units == Raw1 || units == Parent; }

QString EffectUnitsName(LONG units)
{
    switch (units) {
    case Inches: return QStringLiteral("inches");
    case Millimetres: return QStringLiteral("millimetres");
    case Twips: return QStringLiteral("twips");
    default: return QStringLiteral("of the element's larger side");
    }
}

// Pixels per inch across (or down) through the context's own mapping when its logical units are
// lengths, else its resolution, else the device's.
double EffectResolution(HDC dc, const TZorRenderContext& c, bool across)
{
    const double perPixel = across ? c.unitsPerPixelX : c.unitsPerPixelY;
    if (c.units >= Inches && c.units <= Twips && perPixel > 0)
        return ConvertUnits(1.0, Inches, c.units) / perPixel;
    const double dpi = across ? c.dpiX : c.dpiY;
    if (dpi > 0)
        return dpi;
    if (dc && IsDeviceContext(dc)) {
        const int caps = GetDeviceCaps(dc, across ? LOGPIXELSX : LOGPIXELSY);
        if (caps > 0)
            return caps;
    }
    return 96;
}

// The larger side of a w x h rectangle whose box, turned by rotation, is the device rectangle.
double LargerSideOfEffectItem(const QRect& box, double rotation)
{
    const double W = box.width(), H = box.height();
    const double turn = 2 * M_PI * (rotation - std::floor(rotation));
    const double c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    const double det = c * c - s * s;
    if (std::fabs(det) > 0.25) {
        const double w = (W * c - H * s) / det, h = (H * c - W * s) / det;
        if (w >= 0 && h >= 0)
            return std::max({w, h, 1.0});
    }
    // Near an eighth of a turn the sides cannot be told apart: those of a square.
    return std::max((W + H) / (2 * (c + s)), 1.0);
}

// The coverage mask as 8-bit values.
QImage EffectMaskOf(IBitmap* coverage)
{
    Bitmap* impl = nullptr;
    if (SUCCEEDED(coverage->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl))) && impl) {
        QImage pixels = impl->Pixels();
        impl->Release();
        return pixels.format() == QImage::Format_Grayscale8 ? pixels : pixels.convertToFormat(QImage::Format_Grayscale8);
    }
    // Another bitmap: its pixels as a picture.
    DibHandle picture = nullptr;
    if (FAILED(coverage->GetDIB(&picture)) || !picture)
        return QImage();
    std::unique_ptr<QImage> owned(picture);
    return owned->convertToFormat(QImage::Format_Grayscale8);
}

QString EffectNumberText(float value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

} // namespace

double EffectGeometry::PixelsX(double length, LONG units) const
{
    return IsRelativeEffectUnits(units) ? length * largerSide : InchesOfEffectUnits(length, units) * pixelsPerInchX;
}

double EffectGeometry::PixelsY(double length, LONG units) const
{
    return IsRelativeEffectUnits(units) ? length * largerSide : InchesOfEffectUnits(length, units) * pixelsPerInchY;
}

double EffectGeometry::Pixels(double length, LONG units) const
{
    return (PixelsX(length, units) + PixelsY(length, units)) / 2;
}

EffectGeometry MakeEffectGeometry(HDC dc, const TZorRenderContext& context, const RECT& device, float rotation)
{
    EffectGeometry g;
    g.item = QRect(QPoint(device.left, device.top), QPoint(device.right - 1, device.bottom - 1));
    g.pixelsPerInchX = EffectResolution(dc, context, true);
    g.pixelsPerInchY = EffectResolution(dc, context, false);
    g.largerSide = LargerSideOfEffectItem(g.item, rotation);
    return g;
}

LayerEffect* LayerEffect::FromUnknown(IUnknown* object)
{
    if (!object)
        return nullptr;
    LayerEffect* effect = nullptr;
    if (FAILED(object->QueryInterface(IID_IZorLayerEffect, reinterpret_cast<void**>(&effect))) || !effect)
        return nullptr;
    object->Release(); // the caller holds its own reference
    return effect;
}

bool LayerEffect::IsLayerEffectId(REFIID iid) { return iid == IID_IZorLayerEffect; }

HRESULT PutStoredEffectSettings(IUnknown* object, const QString& text, QString* problem)
{
    problem->clear();
    ComPtr<IImageEffect> effect;
    if (!object || FAILED(object->QueryInterface(IID_IImageEffect, reinterpret_cast<void**>(effect.ReleaseAndGetAddressOf())))
        || !effect)
        return E_NOINTERFACE;
    BSTR value = SysAllocQString(text);
    const HRESULT hr = effect->put_Settings(value);
    SysFreeString(value);
    if (SUCCEEDED(hr))
        return hr;
    LayerEffect* engine = LayerEffect::FromUnknown(object);
    QString kept;
    if (!engine || !engine->TakeStoredSettings(text, &kept) || kept.isEmpty())
        return hr;
    *problem = kept;
    return S_FALSE;
}

namespace {
std::atomic<LoadNoticeHandler> g_loadNotices{nullptr};
}

LoadNoticeHandler SetLoadNoticeHandler(LoadNoticeHandler handler) { return g_loadNotices.exchange(handler); }

void ReportLoadNotice(const QString& notice)
{
    qWarning("%s", qPrintable(notice));
    if (const LoadNoticeHandler handler = g_loadNotices.load())
        handler(notice);
}

namespace {
constexpr qint64 kDefaultEffectTilePixels = 1LL << 20;
std::atomic<qint64> g_effectTilePixels{kDefaultEffectTilePixels};
} // namespace

void SetEffectTilePixels(qint64 pixels) { g_effectTilePixels = pixels == 0 ? kDefaultEffectTilePixels : pixels; }

qint64 EffectTilePixels() { return g_effectTilePixels.load(); }

HRESULT LayerEffect::DrawPass(Pass pass, HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                              IBitmap* coverage, REFIID iid, const QString& source) const
{
    if (!dc || !context || !device)
        return ReportFailure(E_POINTER, iid, source, QStringLiteral("no device context, render context or rectangle"));
    // Without a coverage mask nothing is known of the item's shape: nothing to draw.
    if (pass != DrawnIn() || !coverage || device->right <= device->left || device->bottom <= device->top)
        return S_OK;
    const QImage mask = EffectMaskOf(coverage);
    if (mask.isNull())
        return ReportFailure(E_FAIL, iid, source, QStringLiteral("the coverage mask holds no picture"));
    const EffectGeometry geometry = MakeEffectGeometry(dc, *context, *device, rotation);
    QRect area = Reach(geometry);
    // Only the band being drawn, and what the device context lets through.
    const RECT& band = context->device;
    if (band.right > band.left && band.bottom > band.top)
        area &= QRect(QPoint(band.left, band.top), QPoint(band.right - 1, band.bottom - 1));
    RECT box{0, 0, 0, 0};
    const int kind = GetClipBox(dc, &box);
    if (kind == NULLREGION)
        return S_OK;
    if (kind != RGN_ERROR && box.right > box.left && box.bottom > box.top)
        area &= QRect(QPoint(box.left, box.top), QPoint(box.right - 1, box.bottom - 1));
    if (area.isEmpty())
        return S_OK;
    try {
        // Row by row: each effect holds a few rows of its working planes at a time (the rows its
        // blur and distances reach) and lays its pixels in bands of the tile budget, so that its
        // memory stays a small share of the page's whatever its lengths.
        if (!Render(dc, geometry, mask, area))
            return ReportFailure(E_FAIL, iid, source, QStringLiteral("the effect cannot be drawn on the device"));
    } catch (const std::bad_alloc&) {
        return ReportFailure(E_OUTOFMEMORY, iid, source, QStringLiteral("no memory to draw the effect"));
    }
    return S_OK;
}

void EffectSettingsText::Add(const char* name, const QString& value)
{
    // Joined by "," since an image library item's effects text ends each effect's settings at its
    // first ";".
    if (!m_text.isEmpty())
        m_text += QLatin1Char(',');
    m_text += QLatin1String(name) + QLatin1Char('=') + value;
}

void EffectSettingsText::AddFloat(const char* name, float value) { Add(name, EffectNumberText(value)); }
void EffectSettingsText::AddLong(const char* name, LONG value) { Add(name, QString::number(value)); }
void EffectSettingsText::AddShort(const char* name, SHORT value) { Add(name, QString::number(value)); }
void EffectSettingsText::AddColour(const char* name, COLORREF value)
{
    Add(name, QStringLiteral("0x") + QStringLiteral("%1").arg(quint32(value), 8, 16, QLatin1Char('0')).toUpper());
}

EffectSettingsReader::EffectSettingsReader(const QString& text)
{
    // Texts of earlier builds joined their pairs by ";".
    static const QRegularExpression kJoins(QStringLiteral("[,;]"));
    for (const QString& pair : text.split(kJoins, Qt::SkipEmptyParts)) {
        const int equals = pair.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            m_ok = false;
            continue;
        }
        m_values[pair.left(equals).trimmed()] = pair.mid(equals + 1).trimmed();
    }
}

const QString* EffectSettingsReader::Find(const char* name) const
{
    const auto found = m_values.find(QLatin1String(name));
    return found == m_values.end() ? nullptr : &found->second;
}

void EffectSettingsReader::Float(const char* name, float* value)
{
    const QString* text = Find(name);
    if (!text)
        return;
    const QByteArray bytes = text->toLatin1();
    float read = 0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), read);
    if (result.ec != std::errc() || result.ptr != bytes.constData() + bytes.size() || !std::isfinite(read)) {
        m_ok = false;
        return;
    }
    *value = read;
}

void EffectSettingsReader::Length(const char* name, float* value, LONG units, double share)
{
    // The larger side of the largest page a lab prints, in inches: no element is longer, and so
    // no length the dialog offers as a share of one.
    constexpr double kLargestPageInches = 100;
    // A relative length is a share of the element's own larger side. The designer's defaults
    // (a size of 0.16, a choke of 0.2) lie past the shares its sliders offer, and its edits take
    // longer lengths still: only a length longer than the element itself is no element's.
    constexpr double kLongestRelativeLength = 1;
    if (!Find(name))
        return;
    float read = *value;
    Float(name, &read);
    if (!m_ok)
        return;
    const bool relative = IsRelativeEffectUnits(units);
    const double perInch = relative ? 1 : 1 / InchesOfEffectUnits(1, units);
    const double limit = relative ? kLongestRelativeLength : share * kLargestPageInches * perInch;
    if (std::fabs(read) > float(limit)) {
        const QString why = QStringLiteral("the %1 of %2 %3 is longer than any element can use (at most %4)")
                                .arg(QLatin1String(name), EffectNumberText(read), EffectUnitsName(units),
                                     EffectNumberText(float(limit)));
        if (m_keepLong) {
            if (m_kept.isEmpty())
                m_kept = why;
            *value = read;
            return;
        }
        m_ok = false;
        if (m_error.isEmpty())
            m_error = why;
        return;
    }
    *value = read;
}

void EffectSettingsReader::Long(const char* name, LONG* value, LONG low, LONG high)
{
    const QString* text = Find(name);
    if (!text)
        return;
    bool ok = false;
    const int read = text->toInt(&ok, 10);
    if (!ok || read < low || read > high) {
        m_ok = false;
        return;
    }
    *value = LONG(read);
}

void EffectSettingsReader::Short(const char* name, SHORT* value, SHORT low, SHORT high)
{
    LONG wide = *value;
    Long(name, &wide, low, high);
    *value = SHORT(wide);
}

void EffectSettingsReader::Colour(const char* name, COLORREF* value)
{
    const QString* text = Find(name);
    if (!text)
        return;
    bool ok = false;
    const uint read = text->startsWith(QLatin1String("0x")) ? text->mid(2).toUInt(&ok, 16) : 0u;
    if (!ok || text->size() != 10) {
        m_ok = false;
        return;
    }
    *value = COLORREF(read);
}

HRESULT CheckEffectNumber(float value, REFIID iid, const QString& source)
{
    return std::isfinite(value) ? S_OK : ReportFailure(E_INVALIDARG, iid, source, QStringLiteral("the value is not a number"));
}

HRESULT CheckEffectUnits(LONG units, REFIID iid, const QString& source)
{
    return units >= Raw0 && units <= Twips
               ? S_OK
               : ReportFailure(E_INVALIDARG, iid, source, QStringLiteral("%1 is no unit code").arg(units));
}

HRESULT CheckEffectCode(SHORT code, SHORT high, REFIID iid, const QString& source)
{
    return code >= 0 && code <= high
               ? S_OK
               : ReportFailure(E_INVALIDARG, iid, source, QStringLiteral("%1 is not one of 0 to %2").arg(code).arg(high));
}

HRESULT EffectOut(const void* pointer, REFIID iid, const QString& source)
{
    return pointer ? S_OK : ReportFailure(E_POINTER, iid, source, QStringLiteral("a result pointer is null"));
}

QString LayerEffectWords(REFCLSID effect)
{
    const std::pair<const CLSID*, const char*> effects[] = {
        {&CLSID_DropShadowEffect, "drop shadow"}, {&CLSID_OuterGlowEffect, "outer glow"},
        {&CLSID_InnerGlowEffect, "inner glow"},   {&CLSID_OutlineEffect, "outline"},
        {&CLSID_BevelEmbossEffect, "bevel and emboss"},
    };
    for (const auto& e : effects)
        if (IsEqualGUID(*e.first, effect))
            return QString::fromLatin1(e.second);
    return QStringLiteral("layer effect ") + GuidToString(effect);
}

} // namespace zorImage
