// The colour filters.
#include "zorimage/colourfilter.h"

#include "zorimage/errors.h"

#include <QColor>
#include <algorithm>
#include <cmath>

namespace zorImage {

// Turns a picture into black and white, sepia or cross-processed colours, with one class per kind
// that is both a COM object and a ColourFilter. Create builds a filter and loads its stored
// values; FromUnknown finds the ColourFilter behind a COM pointer through a private IID that the
// three classes answer. Apply first builds lookup tables with MasterCurve from the current values,
// then FilterPixels converts the picture to 32 bits, runs a function on each pixel and puts the
// old alpha back. Values enter through FilterIn or SetFilterValues, and both keep numbers that are
// not finite out of the members.
const CLSID CLSID_BWFilter = {0x14DB9D6D, 0xE2A6, 0x44A1, {0xA7, 0x2A, 0x3A, 0x4E, 0x4A, 0xD7, 0x04, 0x37}}; // {14DB9D6D-E2A6-44A1-A72A-3A4E4AD70437}
const CLSID CLSID_SepiaFilter = {0xAC411406, 0x92D3, 0x4E81, {0xB5, 0xCE, 0x12, 0x14, 0x83, 0xB2, 0x6B, 0xE8}}; // {AC411406-92D3-4E81-B5CE-121483B26BE8}
const CLSID CLSID_E6xpFilter = {0x7213F565, 0x7C48, 0x4555, {0x82, 0xEC, 0x3F, 0x1C, 0x15, 0x80, 0x69, 0xF8}}; // {7213F565-7C48-4555-82EC-3F1C158069F8}

namespace {

// Answers the engine filter behind an interface; engine code only.
const IID IID_IZorColourFilter = {0x5C1E07A2, 0x3B4D, 0x4F7E, {0x9A, 0x61, 0x2E, 0x8D, 0x47, 0xB0, 0x13, 0x6C}};

HRESULT FilterOut(double* to, double value, REFIID iid)
{
    if (!to)
        return ReportFailure(E_POINTER, iid, QStringLiteral("zorImage.ColourFilter"), QStringLiteral("a result pointer is null"));
    *to = value;
    return S_OK;
}

HRESULT FilterIn(double* to, double value, REFIID iid)
{
    if (!std::isfinite(value))
        return ReportFailure(E_INVALIDARG, iid, QStringLiteral("zorImage.ColourFilter"),
                             QStringLiteral("a filter value is not a number"));
    *to = value;
    return S_OK;
}

// Luma in whole numbers: the weights add up to 1000 and the 500 rounds to nearest, so white gives
// 255500 / 1000 = 255 and the result can index a 256-entry table directly.
int FilterGrey(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114 + 500) / 1000; }

// Both formats hold one QRgb per pixel, which the row cast in FilterPixels relies on. In ARGB32
// the colours are not multiplied by alpha, so a filter sees the true colour of a translucent
// pixel.
QImage Filterable(QImage& image)
{
    return image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32) : image.convertToFormat(QImage::Format_RGB32);
}

template <typename F> void FilterPixels(QImage& image, F&& pixel)
{
    QImage out = Filterable(image);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = (row[x] & 0xFF000000u) | (pixel(row[x]) & 0x00FFFFFFu);
    }
    image = out;
}

// Values go to members by position, so the order in each SetValues must match the one in Values. A
// missing or non-finite value leaves its member alone, but the index still moves on, so the later
// values keep their places; surplus values are ignored.
void SetFilterValues(const std::vector<double>& values, std::initializer_list<double*> members)
{
    std::size_t i = 0;
    for (double* m : members) {
        if (i < values.size() && std::isfinite(values[i]))
            *m = values[i];
        ++i;
    }
}

} // namespace

