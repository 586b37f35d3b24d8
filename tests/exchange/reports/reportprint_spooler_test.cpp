// Reports printed on the private spooler's printer: pages, breaks, continued group titles, notes,
// totals, the extra text and the sizes texts shrink to, as the pages took them (the printer gets
// text as outlines, so the page counts and sizes are read back with pdfinfo); the report commands
// end to end.
#include "document/thedocument.h"
#include "exchange/reports/reportcommands.h"
#include "exchange/reports/reportgenerator.h"
#include "exchange/reports/reportorderdlg.h"
#include "exchange/reports/reportsettings.h"
#include "model/detailsfields.h"
#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "output/printing/printersettings.h"
#include "platform/com/errorinfo.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/output/printing/testspooler.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// One group of the table. Each entry of rows must hold a value for every column, because GetRow
// indexes it by column number without a check of its own.
struct Group {
    QString title;
    std::vector<std::vector<Variant>> rows;
    // Matched to rows by index. The list may be shorter than rows: GetRow gives an empty note for
    // a row past its end, so only groups that test notes fill it.
    std::vector<QString> notes;
};

// A report over a fixed table: a text, a number, a currency and a date column.
class TableReport : public CReportGenerator {
public:
    // The five flags go to the generator in this order, and the tests pass them as bare booleans.
    // Only grouped is kept here too, because NextRow has to know whether NextGroup moves the group
    // cursor.
    TableReport(bool grouped, bool pageBreak, bool notes, bool groupTotals, bool grandTotals)
        : CReportGenerator(grouped, pageBreak, notes, groupTotals, grandTotals), m_grouped(grouped)
    {
        // The tests look this title up word for word, so a change here has to be made in their
        // Find and Count calls as well.
        SetTitle(QStringLiteral("Job 12 - Table Report"));
        // The second argument is the column's weight, so Name takes four times the share of Count.
        // The third is the type its values print as: a value that cannot become that type, such as
        // a text in the date column, makes Print throw.
        AddColumn(QStringLiteral("Name"), 4, VT_BSTR);
        AddColumn(QStringLiteral("Count"), 1, VT_I4);
        AddColumn(QStringLiteral("Value"), 2, VT_CY);
        AddColumn(QStringLiteral("Date"), 2, VT_DATE);
    }

    // One text as OnTextPrinted reported it. The rectangle is relative to the page, so compare
    // tops only between texts of the same page.
    struct Printed {
        int page;
        QString text;
        RECT rect;
        UINT format;
        int points;
    };

    // Filled by the test before Print, which reads it through the overrides below.
    std::vector<Group> groups;
    // Counts rows from 1 across all groups. The default -1 is never reached, since m_rowsGiven is
    // already 1 at its first comparison.
    int failAtRow = -1;
    std::vector<Printed> printed;

