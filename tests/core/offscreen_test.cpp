// Off-screen drawing: bitmap device contexts, memory device contexts, saved rectangles and the
// digest of a picture's pixels.
#include "core/controls/bitmapdc.h"
#include "core/controls/dcrectsave.h"
#include "core/controls/memdc.h"
#include "core/imagedigest.h"
#include "platform/system/lasterror.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Draws small rectangles and texts through the device contexts, takes the result out as a QImage
// and compares pixels. CBitmapDC makes the bitmap and hands it over with Finish; CMemDC sits on
// such a target, or on a QPainter, and passes its drawing on at Flush. The rectangle functions
// serve as a subject of their own and as the way to look at a target still in use. Pixels are read
// with the alpha forced to opaque, so that colours compare equal whatever the image format keeps
// there. The last tests feed images straight to GetImageDigest.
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

// FillRect leaves out the right and bottom edges: RECT{12, 12, 14, 14} colours the pixels 12 and
// 13 in both directions. The pixel checks in the tests below count on this.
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
        // Set ahead of the creation, so that the new bitmap starts in this colour. With
        // kNoBackground the pixels stay zero, which reads as black.
        dc.SetBackground(c.background);
        ASSERT_TRUE(dc.CreateForDisplay(300, 300, 6, 4));
        GdiBitmap bitmap;
        dc.Finish(&bitmap);
        const QImage image = bitmap.ToImage();
        // The first and the last pixel of the 6 by 4 bitmap, so a fill that stops short is
        // noticed.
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
    EXPECT_EQ(h.biHeight, -20) << "rows top down";
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, BI_RGB);
    EXPECT_EQ(h.biSizeImage, 0u);
    // Dots per inch are divided by 0.0254 and rounded: 300 gives 11811.02, stored as 11811, and
    // 150 gives 5905.5, stored as 5906.
    EXPECT_EQ(h.biXPelsPerMeter, 11811) << "300 dots per inch";
    EXPECT_EQ(h.biYPelsPerMeter, 5906);
    EXPECT_NE(dc.Bits(), nullptr);
    // The requested 300 by 150 is recorded in the header, while the device context itself still
    // reports the display's 96.
    EXPECT_EQ(GetDeviceCaps(dc.GetSafeHdc(), LOGPIXELSX), 96) << "the display is the reference";
    GdiBitmap bitmap;
    dc.Finish(&bitmap);
    EXPECT_EQ(bitmap.ToImage().dotsPerMeterX(), 11811);
}

