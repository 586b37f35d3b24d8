// The composition control over a real design file, offscreen: layout and the coordinate
// mapping, rulers and grid, selection by click, Shift, Ctrl, band and Tab, dragging with
// snapping, resizing, nudging and deleting, and the repaint of a drag.
#include "canvastestutil.h"
#include "views/design/designersettings.h"

#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"

#include <QTest>
#include <cmath>

using namespace zorImage;
using namespace canvastest;

namespace {

// Several tests change fields of the one shared DesignerSettings object, such as nudgeInUnits and
// showCutMarks. This file-scope object hands over the function that puts the defaults back, so
// such a change need not outlast its test.
const testenv::GlobalReset kResetDesignerSettings([] { GetDesignerSettings() = DesignerSettings(); });

// Two numberings run through these tests. The control's item list has the root at 0 and the four
// holes at 1 to 4, while ICompositeImage and ChildFrame count only the children from 0. The hole
// apart is therefore item 4 for PixelCentre and SelectedIndex but child 3 for put_ItemFrame and
// ChildFrame.
class CompositeCtrl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The settings go back to their defaults before the control exists, so its first layout,
        // grid and rulers are built from known values.
        GetDesignerSettings() = DesignerSettings();
        // Three stacked holes (the top one last) and one apart, on an 8 x 8 inch page.
        design = SavedDesign(testenv::NewFolder(QStringLiteral("ctrl")) + QStringLiteral("/items.plt"), 8, 8,
                             {TZorFrame{Inches, 3, 3, 4, 4, 0}, TZorFrame{Inches, 3, 3, 3, 3, 0},
                              TZorFrame{Inches, 3, 3, 2, 2, 0}, TZorFrame{Inches, 7, 7, 1, 1, 0}});
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
        // null design.
        ASSERT_TRUE(design);
        composition = design->GetDefaultImage(true);
        ctrl = ShownControl(&user, composition.Get());
    }
    // Translates the i-th selected item into its index in the control's item list by comparing
    // interface pointers. Five entries cover the root and four holes; -1 means the selected item
    // is not in the list. Tests that add children would need a higher bound.
    int SelectedIndex(int i) const
    {
        IImageParseItem* item = ctrl->GetSelection()->GetAt(i);
        for (int k = 0; k < 5; ++k) {
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I4;
            at.lVal = k;
            ComPtr<IUnknown> entry;
            ctrl->GetItems()->Item(at, entry.ReleaseAndGetAddressOf());
            if (entry.As<IImageParseItem>().Get() == item)
                return k;
        }
        return -1;
    }
    // A press and a release at the same pixel, given straight to the handlers without an event
    // loop. No movement comes between them, so a press that starts a move or a band ends without
    // dragging anything.
    void Click(QPoint p, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        ctrl->OnLButtonDown(keys, p);
        ctrl->OnLButtonUp(keys, p);
    }

    // Members are destroyed in reverse order, so the control goes first, while the user object it
    // was given a pointer to and the composition are still alive. Keep ctrl last.
    std::shared_ptr<CDesignTemplate> design;
    ComPtr<IImage> composition;
    RecordingUser user;
    std::unique_ptr<CImageCompositeCtrl> ctrl;
};

TEST_F(CompositeCtrl, LayoutFitsTheCompositionAndMapsPixelsToUnitsBothWays)
{
    const CImageCompositeCtrl::Layout& l = ctrl->GetLayout();
    // Rulers of an eighth of an inch, margins of a twelfth, at the display's resolution.
    EXPECT_EQ(l.horizontalRuler.height(), 96 / 8);
    EXPECT_EQ(l.verticalRuler.width(), 96 / 8);
    // At 96 pixels per inch a twelfth of an inch is 8 pixels, taken from each side of the work
    // area.
    EXPECT_EQ(l.available, l.work.adjusted(8, 8, -8, -8));
    EXPECT_EQ(l.composition.width(), l.composition.height());
    // The page is square, so the shorter side of the available area limits both its width and its
    // height.
    EXPECT_EQ(l.composition.width(), std::min(l.available.width(), l.available.height()));
    // The parse's pixel frame of an item and PixelToUnits agree: logical to device and back.
    const QPoint centre = PixelCentre(*ctrl, 4);
    const FramePoint back = ctrl->PixelToUnits(centre);
    EXPECT_EQ(back.units, Inches);
    // The page is 8 inches wide, so 8.0 / width is the size of one pixel in inches. The centre was
    // rounded to a pixel on the way out, and the way back can't be more exact than that.
    EXPECT_NEAR(back.x, 7, 8.0 / l.composition.width());
    EXPECT_NEAR(back.y, 7, 8.0 / l.composition.height());
    const FramePoint corner = ctrl->PixelToUnits(l.composition.topLeft());
    EXPECT_DOUBLE_EQ(corner.x, 0);
    EXPECT_DOUBLE_EQ(corner.y, 0);
}

TEST_F(CompositeCtrl, AWideCompositionIsCentredVerticallyAndNarrowWindowsHaveNoRulers)
{
    const TZorFrameSize wide{Inches, 8, 4, 0};
    ASSERT_EQ(composition->put_Frame(&wide), S_OK);
    const CImageCompositeCtrl::Layout& l = ctrl->GetLayout();
    // 8 x 4 inches is twice as wide as high, so the width fills the available area and the height
    // is half of it. The unused height is split between the top and bottom margins, which may
    // differ by one pixel when it is odd.
    EXPECT_EQ(l.composition.width(), l.available.width());
    EXPECT_EQ(l.composition.height(), l.available.width() / 2);
    EXPECT_NEAR(l.topMargin.height(), l.bottomMargin.height(), 1);
    // 10 pixels is less than the 12 pixel ruler and less than the 16 pixels that two margins take,
    // so both fallbacks apply at once.
    ctrl->resize(10, 400);
    EXPECT_FALSE(ctrl->GetOverlays().rulers);
    EXPECT_TRUE(ctrl->GetLayout().horizontalRuler.isEmpty());
    // A work area smaller than twice the margin keeps none.
    EXPECT_EQ(ctrl->GetLayout().available, ctrl->GetLayout().work);
}

