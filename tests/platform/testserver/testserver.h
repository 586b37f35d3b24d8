// The class and interface of the test-only in-process server, shared by the server and its tests.
#pragma once

#include "platform/com/unknown.h"

// {6A0C1D3E-52B4-4F7A-9C21-3B8E5D7F9A10}
inline constexpr CLSID CLSID_TestNumber = {0x6A0C1D3E, 0x52B4, 0x4F7A, {0x9C, 0x21, 0x3B, 0x8E, 0x5D, 0x7F, 0x9A, 0x10}};
// {0E4F8A2B-7C19-4D63-B5A0-91C2E7D4F3B8}
inline constexpr IID IID_ITestNumber = {0x0E4F8A2B, 0x7C19, 0x4D63, {0xB5, 0xA0, 0x91, 0xC2, 0xE7, 0xD4, 0xF3, 0xB8}};
// The category the server registers its class in.
// {B3D95E61-0A7C-4E28-8F14-6C5A2D9E0B47}
inline constexpr CATID CATID_TestServers = {0xB3D95E61, 0x0A7C, 0x4E28, {0x8F, 0x14, 0x6C, 0x5A, 0x2D, 0x9E, 0x0B, 0x47}};

inline constexpr char kTestNumberProgId[] = "Orvanta.TestNumber.1";
inline constexpr LONG kTestNumberValue = 4711;

struct ITestNumber : IUnknown {
    virtual HRESULT GetNumber(LONG* value) = 0;
};
ORVANTA_DECLARE_IID(ITestNumber, IID_ITestNumber);
