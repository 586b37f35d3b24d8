// The image processing record on real engine bitmaps and real tone curves: its stored blobs, the
// order of its steps pixel by pixel, the row mirror, thumbnails, and EXIF orientation of JPEG
// files written with libexif.
#include "model/imageprocessing.h"

#include "model/bmpprocflip.h"
#include "model/exiftags.h"
#include "model/generalcorrection.h"
#include "model/imagesrecord.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/safearray.h"
#include "tests/model/recordbytes.h"
#include "zorimage/engine.h"
#include "zorimage/olerun.h"
#include "tests/support/regsvr.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

using namespace recordbytes;
using namespace zorImage;

namespace {

// Six pixels whose channels all differ, so every turn, flip and curve shows.
QImage ProcessingPattern()
{
    // The values stay within 0 to 255: pixel (2, 1) is red 181, green 122 and blue 170. The
    // picture is wider than it is high, so a quarter turn also changes its size.
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(30 + 70 * x + 11 * y, 200 - 60 * y - 9 * x, 90 + 40 * x * y));
    return image;
}

// Makes a running engine bitmap from a picture. The input is converted to a 24-bit copy on the
// heap, so steps run on the bitmap leave the caller's picture unchanged and it can serve as the
// source of the expected pixels.
ComPtr<IBitmap> EngineBitmap(const QImage& picture)
{
    ComPtr<IUnknown> object;
    EXPECT_EQ(CoCreateInstance(CLSID_Bitmap, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(OleRun(object.Get()), S_OK);
    ComPtr<IBitmap> bitmap = object.As<IBitmap>();
    EXPECT_EQ(bitmap->put_Mode(0), S_OK);
    EXPECT_EQ(bitmap->LoadDIB(new QImage(picture.convertToFormat(QImage::Format_RGB888))), S_OK);
    return bitmap;
}

// GetDIB hands out a picture that is deleted here after conversion. The conversion to RGB32
// matters because QImage treats pictures of different formats as unequal, and the expected ones
// are RGB32. Without a picture the result is a null image, so the comparison fails instead of
// dereferencing null.
QImage EnginePixels(IBitmap* bitmap)
{
    QImage* copy = nullptr;
    EXPECT_EQ(bitmap->GetDIB(&copy), S_OK);
    QImage out = copy ? copy->convertToFormat(QImage::Format_RGB32) : QImage();
    delete copy;
    return out;
}

// The expected steps, computed here from their definitions.
QImage FlippedVertically(const QImage& in)
{
    // Row y goes to row height - 1 - y, so the two rows of the pattern change places.
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x)
            out.setPixel(x, in.height() - 1 - y, in.pixel(x, y));
    return out;
}

// Column x goes to width - 1 - x. In the pattern the outer columns swap and column 1 stays.
QImage FlippedHorizontally(const QImage& in)
{
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x)
            out.setPixel(in.width() - 1 - x, y, in.pixel(x, y));
    return out;
}

// A quarter turn counter-clockwise: the right column becomes the top row.
QImage TurnedCounterClockwise(const QImage& in)
{
    // Width and height swap. With a 3 x 2 source, pixel (2, 0) goes to (0, 0), (2, 1) to (1, 0)
    // and (0, 0) to (0, 2).
    QImage out(in.height(), in.width(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x)
            out.setPixel(y, in.width() - 1 - x, in.pixel(x, y));
    return out;
}

// Applies one curve to all three channels. The curve has to return 0 to 255, because qRgb keeps
// only the low eight bits of each value.
QImage Mapped(const QImage& in, const std::function<int(int)>& curve)
{
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb p = in.pixel(x, y);
            out.setPixel(x, y, qRgb(curve(qRed(p)), curve(qGreen(p)), curve(qBlue(p))));
        }
    return out;
}

// Unsharp masking: each channel moved away from the mean of its box of (2r+1) pixels per axis
// (cut at the edges, first along rows, then along columns, each mean truncated) by the
// strength in percent.
QImage Sharpened(const QImage& in, int kernel, int strength)
{
    // Kernel 3 gives a radius of 1 and kernel 5 a radius of 2. The radius is at least 1, so a
    // kernel of 0 or 1 still averages the neighbours.
    const int r = std::max(1, kernel / 2), w = in.width(), h = in.height();
    auto channel = [&](int c, int x, int y) {
        const QRgb p = in.pixel(x, y);
        return c == 0 ? qRed(p) : c == 1 ? qGreen(p) : qBlue(p);
    };
    // The result goes to a separate picture, so neighbours are read with their original values and
    // not with sharpened ones.
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int v[3];
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                // The box is cut at the edges, so n and m count the pixels really used. Truncating
                // each row's mean first can change the result: the rows 0, 1 and 1, 2 have the
                // means 0 and 1 and together 1 / 2 = 0, while one mean over all four pixels would
                // be 4 / 4 = 1.
                for (int yy = std::max(0, y - r); yy <= std::min(h - 1, y + r); ++yy, ++n) {
                    int row = 0, m = 0;
                    for (int xx = std::max(0, x - r); xx <= std::min(w - 1, x + r); ++xx, ++m)
                        row += channel(c, xx, yy);
                    sum += row / m;
                }
                const int blur = sum / n, own = channel(c, x, y);
                // For a pixel of 100 over a mean of 90, strength 100 gives 110 and strength 50
                // gives 105. The clamp keeps strong edges within a byte.
                v[c] = std::clamp(int(std::lround(own + (own - blur) * (strength / 100.0))), 0, 255);
            }
            out.setPixel(x, y, qRgb(v[0], v[1], v[2]));
        }
    return out;
}

