// The frame exchange form.
#include "views/controls/framevariant.h"

#include "platform/com/safearray.h"
#include "views/controls/compositegeometry.h"

#include <cstring>
#include <new>
#include <stdexcept>

using zorImage::TZorFrame;

namespace {

// The frame's bytes as the engine lays them out: units, 4 bytes of padding, five doubles.
constexpr ULONG kFrameBytes = 48;
// The fixed offsets used below rest on this size: 8 bytes up to cx, then five doubles of 8.
static_assert(sizeof(TZorFrame) == kFrameBytes, "the exchange form carries the 48-byte frame");

} // namespace

VARIANT PackFrameVariant(const TZorFrame& frame)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I1, 0, kFrameBytes);
    if (!array)
        throw std::bad_alloc();
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data))) {
        SafeArrayDestroy(array);
        throw std::bad_alloc();
    }
    // Zeroed first, so the padding before cx leaves as zeros and equal frames give equal bytes.
    unsigned char bytes[kFrameBytes] = {};
    std::memcpy(bytes, &frame.units, sizeof(frame.units));
    std::memcpy(bytes + 8, &frame.cx, 8);
    std::memcpy(bytes + 16, &frame.cy, 8);
    std::memcpy(bytes + 24, &frame.width, 8);
    std::memcpy(bytes + 32, &frame.height, 8);
    std::memcpy(bytes + 40, &frame.rotation, 8);
    std::memcpy(data, bytes, kFrameBytes);
    SafeArrayUnaccessData(array);
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_I1;
    // From here the array belongs to the VARIANT, and the caller releases both with VariantClear.
    value.parray = array;
    return value;
}

TZorFrame UnpackFrameVariant(const VARIANT& value)
{
    const VARIANT* v = &value;
    // One level of reference is followed, no more.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    if (!(v->vt & VT_ARRAY))
        throw std::invalid_argument("Invalid argument");
    SAFEARRAY* array = (v->vt & VT_BYREF) ? (v->pparray ? *v->pparray : nullptr) : v->parray;
    // Each early return below answers this default; fields are overwritten only after every check
    // has passed.
    TZorFrame frame = DefaultFrame();
    if (!array)
        return frame;
    LONG low = 0, high = -1;
    if (FAILED(SafeArrayGetLBound(array, 1, &low)) || FAILED(SafeArrayGetUBound(array, 1, &high)))
        return frame;
    // Length and element size count, not the lower bound: 1 to 48 passes like 0 to 47, while six
    // doubles are refused although they also fill 48 bytes.
    if (high - low + 1 != LONG(kFrameBytes) || array->cbElements != 1)
        return frame;
    void* data = nullptr;
    if (FAILED(SafeArrayAccessData(array, &data)))
        return frame;
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The offsets mirror those in PackFrameVariant; change both together.
    std::memcpy(&frame.units, bytes, sizeof(frame.units));
    std::memcpy(&frame.cx, bytes + 8, 8);
    std::memcpy(&frame.cy, bytes + 16, 8);
    std::memcpy(&frame.width, bytes + 24, 8);
    std::memcpy(&frame.height, bytes + 32, 8);
    std::memcpy(&frame.rotation, bytes + 40, 8);
    SafeArrayUnaccessData(array);
    return frame;
}
