// Text on a device context: placement by the alignment, advances, escapement, extents, metrics
// and DrawText's layout, on the metric-compatible faces.
#include "platform/gdi/fontsubstitution.h"
#include "tests/platform/gdi/dibtestutil.h"

#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QRect>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Draws text through the GDI calls into in-memory pictures and judges the result by its pixels and
// by the sizes the calls report. The GdiText fixture owns one surface and one font: a test hands
// the font to Use, draws or measures, and TearDown undoes the selection. InkBox reduces a picture
// to the box of its ink, so placement can be checked against the reference point. The TwoRoutes
// fixture draws the same thing twice, once through the call under test and once through simpler
// calls, and compares the two pictures. Tests that need other surfaces or painters set up their
// own device context.
HFONT MakeFont(const char16_t* face, LONG height, LONG escapement = 0)
{
    LOGFONTW log{};
    log.lfHeight = height;
    log.lfEscapement = escapement;
    log.lfWeight = FW_NORMAL;
    // The count takes in the terminating zero: for "Arial" that is 6 units, 12 bytes. lfFaceName
    // holds 32 units, so a name passed here may have at most 31 characters.
    std::memcpy(log.lfFaceName, face, sizeof(char16_t) * (std::char_traits<char16_t>::length(face) + 1));
    return CreateFontIndirectW(&log);
}

// The box of the pixels that are not white; also whether every pixel is black or white.
QRect InkBox(const QImage& image, bool* twoTone = nullptr)
{
    // Starts as the null rectangle, and uniting that with a pixel gives just the pixel. A picture
    // without ink therefore returns QRect(), which the tests compare against. QRect's right() and
    // bottom() are the last inked column and row, not one past them.
    QRect box;
    bool pure = true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is forced to opaque first, so that only the colour decides whether a
            // pixel is white or black.
            const QRgb c = image.pixel(x, y) | 0xFF000000u;
            if (c != 0xFFFFFFFF)
                box |= QRect(x, y, 1, 1);
            if (c != 0xFFFFFFFF && c != 0xFF000000)
                pure = false;
        }
    if (twoTone)
        *twoTone = pure;
    return box;
}

// Holds the surface, the font in use and the object that font displaced. The tests rely on the
// surface being white when they begin, since the ink is found as whatever is not white.
class GdiText : public testing::Test {
protected:
    // Takes ownership of the font. Call it once in a test: m_font and m_previous remember one
    // selection, and that is all TearDown can undo. The transparent mode keeps the cell behind the
    // glyphs unpainted; a test of the background switches to OPAQUE after this call.
    void Use(HFONT font)
    {
        m_font = font;
        m_previous = SelectObject(dib.dc(), font);
        SetBkMode(dib.dc(), TRANSPARENT);
    }
    void TearDown() override
    {
        // A test that never called Use has nothing to put back.
        if (m_font) {
            // The old font goes back first, because GDI does not delete an object that is still
            // selected into a device context.
            SelectObject(dib.dc(), m_previous);
            DeleteObject(m_font);
        }
    }
    TestDib dib{200, 120};
    HFONT m_font = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// The pairs cover names that differ only in case, the logical dialog names, and a name outside the
// substituted families, which must come back as it went in.
TEST(FontSubstitution, NamesMapToTheMetricCompatibleFaces)
{
    const struct {
        const char* name;
        const char* face;
    } cases[] = {
        {"Times New Roman", "Liberation Serif"}, {"Arial", "Liberation Sans"},   {"ARIAL", "Liberation Sans"},
        {"HELV", "Liberation Sans"},             {"MS Shell Dlg", "Liberation Sans"},
        {"MS Shell Dlg 2", "Liberation Sans"},   {"Courier New", "Liberation Mono"}, {"DejaVu Sans", "DejaVu Sans"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SubstituteFontFace(QString::fromLatin1(c.name)), QString::fromLatin1(c.face));
    }
}

TEST_F(GdiText, TheFaceDrawnIsTheInstalledSubstitute)
{
    Use(MakeFont(u"Times New Roman", -20));
    WCHAR face[64];
    // Stops the test when no name was written, since face is not initialised and would be read by
    // the next line.
    ASSERT_GT(GetTextFaceW(dib.dc(), 64, face), 0);
    EXPECT_EQ(QString::fromUtf16(face), QStringLiteral("Liberation Serif"));
}

// The baseline is the boundary above row 60, so the last row of a letter without a descender is
// 59.
TEST_F(GdiText, BaselineAlignmentPutsTheBaselineOnTheReferencePoint)
{
    Use(MakeFont(u"Arial", -40));
    SetTextAlign(dib.dc(), TA_BASELINE | TA_LEFT);
    ASSERT_TRUE(TextOutW(dib.dc(), 10, 60, u"H", 1));
    bool twoTone = false;
    const QRect ink = InkBox(dib.image(), &twoTone);
    EXPECT_EQ(ink.bottom(), 59) << "the H stands on the baseline";
    // The stem may start a few pixels right of the reference point, because the glyph has a side
    // bearing of its own.
    EXPECT_GE(ink.left(), 10);
    EXPECT_LE(ink.left(), 14);
    EXPECT_TRUE(twoTone) << "text is drawn without antialiasing";
}

// No alignment is set here, so the default, top and left, applies. The cell starts at row 5, the
// baseline lies tmAscent rows further down, and the letter's last row is the one before it.
TEST_F(GdiText, TopAlignmentPutsTheCellOnTheReferencePoint)
{
    Use(MakeFont(u"Arial", -40));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dib.dc(), &tm));
    ASSERT_TRUE(TextOutW(dib.dc(), 10, 5, u"H", 1));
    const QRect ink = InkBox(dib.image());
    EXPECT_EQ(ink.bottom(), 5 + tm.tmAscent - 1);
    EXPECT_GT(ink.top(), 5) << "the internal leading is above the capital";
}