// The saturation step of the correction: distance from the weighted grey times (1 + factor).
QImage Saturated(const QImage& in, double factor)
{
    QImage out(in.size(), QImage::Format_RGB32);
    for (int y = 0; y < in.height(); ++y)
        for (int x = 0; x < in.width(); ++x) {
            const QRgb p = in.pixel(x, y);
            // The weights add up to 1000, so a grey pixel is its own grey value and does not move.
            // The grey is not rounded here, only the final channel is.
            const double grey = (qRed(p) * 299 + qGreen(p) * 587 + qBlue(p) * 114) / 1000.0;
            // With factor 0.4 the distance grows to 1.4 times: a channel of 150 over a grey of 100
            // becomes 170. Factor 0 leaves the pixel as it is.
            auto move = [&](int v) { return std::clamp(int(std::lround(grey + (v - grey) * (1.0 + factor))), 0, 255); };
            out.setPixel(x, y, qRgb(move(qRed(p)), move(qGreen(p)), move(qBlue(p))));
        }
    return out;
}

// A JPEG of the pattern carrying an EXIF block with the orientation tag, made with libexif.
QByteArray JpegWithOrientation(const QImage& picture, int tag)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(picture.save(&buffer, "JPG", 95));
    ExifData* exif = exif_data_new();
    // The byte order set for the block must be the one used below to write the tag's value, or a
    // reader would swap its two bytes.
    exif_data_set_byte_order(exif, EXIF_BYTE_ORDER_INTEL);
    ExifEntry* entry = exif_entry_new();
    // The entry joins its directory before it is initialised, because libexif needs the parent to
    // set up the tag. Initialising allocates the data that exif_set_short then writes to.
    exif_content_add_entry(exif->ifd[EXIF_IFD_0], entry);
    exif_entry_initialize(entry, EXIF_TAG_ORIENTATION);
    exif_set_short(entry->data, EXIF_BYTE_ORDER_INTEL, ExifShort(tag));
    // The directory holds a reference of its own, so the entry lives on until the whole EXIF data
    // is released.
    exif_entry_unref(entry);
    unsigned char* block = nullptr;
    unsigned int length = 0;
    exif_data_save_data(exif, &block, &length);
    exif_data_unref(exif);
    // A JPEG segment's length counts its own two bytes but not the marker before it, and it is
    // stored high byte first. A block of 100 bytes gives 102, written as 0x00 0x66.
    const int segment = int(length) + 2;
    QByteArray app1;
    app1 += char(0xFF);
    app1 += char(0xE1);
    app1 += char((segment >> 8) & 0xFF);
    app1 += char(segment & 0xFF);
    app1 += QByteArray(reinterpret_cast<const char*>(block), int(length));
    // libexif allocated the block and leaves it to the caller; its bytes are already copied into
    // the segment.
    free(block);
    // The first two bytes are the start-of-image marker. The EXIF segment goes directly behind it,
    // ahead of the segments Qt wrote.
    return jpeg.left(2) + app1 + jpeg.mid(2);
}

