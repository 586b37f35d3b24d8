// The main frame's Set-up menu on the open job: the aspect ratio and head guides dialog reached
// from the menu, and the command held back where there is no job to edit.
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include "app/commandids.h"
#include "app/childframe.h"
#include "app/mainctldlg.h"
#include "app/queuepackframe.h"
#include "app/mainframe.h"
#include "app/optionsdlg.h"
#include "app/menuresources.h"
#include "core/windowstate.h"
#include "document/aspectratios.h"
#include "document/createdocument.h"
#include "document/jobfileevents.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "design/designs.h"
#include "design/packs.h"
#include "platform/registry/profile.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/controls/gridctrl.h"
#include "views/setup/packsdlg.h"
#include "platform/ui/userinterface.h"
#include "views/common/programinterface.h"
#include "views/packs/packagesdlg.h"
#include "views/packs/packobjectselectview.h"
#include "views/queues/queueseditdlg.h"
#include "views/setup/colormanagementdlg.h"
#include "views/jobs/workspacesdlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QTabWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Counts the aspect ratio changes a document announces while this sink is advised; any other event
// passes uncounted. The test keeps it as a local while the document belongs to the fixture and
// lives longer, so it has to be unadvised before the test body ends.
struct RatioChanges : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<AspectRatiosChangeEvent*>(event))
            ++count;
    }
    int count = 0;
};

// Holds one document and the main frame built on it. Both stay empty until a test calls MakeFrame,
// which lets a test change options or install dialogs first. SetupCommand then finds a command of
// the Set-up menu in its present state, ready to be checked and triggered.
class SetupCommandsTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        testenv::ResetGlobals();
        DocumentJobTypesOption() = 1;
        SetLastWindowMode(0);
        // Only the aspect ratios dialog is installed for every test here; the pack sets and queues
        // tests install their own before they make the frame.
        InstallAspectRatiosDialog();
    }
    void TearDown() override
    {
        // The frame goes before the document it was built on, and both go before the base class
        // tears down.
        frame.reset();
        document.reset();
        AppProfileTest::TearDown();
    }
    // Makes the document first because the frame's constructor takes it. It returns nothing
    // because ASSERT_TRUE can stand only in a void function.
    void MakeFrame(BackEndType kind)
    {
        document = MakeDocument(kind);
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
    }
    // The command as the Set-up menu shows it, refreshed as opening the menu does.
    QAction* SetupCommand(UINT id)
    {
        // The popup is looked up by its title on each call, mnemonic ampersand included, so a test
        // can call this again after SetMode or after a job is opened or closed. With no such popup
        // the result is null, which the callers stop on.
        QMenu* setup = nullptr;
        for (QAction* popup : frame->menuBar()->actions()) {
            if (popup->menu() && popup->text() == QStringLiteral("&Setup"))
                setup = popup->menu();
        }
        if (!setup)
            return nullptr;
        // The refresh has to come before the caller looks at the action: the enabled state depends
        // on whether a job is open, and without it a test could read the state left from an
        // earlier job.
        frame->UpdateCommands(setup);
        return FindMenuCommand(setup, id);
    }

    DocumentPtr document;
    std::unique_ptr<CMainFrame_Item> frame;
};

