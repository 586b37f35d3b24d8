// The classes a stored item or effect may name: only these are ever created from a stream.
#pragma once

#include "platform/com/guid.h"

namespace zorImage {

// Libraries with item or effect classes (the engine, the image library) register each of them
// once at start-up, beside registering the class itself.
void RegisterStreamClass(REFCLSID clsid);
void RevokeStreamClass(REFCLSID clsid);
bool IsStreamClassAllowed(REFCLSID clsid);

} // namespace zorImage
