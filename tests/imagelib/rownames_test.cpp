// The row-names image and its model: the interface, the record, old streams, wrapping at the
// trimmed separator, fitting the samples and drawing.
#include "tests/imagelib/itemdrawing.h"

#include "imagelib/imagerownames.h"
#include "imagelib/rownames.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"

using namespace imagelibtest;
using imagelib::CRowNames;
using imagelib::IRowNamesImage;

namespace {

// Drives the row-names image through its COM interface and its layout model directly. The
// interface tests set values, save and reload the record, and cast to the concrete class to reach
// the model behind the item. The layout tests add rows, then names by row index, and call Prepare
// with a width and height; the fitted sizes and placed lines they read are the result of that
// call. Sizes and widths are in points, while line positions are in hundredths of a point.
ComPtr<IRowNamesImage> NewRowNames() { return NewItemAs<IRowNamesImage>(imagelib::CLSID_RowNamesImage); }

// Owns one BSTR for a scope, so a test can pass the same value to several calls and it is still
// freed when an ASSERT leaves the test early.
struct Bstr {
    explicit Bstr(const QString& text) : value(SysAllocQString(text)) {}
    ~Bstr() { SysFreeString(value); }
    BSTR value;
};

// Takes the getter as a member pointer, so one helper serves both get_Separator and get_RowEnd.
// The caller owns a BSTR that a getter returns, so the text is copied into a QString before the
// BSTR is freed.
QString Text(HRESULT (IRowNamesImage::*get)(BSTR*), IRowNamesImage* item)
{
    BSTR text = nullptr;
    EXPECT_EQ((item->*get)(&text), S_OK);
    const QString out = BstrToQString(text);
    SysFreeString(text);
    return out;
}

TEST(RowNamesImage, DefaultsAndTheSeparatorsLineEnd)
{
    ComPtr<IRowNamesImage> item = NewRowNames();
    // Each starting value differs from the default expected below, so a getter that succeeds
    // without writing anything is noticed.
    SHORT flag = -1, gap = 0, spacing = 0, spare = 0;
    item->get_ScaleTogether(&flag);
    EXPECT_EQ(flag, 1);
    item->get_AlignBlock(&flag);
    EXPECT_EQ(flag, 0);
    item->get_LabelGap(&gap);
    item->get_RowSpacing(&spacing);
    item->get_Spare(&spare);
    EXPECT_EQ(gap, 100);
    EXPECT_EQ(spacing, 20);
    EXPECT_EQ(spare, 1);
    EXPECT_EQ(Text(&IRowNamesImage::get_Separator, item.Get()), QStringLiteral(", "));
    EXPECT_EQ(Text(&IRowNamesImage::get_RowEnd, item.Get()), QString());
    EXPECT_EQ(item->get_Separator(nullptr), E_POINTER);
    EXPECT_EQ(item->get_LabelGap(nullptr), E_POINTER);
    ComPtr<IFont> font;
    ASSERT_EQ(item->get_LabelFont(font.ReleaseAndGetAddressOf()), S_OK);
    BSTR face = nullptr;
    font->get_Name(&face);
    EXPECT_EQ(BstrToQString(face), QStringLiteral("Times New Roman"));
    SysFreeString(face);
    EXPECT_EQ(item->put_NamesFont(nullptr), E_POINTER);

    auto* image = static_cast<imagelib::CZorRowNamesImage*>(item.Get());
    for (const char* separator : {" / ", " ; "}) {
        Bstr text{QString::fromLatin1(separator)};
        item->put_Separator(text.value);
        // Just the trailing blank goes: " / " trims to "/" and gets its leading blank back as "
        // /", so a wrapped line does not end in a space.
        EXPECT_EQ(image->Names().LineEnd(), QString::fromLatin1(separator).trimmed().prepend(QLatin1Char(' ')));
    }
}

// IsDirty answers S_FALSE while there is nothing to save. It is asked again after each setter, so
// the trace names the one that marked the item.
TEST(RowNamesImage, NeitherSettersNorFillingRowsMarkTheItem)
{
    ComPtr<IRowNamesImage> item = NewRowNames();
    ComPtr<IImagePersistStream> persist = item.As<IImagePersistStream>();
    Bstr label{QStringLiteral("First Row")}, name{QStringLiteral("Ann")};
    SHORT index = -1;
    EXPECT_EQ(item->ClearRows(), S_OK);
    EXPECT_EQ(item->AddRow(label.value, &index), S_OK);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(item->AddRow(label.value, &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(item->AddName(1, name.value, &index), S_OK);
    // Name indexes count within their row, so the first name of row 1 gets 0.
    EXPECT_EQ(index, 0);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    // Rows that do not exist, below or above.
    for (SHORT row : {SHORT(2), SHORT(-1)}) {
        SCOPED_TRACE(row);
        // Rows 0 and 1 exist, so 2 is the first index past the end. The index is signed, so it has
        // to be tested against 0 as well.
        EXPECT_EQ(item->AddName(row, name.value, &index), E_INVALIDARG);
        // A fatal failure inside a helper leaves just the helper; this wrapper makes it end the
        // test too.
        ASSERT_NO_FATAL_FAILURE(ExpectErrorSource(QStringLiteral("Quorbis.RowNamesImage")));
    }
    // Every setter stores its value without marking the item; the page fills and sets a loaded
    // design's names before each print, which must not count as an edit.
    Bstr separator{QStringLiteral(" ; ")}, rowEnd{QStringLiteral(".")};
    ComPtr<IFont> font;
    ASSERT_EQ(item->get_LabelFont(font.ReleaseAndGetAddressOf()), S_OK);
    CY size{};
    // A CY counts ten-thousandths, so 90000 is a size of 9 points. The names font case looks for
    // the same number in the model.
    size.int64 = 90000;
    font->put_Size(size);
    // Pairs each setter with a check that reads the value back. Each local in these checks starts
    // at something other than the expected value, so a getter that writes nothing fails. The
    // lambdas capture by reference, so the strings and the font they use are declared before the
    // table and live as long as it does.
    const struct {
        const char* name;
        std::function<HRESULT()> set;
        std::function<bool()> stored;
    } setters[] = {
        {"label gap", [&] { return item->put_LabelGap(50); }, [&] { SHORT v = 0; item->get_LabelGap(&v); return v == 50; }},
        {"row spacing", [&] { return item->put_RowSpacing(35); }, [&] { SHORT v = 0; item->get_RowSpacing(&v); return v == 35; }},
        {"scale together", [&] { return item->put_ScaleTogether(0); }, [&] { SHORT v = 1; item->get_ScaleTogether(&v); return v == 0; }},
        {"align block", [&] { return item->put_AlignBlock(1); }, [&] { SHORT v = 0; item->get_AlignBlock(&v); return v == 1; }},
        {"block alignment", [&] { return item->put_BlockAlignment(3); }, [&] { LONG v = 0; item->get_BlockAlignment(&v); return v == 3; }},
        {"vertical alignment", [&] { return item->put_VerticalAlignment(2); }, [&] { LONG v = 0; item->get_VerticalAlignment(&v); return v == 2; }},
        {"label alignment", [&] { return item->put_LabelAlignment(1); }, [&] { LONG v = 0; item->get_LabelAlignment(&v); return v == 1; }},
        {"names alignment", [&] { return item->put_NamesAlignment(2); }, [&] { LONG v = 0; item->get_NamesAlignment(&v); return v == 2; }},
        {"label colour", [&] { return item->put_LabelColor(0x123456); }, [&] { COLORREF v = 0; item->get_LabelColor(&v); return v == 0x123456; }},
        {"names colour", [&] { return item->put_NamesColor(0x654321); }, [&] { COLORREF v = 0; item->get_NamesColor(&v); return v == 0x654321; }},
        {"spare", [&] { return item->put_Spare(7); }, [&] { SHORT v = 0; item->get_Spare(&v); return v == 7; }},
        {"separator", [&] { return item->put_Separator(separator.value); }, [&] { return static_cast<imagelib::CZorRowNamesImage*>(item.Get())->Names().LineEnd() == QStringLiteral(" ;"); }},
        {"names font", [&] { return item->put_NamesFont(font.Get()); },
         [&] { return static_cast<imagelib::CZorRowNamesImage*>(item.Get())->Names().NamesFont().cySize.int64 == 90000; }},
        {"row end", [&] { return item->put_RowEnd(rowEnd.value); }, [&] { return Text(&IRowNamesImage::get_RowEnd, item.Get()) == QStringLiteral("."); }},
    };
    for (const auto& c : setters) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.set(), S_OK);
        EXPECT_TRUE(c.stored());
        EXPECT_EQ(persist->IsDirty(), S_FALSE);
    }
}

TEST(RowNamesImage, TheRecordRoundTripsWithWideNames)
{
    ComPtr<IRowNamesImage> item = NewRowNames();
    Bstr label{QStringLiteral("Première rangée")}, name{QStringLiteral("Zoë Ångström")}, end{QStringLiteral(".")};
    SHORT index = 0;
    item->AddRow(label.value, &index);
    item->AddName(0, name.value, &index);
    item->put_RowEnd(end.value);
    item->put_BlockAlignment(3);
    const QByteArray bytes = Saved(item.Get());
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xFE\xFF", 3)));
    ComPtr<IRowNamesImage> loaded = NewRowNames();
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    // Comparing the two records whole covers every field they hold, including those with no check
    // of their own here.
    EXPECT_EQ(Saved(loaded.Get()), bytes);
    auto* image = static_cast<imagelib::CZorRowNamesImage*>(loaded.Get());
    // The argument false asks for the rows that were added and not for the built-in samples.
    ASSERT_EQ(image->Names().GetRows(false).size(), 1u);
    EXPECT_EQ(image->Names().GetRows(false)[0].names.at(0), QStringLiteral("Zoë Ångström"));
    // A short stream fails and leaves the item as it was.
    ComPtr<IRowNamesImage> other = NewRowNames();
    const QByteArray before = Saved(other.Get());
    // The cut is three bytes from the end, so nearly all of the record has been read when loading
    // fails. A loader that stored fields in the item as it went would leave it half changed.
    EXPECT_EQ(LoadInto(other.Get(), bytes.left(bytes.size() - 3)), E_FAIL);
    EXPECT_EQ(Saved(other.Get()), before);
}

TEST(RowNamesImage, AnOldStreamWithoutAnIdLoadsAndSavesInTheNewForm)
{
    ComPtr<IRowNamesImage> item = NewRowNames();
    Bstr label{QStringLiteral("Back")};
    SHORT index = 0;
    item->AddRow(label.value, &index);
    const QByteArray bytes = Saved(item.Get());
    // The 1.x form: schema 0x0100 and no id; its position in units 1.
    QByteArray old = Word(0x0100) + bytes.mid(18);
    // Counted back from the end of the common prefix: 16 for the id that the old form lacks, 20
    // for the bytes after the units field and 4 for the field itself.
    const int positionUnits = kPrefixSize - 16 - 20 - 4;
    old.replace(positionUnits, 4, Long(1));
    ComPtr<IRowNamesImage> loaded = NewRowNames();
    ASSERT_EQ(LoadInto(loaded.Get(), old), S_OK);
    const QByteArray again = Saved(loaded.Get());
    // Bytes 2 to 17 hold the id. They are left out of the comparison because the old stream had
    // none to carry over.
    EXPECT_EQ(again.left(2), Word(0x0200));
    EXPECT_EQ(again.mid(18), bytes.mid(18)); // units 2 at the centre again
    TZorPosition position;
    loaded.As<IImage>()->get_Position(&position);
    EXPECT_EQ(position.units, Parent);
    // A major version 3 is nobody's.
    EXPECT_EQ(LoadInto(loaded.Get(), Word(0x0300) + bytes.mid(2)), E_UNEXPECTED);
}

// The model on a memory picture at 72 dpi: one device pixel a point.
class RowNamesLayout : public ::testing::Test {
protected:
    zitest::Canvas canvas{400, 400};
};

TEST_F(RowNamesLayout, ALongRowWrapsAtTheTrimmedSeparator)
{
    CRowNames names;
    names.SetRowEnd(QStringLiteral("."));
    names.AddRow(QStringLiteral("Row"));
    for (const char* n : {"Alexandra Smith", "Bartholomew Jones", "Christopher Brown", "Dominique Taylor",
                          "Evangeline Wilson", "Fitzgerald Moore"})
        names.AddName(0, QString::fromLatin1(n));
    // A row without names must produce no line. Each line after the first is expected to have row
    // -1, so a label line for this row would fail the loop.
    names.AddRow(QStringLiteral("Empty"));
    // The height of 400 leaves room for all the wrapped lines, so the text keeps its full 14
    // points and the width alone decides the layout.
    ASSERT_TRUE(names.Prepare(false, canvas.dc, 250, 400));
    EXPECT_FLOAT_EQ(names.FittedNamesSize(), 14.0f);
    const auto& lines = names.Lines();
    ASSERT_GE(lines.size(), 3u);
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const bool last = i + 1 == lines.size();
        EXPECT_EQ(lines[i].row, i == 0 ? 0 : -1); // the label on the first line only
        EXPECT_TRUE(lines[i].text.endsWith(last ? QStringLiteral(".") : QStringLiteral(",")));
        EXPECT_FALSE(lines[i].text.endsWith(QStringLiteral(", ")));
        EXPECT_LE(lines[i].width, 250.0f);
        // There is one advance for each UTF-16 unit of the finished text, which includes the
        // separator or row end added at the line's end.
        EXPECT_EQ(lines[i].advances.size(), size_t(lines[i].text.size()));
        if (i > 0) {
            // Y grows downwards, so strictly greater also rules out two lines in the same place.
            EXPECT_GT(lines[i].namesY, lines[i - 1].namesY);
        }
    }
}

