// The report definitions over real job files: which subjects each lists, in which groups and
// order, with which cells; the shared folder labels and names.
#include "document/documenttypes.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "exchange/reports/commentsunpaidreport.h"
#include "exchange/reports/folderordersreport.h"
#include "exchange/reports/groupcountreport.h"
#include "exchange/reports/orderstatisticsreport.h"
#include "exchange/reports/reportsettings.h"
#include "exchange/reports/reporttexts.h"
#include "exchange/reports/unphotographedreport.h"
#include "model/detailsfields.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/exchange/reports/reportwalk.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using reporttest::Walk;

namespace {

// The ID is the short key under which Folder and Subject store their values; the name is what the
// field is called in the job.
CDetailsField Field(const char* id, const char* name)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    return field;
}

// A job file with two folders ("Room 10" taught by Zed, "Room 2" by Adams), subjects named by
// their last and first names, and pre-orders entered by code.
class ReportJob : public ::testing::Test {
protected:
    // Runs once, before the first test of the suite creates its document.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    // Starts each test with default settings and an empty job that has its fields and two folders,
    // but no subjects or pre-orders.
    void SetUp() override
    {
        GetReportSettings() = CReportSettings();
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/Reports.qwf");
        // The path is the same for each test, so the file of the previous one is removed before a
        // new job is made there.
        QFile::remove(path);
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields subjects;
        subjects.Add(Field("L", "Lastname"));
        subjects.Add(Field("F", "Firstname"));
        // This field fills the ID column of the reports, as the 8 in Bob Brown's row of the
        // comments report shows.
        subjects.Add(Field("I", "id"));
        doc.SetItemDetailFields(subjects);
        CDetailsFields folders;
        folders.Add(Field("T", "Teacher"));
        doc.SetFolderDetailFields(folders);
        // The names and teachers sort in opposite ways: Room 10 comes before Room 2 as text, but
        // Zed comes after Adams. A test can thus tell which of the two a report orders by.
        room10 = Folder("Room 10", "Zed");
        room2 = Folder("Room 2", "Adams");
    }
    void TearDown() override
    {
        doc.CloseDocument();
        GetReportSettings() = CReportSettings();
    }

    CObjectID Folder(const char* name, const char* teacher)
    {
        CDetailsValues values;
        values.SetValue(CObjectID("T"), Variant(QString::fromLatin1(teacher)));
        return doc.CreateFolder(CObjectID(), QString::fromLatin1(name), values, QString());
    }
    // Creates a subject whose own name is the last name alone. The reports' form "Smith, Ann" is
    // built from the L and F values. With an empty folder ID the subject has no home folder, which
    // several tests rely on.
    CObjectID Subject(const CObjectID& folder, const char* last, const char* first, const char* id = "")
    {
        CDetailsValues values;
        values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
        values.SetValue(CObjectID("F"), Variant(QString::fromLatin1(first)));
        values.SetValue(CObjectID("I"), Variant(QString::fromLatin1(id)));
        const CObjectID subject = doc.CreateSubject(folder, QString::fromLatin1(last), values, QString());
        if (!folder.IsEmpty())
            doc.SetSubjectHomeFolder(subject, folder);
        return subject;
    }
    // Enters the code in the job's default set, named by the empty set ID, then marks it paid or
    // not and gives it the comment. The function returns nothing because ASSERT_FALSE can be used
    // only where a plain return is allowed.
    void PreOrder(const CObjectID& subject, const char* code, bool paid = false, const char* comment = "")
    {
        const CTypedObjectID object(OT_SUBJECT, subject);
        // An empty result means that nothing was entered. The check reports that here instead of
        // letting a later row count fail.
        ASSERT_FALSE(doc.EnterPreOrder(object, QString::fromUtf8(code), CObjectID(), CObjectID()).IsEmpty());
        doc.SetPreOrderPaid(object, paid, CObjectID());
        doc.SetPreOrderComment(object, QString::fromUtf8(comment), CObjectID());
    }