TEST_F(CompositeCtrl, RulersLabelEverySecondMajorTickAndTheGridSnaps)
{
    const CImageCompositeCtrl::Ruler& h = ctrl->HorizontalRuler();
    EXPECT_GT(h.step, 0);
    ASSERT_FALSE(h.labels.isEmpty());
    // The first labelled tick is one step from the origin, not the origin itself, so zero gets no
    // label.
    EXPECT_EQ(h.labels[0], QString::number(h.step));
    // The automatic inch grid: major 1 inch, 4 subdivisions, snapping on.
    EXPECT_TRUE(ctrl->GetOverlays().snapping);
    EXPECT_EQ(ctrl->GetGridSpacing().units, Inches);
    EXPECT_EQ(ctrl->GetGridSpacing().x.subdivisions, 4u);
    QPoint p = ctrl->GetLayout().composition.topLeft() + QPoint(1, 1);
    // SnapPoint changes its argument as well as returning the position in units: the point one
    // pixel inside the page is pulled back to the page's corner, and the returned x is exactly 0.
    const FramePoint snapped = ctrl->SnapPoint(p);
    EXPECT_EQ(p, ctrl->GetLayout().composition.topLeft());
    EXPECT_DOUBLE_EQ(snapped.x, 0);
}

TEST_F(CompositeCtrl, PressOnAChildSelectsItAndStartsAMoveWithoutABand)
{
    const QPoint far = PixelCentre(*ctrl, 4);
    // Whatever was recorded while the control was set up is dropped, because the next check
    // compares the complete list of calls.
    user.calls.clear();
    ctrl->OnLButtonDown(Qt::NoModifier, far);
    // The order is part of the contract with the owner: it hears of the press first, then of the
    // new selection, and only then that tracking begins, so at BeginTrack the selection is already
    // the one to be moved.
    EXPECT_EQ(user.calls, (QStringList{"MouseDown", "SelectionChanged", "BeginTrack"}));
    EXPECT_EQ(ctrl->GetTrackState(), CImageCompositeCtrl::TrackMoving);
    ctrl->OnLButtonUp(Qt::NoModifier, far);
    EXPECT_EQ(user.calls.last(), QStringLiteral("EndTrack"));
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 1);
    EXPECT_EQ(SelectedIndex(0), 4);
    // Outline mode 1 belongs to selected children, mode 2 to the root.
    EXPECT_EQ(ctrl->GetOutlineMode(), 1);
}

TEST_F(CompositeCtrl, BackgroundSelectsTheRootAndTheMarginClearsTheSelection)
{
    const QRect c = ctrl->GetLayout().composition;
    // Three pixels inside the page's top right corner. The stack reaches only 5 inches across and
    // the hole apart starts 6.5 inches down, so no child lies here.
    const QPoint background(c.right() - 3, c.top() + 3);
    ctrl->OnLButtonDown(Qt::NoModifier, background);
    // The press selects the root but starts a band instead of a move, so dragging from the page's
    // background never shifts the composition. The release at the same point gives an empty band,
    // which leaves the root selected.
    EXPECT_EQ(ctrl->GetTrackState(), CImageCompositeCtrl::TrackBand);
    ctrl->OnLButtonUp(Qt::NoModifier, background);
    EXPECT_EQ(SelectedIndex(0), 0);
    EXPECT_EQ(ctrl->GetOutlineMode(), 2);
    EXPECT_FALSE(ctrl->CanDeleteSelection());
    // Shift+click on a child while the root is selected changes nothing.
    Click(PixelCentre(*ctrl, 4), Qt::ShiftModifier);
    EXPECT_EQ(ctrl->GetSelection()->GetSize(), 1);
    user.calls.clear();
    // Four pixels left of the page is within the margin of at least 8 pixels, so the point hits
    // neither the root nor a child.
    Click(QPoint(c.left() - 4, c.top() + 20));
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
    EXPECT_TRUE(user.calls.contains(QStringLiteral("SelectionChanged")));
}

TEST_F(CompositeCtrl, ShiftTogglesAndCtrlCyclesThroughStackedItems)
{
    Click(PixelCentre(*ctrl, 4));
    // A press inside the outline keeps the selection for a move; the toggle itself deselects.
    Click(PixelCentre(*ctrl, 4), Qt::ShiftModifier);
    EXPECT_EQ(ctrl->GetSelection()->GetSize(), 1);
    // ClickSelect is called directly because the press handler doesn't reach the toggle for a
    // point inside the current outline.
    EXPECT_TRUE(ctrl->ClickSelect(Qt::ShiftModifier, PixelCentre(*ctrl, 4)));
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
    // With nothing selected there are no frames to unite, and the union reports Parent units
    // instead of a physical unit.
    EXPECT_EQ(ctrl->GetSelectionFrames().Union().units, Parent);
    const QPoint stack = PixelCentre(*ctrl, 3);
    Click(stack);
    EXPECT_EQ(SelectedIndex(0), 3);
    // All three stacked holes and the root contain this point. Each Ctrl click goes one item
    // deeper: from the top hole 3 to 2, 1 and the root 0, then round to 3 again.
    const std::vector<int> cycle = {2, 1, 0, 3};
    for (int expected : cycle) {
        Click(stack, Qt::ControlModifier);
        ASSERT_EQ(ctrl->GetSelection()->GetSize(), 1);
        EXPECT_EQ(SelectedIndex(0), expected);
    }
}

