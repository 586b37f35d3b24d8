// The queue import's setup dialog driven through its controls, and the progress dialog's Abort.
#include "views/queues/queueimportsetupdlg.h"

#include "document/queueimport.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"
#include "views/controls/menulist.h"
#include "views/queues/queueimportdlgs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

template <typename T> T* Get(CQueueImportSetupDlg& dialog, int id) { return static_cast<T*>(dialog.Control(id)); }

} // namespace

TEST(QueueImportSettingsTest, AMissingSectionGivesTheDefaultsAndATypeAboveOneReadsAsFixed)
{
    QueueImportSettings settings;
    settings.Load();
    EXPECT_EQ(settings.fileType, 1);
    EXPECT_EQ(settings.delimiter, int(','));
    for (const auto& place : settings.columns)
        EXPECT_TRUE(place.from == 0 && place.to == 0 && place.no == 0);
    WriteProfileInt(QStringLiteral("Queue Import"), QStringLiteral("FileType"), 2);
    settings.Load();
    EXPECT_EQ(settings.fileType, 0);
}

TEST(QueueImportSetupDlgTest, EnablingFollowsTheTypeTheDelimiterAndTheCopiesBox)
{
    QueueImportSettings settings;
    settings.fileType = 0;
    CQueueImportSetupDlg dialog(DocumentPtr(), settings);
    for (int r = 0; r < 7; ++r) {
        EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::kRowIds[r][2])->isEnabled());
        EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::kRowIds[r][0])->isEnabled());
    }
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::IDC_BY_TAB)->isEnabled());
    Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_DELIMITED)->click();
    EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::kRowIds[5][2])->isEnabled());
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::kRowIds[5][0])->isEnabled());
    EXPECT_TRUE(dialog.Control(CQueueImportSetupDlg::IDC_DELIMITER)->isEnabled());
    Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_BY_TAB)->click();
    EXPECT_FALSE(dialog.Control(CQueueImportSetupDlg::IDC_DELIMITER)->isEnabled());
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
    ASSERT_GT(doc.GetItemDetailFields().GetCount(), 0);
    const QString firstField = doc.GetItemDetailFields().GetAt(0).name;

    QueueImportSettings settings;
    settings.uniqueField = QStringLiteral("no such field");
    {
        CQueueImportSetupDlg dialog(DocumentPtr(&doc), settings);
        // An unmatched stored field shows "[unknown]".
        EXPECT_EQ(dialog.UniqueField()->SelectedText(), QStringLiteral("[unknown]"));
        Get<QRadioButton>(dialog, CQueueImportSetupDlg::IDC_BY_CHAR)->click();
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::IDC_DELIMITER)->clear();
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::kRowIds[0][2])->setText(QStringLiteral("3"));
        Get<QLineEdit>(dialog, CQueueImportSetupDlg::kRowIds[6][2])->clear();
        dialog.accept();
    }
    EXPECT_EQ(settings.delimiter, 0);
    EXPECT_EQ(settings.columns[0].no, 3);
    EXPECT_EQ(settings.columns[6].no, 0);
    EXPECT_TRUE(settings.uniqueField.isEmpty());
    {
        settings.uniqueField = firstField.toLower();
        CQueueImportSetupDlg dialog(DocumentPtr(&doc), settings);
        EXPECT_EQ(dialog.UniqueField()->SelectedText(), firstField);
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
    EXPECT_FALSE(dialog.AbortButton()->isEnabled());
}