    // The first text printed that equals text (on that page when one is given); null when none.
    const Printed* Find(const QString& text, int page = 0) const
    {
        // The entries stand in the order they were printed, so a text repeated on every page is
        // found on the earliest one unless a page is given. The pointer goes into printed and
        // holds only until the next text is recorded.
        for (const Printed& p : printed)
            if (p.text == text && (page == 0 || p.page == page))
                return &p;
        return nullptr;
    }
    int Count(const QString& text) const
    {
        // Counts whole texts over all pages, so "Alpha" does not count "Alpha (Continued)". For a
        // title or heading the result equals the number of pages that carry it.
        int count = 0;
        for (const Printed& p : printed)
            count += p.text == text ? 1 : 0;
        return count;
    }
    bool Contains(const QString& fragment) const
    {
        // Matches part of a text, so an amount can be found by its digits whatever currency sign
        // stands beside them.
        for (const Printed& p : printed)
            if (p.text.contains(fragment))
                return true;
        return false;
    }

protected:
    // Called by the generator for the texts it prints. Keeping a copy of each lets a test check
    // position, alignment and font size, which the finished PDF would not give up as text.
    void OnTextPrinted(int page, const QString& text, const RECT& rect, UINT format, int points) override
    {
        printed.push_back({page, text, rect, format, points});
    }
    // The cursor starts at -1, so the first call enters group 0 and an empty list ends the report
    // at once. Each call moves on, whether or not the previous group's rows were read.
    bool NextGroup() override { return ++m_group < int(groups.size()); }
    bool GetGroupTitle(QString& title) override
    {
        title = groups[m_group].title;
        // Sets the row cursor before the first row of the group just entered. The title must
        // therefore be asked for once per group and before its rows: a second request halfway
        // would start the rows again.
        m_row = -1;
        return true;
    }
    bool NextRow() override
    {
        // An ungrouped report has no NextGroup or GetGroupTitle to place the cursor, so the first
        // request for a row enters group 0 here.
        if (!m_grouped && m_group < 0)
            m_group = 0;
        // Only looks ahead and moves nothing, so it can be asked repeatedly; GetRow does the step.
        // With 90 rows, m_row is 89 after the last one, and 90 < 90 ends the group. The first test
        // covers an empty list of groups.
        return m_group < int(groups.size()) && m_row + 1 < int(groups[m_group].rows.size());
    }
    bool GetRow(std::vector<Variant>& values, QString& note) override
    {
        // Moves onto the row that NextRow announced, so a call without a true answer from NextRow
        // would read past the rows.
        ++m_row;
        // The count goes up before the comparison: with failAtRow 3, two rows are delivered and
        // the third is refused with values and note untouched.
        if (++m_rowsGiven == failAtRow)
            return false;
        const Group& group = groups[m_group];
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = group.rows[m_row][i];
        note = m_row < int(group.notes.size()) ? group.notes[m_row] : QString();
        return true;
    }

private:
    // A copy of the flag given to the base class, read in NextRow.
    bool m_grouped;
    // Nothing sets this cursor back to -1, so a TableReport serves for one Print; the tests make a
    // new one for each document.
    int m_group = -1;
    int m_row = -1;
    int m_rowsGiven = 0;
};

// The direction of the longest run of ink on the first page: the rules are the longest lines.
Qt::Orientation RuleDirection(const QString& pdf, const QString& folder)
{
    // pdftoppm appends .png to this stem. A later call with the same folder overwrites the
    // picture, which is fine because it is read before the function returns.
    const QString stem = folder + QStringLiteral("/rule");
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, stem});
    const QImage page(stem + QStringLiteral(".png"));
    int longestRow = 0, longestColumn = 0;
    // For each x, the length of the ink run that ends at the current row. Carrying it from row to
    // row lets one pass over the picture measure horizontal and vertical runs together.
    std::vector<int> columns(page.width(), 0);
    for (int y = 0; y < page.height(); ++y) {
        int run = 0;
        for (int x = 0; x < page.width(); ++x) {
            // Counts as ink anything darker than mid grey, so thin lines blurred by the low
            // resolution count only where they stay dark enough.
            const bool ink = qGray(page.pixel(x, y)) < 128;
            run = ink ? run + 1 : 0;
            longestRow = std::max(longestRow, run);
            columns[x] = ink ? columns[x] + 1 : 0;
            longestColumn = std::max(longestColumn, columns[x]);
        }
    }
    // The longer run decides; equal lengths come out as vertical.
    return longestRow > longestColumn ? Qt::Horizontal : Qt::Vertical;
}

// VT_CY holds an integer count of ten-thousandths, so scaled 2500 is 0.25 and 10000 is one whole
// unit.
Variant Money(LONGLONG scaled)
{
    Variant value;
    value.vt = VT_CY;
    value.cyVal.int64 = scaled;
    return value;
}

// Rows are named from 1, as in "Alpha row 1", and their counts run up from firstCount: two rows
// from 100 hold 100 and 101. Every row is worth 0.25 and has an empty date, so the expected totals
// are easy to work out by hand.
Group MakeGroup(const QString& title, int rows, int firstCount)
{
    Group group;
    group.title = title;
    for (int i = 0; i < rows; ++i)
        group.rows.push_back({Variant(QStringLiteral("%1 row %2").arg(title).arg(i + 1)), Variant(LONG(firstCount + i)),
                              Money(2500), Variant()});
    return group;
}

