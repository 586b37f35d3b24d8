// The bitmap's pixel and colour operations: colour changes, sharpening, row processing, keying, barcodes.
#include "zorimage/bitmap_p.h"

#include "zorimage/barcodereader.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zorImage {

using namespace bitmapparts;

namespace {

// Runs f over each pixel's channels as ints passed by reference and then restores the alpha. f
// must leave the values in 0 to 255: qRgba keeps only the low byte, so 256 would be stored as 0.
template <typename F> void ForEachRgb(QImage* image, F&& f)
{
    // Works on 32-bit pixels, so that alpha stays where it is.
    const int bits = BitsOf(*image);
    QImage work = image->convertToFormat(image->hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    for (int y = 0; y < work.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < work.width(); ++x) {
            int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            f(r, g, b);
            line[x] = qRgba(r, g, b, qAlpha(line[x]));
        }
    }
    *image = Normalise(work, bits);
}

struct Rgb8 {
    int r, g, b;
};

} // namespace

HRESULT Bitmap::Invert()
{
    ZI_CHECK_PICTURE();
    d->Image().invertPixels(QImage::InvertRgb);
    return S_OK;
}

HRESULT Bitmap::HueKey(const HueKeyRecord* key)
{
    if (!key)
        return Fail(E_POINTER, QStringLiteral("no key record was given"));
    ZI_CHECK_PICTURE();
    if (key->keyHue < 0)
        return S_OK;
    QImage argb = d->Image().convertToFormat(QImage::Format_ARGB32);
    const double keyHue = double(key->keyHue) - std::floor(double(key->keyHue));
    const double tolerance = std::max(0.0, double(key->tolerance));
    const double softness = std::max(0.0, double(key->softness));
    for (int y = 0; y < argb.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            const int max = std::max({r, g, b}), min = std::min({r, g, b});
            const double value = max / 255.0;
            const double saturation = max ? double(max - min) / max : 0.0;
            // Grey pixels have no hue, and for them c below would be a zero divisor. Pixels too
            // pale or too dark for the key's minimums are skipped too, with their alpha unchanged.
            if (max == min || saturation < key->minSaturation || value < key->minValue)
                continue;
            double hue;
            const double c = max - min;
            if (max == r)
                hue = (g - b) / c;
            else if (max == g)
                hue = 2.0 + (b - r) / c;
            else
                hue = 4.0 + (r - g) / c;
            // The sector value runs from -1 to 5; dividing by 6 and dropping the whole part brings
            // it into one turn. A red leaning to blue such as (255, 0, 51) gives -0.2, then
            // -0.033, then 0.967.
            hue /= 6.0;
            hue -= std::floor(hue);
            double distance = std::abs(hue - keyHue);
            // Hue is a circle, so the shorter way round counts: 0.95 and 0.05 are 0.1 apart, not
            // 0.9.
            distance = std::min(distance, 1.0 - distance);
            int alpha = 255;
            // Inside the tolerance the pixel vanishes; over the softness beyond it alpha climbs
            // linearly to 255. With both at 0.25, a distance of 0.375 gives 127.5, rounded to 128.
            if (distance <= tolerance)
                alpha = 0;
            else if (softness > 0 && distance < tolerance + softness)
                alpha = int(std::lround(255.0 * (distance - tolerance) / softness));
            line[x] = qRgba(r, g, b, std::min(alpha, qAlpha(line[x])));
        }
    }
    d->Replace(argb, d->mask);
    return S_OK;
}

