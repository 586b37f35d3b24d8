// The frame exchange form between the composition control and its owner: a VARIANT holding a
// one-dimensional array of the frame's 48 bytes.
#pragma once

#include "core/zorframe.h"
#include "platform/com/variant.h"

// VT_ARRAY | VT_I1 with the frame's bytes; std::bad_alloc when the array cannot be made.
VARIANT PackFrameVariant(const zorImage::TZorFrame& frame);
// The frame of an exchange VARIANT (a reference to one is followed); std::invalid_argument
// ("Invalid argument") without an array; an array of another length gives the default frame.
zorImage::TZorFrame UnpackFrameVariant(const VARIANT& value);
