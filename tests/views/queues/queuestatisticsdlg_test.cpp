// The queue statistics dialog on a job file: prints grouped by description and by price code,
// the "[none]" row of an empty group, pages of no copies, the held and printed counts, the
// selected queue or every queue, and the UTF-8 export.
#include "views/queues/queuestatisticsdlg.h"

#include "design/designs.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "design/cutmarks.h"
#include "design/designset.h"
#include "output/packs/packpage.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/filechoiceanswer.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "zorimage/engine.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

using namespace packtest;

namespace {

// Queues pages in a new job file, opens the statistics dialog on a queue and compares its rows,
// grid, unit texts or exported bytes with counts worked out by hand. The data runs from the
// layouts filed in SetUp, through page records that name a layout and a number of copies, to rows
// of group, total, unprinted and held. The grouping and queue choices outlive a dialog in options
// the whole program shares, so a function that resets them is handed to testenv here, before any
// test runs.
const testenv::GlobalReset queueStatisticsReset([] { ResetUnboundQueueStatisticsOptions(); });

class QueueStatistics : public ::testing::Test {
protected:
    // The engine classes and the design library are set up once for the suite. Each SetUp then
    // builds its own folder, job file and layouts on top.
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queuestatistics"));
        // The reset comes before the files path is set, so that it cannot undo that setting.
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Statistics.qwf"), 0, JobAttributes(), false));
        CDesigns* designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        // Both layouts are 6 x 4 inches and have the price code P1, so grouping by price code
        // joins what grouping by description keeps apart.
        for (const char* name : {"Plain", "Wallets"}) {
            const QString text = QString::fromLatin1(name);
            const QString path = m_folder + QLatin1Char('/') + text + QStringLiteral(".plt");
            SaveDesign(0, path, {Hole{}}, DesignSize{zorImage::Inches, 6, 4, 0}, {});
            // A layout is entered twice: its design goes into the layout set under the name that
            // page records use, and its description and price code go into the packs.
            FileDesign(designs->GetPackLayoutSet(), text, path);
            // Plain has no description: its group is "[none]".
            designs->GetPacks().AddLayout(CPacks::Layout{path, text, text == QLatin1String("Plain") ? QString() : text, text,
                                                         QStringLiteral("P1"), QStringLiteral("S-") + text, QString()});
        }
        const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R"));
        subject = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
        // Pages go to the queue the new job has selected. The second queue serves to tell
        // "selected queue" from "all queues".
        queue = doc.GetSelectedPackQueue();
        other = doc.AddPackQueue(QStringLiteral("Lab"), QString());
    }
    // Queues one pack page of the fixture's subject and returns the page's key, which a test needs
    // to mark the page held or printed. The copies are what the statistics add up: a page of 3
    // copies counts as 3.
    CObjectID Queue(const CObjectID& into, const char* layout, int copies)
    {
        CPackPageRecord page(CPackPageRecord::ObjectPack, into, CTypedObjectID(OT_SUBJECT, subject), CTypedKeyList(),
                             QList<CTypedObjectID>(), CTypedObjectID(), copies);
        page.Layout = QString::fromLatin1(layout);
        return doc.AddToQueue(page);
    }
    // Writes each row as "group total unprinted held" for one comparison of the whole table. An
    // empty group leaves just the blank in front, as in " 3 3 0".
    static QStringList Table(const CQueueStatisticsDlg& dialog)
    {
        QStringList rows;
        for (const QueueStatisticsRow& row : dialog.Rows())
            rows << QStringLiteral("%1 %2 %3 %4").arg(row.group).arg(row.total).arg(row.unprinted).arg(row.held);
        return rows;
    }

    QString m_folder;
    CTheDocument doc{2};
    CObjectID subject, queue, other;
};

} // namespace

