// Laying out and drawing styled texts: line breaking, fitting, clipping and resolution.
#include "platform/gdi/gdi.h"
#include "tests/zorimage/gdipicture.h"
#include "zorimage/textlayout.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Liberation Mono (for "Courier New"): every character advances 1229 of its 2048 em units, and its
// cell (ascent plus descent) is 1705 + 615 units, so one character is this share of the cell wide.
constexpr double kMonoAdvance = 1229.0 / (1705 + 615);

// The face goes into the insertion format before SetText, so the characters take it as they are
// inserted. The expected widths in these tests rest on kMonoAdvance and hold for this face only.
StyledText Mono(const QString& text)
{
    StyledText t;
    TZorCharFormat face;
    // The mask names the face alone, so the other character attributes keep their values.
    face.mask = CFM_FACE;
    const char16_t name[] = u"Courier New";
    // The array includes the terminating zero, which is copied along with the eleven letters of
    // the name.
    std::copy(std::begin(name), std::end(name), face.face);
    t.SetInsertionFormat(face);
    t.SetText(text);
    return t;
}

// Puts the centre at half the size, so the frame's top left corner is the origin and expected
// coordinates count from 0.
TextPlacement Frame(double width, double height, double inch = 100)
{
    TextPlacement p;
    p.centre = QPointF(width / 2, height / 2);
    p.width = width;
    p.height = height;
    p.inchPixels = inch;
    return p;
}

// Gives a layout whose lines are cellPixels high. The size is stored in inches: 20 pixels at 100
// an inch become 0.2, which the placement's inchPixels turns back into 20. Both helpers must
// therefore get the same inch value.
TextSettings Fixed(double cellPixels, bool wrap, double inch = 100)
{
    TextSettings s;
    s.units = TZorSizeUnits{3, cellPixels / inch}; // inches
    s.wrap = wrap ? 3 : 0;
    // The first line starts at the top of the frame, so with a 20 pixel cell the lines lie at 0 to
    // 20, 20 to 40 and so on. The hit test points below count on this.
    s.vertical = AlignTop;
    return s;
}


// Takes pixels darker than middle grey as ink, so the faint edges of smoothed glyphs don't widen
// the box.
bool Inked(QRgb p) { return qGray(p) < 128; }

