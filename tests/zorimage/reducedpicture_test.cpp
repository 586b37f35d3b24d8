// Stored JPEG photographs loaded undecoded: measured from their header, decoded whole to the bytes
// an eager load gives, drawn byte for byte as before where they shrink by less than half, and where
// they shrink more drawn from libjpeg's scaled decode within the tolerance of the filter it takes
// the place of.
#include "tests/zorimage/compositetestutil.h"
#include "tests/support/namedcase.h"
#include "platform/com/stream.h"

#include "zorimage/jpegreduced.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageWriter>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace zitest;

QImage Photograph(const char* name)
{
    QImage picture(QStringLiteral(ORVANTA_SOURCE_DIR "/tests/data/faces/test/") + QLatin1String(name));
    return picture.convertToFormat(QImage::Format_RGB32);
}

// The stored form a job keeps a picture in: a quality-90 JPEG behind the engine's header.
QByteArray StoredJpeg(const QImage& picture)
{
    ComPtr<IBitmap4> bitmap = BitmapOf(picture);
    EXPECT_EQ(bitmap->SetPersistOptions(1, 2), S_OK);
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    EXPECT_EQ(ComPtr<IBitmap4>(bitmap).As<IBitmap3>()->SaveToStream(stream.Get(), 0, 0, 0), S_OK);
    return MemoryStreamBytes(stream.Get());
}

enum class Load { Eager, Undecoded };

HRESULT LoadStored(const QByteArray& bytes, Load load, ComPtr<IBitmap4>& out)
{
    ComPtr<IBitmap4> bitmap = NewBitmap();
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    Bitmap& impl = const_cast<Bitmap&>(Impl(bitmap.Get()));
    const HRESULT hr = load == Load::Undecoded ? impl.LoadFromStreamUndecoded(stream.Get()) : impl.LoadFromStream(stream.Get(), 0);
    out = bitmap;
    return hr;
}

ComPtr<IBitmap4> Loaded(const QByteArray& bytes, Load load)
{
    ComPtr<IBitmap4> bitmap;
    EXPECT_EQ(LoadStored(bytes, load, bitmap), S_OK);
    return bitmap;
}