// A bitmap file of a header and bits as the device context hands them out.
QByteArray BitmapFile(const BITMAPINFOHEADER& header, const void* bits)
{
    // The height is negative for rows stored top down; its size alone is the number of rows.
    const int rows = std::abs(int(header.biHeight));
    // Rows are padded to a multiple of four bytes: five pixels take 15 bytes and are stored in 16.
    const int stride = (int(header.biWidth) * 3 + 3) / 4 * 4;
    QByteArray file;
    QDataStream out(&file, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The pixels start after the 14-byte file header and the 40-byte bitmap header.
    const quint32 offset = 14 + 40;
    out << quint8('B') << quint8('M') << quint32(offset + quint32(stride * rows)) << quint32(0) << offset;
    // Written field by field at fixed widths, so neither the padding nor the byte order of the
    // struct in memory reaches the file.
    out << quint32(header.biSize) << qint32(header.biWidth) << qint32(header.biHeight) << quint16(header.biPlanes)
        << quint16(header.biBitCount) << quint32(header.biCompression) << quint32(header.biSizeImage)
        << qint32(header.biXPelsPerMeter) << qint32(header.biYPelsPerMeter) << quint32(header.biClrUsed)
        << quint32(header.biClrImportant);
    // Goes straight to the array behind the stream's back. The stream still stands at byte 54, so
    // writing to it after this would overwrite pixels.
    file.append(static_cast<const char*>(bits), stride * rows);
    return file;
}

TEST(BitmapDC, HeaderAndBitsMakeAPictureTheRightWayUp)
{
    CBitmapDC dc;
    dc.SetBackground(LONG(RGB(255, 255, 255)));
    // Five pixels wide: each row is padded.
    ASSERT_TRUE(dc.CreateForDisplay(96, 96, 5, 4));
    // Red at the top left and blue at the bottom right: a picture turned upside down, swapped
    // colour channels or a wrong row length would each put a wrong colour somewhere.
    Fill(dc.GetSafeHdc(), RECT{0, 0, 2, 1}, RGB(255, 0, 0));
    Fill(dc.GetSafeHdc(), RECT{3, 3, 5, 4}, RGB(0, 0, 255));
    const QImage read = QImage::fromData(BitmapFile(dc.Header(), dc.Bits()), "BMP");
    ASSERT_EQ(read.size(), QSize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const QRgb expected = y == 0 && x < 2 ? qRgb(255, 0, 0) : y == 3 && x >= 3 ? qRgb(0, 0, 255) : 0xFFFFFFFF;
            EXPECT_EQ(At(read, x, y), expected);
        }
}

TEST(BitmapDC, ResolutionReachesTheSavedFileInBothDirections)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    CBitmapDC dc;
    dc.SetBackground(LONG(RGB(255, 255, 255)));
    // Different values for the two directions, so that swapping them cannot go unnoticed.
    ASSERT_TRUE(dc.CreateForDisplay(300, 150, 8, 6));
    GdiBitmap bitmap;
    dc.Finish(&bitmap);
    const QString path = folder.filePath(QStringLiteral("page.bmp"));
    ASSERT_TRUE(bitmap.ToImage().save(path, "BMP"));
    // The header's fields as the file holds them, read without Qt's reader.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    // Skips the file header and the 24 bytes of the bitmap header that precede the horizontal
    // resolution: size, width, height, planes, bit count, compression and image size.
    in.skipRawData(14 + 24);
    qint32 x = 0, y = 0;
    in >> x >> y;
    EXPECT_EQ(x, 11811) << "300 dots per inch";
    EXPECT_EQ(y, 5906) << "150 dots per inch";
    const QImage read(path);
    EXPECT_EQ(read.dotsPerMeterX(), 11811);
    EXPECT_EQ(read.dotsPerMeterY(), 5906);
}

