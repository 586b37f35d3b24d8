// The column-names image: its interface, its record, the font-size search and its pixels.
#include "tests/imagelib/imagelibtestutil.h"

#include "imagelib/imagecolumnnames.h"
#include "imagelib/textmeasure.h"
#include "platform/gdi/gdi.h"
#include "tests/support/testenv.h"
#include "tests/zorimage/compositetestutil.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QRect>
#include <cmath>

using namespace imagelibtest;
using imagelib::CColumnNames;
using imagelib::CZorColumnNamesImage;
using zitest::Canvas;

namespace {

// Owns a BSTR for the length of a scope, so a test that returns early still frees it. It is used
// as a local and not copied, since two copies would free the same string.
struct BstrColumnnames {
    BSTR b;
    explicit BstrColumnnames(const QString& text) : b(SysAllocQString(text)) {}
    ~BstrColumnnames() { SysFreeString(b); }
};

ComPtr<CZorColumnNamesImage> NewNames()
{
    // The area is built for its side effect and dropped at once; this has to come before the image
    // is created.
    NewArea(); // the engine's classes
    return MakeCom<CZorColumnNamesImage>();
}

// The first text of each inner list is the heading and the rest are its names, so a list may hold
// a heading alone but must not be empty. The index returned for the new column is what ties the
// names to it.
void FillColumnnames(CColumnNames& names, const std::vector<std::vector<const char*>>& columns)
{
    for (const auto& column : columns) {
        const int index = names.AddColumn(QString::fromLatin1(column[0]));
        for (size_t i = 1; i < column.size(); ++i)
            names.AddName(index, QString::fromLatin1(column[i]));
    }
}

// A device context at 300 dpi for measuring.
struct Measuring {
    // The size is of no importance, as nothing is drawn here: just the device context is used.
    Canvas canvas{8, 8};
    HDC dc() const { return canvas.dc; }
};

// The fitted heading and names sizes from the given start sizes.
std::pair<float, float> FitFrom(CColumnNames names, float heading, float start, float width, float height)
{
    // The names came in by value, so changing their fonts here leaves the caller's object alone
    // and it can be fitted again from other sizes.
    FONTDESC font = names.NamesFont();
    // A font size is a CY value, in ten-thousandths of a point: 14 points are 140000. Rounding to
    // it is why sizes that go through here can move in the fifth decimal.
    font.cySize.int64 = LONGLONG(std::llround(double(start) * 10000));
    names.SetNamesFont(font);
    font = names.HeadingFont();
    font.cySize.int64 = LONGLONG(std::llround(double(heading) * 10000));
    names.SetHeadingFont(font);
    Measuring m;
    EXPECT_TRUE(names.Fit(false, m.dc(), width, height));
    return {names.FittedHeadingSize(), names.FittedNamesSize()};
}

TEST(ColumnNamesImage, InterfaceEdgeCases)
{
    auto item = NewNames();
    // Starts at a value the calls would not return, so that the 0 below is known to be written by
    // AddColumn.
    SHORT index = 7;
    BstrColumnnames name(QStringLiteral("Smith"));
    EXPECT_EQ(item->AddName(-1, name.b, &index), E_INVALIDARG);
    EXPECT_EQ(item->AddColumn(name.b, nullptr), E_POINTER);
    // The refused AddColumn must not have added its column before it noticed the null pointer.
    EXPECT_EQ(item->Names().GetColumns(false).size(), 0u);
    EXPECT_EQ(item->AddColumn(name.b, &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(item->AddName(0, name.b, &index), S_OK);
    // The only column has index 0, so 1 is the first index past the end; the negative index was
    // refused above.
    EXPECT_EQ(item->AddName(1, name.b, &index), E_INVALIDARG);
    // Any true value is accepted but reads back as 1: -1, the usual VARIANT_TRUE, does not survive
    // as such.
    EXPECT_EQ(item->put_FlowNames(-1), S_OK);
    SHORT flag = 0;
    item->get_FlowNames(&flag);
    EXPECT_EQ(flag, 1);
    BstrColumnnames separator(QStringLiteral(";\t "));
    item->put_Separator(separator.b);
    // The separator for line ends follows from the ordinary one by dropping the white space at its
    // end: ";", a tab and a space leave ";".
    EXPECT_EQ(item->Names().LineEndSeparator(), QStringLiteral(";"));
    EXPECT_FALSE(item->IsModified()); // the interface's changes do not mark the item
    ComPtr<IFont> font;
    ASSERT_EQ(item->get_HeadingFont(font.ReleaseAndGetAddressOf()), S_OK);
    // Sets 9 points (90000 ten-thousandths) through the font object. It came from the heading but
    // is handed to the names font next, which must take over both size and face.
    font->put_Size(CY{{90000, 0}});
    BstrColumnnames face(QStringLiteral("Arial"));
    font->put_Name(face.b);
    EXPECT_EQ(item->put_NamesFont(font.Get()), S_OK);
    EXPECT_EQ(item->Names().NamesFont().cySize.int64, 90000);
    EXPECT_EQ(QString::fromUtf16(item->Names().NamesFont().lpstrName), QStringLiteral("Arial"));
    EXPECT_EQ(item->put_NamesFont(nullptr), E_POINTER);
    void* p = nullptr;
    EXPECT_EQ(item->QueryInterface(IID_IImageEffectible, &p), S_OK);
    // A successful QueryInterface has added a reference that the raw pointer doesn't give back by
    // itself.
    static_cast<IUnknown*>(p)->Release();
    ULARGE_INTEGER size{};
    EXPECT_EQ(static_cast<IImagePersistStream*>(item.Get())->GetSizeMax(&size), E_NOTIMPL);
}

TEST(ColumnNamesImage, TheRecordIsByteExactAndRoundTrips)
{
    auto item = NewNames();
    item->SetObjectId(MakeGuid("{00112233-4455-6677-8899-AABBCCDDEEFF}"));
    FillColumnnames(item->Names(), {{"Class 1", "Ann"}});
    const QByteArray bytes = Saved(item->AsUnknown());
    // One font description: the size field 32, the font size 140000 (14 points) in eight bytes,
    // weight 400, character set 1 and three flags. These are 28 bytes, because the pointer to the
    // face name is not stored; the faces follow both descriptions as counted strings, 0f being the
    // 15 characters of "Times New Roman".
    const QByteArray font = QByteArray::fromHex("20000000" "e0220200" "00000000" "9001" "0100" "00000000" "00000000"
                                                "00000000");
    // Written out by hand, so that a change to the order or width of a field shows up even where
    // saving and loading still agree with each other. The strings here carry a one-byte count: 02
    // for ", ", 01 for ",", 00 for the empty terminator.
    const QByteArray record = QByteArray::fromHex("0001") + font + font +
                              QByteArray::fromHex("0f") + "Times New Roman" + QByteArray::fromHex("0f") +
                              "Times New Roman" +
                              QByteArray::fromHex("00000000" "00000000" "01" "6400" "1400" "00"
                                                  "00000000" "00000000" "00000000"
                                                  "02") + ", " + QByteArray::fromHex("01") + "," +
                              QByteArray::fromHex("00" "0000" "01000000" "07") + "Class 1" +
                              QByteArray::fromHex("01000000" "03") + "Ann";
    // The header is the same 88 bytes that the blocks area image writes; the record starts right
    // behind it.
    const int header = 2 + 16 + 4 + 4 + 2 + 4 + 30 + 2 + 4 + 20;
    EXPECT_EQ(bytes.mid(header).toHex(), record.toHex());
    auto loaded = NewNames();
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), bytes), S_OK);
    EXPECT_EQ(Saved(loaded->AsUnknown()).toHex(), bytes.toHex());
    // A version-1 header has no object id: the item keeps its own.
    const GUID own = loaded->GetObjectId();
    // Leaves out the first 18 bytes, the version and the object id, and puts version 1 in front.
    // The rest of the header has the same layout in both versions.
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), QByteArray::fromHex("0001") + bytes.mid(18)), S_OK);
    EXPECT_EQ(loaded->GetObjectId(), own);
    // A font description of another size is a bad schema; nothing is taken over.
    QByteArray bad = bytes;
    // Two bytes into the record, behind its version, stands the low byte of the first font's size
    // field: 32 becomes 33.
    bad[header + 2] = 0x21;
    auto untouched = NewNames();
    EXPECT_EQ(LoadInto(untouched->AsUnknown(), bad), E_UNEXPECTED);
    EXPECT_TRUE(untouched->Names().GetColumns(false).empty());
}

