// The fill image: its interface, its stream fields, solid paint, the fountain and the blend.
#include "tests/imagelib/itemdrawing.h"

#include "imagelib/imagefill.h"

using namespace imagelibtest;
using imagelib::CZorFillImage;
using imagelib::IFillImage;

namespace {

// Each call makes a new fill, handed out by its own interface; the drawing tests ask it for IImage
// when they paint.
ComPtr<IFillImage> NewFill() { return NewItemAs<IFillImage>(imagelib::CLSID_FillImage); }

TEST(Fill, DefaultsAndSettersThatMarkOnlyChanges)
{
    ComPtr<IFillImage> fill = NewFill();
    // The starting values differ from the expected ones, so a getter that returns without writing
    // its result is caught: opacity starts at 0 and must come back as 1, extra the other way
    // round.
    float opacity = 0, angle = 0, extra = 1;
    LONG type = -1;
    COLORREF one = 0, two = 0;
    fill->get_Opacity(&opacity);
    fill->get_Angle(&angle);
    fill->get_Extra(&extra);
    fill->get_FillType(&type);
    fill->get_Color1(&one);
    fill->get_Color2(&two);
    EXPECT_EQ(opacity, 1.0f);
    EXPECT_EQ(angle, 0.75f);
    EXPECT_EQ(extra, 0.0f);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(one, 0x808080u);
    EXPECT_EQ(two, 0x404040u);
    EXPECT_EQ(fill->get_Opacity(nullptr), E_POINTER);
    EXPECT_EQ(fill->get_Color2(nullptr), E_POINTER);
    ComPtr<IImagePersistStream> persist = fill.As<IImagePersistStream>();
    // Setting values the fill already has must leave it clean. The check comes before put_Extra,
    // because one real change marks the object and would hide what these two calls did.
    fill->SetColors(0x808080, 0x404040);
    fill->put_Opacity(1.0f);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    fill->put_Extra(2.5f);
    EXPECT_EQ(persist->IsDirty(), S_OK);
    EXPECT_TRUE(fill.As<IImageEffectible>());
}

TEST(Fill, ItsTwentyFourBytesFollowThePrefix)
{
    ComPtr<IFillImage> fill = NewFill();
    fill->put_Opacity(0.5f);
    fill->put_FillType(1);
    fill->put_Angle(0.25f);
    fill->SetColors(0x0000FF, 0x00FF00);
    fill->put_Extra(-3.0f);
    const QByteArray bytes = Saved(fill.Get());
    ASSERT_EQ(bytes.size(), kPrefixSize + 24);
    EXPECT_EQ(bytes.left(2).toHex(), QByteArray("0001"));
    // Six fields of four bytes, little-endian: opacity 0.5 (0x3F000000), the type, angle 0.25
    // (0x3E800000), the two colours and extra −3 (0xC0400000). A moved field breaks this line even
    // if saving and loading still agree with each other.
    EXPECT_EQ(bytes.right(24).toHex(), QByteArray("0000003f" "01000000" "0000803e" "ff000000" "00ff0000" "000040c0"));
    ComPtr<IFillImage> loaded = NewFill();
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    EXPECT_EQ(Saved(loaded.Get()), bytes);
    float extra = 0;
    loaded->get_Extra(&extra);
    EXPECT_EQ(extra, -3.0f);
}

TEST(Fill, ProductTableAndBlendWeights)
{
    const BYTE* table = CZorFillImage::ProductTable();
    EXPECT_EQ(table[255 * 256 + 200], 200);
    EXPECT_EQ(table[128 * 256 + 255], 128);
    // Entry a × 256 + b holds a × b / 255 rounded down: 127 × 128 / 255 is 63.75, stored as 63.
    EXPECT_EQ(table[127 * 256 + 128], 63);
    struct Case {
        float opacity;
        // The two weights add up to 255 in each case. At 0.5 they are 127 and 128, and opacities
        // outside 0 to 1 act like the nearer end.
        int n, p;
    } cases[] = {{0.5f, 127, 128}, {1.0f, 0, 255}, {0.0f, 255, 0}, {1.7f, 0, 255}, {-2.0f, 255, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opacity);
        int n = -1, p = -1;
        CZorFillImage::BlendWeights(c.opacity, &n, &p);
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(p, c.p);
    }
}

TEST(Fill, SolidPaintAndItsBlends)
{
    struct Case {
        const char* name;
        float opacity;
        QRgb ground, expected;
    } cases[] = {
        {"opaque", 1.0f, 0xFFFFFF, 0x808080},
        // 128 × 128 / 255 + 127 × 255 / 255 = 64 + 127.
        {"half over white", 0.5f, 0xFFFFFF, 0xBFBFBF},
        {"invisible", 0.0f, 0x123456, 0x123456},
        {"beyond opaque is opaque", 3.0f, 0xFFFFFF, 0x808080},
        {"below invisible is invisible", -1.0f, 0x00FF00, 0x00FF00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IFillImage> fill = NewFill();
        fill->put_Opacity(c.opacity);
        // The right edge of the frame is exclusive: columns 5 to 14 are painted, and 4 and 15 must
        // keep the ground.
        const QImage picture = DrawItem(fill.As<IImage>().Get(), 0, 20, 10, c.ground, RECT{5, 0, 15, 10});
        EXPECT_EQ(At(picture, 5, 0), c.expected);
        EXPECT_EQ(At(picture, 14, 9), c.expected);
        EXPECT_EQ(At(picture, 4, 5), c.ground & 0xFFFFFF);
        EXPECT_EQ(At(picture, 15, 5), c.ground & 0xFFFFFF);
    }
}

TEST(Fill, TheFountainRunsFromColourOneAndEndsOnColourTwo)
{
    struct Case {
        const char* name;
        float angle;
        bool across;
        COLORREF first, last; // the first and last pixel along the bands
    } cases[] = {
        {"angle 0: left to right", 0.0f, true, 0x0000FF, 0xFF0000},
        {"angle 0.25: top to bottom, swapped", 0.25f, false, 0xFF0000, 0x0000FF},
        {"angle 0.5: left to right, swapped", 0.5f, true, 0xFF0000, 0x0000FF},
        {"angle 0.75: top to bottom", 0.75f, false, 0x0000FF, 0xFF0000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IFillImage> fill = NewFill();
        fill->put_FillType(1);
        fill->put_Angle(c.angle);
        fill->SetColors(0x0000FF, 0xFF0000); // red to blue
        const QImage picture = DrawItem(fill.As<IImage>().Get(), 0, 300, 300);
        // Both ends are read on the middle line of the picture, along x when the bands follow each
        // other from left to right and along y otherwise.
        const QRgb lastPixel = c.across ? At(picture, 299, 150) : At(picture, 150, 299);
        const QRgb firstPixel = c.across ? At(picture, 0, 150) : At(picture, 150, 0);
        // Pixels are 0xRRGGBB, colours 0xBBGGRR.
        auto asPixel = [](COLORREF colour) {
            return QRgb((GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour));
        };
        EXPECT_EQ(lastPixel, asPixel(c.last));
        // The start colour itself is never painted: the first band is one step on.
        EXPECT_NE(firstPixel, asPixel(c.first));
        // Red falls as blue rises, so their sum stays near 255 along the whole run; five levels
        // are left for rounding.
        EXPECT_GE(qRed(firstPixel) + qBlue(firstPixel), 250);
    }
}

TEST(Fill, ANarrowFountainHasAsManyBandsAsColourSteps)
{
    ComPtr<IFillImage> fill = NewFill();
    fill->put_FillType(1);
    fill->put_Angle(0.0f);
    fill->SetColors(0x000000, 0xFF0000);
    const QImage picture = DrawItem(fill.As<IImage>().Get(), 0, 10, 4);
    // Band i of 255 spans 10 × (i − 1) / 255 to 10 × i / 255, rounded: most are empty, pixel 0
    // carries band 13 and pixel 9 band 243; the bands after it (to the end colour) are empty.
    EXPECT_EQ(At(picture, 0, 1), 13u);
    EXPECT_EQ(At(picture, 9, 1), 243u);
}

TEST(Fill, AFrameOutsideTheDeviceRectangleDrawsNothing)
{
    ComPtr<IFillImage> fill = NewFill();
    // The frame starts at 30 on a device 20 pixels wide and high, so a fill that is opaque by
    // default must leave the white ground alone.
    EXPECT_TRUE(AllIs(DrawItem(fill.As<IImage>().Get(), 0, 20, 20, 0xFFFFFF, RECT{30, 30, 40, 40}), 0xFFFFFF));
}

} // namespace