// The processor describes its rows first, Begin gets the size, ProcessRow gets a counted byte
// buffer, and End the final result. Rows are changed in a copy that replaces the picture only
// after the whole run succeeded, so a failing processor leaves the picture as it was.
HRESULT Bitmap::Process(IBitmapProcess* processor, LONG)
{
    if (!processor)
        return Fail(E_POINTER, QStringLiteral("no processor was given"));
    ZI_CHECK_PICTURE();
    ComPtr<IBitmapProcessRaster> raster;
    HRESULT hr = processor->QueryInterface(IID_IBitmapProcessRaster, reinterpret_cast<void**>(raster.ReleaseAndGetAddressOf()));
    if (FAILED(hr) || !raster)
        return Fail(E_NOINTERFACE, QStringLiteral("the processor has no row interface"));
    const int width = d->Image().width(), height = d->Image().height();
    // The row's byte count goes into a 16-bit prefix, so 21845 pixels (65535 bytes) is the widest
    // row that fits.
    if (width * 3 > 0xFFFF)
        return Fail(ZI_E_TOOLARGE, QStringLiteral("rows of %1 pixels do not fit the 16-bit row count").arg(width));
    BSTR name = nullptr;
    processor->get_Name(&name);
    SysFreeString(name);
    bool writeBack = false;
    {
        // Processed rows are taken back only if property 0 converts to the integer 1. Otherwise
        // the processor just looks at the rows and the picture is not replaced.
        Variant value;
        if (SUCCEEDED(processor->GetProperty(0, &value)) && SUCCEEDED(VariantChangeType(&value, &value, 0, VT_I4)))
            writeBack = value.lVal == 1;
    }
    LONG skipTop = 0, skipBottom = 0;
    ChannelOrder order{2, 1, 0};
    if (FAILED(hr = raster->GetSkipTop(&skipTop)) || FAILED(hr = raster->GetChannelOrder(&order))
        || FAILED(hr = raster->GetSkipBottom(&skipBottom)))
        return Fail(hr, QStringLiteral("the processor refused to describe its rows"));
    // The three values are byte offsets inside a pixel's three bytes. They must be 0, 1 and 2 in
    // some order, or the loop below would write outside the row buffer or put two channels in one
    // byte.
    const bool permutation = order.red >= 0 && order.red < 3 && order.green >= 0 && order.green < 3 && order.blue >= 0
        && order.blue < 3 && order.red != order.green && order.red != order.blue && order.green != order.blue;
    if (!permutation || skipTop < 0 || skipBottom < 0)
        return Fail(E_INVALIDARG, QStringLiteral("the processor's row description is not one the engine hands out"));
    if (FAILED(hr = processor->Begin(width, height)))
        return Fail(hr, QStringLiteral("the processor refused to begin"));
    const int bits = BitsOf(d->Image());
    QImage work = d->Image().convertToFormat(d->Image().hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    std::vector<BYTE> row(2 + size_t(width) * 3);
    const WORD count = WORD(width * 3);
    // The count is stored low byte first, ahead of the pixels: 300 pixels are 900 bytes, written
    // as 0x84, 0x03.
    row[0] = BYTE(count & 0xFF);
    row[1] = BYTE(count >> 8);
    // With 100 rows, 10 skipped at the top and 20 at the bottom, y runs from 10 to 79. If the
    // skips cover the picture no row is processed, yet End still follows Begin.
    const qint64 last = qint64(height) - skipBottom;
    for (LONG y = skipTop; y < last && SUCCEEDED(hr); ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        BYTE* pixels = row.data() + 2;
        for (int x = 0; x < width; ++x) {
            pixels[3 * x + order.red] = BYTE(qRed(line[x]));
            pixels[3 * x + order.green] = BYTE(qGreen(line[x]));
            pixels[3 * x + order.blue] = BYTE(qBlue(line[x]));
        }
        hr = raster->ProcessRow(y, row.data());
        if (SUCCEEDED(hr) && writeBack)
            for (int x = 0; x < width; ++x)
                line[x] = qRgba(pixels[3 * x + order.red], pixels[3 * x + order.green], pixels[3 * x + order.blue],
                                qAlpha(line[x]));
    }
    // End is called once Begin has succeeded, whether or not a row failed, and learns the outcome
    // from hr.
    processor->End(hr);
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("the processor failed on a row"));
    if (writeBack)
        d->Replace(Normalise(work, bits), d->mask);
    return S_OK;
}