// The band from outside the page's corner to just past 3, 3 inches holds the three stacked
// centres, although it covers only part of each hole. The root is left out because its centre is
// at 4, 4.
TEST_F(CompositeCtrl, BandSelectsByCentreAndShiftAdds)
{
    const QRect c = ctrl->GetLayout().composition;
    Click(PixelCentre(*ctrl, 4));
    // A band around the stack's centre from the margin.
    const QPoint centre = PixelCentre(*ctrl, 3);
    ctrl->OnLButtonDown(Qt::ShiftModifier, QPoint(c.left() - 2, c.top() - 2));
    ctrl->OnMouseMove(Qt::ShiftModifier, centre + QPoint(5, 5));
    ctrl->OnLButtonUp(Qt::ShiftModifier, centre + QPoint(5, 5));
    // Three from the stack plus item 4, which was selected beforehand and which Shift keeps.
    EXPECT_EQ(ctrl->GetSelection()->GetSize(), 4);
    // Without Shift the band replaces the selection; a band of no width changes nothing.
    ctrl->OnLButtonDown(Qt::NoModifier, QPoint(c.left() - 2, c.top() - 2));
    // No movement is sent before this release, so the band's end has to be taken from the release
    // point itself.
    ctrl->OnLButtonUp(Qt::NoModifier, centre + QPoint(5, 5));
    EXPECT_EQ(ctrl->GetSelection()->GetSize(), 3);
    user.calls.clear();
    ctrl->OnLButtonDown(Qt::NoModifier, QPoint(c.left() - 2, c.top() - 2));
    // The release has the same x as the press, so the band is empty although it runs the full
    // height of the page.
    ctrl->OnLButtonUp(Qt::NoModifier, QPoint(c.left() - 2, c.bottom()));
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
    EXPECT_EQ(user.calls.count(QStringLiteral("SelectionChanged")), 1); // the press's clearing only
}

// Tab goes down through the indices and Shift+Tab goes up, both wrapping: from nothing to 0, then
// 4, with Shift back to 0 and on to 1. Ctrl+Tab adds to the selection; stepping down from 1 it
// would meet the root at 0, so it passes on to 4 and the selection becomes 1 and 4.
TEST_F(CompositeCtrl, TabWalksBackwardsAndCtrlTabNeverReachesTheRoot)
{
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(SelectedIndex(0), 0);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(SelectedIndex(0), 4);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndex(0), 0);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(SelectedIndex(0), 1);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(SelectedIndex(0), 0);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::ShiftModifier);
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::ControlModifier);
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 2);
    EXPECT_EQ(SelectedIndex(1), 4);
}

TEST_F(CompositeCtrl, ARotatedItemIsHitByItsBoundingBox)
{
    // The ICompositeImage interface is asked of the same object, so a change made through it
    // reaches the control as a change from outside.
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 3;
    // An eighth of a turn gives the 1.5 x 0.2 item a bounding box whose half side is (0.75 + 0.1)
    // * 0.7071 = 0.601 inches. A point 0.55 inches from the centre both ways is inside that box
    // but outside the turned item as well as the unrotated one.
    const TZorFrame turned{Inches, 7, 7, 1.5, 0.2, 0.125};
    ASSERT_EQ(composite->put_ItemFrame(at, &turned), S_OK);
    const QRect c = ctrl->GetLayout().composition;
    const double ppi = c.width() / 8.0;
    // A corner of the turned box, off the item's own unrotated frame.
    const QPoint corner(c.left() + int((7 - 0.55) * ppi), c.top() + int((7 - 0.55) * ppi));
    Click(corner);
    EXPECT_EQ(SelectedIndex(0), 4);
}

TEST_F(CompositeCtrl, DragSnapsToTheGridAndRepaintsOnlyWhatMoved)
{
    // Painting first empties the stale region, so what is measured later comes from the drag
    // alone.
    ctrl->repaint();
    ASSERT_TRUE(ctrl->StaleRegion().isEmpty());
    const QRect c = ctrl->GetLayout().composition;
    const double ppi = c.width() / 8.0;
    const QPoint from = PixelCentre(*ctrl, 4);
    ctrl->OnLButtonDown(Qt::NoModifier, from);
    // Two inches left and one inch up, plus a few pixels that snapping must remove: the centre
    // goes from 7, 7 to about 5, 6.
    const QPoint to = from - QPoint(int(ppi * 2 + 3), int(ppi + 2));
    ctrl->OnMouseMove(Qt::NoModifier, to);
    // Read while the drag is still running, before the release can add to the region or a repaint
    // can empty it.
    const QRegion stale = ctrl->StaleRegion();
    ctrl->OnLButtonUp(Qt::NoModifier, to);
    // The centre lands on the quarter-inch grid.
    const TZorFrame moved = ChildFrame(composition.Get(), 3);
    // A multiple of a quarter inch becomes a whole number when multiplied by 4.
    EXPECT_NEAR(moved.cx * 4, std::round(moved.cx * 4), 1e-9);
    EXPECT_NEAR(moved.cx, 5, 0.25);
    EXPECT_NEAR(moved.cy, 6, 0.25);
    // The repaint covers the item's old and new place, not the page.
    long long area = 0;
    for (const QRect& r : stale)
        area += (long long)r.width() * r.height();
    EXPECT_GT(area, 0);
    // The old and new places are about 1 square inch each. The limit is a quarter of the 64 square
    // inch page, 16 square inches, which leaves ample room for the outline and its grips but fails
    // if the whole page is marked.
    EXPECT_LT(area, (long long)c.width() * c.height() / 4);
    // DrawnPixels is a running total, so only the difference across the repaint counts.
    const long long before = ctrl->DrawnPixels();
    ctrl->repaint();
    EXPECT_LT(ctrl->DrawnPixels() - before, (long long)c.width() * c.height() / 4);
}

