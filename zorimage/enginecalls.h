// How callers of the imaging engine raise its failures: every failed call as a COM error that
// names the interface; an optional interface the object lacks is no error.
#pragma once

#include "platform/com/errorinfo.h"
#include "platform/com/unknown.h"

namespace engine {

// Throws _com_error for hr, carrying the error information the failing call left for the
// interface (or, when there is none for it, one naming the interface).
[[noreturn]] void RaiseError(HRESULT hr, REFIID iid);

inline void Check(HRESULT hr, REFIID iid)
{
    if (FAILED(hr))
        RaiseError(hr, iid);
}
template <typename I> void Check(HRESULT hr)
{
    Check(hr, InterfaceId<I>::get());
}

// The object's interface I; null when it answers E_NOINTERFACE; another failure is raised.
template <typename I> ComPtr<I> Query(IUnknown* object)
{
    ComPtr<I> wanted;
    if (!object)
        return wanted;
    const HRESULT hr = object->QueryInterface(InterfaceId<I>::get(), reinterpret_cast<void**>(wanted.ReleaseAndGetAddressOf()));
    if (hr == E_NOINTERFACE)
        return ComPtr<I>();
    Check(hr, InterfaceId<I>::get());
    return wanted;
}
template <typename I, typename From> ComPtr<I> Query(const ComPtr<From>& object)
{
    return Query<I>(static_cast<IUnknown*>(object.Get()));
}

} // namespace engine
