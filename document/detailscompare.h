// Comparisons the sort orders of subjects, families and folders are made of.
#pragma once

#include "platform/com/variant.h"

#include <QString>

// -1, 0 or 1: the texts in the user's locale collation, letter case ignored.
int CollateNoCase(const QString& a, const QString& b);
// -1, 0 or 1: two details values by their field's type (numbers and dates by value, yes/no with
// no first, texts collated); an empty value comes before any other.
int CompareDetailsValues(const VARIANT& a, const VARIANT& b, int fieldType);