// Each pixel is pushed away from the average of its surroundings. The window spans radius pixels
// to both sides, so it is odd and at least 3 wide: kernels 1, 2 and 3 act alike and 5 gives radius
// 2.
HRESULT Bitmap::Sharpen(LONG kernel, LONG strength)
{
    ZI_CHECK_PICTURE();
    if (kernel < 1 || strength < 0)
        return Fail(E_INVALIDARG, QStringLiteral("a sharpening kernel of %1 with strength %2 is not valid").arg(kernel).arg(strength), IID_IBitmap2);
    // Unsharp masking with a box blur of the kernel's size.
    const int radius = std::max<LONG>(1, kernel / 2);
    const int bits = BitsOf(d->Image());
    QImage work = d->Image().convertToFormat(d->Image().hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = work.width(), h = work.height();
    // The square blur is split into a pass along the rows and one down the columns, two short sums
    // per pixel in place of one over the whole square. The column pass reads finished rows, hence
    // two buffers.
    std::vector<Rgb8> horizontal(size_t(w) * h), blurred(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(work.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, x - radius); k <= std::min(w - 1, x + radius); ++k, ++n) {
                r += qRed(line[k]);
                g += qGreen(line[k]);
                b += qBlue(line[k]);
            }
            horizontal[size_t(y) * w + x] = {r / n, g / n, b / n};
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int k = std::max(0, y - radius); k <= std::min(h - 1, y + radius); ++k, ++n) {
                const Rgb8& p = horizontal[size_t(k) * w + x];
                r += p.r;
                g += p.g;
                b += p.b;
            }
            blurred[size_t(y) * w + x] = {r / n, g / n, b / n};
        }
    const double amount = strength / 100.0;
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(work.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const Rgb8& blur = blurred[size_t(y) * w + x];
            // Strength is the percentage of the difference that is added: at 50, a value of 120
            // over a blur of 100 becomes 130. Strong edges would leave the byte range, hence the
            // clamp.
            auto sharpen = [&](int v, int b) { return std::clamp(int(std::lround(v + (v - b) * amount)), 0, 255); };
            line[x] = qRgba(sharpen(qRed(line[x]), blur.r), sharpen(qGreen(line[x]), blur.g), sharpen(qBlue(line[x]), blur.b),
                            qAlpha(line[x]));
        }
    }
    d->Replace(Normalise(work, bits), d->mask);
    return S_OK;
}

HRESULT Bitmap::put_Saturation(float factor)
{
    ZI_CHECK_PICTURE();
    if (!std::isfinite(factor))
        return Fail(E_INVALIDARG, QStringLiteral("the saturation factor is not a number"), IID_IBitmap4);
    if (BitsOf(d->Image()) <= 8 || factor == 0.0f)
        return S_OK;
    // A factor of -1 or below gives gain 0, which is plain grey; 1 doubles the distance from grey.
    // At gain 2 the colour (200, 100, 100) has grey 129.9: red goes to 270.1 and is clamped to
    // 255, green and blue go to 70.
    const double gain = std::max(0.0, 1.0 + double(factor));
    ForEachRgb(&d->Image(), [gain](int& r, int& g, int& b) {
        const double grey = (r * 299 + g * 587 + b * 114) / 1000.0;
        r = std::clamp(int(std::lround(grey + (r - grey) * gain)), 0, 255);
        g = std::clamp(int(std::lround(grey + (g - grey) * gain)), 0, 255);
        b = std::clamp(int(std::lround(grey + (b - grey) * gain)), 0, 255);
    });
    return S_OK;
}

HRESULT Bitmap::ApplyLUT(VARIANT table)
{
    ZI_CHECK_PICTURE();
    if (table.vt != (VT_ARRAY | VT_UI1) || !table.parray)
        return Fail(E_INVALIDARG, QStringLiteral("a tone curve table must be an array of bytes"), IID_IBitmapLUT);
    SAFEARRAY* array = table.parray;
    const UINT dims = SafeArrayGetDim(array);
    auto elements = [&](UINT dim) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(array, dim, &lo);
        SafeArrayGetUBound(array, dim, &hi);
        return std::pair<LONG, LONG>(lo, hi - lo + 1);
    };
    BYTE curves[4][256];
    // A flat table of 256 bytes is the master curve; the red, green and blue curves become the
    // identity, so the same lookup below serves both table shapes. The lower bound is added to
    // each index because an automation array need not start at 0.
    if (dims == 1 && elements(1).second == 256) {
        const LONG lo = elements(1).first;
        for (LONG j = 0; j < 256; ++j) {
            const LONG index = lo + j;
            SafeArrayGetElement(array, &index, &curves[0][j]);
            curves[1][j] = curves[2][j] = curves[3][j] = BYTE(j);
        }
    } else if (dims == 2 && elements(1).second == 256 && elements(2).second == 4) {
        const LONG lo1 = elements(1).first, lo2 = elements(2).first;
        for (LONG k = 0; k < 4; ++k)
            for (LONG j = 0; j < 256; ++j) {
                const LONG index[2] = {lo1 + j, lo2 + k};
                if (FAILED(SafeArrayGetElement(array, index, &curves[k][j])))
                    return Fail(E_INVALIDARG, QStringLiteral("the tone curve table cannot be read"), IID_IBitmapLUT);
            }
    } else {
        return Fail(E_INVALIDARG, QStringLiteral("a tone curve table has 256 entries, or 256 x 4 (master, red, green, blue)"),
                    IID_IBitmapLUT);
    }
    if (d->Image().format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < d->Image().height(); ++y) {
            uchar* line = d->Image().scanLine(y);
            for (int x = 0; x < d->Image().width(); ++x)
                line[x] = curves[0][line[x]];
        }
        return S_OK;
    }
    // The channel's own curve runs first and the master curve on its result: if red maps 100 to
    // 120 and the master maps 120 to 130, red 100 ends as 130.
    ForEachRgb(&d->Image(), [&curves](int& r, int& g, int& b) {
        r = curves[0][curves[1][r]];
        g = curves[0][curves[2][g]];
        b = curves[0][curves[3][b]];
    });
    return S_OK;
}

