// The render device context of one band: drawn directly or through a white or copied buffer.
#include "tests/imagelib/itemdrawing.h"

#include "imagelib/renderdc.h"
#include "platform/gdi/gdi.h"

#include <QPainter>

using namespace imagelibtest;
using imagelib::CZorRenderDC;

namespace {

// Paints solid rectangles through a CZorRenderDC made for one band of a small target, then reads
// pixels back to tell which route the drawing took: straight onto the target, in place through a
// second context, or through a buffer. The render context built here carries the band's device
// rectangle, which decides the rows that may change. The inner scopes matter: a buffer reaches the
// target when its band object is destroyed, so those pixel checks stand after the closing brace.
TZorRenderContext Band(RECT device) { return MakeRenderContext(Raw0, 0, 0, 40, 40, device); }

void Paint(HDC dc, RECT r, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

TEST(RenderDC, ReadableTargetsAreMemoryContextsAndRasterPrinters)
{
    zitest::Canvas canvas(10, 10);
    EXPECT_TRUE(imagelib::IsReadableTarget(canvas.dc));
    QImage picture(10, 10, QImage::Format_RGB32);
    QPainter painter(&picture);
    // A context over a painter reports OBJ_DC, so it plays the target whose pixels cannot be read
    // back.
    HDC screen = CreatePainterDC(&painter);
    EXPECT_FALSE(imagelib::IsReadableTarget(screen));
    EXPECT_EQ(GetObjectType(screen), OBJ_DC);
    EXPECT_EQ(GetObjectType(canvas.dc), OBJ_MEMDC);
    DeleteDC(screen);
}

TEST(RenderDC, AMemoryTargetIsDrawnDirectlyUnlessForced)
{
    zitest::Canvas canvas(40, 40);
    // The picture keeps red in the high byte and a COLORREF keeps it in the low one, so 0x336699
    // reads as 0x996633 through GetPixel, and a brush of 0x0000FF lands as 0xFF0000.
    canvas.picture.fill(0x336699);
    {
        CZorRenderDC band(canvas.dc, Band(RECT{0, 0, 40, 20}), false);
        EXPECT_FALSE(band.IsOffscreen());
        EXPECT_EQ(band.Handle(), canvas.dc);
    }
    {
        // Forced: a context of its own over the band of the target's pixels, in target
        // coordinates, drawn on in place and bounded by the band.
        CZorRenderDC band(canvas.dc, Band(RECT{0, 10, 40, 30}), true);
        ASSERT_TRUE(band.IsOffscreen());
        EXPECT_NE(band.Handle(), canvas.dc);
        EXPECT_EQ(GetPixel(band.Handle(), 5, 15) & 0xFFFFFF, 0x996633u); // 0xBBGGRR
        Paint(band.Handle(), RECT{0, 12, 10, 14}, 0x0000FF);
        EXPECT_EQ(canvas.At(5, 12), 0xFF0000u);
        // Asks for all 40 rows, but the band covers rows 10 to 29, so rows 9 and 30 must keep the
        // old colour.
        Paint(band.Handle(), RECT{0, 0, 40, 40}, 0x00FF00);
    }
    EXPECT_EQ(canvas.At(5, 12), 0x00FF00u);
    EXPECT_EQ(canvas.At(5, 9), 0x336699u);
    EXPECT_EQ(canvas.At(5, 30), 0x336699u);
}

TEST(RenderDC, AForcedBandOfAClippedMemoryTargetGoesThroughABuffer)
{
    zitest::Canvas canvas(40, 40);
    canvas.picture.fill(0x336699);
    // Columns 0 to 19 stay drawable. The stripe painted below spans all 40, so column 5 changes
    // and column 30 does not.
    IntersectClipRect(canvas.dc, 0, 0, 20, 40);
    {
        // A buffer that starts as a copy of what the target shows; the clip holds when it goes back.
        CZorRenderDC band(canvas.dc, Band(RECT{0, 10, 40, 30}), true);
        ASSERT_TRUE(band.IsOffscreen());
        EXPECT_EQ(GetPixel(band.Handle(), 5, 15) & 0xFFFFFF, 0x996633u);
        Paint(band.Handle(), RECT{0, 12, 40, 14}, 0x0000FF);
        EXPECT_EQ(canvas.At(5, 12), 0x336699u); // not yet
    }
    EXPECT_EQ(canvas.At(5, 12), 0xFF0000u);
    EXPECT_EQ(canvas.At(30, 12), 0x336699u);
    EXPECT_EQ(canvas.At(5, 20), 0x336699u);
}

TEST(RenderDC, AScreenTargetGetsAWhiteBufferCopiedBackWhenItGoes)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(0x336699);
    {
        QPainter painter(&picture);
        HDC screen = CreatePainterDC(&painter);
        {
            // Not forced, yet offscreen, because the target is not readable.
            CZorRenderDC band(screen, Band(RECT{0, 0, 40, 20}), false);
            ASSERT_TRUE(band.IsOffscreen());
            Paint(band.Handle(), RECT{0, 0, 10, 10}, 0x00FF00);
        }
        // The band copies into this context when it ends, and the context draws through the
        // painter, so they must end in the order band, context, painter.
        DeleteDC(screen);
    }
    EXPECT_EQ(picture.pixel(5, 5) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(picture.pixel(30, 15) & 0xFFFFFF, 0xFFFFFFu); // the buffer started white
    EXPECT_EQ(picture.pixel(30, 30) & 0xFFFFFF, 0x336699u); // outside the band
}

TEST(RenderDC, AnEmptyBandIsDrawnDirectly)
{
    zitest::Canvas canvas(10, 10);
    // Top equals bottom, so there are no rows to buffer and even the forced flag changes nothing.
    CZorRenderDC band(canvas.dc, Band(RECT{0, 5, 10, 5}), true);
    EXPECT_FALSE(band.IsOffscreen());
    EXPECT_EQ(band.Handle(), canvas.dc);
}

TEST(RenderDC, TheTargetKeepsItsColourManagementMode)
{
    zitest::Canvas canvas(20, 20);
    ASSERT_NE(SetICMMode(canvas.dc, ICM_ON), 0);
    {
        CZorRenderDC band(canvas.dc, Band(RECT{0, 0, 20, 20}), true);
        ASSERT_TRUE(band.IsOffscreen());
        // ICM_QUERY returns the current mode without setting one, so the checks themselves leave
        // both contexts unchanged.
        EXPECT_EQ(SetICMMode(band.Handle(), ICM_QUERY), ICM_ON);
    }
    EXPECT_EQ(SetICMMode(canvas.dc, ICM_QUERY), ICM_ON);
}

} // namespace
