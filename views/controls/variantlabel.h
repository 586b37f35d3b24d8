// A choice: a value with its display text, the items of menu lists, column choices and pick lists.
#pragma once

#include "platform/com/variant.h"

#include <QString>
#include <vector>

struct VariantLabel {
    VariantLabel() = default;
    VariantLabel(const VARIANT& v, const QString& text);
    // A value that cannot be copied throws ComError rather than leaving an empty choice.
    VariantLabel(const VariantLabel& other);
    VariantLabel& operator=(const VariantLabel& other);
    VariantLabel(VariantLabel&&) noexcept = default;
    VariantLabel& operator=(VariantLabel&&) noexcept = default;

    Variant value;
    QString label;
};

using VariantLabels = std::vector<VariantLabel>;

// A copy of a VARIANT; a failed copy throws ComError with its HRESULT.
void CopyVariantOrThrow(VARIANT* target, const VARIANT& source);
// Whether two values are the same object or have the same type and equal contents.
bool SameVariant(const VARIANT& a, const VARIANT& b);
