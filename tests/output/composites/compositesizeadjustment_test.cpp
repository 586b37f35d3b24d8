// The size override of a composite page: fit, fill and stretch onto the override, the page size
// in inches and the cut marks moved with the design.
#include "output/composites/compositesizeadjustment.h"

#include <gtest/gtest.h>

namespace {

using zorImage::Inches;
using zorImage::Millimetres;

// Checks the arithmetic that moves a composite page onto an overriding size. The override text
// holds width, height and mode, with both lengths in hundredths of a millimetre, and a missing
// text means that the page stays as designed. The scale and offset computed from it are then
// applied to frames and cut marks. Two further tests cover page sizes converted to inches and
// sizes expressed as a share of their page.
TEST(CompositeSizeAdjustment, FitFillAndStretchScaleAndCentreTheDesign)
{
    // Fitting takes the smaller of the two ratios, filling the larger, and each offset is half of
    // what remains. For 10 x 8 on 8 x 10 in the ratios are 0.8 and 1.25: fitted, the height
    // becomes 6.4 and (10 - 6.4) / 2 = 1.8; filled, the width becomes 12.5 and (8 - 12.5) / 2 =
    // -2.25.
    struct Case {
        const char* name;
        const char* text;
        double w0, h0;
        double scaleX, scaleY, offsetX, offsetY;
    } cases[] = {
        {"no override: identity", "", 8, 10, 1, 1, 0, 0},
        {"8 x 10 fitted into 203.2 x 254 mm", "20320:25400:1", 8, 10, 1, 1, 0, 0},
        {"10 x 8 fitted into 8 x 10 in: centred vertically", "20320:25400:1", 10, 8, 0.8, 0.8, 0, 1.8},
        {"10 x 8 filling 8 x 10 in: overflows the width", "20320:25400:2", 10, 8, 1.25, 1.25, -2.25, 0},
        {"square stretched to 2:1", "25400:12700:0", 5, 5, 2, 1, 0, 0},
        {"any other mode stretches", "25400:12700:7", 5, 5, 2, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompositeSizeAdjustment a =
            ComputeSizeAdjustment({Inches, c.w0, c.h0, 0}, ParseCompositeSizeOverride(QString::fromLatin1(c.text)));
        // The override is in millimetres and the design in inches, so the conversion may leave a
        // rounding error.
        EXPECT_NEAR(a.scaleX, c.scaleX, 1e-9);
        EXPECT_NEAR(a.scaleY, c.scaleY, 1e-9);
        EXPECT_NEAR(a.offsetX, c.offsetX, 1e-9);
        EXPECT_NEAR(a.offsetY, c.offsetY, 1e-9);
    }
}

TEST(CompositeSizeAdjustment, AnEmptyOverrideIsTheExactIdentity)
{
    const CompositeSizeAdjustment a = ComputeSizeAdjustment({Inches, 8, 10, 0}, ParseCompositeSizeOverride(QString()));
    EXPECT_TRUE(a.IsIdentity());
    const zorImage::TZorFrame frame{Inches, 1, 2, 3, 4, 0.25};
    const zorImage::TZorFrame mapped = a.Map(frame);
    // Compared without a tolerance: a page that has no override must not drift even in the last
    // bit.
    EXPECT_EQ(mapped.cx, 1);
    EXPECT_EQ(mapped.cy, 2);
    EXPECT_EQ(mapped.width, 3);
    EXPECT_EQ(mapped.height, 4);
    EXPECT_EQ(mapped.rotation, 0.25);
    EXPECT_EQ(a.Bytes().size(), 32);
}

TEST(CompositeSizeAdjustment, TheOverrideReadsMissingNumbersAsZero)
{
    // 20320 hundredths are 203.2 mm. The override counts as set although its height is 0, so the
    // flag alone does not promise a usable size.
    const CompositeSizeOverride o = ParseCompositeSizeOverride(QStringLiteral("20320"));
    EXPECT_TRUE(o.set);
    EXPECT_EQ(o.size.units, Millimetres);
    EXPECT_DOUBLE_EQ(o.size.width, 203.2);
    EXPECT_EQ(o.size.height, 0);
    EXPECT_EQ(o.mode, 0);
}

TEST(CompositeSizeAdjustment, ThePageSizeIsInInchesAndOtherUnitsGiveNothing)
{
    // The expected millimetre results narrow to float before and after the division, because the
    // sizes are compared exactly and a plain double division could differ in the last digits.
    struct Case {
        const char* name;
        DesignSize in;
        double width, height;
    } cases[] = {
        {"inches kept", {Inches, 8, 10, 0.25}, 8, 10},
        {"millimetres divided by 25.4", {Millimetres, 203.2, 254, 0}, double(float(float(203.2) / 25.4)),
         double(float(float(254.0) / 25.4))},
        {"twips: 0 by 0", {zorImage::Twips, 11520, 14400, 0}, 0, 0},
        {"relative: 0 by 0", {zorImage::Parent, 1, 1, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DesignSize out = CompositePageSizeInInches(c.in);
        EXPECT_EQ(out.units, Inches);
        EXPECT_EQ(out.width, c.width);
        EXPECT_EQ(out.height, c.height);
        // The first case goes in with a rotation of 0.25 and must still come out with 0.
        EXPECT_EQ(out.rotation, 0);
    }
}

TEST(CompositeSizeAdjustment, CutMarksMoveAlongTheirDirection)
{
    CCutMarks marks;
    marks.marks = {{1.0, true, false}, {2.0, false, true}};
    // The direction flag picks the axis. When true, scaleX and offsetX apply: 1.0 * 0.8 + 0.25 =
    // 1.05. When false, scaleY and offsetY apply: 1.0 * 0.5 + 1.8 = 2.3.
    const CompositeSizeAdjustment a{0.8, 0.5, 0.25, 1.8};
    marks.direction = true;
    CCutMarks across = AdjustCutMarks(marks, a);
    EXPECT_DOUBLE_EQ(across.marks[0].offset, 1.05);
    EXPECT_DOUBLE_EQ(across.marks[1].offset, 1.85);
    EXPECT_TRUE(across.marks[0].hard);
    EXPECT_TRUE(across.marks[1].second);
    marks.direction = false;
    CCutMarks down = AdjustCutMarks(marks, a);
    EXPECT_DOUBLE_EQ(down.marks[0].offset, 2.3);
    EXPECT_DOUBLE_EQ(down.marks[1].offset, 2.8);
    EXPECT_EQ(down.units, marks.units);
}

TEST(CompositeSizeAdjustment, RelativeSizeSwapsTheReferenceOnAQuarterTurn)
{
    const DesignSize page{Inches, 8, 10, 0};
    // 50.8 x 127 mm is 2 x 5 in, which gives 2 / 8 and 5 / 10 of the page.
    const DesignSize straight = RelativeSize({Millimetres, 0, 0, 50.8, 127, 0}, page);
    EXPECT_NEAR(straight.width, 0.25, 1e-12);
    EXPECT_NEAR(straight.height, 0.5, 1e-12);
    // Turned by 0.75, the width runs along the page's height: 2 / 10 = 0.2 and 4 / 8 = 0.5.
    const DesignSize turned = RelativeSize({Inches, 0, 0, 2, 4, 0.75}, page);
    EXPECT_NEAR(turned.width, 0.2, 1e-12);
    EXPECT_NEAR(turned.height, 0.5, 1e-12);
    EXPECT_EQ(turned.rotation, 0.75);
}

} // namespace
