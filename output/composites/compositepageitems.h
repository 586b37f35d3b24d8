// The engine calls that the composite page's parts and blocks share.
#pragma once

#include "model/cropscale.h"
#include "output/pages/render.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"
#include "zorimage/imageinterfaces.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace CompositePageItems {

zorImage::TZorFrameSize FrameSizeOf(zorImage::IImage* image);
Variant NameKey(const QString& name);
ComPtr<zorImage::IImage> CloneOf(zorImage::IImage* image);
QString TagText(zorImage::IImage* image, const char* name, const QString& fallback);
// The bitmap placement that shows an image in its crop.
BitmapPlacement PlacementOf(const CropScale& crop);
std::int32_t TagUse(zorImage::IImage* image, std::int32_t fallback);
// The parse of everything below the image, in the engine's order; strict raises on a missing
// entry where the caller cannot go on without it, else such an entry is left out.
std::vector<ComPtr<zorImage::IImageParseItem>> ParsedItemsOf(zorImage::IImage* image, bool strict);
// Every holder below the image that is not a labeled image.
std::vector<ComPtr<zorImage::IHolderImage>> HoldersOf(zorImage::IImage* image);

} // namespace CompositePageItems
