// The queue import's setup dialog driven through its controls, its Open dialog with the Setup
// button, and the progress dialog's Abort.
#include "views/queues/queueimportsetupdlg.h"

#include "document/queueimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "tests/support/filedialogs.h"
#include "tests/support/testenv.h"
#include "views/controls/menulist.h"
#include "views/queues/queueimportdlgs.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Drives the queue import's setup, Open and progress dialogs through their controls and checks
// what reaches the QueueImportSettings handed to them. The tests find a control by its id, act on
// it, close the dialog with accept or reject, and then read the same settings object again. The
// lookup helper uses an unchecked cast, so the type named at a call has to be the real class of
// the control behind that id. The Open dialog blocks in its own event loop, so a timer plays the
// user there and a list of steps records the order of events.
template <typename T> T* Get(CQueueImportSetupDlg& dialog, int id) { return static_cast<T*>(dialog.Control(id)); }

} // namespace

// The first Load has to see the section before the test writes FileType into it, or the default of
// 1 could not be told from a stored value.
TEST(QueueImportSettingsTest, AMissingSectionGivesTheDefaultsAndATypeAboveOneReadsAsFixed)
{
    QueueImportSettings settings;
    settings.Load();
    EXPECT_EQ(settings.fileType, 1);
    EXPECT_EQ(settings.delimiter, int(','));
    for (const auto& place : settings.columns)
        EXPECT_TRUE(place.from == 0 && place.to == 0 && place.no == 0);
    // The types in use are 0 for fixed and 1 for delimited. A stored 2 is neither, and it reads as
    // 0, not as the 1 that a missing value gives.
    WriteProfileInt(QStringLiteral("Queue Import"), QStringLiteral("FileType"), 2);
    settings.Load();
    EXPECT_EQ(settings.fileType, 0);
}

TEST(QueueImportSetupDlgTest, EnablingFollowsTheTypeTheDelimiterAndTheCopiesBox)
{
    QueueImportSettings settings;
    // Starting from type 0 makes the later click on Delimited a real change, so both directions of
    // the enabling are exercised.
    settings.fileType = 0;
    CQueueImportSetupDlg dialog(DocumentPtr(), settings);
    for (int r = 0; r < 7; ++r) {
        // Column 2 of a row is the field number, read back as columns[r].no in the next test. It
        // has a use with delimited text only, while column 0 belongs to the fixed layout.
        EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::kRowIds[r][2])->isEnabled());
        EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::kRowIds[r][0])->isEnabled());
    }
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::IDC_BY_TAB)->isEnabled());
    Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_DELIMITED)->click();
    EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::kRowIds[5][2])->isEnabled());
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::kRowIds[5][0])->isEnabled());
    EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::IDC_DELIMITER)->isEnabled());
    // A tab needs no character typed, so choosing it turns off the delimiter edit that the
    // Delimited click had just enabled.
    Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_BY_TAB)->click();
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::IDC_DELIMITER)->isEnabled());
    // The click toggles the box. It starts checked, as the enabled row 3 in the loop above shows,
    // so this switches copies off. Row 3 then goes dark in its three cells, even column 2, which
    // the delimited type would otherwise keep enabled.
    Get<QCheckBox>(dialog, CQueueImportSetupDlg::IDC_COPIES_ON)->click();
    for (int c = 0; c < 3; ++c)
        EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::kRowIds[3][c])->isEnabled());
}

TEST(QueueImportSetupDlgTest, OKStoresTheControlsAndCancelStoresNothing)
{
    testenv::ResetGlobals();
    const QString folder = testenv::NewFolder(QStringLiteral("queueimportsetup"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Setup.qwf"), 0, JobAttributes(), false));
    // The test borrows the job's first detail field for the unique field, so a new job without
    // fields would leave it nothing to select.
    ASSERT_GT(doc.GetItemDetailFields().GetCount(), 0);
    const QString firstField = doc.GetItemDetailFields().GetAt(0).name;

    QueueImportSettings settings;
    settings.uniqueField = QStringLiteral("no such field");
    {
        CQueueImportSetupDlg dialog(DocumentPtr(&doc), settings);
        // An unmatched stored field shows "[unknown]".
        EXPECT_EQ(dialog.UniqueField()->SelectedText(), QStringLiteral("[unknown]"));
        Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_BY_CHAR)->click();
        // By-character with an empty edit is stored as delimiter 0, which differs from the comma
        // the settings start with.
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::IDC_DELIMITER)->clear();
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::kRowIds[0][2])->setText(QStringLiteral("3"));
        // A cleared number is stored as 0, the same value a column has by default.
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::kRowIds[6][2])->clear();
        dialog.accept();
    }
    EXPECT_EQ(settings.delimiter, 0);
    EXPECT_EQ(settings.columns[0].no, 3);
    EXPECT_EQ(settings.columns[6].no, 0);
    // Accepting with "[unknown]" still selected drops the unmatched name and stores an empty one.
    EXPECT_TRUE(settings.uniqueField.isEmpty());
    {
        // The lower-case spelling shows that the stored name is matched without case. The last
        // block then shows that OK writes back the field's own spelling.
        settings.uniqueField = firstField.toLower();
        CQueueImportSetupDlg dialog(DocumentPtr(&doc), settings);
        EXPECT_EQ(dialog.UniqueField()->SelectedText(), firstField);
        // fileType is 1 at this point, so Fixed would turn it into 0 if reject let the change
        // through.
        Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_FIXED)->click();
        dialog.reject();
    }
    EXPECT_EQ(settings.fileType, 1);
    {
        CQueueImportSetupDlg dialog(DocumentPtr(&doc), settings);
        dialog.accept();
    }
    EXPECT_EQ(settings.uniqueField, firstField);
}

