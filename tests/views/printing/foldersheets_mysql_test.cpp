// File > Print for folder on both back ends with the program's own windows: the folders chosen in
// the folder chooser, the item design in the sheet design dialog (its Back returns to the
// folders), and the report sheet dialog showing the folder sheets; in a job file a folder's id
// and key are the same text, in a database job they differ.
#include "tests/support/jobstoreparam.h"
#include "tests/sql/mysqltestenv.h"
#include "tests/support/schemajobtest.h"

#include "design/designs.h"
#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "exchange/reports/reportsheetdlg.h"
#include "output/printing/print.h"
#include "output/sheets/sheetpagefolders.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "tests/views/printing/printjob.h"
#include "views/controls/buttonlistctl.h"
#include "views/files/foldersheetsselectdlg.h"
#include "views/printing/printcommands.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidgetItem>
#include <ostream>

namespace {

using SheetsBackEnd = testenv::JobKind;

// Runs step on the next modal dialog of the type, once it is shown.
template <class Dialog> void OnFolderSheetsDialog(std::function<void(Dialog*)> step)
{
    // A zero timer fires when an event loop next runs, which is the one the dialog starts for
    // itself. The call therefore has to come before whatever opens the dialog. The step is copied
    // into the timer because the caller's own object is gone by then; it must also close the
    // dialog, or the code that opened it never goes on.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(dialog);
    });
}

