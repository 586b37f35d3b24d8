// The composition objects: activation, stored forms, drawing, parsing and values.
#include "tests/support/testenv.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/bitmapimage.h"
#include "zorimage/compositeimage.h"
#include "zorimage/itemclasses.h"
#include "zorimage/labeledimage.h"
#include "zorimage/parseitems.h"
#include "zorimage/textimage.h"

#include "platform/com/bstr.h"
#include "platform/com/enumstring.h"
#include "platform/com/errorinfo.h"

#include <QFile>

#include <cmath>
#include <functional>
#include <initializer_list>

using namespace zitest;
using namespace zorImage;

namespace {

// These colours carry no alpha byte, so pixels read from a picture must be masked with 0xFFFFFF
// before they are compared, as At and BoundsOf do.
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00, kWhite = 0xFFFFFF;

// A page of 4 by 2 inches with three children, from the bottom: the turned one over x 0.75 to
// 1.25, green over x 2 to 3, blue over x 2.5 to 3.5. Green and blue overlap between 2.5 and 3,
// which is where the tests look for the drawing order. Tests rely on these numbers and on the
// indexes 0, 1 and 2.
struct Scene {
    ComPtr<ICompositeImage2> page = Page(4, 2);
    ComPtr<IImage> turned, green, blue;
    Scene()
    {
        // Left half red, right half yellow, turned a quarter: the right half ends on top.
        QImage halves(20, 10, QImage::Format_RGB888);
        // The two halves differ so that the direction of the turn can be seen; one plain colour
        // would show only the shape of the frame.
        halves.fill(kRed);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x)
                halves.setPixel(x, y, kYellow);
        turned = BitmapElement(BitmapOf(halves).Get());
        green = BitmapElement(Solid(8, 8, kGreen).Get());
        blue = BitmapElement(Solid(8, 8, kBlue).Get());
        // Inch takes centre x, centre y, width, height and a rotation in whole turns, so 0.25 is a
        // quarter turn. The first frame is 1.5 wide and 0.5 high before the turn, and 0.5 wide and
        // 1.5 high after it.
        const TZorFrame a = Inch(1, 1, 1.5, 0.5, 0.25), b = Inch(2.5, 1, 1, 1), c = Inch(3, 1, 1, 1);
        const TZorPlacement whole;
        // The order of the Add calls is the drawing order: the first child lies at the bottom and
        // has index 0.
        EXPECT_EQ(page->Add(Empty(), 0, &a, &whole, turned.Get()), S_OK);
        EXPECT_EQ(page->Add(Empty(), 0, &b, &whole, green.Get()), S_OK);
        EXPECT_EQ(page->Add(Empty(), 0, &c, &whole, blue.Get()), S_OK);
    }
    // The raw pointer holds no reference of its own; it stays good only while the scene keeps its
    // page.
    IImage* Image() const { return page.As<IImage>().Get(); }
};

QRgb At(const QImage& picture, double xInch, double yInch, double dpi)
{
    // Inches become pixels by cutting off the fraction: x = 2.25 at 72 dots per inch is column
    // 162. The point must lie inside the picture.
    return picture.pixel(int(xInch * dpi), int(yInch * dpi)) & 0xFFFFFF;
}

QRect BoundsOf(const QImage& picture, std::function<bool(QRgb)> match)
{
    // The rectangle starts empty and grows by one matching pixel at a time. Without a match it
    // stays equal to QRect(), which the barcode test uses to say that nothing was drawn.
    QRect r;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (match(picture.pixel(x, y) & 0xFFFFFF))
                r |= QRect(x, y, 1, 1);
    return r;
}

} // namespace

TEST(EngineComposition, EveryClassIsCreatedAsTheProgramCreatesIt)
{
    // One class may fill several rows, because each row asks a new object for a different
    // interface.
    struct Case {
        const char* name;
        const CLSID& clsid;
        const IID& iid;
    } cases[] = {
        {"CompositeImage", CLSID_CompositeImage, IID_ICompositeImage2},
        {"CompositeImage as an image", CLSID_CompositeImage, IID_IImage3},
        {"BitmapImage", CLSID_BitmapImage, IID_IBitmapImage},
        {"BitmapImage mask", CLSID_BitmapImage, IID_IImageMask},
        {"BitmapImage placement", CLSID_BitmapImage, IID_IBitmapImagePlacement},
        {"HolderImage", CLSID_HolderImage, IID_IHolderImage},
        {"HolderImage persistence", CLSID_HolderImage, IID_IImagePersistStream},
        {"LabeledImage", CLSID_LabeledImage, IID_ILabeledImage},
        {"LabeledImage as a hole", CLSID_LabeledImage, IID_IHolderImage},
        {"PageImage", CLSID_PageImage, IID_IPageImage},
        {"PageImage as a hole", CLSID_PageImage, IID_IHolderImage},
        {"ImageParseItems", CLSID_ImageParseItems, IID_IImageParseItems},
        {"ImageParseItem", CLSID_ImageParseItem, IID_IImageParseItem},
    };
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> unknown;
        // The interface wanted is not asked for at creation: the object is made for IUnknown, run,
        // and only then queried, the same order as in NewBitmap.
        ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
        EXPECT_EQ(OleRun(unknown.Get()), S_OK);
        // The interface is known only by its IID at run time, so the answer goes into a plain
        // pointer and not into a typed ComPtr.
        void* answered = nullptr;
        EXPECT_EQ(unknown->QueryInterface(c.iid, &answered), S_OK);
        // A successful query added a reference. Any COM interface starts with the IUnknown
        // methods, so the pointer can be released through that type.
        if (answered)
            static_cast<IUnknown*>(answered)->Release();
    }
}

TEST(EngineComposition, NewItemStartsWithTheBaseDefaults)
{
    auto image = Create<IImage3>(CLSID_BitmapImage);
    TZorFrameSize size;
    TZorPosition position;
    LONG mode = 0;
    ASSERT_EQ(image->get_Frame(&size), S_OK);
    ASSERT_EQ(image->get_Position(&position), S_OK);
    ASSERT_EQ(image->get_Mode(&mode), S_OK);
    // In Parent units a width of 1.0 is the full width of the parent and 0.5 is its middle.
    EXPECT_EQ(size.units, Parent);
    EXPECT_EQ(size.width, 1.0);
    EXPECT_EQ(position.x, 0.5);
    EXPECT_EQ(mode, 2);
    // S_FALSE is how IsDirty says that nothing has changed since the object was made.
    EXPECT_EQ(image.As<IImagePersistStream>()->IsDirty(), S_FALSE);
    GUID a{}, b{};
    image->get_Id(&a);
    // Two new items must not share an id. The ids are also stored with the items, as the save and
    // load test shows.
    Create<IImage>(CLSID_BitmapImage)->get_Id(&b);
    EXPECT_NE(a, b);
}

TEST(EngineComposition, DrawsRotatedBitmapsInZOrderAndScalesExactlyWithTheResolution)
{
    Scene scene;
    // At 72 and at 300 dots per inch all the frame edges of the scene fall on whole pixels (0.75
    // inch is 54 and 225), which is what allows the exact rectangles below.
    for (double dpi : {72.0, 300.0}) {
        SCOPED_TRACE(dpi);
        const QImage picture = DrawAt(scene.Image(), dpi);
        ASSERT_EQ(picture.width(), int(4 * dpi));
        EXPECT_EQ(At(picture, 1.0, 0.4, dpi), kYellow); // the turned frame's top: its right half
        EXPECT_EQ(At(picture, 1.0, 1.6, dpi), kRed);
        // Unturned, the frame would reach from x 0.25 to 1.75 and cover this point. White here
        // shows that the frame itself was turned and not just the picture in it.
        EXPECT_EQ(At(picture, 1.4, 1.0, dpi), kWhite); // inside the unturned frame only
        EXPECT_EQ(At(picture, 2.25, 1.0, dpi), kGreen);
        EXPECT_EQ(At(picture, 2.75, 1.0, dpi), kBlue); // the later child lies on top
        // The turned child covers exactly its quarter-turned frame at either resolution.
        const QRect turned = BoundsOf(picture, [](QRgb c) { return c == kRed || c == kYellow; });
        // The right and bottom of a QRect belong to it, hence the - 1. At 72 dots per inch the
        // corners are (54, 18) and (89, 125).
        EXPECT_EQ(turned, QRect(QPoint(int(0.75 * dpi), int(0.25 * dpi)), QPoint(int(1.25 * dpi) - 1, int(1.75 * dpi) - 1)));
        const QRect blue = BoundsOf(picture, [](QRgb c) { return c == kBlue; });
        // Nothing lies above the blue child, so its whole frame is visible: (180, 36) to (251,
        // 107) at 72 dots per inch.
        EXPECT_EQ(blue, QRect(QPoint(int(2.5 * dpi), int(0.5 * dpi)), QPoint(int(3.5 * dpi) - 1, int(1.5 * dpi) - 1)));
    }
    VARIANT top;
    VariantInit(&top);
    // A VARIANT holding an object pointer names the child by itself instead of by index. The
    // pointer is only lent, so the VARIANT is not cleared afterwards.
    top.vt = VT_UNKNOWN;
    top.punkVal = scene.blue.Get();
    ASSERT_EQ(scene.page->MoveToBottom(top), S_OK);
    // The point lies in the overlap of the two squares, so it turns green once blue is at the
    // bottom.
    EXPECT_EQ(At(DrawAt(scene.Image(), 72), 2.75, 1.0, 72), kGreen);
}

