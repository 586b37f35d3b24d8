// The sheet "Print" dialog and the item sheets print command over a job file whose back end lists
// three item sheets: the grid of sheets and pages, what OK hands on and stores, and runs from the
// dialog into PDF files read back with pdfinfo.
#include "views/files/foldersheetsselectdlg.h"
#include "views/printing/printcommands.h"
#include "views/printing/printingdlg.h"
#include "views/printing/printsheetdlg.h"

#include "core/myexception.h"
#include "output/printing/printprogress.h"
#include "platform/ui/messagebox.h"

#include "tests/views/printing/pdffiles.h"
#include "tests/views/printing/printjob.h"
#include "tests/views/printing/sheetjob.h"
#include "views/controls/gridctrl.h"
#include "model/objectssort.h"
#include "model/sheetdesign.h"
#include "model/sheetsettings.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTreeWidget>
#include <map>

using printjob::PdfFiles;
using printjob::PdfPages;
using printjob::PrintJob;
using namespace sheetjob;

namespace {

// A fixture over three sheets whose plans sit in one map. The back end lists the ids from that map
// and the pages maker builds each sheet's pages from it, so the dialog and the print run both work
// from the same plans. The maker also notes every id it is asked for, which lets a test see which
// sheets were built and in what order.
class SheetPrinting : public PrintJob {
protected:
    void SetUp() override
    {
        // Sheet ids in key order differ from the order of their descriptions.
        sheets = {{CObjectID(QStringLiteral("1")), SheetPlan{QStringLiteral("zebra class"), 2, 1, {}}},
                  {CObjectID(QStringLiteral("2")), SheetPlan{QStringLiteral("Apple class"), 3, 2, {2}}},
                  {CObjectID(QStringLiteral("3")), SheetPlan{QStringLiteral("mango class"), 1, 1, {}}}};
        // The back end keeps a plain pointer to the map, not a copy, so the map has to stay in
        // place for as long as the back end is in use. That is why it is a member of the fixture.
        doc.InstallBackEnd(std::make_shared<SheetsJobFile>(&doc, &sheets));
        PrintJob::SetUp();
        entry = Queue(1);
        // The maker captures the fixture and reads entry when it is called, so all pages of all
        // sheets show the same queue page. An id that is not in the map makes at() throw
        // std::out_of_range.
        SetItemSheetPagesMaker([this](const DocumentPtr& document, const CObjectID& sheet) {
            made.push_back(sheet);
            return std::make_unique<SheetPages>(document, entry, sheets.at(sheet));
        });
    }
    void TearDown() override
    {
        // The installed maker holds a pointer to this fixture, so it must be gone before the
        // fixture is destroyed.
        SetItemSheetPagesMaker(nullptr);
        PrintJob::TearDown();
    }
    // The grid row whose print text is the text.
    static int RowOf(CPrintSheetDlg& dialog, const QString& text)
    {
        // Row 0 holds the headings, so the search starts at 1. Page rows carry a "- " prefix and
        // the match is exact, so a sheet's description finds the sheet row and not one of its
        // pages. The result is -1 when no row has the text.
        CGridCtrl* grid = dialog.Grid();
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, CPrintSheetDlg::ColPrint) == text)
                return row;
        return -1;
    }
    // Calls the grid's cell handler directly, without a mouse event, so the row and column decide
    // what is hit and not a position on the screen.
    static void Click(CPrintSheetDlg& dialog, int row, int col) { dialog.Grid()->OnEditCell(row, col, GVC_CLICK); }
    // The grid takes clicks on the cells it shows.
    static void Show(CPrintSheetDlg& dialog)
    {
        dialog.show();
        QApplication::processEvents();
    }

    std::map<CObjectID, SheetPlan> sheets;
    CObjectID entry;
    // Ids in the order the maker was asked for them. Filling the dialog's grid adds to it as well
    // as printing, so a test that looks only at the run clears it first.
    CObjectIDList made;
};

} // namespace

