// The class and type-library ids of the driver deliverables built here, so that the program and
// the tests can name them without linking a driver.
#pragma once

#include "platform/com/guid.h"

extern const CLSID CLSID_RastrelGeneric;
extern const CLSID CLSID_RastrelBristan;
extern const CLSID CLSID_RastrelOlvane;
extern const CLSID CLSID_RastrelLambda;
extern const CLSID CLSID_RastrelTheta;
extern const GUID LIBID_RastrelGeneric;
extern const GUID LIBID_RastrelBristan;
extern const GUID LIBID_RastrelOlvane;
extern const GUID LIBID_RastrelLambda;
