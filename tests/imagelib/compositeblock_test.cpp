// The composite block markers: their darkened areas with outline and caption, and their streams.
#include "tests/imagelib/itemdrawing.h"

using namespace imagelibtest;

namespace {

// Each test that loops over this table holds its expectations against the three block classes in
// turn, with a fresh block made on each pass, so nothing a block has taken in carries over to the
// next class.
const CLSID* const kBlocks[] = {&imagelib::CLSID_CompositeMainBlockImage, &imagelib::CLSID_CompositeFeaturedImage,
                                &imagelib::CLSID_CompositeUnfeaturedImage};

TEST(CompositeBlock, WithoutDesignFlagsNothingIsDrawn)
{
    for (const CLSID* clsid : kBlocks) {
        ComPtr<IImage> item = NewItem(*clsid);
        EXPECT_TRUE(AllIs(DrawItem(item.Get(), 0, 60, 40), 0xFFFFFF));
    }
}

TEST(CompositeBlock, TheAreaIsDarkenedAndOutlined)
{
    // White loses one level and mid grey 33 (0x80 = 128 to 0x5F = 95), so the darkening is neither
    // a fixed step nor a plain factor; one ground alone would not pin it down.
    struct Case {
        const char* name;
        QRgb ground, darkened;
    } cases[] = {{"white", 0xFFFFFF, 0xFEFEFE}, {"black", 0x000000, 0x000000}, {"mid grey", 0x808080, 0x5F5F5F}};
    for (const CLSID* clsid : kBlocks) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            ComPtr<IImage> item = NewItem(*clsid);
            const QImage picture = DrawItem(item.Get(), 4, 60, 40, c.ground);
            // The outline is one pixel wide: the corner pixel has its colour, while (1, 1) already
            // shows the darkened area.
            EXPECT_EQ(At(picture, 0, 0), 0x808080u);
            EXPECT_EQ(At(picture, 59, 39), 0x808080u);
            EXPECT_EQ(At(picture, 1, 1), c.darkened);
            EXPECT_EQ(At(picture, 30, 20), c.darkened); // no caption with flag 4
        }
    }
}

TEST(CompositeBlock, FlagTwoAddsTheCaptionBoxInTheMiddle)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_CompositeFeaturedImage);
    const QImage picture = DrawItem(item.Get(), 2, 200, 60, 0x808080);
    EXPECT_EQ(At(picture, 1, 1), 0x5F5F5Fu);
    // first and last keep −1 until a box pixel is met. Pixels of another colour in between are
    // skipped, so text crossing the row does not cut the measured box short.
    int light = 0, first = -1, last = -1;
    for (int x = 0; x < 200; ++x) {
        if (At(picture, x, 30) == 0xF0F0F0u) {
            ++light;
            last = x;
            if (first < 0)
                first = x;
        }
    }
    EXPECT_GT(light, 10);
    // Centred: as much room on either side, give or take the outline.
    EXPECT_LE(std::abs(first - (199 - last)), 3);
    EXPECT_EQ(At(picture, 2, 30), 0x5F5F5Fu);
}

TEST(CompositeBlock, ACaptionWiderThanTheBlockFillsItLessTwoMargins)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_CompositeUnfeaturedImage);
    const QImage picture = DrawItem(item.Get(), 2, 40, 40, 0x808080);
    // The box is 40 − 4 wide, centred: its outline runs at x = 2 and x = 37.
    for (int x : {2, 37})
        EXPECT_EQ(At(picture, x, 20), 0x808080u) << x;
    EXPECT_EQ(At(picture, 1, 20), 0x5F5F5Fu);
    EXPECT_EQ(At(picture, 38, 20), 0x5F5F5Fu);
}

TEST(CompositeBlock, AFrameOutsideTheDeviceRectangleDrawsNothing)
{
    ComPtr<IImage> item = NewItem(imagelib::CLSID_CompositeMainBlockImage);
    // Flag 2 would paint the darkened area and the caption, so an untouched white picture shows
    // that the frame from 50 to 70 was skipped on a device 40 pixels wide.
    EXPECT_TRUE(AllIs(DrawItem(item.Get(), 2, 40, 40, 0xFFFFFF, RECT{50, 50, 70, 70}), 0xFFFFFF));
}

TEST(CompositeBlock, BlocksAndSpacersShareOneStreamFormButNotTheGrids)
{
    ComPtr<IImage> featured = NewItem(imagelib::CLSID_CompositeFeaturedImage);
    ComPtr<IImage> spacer = NewItem(imagelib::CLSID_SpacerImage);
    ComPtr<IImage> grid = NewItem(imagelib::CLSID_GridImage);
    for (const CLSID* clsid : kBlocks) {
        ComPtr<IImage> block = NewItem(*clsid);
        EXPECT_EQ(LoadInto(block.Get(), Saved(featured.Get())), S_OK);
        EXPECT_EQ(LoadInto(block.Get(), Saved(spacer.Get())), S_OK);
        // The first two bytes are left out of the comparison; everything after them has to match
        // the spacer the block was just loaded from.
        EXPECT_EQ(Saved(block.Get()).mid(2), Saved(spacer.Get()).mid(2));
        EXPECT_EQ(LoadInto(spacer.Get(), Saved(block.Get())), S_OK);
        // A first word of 0x0101 (the grid's form) is refused as the framework's bad schema.
        const QByteArray gridBytes = Saved(grid.Get());
        EXPECT_EQ(LoadInto(block.Get(), Word(0x0101) + gridBytes.mid(2)), E_UNEXPECTED);
        EXPECT_EQ(LoadInto(block.Get(), gridBytes), E_UNEXPECTED);
    }
}

} // namespace
