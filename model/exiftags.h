// EXIF tags of an engine object (an image file or bitmap) read through the engine's metadata.
#pragma once

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// Tag numbers the program asks for.
enum ExifTagNumber : LONG {
    ExifTagImageDescription = 270,
    ExifTagOrientation = 274,
    ExifTagUserComment = 37510,
    // Not EXIF: a JPEG's comment segment, which the engine answers under the COM marker.
    JpegCommentTag = 0xFFFE,
};

// The orientation tag: a VT_I2 (sign-extended) or VT_I4 answer given with exactly S_OK, else 0.
// An object without the metadata interface (or none) gives 0; another refusal is raised.
int ReadExifOrientation(IUnknown* object);
// The tag into value; true exactly when the engine answers S_OK.
bool ReadExifTag(IUnknown* object, LONG tag, VARIANT* value);
