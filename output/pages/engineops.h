// How the program calls the imaging engine: objects made by class id for IUnknown, started and
// asked for the wanted interface; every failed call raised as a COM error with the interface id;
// an optional interface the object lacks is no error.
#pragma once

#include "zorimage/enginecalls.h"
#include "zorimage/imageinterfaces.h"

#include <QString>

namespace engine {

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

// A position in an engine collection, as the VT_I4 VARIANT the collections take.
VARIANT IndexVariant(LONG index);
// The child of a composite at a position; the parse item of a parse list at a position (null for
// an entry that is no parse item).
ComPtr<zorImage::IImage> ChildAt(zorImage::ICompositeImage* composite, LONG index);
ComPtr<zorImage::IImageParseItem> ParseItemAt(zorImage::IImageParseItems* items, LONG index);

} // namespace engine