std::vector<int> ColourFilter::MasterCurve(double gamma, double contrast)
{
    // The master curve of the general colour correction: the contrast clips (or lifts) both ends,
    // the intensity is a gamma.
    const float g = gamma == 0 ? 1.0f : float(gamma);
    const float c = float(contrast);
    int inLo = 0, inHi = 255, outLo = 0, outHi = 255;
    // Half the contrast is cut from each end. At 0.5, h is 127 / 2 = 63 and inputs 63 to 192
    // spread over 0 to 255; at -0.5, h is -63 and all inputs are squeezed into 63 to 192. Outside
    // -1 to 1 neither branch runs and the contrast has no effect.
    const int h = int(c * 255) / 2;
    if (c >= 0 && c <= 1) {
        inLo = h;
        inHi = 255 - h;
    } else if (c >= -1 && c < 0) {
        outLo = -h;
        outHi = 255 + h;
    }
    std::vector<int> curve(256);
    const float reciprocal = 1.0f / g;
    for (int i = 0; i < 256; ++i) {
        int entry;
        if (i < inLo) {
            entry = outLo;
        } else if (i > inHi) {
            entry = outHi;
        } else {
            const float r = inHi == inLo ? 1.0f : float(i - inLo) / float(inHi - inLo);
            // A gamma above 1 lifts the middle: with gamma 2 and no contrast, 64 gives the root of
            // 0.251, about 0.501, and so entry 128, while both ends stay put.
            const float p = float(std::pow(double(r), double(reciprocal)));
            entry = outLo + int(double(p * float(outHi - outLo)) + 0.5);
        }
        curve[std::size_t(i)] = std::clamp(entry, 0, 255);
    }
    return curve;
}

// The query writes a ColourFilter pointer, not an interface, as each QueryOtherInterface casts to
// that base before storing it. The result is borrowed and must not be used after the caller's
// reference is gone.
ColourFilter* ColourFilter::FromUnknown(IUnknown* object)
{
    if (!object)
        return nullptr;
    ColourFilter* filter = nullptr;
    if (FAILED(object->QueryInterface(IID_IZorColourFilter, reinterpret_cast<void**>(&filter))) || !filter)
        return nullptr;
    object->Release(); // the caller holds its own reference
    return filter;
}

HRESULT ColourFilter::Create(int kind, const std::vector<double>& values, ComPtr<IUnknown>& filter)
{
    // Two views of one object: ColourFilter has no IUnknown base, so the values go in through one
    // pointer and the reference is handed over through the other.
    ColourFilter* made = nullptr;
    IUnknown* unknown = nullptr;
    switch (kind) {
    case kBlackAndWhite: {
        auto* f = new BWFilter();
        made = f;
        unknown = static_cast<IBWFilter2*>(f);
        break;
    }
    case kSepia: {
        auto* f = new SepiaFilter();
        made = f;
        unknown = static_cast<ISepiaFilter2*>(f);
        break;
    }
    case kCrossProcessing: {
        auto* f = new E6xpFilter();
        made = f;
        unknown = static_cast<IE6xpFilter*>(f);
        break;
    }
    default: return E_INVALIDARG;
    }
    made->SetValues(values);
    filter = ComPtr<IUnknown>::Attach(unknown);
    return S_OK;
}

// Black and white: the grey of each pixel through the master curve.

HRESULT BWFilter::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IBWFilter)
        *object = static_cast<IBWFilter*>(this);
    else if (iid == IID_IZorColourFilter)
        *object = static_cast<ColourFilter*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT BWFilter::GetParameterA(double* value) { return FilterOut(value, m_intensity, IID_IBWFilter); }
HRESULT BWFilter::PutParameterA(double value) { return FilterIn(&m_intensity, value, IID_IBWFilter); }
HRESULT BWFilter::GetParameterB(double* value) { return FilterOut(value, m_contrast, IID_IBWFilter2); }
HRESULT BWFilter::PutParameterB(double value) { return FilterIn(&m_contrast, value, IID_IBWFilter2); }
void BWFilter::SetValues(const std::vector<double>& values) { SetFilterValues(values, {&m_intensity, &m_contrast}); }

void BWFilter::Apply(QImage& image) const
{
    const std::vector<int> curve = MasterCurve(m_intensity, m_contrast);
    FilterPixels(image, [&](QRgb c) {
        const int v = curve[std::size_t(FilterGrey(c))];
        return qRgb(v, v, v);
    });
}

// Sepia: the grey through the master curve, coloured with the hue most in the middle tones
// (black stays black, white stays white).

HRESULT SepiaFilter::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_ISepiaFilter)
        *object = static_cast<ISepiaFilter*>(this);
    else if (iid == IID_IZorColourFilter)
        *object = static_cast<ColourFilter*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT SepiaFilter::get_Hue(double* hue) { return FilterOut(hue, m_hue, IID_ISepiaFilter); }
