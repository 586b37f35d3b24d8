// The report settings in the profile, the folder field chosen for a report, the column layout and
// the generator's refusal of a printer it cannot open.
#include "document/thedocument.h"
#include "exchange/reports/reportgenerator.h"
#include "exchange/reports/reportsettings.h"
#include "model/detailsfields.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The section that holds the values of all report kinds. A value's name is the kind's name
// followed by a suffix, as in "CommentsExtra".
const QString kSection = QStringLiteral("Report");

// Writes a null string to every name a report kind can have, ten kinds by four suffixes, and to
// the printer's three values, which live in a section of their own. A new suffix or printer value
// must be added here, or it would carry over from one test to the next.
void ClearReportProfile()
{
    for (const QString& name : ReportKindNames())
        for (const char* suffix : {"Extra", "FolderField", "PageBreak", "IncludeComments"})
            WriteProfileString(kSection, name + QString::fromLatin1(suffix), QString());
    for (const char* value : {"Name", "DevMode", "ICMProfile"})
        WriteProfileString(QStringLiteral("Report\\Printer"), QString::fromLatin1(value), QString());
}

// Clears the profile on both sides of each test: before, so that leftovers cannot pass for
// defaults, and after, so that nothing stays behind for other tests.
class ReportSettings : public ::testing::Test {
protected:
    void SetUp() override { ClearReportProfile(); }
    void TearDown() override
    {
        ClearReportProfile();
        // Clearing the profile does not touch the settings already in memory, so the shared object
        // is replaced as well.
        GetReportSettings() = CReportSettings();
    }
};

// Has no rows, but its grand totals flag is on, so there would still be a page to print. A false
// result from Print therefore comes from the printer and not from an empty report.
class NoRowsReport : public CReportGenerator {
public:
    NoRowsReport() : CReportGenerator(false, false, false, false, true) {}

protected:
    bool NextRow() override { return false; }
    bool GetRow(std::vector<Variant>&, QString&) override { return false; }
};

} // namespace

TEST_F(ReportSettings, AnEmptyProfileGivesDefaultsAndTheFirstSaveStoresTheCheckedDeliveredBreak)
{
    CReportSettings settings;
    settings.Load();
    for (int report = 0; report < ReportKindNames().size(); ++report) {
        SCOPED_TRACE(report);
        EXPECT_TRUE(settings.GetExtraText(report).isEmpty());
        EXPECT_TRUE(settings.GetFolderField(report).isEmpty());
        EXPECT_FALSE(settings.GetIncludeComments(report));
        // Only the checked-delivered report breaks pages by default; the loop counter serves as
        // the report kind's number.
        EXPECT_EQ(settings.GetPageBreak(report), report == ReportCheckedDelivered);
    }
    EXPECT_TRUE(settings.Printer().Name().isEmpty());
    settings.Save();
    // The default -1 comes back only when the value is missing, so this shows that Save wrote the
    // default it holds although nobody set it.
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("CheckedDeliveredPageBreak"), -1), 1u);
    // Flags not held are not written.
    EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("FolderOrdersPageBreak"), -1)), -1);
    EXPECT_EQ(int(GetProfileInt(kSection, QStringLiteral("CommentsIncludeComments"), -1)), -1);
}

TEST_F(ReportSettings, ValuesRoundTripByKindName)
{
    // These names are the prefixes of the stored values, so a changed name would no longer find
    // what was saved under the old one. The list is spelled out here to make such a change
    // visible.
    EXPECT_EQ(ReportKindNames(), (QStringList{"OrderStatistics", "Orders", "OrdersPackage", "Comments", "GroupCount",
                                              "GroupNames", "GroupNamesCheck", "CheckedDelivered", "FolderOrders",
                                              "Unphotographed"}));
    CReportSettings settings;
    settings.SetExtraText(ReportComments, QStringLiteral("one\ttwo\tthree"));
    settings.SetFolderField(ReportUnphotographed, QStringLiteral("Teacher"));
    settings.SetPageBreak(ReportFolderOrders, true);
    // Setting a flag to false still makes it a held flag: Save writes 0 for it, whereas a flag
    // that was never set is left out.
    settings.SetIncludeComments(ReportCheckedDelivered, false);
    settings.SetPrinter(PrinterSelection(QStringLiteral("Office")));
    settings.Save();
    // Reads the profile directly, because a round trip through CReportSettings alone would also
    // pass if Save and Load agreed on a wrong name.
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("CommentsExtra")), QStringLiteral("one\ttwo\tthree"));
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("UnphotographedFolderField")), QStringLiteral("Teacher"));
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("FolderOrdersPageBreak"), -1), 1u);
    EXPECT_EQ(GetProfileInt(kSection, QStringLiteral("CheckedDeliveredIncludeComments"), -1), 0u);
    EXPECT_EQ(GetProfileString(QStringLiteral("Report\\Printer"), QStringLiteral("Name")), QStringLiteral("Office"));

    // A second object, so what it returns can only have come from the profile.
    CReportSettings loaded;
    loaded.Load();
    EXPECT_EQ(loaded.GetExtraText(ReportComments), QStringLiteral("one\ttwo\tthree"));
    EXPECT_EQ(loaded.GetFolderField(ReportUnphotographed), QStringLiteral("Teacher"));
    EXPECT_TRUE(loaded.GetPageBreak(ReportFolderOrders));
    EXPECT_FALSE(loaded.GetIncludeComments(ReportCheckedDelivered));
    EXPECT_EQ(loaded.Printer().Name(), QStringLiteral("Office"));

    // A cleared extra text removes its value at the next save.
    loaded.SetExtraText(ReportComments, QString());
    loaded.Save();
    // The default is returned only if the value no longer exists; a value stored as an empty text
    // would come back empty.
    EXPECT_EQ(GetProfileString(kSection, QStringLiteral("CommentsExtra"), QStringLiteral("gone")), QStringLiteral("gone"));
}

