// The allow-list of classes streams may name, kept by the COM layer once per process.
#include "zorimage/itemclasses.h"

#include "platform/com/activation.h"

namespace zorImage {

void RegisterStreamClass(REFCLSID clsid) { CoAllowStreamClass(clsid, TRUE); }

void RevokeStreamClass(REFCLSID clsid) { CoAllowStreamClass(clsid, FALSE); }

bool IsStreamClassAllowed(REFCLSID clsid) { return CoIsStreamClassAllowed(clsid) != FALSE; }

} // namespace zorImage