// Runs the dialog twice on one saved job file, making the same edit each time and closing with
// Cancel, then with OK. The document's ratios, its modified flag and its change event have to
// agree on whether the edit was taken.
TEST_F(SetupCommandsTest, AspectRatiosEditTheOpenJobFileOnOkOnly)
{
    MakeFrame(BackEndJobFile);
    const QString job = testenv::NewFolder(QStringLiteral("SetupAspectRatios")) + QStringLiteral("/Smith.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), false));
    ASSERT_TRUE(document->SaveDocument());
    // The job is saved and checked unmodified here, so a modified flag seen later can come only
    // from the dialog.
    ASSERT_FALSE(document->IsModified());
    RatioChanges changes;
    // Advised after the job was created and saved, so events from those steps are not counted.
    document->Advise(&changes);
    AspectRatios before;
    document->GetAspectRatios(-2, before);

    // Cancel first: it leaves the job unmodified for OK to change.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        // Every mode's menu has it; the Queue mode is as good as Images.
        frame->SetMode(accept ? 9 : 3);
        QAction* command = SetupCommand(ID_ASPECT_RATIOS);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), QStringLiteral("&Aspect ratio && head guides ..."));
        EXPECT_TRUE(command->isEnabled());
        // The answer has to be in place before the command is triggered: the dialog is modal, so
        // trigger() comes back only after the function given here has closed it.
        jobfiletest::ModalAnswer answer(QString(), [accept](QDialog* dialog) {
            auto* ratios = qobject_cast<CAspectRatiosDlg*>(dialog);
            ASSERT_NE(ratios, nullptr);
            ratios->findChild<QPushButton*>(QStringLiteral("newButton"))->click();
            // The New button adds its row at the end, so the last row is the one to fill.
            ratios->Grid()->item(ratios->Grid()->rowCount() - 1, 0)->setText(QStringLiteral("8:10"));
            ratios->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        AspectRatios after;
        document->GetAspectRatios(-2, after);
        // The counter is not reset between the passes: it is still 0 after Cancel and 1 after OK,
        // so one OK sends one event however many cells were edited.
        EXPECT_EQ(changes.count, accept ? 1 : 0);
        EXPECT_EQ(document->IsModified(), accept);
        if (accept) {
            // OK appends exactly one ratio to those read before the dialog opened, with the new
            // one last.
            ASSERT_EQ(after.List().size(), before.List().size() + 1);
            EXPECT_EQ(after.List().last().description, QStringLiteral("8:10"));
        } else {
            EXPECT_EQ(after, before);
        }
    }
    // Taken off before the document is closed, so the closing reaches no sink and the local can go
    // out of scope.
    document->Unadvise(&changes);

    // Without a job there is nothing to edit: the command is greyed and does nothing.
    ASSERT_TRUE(document->CloseDocument());
    QAction* command = SetupCommand(ID_ASPECT_RATIOS);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled());
    // Set up although no dialog is expected: one that did open would be answered and counted, not
    // left waiting for a user.
    jobfiletest::ModalAnswer none{QString()};
    // The id goes straight to the frame, past the greyed menu action, so this checks that the
    // frame's own handling refuses the command too.
    frame->OnCommand(ID_ASPECT_RATIOS);
    EXPECT_EQ(none.Answered(), 0);
}

// The same refusal as at the end of the test above, on a database document that has never had a
// job open.
TEST_F(SetupCommandsTest, AspectRatiosWaitForAnOpenJob)
{
    // A database document with no job open: there is nothing to edit.
    DocumentJobTypesOption() = 0;
    MakeFrame(BackEndDatabase);
    QAction* command = SetupCommand(ID_ASPECT_RATIOS);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled());
    jobfiletest::ModalAnswer none{QString()};
    frame->OnCommand(ID_ASPECT_RATIOS);
    EXPECT_EQ(none.Answered(), 0);
}

