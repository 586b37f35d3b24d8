// The tone curves and saturation factor of a general colour correction.
#include "model/generalcorrection.h"

#include "core/archive.h"
#include "model/recordio.h"
#include "platform/com/safearray.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

using Curve = unsigned char[256];

// Converts correction steps to gammas and factors and back, builds the tone curve table and
// archives the correction. GetFactors and MakeLUT work from the balanced colour steps, whereas the
// archive holds factors made from the raw ones. Reading reverses those factors through the
// StepsFrom functions, whose rounding absorbs the loss of single precision.
void MakeCurve(Curve& curve, float gamma, int inLo, int inHi, int outLo, int outHi)
{
    // A gamma above 1 lifts the middle tones: on a full-range curve gamma 2 takes entry 64 to 128.
    // Zero must not get here; MakeLUT passes its gammas through NonZero.
    const float exponent = 1.0f / gamma;
    for (int i = 0; i < 256; ++i) {
        int entry;
        if (i < inLo) {
            entry = outLo;
        } else if (i > inHi) {
            entry = outHi;
        } else {
            // The divisor is at least 1: MakeLUT's largest h is 127, which gives inLo 127 and inHi
            // 128.
            const float r = float(i - inLo) / float(inHi - inLo);
            const float p = float(std::pow(double(r), double(exponent)));
            // Far outside the ranges a gamma turns negative and the power infinite: no entry
            // goes beyond the clamp below.
            const double v = double(p * float(outHi - outLo)) + 0.5;
            // Casting a double that does not fit an int is undefined, hence the bound before the
            // cast; a million either way still ends at 255 or 0.
            entry = outLo + (std::isfinite(v) ? int(std::clamp(v, -1e6, 1e6)) : (v > 0 ? 1000000 : -1000000));
        }
        curve[i] = static_cast<unsigned char>(std::clamp(entry, 0, 255));
    }
}

std::int32_t RoundSteps(float steps)
{
    // Stored factors come from outside: damage is bounded instead of overflowing.
    const double v = std::isfinite(steps) ? std::clamp(double(steps), -1e9, 1e9) : 0.0;
    // The cast drops the fraction, so half is first added away from zero: 2.5 becomes 3 and -2.5
    // becomes -3.
    return std::int32_t(v > 0 ? v + 0.5 : v - 0.5);
}

// Gamma reaches 0 at -80 steps, which stored values can produce; 1 in its place avoids a division
// by zero in MakeCurve.
float NonZero(float gamma)
{
    return gamma == 0.0f ? 1.0f : gamma;
}

} // namespace

// Two slopes meet at 1: a step up adds 0.05, a step down takes 0.0125, so 40 gives 3 and -40 gives
// 0.5.
float GeneralCorrection::Gamma(float x)
{
    return x >= 0 ? (x + x) / 40.0f + 1.0f : 1.0f - (x * 0.5f) / -40.0f;
}

float GeneralCorrection::ContrastFactor(float x)
{
    return x >= 0 ? x / 20.0f * 0.4f : x / -20.0f * -0.4f;
}

// Both branches come to 0.02 a step, so -20 to 40 steps span -0.4 to 0.8.
float GeneralCorrection::SaturationFactor(float x)
{
    return x >= 0 ? x / 40.0f * 0.8f : x / -20.0f * -0.4f;
}

// Splits at 1 as Gamma does at 0: 1.5 gives 10 steps, 0.75 gives -20.
std::int32_t GeneralCorrection::StepsFromGamma(float g)
{
    return RoundSteps(g >= 1.0f ? (g - 1.0f) * 40.0f * 0.5f : (1.0f - g) * -40.0f * 2.0f);
}

std::int32_t GeneralCorrection::StepsFromContrast(float c)
{
    return RoundSteps(c >= 0.0f ? c * 20.0f / 0.4f : c * -20.0f / -0.4f);
}

std::int32_t GeneralCorrection::StepsFromSaturation(float s)
{
    return RoundSteps(s >= 0.0f ? s * 40.0f / 0.8f : s * -20.0f / -0.4f);
}

// A gamma of 4 would be 60 steps and is held at 40.
GeneralCorrection::GeneralCorrection(float gamma, float contrastFactor, float saturationFactor)
    : intensity(Clamp(StepsFromGamma(gamma), -40, 40)), contrast(Clamp(StepsFromContrast(contrastFactor), -20, 20)),
      saturation(Clamp(StepsFromSaturation(saturationFactor), -20, 40))
{
}