TEST_F(SheetPrinting, TheDialogNamesItsFileFieldsAndTabsThroughThem)
{
    CPrintSheetDlg dialog{DocumentPtr(&doc)};
    // The labels, their buddies' tab order and the path field are gathered by a shared helper, so
    // this dialog is held to the same field layout as the helper describes.
    const printjob::FileFields fields = printjob::FileFieldsOf(&dialog);
    EXPECT_TRUE(fields.inTabOrder);
    EXPECT_EQ(fields.pathLabel, QStringLiteral("&Path:"));
    // "&n" belongs to Select None here.
    EXPECT_EQ(fields.nextNumberLabel, QStringLiteral("Next se&quential number:"));
    EXPECT_EQ(dialog.findChild<QWidget*>(QStringLiteral("path"))->property("controlId").toInt(), int(CPrintSheetDlg::IDC_PATH));
}

TEST_F(SheetPrinting, TheGridListsTheSheetsByDescriptionWithTheirHiddenPages)
{
    CPrintSheetDlg dialog{DocumentPtr(&doc)};
    ASSERT_TRUE(dialog.IsInitialised());
    Show(dialog);
    CGridCtrl* grid = dialog.Grid();
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Sheets (select to print)"));
    EXPECT_EQ(grid->GetItemText(0, 2), QStringLiteral("Copies"));
    // The map runs zebra, Apple, mango by id, so a grid that followed key order would fail here.
    // With the heading in row 0, Apple takes row 1 and its pages rows 2 to 4, mango rows 5 and 6,
    // zebra rows 7 to 9. Page numbers count from 1 because SheetPage adds 1 to its zero-based
    // index.
    const QStringList expected{QStringLiteral("Apple class"), QStringLiteral("- Apple class page 1"),
                               QStringLiteral("- Apple class page 2"), QStringLiteral("- Apple class page 3"),
                               QStringLiteral("mango class"), QStringLiteral("- mango class page 1"),
                               QStringLiteral("zebra class"), QStringLiteral("- zebra class page 1"),
                               QStringLiteral("- zebra class page 2")};
    QStringList texts;
    for (int row = 1; row < grid->GetRowCount(); ++row)
        texts << grid->GetItemText(row, CPrintSheetDlg::ColPrint);
    EXPECT_EQ(texts, expected) << "case-insensitive order of the descriptions";
    const int apple = RowOf(dialog, QStringLiteral("Apple class"));
    EXPECT_EQ(grid->GetItemText(apple, CPrintSheetDlg::ColCopies), QStringLiteral("6")) << "3 pages x 2 copies";
    // The sheet row shows a total over its pages, so it can't be edited; copies are set on the
    // page rows.
    EXPECT_TRUE(grid->IsItemReadOnly(apple, CPrintSheetDlg::ColCopies));
    EXPECT_EQ(grid->GetItemBkColour(apple, CPrintSheetDlg::ColExpand), RGB(224, 224, 224));
    // A page row starts with the copies of its sheet's plan, 2 for Apple, not with the sheet's
    // total of 6.
    EXPECT_EQ(grid->GetItemText(apple + 1, CPrintSheetDlg::ColCopies), QStringLiteral("2"));
    // Hidden page rows stay in the grid with height 0, so row numbers are the same whether a sheet
    // is open or closed.
    EXPECT_EQ(grid->GetRowHeight(apple + 1), 0) << "page rows start hidden";
    EXPECT_FALSE(dialog.OkButton()->isEnabled());

    // The expand cell is a toggle: the first click gives the pages the default row height, the
    // second takes them back to 0.
    Click(dialog, apple, CPrintSheetDlg::ColExpand);
    EXPECT_EQ(grid->GetRowHeight(apple + 1), grid->GetDefaultRowHeight());
    EXPECT_EQ(grid->GetRowHeight(RowOf(dialog, QStringLiteral("- mango class page 1"))), 0) << "only its own pages";
    Click(dialog, apple, CPrintSheetDlg::ColExpand);
    EXPECT_EQ(grid->GetRowHeight(apple + 1), 0);
}

