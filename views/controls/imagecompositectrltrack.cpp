// The composition control's changes to the composition: the frame band, moving and resizing
// with the mouse, nudging with the arrow keys and deleting, all snapped to the grid when
// snapping is on and handed to the engine item by item through the composite that holds it.
#include "views/controls/imagecompositectrl.h"

#include "platform/com/errorinfo.h"
#include "platform/com/unknownkey.h"
#include "views/controls/framevariant.h"
#include "views/design/designersettings.h"
#include "zorimage/enginecalls.h"

using namespace zorImage;

namespace {

// The parts of the window an item's pixel frame covers, with a margin for what its outline,
// handles and drawing add around it.
QRect TrackPixelBox(const TZorFrame& pixels)
{
    const TZorRect r = pixels.GetBounds().GetRect();
    // Left 100 and right 200 cover pixels 100 to 199, and with the margin 92 to 207.
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).adjusted(-8, -8, 8, 8);
}

ComPtr<IImageParseItem> TrackParentOf(IImageParseItem* item)
{
    ComPtr<IImageParseItem> parent;
    engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
    return parent;
}

// Callers test the result for null, which they take to mean that the parent's image cannot have
// its items changed.
ComPtr<ICompositeImage> TrackCompositeOf(IImageParseItem* parent)
{
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(parent->get_Image(image.ReleaseAndGetAddressOf()));
    return engine::Query<ICompositeImage>(image);
}

ComPtr<IImage> TrackImageOf(IImageParseItem* item)
{
    ComPtr<IImage> image;
    engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
    return image;
}

