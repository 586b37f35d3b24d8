// The classes a stored item or effect may name: only these are ever created from a stream.
#pragma once

#include "platform/com/guid.h"

#include <QString>

namespace zorImage {

// Libraries with item or effect classes (the engine, the image library) register each of them
// once at start-up, beside registering the class itself.
void RegisterStreamClass(REFCLSID clsid);
void RevokeStreamClass(REFCLSID clsid);
// Allowed: a class registered as above, or one whose in-process server's registration put it in
// the category of image item classes (so a stream read before that server is loaded keeps it).
bool IsStreamClassAllowed(REFCLSID clsid);

// The category, and the key below a class's key that a server's registration writes for it.
extern const GUID CATID_ImageItemClass;
QString ImageItemCategoryKey(REFCLSID clsid);

} // namespace zorImage
