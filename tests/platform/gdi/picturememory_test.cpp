// Pixel memory for pictures: a freed page-sized picture's memory serves the next picture of its
// size, cleared, whichever thread freed it.
#include "platform/gdi/picturememory.h"

#include "platform/gdi/gdi.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Freed memory kept for the test's life, as a print run keeps it.
class PictureMemoryKept : public ::testing::Test {
protected:
    PictureMemoryKept() { BeginKeepingPictureMemory(); }
    ~PictureMemoryKept() override { EndKeepingPictureMemory(); }
};

// Whether every byte of the picture's rows is zero.
bool PictureMemoryAllZero(const QImage& picture)
{
    const uchar* bits = picture.constBits();
    const std::size_t bytes = std::size_t(picture.sizeInBytes());
    return std::all_of(bits, bits + bytes, [](uchar b) { return b == 0; });
}

TEST_F(PictureMemoryKept, AFreedPageSizedPictureServesTheNextOfItsSizeCleared)
{
    struct Case {
        const char* name;
        bool freedOnAnotherThread;
    } cases[] = {{"freed here", false}, {"freed on a writer thread", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An 8 x 10 inch page at 300 dpi in 24-bit rows.
        QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
        ASSERT_TRUE(PictureMemoryAllZero(page));
        const uchar* pixels = page.constBits();
        std::memset(page.bits(), 0xA5, std::size_t(page.sizeInBytes()));
        if (c.freedOnAnotherThread) {
            std::thread writer([picture = std::move(page)]() mutable { picture = QImage(); });
            writer.join();
        } else {
            page = QImage();
        }
        const QImage next = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(next.isNull());
        EXPECT_EQ(next.constBits(), pixels) << "the freed memory is used again";
        EXPECT_TRUE(PictureMemoryAllZero(next)) << "and cleared first";
        EXPECT_EQ(next.width(), 2400);
        EXPECT_EQ(next.height(), 3000);
        EXPECT_EQ(next.bytesPerLine(), 7200);
    }
}

TEST_F(PictureMemoryKept, PicturesOfOtherSizesAndSmallOnesStartZeroed)
{
    QImage large = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
    ASSERT_FALSE(large.isNull());
    std::memset(large.bits(), 0xFF, std::size_t(large.sizeInBytes()));
    large = QImage();
    struct Case {
        const char* name;
        int width, height, stride;
        QImage::Format format;
    } cases[] = {
        {"a larger page", 3000, 3600, 9000, QImage::Format_BGR888},
        {"32-bit rows", 2400, 3000, 9600, QImage::Format_RGB32},
        {"a small picture", 300, 200, 900, QImage::Format_BGR888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = NewZeroedPicture(c.width, c.height, c.stride, c.format);
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(PictureMemoryAllZero(picture));
        std::memset(picture.bits(), 0x5A, std::size_t(picture.sizeInBytes()));
    }
}

} // namespace

namespace {

TEST_F(PictureMemoryKept, KeptMemoryIsGivenBackWhenReleased)
{
    ReleaseKeptPictureMemory();
    ASSERT_EQ(KeptPictureMemoryBytes(), 0u);
    {
        const QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
    }
    EXPECT_GE(KeptPictureMemoryBytes(), std::size_t(2400) * 3000 * 3) << "kept once freed";
    ReleaseKeptPictureMemory();
    EXPECT_EQ(KeptPictureMemoryBytes(), 0u);
    const QImage next = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
    ASSERT_FALSE(next.isNull());
    EXPECT_TRUE(PictureMemoryAllZero(next));
}

} // namespace

namespace {

// As a print run: each page's picture is dirtied and freed on a writer thread while the next is
// taken on this one; every picture taken starts cleared and none is handed out twice.
TEST_F(PictureMemoryKept, PicturesFreedOnWritersWhileOthersAreTakenEachStartCleared)
{
    std::vector<std::thread> writers;
    for (int round = 0; round < 12; ++round) {
        QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
        EXPECT_TRUE(PictureMemoryAllZero(page)) << round;
        std::memset(page.bits(), 0x3C, std::size_t(page.sizeInBytes()));
        writers.emplace_back([picture = std::move(page)]() mutable { picture = QImage(); });
        if (writers.size() == 4) {
            writers.front().join();
            writers.erase(writers.begin());
        }
    }
    for (std::thread& writer : writers)
        writer.join();
    ReleaseKeptPictureMemory();
    EXPECT_EQ(KeptPictureMemoryBytes(), 0u);
}

} // namespace

namespace {

// The memory of a freed picture serves another format and row padding of its length: every byte
// of the new rows, padding too, is cleared.
TEST_F(PictureMemoryKept, AReusedPictureOfAnotherFormatIsClearedToItsLastPaddingByte)
{
    struct Case {
        const char* name;
        int width, height, stride;
        QImage::Format format;
    } cases[] = {
        {"32-bit rows with padding", 1800, 3000, 7204, QImage::Format_RGB32},
        {"8-bit rows with padding", 7201, 3000, 7204, QImage::Format_Grayscale8},
        {"24-bit rows with padding", 2401, 3000, 7204, QImage::Format_BGR888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
        const uchar* pixels = page.constBits();
        std::memset(page.bits(), 0xFF, std::size_t(page.sizeInBytes()));
        page = QImage();
        const QImage next = NewZeroedPicture(c.width, c.height, c.stride, c.format);
        ASSERT_FALSE(next.isNull());
        EXPECT_EQ(next.constBits(), pixels) << "the same memory";
        EXPECT_EQ(std::size_t(next.sizeInBytes()), std::size_t(c.stride) * std::size_t(c.height));
        EXPECT_TRUE(PictureMemoryAllZero(next));
    }
}

} // namespace

namespace {

TEST(PictureMemory, OutsideAPrintRunNoFreedMemoryIsKept)
{
    {
        const QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
    }
    EXPECT_EQ(KeptPictureMemoryBytes(), 0u);
    // Runs nest: the memory goes back when the last ends.
    BeginKeepingPictureMemory();
    BeginKeepingPictureMemory();
    {
        const QImage page = NewZeroedPicture(2400, 3000, 7200, QImage::Format_BGR888);
        ASSERT_FALSE(page.isNull());
    }
    EndKeepingPictureMemory();
    EXPECT_GT(KeptPictureMemoryBytes(), 0u);
    EndKeepingPictureMemory();
    EXPECT_EQ(KeptPictureMemoryBytes(), 0u);
}

TEST_F(PictureMemoryKept, AFilledPictureHasEveryByteSetFreshOrFromFreedMemory)
{
    struct Case {
        const char* name;
        int width, height, stride;
        uchar byte;
    } cases[] = {
        {"a page in 24-bit rows, white", 2400, 3000, 7200, 0xFF},
        {"the same size again, from the freed memory", 2400, 3000, 7200, 0xFF},
        {"the same size, another byte", 2400, 3000, 7200, 0x5A},
        {"a small picture with padded rows, white", 33, 20, 100, 0xFF},
        {"a small picture, zero", 33, 20, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage picture = NewFilledPicture(c.width, c.height, c.stride, QImage::Format_RGB888, c.byte);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.bytesPerLine(), c.stride);
        const uchar* bits = picture.constBits();
        EXPECT_TRUE(std::all_of(bits, bits + picture.sizeInBytes(), [&](uchar b) { return b == c.byte; }));
        // Dirty it, so that the next picture of its size finds its memory written.
        std::memset(picture.bits(), 0x11, std::size_t(picture.sizeInBytes()));
    }
    EXPECT_TRUE(NewFilledPicture(0, 5, 4, QImage::Format_RGB888, 0xFF).isNull());
}

// A freed page is made white where it is freed; the next page of its memory asks for white, a
// longer one (the same mapping, more rows), another byte or zeros, and gets every byte it asks for.
TEST_F(PictureMemoryKept, AFreedPageMadeWhiteWhereItIsFreedServesEveryFillOfTheNext)
{
    struct Case {
        const char* name;
        int height;
        uchar byte;
    } cases[] = {
        {"white, the same page", 3000, 0xFF},
        {"white, more rows in the same memory", 3040, 0xFF},
        {"white, fewer rows", 2990, 0xFF},
        {"another byte", 3000, 0x5A},
        {"zeros", 3000, 0},
        {"white after zeros", 3000, 0xFF},
    };
    QImage page = NewFilledPicture(2400, 3000, 7200, QImage::Format_RGB888, 0xFF);
    ASSERT_FALSE(page.isNull());
    const uchar* pixels = page.constBits();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::memset(page.bits(), 0x11, std::size_t(page.sizeInBytes()));
        std::thread writer([picture = std::move(page)]() mutable { picture = QImage(); });
        writer.join();
        page = c.byte == 0 ? NewZeroedPicture(2400, c.height, 7200, QImage::Format_RGB888)
                           : NewFilledPicture(2400, c.height, 7200, QImage::Format_RGB888, c.byte);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(page.constBits(), pixels) << "the freed memory is used again";
        EXPECT_EQ(page.height(), c.height);
        const uchar* bits = page.constBits();
        EXPECT_TRUE(std::all_of(bits, bits + page.sizeInBytes(), [&](uchar b) { return b == c.byte; }));
    }
}

} // namespace

namespace {

// The bytes of a DIB section of the size and depth, with its rows' padding.
QByteArray DibBytes(HBITMAP bitmap, const void* bits, int width, int height, int bitCount)
{
    const int stride = bitCount == 24 ? (width * 3 + 3) / 4 * 4 : width * 4;
    EXPECT_TRUE(bitmap && bits);
    return QByteArray(static_cast<const char*>(bits), stride * height);
}

} // namespace

// A white DIB section is the bytes of a new one filled white by PatBlt (its rows' padding left zero),
// whether its memory is fresh or a freed page's kept memory.
TEST_F(PictureMemoryKept, AWhiteDibSectionIsTheBytesOfANewOneFilledWhite)
{
    struct Case {
        const char* name;
        int width, height, bitCount;
    } cases[] = {
        {"24-bit, no padding", 2400, 3000, 24}, {"24-bit, padded rows", 2401, 3000, 24}, {"32-bit", 1201, 1500, 32},
        {"small, padded", 33, 20, 24},
    };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = c.width;
        info.bmiHeader.biHeight = -c.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = WORD(c.bitCount);
        info.bmiHeader.biCompression = BI_RGB;
        // Twice: the second time from the memory the first freed.
        for (int round = 0; round < 2; ++round) {
            void* plainBits = nullptr;
            HBITMAP plain = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &plainBits, nullptr, 0);
            HGDIOBJ old = SelectObject(dc, plain);
            ASSERT_TRUE(PatBlt(dc, 0, 0, c.width, c.height, WHITENESS));
            SelectObject(dc, old);
            const QByteArray want = DibBytes(plain, plainBits, c.width, c.height, c.bitCount);
            DeleteObject(plain);
            void* whiteBits = nullptr;
            HBITMAP white = CreateWhiteDIBSection(dc, &info, &whiteBits);
            EXPECT_TRUE(DibBytes(white, whiteBits, c.width, c.height, c.bitCount) == want);
            DeleteObject(white);
        }
    }
    DeleteDC(dc);
}