TEST_F(CompositeCtrl, AResizeNeverInvertsAndShiftChangesEachItemsOwnEdges)
{
    Click(PixelCentre(*ctrl, 4));
    const CDragFrame::Box b = ctrl->GetDragOutline().Bounding();
    // The right handle dragged far past the left edge.
    const QPoint handle(b.right - 1, (b.top + b.bottom) / 2);
    ASSERT_EQ(ctrl->GetDragOutline().HitTest(handle), 4);
    ctrl->OnLButtonDown(Qt::NoModifier, handle);
    EXPECT_EQ(ctrl->GetTrackState(), CImageCompositeCtrl::TrackResizing);
    // The first movement leaves a narrower but valid item. The second, 400 pixels, would put the
    // right edge left of the left edge.
    ctrl->OnMouseMove(Qt::NoModifier, handle - QPoint(40, 0));
    const TZorFrame valid = ChildFrame(composition.Get(), 3);
    ctrl->OnMouseMove(Qt::NoModifier, handle - QPoint(400, 0));
    const TZorFrame after = ChildFrame(composition.Get(), 3);
    ctrl->OnLButtonUp(Qt::NoModifier, handle - QPoint(400, 0));
    EXPECT_GT(after.width, 0);
    // The movement that would invert the item is ignored: the width stays the one from the last
    // valid movement and is not cut to some minimum.
    EXPECT_DOUBLE_EQ(after.width, valid.width);
    EXPECT_LT(valid.width, 1.0);
    // The left edge opposite the dragged handle stays at 7 - 0.5 = 6.5 inches.
    EXPECT_NEAR(after.cx - after.width / 2, 6.5, 1e-9);

    // Two items, the right handle half an inch to the left: without Shift both scale with the
    // union (2 to 7.5 inches becomes 2 to 7), with Shift each right edge moves half an inch.
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift);
        const TZorFrame small{Inches, 7, 7, 1, 1, 0}, middle{Inches, 3, 3, 2, 2, 0};
        ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
        // Both frames are set again in each pass, because the resize of the first pass changed
        // them.
        for (const auto& [index, frame] : {std::pair<LONG, TZorFrame>{3, small}, {2, middle}}) {
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I4;
            at.lVal = index;
            ASSERT_EQ(composite->put_ItemFrame(at, &frame), S_OK);
        }
        // Clearing the selection first matters: a press inside an existing outline would keep the
        // old selection instead of selecting a single item.
        Click(QPoint(ctrl->GetLayout().composition.left() - 4, ctrl->GetLayout().composition.top() + 20));
        Click(PixelCentre(*ctrl, 4));
        Click(PixelCentre(*ctrl, 3), Qt::ShiftModifier);
        ASSERT_EQ(ctrl->GetSelection()->GetSize(), 2);
        const CDragFrame::Box u = ctrl->GetDragOutline().Bounding();
        const QPoint right(u.right - 1, (u.top + u.bottom) / 2);
        ASSERT_EQ(ctrl->GetDragOutline().HitTest(right), 4);
        const double ppi = ctrl->GetLayout().composition.width() / 8.0;
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        // The press has no modifier in either pass. Shift comes only with the movement and the
        // release, so the kind of resize follows the keys held while dragging.
        ctrl->OnLButtonDown(Qt::NoModifier, right);
        ctrl->OnMouseMove(keys, right - QPoint(int(ppi / 2), 0));
        ctrl->OnLButtonUp(keys, right - QPoint(int(ppi / 2), 0));
        const TZorFrame lower = ChildFrame(composition.Get(), 2), upper = ChildFrame(composition.Get(), 3);
        EXPECT_NEAR(lower.cx - lower.width / 2, 2, 1e-9);
        EXPECT_NEAR(upper.cx + upper.width / 2, 7, 1e-9);
        // The union shrinks from 5.5 to 5 inches, so without Shift the widths become 2 * 5 / 5.5 =
        // 1.818 and 1 * 5 / 5.5 = 0.909. With Shift each loses 0.5. The pixel distance is
        // truncated, yet the tight tolerance holds because the edge snaps to the grid.
        EXPECT_NEAR(lower.width, shift ? 1.5 : 2 * 5 / 5.5, 1e-9);
        EXPECT_NEAR(upper.width, shift ? 0.5 : 1 * 5 / 5.5, 1e-9);
    }
}

TEST_F(CompositeCtrl, ArrowKeysNudgeByTheStepsAndShiftWidensKeepingTheLeftEdge)
{
    Click(PixelCentre(*ctrl, 4));
    struct Row {
        int key;
        Qt::KeyboardModifiers keys;
        double cx, cy, width;
    };
    // The rows build on each other. A plain arrow moves by 0.1 inch and Ctrl by 1, even past the
    // page's 8 inch edge. In the last row the left edge stays at 8.1 - 0.5 = 7.6 while the width
    // grows by 0.1, so the centre moves by 0.05 to 8.15.
    const std::vector<Row> rows = {
        {Qt::Key_Right, Qt::NoModifier, 7.1, 7.0, 1.0},
        {Qt::Key_Right, Qt::ControlModifier, 8.1, 7.0, 1.0},
        {Qt::Key_Up, Qt::NoModifier, 8.1, 6.9, 1.0},
        {Qt::Key_Right, Qt::ShiftModifier, 8.15, 6.9, 1.1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cx);
        EXPECT_TRUE(ctrl->OnKeyDown(row.key, row.keys));
        const TZorFrame f = ChildFrame(composition.Get(), 3);
        EXPECT_NEAR(f.cx, row.cx, 1e-9);
        EXPECT_NEAR(f.cy, row.cy, 1e-9);
        EXPECT_NEAR(f.width, row.width, 1e-9);
    }
    // Millimetre steps when the nudge-in-units flag is set.
    GetDesignerSettings().nudgeInUnits = true;
    // 2.54 millimetres is 0.1 inch, so the step left takes the centre from 8.15 to 8.05.
    GetDesignerSettings().layoutNudgeX = 2.54;
    ctrl->OnKeyDown(Qt::Key_Left, Qt::NoModifier);
    EXPECT_NEAR(ChildFrame(composition.Get(), 3).cx, 8.05, 1e-9);
    // A composition in units 2 is not nudged.
    const TZorFrameSize relative{Parent, 1, 1, 0};
    ASSERT_EQ(composition->put_Frame(&relative), S_OK);
    // Read after the page's frame has changed, so the comparison covers the key press alone.
    const TZorFrame before = ChildFrame(composition.Get(), 3);
    Click(PixelCentre(*ctrl, 4));
    ctrl->OnKeyDown(Qt::Key_Right, Qt::NoModifier);
    EXPECT_DOUBLE_EQ(ChildFrame(composition.Get(), 3).cx, before.cx);
}

