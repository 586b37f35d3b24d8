// The keyer object: profile text in and out, and each operation of the keying tool on it.
#include "zorimage/primatte.h"

#include "platform/com/safearray.h"
#include "zorimage/bitmap.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/errors.h"

#include <QImage>

#include <cmath>

namespace zorImage {

namespace {

// Failures reported in this file go out under this name with IID_IPrimatte, by way of
// PrimatteFail.
const QString kPrimatteSource = QStringLiteral("zorImage.Primatte");
// A sample larger than this is looked at on a regular grid of about this many pixels.
constexpr qint64 kMaxSamplePixels = 65536;

HRESULT PrimatteFail(HRESULT hr, const QString& text) { return ReportFailure(hr, IID_IPrimatte, kPrimatteSource, text); }

// Colours cross the interface with red in the low byte, while QRgb keeps blue there, so the bytes
// are swapped: 0x0000FF becomes qRgb(255, 0, 0). The top byte is ignored. Evaluate and
// GetBackgroundColor do the reverse on the way out.
QRgb PrimatteRgbOf(std::uint32_t c) { return qRgb(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)); }

void TakePicture(const QImage& picture, std::vector<QRgb>* pixels)
{
    // Format_RGB32 holds each pixel as one 32-bit QRgb, which the cast of the scan line below
    // depends on.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const qint64 count = qint64(image.width()) * image.height();
    // The step applies to both axes, hence the square root. A picture of 1000 x 1000 gives
    // sqrt(1000000 / 65536), about 3.9, rounded up to 4, so 250 x 250 = 62500 pixels are taken.
    const int step = count > kMaxSamplePixels ? int(std::ceil(std::sqrt(double(count) / double(kMaxSamplePixels)))) : 1;
    for (int y = 0; y < image.height(); y += step) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += step)
            pixels->push_back(line[x]);
    }
}

// The colours of a sample: an engine bitmap of the sampled pixels, a two-dimensional array of
// colours (VT_I4 or VT_UI4, red in the low byte), or one colour.
bool SampleColours(const VARIANT& sample, std::vector<QRgb>* pixels, QString* error)
{
    // The by-reference flag is split off so that a value and a reference to it share one branch;
    // byRef then selects which member of the VARIANT union is read.
    const VARTYPE type = sample.vt & ~VT_BYREF;
    const bool byRef = sample.vt & VT_BYREF;
    if (type == VT_I4 || type == VT_UI4) {
        if (byRef && !sample.plVal) {
            *error = QStringLiteral("the sample colour is a null reference");
            return false;
        }
        // VT_UI4 is read through the signed members too. Both types are 32 bits wide, and the cast
        // to unsigned keeps the bits as they are.
        pixels->push_back(PrimatteRgbOf(std::uint32_t(byRef ? *sample.plVal : sample.lVal)));
        return true;
    }
    if (type == VT_UNKNOWN) {
        IUnknown* unknown = byRef ? (sample.ppunkVal ? *sample.ppunkVal : nullptr) : sample.punkVal;
        Bitmap* bitmap = nullptr;
        // The private interface id tells an engine bitmap from any other object, and the pointer
        // it yields is used as the Bitmap class itself. The query also adds a reference, which is
        // given back below.
        if (!unknown || FAILED(unknown->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&bitmap))) || !bitmap) {
            *error = QStringLiteral("the sample is an object but not an engine bitmap");
            return false;
        }
        // The picture is fetched before Release, because the bitmap must not be touched once that
        // reference is gone.
        const QImage picture = bitmap->Pixels();
        bitmap->Release();
        if (picture.isNull()) {
            *error = QStringLiteral("the sample bitmap holds no picture");
            return false;
        }
        TakePicture(picture, pixels);
        return true;
    }
    if (type == (VT_ARRAY | VT_I4) || type == (VT_ARRAY | VT_UI4)) {
        SAFEARRAY* array = byRef ? (sample.pparray ? *sample.pparray : nullptr) : sample.parray;
        LONG lower[2] = {}, upper[2] = {};
        if (!array || SafeArrayGetDim(array) != 2 || FAILED(SafeArrayGetLBound(array, 1, &lower[0])) ||
            FAILED(SafeArrayGetUBound(array, 1, &upper[0])) || FAILED(SafeArrayGetLBound(array, 2, &lower[1])) ||
            FAILED(SafeArrayGetUBound(array, 2, &upper[1]))) {
            *error = QStringLiteral("the sample array is not a two-dimensional array");
            return false;
        }
        // Both bounds of a SAFEARRAY dimension are inclusive, hence the + 1: bounds 0..9 and 0..4
        // give 10 * 5 = 50 colours. Widening to 64 bits before subtracting keeps extreme bounds
        // from overflowing a LONG.
        const qint64 count = (qint64(upper[0]) - lower[0] + 1) * (qint64(upper[1]) - lower[1] + 1);
        void* data = nullptr;
        if (count <= 0 || FAILED(SafeArrayAccessData(array, &data)) || !data) {
            *error = QStringLiteral("the sample array holds no colours");
            return false;
        }
        const auto* colours = static_cast<const std::uint32_t*>(data);
        // The array is thinned along its storage order, not on a grid as a picture is. Rounding
        // the step up keeps the result within kMaxSamplePixels: 100000 colours give step 2 and
        // 50000 samples.
        const qint64 step = count > kMaxSamplePixels ? (count + kMaxSamplePixels - 1) / kMaxSamplePixels : 1;
        for (qint64 i = 0; i < count; i += step)
            pixels->push_back(PrimatteRgbOf(colours[i]));
        // Ends the lock taken by SafeArrayAccessData. A return added between the two calls would
        // leave the caller's array locked.
        SafeArrayUnaccessData(array);
        return true;
    }
    *error = QStringLiteral("the sample is neither pixels nor a colour (VARIANT type %1)").arg(sample.vt);
    return false;
}

} // namespace

