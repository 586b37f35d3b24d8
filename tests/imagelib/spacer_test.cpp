// The spacer image: two outlines for design work, nothing otherwise.
#include "tests/imagelib/itemdrawing.h"

#include "imagelib/imagespacer.h"
#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

using namespace imagelibtest;

namespace {

// Draws the spacer on 10 by 10 pictures and checks single pixels: flag 2 alone gives a light
// outline on the outermost pixels and a dark one just inside, with the background kept within, and
// the other flags tried give nothing. The last test calls DrawSelf directly on a context that
// keeps its own pen, to see that the drawing leaves the selection as it was.
TEST(Spacer, FlagTwoDrawsALightOutlineAndADarkOneInside)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_SpacerImage);
    const QImage picture = DrawItem(item.Get(), 2, 10, 10, 0x123456);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(picture, i, 0), 0xE0E0E0u);
        EXPECT_EQ(At(picture, i, 9), 0xE0E0E0u);
        EXPECT_EQ(At(picture, 0, i), 0xE0E0E0u);
        EXPECT_EQ(At(picture, 9, i), 0xE0E0E0u);
    }
    for (int i = 1; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(picture, i, 1), 0x202020u);
        EXPECT_EQ(At(picture, i, 8), 0x202020u);
        EXPECT_EQ(At(picture, 1, i), 0x202020u);
        EXPECT_EQ(At(picture, 8, i), 0x202020u);
    }
    for (int y = 2; y < 8; ++y)
        for (int x = 2; x < 8; ++x)
            EXPECT_EQ(At(picture, x, y), 0x123456u);
}

TEST(Spacer, OtherFlagsDrawNothing)
{
    // The value 6 includes the bit of 2, so the spacer has to compare the whole value and not test
    // the bit.
    for (LONG flags : {0, 4, 6}) {
        SCOPED_TRACE(flags);
        ComPtr<IImage> item = NewItem(imagelib::CLSID_SpacerImage);
        EXPECT_TRUE(AllIs(DrawItem(item.Get(), flags, 10, 10), 0xFFFFFF));
    }
}

TEST(Spacer, TheDrawingPutsThePreviousPenBack)
{
    RegisterEngineClasses();
    auto spacer = MakeCom<imagelib::CZorSpacerImage>();
    zitest::Canvas canvas(10, 10);
    HPEN mine = CreatePen(PS_SOLID, 1, 0x00FF00);
    SelectObject(canvas.dc, mine);
    const TZorRenderContext context = MakeRenderContext(Raw0, 0, 0, 10, 10, RECT{0, 0, 10, 10});
    // This draws on the canvas context itself, so a pen left selected by DrawSelf would show in
    // the check below.
    imagelib::CZorRenderDC direct(canvas.dc);
    spacer->DrawSelf(direct, context, TZorFrame{Raw0, 5, 5, 10, 10, 0}, TZorClip{}, 2);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), mine);
    // A frame in parent units is refused.
    EXPECT_THROW(spacer->DrawSelf(direct, context, TZorFrame{Parent, 5, 5, 10, 10, 0}, TZorClip{}, 2),
                 zorImage::IllegalParentFrameUnits);
    // A pen must not be deleted while a context has it selected, so a stock pen takes its place
    // first.
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    DeleteObject(mine);
}

} // namespace