    CTheDocument doc{2};
    // Declared after doc because it is initialised with its address; members are destroyed in
    // reverse order, so the pointer goes first.
    DocumentPtr ptr{&doc};
    CObjectID room10, room2;
};

} // namespace

TEST_F(ReportJob, FolderLabelsAndObjectNames)
{
    // Ann has both name parts and the second subject just a last name, which shows that the comma
    // and space stay when the first name is empty.
    const CObjectID ann = Subject(room2, "Smith", "Ann");
    const CObjectID nameless = Subject(room2, "Jones", "");
    // The results are computed while the table is being filled, so every call has run before the
    // first comparison. An empty field ID asks for the folder's name and T for its teacher. The
    // given fallback is used for the unidentified object, but not for an object without a type,
    // which gives empty text.
    const struct {
        const char* name;
        QString got;
        const char* expected;
    } cases[] = {
        {"empty key", FormatFolderLabel(doc, CObjectID(), QString()), ""},
        {"unidentified", FormatFolderLabel(doc, CObjectID("?"), QStringLiteral("T")), "[Unidentified]"},
        {"name", FormatFolderLabel(doc, room2, QString()), "Room 2"},
        {"field value", FormatFolderLabel(doc, room2, QStringLiteral("T")), "Adams"},
        {"subject", FormatObjectName(doc, CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("x")), "Smith, Ann"},
        {"separator stays", FormatObjectName(doc, CTypedObjectID(OT_SUBJECT, nameless), QString()), "Jones, "},
        {"folder", FormatObjectName(doc, CTypedObjectID(OT_FOLDER, room10), QString()), "Room 10"},
        {"fallback", FormatObjectName(doc, UnidentifiedObject(), QStringLiteral("by phone")), "by phone"},
        {"no type", FormatObjectName(doc, CTypedObjectID(OT_NONE, CObjectID("k")), QStringLiteral("x")), ""},
        {"folder sort name", GetObjectSortName(doc, CTypedObjectID(OT_FOLDER, room10)), "Room 10"},
        {"other sort name", GetObjectSortName(doc, CTypedObjectID(9, CObjectID("k"))), ""},
    };
    for (const auto& c : cases) {
        // Adds the case's name to a failure message, since all cases share one comparison.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
    }
}

// Five subjects cover the rule: paid with a comment, unpaid, paid without a comment, no pre-order,
// and unpaid without a home folder. The third and fourth are left out, which leaves three rows.
TEST_F(ReportJob, CommentsAndUnpaidListsCommentedOrUnpaidPreOrdersByNameKey)
{
    const CObjectID paidWithComment = Subject(room2, "smith", "Ann", "7");
    const CObjectID unpaid = Subject(room10, "Brown", "Bob", "8");
    const CObjectID paidQuiet = Subject(room10, "Clark", "Cid");
    const CObjectID nothing = Subject(room10, "Adams", "Al");
    const CObjectID homeless = Subject(CObjectID(), "Smith", "Ann", "9");
    (void)paidQuiet;
    (void)nothing;
    PreOrder(paidWithComment, "/P1", true, "Retake the smile");
    PreOrder(unpaid, "/P2.3");
    PreOrder(paidQuiet, "/P1", true);
    PreOrder(homeless, "/P1", false);
    // A tab parts the lines of the stored extra text, and the report hands the text on unchanged.
    GetReportSettings().SetExtraText(ReportComments, QStringLiteral("one\ttwo"));

    Walk<CommentsUnpaidReport::CTheReport> report(ptr, QString());
    const QStringList lines = report.Lines(false);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    // Brown comes first although he was created second, so the rows follow the names.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("R Brown, Bob|8|Room 10|"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("|[ ]|"))) << "an unpaid pre-order without a comment";
    // Equal name keys without regard to case keep the job's order.
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("R smith, Ann|7|Room 2|"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|[x]|Retake the smile")));
    // The two bars after the 9 enclose the empty folder cell.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("R Smith, Ann|9||"))) << "no home folder, an empty cell";
    EXPECT_EQ(report.GetTitle(), doc.GetTitle() + QStringLiteral(" - Comments & Unpaid Report"));
    EXPECT_EQ(report.GetExtraText(), QStringLiteral("one\ttwo"));
    const std::vector<CReportGenerator::Column>& columns = report.GetColumns();
    // The three lists below are read by the same index, so the count is settled before the loop.
    ASSERT_EQ(columns.size(), 7u);
    const char* titles[] = {"Name", "ID", "Folder", "Ordered", "Value", "Paid", "Comments"};
    const LONG weights[] = {5, 2, 2, 3, 2, 1, 8};
    const VARTYPE types[] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR, VT_CY, VT_BOOL, VT_BSTR};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(columns[i].title, QString::fromLatin1(titles[i]));
        EXPECT_EQ(columns[i].weight, weights[i]);
        EXPECT_EQ(columns[i].type, types[i]);
    }
    // The folder field names the folder cell.
    Walk<CommentsUnpaidReport::CTheReport> byTeacher(ptr, QStringLiteral("T"));
    // Zed replaces Room 10 in the cell, and Brown is still the first row: the field changes what
    // is shown for the folder, not the order of the subjects.
    EXPECT_TRUE(byTeacher.Lines(false)[0].startsWith(QStringLiteral("R Brown, Bob|8|Zed|")));
}

