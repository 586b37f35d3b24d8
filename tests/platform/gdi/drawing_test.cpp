// Drawing on a 24-bit device-independent bitmap, checked pixel by pixel.
#include "tests/platform/gdi/dibtestutil.h"
#include "tests/support/namedcase.h"

#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The alpha byte is full in all five, because the tests OR 0xFF000000 into a pixel before they
// compare whole 32-bit values. A COLORREF has the opposite byte order: RGB(255, 0, 0) is
// 0x000000FF, yet it must come out as Red, 0xFFFF0000.
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb Red = 0xFFFF0000;
constexpr QRgb Blue = 0xFF0000FF;
constexpr QRgb Green = 0xFF00FF00;

// One device pixel and the colour it must have. Probes sit mostly on the two sides of an edge, so
// a failure names the pixel where a rule about ends or borders is broken.
struct Probe {
    int x;
    int y;
    QRgb color;
};

// The colour every pixel of the 40 x 40 result must have, by a rule of its own per case.
using Expected = std::function<QRgb(int x, int y)>;

// One row of the table. Both parameterised tests run draw on a bitmap of their own, so a case may
// leave modes and colours changed, but it must be repeatable and must delete the objects it
// creates. The coordinates in probes and expected are device pixels, whatever mapping draw sets
// up.
struct DrawingCase {
    const char* name;
    std::function<void(HDC)> draw;
    std::vector<Probe> probes;
    Expected expected;
};
// GoogleTest finds this overload by argument-dependent lookup when it prints a parameter, so it
// has to stay in the namespace of the type.
void PrintTo(const DrawingCase& c, std::ostream* os) { testcase::PrintName(c, os); }

// Both ends count here, whereas a GDI rectangle leaves out its right and bottom. A RECT from 2 to
// 5 therefore becomes In(v, 2, 4).
bool In(int v, int from, int to)
{
    return v >= from && v <= to;
}

// Inside the square from (from, from) to (to, to), both ends included.
bool InSquare(int x, int y, int from, int to)
{
    return In(x, from, to) && In(y, from, to);
}

// The returned function captures its arguments by value, because it is stored in the table and
// called long after they are gone. The default for rest is the colour of a pixel the drawing never
// touched.
Expected Only(std::function<bool(int, int)> inked, QRgb ink, QRgb rest = 0xFFFFFFFF)
{
    return [inked, ink, rest](int x, int y) { return inked(x, y) ? ink : rest; };
}

// Takes over the brush: the caller passes a new one and must not use it afterwards. It suits calls
// that paint with the selected brush, such as Rectangle, Polygon, PaintRgn and PatBlt.
void WithBrush(HDC dc, HBRUSH brush, const std::function<void()>& draw)
{
    HGDIOBJ previous = SelectObject(dc, brush);
    draw();
    // The old brush goes back first, since an object must not be deleted while a device context
    // has it selected.
    SelectObject(dc, previous);
    DeleteObject(brush);
}

// FillRect gets its brush as an argument, so nothing has to be selected or put back. The rectangle
// is in logical units and passes through whatever mapping or world transform the context has.
void Fill(HDC dc, RECT r, COLORREF color)
{
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// A five-pointed star drawn in one stroke: its centre is wound twice.
const POINT kStar[5] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};

// Two bars 600,000 rows tall, the inner wound as the outer; their lower corners a row apart, so
// that neither is a rectangle.
const POINT kTallBars[10] = {{5, -300000},  {35, -300000}, {35, 300000}, {5, 300001},  {5, -300000},
                             {15, -300000}, {25, -300000}, {25, 300000}, {15, 300001}, {15, -300000}};

// The star's pixels by the fill rule, counted on a ray to the right from the pixel's point on
// the device's integer grid: an edge counts from its upper end down to just above its lower
// one, so that left and top edges are in and right and bottom edges out.
bool InStar(int x, int y, Qt::FillRule rule)
{
    // For the centre (20, 20), the ray to the right meets the edge from (20, 2) to (31, 36) at x =
    // 25.8 and the one from (38, 14) to (9, 36) at x = 30.1. Both run downwards, so winding is 2
    // and crossings is 2: filled by the winding rule, left out by the odd-even rule.
    int winding = 0, crossings = 0;
    for (int i = 0; i < 5; ++i) {
        const POINT a = kStar[i], b = kStar[(i + 1) % 5];
        // The half-open range counts a corner shared by two edges that go on in the same direction
        // once, not twice. Horizontal edges drop out here too, which keeps the divisor below from
        // being zero.
        if (a.y == b.y || y < std::min(a.y, b.y) || y >= std::max(a.y, b.y))
            continue;
        // The conversion to double comes before the multiplication and division. In integers the
        // crossing at 25.8 in row 20 would become 25, and pixel 25 would wrongly fall outside.
        const double crossing = a.x + double(y - a.y) * (b.x - a.x) / double(b.y - a.y);
        // The comparison is strict, so an edge passing exactly through the pixel's point is not
        // counted. On a left edge the right edge still counts and the pixel is in; on a right edge
        // nothing is left to count and it is out.
        if (crossing > x) {
            ++crossings;
            winding += b.y > a.y ? 1 : -1;
        }
    }
    return rule == Qt::WindingFill ? winding != 0 : crossings % 2 == 1;
}