// A bitmap that answers only IBitmap: the processing's path for engines without IBitmap2.
class RasterOnly final : public ComObject<IBitmap> {
public:
    // Keeps a reference to the inner bitmap and passes every call on to it with its result.
    // Changes made through the wrapper therefore land in the inner bitmap, and the tests read the
    // pixels there.
    explicit RasterOnly(IBitmap* inner) : m_inner(inner) {}
    HRESULT get_BitsPerPixel(LONG* bits) override { return m_inner->get_BitsPerPixel(bits); }
    HRESULT get_Width(LONG* width) override { return m_inner->get_Width(width); }
    HRESULT get_Height(LONG* height) override { return m_inner->get_Height(height); }
    HRESULT Create(LONG width, LONG height, LONG bits, LONG flags) override { return m_inner->Create(width, height, bits, flags); }
    HRESULT Destroy() override { return m_inner->Destroy(); }
    HRESULT get_IsEmpty(VARIANT_BOOL* empty) override { return m_inner->get_IsEmpty(empty); }
    HRESULT get_Mode(LONG* mode) override { return m_inner->get_Mode(mode); }
    HRESULT put_Mode(LONG mode) override { return m_inner->put_Mode(mode); }
    HRESULT get_HasMask(VARIANT_BOOL* hasMask) override { return m_inner->get_HasMask(hasMask); }
    HRESULT SetMask(IBitmap* mask) override { return m_inner->SetMask(mask); }
    HRESULT RemoveMask() override { return m_inner->RemoveMask(); }
    HRESULT MaskByColor(COLORREF colour) override { return m_inner->MaskByColor(colour); }
    HRESULT LoadDIB(DibHandle picture) override { return m_inner->LoadDIB(picture); }
    HRESULT GetDIB(DibHandle* picture) override { return m_inner->GetDIB(picture); }
    HRESULT GetMask(IBitmap** mask) override { return m_inner->GetMask(mask); }
    HRESULT get_MaskColor(COLORREF* colour) override { return m_inner->get_MaskColor(colour); }
    HRESULT Resize(LONG width, LONG height, LONG bits) override { return m_inner->Resize(width, height, bits); }
    HRESULT ResizeSmooth(LONG width, LONG height, LONG bits) override { return m_inner->ResizeSmooth(width, height, bits); }
    HRESULT Copy(IUnknown* source) override { return m_inner->Copy(source); }
    HRESULT Crop(LONG left, LONG top, LONG right, LONG bottom) override { return m_inner->Crop(left, top, right, bottom); }
    HRESULT LoadFile(BSTR path, LONG bits) override { return m_inner->LoadFile(path, bits); }
    HRESULT SaveFile(BSTR path, LONG format, LONG bits, LONG option) override { return m_inner->SaveFile(path, format, bits, option); }
    HRESULT get_FileFormat(LONG* format) override { return m_inner->get_FileFormat(format); }
    HRESULT GetDC(HDC* dc) override { return m_inner->GetDC(dc); }
    HRESULT ReleaseDC() override { return m_inner->ReleaseDC(); }
    HRESULT DrawEx(HDC dc, const RECT* destination, const RECT* source, DWORD rop) override { return m_inner->DrawEx(dc, destination, source, rop); }
    HRESULT Draw(HDC dc, const RECT* destination, const RECT* source, DWORD rop) override { return m_inner->Draw(dc, destination, source, rop); }
    HRESULT GetPixel(LONG x, LONG y, COLORREF* colour) override { return m_inner->GetPixel(x, y, colour); }
    HRESULT SetPixel(LONG x, LONG y, COLORREF colour) override { return m_inner->SetPixel(x, y, colour); }
    HRESULT Fill(COLORREF colour) override { return m_inner->Fill(colour); }
    HRESULT ConvertTo(LONG bits) override { return m_inner->ConvertTo(bits); }
    HRESULT Invert() override { return m_inner->Invert(); }
    HRESULT Reserved35() override { return m_inner->Reserved35(); }
    HRESULT Rotate(float turns) override { return m_inner->Rotate(turns); }
    HRESULT Reserved37() override { return m_inner->Reserved37(); }
    HRESULT MakeGrey() override { return m_inner->MakeGrey(); }
    HRESULT Reserved39() override { return m_inner->Reserved39(); }
    HRESULT Reserved40() override { return m_inner->Reserved40(); }
    HRESULT Reserved41() override { return m_inner->Reserved41(); }
    HRESULT Reserved42() override { return m_inner->Reserved42(); }
    HRESULT Reserved43() override { return m_inner->Reserved43(); }
    HRESULT Reserved44() override { return m_inner->Reserved44(); }
    HRESULT HasAlpha(VARIANT_BOOL* hasAlpha) override { return m_inner->HasAlpha(hasAlpha); }
    HRESULT Reserved46() override { return m_inner->Reserved46(); }
    HRESULT HueKey(const HueKeyRecord* key) override { return m_inner->HueKey(key); }
    HRESULT Reserved48() override { return m_inner->Reserved48(); }
    HRESULT Reserved49() override { return m_inner->Reserved49(); }
    // A processor given to the wrapper runs over the inner bitmap's own rows.
    HRESULT Process(IBitmapProcess* processor, LONG flags) override { return m_inner->Process(processor, flags); }
    HRESULT Reserved51() override { return m_inner->Reserved51(); }
    HRESULT Reserved52() override { return m_inner->Reserved52(); }
    HRESULT SetPersistOptions(LONG compression, LONG quality) override { return m_inner->SetPersistOptions(compression, quality); }
    HRESULT GetPersistOptions(LONG* compression, LONG* quality) override { return m_inner->GetPersistOptions(compression, quality); }

private:
    ComPtr<IBitmap> m_inner;
};

class ImageProcessingOnEngine : public ::testing::Test {
protected:
    // Runs once before the first test of this fixture. The engine's classes and the library at
    // GRADIX_PATH must be registered before any test creates a bitmap or a curve.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    }

    // A real tone curve: the library's default grey curve inverted, entry i = 255 - i.
    static LUTEntry InvertingCurve()
    {
        LUTEntry entry;
        entry.id = QStringLiteral("negative");
        entry.name = QStringLiteral("Negative");
        EXPECT_TRUE(entry.GetLUT());
        EXPECT_EQ(entry.lut->put_ChannelSet(csGreyscale), S_OK);
        EXPECT_EQ(entry.lut->put_BitDepth(8), S_OK);
        EXPECT_EQ(entry.lut->Invert(), S_OK);
        return entry;
    }
};

} // namespace

