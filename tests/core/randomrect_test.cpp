// Random numbers over the system source, and aspect fitting of rectangles.
#include "core/randomnumbers.h"
#include "core/rectfit.h"

#include <climits>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace {

// Initialising a second time must also succeed, so a caller need not know whether it was done
// before. GetRandomNumber(n) includes both ends: base zero gives 0 to n, base One gives 1 to n,
// and a negative n gives n to 0.
TEST(RandomNumbers, RangesOfBothBases)
{
    ASSERT_TRUE(InitRandomNumbers());
    EXPECT_TRUE(InitRandomNumbers());
    std::map<int, int> seen;
    for (int i = 0; i < 400; ++i) {
        const int zero = GetRandomNumber(1);
        ASSERT_TRUE(zero == 0 || zero == 1);
        ++seen[zero];
        const int one = GetRandomNumber(9999, RandomBase::One);
        ASSERT_GE(one, 1);
        ASSERT_LE(one, 9999);
        const int negative = GetRandomNumber(-3);
        ASSERT_GE(negative, -3);
        ASSERT_LE(negative, 0);
    }
    // Both values must turn up in the 400 draws. With even odds for 0 and 1, missing one of them
    // has a chance of about 2 to the power -399.
    EXPECT_EQ(seen.size(), 2u);
    // Here the range holds a single value, so the result is fixed whatever was drawn.
    EXPECT_EQ(GetRandomNumber(0), 0);
    EXPECT_EQ(GetRandomNumber(1, RandomBase::One), 1);
    // The largest range must not wrap to a negative number. An upper bound needs no check, since
    // an int cannot exceed INT_MAX.
    const int extreme = GetRandomNumber(INT_MAX);
    EXPECT_GE(extreme, 0);
}

// The draw is scaled and rounded to the nearest: the two ends come half as often as the others.
TEST(RandomNumbers, ADrawIsScaledAndRoundedToTheNearest)
{
    // The sign of the draw is dropped, and its share of 0x7FFFFFFF is multiplied by n. For n = 1,
    // 0x3FFFFFFF gives just under 0.5 and so 0, while 0x40000000 gives just over 0.5 and so 1. For
    // n = 2 the steps lie at a quarter and at three quarters of the range. A negative n carries
    // its sign into the result.
    const struct {
        std::int32_t draw;
        int n;
        int expected;
    } cases[] = {
        {0, 2, 0},
        {0x7FFFFFFF, 2, 2},
        {-0x7FFFFFFF, 2, 2},
        {0x3FFFFFFF, 1, 0},
        {0x40000000, 1, 1},
        {-0x40000000, 1, 1},
        {0x1FFFFFFF, 2, 0},
        {0x20000000, 2, 1},
        {0x5FFFFFFF, 2, 1},
        {0x60000000, 2, 2},
        {0x7FFFFFFF, -3, -3},
        {0x40000000, -1, -1},
        {0x7FFFFFFF, INT_MAX, INT_MAX},
        {12345, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.draw << " for " << c.n);
        EXPECT_EQ(ScaleRandomDraw(c.draw, c.n), c.expected);
    }
    // The drawn value is used as the index, so there is one slot for each of 0, 1 and 2. The
    // standard deviation is about 24 for the ends and 27 for the middle.
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i)
        ++counts[GetRandomNumber(2)];
    // 750, 1500 and 750 expected; each bound is more than six deviations away.
    EXPECT_GT(counts[0], 600);
    EXPECT_LT(counts[0], 900);
    EXPECT_GT(counts[1], 1300);
    EXPECT_LT(counts[1], 1700);
    EXPECT_GT(counts[2], 600);
    EXPECT_LT(counts[2], 900);
}

TEST(RandomNumbers, BytesDiffer)
{
    // Both buffers start as zeros, so a generator that wrote nothing would leave them equal and
    // fail the check.
    unsigned char a[32] = {}, b[32] = {};
    GenRandomBytes(a, sizeof a);
    GenRandomBytes(b, sizeof b);
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

TEST(RectFit, Table)
{
    // Fitting a square into 100 by 50 gives side 50 and left (100 - 50) / 2 = 25; filling gives
    // side 100 and top (50 - 100) / 2 = -25. An aspect with a zero returns the area unchanged.
    // Halves round away from zero: 5 * 0.5 = 2.5 becomes 3, a margin of 3 puts 2 in front, and a
    // margin of -3 puts -2 there.
    const struct {
        const char* name;
        QRect result;
        QRect expected;
    } cases[] = {
        {"fit wide area", FitAspectRect(QRect(0, 0, 100, 50), 1, 1), QRect(25, 0, 50, 50)},
        {"fill wide area", FillAspectRect(QRect(0, 0, 100, 50), 1, 1), QRect(0, -25, 100, 100)},
        {"fit keeps offset", FitAspectRect(QRect(10, 20, 300, 300), 3, 2), QRect(10, 70, 300, 200)},
        {"fill tall area", FillAspectRect(QRect(0, 0, 50, 100), 2, 1), QRect(-75, 0, 200, 100)},
        {"zero aspect", FitAspectRect(QRect(1, 2, 3, 4), 0, 5), QRect(1, 2, 3, 4)},
        {"zero aspect fill", FillAspectRect(QRect(1, 2, 3, 4), 5, 0), QRect(1, 2, 3, 4)},
        {"rounded scale", ScaleRectCentred(QRect(10, 10, 7, 7), 0.5f, 5, 5), QRect(12, 12, 3, 3)},
        {"odd margin goes first", ScaleRectCentred(QRect(0, 0, 10, 10), 1.0f, 7, 4), QRect(2, 3, 7, 4)},
        {"negative odd margin", ScaleRectCentred(QRect(0, 0, 4, 4), 1.0f, 7, 7), QRect(-2, -2, 7, 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

} // namespace