TEST_F(GdiText, AdvancesPlaceEachCharacter)
{
    Use(MakeFont(u"Arial", -30));
    // These distances replace the font's own advances. They are far wider than the letter, so the
    // two stems cannot touch.
    const INT advances[2] = {60, 60};
    ASSERT_TRUE(ExtTextOutW(dib.dc(), 10, 10, 0, nullptr, u"II", 2, advances));
    const QImage image = dib.image();
    // The left edges of the two stems on one row lie one advance apart.
    std::vector<int> edges;
    // The cell starts at row 10 and the em is 30 pixels, so this row cuts through both stems.
    const int row = 30;
    // Begins at 1 because each pixel is compared with its left neighbour. A black pixel after one
    // that is not black counts as an edge, so a stem adds one entry however thick it is.
    for (int x = 1; x < image.width(); ++x)
        if ((image.pixel(x, row) & 0xFFFFFF) == 0 && (image.pixel(x - 1, row) & 0xFFFFFF) != 0)
            edges.push_back(x);
    ASSERT_EQ(edges.size(), 2u);
    // Both letters are the same glyph with the same side bearing, so the bearing cancels out and
    // the advance alone remains.
    EXPECT_EQ(edges[1] - edges[0], 60);
}

TEST_F(GdiText, EscapementTurnsTheRunCounterClockwise)
{
    // Escapement is counted in tenths of a degree, so 900 is a quarter turn.
    Use(MakeFont(u"Arial", -20, 900));
    SetTextAlign(dib.dc(), TA_BASELINE | TA_LEFT);
    ASSERT_TRUE(TextOutW(dib.dc(), 50, 110, u"HHHH", 4));
    const QRect ink = InkBox(dib.image());
    // Four letters in a row are much longer than they are tall. After the quarter turn the length
    // shows up as height, while a run left level would fail here.
    EXPECT_GT(ink.height(), 2 * ink.width()) << "the run goes up";
    EXPECT_LE(ink.bottom(), 110);
    EXPECT_LT(ink.right(), 50) << "a turned baseline leaves the glyphs on its left";
}

// The background must cover the whole measured cell and no more. The letter reaches neither the
// top left nor the bottom right corner of its cell, so both show the background colour, and a
// pixel just beyond the width stays white.
TEST_F(GdiText, OpaqueBackgroundFillsTheCell)
{
    Use(MakeFont(u"Arial", -20));
    SetBkMode(dib.dc(), OPAQUE);
    SetBkColor(dib.dc(), RGB(0, 255, 0));
    ASSERT_TRUE(TextOutW(dib.dc(), 0, 0, u"x", 1));
    SIZE extent{};
    GetTextExtentPoint32W(dib.dc(), u"x", 1, &extent);
    const QImage image = dib.image();
    EXPECT_EQ(image.pixel(0, 0) | 0xFF000000u, qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(extent.cx - 1, extent.cy - 1) | 0xFF000000u, qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(extent.cx + 1, 0) | 0xFF000000u, qRgb(255, 255, 255));
}