TEST(ImageProcessingRecord, BlobsHoldOneRecordEachAndAClearFlagMeansDefault)
{
    CImageRecord record;
    record.orientation = {2, 1, 0};
    // Bytes that are no valid curve record: reading them would raise an error, so the call below
    // also shows that the blob is not parsed while the flag is clear.
    record.lutBlob = "junk";
    const ImageProcessing none = GetImageProcessing(record);
    EXPECT_FALSE(none.IsSet()) << "without bit 0x2000 the orientation fields are not used";

    ImageProcessing processing;
    processing.orientation = {3, 0, 1};
    processing.lut.id = QStringLiteral("warm");
    processing.lut.name = QStringLiteral("Warm tones");
    processing.sharpen.on = true;
    processing.sharpen.kernel = 5;
    processing.sharpen.strength = 80;
    // One call sets the flag, copies the orientation and writes both blobs, and the checks below
    // follow each of these parts.
    SetImageProcessing(record, processing);
    EXPECT_EQ(record.flags & 0x2000u, 0x2000u);
    EXPECT_EQ(record.orientation, processing.orientation);
    // The curve blob is the id, the name, the byte 0x2A and a 32-bit zero.
    EXPECT_EQ(record.lutBlob, ID("warm") + S("Warm tones") + B(0x2A) + D(0));
    // The sharpening blob is the byte 0x2A, the word 0x0100, one byte for on, then the kernel and
    // the strength as words.
    EXPECT_EQ(record.sharpenBlob, B(0x2A) + W(0x0100) + B(1) + W(5) + W(80));
    const ImageProcessing back = GetImageProcessing(record);
    EXPECT_EQ(back.orientation, processing.orientation);
    EXPECT_EQ(back.lut.id, "warm");
    EXPECT_EQ(back.lut.name, "Warm tones");
    EXPECT_EQ(back.sharpen, processing.sharpen);

    // A shorter second write leaves no bytes of the first.
    SetImageProcessing(record, ImageProcessing());
    // The blob is replaced and not appended to, although the values are now all defaults.
    EXPECT_EQ(record.lutBlob, ID("") + S("") + B(0x2A) + D(0));
    const ImageProcessing defaults = GetImageProcessing(record);
    EXPECT_FALSE(defaults.IsSet());
    EXPECT_EQ(defaults.sharpen, CSharpenValues());
    // A record's default strength is 100, unlike the 50 that the export options take for a missing
    // entry.
    EXPECT_EQ(defaults.sharpen.strength, 100);

    // The blobs from here on spoil one thing each: first the leading byte, then the version word,
    // then the length. The curve blob is still the valid one written above, so these errors come
    // from the sharpening blob.
    record.sharpenBlob = B(0x2B) + W(0x0100) + B(1) + W(3) + W(100);
    EXPECT_THROW(GetImageProcessing(record), Archive::BadSchema);
    record.sharpenBlob = B(0x2A) + W(0x0200) + B(1) + W(3) + W(100);
    EXPECT_THROW(GetImageProcessing(record), Archive::BadSchema);
    // The data ends after the version word. That is an error of its own kind and does not give
    // default values.
    record.sharpenBlob = B(0x2A) + W(0x0100);
    EXPECT_THROW(GetImageProcessing(record), Archive::EndOfFile);
    // The sharpening blob is emptied first, so the error expected next can only come from the
    // curve blob with its 0x2B.
    record.sharpenBlob.clear();
    record.lutBlob = ID("x") + S("") + B(0x2B) + D(0);
    EXPECT_THROW(GetImageProcessing(record), Archive::BadSchema);
}

TEST(ImageProcessingRecord, WithAndIsSetFollowEachPart)
{
    // The object is const and each With call returns a changed copy, so every check starts again
    // from a processing with nothing set.
    const ImageProcessing plain;
    EXPECT_FALSE(plain.IsSet());
    EXPECT_TRUE(plain.WithOrientation({0, 0, 1}).IsSet()) << "a flag alone is set";
    CSharpenValues on;
    on.on = true;
    EXPECT_TRUE(plain.WithSharpen(on).IsSet());
    LUTEntry named;
    named.id = "curve";
    EXPECT_FALSE(plain.WithLUT(named).IsSet()) << "a name without a curve object is no curve";
    EXPECT_EQ(ImageProcessing(ImageOrientation{1, 0, 0}).orientation.orientation, 1);
}