TEST(QueueImportingDlgTest, AbortDisablesTheButtonAtOnce)
{
    CQueueImportingDlg dialog(DocumentPtr(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Importing Queue"));
    EXPECT_FALSE(dialog.IsStopped());
    dialog.AbortButton()->click();
    EXPECT_TRUE(dialog.IsStopped());
    // The click is handled synchronously, so the state can be read with no event loop running.
    EXPECT_FALSE(dialog.AbortButton()->isEnabled());
}

// The queue import's Open dialog is the text import's: its title, the settings' folder, only an
// existing file; its Setup edits the file layout and returns to the file choice.
TEST(QueueImportOpenDlgTest, SetupEditsTheLayoutWithoutClosingTheFileChoice)
{
    const QString folder = testenv::NewFolder(QStringLiteral("queueimportopen"));
    const QString file = folder + QStringLiteral("/queue.txt");
    {
        // The inner scope closes the file, so its text is on disk before the dialog looks for it.
        QFile text(file);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("1,P\n");
    }
    QueueImportSettings settings;
    settings.path = folder;
    // The comma is a precondition: the 0 checked at the end proves a change only if the delimiter
    // was something else before.
    ASSERT_EQ(settings.delimiter, int(','));
    QStringList seen;
    QTimer poll;
    poll.setInterval(5);
    // Choose below does not return until the file dialog closes, so the steps are played from this
    // timer while the modal loop runs. The list seen is the state: empty, then the title, then
    // "setup", then "back". Ticks that match no step do nothing.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* setup = qobject_cast<CQueueImportSetupDlg*>(modal)) {
            seen << QStringLiteral("setup");
            EXPECT_TRUE(qobject_cast<CQueueImportOpenDlg*>(setup->parentWidget())) << "over the file dialog";
            Get<QRadioButton>(*setup, CQueueImportSetupDlg::IDC_BY_CHAR)->click();
            Get<QLineEdit>(*setup, CQueueImportSetupDlg::IDC_DELIMITER)->clear();
            setup->accept();
        } else if (auto* chooser = qobject_cast<CQueueImportOpenDlg*>(modal)) {
            if (seen.isEmpty()) {
                seen << chooser->windowTitle();
                EXPECT_TRUE(qobject_cast<CFileImportOpenDlg*>(chooser));
                EXPECT_EQ(QFileInfo(chooser->directory().path()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
                EXPECT_EQ(chooser->SetupButton()->text(), QStringLiteral("&Setup"));
                EXPECT_EQ(chooser->fileMode(), QFileDialog::ExistingFile);
                // Clicked from the event loop: a timer is not run again inside its own slot.
                QTimer::singleShot(0, chooser->SetupButton(), &QPushButton::click);
            } else if (seen.last() == QLatin1String("setup")) {
                seen << QStringLiteral("back");
                testenv::ChooseFile(*chooser, file);
                // QFileDialog declares accept protected, while it is public in QDialog. The cast
                // gives access, and the virtual call still runs the file dialog's own version.
                static_cast<QDialog*>(chooser)->accept();
            }
        }
    });
    poll.start();
    const QString chosen = CQueueImportOpenDlg::Choose(nullptr, DocumentPtr(), settings);
    poll.stop();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Text file to import queue"), QStringLiteral("setup"), QStringLiteral("back")}));
    // Canonical paths are compared, so a symbolic link or another spelling of the test folder
    // makes no difference.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    EXPECT_EQ(settings.delimiter, 0) << "the setup's OK reached the settings before the file was chosen";
}