// Each case states its result twice: as probes that make a failure easy to read, and as a rule for
// the full picture that catches stray pixels elsewhere. A change to one has to be made in the
// other as well.
const DrawingCase kCases[] = {
    {"HorizontalLineLeavesOutItsEndPixel",
     [](HDC dc) {
         MoveToEx(dc, 1, 1, nullptr);
         // The context still has its default pen, solid black and one pixel wide. The line covers
         // x = 1 to 5, and 6 is only the new current position.
         LineTo(dc, 6, 1);
     },
     {{1, 1, Black}, {5, 1, Black}, {6, 1, White}, {0, 1, White}},
     Only([](int x, int y) { return y == 1 && In(x, 1, 5); }, Black)},
    {"DiagonalLineLeavesOutItsEndPixel",
     [](HDC dc) {
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 4, 4);
     },
     {{0, 0, Black}, {3, 3, Black}, {4, 4, White}, {1, 0, White}},
     Only([](int x, int y) { return x == y && In(x, 0, 3); }, Black)},
    {"LineBackwardsStartsAtItsFirstPoint",
     [](HDC dc) {
         MoveToEx(dc, 6, 2, nullptr);
         // Drawn from right to left, the line covers 6 down to 2 and leaves out 1. The same two
         // points taken the other way would cover 1 to 5, so the order of the points matters.
         LineTo(dc, 1, 2);
     },
     {{6, 2, Black}, {2, 2, Black}, {1, 2, White}},
     Only([](int x, int y) { return y == 2 && In(x, 2, 6); }, Black)},
    {"DottedPenLeavesGaps",
     [](HDC dc) {
         // The pattern is three pixels on and three off, counted from the start of the line: 0 to
         // 2 are red, 3 to 5 bare, 6 to 8 red, 9 to 11 bare. That is (x / 3) % 2 == 0 in the rule
         // below.
         HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
         HGDIOBJ previous = SelectObject(dc, pen);
         // In the opaque mode the gaps of a styled pen are painted in the background colour; the
         // transparent mode leaves what was there.
         SetBkMode(dc, TRANSPARENT);
         MoveToEx(dc, 0, 3, nullptr);
         LineTo(dc, 12, 3);
         SelectObject(dc, previous);
         DeleteObject(pen);
     },
     {{0, 3, Red}, {2, 3, Red}, {3, 3, White}, {5, 3, White}, {6, 3, Red}},
     Only([](int x, int y) { return y == 3 && In(x, 0, 11) && (x / 3) % 2 == 0; }, Red)},
    {"FillRectLeavesOutRightAndBottom",
     [](HDC dc) { Fill(dc, RECT{2, 2, 5, 5}, RGB(255, 0, 0)); },
     {{2, 2, Red}, {4, 4, Red}, {5, 4, White}, {4, 5, White}, {1, 2, White}},
     Only([](int x, int y) { return InSquare(x, y, 2, 4); }, Red)},
    {"RectangleWithoutPenIsOnePixelSmaller",
     [](HDC dc) {
         // With a pen, Rectangle from 1 to 5 would put its outline on pixels 1 and 4. Without one
         // the last row and column are dropped as well, so only 1 to 3 are filled. The pen is a
         // stock object: it is selected away again but not deleted.
         HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
         WithBrush(dc, CreateSolidBrush(RGB(0, 0, 255)), [&] { Rectangle(dc, 1, 1, 5, 5); });
         SelectObject(dc, pen);
     },
     {{1, 1, Blue}, {3, 3, Blue}, {4, 4, White}, {4, 1, White}, {1, 4, White}},
     Only([](int x, int y) { return InSquare(x, y, 1, 3); }, Blue)},
    {"RectangleOutlineOnItsLastPixels",
     [](HDC dc) {
         HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
         HGDIOBJ previous = SelectObject(dc, pen);
         // The right and bottom value 6 is excluded, so the outline lies on 1 and 5 and the brush
         // fills 2 to 4.
         WithBrush(dc, CreateSolidBrush(RGB(0, 255, 0)), [&] { Rectangle(dc, 1, 1, 6, 6); });
         SelectObject(dc, previous);
         DeleteObject(pen);
     },
     {{1, 1, Red}, {5, 1, Red}, {5, 5, Red}, {1, 5, Red}, {3, 3, Green}, {6, 6, White}, {6, 3, White}},
     [](int x, int y) {
         // Tested before the outline, because x == 1 alone would also hold for (1, 10), far below
         // the rectangle.
         if (!InSquare(x, y, 1, 5))
             return White;
         return x == 1 || x == 5 || y == 1 || y == 5 ? Red : Green;
     }},
    {"HatchAlignsToTheDeviceOrigin",
     [](HDC dc) {
         // The hatch repeats every eight pixels from the device's origin, not from the rectangle.
         // Its lines fall on 8 and 16; aligned to the left edge at 3 they would fall on 3, 11 and
         // 19.
         HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
         RECT r{3, 0, 20, 4};
         FillRect(dc, &r, hatch);
         DeleteObject(hatch);
     },
     {{8, 1, Black}, {16, 2, Black}, {3, 1, White}, {4, 1, White}, {9, 1, White}, {0, 1, White}},
     Only([](int x, int y) { return In(y, 0, 3) && In(x, 3, 19) && x % 8 == 0; }, Black)},
    {"HatchFollowsTheBrushOrigin",
     [](HDC dc) {
         // An origin of 2 moves the lines to 2, 10 and 18. The first lies left of the rectangle,
         // so 10 and 18 remain. The origin has to be set before the fill that uses it.
         SetBrushOrgEx(dc, 2, 0, nullptr);
         HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, RGB(0, 0, 0));
         RECT r{3, 0, 20, 4};
         FillRect(dc, &r, hatch);
         DeleteObject(hatch);
     },
     {{10, 1, Black}, {18, 2, Black}, {8, 1, White}, {16, 1, White}},
     Only([](int x, int y) { return In(y, 0, 3) && In(x, 3, 19) && x % 8 == 2; }, Black)},
    {"OpaqueHatchFillsItsGapsWithTheBackground",
     [](HDC dc) {
         // The background mode is still the default, opaque, so this colour fills the rows between
         // the hatch lines. Rows 0 and 8 are red, rows 1 to 7 and 9 green.
         SetBkColor(dc, RGB(0, 255, 0));
         HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(255, 0, 0));
         RECT r{0, 0, 10, 10};
         FillRect(dc, &r, hatch);
         DeleteObject(hatch);
     },
     {{3, 0, Red}, {3, 8, Red}, {3, 1, Green}, {3, 7, Green}, {10, 3, White}},
     [](int x, int y) {
         if (!InSquare(x, y, 0, 9))
             return White;
         return y % 8 == 0 ? Red : Green;
     }},
    {"TransparentHatchKeepsItsGaps",
     [](HDC dc) {
         SetBkMode(dc, TRANSPARENT);
         // This colour must not appear. It is set to green so that gaps painted by mistake would
         // stand out from the white bitmap.
         SetBkColor(dc, RGB(0, 255, 0));
         // In the eight-pixel cell the two diagonals are x == y and x + y == 7. Row 3, for
         // example, has its ink at 3 and 4, and row 0 at 0 and 7.
         HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0));
         RECT r{0, 0, 8, 8};
         FillRect(dc, &r, hatch);
         DeleteObject(hatch);
     },
     {{0, 0, Red}, {7, 0, Red}, {3, 3, Red}, {4, 3, Red}, {1, 0, White}, {3, 1, White}},
     Only([](int x, int y) { return InSquare(x, y, 0, 7) && (x == y || x + y == 7); }, Red)},
    {"WindingRegionFillsTheStarsCentre",
     [](HDC dc) {
         // The fill rule is fixed when the region is made; the context's polygon fill mode plays
         // no part. PaintRgn then uses the selected brush, hence WithBrush.
         HRGN star = CreatePolygonRgn(kStar, 5, WINDING);
         WithBrush(dc, CreateSolidBrush(RGB(0, 0, 255)), [&] { PaintRgn(dc, star); });
         DeleteObject(star);
     },
     {{20, 20, Blue}, {20, 6, Blue}, {5, 15, Blue}, {1, 1, White}, {20, 37, White}},
     Only([](int x, int y) { return InStar(x, y, Qt::WindingFill); }, Blue)},
    {"AlternateRegionLeavesTheStarsCentre",
     [](HDC dc) {
         // The same points as in the winding case, but the centre is crossed twice and an even
         // count is outside. Only the rule separates the two cases at (20, 20).
         HRGN star = CreatePolygonRgn(kStar, 5, ALTERNATE);
         WithBrush(dc, CreateSolidBrush(RGB(0, 0, 255)), [&] { PaintRgn(dc, star); });
         DeleteObject(star);
     },
     {{20, 20, White}, {20, 6, Blue}, {5, 15, Blue}, {1, 1, White}},
     Only([](int x, int y) { return InStar(x, y, Qt::OddEvenFill); }, Blue)},
    // Regions of polygons taller than Qt makes (100,000 rows): a bar over the whole device round
    // another wound the same way, so that the rules differ in the device's rows.
    {"ATallWindingRegionFillsWhatItCoversOnTheDevice",
     [](HDC dc) {
         // Both bars reach far above and below the 40 rows, so the expected picture depends on x
         // alone. Columns 15 to 24 are wound twice, which is not zero, and stay filled.
         HRGN bars = CreatePolygonRgn(kTallBars, 10, WINDING);
         WithBrush(dc, CreateSolidBrush(RGB(0, 0, 255)), [&] { PaintRgn(dc, bars); });
         DeleteObject(bars);
     },
     {{5, 0, Blue}, {20, 20, Blue}, {34, 39, Blue}, {4, 20, White}, {35, 20, White}},
     Only([](int x, int) { return In(x, 5, 34); }, Blue)},
    {"ATallAlternateRegionLeavesWhatIsWoundTwice",
     [](HDC dc) {
         // From x = 10 a ray to the right crosses the sides at 15, 25 and 35, an odd count, so the
         // pixel is in. From x = 20 it crosses 25 and 35, an even count, so the pixel is out.
         HRGN bars = CreatePolygonRgn(kTallBars, 10, ALTERNATE);
         WithBrush(dc, CreateSolidBrush(RGB(0, 0, 255)), [&] { PaintRgn(dc, bars); });
         DeleteObject(bars);
     },
     {{5, 0, Blue}, {14, 39, Blue}, {15, 20, White}, {24, 20, White}, {25, 20, Blue}, {35, 20, White}},
     Only([](int x, int) { return In(x, 5, 14) || In(x, 25, 34); }, Blue)},
    {"PolygonFollowsThePolyFillMode",
     [](HDC dc) {
         // Polygon would also draw an outline with the selected pen, and InStar describes the
         // filled area only.
         HGDIOBJ pen = SelectObject(dc, GetStockObject(NULL_PEN));
         // The default mode is ALTERNATE, which would leave (20, 20) white.
         SetPolyFillMode(dc, WINDING);
         WithBrush(dc, CreateSolidBrush(RGB(255, 0, 0)), [&] { Polygon(dc, kStar, 5); });
         SelectObject(dc, pen);
     },
     {{20, 20, Red}, {20, 6, Red}, {1, 1, White}},
     Only([](int x, int y) { return InStar(x, y, Qt::WindingFill); }, Red)},
    {"ClipRegionLimitsDrawing",
     [](HDC dc) {
         HRGN clip = CreateRectRgn(2, 2, 6, 6);
         // The context keeps a copy of the region, so the handle can be deleted before anything is
         // drawn. The clip from 2 to 6 leaves pixels 2 to 5 of the ten-pixel square.
         SelectClipRgn(dc, clip);
         DeleteObject(clip);
         Fill(dc, RECT{0, 0, 10, 10}, RGB(255, 0, 0));
         // A null region removes the clip altogether, whereas an empty region would hide
         // everything.
         SelectClipRgn(dc, nullptr);
     },
     {{2, 2, Red}, {5, 5, Red}, {1, 1, White}, {6, 6, White}, {8, 3, White}},
     Only([](int x, int y) { return InSquare(x, y, 2, 5); }, Red)},
    {"WorldTransformTurnsARectangle",
     [](HDC dc) {
         // A world transform can only be set in the advanced graphics mode, so the mode has to
         // come first.
         SetGraphicsMode(dc, GM_ADVANCED);
         // A quarter turn about (10, 10): x' = 20 - y, y' = x.
         const XFORM quarter{0, 1, -1, 0, 20, 0};
         // The corner (10, 10) stays where it is and (20, 12) goes to (8, 20). The wide bar
         // becomes a tall one over columns 8 and 9 and rows 10 to 19.
         SetWorldTransform(dc, &quarter);
         Fill(dc, RECT{10, 10, 20, 12}, RGB(255, 0, 0));
         // The transform must be the identity again before the next call, as a context does not
         // return to the compatible mode while another one is set.
         ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);
         SetGraphicsMode(dc, GM_COMPATIBLE);
     },
     {{8, 12, Red}, {9, 18, Red}, {15, 10, White}, {15, 11, White}, {10, 15, White}, {9, 21, White}},
     Only([](int x, int y) { return In(x, 8, 9) && In(y, 10, 19); }, Red)},
    {"AnisotropicMappingAt7200UnitsPerInch",
     [](HDC dc) {
         // The mode comes before the extents, since the fixed mapping modes, MM_TEXT among them,
         // ignore calls that set extents. One pixel is then 7200 / 96 = 75 units, so 750 maps to
         // 10 and 1500 to 20.
         SetMapMode(dc, MM_ANISOTROPIC);
         SetWindowExtEx(dc, 7200, 7200, nullptr);
         SetViewportExtEx(dc, 96, 96, nullptr);
         Fill(dc, RECT{750, 750, 1500, 1500}, RGB(0, 0, 255)); // 10 to 20 pixels
         SetMapMode(dc, MM_TEXT);
     },
     {{10, 10, Blue}, {19, 19, Blue}, {20, 20, White}, {9, 9, White}},
     Only([](int x, int y) { return InSquare(x, y, 10, 19); }, Blue)},
    {"WindowOriginMovesTheLogicalSpace",
     [](HDC dc) {
         // The logical point (100, 100) now falls on device pixel (0, 0). The rectangle from 102
         // to 104 therefore covers pixels 2 and 3.
         SetWindowOrgEx(dc, 100, 100, nullptr);
         Fill(dc, RECT{102, 102, 104, 104}, RGB(0, 0, 255));
         SetWindowOrgEx(dc, 0, 0, nullptr);
     },
     {{2, 2, Blue}, {3, 3, Blue}, {4, 4, White}},
     Only([](int x, int y) { return InSquare(x, y, 2, 3); }, Blue)},
    {"PatBltPaintsWithTheSelectedBrush",
     [](HDC dc) {
         // PatBlt takes a width and a height rather than a right and bottom edge, so 1, 1, 3, 3
         // covers pixels 1 to 3.
         WithBrush(dc, CreateSolidBrush(RGB(0, 255, 0)), [&] { PatBlt(dc, 1, 1, 3, 3, PATCOPY); });
         // BLACKNESS needs no brush; it paints pixels 6 and 7 black whichever one is selected.
         PatBlt(dc, 6, 6, 2, 2, BLACKNESS);
     },
     {{1, 1, Green}, {3, 3, Green}, {4, 4, White}, {6, 6, Black}, {7, 7, Black}, {8, 8, White}},
     [](int x, int y) {
         if (InSquare(x, y, 1, 3))
             return Green;
         return InSquare(x, y, 6, 7) ? Black : White;
     }},
};

