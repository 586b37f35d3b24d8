// GUIDs: class, interface and record ids, with the registry text form "{8-4-4-4-12}".
#pragma once

#include "platform/com/types.h"
#include "platform/com/hresult.h"

#include <QString>
#include <cstring>
#include <functional>

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using CATID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
inline bool operator<(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

// A new random (version 4) GUID.
HRESULT CoCreateGuid(GUID* guid);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case, as the registry stores class ids.
QString GuidToString(REFGUID guid);
// Accepts the form with or without braces, either case; false for anything else.
bool GuidFromString(const QString& text, GUID* guid);

// The COM forms: CLSIDFromString/IIDFromString need the braces (CO_E_CLASSSTRING otherwise);
// StringFromGUID2 writes 39 units with the terminator and returns that count, 0 when cch is short.
HRESULT CLSIDFromString(LPCOLESTR text, CLSID* clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);
int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int cch);

// Parses a literal at compile-time call sites: MakeGuid("{...}"); throws std::invalid_argument.
GUID MakeGuid(const char* text);

struct GuidHash {
    std::size_t operator()(const GUID& g) const noexcept;
};