TEST_F(CompositeCtrl, DeleteRemovesTheSelectedChildrenButNeverTheRoot)
{
    Click(PixelCentre(*ctrl, 4));
    ctrl->DeleteSelection();
    EXPECT_EQ(ChildCount(composition.Get()), 3);
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
    // With nothing selected Tab picks the root, so the second delete runs on a selection holding
    // only the root and must leave the three remaining children.
    ctrl->OnKeyDown(Qt::Key_Tab, Qt::NoModifier);
    EXPECT_EQ(SelectedIndex(0), 0);
    ctrl->DeleteSelection();
    EXPECT_EQ(ChildCount(composition.Get()), 3);
}

TEST_F(CompositeCtrl, FrameToolDrawsASnappedBandThatStaysUntilHidden)
{
    ctrl->SetToolMode(CImageCompositeCtrl::ToolFrame);
    // A request for mode 2 leaves the frame tool active.
    ctrl->SetToolMode(2);
    EXPECT_EQ(ctrl->GetToolMode(), CImageCompositeCtrl::ToolFrame);
    const QRect c = ctrl->GetLayout().composition;
    const double ppi = c.width() / 8.0;
    user.calls.clear();
    // The corners are two pixels off the grid lines at 1, 1 and 3, 2 inches. Snapping pulls them
    // onto the lines, giving a frame 2 wide and 1 high around 2, 1.5.
    const QPoint a(c.left() + int(ppi * 1 + 2), c.top() + int(ppi * 1 + 2));
    const QPoint b(c.left() + int(ppi * 3 - 2), c.top() + int(ppi * 2 - 2));
    ctrl->OnLButtonDown(Qt::NoModifier, a);
    ctrl->OnMouseMove(Qt::NoModifier, b);
    ctrl->OnLButtonUp(Qt::NoModifier, b);
    // The exact list also shows that the frame tool selects nothing and starts no item tracking:
    // there is no SelectionChanged or BeginTrack.
    EXPECT_EQ(user.calls, (QStringList{"MouseDown", "BeginMarquee", "MarqueeMove", "FrameDrawn"}));
    const TZorFrame f = ctrl->GetMarqueeFrame();
    EXPECT_EQ(f.units, Inches);
    EXPECT_NEAR(f.cx, 2, 1e-9);
    EXPECT_NEAR(f.cy, 1.5, 1e-9);
    EXPECT_NEAR(f.width, 2, 1e-9);
    EXPECT_NEAR(f.height, 1, 1e-9);
    EXPECT_TRUE(ctrl->IsMarqueeShown());
    ctrl->ShowMarquee(false);
    EXPECT_FALSE(ctrl->IsMarqueeShown());
}

TEST_F(CompositeCtrl, ChangesFromOutsideAreReportedAndAReparseKeepsTheSelection)
{
    Click(PixelCentre(*ctrl, 4));
    Click(PixelCentre(*ctrl, 3), Qt::ShiftModifier);
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 2);
    user.calls.clear();
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 3;
    // The child is removed through the composition, not the control, which has to notice it, drop
    // the lost item from its selection and tell the owner.
    ASSERT_EQ(composite->Remove(at), S_OK);
    EXPECT_TRUE(user.calls.contains(QStringLiteral("ItemsChanged")));
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 1);
    // The other selected hole stays selected. Its index is still 3 because the removed child was
    // the last one.
    EXPECT_EQ(SelectedIndex(0), 3);
    // The same composition again changes nothing.
    ctrl->SetComposition(composition.Get());
    EXPECT_EQ(ctrl->GetSelection()->GetSize(), 1);
    ctrl->SetComposition(nullptr);
    EXPECT_EQ(ctrl->GetComposition(), nullptr);
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
}

TEST_F(CompositeCtrl, CutMarksFollowTheMarksAndTheSetting)
{
    CCutMarks marks;
    marks.units = Inches;
    marks.direction = true;
    marks.marks = {CutMark{2, false, false}, CutMark{4, true, false}};
    ctrl->SetCutMarks(marks);
    const QRect c = ctrl->GetLayout().composition;
    // Each list holds points in pairs, a line's start and its end, so one mark contributes two
    // entries. The mark at 2 inches is in list 1.
    ASSERT_EQ(ctrl->CutLines(1).size(), 2u);
    ASSERT_EQ(ctrl->CutLines(2).size(), 2u);
    // Adding 0.5 before the cast rounds to the nearest pixel: 2 of 8 inches is a quarter of the
    // page's width from its left edge.
    EXPECT_EQ(ctrl->CutLines(1)[0].x(), c.left() + int(2 * c.width() / 8.0 + 0.5));
    // The line starts above the page, in the margin.
    EXPECT_LT(ctrl->CutLines(1)[0].y(), c.top());
    GetDesignerSettings().showCutMarks = false;
    // The setting is a plain field, so writing it notifies nobody; this call makes the control
    // build its lines again.
    ctrl->RefreshCutMarks();
    EXPECT_TRUE(ctrl->CutLines(1).empty());
    EXPECT_TRUE(ctrl->CutLines(2).empty());
}