// A painter's translation has to reach the glyphs and the clip rectangle one time each. The clip's
// left edge at 5 belongs at 35 on the moved painter; moved twice it would be at 65, and the
// pictures would differ.
TEST(GdiTextOnPainter, ClippedTextFollowsThePaintersTransformOnce)
{
    // The same clipped run on a painter moved by (30, 10) and on one that is not: the pictures
    // are the same, moved.
    const QString text = QStringLiteral("WWWWWW");
    // Returns nothing, as ASSERT_NE needs in order to leave the function it stands in. A failure
    // inside ends this drawing only, and the test goes on.
    auto draw = [&](QImage* target, QPoint shift) {
        target->fill(Qt::white);
        QPainter painter(target);
        // The shift is in place before the device context is made, and all coordinates passed
        // later are the unshifted ones.
        painter.translate(shift);
        HDC dc = CreatePainterDC(&painter);
        ASSERT_NE(dc, nullptr);
        HFONT font = MakeFont(u"Arial", -20);
        HGDIOBJ previous = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        const RECT clip{5, 0, 40, 30};
        EXPECT_TRUE(ExtTextOutW(dc, 0, 2, ETO_CLIPPED, &clip, reinterpret_cast<const WCHAR*>(text.utf16()),
                                UINT(text.size()), nullptr));
        SelectObject(dc, previous);
        DeleteObject(font);
        DeleteDC(dc);
    };
    QImage plain(120, 50, QImage::Format_RGB32), moved(120, 50, QImage::Format_RGB32);
    draw(&plain, QPoint(0, 0));
    draw(&moved, QPoint(30, 10));
    // Intersecting the ink with the clip changes nothing exactly when the ink lies inside it. The
    // RECT's right edge is exclusive, so 5 to 40 is 35 columns.
    EXPECT_EQ(InkBox(plain), QRect(5, 0, 35, 30).intersected(InkBox(plain)));
    // Two blank pictures would satisfy the comparisons around this line, so there must be some
    // ink.
    ASSERT_FALSE(InkBox(plain).isEmpty());
    // Compares the area both pictures can show: 120 - 30 columns by 50 - 10 rows.
    EXPECT_EQ(moved.copy(30, 10, 90, 40), plain.copy(0, 0, 90, 40));
    EXPECT_EQ(InkBox(moved.copy(0, 0, 30, 50)), QRect()) << "nothing left of the moved origin";
}

