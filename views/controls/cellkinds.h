// Conversions between a cell's text and its value by the cell's kind.
#pragma once

#include "platform/com/variant.h"

#include <QString>

namespace gridkinds {

// Whether setting the text of a cell of this kind also sets its value, and the other way round.
bool TextSetsValue(int kind);
// The value a text gives a cell of kind 2 to 6 or 10 and above; empty for the others.
Variant ValueFromText(int kind, const QString& text);
// The text a value gives a cell of kind 2 to 6 or 10 and above (not kind 1, whose labels the
// column holds); decimals is the kind parameter of kind 4.
QString TextFromValue(int kind, int decimals, const VARIANT& value);

// The leading decimal number as wcstol reads it, held to 32 bits.
LONG LeadingLong(const QString& text);
// The leading floating number as wcstod reads it in the C locale.
double LeadingDouble(const QString& text);
// A double with exactly decimals fraction digits after a full stop ("3." for 0 decimals).
QString DecimalText(double value, int decimals);

} // namespace gridkinds
