// VARIANT: the tagged automation value, with clear, copy and type change.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/safearray.h"

struct IUnknown;
struct IDispatch;

enum VARENUM : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_DECIMAL = 14,
    VT_I1 = 16,
    VT_UI1 = 17,
    VT_UI2 = 18,
    VT_UI4 = 19,
    VT_I8 = 20,
    VT_UI8 = 21,
    VT_INT = 22,
    VT_UINT = 23,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

struct DECIMAL {
    USHORT wReserved;
    BYTE scale;
    BYTE sign;
    ULONG Hi32;
    ULONGLONG Lo64;
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONGLONG llVal;
        ULONGLONG ullVal;
        LONG lVal;
        BYTE bVal;
        SHORT iVal;
        float fltVal;
        double dblVal;
        VARIANT_BOOL boolVal;
        SCODE scode;
        CY cyVal;
        DATE date;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        SAFEARRAY* parray;
        BYTE* pbVal;
        SHORT* piVal;
        LONG* plVal;
        float* pfltVal;
        double* pdblVal;
        VARIANT_BOOL* pboolVal;
        SCODE* pscode;
        CY* pcyVal;
        DATE* pdate;
        BSTR* pbstrVal;
        IUnknown** ppunkVal;
        SAFEARRAY** pparray;
        struct VARIANT* pvarVal;
        void* byref;
        signed char cVal;
        USHORT uiVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        DECIMAL* pdecVal;
    };
};
using VARIANTARG = VARIANT;

// VariantChangeType flags.
constexpr USHORT VARIANT_NOVALUEPROP = 0x01;
constexpr USHORT VARIANT_ALPHABOOL = 0x02;
constexpr USHORT VARIANT_NOUSEROVERRIDE = 0x04;
constexpr USHORT VARIANT_LOCALBOOL = 0x10;
// Our own flag: format and parse numbers and dates in the user's locale rather than the C locale.
constexpr USHORT VARIANT_USERLOCALE = 0x8000;

void VariantInit(VARIANT* v);
// Frees what the variant owns (BSTR, array, interface reference) and leaves it VT_EMPTY.
HRESULT VariantClear(VARIANT* v);
// Deep copy: BSTRs and arrays are duplicated, interfaces AddRef'd; target is cleared first.
HRESULT VariantCopy(VARIANT* target, const VARIANT* source);
// Converts between VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR,
// VT_ERROR, VT_BOOL, VT_UI1, VT_I1, VT_UI2, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT.
// DISP_E_TYPEMISMATCH for texts that are no number and impossible pairs, DISP_E_OVERFLOW out of range.
// Texts use the C locale unless flags has VARIANT_USERLOCALE. target may equal source.
HRESULT VariantChangeType(VARIANT* target, const VARIANT* source, USHORT flags, VARTYPE vt);
// Compares two variants as the program does for lookups (same type and equal value; BSTRs by text).
bool VariantEqual(const VARIANT& a, const VARIANT& b);

// Owns one VARIANT, cleared on destruction; constructors set the type from the C++ value.
class Variant : public VARIANT {
public:
    Variant() { VariantInit(this); }
    Variant(const VARIANT& v)
    {
        VariantInit(this);
        VariantCopy(this, &v);
    }
    Variant(const Variant& v) : Variant(static_cast<const VARIANT&>(v)) {}
    Variant(Variant&& v) noexcept
    {
        *static_cast<VARIANT*>(this) = v;
        VariantInit(&v);
    }
    explicit Variant(LONG value)
    {
        VariantInit(this);
        vt = VT_I4;
        lVal = value;
    }
    explicit Variant(double value)
    {
        VariantInit(this);
        vt = VT_R8;
        dblVal = value;
    }
    explicit Variant(bool value)
    {
        VariantInit(this);
        vt = VT_BOOL;
        boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
    }
    explicit Variant(const QString& text)
    {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = SysAllocQString(text);
    }
    ~Variant() { VariantClear(this); }
    Variant& operator=(const VARIANT& v)
    {
        if (&v != this)
            VariantCopy(this, &v);
        return *this;
    }
    Variant& operator=(const Variant& v) { return *this = static_cast<const VARIANT&>(v); }
    Variant& operator=(Variant&& v) noexcept
    {
        if (&v != this) {
            VariantClear(this);
            *static_cast<VARIANT*>(this) = v;
            VariantInit(&v);
        }
        return *this;
    }
    void Clear() { VariantClear(this); }
    // Hands the value to a caller's VARIANT without copying.
    VARIANT Detach()
    {
        VARIANT v = *this;
        VariantInit(this);
        return v;
    }
};
