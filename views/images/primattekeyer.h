// The chroma keyer the images view drives ("Primatte", the engine's keyer), reached only through
// activation, and the one way a keyer is obtained.
#pragma once

#include "zorimage/primatteinterfaces.h"

// A new keyer: the class made for IUnknown in any server context, then asked for IPrimatte;
// null when either step fails (callers then change nothing and say nothing).
ComPtr<IPrimatte> CreatePrimatte();
