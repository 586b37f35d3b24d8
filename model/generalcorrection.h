// The general colour correction of an image as the renderers hand it to the imaging engine: the
// tone curves of its balance, intensity and contrast steps, and its saturation as a factor.
#pragma once

#include "platform/com/variant.h"

#include <cstdint>

class GeneralCorrection {
public:
    GeneralCorrection() = default;
    GeneralCorrection(std::int32_t r, std::int32_t g, std::int32_t b, std::int32_t i, std::int32_t c, std::int32_t s)
        : red(r), green(g), blue(b), intensity(i), contrast(c), saturation(s)
    {
    }

    // A VT_ARRAY | VT_UI1 table of 256 x 4 entries: the master curve, then red, green and blue.
    // Throws std::bad_alloc when the array cannot be made; leaves out unchanged when it cannot be filled.
    void MakeLUT(VARIANT* out) const;
    float GetSaturationFactor() const;

    // Step counts to factors, in single precision in the order the sliders have always used.
    static float Gamma(float steps);
    static float ContrastFactor(float steps);
    static float SaturationFactor(float steps);

    std::int32_t red = 0, green = 0, blue = 0, intensity = 0, contrast = 0, saturation = 0;
};
