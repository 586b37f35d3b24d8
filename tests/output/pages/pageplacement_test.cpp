// Placing a page on paper by the print alignment, and the side of its index line.
#include "output/pages/pageplacement.h"

#include "core/singleprecision.h"

#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Width and height pass through unchanged; the alignment moves the centre alone. A 4 by 6 page
// flush left and top has its centre at 4/2 = 2 and 6/2 = 3, and flush right and bottom at 8.5 - 2
// = 6.5 and 11 - 3 = 8.
TEST(PagePlacement, AlignmentsMoveThePageIntoTheirCornerOrSide)
{
    const DesignSize paper{Inches, 8.5, 11.0, 0.0};
    // The centre given here, 2 and 3, is already the left top place. The other eight cases
    // therefore show that the incoming centre does not decide the result.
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
        // These centres are sums of powers of two (4.25, 5.5, 6.5), so holding them in single
        // precision loses nothing and the comparison can be this strict.
        EXPECT_DOUBLE_EQ(placed.cx, c.x);
        EXPECT_DOUBLE_EQ(placed.cy, c.y);
        EXPECT_DOUBLE_EQ(placed.width, 4.0);
        EXPECT_DOUBLE_EQ(placed.height, 6.0);
    }
}

TEST(PagePlacement, APageInMillimetresIsPlacedByItsSizeInInches)
{
    // 101.6 mm is 4 in and 152.4 mm is 6 in, so the answer must match the left top case for a page
    // given in inches.
    const TZorFrame page{Millimetres, 0, 0, 101.6, 152.4, 0};
    const TZorFrame placed = PagePositionOnPaper(DesignSize{Inches, 8.5, 11.0, 0.0}, page, AlignLeftTop);
    // The size is checked more tightly than the centre. The centre goes through single precision,
    // where neighbouring values between 2 and 4 lie about 2.4e-7 apart, so 1e-9 would be too
    // strict for it.
    EXPECT_NEAR(placed.width, 4.0, 1e-9);
    EXPECT_NEAR(placed.cx, 2.0, 1e-6);
    EXPECT_NEAR(placed.cy, 3.0, 1e-6);
}

TEST(PagePlacement, ThePlaceIsHeldInSinglePrecision)
{
    // 100 by 150 mm in the top left corner: its centre is 50 and 75 mm in, neither a float.
    const TZorFrame page{Millimetres, 0, 0, 100.0, 150.0, 0};
    const TZorFrame placed = PagePositionOnPaper(DesignSize{Inches, 8.5, 11.0, 0.0}, page, AlignLeftTop);
    const double x = 50 / 25.4, y = 75 / 25.4;
    // Exact equality is intended: the centre must be the very float nearest to 50 / 25.4, about
    // 1.9685, and not merely a value close to it.
    EXPECT_EQ(placed.cx, SinglePrecision(x));
    EXPECT_EQ(placed.cy, SinglePrecision(y));
    // Without these two checks the test would also pass for a value that a float holds exactly,
    // and would then say nothing about rounding.
    EXPECT_NE(placed.cx, x) << "not the double place";
    EXPECT_NE(placed.cy, y);
}

