// The composite blocks area image: its placeholder, its darkening and its stream.
#include "tests/imagelib/imagelibtestutil.h"

#include "platform/gdi/gdi.h"
#include "tests/zorimage/compositetestutil.h"

using namespace imagelibtest;
using zitest::Canvas;

namespace {

// Draws a fresh area whose frame covers the whole canvas in device units. A frame is given by its
// centre, hence w / 2 and h / 2. The ground shows through the darkening, so its colour decides the
// expected pixels. The result is a deep copy, independent of the canvas that goes away on return.
QImage DrawArea(LONG flags, int w = 60, int h = 40, QRgb ground = 0xFFFFFF)
{
    auto item = NewArea();
    Canvas canvas(w, h);
    canvas.picture.fill(ground);
    const TZorRenderContext context = MakeRenderContext(Raw0, 0, 0, w, h, RECT{0, 0, w, h});
    const TZorFrame frame{Raw0, w / 2.0, h / 2.0, double(w), double(h), 0};
    EXPECT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, flags), S_OK);
    return canvas.picture.copy();
}

TEST(BlocksArea, DarkeningMapsBytesThroughItsCurve)
{
    const BYTE* table = CZorCompositeBlocksAreaImage::DarkeningTable();
    // The ends and one middle value of the curve. White becomes 254 and not 255, which lets the
    // drawing tests below tell a darkened white ground (FEFEFE) from an untouched one.
    struct Case {
        int in, out;
    } cases[] = {{0, 0}, {128, 95}, {255, 254}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(table[c.in], c.out);
    }
}

TEST(BlocksArea, OutsideDesignWorkNothingIsPainted)
{
    // With no flag set the draw still reports S_OK, which DrawArea checks, but leaves each pixel
    // of the ground as it was. The mask drops the top byte, which holds no colour.
    const QImage picture = DrawArea(0);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_EQ(picture.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
}

TEST(BlocksArea, FlagFourPaintsTheDarkenedAreaAndItsOutlineOnly)
{
    const QImage picture = DrawArea(4);
    // Opposite corners of the 60 x 40 picture lie on the outline; one pixel further in, the
    // darkened ground starts. The outline is thus one pixel wide and runs inside the frame.
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(picture.pixel(59, 39) & 0xFFFFFF, 0x808080u);
    EXPECT_EQ(picture.pixel(30, 20) & 0xFFFFFF, 0xFEFEFEu); // white darkened, no label box
    EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, 0xFEFEFEu);
}

TEST(BlocksArea, FlagTwoAddsTheLabelBoxInTheMiddle)
{
    // At 200 pixels the label leaves room on both sides. The ground is 808080, the outline's own
    // colour, so this test looks at no outline pixel.
    const QImage picture = DrawArea(2, 200, 60, 0x808080);
    EXPECT_EQ(picture.pixel(1, 1) & 0xFFFFFF, 0x5F5F5Fu); // 128 darkened to 95
    // The label's box is light grey around the text, centred.
    int light = 0;
    for (int x = 0; x < 200; ++x)
        if ((picture.pixel(x, 30) & 0xFFFFFF) == 0xF0F0F0u)
            ++light;
    // A loose lower limit, since the number of light pixels in the row depends on how the text is
    // rendered.
    EXPECT_GT(light, 10);
    // Near the left edge of the same row the ground is merely darkened: the box does not span the
    // frame.
    EXPECT_EQ(picture.pixel(2, 30) & 0xFFFFFF, 0x5F5F5Fu);
}

TEST(BlocksArea, ANarrowFrameShrinksTheLabelBoxAndEllipsisesTheText)
{
    // 30 pixels: the label is wider, so the box is 30 less half a dialog unit (4) wide, centred.
    const int w = 30, h = 40;
    const QImage picture = DrawArea(2, w, h);
    auto at = [&](int x, int y) { return picture.pixel(x, y) & 0xFFFFFF; };
    const int mid = h / 2;
    EXPECT_EQ(at(1, mid), 0xFEFEFEu);
    // The box is 30 - 4 = 26 pixels wide, which leaves 2 on each side: it covers the columns 2 to
    // 27, and the columns 1 and 28 still show the darkened ground.
    EXPECT_EQ(at(2, mid), 0x808080u); // the box's left edge
    EXPECT_EQ(at(27, mid), 0x808080u); // its right edge: 26 wide
    EXPECT_EQ(at(28, mid), 0xFEFEFEu);
    // The text inside the box ends in dots: its last ink sits on the baseline only.
    int top = h, bottom = -1, right = -1;
    // Finds the extent of the text. The limit of 110 lies below the grey of the edges (128) and of
    // the box (240), so just the darker text counts as ink.
    for (int y = 0; y < h; ++y)
        for (int x = 3; x < 27; ++x)
            if (qGray(picture.pixel(x, y)) < 110) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "no text in the box";
    EXPECT_GT(bottom - top, 6) << "letters reach well above the baseline";
    int tailTop = h;
    // Takes the topmost ink in the last seven columns of the text. A letter there would rise far
    // above the baseline, while dots stay within three rows of the lowest ink.
    for (int y = 0; y < h; ++y)
        for (int x = right - 6; x <= right; ++x)
            if (qGray(picture.pixel(x, y)) < 110)
                tailTop = std::min(tailTop, y);
    EXPECT_GE(tailTop, bottom - 3) << "the text's end is an ellipsis";
}