// One subject gets a picture and must be missing from the report. The other four fall into three
// groups, the first of them for the subject without a folder.
TEST_F(ReportJob, UnphotographedGroupsByFolderWithHomelessFirstAndFieldOrder)
{
    const CObjectID pictured = Subject(room2, "Pictured", "Pat");
    Subject(room2, "zeta", "Zoe");
    Subject(room2, "Alpha", "Al");
    Subject(room10, "Mid", "Max");
    Subject(CObjectID(), "Loose", "Lou");
    const QString pictures = testenv::NewFolder(QStringLiteral("report-pictures"));
    // A small real picture is drawn and saved, so that the import has a proper image file to work
    // on.
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(pictures + QStringLiteral("/p.jpg"), "JPG"));
    ImportImageFile(doc, pictures + QStringLiteral("/p.jpg"), true);
    // The 1 names the image just imported, the first one in this new job.
    doc.MatchImageToSubject(1, pictured);
    // Checks the premise: if the match had failed, Pat would be listed and the comparison below
    // would fail for a misleading reason.
    ASSERT_TRUE(doc.HasPhotographedImage(pictured));

    Walk<UnphotographedReport::CReport> byName(ptr, QString());
    // Within Room 2 Alpha comes before zeta, although zeta was created first. The cell between
    // name and tick box is the ID, empty because these subjects were given none.
    EXPECT_EQ(byName.Lines(true), (QStringList{"G ", "R Loose, Lou||[ ]", "G Room 10", "R Mid, Max||[ ]", "G Room 2",
                                               "R Alpha, Al||[ ]", "R zeta, Zoe||[ ]"}));
    // By teacher: Adams (Room 2) before Zed (Room 10), titled with the folders' names.
    Walk<UnphotographedReport::CReport> byTeacher(ptr, QStringLiteral("T"));
    const QStringList lines = byTeacher.Lines(true);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[2], QStringLiteral("G Room 2"));
    EXPECT_EQ(lines[5], QStringLiteral("G Room 10"));
    const std::vector<CReportGenerator::Column>& columns = byTeacher.GetColumns();
    ASSERT_EQ(columns.size(), 3u);
    EXPECT_EQ(columns[2].title, QStringLiteral("Checked"));
    EXPECT_EQ(columns[2].type, VT_BOOL);
    EXPECT_EQ(byTeacher.GetTitle(), doc.GetTitle() + QStringLiteral(" - Unphotographed Report"));
}

