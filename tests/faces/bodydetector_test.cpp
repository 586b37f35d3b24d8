// The body detector: the rows where a cut-out's opacity begins and ends, and what it refuses.
#include "faces/bodydetector.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

// width x height, fully transparent except rows [first, last], opaque.
QImage Cutout(int width, int height, int first, int last)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = first; y <= last && y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgba(10, 20, 30, 255));
    return image;
}

std::string DetectorError(const QImage& image, int channels)
{
    try {
        CreateBodyDetector()->detect(image, 3, channels);
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return std::string();
}

} // namespace

TEST(BodyDetector, FindsTheRowsPastTheSharesOfOpacityAboveAndBelow)
{
    struct Case {
        const char* name;
        QImage image;
        int sides;
        int found, top, bottom;
    };
    // 200 opaque rows: the first holds 0.5 % of the opacity, the first two 1 % (past 0.75 %); the
    // last four from the bottom hold the 2 %.
    const Case cases[] = {
        {"a body from row 100 to 299", Cutout(4, 400, 100, 299), 3, 3, 101, 296},
        {"top only", Cutout(4, 400, 100, 299), 1, 1, 101, -1},
        {"bottom only", Cutout(4, 400, 100, 299), 2, 2, -1, 296},
        {"fully transparent reaches both at once", Cutout(3, 10, 99, 0), 3, 3, 0, 9},
        {"height 0", QImage(4, 0, QImage::Format_ARGB32), 3, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BodyExtent extent = CreateBodyDetector()->detect(c.image, c.sides, 1);
        EXPECT_EQ(extent.found, c.found);
        EXPECT_EQ(extent.top, c.top);
        EXPECT_EQ(extent.bottom, c.bottom);
    }
}

TEST(BodyDetector, RefusesPicturesWithoutAlphaAndOtherChannels)
{
    QImage rgb(4, 4, QImage::Format_RGB32);
    rgb.fill(Qt::white);
    EXPECT_EQ(DetectorError(rgb, 1), "BodyDetector image does not have an alpha channel");
    EXPECT_EQ(DetectorError(Cutout(4, 4, 0, 3).convertToFormat(QImage::Format_ARGB32_Premultiplied), 1),
              "BodyDetector image does not have an alpha channel");
    EXPECT_EQ(DetectorError(Cutout(4, 4, 0, 3), 0), "BodyDetector only works with alpha channel");
    EXPECT_EQ(DetectorError(rgb, 2), "BodyDetector only works with alpha channel");
}