HRESULT Primatte::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid != IID_IPrimatte)
        return E_NOINTERFACE;
    *object = static_cast<IPrimatte*>(this);
    AddRef();
    return S_OK;
}

// The common path of the sample operations: the sample is decoded first, and the operation runs on
// m_profile only when that succeeded, so a bad sample leaves the key unchanged. The operation can
// rely on at least one pixel, since null pictures and empty arrays are refused earlier. S_OK means
// that the operation ran; it has no way to report a failure of its own.
template <typename F> HRESULT Primatte::WithSample(const VARIANT& sample, F&& operation)
{
    std::vector<QRgb> pixels;
    QString error;
    if (!SampleColours(sample, &pixels, &error))
        return PrimatteFail(E_INVALIDARG, QStringLiteral("The keyer cannot use the sample: %1.").arg(error));
    operation(pixels);
    return S_OK;
}

HRESULT Primatte::PutProfile(BSTR profile)
{
    // The text is parsed into a separate profile that replaces the current one only when all of it
    // was accepted, so bad text does not cost the user the present key.
    KeyProfile read;
    QString error;
    if (!ParseKeyProfile(BstrToQString(profile), &read, &error))
        return PrimatteFail(E_INVALIDARG, error);
    m_profile = read;
    return S_OK;
}

HRESULT Primatte::GetProfile(BSTR* profile)
{
    if (!profile)
        return PrimatteFail(E_POINTER, QStringLiteral("no place for the profile was given"));
    *profile = SysAllocQString(FormatKeyProfile(m_profile));
    // The string passes to the caller, who frees it as any BSTR.
    return *profile ? S_OK : PrimatteFail(E_OUTOFMEMORY, QStringLiteral("the profile text could not be made"));
}

HRESULT Primatte::AutoCompute(IBitmap* bitmap, float first, float second)
{
    if (!std::isfinite(first) || !std::isfinite(second))
        return PrimatteFail(E_INVALIDARG, QStringLiteral("an auto-compute factor is not a number"));
    // A null bitmap is allowed: the computation then receives a null QImage. An object that is not
    // an engine bitmap is an error, and the profile is left alone.
    QImage picture;
    if (bitmap) {
        Bitmap* impl = nullptr;
        if (FAILED(bitmap->QueryInterface(IID_IZorBitmapImpl, reinterpret_cast<void**>(&impl))) || !impl)
            return PrimatteFail(E_INVALIDARG, QStringLiteral("the picture to compute a key from is not an engine bitmap"));
        picture = impl->Pixels();
        impl->Release();
    }
    AutoComputeProfile(m_profile, picture, first, second);
    return S_OK;
}

HRESULT Primatte::SetAlgorithm(LONG code)
{
    if (code < 0 || code > 2)
        return PrimatteFail(E_INVALIDARG, QStringLiteral("there is no keying algorithm %1").arg(code));
    m_profile.algorithm = int(code);
    return S_OK;
}

HRESULT Primatte::SetSpillColor(LONG color)
{
    // -1 is accepted beside the 24-bit colours 0 to 0xFFFFFF and is stored as given.
    if (color < -1 || color > 0xFFFFFF)
        return PrimatteFail(E_INVALIDARG, QStringLiteral("%1 is no RGB colour").arg(color));
    // Setting a colour also switches the mode to solid. The two methods below change only the
    // mode, so the colour stays in the profile, unused by name until solid is chosen again.
    m_profile.spillMode = SpillSolid;
    m_profile.spillColour = color;
    return S_OK;
}

HRESULT Primatte::SetSpillComplement()
{
    m_profile.spillMode = SpillComplement;
    return S_OK;
}

HRESULT Primatte::SetSpillDefocus()
{
    m_profile.spillMode = SpillDefocus;
    return S_OK;
}

HRESULT Primatte::GetSpillMode(LONG* mode)
{
    if (!mode)
        return PrimatteFail(E_POINTER, QStringLiteral("no place for the spill mode was given"));
    *mode = m_profile.spillMode;
    return S_OK;
}