// Keeps the in-update flag's value from before the step, whatever happens in it.
class TrackUpdateScope {
public:
    // Scopes may nest: an inner one finds the flag set and puts it back to set. The flag is held
    // by reference and must outlive the scope.
    explicit TrackUpdateScope(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~TrackUpdateScope() { m_flag = m_was; }
    // A step that ends without a failure leaves the flag with this value instead.
    void EndWith(bool value) { m_was = value; }
    TrackUpdateScope(const TrackUpdateScope&) = delete;
    TrackUpdateScope& operator=(const TrackUpdateScope&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

// Codes run clockwise from the top left corner: odd ones are corners and move two edges, even ones
// are sides and move one. Code 3 with dx 5 and dy -2 moves the right edge by 5 and the top by -2.
// Other codes change nothing.
void ResizeBox(int code, double dx, double dy, double& l, double& t, double& r, double& b)
{
    switch (code) {
    case 1: l += dx; t += dy; break;
    case 2: t += dy; break;
    case 3: r += dx; t += dy; break;
    case 4: r += dx; break;
    case 5: r += dx; b += dy; break;
    case 6: b += dy; break;
    case 7: l += dx; b += dy; break;
    case 8: l += dx; break;
    default: break;
    }
}

} // namespace

// Moves the point to the grid in place and returns the same spot in the grid's units. When
// snapping is off, or a grid step is smaller than a pixel, the point stays and its plain
// conversion is returned.
FramePoint CImageCompositeCtrl::SnapPoint(QPoint& point) const
{
    if (!m_overlays.snapping || m_grid.x.majorPixels < 1.0f || m_grid.y.majorPixels < 1.0f)
        return PixelToUnits(point);
    const QRect& c = m_layout.composition;
    double ux = 0, uy = 0;
    const int x = SnapAxis(point.x(), c.left(), m_grid.x, &ux);
    const int y = SnapAxis(point.y(), c.top(), m_grid.y, &uy);
    point = QPoint(x, y);
    return FramePoint{m_grid.units, ux, uy};
}

void CImageCompositeCtrl::OnLButtonDown(Qt::KeyboardModifiers keys, QPoint point)
{
    // Set before any early return, so that the matching button release finds it.
    m_captured = true;
    setFocus(Qt::MouseFocusReason);
    m_user->OnMouseDown();
    if (!m_composition)
        return;
    if (m_toolMode == ToolFrame) {
        m_trackState = TrackFrame;
        // The band of the last frame goes.
        if (m_marqueeShown)
            InvalidateRect(m_frameBand.Rect());
        QPoint snapped = point;
        const FramePoint at = SnapPoint(snapped);
        // The band starts with both ends on the snapped point, and MoveFrameBand then moves only
        // the end.
        m_frameBand.start = m_frameBand.end = snapped;
        m_frameBand.startUnits = m_frameBand.endUnits = at;
        m_user->OnBeginMarquee();
        return;
    }
    bool handled = false;
    if (keys & Qt::ControlModifier) {
        handled = CycleSelect(keys, point);
    } else {
        // A press on the outline of selected children is meant for that outline, so the selection
        // is left alone even if another item lies under the point. Mode 1 keeps the root out, as
        // it is not moved or resized here.
        const bool onOutline = m_outlineMode == 1 && HasSelection()
                               && (m_outline.HitTest(point) != 0 || InOutline(point));
        if (!onOutline)
            handled = ClickSelect(keys, point);
    }
    // Tested after the selection has been settled, so a child that was just clicked can be dragged
    // with the same press. Handles go before zones, because the two can overlap.
    if (m_outlineMode == 1 && HasSelection()) {
        const int handle = m_outline.HitTest(point);
        if (handle >= 1 && handle <= 8) {
            BeginResize(handle, point);
            return;
        }
        const int zone = InOutline(point) ? m_outline.GetZone(point) : 0;
        if (zone >= 1 && zone <= 9) {
            BeginMove(zone, point);
            return;
        }
    }
    // Neither a handle, a zone nor a child took the press, so it begins a selection band.
    if (!handled) {
        m_trackState = TrackBand;
        m_selectBand.start = m_selectBand.end = point;
        m_selectBand.startUnits = m_selectBand.endUnits = PixelToUnits(point);
    }
}

// Half open: with left 10 and right 20, x from 10 to 19 is inside.
bool CImageCompositeCtrl::InOutline(QPoint point) const
{
    if (!m_outline.HasBounding())
        return false;
    const CDragFrame::Box& b = m_outline.Bounding();
    return point.x() >= b.left && point.x() < b.right && point.y() >= b.top && point.y() < b.bottom;
}

// The press point serves as its own reference, so the offset is zero and the dragged edge goes to
// the snapped mouse position.
void CImageCompositeCtrl::BeginResize(int handle, QPoint point)
{
    BeginTrack(point.x(), point.y(), handle, point.x(), point.y());
    m_trackState = TrackResizing;
    RecordStartFrames();
    m_moved = false;
    m_user->OnBeginTrack();
}

void CImageCompositeCtrl::BeginMove(int zone, QPoint point)
{
    // The zone's anchor is the reference, so it is this spot of the outline that snaps to the grid
    // while dragging, not the mouse.
    const QPoint reference = m_outline.GetAnchor(zone);
    BeginTrack(point.x(), point.y(), zone, reference.x(), reference.y());
    m_trackState = TrackMoving;
    RecordStartFrames();
    m_moved = false;
    m_user->OnBeginTrack();
}

// Remembers where the drag began. The anchor is the corner or side of the selection's rotated
// bounds that the code names, and the centre for any other code, such as zone 9.
bool CImageCompositeCtrl::BeginTrack(int x, int y, int code, int rx, int ry)
{
    const TZorFrame& u = m_frames.Union();
    const RotatedBounds b = GetRotatedBounds(u);
    const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    double ax = cx, ay = cy;
    switch (code) {
    case 1: ax = b.left; ay = b.top; break;
    case 2: ax = cx; ay = b.top; break;
    case 3: ax = b.right; ay = b.top; break;
    case 4: ax = b.right; ay = cy; break;
    case 5: ax = b.right; ay = b.bottom; break;
    case 6: ax = cx; ay = b.bottom; break;
    case 7: ax = b.left; ay = b.bottom; break;
    case 8: ax = b.left; ay = cy; break;
    default: break;
    }
    m_lastMouse = QPoint(x, y);
    m_offset = QPoint(x - rx, y - ry);
    m_startBounds = b;
    m_handleCode = code;
    // Stored in the composition's units; TrackStep refuses a step whose snapped point is in other
    // units.
    m_anchor = FramePoint{m_size.units, ConvertUnits(ax, u.units, m_size.units), ConvertUnits(ay, u.units, m_size.units)};
    m_startUnion = u;
    return true;
}

// Every drag step is worked out from these frames and not from the previous step. They are kept by
// image, because a re-parse during the drag replaces the parse items.
void CImageCompositeCtrl::RecordStartFrames()
{
    m_startFrames.clear();
    for (int i = 0; i < m_selection->GetSize(); ++i) {
        IImageParseItem* item = m_selection->GetAt(i);
        ComPtr<IImageParseItem> parent = TrackParentOf(item);
        // Leaves out items that ReframeSelection would not reframe either.
        if (!parent || !TrackCompositeOf(parent.Get()))
            continue;
        StartFrames start;
        engine::Check<IImageParseItem>(item->get_Frame(&start.frame));
        engine::Check<IImageParseItem>(item->get_DeviceFrame(&start.pixels));
        m_startFrames[TrackImageOf(item).Get()] = start;
    }
    m_startUnion = m_frames.Union();
}

// Offers the frame to the owner, who may alter it, and then writes what came back to the
// composite. The caller collects the changed areas and reports them once.
void CImageCompositeCtrl::PutFrame(IImageParseItem* item, ICompositeImage* composite, TZorFrame frame, std::int16_t code,
                                   QRegion* changed)
{
    VARIANT exchange = PackFrameVariant(frame);
    try {
        m_user->OnTrackFrame(&exchange, code);
        frame = UnpackFrameVariant(exchange);
    } catch (...) {
        // The variant is cleared on both ways out, also when the callback or the unpacking throws.
        VariantClear(&exchange);
        throw;
    }
    VariantClear(&exchange);
    TZorFrame before;
    // Read before the frame is written, while the item still reports its old place.
    engine::Check<IImageParseItem>(item->get_DeviceFrame(&before));
    const ComPtr<IImage> image = TrackImageOf(item);
    const UnknownKey key(image.Get());
    engine::Check<ICompositeImage>(composite->put_ItemFrame(key.Get(), &frame));
    TZorPlacement placement;
    placement.kind = 1;
    placement.frame = frame;
    // The placement carries the same frame, so the two stay equal.
    engine::Check<ICompositeImage>(composite->put_ItemPlacement(key.Get(), &placement));
    // Where the item was; where it goes is known after the re-parse.
    *changed += TrackPixelBox(before);
}

// Gives the distance from the drag's start, not from the last step. False means there is nothing
// to apply: the mouse has not moved since the last completed step, or the units do not match.
bool CImageCompositeCtrl::TrackStep(int x, int y, FramePoint& f, double& dx, double& dy)
{
    if (QPoint(x, y) == m_lastMouse)
        return false;
    // Pressing at (57, 40) with the reference at (50, 30) gives an offset of (7, 10). With the
    // mouse at (77, 40) the point to snap is then (70, 30).
    QPoint grabbed = QPoint(x, y) - m_offset;
    f = SnapPoint(grabbed);
    if (f.units != m_anchor.units)
        return false;
    dx = f.x - m_anchor.x;
    dy = f.y - m_anchor.y;
    return true;
}

// The cursor is refreshed on the first completed step only.
void CImageCompositeCtrl::EndTrackStep(int x, int y)
{
    m_lastMouse = QPoint(x, y);
    if (!m_moved) {
        UpdateCursor();
        m_moved = true;
    }
}

// The shared loop behind dragging and nudging. The callback computes an item's new frame, or
// returns false to leave that item out. The size is read again on each pass because the callbacks
// may shorten the selection.
void CImageCompositeCtrl::ReframeSelection(std::int16_t code, const Reframe& reframe)
{
    QRegion changed;
    bool any = false;
    {
        TrackUpdateScope scope(m_inUpdate);
        for (int i = 0; i < m_selection->GetSize(); ++i) {
            // Held: the owner's callbacks may change the selection.
            const ComPtr<IImageParseItem> held(m_selection->GetAt(i));
            IImageParseItem* item = held.Get();
            ComPtr<IImageParseItem> parent = TrackParentOf(item);
            if (!parent)
                continue;
            ComPtr<ICompositeImage> composite = TrackCompositeOf(parent.Get());
            // Ends the loop instead of skipping, so later items are not reframed.
            if (!composite)
                break;
            TZorFrame frame;
            if (!reframe(item, frame))
                continue;
            PutFrame(item, composite.Get(), frame, code, &changed);
            any = true;
        }
    }
    // Outside the block on purpose: the in-update flag must have its old value back before the
    // change is reported. One report serves all items.
    if (any)
        OnCompositionChanged(&changed);
}

void CImageCompositeCtrl::TrackMove(int x, int y)
{
    FramePoint f;
    double dx = 0, dy = 0;
    if (!TrackStep(x, y, f, dx, dy))
        return;
    ReframeSelection(kMoveCode, [&](IImageParseItem* item, TZorFrame& frame) {
        // Adding the full distance to the start frame keeps rounding and snapping from piling up.
        // For a start at 100 and distances of 10 and then 25, the item ends at 125, not 135.
        const StartFrames& start = m_startFrames[TrackImageOf(item).Get()];
        TZorFrame moved = start.frame.ConvertTo(f.units);
        moved.cx += dx;
        moved.cy += dy;
        frame = moved.ConvertTo(start.frame.units);
        return true;
    });
    EndTrackStep(x, y);
}

// Without Shift the items scale with the selection's bounds; with Shift each item's own edges move
// by the mouse distance. If the right edge of bounds 0 to 100 is dragged to 200, an item from 25
// to 50 becomes 50 to 100, or 25 to 150 with Shift.
void CImageCompositeCtrl::TrackResize(int x, int y, Qt::KeyboardModifiers keys)
{
    const bool shift = keys & Qt::ShiftModifier;
    FramePoint f;
    double dx = 0, dy = 0;
    if (!TrackStep(x, y, f, dx, dy))
        return;
    const RotatedBounds start = GetRotatedBounds(m_startUnion.ConvertTo(f.units));
    const double L0 = start.left, R0 = start.right, T0 = start.top, B0 = start.bottom;
    const double W0 = R0 - L0, H0 = B0 - T0;
    double L = L0, R = R0, T = T0, B = B0;
    ResizeBox(m_handleCode, dx, dy, L, T, R, B);
    const double W = R - L, H = B - T;
    // A drag past the opposite edge is ignored, and the items keep the size of the last valid
    // step.
    if (W <= 0 || H <= 0)
        return;
    ReframeSelection(std::int16_t(m_handleCode), [&](IImageParseItem* item, TZorFrame& frame) {
        const StartFrames& startFrames = m_startFrames[TrackImageOf(item).Get()];
        TZorFrame sized = startFrames.frame.ConvertTo(f.units);
        const RotatedBounds box = GetRotatedBounds(sized);
        double l = box.left, r = box.right, t = box.top, b = box.bottom;
        if (!shift) {
            l = (box.left - L0) * W / W0 + L;
            r = (box.right - L0) * W / W0 + L;
            t = (box.top - T0) * H / H0 + T;
            b = (box.bottom - T0) * H / H0 + T;
        } else {
            ResizeBox(m_handleCode, dx, dy, l, t, r, b);
        }
        // Written as a negation so that NaN, which a start width or height of zero can produce, is
        // refused too. Only this item is left out.
        if (!(l < r && t < b))
            return false;
        // The order here is left, right, top, bottom, unlike ResizeBox, which takes left, top,
        // right, bottom.
        SetRotatedBounds(sized, l, r, t, b);
        frame = sized.ConvertTo(startFrames.frame.units);
        return true;
    });
    EndTrackStep(x, y);
}

void CImageCompositeCtrl::MoveFrameBand(QPoint point)
{
    QPoint snapped = point;
    const FramePoint at = SnapPoint(snapped);
    const QRect before = m_frameBand.Rect();
    m_frameBand.end = snapped;
    m_frameBand.endUnits = at;
    // Only what lies in exactly one of the two rectangles is repainted; their common part looks
    // the same before and after.
    if (m_marqueeShown)
        update((QRegion(before.adjusted(-1, -1, 1, 1)) ^ QRegion(m_frameBand.Rect().adjusted(-1, -1, 1, 1))) & m_layout.work);
}

void CImageCompositeCtrl::OnMouseMove(Qt::KeyboardModifiers keys, QPoint point)
{
    if (!m_captured) {
        UpdateCursor();
        return;
    }
    switch (m_trackState) {
    case TrackFrame:
        MoveFrameBand(point);
        m_user->OnMarqueeMove();
        break;
    case TrackBand: {
        // Taken before the end moves, so the old ring is erased along with drawing the new one.
        const QRegion before = BandRegion(m_selectBand);
        m_selectBand.end = point;
        m_selectBand.endUnits = PixelToUnits(point);
        update((before + BandRegion(m_selectBand)) & m_layout.work);
        break;
    }
    case TrackMoving:
        TrackMove(point.x(), point.y());
        break;
    case TrackResizing:
        TrackResize(point.x(), point.y(), keys);
        break;
    default:
        break;
    }
}

void CImageCompositeCtrl::OnLButtonUp(Qt::KeyboardModifiers keys, QPoint point)
{
    const bool captured = m_captured;
    // Cleared before the tests, so the capture ends even when there is no composition any more.
    m_captured = false;
    if (!m_composition || !captured)
        return;
    switch (m_trackState) {
    case TrackFrame:
        MoveFrameBand(point);
        m_startFrames.clear();
        m_startUnion = DefaultFrame();
        m_trackState = TrackIdle;
        // The frame band is not reset, so the owner can still read it in this callback.
        m_user->OnFrameDrawn();
        break;
    case TrackBand:
        FinishBandSelect(point, keys);
        break;
    case TrackMoving:
    case TrackResizing:
        // The release point is not applied as a step, so the items stay where the last mouse move
        // put them. Tracking is already idle when the owner is called.
        m_startFrames.clear();
        m_startUnion = DefaultFrame();
        ResetTrackState();
        m_trackState = TrackIdle;
        m_user->OnEndTrack();
        UpdateCursor();
        break;
    default:
        break;
    }
}

// Turns arrow key steps into a distance in the composition's units; units without a nudge setting
// are refused. With dx -1, a layout nudge of 0.1 inch and a size in millimetres, mx is -2.54.
bool CImageCompositeCtrl::NudgeStep(int dx, int dy, double& mx, double& my) const
{
    if (!m_composition || !HasSelection())
        return false;
    const DesignerSettings& s = GetDesignerSettings();
    double across = 0, down = 0;
    if (m_size.units == Raw1) {
        across = s.itemNudgeX;
        down = s.itemNudgeY;
    } else if (m_size.units == Inches || m_size.units == Millimetres) {
        const int from = s.nudgeInUnits ? Millimetres : Inches;
        across = ConvertUnits(s.layoutNudgeX, from, m_size.units);
        down = ConvertUnits(s.layoutNudgeY, from, m_size.units);
    } else {
        return false;
    }
    mx = dx * across;
    my = dy * down;
    return true;
}

void CImageCompositeCtrl::NudgeMove(int dx, int dy)
{
    double mx = 0, my = 0;
    if (!NudgeStep(dx, dy, mx, my))
        return;
    ReframeSelection(kMoveCode, [&](IImageParseItem* item, TZorFrame& frame) {
        // Starts from the item's current frame, unlike a drag, so each key press adds to the one
        // before. The step is not passed through SnapPoint.
        TZorFrame now;
        engine::Check<IImageParseItem>(item->get_Frame(&now));
        TZorFrame moved = now.ConvertTo(m_size.units);
        moved.cx += mx;
        moved.cy += my;
        frame = moved.ConvertTo(now.units);
        return true;
    });
}

void CImageCompositeCtrl::NudgeResize(int dx, int dy)
{
    double mx = 0, my = 0;
    if (!NudgeStep(dx, dy, mx, my))
        return;
    ReframeSelection(kMoveCode, [&](IImageParseItem* item, TZorFrame& frame) {
        TZorFrame now;
        engine::Check<IImageParseItem>(item->get_Frame(&now));
        TZorFrame sized = now.ConvertTo(m_size.units);
        const RotatedBounds box = GetRotatedBounds(sized);
        // Only the right and bottom edges move; left and top stay fixed.
        const double r = box.right + mx, b = box.bottom + my;
        // A box from 10 to 12 nudged by -3 would end at 9, so that item is skipped and keeps its
        // size.
        if (!(box.left < r && box.top < b))
            return false;
        SetRotatedBounds(sized, box.left, r, box.top, b);
        frame = sized.ConvertTo(now.units);
        return true;
    });
}

// Takes the first entry again and again until none is left. An item without a parent, which is the
// root, or one whose parent is no composite stops the loop and stays selected with those after it.
void CImageCompositeCtrl::DeleteSelection()
{
    if (!HasSelection())
        return;
    QRegion changed;
    {
        TrackUpdateScope scope(m_inUpdate);
        while (!m_selection->IsEmpty()) {
            IImageParseItem* item = m_selection->GetAt(0);
            // Keeps the item alive for the rest of the pass, since the collection gives up its
            // entry below.
            ComPtr<IImageParseItem> keep(item);
            ComPtr<IImageParseItem> parent = TrackParentOf(item);
            if (!parent)
                break;
            ComPtr<ICompositeImage> composite = TrackCompositeOf(parent.Get());
            if (!composite)
                break;
            TZorFrame pixels;
            engine::Check<IImageParseItem>(item->get_DeviceFrame(&pixels));
            changed += TrackPixelBox(pixels);
            const ComPtr<IImage> image = TrackImageOf(item);
            // The item leaves the selection before it leaves the composite, so a failing removal
            // does not leave it selected.
            m_selection->RemoveAt(0);
            const UnknownKey key(image.Get());
            engine::Check<ICompositeImage>(composite->Remove(key.Get()));
        }
        // A finished delete leaves the flag cleared, also when it ran inside another step.
        scope.EndWith(false);
    }
    // The loop has not touched the outline, so this still covers the handles of the selection as
    // it was.
    changed += OutlineRegion();
    OnCompositionChanged(&changed);
}