TEST(ImageOrientationValue, ExifTurnsCombinationsAndInverses)
{
    // The turns are counter-clockwise quarter turns, so the 3 for tag 6 is one quarter turn
    // clockwise. The mirrored tags 5 and 7 get the same turns as 6 and 8 without a flip, tag 3
    // gets no turn, and values outside 1 to 8, here 0 and 9, give none either.
    struct Case {
        int exif;
        std::int32_t turns;
    } cases[] = {{6, 3}, {5, 3}, {8, 1}, {7, 1}, {3, 0}, {2, 0}, {1, 0}, {4, 0}, {0, 0}, {9, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exif);
        const ImageOrientation o = ImageOrientation::FromExif(c.exif);
        EXPECT_EQ(o.orientation, c.turns);
        EXPECT_EQ(o.flipVertical, 0);
        EXPECT_EQ(o.flipHorizontal, 0);
    }
    // Turns add up modulo four: 3 + 2 = 5, which leaves 1.
    EXPECT_EQ(ImageOrientation(3, 0, 0).Combine({2, 0, 0}).orientation, 1);
    // Two flips along the same axis cancel out.
    EXPECT_EQ(ImageOrientation(0, 1, 0).Combine({0, 1, 0}).flipVertical, 0);
    // The sum -3 + 2 is -1, and the remainder in C++ keeps the sign, so the result is not wrapped
    // to 3.
    EXPECT_EQ(ImageOrientation(-3, 0, 0).Combine({2, 0, 0}).orientation, -1) << "a truncating remainder";
    EXPECT_EQ(ImageOrientation(1, 0, 0).Inverse().orientation, 3);
    // No turn must stay 0; a plain 4 - 0 would give 4, which is not a valid turn.
    EXPECT_EQ(ImageOrientation(0, 0, 0).Inverse().orientation, 0);
    // The turn is inverted and the flip is kept, because a flip is its own inverse.
    EXPECT_EQ(ImageOrientation(3, 0, 1).Inverse(), ImageOrientation(1, 0, 1));
    EXPECT_TRUE(ImageOrientation(0, 0, 1).IsSet());
    ImageOrientation cleared(2, 1, 1);
    cleared.Clear();
    EXPECT_FALSE(cleared.IsSet());
}

TEST(FlipProcessor, RowsMirrorWholePixelsAndAnswerTheEngine)
{
    // Five pixels: the middle one stays, the outer pairs swap, bytes inside a pixel keep order.
    BYTE five[2 + 15] = {15, 0};
    // The row starts with its length in bytes, low byte first, here 15 and 0. The pixel bytes
    // begin at index 2, which is why the loop and the comparison are offset by two.
    for (int i = 0; i < 15; ++i)
        five[2 + i] = BYTE(i);
    MirrorRasterRow(five);
    const BYTE expected[15] = {12, 13, 14, 9, 10, 11, 6, 7, 8, 3, 4, 5, 0, 1, 2};
    EXPECT_TRUE(std::equal(expected, expected + 15, five + 2));
    // Seven bytes: two pixels swap, the spare byte stays.
    BYTE seven[2 + 7] = {7, 0, 1, 2, 3, 4, 5, 6, 99};
    MirrorRasterRow(seven);
    const BYTE swapped[7] = {4, 5, 6, 1, 2, 3, 99};
    EXPECT_TRUE(std::equal(swapped, swapped + 7, seven + 2));
    // A single pixel has no partner, so the row has to stay as it is.
    BYTE one[2 + 3] = {3, 0, 7, 8, 9};
    MirrorRasterRow(one);
    EXPECT_EQ(one[2], 7);

    // Attach takes over the reference of the new object without adding one, so the pointer's
    // release is the last.
    auto flip = ComPtr<CBmpProcFlip>::Attach(new CBmpProcFlip());
    Variant kind, replace, other;
    EXPECT_EQ(flip->GetProperty(0, &replace), S_OK);
    EXPECT_EQ(flip->GetProperty(1, &kind), S_OK);
    // An unknown property number is no error: the call succeeds and the variant stays empty.
    EXPECT_EQ(flip->GetProperty(2, &other), S_OK);
    EXPECT_EQ(replace.vt, VT_I2);
    EXPECT_EQ(replace.iVal, 1);
    EXPECT_EQ(kind.iVal, 5);
    EXPECT_EQ(other.vt, VT_EMPTY);
    EXPECT_EQ(flip->GetProperty(0, nullptr), E_POINTER);
    // The order gives each channel's byte position within a pixel: blue first, red last.
    ChannelOrder order{};
    EXPECT_EQ(flip->GetChannelOrder(&order), S_OK);
    EXPECT_EQ(order.red, 2);
    EXPECT_EQ(order.green, 1);
    EXPECT_EQ(order.blue, 0);
    // Starting from 9 shows that the call really writes 0 and does not just leave the variable
    // alone.
    LONG skip = 9;
    EXPECT_EQ(flip->GetSkipTop(&skip), S_OK);
    EXPECT_EQ(skip, 0);
    EXPECT_EQ(flip->GetSkipBottom(nullptr), E_POINTER);
    BSTR name = nullptr;
    EXPECT_EQ(flip->get_Name(&name), S_OK);
    // SysStringLen gives 0 for a null string too, so an empty name may come back as null or as an
    // empty string.
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
}