TEST_F(QueueStatistics, PrintsAreCountedPerGroupAndExported)
{
    Queue(queue, "Plain", 3);
    const CObjectID held = Queue(queue, "Wallets", 2);
    doc.SetPackPageHeld(held, true);
    const CObjectID printed = Queue(queue, "Wallets", 1);
    doc.SetPackPagePrinted(printed, true);
    // No copies: not even a row.
    Queue(queue, "Plain", 0);
    Queue(other, "Wallets", 4);

    CQueueStatisticsDlg dialog(DocumentPtr(&doc), queue);
    EXPECT_EQ(dialog.GroupByButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_DESCRIPTION));
    EXPECT_EQ(dialog.QueuesButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_SELECTED_QUEUE));
    // Wallets: 2 held copies and 1 printed copy give a total of 3, with 2 unprinted and 2 held.
    // Plain keeps its 3 copies, as the page of no copies adds nothing, and the 4 copies in the
    // other queue are left out.
    EXPECT_EQ(Table(dialog), (QStringList{QStringLiteral(" 3 3 0"), QStringLiteral("Wallets 3 2 2")}));
    CGridCtrl* grid = dialog.Grid();
    ASSERT_EQ(grid->GetRowCount(), 3);
    // "[none]" is the grid's wording. The row itself has an empty group, and the export below
    // writes that as a pair of quotes.
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("[none]"));
    EXPECT_EQ(grid->GetItemText(2, 2), QStringLiteral("3"));

    const QString path = m_folder + QStringLiteral("/statistics.txt");
    ASSERT_TRUE(dialog.ExportTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A UTF-8 byte order mark, then one line per row with the group in quotes, bare numbers and CR
    // LF at the end. There is no heading line.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF\"\",3,3,0\r\n\"Wallets\",3,2,2\r\n"));

    // Price codes add up over layouts; all queues take the other queue's page too.
    dialog.GroupByButtons()->button(CQueueStatisticsDlg::IDC_PRICE_CODE)->click();
    // 3 + 3 = 6 in total, 3 + 2 = 5 unprinted and 0 + 2 = 2 held.
    EXPECT_EQ(Table(dialog), QStringList{QStringLiteral("P1 6 5 2")});
    dialog.QueuesButtons()->button(CQueueStatisticsDlg::IDC_ALL_QUEUES)->click();
    // The other queue's 4 copies are neither printed nor held, so total and unprinted grow by 4
    // and held stays at 2.
    EXPECT_EQ(Table(dialog), QStringList{QStringLiteral("P1 10 9 2")});

    // The choices are kept for the next opening, as options the program writes at exit: the
    // clicks write nothing to the profile.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Queue Statistics"), QStringLiteral("GroupBy"), 9), 9u);
    EXPECT_EQ(GetProfileInt(QStringLiteral("Queue Statistics"), QStringLiteral("All"), 9), 9u);
    // A second dialog takes up the choices made in the first one, which shows that they come from
    // the shared options and not from the profile.
    CQueueStatisticsDlg again(DocumentPtr(&doc), queue);
    EXPECT_EQ(again.GroupByButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_PRICE_CODE));
    EXPECT_EQ(again.QueuesButtons()->checkedId(), int(CQueueStatisticsDlg::IDC_ALL_QUEUES));
    EXPECT_EQ(Table(again), QStringList{QStringLiteral("P1 10 9 2")});
}

TEST_F(QueueStatistics, UnitsAreThePrintsCutFromEachPageSmallerSideFirst)
{
    // Plain (6 x 4 inches) is cut at 2 and 4 inches along its width: three 2 x 4 prints.
    CCutMarks& marks = doc.GetDesigns()->GetPackLayoutSet().GetCutMarks(QStringLiteral("Plain"));
    // With this direction the marks are measured along the 6 inch width, so the 4 inch side stays
    // whole.
    marks.direction = true;
    marks.units = zorImage::Inches;
    marks.marks = {CutMark{2, true, false}, CutMark{4, true, false}};
    Queue(queue, "Plain", 2);
    CPackPage page(DocumentPtr(&doc), doc.GetQueuePages(queue).first(), 0);
    const auto inches = CQueueStatisticsDlg::PageUnits(page, false);
    ASSERT_EQ(inches.size(), 1u);
    // Equal pieces are joined into one entry with their count: the strips 0-2, 2-4 and 4-6 give
    // one "2x4" with 3.
    EXPECT_EQ(inches[0], std::make_pair(QStringLiteral("2x4"), 3));
    const auto millimetres = CQueueStatisticsDlg::PageUnits(page, true);
    ASSERT_EQ(millimetres.size(), 1u);
    // 2 inches are 50.8 mm and 4 inches 101.6 mm, rounded to 51 and 102.
    EXPECT_EQ(millimetres[0], std::make_pair(QStringLiteral("51x102"), 3));

    CQueueStatisticsDlg dialog(DocumentPtr(&doc), queue);
    dialog.GroupByButtons()->button(CQueueStatisticsDlg::IDC_UNIT)->click();
    // Each of the 2 copies is cut into 3 prints, so the unit row counts 6 where the other
    // groupings would count 2.
    EXPECT_EQ(Table(dialog), QStringList{QStringLiteral("2x4 6 6 0")});
}