// Smooth runs come out as Qt fills the glyph outlines themselves, whether the glyphs are small
// enough for Qt's glyph cache or larger, and whether the run is long or short.
TEST(GdiTextRuns, SmoothRunsShowTheGlyphOutlines)
{
    const struct {
        const char* name;
        int em;
        const char16_t* text;
    } cases[] = {
        {"cached size, long run", 24, u"Spring portraits of the Sunny Vale Elementary School, class 4"},
        {"above the cache", 90, u"Vale 27"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int length = int(std::char_traits<char16_t>::length(c.text));
        LOGFONTW log{};
        log.lfHeight = -c.em;
        log.lfWeight = FW_NORMAL;
        // Asks for smoothed edges, which the comparison with antialiased outlines depends on.
        log.lfQuality = ANTIALIASED_QUALITY;
        std::memcpy(log.lfFaceName, u"Arial", sizeof(u"Arial"));
        HFONT font = CreateFontIndirectW(&log);
        // The height follows the size: for an em of 24 the picture has 72 rows and the baseline is
        // at 48, which leaves two ems above it and one below.
        TestDib dib(800, 3 * c.em);
        HGDIOBJ previous = SelectObject(dib.dc(), font);
        SetBkMode(dib.dc(), TRANSPARENT);
        SetTextAlign(dib.dc(), TA_BASELINE | TA_LEFT);
        const QPointF origin(10, 2 * c.em);
        // Advances in whole units, as callers pass them.
        QFont qfont(SubstituteFontFace(QStringLiteral("Arial")));
        qfont.setPixelSize(c.em);
        qfont.setKerning(false);
        qfont.setHintingPreference(QFont::PreferNoHinting);
        const QRawFont raw = QRawFont::fromFont(qfont);
        const QString text = QString::fromUtf16(c.text, length);
        const QVector<quint32> glyphs = raw.glyphIndexesForString(text);
        const QVector<QPointF> natural = raw.advancesForGlyphIndexes(glyphs);
        std::vector<INT> advances;
        // The rounded advances serve both routes, so rounding cannot move the two pictures apart.
        // A natural advance of 13.34, say, is 13 in both. ExtTextOutW reads one entry for each
        // character, which the plain ASCII texts give.
        for (const QPointF& a : natural)
            advances.push_back(INT(std::lround(a.x())));
        ASSERT_TRUE(ExtTextOutW(dib.dc(), 10, 2 * c.em, 0, nullptr, reinterpret_cast<const WCHAR*>(c.text), UINT(length),
                                advances.data()));
        SelectObject(dib.dc(), previous);
        DeleteObject(font);
        const QImage drawn = dib.image().convertToFormat(QImage::Format_RGB32);

        // The reference picture: each glyph's outline is filled at the pen position, and the pen
        // then moves on by the same whole advance that was passed to ExtTextOutW.
        QImage expected(drawn.size(), QImage::Format_RGB32);
        expected.fill(Qt::white);
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing);
        double pen = 10;
        for (int i = 0; i < glyphs.size(); ++i) {
            p.fillPath(raw.pathForGlyph(glyphs[i]).translated(pen, origin.y()), Qt::black);
            pen += advances[std::size_t(i)];
        }
        // The painter is finished before the picture's pixels are read.
        p.end();

        long inkDrawn = 0, inkExpected = 0, far = 0, inked = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                // Turns brightness into ink, from 0 for white to 255 for black.
                const int a = 255 - qGray(drawn.pixel(x, y)), b = 255 - qGray(expected.pixel(x, y));
                inkDrawn += a;
                inkExpected += b;
                // Counts pixels that carry ink in either picture, so the share of outliers is
                // taken of the text and not of the empty surface.
                inked += (a > 0 || b > 0) ? 1 : 0;
                far += std::abs(a - b) > 96 ? 1 : 0;
            }
        // Keeps the division below from running on an empty reference.
        ASSERT_GT(inkExpected, 0);
        // Total ink may differ by one percent, which catches text that is drawn too heavy or too
        // light overall.
        EXPECT_NEAR(double(inkDrawn) / double(inkExpected), 1.0, 0.01);
        // Less than a fiftieth of the inked pixels may differ by more than 96 levels. With 5000
        // inked pixels the limit is 100, so 99 pass. This catches misplaced glyphs, which the
        // total ink would not show.
        EXPECT_LT(far, inked / 50) << "pixels far from the outline's coverage";
    }
}

TEST_F(GdiText, ExtentsAndMetricsAgree)
{
    Use(MakeFont(u"Arial", -32));
    SIZE one{}, two{};
    ASSERT_TRUE(GetTextExtentPoint32W(dib.dc(), u"H", 1, &one));
    ASSERT_TRUE(GetTextExtentPoint32W(dib.dc(), u"HH", 2, &two));
    // Leaves one pixel for rounding, since the width of two letters need not be exactly twice the
    // rounded width of one.
    EXPECT_NEAR(two.cx, 2 * one.cx, 1);
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dib.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(one.cy, tm.tmHeight);
    // The cell height less the internal leading is the em, so the -32 asked for comes back as 32.
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 32) << "a negative height is the em";
    OUTLINETEXTMETRICW otm{};
    // The call returns the number of bytes it filled in, here the structure itself.
    ASSERT_EQ(GetOutlineTextMetricsW(dib.dc(), sizeof(otm), &otm), sizeof(otm));
    EXPECT_EQ(otm.otmEMSquare, 2048u);
    EXPECT_EQ(otm.otmAscent, tm.tmAscent);
    EXPECT_GT(otm.otmsCapEmHeight, 0u);
    EXPECT_LT(otm.otmsXHeight, otm.otmsCapEmHeight);
}

