// Frame geometry through the render context.
#include "zorimage/records.h"

#include "platform/gdi/gdi.h"
#include "zorimage/imageinterfaces.h"

#include <algorithm>
#include <cmath>

namespace zorImage {

// Maps frames, given as a centre, a size and a rotation in turns, from logical units to device
// pixels, and places children inside composites. A render context carries the mapping: a point is
// converted to the context's units, moved by the logical origin, divided by units per pixel and
// offset on the device. Frames, clips, visibility tests and GDI regions all go through that one
// path. Child placement works before it, in the parent's units, so its results still have to be
// mapped to the device.
TZorRenderContext MakeRenderContext(int units, double left, double top, double width, double height, const RECT& device,
                                    double dpiX, double dpiY)
{
    TZorRenderContext c;
    c.units = units;
    c.originX = left;
    c.originY = top;
    c.deviceOffsetX = device.left;
    c.deviceOffsetY = device.top;
    // Widened to double before subtracting, since the difference of two extreme LONGs could
    // overflow.
    const double pw = double(device.right) - device.left, ph = double(device.bottom) - device.top;
    // An empty or inverted device side falls back to 1, because PointToDevice and SizeToDevice
    // divide by this. A width of 10 units over 500 pixels gives 0.02.
    c.unitsPerPixelX = pw > 0 ? width / pw : 1;
    c.unitsPerPixelY = ph > 0 ? height / ph : 1;
    c.device = device;
    c.dpiX = dpiX;
    c.dpiY = dpiY;
    return c;
}

TZorRenderContext LogicalRenderContext(HDC dc, const TZorFrame& frame)
{
    const bool live = dc && IsDeviceContext(dc);
    const int dpiX = live ? GetDeviceCaps(dc, LOGPIXELSX) : 0, dpiY = live ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
    RECT box{0, 0, 0, 0};
    // Without a usable clip box, the box becomes the frame's own bounds under a context of one
    // unit per pixel.
    if (!live || GetClipBox(dc, &box) == RGN_ERROR || box.right <= box.left || box.bottom <= box.top) {
        const TZorFrame device = FrameToDevice(MakeRenderContext(Raw0, 0, 0, 1, 1, RECT{0, 0, 1, 1}), frame);
        box = DeviceRect(device);
    }
    // Length units need a known resolution; with a dead device context both values are 0 and the
    // mapping stays one to one.
    const bool lengths = frame.units >= Inches && frame.units <= Twips && dpiX > 0 && dpiY > 0;
    TZorRenderContext c = MakeRenderContext(lengths ? Inches : Raw0, 0, 0, 1, 1, RECT{0, 0, 1, 1}, dpiX, dpiY);
    // Replaces the placeholder scale from the 1 by 1 rectangles: at 96 dpi, 2 inches become 2 / (1
    // / 96) = 192 pixels.
    c.unitsPerPixelX = lengths ? 1.0 / dpiX : 1;
    c.unitsPerPixelY = lengths ? 1.0 / dpiY : 1;
    c.device = box;
    return c;
}

TZorFrame PageFrame(const TZorFrameSize& page)
{
    return TZorFrame{page.units, page.width / 2, page.height / 2, page.width, page.height, 0};
}

TZorRenderContext PageRenderContext(const TZorFrameSize& page, double dpi)
{
    const double inchesW = ConvertUnits(page.width, page.units, Inches);
    const double inchesH = ConvertUnits(page.height, page.units, Inches);
    // The scale is later derived from this rounded rectangle, so the page fills it exactly. A page
    // of 8.5 by 11 inches at 300 dpi gives 2550 by 3300.
    const RECT device{0, 0, LONG(std::lround(inchesW * dpi)), LONG(std::lround(inchesH * dpi))};
    return MakeRenderContext(page.units, 0, 0, page.width, page.height, device, dpi, dpi);
}

TZorFrame PointToDevice(const TZorRenderContext& c, int units, double x, double y)
{
    // The origin is in the context's units, so x is converted before it is subtracted. With origin
    // 1, 0.01 units per pixel and offset 20, x = 3 lands on 20 + 2 / 0.01 = 220.
    const double lx = ConvertUnits(x, units, c.units) - c.originX;
    const double ly = ConvertUnits(y, units, c.units) - c.originY;
    return TZorFrame{Raw0, c.deviceOffsetX + lx / c.unitsPerPixelX, c.deviceOffsetY + ly / c.unitsPerPixelY, 0, 0, 0};
}

TZorFrame SizeToDevice(const TZorRenderContext& c, int units, double width, double height, double rotation)
{
    const double w = ConvertUnits(width, units, c.units), h = ConvertUnits(height, units, c.units);
    // Width and height are measured before rotation, so after a quarter turn the width runs down
    // the device and needs the vertical scale. The exact comparison works because both values are
    // exact in binary; other angles keep the unswapped scales.
    const bool quarter = rotation == 0.25 || rotation == 0.75;
    TZorFrame out{Raw0, 0, 0, 0, 0, rotation};
    out.width = w / (quarter ? c.unitsPerPixelY : c.unitsPerPixelX);
    out.height = h / (quarter ? c.unitsPerPixelX : c.unitsPerPixelY);
    return out;
}

TZorFrame FrameToDevice(const TZorRenderContext& c, const TZorFrame& f)
{
    TZorFrame out = SizeToDevice(c, f.units, f.width, f.height, f.rotation);
    const TZorFrame centre = PointToDevice(c, f.units, f.cx, f.cy);
    out.cx = centre.cx;
    out.cy = centre.cy;
    return out;
}

RECT DeviceRect(const TZorFrame& deviceFrame)
{
    const TZorRect r = deviceFrame.GetBounds().GetRect();
    return RECT{r.left, r.top, r.right, r.bottom};
}

bool IsFrameVisible(const TZorRenderContext& c, const TZorFrame& frame)
{
    const RECT r = DeviceRect(FrameToDevice(c, frame));
    const LONG l = std::max(r.left, c.device.left), t = std::max(r.top, c.device.top);
    const LONG rr = std::min(r.right, c.device.right), b = std::min(r.bottom, c.device.bottom);
    // Strict comparisons: frames that only touch the device's edge, or an empty device rectangle,
    // count as not visible.
    return l < rr && t < b;
}

TZorClip ClipOfFrame(const TZorFrame& frame)
{
    TZorClip clip;
    clip.kind = 1;
    clip.frame = frame;
    return clip;
}

TZorClip ConvertParseFrame(const TZorRenderContext& c, const TZorClip& clip)
{
    if (clip.kind == 0)
        return clip;
    TZorClip out;
    if (clip.kind == 1) {
        out.kind = 1;
        out.frame = FrameToDevice(c, clip.frame);
    }
    return out;
}

TZorClip ClipToDevice(const TZorRenderContext& c, const TZorClip& clip)
{
    if (clip.kind != 2)
        return ConvertParseFrame(c, clip);
    TZorClip out;
    out.kind = 2;
    // Bounds the loop to the eight frames the record holds; a negative count becomes 0.
    out.count = std::clamp<std::int16_t>(clip.count, 0, 8);
    for (int i = 0; i < out.count; ++i)
        out.frames[i] = FrameToDevice(c, clip.frames[i]);
    return out;
}

namespace {

HRGN PolygonOf(const TZorRenderContext& c, const TZorFrame& f, POINT shift)
{
    const TZorFrame d = FrameToDevice(c, f);
    const double xs[4] = {d.cx - d.width / 2, d.cx + d.width / 2, d.cx + d.width / 2, d.cx - d.width / 2};
    const double ys[4] = {d.cy - d.height / 2, d.cy - d.height / 2, d.cy + d.height / 2, d.cy + d.height / 2};
    // A stored clip may lie past any device: its corners are held within a range far beyond every
    // device (what is drawn is the same) before they become integers.
    static constexpr double kFarOfClip = double(1 << 28);
    // Converting a double outside LONG's range is undefined, hence the clamp before the cast. The
    // limit of 2^28 also leaves room for adding the shift, and NaN or infinity becomes 0.
    const auto held = [](double v) { return LONG(std::isfinite(v) ? std::clamp(v, -kFarOfClip, kFarOfClip) : 0.0); };
    POINT points[4];
    for (int i = 0; i < 4; ++i) {
        // Rotation comes after scaling, about the centre in pixels, so unequal scales do not skew
        // the rectangle.
        const auto p = RotatePoint(xs[i], ys[i], d.cx, d.cy, d.rotation);
        points[i] = POINT{held(p.first) + shift.x, held(p.second) + shift.y};
    }
    return CreatePolygonRgn(points, 4, WINDING);
}

} // namespace

// The caller owns the returned region and must free it with DeleteObject. An intersection with no
// area is still a region, not null.
HRGN MakeClipRegion(const TZorClip& clip, HDC dc, const TZorRenderContext& c)
{
    if (clip.kind != 1 && clip.kind != 2)
        return nullptr;
    // Regions are in device pixels: logical points move by the window and viewport origins.
    POINT window{0, 0}, viewport{0, 0};
    GetWindowOrgEx(dc, &window);
    GetViewportOrgEx(dc, &viewport);
    // With a window origin of 100 and a viewport origin of 10, logical 100 is device pixel 10, so
    // the shift is -90.
    const POINT shift{viewport.x - window.x, viewport.y - window.y};
    HRGN region = nullptr;
    if (clip.kind == 1) {
        region = PolygonOf(c, clip.frame, shift);
    } else {
        // The first frame counts whatever the count says.
        region = PolygonOf(c, clip.frames[0], shift);
        for (int i = 1; region && i < std::min<int>(clip.count, 8); ++i) {
            HRGN next = PolygonOf(c, clip.frames[i], shift);
            if (next) {
                // The region may be both source and destination here; the result does not depend
                // on next, which can then be deleted.
                CombineRgn(region, region, next, RGN_AND);
                DeleteObject(next);
            }
        }
    }
    return region;
}

TZorFrame ChildPosition(const TZorFrame& parent, const TZorPosition& child)
{
    const int a = parent.units, t = child.units;
    // Checked first, so a parent in relative units throws even when the child's units are out of
    // range.
    if (a == Parent)
        throw IllegalParentFrameUnits();
    // Units beyond the known ones give a zero position in the parent's units instead of an
    // exception.
    if (t > Twips)
        return TZorFrame{a, 0, 0, 0, 0, 0};
    const double left = parent.cx - parent.width / 2, top = parent.cy - parent.height / 2;
    double x = 0, y = 0;
    if (t == Raw0 || t == Raw1) {
        // Raw coordinates are added without conversion, so child and parent must use the same raw
        // unit.
        if (t != a)
            throw IllegalChildFrameUnits();
        x = left + child.x;
        y = top + child.y;
    } else if (t == Parent) {
        // Fractions count from the parent's top left corner: 0.5 is its centre and 1 its far edge.
        x = left + child.x * parent.width;
        y = top + child.y * parent.height;
    } else {
        if (a == Raw1)
            throw IllegalParentFrameUnits();
        x = left + ConvertUnits(child.x, t, a);
        y = top + ConvertUnits(child.y, t, a);
    }
    // The position was worked out as if the parent were upright; turning it about the parent's
    // centre puts it in place.
    const auto p = RotatePoint(x, y, parent.cx, parent.cy, parent.rotation);
    return TZorFrame{a, p.first, p.second, 0, 0, 0};
}

namespace {

// The child frame as fractions of the composite's size (units 2).
TZorFrame Fractions(const TZorFrameSize& size, const TZorFrame& child)
{
    if (child.units == Parent)
        return child;
    const TZorFrame c = child.ConvertTo(size.units);
    // A zero side divides by 1 instead. In a composite 10 wide, a child centred at 2.5 gets the
    // fraction 0.25.
    const double w = size.width != 0 ? size.width : 1, h = size.height != 0 ? size.height : 1;
    return TZorFrame{Parent, c.cx / w, c.cy / h, c.width / w, c.height / h, child.rotation};
}

double Turns(double r)
{
    // fmod keeps the sign, so -0.25 needs the added turn to become 0.75, while 1.25 becomes 0.25.
    // The quarter test in SizeToDevice relies on values in this range.
    r = std::fmod(r, 1.0);
    return r < 0 ? r + 1 : r;
}

} // namespace

TZorFrame ChildFrameIn(const TZorFrame& parent, const TZorFrameSize& size, const TZorFrame& child)
{
    const TZorFrame f = Fractions(size, child);
    // Going through fractions scales the child with its parent: drawn at twice the composite's
    // size, both its offset and its size double.
    const double x = parent.cx - parent.width / 2 + f.cx * parent.width;
    const double y = parent.cy - parent.height / 2 + f.cy * parent.height;
    const auto p = RotatePoint(x, y, parent.cx, parent.cy, parent.rotation);
    return TZorFrame{parent.units, p.first, p.second, f.width * parent.width, f.height * parent.height,
                     Turns(f.rotation + parent.rotation)};
}

TZorClip PlacementClipIn(const TZorFrame& parent, const TZorFrameSize& size, const TZorFrame& childFrame,
                         const TZorPlacement& placement)
{
    auto place = [&](const TZorFrame& f) {
        // This test must come before ChildFrameIn, which would take relative units as fractions of
        // the composite, not of the child.
        if (f.units != Parent)
            return ChildFrameIn(parent, size, f);
        // Fractions of the child's own frame about its centre, turned with it.
        const auto p = RotatePoint(childFrame.cx + f.cx * childFrame.width, childFrame.cy + f.cy * childFrame.height,
                                   childFrame.cx, childFrame.cy, childFrame.rotation);
        return TZorFrame{childFrame.units, p.first, p.second, f.width * childFrame.width, f.height * childFrame.height,
                         Turns(f.rotation + childFrame.rotation)};
    };
    TZorClip clip;
    if (placement.kind == 1) {
        clip.kind = 1;
        clip.frame = place(placement.frame);
    } else if (placement.kind == 2 && placement.count > 0) {
        // A list with no frames falls through to kind 0, which means no clip, not an empty one.
        clip.kind = 2;
        clip.count = std::min<std::int16_t>(placement.count, 8);
        for (int i = 0; i < clip.count; ++i)
            clip.frames[i] = place(placement.frames[i]);
    }
    return clip;
}

} // namespace zorImage