TEST(EngineComposition, AnUnencodableBarcodeLeavesTheRestOfThePageDrawn)
{
    // Designs hold field names such as "@ID" in a Code 39 barcode until a page fills them in.
    ComPtr<ICompositeImage2> page = Page(4, 2);
    ComPtr<IBarcodeImage> code = Create<IBarcodeImage>(CLSID_BarcodeImage);
    ASSERT_EQ(code->put_Type(Code39), S_OK);
    // The temporary BStr lives until the end of the whole statement, long enough for the call that
    // reads its text.
    ASSERT_EQ(code->put_Text(BStr(QStringLiteral("@ID")).Get()), S_OK);
    ComPtr<IImage> green = BitmapElement(Solid(8, 8, kGreen).Get());
    // The barcode's frame ends at x 1.75 and the green one starts at 2.5, so the two cannot hide
    // each other and any pixel of a bar would be visible.
    const TZorFrame under = Inch(1, 1, 1.5, 1), over = Inch(3, 1, 1, 1);
    const TZorPlacement whole;
    ASSERT_EQ(page->Add(Empty(), 0, &under, &whole, code.As<IImage>().Get()), S_OK);
    ASSERT_EQ(page->Add(Empty(), 0, &over, &whole, green.Get()), S_OK);
    // Clears what an earlier call may have left, so that the error object found after the drawing
    // comes from the drawing.
    SetErrorInfo(0, nullptr);
    const QImage picture = DrawAt(page.As<IImage>().Get(), 72);
    EXPECT_EQ(At(picture, 3.0, 1.0, 72), kGreen) << "the bitmap above the barcode is drawn";
    // A pixel that is neither background nor green would belong to a bar; with none of them the
    // bounds stay empty.
    EXPECT_EQ(BoundsOf(picture, [](QRgb c) { return c != kWhite && c != kGreen; }), QRect()) << "no bars";
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK) << "the reason stays available";
    BSTR description = nullptr;
    info->GetDescription(&description);
    // The text of the barcode has to appear in the message, so that a user can tell which item
    // failed.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(description)).contains(QStringLiteral("@ID")));
    // GetDescription returns a string that the caller owns and must free.
    SysFreeString(description);
}

TEST(EngineComposition, PlacementClipsTheChild)
{
    Scene scene;
    TZorPlacement leftQuarter;
    leftQuarter.kind = 1;
    // Fractions of the child's frame, counted from its centre: centre -0.375 and width 0.25 reach
    // from -0.5 to -0.25, the left quarter. For the green frame from 2 to 3 inches that is 2 to
    // 2.25.
    leftQuarter.frame = TZorFrame{Parent, -0.375, 0, 0.25, 1, 0};
    ASSERT_EQ(scene.page->put_ItemPlacement(Index(1), &leftQuarter), S_OK);
    const QImage picture = DrawAt(scene.Image(), 100);
    EXPECT_EQ(At(picture, 2.1, 1.0, 100), kGreen);
    // Still inside the green frame but outside its clip, so the page shows through.
    EXPECT_EQ(At(picture, 2.4, 1.0, 100), kWhite);
    // The blue child has a placement of its own and stays whole.
    EXPECT_EQ(At(picture, 2.75, 1.0, 100), kBlue);
}

TEST(EngineComposition, MovingAChildThroughItsDescriptorMovesItsClip)
{
    // As a stored tweak is applied: the frame moves, and a one-frame placement not in fractions
    // of the frame gets the same frame through the descriptor.
    Scene scene;
    TZorPlacement own;
    own.kind = 1;
    // The clip starts out the same as the green child's frame, but in inches on the page, so it
    // does not follow the frame by itself.
    own.frame = Inch(2.5, 1, 1, 1);
    ASSERT_EQ(scene.page->put_ItemPlacement(Index(1), &own), S_OK);
    const TZorFrame moved = Inch(1, 1.5, 1, 1);
    ASSERT_EQ(scene.page->put_ItemFrame(Index(1), &moved), S_OK);
    TZorPlacement descriptor;
    ASSERT_EQ(scene.page->get_ItemDescriptor(Index(1), &descriptor), S_OK);
    ASSERT_EQ(descriptor.kind, 1);
    ASSERT_NE(descriptor.frame.units, 2);
    // Moving the frame has left the clip at its old centre, 2.5.
    EXPECT_EQ(descriptor.frame.cx, 2.5);
    // Without this step the child would sit at x 0.5 to 1.5 while its clip still covered 2 to 3,
    // and nothing of it would be drawn.
    descriptor.frame = moved;
    ASSERT_EQ(scene.page->put_ItemDescriptor(Index(1), &descriptor), S_OK);
    const QImage picture = DrawAt(scene.Image(), 100);
    // The frame now covers x 0.5 to 1.5 and y 1 to 2. The points lie near its left and right
    // edges, at a height the turned child, which ends at 1.75, does not reach.
    EXPECT_EQ(At(picture, 0.6, 1.9, 100), kGreen);
    EXPECT_EQ(At(picture, 1.4, 1.9, 100), kGreen);
    EXPECT_EQ(At(picture, 2.25, 1.5, 100), kWhite);
}

TEST(EngineComposition, BandsDrawWhatOneBandDraws)
{
    Scene scene;
    // This flag draws the page in one piece whatever the band budget, which gives the picture to
    // compare with.
    const QImage whole = DrawAt(scene.Image(), 150, kDrawOneBand);
    SetBandBudget(4000); // about thirty bands for the page
    const QImage banded = DrawAt(scene.Image(), 150);
    // The budget is shared by the whole process, so it is set back to 0 before the result is
    // judged, and later tests do not draw with this small one.
    SetBandBudget(0);
    EXPECT_TRUE(SamePixels(whole, banded));
}

namespace {

// Plays the program's part for a holder: it puts the bitmap into the element when an image is
// asked for and takes it out when the image is released, counting both.
class AccessSink final : public ComObject<IImageAccessEvents> {
public:
    AccessSink(IBitmapImage* element, IBitmap* bitmap) : m_element(element), m_bitmap(bitmap) {}
    LONG ImageNeeded(IUnknown*) override
    {
        ++needed;
        // This runs while the holder is being drawn, so the element changes between the start of
        // the drawing and its own turn.
        m_element->put_Bitmap(m_bitmap.Get());
        return -1;
    }
    void ImageReleased(IUnknown*) override
    {
        ++released;
        m_element->put_Bitmap(nullptr);
    }
    LONG CanAccess(IUnknown*) override { return -1; }
    void AccessChanged(IUnknown*) override {}
    // The full image requests go to the same two methods, so the counts hold whichever pair the
    // engine calls.
    LONG FullImageNeeded(IUnknown* holder) override { return ImageNeeded(holder); }
    void FullImageReleased(IUnknown* holder) override { ImageReleased(holder); }
    int needed = 0, released = 0;

private:
    // References of its own keep the element and the bitmap alive as long as the sink is
    // connected, even if the test lets go of them.
    ComPtr<IBitmapImage> m_element;
    ComPtr<IBitmap> m_bitmap;
};

} // namespace