TEST(BitmapDC, FinishHandsTheBitmapToItsNewOwner)
{
    GdiBitmap bitmap;
    {
        // The device context ends with this block, and the bitmap is examined afterwards: it must
        // not depend on the context that made it.
        CBitmapDC dc;
        dc.SetBackground(LONG(RGB(255, 255, 255)));
        ASSERT_TRUE(dc.CreateForDisplay(96, 96, 8, 8));
        Fill(dc.GetSafeHdc(), RECT{2, 2, 4, 4}, RGB(255, 0, 0));
        dc.Finish(&bitmap);
        // After Finish the object holds no device context, so drawing has to be complete before
        // the call.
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
    // 70,000 rows of 210,000 bytes come to 14.7 billion bytes, more than 32 bits can count. The
    // error code has to outlast the clean-up inside the failed call, and it is read before another
    // call can change it.
    EXPECT_FALSE(dc.CreateForDisplay(96, 96, 70000, 70000));
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
}

// Gives each test a fresh white target of 40 by 40 pixels, so that a changed pixel must come from
// the test's own drawing.
class MemDCTest : public testing::Test {
protected:
    void SetUp() override
    {
        target.SetBackground(LONG(RGB(255, 255, 255)));
        ASSERT_TRUE(target.CreateForDisplay(96, 96, 40, 40));
    }
    // Copies the target while its device context stays in use, which lets a test look both before
    // and after a flush.
    QImage Pixels()
    {
        HDC dc = target.GetSafeHdc();
        GdiBitmap copy;
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void.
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
    // Flush copies the whole area and not just what was drawn. Without a copied background,
    // untouched pixels arrive as black and cover the target's white.
    EXPECT_EQ(At(image, 14, 14), 0xFF000000) << "the rest of the area is the new bitmap's";
    EXPECT_EQ(At(image, 9, 9), 0xFFFFFFFF) << "outside the area nothing changes";
    EXPECT_EQ(At(image, 30, 30), 0xFFFFFFFF);
}

TEST_F(MemDCTest, CopiedBackgroundKeepsTheTargetsPixels)
{
    Fill(target.GetSafeHdc(), RECT{20, 20, 22, 22}, RGB(255, 0, 0));
    // CopyTarget brings the target's pixels into the memory bitmap at construction, so the flush
    // writes the red square and the white around it back unchanged.
    CMemDC memory(target.GetSafeHdc(), RECT{10, 10, 30, 30}, CMemDC::Background::CopyTarget);
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    EXPECT_EQ(At(image, 20, 20), qRgb(255, 0, 0));
    EXPECT_EQ(At(image, 15, 15), 0xFFFFFFFF);
}

TEST_F(MemDCTest, WithoutAMemoryBitmapItDrawsStraightOnTheTarget)
{
    // An area too large for a bitmap does not make the object unusable: it hands out the target's
    // own device context, and Flush succeeds. Callers can draw and flush without asking IsMemory
    // first.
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
            // Both backgrounds are painted before the origin is moved, so they lie on the same
            // pixels in every case.
            Fill(dc->GetSafeHdc(), RECT{0, 0, 40, 40}, RGB(0, 255, 0));
            Fill(dc->GetSafeHdc(), RECT{12, 12, 22, 22}, RGB(255, 0, 0));
            SetWindowOrgEx(dc->GetSafeHdc(), c.origin.x, c.origin.y, nullptr);
        }
        // Drawing coordinates are pixel positions plus the window origin, so the origin is added
        // to place the square three pixels inside the area. With origin 5 and an area starting at
        // 10, the square spans 18 to 24 and covers the pixels 13 to 18.
        const RECT blue{c.area.left + c.origin.x + 3, c.area.top + c.origin.y + 3, c.area.left + c.origin.x + 9,
                        c.area.top + c.origin.y + 9};
        {
            // The memory device ends with this block, before Finish takes the bitmap away from the
            // target it refers to.
            CMemDC memory(through.GetSafeHdc(), c.area, CMemDC::Background::CopyTarget);
            ASSERT_TRUE(memory.IsMemory());
            Fill(memory.GetSafeHdc(), blue, RGB(0, 0, 255));
            ASSERT_TRUE(memory.Flush());
        }
        Fill(straight.GetSafeHdc(), blue, RGB(0, 0, 255));
        GdiBitmap a, b;
        through.Finish(&a);
        straight.Finish(&b);
        // Comparing whole images also catches a flush that shifts the copied background, not just
        // a misplaced blue square.
        EXPECT_EQ(a.ToImage(), b.ToImage());
    }
}

