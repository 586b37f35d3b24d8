// Test helper: the error code a call throws as a CMyException, S_OK when it throws none.
#pragma once

#include "core/myexception.h"

#include <functional>

inline HRESULT ThrownHr(const std::function<void()>& f)
{
    try {
        f();
    } catch (const CMyException& e) {
        return e.Error();
    }
    return S_OK;
}
