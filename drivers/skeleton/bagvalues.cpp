// Reading and writing a settings record through a property bag.
#include "drivers/skeleton/bagvalues.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

BagField BagDpi(const char* key, std::int32_t& f)
{
    BagField field = BagInt(key, f);
    field.accept = [](std::int32_t v) { return v >= kMinDpi && v <= kMaxDpi; };
    return field;
}

HRESULT ReadBagValue(IPropertyBag* bag, IErrorLog* log, const BagField& field)
{
    Variant value;
    const HRESULT hr = bag->Read(reinterpret_cast<LPCOLESTR>(field.key.utf16()), &value, log);
    if (hr == E_FAIL || hr == E_INVALIDARG)
        return S_OK;
    if (FAILED(hr))
        return hr;
    Variant converted;
    const VARTYPE vt = field.kind == BagField::Text ? VARTYPE(VT_BSTR) : VARTYPE(VT_I4);
    if (FAILED(VariantChangeType(&converted, &value, 0, vt)))
        return S_OK;
    switch (field.kind) {
    case BagField::Int32:
        if (!field.accept || field.accept(converted.lVal))
            *static_cast<std::int32_t*>(field.field) = converted.lVal;
        break;
    case BagField::Int16:
        if (!field.accept || field.accept(converted.lVal))
            *static_cast<std::int16_t*>(field.field) = std::int16_t(converted.lVal & 0xFFFF);
        break;
    case BagField::Bool: *static_cast<bool*>(field.field) = converted.lVal != 0; break;
    case BagField::Text: *static_cast<QString*>(field.field) = BstrToQString(converted.bstrVal); break;
    }
    return S_OK;
}

HRESULT WriteBagValue(IPropertyBag* bag, const BagField& field)
{
    Variant value;
    switch (field.kind) {
    case BagField::Int32: value = Variant(LONG(*static_cast<std::int32_t*>(field.field))); break;
    case BagField::Int16: value = Variant(LONG(*static_cast<std::int16_t*>(field.field))); break;
    case BagField::Bool: value = Variant(LONG(*static_cast<bool*>(field.field) ? 1 : 0)); break;
    case BagField::Text: value = Variant(*static_cast<QString*>(field.field)); break;
    }
    return bag->Write(reinterpret_cast<LPCOLESTR>(field.key.utf16()), &value);
}

HRESULT ReadBagFields(IPropertyBag* bag, IErrorLog* log, const BagFields& fields)
{
    for (const BagField& field : fields) {
        const HRESULT hr = ReadBagValue(bag, log, field);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}

HRESULT WriteBagFields(IPropertyBag* bag, const BagFields& fields)
{
    for (const BagField& field : fields) {
        const HRESULT hr = WriteBagValue(bag, field);
        if (FAILED(hr))
            return hr;
    }
    return S_OK;
}