TEST_F(MemDCTest, EveryTextOperationGoesToTheMemoryDevice)
{
    CMemDC memory(target.GetSafeHdc(), RECT{0, 0, 40, 40}, CMemDC::Background::CopyTarget);
    // Blue, because InkOf counts neither black nor white; with the white background copied in,
    // whatever it counts comes from the texts.
    SetTextColor(memory.GetSafeHdc(), RGB(0, 0, 255));
    SetBkMode(memory.GetSafeHdc(), TRANSPARENT);
    const INT stops[] = {10};
    EXPECT_NE(memory.TabbedTextOut(1, 1, QStringLiteral("I\tI"), 1, stops, 0), 0);
    // The first field has to hold the structure's own size; the 2 is the left margin.
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 2, 0, 0};
    RECT r{0, 16, 40, 40};
    EXPECT_GT(memory.DrawTextEx(QStringLiteral("W"), &r, DT_SINGLELINE, &params), 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // Without an output function GrayString takes the data argument as a pointer to the text. The
    // string is a named variable so that the pointer stays valid during the call.
    const QString gray = QStringLiteral("W");
    EXPECT_TRUE(memory.GrayString(red, nullptr, reinterpret_cast<LPARAM>(gray.utf16()), 1, 20, 1, 0, 0));
    DeleteObject(red);
    // QUERYESCSUPPORT expects the number of the escape asked about as input data. Here it asks
    // about itself, in a type that is exactly the four bytes passed as the length.
    const std::int32_t asked = QUERYESCSUPPORT;
    EXPECT_EQ(memory.Escape(QUERYESCSUPPORT, 4, reinterpret_cast<const char*>(&asked), 0, nullptr), 1);
    EXPECT_EQ(InkOf(Pixels()), 0) << "nothing reaches the target before the flush";
    ASSERT_TRUE(memory.Flush());
    const QImage image = Pixels();
    // The three texts were drawn into separate parts of the target, so each operation is proved by
    // itself: tabbed text left of column 20, DrawTextEx from row 16 down, GrayString at the upper
    // right.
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
    // DT_CALCRECT measures and draws nothing, so an empty rectangle will do; the result is the
    // text's height.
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
        // Painter and memory device both end before the image is read. The memory device is
        // declared second and so is destroyed first, while its painter still exists.
        QPainter painter(&widget);
        CMemDC memory(&painter, RECT{5, 5, 15, 15}, CMemDC::Background::CopyTarget);
        ASSERT_TRUE(memory.IsMemory());
        Fill(memory.GetSafeHdc(), RECT{6, 6, 8, 8}, RGB(255, 0, 0));
        ASSERT_TRUE(memory.Flush());
    }
    EXPECT_EQ(widget.pixel(6, 6), qRgb(255, 0, 0));
    // Inside the area but next to the red square: white here shows that the copied background came
    // back.
    EXPECT_EQ(widget.pixel(8, 8), qRgb(255, 255, 255));
    EXPECT_EQ(widget.pixel(2, 2), qRgb(255, 255, 255));
}

// A paint pass over any device: green, a red spot, then a memory device over an area that
// copies the target's pixels in first and draws only a blue square.
void PaintThroughMemory(QPainter& painter)
{
    painter.fillRect(QRect(0, 0, 40, 40), QColor(0, 255, 0));
    painter.fillRect(QRect(20, 20, 2, 2), QColor(255, 0, 0));
    // The green and the red are painted just before this, so the copy must include what the
    // painter has already been told to draw. The red spot lies within the area and survives the
    // flush only if it was copied.
    CMemDC memory(&painter, RECT{10, 10, 30, 30}, CMemDC::Background::CopyTarget);
    EXPECT_TRUE(memory.IsMemory());
    Fill(memory.GetSafeHdc(), RECT{12, 12, 14, 14}, RGB(0, 0, 255));
    EXPECT_TRUE(memory.Flush());
}

// What that pass must leave, pixel by pixel.
QRgb ExpectedPaint(int x, int y)
{
    if (x >= 12 && x < 14 && y >= 12 && y < 14)
        return qRgb(0, 0, 255);
    if (x >= 20 && x < 22 && y >= 20 && y < 22)
        return qRgb(255, 0, 0);
    return qRgb(0, 255, 0);
}

void ExpectPainted(const QImage& image)
{
    ASSERT_EQ(image.size(), QSize(40, 40));
    // Raised for mismatches alone, and a position is printed when it reaches 1. A wholly wrong
    // picture then gives one position and a total instead of 1,600 messages.
    int wrong = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            if (At(image, x, y) != ExpectedPaint(x, y) && ++wrong == 1)
                ADD_FAILURE() << "first wrong pixel at " << x << "," << y << ": " << std::hex << At(image, x, y);
    EXPECT_EQ(wrong, 0);
}

// Runs the pass inside paintEvent, where Qt allows a painter on a widget. Shown in a window it
// paints into the window's store, and through grab() into a pixmap.
class PaintedWidget : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        PaintThroughMemory(painter);
    }
};

TEST(MemDCPainter, CopiedBackgroundReadsAPixmap)
{
    QPixmap pixmap(40, 40);
    // Black does not occur in the expected picture, so a pixel the pass missed shows up.
    pixmap.fill(Qt::black);
    {
        QPainter painter(&pixmap);
        PaintThroughMemory(painter);
    }
    ExpectPainted(pixmap.toImage());
}