// Gives each test its own temporary folder, which goes away with the fixture, so files of one test
// cannot be mistaken for those of another.
class ReportPrint : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test prints to a path in a
    // folder that was not created.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Pdf(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ReportPrint, NoRowsAndNoGrandTotalsEndADocumentWithoutAPage)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport report(false, false, false, false, false);
    // An empty report counts as success: Print returns true although no page was started.
    EXPECT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Empty"), Pdf("empty.pdf")));
    EXPECT_EQ(report.GetPageCount(), 0);
}

TEST_F(ReportPrint, GrandTotalsWithoutRowsPrintOnePageWithHeadingsAndExtraLines)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport report(false, false, false, false, true);
    // Tabs separate the extra lines. A line in quotes may hold commas, and a doubled quote inside
    // it stands for one, so the second entry comes out as Quoted, "line".
    report.SetExtraText(QStringLiteral("First line\t\"Quoted, \"\"line\"\"\"\tThird line"));
    const QString pdf = Pdf("totals.pdf");
    ASSERT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Totals"), pdf));
    EXPECT_EQ(report.GetPageCount(), 1);
    EXPECT_EQ(spooler::PdfPageSizes(pdf).size(), 1u);
    const char* lines[] = {"Job 12 - Table Report", "First line", "Quoted, \"line\"", "Third line", "Name", "Count"};
    // Starts above any position on the page, so the first text passes. The comparison in the loop
    // allows equal tops because Name and Count share the heading line.
    LONG top = -1;
    for (const char* expected : lines) {
        SCOPED_TRACE(expected);
        const TableReport::Printed* p = report.Find(QString::fromUtf8(expected));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->page, 1);
        EXPECT_GE(p->rect.top, top) << "title, extra lines and headings run down the page";
        top = p->rect.top;
    }
    EXPECT_EQ(report.Find(QStringLiteral("Job 12 - Table Report"))->points, 13);
    EXPECT_TRUE(report.Find(QStringLiteral("Count"))->format & DT_RIGHT) << "number headings align right";
    // DT_LEFT is 0 and cannot be tested as a bit, so left alignment shows only in the absence of
    // the other two.
    EXPECT_FALSE(report.Find(QStringLiteral("Date"))->format & (DT_RIGHT | DT_CENTER));
    // The empty totals print no cell: only the page's texts are there.
    EXPECT_EQ(report.printed.size(), 8u);
}

TEST_F(ReportPrint, ALongGroupContinuesOnTheNextPageAndTotalsAddUp)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport report(true, false, false, true, true);
    // Ninety rows are more than a page takes, which forces the group to continue. Its counts run
    // from 1 to 90.
    report.groups.push_back(MakeGroup(QStringLiteral("Alpha"), 90, 1));
    report.groups.push_back(MakeGroup(QStringLiteral("Beta"), 2, 100));
    // A dash in a number column prints as it stands and adds nothing.
    report.groups[1].rows.push_back({Variant(QStringLiteral("Beta dash")), Variant(QStringLiteral("-")), Variant(), Variant()});
    const QString pdf = Pdf("groups.pdf");
    ASSERT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Groups"), pdf));
    EXPECT_GE(report.GetPageCount(), 2);
    // The generator's own count is checked against the pages in the file, so a page counted but
    // not printed, or the reverse, shows up.
    EXPECT_EQ(int(spooler::PdfPageSizes(pdf).size()), report.GetPageCount());
    EXPECT_EQ(report.Count(QStringLiteral("Job 12 - Table Report")), report.GetPageCount()) << "a title on every page";
    EXPECT_EQ(report.Count(QStringLiteral("Count")), report.GetPageCount()) << "headings on every page";
    const TableReport::Printed* continued = report.Find(QStringLiteral("Alpha (Continued)"));
    ASSERT_NE(continued, nullptr);
    EXPECT_EQ(continued->page, 2);
    EXPECT_EQ(continued->points, 11);
    EXPECT_EQ(report.Find(QStringLiteral("Alpha"))->page, 1);
    // Beta starts and ends on one page, so no continued title may appear for it.
    EXPECT_EQ(report.Count(QStringLiteral("Beta (Continued)")), 0);
    EXPECT_NE(report.Find(QStringLiteral("-")), nullptr);
    // 1 + ... + 90 = 4095 for Alpha, 100 + 101 for Beta, 4296 in all.
    for (const char* total : {"4095", "201", "4296"}) {
        SCOPED_TRACE(total);
        const TableReport::Printed* p = report.Find(QString::fromLatin1(total));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->format & DT_RIGHT);
    }
    // 90 × 0.25 and 92 × 0.25 in currency.
    EXPECT_TRUE(report.Contains(QStringLiteral("22.50")));
    // The dash row of Beta has an empty value and adds nothing, which leaves 92 paying rows.
    EXPECT_TRUE(report.Contains(QStringLiteral("23.00")));
    // The grand total comes after the last group's own total, so it stands lower on the same page.
    EXPECT_GT(report.Find(QStringLiteral("4296"))->rect.top, report.Find(QStringLiteral("201"))->rect.top);
}

