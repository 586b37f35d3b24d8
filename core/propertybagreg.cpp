// The registry property bag and the depth-first registry tree deletion.
#include "core/propertybagreg.h"

#include <cstring>

const IID IID_IPropertyBag = MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");
const IID IID_IErrorLog = MakeGuid("{3127CA40-446E-11CE-8135-00AA004BB851}");

namespace {

constexpr VARTYPE kVtVoid = 24;
constexpr VARTYPE kVtFirstUnsupported = 42;
constexpr DWORD kLastClassicType = 10;

QString NameOf(LPCOLESTR name)
{
    if (!name)
        return QString();
    const OLECHAR* end = name;
    while (*end)
        ++end;
    return QString::fromUtf16(name, int(end - name));
}

QByteArray DwordBytes(DWORD v)
{
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((v >> (8 * i)) & 0xFF);
    return b;
}

HRESULT FromWin32(LONG error)
{
    return error == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(DWORD(error));
}

// Puts source into *value, converted to the caller's type when it asked for one.
HRESULT Deliver(VARIANT* value, VARIANT* source)
{
    if (value->vt == VT_EMPTY) {
        *value = *source; // takes ownership
        VariantInit(source);
        return S_OK;
    }
    VARIANT converted;
    VariantInit(&converted);
    const HRESULT hr = VariantChangeType(&converted, source, 0, value->vt);
    VariantClear(source);
    if (FAILED(hr))
        return hr;
    VariantClear(value);
    *value = converted;
    return S_OK;
}

} // namespace

namespace Zor {

PropertyBagReg::~PropertyBagReg()
{
    if (m_key)
        RegCloseKey(m_key);
}

HRESULT PropertyBagReg::Open(HKEY parent, const QString& subKey, DWORD access)
{
    if (m_key)
        return E_UNEXPECTED;
    // The store has no per-key access rights; the mask only decides whether a missing key is made.
    const DWORD limited = access & 0x2001F;
    const LONG rc = (limited & KeyWrite) ? RegCreateKeyEx(parent, subKey, &m_key) : RegOpenKeyEx(parent, subKey, &m_key);
    if (rc != ERROR_SUCCESS) {
        m_key = nullptr;
        return FromWin32(rc);
    }
    return S_OK;
}

HRESULT PropertyBagReg::Read(LPCOLESTR propertyName, VARIANT* value, IErrorLog*)
{
    if (!value)
        return E_POINTER;
    if (!m_key) {
        VariantClear(value);
        return E_INVALIDARG;
    }
    DWORD type = REG_NONE;
    QByteArray data;
    const LONG rc = RegQueryValueEx(m_key, NameOf(propertyName), &type, &data);
    if (rc != ERROR_SUCCESS) {
        VariantClear(value);
        return (rc == LONG(ERROR_FILE_NOT_FOUND) || rc == LONG(ERROR_PATH_NOT_FOUND)) ? E_INVALIDARG : FromWin32(rc);
    }
    switch (type) {
    case REG_NONE:
        VariantClear(value);
        return E_INVALIDARG;
    case REG_SZ: {
        int units = data.size() / 2;
        const auto* p = reinterpret_cast<const unsigned char*>(data.constData());
        if (units > 0 && p[2 * units - 2] == 0 && p[2 * units - 1] == 0)
            --units; // the terminator; data written elsewhere may lack it
        QString text;
        text.reserve(units);
        for (int i = 0; i < units; ++i)
            text.append(QChar(char16_t(p[2 * i] | (p[2 * i + 1] << 8))));
        VARIANT s;
        VariantInit(&s);
        s.vt = VT_BSTR;
        s.bstrVal = SysAllocQString(text);
        if (!s.bstrVal)
            return E_OUTOFMEMORY;
        return Deliver(value, &s);
    }
    case REG_DWORD: {
        if (data.size() < 4) {
            VariantClear(value);
            return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
        }
        DWORD v = 0;
        for (int i = 0; i < 4; ++i)
            v |= DWORD(std::uint8_t(data[i])) << (8 * i);
        // Always unsigned, so a value above 2^31 - 1 read into a signed VARIANT is an overflow
        // rather than a silently negative number.
        VARIANT d;
        VariantInit(&d);
        d.vt = VT_UI4;
        d.ulVal = v;
        return Deliver(value, &d);
    }
    default:
        if (type > kLastClassicType) {
            VariantClear(value);
            return E_INVALID_DATATYPE;
        }
        return E_FAIL;
    }
}

HRESULT PropertyBagReg::Write(LPCOLESTR propertyName, VARIANT* value)
{
    if (!value)
        return E_POINTER;
    if (!m_key) {
        VariantClear(value);
        return E_FAIL;
    }
    const QString name = NameOf(propertyName);
    auto setDword = [&](DWORD v) { return FromWin32(RegSetValueEx(m_key, name, REG_DWORD, DwordBytes(v))); };
    auto setSigned = [&](LONGLONG v) {
        if (v >= 0)
            return setDword(DWORD(v));
        return FromWin32(RegSetValueEx(m_key, name, REG_SZ, RegStringBytes(QString::number(v))));
    };
    switch (value->vt) {
    case VT_EMPTY:
    case VT_NULL:
    case kVtVoid: {
        const LONG rc = RegDeleteValue(m_key, name);
        return (rc == ERROR_SUCCESS || rc == LONG(ERROR_FILE_NOT_FOUND)) ? S_OK : FromWin32(rc);
    }
    case VT_BOOL:
        return setDword(value->boolVal != 0 ? 1 : 0);
    case VT_I1:
        return setSigned(value->cVal);
    case VT_I2:
        return setSigned(value->iVal);
    case VT_I4:
        return setSigned(value->lVal);
    case VT_INT:
        return setSigned(value->intVal);
    case VT_UI1:
        return setDword(value->bVal);
    case VT_UI2:
        return setDword(value->uiVal);
    case VT_UI4:
        return setDword(value->ulVal);
    case VT_UINT:
        return setDword(value->uintVal);
    case VT_BSTR:
        return FromWin32(RegSetValueEx(m_key, name, REG_SZ, RegStringBytes(BstrToQString(value->bstrVal))));
    default:
        if (value->vt >= kVtFirstUnsupported)
            VariantClear(value);
        return E_FAIL;
    }
}

} // namespace Zor

LONG DeleteRegistryTree(HKEY parent, const QString& subKey)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(parent, subKey, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    for (;;) {
        QString child;
        rc = RegEnumKeyEx(key, 0, &child);
        if (rc == LONG(ERROR_NO_MORE_ITEMS))
            break;
        if (rc == ERROR_SUCCESS)
            rc = DeleteRegistryTree(key, child);
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(key);
            return rc;
        }
    }
    RegCloseKey(key);
    return RegDeleteKey(parent, subKey);
}
