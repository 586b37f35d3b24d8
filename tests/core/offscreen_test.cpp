// Off-screen drawing: bitmap device contexts, memory device contexts, saved rectangles and the
// digest of a picture's pixels.
#include "core/controls/bitmapdc.h"
#include "core/controls/dcrectsave.h"
#include "core/controls/memdc.h"
#include "core/imagedigest.h"
#include "platform/system/lasterror.h"

#include <QCryptographicHash>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// Pixels that are neither white nor the black of a new bitmap.
int InkOf(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += At(image, x, y) != 0xFFFFFFFF && At(image, x, y) != 0xFF000000;
    return n;
}

void Fill(HDC dc, RECT r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

TEST(BitmapDC, BackgroundChoosesHowTheBitmapStarts)
{
    const struct {
        const char* name;
        LONG background;
        QRgb expected;
    } cases[] = {{"white", LONG(RGB(255, 255, 255)), 0xFFFFFFFF},
                 {"colour", LONG(RGB(0, 128, 255)), qRgb(0, 128, 255)},
                 {"as made", CBitmapDC::kNoBackground, 0xFF000000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CBitmapDC dc;
        dc.SetBackground(c.background);
        ASSERT_TRUE(dc.CreateForDisplay(300, 300, 6, 4));
        GdiBitmap bitmap;
        dc.Finish(&bitmap);
        const QImage image = bitmap.ToImage();
        EXPECT_EQ(At(image, 0, 0), c.expected);
        EXPECT_EQ(At(image, 5, 3), c.expected);
    }
}

TEST(BitmapDC, HeaderDescribesA24BitBitmapWithItsResolution)
{
    CBitmapDC dc;
    ASSERT_TRUE(dc.CreateForDisplay(300, 150, 10, 20));
    const BITMAPINFOHEADER& h = dc.Header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 10);
    EXPECT_EQ(h.biHeight, 20);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 11811) << "300 dots per inch";
    EXPECT_EQ(h.biYPelsPerMeter, 5906);
    EXPECT_NE(dc.Bits(), nullptr);
    EXPECT_EQ(GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSX), 96) << "the display is the reference";
    GdiBitmap bitmap;
    dc.Finish(&bitmap);
    EXPECT_EQ(bitmap.ToImage().dotsPerMeterX(), 11811);
}

TEST(BitmapDC, FinishHandsTheBitmapToItsNewOwner)
{
    GdiBitmap bitmap;
    {
        CBitmapDC dc;
        dc.SetBackground(LONG(RGB(255, 255, 255)));
        ASSERT_TRUE(dc.CreateForDisplay(96, 96, 8, 8));
        Fill(dc.GetSafeHdc(), RECT{2, 2, 4, 4}, RGB(255, 0, 0));
        dc.Finish(&bitmap);
        EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    }
    ASSERT_TRUE(bitmap);
    const QImage image = bitmap.ToImage();
    EXPECT_EQ(At(image, 3, 3), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 4, 4), 0xFFFFFFFF);
}

TEST(BitmapDC, CreateFailsWithTheLastErrorKept)
{
    CBitmapDC dc;
    EXPECT_FALSE(dc.CreateForDisplay(96, 96, 0, 10));
    EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    EXPECT_FALSE(dc.CreateForDisplay(96, 96, 70000, 70000));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

class MemDCTest : public testing::Test {
protected:
    void SetUp() override
    {
        target.SetBackground(LONG(RGB(255, 255, 255)));
        ASSERT_TRUE(target.CreateForDisplay(96, 96, 40, 40));
    }
    QImage Pixels()
    {
        HDC dc = target.GetSafeHdc();
        GdiBitmap copy;
        EXPECT_TRUE(SaveDCRectToBitmap(copy, dc, RECT{0, 0, 40, 40}));
        return copy.ToImage();
    }
    CBitmapDC target;
};

TEST_F(MemDCTest, DrawsInTheTargetsCoordinatesAndFlushesToTheSamePlace)
{
    const RECT area{10, 10, 30, 30};
    CMemDC memory(target.GetSafeHdc(), area);
    ASSERT_TRUE(memory.IsMemory());
    Fill(memory.GetSafeHdc(), RECT{12, 12, 14, 14}, RGB(0, 0, 255));
    EXPECT_EQ(At(Pixels(), 12, 12), 0xFFFFFFFF) << "nothing reaches the target before the flush";
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    EXPECT_EQ(At(image, 12, 12), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 13, 13), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 14, 14), 0xFF000000) << "the rest of the area is the new bitmap's";
    EXPECT_EQ(At(image, 9, 9), 0xFFFFFFFF) << "outside the area nothing changes";
    EXPECT_EQ(At(image, 30, 30), 0xFFFFFFFF);
}