HRESULT Primatte::Evaluate(VARIANT sample, float l, float m, float s, LONG* colour, float* alpha)
{
    // The result pointers and the adjustments are checked before TuneAt, so a call that could not
    // deliver its answer does not alter the key.
    if (!colour || !alpha)
        return PrimatteFail(E_POINTER, QStringLiteral("no place for the keyed colour was given"));
    if (!std::isfinite(l) || !std::isfinite(m) || !std::isfinite(s))
        return PrimatteFail(E_INVALIDARG, QStringLiteral("a fine-tune adjustment is not a number"));
    std::vector<QRgb> pixels;
    QString error;
    // A bitmap or array is fine as long as it yields exactly one pixel. With several,
    // SampleColours succeeds and leaves error empty, which is how the message below tells the two
    // cases apart.
    if (!SampleColours(sample, &pixels, &error) || pixels.size() != 1)
        return PrimatteFail(E_INVALIDARG, QStringLiteral("Fine tune needs one colour: %1.").arg(error.isEmpty() ? QStringLiteral("the sample holds several") : error));
    // This call is more than a query: the tuning works on the object's own profile. The model is
    // built afterwards so that the returned colour shows the adjusted key.
    TuneAt(m_profile, pixels[0], l, m, s);
    const KeyModel model(m_profile, KeyerDefaultSpillColour());
    // The colour goes back with red in the low byte and alpha scaled to 0..1: a keyed qRgba(255,
    // 128, 0, 51) gives 0x0080FF and 0.2.
    const QRgb keyed = model.Key(pixels[0]);
    *colour = LONG(qRed(keyed) | qGreen(keyed) << 8 | qBlue(keyed) << 16);
    *alpha = float(qAlpha(keyed)) / 255.0f;
    return S_OK;
}

HRESULT Primatte::SelectBackgroundColor(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { zorImage::SelectBackground(m_profile, p); });
}

HRESULT Primatte::CleanBackground(VARIANT sample)
{
    // The qualified name is needed: inside the class, a bare CleanBackground would find this
    // method and not the free function. The same holds for CleanForeground, SpillSponge and
    // MatteSponge.
    return WithSample(sample, [this](const std::vector<QRgb>& p) { zorImage::CleanBackground(m_profile, p); });
}

HRESULT Primatte::CleanForeground(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { zorImage::CleanForeground(m_profile, p); });
}

HRESULT Primatte::SpillSponge(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { zorImage::SpillSponge(m_profile, p); });
}

HRESULT Primatte::MatteSponge(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { zorImage::MatteSponge(m_profile, p); });
}

HRESULT Primatte::SampleOperation7(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { MakeTransparent(m_profile, p); });
}

HRESULT Primatte::SampleOperation8(VARIANT sample)
{
    return WithSample(sample, [this](const std::vector<QRgb>& p) { RestoreDetail(m_profile, p); });
}

HRESULT Primatte::AdjustSpill(VARIANT sample, VARIANT_BOOL plus)
{
    // Any non-zero plus counts as true, which suits VARIANT_TRUE being -1; a comparison with 1
    // would fail. Capturing by reference is fine because WithSample runs the lambda before it
    // returns.
    return WithSample(sample, [&](const std::vector<QRgb>& p) { AdjustLevel(m_profile, p, KeyLevel::Spill, plus ? 0.1f : -0.1f); });
}

HRESULT Primatte::AdjustMatte(VARIANT sample, VARIANT_BOOL plus)
{
    return WithSample(sample, [&](const std::vector<QRgb>& p) { AdjustLevel(m_profile, p, KeyLevel::Matte, plus ? 0.1f : -0.1f); });
}

HRESULT Primatte::AdjustDetail(VARIANT sample, VARIANT_BOOL plus)
{
    return WithSample(sample, [&](const std::vector<QRgb>& p) { AdjustLevel(m_profile, p, KeyLevel::Detail, plus ? 0.1f : -0.1f); });
}

// The number serves twice, in the method's name and in the message: 22 defines Reserved22, which
// answers E_NOTIMPL and names slot 22.
#define ZI_PRIMATTE_RESERVED(n)                                                                                      \
    HRESULT Primatte::Reserved##n() { return PrimatteFail(E_NOTIMPL, QStringLiteral("slot " #n " of the keyer is no operation")); }
ZI_PRIMATTE_RESERVED(22)
ZI_PRIMATTE_RESERVED(23)
ZI_PRIMATTE_RESERVED(24)
ZI_PRIMATTE_RESERVED(25)
ZI_PRIMATTE_RESERVED(26)
ZI_PRIMATTE_RESERVED(27)
ZI_PRIMATTE_RESERVED(28)
ZI_PRIMATTE_RESERVED(29)
ZI_PRIMATTE_RESERVED(30)

HRESULT Primatte::GetBackgroundColor(COLORREF* colour)
{
    if (!colour)
        return PrimatteFail(E_POINTER, QStringLiteral("no place for the background colour was given"));
    // S_FALSE passes a SUCCEEDED test although no colour is written, so callers have to compare
    // with S_OK before reading it.
    if (m_profile.background.isEmpty())
        return S_FALSE;
    // The colour is worked out afresh from the current profile on each call, so it follows changes
    // made by earlier operations.
    const QRgb bg = KeyModel(m_profile, 0).BackgroundColour();
    *colour = COLORREF(qRed(bg) | qGreen(bg) << 8 | qBlue(bg) << 16);
    return S_OK;
}

} // namespace zorImage
