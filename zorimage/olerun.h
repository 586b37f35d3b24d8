// Starting an engine object after creation: every object of ours is running once it exists.
#pragma once

#include "platform/com/unknown.h"

// E_INVALIDARG for a null object, S_OK otherwise.
HRESULT OleRun(IUnknown* object);