TEST(BlocksArea, ItsStreamIsTheHeaderAndNothingMore)
{
    auto item = NewArea();
    const QByteArray bytes = Saved(item->AsUnknown());
    // The sum is 88 bytes. The first two are the version and the next 16 the object id; an area
    // image adds no record of its own behind this header.
    EXPECT_EQ(bytes.size(), 2 + 16 + 4 + 4 + 2 + 4 + 3 * 10 + 2 + 4 + 2 * 10);
    EXPECT_EQ(bytes.left(2).toHex(), QByteArray("0002"));
    auto loaded = NewArea();
    EXPECT_EQ(LoadInto(loaded->AsUnknown(), bytes), S_OK);
    // The loaded item must reproduce the whole header, the object id included.
    EXPECT_EQ(Saved(loaded->AsUnknown()), bytes);
    CLSID clsid{};
    EXPECT_EQ(static_cast<IImagePersistStream*>(item.Get())->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, imagelib::CLSID_CompositeBlocksAreaImage);
}

TEST(BlocksArea, ParsingAddsOneItemForItOnce)
{
    RegisterEngineClasses();
    auto item = NewArea();
    ComPtr<IImageParseItems> items = imagelib::CreateParseItems();
    // Four by two inches on 400 x 200 pixels make 100 pixels to the inch. The frame's centre (2,
    // 1) thus lands at (200, 100), and its size of 2 x 1 inches becomes 200 x 100.
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 4, 2, RECT{0, 0, 400, 200});
    const TZorFrame frame{Inches, 2, 1, 2, 1, 0};
    ASSERT_EQ(item->Parse(items.Get(), nullptr, &context, &frame, nullptr, 0), S_OK);
    // The same parse with flag 2 succeeds too but adds nothing, so the collection still holds one
    // item.
    ASSERT_EQ(item->Parse(items.Get(), nullptr, &context, &frame, nullptr, 2), S_OK);
    // A parse without a collection builds the item and keeps it nowhere.
    EXPECT_EQ(item->Parse(nullptr, nullptr, &context, &frame, nullptr, 0), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    ASSERT_EQ(count, 1);
    VARIANT index;
    VariantInit(&index);
    // The collection is indexed from zero through a VARIANT, here a VT_I4.
    index.vt = VT_I4;
    index.lVal = 0;
    ComPtr<IUnknown> entry;
    items->Item(index, entry.ReleaseAndGetAddressOf());
    ComPtr<IImageParseItem> parsed = entry.As<IImageParseItem>();
    ComPtr<IImage> image;
    parsed->get_Image(image.ReleaseAndGetAddressOf());
    EXPECT_TRUE(image.As<imagelib::ICompositeBlocksAreaImage>());
    TZorPosition position;
    parsed->get_DevicePosition(&position);
    EXPECT_EQ(position.units, Raw0);
    EXPECT_DOUBLE_EQ(position.x, 200);
    EXPECT_DOUBLE_EQ(position.y, 100);
    TZorFrame device;
    parsed->get_DeviceFrame(&device);
    EXPECT_DOUBLE_EQ(device.width, 200);
    EXPECT_DOUBLE_EQ(device.height, 100);
    EXPECT_DOUBLE_EQ(device.cx, 200);
    EXPECT_EQ(device.units, Raw0);
    TZorFrame given;
    parsed->get_Frame(&given);
    // The frame itself is kept as it was given, in inches; the converted one is stored beside it.
    // Comparing memory covers all its fields at once.
    EXPECT_EQ(std::memcmp(&given, &frame, sizeof frame), 0);
    // Both parse frames are the default one: kind 0 comes through the device conversion unchanged.
    const TZorClip defaults;
    // Both start from a clip that differs from the default, so a getter that left its output alone
    // would be noticed.
    TZorClip parseFrame = ClipOfFrame(frame), deviceParseFrame = ClipOfFrame(frame);
    parsed->get_ParseFrame(&parseFrame);
    parsed->get_DeviceParseFrame(&deviceParseFrame);
    EXPECT_EQ(std::memcmp(&parseFrame, &defaults, sizeof defaults), 0);
    EXPECT_EQ(std::memcmp(&deviceParseFrame, &defaults, sizeof defaults), 0);
    EXPECT_EQ(defaults.frame.units, Parent);
    EXPECT_EQ(defaults.frame.width, 1);
    // A clip given to the parse does not become the item's parse frame.
    ComPtr<IImageParseItems> clipped = imagelib::CreateParseItems();
    // One inch square inside the two-inch frame, and therefore different from the default in units
    // and size.
    const TZorClip clip = ClipOfFrame(TZorFrame{Inches, 2, 1, 1, 1, 0});
    ASSERT_EQ(item->Parse(clipped.Get(), nullptr, &context, &frame, &clip, 0), S_OK);
    clipped->Item(index, entry.ReleaseAndGetAddressOf());
    parsed = entry.As<IImageParseItem>();
    parsed->get_ParseFrame(&parseFrame);
    parsed->get_DeviceParseFrame(&deviceParseFrame);
    EXPECT_EQ(std::memcmp(&parseFrame, &defaults, sizeof defaults), 0);
    EXPECT_EQ(std::memcmp(&deviceParseFrame, &defaults, sizeof defaults), 0);
}

} // namespace