TEST_F(QueueStatistics, UnitTextsWriteInchesShortAndMillimetresRounded)
{
    // Plain (6 x 4 inches) cut once at 2.5 inches: a 2.5 x 4 and a 3.5 x 4 inch print.
    CCutMarks& marks = doc.GetDesigns()->GetPackLayoutSet().GetCutMarks(QStringLiteral("Plain"));
    marks.direction = true;
    marks.units = zorImage::Inches;
    marks.marks = {CutMark{2.5, true, false}};
    Queue(queue, "Plain", 3);
    CPackPage page(DocumentPtr(&doc), doc.GetQueuePages(queue).first(), 0);
    using Units = std::vector<std::pair<QString, int>>;
    // Pieces of different size stay separate entries: the first is 2.5 inches wide, and what is
    // left is 6 - 2.5 = 3.5.
    EXPECT_EQ(CQueueStatisticsDlg::PageUnits(page, false), (Units{{QStringLiteral("2.5x4"), 1}, {QStringLiteral("3.5x4"), 1}}));
    // 63.5 and 88.9 by 101.6 millimetres, each to the nearest whole one.
    EXPECT_EQ(CQueueStatisticsDlg::PageUnits(page, true), (Units{{QStringLiteral("64x102"), 1}, {QStringLiteral("89x102"), 1}}));
    CQueueStatisticsDlg dialog(DocumentPtr(&doc), queue);
    dialog.GroupByButtons()->button(CQueueStatisticsDlg::IDC_UNIT)->click();
    // 3 copies with one piece of each size give 3 prints in either row.
    EXPECT_EQ(Table(dialog), (QStringList{QStringLiteral("2.5x4 3 3 0"), QStringLiteral("3.5x4 3 3 0")}));
}

TEST_F(QueueStatistics, TheExportIsReadBackByACsvReaderWithQuotesAndFormulasKeptAsText)
{
    CDesigns* designs = doc.GetDesigns();
    const QString path = m_folder + QStringLiteral("/Plain.plt");
    // One description with quotes and a comma, which CSV has to escape, and four that begin with
    // =, @, - or +, which a spreadsheet would take for a formula.
    const std::pair<const char*, const char*> layouts[] = {{"Quoted", "Say \"cheese\", please"}, {"Formula", "=1+2"},
                                                           {"At", "@SUM(A1)"}, {"Minus", "-2+3 wallets"},
                                                           {"Plus", "+1 extra"}};
    for (const auto& layout : layouts) {
        // All five names are filed with the same design file, as nothing but the description
        // matters here.
        FileDesign(designs->GetPackLayoutSet(), QString::fromLatin1(layout.first), path);
        designs->GetPacks().AddLayout(CPacks::Layout{path, QString::fromLatin1(layout.first),
                                                     QString::fromUtf8(layout.second), QString::fromLatin1(layout.first),
                                                     QStringLiteral("P1"), QStringLiteral("S1"), QString()});
        Queue(queue, layout.first, 1);
    }
    CQueueStatisticsDlg dialog(DocumentPtr(&doc), queue);
    // Chosen by a click, so that the rows do not rest on the grouping the dialog opens with.
    dialog.GroupByButtons()->button(CQueueStatisticsDlg::IDC_DESCRIPTION)->click();
    const QString out = m_folder + QStringLiteral("/statistics.csv");
    ASSERT_TRUE(dialog.ExportTo(out));
    QProcess python;
    // Python's csv module reads the file independently of the code that wrote it. The script first
    // checks the raw bytes for the byte order mark and for a CR before every LF, then prints each
    // row with its fields joined by "|".
    python.start(testenv::Python(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "raw=open(sys.argv[1],'rb').read()\n"
                                 "assert raw.startswith(b'\\xef\\xbb\\xbf'), 'BOM'\n"
                                 "assert raw.count(b'\\r\\n')==raw.count(b'\\n'), 'CRLF'\n"
                                 "for row in csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')): print('|'.join(row))\n"),
                  out});
    // Waits at most 30 seconds. A Python that could not be started fails here too.
    ASSERT_TRUE(python.waitForFinished(30000));
    // A failed assert in the script ends it with a code other than 0, and its error text is then
    // shown.
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList rows = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The four formula-like descriptions come back with an apostrophe in front, which makes them
    // text, while the quoted one comes back unchanged. The rows are in character order of the
    // descriptions (+, -, =, @, S), not in the order they were added.
    EXPECT_EQ(rows, (QStringList{QStringLiteral("'+1 extra|1|1|0"), QStringLiteral("'-2+3 wallets|1|1|0"),
                                 QStringLiteral("'=1+2|1|1|0"), QStringLiteral("'@SUM(A1)|1|1|0"),
                                 QStringLiteral("Say \"cheese\", please|1|1|0")}));
    EXPECT_FALSE(dialog.ExportTo(m_folder + QStringLiteral("/missing/statistics.csv"))) << "a folder that is not there";
    // On Linux this device can be opened, but each write to it fails for lack of space. It covers
    // an export that breaks after the file was opened, and is passed over where there is no such
    // device.
    if (QFile::exists(QStringLiteral("/dev/full"))) {
        EXPECT_FALSE(dialog.ExportTo(QStringLiteral("/dev/full"))) << "a write that fails";
    }
}