// In Room 2 the composite copies are Ann's 3 and 1 from her two sets and Bob's 1, so 5 are
// ordered. Bob's copy is unpaid, which leaves 4 paid. Cid ordered neither composites nor a group
// picture, so Room 10 has no row.
TEST_F(ReportJob, GroupCountSumsCompositeAndGroupCopiesOncePerSubject)
{
    const CObjectID ann = Subject(room2, "Ann", "A");
    const CObjectID bob = Subject(room2, "Bob", "B");
    const CObjectID cid = Subject(room10, "Cid", "C");
    PreOrder(ann, "/CS%V.3/GT", true);
    PreOrder(bob, "/CS%V", false);
    PreOrder(cid, "/P1");
    // Ann's pre-order in a second set counts with the first, not again for each pre-order.
    const CObjectID day2 = doc.AddPreOrderSet(QStringLiteral("Day 2"));
    // Entered directly, because PreOrder works on the default set alone.
    ASSERT_FALSE(doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("/CS%V"), CObjectID(), day2).IsEmpty());

    Walk<GroupCountReport::CTheReport> report(ptr, QString());
    // The two empty cells at the end of each row belong to the last two of the five columns; the
    // first of these is titled Extra.
    EXPECT_EQ(report.Lines(true),
              (QStringList{"G Composite Group", "R Room 2|5|4||", "G Traditional Group", "R Room 2|1|1||"}));
    const std::vector<CReportGenerator::Column>& columns = report.GetColumns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[3].title, QStringLiteral("Extra"));
    EXPECT_EQ(columns[1].type, VT_I4);
    // No extra text was set for this report, so none is handed on.
    EXPECT_TRUE(report.GetExtraText().isEmpty());
}

// Without a traditional group in any pre-order its heading is left out altogether. The unpaid
// order shows a paid count of 0, not a blank.
TEST_F(ReportJob, GroupCountWithCompositesOnlyHasOneGroup)
{
    PreOrder(Subject(room10, "Ann", "A"), "/CS%V.2");
    Walk<GroupCountReport::CTheReport> report(ptr, QString());
    EXPECT_EQ(report.Lines(true), (QStringList{"G Composite Group", "R Room 10|2|0||"}));
}

// Here the report is built on the pre-orders, not on orders: Cid has none and is not listed, so
// Room 10 gets no heading either.
TEST_F(ReportJob, CheckedDeliveredOfAJobFileListsPreOrderedSubjects)
{
    const CObjectID ann = Subject(room2, "Ann", "");
    const CObjectID bob = Subject(CObjectID(), "Bob", "B");
    Subject(room10, "Cid", "C");
    PreOrder(ann, "/P1", true);
    PreOrder(bob, "/P2");
    // Page breaks add no line to the walk: there are still two headings and two rows.
    GetReportSettings().SetPageBreak(ReportCheckedDelivered, true);
    Walk<FolderOrdersReport::CReportPreOrders> report(ptr, ReportCheckedDelivered, QString());
    const QStringList lines = report.Lines(true);
    ASSERT_EQ(lines.size(), 4) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("G "));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("R Bob, B|"))) << lines[1].toStdString();
    // The last three cells are paid, checked and delivered. Bob has not paid, so all three are
    // blank, while Ann's row below has the first one ticked.
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("|[ ]|[ ]|[ ]")));
    EXPECT_EQ(lines[2], QStringLiteral("G Room 2"));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("R Ann, |"))) << "the separator stands";
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("|[x]|[ ]|[ ]")));
    EXPECT_EQ(report.GetTitle(), doc.GetTitle() + QStringLiteral(" - Checked & Delivered Report"));
    EXPECT_EQ(report.GetColumns().size(), 5u);
}