TEST(ColumnNamesImage, APositionOfUnitsOneLoadsCentred)
{
    auto item = NewNames();
    // The coordinates 3 and 4 are not kept: on loading, units of Raw1 make the position the middle
    // of the parent.
    const TZorPosition raw{Raw1, 3, 4};
    item->put_Position(&raw);
    auto loaded = NewNames();
    ASSERT_EQ(LoadInto(loaded->AsUnknown(), Saved(item->AsUnknown())), S_OK);
    EXPECT_EQ(loaded->GetPosition().units, Parent);
    EXPECT_EQ(loaded->GetPosition().x, 0.5);
}

TEST(ColumnNamesLayout, TheSearchFindsTheLargestSizeThatFits)
{
    // The cases are limited by different things: hardly at all, by the width, by the height, and
    // by the width of several columns with headings that keep their size.
    struct Case {
        const char* name;
        float width, height;
        std::vector<std::vector<const char*>> columns;
        bool scaleHeadings;
    } cases[] = {
        {"wide frame, short lists", 400, 200, {{"Class A", "Ann", "Bob"}, {"Class B", "Cy"}}, true},
        {"narrow frame", 90, 200, {{"Teachers", "Margaret Featherstonehaugh", "Bo"}}, true},
        {"low frame, long list", 300, 60, {{"Pupils", "A", "B", "C", "D", "E", "F", "G", "H"}}, true},
        {"three columns, fixed headings", 250, 120,
         {{"One", "Alexandra", "Benjamin"}, {"Two", "Christopher"}, {"Three", "Dorothea", "Eve", "Finn"}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColumnNames names;
        names.SetScaleHeadings(c.scaleHeadings);
        FillColumnnames(names, c.columns);
        // Starting at 100 points for the names forces the search to shrink them in each frame, so
        // the result lies strictly between the smallest size and the start.
        const auto found = FitFrom(names, 30, 100, c.width, c.height);
        EXPECT_GT(found.second, 0.1f);
        EXPECT_LT(found.second, 100.0f);
        // What was found fits as it is (the start sizes keep four decimals).
        const auto again = FitFrom(names, found.first, found.second, c.width, c.height);
        EXPECT_NEAR(again.second, found.second, 0.0002);
        EXPECT_NEAR(again.first, found.first, 0.0002);
        // Two search steps more do not: a step is a tenth of a point of the smaller font when
        // the headings scale with the names, else of the names font.
        float heading = found.first, larger = found.second + 0.2f;
        if (c.scaleHeadings) {
            // Both fonts grow by the same factor, so their ratio stays as found. With 6 and 20
            // points the smaller grows to 6.2, the factor is 6.2 / 6, and the larger becomes about
            // 20.67.
            const float k = (std::min(found.first, found.second) + 0.2f) / std::min(found.first, found.second);
            heading = found.first * k;
            larger = found.second * k;
        }
        // A fit never fails for being too large, it shrinks. That the size did not hold is
        // therefore seen from a result below the one asked for, beyond the rounding of the start
        // size.
        EXPECT_LT(FitFrom(names, heading, larger, c.width, c.height).second, larger - 0.0002f);
    }
}

TEST(ColumnNamesLayout, FitsAreReusedAndColoursKeepTheLayout)
{
    CColumnNames names;
    FillColumnnames(names, {{"Class", "Ann", "Bob"}});
    Measuring m;
    ASSERT_TRUE(names.Fit(false, m.dc(), 200, 100));
    // The counter of layout passes is what shows whether a fit was computed or reused, as the
    // fitted sizes would be the same either way.
    const int passes = names.LayoutPasses();
    ASSERT_TRUE(names.Fit(false, m.dc(), 200, 100));
    // A colour changes no widths, so the kept layout remains valid. The column spacing below does
    // change them and must bring new passes.
    names.SetNamesColor(0xFF);
    ASSERT_TRUE(names.Fit(false, m.dc(), 200, 100));
    EXPECT_EQ(names.LayoutPasses(), passes);
    names.SetColumnSpacing(50);
    ASSERT_TRUE(names.Fit(false, m.dc(), 200, 100));
    EXPECT_GT(names.LayoutPasses(), passes);
}

TEST(ColumnNamesLayout, EdgeCases)
{
    Measuring m;
    CColumnNames none;
    ASSERT_TRUE(none.Fit(false, m.dc(), 100, 50));
    // Without columns nothing limits the size, so the default of 14 points stays.
    EXPECT_FLOAT_EQ(none.FittedNamesSize(), 14.0f);
    EXPECT_TRUE(none.NameRuns().empty());
    // A heading wider than the frame with fixed headings: the names end at a tenth of a point.
    CColumnNames wide;
    wide.SetScaleHeadings(false);
    FillColumnnames(wide, {{"A heading far wider than its frame", "Ann"}});
    ASSERT_TRUE(wide.Fit(false, m.dc(), 20, 100));
    EXPECT_NEAR(wide.FittedNamesSize(), 0.1f, 0.001f);
    EXPECT_EQ(wide.HeadingRuns().size(), 1u);
    // Justify with one column puts it at the left edge.
    CColumnNames one;
    one.SetPackColumns(true);
    // Justifying shares the free width among the gaps between columns, and a single column has no
    // such gap.
    one.SetColumnAlignment(3);
    FillColumnnames(one, {{"Class", "Ann"}});
    ASSERT_TRUE(one.Fit(false, m.dc(), 300, 100));
    EXPECT_EQ(one.HeadingRuns()[0].x, 0);
    // Flowing names wrap in the build pass: each wrapped line ends with the line-end separator.
    CColumnNames flow;
    flow.SetFlowNames(true);
    flow.SetTerminator(QStringLiteral("."));
    FillColumnnames(flow, {{"Class", "Annabel", "Bartholomew", "Cornelius", "Dorothea", "Evangeline"}, {"B", "X"}});
    ASSERT_TRUE(flow.Fit(false, m.dc(), 120, 300));
    ASSERT_FALSE(flow.NameRuns().empty());
    // The last run is the "X" of the second column, so the one before it is the last line of the
    // first. It ends the list and carries the terminator.
    const QString last = flow.NameRuns()[flow.NameRuns().size() - 2].text;
    EXPECT_TRUE(last.endsWith(QLatin1Char('.'))) << qPrintable(last);
    // A list that no size puts on one line within its share: with fixed headings wider than the
    // frame every trial fails, and the build at a tenth of a point wraps the names.
    CColumnNames wrap;
    wrap.SetScaleHeadings(false);
    wrap.SetFlowNames(true);
    wrap.SetTerminator(QStringLiteral("."));
    // Element 0 is the heading; the names start at 1, which the loop that rebuilds the expected
    // text relies on.
    const std::vector<const char*> list = {"Class",     "Annabel",    "Bartholomew", "Cornelius", "Dorothea",
                                           "Evangeline", "Florentina", "Gwendolyn",   "Hieronymus"};
    FillColumnnames(wrap, {list});
    // At 1.5 points the frame is too narrow for the heading, which may not shrink here.
    ASSERT_TRUE(wrap.Fit(false, m.dc(), 1.5f, 300));
    EXPECT_NEAR(wrap.FittedNamesSize(), 0.1f, 0.001f);
    const auto& lines = wrap.NameRuns();
    ASSERT_GE(lines.size(), 2u) << "the names wrap";
    QStringList texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(qPrintable(lines[i].text));
        // Each line but the last ends with the bare comma; the last ends with the terminator. The
        // next check makes sure that the comma's trailing space was not left on the line.
        EXPECT_TRUE(lines[i].text.endsWith(i + 1 < lines.size() ? QStringLiteral(",") : QStringLiteral(".")));
        EXPECT_FALSE(lines[i].text.endsWith(QStringLiteral(", ")));
        if (i > 0) {
            EXPECT_GT(lines[i].y, lines[i - 1].y);
        }
        texts << lines[i].text;
    }
    QStringList all;
    for (size_t i = 1; i < list.size(); ++i)
        all << QString::fromLatin1(list[i]);
    // Joining the lines with a space turns each "," at a line end back into ", ". The result
    // equals the plain list only if no name was lost, repeated or broken in two.
    EXPECT_EQ(texts.join(QLatin1Char(' ')), all.join(QStringLiteral(", ")) + QLatin1Char('.'));
}

// The runs of a layout made with the full font sizes in a 600 × 400 point frame.
struct Placed {
    // Copies, because the layout object they come from ends with the function that fills this.
    std::vector<CColumnNames::TextRun> headings, names;
};

Placed PlaceWith(bool pack, LONG columnAlignment, LONG vertical, LONG text)
{
    CColumnNames names;
    names.SetPackColumns(pack);
    names.SetColumnAlignment(columnAlignment);
    names.SetVerticalAlignment(vertical);
    names.SetTextAlignment(text);
    FillColumnnames(names, {{"Alpha", "Ann Lee", "Bob"}, {"Second heading", "Cy"}, {"C", "Dorothea Smith", "Eve", "Finn"}});
    Measuring m;
    EXPECT_TRUE(names.Fit(false, m.dc(), 600, 400));
    // The positions of different calls can be compared only if all were laid out at the same size,
    // so the frame must be large enough for the full 14 points.
    EXPECT_FLOAT_EQ(names.FittedNamesSize(), 14.0f);
    return {names.HeadingRuns(), names.NameRuns()};
}

// The width of a run in the layout's units, hundredths of a point, as the sum of its characters'
// advances.
LONG RunWidth(const CColumnNames::TextRun& run)
{
    LONG sum = 0;
    for (LONG a : run.advances)
        sum += a;
    return sum;
}

TEST(ColumnNamesLayout, PlacementMovesTheRunsByTheAlignments)
{
    // With a text alignment out of range nothing moves: the runs sit where the pass put them.
    const Placed raw = PlaceWith(true, 0, 0, 5);
    // Three headings and 2 + 1 + 3 names, one run each: at this width no name is split.
    ASSERT_EQ(raw.headings.size(), 3u);
    ASSERT_EQ(raw.names.size(), 6u);
    const int n = 3;
    // Column of each name run, column widths (widest run) and the block's height, in hundredths.
    std::vector<int> column;
    std::vector<double> widths(n, 0);
    // A column is as wide as its widest run, so the heading gives the first value and the names
    // below may raise it.
    for (int i = 0; i < n; ++i)
        widths[size_t(i)] = RunWidth(raw.headings[size_t(i)]);
    for (const auto& run : raw.names) {
        int i = n - 1;
        // Goes from the last column to the left until the heading no longer starts right of the
        // run. As nothing has been aligned yet, the run must then start exactly where its heading
        // does, and the assertion confirms the match.
        while (i > 0 && run.x < raw.headings[size_t(i)].x)
            --i;
        ASSERT_EQ(run.x, raw.headings[size_t(i)].x);
        column.push_back(i);
        widths[size_t(i)] = std::max(widths[size_t(i)], double(RunWidth(run)));
    }
    ASSERT_EQ(column, (std::vector<int>{0, 0, 1, 2, 2, 2}));
    // Before placement the columns touch: the second starts where the first one's width ends,
    // without a gap. The tolerance allows for rounding of the advances.
    EXPECT_NEAR(raw.headings[1].x - raw.headings[0].x, widths[0], 8);
    // Runs 3 to 5 are the three names of the last column, the longest list. The distance of two of
    // them is the line height, and the last one's top plus that height is the lower end of the
    // block.
    const double lineHeight = raw.names[4].y - raw.names[3].y;
    const double tallest = raw.names[5].y + lineHeight;
    // The free width: 600 points are 60000 hundredths, less the three columns. All the expected
    // shifts below are shares of it.
    const double F = 60000 - (widths[0] + widths[1] + widths[2]);
    // The gap of packed columns: a column spacing of 100% is the mean of the fonts' average widths.
    Measuring m;
    CColumnNames defaults;
    LOGFONTW log = imagelib::MakeLogFont(defaults.NamesFont());
    const int em = imagelib::GetEmSquare(m.dc(), log);
    // A negative height asks for the em height. Set to the em square, it makes one pixel one
    // design unit, so the average width read below is not rounded to a small size.
    log.lfHeight = -em;
    HFONT font = CreateFontIndirectW(&log);
    HGDIOBJ old = SelectObject(m.dc(), font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(m.dc(), &metrics);
    // The font must be out of the device context before it is deleted.
    SelectObject(m.dc(), old);
    DeleteObject(font);
    // Scales the average width to 14 points and to hundredths: 800 units on an em of 2000 would
    // give 100 * 14 * 0.4 = 560. Both fonts have the same defaults, so their mean is this one
    // value.
    const double g = 100.0 * 14 * metrics.tmAveCharWidth / em;
    // Keeps the gap well above the tolerance of 10 used below; otherwise a missing gap could pass.
    ASSERT_GT(g, 100);

    struct Case {
        const char* name;
        bool pack;
        LONG columnAlignment, vertical, text;
        // The expected shifts: b is added once for each column to the left, e moves all columns to
        // the right, f moves everything down. Spreading three columns evenly makes four equal
        // spaces, so b and e are F / 4; justifying leaves only the two inner ones, F / 2. Packed
        // columns have two gaps of g, which leaves F - 2 * g to centre or push right.
        double b, e, f;
    } cases[] = {
        {"spread evenly", false, 0, 0, 0, F / 4, F / 4, 0},
        {"packed left", true, 0, 0, 0, g, 0, 0},
        {"packed centre", true, 1, 0, 0, g, (F - 2 * g) / 2, 0},
        {"packed right", true, 2, 0, 0, g, F - 2 * g, 0},
        {"justified", true, 3, 0, 0, F / 2, 0, 0},
        {"another column alignment", true, 9, 0, 0, 0, 0, 0},
        {"middle", true, 0, 1, 0, g, 0, (40000 - tallest) / 2},
        {"bottom", false, 0, 2, 0, F / 4, F / 4, 40000 - tallest},
        {"another vertical alignment counts as top", true, 0, 7, 0, g, 0, 0},
        {"text centred", false, 0, 0, 1, F / 4, F / 4, 0},
        {"text right", true, 2, 2, 2, g, F - 2 * g, 40000 - tallest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Placed placed = PlaceWith(c.pack, c.columnAlignment, c.vertical, c.text);
        ASSERT_EQ(placed.headings.size(), raw.headings.size());
        ASSERT_EQ(placed.names.size(), raw.names.size());
        // The text alignment moves a run within its column by the room left beside it: not at all
        // for 0, half for 1, all for 2. With a column of 5000 and a run of 3000 that is 0, 1000 or
        // 2000.
        auto aligned = [&](double room) { return c.text == 1 ? room / 2 : c.text == 2 ? room : 0; };
        for (int i = 0; i < n; ++i) {
            const auto& run = placed.headings[size_t(i)];
            const double x = raw.headings[size_t(i)].x + i * c.b + c.e +
                             aligned(widths[size_t(i)] - RunWidth(raw.headings[size_t(i)]));
            // A tenth of a point sideways, where several rounded widths and gaps add up; the
            // vertical shift is a single term and gets a tighter limit.
            EXPECT_NEAR(run.x, x, 10) << "heading " << i;
            EXPECT_NEAR(run.y, raw.headings[size_t(i)].y + c.f, 3) << "heading " << i;
        }
        for (size_t k = 0; k < raw.names.size(); ++k) {
            const int i = column[k];
            // The name takes the gaps of its own column, looked up in the list built from the
            // unaligned layout, but its room comes from its own width.
            const double x = raw.names[k].x + i * c.b + c.e + aligned(widths[size_t(i)] - RunWidth(raw.names[k]));
            EXPECT_NEAR(placed.names[k].x, x, 10) << "name " << k;
            EXPECT_NEAR(placed.names[k].y, raw.names[k].y + c.f, 3) << "name " << k;
        }
    }
    // Any other text alignment moves no run at all, whatever the other alignments say.
    for (LONG text : {3L, -1L}) {
        SCOPED_TRACE(text);
        // Spread columns and bottom alignment would move each run if they were applied, so exact
        // equality with the raw layout shows that placement was skipped as a whole.
        const Placed still = PlaceWith(false, 0, 2, text);
        for (size_t i = 0; i < raw.headings.size(); ++i) {
            EXPECT_EQ(still.headings[i].x, raw.headings[i].x);
            EXPECT_EQ(still.headings[i].y, raw.headings[i].y);
        }
        for (size_t k = 0; k < raw.names.size(); ++k) {
            EXPECT_EQ(still.names[k].x, raw.names[k].x);
            EXPECT_EQ(still.names[k].y, raw.names[k].y);
        }
    }
    EXPECT_EQ(raw.headings[0].x, 0);
    EXPECT_EQ(raw.headings[0].y, 0);
}

TEST(TextMeasure, RoundingRotationAndFaces)
{
    EXPECT_EQ(imagelib::ToHundredths(14.0f), 1400);
    EXPECT_EQ(imagelib::ToHundredths(0.004f), 0);
    // The result fits adding a half and cutting towards zero: -130 becomes -129.5 and then -129.
    // Negative values therefore don't round like positive ones.
    EXPECT_EQ(imagelib::ToHundredths(-1.3f), -129);
    const POINT c{100, 100};
    // The angle is in tenths of a degree and y grows downwards, so a quarter turn takes the point
    // right of the centre to the one above it: anticlockwise on the screen.
    const POINT a = imagelib::RotatePointTenths(c, POINT{110, 100}, 900);
    EXPECT_EQ(a.x, 100);
    EXPECT_EQ(a.y, 90);
    const POINT b = imagelib::RotatePointTenths(c, POINT{110, 100}, 1800);
    EXPECT_EQ(b.x, 90);
    EXPECT_EQ(b.y, 100);
    FONTDESC d;
    const QString face(40, QLatin1Char('F'));
    // The description just points into the string, which therefore has to live until the log font
    // is made.
    d.lpstrName = reinterpret_cast<LPCOLESTR>(face.utf16());
    const LOGFONTW log = imagelib::MakeLogFont(d);
    // The face name in a LOGFONTW has 32 places, the last of them for the terminator, so 40
    // characters are cut to 31.
    EXPECT_EQ(QString::fromUtf16(log.lfFaceName).size(), 31);
    // The value 7 is OUT_TT_ONLY_PRECIS, which restricts the choice to TrueType fonts.
    EXPECT_EQ(log.lfOutPrecision, 7);
    Measuring m;
    LOGFONTW liberation{};
    const char16_t name[] = u"Liberation Serif";
    std::memcpy(liberation.lfFaceName, name, sizeof name);
    EXPECT_EQ(imagelib::GetEmSquare(m.dc(), liberation), 2048);
}

// Draws at 100 pixels to the inch, so the frame of 2 x 1 inches around (1.2, 0.6) covers the
// columns 20 to 219 and the rows 10 to 109. The conversion to RGB32 makes the results comparable
// as whole images.
QImage DrawNames(CZorColumnNamesImage* item, LONG flags, double rotation = 0)
{
    const int w = 240, h = 120;
    Canvas canvas(w, h);
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 2.4, 1.2, RECT{0, 0, w, h}, 100, 100);
    const TZorFrame frame{Inches, 1.2, 0.6, 2.0, 1.0, rotation};
    EXPECT_EQ(item->Draw(canvas.dc, &context, &frame, nullptr, flags), S_OK);
    return canvas.picture.convertToFormat(QImage::Format_RGB32);
}

TEST(ColumnNamesImage, GoldenPixels)
{
    auto item = NewNames();
    FillColumnnames(item->Names(), {{"Class 1", "Ann Lee", "Bob Day"}, {"Class 2", "Cy Moss"}});
    // A COLORREF holds red in its lowest byte: 0000FF is red and FF0000 is blue.
    item->put_HeadingColor(0x0000FF);
    item->put_NamesColor(0xFF0000);
    const QImage picture = DrawNames(item.Get(), 0);
    // Ink only inside the frame (0.2 to 2.2 inches, 0.1 to 1.1 inches), headings red above names blue.
    int red = 0, blue = 0, redBottom = 0, blueTop = 1000;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y) & 0xFFFFFF;
            if (c == 0xFFFFFF)
                continue;
            EXPECT_TRUE(x >= 20 && x < 220 && y >= 10 && y < 110) << x << "," << y;
            // Counts clearly coloured pixels; the pale ones at the edges of smoothed letters
            // belong to neither count.
            if (qRed(c) > 128 && qBlue(c) < 100) {
                ++red;
                redBottom = std::max(redBottom, y);
            }
            if (qBlue(c) > 128 && qRed(c) < 100) {
                ++blue;
                blueTop = std::min(blueTop, y);
            }
        }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
    EXPECT_LT(redBottom, blueTop);
    const QString golden = testenv::DataPath(QStringLiteral("imagelib/columnnames.png"));
    // With the variable set, the picture just drawn replaces the reference before it is read
    // below, so such a run renews the file and the comparison says nothing about the drawing.
    if (qEnvironmentVariableIsSet("ORVANTA_WRITE_GOLDEN"))
        picture.save(golden);
    const QImage expected = QImage(golden).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(expected.isNull()) << qPrintable(golden);
    EXPECT_EQ(picture, expected);
    // Reads the runs of the latest layout, so what it returns depends on which draw came last.
    auto headings = [&] {
        QStringList texts;
        for (const auto& run : item->Names().HeadingRuns())
            texts << run.text;
        return texts;
    };
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("Class 1"), QStringLiteral("Class 2")}));
    // Design drawing shows the four sample columns whatever the item holds.
    const QImage sample = DrawNames(item.Get(), 2);
    EXPECT_NE(sample, picture);
    EXPECT_EQ(headings(), (QStringList{QStringLiteral("First Column"), QStringLiteral("Second Column"),
                                       QStringLiteral("Third Column"), QStringLiteral("Fourth Column")}));
    const auto& names = item->Names().NameRuns();
    // Four columns of five names, stored column after column: indices 0 to 4 are the first
    // column's, 15 to 19 the fourth's.
    ASSERT_EQ(names.size(), 20u);
    EXPECT_EQ(names[0].text, QStringLiteral("First Name"));
    EXPECT_EQ(names[3].text, QStringLiteral("Fourth Name"));
    EXPECT_EQ(names[11].text, QStringLiteral("Eighth Name"));
    EXPECT_EQ(names[17].text, QStringLiteral("Sixth Name"));
    EXPECT_EQ(names[19].text, QStringLiteral("Second Name"));
    // Index 4 is the fifth name of the first column and index 3 the fourth, so this compares two
    // runs of neighbouring lines in the list as it is stored.
    EXPECT_GT(names[4].x, names[3].x) << "the second column's names stand right of the first's";
    // The item's own columns are back in ordinary drawing.
    const QImage again = DrawNames(item.Get(), 0);
    // Counting the differing pixels, and printing the fitted sizes with them, shows whether a
    // failure comes from another font size or from a few stray pixels.
    int diff = 0;
    for (int y = 0; y < again.height(); ++y)
        for (int x = 0; x < again.width(); ++x)
            diff += again.pixel(x, y) != picture.pixel(x, y);
    EXPECT_EQ(diff, 0) << item->Names().FittedNamesSize() << " " << item->Names().FittedHeadingSize();
    EXPECT_EQ(headings().size(), 2);
}

