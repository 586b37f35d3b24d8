// The LUT object's table is what the imaging engine applies to a bitmap.
#include "tests/lutctl/lutsupport.h"
#include "tests/zorimage/bitmaptestutil.h"

#include <gtest/gtest.h>

using namespace luttest;

TEST(LutWithEngine, TheLutPropertyIsWhatABitmapApplies)
{
    QImage image(2, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(10, 100, 200));
    image.setPixel(1, 0, qRgb(0, 128, 255));
    auto lut = NewLut();
    // The red curve inverted, the master at gamma 2 (over): entry 128 -> 181.
    PutInt(lut.Get(), 1, "dMax", 255);
    PutInt(lut.Get(), 1, "dMin", 0);
    PutFloat(lut.Get(), 0, "Gamma", 2.0f);
    const auto columns = Columns(Table(lut.Get()).parray);
    ComPtr<zorImage::IBitmap4> bitmap = zitest::BitmapOf(image);
    ASSERT_EQ(bitmap.As<zorImage::IBitmapLUT>()->ApplyLUT(Table(lut.Get())), S_OK);
    const QImage out = zitest::PixelsOf(bitmap.Get());
    EXPECT_EQ(out.pixel(0, 0), qRgb(int(columns[0][245]), int(columns[0][100]), int(columns[0][200])));
    EXPECT_EQ(qGreen(out.pixel(1, 0)), 181);

    // A greyscale LUT gives the one-dimensional form, which the engine takes as the master curve.
    lut->put_ChannelSet(csGreyscale);
    ComPtr<zorImage::IBitmap4> second = zitest::BitmapOf(image);
    ASSERT_EQ(second.As<zorImage::IBitmapLUT>()->ApplyLUT(Table(lut.Get())), S_OK);
    EXPECT_EQ(qGreen(zitest::PixelsOf(second.Get()).pixel(1, 0)), 181);
}
