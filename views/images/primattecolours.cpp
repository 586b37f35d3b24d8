// HSV conversions and sample colours of the keying panel.
#include "views/images/primattecolours.h"

#include "document/imagebitmaps.h"
#include "platform/com/safearray.h"

#include <cmath>

// Finds the sixth of the colour circle the hue falls in and gives each channel the full, lowest,
// falling or rising level for that sector, packing red into the low byte. Hue 120 with saturation
// and value 1 gives sector 2 with fraction 0, so red and blue are 0, green is 255 and the result
// is 0x0000FF00.
DWORD PrimatteHsvToRgb(float hue, float saturation, float value)
{
    // Truncated, with a guard for the binary form of value / 255 (127 / 255 * 255 is 126.99...).
    auto channel = [](float c) { return DWORD(qBound(0, int(c + 1e-3f), 255)); };
    if (saturation <= 0.0f) {
        const DWORD grey = channel(value * 255.0f);
        return grey | grey << 8 | grey << 16;
    }
    float h = std::fmod(hue, 360.0f);
    // fmod keeps the sign of its argument, so -30 stays -30 and becomes 330 here.
    if (h < 0.0f)
        h += 360.0f;
    h /= 60.0f;
    // A tiny negative hue can round up to exactly 360 above, making h 6; the remainder brings it
    // back to sector 0.
    const int sector = int(h) % 6;
    const float f = h - float(int(h));
    const float v = value * 255.0f;
    const float p = v * (1.0f - saturation);
    const float q = v * (1.0f - saturation * f);
    const float t = v * (1.0f - saturation * (1.0f - f));
    float r = v, g = t, b = p;
    switch (sector) {
    case 0: r = v; g = t; b = p; break;
    case 1: r = q; g = v; b = p; break;
    case 2: r = p; g = v; b = t; break;
    case 3: r = p; g = q; b = v; break;
    case 4: r = t; g = p; b = v; break;
    default: r = v; g = p; b = q; break;
    }
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

// Hue is cut to whole degrees, so converting back with PrimatteHsvToRgb need not give exactly the
// same colour.
PrimatteHsv PrimatteRgbToHsv(DWORD colour)
{
    const int r = int(colour & 0xFF), g = int(colour >> 8 & 0xFF), b = int(colour >> 16 & 0xFF);
    const int max = r > g && r > b ? r : g > b ? g : b;
    const int min = r < g && r < b ? r : g < b ? g : b;
    PrimatteHsv hsv;
    hsv.value = float(max) / 255.0f;
    // Greys keep hue and saturation at 0. Leaving here also avoids dividing by zero below, for
    // black by max and for every grey by delta.
    if (max == min)
        return hsv;
    hsv.saturation = float(max - min) / float(max);
    const float delta = float(max - min);
    float hue = 0.0f;
    if (max == r)
        hue = float(g - b) / delta;
    else if (max == g)
        hue = 2.0f + float(b - r) / delta;
    else
        hue = 4.0f + float(r - g) / delta;
    // Truncated toward zero before wrapping: red 255, green 0, blue 10 gives about -2.35, then -2,
    // then 358.
    int degrees = int(hue * 60.0f);
    degrees %= 360;
    if (degrees < 0)
        degrees += 360;
    hsv.hue = degrees;
    return hsv;
}

LONG PrimatteSampleColour(const VARIANT& sample)
{
    // Only the by-reference bit is removed; the array bit stays in type and is tested further
    // down.
    const VARTYPE type = sample.vt & ~VT_BYREF;
    if (type == VT_I4 || type == VT_UI4) {
        if (sample.vt & VT_BYREF)
            return sample.plVal ? LONG(*sample.plVal) : -1;
        return LONG(sample.lVal);
    }
    if (type == VT_UNKNOWN) {
        // The chroma-key tool hands its sample over as an engine bitmap of the sampled pixels.
        IUnknown* unknown = (sample.vt & VT_BYREF) ? (sample.ppunkVal ? *sample.ppunkVal : nullptr) : sample.punkVal;
        ComPtr<zorImage::IBitmap> bitmap;
        if (!unknown || FAILED(unknown->QueryInterface(zorImage::IID_IBitmap, reinterpret_cast<void**>(bitmap.ReleaseAndGetAddressOf()))))
            return -1;
        QImage pixels;
        try {
            pixels = BitmapToQImage(bitmap.Get()).convertToFormat(QImage::Format_RGB32);
        } catch (...) {
            return -1;
        }
        if (pixels.isNull() || pixels.width() * pixels.height() == 0)
            return -1;
        // 64-bit sums, because 255 per pixel would overflow 32 bits at around 16.8 million pixels.
        std::uint64_t sums[3] = {};
        for (int y = 0; y < pixels.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x) {
                sums[0] += qRed(row[x]);
                sums[1] += qGreen(row[x]);
                sums[2] += qBlue(row[x]);
            }
        }
        const std::uint64_t n = std::uint64_t(pixels.width()) * std::uint64_t(pixels.height());
        // QRgb keeps red above blue, so the channels are repacked with red lowest. Truncated
        // averages of 200, 100 and 50 give 0x003264C8.
        return LONG(sums[0] / n | (sums[1] / n) << 8 | (sums[2] / n) << 16);
    }
    if (!(sample.vt & VT_ARRAY) || (type != (VT_ARRAY | VT_I4) && type != (VT_ARRAY | VT_UI4)))
        return -1;
    SAFEARRAY* array = (sample.vt & VT_BYREF) ? (sample.pparray ? *sample.pparray : nullptr) : sample.parray;
    if (!array || SafeArrayGetDim(array) != 2)
        return -1;
    LONG lower[2] = {}, upper[2] = {};
    // SafeArray dimensions are numbered from 1, hence d + 1.
    for (UINT d = 0; d < 2; ++d)
        if (FAILED(SafeArrayGetLBound(array, d + 1, &lower[d])) || FAILED(SafeArrayGetUBound(array, d + 1, &upper[d])))
            return -1;
    // Both bounds are inclusive: 0..3 by 0..1 is 4 times 2, or 8 pixels.
    const LONG count = (upper[0] - lower[0] + 1) * (upper[1] - lower[1] + 1);
    if (count <= 0)
        return -1;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)) || !data)
        return -1;
    const auto* pixels = static_cast<const std::uint32_t*>(data);
    std::uint64_t sums[3] = {};
    // Each byte keeps its position, so the result has the byte order of the array's pixels; the
    // top byte is ignored. The array is read as one flat run, as order does not affect an average.
    for (LONG i = 0; i < count; ++i)
        for (int c = 0; c < 3; ++c)
            sums[c] += pixels[i] >> (8 * c) & 0xFF;
    // Ends the access begun by SafeArrayAccessData; the array itself still belongs to the caller.
    SafeArrayUnaccessData(array);
    return LONG(sums[0] / std::uint64_t(count) | (sums[1] / std::uint64_t(count)) << 8 | (sums[2] / std::uint64_t(count)) << 16);
}
