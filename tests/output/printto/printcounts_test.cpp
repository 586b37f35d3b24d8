// The run's counters as fields: the keys, two-digit forms, the sheet keys and the inner source.
#include "output/printto/printcounts.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <gtest/gtest.h>

namespace {

// Answers "inner" for any field with its name, in any category.
class InnerSource : public CInfoSource {
public:
    bool FindField(const QString* category, const QString& name, int, VARIANT* value, int) override
    {
        // The answer repeats the category and the name, so a test sees what was passed on:
        // category job with total-count gives "inner:job:total-count".
        SetVariantText(value, QStringLiteral("inner:%1%2").arg(category ? *category + ":" : QString(), name));
        return true;
    }
};

// Asks for one field and turns every outcome into text, so that a refused field, "(none)", and a
// value that is not a string, "(not text)", can be told apart from an answer.
QString Field(CPrintItemCountsInfoSouce& counts, const QString& name, const QString* category = nullptr, int kind = 0)
{
    Variant value;
    if (!counts.FindField(category, name, 0, &value, kind))
        return QStringLiteral("(none)");
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("(not text)");
}

TEST(PrintCounts, CounterKeysAnswerTheirNumbers)
{
    CPrintItemCountsInfoSouce counts;
    counts.totalCount = 7;
    counts.totalIndex = 2;
    counts.batchCount = 123;
    counts.batchIndex = 0;
    counts.sheetCount = 12;
    counts.sheetIndex = 1;
    // A number behind sheet-index counts from this base instead of from sheetIndex: sheet-index3
    // is 4 + 3 = 7, while plain sheet-index is 1 + 1 = 2.
    counts.sheetBase = 4;
    struct Case {
        const char* key;
        const char* value;
    };
    // Indexes are kept from zero and answered from one. A 0 behind the key pads to two digits, so
    // 7 becomes 07 but 123 stays as it is. In sheet-index0x the x is no number and is ignored; a
    // sheet number of 0, as in sheet-index00, is refused.
    const Case cases[] = {
        {"total-count", "7"},    {"TOTAL-COUNT", "7"},    {"total-count0", "07"}, {"total-index", "3"},
        {"total-index0", "03"},  {"batch-count", "123"},  {"batch-count0", "123"}, {"batch-index", "1"},
        {"batch-index0", "01"},  {"sheet-count", "12"},   {"sheet-count0", "12"},  {"sheet-index", "2"},
        {"sheet-index0", "02"},  {"sheet-index3", "7"},   {"sheet-index03", "07"}, {"sheet-index(1)", "5"},
        {"sheet-index00", "(none)"}, {"sheet-index0x", "02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Field(counts, QLatin1String(c.key)), QLatin1String(c.value));
    }
}

TEST(PrintCounts, OtherFieldsGoToTheInnerSource)
{
    CPrintItemCountsInfoSouce counts;
    counts.totalCount = 7;
    EXPECT_EQ(Field(counts, QStringLiteral("name")), QStringLiteral("(none)")) << "no inner source";
    counts.inner = std::make_shared<InnerSource>();
    const QString job = QStringLiteral("job");
    EXPECT_EQ(Field(counts, QStringLiteral("name")), QStringLiteral("inner:name"));
    // A category, or a kind other than 0, bypasses the counters even for a name they know.
    EXPECT_EQ(Field(counts, QStringLiteral("total-count"), &job), QStringLiteral("inner:job:total-count"));
    EXPECT_EQ(Field(counts, QStringLiteral("total-count"), nullptr, 1), QStringLiteral("inner:total-count"));
    // A key that the counters refuse is still offered to the inner source.
    EXPECT_EQ(Field(counts, QStringLiteral("sheet-index00")), QStringLiteral("inner:sheet-index00"));
    EXPECT_EQ(Field(counts, QStringLiteral("total-count")), QStringLiteral("7"));
}

TEST(PrintCounts, SheetsAddUpFromThePagesBase)
{
    CPrintItemCountsInfoSouce counts;
    CPrintToCounts& sheets = counts;
    EXPECT_EQ(sheets.AddSheets(4), 4);
    sheets.MarkSheetBase();
    EXPECT_EQ(Field(counts, QStringLiteral("sheet-index1")), QStringLiteral("5")) << "the page's first sheet";
    // The fifth sheet moves sheet-index on to 6. The base stays at 4 through AddSheets and
    // EndSheets, so sheet-index1 is still 5.
    sheets.AddSheets(1);
    sheets.EndSheets();
    EXPECT_EQ(Field(counts, QStringLiteral("sheet-index")), QStringLiteral("6")) << "the next sheet";
    EXPECT_EQ(Field(counts, QStringLiteral("sheet-index1")), QStringLiteral("5"));
}

} // namespace
