// A composite child's key: an interface held in a VT_UNKNOWN, cleared when the scope ends.
#pragma once

#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"

class UnknownKey {
public:
    explicit UnknownKey(IUnknown* object)
    {
        VariantInit(&m_key);
        VARIANT source;
        VariantInit(&source);
        source.vt = VT_UNKNOWN;
        source.punkVal = object;
        const HRESULT hr = VariantCopy(&m_key, &source);
        if (FAILED(hr))
            throw ComError(hr);
    }
    ~UnknownKey() { VariantClear(&m_key); }
    UnknownKey(const UnknownKey&) = delete;
    UnknownKey& operator=(const UnknownKey&) = delete;
    const VARIANT& Get() const { return m_key; }

private:
    VARIANT m_key;
};
