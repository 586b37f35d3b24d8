// The drawing pipeline: bands within the memory budget, offscreen copies, rotation and the
// effects' passes around a class's content.
#include "tests/imagelib/imagelibtestutil.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"
#include "tests/support/testenv.h"
#include "tests/zorimage/compositetestutil.h"

#include <QPrinter>
#include <QTemporaryDir>
#include <cmath>

using namespace imagelibtest;
using zitest::Canvas;
using imagelib::CZorImageBase;
using imagelib::CZorRenderDC;

namespace {

// Draws a recording image through the base class's Draw and checks what reaches DrawSelf: how many
// bands, with which flags, and whether the rotation arrives in the frame or as a transform on the
// device context. Other tests compare finished pixels, drawing once in a single band and once in
// several. The band budget is global state that several tests change, so kBudget holds the call
// that sets it back to 0. The last tests cover the rotation helpers by themselves and the error
// source left by a failed draw.
const testenv::GlobalReset kBudget([] { SetBandBudget(0); });

// Fills its frame's device rectangle with a colour ramp and records every call.
class Recorder final : public CZorImageBase {
public:
    // The value is what GetRotationSupport reports, and so decides which turns the base leaves to
    // DrawSelf.
    explicit Recorder(int rotationSupport = 0) : m_support(rotationSupport) {}
    QString GetProgID() const override { return QStringLiteral("Test.Recorder"); }
    // Declaring this overload hides the base's others of the same name; the using line after it
    // brings them back.
    CLSID GetClassID() const override { return GUID_NULL; }
    using CZorImageBase::GetClassID;
    int GetRotationSupport() const override { return m_support; }
    ComPtr<IImage> CloneSelf() const override { return nullptr; }
    void DrawSelf(CZorRenderDC& dc, const TZorRenderContext& context, const TZorFrame& frame, const TZorClip&,
                  LONG flags) override
    {
        // Taken before any painting, with the transform as the base left it, so a test can tell
        // who is meant to do the turning.
        calls.push_back({context.device, flags, frame.rotation, Turned(dc.Handle())});
        const RECT r = DeviceRect(FrameToDevice(context, frame));
        // The colour depends on the device row, not on the band: a frame starting at row 25 begins
        // with red 25 * 7 = 175 in whichever band it is drawn. A shifted band would therefore
        // change pixels. The last strip is cut at the frame's bottom.
        for (LONG y = r.top; y < r.bottom; y += 10) {
            const RECT row{r.left, y, r.right, std::min(y + 10, r.bottom)};
            HBRUSH brush = CreateSolidBrush(COLORREF((y * 7) & 0xFF) | COLORREF(0x40 << 8));
            FillRect(dc.Handle(), &row, brush);
            DeleteObject(brush);
        }
    }
    struct Call {
        RECT band;
        LONG flags;
        double rotation;
        bool turned;
    };
    std::vector<Call> calls;

private:
    static bool Turned(HDC dc)
    {
        XFORM x{};
        GetWorldTransform(dc, &x);
        // Only the four matrix factors count. A mere offset, such as a shifted origin, is not a
        // turn.
        return !(x.eM11 == 1 && x.eM12 == 0 && x.eM21 == 0 && x.eM22 == 1);
    }
    int m_support;
};

TZorRenderContext PixelContext(int w, int h)
{
    // Logical units are device pixels.
    return MakeRenderContext(Raw0, 0, 0, w, h, RECT{0, 0, w, h});
}

// The frame starts at the origin, not in the middle of the page: Whole(40, 40) has its centre at
// (20, 20) even on a page of 50 by 50.
TZorFrame Whole(int w, int h, double rotation = 0) { return TZorFrame{Raw0, w / 2.0, h / 2.0, double(w), double(h), rotation}; }

TEST(DrawingPipeline, TheBandCountFollowsTheMemoryBudget)
{
    RegisterEngineClasses();
    SetBandBudget(21474836); // a hundredth of 2 GiB
    auto item = MakeCom<Recorder>();
    // Far smaller than the page on purpose of the count: the bands follow the context's device
    // rectangle of 10000 by 10000, not the canvas.
    Canvas canvas(16, 16);
    const TZorRenderContext context = PixelContext(10000, 10000);
    const TZorFrame frame = Whole(10000, 10000);
    ASSERT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, 0), S_OK);
    ASSERT_EQ(item->calls.size(), 14u); // 300,000,000 bytes / 21,474,836, rounded up
    LONG top = 0;
    for (const auto& call : item->calls) {
        // Each band must start where the one before ended. With the final check against 10000,
        // this proves that the page is covered without gaps or overlaps.
        EXPECT_EQ(call.band.top, top);
        EXPECT_NE(call.flags & kDrawOneBand, 0);
        EXPECT_NE(call.flags & kDrawNoLayered, 0);
        top = call.band.bottom;
    }
    EXPECT_EQ(top, 10000);
    item->calls.clear();
    // The flag outweighs the budget, which is still the small one set above.
    ASSERT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, kDrawOneBand), S_OK);
    EXPECT_EQ(item->calls.size(), 1u);
}

