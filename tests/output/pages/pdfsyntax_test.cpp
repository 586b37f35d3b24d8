// The PDF object model: the printed form of every value kind, dictionaries at both levels, and
// the drawing operations of content streams.
#include "output/pages/pdf/pdfcontent.h"

#include "core/compression.h"

#include <gtest/gtest.h>

namespace {

// The format belongs to the output and not to the value, so it is set before printing. Level 0
// puts a dictionary on one line; from level 1 on, each entry gets its own line.
QByteArray Printed(const pdf::Value& value, pdf::NumberFormat format, int level = 0)
{
    pdf::MemoryOutput out;
    out.SetFormat(format);
    value.Print(out, level);
    return out.Bytes();
}

TEST(PdfSyntax, ValuesPrintAsTheStandardWritesThem)
{
    // The constructor's argument becomes the /Type entry and comes first; the others follow in the
    // order in which they were added.
    pdf::Dictionary page("Page");
    page["Parent"] = pdf::Value::Ref(1);
    page["Contents"] = pdf::Value::Ref(4);
    struct Case {
        const char* name;
        // A plain C string makes a name, printed with a slash, while Text makes a string in
        // parentheses. In a name a blank becomes its hex code, #20; in a string a line end becomes
        // the octal \012.
        pdf::Value value;
        // FixedOne writes a real with one decimal, 841.89 as 841.9. General keeps six significant
        // digits and drops trailing zeros, 1234.5678 as 1234.57, but does not cut the whole part:
        // 1234567 keeps its seven digits. Neither uses an exponent, which PDF numbers do not
        // allow.
        pdf::NumberFormat format;
        QByteArray expected;
    } cases[] = {
        {"null", pdf::Value(), pdf::NumberFormat::General, ""},
        {"true", pdf::Value(true), pdf::NumberFormat::General, "true"},
        {"false", pdf::Value(false), pdf::NumberFormat::General, "false"},
        {"negative integer", pdf::Value(-42), pdf::NumberFormat::FixedOne, "-42"},
        {"real in the file", pdf::Value(841.89), pdf::NumberFormat::FixedOne, "841.9"},
        {"real in a content", pdf::Value(841.89), pdf::NumberFormat::General, "841.89"},
        {"zero in the file", pdf::Value(0.0), pdf::NumberFormat::FixedOne, "0.0"},
        {"zero in a content", pdf::Value(0.0), pdf::NumberFormat::General, "0"},
        {"a small real without exponent", pdf::Value(1e-05), pdf::NumberFormat::General, "0.00001"},
        {"a large real without exponent", pdf::Value(1234567.0), pdf::NumberFormat::General, "1234567"},
        {"six digits of a large real", pdf::Value(1234.5678), pdf::NumberFormat::General, "1234.57"},
        {"six digits of a fraction", pdf::Value(0.123456), pdf::NumberFormat::General, "0.123456"},
        {"six digits of a small fraction", pdf::Value(-0.00123456789), pdf::NumberFormat::General, "-0.00123457"},
        {"six digits of a tiny real, no exponent", pdf::Value(1.5e-7), pdf::NumberFormat::General, "0.00000015"},
        {"a fraction that rounds up to one", pdf::Value(0.9999996), pdf::NumberFormat::General, "1"},
        {"a large real in the file", pdf::Value(1.5e7), pdf::NumberFormat::FixedOne, "15000000.0"},
        {"string with a backslash", pdf::Value::Text("C:\\a"), pdf::NumberFormat::General, "(C:\\\\a)"},
        {"string with parentheses and a line end", pdf::Value::Text("a(b)\nc"), pdf::NumberFormat::General,
         "(a\\(b\\)\\012c)"},
        {"hex string", pdf::Value(std::vector<std::uint8_t>{0x0A, 0xFF}), pdf::NumberFormat::General, "<0aff>"},
        {"empty hex string", pdf::Value(std::vector<std::uint8_t>{}), pdf::NumberFormat::General, "<>"},
        {"array of one", pdf::Value(std::vector<pdf::Value>{pdf::Value(5)}), pdf::NumberFormat::General, "[ 5 ]"},
        {"empty array", pdf::Value(std::vector<pdf::Value>{}), pdf::NumberFormat::General, "[ ]"},
        {"references", pdf::Value(std::vector<pdf::ObjectRef>{3, 7}), pdf::NumberFormat::General, "[ 3 0 R 7 0 R ]"},
        {"name", pdf::Value("DeviceRGB"), pdf::NumberFormat::General, "/DeviceRGB"},
        {"name with a blank and a slash", pdf::Value("A b/c#"), pdf::NumberFormat::General, "/A#20b#2Fc#23"},
        {"reference", pdf::Value::Ref(12), pdf::NumberFormat::General, "12 0 R"},
        {"page dictionary", pdf::Value(page), pdf::NumberFormat::General, "<< /Type /Page /Parent 1 0 R /Contents 4 0 R >>"},
        {"empty dictionary", pdf::Value(pdf::Dictionary()), pdf::NumberFormat::General, "<< >>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Printed(c.value, c.format), c.expected);
    }
}

// Writing to an existing key replaces the value and does not move the entry, so the output order
// depends on first use alone.
TEST(PdfSyntax, DictionariesIndentByLevelAndKeepTheFirstPlaceOfAKey)
{
    pdf::Dictionary inner;
    inner["S"] = pdf::Value("Luminosity");
    pdf::Dictionary outer("ExtGState");
    outer["SMask"] = pdf::Value(inner);
    outer["Length"] = pdf::Value(1);
    outer["Type"] = pdf::Value("Other"); // an existing key keeps its place
    // The second write replaces the 1. Exactly one Length may be printed, still in last place.
    outer["Length"] = pdf::Value(2);
    // Entries stand one tab in for each level, and the closing brackets one tab less. The inner
    // dictionary is printed one level deeper, so /S has two tabs.
    EXPECT_EQ(Printed(pdf::Value(outer), pdf::NumberFormat::General, 1),
              QByteArray("<<\r\n\t/Type /Other\r\n\t/SMask <<\r\n\t\t/S /Luminosity\r\n\t>>\r\n\t/Length 2\r\n>>"));
    // From level 1 on, even an empty dictionary is broken over two lines, unlike the "<< >>" of
    // level 0.
    EXPECT_EQ(Printed(pdf::Value(pdf::Dictionary()), pdf::NumberFormat::General, 1), QByteArray("<<\r\n>>"));
    ASSERT_EQ(outer.Entries().size(), 3u);
    EXPECT_EQ(outer.Entries()[2].first, QByteArray("Length"));
}

TEST(PdfSyntax, PaintingWritesTheTransformOnlyWhenThePlacementIsNotTheIdentity)
{
    struct Case {
        const char* name;
        // The rotation counts in turns: 0.25 is 90 degrees. Its matrix is written as cos, sin,
        // -sin, cos, so a twelfth of a turn, 30 degrees, gives 0.866025 0.5 -0.5 0.866025. The
        // negated sine is why a half turn prints -0.
        double tx, ty, sx, sy, rotation;
        QByteArray expected;
    } cases[] = {
        {"identity", 0, 0, 1, 1, 0, "/Img1 Do\r\n"},
        {"page scale", 0, 0, 595, 842, 0, "q\r\n595 0 0 842 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"half turn", 0, 0, 1, 1, 0.5, "q\r\n-1 0 -0 -1 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"quarter turn", 0, 0, 1, 1, 0.25, "q\r\n0 1 -1 0 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"three quarters", 0, 0, 1, 1, 0.75, "q\r\n0 -1 1 0 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"move, scale and turn", 10.5, 20, 2, 3, 0.25, "q\r\n2 0 0 3 10.5 20 cm\r\n0 1 -1 0 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"a twelfth of a turn, six digits", 0, 0, 1, 1, 1.0 / 12,
         "q\r\n0.866025 0.5 -0.5 0.866025 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
        {"a fine scale keeps six digits", 0, 0, 0.0123456, 0.123456, 0,
         "q\r\n0.0123456 0 0 0.123456 0 0 cm\r\n/Img1 Do\r\nQ\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh page for each case keeps the name at Img1, since names are counted within one
        // content. Moving and scaling are written before the turn; in PDF the later matrix acts
        // first, so the image is turned before it is scaled and moved. The q and Q pair keeps both
        // from affecting what follows.
        pdf::Page page(595, 842);
        page.PaintXObject(9, c.tx, c.ty, c.sx, c.sy, c.rotation);
        EXPECT_EQ(page.Text().Bytes(), c.expected);
    }
}

// The number in a name counts first uses within one content. Object 20 is therefore Img2 in one
// page and Img1 in the other, and a repeated request returns the name already given.
TEST(PdfSyntax, XObjectNamesArePerContentAndReused)
{
    pdf::Page a(10, 10), b(10, 10);
    EXPECT_EQ(a.GetXObjectName(30), QByteArray("Img1"));
    EXPECT_EQ(a.GetXObjectName(20), QByteArray("Img2"));
    EXPECT_EQ(a.GetXObjectName(30), QByteArray("Img1"));
    EXPECT_EQ(b.GetXObjectName(20), QByteArray("Img1"));
    // The name map runs in object order, whatever the order of first use.
    ASSERT_EQ(a.XObjectNames().size(), 2u);
    EXPECT_EQ(a.XObjectNames().begin()->first, 20u);
}

TEST(PdfSyntax, ContentStreamsCompressOncePerChange)
{
    pdf::Page page(10, 10);
    // An untouched page has no content at all: its length is zero, not that of an empty compressed
    // stream, and Write adds no bytes.
    EXPECT_EQ(page.GetLength(), 0);
    pdf::MemoryOutput empty;
    page.Write(empty);
    EXPECT_TRUE(empty.Bytes().isEmpty());

    page.PaintXObject(1, 0, 0, 10, 10, 0);
    const std::int64_t first = page.GetLength();
    ASSERT_GT(first, 0);
    // The buffer's address is remembered, because compressing again would give equal bytes and
    // comparing the contents could not show it.
    const auto* copy = page.GetCompressed().data();
    EXPECT_EQ(page.GetLength(), first);
    EXPECT_EQ(page.GetCompressed().data(), copy); // measured twice, compressed once
    pdf::MemoryOutput out;
    page.Write(out);
    const std::vector<BYTE> text = UncompressBytes(out.Bytes().constData(), std::size_t(out.Bytes().size()));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(text.data()), int(text.size())), page.Text().Bytes());

    // Painting must make the compressed bytes stale. If they were kept, the text unpacked below
    // would have the length of the first operation alone.
    page.PaintXObject(2, 0, 0, 1, 1, 0);
    const std::vector<BYTE> more = UncompressBytes(page.GetCompressed().data(), page.GetCompressed().size());
    EXPECT_EQ(int(more.size()), page.Text().Bytes().size());

    pdf::EmptyStreamObject nothing;
    EXPECT_EQ(nothing.GetLength(), 0);
    EXPECT_FALSE(nothing.IsCompressed());
}

// A group differs from a form built with the same arguments in that it reports a group and can
// describe it. WriteGroup fills a dictionary that the caller supplies.
TEST(PdfSyntax, TransparencyGroupsFillTheirGroupDictionary)
{
    pdf::TransparencyGroup group(0, 0, 0, 1, 0, 1);
    EXPECT_TRUE(group.HasGroup());
    pdf::Dictionary dictionary;
    group.WriteGroup(dictionary);
    EXPECT_EQ(Printed(pdf::Value(dictionary), pdf::NumberFormat::General),
              QByteArray("<< /Type /Group /S /Transparency /CS /DeviceRGB >>"));
    pdf::Form form(0, 0, 0, 1, 0, 1);
    EXPECT_FALSE(form.HasGroup());
}

} // namespace