// Workspaces belong to the workstation and not to a job, so the command is enabled with no job
// open. The switch for using them is clicked in both passes and must reach the list only on OK.
TEST_F(SetupCommandsTest, WorkspacesEditTheWorkstationListWithoutAJob)
{
    MakeFrame(BackEndJobFile);
    CWorkspaces& list = CWorkspaces::Get();
    Workspace school;
    school.code = QStringLiteral("SCH");
    list.Add(school);
    // Cancel has to come first: Enabled is still false after it and true after OK. The other way
    // round, OK would leave it true and the Cancel pass could not expect false.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        QAction* command = SetupCommand(ID_WORKSPACES);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), QStringLiteral("&Workspaces ..."));
        EXPECT_EQ(command->statusTip(), QStringLiteral("Setup workspaces"));
        EXPECT_TRUE(command->isEnabled()) << "no job is open";
        jobfiletest::ModalAnswer answer(QString(), [accept](QDialog* dialog) {
            auto* workspaces = qobject_cast<CWorkspacesDlg*>(dialog);
            ASSERT_NE(workspaces, nullptr);
            // Row 0 is the heading, so the one workspace added above stands in row 1, with its
            // code in column 1.
            EXPECT_EQ(workspaces->Grid()->GetItemText(1, 1), QStringLiteral("SCH"));
            workspaces->EnableBox()->click();
            if (accept)
                workspaces->accept();
            else
                workspaces->reject();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(list.Enabled, accept);
    }
    // The list is reached through a static Get() and is not owned by the fixture, so the test
    // empties it and puts the switch back itself.
    list.Clear();
    list.Enabled = false;
}

} // namespace

// Three modes with two menus each open the sheet six times; it must be the same one wherever it is
// opened from.
TEST_F(SetupCommandsTest, OptionsOpensFromTheFileAndSetupMenusInEveryMode)
{
    MakeFrame(BackEndJobFile);
    for (int mode : {1, 3, 9}) {
        SCOPED_TRACE(mode);
        frame->SetMode(mode);
        for (const char* menuTitle : {"&File", "&Setup"}) {
            SCOPED_TRACE(menuTitle);
            QMenu* menu = nullptr;
            for (QAction* popup : frame->menuBar()->actions())
                if (popup->menu() && popup->text() == QLatin1String(menuTitle))
                    menu = popup->menu();
            ASSERT_NE(menu, nullptr);
            frame->UpdateCommands(menu);
            QAction* command = FindMenuCommand(menu, ID_OPTIONS);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(command->text(), QStringLiteral("Options ..."));
            EXPECT_TRUE(command->isEnabled());
            // Copied out while the sheet is up, for checking after it has closed. The starting 0
            // and empty title make the checks below fail if the sheet never showed.
            int pages = 0;
            QString title;
            jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
                auto* sheet = qobject_cast<COptionsDlg*>(dialog);
                ASSERT_NE(sheet, nullptr);
                pages = int(sheet->Pages().size());
                title = sheet->windowTitle();
                sheet->CancelButton()->click();
            });
            command->trigger();
            EXPECT_EQ(answer.Answered(), 1);
            EXPECT_EQ(pages, 7);
            EXPECT_EQ(title, QStringLiteral("Options"));
        }
    }
}

TEST_F(SetupCommandsTest, ColorManagementOpensFromTheFileAndSetupMenusWithAndWithoutAJob)
{
    MakeFrame(BackEndJobFile);
    const QString job = testenv::NewFolder(QStringLiteral("SetupColorManagement")) + QStringLiteral("/Colour.qwf");
    // The pass without a job comes first because the job made in the second pass stays open.
    for (bool open : {false, true}) {
        SCOPED_TRACE(open ? "a job" : "no job");
        if (open) {
            ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), false));
        }
        for (const char* menuTitle : {"&File", "&Setup"}) {
            SCOPED_TRACE(menuTitle);
            QMenu* menu = nullptr;
            for (QAction* popup : frame->menuBar()->actions())
                if (popup->menu() && popup->text() == QLatin1String(menuTitle))
                    menu = popup->menu();
            ASSERT_NE(menu, nullptr);
            frame->UpdateCommands(menu);
            QAction* command = FindMenuCommand(menu, ID_COLOR_MANAGEMENT);
            ASSERT_NE(command, nullptr);
            EXPECT_TRUE(command->isEnabled());
            // Declared inside the menu loop so each opening starts from an empty list; otherwise
            // the second menu would show six tabs.
            QStringList tabs;
            jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
                auto* sheet = qobject_cast<CColorManagementDlg*>(dialog);
                ASSERT_NE(sheet, nullptr);
                for (int i = 0; i < sheet->Tabs()->count(); ++i)
                    tabs << sheet->Tabs()->tabText(i);
                sheet->Buttons()->button(QDialogButtonBox::Cancel)->click();
            });
            command->trigger();
            EXPECT_EQ(answer.Answered(), 1);
            EXPECT_EQ(tabs, (QStringList{"Basics", "Bitmaps", "Printer"}));
        }
    }
}