HRESULT SepiaFilter::put_Hue(double hue) { return FilterIn(&m_hue, hue, IID_ISepiaFilter); }
HRESULT SepiaFilter::GetParameterA(double* value) { return FilterOut(value, m_intensity, IID_ISepiaFilter2); }
HRESULT SepiaFilter::PutParameterA(double value) { return FilterIn(&m_intensity, value, IID_ISepiaFilter2); }
HRESULT SepiaFilter::GetParameterB(double* value) { return FilterOut(value, m_contrast, IID_ISepiaFilter2); }
HRESULT SepiaFilter::PutParameterB(double value) { return FilterIn(&m_contrast, value, IID_ISepiaFilter2); }
void SepiaFilter::SetValues(const std::vector<double>& values) { SetFilterValues(values, {&m_hue, &m_intensity, &m_contrast}); }

void SepiaFilter::Apply(QImage& image) const
{
    const std::vector<int> curve = MasterCurve(m_intensity, m_contrast);
    // The double fmod brings the hue into 0 up to but not including 360, then to a fraction: -30
    // becomes 330, or about 0.917, and 360 becomes 0.
    const double hue = std::fmod(std::fmod(m_hue, 360.0) + 360.0, 360.0) / 360.0;
    QRgb tones[256];
    for (int v = 0; v < 256; ++v) {
        const double value = v / 255.0;
        // The saturation peaks at 0.3 for the middle tone (1.2 x 0.5 x 0.5) and is zero at both
        // ends. The table saves an HSV conversion for each pixel.
        tones[v] = QColor::fromHsvF(hue, 1.2 * value * (1 - value), value).rgb();
    }
    FilterPixels(image, [&](QRgb c) { return tones[curve[std::size_t(FilterGrey(c))]]; });
}

// Cross processing: red and green steeper, blue lifted in the shadows and held down in the
// highlights, then the saturation and the master curve.

HRESULT E6xpFilter::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IZorColourFilter)
        *object = static_cast<ColourFilter*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

// The letters do not match the other filters: here A is the saturation and C the intensity, while
// A is the intensity in black and white and sepia.
HRESULT E6xpFilter::GetParameterA(double* value) { return FilterOut(value, m_saturation, IID_IE6xpFilter); }
HRESULT E6xpFilter::PutParameterA(double value) { return FilterIn(&m_saturation, value, IID_IE6xpFilter); }
HRESULT E6xpFilter::GetParameterB(double* value) { return FilterOut(value, m_contrast, IID_IE6xpFilter); }
HRESULT E6xpFilter::PutParameterB(double value) { return FilterIn(&m_contrast, value, IID_IE6xpFilter); }
HRESULT E6xpFilter::GetParameterC(double* value) { return FilterOut(value, m_intensity, IID_IE6xpFilter); }
HRESULT E6xpFilter::PutParameterC(double value) { return FilterIn(&m_intensity, value, IID_IE6xpFilter); }
void E6xpFilter::SetValues(const std::vector<double>& values)
{
    SetFilterValues(values, {&m_saturation, &m_contrast, &m_intensity});
}

void E6xpFilter::Apply(QImage& image) const
{
    const std::vector<int> red = MasterCurve(1.0, 0.15);
    const std::vector<int> green = MasterCurve(1.0, 0.1);
    const std::vector<int> master = MasterCurve(m_intensity, m_contrast);
    // A stored -1 gives a factor of 0 and so plain grey; 0 leaves the colours as they are.
    const double saturation = 1 + m_saturation;
    FilterPixels(image, [&](QRgb c) {
        double r = red[std::size_t(qRed(c))];
        double g = green[std::size_t(qGreen(c))];
        double b = 40 + qBlue(c) * 0.7;
        const double grey = r * 0.299 + g * 0.587 + b * 0.114;
        auto channel = [&](double v) {
            // Clamping comes before the rounding, so s is within 0 to 255 and can index the master
            // curve even when the saturation overshoots.
            const int s = int(std::lround(std::clamp(grey + (v - grey) * saturation, 0.0, 255.0)));
            return master[std::size_t(s)];
        };
        return qRgb(channel(r), channel(g), channel(b));
    });
}

} // namespace zorImage
