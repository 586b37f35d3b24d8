// Comparisons the sort orders of subjects, families and folders are made of.
#pragma once

#include "platform/com/variant.h"

#include <QString>

// -1, 0 or 1: the texts in the user's locale collation, letter case ignored.
int CollateNoCase(const QString& a, const QString& b);
// -1, 0 or 1: two details values by their field's type: an empty value first; texts collated
// without regard to case, graphic ids compared with it; numbers, dates and amounts by value;
// yes before no. An unknown type, or a value that does not convert to the type, gives 0.
int CompareDetailsValues(const VARIANT& a, const VARIANT& b, int fieldType);