TEST_F(RowNamesLayout, TheSamplesShrinkToFitTwoByOneInch)
{
    CRowNames names;
    // Two by one inch at 72 dpi is 144 by 72. The samples do not fit there at 14 points, so
    // Prepare has to lower the size.
    ASSERT_TRUE(names.Prepare(true, canvas.dc, 144, 72));
    EXPECT_LT(names.FittedNamesSize(), 14.0f);
    EXPECT_GT(names.FittedNamesSize(), 1.0f);
    EXPECT_FLOAT_EQ(names.FittedLabelSize(), names.FittedNamesSize()); // scaled together
    int labels = 0;
    for (const CRowNames::Line& line : names.Lines()) {
        // A row's index stands on its first line and continuation lines have -1, so this counts
        // rows and not lines, however the samples wrap.
        labels += line.row >= 0 ? 1 : 0;
        EXPECT_LE(line.namesY, 7200);
        // The width is in points and the position in hundredths, hence the factor of 100: the
        // right edge at 144 points is 14400. The extra unit allows for rounding.
        EXPECT_LE(line.namesX + LONG(line.width * 100), 14400 + 1);
    }
    EXPECT_EQ(labels, 4);
    // The same size again keeps the lines; the real rows (none) make none.
    EXPECT_TRUE(names.Prepare(true, canvas.dc, 144, 72));
    // The box is unchanged but the rows are others, so the lines kept for the samples must not be
    // used again.
    EXPECT_TRUE(names.Prepare(false, canvas.dc, 144, 72));
    EXPECT_TRUE(names.Lines().empty());
}

