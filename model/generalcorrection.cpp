// The tone curves and saturation factor of a general colour correction.
#include "model/generalcorrection.h"

#include "platform/com/safearray.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

using Curve = unsigned char[256];

void MakeCurve(Curve& curve, float gamma, int inLo, int inHi, int outLo, int outHi)
{
    const float exponent = 1.0f / gamma;
    for (int i = 0; i < 256; ++i) {
        int entry;
        if (i < inLo) {
            entry = outLo;
        } else if (i > inHi) {
            entry = outHi;
        } else {
            const float r = float(i - inLo) / float(inHi - inLo);
            const float p = float(std::pow(double(r), double(exponent)));
            entry = outLo + int(double(p * float(outHi - outLo)) + 0.5);
        }
        curve[i] = static_cast<unsigned char>(std::clamp(entry, 0, 255));
    }
}

float NonZero(float gamma)
{
    return gamma == 0.0f ? 1.0f : gamma;
}

} // namespace

float GeneralCorrection::Gamma(float x)
{
    return x >= 0 ? (x + x) / 40.0f + 1.0f : 1.0f - (x * 0.5f) / -40.0f;
}

float GeneralCorrection::ContrastFactor(float x)
{
    return x >= 0 ? x / 20.0f * 0.4f : x / -20.0f * -0.4f;
}

float GeneralCorrection::SaturationFactor(float x)
{
    return x >= 0 ? x / 40.0f * 0.8f : x / -20.0f * -0.4f;
}

float GeneralCorrection::GetSaturationFactor() const
{
    return SaturationFactor(float(saturation));
}

void GeneralCorrection::MakeLUT(VARIANT* out) const
{
    const double r = red, g = green, b = blue;
    const float balanced[3] = {float(r * 0.5 - g * 0.25 - b * 0.25), float(g * 0.5 - r * 0.25 - b * 0.25),
                               float(b * 0.5 - r * 0.25 - g * 0.25)};
    Curve curves[4];
    for (int c = 0; c < 3; ++c)
        MakeCurve(curves[c + 1], NonZero(Gamma(balanced[c])), 0, 255, 0, 255);
    const float gamma = NonZero(Gamma(float(intensity)));
    const float factor = ContrastFactor(float(contrast));
    const int h = int(factor * 255.0f) / 2;
    if (factor >= 0 && factor <= 1)
        MakeCurve(curves[0], gamma, h, 255 - h, 0, 255);
    else if (factor >= -1 && factor < 0)
        MakeCurve(curves[0], gamma, 0, 255, -h, 255 + h);
    else
        MakeCurve(curves[0], gamma, 0, 255, 0, 255);

    SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
    if (!array)
        throw std::bad_alloc();
    if (FAILED(SafeArrayLock(array))) {
        SafeArrayDestroy(array);
        return;
    }
    for (LONG k = 0; k < 4; ++k)
        for (LONG j = 0; j < 256; ++j) {
            const LONG index[2] = {j, k};
            void* element = nullptr;
            if (FAILED(SafeArrayPtrOfIndex(array, index, &element)) || !element) {
                SafeArrayUnlock(array);
                SafeArrayDestroy(array);
                return;
            }
            *static_cast<unsigned char*>(element) = curves[k][j];
        }
    SafeArrayUnlock(array);
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
}