class DrawingPixels : public testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingPixels, MatchTheProbes)
{
    const DrawingCase& c = GetParam();
    TestDib dib(40, 40);
    c.draw(dib.dc());
    const QImage image = dib.image();
    for (const Probe& p : c.probes) {
        SCOPED_TRACE(testing::Message() << "(" << p.x << ", " << p.y << ")");
        // The alpha byte is forced to full so that only red, green and blue decide the comparison.
        EXPECT_EQ(image.pixel(p.x, p.y) | 0xFF000000u, p.color);
    }
}

// Goes over all 1600 pixels, so ink in a place that no probe looks at fails too.
TEST_P(DrawingPixels, MatchTheExpectedPictureEverywhere)
{
    const DrawingCase& c = GetParam();
    TestDib dib(40, 40);
    c.draw(dib.dc());
    const QImage image = dib.image();
    int wrong = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb got = image.pixel(x, y) | 0xFF000000u, want = c.expected(x, y);
            // The order of the two conditions matters: wrong grows only for a pixel that differs.
            // The first five are reported one by one, and counting goes on so that the check at
            // the end shows the full number.
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "(" << x << ", " << y << "): " << std::hex << got << " instead of " << want;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Gdi, DrawingPixels, testing::ValuesIn(kCases),
                         testcase::Name<DrawingCase>);

