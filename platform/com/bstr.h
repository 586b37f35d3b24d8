// BSTR: length-prefixed UTF-16 text; a null BSTR is distinct from an empty one.
#pragma once

#include "platform/com/types.h"

#include <QString>

using BSTR = OLECHAR*;

// The allocation holds a 32-bit byte length before the text and a 16-bit terminator after it.
BSTR SysAllocString(const OLECHAR* text);
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
BSTR SysAllocStringByteLen(const char* bytes, UINT byteLength);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
UINT SysStringByteLen(BSTR text);
// Replaces *target with a copy of text (null for null); false when memory runs out.
bool SysReAllocString(BSTR* target, const OLECHAR* text);

// Conversions at COM boundaries; a null BSTR converts to an empty QString and back to null.
BSTR SysAllocQString(const QString& text);
QString BstrToQString(BSTR text);

// Owns one BSTR, like the ATL/compiler-support wrappers.
class BStr {
public:
    BStr() = default;
    explicit BStr(const QString& text) : m_b(SysAllocQString(text)) {}
    BStr(const BStr& o) : m_b(o.m_b ? SysAllocStringLen(o.m_b, SysStringLen(o.m_b)) : nullptr) {}
    BStr(BStr&& o) noexcept : m_b(o.m_b) { o.m_b = nullptr; }
    ~BStr() { SysFreeString(m_b); }
    BStr& operator=(BStr o) noexcept
    {
        std::swap(m_b, o.m_b);
        return *this;
    }
    static BStr Attach(BSTR b)
    {
        BStr s;
        s.m_b = b;
        return s;
    }
    BSTR Detach()
    {
        BSTR b = m_b;
        m_b = nullptr;
        return b;
    }
    BSTR* operator&()
    {
        SysFreeString(m_b);
        m_b = nullptr;
        return &m_b;
    }
    BSTR Get() const { return m_b; }
    UINT Length() const { return SysStringLen(m_b); }
    QString ToQString() const { return BstrToQString(m_b); }

private:
    BSTR m_b = nullptr;
};
