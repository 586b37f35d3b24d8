// Frame arithmetic: units, rotations, bounds, rounding and fit/fill.
#include "core/zorframe.h"

#include <gtest/gtest.h>

namespace {

using zorImage::TZorFrame;
using zorImage::TZorFrameSize;

// The position is the centre of the frame, not a corner, and the rotation is counted in full
// turns.
TZorFrame Frame(int units, double cx, double cy, double w, double h, double rotation = 0)
{
    TZorFrame f;
    f.units = units;
    f.cx = cx;
    f.cy = cy;
    f.width = w;
    f.height = h;
    f.rotation = rotation;
    return f;
}

// Codes 3, 4 and 5 convert among each other: one of unit 3 is 25.4 of unit 4 and 1440 of unit 5.
// If either side has another code, the value comes back unchanged, as the rows with 7 show.
TEST(ZorFrame, ConvertUnits)
{
    struct Case {
        double value;
        int from, to;
        double expected;
    } cases[] = {
        {1, 3, 5, 1440},
        {25.4, 4, 3, 1},
        {1, 3, 4, 25.4},
        {1, 4, 5, 56.69291338582677},
        {56.69291338582677, 5, 4, 1},
        {2880, 5, 3, 2},
        {7, 0, 3, 7},
        {7, 3, 2, 7},
        {7, 1, 4, 7},
        {7, 4, 6, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " from " << c.from << " to " << c.to);
        EXPECT_DOUBLE_EQ(ConvertUnits(c.value, c.from, c.to), c.expected);
    }
    // Compared exactly, because EXPECT_DOUBLE_EQ accepts a difference of a few last bits and could
    // not tell the stored constant from the computed quotient.
    EXPECT_EQ(ConvertUnits(1, 4, 5), 56.69291338582677); // the stored constant, not 1440 / 25.4
    EXPECT_NE(ConvertUnits(1, 4, 5), 1440 / 25.4);
}

// A quarter turn takes (1,0) to (0,-1), and whole turns drop out, so 1.25 acts as 0.25. Around
// (1,1), the point (3,2) has the offset (2,1), which becomes (1,-2) and gives (2,-1).
TEST(ZorFrame, RotatePoint)
{
    struct Case {
        double x, y, cx, cy, r, ex, ey;
    } cases[] = {
        {1, 0, 0, 0, 0, 1, 0},
        {1, 0, 0, 0, 0.25, 0, -1},
        {1, 0, 0, 0, 1.25, 0, -1},
        {1, 0, 0, 0, 0.5, -1, 0},
        {1, 0, 0, 0, 0.75, 0, 1},
        {3, 2, 1, 1, 0.25, 2, -1},
        {3, 2, 1, 1, 0.75, 0, 3},
        {1, 0, 0, 0, 0.125, 0.70711, -0.70711},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << "," << c.y << ") r " << c.r);
        const auto p = RotatePoint(c.x, c.y, c.cx, c.cy, c.r);
        // The tolerance is far below five decimals, so the eighth-turn row passes only if the
        // result itself is rounded to 0.70711.
        EXPECT_NEAR(p.first, c.ex, 1e-12);
        EXPECT_NEAR(p.second, c.ey, 1e-12);
    }
}

// The bounds are an upright frame around the turned one. A quarter turn swaps width and height,
// and a half turn leaves them.
TEST(ZorFrame, BoundsAndConversion)
{
    const TZorFrame quarter = Frame(3, 5, 5, 4, 2, 0.25).GetBounds();
    EXPECT_EQ(quarter.width, 2);
    EXPECT_EQ(quarter.height, 4);
    EXPECT_EQ(quarter.rotation, 0);
    const TZorFrame half = Frame(3, 5, 5, 4, 2, 0.5).GetBounds();
    EXPECT_EQ(half.width, 4);
    // At an eighth of a turn both sides become (4 + 2) times 0.70711, about 4.24264.
    const TZorFrame eighth = Frame(3, 0, 0, 4, 2, 0.125).GetBounds();
    EXPECT_NEAR(eighth.width, 4.24264, 1e-5);
    EXPECT_NEAR(eighth.height, 4.24264, 1e-5);

    const TZorFrame mm = Frame(3, 1, 2, 3, 4, 0.1).ConvertTo(4);
    EXPECT_EQ(mm.units, 4);
    EXPECT_DOUBLE_EQ(mm.cx, 25.4);
    EXPECT_DOUBLE_EQ(mm.height, 101.6);
    EXPECT_EQ(mm.rotation, 0.1);
    // Unit 0 has no conversion, so the numbers stay and only the unit code changes.
    const TZorFrame raw = Frame(0, 1, 2, 3, 4).ConvertTo(3);
    EXPECT_EQ(raw.units, 3);
    EXPECT_EQ(raw.cx, 1);
}

