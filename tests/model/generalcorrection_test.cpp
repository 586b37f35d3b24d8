// Tone curves and saturation factors of general colour corrections.
#include "model/generalcorrection.h"

#include "platform/com/safearray.h"

#include <gtest/gtest.h>

namespace {

// Entry j of curve k (0 master, 1 red, 2 green, 3 blue).
int Entry(const VARIANT& table, int k, int j)
{
    // The first subscript runs along dimension 1, the 256 entries, and the second along dimension
    // 2, the four curves. This matches the bounds of 255 and 3 checked below; swapped, most reads
    // would fall outside the array.
    const LONG index[2] = {j, k};
    unsigned char value = 0;
    // An ASSERT cannot stand in a function that returns a value, so a failed read is recorded here
    // and the 0 set above is returned.
    EXPECT_EQ(SafeArrayGetElement(table.parray, index, &value), S_OK);
    return value;
}

TEST(GeneralCorrectionTest, AllZeroGivesIdentityCurvesAndNoSaturation)
{
    Variant table;
    GeneralCorrection().MakeLUT(&table);
    // These two checks must stop the test: the bounds and Entry read table.parray, which holds an
    // array only when vt says so.
    ASSERT_EQ(table.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(SafeArrayGetDim(table.parray), 2u);
    LONG hi1 = 0, hi2 = 0;
    SafeArrayGetUBound(table.parray, 1, &hi1);
    SafeArrayGetUBound(table.parray, 2, &hi2);
    EXPECT_EQ(hi1, 255);
    EXPECT_EQ(hi2, 3);
    // ASSERT ends the test at the first wrong entry, so a broken curve gives one message with its
    // k and j rather than hundreds.
    for (int k = 0; k < 4; ++k)
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(Entry(table, k, j), j) << k << ' ' << j;
    EXPECT_EQ(GeneralCorrection().GetSaturationFactor(), 0.0f);
}

TEST(GeneralCorrectionTest, StoredStepsAreKeptAsTheyAreOnlyFactorsAreClamped)
{
    // A job may hold steps beyond the sliders' ranges: they render as stored.
    const GeneralCorrection c(50, -50, 0, 60, -25, 45);
    EXPECT_EQ(c.red, 50);
    EXPECT_EQ(c.green, -50);
    EXPECT_EQ(c.blue, 0);
    EXPECT_EQ(c.intensity, 60);
    EXPECT_EQ(c.contrast, -25);
    EXPECT_EQ(c.saturation, 45);
    EXPECT_EQ(GeneralCorrection(0, 0, 0, 0, 21, -21).contrast, 21);
    EXPECT_EQ(GeneralCorrection(0, 0, 0, 0, 21, -21).saturation, -21);
    // From factors each step is kept in its range: gamma 4 is 60 steps, made 40.
    const GeneralCorrection fromFactors(4.0f, 0.6f, 1.2f);
    // Contrast and saturation count 0.02 a step: 0.6 is 30 steps, cut to 20, and 1.2 is 60 steps,
    // cut to 40.
    EXPECT_EQ(fromFactors.intensity, 40);
    EXPECT_EQ(fromFactors.contrast, 20);
    EXPECT_EQ(fromFactors.saturation, 40);
    // Gamma 0.25 lies below the 0.5 of step -40, so it stops there. The saturation range is
    // lopsided: -0.6 is -30 steps and is cut to -20, while the upper end reaches 40.
    EXPECT_EQ(GeneralCorrection(0.25f, -0.6f, -0.6f).intensity, -40);
    EXPECT_EQ(GeneralCorrection(0.25f, -0.6f, -0.6f).contrast, -20);
    EXPECT_EQ(GeneralCorrection(0.25f, -0.6f, -0.6f).saturation, -20);
}

TEST(GeneralCorrectionTest, CurvesOfTheSteps)
{
    struct Case {
        const char* name;
        GeneralCorrection correction;
        int curve, index, expected;
    };
    // Each row gives the six steps, then curve, input and expected output. Contrast 20 is factor
    // 0.4, and 255 * 0.4 / 2 = 51, so the curve meets 0 at 51 and 255 at 255 - 51 = 204. In
    // between, 128 becomes (128 - 51) * 255 / 153 = 128.3, stored as 128. With -20 the same 51 is
    // the output for black.
    const Case cases[] = {
        {"red balance raises red", {40, 0, 0, 0, 0, 0}, 1, 64, 128},
        {"red balance lowers green", {40, 0, 0, 0, 0, 0}, 2, 128, 116},
        {"red balance lowers blue", {40, 0, 0, 0, 0, 0}, 3, 128, 116},
        {"contrast clips the dark end", {0, 0, 0, 0, 20, 0}, 0, 51, 0},
        {"contrast clips the light end", {0, 0, 0, 0, 20, 0}, 0, 204, 255},
        {"contrast keeps the middle", {0, 0, 0, 0, 20, 0}, 0, 128, 128},
        {"negative contrast lifts black", {0, 0, 0, 0, -20, 0}, 0, 0, 51},
        {"negative contrast lowers white", {0, 0, 0, 0, -20, 0}, 0, 255, 204},
        {"intensity -40 is gamma 0.5", {0, 0, 0, -40, 0, 0}, 0, 128, 64},
        {"intensity 40 is gamma 3", {0, 0, 0, 40, 0, 0}, 0, 64, 161},
        // (64/255)^(1/4) * 255 = 180.49; 40 steps would give 161.
        {"a stored intensity 60 is gamma 4", {0, 0, 0, 60, 0, 0}, 0, 64, 180},
        // Contrast 30: C = 0.6, h = 76; 20 steps would clip only up to 51.
        {"a stored contrast 30 clips further", {0, 0, 0, 0, 30, 0}, 0, 76, 0},
        {"a stored contrast 30 reaches white sooner", {0, 0, 0, 0, 30, 0}, 0, 179, 255},
        {"master untouched by balance", {40, 0, 0, 0, 0, 0}, 0, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Variant table;
        c.correction.MakeLUT(&table);
        // A failure here leaves the whole test, not just this case, because Entry could not read
        // the table.
        ASSERT_EQ(table.vt, VT_ARRAY | VT_UI1);
        EXPECT_EQ(Entry(table, c.curve, c.index), c.expected);
    }
}

TEST(GeneralCorrectionTest, FactorsOfTheSteps)
{
    EXPECT_FLOAT_EQ(GeneralCorrection(0, 0, 0, 0, 0, 40).GetSaturationFactor(), 0.8f);
    EXPECT_FLOAT_EQ(GeneralCorrection(0, 0, 0, 0, 0, -20).GetSaturationFactor(), -0.4f);
    EXPECT_FLOAT_EQ(GeneralCorrection(0, 0, 0, 0, 0, 10).GetSaturationFactor(), 0.2f);
    EXPECT_FLOAT_EQ(GeneralCorrection(0, 0, 0, 0, 0, 60).GetSaturationFactor(), 1.2f) << "not the 0.8 of 40 steps";
    // Gamma is not symmetric about step 0: 40 steps down halve it, 40 steps up triple it.
    EXPECT_FLOAT_EQ(GeneralCorrection::Gamma(-40), 0.5f);
    EXPECT_FLOAT_EQ(GeneralCorrection::Gamma(40), 3.0f);
    EXPECT_FLOAT_EQ(GeneralCorrection::ContrastFactor(-20), -0.4f);
}

} // namespace
