// A back end frozen for the length of a scope: views stop refreshing until the count of freezes
// returns to 0.
#pragma once

#include "document/documentimpl.h"

#include <cstdint>

class FreezeGuard {
public:
    // With freeze clear the guard does nothing.
    FreezeGuard(CTheDocumentImpl& impl, std::int32_t argument, bool freeze = true)
        : m_impl(impl), m_argument(argument), m_freeze(freeze)
    {
        if (m_freeze)
            m_impl.Freeze(m_argument);
    }
    ~FreezeGuard()
    {
        if (m_freeze)
            m_impl.Unfreeze(m_argument);
    }
    FreezeGuard(const FreezeGuard&) = delete;
    FreezeGuard& operator=(const FreezeGuard&) = delete;

private:
    CTheDocumentImpl& m_impl;
    std::int32_t m_argument;
    bool m_freeze;
};
