// What every server's class factory does around making an object.
#pragma once

#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

#include <new>

// IClassFactory::CreateInstance around create(): checks and clears the out pointer, refuses
// aggregation and turns a failed allocation into E_OUTOFMEMORY.
template <typename Create> HRESULT CreateUnaggregated(IUnknown* outer, void** object, Create create)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    try {
        return create();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}
