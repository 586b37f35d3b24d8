// The bitmap object through its interfaces: creation, geometry, masks, colour and row processing.
#include "tests/zorimage/barcodepicture.h"
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/support/testenv.h"

#include "platform/com/bstr.h"
#include "zorimage/imageinterfaces.h"

#include <QFile>
#include <QPainter>
#include <cmath>
#include <vector>

using namespace zitest;

// A new bitmap must offer every listed interface from one COM object, and must start out empty
// with a width of 0.
TEST(BitmapCreation, ComesFromCoCreateInstanceWithEveryBitmapInterface)
{
    ComPtr<IBitmap4> bitmap = NewBitmap();
    ASSERT_TRUE(bitmap);
    for (const IID* iid : {&IID_IBitmap, &IID_IBitmap2, &IID_IBitmap3, &IID_IBitmap4, &IID_IBitmapRotate, &IID_IBitmapLUT,
                           &IID_IBitmapResolution, &IID_IImageMetadata, &IID_IBitmapBarcode}) {
        SCOPED_TRACE(GuidToString(*iid).toStdString());
        ComPtr<IUnknown> part;
        EXPECT_EQ(bitmap->QueryInterface(*iid, reinterpret_cast<void**>(part.ReleaseAndGetAddressOf())), S_OK);
        // Every interface leads back to the same identity.
        ComPtr<IUnknown> a = part.As<IUnknown>(), b = bitmap.As<IUnknown>();
        // COM compares identity by the IUnknown pointer alone. Pointers to other interfaces of one
        // object may differ, so both sides are asked for IUnknown before they are compared.
        EXPECT_EQ(a.Get(), b.Get());
    }
    // The engine's own keyer's profiles key it, with areas, and give its matte.
    EXPECT_TRUE(bitmap.As<IBitmapKeyProfile>());
    EXPECT_TRUE(bitmap.As<IBitmapKeySamples>());
    EXPECT_TRUE(bitmap.As<IBitmapMatte>());
    // The starting value is one the call must not leave behind, so the 0 checked below can only
    // come from get_Width. The flag below starts as VARIANT_FALSE for the same reason.
    LONG width = -1;
    EXPECT_EQ(bitmap->get_Width(&width), S_OK);
    EXPECT_EQ(width, 0);
    VARIANT_BOOL empty = VARIANT_FALSE;
    bitmap->get_IsEmpty(&empty);
    EXPECT_EQ(empty, VARIANT_TRUE);
}

