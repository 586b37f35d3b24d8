// Zor::PropertyBagReg: an IPropertyBag over one registry key, one typed value per property.
#pragma once

#include "core/propertybag.h"
#include "platform/registry/registry.h"

namespace Zor {

// Access bits of Open, as the print host passes them.
constexpr DWORD KeyQueryValue = 0x0001;
constexpr DWORD KeySetValue = 0x0002;
constexpr DWORD KeyCreateSubKey = 0x0004;
constexpr DWORD KeyRead = 0x20019;
constexpr DWORD KeyWrite = 0x20006;

// A value of a type the bag does not read, above the last classic registry type.
constexpr HRESULT E_INVALID_DATATYPE = ORVANTA_HR(0x8007070C);

class PropertyBagReg : public ComObject<IPropertyBag> {
public:
    PropertyBagReg() = default;

    // With any of the bits 0x20006 in access the key is created when missing, else opened.
    // E_UNEXPECTED when the bag is already open.
    HRESULT Open(HKEY parent, const QString& subKey, DWORD access);
    bool IsOpen() const { return m_key != nullptr; }

    // Dispatches on the stored value's type: REG_SZ as a BSTR, REG_DWORD as VT_I4 or VT_UI4, each
    // converted to the caller's VARIANT type when that is not VT_EMPTY.
    HRESULT Read(LPCOLESTR propertyName, VARIANT* value, IErrorLog* errorLog) override;
    // VT_EMPTY/VT_NULL/VT_VOID delete the value; BOOL and non-negative integers are REG_DWORD,
    // negative ones their decimal text; BSTR is REG_SZ; everything else E_FAIL.
    HRESULT Write(LPCOLESTR propertyName, VARIANT* value) override;

protected:
    ~PropertyBagReg() override;

private:
    HKEY m_key = nullptr;
};

} // namespace Zor

// Deletes parent\subKey with everything under it, depth first; a Win32 error, 0 on success.
LONG DeleteRegistryTree(HKEY parent, const QString& subKey);