TEST_F(SheetPrinting, ASheetsCheckTicksItsPagesAndOkFollowsTheTicks)
{
    CPrintSheetDlg dialog{DocumentPtr(&doc)};
    Show(dialog);
    const int apple = RowOf(dialog, QStringLiteral("Apple class"));
    Click(dialog, apple, CPrintSheetDlg::ColPrint);
    // The range covers the sheet row and its three page rows.
    for (int row = apple; row <= apple + 3; ++row)
        EXPECT_TRUE(dialog.IsPrintChecked(row)) << row;
    EXPECT_FALSE(dialog.IsPrintChecked(RowOf(dialog, QStringLiteral("- mango class page 1"))));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    Click(dialog, apple, CPrintSheetDlg::ColPrint);
    EXPECT_FALSE(dialog.IsPrintChecked(apple + 2));
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "no row is ticked";
    // Select All also reaches page rows that are hidden: the zebra sheet was not expanded here,
    // yet its second page gets ticked.
    dialog.OnSelectAll(true);
    EXPECT_TRUE(dialog.IsPrintChecked(RowOf(dialog, QStringLiteral("- zebra class page 2"))));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OnSelectAll(false);
    EXPECT_FALSE(dialog.IsPrintChecked(apple));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
}

TEST_F(SheetPrinting, OkHandsOnTheTickedPagesWithCopiesAndStoresTheSettings)
{
    // The dialog reads the settings while it is built, so they are set first. The value 2 checks
    // the page break box, and 1, expected after OK, stands for a job per sheet.
    CPrint& print = GetPrintSettings();
    print.BatchPrintSheets = 2;
    print.UseDraftsSheets = true;
    CPrintSheetDlg dialog{DocumentPtr(&doc)};
    EXPECT_TRUE(dialog.BatchBreakBox()->isChecked());
    EXPECT_TRUE(dialog.UseDraftsBox()->isChecked());
    dialog.BatchEachBox()->click();
    EXPECT_FALSE(dialog.BatchBreakBox()->isChecked()) << "the batching checks exclude each other";
    Show(dialog);
    // Page rows start with height 0, so both sheets are opened before their pages are clicked.
    Click(dialog, RowOf(dialog, QStringLiteral("Apple class")), CPrintSheetDlg::ColExpand);
    Click(dialog, RowOf(dialog, QStringLiteral("zebra class")), CPrintSheetDlg::ColExpand);
    const int page1 = RowOf(dialog, QStringLiteral("- Apple class page 1"));
    const int page3 = RowOf(dialog, QStringLiteral("- Apple class page 3"));
    Click(dialog, page1, CPrintSheetDlg::ColPrint);
    Click(dialog, page3, CPrintSheetDlg::ColPrint);
    // Only page 3 gets copies of its own; page 1 keeps the 2 from the plan, so the choice must
    // carry copies per page.
    dialog.Grid()->SetItemValue(page3, CPrintSheetDlg::ColCopies, Variant(LONG(5)));
    const int zebra = RowOf(dialog, QStringLiteral("- zebra class page 2"));
    Click(dialog, zebra, CPrintSheetDlg::ColPrint);
    dialog.Grid()->SetItemValue(zebra, CPrintSheetDlg::ColCopies, Variant(LONG(0)));
    dialog.UseDraftsBox()->click();
    dialog.accept();
    // Page indices count from 0: page 1 with its 2 copies becomes (0, 2) and page 3 becomes (2,
    // 5). The zebra sheet's only ticked page has 0 copies, so the sheet gets no entry at all, not
    // an empty one.
    const CPrintSheetDlg::Choice expected{
        {CObjectID(QStringLiteral("2")), {CPrintSheetDlg::ChosenPage(0, 2), CPrintSheetDlg::ChosenPage(2, 5)}}};
    EXPECT_EQ(dialog.GetChoice(), expected) << "a ticked page with copies 0 is not chosen";
    EXPECT_EQ(print.BatchPrintSheets, 1);
    EXPECT_FALSE(print.UseDraftsSheets);
}