TEST_F(ReportSettings, FlagValuesOtherThanOneLoadAsOff)
{
    // The value 2 is present but is neither 0 nor 1. Only 1 loads as on, so the flag is off and
    // yet held, as HoldsPageBreak shows below.
    WriteProfileInt(kSection, QStringLiteral("FolderOrdersPageBreak"), 2);
    WriteProfileInt(kSection, QStringLiteral("CommentsIncludeComments"), 2);
    // This kind defaults to on, so a stored 0 shows whether Load lets the profile override the
    // default.
    WriteProfileInt(kSection, QStringLiteral("CheckedDeliveredPageBreak"), 0);
    CReportSettings settings;
    settings.Load();
    EXPECT_FALSE(settings.GetPageBreak(ReportFolderOrders));
    EXPECT_TRUE(settings.HoldsPageBreak(ReportFolderOrders));
    EXPECT_FALSE(settings.GetIncludeComments(ReportComments));
    EXPECT_FALSE(settings.GetPageBreak(ReportCheckedDelivered)) << "a stored value wins over the default";
}

TEST_F(ReportSettings, TheFolderFieldIdFollowsTheJobsFolderFields)
{
    CTheDocument doc(2);
    const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/FolderField.qwf");
    QFile::remove(path);
    ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    CDetailsField teacher;
    teacher.id = CObjectID("T7");
    teacher.name = QStringLiteral("Teacher");
    CDetailsFields fields;
    fields.Add(teacher);
    doc.SetFolderDetailFields(fields);
    // GetReportFolderFieldId takes no settings argument and reads the shared object, so the choice
    // has to be made there.
    CReportSettings& settings = GetReportSettings();
    // Written in lower case on purpose, while the job's field is "Teacher". The function returns
    // the field's id, T7, and not its name.
    settings.SetFolderField(ReportComments, QStringLiteral("teacher"));
    EXPECT_EQ(GetReportFolderFieldId(doc, ReportComments), QStringLiteral("T7")) << "names compare upper-cased";
    EXPECT_TRUE(GetReportFolderFieldId(doc, ReportGroupCount).isEmpty()) << "no field chosen";
    settings.SetFolderField(ReportComments, QStringLiteral("Room"));
    EXPECT_TRUE(GetReportFolderFieldId(doc, ReportComments).isEmpty()) << "a field the job no longer has";
    doc.CloseDocument();
}

TEST(ReportGeneratorLayout, WeightsShareTheWidthLessTheGaps)
{
    // In the first case two gaps of 59 leave 882 for four weights, 220 each after rounding down.
    // The columns start at 0, 220 + 59 = 279 and 558, and the last takes what is left, 1000 - 558
    // = 442, instead of its rounded 440. A single column has no gap and keeps the full 500.
    const struct {
        const char* name;
        std::vector<LONG> weights;
        int width, gap;
        std::vector<LONG> xs, widths;
    } cases[] = {
        {"one one two", {1, 1, 2}, 1000, 59, {0, 279, 558}, {220, 220, 442}},
        {"one column", {3}, 500, 59, {0}, {500}},
        {"remainders to the last", {1, 1, 1}, 100, 0, {0, 33, 66}, {33, 33, 34}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CReportGenerator::Column> columns;
        for (LONG weight : c.weights) {
            CReportGenerator::Column column;
            column.weight = weight;
            columns.push_back(column);
        }
        CReportGenerator::LayOutColumns(columns, c.width, c.gap);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            EXPECT_EQ(columns[i].x, c.xs[i]);
            EXPECT_EQ(columns[i].width, c.widths[i]);
        }
        // Rounding down every column would leave a few units over at the right; giving them to the
        // last column keeps this sum exact for any weights.
        EXPECT_EQ(columns.back().x + columns.back().width, c.width) << "the last column ends at the width";
    }
}

TEST(ReportGeneratorPrinter, APrinterThatCannotBeOpenedIsReported)
{
    QStringList shown;
    // Collects the messages and answers OK, so the error box does not wait for a user.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        shown << text;
        return IDOK;
    });
    NoRowsReport report;
    EXPECT_FALSE(report.Print(PrinterSelection(QStringLiteral("No Such Printer 4711")), QStringLiteral("Doc")));
    EXPECT_EQ(shown, QStringList{QStringLiteral("Cannot open printer")});
    // A selection without a printer name fails in the same way, with a message of its own, which
    // makes two in all.
    EXPECT_FALSE(report.Print(PrinterSelection(), QStringLiteral("Doc")));
    EXPECT_EQ(shown.size(), 2);
}