TEST(GdiBitmaps, DibSectionKeepsItsDepthLayoutAndResolution)
{
    TestDib dib(5, 3, 300);
    const QImage image = dib.image();
    EXPECT_EQ(image.depth(), 24);
    // Five pixels take 15 bytes, which are padded to 16. A width divisible by four would need no
    // padding and would not test this.
    EXPECT_EQ(image.bytesPerLine(), 16) << "three bytes a pixel, rows padded to four bytes";
    // 300 dots per inch divided by 0.0254 metres per inch is 11811.02, stored as a whole number.
    EXPECT_EQ(image.dotsPerMeterX(), 11811);
    EXPECT_EQ(GetDeviceCaps(dib.dc(), BITSPIXEL), 24);
    // The bytes a caller writes through the section's pointer are blue, green, red.
    auto* bytes = static_cast<unsigned char*>(dib.bits());
    bytes[0] = 0x10;
    bytes[1] = 0x20;
    bytes[2] = 0x30;
    // The image is fetched again after the bytes are written, so that the check does not depend on
    // whether the earlier one shares the bitmap's memory.
    EXPECT_EQ(dib.image().pixel(0, 0) | 0xFF000000u, qRgb(0x30, 0x20, 0x10));
    // The first bytes are the top row, and the bitmap's header says so.
    BITMAPINFOHEADER header{};
    ASSERT_EQ(GetObjectW(dib.bitmap(), int(sizeof(header)), &header), int(sizeof(header)));
    EXPECT_EQ(header.biWidth, 5);
    EXPECT_EQ(header.biHeight, -3);
}