TEST(MemDCPainter, CopiedBackgroundReadsAWidgetOnScreen)
{
    QWidget window;
    window.resize(80, 70);
    // A child away from the window's corner: its pixels lie at an offset in the window's store.
    PaintedWidget child(&window);
    child.setGeometry(15, 10, 40, 40);
    window.show();
    // Paints at once instead of waiting for the event loop; processEvents then handles the events
    // still pending before the screen is read.
    window.repaint();
    QCoreApplication::processEvents();
    // Takes the screen at the child's own offset and size, so pixel 0,0 of the picture is the
    // child's corner and ExpectPainted can be used as it is.
    const QPixmap shown = window.screen()->grabWindow(window.winId(), 15, 10, 40, 40);
    ExpectPainted(shown.toImage());
    // Rendering the widget anew paints into a pixmap of its own.
    ExpectPainted(child.grab().toImage());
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
    // Paints over the saved square as well, so the blue found later can only come from the bitmap.
    Fill(hdc, RECT{0, 0, 20, 20}, RGB(0, 255, 0));
    ASSERT_TRUE(RestoreDCRectFromBitmap(&saved, hdc, RECT{4, 4, 8, 8}));
    // A null bitmap means there is nothing to put back, and that counts as success.
    EXPECT_TRUE(RestoreDCRectFromBitmap(nullptr, hdc, RECT{4, 4, 8, 8}));
    GdiBitmap all;
    ASSERT_TRUE(SaveDCRectToBitmap(all, hdc, RECT{0, 0, 20, 20}));
    const QImage image = all.ToImage();
    EXPECT_EQ(At(image, 4, 4), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(At(image, 8, 8), qRgb(0, 255, 0));
    // Restoring leaves the bitmap with its owner, still 4 by 4 pixels and usable.
    EXPECT_EQ(saved.ToImage().size(), QSize(4, 4));
}

TEST(ImageDigest, MatchesAnIndependentDigestOfTheScanLines)
{
    // Seven pixels take 21 bytes, and QImage stores such a line in 24, so the digest covers three
    // bytes of padding per line.
    QImage image(7, 3, QImage::Format_RGB888);
    image.fill(Qt::red);
    image.setPixel(3, 1, qRgb(1, 2, 3));
    QByteArray lines;
    for (int y = 0; y < image.height(); ++y)
        lines.append(reinterpret_cast<const char*>(image.constScanLine(y)), image.bytesPerLine());
    const QByteArray expected = QCryptographicHash::hash(lines, QCryptographicHash::Md5)
                                    .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    EXPECT_EQ(GetImageDigest(image), QString::fromLatin1(expected));
    // The 16 bytes of an MD5 digest make 24 base64 characters, two of them equals signs at the
    // end, which are left out.
    EXPECT_EQ(GetImageDigest(image).size(), 22);
}

TEST(ImageDigest, StableForEqualPixelsAndChangedByOnePixel)
{
    QImage a(16, 16, QImage::Format_ARGB32);
    a.fill(qRgb(10, 20, 30));
    QImage b = a.copy();
    EXPECT_EQ(GetImageDigest(a), GetImageDigest(b));
    // The last pixel, changed by one step of blue: a digest that ended early or dropped low bits
    // would miss it.
    b.setPixel(15, 15, qRgb(10, 20, 31));
    EXPECT_NE(GetImageDigest(a), GetImageDigest(b));
}

TEST(ImageDigest, LinePaddingCounts)
{
    // Two pictures of the same pixels, one with longer stored lines.
    std::vector<uchar> narrow(3 * 2 * 2, 0x40), wide(8 * 2, 0x40);
    // QImage uses these buffers without copying them, so the vectors have to outlive the images.
    // The digest runs over 12 bytes here and over 16 for the padded image, so pictures of the same
    // pixels have equal digests only if their lines are stored alike.
    const QImage tight(narrow.data(), 2, 2, 6, QImage::Format_RGB888);
    const QImage padded(wide.data(), 2, 2, 8, QImage::Format_RGB888);
    ASSERT_EQ(tight.pixel(1, 1), padded.pixel(1, 1));
    EXPECT_NE(GetImageDigest(tight), GetImageDigest(padded));
}

} // namespace
