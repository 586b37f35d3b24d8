// Placing a page on paper by the print alignment, and the side of its index line.
#include "output/pages/pageplacement.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

TEST(PagePlacement, AlignmentsMoveThePageIntoTheirCornerOrSide)
{
    const DesignSize paper{Inches, 8.5, 11.0, 0.0};
    const TZorFrame page{Inches, 2, 3, 4.0, 6.0, 0};
    // Free space: 2.25 in across, 2.5 in down; centre 4.25, 5.5.
    struct Case {
        int alignment;
        double x, y;
    } cases[] = {
        {AlignCentre, 4.25, 5.5},    {AlignLeftTop, 2.0, 3.0},   {AlignLeftBottom, 2.0, 8.0},
        {AlignRightTop, 6.5, 3.0},   {AlignRightBottom, 6.5, 8.0}, {AlignLeftMiddle, 2.0, 5.5},
        {AlignRightMiddle, 6.5, 5.5}, {AlignCentreTop, 4.25, 3.0}, {AlignCentreBottom, 4.25, 8.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        const TZorFrame placed = PagePositionOnPaper(paper, page, c.alignment);
        EXPECT_EQ(placed.units, Inches);
        EXPECT_DOUBLE_EQ(placed.cx, c.x);
        EXPECT_DOUBLE_EQ(placed.cy, c.y);
        EXPECT_DOUBLE_EQ(placed.width, 4.0);
        EXPECT_DOUBLE_EQ(placed.height, 6.0);
    }
}

TEST(PagePlacement, APageInMillimetresIsPlacedByItsSizeInInches)
{
    const TZorFrame page{Millimetres, 0, 0, 101.6, 152.4, 0};
    const TZorFrame placed = PagePositionOnPaper(DesignSize{Inches, 8.5, 11.0, 0.0}, page, AlignLeftTop);
    EXPECT_NEAR(placed.width, 4.0, 1e-9);
    EXPECT_NEAR(placed.cx, 2.0, 1e-6);
    EXPECT_NEAR(placed.cy, 3.0, 1e-6);
}

TEST(PagePlacement, TheIndexLineTakesTheSideWithRoom)
{
    // Free space and length of below, above, right, left.
    const IndexLineRoom wideBelow{{100, 100, 40, 40}, {600, 600, 800, 800}};
    const IndexLineRoom wideRight{{30, 30, 200, 50}, {600, 600, 800, 800}};
    struct Case {
        const char* name;
        IndexLineRoom room;
        int position, alignment;
        double w, h;
        IndexLineSide side;
    } cases[] = {
        {"centred, more room below", wideBelow, 0, AlignCentre, 300, 20, SideBelow},
        {"centred, text too long below but fits right", wideBelow, 0, AlignCentre, 700, 20, SideRight},
        {"centred, more room right", wideRight, 0, AlignCentre, 300, 20, SideRight},
        {"left top: below first", wideBelow, 0, AlignLeftTop, 300, 20, SideBelow},
        {"left bottom: above first", wideBelow, 0, AlignLeftBottom, 300, 20, SideAbove},
        {"right top: below, then left", wideRight, 0, AlignRightTop, 300, 20, SideLeft},
        {"sides only: right over a smaller left", wideRight, 1, AlignCentre, 300, 20, SideRight},
        {"sides only: left when clearly larger", IndexLineRoom{{0, 0, 10, 90}, {1, 1, 1, 1}}, 1, AlignCentre, 1, 1, SideLeft},
        {"below or above only", wideRight, 2, AlignCentre, 300, 20, SideBelow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseIndexLineSide(c.room, c.position, c.alignment, c.w, c.h), c.side);
    }
}

} // namespace

#include "output/pages/page.h"
#include "output/pages/srgbdevice.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QPainter>

namespace {

class SizedPage final : public CPage {
public:
    DesignSize GetPageSize() override { return DesignSize{Inches, 2.0, 1.0, 0.0}; }
};

QImage Preview(int style, bool noPaper)
{
    QImage canvas(200, 200, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    {
        sRgbDevice device(dc);
        SizedPage page;
        DrawPagePreview(device, RECT{0, 0, 200, 200}, page, style, noPaper, 8);
    }
    DeleteDC(dc);
    painter.end();
    return canvas;
}

TEST(PagePreview, APageIsFittedOnWhitePaperAndFramedByItsStyle)
{
    // Inset 4 (half the unit); the 2 by 1 page fills 192 by 96 pixels, centred.
    struct Case {
        const char* name;
        int style;
        bool noPaper;
        QRgb inside, frame;
    } cases[] = {
        {"plain", PreviewPlain, false, qRgb(255, 255, 255), qRgb(0, 0, 0)},
        {"with border", PreviewBorder, false, qRgb(255, 255, 255), qRgb(128, 128, 128)},
        {"border without paper", PreviewBorder, true, qRgb(0, 0, 0), qRgb(128, 128, 128)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shown = Preview(c.style, c.noPaper);
        EXPECT_EQ(shown.pixel(100, 100), c.inside);
        EXPECT_EQ(shown.pixel(10, 60), c.inside);
        EXPECT_EQ(shown.pixel(100, 20), qRgb(0, 0, 0)) << "above the page";
        EXPECT_EQ(shown.pixel(100, 48), c.frame) << "the border one inset above the paper";
    }
}

} // namespace
