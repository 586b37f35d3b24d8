// The general colour correction of an image as the renderers hand it to the imaging engine: the
// tone curves of its balance, intensity and contrast steps, and its saturation as a factor.
#pragma once

#include "platform/com/variant.h"

#include <cstdint>

class Archive;

class GeneralCorrection {
public:
    GeneralCorrection() = default;
    // The steps as stored: a stored correction renders as it is stored, even outside the
    // sliders' ranges.
    GeneralCorrection(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t i, std::int32_t c, std::int32_t s)
        : red(r), green(g), blue(b), intensity(i), contrast(c), saturation(s)
    {
    }

    // From an element's factors: red, green and blue 0, the three steps from the factors, each
    // kept in its range (intensity -40 to 40, contrast -20 to 20, saturation -20 to 40).
    GeneralCorrection(float gamma, float contrastFactor, float saturationFactor);

    // The gammas of the balanced red, green and blue channels, the intensity gamma, the
    // contrast factor and the saturation factor.
    void GetFactors(float* red, float* green, float* blue, float* gamma, float* contrastFactor, float* saturationFactor) const;

    // A VT_ARRAY | VT_UI1 table of 256 x 4 entries: the master curve, then red, green and blue.
    // Throws std::bad_alloc when the array cannot be made; leaves out unchanged when it cannot be filled.
    void MakeLUT(VARIANT* out) const;
    float GetSaturationFactor() const;

    // Step counts to factors, in single precision in the order the sliders have always used.
    static float Gamma(float steps);
    static float ContrastFactor(float steps);
    static float SaturationFactor(float steps);
    // Factors back to step counts, rounded half away from zero.
    static std::int32_t StepsFromGamma(float gamma);
    static std::int32_t StepsFromContrast(float factor);
    static std::int32_t StepsFromSaturation(float factor);

    std::int32_t red = 0, green = 0, blue = 0, intensity = 0, contrast = 0, saturation = 0;

private:
    // The balance steps moved: a channel's own step by half, the other two by a quarter.
    void BalancedSteps(float balanced[3]) const;
    static std::int32_t Clamp(std::int32_t v, std::int32_t low, std::int32_t high) { return v < low ? low : v > high ? high : v; }
};

// Schema 0x0200 when saturation is set, else 0x0100; then the gammas of the raw red, green, blue
// and intensity steps, the contrast factor and (0x0200 only) the saturation factor, as floats.
// Reading turns them back into steps without clamping and leaves saturation alone under 0x0100;
// another major is BadSchema "general".
Archive& ReadArchiveGeneralCorrection(Archive& ar, GeneralCorrection& correction);
Archive& WriteArchiveGeneralCorrection(Archive& ar, const GeneralCorrection& correction);
