// Digests that identify what a page, or an area of it, will look like: only the items visible in
// the area count, each by the id of its content.
#pragma once

#include "platform/com/types.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <array>

class CMD5;
class CPage;

// Feeds the visible items of the image's parse (its frame, within the area) into the context.
void DigestComposition(zorImage::IImage* image, const zorImage::TZorFrame& frame, const zorImage::TZorFrame& area,
                       CMD5& md5);
// The digest of part 0 of a page for the requested frame; 16 zero bytes for a page without image.
std::array<BYTE, 16> GetPageDigest(CPage& page, const zorImage::TZorFrame& requested);
