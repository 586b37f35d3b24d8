/*
 * Maps child frames, points and sizes into a parent frame and compares the results with values
 * worked out by hand. A child position counts from the parent's corner, while frames themselves
 * are stored by centre, so most expected numbers include that shift. Unit pairs that cannot be
 * mapped must throw, and the exception type tells whether the parent or the child is to blame. The
 * last tests cover the corner of a frame and the rounding to five decimals, including values too
 * large for an integer.
 */
#include "core/zorframemapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace zorImage;

// Angles add up and lose whole turns: 0.75 + 0.5 gives 0.25, yet a sum of -0.25 stays negative. A
// child with an unknown unit code becomes a 1 by 1 frame at the origin that keeps its angle.
TEST(ZorFrameMapping, ChildFramesTakeTheParentsUnits)
{
    // This parent runs from 1 to 3 on both axes. A relative centre of 0.5 lands at 1 + 0.5 * 2 =
    // 2, and 25.4 millimetres, one inch, at 1 + 1 = 2.
    const TZorFrame inches{Inches, 2, 2, 2, 2, 0};
    struct Case {
        const char* name;
        TZorFrame parent;
        TZorFrame child;
        TZorFrame expected;
    } cases[] = {
        {"relative whole parent", inches, {Parent, 0.5, 0.5, 1, 1, 0}, {Inches, 2, 2, 2, 2, 0}},
        {"millimetres into inches", inches, {Millimetres, 25.4, 0, 25.4, 50.8, 0}, {Inches, 2, 1, 1, 2, 0}},
        {"raw into raw, unconverted", {Raw0, 2, 2, 2, 2, 0}, {Millimetres, 25.4, 0, 1, 1, 0}, {Raw0, 26.4, 1, 1, 1, 0}},
        {"angles 0.75 and 0.5", {Inches, 2, 2, 2, 2, 0.75}, {Inches, 1, 1, 1, 1, 0.5}, {Inches, 2, 2, 1, 1, 0.25}},
        {"angles 0.5 and 0.5", {Inches, 2, 2, 2, 2, 0.5}, {Inches, 1, 1, 1, 1, 0.5}, {Inches, 2, 2, 1, 1, 0}},
        {"angle -0.25 kept", inches, {Inches, 1, 1, 1, 1, -0.25}, {Inches, 2, 2, 1, 1, -0.25}},
        {"unknown code", inches, {7, 5, 5, 3, 3, 0.25}, {Inches, 0, 0, 1, 1, 0.25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TZorFrame out = MapToParent(c.parent, c.child);
        EXPECT_EQ(out.units, c.expected.units);
        EXPECT_DOUBLE_EQ(out.cx, c.expected.cx);
        EXPECT_DOUBLE_EQ(out.cy, c.expected.cy);
        EXPECT_DOUBLE_EQ(out.width, c.expected.width);
        EXPECT_DOUBLE_EQ(out.height, c.expected.height);
        EXPECT_DOUBLE_EQ(out.rotation, c.expected.rotation);
    }
}

TEST(ZorFrameMapping, IllegalUnitPairsThrow)
{
    const TZorFrame raw1{Raw1, 2, 2, 2, 2, 0};
    // The same parent is blamed for a child in millimetres, but with a Raw0 child the exception
    // names the child.
    EXPECT_THROW(MapPoint(raw1, {Millimetres, 25.4, 0}), IllegalParentFrameUnits);
    EXPECT_THROW(MapPoint(raw1, {Raw0, 1, 1}), IllegalChildFrameUnits);
    EXPECT_THROW(MapToParent({Parent, 0.5, 0.5, 1, 1, 0}, {Inches, 1, 1, 1, 1, 0}), IllegalParentFrameUnits);
    EXPECT_THROW(MapSize({Inches, 1, 1, 1, 1, 0}, {Raw1, 1, 1, 0}), IllegalChildFrameUnits);
    EXPECT_STREQ(IllegalParentFrameUnits().what(), "Illegal parent frame units");
    EXPECT_STREQ(IllegalChildFrameUnits().what(), "Illegal child frame units");
    EXPECT_STREQ(IllegalMappingParameter().what(), "Illegal mapping parameter");
}

TEST(ZorFrameMapping, OriginsAndRounding)
{
    const TZorPoint plain = GetOrigin({Inches, 2, 1, 4, 2, 0});
    EXPECT_EQ(plain.units, Inches);
    EXPECT_DOUBLE_EQ(plain.x, 0);
    EXPECT_DOUBLE_EQ(plain.y, 0);
    // Half a turn carries the corner from (0,0) through the centre (2,1) to the opposite side,
    // (4,2).
    const TZorPoint turned = GetOrigin({Inches, 2, 1, 4, 2, 0.5});
    EXPECT_DOUBLE_EQ(turned.x, 4);
    EXPECT_DOUBLE_EQ(turned.y, 2);
    struct Case {
        double in, out;
    } rounding[] = {{3.14159265, 3.14159}, {0.000006, 0.00001}, {-0.000006, -0.00001}, {0.0000025, 0},
                    {1.234565, 1.23456}, {30000.123456, 30000.12346}};
    for (const Case& c : rounding) {
        SCOPED_TRACE(c.in);
        EXPECT_DOUBLE_EQ(RoundTo5Decimals(c.in), c.out);
    }
}

// A turned frame far past any page (made from hostile stored sizes) keeps its place and size: the
// rounding to five decimals leaves a value past any 64-bit integer as it is instead of converting
// it out of range (which gave a frame at -9.2e13 whatever its place).
TEST(ZorFrameMapping, TurnedBoundsOfFramesPastAnyIntegerKeepTheirPlace)
{
    // Rounding scales by 100000 first, so 3e15 belongs here too: it fits a 64-bit integer itself,
    // but 3e20 does not.
    const struct {
        double cx, width;
    } cases[] = {{1e300, 1}, {-4e20, 2}, {3e15, 1e15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cx);
        const zorImage::TZorFrame frame{zorImage::Inches, c.cx, 0, c.width, 1, 0.1};
        const zorImage::TZorFrame bounds = frame.GetBounds();
        // A ratio, since no fixed distance would be a useful tolerance at both 1e15 and 1e300.
        EXPECT_NEAR(bounds.cx / c.cx, 1.0, 1e-9);
        EXPECT_TRUE(std::isfinite(bounds.width) && bounds.width >= 0) << bounds.width;
    }
}