TEST_F(QueueStatistics, ExportAsksForTheFileRemembersItsFolderAndReportsAFileThatCannotBeWritten)
{
    Queue(queue, "Wallets", 2);
    CQueueStatisticsDlg dialog(DocumentPtr(&doc), queue);
    // Takes the place of the file dialog: it counts the asks, keeps what was asked for and returns
    // the answer set on it. No answer is set yet, so the first export is a cancelled one.
    testenv::FileChoiceAnswer ui;
    ScopedUserInterface scoped(&ui);
    QStringList reported;
    ScopedMessageBoxResponder responder([&reported](const QString&, const QString& text, UINT) {
        reported << text;
        return IDOK;
    });
    // The program's options, as the program binds them.
    int groupBy = 0;
    bool all = false;
    QString exportPath = m_folder + QLatin1Char('/');
    // The options are bound by pointer to these locals, so the dialog's changes can be read
    // straight from them. Binding after the dialog was made still works, as the folder is looked
    // up when the export asks.
    BindQueueStatisticsOptions(QueueStatisticsOptions{&groupBy, &all, &exportPath});
    // Unbinds on every way out, a failed ASSERT included. It is declared after the three locals,
    // so it is destroyed before them and the program keeps no pointer to a dead variable.
    struct Unbind {
        ~Unbind() { BindQueueStatisticsOptions(QueueStatisticsOptions()); }
    } unbind;

    // Cancel writes nothing and keeps the folder.
    dialog.OnExport();
    ASSERT_EQ(ui.asks, 1);
    EXPECT_EQ(ui.asked.mode, FileChoiceMode::Save);
    EXPECT_EQ(ui.asked.title, QStringLiteral("Text file to export queue statistics"));
    EXPECT_EQ(ui.asked.defaultSuffix, QStringLiteral("txt"));
    EXPECT_EQ(ui.asked.nameFilters, (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")}));
    // The file choice starts in the folder held by the bound export path.
    EXPECT_EQ(ui.asked.folder, m_folder + QLatin1Char('/'));
    EXPECT_TRUE(reported.isEmpty());

    const QString sub = testenv::NewFolder(QStringLiteral("queuestatistics-out"));
    ui.answer = sub + QStringLiteral("/counts.txt");
    dialog.OnExport();
    QFile file(ui.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF\"Wallets\",2,2,0\r\n"));
    EXPECT_EQ(exportPath, sub + QLatin1Char('/')) << "the folder with its separator";
    EXPECT_TRUE(GetProfileString(QStringLiteral("Queue Statistics"), QStringLiteral("ExportPath")).isEmpty())
        << "the program writes its options at exit";
    EXPECT_TRUE(reported.isEmpty());

    // A file that cannot be opened is reported with its path.
    ui.answer = sub + QStringLiteral("/missing/counts.txt");
    dialog.OnExport();
    // One message in the whole test: neither the cancelled export nor the successful one reported
    // anything.
    ASSERT_EQ(reported.size(), 1);
    EXPECT_TRUE(reported[0].contains(QStringLiteral("counts.txt"))) << reported[0].toStdString();
}
