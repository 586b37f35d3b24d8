// Rows of opaque pictures converted between RGB32, BGR888 and RGB888: the pixels QImage's own
// conversion gives, for every width a row's steps of several pixels can end on.
#include "platform/gdi/opaquepixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

QImage OpaqueTestPicture(int width, int height, QImage::Format format)
{
    QImage picture(width, height, format);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + y) & 0xFF, (x * 11 + y * 5) & 0xFF, (255 - x - y * 3) & 0xFF));
    picture.setDotsPerMeterX(11811);
    picture.setDotsPerMeterY(3937);
    return picture;
}

TEST(OpaquePixels, EveryPairOfLayoutsGivesQtsPixelsAtEveryWidth)
{
    using F = QImage::Format;
    const F formats[] = {F::Format_RGB32, F::Format_BGR888, F::Format_RGB888};
    for (F from : formats) {
        for (F to : formats) {
            if (from == to) {
                EXPECT_EQ(OpaqueRowConverter(from, to), nullptr);
                continue;
            }
            for (int width = 1; width <= 40; ++width) {
                SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << ", width " << width);
                const QImage picture = OpaqueTestPicture(width, 3, from);
                const QImage converted = ConvertOpaquePicture(picture, to);
                ASSERT_FALSE(converted.isNull());
                EXPECT_EQ(converted.format(), to);
                EXPECT_EQ(converted.dotsPerMeterX(), 11811);
                EXPECT_EQ(converted.dotsPerMeterY(), 3937);
                EXPECT_EQ(converted, picture.convertToFormat(to));
            }
        }
    }
}

TEST(OpaquePixels, ARowIsWrittenNoFurtherThanItsPixels)
{
    // A 24-bit row of 16 pixels converted into a buffer guarded past its end.
    const QImage picture = OpaqueTestPicture(16, 1, QImage::Format_BGR888);
    std::vector<uchar> out(16 * 3 + 8, 0xEE);
    OpaqueRowConverter(QImage::Format_BGR888, QImage::Format_RGB888)(picture.constScanLine(0), out.data(), 16);
    for (std::size_t i = 16 * 3; i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE) << i;
    const QImage expected = picture.convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(0, std::memcmp(out.data(), expected.constScanLine(0), 16 * 3));
}

} // namespace
