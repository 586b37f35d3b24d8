// The class and type-library ids of the driver deliverables built here, so that the program and
// the tests can name them without linking a driver.
#pragma once

#include "platform/com/guid.h"

extern const CLSID CLSID_RastrelGeneric;
extern const CLSID CLSID_RastrelBristan;
extern const CLSID CLSID_RastrelOlvane;
extern const CLSID CLSID_RastrelLambda;
extern const CLSID CLSID_RastrelTheta;
extern const CLSID CLSID_RastrelTamsel;
extern const CLSID CLSID_RastrelFerrow;
extern const GUID LIBID_RastrelGeneric;
extern const GUID LIBID_RastrelBristan;
extern const GUID LIBID_RastrelOlvane;
extern const GUID LIBID_RastrelLambda;
// The job-description writer's class, its type library and its dual interface.
extern const CLSID CLSID_JdsControl;
extern const GUID LIBID_Quendel;
extern const IID IID_IJdsControl;
extern const CLSID CLSID_RastrelZeta;
extern const CLSID CLSID_RastrelZetaPlus;
extern const GUID LIBID_RastrelZeta;
extern const CLSID CLSID_RastrelLindet;
extern const GUID LIBID_RastrelLindet;
extern const CLSID CLSID_RastrelParvo;
extern const GUID LIBID_RastrelParvo;
extern const CLSID CLSID_RastrelWessit;
extern const GUID LIBID_RastrelWessit;
extern const CLSID CLSID_RastrelCaspel;
extern const GUID LIBID_RastrelCaspel;
extern const GUID LIBID_RastrelTamsel;
extern const GUID LIBID_RastrelFerrow;