TEST_F(ReportPrint, PageBreakPerGroupStartsEveryGroupOnItsOwnPageAndNotesFollowTheirRow)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport report(true, true, true, false, false);
    for (const char* title : {"One", "Two", "Three"})
        report.groups.push_back(MakeGroup(QString::fromLatin1(title), 2, 1));
    // The empty first entry leaves row 1 without a note and puts the text on row 2; the position
    // in the list is what ties a note to its row.
    report.groups[1].notes = {QString(), QStringLiteral("Deliver to the office")};
    const QString pdf = Pdf("breaks.pdf");
    ASSERT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Breaks"), pdf));
    EXPECT_EQ(report.GetPageCount(), 3);
    EXPECT_EQ(spooler::PdfPageSizes(pdf).size(), 3u);
    EXPECT_EQ(report.Find(QStringLiteral("One"))->page, 1) << "the first group too starts a page";
    EXPECT_EQ(report.Find(QStringLiteral("Two"))->page, 2);
    EXPECT_EQ(report.Find(QStringLiteral("Three"))->page, 3);
    // The generator puts the star and the blank in front of the note, so the bare text would not
    // be found.
    const TableReport::Printed* note = report.Find(QStringLiteral("* Deliver to the office"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->page, 2);
    // A note starts at the left edge of the page, not in a column.
    EXPECT_EQ(note->rect.left, 0);
    EXPECT_GT(note->rect.top, report.Find(QStringLiteral("Two row 2"))->rect.top);
}

TEST_F(ReportPrint, TextsShrinkByHalfPointsToFitTheirColumnDownToSixPoints)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport report(false, false, false, false, false);
    Group group;
    const QString wide = QStringLiteral("A name somewhat longer than its column can hold");
    // Three times the text that already needs shrinking, so that even the smallest size cannot fit
    // it.
    const QString wider = wide + wide + wide;
    for (const QString& name : {QStringLiteral("Short"), wide, wider})
        group.rows.push_back({Variant(name), Variant(), Variant(), Variant()});
    report.groups.push_back(group);
    ASSERT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Shrink"), Pdf("shrink.pdf")));
    EXPECT_EQ(report.Find(QStringLiteral("Short"))->points, 10);
    // The exact size depends on the font's widths, so only its bounds are checked: smaller than
    // the normal 10 points, yet not down at the floor of 6.
    const int middle = report.Find(wide)->points;
    EXPECT_GT(middle, 6);
    EXPECT_LT(middle, 10);
    EXPECT_EQ(report.Find(wider)->points, 6) << "still too wide, it prints at 6 pt past the edge";
}

