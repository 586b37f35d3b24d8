// The colours of the keying panel: HSV to and from a COLORREF (0x00BBGGRR) as the spill colour
// page computes them, and the colour of a sample the images view sends.
#pragma once

#include "platform/com/types.h"
#include "platform/com/variant.h"

struct PrimatteHsv {
    int hue = 0;
    float saturation = 0.0f;
    float value = 0.0f;
};

// hue in degrees (any, wrapped into 0..359), saturation and value 0 to 1.
DWORD PrimatteHsvToRgb(float hue, float saturation, float value);
PrimatteHsv PrimatteRgbToHsv(DWORD colour);
// A two-dimensional array of 32-bit pixels (possibly by reference): the average of each of the
// three low bytes; a single 32-bit integer: itself; anything else -1.
LONG PrimatteSampleColour(const VARIANT& sample);
