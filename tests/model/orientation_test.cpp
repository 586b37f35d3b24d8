// Image orientation tables and size reduction to a byte budget, including sizes past 32 bits.
#include "model/orientation.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// A 3 x 2 image whose every pixel differs, so any turn or mirror shows.
QImage Pattern()
{
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 7));
    return image;
}
} // namespace

TEST(Orientation, TurnsAndFlipsAsTheTableSays)
{
    const QImage src = Pattern();
    const QRgb topLeft = src.pixel(0, 0), topRight = src.pixel(2, 0), bottomLeft = src.pixel(0, 1);
    struct Case {
        const char* name;
        ImageOrientation orientation;
        QSize size;
        QPoint whereTopLeftGoes;
    } cases[] = {
        {"none", {0, 0, 0}, {3, 2}, {0, 0}},
        {"unknown code", {7, 0, 0}, {3, 2}, {0, 0}},
        // -90 degrees: the top-left corner goes to the bottom-left.
        {"quarter", {1, 0, 0}, {2, 3}, {0, 2}},
        {"half", {2, 0, 0}, {3, 2}, {2, 1}},
        {"three quarters", {3, 0, 0}, {2, 3}, {1, 0}},
        {"flip horizontal", {0, 0, 1}, {3, 2}, {2, 0}},
        {"flip vertical", {0, 1, 0}, {3, 2}, {0, 1}},
        {"both flips", {0, 1, 1}, {3, 2}, {2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage out = ApplyImageOrientation(src, c.orientation, +1);
        EXPECT_EQ(out.size(), c.size);
        EXPECT_EQ(out.pixel(c.whereTopLeftGoes), topLeft);
    }
    EXPECT_EQ(ApplyImageOrientation(src, {0, 0, 0}, 1), src);
    EXPECT_EQ(ApplyImageOrientation(src, {0, 0, 1}, 1).pixel(0, 0), topRight);
    EXPECT_EQ(ApplyImageOrientation(src, {0, 1, 0}, 1).pixel(0, 0), bottomLeft);
    EXPECT_EQ(src, Pattern()) << "the source stays unchanged";
}

TEST(Orientation, UndoingGivesTheOriginalBack)
{
    const QImage src = Pattern();
    for (std::int32_t code : {1, 2, 3}) {
        for (BYTE flip : {BYTE(0), BYTE(1)}) {
            SCOPED_TRACE(code * 10 + flip);
            const ImageOrientation o{code, flip, BYTE(1 - flip)};
            const QImage there = ApplyImageOrientation(src, o, +1);
            // Applied, the flips come first and the turn after them: the undo turns back first,
            // then flips the same way once more.
            const QImage unturned = ApplyImageOrientation(there, {code, 0, 0}, -1);
            const QImage back = ApplyImageOrientation(unturned, {0, flip, BYTE(1 - flip)}, +1);
            EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), src);
            EXPECT_EQ(ApplyImageOrientation(there, o, -1).convertToFormat(QImage::Format_RGB32), src);
        }
    }
}

TEST(Orientation, FlipsComeBeforeTheTurn)
{
    const QImage src = Pattern();
    // Flipped top to bottom, then a quarter turn counter-clockwise: the bottom-left pixel is
    // first at the top left, then at the bottom left of the 2 x 3 result.
    const QImage out = ApplyImageOrientation(src, {1, 1, 0}, +1);
    ASSERT_EQ(out.size(), QSize(2, 3));
    EXPECT_EQ(out.pixel(0, 2), src.pixel(0, 1));
    EXPECT_EQ(out.pixel(1, 2), src.pixel(0, 0));
    EXPECT_EQ(out.pixel(0, 0), src.pixel(2, 1));
}

TEST(Orientation, ShrinkSizeTable)
{
    struct Case {
        const char* name;
        std::uint32_t width, height, bytesPerPixel, budget;
        QSize expected;
    } cases[] = {
        {"quarter factor", 4000, 3000, 3, 2250000, {1000, 750}},
        {"fits", 100, 100, 3, 30001, {100, 100}},
        {"equal sides keep the landscape", 201, 200, 3, 30150, {101, 100}},
        {"equal sides keep the portrait", 200, 201, 3, 30150, {100, 101}},
        {"one byte per pixel", 4000, 3000, 1, 750000, {1000, 750}},
        // 3 x 60000 x 40000 is 7.2e9: a 32-bit product would wrap to 2.9e9 and give 0.186.
        {"past 32 bits", 60000, 40000, 3, 100000000, {7071, 4714}},
        {"past 32 bits, 1 byte", 70000, 70000, 1, 49000000, {7000, 7000}},
        {"budget 0 keeps one pixel", 4000, 3000, 3, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShrinkSizeToBudget(c.width, c.height, c.bytesPerPixel, c.budget), c.expected);
    }
}

TEST(Orientation, ShrinkImageOnRealImages)
{
    QImage large(4000, 3000, QImage::Format_RGB888);
    large.fill(Qt::red);
    const QImage small = ShrinkImageToBudget(large, 2250000, Qt::FastTransformation);
    EXPECT_EQ(small.size(), QSize(1000, 750));
    EXPECT_EQ(small.pixelColor(500, 300), QColor(Qt::red));

    QImage grey(400, 300, QImage::Format_Grayscale8);
    grey.fill(0);
    // One byte per pixel below 24 bits: 120,000 bytes fit 30,000 only at half the sides.
    EXPECT_EQ(ShrinkImageToBudget(grey, 30000, Qt::SmoothTransformation).size(), QSize(200, 150));

    QImage square(100, 100, QImage::Format_RGB32);
    square.fill(Qt::blue);
    EXPECT_EQ(ShrinkImageToBudget(square, 30001, Qt::SmoothTransformation), square);
    EXPECT_TRUE(ShrinkImageToBudget(QImage(), 100, Qt::SmoothTransformation).isNull());
}