TEST(GdiBitmaps, ResolutionRoundTripsIntoTheSavedBitmap)
{
    for (int dpi : {72, 96, 300, 600}) {
        SCOPED_TRACE(dpi);
        TestDib dib(4, 4, dpi);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(dib.image().save(&buffer, "BMP"));
        // The header's pixels per metre sit at bytes 38 and 42 of a BMP file.
        const qint32 saved = qFromLittleEndian<qint32>(bytes.constData() + 38);
        // Rounds to the nearest whole number in integers. For 72 dpi, 7200000 / 254 gives 28346
        // tenths; adding 5 and dividing by 10 gives 2835. Plain division would give 2834.
        EXPECT_EQ(saved, (dpi * 100000 / 254 + 5) / 10);
        EXPECT_EQ(qFromLittleEndian<qint32>(bytes.constData() + 42), saved);
        QImage back;
        ASSERT_TRUE(back.loadFromData(bytes, "BMP"));
        EXPECT_EQ(back.dotsPerMeterX(), saved);
    }
}

TEST(GdiBitmaps, BlitBetweenDevicesOfDifferentResolutionCopiesDevicePixels)
{
    TestDib fine(20, 20, 300);
    TestDib coarse(20, 20, 72);
    Fill(fine.dc(), RECT{0, 0, 4, 4}, RGB(255, 0, 0));
    Fill(fine.dc(), RECT{4, 0, 8, 4}, RGB(0, 0, 255));
    // Both contexts use MM_TEXT, where a unit is a pixel whatever the resolution. Scaling by 72 /
    // 300 would shrink the eight columns to about two; instead red lands on 10 to 13 and blue on
    // 14 to 17.
    ASSERT_TRUE(BitBlt(coarse.dc(), 10, 10, 8, 4, fine.dc(), 0, 0, SRCCOPY));
    const QImage image = coarse.image();
    EXPECT_EQ(image.pixel(10, 10) | 0xFF000000u, Red);
    EXPECT_EQ(image.pixel(13, 13) | 0xFF000000u, Red);
    EXPECT_EQ(image.pixel(14, 10) | 0xFF000000u, Blue);
    EXPECT_EQ(image.pixel(17, 13) | 0xFF000000u, Blue);
    EXPECT_EQ(image.pixel(18, 10) | 0xFF000000u, White);
    EXPECT_EQ(image.pixel(10, 14) | 0xFF000000u, White);
}

