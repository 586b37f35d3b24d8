// The chroma keyer the images view drives ("Primatte", the engine's keyer), reached only through
// activation, and the one way a keyer is obtained.
#pragma once

#include "model/imagesrecord.h"
#include "zorimage/primatteinterfaces.h"

// A new keyer: the class made for IUnknown in any server context, then asked for IPrimatte;
// null when either step fails (callers then change nothing and say nothing).
ComPtr<IPrimatte> CreatePrimatte();

// A stored key that print, item sheets and exports apply: switched on with something to key by
// (a profile, or a key colour).
bool StoredKeyApplies(const CChromaKey& key);