// Equal steps cancel out, and red 40 alone gives 20, -10, -10.
void GeneralCorrection::BalancedSteps(float balanced[3]) const
{
    const double r = red, g = green, b = blue;
    balanced[0] = float(r * 0.5 - g * 0.25 - b * 0.25);
    balanced[1] = float(g * 0.5 - r * 0.25 - b * 0.25);
    balanced[2] = float(b * 0.5 - r * 0.25 - g * 0.25);
}

void GeneralCorrection::GetFactors(float* r, float* g, float* b, float* gamma, float* contrastFactor, float* saturationFactor) const
{
    float balanced[3];
    BalancedSteps(balanced);
    *r = Gamma(balanced[0]);
    *g = Gamma(balanced[1]);
    *b = Gamma(balanced[2]);
    *gamma = Gamma(float(intensity));
    *contrastFactor = ContrastFactor(float(contrast));
    *saturationFactor = SaturationFactor(float(saturation));
}

float GeneralCorrection::GetSaturationFactor() const
{
    return SaturationFactor(float(saturation));
}

void GeneralCorrection::MakeLUT(VARIANT* out) const
{
    float balanced[3];
    BalancedSteps(balanced);
    Curve curves[4];
    for (int c = 0; c < 3; ++c)
        MakeCurve(curves[c + 1], NonZero(Gamma(balanced[c])), 0, 255, 0, 255);
    const float gamma = NonZero(Gamma(float(intensity)));
    const float factor = ContrastFactor(float(contrast));
    // Contrast 20 makes the factor 0.4 and h 51, so inputs 51 to 204 stretch over the full range;
    // contrast -20 makes h -51 and squeezes the output into 51 to 204.
    const int h = int(factor * 255.0f) / 2;
    // Past a factor of 1 the input ends would cross, so 60 steps (1.2) leave the gamma alone in
    // the master curve.
    if (factor >= 0 && factor <= 1)
        MakeCurve(curves[0], gamma, h, 255 - h, 0, 255);
    else if (factor >= -1 && factor < 0)
        MakeCurve(curves[0], gamma, 0, 255, -h, 255 + h);
    else
        MakeCurve(curves[0], gamma, 0, 255, 0, 255);

    // Level first, curve second; the index pairs below must keep this order.
    SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_UI1, 2, bounds);
    if (!array)
        throw std::bad_alloc();
    // Until out takes the array over, this method owns it, so an early return has to destroy it.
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
    // Clearing this late keeps the old value through the failures above. VariantClear reads the
    // type, so out must come in initialised.
    VariantClear(out);
    out->vt = VT_ARRAY | VT_UI1;
    out->parray = array;
}

Archive& ReadArchiveGeneralCorrection(Archive& ar, GeneralCorrection& correction)
{
    const WORD major = recordio::Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        throw Archive::BadSchema("general", 349);
    float values[6] = {};
    ar.ReadFixed(values, major == 2 ? 6 * sizeof(float) : 5 * sizeof(float));
    correction.red = GeneralCorrection::StepsFromGamma(values[0]);
    correction.green = GeneralCorrection::StepsFromGamma(values[1]);
    correction.blue = GeneralCorrection::StepsFromGamma(values[2]);
    correction.intensity = GeneralCorrection::StepsFromGamma(values[3]);
    correction.contrast = GeneralCorrection::StepsFromContrast(values[4]);
    // A reused object keeps its earlier saturation after a major 1 record; a default-constructed
    // one stays at 0.
    if (major == 2)
        correction.saturation = GeneralCorrection::StepsFromSaturation(values[5]);
    return ar;
}

Archive& WriteArchiveGeneralCorrection(Archive& ar, const GeneralCorrection& c)
{
    const bool six = c.saturation != 0;
    ar.WriteSchema(six ? 0x0200 : 0x0100);
    // Raw steps, since balancing cannot be undone: 10, 10, 10 and 0, 0, 0 balance alike.
    const float values[6] = {GeneralCorrection::Gamma(float(c.red)),       GeneralCorrection::Gamma(float(c.green)),
                             GeneralCorrection::Gamma(float(c.blue)),      GeneralCorrection::Gamma(float(c.intensity)),
                             GeneralCorrection::ContrastFactor(float(c.contrast)), GeneralCorrection::SaturationFactor(float(c.saturation))};
    ar.Write(values, six ? 6 * sizeof(float) : 5 * sizeof(float));
    return ar;
}