TEST(GdiBitmaps, BlitWithEachDevicesMappingScalesByItsResolution)
{
    // Both sides in 7200 units per inch: one inch is 300 pixels there and 150 here.
    TestDib fine(300, 300, 300);
    TestDib coarse(150, 150, 150);
    // Filled before the mapping is changed below, because these rectangles are in pixels.
    // Afterwards 300 units would be only 12 pixels on this bitmap.
    Fill(fine.dc(), RECT{0, 0, 150, 300}, RGB(255, 0, 0));
    Fill(fine.dc(), RECT{150, 0, 300, 300}, RGB(0, 0, 255));
    for (const auto& [dib, dpi] : {std::pair<TestDib*, int>{&fine, 300}, {&coarse, 150}}) {
        SetMapMode(dib->dc(), MM_ANISOTROPIC);
        SetWindowExtEx(dib->dc(), 7200, 7200, nullptr);
        SetViewportExtEx(dib->dc(), dpi, dpi, nullptr);
    }
    // The 7200 units are 300 pixels in the source and 150 in the target, so the copy halves the
    // picture. The border between the colours moves from column 150 to column 75.
    ASSERT_TRUE(BitBlt(coarse.dc(), 0, 0, 7200, 7200, fine.dc(), 0, 0, SRCCOPY));
    const QImage image = coarse.image();
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, Red);
    EXPECT_EQ(image.pixel(74, 149) | 0xFF000000u, Red);
    EXPECT_EQ(image.pixel(75, 0) | 0xFF000000u, Blue);
    EXPECT_EQ(image.pixel(149, 149) | 0xFF000000u, Blue);
}

// One pair of pixel formats for the copy, with or without a clip on the target.
struct BlitFormats {
    const char* name;
    QImage::Format from;
    QImage::Format to;
    bool clipped; // the target clipped to a part of the copy
};
void PrintTo(const BlitFormats& c, std::ostream* os) { testcase::PrintName(c, os); }

// A copy between pictures at the same size holds the pixels the painter draws for it, whichever
// opaque formats the two pictures have, with window origins on both sides and a clip.
class GdiBlitFormats : public ::testing::TestWithParam<BlitFormats> {};