TEST(EngineComposition, HolderLoadsItsPictureWhenDrawingNeedsIt)
{
    auto page = Page(2, 2);
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    // The element starts without a bitmap, so blue pixels in the result can only come from the
    // sink.
    auto element = Create<IBitmapImage>(CLSID_BitmapImage);
    ASSERT_EQ(holder->put_Image(element.As<IImage>().Get()), S_OK);
    const TZorFrame frame = Inch(1, 1, 1, 1);
    const TZorPlacement whole;
    ASSERT_EQ(page->Add(Empty(), 0, &frame, &whole, holder.As<IImage>().Get()), S_OK);

    auto sink = MakeCom<AccessSink>(element.Get(), Solid(4, 4, kBlue).Get());
    ComPtr<IConnectionPoint> point;
    // The holder is the source of these events, not the element in it; the connection point is
    // chosen by the interface of the events.
    ASSERT_EQ(holder.As<IConnectionPointContainer>()->FindConnectionPoint(IID_IImageAccessEvents, point.ReleaseAndGetAddressOf()), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(point->Advise(static_cast<IImageAccessEvents*>(sink.Get()), &cookie), S_OK);

    EXPECT_EQ(sink->needed, 0); // nothing is loaded before drawing
    const QImage picture = DrawAt(page.As<IImage>().Get(), 50);
    EXPECT_EQ(At(picture, 1, 1, 50), kBlue);
    EXPECT_EQ(At(picture, 0.25, 0.25, 50), kWhite);
    // One drawing makes exactly one request and one release; an unpaired request would leave the
    // picture in memory.
    EXPECT_EQ(sink->needed, 1);
    EXPECT_EQ(sink->released, 1);
    ComPtr<IBitmap> left;
    // The sink's release puts a null bitmap, so the element must answer an empty pointer.
    element->get_Bitmap(left.ReleaseAndGetAddressOf());
    EXPECT_FALSE(left); // dropped again once drawn
    // The cookie from Advise ends the connection before the sink and the holder go away.
    EXPECT_EQ(point->Unadvise(cookie), S_OK);
}

TEST(EngineComposition, ParseItemsListTheItemsInZOrderWithTheirFrames)
{
    Scene scene;
    auto items = Create<IImageParseItems>(CLSID_ImageParseItems);
    const TZorFrameSize size{Inches, 4, 2, 0};
    // The context carries the resolution: at 100 dots per inch the device frames below are the
    // inch frames times 100.
    const TZorRenderContext context = PageRenderContext(size, 100);
    const TZorFrame frame = PageFrame(size);
    ASSERT_EQ(scene.Image()->Parse(items.Get(), nullptr, &context, &frame, nullptr, 1), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    ASSERT_EQ(count, 4);
    // The page comes first, then its children from the bottom to the top.
    const IImage* expected[] = {scene.Image(), scene.turned.Get(), scene.green.Get(), scene.blue.Get()};
    // The expected frames are those the children were added with, in inches on the page; the first
    // is the frame passed to Parse.
    const TZorFrame frames[] = {frame, Inch(1, 1, 1.5, 0.5, 0.25), Inch(2.5, 1, 1, 1), Inch(3, 1, 1, 1)};
    ComPtr<IImageParseItem> root;
    for (LONG i = 0; i < count; ++i) {
        SCOPED_TRACE(i);
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(items->Item(Index(i), unknown.ReleaseAndGetAddressOf()), S_OK);
        auto item = unknown.As<IImageParseItem>();
        ComPtr<IImage> image;
        ComPtr<IImageParseItem> parent;
        item->get_Image(image.ReleaseAndGetAddressOf());
        item->get_Parent(parent.ReleaseAndGetAddressOf());
        EXPECT_EQ(image.Get(), expected[i]);
        // The first item is kept, because it must be the parent of the three that follow, while it
        // has no parent itself.
        if (i == 0)
            root = item;
        EXPECT_EQ(parent.Get(), i == 0 ? nullptr : root.Get());
        TZorFrame f, device;
        item->get_Frame(&f);
        item->get_DeviceFrame(&device);
        EXPECT_NEAR(f.cx, frames[i].cx, 1e-9);
        EXPECT_NEAR(f.width, frames[i].width, 1e-9);
        EXPECT_EQ(f.rotation, frames[i].rotation);
        // Worked for the green child: centre 2.5 inches gives 250, height 1 inch gives 100. The
        // tolerance allows for rounding in the conversion.
        EXPECT_NEAR(device.cx, frames[i].cx * 100, 1e-6);
        EXPECT_NEAR(device.height, frames[i].height * 100, 1e-6);
        EXPECT_EQ(device.units, Raw0);
    }
    // The valid indexes run from 0 to 3, so 4 is the first one past the end.
    VARIANT past = Index(4);
    ComPtr<IUnknown> none;
    EXPECT_EQ(items->Item(past, none.ReleaseAndGetAddressOf()), E_INVALIDARG);
}

// Flag 2: an item the collection already holds is not added again, nor are its children.
TEST(EngineComposition, ParseFlagTwoAddsEachItemOnce)
{
    const TZorFrameSize size{Inches, 4, 2, 0};
    const TZorRenderContext context = PageRenderContext(size, 100);
    const TZorFrame frame = PageFrame(size);
    // The same bitmap element twice on a page, and a group of its own that holds it too.
    ComPtr<IImage> shared = BitmapElement(Solid(4, 4, kRed).Get());
    // The group holds the bitmap too, so one element can be reached by four ways from the page:
    // twice directly and once through each use of the group.
    auto group = Page(2, 2);
    const TZorFrame a = Inch(1, 1, 1, 1), b = Inch(3, 1, 1, 1);
    const TZorFrame whole = Inch(1, 1, 2, 2);
    group->Add(Empty(), 0, &a, nullptr, shared.Get());
    auto page = Page(4, 2);
    page->Add(Empty(), 0, &a, nullptr, shared.Get());
    page->Add(Empty(), 0, &b, nullptr, shared.Get());
    page->Add(Empty(), 0, &whole, nullptr, group.As<IImage>().Get());
    page->Add(Empty(), 0, &whole, nullptr, group.As<IImage>().Get());
    // Without the flag a parse adds the page, the bitmap twice, and the group with its bitmap
    // twice: 1 + 2 + 4 = 7, and 14 after a second run. With the flag only the page, the bitmap and
    // the group remain, and a second run adds nothing.
    const struct {
        const char* name;
        LONG flags;
        int first, again; // counts after one parse and after a second into the same collection
    } cases[] = {
        {"every item each time", 1, 7, 14},
        {"each item once", 1 | kParseOnce, 3, 3},
        {"each item once, with other flags", 0x1001 | kParseOnce, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Items add up in a collection, so each case needs a new one.
        auto items = Create<IImageParseItems>(CLSID_ImageParseItems);
        ASSERT_EQ(page.As<IImage>()->Parse(items.Get(), nullptr, &context, &frame, nullptr, c.flags), S_OK);
        LONG count = 0;
        items->get_Count(&count);
        EXPECT_EQ(count, c.first);
        // The second parse goes into the same collection on purpose: what is already there must be
        // recognised across calls, the page itself included.
        ASSERT_EQ(page.As<IImage>()->Parse(items.Get(), nullptr, &context, &frame, nullptr, c.flags), S_OK);
        items->get_Count(&count);
        EXPECT_EQ(count, c.again);
        if (c.flags & kParseOnce) {
            // The page, the bitmap where it is first met (its first frame), then the group.
            const IImage* expected[] = {page.As<IImage>().Get(), shared.Get(), group.As<IImage>().Get()};
            for (LONG i = 0; i < 3; ++i) {
                ComPtr<IUnknown> unknown;
                ASSERT_EQ(items->Item(Index(i), unknown.ReleaseAndGetAddressOf()), S_OK);
                ComPtr<IImage> image;
                unknown.As<IImageParseItem>()->get_Image(image.ReleaseAndGetAddressOf());
                EXPECT_EQ(image.Get(), expected[i]) << "item " << i;
                if (i == 1) {
                    TZorFrame f;
                    unknown.As<IImageParseItem>()->get_Frame(&f);
                    // The bitmap is first met at frame a with centre 1, so the later use at centre
                    // 3 must not replace it.
                    EXPECT_NEAR(f.cx, 1, 1e-9);
                }
            }
        }
    }
}

TEST(EngineComposition, ValuesSetThroughTheItemInterfacesReadBack)
{
    auto page = Page(4, 2);
    auto child = BitmapElement(Solid(2, 2, kRed).Get());
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_INT;
    // The key 7 matches no index, so a read through Index(0) that succeeds shows that numbers are
    // taken as positions.
    key.intVal = 7;
    const TZorFrame frame = Inch(1, 1, 1, 1);
    TZorPlacement placement = Whole();
    placement.frame = frame;
    ASSERT_EQ(page->Add(key, 0, &frame, &placement, child.Get()), S_OK);

    // The new frame differs from the old one in each of its five numbers, so a field left behind
    // would be noticed.
    const TZorFrame moved = Inch(2, 1.5, 0.5, 0.25, 0.125);
    ASSERT_EQ(page->put_ItemFrame(Index(0), &moved), S_OK);
    TZorFrame readFrame;
    ASSERT_EQ(page->get_ItemFrame(Index(0), &readFrame), S_OK); // a number is an index, whatever the key
    EXPECT_EQ(readFrame.cy, 1.5);
    EXPECT_EQ(readFrame.rotation, 0.125);

    TZorPlacement readPlacement;
    ASSERT_EQ(page->get_ItemPlacement(Index(0), &readPlacement), S_OK);
    EXPECT_EQ(readPlacement.kind, 1);
    // The placement still has the width it was added with, although the frame is now 0.5 wide: the
    // two are stored apart.
    EXPECT_EQ(readPlacement.frame.width, 1.0);

    BStr name(QStringLiteral("bitmap/0"));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = name.Get();
    // A text put as the value names the child, and get_Item below finds the child by that same
    // text.
    ASSERT_EQ(page->put_Value(Index(0), text), S_OK);
    VARIANT value;
    ASSERT_EQ(page->get_Value(Index(0), &value), S_OK);
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("bitmap/0"));
    // The returned VARIANT owns its string, so it has to be cleared by the caller.
    VariantClear(&value);
    ComPtr<IImage> byName;
    ASSERT_EQ(page->get_Item(text, byName.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(byName.Get(), child.Get());
    VARIANT readKey;
    ASSERT_EQ(page->GetItemKey(Index(0), &readKey), S_OK);
    // Giving the child a name has not replaced its key: it is still the integer 7.
    EXPECT_EQ(readKey.vt, VT_INT);
    EXPECT_EQ(readKey.intVal, 7);

    TZorPlacement written;
    written.kind = 1;
    written.frame = Inch(1, 1, 0.5, 0.5);
    // Descriptor and placement are two views of one record: what is written here must be answered
    // by both getters.
    ASSERT_EQ(page->put_ItemDescriptor(Index(0), &written), S_OK);
    TZorPlacement descriptor, asPlacement;
    ASSERT_EQ(page->get_ItemDescriptor(Index(0), &descriptor), S_OK);
    ASSERT_EQ(page->get_ItemPlacement(Index(0), &asPlacement), S_OK);
    EXPECT_EQ(descriptor.kind, 1);
    EXPECT_EQ(descriptor.frame.units, Inches);
    EXPECT_EQ(descriptor.frame.width, 0.5);
    EXPECT_EQ(asPlacement.frame.cx, 1);

    // This placement belongs to the picture inside the element, its offset and scale, and is
    // separate from the clip that the page keeps for the child.
    auto placementOf = child.As<IBitmapImagePlacement>();
    placementOf->put_OffsetX(0.25);
    placementOf->put_Scale(1.5);
    double x = 0, scale = 0;
    placementOf->get_OffsetX(&x);
    placementOf->get_Scale(&scale);
    EXPECT_EQ(x, 0.25);
    EXPECT_EQ(scale, 1.5);
    // Refused because it is negative; zero is accepted and has its own test.
    EXPECT_EQ(placementOf->put_Scale(-0.5), E_INVALIDARG);

    BStr tagName(QStringLiteral("fill"));
    // Index makes an integer VARIANT, used here just as a number to store; it is read back through
    // lVal.
    ASSERT_EQ(child->put_Tag(tagName.Get(), Index(1)), S_OK);
    VARIANT tag;
    ASSERT_EQ(child->get_Tag(tagName.Get(), &tag), S_OK);
    EXPECT_EQ(tag.lVal, 1);
    ComPtr<IEnumString> tags;
    ASSERT_EQ(child.As<IImage2>()->EnumTags(tags.ReleaseAndGetAddressOf()), S_OK);
    QString first;
    ULONG fetched = 0;
    // This enumerator writes into a QString. With one tag set, asking for one entry has to answer
    // S_OK and that tag's name.
    EXPECT_EQ(tags->Next(1, &first, &fetched), S_OK);
    EXPECT_EQ(first, QStringLiteral("fill"));

    // A clone is a copy of its own.
    ComPtr<IImage> copy;
    ASSERT_EQ(page.As<IImage>()->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    const TZorFrame other = Inch(3, 1, 1, 1);
    // Only the copy's frame moves to x = 3. The original must still answer 2, the value set near
    // the start of the test.
    ASSERT_EQ(copy.As<ICompositeImage>()->put_ItemFrame(Index(0), &other), S_OK);
    page->get_ItemFrame(Index(0), &readFrame);
    EXPECT_EQ(readFrame.cx, 2.0);
}

namespace {

// Counts changes and finished loads apart, so that a test can tell one kind of event from the
// other. Notifications are accepted and not counted.
class ChangeCounter final : public ComObject<IImageEvents> {
public:
    HRESULT OnImageChanged(IImage*) override
    {
        ++changed;
        return S_OK;
    }
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override
    {
        ++loaded;
        return S_OK;
    }
    int changed = 0, loaded = 0;
};

// Connects a sink to the image events of any object that is a connection point container and
// returns the cookie. Callers that drop the cookie leave the connection in place until the source
// itself goes away.
DWORD Advise(IUnknown* source, IUnknown* sink)
{
    ComPtr<IConnectionPointContainer> container;
    source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(container.ReleaseAndGetAddressOf()));
    ComPtr<IConnectionPoint> point;
    EXPECT_EQ(container->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf()), S_OK);
    DWORD cookie = 0;
    EXPECT_EQ(point->Advise(sink, &cookie), S_OK);
    return cookie;
}

} // namespace

TEST(EngineComposition, ChangesReachListenersAndPassUpFromChildren)
{
    Scene scene;
    auto counter = MakeCom<ChangeCounter>();
    Advise(scene.page.Get(), static_cast<IImageEvents*>(counter.Get()));
    BStr name(QStringLiteral("use"));
    // The tag is set on the green child while the counter listens to the page only, so the count
    // of 1 proves that the page passes the change on.
    ASSERT_EQ(scene.green->put_Tag(name.Get(), Index(2)), S_OK);
    EXPECT_EQ(counter->changed, 1);
    const TZorFrame frame = Inch(2, 1, 1, 1);
    ASSERT_EQ(scene.page->put_ItemFrame(Index(1), &frame), S_OK);
    // Changing the frame adds exactly one more, so the page does not report the same change twice.
    EXPECT_EQ(counter->changed, 2);
    const QByteArray stored = Stored(scene.page.Get());
    // The page is loaded with its own stored bytes. Listeners are told once that it was loaded,
    // and get no change event for the parts that the load replaces.
    ASSERT_EQ(LoadInto(scene.page.Get(), stored), S_OK);
    EXPECT_EQ(counter->loaded, 1);
    EXPECT_EQ(counter->changed, 2);
}

TEST(EngineComposition, EveryBitmapElementSetterTellsListeners)
{
    auto element = Create<IBitmapImage>(CLSID_BitmapImage);
    auto placement = element.As<IBitmapImagePlacement>();
    // The four interfaces belong to one object, so one connection to the element sees the calls
    // made through any of them.
    auto sampling = element.As<IBitmapImageSampling>();
    auto overlay = element.As<IBitmapImageOverlay>();
    auto mask = element.As<IImageMask>();
    ASSERT_TRUE(placement && sampling && overlay && mask);
    const ComPtr<IBitmap4> picture = Solid(4, 4, kRed);
    // The setters are kept as functions, which lets one loop check the answer and the count for
    // all of them. They capture the interface pointers by reference and must not outlive this
    // test.
    struct Case {
        const char* name;
        std::function<HRESULT()> set;
    } cases[] = {
        {"OffsetX", [&] { return placement->put_OffsetX(0.1); }},
        {"OffsetY", [&] { return placement->put_OffsetY(0.2); }},
        {"Scale", [&] { return placement->put_Scale(1.5); }},
        {"AspectX", [&] { return sampling->put_AspectX(3); }},
        {"AspectY", [&] { return sampling->put_AspectY(2); }},
        {"CropToAspect", [&] { return sampling->put_CropToAspect(1); }},
        {"Overlay", [&] { return overlay->put_Overlay(picture.Get()); }},
        {"Mask", [&] { return mask->put_Mask(picture.Get()); }},
    };
    auto counter = MakeCom<ChangeCounter>();
    Advise(element.Get(), static_cast<IImageEvents*>(counter.Get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The count is taken anew before each setter, so one that sends two events, or none, fails
        // in its own row only.
        const int before = counter->changed;
        ASSERT_EQ(c.set(), S_OK);
        EXPECT_EQ(counter->changed, before + 1);
    }    // A hole's options are the placement mode of what it shows.
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    auto holderCounter = MakeCom<ChangeCounter>();
    Advise(holder.Get(), static_cast<IImageEvents*>(holderCounter.Get()));
    // As the designer sets it: the record read, its mode changed, the whole written back.
    TZorHolderOptions options;
    // A mark in the reserved part, to show that GetOptions overwrites the whole record and not
    // only the mode.
    options.reserved[1] = 77;
    ASSERT_EQ(holder->GetOptions(&options), S_OK);
    EXPECT_EQ(options.mode, 0);
    EXPECT_EQ(options.reserved[1], 0) << "the reserved part answers 0";
    options.mode = kPlaceFit;
    // A caller may hand over rubbish in the reserved part: PutOptions accepts the record, and the
    // value does not come back.
    options.reserved[2] = 5;
    ASSERT_EQ(holder->PutOptions(&options), S_OK);
    EXPECT_EQ(holderCounter->changed, 1);
    TZorHolderOptions back;
    ASSERT_EQ(holder->GetOptions(&back), S_OK);
    EXPECT_EQ(back.mode, kPlaceFit);
    EXPECT_EQ(back.reserved[2], 0);
    // Mode 7 is not one of the placement modes, so the record is refused.
    const TZorHolderOptions wrong = HolderMode(7);
    EXPECT_EQ(holder->PutOptions(&wrong), E_INVALIDARG);
    EXPECT_EQ(holder->PutOptions(nullptr), E_POINTER);
    EXPECT_EQ(holder->GetOptions(nullptr), E_POINTER);
    // Read again after the refusals: the mode and the number of change events must both be as they
    // were.
    ASSERT_EQ(holder->GetOptions(&back), S_OK);
    EXPECT_EQ(back.mode, kPlaceFit) << "a refused record changes nothing";
    EXPECT_EQ(holderCounter->changed, 1);
}

TEST(EngineComposition, ScaleZeroFromAPlacementRecordMeansItsOwnSize)
{
    auto placement = Create<IBitmapImagePlacement>(CLSID_BitmapImage);
    // Set to 2 first, so that the 1.0 read below can only come from writing 0 and not from the
    // starting value.
    ASSERT_EQ(placement->put_Scale(2), S_OK);
    ASSERT_EQ(placement->put_Scale(0), S_OK);
    double scale = 0;
    placement->get_Scale(&scale);
    EXPECT_EQ(scale, 1.0);
    EXPECT_EQ(placement->put_Scale(-1), E_INVALIDARG);
}

TEST(EngineComposition, RebuildingFromACopyKeepsFlagsPlacementsAndNamedImages)
{
    // As the designer's Undo does: remove every child, then add back each child of a copy with
    // its key, data value, frame, placement and image.
    Scene scene;
    // This frame covers 0.25 to 0.75 inch in the top left corner, where no other child of the
    // scene reaches, so a drawn pixel there could only be the hidden child.
    const TZorFrame hiddenFrame = Inch(0.5, 0.5, 0.5, 0.5);
    const TZorPlacement whole = Whole();
    ComPtr<IImage> hidden = BitmapElement(Solid(4, 4, kRed).Get());
    // The child's data value carries the hidden flag; that is why the rebuilding below has to pass
    // the data on as well as the frame.
    ASSERT_EQ(scene.page->Add(Index(99), kChildHidden, &hiddenFrame, &whole, hidden.Get()), S_OK);
    BStr attached(QStringLiteral("default"));
    ComPtr<IImage> named = BitmapElement(Solid(4, 4, kBlue).Get());
    // An attached image is known by name only and is not counted as a child: the copy's count is
    // 4, the three of the scene and the hidden one.
    ASSERT_EQ(scene.page->PutNamedImage(attached.Get(), named.Get()), S_OK);
    ComPtr<IImage> copied;
    ASSERT_EQ(scene.Image()->Clone(copied.ReleaseAndGetAddressOf()), S_OK);
    auto copy = copied.As<ICompositeImage2>();
    // Drawn before the page is emptied, to be compared with the rebuilt page.
    const QImage before = DrawAt(scene.Image(), 50);

    // Removes the children but leaves the attached image, which is looked up again below.
    ASSERT_EQ(scene.page->RemoveAll(), S_OK);
    LONG count = 0;
    copy->get_Count(&count);
    ASSERT_EQ(count, 4);
    for (SHORT i = 0; i < count; ++i) {
        VARIANT index;
        VariantInit(&index);
        // The index is a 16-bit integer here, where the Index helper is used elsewhere, so both
        // forms of a number are tried as a position.
        index.vt = VT_I2;
        index.iVal = i;
        VARIANT key;
        ComPtr<IImage> image;
        LONG data = 0;
        TZorFrame frame;
        TZorPlacement placement;
        ASSERT_EQ(copy->GetItemKey(index, &key), S_OK);
        ASSERT_EQ(copy->get_Item(index, image.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(copy->GetItemData(index, &data), S_OK);
        ASSERT_EQ(copy->get_ItemFrame(index, &frame), S_OK);
        ASSERT_EQ(copy->get_ItemPlacement(index, &placement), S_OK);
        // The values are handed on just as they were read, in index order, which also restores the
        // drawing order.
        ASSERT_EQ(scene.page->Add(key, data, &frame, &placement, image.Get()), S_OK);
        // A key can own a string, so it is cleared in each round.
        VariantClear(&key);
    }
    LONG data = 0;
    // The hidden child was added last and so has index 3. Its flag must have survived both the
    // copy and the rebuilding.
    ASSERT_EQ(scene.page->GetItemData(Index(3), &data), S_OK);
    EXPECT_EQ(data, kChildHidden);
    ComPtr<IImage> stillNamed;
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = attached.Get();
    ASSERT_EQ(scene.page->get_Item(name, stillNamed.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_TRUE(stillNamed);
    const QImage after = DrawAt(scene.Image(), 50);
    EXPECT_EQ(after, before);
    // The middle of the hidden child's frame: it is back in the page but still not drawn.
    EXPECT_EQ(At(after, 0.5, 0.5, 50), kWhite);
}

TEST(EngineComposition, ChildrenAreReplacedAttachedInsertedRemovedAndMovedAsCallersAsk)
{
    // Each case starts from the scene (turned, green, blue from the bottom) with the green child
    // named "green"; it names the children expected from the bottom and the image under "extra".
    struct Case {
        const char* name;
        // The action gets the scene and a new image that is not in it yet; actions that only move
        // or remove leave that image unused.
        std::function<HRESULT(Scene&, IImage* extra)> act;
        HRESULT result;
        // One letter for each child from the bottom: T turned, G green, B blue, X the extra image.
        // Moving up goes to the right in the string, so MoveUp of index 0 turns TGB into GTB. At
        // either end a move answers S_FALSE and the order stays.
        const char* order;
        // Tells whether looking up the name "extra" finds the extra image afterwards. It is false
        // where the image replaced a child, because it then stands in that child's place and has
        // no name "extra".
        bool extraAttached;
    } cases[] = {
        {"put_Item by the child itself",
         [](Scene& s, IImage* extra) {
             VARIANT key;
             VariantInit(&key);
             key.vt = VT_UNKNOWN;
             // The child is named by its own pointer. The VARIANT only borrows it and is not
             // cleared.
             key.punkVal = s.blue.Get();
             return s.page->put_Item(key, extra);
         },
         S_OK, "TGX", false},
        {"put_Item by a child's name",
         [](Scene& s, IImage* extra) {
             // The BStr owns the text and the VARIANT only points into it, so the BStr has to stay
             // alive until put_Item returns.
             BStr name(QStringLiteral("green"));
             VARIANT key;
             VariantInit(&key);
             key.vt = VT_BSTR;
             key.bstrVal = name.Get();
             return s.page->put_Item(key, extra);
         },
         S_OK, "TXB", false},
        {"put_Item by a name no child carries attaches",
         [](Scene& s, IImage* extra) {
             // No child has this name, so the image is attached under it: the order stays TGB and
             // the image can still be found.
             BStr name(QStringLiteral("extra"));
             VARIANT key;
             VariantInit(&key);
             key.vt = VT_BSTR;
             key.bstrVal = name.Get();
             return s.page->put_Item(key, extra);
         },
         S_OK, "TGB", true},
        {"put_Item by an index out of range",
         [](Scene& s, IImage* extra) { return s.page->put_Item(Index(3), extra); }, E_INVALIDARG, "TGB", false},
        {"PutNamedImage attaches",
         [](Scene& s, IImage* extra) {
             // The direct way to attach an image, which must end in the same state as put_Item
             // with an unknown name.
             BStr name(QStringLiteral("extra"));
             return s.page->PutNamedImage(name.Get(), extra);
         },
         S_OK, "TGB", true},
        {"InsertNamed at an index",
         [](Scene& s, IImage* extra) {
             BStr name(QStringLiteral("extra"));
             const TZorFrame frame = Inch(1, 1, 1, 1);
             // Does two things at once: the image becomes a child at position 1, above the turned
             // one, and is known by its name.
             return s.page->InsertNamed(name.Get(), 1, &frame, extra);
         },
         S_OK, "TXGB", true},
        {"InsertNamed past the end",
         [](Scene& s, IImage* extra) {
             BStr name(QStringLiteral("extra"));
             const TZorFrame frame = Inch(1, 1, 1, 1);
             // The scene has three children, so position 4 lies past the end, and the refused call
             // must not leave the name attached either.
             return s.page->InsertNamed(name.Get(), 4, &frame, extra);
         },
         E_INVALIDARG, "TGB", false},
        {"Remove by index", [](Scene& s, IImage*) { return s.page->Remove(Index(0)); }, S_OK, "GB", false},
        {"Remove by name",
         [](Scene& s, IImage*) {
             BStr name(QStringLiteral("green"));
             VARIANT key;
             VariantInit(&key);
             key.vt = VT_BSTR;
             key.bstrVal = name.Get();
             return s.page->Remove(key);
         },
         S_OK, "TB", false},
        {"RemoveAll", [](Scene& s, IImage*) { return s.page->RemoveAll(); }, S_OK, "", false},
        {"MoveUp", [](Scene& s, IImage*) { return s.page->MoveUp(Index(0)); }, S_OK, "GTB", false},
        {"MoveUp at the top", [](Scene& s, IImage*) { return s.page->MoveUp(Index(2)); }, S_FALSE, "TGB", false},
        {"MoveDown", [](Scene& s, IImage*) { return s.page->MoveDown(Index(2)); }, S_OK, "TBG", false},
        {"MoveDown at the bottom", [](Scene& s, IImage*) { return s.page->MoveDown(Index(0)); }, S_FALSE, "TGB", false},
        {"MoveToTop", [](Scene& s, IImage*) { return s.page->MoveToTop(Index(0)); }, S_OK, "GBT", false},
        {"MoveToBottom", [](Scene& s, IImage*) { return s.page->MoveToBottom(Index(2)); }, S_OK, "BTG", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new scene for each case, since the actions change the page.
        Scene scene;
        BStr green(QStringLiteral("green"));
        VARIANT name;
        VariantInit(&name);
        name.vt = VT_BSTR;
        name.bstrVal = green.Get();
        // The name is given to the child at index 1, the green one, so that cases can address it
        // by text.
        ASSERT_EQ(scene.page->put_Value(Index(1), name), S_OK);
        ComPtr<IImage> extra = BitmapElement(Solid(4, 4, kRed).Get());
        EXPECT_EQ(c.act(scene, extra.Get()), c.result);
        QString order;
        LONG count = 0;
        scene.page->get_Count(&count);
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IImage> child;
            ASSERT_EQ(scene.page->get_Item(Index(i), child.ReleaseAndGetAddressOf()), S_OK);
            IImage* at = child.Get();
            // An image that is none of the four shows as a question mark, so a failed comparison
            // tells at which position it sits.
            order += at == scene.turned.Get() ? QLatin1Char('T')
                     : at == scene.green.Get() ? QLatin1Char('G')
                     : at == scene.blue.Get()  ? QLatin1Char('B')
                     : at == extra.Get()       ? QLatin1Char('X')
                                               : QLatin1Char('?');
        }
        EXPECT_EQ(order, QLatin1String(c.order));
        BStr extraName(QStringLiteral("extra"));
        VARIANT byName;
        VariantInit(&byName);
        byName.vt = VT_BSTR;
        byName.bstrVal = extraName.Get();
        ComPtr<IImage> found;
        const HRESULT hr = scene.page->get_Item(byName, found.ReleaseAndGetAddressOf());
        // The lookup may fail, which is right for most cases; only a lookup that succeeds and
        // gives this very image counts as attached.
        EXPECT_EQ(SUCCEEDED(hr) && found.Get() == extra.Get(), c.extraAttached);
    }
}

// As the pack layouts bind their holes: the name as a text VARIANT, an empty text, the holder.
TEST(EngineComposition, NamedHoldersAreAttachedUnderTheirNames)
{
    auto page = Page(8, 10);
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    // The empty text is initialised with braces, because with parentheses the compiler would read
    // it as the declaration of a function.
    BStr name(QStringLiteral("default")), none{QString()};
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_BSTR;
    key.bstrVal = name.Get();
    ASSERT_EQ(page->AddNamedHolder(key, none.Get(), holder.Get()), S_OK);
    ComPtr<IImage> found;
    ASSERT_EQ(page->get_Item(key, found.ReleaseAndGetAddressOf()), S_OK);
    // The holder is compared through its IImage pointer, the interface under which the page
    // answers its items.
    EXPECT_EQ(found.Get(), holder.As<IImage>().Get());
    LONG count = -1;
    page->get_Count(&count);
    EXPECT_EQ(count, 0) << "attached under a name, not added as a child";
    // A second holder under the same name takes its place.
    auto second = Create<IHolderImage>(CLSID_HolderImage);
    ASSERT_EQ(page->AddNamedHolder(key, none.Get(), second.Get()), S_OK);
    ASSERT_EQ(page->get_Item(key, found.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), second.As<IImage>().Get());

    BStr text(QStringLiteral("frame"));
    VARIANT number = Index(3);
    // A bitmap element is an image but not a holder, the case for E_NOINTERFACE below.
    ComPtr<IImage> element = BitmapElement(Solid(2, 2, kRed).Get());
    // Four calls that must be refused, with a different error for a bad argument, a null holder
    // and an object of the wrong kind.
    const struct {
        const char* name;
        VARIANT key;
        BSTR reserved;
        IUnknown* holder;
        HRESULT result;
    } refused[] = {
        {"no name", Empty(), none.Get(), holder.Get(), E_INVALIDARG},
        {"a text where an empty one belongs", key, text.Get(), holder.Get(), E_INVALIDARG},
        {"no holder", key, none.Get(), nullptr, E_POINTER},
        {"an element that is no holder", key, none.Get(), element.Get(), E_NOINTERFACE},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page->AddNamedHolder(c.key, c.reserved, c.holder), c.result);
    }
    // A number is taken as its text.
    ASSERT_EQ(page->AddNamedHolder(number, none.Get(), holder.Get()), S_OK);
    // The lookup has to use the text "3": a number passed to get_Item would be taken as an index,
    // and this page has no children.
    BStr three(QStringLiteral("3"));
    VARIANT byText;
    VariantInit(&byText);
    byText.vt = VT_BSTR;
    byText.bstrVal = three.Get();
    ASSERT_EQ(page->get_Item(byText, found.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(found.Get(), holder.As<IImage>().Get());
}

TEST(EngineComposition, LabeledImagesAndPageAreasKeepTheirValuesAndAreHoles)
{
    auto labeled = Create<ILabeledImage>(CLSID_LabeledImage);
    VARIANT number = Index(12);
    ASSERT_EQ(labeled->put_Label(number), S_OK);
    VARIANT label;
    ASSERT_EQ(labeled->get_Label(&label), S_OK);
    // A label given as a number is kept as text, so it comes back as the string "12".
    ASSERT_EQ(label.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(label.bstrVal), QStringLiteral("12"));
    VariantClear(&label);

    auto page = Page(2, 2);
    auto area = Create<IPageImage>(CLSID_PageImage);
    ASSERT_EQ(area->put_Type(Index(2)), S_OK);
    // Type 4 is out of range. The type read further down must still be 2, so the refused value has
    // not been stored.
    EXPECT_EQ(area->put_Type(Index(4)), E_INVALIDARG);
    BStr subtype(QStringLiteral("team"));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = subtype.Get();
    ASSERT_EQ(area->put_Subtype(text), S_OK);
    VARIANT kind, readSubtype;
    ASSERT_EQ(area->get_Type(&kind), S_OK);
    EXPECT_EQ(kind.vt, VT_I4);
    EXPECT_EQ(kind.lVal, 2);
    ASSERT_EQ(area->get_Subtype(&readSubtype), S_OK);
    EXPECT_EQ(readSubtype.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(readSubtype.bstrVal), QStringLiteral("team"));
    VariantClear(&readSubtype);
    LONG areaNumber = 0;
    BSTR areaName = nullptr;
    // The number and the name are further ways to read the type and the subtype, so they must
    // answer 2 and "team".
    ASSERT_EQ(area->get_Number(&areaNumber), S_OK);
    ASSERT_EQ(area->get_Name(&areaName), S_OK);
    EXPECT_EQ(areaNumber, 2);
    EXPECT_EQ(BstrToQString(areaName), QStringLiteral("team"));
    SysFreeString(areaName);

    // A page area in a composite answers the placement the composite gives it, and shows what
    // it is given.
    const TZorFrame frame = Inch(1, 1, 1, 1);
    TZorPlacement clip;
    clip.kind = 1;
    // Half an inch wide in a frame of one inch with the same centre: the clip covers 0.75 to 1.25,
    // the frame 0.5 to 1.5.
    clip.frame = Inch(1, 1, 0.5, 0.5);
    ASSERT_EQ(page->Add(Empty(), 0, &frame, &clip, area.As<IImage>().Get()), S_OK);
    TZorPlacement given;
    // The area is asked, not the page: a holder inside a composite answers the clip that the
    // composite keeps for it.
    ASSERT_EQ(area.As<IHolderImage>()->GetPlacement(&given), S_OK);
    EXPECT_EQ(given.kind, 1);
    EXPECT_EQ(given.frame.width, 0.5);
    // The picture arrives after the area was added, as when a design is filled in later.
    ASSERT_EQ(area.As<IHolderImage>()->put_Image(BitmapElement(Solid(4, 4, kGreen).Get()).Get()), S_OK);
    const QImage picture = DrawAt(page.As<IImage>().Get(), 100);
    EXPECT_EQ(At(picture, 1, 1, 100), kGreen);
    // Inside the frame but left of the clip, so nothing may be drawn here.
    EXPECT_EQ(At(picture, 0.6, 1, 100), kWhite);
}

namespace {

// Builds one item of each kind with content in every stored field.
using Builder = std::function<ComPtr<IUnknown>()>;

// Sets bitmap, mask, overlay, placement, sampling, tags and frame to values unlike those of a new
// element, so that a field lost in saving or loading changes the result. The bitmap has varying
// alpha for the same reason.
ComPtr<IUnknown> FullBitmapElement()
{
    auto element = Create<IBitmapImage>(CLSID_BitmapImage);
    element->put_Bitmap(BitmapOf(Pattern(9, 7, QImage::Format_ARGB32)).Get());
    element.As<IImageMask>()->put_Mask(Solid(9, 7, 0x808080).Get());
    element.As<IBitmapImageOverlay>()->put_Overlay(Solid(3, 3, kGreen).Get());
    auto placement = element.As<IBitmapImagePlacement>();
    placement->put_OffsetX(0.125);
    placement->put_OffsetY(-0.25);
    placement->put_Scale(1.75);
    auto sampling = element.As<IBitmapImageSampling>();
    sampling->put_AspectX(5);
    sampling->put_AspectY(4);
    sampling->put_CropToAspect(1);
    auto image = element.As<IImage>();
    BStr a(QStringLiteral("_Corvel_IcmTransform")), b(QStringLiteral("id"));
    // The two tags hold a number and a text, so that both kinds of VARIANT pass through the stored
    // form.
    image->put_Tag(a.Get(), Index(3));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = b.Get();
    image->put_Tag(b.Get(), text);
    const TZorFrameSize size{Inches, 2, 3, 0};
    image->put_Frame(&size);
    return element.As<IUnknown>();
}

// A holder with a placement mode and a fully set bitmap element, so an item within an item is
// stored as well.
ComPtr<IUnknown> FullHolder()
{
    auto holder = Create<IHolderImage>(CLSID_HolderImage);
    const TZorHolderOptions fit = HolderMode(kPlaceFit);
    holder->PutOptions(&fit);
    holder->put_Image(FullBitmapElement().As<IImage>().Get());
    return holder.As<IUnknown>();
}

// Sets the label both as a VARIANT and as a string, and uses the fill mode where FullHolder uses
// fit, so the two cases store different options.
ComPtr<IUnknown> FullLabeled()
{
    auto labeled = Create<ILabeledImage>(CLSID_LabeledImage);
    BStr label(QStringLiteral("@folder"));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = label.Get();
    labeled->put_Label(text);
    labeled->put_LabelString(label.Get());
    const TZorHolderOptions fill = HolderMode(kPlaceFill);
    labeled.As<IHolderImage>()->PutOptions(&fill);
    labeled.As<IHolderImage>()->put_Image(FullBitmapElement().As<IImage>().Get());
    return labeled.As<IUnknown>();
}

// The area has a type, a subtype and a label but no image, which covers a hole that is stored
// empty.
ComPtr<IUnknown> FullPage()
{
    auto area = Create<IPageImage>(CLSID_PageImage);
    area->put_Type(Index(1));
    BStr subtype(QStringLiteral("class"));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = subtype.Get();
    area->put_Subtype(text);
    BStr label(QStringLiteral("Composite [class]"));
    area->put_Label(label.Get());
    return area.As<IUnknown>();
}

// The widest case: a composite in a composite, a hidden child with a key, a child without a
// placement, a turned frame, a placement of two frames, a named child and an attached holder.
ComPtr<IUnknown> NestedComposite()
{
    auto inner = Page(2, 2);
    const TZorFrame f = Inch(1, 1, 1, 1, 0.3);
    TZorPlacement two;
    // Kind 2 is a placement of several frames, with count telling how many are used. One is in
    // fractions of the child's frame and the other in inches, so both units are stored.
    two.kind = 2;
    two.count = 2;
    two.frames[0] = TZorFrame{Parent, 0, 0, 0.5, 1, 0};
    two.frames[1] = Inch(1, 1, 0.5, 0.5, 0);
    VARIANT key;
    VariantInit(&key);
    key.vt = VT_INT;
    key.intVal = 3;
    inner->Add(key, kChildHidden, &f, &two, FullBitmapElement().As<IImage>().Get());
    inner->Add(Empty(), 0, &f, nullptr, FullHolder().As<IImage>().Get());
    auto outer = Page(8, 10);
    // WithFrameWidth searches the stored bytes for these four numbers in this order; a change here
    // needs the same change there.
    const TZorFrame g = Inch(4, 5, 8, 10);
    const TZorPlacement whole = Whole();
    outer->Add(Empty(), 0, &g, &whole, inner.As<IImage>().Get());
    BStr name(QStringLiteral("bitmap/0"));
    VARIANT text;
    VariantInit(&text);
    text.vt = VT_BSTR;
    text.bstrVal = name.Get();
    outer->put_Value(Index(0), text);
    TZorPlacement clip;
    clip.kind = 1;
    clip.frame = Inch(4, 5, 4, 4);
    // The descriptor replaces the whole-frame placement passed to Add, so the outer child is
    // stored with a clip in inches.
    outer->put_ItemDescriptor(Index(0), &clip);
    BStr holderName(QStringLiteral("default"));
    VARIANT holderKey;
    VariantInit(&holderKey);
    holderKey.vt = VT_BSTR;
    holderKey.bstrVal = holderName.Get();
    // The new holder is known to the test only until this statement ends; from then on the page's
    // own reference keeps it.
    outer->AddNamedHolder(holderKey, BStr(QString()).Get(), Create<IHolderImage>(CLSID_HolderImage).Get());
    return outer.As<IUnknown>();
}

// Pairs a builder with the class whose empty object has to read the builder's stored form.
struct StoredCase {
    const char* name;
    const CLSID& clsid;
    Builder build;
};

// The table holds functions and not finished items, so no COM object is made while the program's
// globals are being initialised.
const StoredCase kStoredCases[] = {
    {"empty composite", CLSID_CompositeImage, [] { return Page(1, 1).As<IUnknown>(); }},
    {"bitmap element", CLSID_BitmapImage, FullBitmapElement},
    {"holder", CLSID_HolderImage, FullHolder},
    {"labeled image", CLSID_LabeledImage, FullLabeled},
    {"page area", CLSID_PageImage, FullPage},
    {"nested composites", CLSID_CompositeImage, NestedComposite},
};

} // namespace

// A stored bitmap element whose placement is past any design's (an offset millions of picture sizes
// away, a scale not finite or past the limit) is refused where it is read, with a message naming
// the element and the value; the same values are refused by the setters, and a placement just
// within the limits still loads and draws.
TEST(EngineComposition, AStoredBitmapPlacementOutOfRangeIsRefusedWithItsValue)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each row gives the field, the bad value and the words the message must contain, with the
    // number written in the short form: 1e300 reads as 1e+300.
    const struct {
        const char* name;
        int field; // 0 horizontal offset, 1 vertical offset, 2 scale
        double value;
        const char* says;
    } cases[] = {
        {"huge horizontal offset", 0, 1e300, "horizontal offset 1e+300"},
        {"huge vertical offset", 1, -4e9, "vertical offset -4e+09"},
        {"infinite offset", 0, inf, "horizontal offset inf"},
        {"NaN offset", 1, nan, "vertical offset nan"},
        {"infinite scale", 2, inf, "scale inf"},
        {"NaN scale", 2, nan, "scale nan"},
        {"huge scale", 2, 1e12, "scale 1e+12"},
    };
    // Distinct marks for the three doubles, found in the stored bytes and replaced there.
    const double marks[3] = {0.123456789, -0.234567891, 1.345678912};
    auto element = Create<IBitmapImage>(CLSID_BitmapImage);
    ASSERT_EQ(element->put_Bitmap(Solid(8, 8, kGreen).Get()), S_OK);
    ComPtr<IBitmapImagePlacement> place = element.As<IBitmapImagePlacement>();
    ASSERT_EQ(place->put_OffsetX(marks[0]), S_OK);
    ASSERT_EQ(place->put_OffsetY(marks[1]), S_OK);
    ASSERT_EQ(place->put_Scale(marks[2]), S_OK);
    // Saved once with the three marks in place; each case below changes a copy of these bytes.
    const QByteArray stored = Stored(element.Get());
    GUID id{};
    // Loading keeps the stored id, so the error message must name the element by this one.
    element.As<IImage>()->get_Id(&id);
    // Gives the eight bytes of a double as they lie in memory, to be searched for in the stored
    // form.
    auto bytesOf = [](double v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad = stored;
        const int at = bad.indexOf(bytesOf(marks[c.field]));
        // If the mark were missing, the case would load good data and prove nothing, so the test
        // stops here.
        ASSERT_GE(at, 0);
        // Eight bytes replace eight, so the lengths recorded in the stream stay right and only the
        // value itself can be the reason for a refusal.
        bad.replace(at, 8, bytesOf(c.value));
        auto loaded = Create<IBitmapImage>(CLSID_BitmapImage);
        // Clears older errors, so that the message read below belongs to this load.
        SetErrorInfo(0, nullptr);
        EXPECT_EQ(LoadInto(loaded.Get(), bad), ZI_E_BADSTREAM);
        const QString message = LastErrorDescription();
        EXPECT_TRUE(message.contains(QLatin1String(c.says))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("placement"))) << message.toStdString();
        EXPECT_TRUE(message.contains(GuidToString(id))) << message.toStdString();
        // The setters refuse the same value.
        auto fresh = Create<IBitmapImagePlacement>(CLSID_BitmapImage);
        // The setter that belongs to the patched field is called on a new element, so setters and
        // loading must agree on their limits.
        const HRESULT hr = c.field == 0 ? fresh->put_OffsetX(c.value)
                           : c.field == 1 ? fresh->put_OffsetY(c.value)
                                          : fresh->put_Scale(c.value);
        EXPECT_EQ(hr, E_INVALIDARG);
    }
    // At the limits the element loads and draws, its picture far off the page.
    for (int field = 0; field < 3; ++field) {
        SCOPED_TRACE(field);
        QByteArray edge = stored;
        const int at = edge.indexOf(bytesOf(marks[field]));
        ASSERT_GE(at, 0);
        // A million is still accepted for the scale, and minus a million for either offset, while
        // 1e12 and -4e9 are refused above.
        edge.replace(at, 8, bytesOf(field == 2 ? 1e6 : -1e6));
        auto loaded = Create<IBitmapImage>(CLSID_BitmapImage);
        ASSERT_EQ(LoadInto(loaded.Get(), edge), S_OK);
        ComPtr<ICompositeImage2> page = Page(2, 2);
        const TZorFrame frame = Inch(1, 1, 1, 1);
        const TZorPlacement whole;
        ASSERT_EQ(page->Add(Empty(), 0, &frame, &whole, loaded.As<IImage>().Get()), S_OK);
        const QImage picture = DrawAt(page.As<IImage>().Get(), 72);
        // Only a finished picture is asked for; with such an offset its content tells nothing.
        EXPECT_FALSE(picture.isNull());
    }
}

// A stored item whose position is no place (not finite, or past any page) is refused like a frame
// of that kind, and the item keeps what it held.
TEST(EngineComposition, AStoredPositionThatIsNoPlaceIsRefused)
{
    auto element = Create<IImage>(CLSID_BitmapImage);
    // Two unusual numbers, so that each is found at its own place in the stored bytes.
    const TZorPosition position{Inches, 0.123456789, -0.987654321};
    ASSERT_EQ(element->put_Position(&position), S_OK);
    const QByteArray stored = Stored(element.Get());
    auto bytesOf = [](double v) { return QByteArray(reinterpret_cast<const char*>(&v), sizeof v); };
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300}) {
        // Each coordinate is damaged alone, so a check that looks at x only would fail for y.
        for (double mark : {position.x, position.y}) {
            SCOPED_TRACE(bad);
            QByteArray patched = stored;
            const int at = patched.indexOf(bytesOf(mark));
            ASSERT_GE(at, 0);
            patched.replace(at, 8, bytesOf(bad));
            auto loaded = Create<IImage>(CLSID_BitmapImage);
            EXPECT_EQ(LoadInto(loaded.Get(), patched), ZI_E_BADSTREAM);
            TZorPosition kept{};
            loaded->get_Position(&kept);
            // After the refusal the item must not hold the bad number, not even in the coordinate
            // that was read last.
            EXPECT_TRUE(std::isfinite(kept.x) && std::isfinite(kept.y));
        }
    }
    auto loaded = Create<IImage>(CLSID_BitmapImage);
    // The unpatched bytes load, which shows that the refusals above come from the replaced value.
    ASSERT_EQ(LoadInto(loaded.Get(), stored), S_OK);
}

// Stored items the fuzzer found drawing out of every integer's range (a frame past any 64-bit
// integer, a turned bitmap element of 1e180 inches, a turned one of a thousand inches that was
// scaled whole, 5.9 GB, for each band): each class reads them or refuses them, and
// what reads draws on a page without a fault (the sanitizer run checks every conversion).
TEST(EngineComposition, HostileStoredItemsTheFuzzerFoundLoadOrAreRefusedAndDraw)
{
    for (const char* name : {"item-nan-bounds.bin", "item-huge-turned-bitmap.bin", "item-huge-turned-frame.bin"}) {
        SCOPED_TRACE(name);
        QFile file(testenv::DataPath(QStringLiteral("fuzz/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // Counts the classes that accept the bytes. At least one must, or the drawing below would
        // not be tried at all.
        int loadedAny = 0;
        for (const CLSID* clsid : {&CLSID_BitmapImage, &CLSID_CompositeImage, &CLSID_HolderImage}) {
            auto item = Create<IImage>(*clsid);
            // A refusal is a good answer for a class; it just leaves nothing to draw.
            if (LoadInto(item.Get(), bytes) != S_OK)
                continue;
            ++loadedAny;
            ComPtr<ICompositeImage2> page = Page(2, 2);
            const TZorFrame frame = Inch(1, 1, 1.5, 1.5);
            const TZorPlacement whole;
            ASSERT_EQ(page->Add(Empty(), 0, &frame, &whole, item.Get()), S_OK);
            const QImage picture = DrawAt(page.As<IImage>().Get(), 36);
            // Two inches at 36 dots per inch give 72 pixels, whatever size the item claims for
            // itself.
            EXPECT_EQ(picture.size(), QSize(72, 72));
        }
        EXPECT_GT(loadedAny, 0) << "the found input reads as some class";
    }
}

// Found by the engine items fuzzer: a stored clip whose corners lie past any integer once turned
// into device pixels, and a turned one taller than the polygon regions Qt makes (which lost their
// edge table). Read as every class the fuzzer reads, each loads or is refused, and draws.
TEST(EngineComposition, AStoredClipPastAnyDeviceDrawsWithoutLeavingTheIntegers)
{
    for (const char* name : {"item-huge-clip-frame.bin", "item-tall-clip-region.bin"}) {
        SCOPED_TRACE(name);
        QFile file(testenv::DataPath(QStringLiteral("fuzz/") + QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        int loadedAny = 0;
        // More classes than in the test before, text, barcode and graphic items among them,
        // because each could read the same bytes in its own way.
        for (const CLSID* clsid : {&CLSID_BitmapImage, &CLSID_CompositeImage, &CLSID_TextImage, &CLSID_CurvedTextImage,
                                   &CLSID_HolderImage, &CLSID_LabeledImage, &CLSID_PageImage, &CLSID_BarcodeImage,
                                   &CLSID_Barcode2DImage, &CLSID_GraphicImage}) {
            auto item = Create<IImage>(*clsid);
            // A class that cannot be created is passed over like one that refuses the bytes.
            if (!item || LoadInto(item.Get(), bytes) != S_OK)
                continue;
            ++loadedAny;
            ComPtr<ICompositeImage2> page = Page(2, 2);
            const TZorFrame frame = Inch(1, 1, 1.5, 1.5);
            const TZorPlacement whole;
            // The page may also refuse the item; only an accepted one is drawn and checked for the
            // picture's size.
            if (SUCCEEDED(page->Add(Empty(), 0, &frame, &whole, item.Get()))) {
                EXPECT_EQ(DrawAt(page.As<IImage>().Get(), 36).size(), QSize(72, 72));
            }
        }
        EXPECT_GT(loadedAny, 0) << "the found input reads as some class";
    }
}

TEST(EngineComposition, SaveLoadSaveIsByteIdenticalForEveryClass)
{
    for (const StoredCase& c : kStoredCases) {
        SCOPED_TRACE(c.name);
        const ComPtr<IUnknown> original = c.build();
        const QByteArray first = Stored(original.Get());
        // The empty object is made from the class in the table, since the bytes are read into an
        // object that already exists.
        auto loaded = Create<IUnknown>(c.clsid);
        ASSERT_EQ(LoadInto(loaded.Get(), first), S_OK);
        // Equal bytes cover the stored fields in one comparison, but not a field that saving
        // leaves out; for that the getters are tested elsewhere.
        EXPECT_EQ(Stored(loaded.Get()), first);
        GUID a{}, b{};
        original.As<IImage>()->get_Id(&a);
        loaded.As<IImage>()->get_Id(&b);
        // A new item gets an id of its own, so equal ids show that loading replaced it with the
        // stored one.
        EXPECT_EQ(a, b);
    }
    // The nested composite comes back whole: its inner composite still holds both children.
    auto loaded = Create<ICompositeImage>(CLSID_CompositeImage);
    ASSERT_EQ(LoadInto(loaded.Get(), Stored(NestedComposite().Get())), S_OK);
    ComPtr<IImage> inner;
    ASSERT_EQ(loaded->get_Item(Index(0), inner.ReleaseAndGetAddressOf()), S_OK);
    LONG count = 0;
    inner.As<ICompositeImage>()->get_Count(&count);
    // The hidden child counts too: hiding affects the drawing and not the stored list.
    EXPECT_EQ(count, 2);
}

namespace {

// Lays the numbers out one after another as they lie in memory, so that a whole frame can be
// searched for in one step.
QByteArray Doubles(std::initializer_list<double> values)
{
    QByteArray out;
    for (double v : values)
        out.append(reinterpret_cast<const char*>(&v), sizeof v);
    return out;
}

// The stored bytes with the outer element frame's width replaced.
QByteArray WithFrameWidth(QByteArray bytes, double width)
{
    // The four numbers are centre x, centre y, width and height, so the width begins 16 bytes
    // after the match.
    const int at = bytes.indexOf(Doubles({4, 5, 8, 10}));
    EXPECT_GE(at, 0);
    // If the frame is not found, the check above has already failed the test and the bytes go back
    // unchanged.
    if (at >= 0)
        bytes.replace(at + 16, 8, Doubles({width}));
    return bytes;
}

} // namespace

TEST(EngineComposition, DamagedOrCutStreamsLeaveTheItemAsItWas)
{
    // The nested composite is used because it has inner items, so damage can lie deeper than the
    // outermost object.
    const QByteArray good = Stored(NestedComposite().Get());
    // Each function takes its bytes by value and damages its own copy. The offsets follow the
    // stored layout: 28 bytes of header, with the mark at 0, the version at 4 and the length at
    // 24, then the body. They have to change together with that layout.
    struct Damage {
        const char* name;
        std::function<QByteArray(QByteArray)> apply;
    } damages[] = {
        {"empty", [](QByteArray) { return QByteArray(); }},
        {"header cut", [](QByteArray b) { return b.left(20); }},
        {"header only", [](QByteArray b) { return b.left(28); }},
        {"body cut in half", [](QByteArray b) { return b.left(b.size() / 2); }},
        {"last byte missing", [](QByteArray b) { return b.left(b.size() - 1); }},
        {"wrong magic", [](QByteArray b) { b[0] = 'X'; return b; }},
        {"other version", [](QByteArray b) { b[4] = 9; return b; }},
        {"length beyond the stream", [](QByteArray b) { b[24] = char(uchar(b[24]) + 1); return b; }},
        {"child count beyond the body", [](QByteArray b) { b[28 + 78 + 2 + 3] = char(0x7F); return b; }},
        // The inner composite's frame (4, 5, 8, 10 inches) given a width no page has.
        {"element frame far too large", [](QByteArray b) { return WithFrameWidth(b, 1e26); }},
        {"element frame not a number", [](QByteArray b) { return WithFrameWidth(b, std::nan("")); }},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        // The target is a filled page and not an empty one, so a load that stops halfway after
        // replacing something would show in the bytes. The page outlives the temporary scene, as
        // it holds its own references to its children.
        auto target = Scene().page;
        const QByteArray before = Stored(target.Get());
        EXPECT_EQ(LoadInto(target.Get(), d.apply(good)), ZI_E_BADSTREAM);
        // The stored form before and after stands for the whole state of the page.
        EXPECT_EQ(Stored(target.Get()), before);
    }
}

namespace {

// The class of the test's own item, which streams may not create until the test allows it.
const CLSID kForeignClass = {0x1176BC72, 0x4E6E, 0x4A1B, {0x8E, 0x3F, 0x12, 0x70, 0x93, 0x74, 0x93, 0xD9}};
// Counts constructions, which shows whether loading made an object at all, even one thrown away
// again.
int g_foreignMade = 0;

// The smallest item that can be put on a page and stored: it draws nothing and has no fields of
// its own, so nothing but its class can decide whether it is read.
class ForeignItem final : public ImageItemOf<> {
public:
    ForeignItem() { ++g_foreignMade; }

protected:
    const CLSID& ClassId() const override { return kForeignClass; }
    QString SourceName() const override { return QStringLiteral("test.ForeignItem"); }
    HRESULT DrawSelf(HDC, const TZorRenderContext&, const TZorFrame&, const TZorClip&, LONG, IRenderIcmCallback*) override
    {
        return S_OK;
    }
    // Attach takes over the reference that the new object starts with; a plain assignment would
    // add another one.
    ComPtr<ImageItem> NewItem() const override { return ComPtr<ImageItem>::Attach(new ForeignItem()); }
    HRESULT CopySelf(ImageItem&, CopyKind) override { return S_OK; }
    HRESULT SaveSelf(ItemWriter&) override { return S_OK; }
    HRESULT LoadSelf(ItemReader&) override { return S_OK; }
};

} // namespace

TEST(EngineComposition, StreamsCreateOnlyAllowedClasses)
{
    // Being registered lets COM create the class, but that alone does not allow a stream to name
    // it, as the first load shows.
    ASSERT_EQ(CoRegisterBuiltinClass(kForeignClass, BuiltinCreatorOf<ForeignItem>()), S_OK);
    auto page = Page(1, 1);
    const TZorFrame f = Inch(0.5, 0.5, 1, 1);
    page->Add(Empty(), 0, &f, nullptr, MakeCom<ForeignItem>()->AsImage());
    const QByteArray stored = Stored(page.Get());

    // Reset after saving, because the item put on the page was itself a construction.
    g_foreignMade = 0;
    auto refused = Create<ICompositeImage>(CLSID_CompositeImage);
    // The load succeeds although the child is left out: a class that is not allowed costs that
    // child and not the whole page.
    ASSERT_EQ(LoadInto(refused.Get(), stored), S_OK);
    LONG count = -1;
    refused->get_Count(&count);
    EXPECT_EQ(count, 0); // skipped, never created
    EXPECT_EQ(g_foreignMade, 0);

    RegisterStreamClass(kForeignClass);
    // The same bytes are loaded once more, so the only difference from the first load is the
    // permission.
    auto allowed = Create<ICompositeImage>(CLSID_CompositeImage);
    ASSERT_EQ(LoadInto(allowed.Get(), stored), S_OK);
    allowed->get_Count(&count);
    EXPECT_EQ(count, 1);
    EXPECT_GE(g_foreignMade, 1);
    // Both registrations are shared by the whole process and are taken back, so that later tests
    // do not find this class.
    RevokeStreamClass(kForeignClass);
    CoRevokeBuiltinClass(kForeignClass);
}

namespace {

// Counts the colour requests and answers S_OK, leaving the device context as it is.
class IcmCounter final : public ComObject<IRenderIcmCallback> {
public:
    HRESULT RenderIcm(HDC, IUnknown*) override
    {
        ++calls;
        return S_OK;
    }
    int calls = 0;
};

} // namespace

TEST(EngineComposition, ColourCallbackIsAskedForEveryLeafDrawn)
{
    Scene scene;
    auto counter = MakeCom<IcmCounter>();
    const TZorFrameSize size{Inches, 4, 2, 0};
    const TZorRenderContext context = PageRenderContext(size, 30);
    // The canvas takes its size from the context: 4 by 2 inches at 30 dots per inch are 120 by 60
    // pixels.
    Canvas canvas(context.device.right, context.device.bottom);
    const TZorFrame frame = PageFrame(size);
    ASSERT_EQ(scene.page.As<IImage2>()->DrawIcm(canvas.dc, &context, &frame, nullptr, 0, counter.Get()), S_OK);
    // The scene has three bitmap children, so three calls; the page that groups them does not ask
    // for itself.
    EXPECT_EQ(counter->calls, 3);
}

namespace {

// An effect that records its passes and the coverage mask it was handed.
class RecordingEffect final : public ComObject<IImageEffect> {
public:
    HRESULT GetClassID(CLSID* clsid) override
    {
        *clsid = GUID_NULL;
        return S_OK;
    }
    HRESULT DrawBefore(HDC, const TZorRenderContext*, const RECT* device, float, IUnknown*, IBitmap* coverage, LONG) override
    {
        ++before;
        // The rectangle is copied, since the pointer belongs to the caller and is good only during
        // the call.
        rect = *device;
        // A drawing without coverage leaves the mask null, which the test can tell from a mask
        // that was handed over.
        if (coverage)
            mask = PixelsOf(coverage);
        return S_OK;
    }
    HRESULT DrawAfter(HDC, const TZorRenderContext*, const RECT*, float, IUnknown*, IBitmap*, LONG) override
    {
        ++after;
        return S_OK;
    }
    // The method has no use in these tests and answers that it is not implemented.
    HRESULT Reserved6() override { return E_NOTIMPL; }
    HRESULT get_Settings(BSTR* settings) override
    {
        *settings = nullptr;
        return S_OK;
    }
    HRESULT put_Settings(BSTR) override { return S_OK; }
    int before = 0, after = 0;
    RECT rect{};
    QImage mask;
};

} // namespace

TEST(EngineComposition, LayerEffectsGetTheirPassesAndTheCoverageMask)
{
    Scene scene;
    auto effect = MakeCom<RecordingEffect>();
    auto effects = scene.green.As<IImageEffectible>();
    // The effect is added to the green child only, so the passes counted below belong to one
    // layer.
    ASSERT_EQ(effects->Add(static_cast<IImageEffect*>(effect.Get())), S_OK);
    BOOL has = FALSE;
    scene.green.As<IImageFlags>()->get_HasEffects(&has);
    EXPECT_TRUE(has);
    DrawAt(scene.Image(), 100);
    // One pass before the layer and one after it: the page is drawn once at 100 dots per inch.
    EXPECT_EQ(effect->before, 1);
    EXPECT_EQ(effect->after, 1);
    // The green frame reaches from 2 to 3 inches, which is 200 to 300 pixels. The right side of a
    // RECT lies just outside, so it is 300 and not 299.
    EXPECT_EQ(effect->rect.left, 200);
    EXPECT_EQ(effect->rect.right, 300);
    ASSERT_FALSE(effect->mask.isNull());
    // The mask covers just the layer's frame, one pixel for each device pixel, and not the whole
    // page.
    EXPECT_EQ(effect->mask.size(), QSize(100, 100));
    // Covered places are black in the mask; the middle of a plain square is fully covered.
    EXPECT_EQ(qGray(effect->mask.pixel(50, 50)), 0); // covered
    DrawAt(scene.Image(), 100, kDrawNoEffects);
    // The count is still 1, so this flag keeps the effect from being called.
    EXPECT_EQ(effect->before, 1);
    // One effect was added and has index 0, so 1 is past the end.
    EXPECT_EQ(effects->Remove(1), E_INVALIDARG);
    EXPECT_EQ(effects->Clear(), S_OK);
}