TEST_F(MemDCTest, CopiedBackgroundKeepsTheTargetsPixels)
{
    Fill(target.GetSafeHdc(), RECT{20, 20, 22, 22}, RGB(255, 0, 0));
    CMemDC memory(target.GetSafeHdc(), RECT{10, 10, 30, 30}, CMemDC::Background::CopyTarget);
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    EXPECT_EQ(At(image, 20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 15, 15), 0xFFFFFFFF);
}

TEST_F(MemDCTest, WithoutAMemoryBitmapItDrawsStraightOnTheTarget)
{
    CMemDC memory(target.GetSafeHdc(), RECT{0, 0, 70000, 70000});
    EXPECT_FALSE(memory.IsMemory());
    EXPECT_EQ(memory.GetSafeHdc(), target.GetSafeHdc());
    Fill(memory.GetSafeHdc(), RECT{1, 1, 2, 2}, RGB(0, 255, 0));
    EXPECT_TRUE(memory.Flush());
    EXPECT_EQ(At(Pixels(), 1, 1), qRgb(0, 255, 0));
}

TEST(MemDCOrigin, FlushedPixelsLandWhereTheyWereDrawn)
{
    const struct {
        const char* name;
        POINT origin;
        RECT area;
    } cases[] = {
        {"no origin", {0, 0}, {10, 10, 30, 30}},
        {"origin inside", {5, 5}, {10, 10, 30, 30}},
        {"mixed origin", {-3, 7}, {4, 0, 36, 24}},
        {"area at the corner", {6, -4}, {0, 0, 40, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same drawing, once through a memory device and once straight on the target.
        CBitmapDC through, straight;
        for (CBitmapDC* dc : {&through, &straight}) {
            dc->SetBackground(LONG(RGB(255, 255, 255)));
            ASSERT_TRUE(dc->CreateForDisplay(96, 96, 40, 40));
            Fill(dc->GetSafeHdc(), RECT{0, 0, 40, 40}, RGB(0, 255, 0));
            Fill(dc->GetSafeHdc(), RECT{12, 12, 22, 22}, RGB(255, 0, 0));
            SetWindowOrgEx(dc->GetSafeHdc(), c.origin.x, c.origin.y, nullptr);
        }
        const RECT blue{c.area.left + c.origin.x + 3, c.area.top + c.origin.y + 3, c.area.left + c.origin.x + 9,
                        c.area.top + c.origin.y + 9};
        {
            CMemDC memory(through.GetSafeHdc(), c.area, CMemDC::Background::CopyTarget);
            ASSERT_TRUE(memory.IsMemory());
            Fill(memory.GetSafeHdc(), blue, RGB(0, 0, 255));
            ASSERT_TRUE(memory.Flush());
        }
        Fill(straight.GetSafeHdc(), blue, RGB(0, 0, 255));
        GdiBitmap a, b;
        through.Finish(&a);
        straight.Finish(&b);
        EXPECT_EQ(a.ToImage(), b.ToImage());
    }
}

TEST_F(MemDCTest, EveryTextOperationGoesToTheMemoryDevice)
{
    CMemDC memory(target.GetSafeHdc(), RECT{0, 0, 40, 40}, CMemDC::Background::CopyTarget);
    SetTextColor(memory.GetSafeHdc(), RGB(0, 0, 255));
    SetBkMode(memory.GetSafeHdc(), TRANSPARENT);
    const INT stops[] = {10};
    EXPECT_NE(memory.TabbedTextOut(1, 1, QStringLiteral("I\tI"), 1, stops, 0), 0);
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 2, 0, 0};
    RECT r{0, 16, 40, 40};
    EXPECT_GT(memory.DrawTextEx(QStringLiteral("W"), &r, DT_SINGLELINE, &params), 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const QString gray = QStringLiteral("W");
    EXPECT_TRUE(memory.GrayString(red, nullptr, reinterpret_cast<LPARAM>(gray.utf16()), 1, 20, 1, 0, 0));
    DeleteObject(red);
    const std::int32_t asked = QUERYESCSUPPORT;
    EXPECT_EQ(memory.Escape(QUERYESCSUPPORT, 4, reinterpret_cast<const char*>(&asked), 0, nullptr), 1);
    EXPECT_EQ(InkOf(Pixels()), 0) << "nothing reaches the target before the flush";
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    EXPECT_GT(InkOf(image.copy(0, 0, 20, 16)), 0) << "tabbed text";
    EXPECT_GT(InkOf(image.copy(0, 16, 40, 24)), 0) << "DrawTextEx";
    bool redInk = false;
    for (int y = 0; y < 16; ++y)
        for (int x = 20; x < 40; ++x)
            redInk = redInk || At(image, x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(redInk) << "GrayString";
}

TEST_F(MemDCTest, TextGoesToTheMemoryDevice)
{
    CMemDC memory(target.GetSafeHdc(), RECT{0, 0, 40, 40});
    EXPECT_TRUE(memory.TextOut(2, 2, QStringLiteral("W")));
    RECT r{0, 0, 0, 0};
    EXPECT_GT(memory.DrawText(QStringLiteral("W"), &r, DT_CALCRECT | DT_SINGLELINE), 0);
    EXPECT_TRUE(memory.PtVisible(3, 3));
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    bool ink = false;
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 20; ++x)
            ink = ink || At(image, x, y) == 0xFF000000;
    EXPECT_TRUE(ink);
}

TEST(MemDCPainter, PaintsAWidgetsPictureThroughItsPainter)
{
    QImage widget(20, 20, QImage::Format_RGB32);
    widget.fill(Qt::white);
    {
        QPainter painter(&widget);
        CMemDC memory(&painter, RECT{5, 5, 15, 15}, CMemDC::Background::CopyTarget);
        ASSERT_TRUE(memory.IsMemory());
        Fill(memory.GetSafeHdc(), RECT{6, 6, 8, 8}, RGB(255, 0, 0));
        ASSERT_TRUE(memory.Flush());
    }
    EXPECT_EQ(widget.pixel(6, 6), qRgb(255, 0, 0));
    EXPECT_EQ(widget.pixel(8, 8), qRgb(255, 255, 255));
    EXPECT_EQ(widget.pixel(2, 2), qRgb(255, 255, 255));
}

TEST(DCRect, SavedRectangleComesBack)
{
    CBitmapDC dc;
    dc.SetBackground(LONG(RGB(255, 255, 255)));
    ASSERT_TRUE(dc.CreateForDisplay(96, 96, 20, 20));
    HDC hdc = dc.GetSafeHdc();
    Fill(hdc, RECT{4, 4, 8, 8}, RGB(0, 0, 255));
    GdiBitmap saved;
    ASSERT_TRUE(SaveDCRectToBitmap(saved, hdc, RECT{4, 4, 8, 8}));
    Fill(hdc, RECT{0, 0, 20, 20}, RGB(0, 255, 0));
    ASSERT_TRUE(RestoreDCRectFromBitmap(&saved, hdc, RECT{4, 4, 8, 8}));
    EXPECT_TRUE(RestoreDCRectFromBitmap(nullptr, hdc, RECT{4, 4, 8, 8}));
    GdiBitmap all;
    ASSERT_TRUE(SaveDCRectToBitmap(all, hdc, RECT{0, 0, 20, 20}));
    const QImage image = all.ToImage();
    EXPECT_EQ(At(image, 4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 8, 8), qRgb(0, 255, 0));
    EXPECT_EQ(saved.ToImage().size(), QSize(4, 4));
}

TEST(ImageDigest, MatchesAnIndependentDigestOfTheScanLines)
{
    QImage image(7, 3, QImage::Format_RGB888);
    image.fill(Qt::red);
    image.setPixel(3, 1, qRgb(1, 2, 3));
    QByteArray lines;
    for (int y = 0; y < image.height(); ++y)
        lines.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.bytesPerLine());
    const QByteArray expected = QCryptographicHash::hash(lines, QCryptographicHash::Md5)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(GetImageDigest(image), QString::fromLatin1(expected));
    EXPECT_EQ(GetImageDigest(image).size(), 22);
}

TEST(ImageDigest, StableForEqualPixelsAndChangedByOnePixel)
{
    QImage a(16, 16, QImage::Format_ARGB32);
    a.fill(qRgb(10, 20, 30));
    QImage b = a.copy();
    EXPECT_EQ(GetImageDigest(a), GetImageDigest(b));
    b.setPixel(15, 15, qRgb(10, 20, 31));
    EXPECT_NE(GetImageDigest(a), GetImageDigest(b));
}

TEST(ImageDigest, LinePaddingCounts)
{
    // Two pictures of the same pixels, one with longer stored lines.
    std::vector<uchar> narrow(3 * 2 * 2, 0x40), wide(8 * 2, 0x40);
    const QImage tight(narrow.data(), 2, 2, 6, QImage::Format_RGB888);
    const QImage padded(wide.data(), 2, 2, 8, QImage::Format_RGB888);
    ASSERT_EQ(tight.pixel(1, 1), padded.pixel(1, 1));
    EXPECT_NE(GetImageDigest(tight), GetImageDigest(padded));
}

} // namespace
