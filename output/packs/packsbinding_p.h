// Shared by the layout and plate bindings: attaching a holder by name and binding every plain hole.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

namespace packsbinding {

// The holder a hole gets, of the two the binding offers.
using Choice = zorImage::IHolderImage* (*)(zorImage::IImage* hole, zorImage::IHolderImage* first,
                                           zorImage::IHolderImage* second);

// Attaches the holder to the composite under the name.
void Attach(zorImage::ICompositeImage* composite, const char* name, IUnknown* holder);
// Every holder of the parse that is not a labeled image becomes a private copy showing the chosen
// holder; a missing item, image or interface is E_POINTER.
void BindHoles(zorImage::IImage* composition, zorImage::IHolderImage* first, zorImage::IHolderImage* second, Choice choose);

} // namespace packsbinding
