// The distinct picture choices that the holders of a parsed design ask for.
#pragma once

#include "model/compositeversions.h"

namespace zorImage {
struct IImageParseItems;
}

// The choices of every holder below the root of items whose parent is a composition; labeled
// images are left out. A missing "poses", "views" or "use" tag takes the value of fallback.
// A null collection or an item that is no parse item: E_POINTER; a failed engine call is raised
// as a COM error naming its interface.
CCompositeImageChoiceSet CollectHolderImageChoices(zorImage::IImageParseItems* items, const CCompositeImageChoice& fallback);