TEST_F(ReportPrint, ALandscapeSettingsBlockPrintsWidePages)
{
    REQUIRE_TEST_SPOOLER(queue);
    DevMode mode = DefaultDevMode(queue.printer);
    // A DEVMODE member counts only when its bit in dmFields is set, so flag and value are set
    // together.
    mode.dmFields |= DM_ORIENTATION;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    std::unique_ptr<QPrinter> device = CreatePrinterFor(queue.printer, mode);
    ASSERT_TRUE(device);
    PrinterSelection printer(queue.printer);
    // The selection carries the settings as a serialized block. The landscape choice reaches Print
    // through that block alone, since the printer name says nothing about it.
    printer.SetDevMode(SerializePrinterSettings(*device));
    TableReport report(false, false, false, false, true);
    const QString pdf = Pdf("wide.pdf");
    ASSERT_TRUE(report.Print(printer, QStringLiteral("Wide"), pdf));
    const std::vector<QSizeF> pages = spooler::PdfPageSizes(pdf);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_GT(pages[0].width(), pages[0].height());
    const RECT title = report.Find(QStringLiteral("Job 12 - Table Report"))->rect;
    EXPECT_GT(title.right - title.left, title.bottom) << "the printable width is the wide side";
}

TEST_F(ReportPrint, GroupTotalsNearTheBottomMoveToTheNextPage)
{
    REQUIRE_TEST_SPOOLER(queue);
    // Grow one group row by row until its last row is the last on page 1: its totals then go on
    // page 2, under the headings, with no continued title.
    bool moved = false;
    // How many rows fill a page depends on font and paper, so the right count is searched for.
    // Steps of one cannot jump over the single case where the last row still fits and the totals
    // do not.
    for (int rows = 30; rows <= 120 && !moved; ++rows) {
        TableReport report(true, false, false, true, false);
        report.groups.push_back(MakeGroup(QStringLiteral("Solo"), rows, 1));
        ASSERT_TRUE(report.Print(PrinterSelection(queue.printer), QStringLiteral("Bottom"), Pdf("bottom.pdf")));
        const TableReport::Printed* last = report.Find(QStringLiteral("Solo row %1").arg(rows));
        // The sum of 1 to rows, 465 for 30 rows. It is larger than any single count in the group,
        // so Find cannot hit a row's cell instead.
        const TableReport::Printed* total = report.Find(QString::number(rows * (rows + 1) / 2));
        ASSERT_TRUE(last && total);
        if (last->page == 1 && total->page == 2) {
            moved = true;
            EXPECT_EQ(report.GetPageCount(), 2);
            EXPECT_EQ(report.Count(QStringLiteral("Solo (Continued)")), 0);
            // The page has to be given here, because the heading also stands on page 1 and Find
            // would return that one.
            EXPECT_GT(total->rect.top, report.Find(QStringLiteral("Count"), 2)->rect.top);
        }
    }
    // Without this check the test would pass without having tested anything if no row count in the
    // range hit the case.
    EXPECT_TRUE(moved);
}

TEST_F(ReportPrint, ARowThatFailsAbortsAndABadValueRaisesItsError)
{
    REQUIRE_TEST_SPOOLER(queue);
    TableReport failing(false, false, false, false, true);
    failing.groups.push_back(MakeGroup(QStringLiteral("Rows"), 5, 1));
    // Rows 1 and 2 are delivered before the third is refused, so the failure comes when printing
    // is under way. Print reports it by returning false, not by throwing.
    failing.failAtRow = 3;
    EXPECT_FALSE(failing.Print(PrinterSelection(queue.printer), QStringLiteral("Fails"), Pdf("fails.pdf")));
    EXPECT_FALSE(QFile::exists(Pdf("fails.pdf"))) << "an aborted document leaves no file";

    TableReport bad(false, false, false, false, false);
    bad.groups.push_back(MakeGroup(QStringLiteral("Rows"), 1, 1));
    // Index 3 is the date column. The text cannot be converted to VT_DATE, and that error leaves
    // Print as a ComError.
    bad.groups[0].rows[0][3] = Variant(QStringLiteral("not a date"));
    EXPECT_THROW(bad.Print(PrinterSelection(queue.printer), QStringLiteral("Bad"), Pdf("bad.pdf")), ComError);
    EXPECT_FALSE(QFile::exists(Pdf("bad.pdf"))) << "the pages begun are withdrawn, not printed";
}