TEST_F(ImageProcessingOnEngine, MirrorTwiceGivesTheBitmapBackAndOnceEqualsTheEnginesFlip)
{
    const QImage source = ProcessingPattern();
    ComPtr<IBitmap> bitmap = EngineBitmap(source);
    ASSERT_TRUE(MirrorBitmap(bitmap.Get()));
    EXPECT_EQ(EnginePixels(bitmap.Get()), FlippedHorizontally(source));
    ASSERT_TRUE(MirrorBitmap(bitmap.Get()));
    EXPECT_EQ(EnginePixels(bitmap.Get()), source);
    // A missing bitmap is reported by the return value and raises nothing.
    EXPECT_FALSE(MirrorBitmap(nullptr));
}

// Each step of the chain on a real 3 x 2 bitmap, in the order the processing applies them and
// then the colour correction the renderer applies on top, against pixels computed here.
TEST_F(ImageProcessingOnEngine, StepsApplyInOrderEachAgainstItsOwnPixels)
{
    const QImage source = ProcessingPattern();
    // A gamma curve: not linear, so it does not commute with the sharpening.
    LUTEntry curve;
    curve.id = QStringLiteral("gamma");
    // The curve object does not exist until GetLUT has made it, so this comes before any use of
    // curve.lut.
    ASSERT_TRUE(curve.GetLUT());
    ASSERT_EQ(curve.lut->put_ChannelSet(csGreyscale), S_OK);
    ASSERT_EQ(curve.lut->put_BitDepth(8), S_OK);
    Variant gamma;
    // The type says that the value is a float, so it has to be stored in fltVal.
    gamma.vt = VT_R4;
    gamma.fltVal = 2.0f;
    ASSERT_EQ(curve.lut->put_Value(LUT_CHANNEL(0), BStr(QStringLiteral("Gamma")).Get(), gamma), S_OK);
    Variant table;
    curve.GetTable(&table);
    ASSERT_EQ(table.vt, VT_ARRAY | VT_UI1);
    // One dimension means one table for all three channels, which is what lets Mapped use a single
    // function for the expected pixels.
    ASSERT_EQ(SafeArrayGetDim(table.parray), 1u);
    // The expected tones are read from the curve's own table. The step test therefore checks where
    // and how the table is applied and does not depend on a second calculation of the gamma.
    std::array<int, 256> entries{};
    for (LONG i = 0; i < 256; ++i) {
        BYTE entry = 0;
        ASSERT_EQ(SafeArrayGetElement(table.parray, &i, &entry), S_OK);
        entries[std::size_t(i)] = entry;
    }
    // A straight line rises by the same amount from 0 to 64 as from 64 to 128. Equal steps here
    // would weaken the later check on the order of curve and sharpening.
    ASSERT_NE(entries[64] - entries[0], entries[128] - entries[64]) << "the curve this test expects is not a straight line";
    const auto toneOf = [&entries](int v) { return entries[std::size_t(v)]; };

    // Step by step: each bitmap runs the chain up to its step. One flip with a quarter turn, so
    // flipping after turning would give another picture.
    const QImage horizontal = FlippedHorizontally(source);
    const QImage turned = TurnedCounterClockwise(horizontal);
    const QImage toned = Mapped(turned, toneOf);
    // Kernel 3 and strength 100 are the defaults of CSharpenValues, since the steps below only
    // switch the sharpening on.
    const QImage sharpened = Sharpened(toned, 3, 100);
    const QImage verticalTurned = TurnedCounterClockwise(FlippedVertically(source));
    // If both orders gave the same picture, the step checks would pass for either of them, so the
    // test stops here in that case.
    ASSERT_NE(turned, FlippedHorizontally(TurnedCounterClockwise(source))) << "the pattern shows the order of flip and turn";
    ASSERT_NE(verticalTurned, FlippedVertically(TurnedCounterClockwise(source)));
    ASSERT_NE(sharpened, Mapped(Sharpened(turned, 3, 100), toneOf)) << "the pattern shows the order of curve and sharpening";
    CSharpenValues sharpen;
    sharpen.on = true;
    struct Step {
        const char* name;
        ImageProcessing processing;
        QImage expected;
    } steps[] = {
        {"horizontal flip", ImageProcessing().WithOrientation({0, 0, 1}), horizontal},
        {"then the quarter turn", ImageProcessing().WithOrientation({1, 0, 1}), turned},
        {"then the tone curve", ImageProcessing().WithOrientation({1, 0, 1}).WithLUT(curve), toned},
        {"then sharpening", ImageProcessing().WithOrientation({1, 0, 1}).WithLUT(curve).WithSharpen(sharpen), sharpened},
        {"a vertical flip, then the quarter turn", ImageProcessing().WithOrientation({1, 1, 0}), verticalTurned},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // The processing changes the bitmap in place, so each step starts again from the source.
        ComPtr<IBitmap> bitmap = EngineBitmap(source);
        ASSERT_TRUE(ApplyImageProcessing(bitmap.Get(), step.processing));
        EXPECT_EQ(EnginePixels(bitmap.Get()), step.expected);
    }
    EXPECT_NE(toned, sharpened) << "the pattern shows the sharpening";

    // The renderer's correction on the processed bitmap: the correction's curves, then saturation.
    const GeneralCorrection correction(0, 0, 0, 20, 0, 20);
    Variant curves;
    correction.MakeLUT(&curves);
    ComPtr<IBitmap> rendered = EngineBitmap(source);
    ASSERT_TRUE(ApplyImageProcessing(rendered.Get(), steps[3].processing));
    // The curves go on before the saturation. Saturation mixes the channels into a grey, so the
    // other order would give different pixels.
    ASSERT_EQ(rendered.As<IBitmapLUT>()->ApplyLUT(curves), S_OK);
    ASSERT_EQ(rendered.As<IBitmap4>()->put_Saturation(correction.GetSaturationFactor()), S_OK);
    // Intensity 20: gamma 2, each entry (i/255)^(1/2) scaled back and rounded.
    const QImage brighter = Mapped(sharpened, [](int v) { return int(std::pow(v / 255.0, 0.5) * 255.0 + 0.5); });
    // The brighter tones go in already rounded to whole levels, as they would be in a bitmap: tone
    // 64 is 128 by now.
    const QImage corrected = Saturated(brighter, 0.4);
    const QImage shown = EnginePixels(rendered.Get());
    // The sizes must agree before the pixels are compared one by one; both are turned, so 2 wide
    // and 3 high.
    ASSERT_EQ(shown.size(), corrected.size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            SCOPED_TRACE(QStringLiteral("%1,%2").arg(x).arg(y).toStdString());
            // One level of difference in the table grows to 1.4 through the saturation and can
            // round to 2, which is the limit used here.
            const QRgb a = shown.pixel(x, y), b = corrected.pixel(x, y);
            // The table is made in single precision: a level either way, which saturation widens.
            EXPECT_LE(std::abs(qRed(a) - qRed(b)), 2);
            EXPECT_LE(std::abs(qGreen(a) - qGreen(b)), 2);
            EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 2);
        }
}