// The band budget is state outside the item, and an ASSERT in the band test can leave the function
// while a budget is set. The return to 0 is therefore registered here too.
const testenv::GlobalReset kColumnnamesBudget([] { SetBandBudget(0); });

// A target of one kind: a 32-bit picture, the 24-bit section of a page bitmap, or a 32-bit
// picture behind a clip that cuts every band (what is drawn there goes through a buffer).
struct ColumnnamesTarget {
    enum Kind { Picture, PageBitmap, Clipped };
    // The bitmap is made over this image's pixels, so the image has to exist as long as the bitmap
    // does.
    QImage picture;
    HBITMAP bitmap = nullptr;
    HDC dc = nullptr;
    ColumnnamesTarget(Kind kind, int w, int h)
    {
        dc = CreateCompatibleDC(nullptr);
        if (kind == PageBitmap) {
            BITMAPINFO info{};
            info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
            info.bmiHeader.biWidth = w;
            // A negative height makes the section top-down, with the first row at the top as in a
            // QImage.
            info.bmiHeader.biHeight = -h;
            info.bmiHeader.biPlanes = 1;
            info.bmiHeader.biBitCount = 24;
            info.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        } else {
            picture = QImage(w, h, QImage::Format_RGB32);
            bitmap = CreateBitmapOverImage(&picture);
        }
        SelectObject(dc, bitmap);
        // The whole surface is painted white before the clip is set. Afterwards the right third
        // could no longer be reached and would keep whatever it held.
        const RECT all{0, 0, w, h};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (kind == Clipped)
            IntersectClipRect(dc, 0, 0, w * 2 / 3, h);
    }
    ~ColumnnamesTarget()
    {
        // The device context goes first, because a bitmap cannot be deleted while it is selected
        // into one.
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    QImage Pixels() const { return ImageOfBitmap(bitmap).convertToFormat(QImage::Format_RGB32); }
};

TEST(ColumnNamesImage, BandsGiveTheOneBandPixelsOnEveryTarget)
{
    auto item = NewNames();
    FillColumnnames(item->Names(), {{"Class 1", "Ann Lee", "Bob Day", "Cy Moss"}, {"Class 2", "Di Roe", "Ed Fox"}});
    item->put_HeadingColor(0x0000FF);
    const int w = 300, h = 210;
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 3.0, 2.1, RECT{0, 0, w, h}, 100, 100);
    struct Case {
        const char* name;
        ColumnnamesTarget::Kind kind;
        double rotation;
    } cases[] = {
        {"picture", ColumnnamesTarget::Picture, 0},
        {"picture, turned", ColumnnamesTarget::Picture, 0.1},
        {"page bitmap", ColumnnamesTarget::PageBitmap, 0},
        {"clipped picture", ColumnnamesTarget::Clipped, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TZorFrame frame{Inches, 1.5, 1.05, 2.6, 1.8, c.rotation};
        // Two targets of the same kind, so that any difference comes from the banding and not from
        // the format or the clip.
        ColumnnamesTarget one(c.kind, w, h), many(c.kind, w, h);
        SetBandBudget(0);
        // The reference picture: the whole image in a single band and without a budget.
        ASSERT_EQ(item->Draw(one.dc, &context, &frame, nullptr, kDrawOneBand), S_OK);
        // The budget is 300 * 210 * 3 / 7 + 1 = 27001, just over the 27000 that 30 rows of 300
        // pixels take at three bytes each; 210 rows then need seven such bands.
        SetBandBudget(w * h * 3 / 7 + 1); // seven bands
        ASSERT_EQ(item->Draw(many.dc, &context, &frame, nullptr, kDrawLayered), S_OK);
        SetBandBudget(0);
        const QImage expected = one.Pixels(), banded = many.Pixels();
        // Two blank pictures would be equal as well, so the comparison counts only once the
        // reference is known to hold text.
        int ink = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ink += (expected.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(ink, 200);
        EXPECT_EQ(banded, expected);
    }
}

TEST(ColumnNamesImage, TurnedFramesTurnTheText)
{
    auto item = NewNames();
    FillColumnnames(item->Names(), {{"Heading", "Name"}});
    const QImage upright = DrawNames(item.Get(), 0), turned = DrawNames(item.Get(), 0, 0.25);
    EXPECT_NE(upright, turned);
    // On a square canvas the ink of a wide frame lies across; turned a quarter, it stands upright
    // within the turned frame's footprint (0.9 to 1.5 inches across).
    auto wide = NewNames();
    FillColumnnames(wide->Names(), {{"A longer heading", "Names here"}});
    // Returns the smallest rectangle around everything that isn't white. It starts from a null
    // rectangle, which the union ignores, so a blank canvas gives an empty box and the assertions
    // below catch it.
    auto inkBox = [&](double rotation) {
        const int side = 240;
        Canvas canvas(side, side);
        const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 2.4, 2.4, RECT{0, 0, side, side}, 100, 100);
        // The rotation is given in whole turns: 0.25 stands the frame of 2.0 x 0.6 inches upright
        // around the same centre.
        const TZorFrame frame{Inches, 1.2, 1.2, 2.0, 0.6, rotation};
        EXPECT_EQ(wide->Draw(canvas.dc, &context, &frame, nullptr, 0), S_OK);
        QRect box;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                if (canvas.At(x, y) != 0xFFFFFF)
                    box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect across = inkBox(0), standing = inkBox(0.25);
    ASSERT_FALSE(across.isEmpty());
    ASSERT_FALSE(standing.isEmpty());
    EXPECT_GT(across.width(), across.height() * 3 / 2);
    EXPECT_GT(standing.height(), standing.width() * 3 / 2);
    // The turned frame spans the columns 90 to 150; two pixels on each side are allowed for the
    // smoothed edges of the letters.
    EXPECT_GE(standing.left(), 88);
    EXPECT_LE(standing.right(), 152);
    // A turn swaps width and height of the ink. Letters turned are not drawn pixel for pixel like
    // upright ones, hence the six pixels of tolerance.
    EXPECT_NEAR(standing.height(), across.width(), 6);
    EXPECT_NEAR(standing.width(), across.height(), 6);
}

} // namespace