TEST_F(CompositeCtrl, TheRootShowsHollowGripsAndOnlyAddedChildrenMakeTheOutlineAChildrens)
{
    const QRect c = ctrl->GetLayout().composition;
    Click(QPoint(c.right() - 3, c.top() + 3));
    ASSERT_EQ(SelectedIndex(0), 0);
    EXPECT_EQ(ctrl->GetOutlineMode(), 2);
    EXPECT_EQ(ctrl->GetDragOutline().GripStyle(), 2);
    // The top grip over the white page: its border inverted, its inside left white.
    const QImage shot = ctrl->grab().toImage();
    const CDragFrame::Box g = ctrl->GetDragOutline().Grip(2);
    // The top grip straddles the page's edge. The sampled row must lie below that edge, where the
    // background is known to be white, or the colours checked next would mean nothing.
    ASSERT_GT(g.bottom - 2, c.top() + 1);
    EXPECT_EQ(QColor(shot.pixel(g.left + 3, g.bottom - 2)), QColor(Qt::white));
    EXPECT_EQ(QColor(shot.pixel(g.left, g.bottom - 2)), QColor(Qt::black));
    // A Shift band in the margin adds no child: the root's outline stays.
    ctrl->OnLButtonDown(Qt::ShiftModifier, QPoint(c.left() - 6, c.top() + 5));
    ctrl->OnMouseMove(Qt::ShiftModifier, QPoint(c.left() - 2, c.top() + 60));
    ctrl->OnLButtonUp(Qt::ShiftModifier, QPoint(c.left() - 2, c.top() + 60));
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 1);
    EXPECT_EQ(ctrl->GetOutlineMode(), 2);
    // A click on nothing leaves an empty children's outline.
    Click(QPoint(c.left() - 4, c.top() + 20));
    EXPECT_TRUE(ctrl->GetSelection()->IsEmpty());
    EXPECT_EQ(ctrl->GetOutlineMode(), 1);
    EXPECT_EQ(ctrl->GetDragOutline().GripStyle(), 1);
}

// An empty hole is marked on the page while nothing is selected: its frame shows grey on the
// white page, its inside stays white between the marks.
TEST_F(CompositeCtrl, EmptyHolesShowWithoutBeingSelected)
{
    ASSERT_TRUE(ctrl->GetSelection()->IsEmpty());
    const QRect c = ctrl->GetLayout().composition;
    const QImage shot = ctrl->grab().toImage();
    // The hole apart spans 6.5 to 7.5 inches of the 8 inch page both ways.
    const auto pixel = [&](double inches, int from) { return from + int(std::lround(inches / 8 * c.width())); };
    const int left = pixel(6.5, c.left()), right = pixel(7.5, c.left()), top = pixel(6.5, c.top());
    const int middle = (left + right) / 2;
    // Looks at the pixel and its eight neighbours, since rounding may put the drawn edge one pixel
    // away from the computed one.
    const auto greyNear = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (QColor(shot.pixel(x + dx, y + dy)) != QColor(Qt::white))
                    return true;
        return false;
    };
    int marked = 0;
    for (int x = left + 3; x < right - 3; x += 2)
        marked += greyNear(x, top) ? 1 : 0;
    // The loop samples every second pixel, about (right - left - 6) / 2 of them. The limit is half
    // of that, so a dotted or dashed edge passes but a few stray marks do not.
    EXPECT_GT(marked, (right - left - 6) / 4) << "the top edge is drawn";
    EXPECT_EQ(QColor(shot.pixel(middle, top + 3)), QColor(Qt::white)) << "no fill inside";
}

TEST_F(CompositeCtrl, EachMovementGivesEveryItemItsFrameThenOneChange)
{
    Click(PixelCentre(*ctrl, 4));
    Click(PixelCentre(*ctrl, 3), Qt::ShiftModifier);
    ASSERT_EQ(ctrl->GetSelection()->GetSize(), 2);
    const QPoint from = PixelCentre(*ctrl, 4);
    ctrl->OnLButtonDown(Qt::NoModifier, from);
    user.calls.clear();
    ctrl->OnMouseMove(Qt::NoModifier, from - QPoint(30, 0));
    // One TrackFrame9 for each of the two selected items, then a single ItemsChanged: the
    // notification is held back until all items have their new frames.
    EXPECT_EQ(user.calls, (QStringList{"TrackFrame9", "TrackFrame9", "ItemsChanged", "SelectionChanged"}));
    user.calls.clear();
    ctrl->OnMouseMove(Qt::NoModifier, from - QPoint(60, 0));
    // The second movement gives the same list, so the updates are closed after each movement and
    // do not pile up until the release.
    EXPECT_EQ(user.calls, (QStringList{"TrackFrame9", "TrackFrame9", "ItemsChanged", "SelectionChanged"}));
    ctrl->OnLButtonUp(Qt::NoModifier, from - QPoint(60, 0));
    EXPECT_EQ(user.calls.last(), QStringLiteral("EndTrack"));
}

TEST_F(CompositeCtrl, DraggingByTheTopLeftNinthSnapsTheCornerNotTheCentre)
{
    ComPtr<ICompositeImage> composite = ComPtr<IUnknown>(composition.Get()).As<ICompositeImage>();
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 3;
    // The width of 1.3 is no multiple of the quarter-inch grid, so an edge and the centre can't
    // both lie on it. With the left edge snapped, the centre is 0.65 further on, which is 2.6 grid
    // steps.
    const TZorFrame odd{Inches, 6.5, 6.5, 1.3, 1.3, 0};
    ASSERT_EQ(composite->put_ItemFrame(at, &odd), S_OK);
    Click(PixelCentre(*ctrl, 4));
    const CDragFrame::Box b = ctrl->GetDragOutline().Bounding();
    const QPoint press(b.left + 8, b.top + 8);
    // Zone 1 is the top left ninth. The press is 8 pixels inside the outline's corner, and the
    // check after it confirms that it starts a move and not a resize.
    ASSERT_EQ(ctrl->GetDragOutline().GetZone(press), 1);
    ctrl->OnLButtonDown(Qt::NoModifier, press);
    ASSERT_EQ(ctrl->GetTrackState(), CImageCompositeCtrl::TrackMoving);
    ctrl->OnMouseMove(Qt::NoModifier, press - QPoint(37, 23));
    ctrl->OnLButtonUp(Qt::NoModifier, press - QPoint(37, 23));
    const TZorFrame moved = ChildFrame(composition.Get(), 3);
    const double left = moved.cx - moved.width / 2, top = moved.cy - moved.height / 2;
    EXPECT_NEAR(left * 4, std::round(left * 4), 1e-9);
    EXPECT_NEAR(top * 4, std::round(top * 4), 1e-9);
    // 2.6 grid steps are 0.4 from a whole number, so a snapped centre would fail here.
    EXPECT_GT(std::abs(moved.cx * 4 - std::round(moved.cx * 4)), 0.1);
    // The left edge began at 6.5 - 0.65 = 5.85 inches, so a smaller value proves that the item
    // really moved.
    EXPECT_LT(left, 5.85);
}