TEST_F(SheetPrinting, BitmapFilesBatchNothingAndASheetListThatFailsKeepsTheDialogShut)
{
    GetPrintSettings().ToScript = PrintToBitmaps;
    {
        // The block closes the first dialog before the maker is replaced, so each dialog is built
        // with just one of the two makers.
        CPrintSheetDlg dialog{DocumentPtr(&doc)};
        EXPECT_EQ(dialog.TargetLabel()->text(), QStringLiteral("Bitmap file"));
        EXPECT_FALSE(dialog.BatchEachBox()->isEnabled());
        EXPECT_FALSE(dialog.BatchBreakBox()->isEnabled());
        EXPECT_TRUE(dialog.PathBox()->isEnabled());
    }
    // The dialog asks for the sheets' pages while it is being set up, so this throws during
    // construction. The exception does not leave the constructor: the dialog reports itself as not
    // initialised, DoModal returns IDCANCEL and the text reaches the user in a single message box.
    SetItemSheetPagesMaker([](const DocumentPtr&, const CObjectID&) -> std::unique_ptr<CItemSheetPages> {
        throw CMyException(E_FAIL, QStringLiteral("the sheet design is missing"));
    });
    CPrintSheetDlg dialog{DocumentPtr(&doc)};
    EXPECT_FALSE(dialog.IsInitialised());
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(boxes.texts.size(), 1);
    EXPECT_TRUE(boxes.texts.first().contains(QStringLiteral("the sheet design is missing"))) << boxes.texts.first().toStdString();
}

