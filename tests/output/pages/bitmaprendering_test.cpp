// Compositions rendered into new bitmaps, and bitmaps cut to what a placement shows.
#include "output/pages/bitmaprendering.h"

#include "output/pages/engineops.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

LONG WidthOf(IBitmap* bitmap)
{
    LONG w = 0;
    EXPECT_EQ(bitmap->get_Width(&w), S_OK);
    return w;
}

LONG HeightOf(IBitmap* bitmap)
{
    LONG h = 0;
    EXPECT_EQ(bitmap->get_Height(&h), S_OK);
    return h;
}

TEST(BitmapRendering, AnImageIsRenderedWhiteAtItsProportionsWithinTheSize)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IImage> composite = engine::Query<IImage>(engine::Create<ICompositeImage>(CLSID_CompositeImage));
    const TZorFrameSize size{Inches, 2.0, 1.0, 0.0};
    ASSERT_EQ(composite->put_Frame(&size), S_OK);
    struct Case {
        const char* name;
        IImage* image;
        LONG width, height;
    } cases[] = {
        {"a 2:1 image in 100 by 100", composite.Get(), 100, 50},
        {"no image: the whole size", nullptr, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap> bitmap = RenderImageToBitmap(DocumentPtr(), c.image, 100, 100);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(WidthOf(bitmap.Get()), c.width);
        EXPECT_EQ(HeightOf(bitmap.Get()), c.height);
        COLORREF colour = 0;
        ASSERT_EQ(bitmap->GetPixel(c.width / 2, c.height / 2, &colour), S_OK);
        EXPECT_EQ(colour & 0xFFFFFF, 0xFFFFFFu);
    }
}

TEST(BitmapRendering, APlacementCutsThePartItShows)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IBitmap> bitmap = engine::Create<IBitmap>(CLSID_Bitmap);
    ASSERT_EQ(bitmap->Create(200, 100, 24, 0), S_OK);
    EXPECT_EQ(CropBitmapToPlacement(bitmap.Get(), BitmapPlacement(), 0).Get(), bitmap.Get())
        << "a neutral placement gives the bitmap itself";
    struct Case {
        const char* name;
        double x, y, scale;
        bool crop;
        LONG width, height;
    } cases[] = {
        {"zoomed in twice: the middle half", 0, 0, 2.0, false, 100, 50},
        {"moved right by a quarter: the left three quarters", 0.25, 0, 1.0, false, 150, 100},
        {"cut to 1:1 along the long side", 0, 0, 1.0, true, 100, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPlacement placement;
        placement.offsetX = c.x;
        placement.offsetY = c.y;
        placement.scale = c.scale;
        placement.cropToAspect = c.crop ? 1 : 0;
        placement.aspect1 = 1;
        placement.aspect2 = 1;
        ComPtr<IBitmap> part = CropBitmapToPlacement(bitmap.Get(), placement, 0);
        ASSERT_TRUE(part);
        EXPECT_NE(part.Get(), bitmap.Get());
        EXPECT_EQ(WidthOf(part.Get()), c.width);
        EXPECT_EQ(HeightOf(part.Get()), c.height);
    }
}

} // namespace