TEST_F(CompositeCtrl, AnItemSelectedDuringAMoveStartsFromTheDefaultFrames)
{
    const QPoint from = PixelCentre(*ctrl, 4);
    ctrl->OnLButtonDown(Qt::NoModifier, from);
    ASSERT_EQ(ctrl->GetTrackState(), CImageCompositeCtrl::TrackMoving);
    // The owner adds the bottom child while the move runs: it has no recorded start.
    CImageCollection both(*ctrl->GetSelection());
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = 1;
    ComPtr<IUnknown> entry;
    ASSERT_EQ(ctrl->GetItems()->Item(at, entry.ReleaseAndGetAddressOf()), S_OK);
    both.Add(entry.As<IImageParseItem>().Get());
    ctrl->SetSelection(&both);
    ctrl->OnMouseMove(Qt::NoModifier, from + QPoint(30, 0));
    ctrl->OnLButtonUp(Qt::NoModifier, from + QPoint(30, 0));
    const TZorFrame started = ChildFrame(composition.Get(), 0);
    // Item 1 is child 0, the 4 x 4 inch hole. Without a recorded start the move gives it the
    // default frame, 1 x 1 in Parent units and unrotated, in place of its own.
    EXPECT_EQ(started.units, Parent);
    EXPECT_DOUBLE_EQ(started.width, 1.0);
    EXPECT_DOUBLE_EQ(started.height, 1.0);
    EXPECT_DOUBLE_EQ(started.rotation, 0.0);
}

// Deletes the selection from inside the first frame handed over.
class DeletingUser : public RecordingUser {
public:
    CImageCompositeCtrl* ctrl = nullptr;
    void OnTrackFrame(VARIANT* frame, std::int16_t code) override
    {
        RecordingUser::OnTrackFrame(frame, code);
        if (ctrl) {
            CImageCompositeCtrl* c = ctrl;
            // The pointer is cleared before the delete, so the deletion happens once even if the
            // delete or a later frame calls back here.
            ctrl = nullptr;
            c->DeleteSelection();
        }
    }
};

TEST_F(CompositeCtrl, ADeleteLeavesTheUpdateFlagClearedEvenInsideAnotherStep)
{
    // Declared before the control that points to it, so it is destroyed after it. Both this
    // control and the fixture's show the same composition.
    DeletingUser deleting;
    std::unique_ptr<CImageCompositeCtrl> own = ShownControl(&deleting, composition.Get());
    own->OnLButtonDown(Qt::NoModifier, PixelCentre(*own, 4));
    own->OnLButtonUp(Qt::NoModifier, PixelCentre(*own, 4));
    // Set only after the click, so no call made while selecting can trigger the delete.
    deleting.ctrl = own.get();
    deleting.calls.clear();
    // The nudge's item is gone when its frame reaches the engine.
    EXPECT_THROW(own->NudgeMove(1, 0), ComError);
    EXPECT_EQ(ChildCount(composition.Get()), 3);
    // The delete ended with the flag cleared, so its change was reported at once.
    EXPECT_EQ(deleting.calls.count(QStringLiteral("ItemsChanged")), 1);
}

TEST_F(CompositeCtrl, CompositionsWithoutAPhysicalSizeGetNoTicksGridSnapOrNudge)
{
    Click(PixelCentre(*ctrl, 4));
    const TZorFrame before = ChildFrame(composition.Get(), 3);
    // A twip is 1/1440 inch, so 11520 twips are 8 inches. Even so, the control treats this page
    // like one in Parent units.
    for (const TZorFrameSize size : {TZorFrameSize{Parent, 1, 1, 0}, TZorFrameSize{Twips, 11520, 11520, 0}}) {
        SCOPED_TRACE(size.units);
        ASSERT_EQ(composition->put_Frame(&size), S_OK);
        EXPECT_TRUE(ctrl->HorizontalRuler().ticks.empty());
        EXPECT_TRUE(ctrl->VerticalRuler().ticks.empty());
        EXPECT_TRUE(ctrl->GridMajorMarks().empty());
        EXPECT_FALSE(ctrl->GetOverlays().snapping);
        EXPECT_FALSE(ctrl->GetOverlays().grid);
        Click(PixelCentre(*ctrl, 4));
        ASSERT_EQ(ctrl->GetSelection()->GetSize(), 1);
        ctrl->OnKeyDown(Qt::Key_Right, Qt::NoModifier);
        // Shift with a vertical arrow would change the height, so the height is compared below as
        // well as cx.
        ctrl->OnKeyDown(Qt::Key_Down, Qt::ShiftModifier);
        const TZorFrame after = ChildFrame(composition.Get(), 3);
        EXPECT_DOUBLE_EQ(after.cx, before.cx);
        EXPECT_DOUBLE_EQ(after.height, before.height);
    }
}