TEST_F(SheetPrinting, APrintFromTheDialogReachesThePdfFileInTheOrderOfTheDescriptions)
{
    const QString out = PdfFolder();
    // The handler is registered before the call that opens the dialog, because PrintItemSheets
    // returns only after the dialog has been answered.
    OnDialog<CPrintSheetDlg>([this](CPrintSheetDlg* dialog) {
        const int apple = RowOf(*dialog, QStringLiteral("Apple class"));
        dialog->Grid()->OnEditCell(apple, CPrintSheetDlg::ColPrint, GVC_CLICK);
        dialog->Grid()->OnEditCell(RowOf(*dialog, QStringLiteral("- zebra class page 2")), CPrintSheetDlg::ColPrint,
                                   GVC_CLICK);
        // Drops the ids noted while the grid was filled, so that what remains comes from the print
        // run alone.
        made.clear();
        dialog->accept();
    });
    PrintItemSheets(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(view.prePrint, 1);
    EXPECT_EQ(view.postPrint, 1);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    // Apple has id 2 and zebra id 1, so this order follows the descriptions and not the ids. Mango
    // has no ticked page and its pages are not even built.
    EXPECT_EQ(made, (CObjectIDList{CObjectID(QStringLiteral("2")), CObjectID(QStringLiteral("1"))}))
        << "sheets without chosen pages are not printed";
    const QStringList files = PdfFiles(out);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    // All 3 Apple pages with 2 copies each plus 1 zebra page give 7 pages, in one file because
    // nothing is batched.
    EXPECT_EQ(PdfPages(files.first()), 3 * 2 + 1) << "each page with its copies";
}

TEST_F(SheetPrinting, BatchingStartsAJobPerSheetOrPerPageBreak)
{
    struct Case {
        const char* name;
        int batch;
        QList<int> pages;
    };
    // Each case prints the same 7 pages: Apple's 3 pages twice and zebra page 1 once. Per sheet
    // that splits into 6 and 1. Apple's plan has a break at index 2, its third page, so per break
    // the first two pages give 2 x 2 = 4, the third gives 2, and zebra gives 1.
    const Case cases[] = {
        {"one job", 0, {7}},
        {"a job per sheet", 1, {6, 1}},
        {"a job per page break", 2, {4, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the files of one case out of the count of the next.
        const QString out = PdfFolder(QStringLiteral("batch%1").arg(c.batch));
        GetPrintSettings().BatchPrintSheets = c.batch;
        OnDialog<CPrintSheetDlg>([](CPrintSheetDlg* dialog) {
            dialog->Grid()->OnEditCell(RowOf(*dialog, QStringLiteral("Apple class")), CPrintSheetDlg::ColPrint,
                                       GVC_CLICK);
            dialog->Grid()->OnEditCell(RowOf(*dialog, QStringLiteral("- zebra class page 1")),
                                       CPrintSheetDlg::ColPrint, GVC_CLICK);
            // The dialog's OK keeps the batching the settings hold.
            dialog->accept();
        });
        PrintItemSheets(DocumentPtr(&doc), nullptr);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
        QList<int> pages;
        for (const QString& file : PdfFiles(out))
            pages << PdfPages(file);
        // Sorting by size, largest first, makes the comparison independent of the order in which
        // the files are listed.
        std::sort(pages.begin(), pages.end(), std::greater<int>());
        EXPECT_EQ(pages, c.pages);
    }
}

TEST_F(SheetPrinting, NothingChosenIsSaidAndAbortStopsTheRun)
{
    // accept() is called directly, so this reaches the empty choice even though the OK button is
    // disabled while no row is ticked.
    OnDialog<CPrintSheetDlg>([](CPrintSheetDlg* dialog) { dialog->accept(); });
    PrintItemSheets(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("Nothing to print")});
    boxes.texts.clear();

    const QString out = PdfFolder();
    OnDialog<CPrintSheetDlg>([](CPrintSheetDlg* dialog) {
        dialog->OnSelectAll(true);
        dialog->accept();
        // The click is queued, not made here, because the progress window does not exist until the
        // dialog has closed and the run has begun. It then fires when events are next handled, and
        // the window is found among the top-level widgets.
        QTimer::singleShot(0, [] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<CPrintingDlg*>(top))
                    progress->AbortButton()->click();
        });
    });
    PrintItemSheets(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(PrintCancelFlag);
    EXPECT_TRUE(boxes.texts.isEmpty()) << "a cancelled run shows no error";
    // Two print calls were made but only one counts: the call with nothing chosen raises no end of
    // printing, while the aborted run still does.
    EXPECT_EQ(view.postPrint, 1);
    // The complete run would be zebra 2 x 1, Apple 3 x 2 and mango 1, 9 pages in all. An abort may
    // leave no file behind, and the loop accepts that too.
    for (const QString& file : PdfFiles(out))
        EXPECT_LT(PdfPages(file), 2 * 1 + 3 * 2 + 1) << "the run stopped before the last page";
}

TEST_F(SheetPrinting, PrintForFolderRunsItsThreeStepsAndGoesBackFromTheDesign)
{
    QStringList steps;
    int designs = 0;
    std::set<CObjectID> reported;
    // The design step starts from the sheet defaults, the report from their sort.
    GetSheetDefaults().Design.Item = QStringLiteral("Default item");
    GetSheetDefaults().Settings.keys[1].type = CObjectsSort::Folder;
    QString startedFrom;
    int reportSort = -1;
    SetFolderSheetsSteps(FolderSheetsSteps{
        [&](const DocumentPtr&, std::set<CObjectID>& folders, QWidget*) {
            steps << QStringLiteral("folders");
            // The new id is built from the size of the set passed in: F1 on the first pass, and F2
            // on the second only if F1 is still there. A set emptied by going back would give F1
            // again.
            folders.insert(CObjectID(QStringLiteral("F%1").arg(folders.size() + 1)));
            return true;
        },
        [&](const DocumentPtr&, CSheetDesign& design, QWidget*) {
            steps << QStringLiteral("design");
            // Only the first pass is recorded, since the step itself changes the item afterwards.
            if (startedFrom.isEmpty())
                startedFrom = design.Item;
            design.Item = QStringLiteral("Wallet");
            // The first design step goes back and the second goes on, which gives folders, design,
            // folders, design, report.
            return ++designs == 1 ? FolderSheetsBack : IDOK;
        },
        [&](const DocumentPtr&, const std::set<CObjectID>& folders, const CSheetDesign& design, const CItemsSort& sort,
            QWidget*) {
            steps << QStringLiteral("report ") + design.Item;
            reportSort = sort.keys[1].type;
            reported = folders;
            EXPECT_EQ(view.postPrint, 0) << "raised when the report sheet closes";
        }});
    OnPrintFolderSheets(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("folders"), QStringLiteral("design"), QStringLiteral("folders"),
                                  QStringLiteral("design"), QStringLiteral("report Wallet")}));
    EXPECT_EQ(reported, (std::set<CObjectID>{CObjectID(QStringLiteral("F1")), CObjectID(QStringLiteral("F2"))}))
        << "going back keeps the folders chosen";
    EXPECT_EQ(startedFrom, QStringLiteral("Default item"));
    EXPECT_EQ(reportSort, int(CObjectsSort::Folder));
    // The defaults are shared by the whole program, so the changed item and sort are put back for
    // the tests that follow.
    GetSheetDefaults() = CSheetDefaults();
    EXPECT_EQ(view.prePrint, 1);
    EXPECT_EQ(view.postPrint, 1);
    EXPECT_EQ(doc.GetPrintFolders(), reported) << "the next run starts from them";

    // Cancel in the design step ends the wizard without a report.
    steps.clear();
    SetFolderSheetsSteps(FolderSheetsSteps{[](const DocumentPtr&, std::set<CObjectID>&, QWidget*) { return true; },
                                           [](const DocumentPtr&, CSheetDesign&, QWidget*) { return int(IDCANCEL); },
                                           [&](const DocumentPtr&, const std::set<CObjectID>&, const CSheetDesign&,
                                               const CItemsSort&, QWidget*) { steps << QStringLiteral("report"); }});
    OnPrintFolderSheets(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(steps.isEmpty());
    // Still 1 from the first run: a wizard cancelled before its report raises no further end of
    // printing.
    EXPECT_EQ(view.postPrint, 1);
    // The steps capture locals of this test by reference, so they must not stay installed after it
    // returns.
    SetFolderSheetsSteps(FolderSheetsSteps());
}

