// How the program calls the imaging engine: objects made by class id for IUnknown, started and
// asked for the wanted interface; every failed call raised as a COM error with the interface id;
// an optional interface the object lacks is no error.
#pragma once

#include "platform/com/errorinfo.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QString>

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

// A started object of the class; null when it does not answer I (a class missing or refusing
// to start is raised).
ComPtr<IUnknown> CreateObject(REFCLSID clsid);
template <typename I> ComPtr<I> Create(REFCLSID clsid)
{
    return Query<I>(CreateObject(clsid).Get());
}

// The 16-byte id of an element.
GUID GetId(zorImage::IImage* image);
// Stamps a new id on an element that answers IImage3; false (nothing changed) for one that does not.
bool PutId(IUnknown* element, const GUID& id);
// The id as the digest of whatever an element's content was computed from.
GUID IdOfDigest(const unsigned char digest[16]);

} // namespace engine