TEST(BitmapCreation, ClassesTheEngineDoesNotHaveAreNotRegistered)
{
    // Registration runs first, so the refusal below means that the class is unknown and not that
    // nothing has been registered yet.
    RegisterEngineClasses();
    ComPtr<IUnknown> unknown;
    const CLSID none = {0xAF85ACC5, 0x0F31, 0x4E10, {0x84, 0x2A, 0x01, 0x93, 0xDE, 0xFC, 0x10, 0x66}};
    EXPECT_EQ(CoCreateInstance(none, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(OleRun(nullptr), E_INVALIDARG);
}

TEST(BitmapCreation, CreateGivesTheAskedDepthAndRefusesOthers)
{
    struct Case {
        const char* name;
        LONG bits;
        HRESULT hr;
    } cases[] = {{"mask", 1, S_OK}, {"grey", 8, S_OK}, {"colour", 24, S_OK}, {"alpha", 32, S_OK}, {"odd", 16, E_INVALIDARG}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = NewBitmap();
        // Depths of 1, 8, 24 and 32 bits are accepted. A refused depth must leave the bitmap
        // without a picture, which the check below sees as 0 bits per pixel.
        EXPECT_EQ(bitmap->Create(5, 3, c.bits, 0), c.hr);
        LONG bits = 0;
        bitmap->get_BitsPerPixel(&bits);
        EXPECT_EQ(bits, c.hr == S_OK ? c.bits : 0);
    }
    ComPtr<IBitmap4> bitmap = NewBitmap();
    // At 3 bytes a pixel this would take 30,000,000,000 bytes, so the size has to be refused with
    // its own error code. The size is worked out beyond the range of 32 bits, where a wrapped
    // product could look small.
    EXPECT_EQ(bitmap->Create(100000, 100000, 24, 0), ZI_E_TOOLARGE);
    // This error also leaves a readable description behind, fetched here before another call to
    // the bitmap is made.
    EXPECT_FALSE(LastErrorDescription().isEmpty());
    EXPECT_EQ(bitmap->Create(0, 5, 24, 0), E_INVALIDARG);
}

TEST(BitmapGeometry, QuarterTurnsAreExactAndCounterClockwise)
{
    const QImage source = Pattern(3, 2);
    ComPtr<IBitmap4> bitmap = BitmapOf(source);
    // Angles are fractions of a whole turn, so 0.25 is 90 degrees. The 3 by 2 picture becomes 2 by
    // 3.
    ASSERT_EQ(bitmap->Rotate(0.25f), S_OK);
    QImage turned = PixelsOf(bitmap.Get());
    ASSERT_EQ(turned.size(), QSize(2, 3));
    // Counter-clockwise: the top-right pixel comes to the top-left corner.
    EXPECT_EQ(turned.pixel(0, 0), source.pixel(2, 0));
    // The old top-left pixel ends at the bottom left. Together with the check above this tells a
    // counter-clockwise turn from a clockwise one and from a flip.
    EXPECT_EQ(turned.pixel(0, 2), source.pixel(0, 0));
    // Three more quarters complete the circle. The result has to equal the source pixel for pixel,
    // which rules out any resampling on quarter turns.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(bitmap->Rotate(0.25f), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source));
    // Negative and whole turns normalise; a half turn is both flips.
    ASSERT_EQ(bitmap->Rotate(-0.5f), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source.mirrored(true, true)));
    // The bitmap is still half turned from the step before. 3.5 is three whole turns and a half,
    // so the two halves add up to the source again.
    ASSERT_EQ(bitmap->Rotate(3.5f), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source));
}

TEST(BitmapGeometry, FlipsMirrorAndUndoThemselves)
{
    const QImage source = Pattern(4, 3);
    struct Case {
        const char* name;
        HRESULT (IBitmap2::*flip)();
        bool horizontal;
    } cases[] = {{"horizontal", &IBitmap2::FlipHorizontal, true}, {"vertical", &IBitmap2::FlipVertical, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = BitmapOf(source);
        // The flip is called through a pointer to member, so one loop body covers both directions.
        // The second call below must bring the source back exactly.
        ASSERT_EQ((bitmap.Get()->*c.flip)(), S_OK);
        EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source.mirrored(c.horizontal, !c.horizontal)));
        ASSERT_EQ((bitmap.Get()->*c.flip)(), S_OK);
        EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source));
    }
}

TEST(BitmapGeometry, RotationByAngleGrowsAndFillsTheCorners)
{
    QImage red(20, 10, QImage::Format_RGB888);
    red.fill(Qt::red);
    ComPtr<IBitmap4> bitmap = BitmapOf(red);
    ComPtr<IBitmapRotate> rotate = bitmap.As<IBitmapRotate>();
    // 0.125 is 45 degrees. Corners that the turned picture doesn't cover take the colour given
    // here.
    ASSERT_EQ(rotate->RotateFill(0.125f, RGB(0, 0, 255)), S_OK);
    const QImage turned = PixelsOf(bitmap.Get());
    // At 45 degrees a 20 by 10 picture needs a box of (20 + 10) / sqrt(2) = 21.2 pixels each way,
    // rounded up to 22. The checks allow one pixel either side for rounding.
    const int expected = int(std::ceil(30 / std::sqrt(2.0)));
    EXPECT_NEAR(turned.width(), expected, 1);
    EXPECT_NEAR(turned.height(), expected, 1);
    EXPECT_EQ(turned.pixel(0, 0), qRgb(0, 0, 255));
    // The centre is covered by the picture at any angle, so it must keep the pure red.
    EXPECT_EQ(turned.pixel(turned.width() / 2, turned.height() / 2), qRgb(255, 0, 0));
}