// Checks where the control bar lives, then that it follows the document: creating a job is enough
// to fill its queue list, with no refresh asked for by the test.
TEST_F(SetupCommandsTest, ThePointAndClickModeShowsTheControlBar)
{
    MakeFrame(BackEndJobFile);
    frame->SetMode(6);
    auto* mode = qobject_cast<CQueuePackFrame*>(frame->GetModeFrame(6));
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetModeMenuId(), 538u);
    auto* bar = mode->findChild<CMainCtlDlg*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar, mode->ControlBar());
    EXPECT_EQ(bar->property("controlId").toInt(), 32901);
    // Asks whether the bar shows whenever the frame does, so the result does not depend on the
    // window really being on the screen.
    EXPECT_TRUE(bar->isVisibleTo(frame.get()));
    // Only that mode carries it.
    for (int other = 1; other <= 9; ++other) {
        if (other != 6) {
            // findChild searches the whole tree below a mode's frame, so a bar nested deeper would
            // be found as well. Modes 1 to 9 must each have a frame for this to run.
            EXPECT_EQ(frame->GetModeFrame(other)->findChild<CMainCtlDlg*>(), nullptr) << "mode " << other;
        }
    }
    // A new job file holds its default queue, selected, and no design library yet; with one
    // queue there is nothing to choose, and the bar follows the job's template folder.
    const QString job = testenv::NewFolder(QStringLiteral("SetupControlBar")) + QStringLiteral("/Bar.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), false));
    ASSERT_EQ(bar->QueueList()->count(), 1);
    EXPECT_EQ(bar->QueueList()->itemText(0), QStringLiteral("[default]"));
    EXPECT_EQ(bar->QueueList()->currentIndex(), 0);
    EXPECT_FALSE(bar->QueueList()->isEnabled());
    EXPECT_TRUE(bar->PackSetList()->isHidden());
}

// The general Edit menu command has to reach the subject grid inside the mode's selection view, so
// the mode is set before the menu is refreshed and the command looked up.
TEST_F(SetupCommandsTest, SelectAllOfThePointAndClickModeSelectsEverySubjectOfThePackObjectSelection)
{
    MakeFrame(BackEndJobFile);
    const QString job = testenv::NewFolder(QStringLiteral("SetupSelectAll")) + QStringLiteral("/Pick.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), false));
    const CObjectID folder = document->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QString());
    for (const char* name : {"Ann", "Bob"})
        document->CreateSubject(folder, QString::fromLatin1(name), CDetailsValues(), QString());
    frame->SetMode(6);
    auto* mode = qobject_cast<CQueuePackFrame*>(frame->GetModeFrame(6));
    ASSERT_NE(mode, nullptr);
    QMenu* edit = nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        if (popup->menu() && popup->text() == QStringLiteral("&Edit"))
            edit = popup->menu();
    }
    ASSERT_NE(edit, nullptr);
    frame->UpdateCommands(edit);
    QAction* selectAll = FindMenuCommand(edit, ID_EDIT_SELECT_ALL);
    ASSERT_NE(selectAll, nullptr);
    EXPECT_EQ(selectAll->shortcut(), QKeySequence(QStringLiteral("Ctrl+A")));
    EXPECT_TRUE(selectAll->isEnabled());
    auto* subjects = mode->SelectView()->findChild<CGridCtrl*>(QStringLiteral("subjects"));
    ASSERT_NE(subjects, nullptr);
    // This grid's row count takes in the subjects only: Ann and Bob make 2. The workspaces grid
    // differs, with its heading counted as row 0.
    ASSERT_EQ(subjects->GetRowCount(), 2);
    selectAll->trigger();
    int selected = 0;
    // A start of -1 means before the first row, and a result of -1 means no more. With both rows
    // selected the calls give 0, 1 and then -1, so two are counted.
    for (int row = subjects->GetNextSelectedRow(-1); row != -1; row = subjects->GetNextSelectedRow(row))
        ++selected;
    EXPECT_EQ(selected, 2);
}