TEST_F(SheetPrinting, PrintForFolderChoosesTheFoldersInTheFolderItemSheetsChooser)
{
    const CObjectID room = doc.GetFolders().isEmpty() ? CObjectID() : doc.GetFolders().first();
    ASSERT_FALSE(room.IsEmpty());
    std::set<CObjectID> reported;
    // With no folders step given, the wizard opens its own chooser, while the design and report
    // steps are still replaced.
    SetFolderSheetsSteps(FolderSheetsSteps{
        nullptr, [](const DocumentPtr&, CSheetDesign&, QWidget*) { return int(IDOK); },
        [&](const DocumentPtr&, const std::set<CObjectID>& folders, const CSheetDesign&, const CItemsSort&, QWidget*) {
            reported = folders;
        }});
    OnDialog<CFolderSheetsSelectDlg>([](CFolderSheetsSelectDlg* dialog) {
        // Ticking the root ticks the folder below it. The report gets that folder's id alone, so
        // the root is not counted as a folder.
        dialog->OnTickClick(dialog->RootItem());
        dialog->OkButton()->click();
    });
    OnPrintFolderSheets(DocumentPtr(&doc), nullptr);
    EXPECT_EQ(reported, std::set<CObjectID>{room});
    // The chooser opens with the folders of the last run ticked; Cancel keeps them.
    bool shownTicked = false;
    OnDialog<CFolderSheetsSelectDlg>([&shownTicked, room](CFolderSheetsSelectDlg* dialog) {
        shownTicked = dialog->ItemOf(room)->checkState(0) == Qt::Checked;
        // This unticks the folder before cancelling, so the check on the stored folders shows that
        // a cancelled change is thrown away.
        dialog->OnTickClick(dialog->ItemOf(room));
        dialog->reject();
    });
    // Cleared so that an empty set afterwards means that the report step did not run.
    reported.clear();
    OnPrintFolderSheets(DocumentPtr(&doc), nullptr);
    EXPECT_TRUE(shownTicked);
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(doc.GetPrintFolders(), std::set<CObjectID>{room});

    // Without windows for the later steps the folders are still chosen and kept, and the missing
    // step is reported.
    SetFolderSheetsSteps(FolderSheetsSteps());
    // The stored folders are emptied first, so finding the folder there at the end proves that
    // this run stored it.
    doc.SetPrintFolders(std::set<CObjectID>());
    bool chooserShown = false;
    OnDialog<CFolderSheetsSelectDlg>([&chooserShown](CFolderSheetsSelectDlg* dialog) {
        chooserShown = true;
        dialog->OnTickClick(dialog->RootItem());
        dialog->OkButton()->click();
    });
    // The exception comes after the chooser has been accepted, and by then the chosen folders are
    // already stored in the document.
    EXPECT_THROW(OnPrintFolderSheets(DocumentPtr(&doc), nullptr), CMyException) << "no windows for the steps";
    EXPECT_TRUE(chooserShown);
    EXPECT_EQ(doc.GetPrintFolders(), std::set<CObjectID>{room});
}