// The alignment sets which sides come first and the room decides between them. In the "right top"
// case the left wins with 50 free against 30 below, and the 200 on the right are passed over.
TEST(PagePlacement, TheIndexLineTakesTheSideWithRoom)
{
    // Free space and length of below, above, right, left.
    const IndexLineRoom wideBelow{{100, 100, 40, 40}, {600, 600, 800, 800}};
    // The right side has far more room than the others, so a case that does not end there shows
    // that the position or the alignment ruled it out.
    const IndexLineRoom wideRight{{30, 30, 200, 50}, {600, 600, 800, 800}};
    struct Case {
        const char* name;
        IndexLineRoom room;
        // In these cases 0 leaves the choice among the sides open, 1 restricts it to right and
        // left, and 2 to below and above.
        int position, alignment;
        // The width runs along the side and is held against its length: 700 exceeds the 600 below
        // but fits the 800 on the right, although only 40 are free there.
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
#include "output/pages/printerdevice.h"
#include "output/printing/indexlinesettings.h"
#include "output/printing/print.h"
#include "platform/gdi/gdi.h"

#include <QImage>
#include <QPainter>

namespace {

// Overrides nothing but the size. Twice as wide as high, it leaves bands above and below in a
// square preview, where the frame can be told from the paper.
class SizedPage final : public CPage {
public:
    DesignSize GetPageSize() override { return DesignSize{Inches, 2.0, 1.0, 0.0}; }
};

QImage Preview(int style, bool noPaper, int width = 200, int height = 200)
{
    QImage canvas(width, height, QImage::Format_RGB32);
    // Black marks what the preview leaves untouched, so white paper and the grey frame both stand
    // out from it.
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    {
        // The device draws through the DC, the DC through the painter, and the painter on the
        // canvas. They are taken down in the reverse order: the block ends the device before
        // DeleteDC, and the painter ends before the image is handed out.
        sRgbDevice device(dc);
        SizedPage page;
        DrawPagePreview(device, RECT{0, 0, width, height}, page, DesignSize(), QString(), style, noPaper, 0);
    }
    DeleteDC(dc);
    painter.end();
    return canvas;
}

// The limits are shared by the whole process. The old unit is read before the constructor's body
// sets the new one, and the destructor puts it back even when a failed ASSERT leaves the test
// early.
class PreviewLimitsScope {
public:
    explicit PreviewLimitsScope(int unit) : m_old(GetPagePreviewLimits().unit) { SetPagePreviewLimits(unit); }
    ~PreviewLimitsScope() { SetPagePreviewLimits(m_old); }

private:
    int m_old;
};

TEST(PagePreview, APageIsFittedOnWhitePaperAndFramedByItsStyle)
{
    PreviewLimitsScope limits(8);
    // Inset 4 (half the unit); the 2 by 1 page fills 192 by 96 pixels, centred; corner 14.
    struct Case {
        const char* name;
        int style;
        bool noPaper;
        // Expected colours at the centre of the paper, on the frame line, and on the right edge
        // just below the frame's top, where a folded corner is missing.
        QRgb inside, frame, besideCorner;
    } cases[] = {
        {"plain", PreviewPlain, false, qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(0, 0, 0)},
        {"with border", PreviewBorder, false, qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(128, 128, 128)},
        {"border without paper", PreviewBorder, true, qRgb(0, 0, 0), qRgb(128, 128, 128), qRgb(128, 128, 128)},
        {"folded corner", PreviewFolded, false, qRgb(255, 255, 255), qRgb(128, 128, 128), qRgb(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shown = Preview(c.style, c.noPaper);
        EXPECT_EQ(shown.pixel(100, 100), c.inside);
        // A point near the paper's left top corner, which starts at 4, 52. It shows that the paper
        // reaches out to its edge and does not just cover the middle.
        EXPECT_EQ(shown.pixel(10, 60), c.inside);
        EXPECT_EQ(shown.pixel(100, 20), qRgb(0, 0, 0)) << "above the page";
        // The paper is 96 high in 200, so it starts at (200 - 96) / 2 = 52, and the frame lies 4
        // above that, at 48. The plain style has no frame, which leaves the canvas black there.
        EXPECT_EQ(shown.pixel(100, 48), c.frame) << "the border one inset above the paper";
        // The frame starts at 48 and the fold takes 14, so the right edge is missing down to about
        // 62. Row 54 lies within that gap and row 100 well below it.
        EXPECT_EQ(shown.pixel(199, 54), c.besideCorner) << "the right edge below the top, cut off by the fold";
        EXPECT_EQ(shown.pixel(199, 100), c.frame) << "the right edge below the fold";
    }
}

TEST(PagePreview, ASmallRectangleHasNoMargin)
{
    // The two sizes sit on either side of the 100 pixel threshold: 90 must lose its margin and 110
    // must keep one.
    PreviewLimitsScope limits(40); // 2.5 units are 100 pixels
    const QImage small = Preview(PreviewPlain, false, 90, 90);
    // Edge to edge: the 2 by 1 page fills 90 by 45 from the left.
    EXPECT_EQ(small.pixel(0, 45), qRgb(255, 255, 255));
    // The last column, so the page must reach the right edge too. Row 45 is the middle of a page
    // that runs from about 22 to 67.
    EXPECT_EQ(small.pixel(89, 45), qRgb(255, 255, 255));
    const QImage large = Preview(PreviewPlain, false, 110, 110);
    EXPECT_EQ(large.pixel(1, 55), qRgb(0, 0, 0)) << "a large rectangle keeps its inset";
    // The paper has begun by column 10, so the inset here is smaller than 20, half of the unit of
    // 40. The two checks bound it and do not fix its exact value.
    EXPECT_EQ(large.pixel(10, 55), qRgb(255, 255, 255));
}

// A page that keeps what it is rendered with.
class RecordingPage final : public CPage {
public:
    // Returns the public field, so a test can change the size before it hands the page over.
    DesignSize GetPageSize() override { return size; }
    // Draws nothing. Tests that look for ink on the canvas rely on this, since whatever is dark
    // there did not come from the page.
    void Render(RenderDevice&, int part, RenderPageContext context) override
    {
        parts.push_back(part);
        contexts.push_back(context);
    }
    // Maps the recorded frame through the recorded transform to device pixels, which is where the
    // page would have appeared. If there was no render with this index, at() throws instead of
    // reading past the end.
    RECT DeviceArea(std::size_t i) const
    {
        return DeviceRect(FrameToDevice(contexts.at(i).transform, contexts.at(i).frame));
    }
    DesignSize size{Inches, 4.0, 6.0, 0.0};
    std::vector<int> parts;
    // Runs parallel to the parts: entry i of both belongs to the same Render call.
    std::vector<RenderPageContext> contexts;
};

// A printer device on a painter's DC, with an alignment chosen by the test and the standard RGB
// profile name in place of what a real printer would report.
class TestPrinter final : public PrinterDevice {
public:
    TestPrinter(HDC dc, int alignment) : PrinterDevice(dc), m_alignment(alignment) {}
    int GetAlignment() const override { return m_alignment; }
    QString GetProfileName() override { return QString::fromUtf16(kStandardRgbProfileName); }

private:
    int m_alignment;
};

// RECT is a plain struct without an equality operator, so its four edges are compared one by one.
bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PagePlacement, ThePageIsRenderedAtItsPlaceWithTheFinalFlagWhenAsked)
{
    // 850 by 1100 pixels for 8.5 by 11 inches make 100 pixels an inch. The centred page has its
    // middle at 425, 550 and reaches 200 and 300 to each side, which gives 225, 250, 625, 850.
    QImage canvas(850, 1100, QImage::Format_RGB32);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    struct Case {
        const char* name;
        int alignment;
        bool finalOutput;
        RECT area;
        // The final output adds 0x20 to the 0x1 that a preview has as well: 0x1 | 0x20 = 0x21.
        LONG flags;
    } cases[] = {
        {"centred, a preview", AlignCentre, false, RECT{225, 250, 625, 850}, 0x1},
        {"left top, the output", AlignLeftTop, true, RECT{0, 0, 400, 600}, 0x21},
        {"right bottom", AlignRightBottom, true, RECT{450, 500, 850, 1100}, 0x21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPrinter printer(dc, c.alignment);
        RecordingPage page;
        PlacePageOnPaper(page, printer, RECT{0, 0, 850, 1100}, DesignSize{Inches, 8.5, 11.0, 0.0},
                         TZorFrame{Inches, 2, 3, 4, 6, 0}, c.finalOutput);
        ASSERT_EQ(page.contexts.size(), 1u);
        // The preview case asks for the same part; just the flags tell the two kinds of output
        // apart.
        EXPECT_EQ(page.parts.front(), RenderFinal);
        const RenderPageContext& context = page.contexts.front();
        EXPECT_EQ(context.flags, c.flags);
        EXPECT_EQ(context.frame.units, Inches);
        // The frame keeps its own centre of 2 in every case, even when the page ends up elsewhere.
        // The placement is therefore in the transform, and a page that ignored the transform would
        // draw in the wrong place.
        EXPECT_DOUBLE_EQ(context.frame.cx, 2.0);
        EXPECT_DOUBLE_EQ(context.frame.width, 4.0);
        EXPECT_EQ(context.clip.kind, 1) << "a parameter block of the page frame";
        EXPECT_TRUE(SameRect(page.DeviceArea(0), c.area));
    }
    DeleteDC(dc);
}

TEST(PagePlacement, PrintingFitsAPageIntoRelativePaperAndPlacesItOnPaperInInches)
{
    QImage canvas(400, 400, QImage::Format_RGB32);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    TestPrinter printer(dc, AlignLeftTop);
    RecordingPage page;
    page.size = DesignSize{Inches, 2.0, 1.0, 0.0};
    // Relative paper has no physical size, so the 2 by 1 page grows until it fills the width: 400
    // by 200, centred from 100 to 300.
    PrintPageOnPaper(printer, RECT{0, 0, 400, 400}, page, TZorFrame{Raw1, 0.5, 0.5, 1, 1, 0}, false, nullptr);
    // Here 400 pixels stand for 4 inches, so the page keeps its true size of 200 by 100 pixels and
    // the printer's alignment applies.
    PrintPageOnPaper(printer, RECT{0, 0, 400, 400}, page, TZorFrame{Inches, 2, 2, 4, 4, 0}, true, nullptr);
    ASSERT_EQ(page.contexts.size(), 2u);
    EXPECT_TRUE(SameRect(page.DeviceArea(0), RECT{0, 100, 400, 300})) << "fitted and centred, whatever the alignment";
    EXPECT_TRUE(SameRect(page.DeviceArea(1), RECT{0, 0, 200, 100})) << "left top on 4 by 4 inches";
    EXPECT_EQ(page.contexts[1].flags, 0x21);
    DeleteDC(dc);
}

// The bounding box of the dark pixels.
QRect Ink(const QImage& image)
{
    // A default QRect is null, and joining it with a pixel yields that pixel, so no special first
    // step is needed. It stays null when nothing is dark. Its right and bottom are the last dark
    // column and row, not one past them.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Changes the shared settings through the reference that the getter returns. The whole old value
// is copied first and written back at the end, so one test's position cannot leak into the next.
class IndexLineSettingsScope {
public:
    IndexLineSettingsScope(int position, int align) : m_old(GetIndexLineSettings())
    {
        GetIndexLineSettings().position = position;
        GetIndexLineSettings().align = align;
    }
    ~IndexLineSettingsScope() { GetIndexLineSettings() = m_old; }

private:
    IndexLineSettings m_old;
};

QImage IndexLine(const QString& text, int alignment)
{
    QImage canvas(400, 400, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    HDC dc = CreatePainterDC(&painter);
    // Paper 4 by 4 inches at 100 pixels an inch; the page 2 by 2 inches, 0.5 in from the top.
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 4, 4, RECT{0, 0, 400, 400});
    // The page covers 100 to 300 across and 50 to 250 down. That leaves 50 pixels above, 150 below
    // and 100 on each side.
    DrawIndexLine(dc, context, TZorFrame{Inches, 2, 2, 4, 4, 0}, TZorFrame{Inches, 2, 1.5, 2, 2, 0}, alignment, text);
    DeleteDC(dc);
    painter.end();
    return canvas;
}

TEST(IndexLine, TheLineSitsBesideThePageAndShrinksToItsSide)
{
    {
        // Position 2 allows above and below, and below has three times the room.
        IndexLineSettingsScope settings(2, 0);
        const QRect ink = Ink(IndexLine(QStringLiteral("Index 12"), AlignCentre));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GT(ink.top(), 250) << "below the page, past the gap";
        EXPECT_LT(ink.bottom(), 330);
        EXPECT_GE(ink.left(), 100) << "from the page's left edge";
    }
    {
        // Position 1 allows the sides. Both have 100 pixels free here, and the right one is
        // expected on this tie.
        IndexLineSettingsScope settings(1, 0);
        const QRect ink = Ink(IndexLine(QStringLiteral("Index 12"), AlignCentre));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GT(ink.left(), 300) << "to the right of the page";
        EXPECT_GT(ink.height(), ink.width()) << "running along the side";
    }
    {
        IndexLineSettingsScope settings(2, 0);
        // Eighty wide letters cannot fit the page's 200 pixels at normal size. The limits of 95
        // and 310 allow a few pixels of overhang beyond the page's edges at 100 and 300.
        const QRect ink = Ink(IndexLine(QString(80, QLatin1Char('W')), AlignCentre));
        ASSERT_FALSE(ink.isNull());
        EXPECT_GE(ink.left(), 95);
        EXPECT_LE(ink.right(), 310) << "made smaller, not clipped at the paper's edge";
        EXPECT_GT(ink.top(), 250);
        EXPECT_LT(ink.bottom(), 400);
    }
}

TEST(IndexLine, PrintingDrawsItOnlyWhenTheSwitchIsOnAndATextIsGiven)
{
    IndexLineSettingsScope settings(2, 0);
    // Saved and restored by hand. The loop therefore uses EXPECT and no ASSERT, which would return
    // early and leave the switch changed for later tests.
    const bool old = GetPrintSettings().IndexLine;
    struct Case {
        const char* name;
        bool on;
        bool text;
        bool ink;
    } cases[] = {{"on with text", true, true, true}, {"off", false, true, false}, {"no text", true, false, false}};
    const QString text = QStringLiteral("Index 12");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetPrintSettings().IndexLine = c.on;
        QImage canvas(400, 400, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        HDC dc = CreatePainterDC(&painter);
        {
            // The inner block ends the printer before its DC is deleted. With the page at the top
            // centre, the 2 inch square covers rows 0 to 200, so the line must appear below 200.
            TestPrinter printer(dc, AlignCentreTop);
            RecordingPage page;
            page.size = DesignSize{Inches, 2.0, 2.0, 0.0};
            PrintPageOnPaper(printer, RECT{0, 0, 400, 400}, page, TZorFrame{Inches, 2, 2, 4, 4, 0}, true,
                             c.text ? &text : nullptr);
        }
        DeleteDC(dc);
        painter.end();
        const QRect ink = Ink(canvas);
        // The recording page leaves no ink, so any dark pixel belongs to the index line, and an
        // empty box proves that it was not drawn.
        EXPECT_EQ(!ink.isNull(), c.ink);
        if (c.ink) {
            EXPECT_GT(ink.top(), 200) << "below the page at the top";
        }
    }
    GetPrintSettings().IndexLine = old;
}

} // namespace