TEST(DrawingPipeline, BandsGiveTheSamePixelsAsOneBand)
{
    RegisterEngineClasses();
    const TZorRenderContext context = PixelContext(300, 200);
    // A tenth of a turn makes the frame's edges slanted, so band borders cut across them.
    const TZorFrame frame{Raw0, 150, 100, 220, 150, 0.1};
    auto whole = MakeCom<Recorder>(), banded = MakeCom<Recorder>();
    Canvas one(300, 200), many(300, 200);
    ASSERT_EQ(whole->Draw(one.dc, &context, &frame, nullptr, kDrawOneBand), S_OK);
    // The page needs 180,000 bytes at three per pixel, and the budget comes to 25,715, which gives
    // 7 bands. Without the added 1 it would be 25,714, and seven of those cover only 179,998
    // bytes, so an eighth band would be needed.
    SetBandBudget(300 * 200 * 3 / 7 + 1);
    ASSERT_EQ(banded->Draw(many.dc, &context, &frame, nullptr, 0), S_OK);
    EXPECT_EQ(banded->calls.size(), 7u);
    EXPECT_EQ(one.picture, many.picture);
    // Two untouched white pictures would be equal too, so this makes sure that something was
    // drawn.
    EXPECT_NE(one.At(150, 100), 0xFFFFFFu);
}

TEST(DrawingPipeline, AMemoryTargetKeepsItsBackgroundInBandsWhateverItsReference)
{
    RegisterEngineClasses();
    // Declared before the printer so that the folder is removed only after the printer using a
    // file in it is gone.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("p.pdf")));
    HDC printerDC = CreatePrinterDC(&printer);
    ASSERT_NE(printerDC, nullptr);
    const TZorRenderContext context = PixelContext(300, 200);
    const TZorFrame frame{Raw0, 150, 100, 220, 150, 0.1};
    const QRgb background = 0x336699;
    // A memory device context over a printer reports the printer's technology but holds pixels.
    struct Case {
        const char* name;
        HDC reference;
    } cases[] = {{"display", nullptr}, {"printer", printerDC}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage onePicture(300, 200, QImage::Format_RGB32), manyPicture(300, 200, QImage::Format_RGB32);
        onePicture.fill(background);
        manyPicture.fill(background);
        HBITMAP oneBitmap = CreateBitmapOverImage(&onePicture), manyBitmap = CreateBitmapOverImage(&manyPicture);
        HDC one = CreateCompatibleDC(c.reference), many = CreateCompatibleDC(c.reference);
        SelectObject(one, oneBitmap);
        SelectObject(many, manyBitmap);
        EXPECT_TRUE(imagelib::IsReadableTarget(one));
        auto whole = MakeCom<Recorder>(), banded = MakeCom<Recorder>();
        SetBandBudget(0);
        ASSERT_EQ(whole->Draw(one, &context, &frame, nullptr, kDrawOneBand), S_OK);
        SetBandBudget(300 * 200 * 3 / 7 + 1);
        ASSERT_EQ(banded->Draw(many, &context, &frame, nullptr, 0), S_OK);
        SetBandBudget(0);
        EXPECT_EQ(banded->calls.size(), 7u);
        // The contexts go first because a bitmap still selected into one cannot be deleted. The
        // pixels belong to the two images, which therefore stay readable for the checks below.
        DeleteDC(one);
        DeleteDC(many);
        DeleteObject(oneBitmap);
        DeleteObject(manyBitmap);
        EXPECT_EQ(onePicture, manyPicture);
        // Outside the turned frame the target's own pixels stay.
        EXPECT_EQ(manyPicture.pixel(0, 0) & 0xFFFFFF, background);
        EXPECT_EQ(manyPicture.pixel(299, 199) & 0xFFFFFF, background);
        EXPECT_NE(manyPicture.pixel(150, 100) & 0xFFFFFF, background);
    }
    DeleteDC(printerDC);
}

TEST(DrawingPipeline, TheBaseTurnsWhatTheClassCannot)
{
    RegisterEngineClasses();
    // Rotation counts in full turns, so 0.25 is a quarter. With support 2 a quarter turn is passed
    // on in the frame, but 0.3 is not: DrawSelf then sees rotation 0 on a turned context. With
    // support 6 the 0.3 is passed on as well.
    struct Case {
        const char* name;
        int support;
        double rotation;
        double given;
        bool turned;
    } cases[] = {
        {"free turn, no support", 0, 0.3, 0, true},
        {"no turn", 0, 0, 0, false},
        {"quarter turn, quarter support", 2, 0.25, 0.25, false},
        {"free turn, quarter support", 2, 0.3, 0, true},
        {"full support", 6, 0.3, 0.3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = MakeCom<Recorder>(c.support);
        Canvas canvas(100, 100);
        const TZorRenderContext context = PixelContext(100, 100);
        const TZorFrame frame = Whole(60, 40, c.rotation);
        ASSERT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, 0), S_OK);
        ASSERT_EQ(item->calls.size(), 1u);
        EXPECT_EQ(item->calls[0].rotation, c.given);
        EXPECT_EQ(item->calls[0].turned, c.turned);
    }
}