// The records are added as SCH, SPT, EVT, which is not alphabetical, so a dialog that sorted them
// would fail the comparison at the end.
TEST_F(SetupCommandsTest, WorkspacesOpenFromTheFileMenuWithEveryWorkspaceInItsOrder)
{
    MakeFrame(BackEndJobFile);
    CWorkspaces& list = CWorkspaces::Get();
    const std::pair<const char*, const char*> records[] = {{"SCH", "Schools"}, {"SPT", "Sports"}, {"EVT", "Events"}};
    for (const auto& record : records) {
        Workspace workspace;
        workspace.code = QString::fromLatin1(record.first);
        workspace.description = QString::fromLatin1(record.second);
        list.Add(workspace);
    }
    QMenu* file = nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        if (popup->menu() && popup->text() == QStringLiteral("&File"))
            file = popup->menu();
    ASSERT_NE(file, nullptr);
    frame->UpdateCommands(file);
    QAction* command = FindMenuCommand(file, ID_WORKSPACES);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&Workspaces ..."));
    EXPECT_TRUE(command->isEnabled());
    QStringList rows;
    jobfiletest::ModalAnswer answer(QString(), [&rows](QDialog* dialog) {
        auto* workspaces = qobject_cast<CWorkspacesDlg*>(dialog);
        ASSERT_NE(workspaces, nullptr);
        // Starts at 1 to skip the heading row; column 1 holds the code and column 2 the
        // description, joined as in "SCH|Schools".
        for (int row = 1; row < workspaces->Grid()->GetRowCount(); ++row)
            rows << workspaces->Grid()->GetItemText(row, 1) + QLatin1Char('|') + workspaces->Grid()->GetItemText(row, 2);
        workspaces->reject();
    });
    command->trigger();
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(rows, QStringList({"SCH|Schools", "SPT|Sports", "EVT|Events"}));
    list.Clear();
    list.Enabled = false;
}