TEST_F(ImageProcessingOnEngine, TurnsOutsideZeroToThreeAreNoTurnAndFlagsStillApply)
{
    const QImage source = ProcessingPattern();
    // Minus one is not taken as three turns. A turn would make the picture 2 x 3, so the size
    // alone would show it.
    for (std::int32_t turns : {4, -1}) {
        SCOPED_TRACE(turns);
        ComPtr<IBitmap> bitmap = EngineBitmap(source);
        // The vertical flag comes before the horizontal one, so this asks for a horizontal flip
        // only.
        ASSERT_TRUE(ProcessBitmap(bitmap.Get(), turns, false, true, LUTEntry(), CSharpenValues()));
        EXPECT_EQ(EnginePixels(bitmap.Get()), FlippedHorizontally(source));
    }
    EXPECT_FALSE(ProcessBitmap(nullptr, 1, false, false, LUTEntry(), CSharpenValues()));
}

TEST_F(ImageProcessingOnEngine, ThumbnailsFitSixtyFourKilobytesAndSmallSourcesAreCopied)
{
    // At three bytes a pixel this is 30,000 bytes, below 65,536, so the size is kept.
    QImage small(100, 100, QImage::Format_RGB32);
    small.fill(qRgb(10, 20, 30));
    ComPtr<IBitmap> source = EngineBitmap(small);
    ComPtr<IBitmap> copy = MakeThumbnailBitmap(source.Get());
    ASSERT_TRUE(copy);
    // Even an unscaled thumbnail is a bitmap of its own, so changing it leaves the source alone.
    EXPECT_NE(copy.Get(), source.Get());
    LONG w = 0, h = 0;
    copy->get_Width(&w);
    copy->get_Height(&h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 100);

    QImage large(1000, 500, QImage::Format_RGB32);
    large.fill(qRgb(200, 100, 50));
    for (bool draft : {false, true}) {
        SCOPED_TRACE(draft);
        // The option is a setting shared by the whole process, handed out by reference. It decides
        // how the picture is resized, and the size must come out the same either way.
        ResizeDraftOnlyOption() = draft;
        ComPtr<IBitmap> thumbnail = MakeThumbnailBitmap(EngineBitmap(large).Get());
        thumbnail->get_Width(&w);
        thumbnail->get_Height(&h);
        // The source needs 1,500,000 bytes. The square root of 65,536 / 1,500,000 is about 0.209,
        // which gives 209.02 x 104.5, cut to 209 x 104. That takes 65,208 bytes; with 105 rows it
        // would be 65,835 and over the limit.
        EXPECT_EQ(w, 209);
        EXPECT_EQ(h, 104);
    }
    // Puts the shared option back, or tests that run later in this process would resize in draft
    // mode.
    ResizeDraftOnlyOption() = false;
    // Unlike the mirror and ProcessBitmap, which return false, a null source raises an error here.
    EXPECT_THROW(MakeThumbnailBitmap(nullptr), ComError);
}

