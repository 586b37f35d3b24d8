// Start-up of the imaging engine: its classes become creatable through CoCreateInstance.
#pragma once

#include "platform/com/hresult.h"

#include <QtGlobal>

namespace zorImage {

// Registers the engine's classes as built-in classes; the program calls it once at start-up.
HRESULT RegisterEngineClasses();

// The largest picture, in pixels, that the engine decodes, creates or resizes to.
constexpr qint64 kDefaultPixelBudget = 200'000'000;
qint64 PixelBudget();
// The longest side a picture may have: the stored form must hold whatever the engine loads or
// makes, and its JPEG payload stops at 65,500 pixels a side (its PNG payload at 1,000,000).
constexpr qint64 kMaxPictureSide = 65'500;
// Tests and memory-tight sites lower it; 0 or less restores the default.
void SetPixelBudget(qint64 pixels);

// The bytes of a 24-bit picture of one band when an item is drawn in bands: a hundredth of the
// machine's memory. Tests set another; 0 or less restores it.
qint64 BandBudget();
void SetBandBudget(qint64 bytes);

} // namespace zorImage
