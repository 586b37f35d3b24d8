// IDispatch, the automation interface that dual interfaces derive from, with the records its
// Invoke takes. Servers of this program give no type information, so ITypeInfo stays opaque.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

#include <cstddef>

extern const IID IID_IDispatch;

struct ITypeInfo;
using DISPID = LONG;
constexpr DISPID DISPID_UNKNOWN = -1;

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr HRESULT DISP_E_UNKNOWNNAME = ORVANTA_HR(0x80020006);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = ORVANTA_HR(0x80020003);
constexpr HRESULT DISP_E_BADPARAMCOUNT = ORVANTA_HR(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTFOUND = ORVANTA_HR(0x80020004);
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = ORVANTA_HR(0x80020001);

struct DISPPARAMS {
    VARIANTARG* rgvarg; // the arguments, last first
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* count) = 0;
    virtual HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) = 0;
    virtual HRESULT GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) = 0;
    virtual HRESULT Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                           EXCEPINFO* exception, UINT* argError) = 0;
};
ORVANTA_DECLARE_IID(IDispatch, IID_IDispatch);

// A member a server's IDispatch names, for GetIDsOfNames.
struct DispatchMember {
    const char* name;
    DISPID id;
};

// GetIDsOfNames over a server's member table: the first name is looked up case-insensitively;
// named arguments are not taken, so every further name is unknown.
HRESULT IdsOfMemberNames(const DispatchMember* members, std::size_t memberCount, LPOLESTR* names, UINT count,
                         DISPID* ids);
template <std::size_t N>
HRESULT IdsOfMemberNames(const DispatchMember (&members)[N], LPOLESTR* names, UINT count, DISPID* ids)
{
    return IdsOfMemberNames(members, N, names, count, ids);
}

// GetTypeInfoCount and GetTypeInfo of a server that gives no type information.
HRESULT NoTypeInfoCount(UINT* count);
HRESULT NoTypeInfo(ITypeInfo** info);
