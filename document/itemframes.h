// The frames of a composite image's named items: read from an engine composition, the ones that
// differ from a design, and put back onto a composition.
#pragma once

#include "core/zorframe.h"

#include <QString>
#include <map>

namespace zorImage {
struct IImage;
}

// Item frames by item name.
using CItemFrames = std::map<QString, zorImage::TZorFrame>;

// The frame an item has when nothing placed it: relative units, centred at the origin, size 1 by 1.
zorImage::TZorFrame DefaultItemFrame();

// The frames of the image's named child items, first item of a name winning; empty for a null
// image. The image must be a composition (ICompositeImage2); engine failures are raised as COM
// errors naming the interface.
CItemFrames ReadItemFrames(zorImage::IImage* image);

// The entries of edited whose frame differs from base's frame of the same name (the default frame
// when base has none), base's centre and size taken into edited's units first; rotation is
// compared unconverted, doubles exactly.
CItemFrames DiffItemFrames(const CItemFrames& base, const CItemFrames& edited);

// Puts each stored frame on the image's child item of that name, and on its descriptor when that
// is a one-frame placement (kind 1) whose mode is not 2; nothing for a null image or an empty
// table. Engine failures are raised as COM errors.
void ApplyItemFrames(zorImage::IImage* image, const CItemFrames& frames);