TEST(BitmapGeometry, ResizeCropAndCopy)
{
    const QImage source = Pattern(8, 6);
    struct Case {
        const char* name;
        HRESULT (IBitmap::*resize)(LONG, LONG, LONG);
    } cases[] = {{"draft", &IBitmap::Resize}, {"smooth", &IBitmap::ResizeSmooth}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> bitmap = BitmapOf(source);
        // The third argument is the depth of the result. The next resize starts from this 4 by 3
        // picture, and asks for 8 bits to show that size and depth change in one call.
        ASSERT_EQ((bitmap.Get()->*c.resize)(4, 3, 24), S_OK);
        EXPECT_EQ(PixelsOf(bitmap.Get()).size(), QSize(4, 3));
        ASSERT_EQ((bitmap.Get()->*c.resize)(2, 2, 8), S_OK);
        LONG bits = 0;
        bitmap->get_BitsPerPixel(&bits);
        EXPECT_EQ(bits, 8);
        // A width of 0 is refused by both methods.
        EXPECT_EQ((bitmap.Get()->*c.resize)(0, 2, 24), E_INVALIDARG);
    }
    // A uniform picture stays uniform through the smooth resampling.
    QImage grey(50, 40, QImage::Format_RGB888);
    grey.fill(QColor(100, 150, 200));
    ComPtr<IBitmap4> uniform = BitmapOf(grey);
    ASSERT_EQ(uniform->ResizeSmooth(17, 13, 0), S_OK);
    QImage expected(17, 13, QImage::Format_RGB888);
    expected.fill(QColor(100, 150, 200));
    // Resampling weights that don't add up to one would shift the colour, most visibly at the
    // borders. A difference of 1 leaves room for rounding.
    EXPECT_LE(MaxChannelDifference(PixelsOf(uniform.Get()), expected), 1);

    ComPtr<IBitmap4> cropped = BitmapOf(source);
    // Crop takes left, top, right and bottom, with the last two outside the result: 2 to 5 and 1
    // to 4 give 3 by 3 pixels. QImage::copy takes a width and a height instead, hence the
    // different numbers below.
    ASSERT_EQ(cropped->Crop(2, 1, 5, 4), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(cropped.Get()), source.copy(2, 1, 3, 3)));
    // The bitmap is 3 by 3 by now, so this rectangle reaches outside it and is refused; it isn't
    // cut to fit.
    EXPECT_EQ(cropped->Crop(0, 0, 9, 9), E_INVALIDARG);

    ComPtr<IBitmap4> copy = NewBitmap();
    ASSERT_EQ(copy->Copy(cropped.Get()), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(copy.Get()), PixelsOf(cropped.Get())));
    ComPtr<IBitmap> part;
    RECT rect{1, 0, 3, 2};
    ASSERT_EQ(copy->CopyRect(&rect, 0, part.ReleaseAndGetAddressOf()), S_OK);
    // The rectangle counts from the cropped picture, which began at (2, 1) in the source. Its
    // corner (1, 0) is therefore (3, 1) there, and 1 to 3 by 0 to 2 gives 2 by 2 pixels.
    EXPECT_TRUE(SamePixels(PixelsOf(part.Get()), source.copy(3, 1, 2, 2)));

    // A bitmap element gives the picture it shows; an element without one, or of another kind,
    // is refused and the bitmap keeps its picture.
    ComPtr<IBitmapImage> element;
    ASSERT_EQ(CoCreateInstance(CLSID_BitmapImage, nullptr, CLSCTX_ALL, IID_IBitmapImage,
                               reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IBitmap4> fromElement = NewBitmap();
    EXPECT_EQ(fromElement->Copy(element.Get()), E_INVALIDARG) << "an element showing nothing";
    ASSERT_EQ(element->put_Bitmap(cropped.Get()), S_OK);
    ASSERT_EQ(fromElement->Copy(element.Get()), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(fromElement.Get()), PixelsOf(cropped.Get())));
    ComPtr<IUnknown> text;
    ASSERT_EQ(CoCreateInstance(CLSID_TextImage, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(text.ReleaseAndGetAddressOf())),
              S_OK);
    // The source has to be found unsuitable before the old picture is given up, or the check below
    // would fail.
    EXPECT_EQ(fromElement->Copy(text.Get()), E_INVALIDARG);
    EXPECT_TRUE(SamePixels(PixelsOf(fromElement.Get()), PixelsOf(cropped.Get())));
}

