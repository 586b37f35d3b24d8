// The body detector on alpha pictures: the top and bottom rows past their shares of the opacity.
#include "faces/bodydetector.h"

#include <QImage>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A transparent picture with opaque rows from first to last (inclusive), each of the given alpha.
QImage AlphaRows(int width, int height, int first, int last, int alpha = 255)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = first; y <= last && y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(10, 20, 30, alpha));
    return image;
}

struct BodyCase {
    const char* name;
    QImage image;
    int sides;
    BodyExtent expected;
};

TEST(BodyDetectorTest, TopAndBottomRowsOfTheOpacity)
{
    // 200 opaque rows from 50 to 249: 0.75 % of them is 1.5 rows, so the top is the second
    // opaque row; 2 % is 4 rows, so the bottom is the fourth from the end.
    QImage graded = AlphaRows(10, 300, 50, 249);
    // A faint haze above: its weight is far below the top's share and does not move the top,
    // but the bottom's share then takes a fifth row.
    for (int x = 0; x < 10; ++x)
        graded.setPixel(x, 10, qRgba(0, 0, 0, 1));
    const BodyCase cases[] = {
        {"both", AlphaRows(10, 300, 50, 249), 3, {3, 51, 246}},
        {"top only", AlphaRows(10, 300, 50, 249), 1, {1, 51, -1}},
        {"bottom only", AlphaRows(10, 300, 50, 249), 2, {2, -1, 246}},
        {"neither", AlphaRows(10, 300, 50, 249), 0, {0, -1, -1}},
        {"haze above", graded, 3, {3, 51, 245}},
        // A running sum of 0 reaches a threshold of 0 at once.
        {"fully transparent", AlphaRows(8, 40, 1, 0), 3, {3, 0, 39}},
        {"no rows", QImage(5, 0, QImage::Format_ARGB32), 3, {0, -1, -1}},
    };
    std::unique_ptr<BodyDetector> detector = CreateBodyDetector();
    for (const BodyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyExtent got = detector->detect(c.image, c.sides, 1);
        EXPECT_EQ(got.found, c.expected.found);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

TEST(BodyDetectorTest, ALargePictureSumsPastThirtyTwoBits)
{
    // 4000 x 3000 fully opaque: 3e9 in all, more than a 32-bit sum holds.
    QImage large(4000, 3000, QImage::Format_ARGB32);
    large.fill(QColor(0, 0, 0, 255));
    const BodyExtent got = CreateBodyDetector()->detect(large, 3, 1);
    EXPECT_EQ(got.found, 3);
    EXPECT_EQ(got.top, 22);     // 0.75 % of 3000 rows is 22.5: the 23rd row reaches it
    EXPECT_EQ(got.bottom, 2940); // 2 % is 60 rows
}

TEST(BodyDetectorTest, OnlyTheAlphaChannelOfStraightARGBIsMeasured)
{
    std::unique_ptr<BodyDetector> detector = CreateBodyDetector();
    const QImage argb = AlphaRows(4, 4, 0, 3);
    const struct {
        QImage image;
        int channels;
        const char* message;
    } cases[] = {
        {argb, 0, "BodyDetector only works with alpha channel"},
        {argb, 2, "BodyDetector only works with alpha channel"},
        {QImage(4, 4, QImage::Format_RGB32), 0, "BodyDetector only works with alpha channel"},
        {QImage(4, 4, QImage::Format_RGB32), 1, "BodyDetector image does not have an alpha channel"},
        {argb.convertToFormat(QImage::Format_ARGB32_Premultiplied), 1, "BodyDetector image does not have an alpha channel"},
    };
    for (const auto& c : cases) {
        try {
            detector->detect(c.image, 3, c.channels);
            ADD_FAILURE() << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