// Follows a pack set from the dialog to the places that read it: the document, the profile and the
// source behind the control bar. The last part checks the template folders the same source offers.
TEST_F(SetupCommandsTest, PackSetsFromTheMenuEditTheSetsTheControlBarOffers)
{
    InstallDesignLibrary();
    InstallPacksDialog();
    // Emptied before the dialog runs, so the bytes found in the profile at the end were put there
    // by this test.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), QByteArray());
    MakeFrame(BackEndJobFile);
    QAction* command = SetupCommand(ID_PACK_SETS);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->text(), QStringLiteral("&Pack sets ..."));
    EXPECT_FALSE(command->isEnabled()) << "no job: no library to edit";

    const QString job = testenv::NewFolder(QStringLiteral("SetupPackSets")) + QStringLiteral("/Smith.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), true));
    command = SetupCommand(ID_PACK_SETS);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        jobfiletest::ModalAnswer answer(QString(), [accept](QDialog* dialog) {
            auto* packs = qobject_cast<CPacksDlg*>(dialog);
            ASSERT_NE(packs, nullptr);
            packs->SetsPage()->Button(CPacksSetsPpg::IDC_NEW_SET)->click();
            // Any cell edit begun by the New button is ended first, so it cannot write over the
            // description set on the next line.
            packs->SetsPage()->SetGrid()->EndEditing();
            packs->SetsPage()->SetGrid()->SetItemText(1, 1, QStringLiteral("Spring"));
            packs->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        CPacks packs;
        // Read back from the document and not from the dialog: Cancel leaves 0 sets, and the OK
        // pass then gives 1, which also shows that the cancelled set did not linger.
        document->GetPackSets(packs);
        EXPECT_EQ(packs.GetSetCount(), accept ? 1 : 0);
    }
    CPacks packs;
    document->GetPackSets(packs);
    EXPECT_EQ(packs.GetSet(0).description, QStringLiteral("Spring"));
    QByteArray stored;
    ASSERT_TRUE(GetProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), &stored));
    EXPECT_FALSE(stored.isEmpty());
    // The queue mode's control bar lists the set.
    const std::vector<CMainCtlSource::PackSet> offered = MakeDocumentMainCtlSource(document)->GetPackSets();
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].description, QStringLiteral("Spring"));
    // The key ties the offered entry to the stored set; equal descriptions alone would not prove
    // they are the same one.
    EXPECT_EQ(offered[0].key, packs.GetSet(0).key);
    // And the folders of the library's pack layouts and plates, each once.
    CDesigns* designs = document->GetDesigns();
    ASSERT_NE(designs, nullptr);
    const DesignSource none = DesignSource::File(job);
    // Two of the three layouts share a folder on purpose, to show that a folder is listed once and
    // not once for each layout.
    const struct {
        const char* name;
        const char* folder;
    } layouts[] = {{"Senior1", "Seniors/Fall"}, {"Senior2", "Seniors/Fall"}, {"Kinder1", "Kinder"}};
    for (const auto& layout : layouts)
        designs->GetPackLayoutSet().Insert(QString::fromLatin1(layout.name), none, QString::fromLatin1(layout.folder),
                                           QString(), QString(), QString(), QString(), QString(), QString(), 0);
    designs->GetPlateSet().Insert(QStringLiteral("Plate"), none, QStringLiteral("Plates"), QString(), QString(), QString(),
                                  QString(), QString(), QString(), 0);
    // A new source is made after the inserts, so the folders are read from the library as it now
    // stands.
    const QStringList folders = MakeDocumentMainCtlSource(document)->GetTemplateFolders();
    EXPECT_TRUE(folders.contains(QStringLiteral("Kinder"))) << folders.join(QLatin1Char(',')).toStdString();
    // Senior1 and Senior2 both name this folder, and it still has to appear exactly once. The
    // other two are only looked for, which leaves room for further folders in the list.
    EXPECT_EQ(folders.count(QStringLiteral("Seniors/Fall")), 1);
    EXPECT_TRUE(folders.contains(QStringLiteral("Plates")));
}

