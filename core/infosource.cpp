// The info-source protocol's base behaviour.
#include "core/infosource.h"

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"

// Supplies the defaults for a source that stands for a single object: iteration ends at once,
// labels are null and queries go unanswered. A derived class has to provide FindField, which
// GetFieldValue calls after dropping the parameters; a source that needs them overrides
// GetFieldValue.
CInfoSource::~CInfoSource() = default;

bool CInfoSource::GetFieldValue(const InfoSourceParameters&, const QString* category, const QString& name, int flags,
                                VARIANT* value, int kind)
{
    return FindField(category, name, flags, value, kind);
}

bool CInfoSource::IsMultiple()
{
    return false;
}

void CInfoSource::Reset() {}

bool CInfoSource::Next()
{
    return false;
}

bool CInfoSource::IsCurrentEmpty()
{
    return false;
}

QString CInfoSource::GetCurrentLabel()
{
    return QString();
}

QString CInfoSource::GetAuxText()
{
    return QString();
}

void CInfoSource::ReleaseCurrent() {}

std::int32_t CInfoSource::Query(std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

bool IsEmptyVariant(const VARIANT& value)
{
    switch (value.vt) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_BSTR:
        return value.bstrVal == nullptr || SysStringLen(value.bstrVal) == 0;
    case VT_BSTR | VT_BYREF:
        // By reference, both the pointer and the BSTR it points to may be null, so each is checked
        // before the length.
        return value.pbstrVal == nullptr || *value.pbstrVal == nullptr || SysStringLen(*value.pbstrVal) == 0;
    default:
        return false;
    }
}

void SetVariantText(VARIANT* value, const QString& text)
{
    // The copy is made first, so a failure leaves the value as it was. A null text is a null BSTR.
    BSTR copy = SysAllocQString(text);
    if (!copy && !text.isNull())
        throw ComError(E_OUTOFMEMORY);
    const HRESULT hr = VariantClear(value);
    if (FAILED(hr)) {
        // The value has not taken over the copy yet, so it must be freed here.
        SysFreeString(copy);
        throw ComError(hr);
    }
    // From here the value owns the copy.
    value->vt = VT_BSTR;
    value->bstrVal = copy;
}
