// Engine bitmaps into Qt pictures through the row processor.
#include "model/bmptoimage.h"
#include "tests/zorimage/bitmaptestutil.h"

#include <gtest/gtest.h>

namespace {

using namespace zitest;

// Turns engine bitmaps into QImages with MakeImageFromBitmap and checks pixels, error handling and
// reference counts. The function takes over the reference it is given, which is why the callers
// detach a pointer or add a reference first. The last test calls the row processor CBmpToImage
// directly, with the questions and the row an engine would send it.
TEST(BmpToImage, EveryPixelSurvivesTheRoundTrip)
{
    // 23 pixels of three bytes make 69 bytes, which is no multiple of four, so a wrong assumption
    // about row padding would shift the pixels.
    const QImage source = Pattern(23, 7, QImage::Format_RGB888);
    ComPtr<IBitmap4> bitmap = BitmapOf(source);
    const QImage image = MakeImageFromBitmap(ComPtr<IBitmap>(bitmap.Get()).Detach());
    ASSERT_EQ(image.format(), QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), source.size());
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), source.pixel(x, y) | 0xFF000000u) << x << ", " << y;
    // And back into a bitmap: the same pixels again.
    ComPtr<IBitmap4> again = NewBitmap();
    ASSERT_EQ(again->LoadDIB(new QImage(image)), S_OK);
    EXPECT_EQ(MakeImageFromBitmap(ComPtr<IBitmap>(again.Get()).Detach()), image);
}

TEST(BmpToImage, NullBitmapIsAPointerError)
{
    // Caught by hand and not with EXPECT_THROW, because the error code inside the exception
    // matters as well.
    try {
        MakeImageFromBitmap(nullptr);
        ADD_FAILURE();
    } catch (const ComError& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

TEST(BmpToImage, BitmapThatFailsGivesANullPictureAndIsReleased)
{
    ComPtr<IBitmap4> empty = NewBitmap();
    IBitmap* handed = empty.Get();
    // This is the reference the call consumes; empty keeps its own.
    handed->AddRef();
    EXPECT_TRUE(MakeImageFromBitmap(handed).isNull());
    // AddRef returns the new count. One reference is left in empty after the call, so adding one
    // gives 2; had the failing call kept its reference, this would be 3.
    EXPECT_EQ(handed->AddRef(), 2u) << "the reference handed over was released";
    handed->Release();
}

TEST(BmpToImage, AnswersTheEnginesQuestions)
{
    ComPtr<CBmpToImage> processor = MakeCom<CBmpToImage>(2, 1);
    BSTR name = nullptr;
    ASSERT_EQ(processor->get_Name(&name), S_OK);
    ASSERT_NE(name, nullptr);
    // The name is an allocated string of length zero, not a null pointer.
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
    // Property 1 answers 4 as a 16-bit integer, and a number the processor doesn't know still
    // succeeds but gives VT_EMPTY.
    const struct {
        SHORT number;
        VARTYPE vt;
        SHORT value;
    } cases[] = {{0, VT_I2, 0}, {1, VT_I2, 4}, {2, VT_EMPTY, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        VARIANT v;
        ASSERT_EQ(processor->GetProperty(c.number, &v), S_OK);
        EXPECT_EQ(v.vt, c.vt);
        // iVal has a meaning only when the type is VT_I2.
        if (c.vt == VT_I2) {
            EXPECT_EQ(v.iVal, c.value);
        }
    }
    ComPtr<IBitmapProcessRaster> raster = ComPtr<IBitmapProcess>(processor.Get()).As<IBitmapProcessRaster>();
    ASSERT_TRUE(raster);
    ChannelOrder order{};
    ASSERT_EQ(raster->GetChannelOrder(&order), S_OK);
    EXPECT_EQ(order.red, 2);
    EXPECT_EQ(order.green, 1);
    EXPECT_EQ(order.blue, 0);
    // Two leading bytes come before the pixels, which take three bytes each with blue first,
    // matching the channel order above. So 0x30, 0x20, 0x10 becomes red 0x10, green 0x20, blue
    // 0x30, or 0xFF102030.
    BYTE row[2 + 6] = {6, 0, 0x30, 0x20, 0x10, 3, 2, 1};
    ASSERT_EQ(raster->ProcessRow(0, row), S_OK);
    EXPECT_EQ(processor->Image().pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(processor->Image().pixel(1, 0), 0xFF010203u);
}

} // namespace