TEST_F(RowNamesLayout, WithoutScalingTogetherOnlyTheNamesShrink)
{
    CRowNames names;
    names.SetScaleTogether(false);
    ASSERT_TRUE(names.Prepare(true, canvas.dc, 144, 72));
    // The labels hold their 14 points and the names alone give way to fit the box.
    EXPECT_FLOAT_EQ(names.FittedLabelSize(), 14.0f);
    EXPECT_LT(names.FittedNamesSize(), 14.0f);
}

TEST_F(RowNamesLayout, AlignedBlocksMoveTheNamesBySlack)
{
    // The two models differ in nothing but the block alignment, so any difference between their
    // lines comes from that setting.
    CRowNames left, right;
    for (CRowNames* names : {&left, &right}) {
        names->AddRow(QStringLiteral("A"));
        names->AddName(0, QStringLiteral("Ann"));
        names->SetAlignBlock(true);
        names->SetLabelAlignment(1);
    }
    right.SetBlockAlignment(3);
    ASSERT_TRUE(left.Prepare(false, canvas.dc, 300, 100));
    ASSERT_TRUE(right.Prepare(false, canvas.dc, 300, 100));
    ASSERT_EQ(left.Lines().size(), 1u);
    EXPECT_EQ(right.Lines()[0].labelX, left.Lines()[0].labelX);
    // The labels stay where they were and the names take up the free width. The limit of 20000 is
    // 200 of the 300 points, which centring could not reach, since half the width is at most 150.
    EXPECT_GT(right.Lines()[0].namesX, left.Lines()[0].namesX + 20000);
}

TEST(RowNamesImage, DesignDrawingShowsTheSamplesAndPagesTheirRows)
{
    ComPtr<IRowNamesImage> item = NewRowNames();
    zitest::Canvas canvas(144, 72);
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 2, 1, RECT{0, 0, 144, 72});
    // Flag 2 asks for the samples. With 0 the item draws its own rows, and as it has none the
    // picture stays white.
    struct Case {
        const char* name;
        double rotation;
        LONG flags;
        bool inked;
    } cases[] = {{"samples", 0, 2, true}, {"no rows", 0, 0, false}, {"samples turned back", -0.25, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.picture.fill(Qt::white);
        // The turned case swaps width and height, so after its quarter turn the frame again covers
        // the 2 by 1 inches around its centre at 1, 0.5.
        const TZorFrame frame{Inches, 1, 0.5, c.rotation == 0 ? 2.0 : 1.0, c.rotation == 0 ? 1.0 : 2.0, c.rotation};
        ASSERT_EQ(item.As<IImage>()->Draw(canvas.dc, &context, &frame, nullptr, c.flags), S_OK);
        EXPECT_EQ(!AllIs(canvas.picture, 0xFFFFFF), c.inked);
    }
}

} // namespace