// When the rounded edges disagree with the rounded size, one edge moves. With centre 1 and width
// 1.25 the edges 0.375 and 1.625 round to 0 and 2, but the size is 1. Both are equally far off,
// and the tie is settled differently per axis: the right edge moves, giving 0 to 1, while
// vertically the top moves, giving 1 to 2.
TEST(ZorFrame, GetRectKeepsRoundedSize)
{
    struct Case {
        const char* name;
        TZorFrame frame;
        int left, top, right, bottom;
    } cases[] = {
        {"unit square", Frame(0, 0.5, 0.5, 1, 1), 0, 0, 1, 1},
        {"narrow", Frame(0, 0.5, 0.5, 0.3, 0.3), 0, 0, 1, 1},
        {"tie when too wide", Frame(0, 1, 1, 1.25, 1.25), 0, 1, 1, 2},
        {"tie when too narrow", Frame(0, 1.5, 1.5, 1.75, 1.75), 0, 1, 2, 3},
        {"far edge corrected", Frame(0, 0.875, 0.875, 1.25, 1.25), 0, 0, 1, 1},
        {"negative", Frame(0, -2, -2, 2, 2), -3, -3, -1, -1},
        {"rotation ignored", Frame(0, 10, 20, 4, 6, 0.3), 8, 17, 12, 23},
        {"half widths", Frame(0, 0, 0, 5, 5), -3, -2, 2, 3},
        // Far past any device: the edges stop where their difference still fits an int.
        {"huge", Frame(0, 0, 0, 1e26, 1e26), -1000000000, -999999999, 999999999, 1000000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const zorImage::TZorRect r = c.frame.GetRect();
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.right, c.right);
        EXPECT_EQ(r.bottom, c.bottom);
    }
}

// Fit gives the largest size of the wanted proportions inside the frame, fill the smallest that
// covers it. For 2:1 in a 10 by 10 frame that is 10 by 5 and 20 by 10. Units and centre stay those
// of the frame.
TEST(ZorFrame, FitAndFill)
{
    struct Case {
        const char* name;
        TZorFrame frame;
        TZorFrameSize size;
        double fitW, fitH, fillW, fillH;
    } cases[] = {
        {"raw", Frame(0, 1, 1, 10, 10), {0, 2, 1, 0}, 10, 5, 20, 10},
        {"inches into millimetres", Frame(4, 0, 0, 254, 127), {3, 1, 1, 0}, 127, 127, 254, 254},
        {"parent fractions", Frame(3, 0, 0, 4, 2), {2, 0.5, 0.5, 0}, 4, 2, 4, 2},
        {"inch size in raw frame", Frame(1, 0, 0, 10, 10), {3, 1, 2, 0}, 5, 10, 10, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TZorFrame fit = c.frame.ScaleToFit(c.size);
        const TZorFrame fill = c.frame.ScaleToFill(c.size);
        EXPECT_DOUBLE_EQ(fit.width, c.fitW);
        EXPECT_DOUBLE_EQ(fit.height, c.fitH);
        EXPECT_DOUBLE_EQ(fill.width, c.fillW);
        EXPECT_DOUBLE_EQ(fill.height, c.fillH);
        EXPECT_EQ(fit.units, c.frame.units);
        EXPECT_EQ(fill.cx, c.frame.cx);
    }
    // A frame in unit 2 is itself a fraction of some parent and has no size of its own to scale
    // against, so both calls throw.
    EXPECT_THROW(Frame(2, 0, 0, 1, 1).ScaleToFit({0, 1, 1, 0}), zorImage::IllegalParentFrameUnits);
    EXPECT_THROW(Frame(2, 0, 0, 1, 1).ScaleToFill({0, 1, 1, 0}), zorimage_exception);
}

// Texts that differ only in case must be unordered both ways, or a sorted container would treat
// them as separate keys. IsTextGreater does respect case: a comes after B only because capitals
// have the lower codes.
TEST(TextOrder, Predicates)
{
    CStringLessNoCase less;
    EXPECT_TRUE(less("apple", "Banana"));
    EXPECT_FALSE(less("Banana", "apple"));
    EXPECT_FALSE(less("ABC", "abc"));
    EXPECT_FALSE(less("abc", "ABC"));
    EXPECT_TRUE(IsTextGreater("b", "a"));
    EXPECT_TRUE(IsTextGreater("a", "B"));
    EXPECT_FALSE(IsTextGreater("a", "a"));
}

} // namespace