// A page of a 24- or 32-bit surface, not white everywhere (grey bands), so that a pixel drawn or
// left out shows.
struct Surface {
    QImage picture;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    Surface(int w, int h, QImage::Format format) : picture(w, h, format)
    {
        picture.fill(Qt::white);
        QPainter p(&picture);
        for (int y = 0; y < h; y += 16)
            p.fillRect(0, y, w, 8, QColor(90, 90, 90));
        p.end();
        bitmap = CreateBitmapOverImage(&picture);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
    ~Surface()
    {
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

struct DrawCase {
    const char* name;
    const char* photograph;
    QImage::Format surface;
    TZorFrame frame; // of the picture on a 4 x 4 inch page
    double dpi;
};

// The page with the picture in the frame, drawn whole at the case's resolution.
QImage DrawPage(IBitmap* bitmap, const DrawCase& c)
{
    ComPtr<ICompositeImage2> page = Page(4, 4);
    ComPtr<IImage> element = BitmapElement(bitmap);
    const TZorPlacement whole;
    EXPECT_EQ(page->Add(Empty(), 0, &c.frame, &whole, element.Get()), S_OK);
    TZorFrameSize size;
    page.As<IImage>()->get_Frame(&size);
    const TZorRenderContext context = PageRenderContext(size, c.dpi);
    Surface surface(context.device.right, context.device.bottom, c.surface);
    const TZorFrame frame = PageFrame(size);
    EXPECT_EQ(page.As<IImage>()->Draw(surface.dc, &context, &frame, nullptr, 0), S_OK);
    return surface.picture.convertToFormat(QImage::Format_RGB888);
}

// The photograph area-averaged into the frame's pixels: each pixel the mean of the picture's pixels
// it covers, as the picture covers the frame (proportions kept, centred, cut to the frame), in the
// frame's own upright pixels; a turned frame's result turned by `turn` degrees onto the page.
struct Reference {
    QImage picture; // RGB888 of the frame's pixels as the page shows them
    QRect at;       // its place on the page
};

Reference AreaAverage(const QImage& shown, const DrawCase& c, int turn)
{
    const double fw = c.frame.width * c.dpi, fh = c.frame.height * c.dpi;
    const double k = std::max(fw / shown.width(), fh / shown.height());
    const int w = int(fw), h = int(fh);
    QImage out(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The source area of the pixel, centred as the picture is.
            const double sx0 = (x - fw / 2) / k + shown.width() / 2.0, sx1 = sx0 + 1 / k;
            const double sy0 = (y - fh / 2) / k + shown.height() / 2.0, sy1 = sy0 + 1 / k;
            double sum[3] = {0, 0, 0}, weight = 0;
            for (int sy = int(std::floor(sy0)); sy < int(std::ceil(sy1)); ++sy) {
                const double wy = std::min<double>(sy + 1, sy1) - std::max<double>(sy, sy0);
                for (int sx = int(std::floor(sx0)); sx < int(std::ceil(sx1)); ++sx) {
                    const double wx = std::min<double>(sx + 1, sx1) - std::max<double>(sx, sx0);
                    const QRgb p = shown.pixel(std::clamp(sx, 0, shown.width() - 1), std::clamp(sy, 0, shown.height() - 1));
                    sum[0] += wx * wy * qRed(p);
                    sum[1] += wx * wy * qGreen(p);
                    sum[2] += wx * wy * qBlue(p);
                    weight += wx * wy;
                }
            }
            uchar* px = out.scanLine(y) + 3 * x;
            for (int i = 0; i < 3; ++i)
                px[i] = uchar(std::lround(sum[i] / weight));
        }
    }
    Reference reference;
    reference.picture = turn ? out.transformed(QTransform().rotate(turn)) : out;
    const QSize onPage = reference.picture.size();
    const QPoint centre(int(std::lround(c.frame.cx * c.dpi)), int(std::lround(c.frame.cy * c.dpi)));
    reference.at = QRect(centre - QPoint(onPage.width() / 2, onPage.height() / 2), onPage);
    return reference;
}

struct Difference {
    double mean = 0;
    int largest = 0;
    double share = 0; // of the bytes that differ
};

// The bytes of the page inside `at` (a margin of two pixels left out) against the other picture's
// from `from` on.
Difference Compare(const QImage& page, const QImage& other, const QRect& at, const QPoint& from = QPoint())
{
    Difference d;
    qint64 sum = 0, count = 0, differing = 0;
    for (int y = at.top() + 2; y <= at.bottom() - 2; ++y) {
        const uchar* a = page.constScanLine(y) + 3 * (at.left() + 2);
        const uchar* b = other.constScanLine(y - at.top() + from.y()) + 3 * (2 + from.x());
        for (int i = 0; i < 3 * (at.width() - 4); ++i) {
            const int diff = std::abs(int(a[i]) - int(b[i]));
            sum += diff;
            differing += diff != 0;
            d.largest = std::max(d.largest, diff);
            ++count;
        }
    }
    d.mean = count ? double(sum) / count : 0;
    d.share = count ? double(differing) / count : 0;
    return d;
}

TEST(UndecodedStoredJpegs, AreMeasuredFromTheirHeaderAndDecodeToTheBytesOfAnEagerLoad)
{
    for (const char* name : {"annehelene-1.jpg", "cage-1.jpg", "connery-2.jpg", "jesper-10.jpg"}) {
        SCOPED_TRACE(name);
        const QByteArray stored = StoredJpeg(Photograph(name));
        ComPtr<IBitmap4> eager = Loaded(stored, Load::Eager);
        ComPtr<IBitmap4> undecoded = Loaded(stored, Load::Undecoded);
        LONG ew = 0, eh = 0, uw = 0, uh = 0, eb = 0, ub = 0;
        VARIANT_BOOL eempty = VARIANT_TRUE, uempty = VARIANT_TRUE, ealpha = VARIANT_TRUE, ualpha = VARIANT_TRUE;
        ASSERT_EQ(eager->get_Width(&ew), S_OK);
        ASSERT_EQ(eager->get_Height(&eh), S_OK);
        ASSERT_EQ(undecoded->get_Width(&uw), S_OK);
        ASSERT_EQ(undecoded->get_Height(&uh), S_OK);
        ASSERT_EQ(eager->get_BitsPerPixel(&eb), S_OK);
        ASSERT_EQ(undecoded->get_BitsPerPixel(&ub), S_OK);
        ASSERT_EQ(eager->get_IsEmpty(&eempty), S_OK);
        ASSERT_EQ(undecoded->get_IsEmpty(&uempty), S_OK);
        ASSERT_EQ(eager->HasAlpha(&ealpha), S_OK);
        ASSERT_EQ(undecoded->HasAlpha(&ualpha), S_OK);
        EXPECT_EQ(QSize(uw, uh), QSize(ew, eh));
        EXPECT_EQ(QSize(uw, uh), Photograph(name).size());
        EXPECT_EQ(ub, eb);
        EXPECT_EQ(uempty, eempty);
        EXPECT_EQ(ualpha, ealpha);
        const QImage a = PixelsOf(eager.Get()), b = PixelsOf(undecoded.Get());
        EXPECT_EQ(b.format(), a.format());
        EXPECT_EQ(b.dotsPerMeterX(), a.dotsPerMeterX());
        EXPECT_TRUE(SamePixels(a, b));
    }
}

// The whole decode into 32-bit rows gives Qt's reader's pixels, and leaves to that reader every
// JPEG from which it takes more than pixels (texts, a colour space) or that is not three colours.
TEST(WholeJpegDecode, GivesTheReadersPixelsAndLeavesItWhatItReadsMoreFrom)
{
    enum Answer { Pixels, Left };
    struct Case {
        const char* name;
        const char* photograph;
        QSize size; // empty: the photograph's own
        int quality;
        bool progressive;
        bool comment;
        bool profile;
        bool grey;
        Answer answer;
    };
    const Case cases[] = {
        {"quality 90", "cage-1.jpg", QSize(), 90, false, false, false, false, Pixels},
        {"quality 100, odd sides", "annehelene-1.jpg", QSize(333, 251), 100, false, false, false, false, Pixels},
        {"quality 40, odd sides", "connery-2.jpg", QSize(97, 131), 40, false, false, false, false, Pixels},
        {"progressive", "jesper-10.jpg", QSize(), 85, true, false, false, false, Pixels},
        {"one pixel", "cage-1.jpg", QSize(1, 1), 90, false, false, false, false, Pixels},
        {"a comment, which the reader keeps as a text", "cage-1.jpg", QSize(), 90, false, true, false, false, Left},
        {"an ICC profile, which the reader keeps as the colour space", "cage-1.jpg", QSize(), 90, false, false, true, false, Left},
        {"grey", "cage-1.jpg", QSize(), 90, false, false, false, true, Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = Photograph(c.photograph);
        if (!c.size.isEmpty())
            picture = picture.scaled(c.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (c.grey)
            picture = picture.convertToFormat(QImage::Format_Grayscale8);
        if (c.comment)
            picture.setText(QStringLiteral("Description"), QStringLiteral("a school portrait"));
        if (c.profile)
            picture.setColorSpace(QColorSpace(QColorSpace::SRgb));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "JPEG");
        writer.setQuality(c.quality);
        writer.setProgressiveScanWrite(c.progressive);
        ASSERT_TRUE(writer.write(picture)) << qPrintable(writer.errorString());
        const QImage read = QImage::fromData(bytes, "JPEG");
        ASSERT_FALSE(read.isNull());
        const QImage whole = zorImage::codec::DecodeJpegWhole(bytes);
        if (c.answer == Left) {
            EXPECT_TRUE(whole.isNull());
            continue;
        }
        ASSERT_FALSE(whole.isNull());
        EXPECT_EQ(read.format(), QImage::Format_RGB32);
        EXPECT_EQ(whole.format(), read.format());
        EXPECT_EQ(whole.size(), read.size());
        EXPECT_TRUE(SamePixels(whole, read));
        EXPECT_FALSE(whole.colorSpace().isValid());
        EXPECT_TRUE(whole.textKeys().isEmpty());
    }
    EXPECT_TRUE(zorImage::codec::DecodeJpegWhole(QByteArray()).isNull());
    EXPECT_TRUE(zorImage::codec::DecodeJpegWhole(QByteArray("\xFF\xD8 not a JPEG", 14)).isNull());
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(Photograph("cage-1.jpg").save(&pngBuffer, "PNG"));
    EXPECT_TRUE(zorImage::codec::DecodeJpegWhole(png).isNull());
}

TEST(UndecodedStoredJpegs, FailToLoadAsAnEagerLoadFailsWhenTheirBytesAreDamaged)
{
    const QByteArray good = StoredJpeg(Photograph("cage-1.jpg"));
    constexpr int kHeader = 48;
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // The JPEG's end marker overwritten: its data ends before its picture does.
        {"no end", good.left(good.size() - 2) + QByteArray(2, '\0')},
        {"not a JPEG", good.left(kHeader) + QByteArray(good.size() - kHeader, '\x11')},
        {"its size cut from its start", good.left(kHeader) + good.mid(kHeader, 2) + QByteArray(good.size() - kHeader - 2, '\0')},
        {"cut short", good.left(good.size() / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> eager, undecoded;
        const HRESULT e = LoadStored(c.bytes, Load::Eager, eager);
        const HRESULT u = LoadStored(c.bytes, Load::Undecoded, undecoded);
        EXPECT_TRUE(FAILED(e));
        EXPECT_EQ(u, e);
    }
}

const DrawCase kSameScaleCases[] = {
    // 400 x 600 into 2.2 x 3.1 inches at 100 dpi: 0.55 of its size.
    {"upright, 32-bit page", "annehelene-1.jpg", QImage::Format_RGB32, {Inches, 2, 2, 2.2, 3.1, 0}, 100},
    {"upright, 24-bit page", "annehelene-1.jpg", QImage::Format_RGB888, {Inches, 2, 2, 2.2, 3.1, 0}, 100},
    {"a quarter turned, 24-bit page", "cage-1.jpg", QImage::Format_RGB888, {Inches, 2, 2, 3.0, 2.0, 0.25}, 150},
    {"enlarged", "jesper-10.jpg", QImage::Format_RGB888, {Inches, 2, 2, 3.5, 3.5, 0}, 200},
    {"at its own size", "connery-2.jpg", QImage::Format_RGB32, {Inches, 2, 2, 2, 2, 0}, 0},
};

TEST(UndecodedStoredJpegs, DrawTheBytesOfTheDecodedPictureWhereTheyShrinkByLessThanHalf)
{
    for (DrawCase c : kSameScaleCases) {
        SCOPED_TRACE(c.name);
        const QImage photograph = Photograph(c.photograph);
        if (c.dpi == 0) // the picture's own width across the frame
            c.dpi = photograph.width() / c.frame.width;
        const QByteArray stored = StoredJpeg(photograph);
        const QImage before = DrawPage(Loaded(stored, Load::Eager).Get(), c);
        const QImage after = DrawPage(Loaded(stored, Load::Undecoded).Get(), c);
        EXPECT_TRUE(SamePixels(before, after));
    }
}

const DrawCase kSmallCases[] = {
    // 400 x 600 at 0.45, 0.3, 0.2 and 0.1 of its size; a 245 x 540 one in turned frames at 0.37 and 0.27.
    {"0.45 upright, 24-bit page", "annehelene-1.jpg", QImage::Format_RGB888, {Inches, 2, 2, 1.8, 2.7, 0}, 100},
    {"0.3 upright, 24-bit page", "annehelene-1.jpg", QImage::Format_RGB888, {Inches, 2, 2, 1.2, 1.8, 0}, 100},
    {"0.2 upright, 32-bit page", "annehelene-1.jpg", QImage::Format_RGB32, {Inches, 2, 2, 0.8, 1.2, 0}, 100},
    {"0.1 upright, 24-bit page", "cage-1.jpg", QImage::Format_RGB888, {Inches, 2, 2, 1.6, 2.4, 0}, 25},
    {"0.37 a quarter turned, 24-bit page", "annehelene-3.jpg", QImage::Format_RGB888, {Inches, 2, 2, 0.9, 0.4, 0.25}, 100},
    {"0.27 a quarter turned the other way, 32-bit page", "annehelene-3.jpg", QImage::Format_RGB32, {Inches, 2, 2, 1.3, 0.6, -0.25}, 50},
};

// Where the picture shrinks to a half or less the page differs from before only by the filter: it
// is no farther from the photograph's area average than the bilinear filter of the whole picture
// was, on average and at its largest (nearer where it shrinks much, which the bilinear filter
// aliases in fine texture).
TEST(UndecodedStoredJpegs, DrawFromTheScaledDecodeWithinTheFilterToleranceWhereTheyShrinkByHalfOrMore)
{
    for (const DrawCase& c : kSmallCases) {
        SCOPED_TRACE(c.name);
        const QImage photograph = Photograph(c.photograph);
        const QByteArray stored = StoredJpeg(photograph);
        ComPtr<IBitmap4> eager = Loaded(stored, Load::Eager);
        const QImage before = DrawPage(eager.Get(), c);
        const QImage after = DrawPage(Loaded(stored, Load::Undecoded).Get(), c);
        // A turned frame's way round, and where its whole pixels fall (within two pixels of its
        // centre), are the ones the page drawn before shows.
        Reference reference;
        double best = HUGE_VAL;
        for (int turn : c.frame.rotation != 0 ? std::vector<int>{90, -90} : std::vector<int>{0}) {
            const Reference made = AreaAverage(PixelsOf(eager.Get()), c, turn);
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    Reference moved = made;
                    moved.at.translate(dx, dy);
                    const double mean = Compare(before, moved.picture, moved.at).mean;
                    if (mean < best) {
                        best = mean;
                        reference = moved;
                    }
                }
        }
        const Difference change = Compare(after, before, reference.at, reference.at.topLeft());
        const Difference was = Compare(before, reference.picture, reference.at);
        const Difference now = Compare(after, reference.picture, reference.at);
        std::printf("%s: change mean %.3f largest %d share %.3f; from the area average before %.3f (%d), after %.3f (%d)\n",
                    c.name, change.mean, change.largest, change.share, was.mean, was.largest, now.mean, now.largest);
        EXPECT_GT(change.share, 0.0) << "the scaled decode was not used";
        EXPECT_LE(now.mean, was.mean * 1.1 + 0.1);
        EXPECT_LE(now.largest, was.largest + 16);
        // The pixels outside the frame are the page's own, as before.
        QImage outsideBefore = before, outsideAfter = after;
        QPainter(&outsideBefore).fillRect(reference.at.adjusted(-2, -2, 2, 2), Qt::black);
        QPainter(&outsideAfter).fillRect(reference.at.adjusted(-2, -2, 2, 2), Qt::black);
        EXPECT_TRUE(SamePixels(outsideBefore, outsideAfter));
    }
}

// The stored JPEG stands for the pixels only while they are unchanged: a changed picture draws from
// its own pixels, as an eagerly loaded one that went through the same change does.
TEST(UndecodedStoredJpegs, DrawFromTheirPixelsOnceTheyChange)
{
    const DrawCase c = kSmallCases[1];
    const QByteArray stored = StoredJpeg(Photograph(c.photograph));
    ComPtr<IBitmap4> eager = Loaded(stored, Load::Eager);
    ComPtr<IBitmap4> undecoded = Loaded(stored, Load::Undecoded);
    for (IBitmap4* bitmap : {eager.Get(), undecoded.Get()}) {
        ASSERT_EQ(ComPtr<IBitmap4>(bitmap).As<IBitmap2>()->FlipHorizontal(), S_OK);
    }
    EXPECT_TRUE(SamePixels(DrawPage(undecoded.Get(), c), DrawPage(eager.Get(), c)));
}

} // namespace
