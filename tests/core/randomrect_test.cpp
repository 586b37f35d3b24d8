// Random numbers over the system source, and aspect fitting of rectangles.
#include "core/randomnumbers.h"
#include "core/rectfit.h"

#include <climits>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

namespace {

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
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_EQ(GetRandomNumber(0), 0);
    EXPECT_EQ(GetRandomNumber(1, RandomBase::One), 1);
    const int extreme = GetRandomNumber(INT_MAX);
    EXPECT_GE(extreme, 0);
}

// Every value of 0..n is equally likely: rounding a scaled draw would give the two ends half
// the weight of the others (750 of 3000 here instead of 1000).
TEST(RandomNumbers, EndsAreAsLikelyAsTheMiddle)
{
    int counts[3] = {};
    for (int i = 0; i < 3000; ++i)
        ++counts[GetRandomNumber(2)];
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE(v);
        EXPECT_GT(counts[v], 800);
        EXPECT_LT(counts[v], 1200);
    }
}

TEST(RandomNumbers, BytesDiffer)
{
    unsigned char a[32] = {}, b[32] = {};
    GenRandomBytes(a, sizeof a);
    GenRandomBytes(b, sizeof b);
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
}

TEST(RectFit, Table)
{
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