TEST_P(GdiBlitFormats, CopyHoldsThePaintersPixels)
{
    const BlitFormats& c = GetParam();
    QImage source(37, 23, c.from), target(50, 40, c.to);
    // Each channel follows its own formula, so swapped channels, a shifted row or a shifted column
    // would change the pixels rather than go unnoticed.
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            source.setPixel(x, y, qRgb((x * 53 + y * 7) % 256, (x * 11 + y * 97) % 256, (x * y * 31 + 5) % 256));
    target.fill(QColor(90, 140, 200));
    // What the painter draws: the part from (3, 2) of 30 x 15 at (9, 8) of the target.
    QImage expected = target.copy();
    {
        QPainter painter(&expected);
        if (c.clipped)
            painter.setClipRect(QRect(12, 10, 20, 6));
        painter.drawImage(QPoint(9, 8), source.copy(QRect(3, 2, 30, 15)));
    }
    // The copy is written into target itself, which is compared afterwards. The expected picture
    // therefore had to be taken from target before this point, and both images must outlive their
    // bitmaps.
    HBITMAP fromBitmap = CreateBitmapOverImage(&source), toBitmap = CreateBitmapOverImage(&target);
    ASSERT_TRUE(fromBitmap && toBitmap);
    HDC from = CreateCompatibleDC(nullptr), to = CreateCompatibleDC(nullptr);
    SelectObject(from, fromBitmap);
    SelectObject(to, toBitmap);
    // With these origins the arguments of the copy become device pixels: the source point (13, 22)
    // less (10, 20) is (3, 2), and the target point (5, 11) less (-4, 3) is (9, 8). These are the
    // places the painter used.
    SetWindowOrgEx(from, 10, 20, nullptr);
    SetWindowOrgEx(to, -4, 3, nullptr);
    if (c.clipped) {
        // The same area as the painter's clip, given by its right and bottom edges: 12 + 20 = 32
        // and 10 + 6 = 16. A clip region is in device units, so the window origin set above does
        // not move it.
        HRGN clip = CreateRectRgn(12, 10, 32, 16);
        SelectClipRgn(to, clip);
        DeleteObject(clip);
    }
    EXPECT_TRUE(BitBlt(to, 5, 11, 30, 15, from, 13, 22, SRCCOPY));
    // The contexts go first, because a bitmap that is still selected cannot be deleted.
    DeleteDC(to);
    DeleteDC(from);
    DeleteObject(toBitmap);
    DeleteObject(fromBitmap);
    int differing = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            differing += (target.pixel(x, y) | 0xFF000000u) != (expected.pixel(x, y) | 0xFF000000u);
    EXPECT_EQ(differing, 0);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores. The ARGB32 source counts as opaque because qRgb fills it with full alpha.
INSTANTIATE_TEST_SUITE_P(
    OpaquePictures, GdiBlitFormats,
    ::testing::Values(BlitFormats{"Rgb32ToRgb32", QImage::Format_RGB32, QImage::Format_RGB32, false},
                      BlitFormats{"Rgb32ToBgr888", QImage::Format_RGB32, QImage::Format_BGR888, false},
                      BlitFormats{"Rgb32ToRgb888", QImage::Format_RGB32, QImage::Format_RGB888, false},
                      BlitFormats{"Bgr888ToRgb32", QImage::Format_BGR888, QImage::Format_RGB32, false},
                      BlitFormats{"Rgb888ToRgb32", QImage::Format_RGB888, QImage::Format_RGB32, false},
                      BlitFormats{"Bgr888ToRgb888", QImage::Format_BGR888, QImage::Format_RGB888, false},
                      BlitFormats{"Rgb888ToBgr888", QImage::Format_RGB888, QImage::Format_BGR888, false},
                      BlitFormats{"Bgr888ToBgr888", QImage::Format_BGR888, QImage::Format_BGR888, false},
                      BlitFormats{"Rgb32ToBgr888Clipped", QImage::Format_RGB32, QImage::Format_BGR888, true},
                      BlitFormats{"Argb32ToRgb32", QImage::Format_ARGB32, QImage::Format_RGB32, false}),
    [](const ::testing::TestParamInfo<BlitFormats>& blit) { return std::string(blit.param.name); });

TEST(GdiBitmaps, BitmapIsInOneDeviceContextAtATime)
{
    TestDib dib(4, 4);
    HDC other = CreateCompatibleDC(dib.dc());
    // The test bitmap is already selected in its own context, so selecting it into a second one
    // fails and returns null.
    EXPECT_EQ(SelectObject(other, dib.bitmap()), nullptr);
    EXPECT_FALSE(DeleteObject(dib.bitmap())) << "a selected bitmap stays";
    DeleteDC(other);
}

TEST(GdiBitmaps, ABitmapOverADeviceContextDrawsOnItsPixelsOrIsRefused)
{
    TestDib dib(20, 10);
    // A shift by whole pixels: the rectangle is in the context's logical units.
    SetWindowOrgEx(dib.dc(), -2, -1, nullptr);
    // The window origin (-2, -1) adds 2 to x and 1 to y. The rectangle from (1, 2) to (11, 6)
    // becomes device pixels (3, 3) to (13, 7), right and bottom excluded.
    HBITMAP view = CreateBitmapOverDC(dib.dc(), RECT{1, 2, 11, 6});
    ASSERT_NE(view, nullptr);
    HDC over = CreateCompatibleDC(dib.dc());
    SelectObject(over, view);
    // Much larger than the view of 10 x 4 pixels, so drawing that ran past the view's edges would
    // show in the bitmap around it.
    const RECT all{0, 0, 40, 40};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(over, &all, red);
    DeleteObject(red);
    DeleteDC(over);
    DeleteObject(view);
    const QImage pixels = dib.image();
    // Device pixels 3 to 12 across and 3 to 6 down, nothing outside them.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(pixels.pixel(x, y) & 0xFFFFFF, x >= 3 && x < 13 && y >= 3 && y < 7 ? 0xFF0000u : 0xFFFFFFu)
                << x << "," << y;
    SetWindowOrgEx(dib.dc(), 0, 0, nullptr);
    // Each row prepares a context with set and then asks for rect, which must be refused. The
    // scaling row shows that only a mapping of one unit to one pixel is accepted, as opposed to
    // the shift used above.
    struct Refused {
        const char* name;
        std::function<void(HDC)> set;
        RECT rect;
    } refused[] = {
        {"outside the picture", [](HDC) {}, RECT{15, 0, 25, 5}},
        {"an empty rectangle", [](HDC) {}, RECT{5, 5, 5, 8}},
        {"a clip that cuts it", [](HDC dc) { IntersectClipRect(dc, 0, 0, 8, 10); }, RECT{0, 0, 10, 5}},
        {"a scaling mapping", [](HDC dc) {
             SetMapMode(dc, MM_ANISOTROPIC);
             SetWindowExtEx(dc, 1, 1, nullptr);
             SetViewportExtEx(dc, 2, 2, nullptr);
         }, RECT{0, 0, 5, 5}},
    };
    for (const Refused& c : refused) {
        SCOPED_TRACE(c.name);
        // A bitmap for each row, so that the clip or mapping of one cannot be the reason the next
        // is refused.
        TestDib other(20, 10);
        c.set(other.dc());
        EXPECT_EQ(CreateBitmapOverDC(other.dc(), c.rect), nullptr);
    }
    QImage alpha(8, 8, QImage::Format_ARGB32);
    HBITMAP alphaBitmap = CreateBitmapOverImage(&alpha);
    HDC alphaDC = CreateCompatibleDC(nullptr);
    SelectObject(alphaDC, alphaBitmap);
    EXPECT_EQ(CreateBitmapOverDC(alphaDC, RECT{0, 0, 4, 4}), nullptr) << "a picture with alpha";
    DeleteDC(alphaDC);
    DeleteObject(alphaBitmap);
}

TEST(GdiDevice, CapabilitiesFollowTheReference)
{
    HDC display = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(GetDeviceCaps(display, LOGPIXELSX), 96);
    HDC memory = CreateCompatibleDC(display);
    EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 96);
    EXPECT_EQ(CreateICW(u"WINSPOOL", nullptr, nullptr, nullptr), nullptr);
    DeleteDC(memory);
    DeleteDC(display);
    // The variable still holds the old value after DeleteDC; the check shows that the value no
    // longer counts as a context.
    EXPECT_FALSE(IsDeviceContext(memory));
}

