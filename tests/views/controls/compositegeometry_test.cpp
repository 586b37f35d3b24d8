// The control's geometry: the snap table, ruler scales and patterns, rotated bounds and the
// selection frames' union.
#include "views/controls/compositegeometry.h"
#include "tests/support/namedcase.h"

#include <gtest/gtest.h>

using namespace zorImage;

namespace {

// Checks the geometry helpers without drawing anything: each test builds an axis, a ruler or a
// frame from small numbers, calls one or two functions and compares the results with values worked
// out by hand. The snap table is parameterised, so a row carries one axis, a distance from the
// origin and the distance expected after snapping, and the test body tries it on both sides of the
// origin. The other tests cover how rulers and grids thin out as pixels run short, and how frames
// turn into bounding boxes.
struct SnapCase {
    const char* name;
    float major;
    std::uint32_t subdivisions;
    int distance;
    int snapped;
};
void PrintTo(const SnapCase& c, std::ostream* os) { *os << c.name; }

class SnapTable : public ::testing::TestWithParam<SnapCase> {};

TEST_P(SnapTable, SnapsToTheNearerLineAndCarriesIntoTheNextMajor)
{
    const SnapCase& c = GetParam();
    GridAxis axis;
    axis.majorPixels = c.major;
    axis.subdivisions = c.subdivisions;
    // Minor spacing follows from the row so the two cannot disagree: major 10 with 2 subdivisions
    // puts lines at 0, 5 and 10, so 7 goes to 5 and 8 goes to 10.
    axis.minorPixels = c.major / float(c.subdivisions);
    axis.majorUnits = 1.0;
    axis.minorUnits = 1.0 / c.subdivisions;
    // An origin other than zero shows that the snap is measured from the origin and not from pixel
    // 0.
    const int origin = 100;
    double units = 0;
    EXPECT_EQ(SnapAxis(origin + c.distance, origin, axis, &units), origin + c.snapped);
    // Units count majors, not minor steps: a snap to 5 pixels on a 10 pixel major gives 0.5.
    EXPECT_DOUBLE_EQ(units, double(c.snapped) / c.major);
    // Before the origin the same distance snaps symmetrically.
    EXPECT_EQ(SnapAxis(origin - c.distance, origin, axis, &units), origin - c.snapped);
    // A tie goes towards the origin on either side: with lines every 4 pixels, 6 gives 4 and -6
    // gives -4.
    EXPECT_DOUBLE_EQ(units, -double(c.snapped) / c.major);
}

INSTANTIATE_TEST_SUITE_P(Grid, SnapTable,
                         ::testing::Values(SnapCase{"SevenToFive", 10, 2, 7, 5}, SnapCase{"EightToTen", 10, 2, 8, 10},
                                           SnapCase{"HalfwayGoesLower", 8, 2, 6, 4},
                                           SnapCase{"OnALine", 10, 2, 5, 5}, SnapCase{"Zero", 10, 2, 0, 0},
                                           SnapCase{"NearMajor", 10, 2, 21, 20},
                                           SnapCase{"QuarterSteps", 20, 4, 13, 15}),
                         testcase::Name<SnapCase>);

TEST(RulerScale, InchRulerKeepsStepOneAtTwoHundredPixelsPerInch)
{
    std::vector<int> offsets, heights;
    EXPECT_EQ(BuildRulerTicks(RulerScale::Inch, 96, 200, 400, &offsets, &heights), 1);
    // Stops here if there are too few ticks, because the copy below reads 16 heights.
    ASSERT_GE(heights.size(), 16u);
    const std::vector<int> pattern = {100, 13, 25, 13, 50, 13, 25, 13, 75, 13, 25, 13, 50, 13, 25, 13};
    EXPECT_EQ(std::vector<int>(heights.begin(), heights.begin() + 16), pattern);
    // Offsets are rounded to the nearest pixel: a sixteenth of 200 is 12.5, which becomes 13.
    EXPECT_EQ(offsets[1], int(200.0f / 16 + 0.5f));
    // The end of the ruler gets its own tick, since 400 is exactly two inches.
    EXPECT_EQ(offsets.back(), 400);
}

TEST(RulerScale, InchRulerDoublesTheStepAtFortyPixelsPerInch)
{
    std::vector<int> offsets, heights;
    EXPECT_EQ(BuildRulerTicks(RulerScale::Inch, 96, 40, 800, &offsets, &heights), 2);
    // 80 pixels per two inches: the 64-or-more pattern, a major tick every 80 pixels.
    EXPECT_EQ(RulerPattern(RulerScale::Inch, 80), RulerPattern(RulerScale::Inch, 64));
    // Height 100 marks a major tick in the patterns, so filtering on it leaves the labelled
    // spacing: step 2 times 40 pixels is 80.
    std::vector<int> majors;
    for (std::size_t i = 0; i < heights.size(); ++i)
        if (heights[i] == 100)
            majors.push_back(offsets[i]);
    ASSERT_GE(majors.size(), 3u);
    EXPECT_EQ(majors[0], 0);
    EXPECT_EQ(majors[1], 80);
    EXPECT_EQ(majors[2], 160);
}

TEST(RulerScale, PatternsByPixelsPerUnit)
{
    struct Row {
        RulerScale scale;
        double ppu;
        std::vector<int> pattern;
    };
    // Hidden ticks keep their place as 0, so a metric pattern has 10 entries and an inch pattern
    // 16 at any scale. 40 and 39.9 lie on either side of a limit: at 40 the tenths are drawn, just
    // below it only the half remains.
    const std::vector<Row> rows = {
        {RulerScale::Metric, 40, {100, 25, 25, 25, 25, 50, 25, 25, 25, 25}},
        {RulerScale::Metric, 39.9, {100, 0, 0, 0, 0, 50, 0, 0, 0, 0}},
        {RulerScale::Metric, 7.9, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {RulerScale::Inch, 32, {100, 0, 25, 0, 50, 0, 25, 0, 75, 0, 25, 0, 50, 0, 25, 0}},
        {RulerScale::Inch, 16, {100, 0, 0, 0, 50, 0, 0, 0, 75, 0, 0, 0, 50, 0, 0, 0}},
        {RulerScale::Inch, 8, {100, 0, 0, 0, 0, 0, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0}},
        {RulerScale::Inch, 7, {100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ppu);
        EXPECT_EQ(RulerPattern(row.scale, row.ppu), row.pattern);
    }
}

TEST(RulerScale, LessThanAPixelPerUnitGivesNoTicks)
{
    // Both vectors start filled, so an empty result proves that old ticks are cleared even when
    // the step is 0.
    std::vector<int> offsets{1}, heights{1};
    EXPECT_EQ(BuildRulerTicks(RulerScale::Inch, 96, 0.5, 400, &offsets, &heights), 0);
    EXPECT_TRUE(offsets.empty());
}

TEST(GridAxisBuilder, SubdivisionsKeepMinorMarksFourPixelsApart)
{
    // 100 subdivisions of 60 pixels would lie 0.6 pixels apart, so the count is cut to 60 / 4 =
    // 15.
    const GridAxis axis = BuildGridAxis(GridBuilder::Inch, 96, 60, 1.0, 100, false);
    EXPECT_FLOAT_EQ(axis.majorPixels, 60);
    EXPECT_EQ(axis.subdivisions, 15u);
    EXPECT_FLOAT_EQ(axis.minorPixels, 4);
    // Too small a spacing doubles until it is half an inch on the screen.
    const GridAxis doubled = BuildGridAxis(GridBuilder::Inch, 96, 10, 1.0, 2, false);
    // Half an inch at 96 dots is 48 pixels: 10 doubles to 20, 40 and then 80, the first to reach
    // it. Three doublings also turn 1 unit into 8.
    EXPECT_FLOAT_EQ(doubled.majorPixels, 80);
    EXPECT_DOUBLE_EQ(doubled.majorUnits, 8.0);
    // Below one pixel per unit there is no doubling; a major of 0 says there is no grid.
    EXPECT_EQ(BuildGridAxis(GridBuilder::Inch, 96, 0.5, 1.0, 2, false).majorPixels, 0.0f);
}

TEST(RotatedBounds, QuarterTurnSwapsTheBoxAndSetBoundsKeepsTheRotation)
{
    // Rotation counts in turns, so 0.25 is 90 degrees. The 4 by 2 box around (2, 3) then reaches 1
    // to each side and 2 up and down.
    TZorFrame frame{Inches, 2, 3, 4, 2, 0.25};
    const RotatedBounds b = GetRotatedBounds(frame);
    EXPECT_NEAR(b.left, 1, 1e-9);
    EXPECT_NEAR(b.right, 3, 1e-9);
    EXPECT_NEAR(b.top, 1, 1e-9);
    EXPECT_NEAR(b.bottom, 5, 1e-9);
    // The arguments go left, right, top, bottom: 0 to 4 and 1 to 5 give the centre (2, 3) and a
    // square of 4.
    SetRotatedBounds(frame, 0, 4, 1, 5);
    EXPECT_NEAR(frame.width, 4, 1e-9);
    EXPECT_NEAR(frame.height, 4, 1e-9);
    EXPECT_DOUBLE_EQ(frame.rotation, 0.25);
    EXPECT_DOUBLE_EQ(frame.cx, 2);
    EXPECT_DOUBLE_EQ(frame.cy, 3);
}

TEST(SelectionFramesUnion, GrowsWithEachFrameAndFallsBackToDefault)
{
    CSelectionFrames frames;
    const TZorFrame a{Inches, 1, 1, 2, 2, 0};
    // In inches this is a 1 inch box centred on 3, so it ends at 3.5, while the first frame spans
    // 0 to 2.
    const TZorFrame b{Millimetres, 76.2, 76.2, 25.4, 25.4, 0};
    EXPECT_TRUE(frames.Add(a));
    EXPECT_TRUE(frames.Add(b));
    const RotatedBounds u = GetRotatedBounds(frames.Union());
    EXPECT_NEAR(u.left, 0, 1e-9);
    EXPECT_NEAR(u.right, 3.5, 1e-9);
    EXPECT_TRUE(frames.Remove(a));
    // With only the millimetre frame left, the union is in millimetres again.
    EXPECT_NEAR(frames.Union().cx, 76.2, 1e-9);
    EXPECT_FALSE(frames.Remove(a));
    EXPECT_TRUE(frames.Remove(b));
    // An empty set still answers with a usable frame, one unit wide and relative to the parent.
    EXPECT_EQ(frames.Union().units, Parent);
    EXPECT_DOUBLE_EQ(frames.Union().width, 1.0);
}

} // namespace
