// Dialog units: sizes given relative to the dialog font, converted to pixels.
#pragma once

class QFont;

// The base units of a font: average width of the Latin letters and the line height, in pixels.
struct DialogBaseUnits {
    int width;
    int height;
};

DialogBaseUnits DialogBaseUnitsOf(const QFont& font);
// The base units of the application's dialog font (8 x 16 when there is no GUI).
DialogBaseUnits GetDialogBaseUnits();

// n horizontal units are n x width / 4 pixels, n vertical units n x height / 8, each computed in
// double precision and truncated toward zero.
int DialogUnitsToPixelsX(double units, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(double units, const DialogBaseUnits& base);
