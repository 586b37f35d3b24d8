// Choices of a value and its text.
#include "views/controls/variantlabel.h"

#include "platform/com/errorinfo.h"

#include <utility>

// Routes the copying constructors and the assignment through CopyVariantOrThrow, which turns a
// failed VariantCopy into an exception; comparing accepts identity before it looks at contents.
VariantLabel::VariantLabel(const VARIANT& v, const QString& text) : label(text)
{
    CopyVariantOrThrow(&value, v);
}

VariantLabel::VariantLabel(const VariantLabel& other) : label(other.label)
{
    CopyVariantOrThrow(&value, other.value);
}

VariantLabel& VariantLabel::operator=(const VariantLabel& other)
{
    if (this != &other) {
        // The copy is made aside first: if it throws, this choice still has its old value and
        // label.
        Variant copy;
        CopyVariantOrThrow(&copy, other.value);
        value = std::move(copy);
        label = other.label;
    }
    return *this;
}

void CopyVariantOrThrow(VARIANT* target, const VARIANT& source)
{
    if (target == &source)
        return;
    const HRESULT hr = VariantCopy(target, &source);
    if (FAILED(hr))
        throw ComError(hr);
}

bool SameVariant(const VARIANT& a, const VARIANT& b) { return &a == &b || VariantEqual(a, b); }
