// Run-time helpers of the document and its back ends: heights from texts and indicator letters,
// random keys, rounding.
#pragma once

#include "core/randomkey.h"

#include <QString>

class CTheDocument;

// Centimetres from a height text: feet and inches ("5'6\"", "5-6") or a plain number; 0 when
// the text holds no number.
int ParseHeight(const QString& text);
// Centimetres from a height text or, for one letter, by interpolating between the job's two
// (indicator, height) pairs; 0 when no height can be derived.
int HeightFromIndicatorCode(CTheDocument& document, const QString& text);
// The nearest whole number, halves away from zero.
double RoundHalfAway(double value);