TEST_F(ImageProcessingOnEngine, ExifOrientationOfEveryTagFromJpegFilesAndFilesWithoutIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The sides differ, so a quarter turn can be told from the size alone, without comparing
    // pixels that JPEG compression has changed.
    const QImage picture = ProcessingPattern().scaled(30, 20);
    // Indexed by the tag itself. Entry 0 only fills the place, since tags start at 1.
    const std::int32_t turnsOf[9] = {0, 0, 0, 0, 0, 3, 3, 1, 1};
    for (int tag = 1; tag <= 8; ++tag) {
        SCOPED_TRACE(tag);
        const QString path = folder.filePath(QStringLiteral("tag%1.jpg").arg(tag));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(JpegWithOrientation(picture, tag));
        // Closing writes out the buffered bytes before the engine opens the same file.
        file.close();
        // The one-pixel picture is only a start: LoadFile replaces it, so its content does not
        // matter.
        ComPtr<IBitmap> bitmap = EngineBitmap(QImage(1, 1, QImage::Format_RGB32));
        ASSERT_EQ(bitmap->LoadFile(BStr(path).Get(), 24), S_OK);
        EXPECT_EQ(ReadExifOrientation(bitmap.Get()), tag);
        Variant value;
        EXPECT_TRUE(ReadExifTag(bitmap.Get(), ExifTagOrientation, &value));
        // Upright: the tag's turn applied to the bitmap as the importers do.
        const ImageOrientation upright = ImageOrientation::FromExif(ReadExifOrientation(bitmap.Get()));
        EXPECT_EQ(upright.orientation, turnsOf[tag]);
        ASSERT_TRUE(ApplyImageProcessing(bitmap.Get(), ImageProcessing(upright)));
        LONG w = 0, h = 0;
        bitmap->get_Width(&w);
        bitmap->get_Height(&h);
        // The turns in this table are 0, 1 or 3, so anything but 0 swaps width and height.
        EXPECT_EQ(QSize(int(w), int(h)), turnsOf[tag] ? QSize(20, 30) : QSize(30, 20));
    }
    // A picture without the tag, and an object without the metadata interface.
    ComPtr<IBitmap> plain = EngineBitmap(picture);
    EXPECT_EQ(ReadExifOrientation(plain.Get()), 0);
    // The flip processor stands for a COM object that is no picture. Reading the orientation then
    // gives 0, the same answer as for a picture without the tag and for null.
    auto flip = ComPtr<CBmpProcFlip>::Attach(new CBmpProcFlip());
    EXPECT_EQ(ReadExifOrientation(static_cast<IBitmapProcess*>(flip.Get())), 0);
    EXPECT_EQ(ReadExifOrientation(nullptr), 0);
    Variant none;
    EXPECT_FALSE(ReadExifTag(static_cast<IBitmapProcess*>(flip.Get()), ExifTagUserComment, &none));
}

TEST_F(ImageProcessingOnEngine, WithoutIBitmap2TheSamePicturesComeFromTheMirrorAndSharpeningIsSkipped)
{
    const QImage source = ProcessingPattern();
    CSharpenValues sharpen;
    sharpen.on = true;
    // Four turns with four flip combinations cover all sixteen orientations. The trace number
    // holds both: 13 means one turn and flips 3.
    for (std::int32_t turns : {0, 1, 2, 3}) {
        for (int flips = 0; flips < 4; ++flips) {
            SCOPED_TRACE(turns * 10 + flips);
            // Bit 0 of flips is the vertical flip and bit 1 the horizontal one, so flips 2 mirrors
            // the columns only.
            const ImageOrientation o(turns, BYTE(flips & 1), BYTE(flips >> 1));
            ComPtr<IBitmap> direct = EngineBitmap(source);
            ASSERT_TRUE(ApplyImageProcessing(direct.Get(), ImageProcessing(o)));
            ComPtr<IBitmap> inner = EngineBitmap(source);
            auto only = ComPtr<RasterOnly>::Attach(new RasterOnly(inner.Get()));
            // Makes sure that the wrapper really hides the interface; otherwise both bitmaps would
            // take the same path and the comparison would prove nothing.
            ASSERT_FALSE(only.As<IBitmap2>());
            // Sharpening is asked for on the wrapper only. The call still reports success, and
            // equal pixels afterwards show that this step was left out.
            ASSERT_TRUE(ApplyImageProcessing(static_cast<IBitmap*>(only.Get()), ImageProcessing(o).WithSharpen(sharpen)));
            EXPECT_EQ(EnginePixels(inner.Get()), EnginePixels(direct.Get())) << "and not sharpened";
        }
    }
    // Both flips: a half turn of the picture.
    ComPtr<IBitmap> inner = EngineBitmap(source);
    // The loop compares the two paths with each other, so an error they shared would go unnoticed
    // there. This last case compares the wrapper's result with pixels computed in the test.
    auto only = ComPtr<RasterOnly>::Attach(new RasterOnly(inner.Get()));
    ASSERT_TRUE(ApplyImageProcessing(static_cast<IBitmap*>(only.Get()), ImageProcessing(ImageOrientation(0, 1, 1))));
    EXPECT_EQ(EnginePixels(inner.Get()), TurnedCounterClockwise(TurnedCounterClockwise(source)));
}