TEST(GdiDevice, SaveAndRestoreKeepTheAttributes)
{
    TestDib dib(4, 4);
    const int level = SaveDC(dib.dc());
    SetTextColor(dib.dc(), RGB(1, 2, 3));
    SetMapMode(dib.dc(), MM_ANISOTROPIC);
    ASSERT_TRUE(RestoreDC(dib.dc(), level));
    EXPECT_EQ(GetTextColor(dib.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetMapMode(dib.dc()), MM_TEXT);
    // Restoring a level removes it from the stack, so the same number cannot be used twice.
    EXPECT_FALSE(RestoreDC(dib.dc(), level)) << "that level is gone";
}

TEST(GdiDevice, PainterContextDrawsInThePaintersCoordinates)
{
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        painter.translate(5, 5);
        // The rectangle is at the origin of the context, and the painter's translation takes it to
        // pixels 5 and 6. The context is deleted before the painter it draws through ends.
        HDC dc = CreatePainterDC(&painter);
        ASSERT_NE(dc, nullptr);
        Fill(dc, RECT{0, 0, 2, 2}, RGB(255, 0, 0));
        DeleteDC(dc);
    }
    EXPECT_EQ(target.pixel(5, 5), Red);
    EXPECT_EQ(target.pixel(6, 6), Red);
    EXPECT_EQ(target.pixel(4, 4), White);
    EXPECT_EQ(target.pixel(7, 7), White);
}

TEST(GdiDevice, TheNotMixModeInvertsWhatALineCoversAndSaveDCKeepsIt)
{
    // The left half is made black and the right half stays white, so one line across both shows
    // the effect on each.
    TestDib dib(20, 10);
    RECT left{0, 0, 10, 10};
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    FillRect(dib.dc(), &left, black);
    DeleteObject(black);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dib.dc(), red);
    EXPECT_EQ(GetROP2(dib.dc()), R2_COPYPEN);
    EXPECT_EQ(SetROP2(dib.dc(), R2_NOT), R2_COPYPEN);
    const int saved = SaveDC(dib.dc());
    // Changes the mode after saving, so that RestoreDC has something to bring back; without this
    // line the next check would pass even if SaveDC ignored the mode.
    SetROP2(dib.dc(), R2_COPYPEN);
    RestoreDC(dib.dc(), saved);
    EXPECT_EQ(GetROP2(dib.dc()), R2_NOT);
    // The pen's colour does not count: black becomes white, white black.
    MoveToEx(dib.dc(), 0, 5, nullptr);
    LineTo(dib.dc(), 20, 5);
    EXPECT_EQ(dib.pixel(3, 5), QRgb(0xFFFFFFFF));
    EXPECT_EQ(dib.pixel(15, 5), QRgb(0xFF000000));
    EXPECT_EQ(dib.pixel(15, 4), QRgb(0xFFFFFFFF));
    EXPECT_EQ(SetROP2(dib.dc(), R2_COPYPEN), R2_NOT);
    MoveToEx(dib.dc(), 0, 2, nullptr);
    LineTo(dib.dc(), 20, 2);
    EXPECT_EQ(dib.pixel(3, 2), QRgb(0xFFFF0000));
    EXPECT_EQ(dib.pixel(15, 2), QRgb(0xFFFF0000));
    EXPECT_EQ(SetROP2(dib.dc(), 99), 0) << "an unknown mode";
    SelectObject(dib.dc(), old);
    DeleteObject(red);
}

TEST(GdiDevice, OnlyTheSurfaceIsVisibleWithoutAClip)
{
    TestDib dib(40, 30);
    QImage picture(40, 30, QImage::Format_RGB32);
    QPainter painter(&picture);
    HDC onPainter = CreatePainterDC(&painter);
    ASSERT_NE(onPainter, nullptr);
    // The same table serves a bitmap and a painter, both 40 x 30. The last valid pixel is (39,
    // 29); a rectangle that only touches the surface from outside, such as one ending at (0, 0),
    // is not visible.
    const struct {
        const char* name;
        POINT point;
        RECT rect;
        BOOL visible;
    } cases[] = {
        {"inside", {5, 5}, {5, 5, 10, 10}, TRUE},
        {"last pixel", {39, 29}, {39, 29, 45, 35}, TRUE},
        {"right of the surface", {40, 5}, {40, 0, 50, 10}, FALSE},
        {"below the surface", {5, 30}, {0, 30, 10, 40}, FALSE},
        {"before the surface", {-1, -1}, {-10, -10, 0, 0}, FALSE},
    };
    for (HDC dc : {dib.dc(), onPainter})
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (dc == onPainter ? " on a painter" : " on a bitmap"));
            EXPECT_EQ(PtVisible(dc, c.point.x, c.point.y), c.visible);
            EXPECT_EQ(RectVisible(dc, &c.rect), c.visible);
        }
    // A clip reaching past the surface shows no more than the surface.
    HRGN clip = CreateRectRgn(30, 20, 60, 60);
    SelectClipRgn(dib.dc(), clip);
    DeleteObject(clip);
    EXPECT_TRUE(PtVisible(dib.dc(), 35, 25));
    EXPECT_FALSE(PtVisible(dib.dc(), 45, 25));
    EXPECT_FALSE(PtVisible(dib.dc(), 5, 5));
    SelectClipRgn(dib.dc(), nullptr);
    DeleteDC(onPainter);
}

TEST(GdiDevice, InvalidHandlesFail)
{
    // The variable's own address serves as the handle: it is not null and points to real memory,
    // but no function ever returned it as a context. Null checks alone would not catch it.
    HDC bogus = reinterpret_cast<HDC>(&bogus);
    RECT r{0, 0, 1, 1};
    EXPECT_EQ(FillRect(bogus, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(LineTo(bogus, 1, 1));
    EXPECT_FALSE(DeleteDC(bogus));
    EXPECT_FALSE(IsDeviceContext(bogus));
}

} // namespace