TEST(BitmapMasks, ColourMaskBitmapMaskAndAlpha)
{
    QImage image(4, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(10, 20, 30));
    image.setPixel(1, 0, qRgb(255, 0, 254));
    image.setPixel(2, 0, qRgb(255, 0, 254));
    image.setPixel(3, 0, qRgb(1, 2, 3));
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    // Pixels 1 and 2 have exactly this colour, pixels 0 and 3 don't.
    ASSERT_EQ(bitmap->MaskByColor(RGB(255, 0, 254)), S_OK);
    VARIANT_BOOL has = VARIANT_FALSE;
    bitmap->get_HasMask(&has);
    EXPECT_EQ(has, VARIANT_TRUE);
    const QImage mask = Impl(bitmap.Get()).MaskPixels();
    // In the mask 255 stands for a pixel that shows and 0 for one that is masked out.
    EXPECT_EQ(mask.constScanLine(0)[0], 255);
    EXPECT_EQ(mask.constScanLine(0)[1], 0);
    COLORREF colour = 0;
    bitmap->get_MaskColor(&colour);
    EXPECT_EQ(colour, RGB(255, 0, 254));

    ComPtr<IBitmap> maskBitmap;
    // The mask comes out as a bitmap of its own, so it can be put on another picture, as done
    // below.
    ASSERT_EQ(bitmap->GetMask(maskBitmap.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IBitmap4> other = BitmapOf(image);
    ASSERT_EQ(other->SetMask(maskBitmap.Get()), S_OK);
    EXPECT_TRUE(SamePixels(Impl(other.Get()).MaskPixels(), mask));
    ASSERT_EQ(other->SetAlphaFromMask(maskBitmap.Get()), S_OK);
    VARIANT_BOOL alpha = VARIANT_FALSE;
    other->HasAlpha(&alpha);
    EXPECT_EQ(alpha, VARIANT_TRUE);
    // Pixel 2 was 0 in the mask and becomes fully transparent once the mask has been turned into
    // alpha.
    EXPECT_EQ(qAlpha(PixelsOf(other.Get()).pixel(2, 0)), 0);
    ASSERT_EQ(other->RemoveMask(), S_OK);
    other->get_HasMask(&has);
    EXPECT_EQ(has, VARIANT_FALSE);
    ComPtr<IBitmap> none;
    // S_FALSE counts as success to the SUCCEEDED macro. A caller must compare with S_OK to know
    // that there is a mask.
    EXPECT_EQ(other->GetMask(none.ReleaseAndGetAddressOf()), S_FALSE);
}

TEST(BitmapColour, HueKeyClearsTheKeyedHueOnly)
{
    QImage image(2, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(0, 200, 0));
    image.setPixel(1, 0, qRgb(200, 0, 0));
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    // The first number is the hue as a fraction of the colour circle: 1/3 is 120 degrees, the hue
    // of the green pixel. Red lies at 0, far enough away to stay opaque.
    const HueKeyRecord key{1.0f / 3, 10.0f / 360, 3.0f / 360, 0.05f, 0.2f};
    ASSERT_EQ(bitmap->HueKey(&key), S_OK);
    EXPECT_EQ(qAlpha(PixelsOf(bitmap.Get()).pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(PixelsOf(bitmap.Get()).pixel(1, 0)), 255);
    // A hue of -1 keys nothing. The call still succeeds and the picture stays as it is.
    const HueKeyRecord none{-1, 0, 0, 0, 0};
    ComPtr<IBitmap4> untouched = BitmapOf(image);
    ASSERT_EQ(untouched->HueKey(&none), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(untouched.Get()), image));
}

TEST(BitmapColour, LookUpTablesAndSaturation)
{
    QImage image(1, 1, QImage::Format_RGB888);
    image.setPixel(0, 0, qRgb(10, 100, 200));
    // Master curve inverts, red curve doubles: red goes 10 -> 20 -> 235.
    SAFEARRAYBOUND bounds[2] = {{256, 0}, {4, 0}};
    SAFEARRAY* table = SafeArrayCreate(VT_UI1, 2, bounds);
    for (LONG k = 0; k < 4; ++k)
        for (LONG j = 0; j < 256; ++j) {
            // Curve 0 inverts, curve 1 doubles and stops at 255 so that the byte can't wrap, and
            // curves 2 and 3 change nothing.
            BYTE v = k == 0 ? BYTE(255 - j) : k == 1 ? BYTE(std::min<LONG>(255, j * 2)) : BYTE(j);
            // The indices follow the order of the bounds: the entry within the curve first, then
            // the curve.
            const LONG index[2] = {j, k};
            SafeArrayPutElement(table, index, &v);
        }
    Variant lut;
    lut.vt = VT_ARRAY | VT_UI1;
    lut.parray = table;
    ComPtr<IBitmap4> bitmap = BitmapOf(image);
    ASSERT_EQ(bitmap.As<IBitmapLUT>()->ApplyLUT(lut), S_OK);
    // The colour's own curve comes first and the master curve after it. Green goes 100 -> 100 ->
    // 155 and blue 200 -> 200 -> 55. In the other order red would go 10 -> 245 -> 255, so the 235
    // pins the order down.
    EXPECT_EQ(PixelsOf(bitmap.Get()).pixel(0, 0), qRgb(235, 155, 55));
    // A plain number is not a table and is refused.
    Variant wrong(LONG(3));
    EXPECT_EQ(bitmap.As<IBitmapLUT>()->ApplyLUT(wrong), E_INVALIDARG);

    ComPtr<IBitmap4> grey = BitmapOf(image);
    // -1 takes out all colour, so the three channels must come out equal.
    ASSERT_EQ(grey->put_Saturation(-1.0f), S_OK);
    const QRgb p = PixelsOf(grey.Get()).pixel(0, 0);
    EXPECT_EQ(qRed(p), qGreen(p));
    EXPECT_EQ(qGreen(p), qBlue(p));
    ComPtr<IBitmap4> vivid = BitmapOf(image);
    ASSERT_EQ(vivid->put_Saturation(0.5f), S_OK);
    // In the source blue and red lie 200 - 10 = 190 apart. More saturation has to widen that gap.
    EXPECT_GT(qBlue(PixelsOf(vivid.Get()).pixel(0, 0)) - qRed(PixelsOf(vivid.Get()).pixel(0, 0)), 190);
}

namespace {

// A row processor as the program writes them: records each row, optionally mirrors it.
class RowProcessor : public ComObject<IBitmapProcess, IBitmapProcessRaster> {
public:
    explicit RowProcessor(bool mirror) : m_mirror(mirror) {}
    HRESULT get_Name(BSTR* name) override
    {
        *name = SysAllocString(u"");
        return S_OK;
    }
    HRESULT GetProperty(SHORT number, VARIANT* value) override
    {
        // The value is made empty first, so a number other than 0 or 1 answers S_OK with an empty
        // variant. For those two the mirroring object answers 1 and 5, the recording one 0 and 4.
        VariantInit(value);
        if (number == 0 || number == 1) {
            value->vt = VT_I2;
            value->iVal = number == 0 ? (m_mirror ? 1 : 0) : (m_mirror ? 5 : 4);
        }
        return S_OK;
    }
    HRESULT Begin(LONG, LONG) override { return S_OK; }
    HRESULT End(HRESULT) override { return S_OK; }
    HRESULT GetSkipTop(LONG* skipped) override
    {
        *skipped = 0;
        return S_OK;
    }
    // This order puts blue at byte 0 of a pixel, green at 1 and red at 2. The test that reads the
    // recorded rows relies on it.
    HRESULT GetChannelOrder(ChannelOrder* order) override
    {
        *order = {2, 1, 0};
        return S_OK;
    }
    HRESULT GetSkipBottom(LONG* skipped) override
    {
        *skipped = 0;
        return S_OK;
    }
    HRESULT ProcessRow(LONG row, BYTE* data) override
    {
        // A row starts with its length in bytes, low byte first, and the pixels follow from byte
        // 2. Five pixels give 15, stored as 15 and 0.
        const int count = data[0] | (data[1] << 8);
        // QByteArray copies the bytes here, so the record outlives the buffer. Copying before the
        // swap below also means that it holds the row as it arrived, even when mirroring.
        rows.push_back({row, QByteArray(reinterpret_cast<const char*>(data + 2), count)});
        if (m_mirror) {
            // Whole pixels are swapped and the three bytes within each keep their order, so
            // colours don't change. With n = 5 the pairs are 0 and 4, then 1 and 3; pixel 2 stays.
            // The result is written into the buffer that was handed in.
            const int n = count / 3;
            for (int i = 0; i < n / 2; ++i)
                for (int b = 0; b < 3; ++b)
                    std::swap(data[2 + 3 * i + b], data[2 + 3 * (n - 1 - i) + b]);
        }
        return S_OK;
    }
    // Row number and bytes in the order of arrival, kept over all calls and never cleared by this
    // class.
    std::vector<std::pair<LONG, QByteArray>> rows;

private:
    bool m_mirror;
};

} // namespace

TEST(BitmapProcess, RowsArriveTopDownInBlueGreenRedOrder)
{
    const QImage source = Pattern(5, 3);
    ComPtr<IBitmap4> bitmap = BitmapOf(source);
    auto reader = MakeCom<RowProcessor>(false);
    ASSERT_EQ(bitmap->Process(reader.Get(), 1), S_OK);
    // The loop below indexes three rows, so a wrong count has to stop the test here.
    ASSERT_EQ(reader->rows.size(), 3u);
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(reader->rows[y].first, y);
        const QByteArray& row = reader->rows[y].second;
        // Five pixels take 15 bytes: the length covers pixels only, with no padding up to a
        // multiple of 4.
        ASSERT_EQ(row.size(), 15);
        for (int x = 0; x < 5; ++x) {
            const QRgb p = source.pixel(x, y);
            // Plain char can be signed, and a value above 127 would then compare as negative,
            // hence the cast.
            EXPECT_EQ(uchar(row[3 * x]), qBlue(p));
            EXPECT_EQ(uchar(row[3 * x + 1]), qGreen(p));
            EXPECT_EQ(uchar(row[3 * x + 2]), qRed(p));
        }
    }
    // A reading processor leaves the picture as it was.
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source));
}