// A positive height asks for ascent plus descent, where a negative one asks for the em. The same
// number thus gives smaller letters when it is positive.
TEST_F(GdiText, PositiveHeightIsTheCell)
{
    Use(MakeFont(u"Arial", 40));
    TEXTMETRICW tm{};
    ASSERT_TRUE(GetTextMetricsW(dib.dc(), &tm));
    EXPECT_NEAR(tm.tmHeight, 40, 1);
}

// DrawText takes the ampersand as a mark for the next letter and leaves it out of the width, while
// GetTextExtentPoint32W counts it as a character. The plain and the marked widths are thus the
// expected results without and with DT_NOPREFIX.
TEST_F(GdiText, DrawTextMeasuresWithoutPrefixes)
{
    Use(MakeFont(u"Arial", -16));
    SIZE plain{}, marked{};
    GetTextExtentPoint32W(dib.dc(), u"Save", 4, &plain);
    GetTextExtentPoint32W(dib.dc(), u"&Save", 5, &marked);
    RECT r{0, 0, 0, 0};
    const int height = DrawTextW(dib.dc(), u"&Save", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.right, plain.cx);
    // The rectangle starts at 0, so its new bottom equals the returned height.
    EXPECT_EQ(r.bottom, height);
    RECT raw{0, 0, 0, 0};
    DrawTextW(dib.dc(), u"&Save", -1, &raw, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(raw.right, marked.cx);
    EXPECT_EQ(InkBox(dib.image()), QRect()) << "measuring draws nothing";
}

TEST_F(GdiText, DrawTextCentresASingleLine)
{
    Use(MakeFont(u"Arial", -20));
    RECT r{0, 0, 200, 120};
    ASSERT_GT(DrawTextW(dib.dc(), u"HHH", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX), 0);
    const QRect ink = InkBox(dib.image());
    EXPECT_NEAR(ink.center().x(), 100, 2);
    // More room than across, because the cell is what gets centred, and the ink of capitals does
    // not sit in the middle of the cell.
    EXPECT_NEAR(ink.center().y(), 60, 4);
}

TEST_F(GdiText, DrawTextEllipsisesAndClipsToTheRectangle)
{
    Use(MakeFont(u"Arial", -20));
    const struct {
        UINT format;
        const char16_t* text;
    } cases[] = {
        {DT_END_ELLIPSIS, u"A long text that does not fit"},
        {DT_PATH_ELLIPSIS, u"C:\\Jobs\\Spring\\Smith.qwf"},
        {DT_WORD_ELLIPSIS, u"A long text that does not fit"},
        {0, u"A long text that does not fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        // Wipes the previous case's text, which would otherwise count as this case's ink.
        PatBlt(dib.dc(), 0, 0, 200, 120, WHITENESS);
        RECT r{10, 10, 90, 60};
        DrawTextW(dib.dc(), c.text, -1, &r, DT_SINGLELINE | DT_NOPREFIX | c.format);
        const QRect ink = InkBox(dib.image());
        // A case that draws nothing fails as well, since the empty box has its left edge at 0.
        EXPECT_GE(ink.left(), 10);
        // The rectangle's right edge, 90, is exclusive, so 89 is the last column allowed.
        EXPECT_LE(ink.right(), 89);
    }
    // The path's file name stays whole.
    RECT calc{0, 0, 120, 40};
    SIZE name{};
    // Measures the shortest form that still shows the whole file name: three dots, a backslash and
    // nine characters make 13.
    GetTextExtentPoint32W(dib.dc(), u"...\\Smith.qwf", 13, &name);
    DrawTextW(dib.dc(), u"C:\\Jobs\\Spring\\Smith.qwf", -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_PATH_ELLIPSIS);
    EXPECT_GE(calc.right, name.cx);
    EXPECT_LE(calc.right, 120);
}

TEST_F(GdiText, WordBreakWrapsIntoLines)
{
    Use(MakeFont(u"Arial", -16));
    TEXTMETRICW tm{};
    GetTextMetricsW(dib.dc(), &tm);
    // Only the width of 60 matters going in; DT_CALCRECT works out the height.
    RECT r{0, 0, 60, 0};
    const int height = DrawTextW(dib.dc(), u"one two three four", -1, &r, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_GE(height, 3 * tm.tmHeight);
    EXPECT_LE(r.right, 60);
}

// Two pictures of the same size drawn by two routes, for comparing pixel by pixel.
class TwoRoutes : public testing::Test {
protected:
    // Both contexts get the same font settings and mode, so any difference between the pictures
    // comes from the calls. The order matters: entry 0 of both lists belongs to drawn and entry 1
    // to expected, and TearDown relies on that.
    void SetUp() override
    {
        for (TestDib* d : {&drawn, &expected}) {
            fonts.push_back(MakeFont(u"Arial", -16));
            previous.push_back(SelectObject(d->dc(), fonts.back()));
            SetBkMode(d->dc(), TRANSPARENT);
        }
    }
    void TearDown() override
    {
        SelectObject(drawn.dc(), previous[0]);
        SelectObject(expected.dc(), previous[1]);
        for (HFONT f : fonts)
            DeleteObject(f);
    }
    // Measured on expected, but valid for both contexts because their fonts are made alike.
    int AverageWidth()
    {
        TEXTMETRICW tm{};
        GetTextMetricsW(expected.dc(), &tm);
        return tm.tmAveCharWidth;
    }
    int Width(const char16_t* text)
    {
        SIZE size{};
        GetTextExtentPoint32W(expected.dc(), text, int(std::char_traits<char16_t>::length(text)), &size);
        return size.cx;
    }
    // Draws on the reference picture only. A failed assertion returns from this helper, is
    // recorded, and lets the calling test continue.
    void Text(int x, int y, const char16_t* text)
    {
        ASSERT_TRUE(TextOutW(expected.dc(), x, y, text, int(std::char_traits<char16_t>::length(text))));
    }
    // Whitens both pictures. The sizes repeat those of the two surfaces below and must change with
    // them.
    void Clear()
    {
        PatBlt(drawn.dc(), 0, 0, 300, 60, WHITENESS);
        PatBlt(expected.dc(), 0, 0, 300, 60, WHITENESS);
    }
    TestDib drawn{300, 60};
    TestDib expected{300, 60};
    std::vector<HFONT> fonts;
    std::vector<HGDIOBJ> previous;
};

TEST_F(TwoRoutes, TabbedTextPutsEachPieceOnItsStop)
{
    // The default distance between stops, eight average character widths, used when no stops are
    // given or the listed ones have been passed.
    const int eight = 8 * AverageWidth();
    // A single entry is a distance that repeats from the origin: with origin 4 the stops are at
    // 54, 104 and so on, although the text itself starts at 10.
    const INT one[] = {50};
    // Several entries are positions counted from the origin: 30 and 90 with origin 10 give 40 and
    // 100.
    const INT two[] = {30, 90};
    // Both positions lie inside the first word of the case that uses them, so its tab has to go on
    // to the default stops.
    const INT shortList[] = {20, 30};
    const struct {
        const char* name;
        const char16_t* text;
        int count;
        const INT* stops;
        int origin;
        std::vector<std::pair<int, const char16_t*>> pieces; // where each piece must start
    } cases[] = {
        {"every eight characters", u"ab\tcd", 0, nullptr, 0, {{10, u"ab"}, {eight, u"cd"}}},
        {"one distance from the origin", u"ab\tcd\tef", 1, one, 4, {{10, u"ab"}, {54, u"cd"}, {104, u"ef"}}},
        {"listed positions", u"ab\tcd\tef", 2, two, 10, {{10, u"ab"}, {40, u"cd"}, {100, u"ef"}}},
        {"past the last stop", u"abcdefgh\tX", 2, shortList, 10,
         {{10, u"abcdefgh"}, {10 + (Width(u"abcdefgh") / eight + 1) * eight, u"X"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        const int length = int(std::char_traits<char16_t>::length(c.text));
        const LONG extent = TabbedTextOutW(drawn.dc(), 10, 20, c.text, length, c.count, c.stops, c.origin);
        for (const auto& piece : c.pieces)
            Text(piece.first, 20, piece.second);
        EXPECT_EQ(drawn.image(), expected.image());
        const auto& last = c.pieces.back();
        // The low word of the result runs from the start at 10 to the end of the last piece, gaps
        // included; the high word is the line's height.
        EXPECT_EQ(extent & 0xFFFF, last.first + Width(last.second) - 10) << "the width drawn";
        TEXTMETRICW tm{};
        GetTextMetricsW(expected.dc(), &tm);
        EXPECT_EQ((extent >> 16) & 0xFFFF, tm.tmHeight);
    }
}

TEST_F(TwoRoutes, TabbedTextFillsTheTabGapsWhenOpaque)
{
    SetBkMode(drawn.dc(), OPAQUE);
    SetBkColor(drawn.dc(), RGB(255, 0, 0));
    const INT stop[] = {100};
    // The first letter ends well before the stop at 100, so column 80 lies in the gap the tab
    // leaves, and column 150 lies beyond the second letter.
    TabbedTextOutW(drawn.dc(), 0, 0, u"a\tb", 3, 1, stop, 0);
    EXPECT_EQ(drawn.pixel(80, 5), qRgb(255, 0, 0)) << "the gap before the stop";
    EXPECT_EQ(drawn.pixel(150, 5), 0xFFFFFFFF) << "after the text";
}

// Drawing with margins must match DrawText in a rectangle already narrowed by them. From 10 to
// 290, a left margin of 20 starts it at 30, a right margin of 15 ends it at 275, and margins of 40
// and 10 give 50 to 280.
TEST_F(TwoRoutes, DrawTextExKeepsItsMargins)
{
    const struct {
        const char* name;
        UINT format;
        int left, right;
        RECT plain; // where DrawText puts the same text
    } cases[] = {
        {"left margin", DT_LEFT, 20, 0, RECT{30, 10, 290, 50}},
        {"right margin", DT_RIGHT, 0, 15, RECT{10, 10, 275, 50}},
        {"both, centred", DT_CENTER, 40, 10, RECT{50, 10, 280, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, c.left, c.right, 0};
        RECT r{10, 10, 290, 50};
        EXPECT_GT(DrawTextExW(drawn.dc(), u"Margins", -1, &r, DT_SINGLELINE | c.format, &params), 0);
        // A copy, because DrawTextW takes a rectangle it may change and the table is constant.
        RECT plain = c.plain;
        DrawTextW(expected.dc(), u"Margins", -1, &plain, DT_SINGLELINE | c.format);
        EXPECT_EQ(drawn.image(), expected.image());
        // All seven letters of the word were handled, which the call reports back through the
        // structure.
        EXPECT_EQ(params.uiLengthDrawn, 7u);
    }
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 0, 5, 7, 0};
    RECT calc{10, 0, 10, 0};
    DrawTextExW(drawn.dc(), u"Margins", -1, &calc, DT_CALCRECT | DT_SINGLELINE, &params);
    EXPECT_EQ(calc.right, 10 + 5 + Width(u"Margins") + 7) << "the measured box holds the margins";
    // The structure's size field must match exactly; one byte more makes the call return 0.
    DRAWTEXTPARAMS wrong{sizeof(DRAWTEXTPARAMS) + 1, 0, 0, 0, 0};
    EXPECT_EQ(DrawTextExW(drawn.dc(), u"x", -1, &calc, DT_SINGLELINE, &wrong), 0);
    RECT none{10, 10, 290, 50};
    EXPECT_GT(DrawTextExW(drawn.dc(), u"x", -1, &none, DT_SINGLELINE, nullptr), 0) << "no parameters is DrawText";
}

// A tab length is given in average character widths and counted from the rectangle's left edge.
// The reference therefore uses one repeating distance of four widths with its origin at 10.
TEST_F(TwoRoutes, ExpandedTabsStopEveryTabLength)
{
    const INT four[] = {4 * AverageWidth()};
    TabbedTextOutW(expected.dc(), 10, 10, u"ab\tcd", 5, 1, four, 10);
    DRAWTEXTPARAMS params{sizeof(DRAWTEXTPARAMS), 4, 0, 0, 0};
    RECT r{10, 10, 290, 50};
    DrawTextExW(drawn.dc(), u"ab\tcd", -1, &r, DT_SINGLELINE | DT_EXPANDTABS, &params);
    EXPECT_EQ(drawn.image(), expected.image()) << "a tab length in the parameters";
    // Only the tested picture is wiped, since the reference serves the second check as well.
    PatBlt(drawn.dc(), 0, 0, 300, 60, WHITENESS);
    RECT same{10, 10, 290, 50};
    // With DT_TABSTOP the second byte of the format carries the tab length, hence the 4 shifted by
    // 8 bits.
    DrawTextW(drawn.dc(), u"ab\tcd", -1, &same, DT_SINGLELINE | DT_EXPANDTABS | DT_TABSTOP | (4u << 8));
    EXPECT_EQ(drawn.image(), expected.image()) << "a tab length in the format";
}

TEST_F(TwoRoutes, WordBreakCountsExpandedTabs)
{
    const int stride = 8 * AverageWidth();
    TEXTMETRICW tm{};
    GetTextMetricsW(expected.dc(), &tm);
    // The tab puts the last letter at the stride, which leaves it 2 pixels, too few to fit. Were
    // the tab measured as an ordinary narrow character, the text would stay on one line.
    RECT r{0, 0, stride + 2, 0};
    EXPECT_EQ(DrawTextW(expected.dc(), u"a b\tc", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS), 2 * tm.tmHeight)
        << "the tab carries the last word past the right edge";
}

BOOL BoxOutput(HDC dc, LPARAM data, int count)
{
    // Draws a box count pixels wide; data says whether to succeed.
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    const RECT box{2, 2, 2 + count, 6};
    FillRect(dc, &box, black);
    DeleteObject(black);
    // The answer comes after the drawing, so a refused call has already put ink on the context it
    // was given. The test uses this to show that such ink does not reach the target.
    return data != 0;
}

// Without a procedure the data is the text itself, and a width and height of 0 leave the size to
// the call. With a procedure, its drawing supplies the shape and the brush the colour, so the
// black box comes out red.
TEST_F(TwoRoutes, GrayStringPaintsTheTextsInkWithTheBrush)
{
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    ASSERT_TRUE(GrayStringW(drawn.dc(), red, nullptr, reinterpret_cast<LPARAM>(u"Gray"), 4, 10, 10, 0, 0));
    SetTextColor(expected.dc(), RGB(255, 0, 0));
    Text(10, 10, u"Gray");
    EXPECT_EQ(drawn.image(), expected.image()) << "the ink of the text, in the brush's colour";

    Clear();
    SetTextColor(drawn.dc(), RGB(0, 0, 255));
    // A count of -1 means the text ends at its terminating zero.
    ASSERT_TRUE(GrayStringW(drawn.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(u"Gray"), -1, 10, 10, 0, 0));
    SetTextColor(expected.dc(), RGB(0, 0, 255));
    Text(10, 10, u"Gray");
    EXPECT_EQ(drawn.image(), expected.image()) << "without a brush, the text colour";

    Clear();
    // The string's origin is (100, 20) and the count is 5, so the box from (2, 2) to (7, 6), right
    // and bottom exclusive, covers columns 102 to 106 and rows 22 to 25. The pixels checked are
    // two opposite corners and the neighbours just outside.
    ASSERT_TRUE(GrayStringW(drawn.dc(), red, BoxOutput, 1, 5, 100, 20, 10, 10));
    EXPECT_EQ(drawn.pixel(102, 22), qRgb(255, 0, 0)) << "the output procedure draws at (0, 0) of the string";
    EXPECT_EQ(drawn.pixel(106, 25), qRgb(255, 0, 0));
    EXPECT_EQ(drawn.pixel(107, 22), 0xFFFFFFFF) << "count reaches the procedure";
    EXPECT_EQ(drawn.pixel(101, 22), 0xFFFFFFFF);

    Clear();
    EXPECT_FALSE(GrayStringW(drawn.dc(), red, BoxOutput, 0, 5, 100, 20, 10, 10)) << "a failed procedure";
    // Clear has whitened the reference too, so equality here means an untouched picture.
    EXPECT_EQ(drawn.image(), expected.image()) << "draws nothing";
    EXPECT_FALSE(GrayStringW(drawn.dc(), red, BoxOutput, 1, 5, 100, 20, 0, 0)) << "a procedure needs a size";
    DeleteObject(red);
}

} // namespace

