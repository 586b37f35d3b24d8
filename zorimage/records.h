// The records the item interfaces pass: the render context that maps frames onto device pixels,
// the clip description (also a parse item's parse frame) and the child placement record, with
// the frame geometry every item draws and parses through.
#pragma once

#include "core/zorframe.h"
#include "zorimage/gditypes.h"

#include <cstddef>
#include <cstdint>

namespace zorImage {

struct TZorPosition;

// Filled by whoever draws or parses; 208 bytes. The fields at fixed offsets are the ones every
// item reads; the target's resolution and colour transform sit in bytes no item library reads;
// the reserved bytes are kept as the caller filled them.
struct TZorRenderContext {
    double dpiX = 0;                       // 0: the target's resolution, dots per inch (0 unknown)
    double dpiY = 0;                       // 8
    HCOLORSPACE colourSpace = nullptr;     // 16: source space set on the target while drawing; null keeps the target's
    std::int32_t icmMode = 0;              // 24: ICM_ON or ICM_OFF set on the target while drawing; 0 keeps it
    std::uint8_t reserved28[44] = {};      // 28
    double originX = 0;                    // 72: logical origin
    double originY = 0;                    // 80
    std::uint8_t reserved88[16] = {};      // 88
    double deviceOffsetX = 0;              // 104: device pixels
    double deviceOffsetY = 0;              // 112
    std::uint8_t reserved120[8] = {};      // 120
    std::int32_t units = Inches;           // 128: units of the logical coordinates
    std::int32_t reserved132 = 0;          // 132
    double unitsPerPixelX = 1;             // 136
    double unitsPerPixelY = 1;             // 144
    std::uint8_t reserved152[32] = {};     // 152
    RECT device{0, 0, 0, 0};               // 184: the device rectangle drawn or parsed
    std::uint8_t reserved200[8] = {};      // 200
};
static_assert(sizeof(TZorRenderContext) == 208, "the render context is a 208-byte record");
static_assert(offsetof(TZorRenderContext, originX) == 72 && offsetof(TZorRenderContext, deviceOffsetX) == 104
                  && offsetof(TZorRenderContext, units) == 128 && offsetof(TZorRenderContext, unitsPerPixelX) == 136
                  && offsetof(TZorRenderContext, device) == 184,
              "render context field offsets");

// Kind 0 none, 1 one rotated frame, 2 the intersection of up to 8 frames. 448 bytes.
struct TZorFrameSet {
    std::int32_t kind = 0;
    std::int32_t reserved = 0;
    TZorFrame frame{Parent, 0, 0, 1, 1, 0};
    std::int16_t count = 0;
    std::uint8_t reserved58[6] = {};
    TZorFrame frames[8] = {};
};
static_assert(sizeof(TZorFrame) == 48, "a frame is 48 bytes");
static_assert(sizeof(TZorFrameSet) == 448 && offsetof(TZorFrameSet, frame) == 8 && offsetof(TZorFrameSet, count) == 56
                  && offsetof(TZorFrameSet, frames) == 64,
              "frame set layout");

// The clip description of Draw and Parse, and a parse item's parse frame.
struct TZorClip : TZorFrameSet {};
// A child's placement in a composite (type 0 none, 1 one frame, 2 a list): the part of the
// child's frame it shows. Frames in units 2 are fractions of the child's frame about its centre
// ({2, 0, 0, 1, 1, 0} is the whole frame); other units are those of the composite's size.
struct TZorPlacement : TZorFrameSet {};

constexpr LONG kDrawNoEffects = 0x10;
constexpr LONG kDrawNoLayered = 0x100;
constexpr LONG kDrawLayered = 0x200;
constexpr LONG kDrawMask = 0x4000;
constexpr LONG kDrawOneBand = 0x8000;
// Parse flag: an item the collection already holds is not added again (nor its children).
constexpr LONG kParseOnce = 0x2;
// Set by the base for a class whose rotation it draws with a world transform: the band's
// rectangle is then not in the class's own coordinates.
constexpr LONG kDrawTurned = 0x40000000;

// Placement modes of a picture in its frame (IImage::put_Mode, a holder's options): the whole
// picture inside the frame, the frame covered and the rest cut off (both keeping proportions,
// centred), or the picture stretched to the frame.
constexpr LONG kPlaceFit = 1;
constexpr LONG kPlaceFill = 2;
constexpr LONG kPlaceStretch = 3;

// A holder's options, read and written as a whole: the placement mode of what it shows first
// (0 none, or kPlaceFit, kPlaceFill, kPlaceStretch); the rest is reserved, answered as 0.
struct TZorHolderOptions {
    LONG mode = 0;
    LONG reserved[3] = {0, 0, 0};
};
static_assert(sizeof(TZorHolderOptions) == 16, "the holder's options are a 16-byte record");

// A context mapping the logical rectangle (left, top) + size in units onto the device rectangle.
TZorRenderContext MakeRenderContext(int units, double left, double top, double width, double height, const RECT& device,
                                    double dpiX = 0, double dpiY = 0);
// The context of a caller that gives none: the frame is in the device context's own logical
// units (units 0 and 1 as they are, lengths at the context's resolution) over its clip box.
TZorRenderContext LogicalRenderContext(HDC dc, const TZorFrame& frame);
// A context for a page of the given size (centre at half its size) drawn at dpi onto (0, 0).
TZorRenderContext PageRenderContext(const TZorFrameSize& page, double dpi);
// The page frame of a size: centred on half its width and height.
TZorFrame PageFrame(const TZorFrameSize& page);

// Device units through a context (units 0 out).
TZorFrame PointToDevice(const TZorRenderContext& context, int units, double x, double y);
TZorFrame SizeToDevice(const TZorRenderContext& context, int units, double width, double height, double rotation);
// The whole frame: centre and size in device pixels, rotation kept.
TZorFrame FrameToDevice(const TZorRenderContext& context, const TZorFrame& frame);
// The integer rectangle of the axis-aligned box around a rotated device frame.
RECT DeviceRect(const TZorFrame& deviceFrame);
// Whether a frame can show within the context's device rectangle.
bool IsFrameVisible(const TZorRenderContext& context, const TZorFrame& frame);
// Kind 0 unchanged; kind 1 in device units; any other kind the default parse frame.
TZorClip ConvertParseFrame(const TZorRenderContext& context, const TZorClip& clip);
// The engine's parse items keep an intersection too: as ConvertParseFrame, but kind 2 has each
// of its frames in device units.
TZorClip ClipToDevice(const TZorRenderContext& context, const TZorClip& clip);
// The clip as a region of the device context's device pixels; null for kind 0.
HRGN MakeClipRegion(const TZorClip& clip, HDC dc, const TZorRenderContext& context);
// A frame set of kind 1 holding one frame.
TZorClip ClipOfFrame(const TZorFrame& frame);

// A child position placed in a parent frame (may raise the frame-unit exceptions).
TZorFrame ChildPosition(const TZorFrame& parent, const TZorPosition& child);
// A child frame given in units 2 or in the units of the composite's size, placed in the frame
// the composite is drawn in (whose units the result keeps).
TZorFrame ChildFrameIn(const TZorFrame& parent, const TZorFrameSize& size, const TZorFrame& child);
// A child's placement as a clip in the same frame space (kind 0 for type 0).
TZorClip PlacementClipIn(const TZorFrame& parent, const TZorFrameSize& size, const TZorFrame& childFrame,
                         const TZorPlacement& placement);

} // namespace zorImage