// Sets up a job with three folders of one picture each, in a job file or in a database as the
// parameter says, so every test below runs on both.
class FolderSheetsRoad : public testenv::SchemaJobSetUp, public ::testing::WithParamInterface<SheetsBackEnd> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    bool Database() const { return GetParam() == SheetsBackEnd::Database; }
    void SetUp() override
    {
        // Print settings and sheet defaults are shared by the whole process; a fresh start here
        // and in TearDown keeps one test's choices out of the next.
        testenv::ResetGlobals();
        GetPrintSettings() = CPrint();
        GetSheetDefaults() = CSheetDefaults();
        m_folder = testenv::NewFolder(QStringLiteral("foldersheets"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        if (Database()) {
            SetUpDatabaseJob(doc, QStringLiteral("SQL:Folder sheets"));
            // A skip or a fatal failure inside the helper only returns from the helper, so it has
            // to be asked for here before the document is used.
            if (IsSkipped() || HasFatalFailure())
                return;
            ASSERT_TRUE(doc->IsDatabase());
        } else {
            doc = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(doc->NewDocument(m_folder + QStringLiteral("/Folders.qwf"), 0, JobAttributes(), false));
        }
        doc->Advise(&view);
        ui = std::make_unique<ScopedUserInterface>(&boxes);
        const QString path = m_folder + QStringLiteral("/Class.pit");
        // An item of 2 by 3 inches with a single hole, saved to a file and then filed as "Class",
        // the key by which the tests pick it.
        packtest::SaveDesign(2, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
        packtest::FileDesign(doc->GetDesigns()->GetPlateKindSet(true), QStringLiteral("Class"), path);
        int number = 0;
        for (const char* name : {"Room 1", "Room 2", "Room 3"}) {
            // The counter goes up inside this call, so the first folder gets K1, and the hue, file
            // name and import number below use the same 1.
            const CObjectID folder = doc->CreateFolder(CObjectID(), QString::fromLatin1(name), CDetailsValues(),
                                                       QStringLiteral("K%1").arg(++number));
            folders.push_back(folder);
            QImage picture(40, 60, QImage::Format_RGB32);
            // Hues of 90, 180 and 270 degrees give each folder a picture of its own.
            picture.fill(QColor::fromHsv(number * 90, 255, 255));
            const QString file = m_folder + QStringLiteral("/room%1.jpg").arg(number);
            ASSERT_TRUE(picture.save(file, "JPG"));
            const CObjectID image = ImportImageFile(*doc, file, false, number);
            ASSERT_FALSE(image.IsEmpty());
            // Matching wants the image's index, not its id, so the id from the import is looked up
            // first.
            doc->MatchImageToFolder(doc->GetImageIndex(image), folder);
        }
        InstallFolderSheetsSteps();
    }
    void TearDown() override
    {
        // The steps installed by SetUp are global and are replaced with empty ones, so later tests
        // do not open these dialogs.
        SetFolderSheetsSteps(FolderSheetsSteps());
        ui.reset();
        // The document may be missing when SetUp stopped early. Otherwise the view is detached
        // while both still exist, and the document is let go before the base class tears down.
        if (doc)
            doc->Unadvise(&view);
        doc.reset();
        GetSheetDefaults() = CSheetDefaults();
        GetPrintSettings() = CPrint();
        SchemaTest::TearDown();
    }

    QString m_folder;
    DocumentPtr doc;
    // In order of creation; a std::set of the same ids is ordered by id, which may differ.
    std::vector<CObjectID> folders;
    printjob::QueueViewStandIn view;
    printjob::BoxRecorder boxes;
    std::unique_ptr<ScopedUserInterface> ui;
};

TEST_P(FolderSheetsRoad, PrintForFolderRunsTheFolderDesignAndReportSteps)
{
    QStringList steps;
    int designs = 0;
    // Copied out of the report sheet while it is open, since it is gone when the checks run. The
    // starting values, such as -1 pages and enabled settings, are ones the checks reject, so a
    // report that never opened is noticed.
    struct Shown {
        int pages = -1;
        QString pageText;
        bool settingsEnabled = true;
        QString selectText;
        std::set<CObjectID> folders;
        QString item;
    } shown;
    // Rooms 1 and 3, leaving a gap so that taking all folders or just the first two would show.
    const std::set<CObjectID> chosen{folders[0], folders[2]};
    // Step 1, twice: the folders are ticked in the chooser.
    std::function<void()> expectFolders;
    // The two steps queue each other, so both variables must exist before either is filled; the
    // lambdas capture them by reference.
    std::function<void()> expectDesign;
    expectFolders = [&] {
        OnFolderSheetsDialog<CFolderSheetsSelectDlg>([&](CFolderSheetsSelectDlg* dialog) {
            steps << QStringLiteral("folders");
            // On the second visit the folders may be ticked already, and the test must not click
            // those again.
            for (const CObjectID& folder : chosen)
                if (dialog->ItemOf(folder)->checkState(0) != Qt::Checked)
                    dialog->OnTickClick(dialog->ItemOf(folder));
            // The next step is queued before the click, because the click leads on to the next
            // dialog.
            expectDesign();
            dialog->OkButton()->click();
        });
    };
    // Step 2: the item design; Back the first time, Next the second.
    expectDesign = [&] {
        OnFolderSheetsDialog<CSheetDesignsDlg>([&](CSheetDesignsDlg* dialog) {
            steps << QStringLiteral("design");
            EXPECT_TRUE(dialog->BackButton()->isVisible()) << "the wizard's design step";
            // The key is selected in the list and the dialog is then told of it by a direct call,
            // so the test does not depend on a signal.
            dialog->Plates()->SelectKey(QStringLiteral("Class"));
            dialog->SelectionChanged(dialog->Plates(), QStringLiteral("Class"));
            // One cell across and one down puts a single folder on each sheet, so the two chosen
            // folders must give two pages.
            dialog->Edit(CSheetDesignsDlg::IDC_ACROSS)->setText(QStringLiteral("1"));
            dialog->Edit(CSheetDesignsDlg::IDC_DOWN)->setText(QStringLiteral("1"));
            dialog->PlainButton()->setChecked(true);
            dialog->UpdateEnabling();
            // The first visit goes Back, with the folder step queued beforehand; the second falls
            // through to the report.
            if (++designs == 1) {
                expectFolders();
                dialog->BackButton()->click();
                return;
            }
            EXPECT_TRUE(dialog->OkButton()->isEnabled());
            // Step 3: the report sheet of the chosen folders.
            OnFolderSheetsDialog<CReportSheetDlg>([&](CReportSheetDlg* report) {
                steps << QStringLiteral("report");
                shown.pages = report->Page() ? report->Page()->GetPageCount() : -1;
                shown.settingsEnabled = report->SettingsButton()->isEnabled();
                shown.selectText = report->SelectButton()->text();
                shown.folders = report->Folders();
                shown.item = report->Design().Item;
                // The page text is read only after the preview has been redrawn and pending events
                // have run, so that it belongs to the sheet on show.
                report->Preview()->RedrawNow();
                QApplication::processEvents();
                shown.pageText = report->PageText()->text();
                EXPECT_EQ(view.postPrint, 0) << "raised when the report sheet closes";
                // Closes the report without printing, which lets the waiting dialogs and the print
                // command return.
                report->reject();
            });
            dialog->OkButton()->click();
        });
    };
    expectFolders();
    // Returns only after the last dialog has closed, so the locals captured by reference outlive
    // the steps and the results below are complete.
    OnPrintFolderSheets(doc, nullptr);
    EXPECT_EQ(steps, (QStringList{QStringLiteral("folders"), QStringLiteral("design"), QStringLiteral("folders"),
                                  QStringLiteral("design"), QStringLiteral("report")}));
    EXPECT_EQ(shown.folders, chosen);
    EXPECT_EQ(shown.item, QStringLiteral("Class"));
    EXPECT_EQ(shown.pages, 2) << "one folder a sheet";
    EXPECT_FALSE(shown.settingsEnabled);
    EXPECT_EQ(shown.selectText, QStringLiteral("&Folders"));
    // The sheet on show names its folder after "Page" and its number.
    const CObjectID first = *chosen.begin();
    EXPECT_EQ(shown.pageText, QStringLiteral("Page1: ") + doc->GetFolderDisplayName(first));
    // Each notice comes once for the whole run, although the folder and design steps were gone
    // through twice.
    EXPECT_EQ(view.prePrint, 1);
    EXPECT_EQ(view.postPrint, 1);
    EXPECT_EQ(doc->GetPrintFolders(), chosen) << "the next run starts from them";
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
}

TEST_P(FolderSheetsRoad, FolderSheetsShowEachFoldersNameAndPicture)
{
    CSheetDesign design;
    design.Item = QStringLiteral("Class");
    design.Arrangement.FormNoAcross = 2;
    design.Arrangement.FormNoDown = 1;
    design.Arrangement.FormLandscape = false;
    const std::set<CObjectID> all(folders.begin(), folders.end());
    // Built directly, without the dialogs, for all three folders: two cells a sheet give one full
    // sheet and a second with a single folder.
    CSheetPageFolders page(doc, QStringLiteral("Rooms"), all, design, CSheetSettings());
    ASSERT_EQ(page.GetPageCount(), 2);
    // Sheets count from 0 here, while the "pageno" field counts from 1 and so reads "2". The only
    // folder on this sheet is the one with the highest id.
    page.SetCurrentPage(1);
    EXPECT_EQ(page.GetDescription(), doc->GetFolderDisplayName(*all.rbegin()));
    Variant value;
    ASSERT_TRUE(page.FindField(nullptr, QStringLiteral("pageno"), 0, &value, 0));
    EXPECT_EQ(BstrToQString(value.bstrVal), QStringLiteral("2"));
    ASSERT_TRUE(page.GetImage(2));
    // Each cell holds its folder with the folder's own picture.
    for (const CSheetPage::CellPair& pair : page.GetSheets()[0])
        EXPECT_EQ(pair.second, doc->GetFolderPrimaryImage(CObjectID(pair.first)).Text());
}

// Runs each test above once per back end, with JobKindName supplying the ending of the test's
// name.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, FolderSheetsRoad, ::testing::Values(SheetsBackEnd::JobFile, SheetsBackEnd::Database),
                         testenv::JobKindName);

} // namespace