TEST(BitmapProcess, RowsHandedBackReplaceThePicture)
{
    const QImage source = Pattern(5, 3);
    ComPtr<IBitmap4> bitmap = BitmapOf(source);
    auto mirror = MakeCom<RowProcessor>(true);
    ASSERT_EQ(bitmap->Process(mirror.Get(), 1), S_OK);
    // Only the pixels within each row change places. The rows themselves must go back to where
    // they came from.
    EXPECT_TRUE(SamePixels(PixelsOf(bitmap.Get()), source.mirrored(true, false)));
    ComPtr<IBitmap4> empty = NewBitmap();
    // A bitmap without a picture has no rows to hand out and says so with an error of its own.
    EXPECT_EQ(empty->Process(mirror.Get(), 1), ZI_E_EMPTY);
}

namespace {
// The resolver is a plain function pointer and can't carry state, so the painter reaches it
// through this variable. It must be set before a bitmap draws and stay valid until drawing ends.
QPainter* g_painter = nullptr;
QPainter* TestPainter(HDC) { return g_painter; }
} // namespace

TEST(BitmapDraw, DrawsThroughThePainterOfTheDevice)
{
    QImage target(4, 4, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter painter(&target);
    g_painter = &painter;
    // From here on the engine asks TestPainter for the painter that belongs to a device handle.
    SetDevicePainterResolver(&TestPainter);
    QImage blue(2, 2, QImage::Format_RGB888);
    blue.fill(Qt::blue);
    ComPtr<IBitmap4> bitmap = BitmapOf(blue);
    // Right and bottom lie outside the rectangle, so the target area is the lower right quarter of
    // the 4 by 4 picture, 2 by 2 pixels like the source. Nothing is scaled.
    const RECT to{2, 2, 4, 4}, from{0, 0, 2, 2};
    // TestPainter ignores its argument, so the handle is never used as a real device. The
    // painter's address merely gives it a value that isn't null.
    HDC dc = reinterpret_cast<HDC>(&painter);
    ASSERT_EQ(bitmap->Draw(dc, &to, &from, SRCCOPY), S_OK);
    // A raster operation other than SRCCOPY is given here and must be refused.
    EXPECT_EQ(bitmap->Draw(dc, &to, &from, 0x00EE0086), E_INVALIDARG);
    // Painting has to be finished before the pixels of the target are read.
    painter.end();
    EXPECT_EQ(target.pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(0, 0), qRgb(255, 255, 255));
    // The resolver and the variable outlive this test while the painter doesn't, so both are
    // cleared. The same Draw call then finds no painter for the handle and fails.
    SetDevicePainterResolver(nullptr);
    g_painter = nullptr;
    EXPECT_EQ(bitmap->Draw(dc, &to, &from, SRCCOPY), E_INVALIDARG);
}

TEST(BitmapBarcode, TheCodeOfAPictureFileIsReadAndAPictureWithoutOneAnswersEmpty)
{
    using Kind = zorImage::BarcodeSymbol::Kind;
    const QString folder = testenv::NewFolder(QStringLiteral("bitmap-barcodes"));
    const struct {
        const char* name;
        QImage picture;
        const char* format;
        QString code;
    } cases[] = {
        {"Code 128 in a PNG", BarcodePicture(Kind::Linear, zorImage::Code128, QStringLiteral("S1234")), "PNG", QStringLiteral("S1234")},
        {"Code 39 in a JPEG", BarcodePicture(Kind::Linear, zorImage::Code39, QStringLiteral("F77")), "JPEG", QStringLiteral("F77")},
        {"QR code with a non-ASCII text", BarcodePicture(Kind::Matrix, zorImage::QrCode, QString::fromUtf8("Family/M\xC3\xBCller")), "PNG",
         QString::fromUtf8("Family/M\xC3\xBCller")},
        {"no barcode", Pattern(120, 80, QImage::Format_RGB32), "PNG", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // BarcodePicture returns a null image when the symbol can't be made. Stopping here keeps
        // that apart from a failure to read the code.
        ASSERT_FALSE(c.picture.isNull());
        const QString path = folder + QLatin1Char('/') + QString::fromLatin1(c.name) + QLatin1Char('.') + QString::fromLatin1(c.format);
        // The quality of 95 matters for the JPEG, whose compression blurs the edges of the bars.
        // The picture goes through a file, so loading is covered along with reading.
        ASSERT_TRUE(c.picture.save(path, c.format, 95));
        ComPtr<IBitmap4> bitmap = NewBitmap();
        ASSERT_EQ(bitmap->LoadFile(BStr(path).Get(), 24), S_OK);
        ComPtr<IBitmapBarcode> barcode = bitmap.As<IBitmapBarcode>();
        ASSERT_TRUE(barcode);
        BSTR text = nullptr;
        // No barcode is an answer and not an error: S_FALSE, with a string that is empty but
        // allocated. That is why the pointer is checked for null even in that case.
        EXPECT_EQ(barcode->get_BarcodeText(&text), c.code.isEmpty() ? S_FALSE : S_OK);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(BstrToQString(text), c.code);
        // The string belongs to the caller, who has to free it, also when it is empty.
        SysFreeString(text);
    }
    // An empty bitmap has nothing to read.
    ComPtr<IBitmapBarcode> empty = NewBitmap().As<IBitmapBarcode>();
    BSTR text = nullptr;
    // Unlike a picture without a barcode, a bitmap without a picture is an error, and no string is
    // handed out.
    EXPECT_EQ(empty->get_BarcodeText(&text), ZI_E_EMPTY);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(empty->get_BarcodeText(nullptr), E_POINTER);
}

// A drawing is the graphic object's to load: a bitmap refuses it rather than rasterising it.
TEST(BitmapFileLoad, ADrawingIsNoBitmap)
{
    const QString folder = testenv::NewFolder(QStringLiteral("bitmap-drawing"));
    const QString path = folder + QStringLiteral("/shape.svg");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='5' height='5'/></svg>");
    // Closing writes out what is still buffered, so LoadFile finds the complete drawing on disk.
    out.close();
    ComPtr<IBitmap4> bitmap = NewBitmap();
    // The drawing itself is well formed, so it is its kind that is refused. The exact error code
    // is left open.
    EXPECT_NE(bitmap->LoadFile(BStr(path).Get(), 24), S_OK);
}