TEST_F(CompositeCtrl, HidingTheMarqueeInvertsExactlyTheFrameBand)
{
    ctrl->SetToolMode(CImageCompositeCtrl::ToolFrame);
    const QRect c = ctrl->GetLayout().composition;
    ctrl->OnLButtonDown(Qt::NoModifier, c.topLeft() + QPoint(40, 50));
    ctrl->OnMouseMove(Qt::NoModifier, c.topLeft() + QPoint(150, 120));
    ctrl->OnLButtonUp(Qt::NoModifier, c.topLeft() + QPoint(170, 140));
    // Taken after the release, with the finished band still showing.
    const QImage shown = ctrl->grab().toImage();
    ctrl->ShowMarquee(false);
    const QImage hidden = ctrl->grab().toImage();
    const QRect band = ctrl->FrameBand().Rect();
    ASSERT_FALSE(band.isEmpty());
    QRect changed;
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != hidden.pixel(x, y)) {
                changed |= QRect(x, y, 1, 1);
                ++count;
                // Inverting turns each colour bit round, so the two pictures are complements of
                // each other inside the band. The mask leaves out the alpha byte, which is not
                // inverted.
                EXPECT_EQ(shown.pixel(x, y) & 0xFFFFFF, ~hidden.pixel(x, y) & 0xFFFFFF);
            }
    EXPECT_EQ(changed, band);
    // The changed pixels' bounding rectangle equals the band, and their number equals its area, so
    // the whole band is inverted and not just its border.
    EXPECT_EQ(count, band.width() * band.height());
    // Shown again: the same picture as before.
    ctrl->ShowMarquee(true);
    EXPECT_EQ(ctrl->grab().toImage(), shown);
}

TEST_F(CompositeCtrl, WithoutACompositionTheWorkAreaIsGrey)
{
    RecordingUser empty;
    std::unique_ptr<CImageCompositeCtrl> bare = ShownControl(&empty, nullptr);
    const QImage shot = bare->grab().toImage();
    // Only the work area is compared, which keeps the rulers out of the check.
    const QRect work = bare->GetLayout().work;
    ASSERT_FALSE(work.isEmpty());
    int other = 0;
    for (int y = work.top(); y <= work.bottom(); ++y)
        for (int x = work.left(); x <= work.right(); ++x)
            other += QColor(shot.pixel(x, y)) != QColor(194, 194, 194);
    EXPECT_EQ(other, 0);
}

TEST_F(CompositeCtrl, ADragsIncrementalRepaintEqualsAFullRedraw)
{
    ctrl->repaint();
    const QPoint from = PixelCentre(*ctrl, 4);
    ctrl->OnLButtonDown(Qt::NoModifier, from);
    ctrl->OnMouseMove(Qt::NoModifier, from - QPoint(90, 70));
    // Painting after each movement makes the second one erase what the first one drew. A single
    // repaint at the end would not test that.
    ctrl->repaint();
    ctrl->OnMouseMove(Qt::NoModifier, from - QPoint(160, 40));
    ctrl->repaint();
    ASSERT_TRUE(ctrl->StaleRegion().isEmpty());
    const long long before = ctrl->DrawnPixels();
    const QImage incremental = ctrl->grab().toImage();
    // Nothing is stale, so the grab copies the picture already held. That makes it a true record
    // of the partial repaints.
    EXPECT_EQ(ctrl->DrawnPixels(), before) << "the grab drew nothing again";
    // Marks the whole page for drawing, and the check of DrawnPixels below proves that it was
    // really drawn again. Both pictures are taken before the release, so the drag is in the same
    // state in each.
    ctrl->RefreshGrid();
    const QImage full = ctrl->grab().toImage();
    const QRect c = ctrl->GetLayout().composition;
    EXPECT_GE(ctrl->DrawnPixels() - before, (long long)c.width() * c.height());
    EXPECT_EQ(incremental, full);
    ctrl->OnLButtonUp(Qt::NoModifier, from - QPoint(160, 40));
}

TEST_F(CompositeCtrl, CutMarksSetTheirMixModeAndRestoreTheOneFound)
{
    CCutMarks marks;
    marks.units = Inches;
    marks.direction = true;
    marks.marks = {CutMark{2, false, false}};
    ctrl->SetCutMarks(marks);
    ASSERT_EQ(ctrl->CutLines(1).size(), 2u);
    QImage picture(ctrl->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    HDC dc = CreateCompatibleDC(nullptr);
    // The bitmap uses the image's own pixels, so what is painted through the device context can be
    // read from picture afterwards.
    HBITMAP bitmap = CreateBitmapOverImage(&picture);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // A context left inverting by its last user.
    SetROP2(dc, R2_NOT);
    ctrl->PaintCutMarks(dc);
    EXPECT_EQ(GetROP2(dc), R2_NOT);
    // A bitmap must not be deleted while it is selected into a device context, so the old one goes
    // back first, then the bitmap and the context are released.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    const QPoint start = ctrl->CutLines(1)[0];
    // The first dash of the line, in red and not the inverse of white.
    EXPECT_EQ(QColor(picture.pixel(start.x(), start.y() + 1)), QColor(255, 0, 0));
}

TEST(CompositeCtrlRulers, FortyPixelsPerInchDoubleTheStepAndLabelTwoSixTen)
{
    // This test doesn't use the fixture, since it needs a 12 inch page and a fixed window size, so
    // it has to reset the settings itself.
    GetDesignerSettings() = DesignerSettings();
    std::shared_ptr<CDesignTemplate> page =
        SavedDesign(testenv::NewFolder(QStringLiteral("ruler")) + QStringLiteral("/twelve.plt"), 12, 12, {});
    ASSERT_TRUE(page);
    ComPtr<IImage> composition = page->GetDefaultImage(true);
    RecordingUser user;
    // Rulers of 12 pixels and margins of 8 around 480 pixels for 12 inches.
    std::unique_ptr<CImageCompositeCtrl> ctrl = ShownControl(&user, composition.Get(), QSize(12 + 16 + 480, 12 + 16 + 480));
    ASSERT_EQ(ctrl->GetLayout().composition.width(), 480);
    // 480 pixels for 12 inches make 40 per inch, too tight for a step of 1, so it doubles to 2.
    // The major ticks fall on 2, 4, 6, 8 and so on; labelling every second one from the first
    // gives 2, 6 and 10.
    EXPECT_EQ(ctrl->HorizontalRuler().step, 2);
    EXPECT_EQ(ctrl->HorizontalRuler().labels, (QStringList{"2", "6", "10"}));
    EXPECT_EQ(ctrl->VerticalRuler().labels, (QStringList{"2", "6", "10"}));
}

} // namespace