TEST_F(SetupCommandsTest, PackagesFromTheSetupMenuEditTheJobFilesPriceList)
{
    ProgramUserInterface ui;
    // Declared after the interface it installs, so it is destroyed first and the installed pointer
    // does not outlive its object.
    ScopedUserInterface installed(&ui);
    MakeFrame(BackEndJobFile);
    QAction* command = SetupCommand(ID_PACKAGES);
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled()) << "no job";
    const QString job = testenv::NewFolder(QStringLiteral("SetupPackages")) + QStringLiteral("/Smith.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), true));
    command = SetupCommand(ID_PACKAGES);
    ASSERT_NE(command, nullptr);
    EXPECT_TRUE(command->isEnabled());
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        jobfiletest::ModalAnswer answer(QString(), [accept](QDialog* dialog) {
            auto* packages = qobject_cast<CPackagesDlg*>(dialog);
            ASSERT_NE(packages, nullptr);
            packages->Button(CPackagesDlg::IDC_PACKAGE_NEW)->click();
            packages->PackagesGrid()->EndEditing();
            // Worked out after the click, when the new package is already the last row.
            const int row = packages->PackagesGrid()->GetRowCount() - 1;
            packages->PackagesGrid()->SetItemText(row, 1, QStringLiteral("P1"));
            packages->PackagesGrid()->SetItemText(row, 2, QStringLiteral("Portrait pack"));
            packages->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        CPackages packages;
        document->GetPackages(packages);
        EXPECT_EQ(packages.HasCode(QStringLiteral("P1")), accept);
        if (accept) {
            // Asked for in lower case although it was entered as P1: package codes are matched
            // without regard to case.
            EXPECT_EQ(packages.GetName(QStringLiteral("p1")), QStringLiteral("Portrait pack"));
        }
    }
}

// Adds a queue through the Set-up menu and reads it back from the document, then opens two dialogs
// from the Queue menu, for which only the right dialog showing is checked.
TEST_F(SetupCommandsTest, QueuesFromTheSetupMenuAndTheQueueMenusCommandsReachTheirDialogs)
{
    InstallQueuesEditDialog();
    MakeFrame(BackEndJobFile);
    const QString job = testenv::NewFolder(QStringLiteral("SetupQueues")) + QStringLiteral("/Smith.qwf");
    ASSERT_TRUE(document->NewDocument(job, 0, JobAttributes(), false));
    frame->SetMode(9);
    QAction* queues = SetupCommand(ID_QUEUES);
    ASSERT_NE(queues, nullptr);
    EXPECT_TRUE(queues->isEnabled());
    {
        // Only this dialog is answered here: the answer ends with the block.
        jobfiletest::ModalAnswer edit(QString(), [](QDialog* dialog) {
            auto* list = qobject_cast<CQueuesEditDlg*>(dialog);
            ASSERT_NE(list, nullptr) << dialog->metaObject()->className();
            list->Button(CQueuesEditDlg::IDC_NEW)->click();
            list->Grid()->EndEditing();
            // Row 0 is the heading and row 1 the job's default queue, so the new queue is in row
            // 2.
            list->Grid()->SetItemText(2, 1, QStringLiteral("Reprints"));
            list->findChild<QPushButton*>(QStringLiteral("okButton"))->click();
        });
        queues->trigger();
        EXPECT_EQ(edit.Answered(), 1);
    }
    const CObjectIDList keys = document->GetPackQueues();
    // The default queue and the new one make two. The keys carry no heading, so grid row 2
    // corresponds to index 1 here.
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(document->GetPackQueueDescription(keys[1]), QStringLiteral("Reprints"));

    // The Queue menu holds Build from order and Statistics, and each opens its dialog.
    QMenu* queueMenu = nullptr;
    for (QAction* popup : frame->menuBar()->actions()) {
        if (popup->menu() && popup->text() == QStringLiteral("&Queue"))
            queueMenu = popup->menu();
    }
    ASSERT_NE(queueMenu, nullptr);
    frame->UpdateCommands(queueMenu);
    // Pairs each command with its menu text and the object name its dialog must have; a further
    // command needs just one more entry.
    const struct {
        UINT id;
        const char* text;
        const char* dialog;
    } commands[] = {{ID_QUEUE_BUILD_FROM_ORDER, "Build from &order", "COrdersQueueDlg"},
                    {ID_QUEUE_STATISTICS, "S&tatistics", "CQueueStatisticsDlg"}};
    for (const auto& c : commands) {
        SCOPED_TRACE(c.text);
        QAction* command = FindMenuCommand(queueMenu, c.id);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->text(), QString::fromLatin1(c.text));
        EXPECT_TRUE(command->isEnabled());
        QString shown;
        jobfiletest::ModalAnswer answer(QString(), [&shown](QDialog* dialog) {
            // The object name identifies the dialog without a cast to its class. It is copied
            // before accept() ends the dialog, and stays empty if none opened.
            shown = dialog->objectName();
            dialog->accept();
        });
        command->trigger();
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(shown, QString::fromLatin1(c.dialog));
    }
}