// Unites the one-pixel rectangles of the inked pixels. An image without ink gives an empty
// rectangle, so callers check for that before they compare edges. As in any QRect, right() and
// bottom() are the last inked column and row, not the edge after them.
QRect InkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (Inked(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(TextLayout, BreaksLinesAtTheFrameWidth)
{
    const double cell = 20, ch = cell * kMonoAdvance; // about 10.6 pixels a character
    struct Case {
        const char* name;
        const char* text;
        double width;
        bool wrap;
        std::vector<QString> lines;
    };
    // Widths are given in characters. At 7.5, "aaa bbb" takes 7 and a third word would need 11, so
    // "ccc" moves down. At 2.5, no space helps and "aaaaa" is cut after each second character. At
    // 3, the four spaces of "aa    bb" run past the frame but neither start a line nor count in
    // the line's range. Without wrapping, a frame of 30 pixels doesn't break a line about 117
    // wide.
    const Case cases[] = {
        {"no wrap keeps paragraphs", "aaa bbb ccc\rdd", 30, false, {"aaa bbb ccc", "dd"}},
        {"wide frame", "aaa bbb ccc", 12 * ch, true, {"aaa bbb ccc"}},
        {"two words a line", "aaa bbb ccc", 7.5 * ch, true, {"aaa bbb", "ccc"}},
        {"a word a line", "aaa bbb ccc", 4 * ch, true, {"aaa", "bbb", "ccc"}},
        {"a long word splits", "aaaaa", 2.5 * ch, true, {"aa", "aa", "a"}},
        {"spaces at a break hang", "aa    bb", 3 * ch, true, {"aa", "bb"}},
        {"empty paragraphs keep their line", "a\r\rb", 100, true, {"a", "", "b"}},
        {"line feed after a paragraph end", "a\r\nb", 100, true, {"a", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StyledText t = Mono(QString::fromLatin1(c.text));
        const TextLayout layout(t, Fixed(cell, c.wrap), Frame(c.width, 400));
        std::vector<QString> lines;
        // start and end are positions in the whole text, with end exclusive. The expected strings
        // show that paragraph marks, line feeds and spaces hanging at a break stay outside the
        // range.
        for (const LaidLine& l : layout.Lines())
            lines.push_back(t.Characters().mid(l.start, l.end - l.start));
        EXPECT_EQ(lines, c.lines);
        for (const LaidLine& l : layout.Lines())
            EXPECT_NEAR(l.Height(), cell, 1e-9);
    }
}

TEST(TextLayout, SectionBreaksGoFirstForTextsFromMultipleSources)
{
    // "Ann Lee, Bob May": a section break on the comma keeps each name whole.
    StyledText t = Mono(QStringLiteral("Ann Lee, Bob May"));
    TZorCharFormat mark;
    mark.mask = CFM_SECTIONBREAK;
    mark.flags = 1;
    // Position 7 is the comma and 1 is the length. The space after it is at 8, so the second name
    // starts at 9.
    t.SetCharFormat(7, 1, mark);
    const double ch = 20 * kMonoAdvance;
    TextSettings s = Fixed(20, true);
    s.fromMultiple = true;
    // The frame holds 13.5 of the 16 characters, so one break is needed. The last space that
    // allows it is at 12, before "May", but the marked comma is preferred although it leaves the
    // first line shorter.
    const TextLayout multiple(t, s, Frame(13.5 * ch, 400));
    ASSERT_EQ(multiple.Lines().size(), 2u);
    EXPECT_EQ(multiple.Lines()[1].start, 9) << "the second line starts with the second name";
    // The mark stays in the text and only this setting changes, so the different break comes from
    // the setting alone.
    s.fromMultiple = false;
    const TextLayout plain(t, s, Frame(13.5 * ch, 400));
    ASSERT_EQ(plain.Lines().size(), 2u);
    EXPECT_EQ(plain.Lines()[1].start, 13) << "without it the last space breaks";
}

TEST(TextLayout, FittingFillsTheFrameAndNoMore)
{
    struct Case {
        const char* name;
        const char* text;
        double width, height, scale;
        bool wrap;
        double factor; // expected, 0 when only checked to be the largest that fits
    };
    // The factor is the height of a line in pixels. Eleven characters in 200 pixels allow 200 /
    // (11 * 0.5297), about 34.3, well below the 100 of the height. Two paragraphs share a height
    // of 100, so each gets 50, and a scale of 0.85 makes that 42.5. In the frame 8 wide, the
    // longest word of three characters sets the limit at about 5.03, although the height has
    // plenty of room left.
    const Case cases[] = {
        {"one line, width decides", "aaa bbb ccc", 200, 100, 1.0, false, 200 / (11 * kMonoAdvance)},
        {"one line, height decides", "ab", 400, 50, 1.0, false, 50},
        {"two paragraphs", "ab\rcd", 100, 100, 1.0, false, 50},
        {"scale leaves a margin", "ab\rcd", 100, 100, 0.85, false, 42.5},
        {"wrapping", "aaa bbb ccc ddd eee", 100, 100, 1.0, true, 0},
        {"wrapping, tall frame", "aaa bbb ccc ddd eee", 60, 300, 1.0, true, 0},
        {"wrapping, narrow frame: one word a line", "aaa bbb ccc ddd eee", 8, 300, 1.0, true, 8 / (3 * kMonoAdvance)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const StyledText t = Mono(QString::fromLatin1(c.text));
        TextSettings s;
        s.fit = true;
        s.scale = c.scale;
        s.wrap = c.wrap ? 3 : 0;
        const TextLayout layout(t, s, Frame(c.width, c.height));
        // Where the wrapping makes the factor hard to state beforehand, the two checks that follow
        // bracket it: the text fits at this size and overflows at one percent more.
        if (c.factor > 0) {
            EXPECT_NEAR(layout.Factor(), c.factor, 1e-6 * c.factor);
        }
        const QRectF b = layout.Bounds();
        EXPECT_LE(b.width(), c.width * c.scale * (1 + 1e-6));
        EXPECT_LE(b.height(), c.height * c.scale * (1 + 1e-6));
        // A little larger no longer fits.
        TextSettings larger = s;
        // fitScale is a share of the frame's height, hence the division. A factor of 50 in a frame
        // 100 high becomes 0.505, and two lines of 50.5 pixels then exceed the 100.
        larger.fitScale = layout.Factor() * 1.01 / c.height;
        const TextLayout over(t, larger, Frame(c.width, c.height));
        // One direction is enough, since a fitted text is usually held by one side only: "ab" at
        // 50.5 is too high for its frame of 50 but uses only about 54 of the 400 pixels across.
        bool overflows = over.Bounds().height() > c.height * c.scale || over.Bounds().width() > c.width * c.scale;
        for (const LaidLine& l : over.Lines())
            overflows = overflows || l.width > c.width * c.scale;
        EXPECT_TRUE(overflows);
    }
}

TEST(TextLayout, ScaleZeroIsTakenAsOneFittedOrNot)
{
    const StyledText t = Mono(QStringLiteral("ab"));
    for (bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fitted" : "fixed size");
        TextSettings one = Fixed(20, false), zero = one;
        one.fit = zero.fit = fit;
        zero.scale = 0;
        const TextLayout a(t, one, Frame(200, 100)), b(t, zero, Frame(200, 100));
        // Checked apart from the equality, which two factors of 0 would satisfy too.
        EXPECT_GT(b.Factor(), 0) << "the text does not vanish";
        EXPECT_DOUBLE_EQ(b.Factor(), a.Factor());
    }
}

// With a cell of 20, "ab" is about 21.2 pixels wide. In the frame from 0 to 100 it starts at 0
// when left aligned and at about 78.8 when right aligned. The single line lies at 80 to 100 for
// the bottom and at 40 to 60 for the middle.
TEST(TextLayout, AlignsLinesAndTheBlock)
{
    const StyledText left = Mono(QStringLiteral("ab"));
    StyledText right = left;
    TZorParaFormat pf;
    pf.mask = PFM_ALIGNMENT;
    pf.alignment = AlignRight;
    // The range covers the first character only, yet the whole line moves, because alignment
    // belongs to the paragraph.
    right.SetParaFormat(0, 1, pf);
    TextSettings s = Fixed(20, false);
    s.vertical = AlignBottom;
    const TextLayout l(left, s, Frame(100, 100));
    const TextLayout r(right, s, Frame(100, 100));
    EXPECT_NEAR(l.Bounds().left(), 0, 1e-9);
    EXPECT_NEAR(r.Bounds().right(), 100, 1e-9);
    EXPECT_NEAR(l.Bounds().bottom(), 100, 1e-9);
    s.vertical = AlignMiddle;
    EXPECT_NEAR(TextLayout(left, s, Frame(100, 100)).Bounds().center().y(), 50, 1e-9);
}

TEST(TextLayout, HitTestsAndCaretsAgree)
{
    // The paragraph mark takes position 3, so "d" is 4, "e" is 5 and the end of the text is 6.
    const StyledText t = Mono(QStringLiteral("abc\rde"));
    const TextLayout layout(t, Fixed(20, false), Frame(200, 100));
    const double ch = 20 * kMonoAdvance;
    EXPECT_EQ(layout.LineOf(2), 0);
    EXPECT_EQ(layout.LineOf(3), 0) << "a paragraph end belongs to its line";
    EXPECT_EQ(layout.LineOf(4), 1);
    EXPECT_NEAR(layout.XOf(2), 2 * ch, 1e-9);
    // The point lies in the middle of the second cell, clear of its borders, so rounding can't
    // decide the answer.
    EXPECT_EQ(layout.HitTest(QPointF(1.5 * ch, 5)), 1);
    EXPECT_EQ(layout.HitTest(QPointF(0.5 * ch, 25)), 4);
    EXPECT_EQ(layout.HitTest(QPointF(150, 25)), 6) << "right of a line: its end";
    // "e" is the second character of its line, so its cell starts one advance from the left,
    // whatever its position in the whole text.
    EXPECT_NEAR(layout.CellBox(5).left(), ch, 1e-9);
    EXPECT_NEAR(layout.CellBox(5).width(), ch, 1e-9);
}

// The monospaced words in red (200, 0, 0).
StyledText RedMono(const QString& words)
{
    StyledText t = Mono(words);
    TZorCharFormat red;
    // Only the colour is in the mask, so the face set by Mono stays and the advances remain known.
    red.mask = CFM_COLOUR;
    red.colour = RGB(200, 0, 0);
    // A length of -1 from position 0 covers the whole text.
    t.SetCharFormat(0, -1, red);
    return t;
}

// A frame 60 x 30 at (40, 40).
TextPlacement FrameOfRedMono()
{
    TextPlacement p = Frame(60, 30);
    // Half the size added to the corner: 40 + 30 and 40 + 15.
    p.centre = QPointF(70, 55);
    return p;
}

TEST(TextLayout, DrawnRunIsClippedToItsFrame)
{
    // A frame 60 x 30 at (40, 40); the text is much wider than the frame.
    const StyledText t = RedMono(QStringLiteral("MMMMMMMMMM"));
    const TextPlacement p = FrameOfRedMono();
    // At a cell of 30 a character is about 15.9 pixels wide, so ten take about 159. The frame's 60
    // pixels hold three whole characters and cut the fourth.
    const TextLayout layout(t, Fixed(30, false), p);
    const QImage image = zitest::DrawnOnWhite(QSize(160, 120), [&](HDC dc) { layout.Draw(dc); });
    const QRect frame(40, 40, 60, 30);
    int inside = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb px = image.pixel(x, y);
            if (!frame.contains(x, y)) {
                // Stops at the first stray pixel instead of reporting each one.
                ASSERT_EQ(px, qRgb(255, 255, 255)) << "outside the frame at " << x << "," << y;
            } else if (qRed(px) > 150 && qGreen(px) < 60) {
                ++inside;
            }
        }
    EXPECT_GT(inside, 200);
    // The glyph cut by the frame's right edge: ink in its last column.
    bool cut = false;
    // frame.right() is 99, the last column inside. The fourth character spans about 87.7 to 103.6,
    // so ink here shows that the glyph is cut and not left out.
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        cut = cut || qGreen(image.pixel(frame.right(), y)) < 100;
    EXPECT_TRUE(cut);
    // Golden pixels of the first M: its two stems, the open space between them under the vee, and
    // the white above its cap height.
    EXPECT_EQ(image.pixel(42, 55), qRgb(200, 0, 0));
    EXPECT_EQ(image.pixel(53, 55), qRgb(200, 0, 0));
    // The baseline is at 40 + 30 * 1705 / 2320, about 62, so this point lies between the stems
    // just above their feet.
    EXPECT_EQ(image.pixel(47, 60), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(42, 43), qRgb(255, 255, 255));
}

TEST(TextLayout, TranslucentCharactersBlendAtTheirOpacity)
{
    StyledText t = RedMono(QStringLiteral("MMMM"));
    const TextPlacement p = FrameOfRedMono();
    // The layout is built inside the callback from the current text, so this picture must be drawn
    // before the opacity is set.
    const QImage opaque = zitest::DrawnOnWhite(QSize(160, 120), [&](HDC dc) { TextLayout(t, Fixed(30, false), p).Draw(dc); });
    TZorCharFormat half;
    half.mask = CFM_OPACITY;
    half.opacity = 128;
    t.SetCharFormat(0, -1, half);
    const QImage translucent = zitest::DrawnOnWhite(QSize(160, 120), [&](HDC dc) { TextLayout(t, Fixed(30, false), p).Draw(dc); });
    // The same golden pixels as the opaque run, now half way to white; white stays white.
    for (const QPoint& at : {QPoint(42, 55), QPoint(53, 55)}) {
        EXPECT_EQ(opaque.pixel(at), qRgb(200, 0, 0));
        const QRgb px = translucent.pixel(at);
        // An opacity of 128 out of 255 gives 200 * 0.502 + 255 * 0.498, about 227, for red and 127
        // for the channels that were 0. The tolerance takes up rounding in the blend.
        EXPECT_NEAR(qRed(px), 227, 2);
        EXPECT_NEAR(qGreen(px), 127, 2);
        EXPECT_NEAR(qBlue(px), 127, 2);
    }
    EXPECT_EQ(translucent.pixel(47, 60), qRgb(255, 255, 255));
    EXPECT_EQ(translucent.pixel(20, 20), qRgb(255, 255, 255)) << "outside the frame";
}

TEST(TextLayout, SameTextAt72And300DotsPerInchScales)
{
    StyledText t = Mono(QStringLiteral("Sunny Vale School\rClass of 2027, room 12"));
    auto place = [&](double dpi) {
        // In inches the frame is 2 by 1 with its corner at 0.25, 0.25, inside a picture of 2.5 by
        // 1.5. Only the pixels per inch differ between the two layouts.
        TextPlacement p = Frame(2.0 * dpi, 1.0 * dpi, dpi);
        p.centre = QPointF(1.25 * dpi, 0.75 * dpi);
        return p;
    };
    // The cell is 0.2 inches, 14.4 or 60 pixels. The frame is then about 18.9 characters wide in
    // both, so the first paragraph of 17 stays whole and the second of 22 wraps at the same place.
    const TextSettings at72 = Fixed(0.2 * 72, true, 72);
    const TextSettings at300 = Fixed(0.2 * 300, true, 300);
    const TextLayout low(t, at72, place(72)), high(t, at300, place(300));
    ASSERT_EQ(low.Lines().size(), high.Lines().size());
    for (std::size_t i = 0; i < low.Lines().size(); ++i) {
        EXPECT_EQ(low.Lines()[i].start, high.Lines()[i].start);
        EXPECT_EQ(low.Lines()[i].end, high.Lines()[i].end);
    }
    const double k = 300.0 / 72.0;
    EXPECT_NEAR(high.Bounds().width(), low.Bounds().width() * k, 1e-6);
    EXPECT_NEAR(high.Bounds().height(), low.Bounds().height() * k, 1e-6);
    const QImage small = zitest::DrawnOnWhite(QSize(int(2.5 * 72), int(1.5 * 72)), [&](HDC dc) { low.Draw(dc); });
    const QImage large = zitest::DrawnOnWhite(QSize(int(2.5 * 300), int(1.5 * 300)), [&](HDC dc) { high.Draw(dc); });
    const QRect a = InkBox(small), b = InkBox(large);
    ASSERT_FALSE(a.isEmpty());
    // The slack is one and a half pixels of the small picture, 6.25 of the large one, since ink at
    // 72 dots can be placed no more finely than whole pixels.
    EXPECT_NEAR(b.left(), a.left() * k, 1.5 * k);
    EXPECT_NEAR(b.top(), a.top() * k, 1.5 * k);
    // Adding 1 turns the last inked column into the edge after it, which is what scales with the
    // resolution.
    EXPECT_NEAR(b.right() + 1, (a.right() + 1) * k, 1.5 * k);
    EXPECT_NEAR(b.bottom() + 1, (a.bottom() + 1) * k, 1.5 * k);
}

TEST(TextLayout, RotatedFrameTurnsTheText)
{
    const StyledText t = Mono(QStringLiteral("IIIIIIII"));
    TextPlacement p = Frame(100, 20);
    p.centre = QPointF(60, 60);
    p.rotation = 0.25; // a quarter turn counter-clockwise: the text reads upwards
    TextSettings s = Fixed(20, false);
    const TextLayout layout(t, s, p);
    const QImage image = zitest::DrawnOnWhite(QSize(120, 120), [&](HDC dc) { layout.Draw(dc); });
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GT(ink.height(), ink.width() * 2);
    // The turned frame spans 50 to 70 across and 10 to 110 down. One pixel of slack on each side
    // allows for smoothed edges.
    EXPECT_GE(ink.left(), 49);
    EXPECT_LE(ink.right(), 71);
}

TEST(CurvedTextLayout, CharactersFollowTheArc)
{
    const StyledText t = Mono(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    TextPlacement p = Frame(200, 200);
    // Factor turns the size units into the factor that the constructor takes, and it needs the
    // placement for that. FitFactor in the next test yields the same kind of value.
    const CurvedTextLayout layout(t, CurvedTextLayout::Factor(TZorSizeUnits{0, 20}, 1.0, p), 1.0, AlignCentre, p);
    const QImage image = zitest::DrawnOnWhite(QSize(200, 200), [&](HDC dc) { layout.Draw(dc); });
    const QRect ink = InkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_LT(ink.bottom(), 110) << "the upper half of the frame";
    EXPECT_NEAR(ink.center().x(), 100, 6) << "centred on the arc";
    // Both ends sit lower than the middle.
    int topAtMiddle = -1, topAtLeft = -1;
    // Rows are scanned from the top, so the first ink found is the highest in the ten middle
    // columns and in the ten leftmost inked ones. The value -1 means not found yet, and each
    // search stops at its first hit.
    for (int y = 0; y < 200 && (topAtMiddle < 0 || topAtLeft < 0); ++y) {
        for (int x = 95; x < 105 && topAtMiddle < 0; ++x)
            if (Inked(image.pixel(x, y)))
                topAtMiddle = y;
        for (int x = ink.left(); x < ink.left() + 10 && topAtLeft < 0; ++x)
            if (Inked(image.pixel(x, y)))
                topAtLeft = y;
    }
    // y grows downwards, so the larger value is the lower end of the arc.
    EXPECT_GT(topAtLeft, topAtMiddle + 10);
}

} // namespace

TEST(CurvedTextLayout, FittedTextFillsTheArc)
{
    const StyledText t = Mono(QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
    const TextPlacement p = Frame(300, 200);
    const double fit = CurvedTextLayout::FitFactor(t, 1.0, p);
    // The factor must be positive for the next checks to mean anything, as one percent more than 0
    // is still 0.
    ASSERT_GT(fit, 0);
    EXPECT_TRUE(CurvedTextLayout(t, fit, 1.0, AlignCentre, p).Fits());
    EXPECT_FALSE(CurvedTextLayout(t, fit * 1.01, 1.0, AlignCentre, p).Fits());
    // Wider spacing leaves room for smaller characters only.
    EXPECT_LT(CurvedTextLayout::FitFactor(t, 1.5, p), fit);
}