// The command runs the dialog, prints in the report's orientation and leaves the stored printer
// as it was.
TEST(ReportCommands, UnphotographedAndCommentsPrintOnTheChosenPrinterInTheirOrientation)
{
    REQUIRE_TEST_SPOOLER(queue);
    // The settings are one object shared by the whole process, so values left by an earlier test
    // are dropped first.
    GetReportSettings() = CReportSettings();
    // The dialog then offers the test printer alone, whatever the machine has installed. The
    // function refers to the local queue, so it has to be taken out again before this test
    // returns.
    CReportOrderDlg::SetPrinterLister([&] { return QStringList{queue.printer}; });
    CTheDocument doc(2);
    // The title becomes part of the spooled file names, so a unique one tells this test's jobs
    // from all others in the queue.
    const QString title = spooler::UniqueTitle(QStringLiteral("ReportJob"));
    const QString path = jobfiletest::PrepareJobFileFolder() + QLatin1Char('/') + title + QStringLiteral(".qwf");
    QFile::remove(path);
    ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    CDetailsFields subjects;
    CDetailsField last;
    last.id = CObjectID("L");
    last.name = QStringLiteral("Lastname");
    subjects.Add(last);
    doc.SetItemDetailFields(subjects);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
    CDetailsValues values;
    // The value is tied to its field by the id "L", the same one the Lastname field was given
    // above.
    values.SetValue(CObjectID("L"), Variant(QStringLiteral("Quimby")));
    const CObjectID subject = doc.CreateSubject(room, QStringLiteral("Quimby"), values, QString());
    doc.SetSubjectHomeFolder(subject, room);
    // The subject is left without an image and its pre-order gets a comment: the data that the two
    // reports below are about.
    doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("/P1"), CObjectID(), CObjectID());
    doc.SetPreOrderComment(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("Needs a retake"), CObjectID());

    QStringList messages;
    // Answers OK at once, so that a message cannot block the run, and keeps the text so that the
    // test can demand there was none.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    });
    QTemporaryDir dir;
    int accepted = 0;
    auto acceptDialog = [&] {
        // The command does not return while its dialog is open, so the click is queued beforehand.
        // The timer fires in the dialog's own event loop, when the dialog is among the top-level
        // widgets.
        QTimer::singleShot(0, [&] {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (auto* dialog = qobject_cast<CReportOrderDlg*>(widget)) {
                    ++accepted;
                    dialog->PrinterList()->setCurrentIndex(0);
                    dialog->OkButton()->click();
                }
            }
        });
    };
    acceptDialog();
    OnReportUnphotographed(DocumentPtr(&doc), nullptr);
    acceptDialog();
    OnReportCommentsUnpaid(DocumentPtr(&doc), nullptr);
    // One acceptance for each command shows that both dialogs really came up and were found.
    EXPECT_EQ(accepted, 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(' ').toStdString();
    EXPECT_EQ(GetReportSettings().Printer().Name(), queue.printer);
    EXPECT_FALSE(GetReportSettings().Printer().HasDevMode()) << "the orientation went to a copy";

    // The spooler names each file after its document, the job title first, oldest first.
    const QStringList jobs = spooler::WaitForJobs(queue, title, 2);
    ASSERT_EQ(jobs.size(), 2);
    EXPECT_TRUE(jobs[0].contains(QStringLiteral("Unphotographed_Report"))) << jobs[0].toStdString();
    EXPECT_TRUE(jobs[1].contains(QStringLiteral("Comments___Unpaid_Report"))) << jobs[1].toStdString();
    // The spooler fits every page onto its upright paper, turning a landscape page: the rule
    // under the headings runs across an upright page and along a turned one.
    EXPECT_EQ(RuleDirection(jobs[0], dir.path()), Qt::Horizontal);
    EXPECT_EQ(RuleDirection(jobs[1], dir.path()), Qt::Vertical);
    EXPECT_EQ(spooler::PdfPageSizes(jobs[0]).size(), 1u);
    EXPECT_EQ(spooler::PdfPageSizes(jobs[1]).size(), 1u);

    // Clears the lister that refers to the local queue and puts the shared settings back, so that
    // later tests start from the defaults.
    CReportOrderDlg::SetPrinterLister(nullptr);
    GetReportSettings() = CReportSettings();
    doc.CloseDocument();
}