// Ann's code holds two parts: the portrait pack with 2 copies and a composite with 1, both paid.
// Bob's group picture is unpaid, so his row reads 1 ordered and 0 paid.
TEST_F(ReportJob, OrderStatisticsOfAJobFileCountsPackagesPacksCompositesAndGroups)
{
    const CObjectID ann = Subject(room2, "Ann", "A");
    const CObjectID bob = Subject(room10, "Bob", "B");
    // Parts count their copies as they are.
    PreOrder(ann, "/PA%K%3.2/CS%V", true);
    PreOrder(bob, "/GT", false);
    Walk<OrderStatisticsReport::CReportPreOrders> report(ptr, QString());
    const QStringList lines = report.Lines(true);
    ASSERT_GE(lines.size(), 4) << lines.join('\n').toStdString();
    // The portrait pack is listed by its code's first field, priced as a loose print when known.
    const int pack = lines.indexOf(QStringLiteral("G Portrait Pack A"));
    ASSERT_GE(pack, 0) << lines.join('\n').toStdString();
    // Only the start of the row is compared, which leaves the value cells after the counts open.
    EXPECT_TRUE(lines[pack + 1].startsWith(QStringLiteral("R Room 2|2|2"))) << lines[pack + 1].toStdString();
    const int composites = lines.indexOf(QStringLiteral("G Composite Group"));
    ASSERT_GT(composites, pack);
    EXPECT_TRUE(lines[composites + 1].startsWith(QStringLiteral("R Room 2|1|1"))) << lines[composites + 1].toStdString();
    const int groups = lines.indexOf(QStringLiteral("G Traditional Group"));
    ASSERT_GT(groups, composites);
    EXPECT_TRUE(lines[groups + 1].startsWith(QStringLiteral("R Room 10|1|0")));
    // The database job's version of this report has two more cells per row, for paper and online
    // copies.
    EXPECT_EQ(report.GetColumns().size(), 5u);
    EXPECT_EQ(report.GetColumns()[0].title, QStringLiteral("Package/Folder"));
    EXPECT_EQ(report.GetTitle(), doc.GetTitle() + QStringLiteral(" - Order Statistics Report"));
}

TEST_F(ReportJob, OrderStatisticsValuesFollowTheJobsPrices)
{
    // Five cells match the report's columns: cell 0 is kept for the label, and FillCountRow is
    // told to start at cell 1 with ordered, paid and their two values.
    std::vector<Variant> values(5);
    ReportCounts counts;
    counts.ordered = 3;
    counts.paid = 2;
    // Currency counts in ten-thousandths, so 12500 is 1.25: three ordered copies give 3.7500 and
    // two paid ones 2.5000.
    OrderStatisticsReport::FillCountRow(values, 1, counts, COleCurrency(12500));
    EXPECT_EQ(reporttest::CellText(values[3]), QStringLiteral("3.7500"));
    EXPECT_EQ(reporttest::CellText(values[4]), QStringLiteral("2.5000"));
    std::vector<Variant> unpriced(5);
    // A null price differs from a price of zero: the value cells stay empty, while the counts are
    // still written.
    OrderStatisticsReport::FillCountRow(unpriced, 1, counts, COleCurrency(0, COleCurrency::null));
    EXPECT_EQ(unpriced[3].vt, VT_EMPTY) << "no price, no value";
    EXPECT_EQ(unpriced[4].vt, VT_EMPTY);
    EXPECT_EQ(reporttest::CellText(unpriced[1]), QStringLiteral("3"));
}

// A subject or family on the order is used as it is, even when the shoot object differs. A
// customer, or no object at all, gives way to the shoot object. No job is needed, as the function
// works from the record alone.
TEST(ReportOrderSource, APaperOrdersPreOrderObjectIsItsObjectElseTheObjectItWasShotFor)
{
    const CTypedObjectID subject(OT_SUBJECT, CObjectID("7")), family(OT_FAMILY, CObjectID("8"));
    const struct {
        const char* name;
        CTypedObjectID object;
        CTypedObjectID shoot;
        CTypedObjectID expected;
    } cases[] = {
        {"entered for a subject", subject, family, subject},
        {"entered for a family", family, CTypedObjectID(), family},
        {"a customer's pre-order", CTypedObjectID(OT_CUSTOMER, CObjectID("3")), subject, subject},
        {"no object", CTypedObjectID(), family, family},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COrderRecord order;
        order.Object = c.object;
        order.ShootObject = c.shoot;
        EXPECT_EQ(OrderPreOrderObject(order), c.expected);
    }
}