TEST(DrawingPipeline, EffectsGetTheirPassesAroundTheContent)
{
    RegisterEngineClasses();
    auto item = MakeCom<Recorder>();
    auto effect = MakeCom<TestEffect>();
    item->Add(effect.Get());
    item->Add(nullptr); // skipped by the passes
    Canvas canvas(50, 50);
    const TZorRenderContext context = PixelContext(50, 50);
    const TZorFrame frame = Whole(40, 40);
    ASSERT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, 0), S_OK);
    EXPECT_EQ(effect->before, 1);
    EXPECT_EQ(effect->after, 1);
    EXPECT_TRUE(effect->hadMask);
    // Two mask drawings and the content.
    ASSERT_EQ(item->calls.size(), 3u);
    // The mask drawings come first and the content last, so index 2 is the only call without the
    // mask flag.
    EXPECT_NE(item->calls[0].flags & kDrawMask, 0);
    EXPECT_EQ(item->calls[2].flags & kDrawMask, 0);
    ASSERT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, kDrawNoEffects), S_OK);
    // Still 1 from the first draw, as kDrawNoEffects leaves both passes out.
    EXPECT_EQ(effect->before, 1);
    EXPECT_EQ(effect->after, 1);
    // An empty device rectangle draws no content, but the pass after still runs.
    item->calls.clear();
    // The device rectangle has a width of 50 but no height.
    const TZorRenderContext empty = MakeRenderContext(Raw0, 0, 0, 50, 50, RECT{0, 0, 50, 0});
    ASSERT_EQ(item->Draw(canvas.dc, &empty, &frame, nullptr, 0), S_OK);
    EXPECT_EQ(item->calls.size(), 2u); // the mask only
    // One from the first draw and one from this draw; the draw without effects in between added
    // nothing.
    EXPECT_EQ(effect->after, 2);
}

TEST(DrawingPipeline, LayeredRenderingFollowsFlagsAndEffects)
{
    RegisterEngineClasses();
    auto item = MakeCom<Recorder>();
    const TZorRenderContext context = PixelContext(50, 50);
    const TZorFrame frame = Whole(40, 40);
    EXPECT_TRUE(item->NeedsLayeredRendering(context, frame, kDrawLayered));
    EXPECT_FALSE(item->NeedsLayeredRendering(context, frame, kDrawNoLayered));
    EXPECT_FALSE(item->NeedsLayeredRendering(context, frame, 0));
    item->Add(MakeCom<TestEffect>().Get());
    // The same flags gave false before the effect was added, so the effect alone makes the
    // difference.
    EXPECT_TRUE(item->NeedsLayeredRendering(context, frame, 0));
}

TEST(DrawingPipeline, RotationTransformTurnsAboutTheCentreAndRestores)
{
    Canvas canvas(10, 10);
    {
        // The centre is (5, 10). A quarter turn maps x to y + eDx, so eDx must be 5 - 10 = -5 for
        // the centre's x to stay at 5.
        imagelib::RotationTransform turn(canvas.dc, 0.25, RECT{0, 0, 10, 20});
        XFORM x{};
        GetWorldTransform(canvas.dc, &x);
        EXPECT_EQ(x.eM11, 0.0f);
        EXPECT_EQ(x.eM12, -1.0f);
        EXPECT_EQ(x.eM21, 1.0f);
        EXPECT_EQ(x.eDx, 5.0f - 10.0f);
    }
    // Read after the block has ended, when the destructor of turn has put the old transform back.
    XFORM after{};
    GetWorldTransform(canvas.dc, &after);
    EXPECT_EQ(after.eM11, 1.0f);
    EXPECT_EQ(after.eM12, 0.0f);
    // The point (1, 0) moves to (0, -1), which is upwards where y grows downwards. Positive turns
    // are thus anticlockwise, in line with the -1 in eM12 above.
    const auto p = RotatePoint(1, 0, 0, 0, 0.25);
    EXPECT_DOUBLE_EQ(p.first, 0);
    EXPECT_DOUBLE_EQ(p.second, -1);
    const auto q = RotatePoint(1, 0, 0, 0, 0.5);
    EXPECT_DOUBLE_EQ(q.first, -1);
    EXPECT_DOUBLE_EQ(q.second, 0);
}

TEST(DrawingPipeline, AFailureInsideDrawCarriesTheProgIdAsSource)
{
    RegisterEngineClasses();
    auto item = NewArea();
    Canvas canvas(20, 20);
    const TZorRenderContext context = PixelContext(20, 20);
    const TZorFrame frame{Parent, 10, 10, 10, 10, 0}; // a blocks area cannot draw in parent units
    EXPECT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, 2), E_UNEXPECTED);
    // Has to follow the failed draw directly, since the error information belongs to the thread
    // and a later call may replace or clear it.
    ASSERT_NO_FATAL_FAILURE(ExpectErrorSource(QStringLiteral("Quorbis.CompositeBlocksAreaImage")));
}

} // namespace
