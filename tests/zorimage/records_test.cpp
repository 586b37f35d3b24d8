// Frame geometry through the render context: visibility, parse frames in device units and clip
// regions.
#include "zorimage/records.h"

#include "platform/gdi/gdi.h"
#include "tests/zorimage/compositetestutil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zorImage;

namespace {

// One unit per pixel over a 100 × 100 device rectangle.
TZorRenderContext Pixels() { return MakeRenderContext(Raw0, 0, 0, 100, 100, RECT{0, 0, 100, 100}); }

// Compares whole objects, so fields a kind does not use, such as reserved or the frames past the
// count, must match too. Two clips that merely describe the same area can still differ here.
bool SameBytes(const TZorClip& a, const TZorClip& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Records, IsFrameVisible)
{
    // Rotation is counted in whole turns about the frame's centre. The 10 × 60 frame at x 120
    // spans 115..125 upright, but 90..150 after a quarter turn, so it reaches in. The 8 × 8 frame
    // at 104 starts exactly at 100, which does not count as visible; an eighth turn puts its
    // corner about 5.66 from the centre, at roughly 98.3.
    struct Case {
        const char* name;
        TZorFrame frame;
        bool visible;
    } cases[] = {
        {"inside", {Raw0, 50, 50, 10, 10, 0}, true},
        {"beyond the right edge", {Raw0, 150, 50, 10, 10, 0}, false},
        {"half turn of a frame beyond the edge", {Raw0, 150, 50, 10, 10, 0.5}, false},
        {"quarter turn reaches in although the upright box misses", {Raw0, 120, 50, 10, 60, 0.25}, true},
        {"three-quarter turn likewise", {Raw0, 120, 50, 10, 60, 0.75}, true},
        {"quarter turn pulls out a frame whose upright box meets", {Raw0, 50, 125, 10, 60, 0.25}, false},
        {"touching the edge only", {Raw0, 104, 50, 8, 8, 0}, false},
        {"an eighth turn's corners reach in", {Raw0, 104, 50, 8, 8, 0.125}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsFrameVisible(Pixels(), c.frame), c.visible);
    }
    // Inches at 100 pixels an inch: the same frame is inside.
    const TZorRenderContext inches = MakeRenderContext(Inches, 0, 0, 1, 1, RECT{0, 0, 100, 100});
    EXPECT_TRUE(IsFrameVisible(inches, TZorFrame{Inches, 0.5, 0.5, 0.1, 0.1, 0}));
    // Upright it spans 1.15 to 1.25 inches, past the 1 inch edge; the quarter turn below lays its
    // 0.6 side across, from 0.9 to 1.5.
    EXPECT_FALSE(IsFrameVisible(inches, TZorFrame{Inches, 1.2, 0.5, 0.1, 0.6, 0}));
    EXPECT_TRUE(IsFrameVisible(inches, TZorFrame{Inches, 1.2, 0.5, 0.1, 0.6, 0.25}));
}

TEST(Records, ConvertParseFrame)
{
    // Half a unit per pixel across, a quarter down: a quarter turn exchanges the scales.
    const TZorRenderContext c = MakeRenderContext(Raw0, 0, 0, 50, 50, RECT{0, 0, 100, 200});
    TZorClip none;
    // Values unlike the defaults go into fields that kind 0 has no use for, so that a conversion
    // or a reset of any of them shows in the byte comparison.
    none.frame = TZorFrame{Inches, 1, 2, 3, 4, 0.1};
    none.count = 3;
    none.reserved = 77;
    none.frames[2] = TZorFrame{Raw1, 5, 6, 7, 8, 0};
    EXPECT_TRUE(SameBytes(ConvertParseFrame(c, none), none)) << "kind 0 comes back as it was, every byte";

    // The scales are 100 / 50 = 2 pixels a unit across and 200 / 50 = 4 down. The centre goes to
    // 10 * 2, 20 * 4. After the quarter turn the width runs down the page and becomes 4 * 4 = 16,
    // and the height runs across and becomes 6 * 2 = 12.
    const TZorClip one = ClipOfFrame(TZorFrame{Raw0, 10, 20, 4, 6, 0.25});
    const TZorClip device = ConvertParseFrame(c, one);
    EXPECT_EQ(device.kind, 1);
    EXPECT_EQ(device.frame.units, Raw0);
    EXPECT_DOUBLE_EQ(device.frame.cx, 20);
    EXPECT_DOUBLE_EQ(device.frame.cy, 80);
    EXPECT_DOUBLE_EQ(device.frame.width, 16);
    EXPECT_DOUBLE_EQ(device.frame.height, 12);
    EXPECT_DOUBLE_EQ(device.frame.rotation, 0.25);

    const TZorClip defaults;
    EXPECT_EQ(defaults.kind, 0);
    EXPECT_EQ(defaults.frame.units, Parent);
    EXPECT_EQ(defaults.frame.width, 1);
    for (int kind : {2, 3, -1}) {
        SCOPED_TRACE(kind);
        // Starts from a clip with a real frame, so a result equal to the defaults proves that the
        // frame was dropped and not passed through.
        TZorClip other = one;
        other.kind = kind;
        other.count = 1;
        other.frames[0] = one.frame;
        EXPECT_TRUE(SameBytes(ConvertParseFrame(c, other), defaults)) << "the default parse frame";
    }
    // The engine's own conversion keeps an intersection, each frame in device units.
    TZorClip both;
    both.kind = 2;
    both.count = 2;
    both.frames[0] = one.frame;
    both.frames[1] = TZorFrame{Raw0, 0, 0, 2, 2, 0};
    const TZorClip kept = ClipToDevice(c, both);
    EXPECT_EQ(kept.kind, 2);
    EXPECT_EQ(kept.count, 2);
    EXPECT_DOUBLE_EQ(kept.frames[0].width, 16);
    // This frame is upright, so its height takes the vertical scale: 2 * 4 = 8.
    EXPECT_DOUBLE_EQ(kept.frames[1].height, 8);
    // For a single frame both conversions must agree to the byte; they part only over the
    // intersection above.
    EXPECT_TRUE(SameBytes(ClipToDevice(c, one), device));
}

// The points of a 2-pixel grid over the device rectangle that lie in the region.
std::vector<POINT> Inside(HRGN region)
{
    std::vector<POINT> in;
    // Only even coordinates are probed, so a region that falls between them would count as empty.
    for (int y = 0; y < 100; y += 2)
        for (int x = 0; x < 100; x += 2)
            if (PtInRegion(region, x, y))
                in.push_back(POINT{x, y});
    return in;
}

TEST(Records, MakeClipRegion)
{
    const TZorFrame wide{Raw0, 50, 50, 40, 20, 0};  // x 30..70, y 40..60
    const TZorFrame tall{Raw0, 50, 50, 40, 20, 0.25}; // x 40..60, y 30..70
    const TZorFrame apart{Raw0, 10, 10, 8, 8, 0};
    // The count is given apart from the list so that a case can make the two disagree, as with two
    // frames and a count of 0, or eight and a count of 9.
    auto clipOf = [](int kind, std::initializer_list<TZorFrame> frames, int count) {
        TZorClip clip;
        clip.kind = kind;
        clip.count = std::int16_t(count);
        int i = 0;
        for (const TZorFrame& f : frames)
            clip.frames[i++] = f;
        // The single frame is filled for every kind, so kinds 0 and 3 carry one that would clip if
        // the kind were ignored.
        if (frames.size())
            clip.frame = *frames.begin();
        return clip;
    };
    struct Case {
        const char* name;
        TZorClip clip;
        bool region;
        std::vector<POINT> in, out;
        // Tells a region that covers nothing from no region at all: the disjoint frames must give
        // a real but empty region, since a null one means unclipped.
        bool empty;
    } cases[] = {
        {"kind 0: unclipped", clipOf(0, {wide}, 1), false, {}, {}, false},
        {"another kind: unclipped", clipOf(3, {wide}, 1), false, {}, {}, false},
        {"one frame", ClipOfFrame(wide), true, {{50, 50}, {32, 42}, {68, 58}}, {{28, 50}, {50, 38}, {50, 62}}, false},
        {"one turned frame", ClipOfFrame(tall), true, {{50, 32}, {50, 68}}, {{35, 50}, {65, 50}, {50, 28}}, false},
        {"an intersection of one frame is its polygon", clipOf(2, {tall}, 1), true, {{50, 32}, {42, 68}},
         {{35, 50}, {50, 28}}, false},
        {"the first frame counts with a count of 0", clipOf(2, {wide, apart}, 0), true, {{50, 50}, {32, 42}},
         {{10, 10}, {28, 50}}, false},
        {"two crossing frames keep what both cover", clipOf(2, {wide, tall}, 2), true, {{50, 50}, {42, 42}},
         {{32, 50}, {50, 32}}, false},
        {"two disjoint frames leave nothing", clipOf(2, {wide, apart}, 2), true, {}, {}, true},
        {"a turned frame taller than the regions Qt makes", ClipOfFrame(TZorFrame{Raw0, 50, 50, 40, 400000, 0.001}), true,
         {{50, 50}, {32, 2}, {68, 98}}, {{28, 50}, {72, 50}}, false},
        {"no frame beyond the eighth", clipOf(2, {wide, wide, wide, wide, wide, wide, wide, wide}, 9), true,
         {{50, 50}}, {{28, 50}}, false},
    };
    zitest::Canvas canvas(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HRGN region = MakeClipRegion(c.clip, canvas.dc, Pixels());
        // Stops the test on a mismatch, so past the check below the region exists and was
        // expected.
        ASSERT_EQ(region != nullptr, c.region);
        if (!region)
            continue;
        for (const POINT& p : c.in)
            EXPECT_TRUE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
        for (const POINT& p : c.out)
            EXPECT_FALSE(PtInRegion(region, p.x, p.y)) << p.x << "," << p.y;
        EXPECT_EQ(Inside(region).empty(), c.empty);
        // The region belongs to the caller, so each case deletes its own.
        DeleteObject(region);
    }
    // The region is in device pixels: it moves against the window origin and with the viewport's.
    SetWindowOrgEx(canvas.dc, 10, 0, nullptr);
    // Device x is logical x - 10 and device y is logical y + 5, so the frame's 30..70 by 40..60
    // lands on 20..60 by 45..65. Each point probed below would give the opposite answer had the
    // region stayed in place.
    SetViewportOrgEx(canvas.dc, 0, 5, nullptr);
    HRGN moved = MakeClipRegion(ClipOfFrame(wide), canvas.dc, Pixels());
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(PtInRegion(moved, 22, 47));
    EXPECT_FALSE(PtInRegion(moved, 32, 42));
    EXPECT_TRUE(PtInRegion(moved, 58, 63));
    EXPECT_FALSE(PtInRegion(moved, 62, 50));
    DeleteObject(moved);
}

TEST(Records, AKindZeroClipLeavesDrawingUnclipped)
{
    // The caller selects what it is given; with no region the whole surface takes the paint.
    zitest::Canvas canvas(40, 40);
    HRGN region = MakeClipRegion(TZorClip{}, canvas.dc, MakeRenderContext(Raw0, 0, 0, 40, 40, RECT{0, 0, 40, 40}));
    // A null region removes the clipping, which is how the result for kind 0 comes to mean the
    // whole surface.
    SelectClipRgn(canvas.dc, region);
    const RECT all{0, 0, 40, 40};
    HBRUSH brush = CreateSolidBrush(0x000000);
    FillRect(canvas.dc, &all, brush);
    DeleteObject(brush);
    // The clip is taken off before the region is deleted, and the deletion is skipped for null.
    SelectClipRgn(canvas.dc, nullptr);
    if (region)
        DeleteObject(region);
    EXPECT_EQ(canvas.At(0, 0), 0u);
    // Opposite corners are read, so a clip that cut off either end of the surface would show.
    EXPECT_EQ(canvas.At(39, 39), 0u);
}

} // namespace
