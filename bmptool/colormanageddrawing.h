// Colour matching set up on a device context around the drawing of the bitmap, with an optional
// soft proof through the printer profile.
#pragma once

#include "platform/gdi/gditypes.h"

namespace diffel {

struct ViewerSettings;

// What one paint set up, undone by EndColorManagedDrawing.
struct ColorDrawingState {
    HCOLORSPACE colorSpace = nullptr;
    HCOLORSPACE previousColorSpace = nullptr;
    HDC proofContext = nullptr;
    bool proofing = false;
};

// Takes the image's colours as the image profile describes them, matched to the device (and
// through the printer profile first when soft proofing is on). False when any step failed; the
// state holds what was set up either way.
bool BeginColorManagedDrawing(HDC dc, const ViewerSettings& settings, ColorDrawingState& state);
// Undoes exactly what Begin set up; always called after it, also after a failed one.
void EndColorManagedDrawing(HDC dc, ColorDrawingState& state);

} // namespace diffel