HRESULT Bitmap::get_BarcodeText(BSTR* text)
{
    if (!text)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IBitmapBarcode);
    *text = nullptr;
    if (d->Image().isNull())
        return Fail(ZI_E_EMPTY, QStringLiteral("the bitmap holds no picture"), IID_IBitmapBarcode);
    const QString code = ReadBarcode(d->Image());
    *text = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(code.utf16()), UINT(code.size()));
    if (!*text)
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the barcode text"), IID_IBitmapBarcode);
    // A picture without a barcode still gives the caller an empty string to free, and S_FALSE
    // tells the case apart; a null string above means only that memory ran out.
    return code.isEmpty() ? S_FALSE : S_OK;
}

HRESULT Bitmap::KeyWithProfile(BSTR profile)
{
    ZI_CHECK_PICTURE();
    KeyProfile read;
    QString error;
    if (!ParseKeyProfile(BstrToQString(profile), &read, &error))
        return Fail(E_INVALIDARG, error, IID_IBitmapKeyProfile);
    if (read.background.isEmpty())
        return S_OK;
    // A picture keyed before is keyed again from its unkeyed pixels: the new profile replaces
    // the old key instead of keying what it left.
    const QImage before = d->keySource.isNull() ? d->Image() : d->keySource;
    const QImage keyed = KeyPicture(before, KeyModel(read, KeyerDefaultSpillColour()), nullptr);
    if (keyed.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the keyed picture"), IID_IBitmapKeyProfile);
    d->Replace(keyed, d->mask);
    // Stored after Replace, so these are the values that remain. They let a later profile or area
    // list start again from the unkeyed pixels.
    d->keySource = before;
    d->keyProfile = read;
    return S_OK;
}

HRESULT Bitmap::KeyWithSamples(BSTR opaque, BSTR garbage, float turns)
{
    ZI_CHECK_PICTURE();
    KeyAreas areas;
    if (!ParseKeyAreas(BstrToQString(opaque), &areas.opaque) || !ParseKeyAreas(BstrToQString(garbage), &areas.garbage))
        return Fail(E_INVALIDARG, QStringLiteral("an area list is not groups of five numbers in range, at most %1 areas").arg(kMaxKeyAreas), IID_IBitmapKeySamples);
    if (!std::isfinite(turns))
        return Fail(E_INVALIDARG, QStringLiteral("the areas' turn is not a number"), IID_IBitmapKeySamples);
    areas.turns = turns;
    // A picture keyed with a profile is keyed again from its unkeyed pixels; any other picture
    // gets only its areas.
    const QImage before = d->keySource.isNull() ? d->Image() : d->keySource;
    // An empty profile makes a model that passes the colours through, so only the areas act on a
    // picture that has no stored key.
    const KeyProfile profile = d->keySource.isNull() ? KeyProfile() : d->keyProfile;
    const QImage keyed = KeyPicture(before, KeyModel(profile, KeyerDefaultSpillColour()), &areas);
    if (keyed.isNull())
        return Fail(E_OUTOFMEMORY, QStringLiteral("no memory for the keyed picture"), IID_IBitmapKeySamples);
    d->Replace(keyed, d->mask);
    return S_OK;
}

HRESULT Bitmap::GetMatte(IBitmap** matte)
{
    ZI_CHECK_OUT(matte);
    *matte = nullptr;
    ZI_CHECK_PICTURE();
    IBitmap* alpha = nullptr;
    HRESULT hr = GetAlpha(&alpha);
    if (FAILED(hr))
        return hr;
    // GetAlpha can succeed with a code other than S_OK; then a white matte of the picture's size
    // stands for a picture that is opaque everywhere.
    if (hr == S_OK) {
        *matte = alpha;
        return S_OK;
    }
    QImage white(d->Image().size(), QImage::Format_Grayscale8);
    white.fill(255);
    d->KeepResolution(&white);
    auto result = MakeCom<Bitmap>();
    result->d->Image() = white;
    *matte = static_cast<IBitmapRotate*>(result.Detach());
    return S_OK;
}

} // namespace zorImage
