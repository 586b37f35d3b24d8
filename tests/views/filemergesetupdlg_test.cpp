// The merge setup dialog driven through its buttons: it shows the stored "File Merge" choices,
// stores the ones made on OK (and nothing on Cancel), and keeps the set name for the run only.
#include "views/filemergesetupdlg.h"

#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

// Works CFileMergeSetupDlg without running it modally and compares its button ids with the profile
// entries that MergeSettings reads. Reset empties those entries and the set name before and after
// each test, because both outlive a single dialog.
class FileMergeSetupDlg : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // An emptied entry reads as its default, which is why the first test finds Different at 2
        // without storing it.
        for (const char* entry : {"Different", "PrimaryImage", "Order", "UseOrderSet"})
            WriteProfileString(kMergeSettingsSection, QString::fromLatin1(entry), QString());
        MergeOrderSetName().clear();
    }
};

TEST_F(FileMergeSetupDlg, ShowsTheStoredChoicesAndStoresTheNewOnesOnOk)
{
    // Has to be stored before the dialog is built, as the checks read its first state.
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("PrimaryImage"), 1);
    CFileMergeSetupDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Merge setup"));
    EXPECT_EQ(dialog.Details()->checkedId(), 2) << "the default: only blank fields";
    EXPECT_EQ(dialog.Details()->button(3)->text(), QStringLiteral("&Update existing fields"));
    EXPECT_EQ(dialog.PrimaryImage()->checkedId(), 1);
    EXPECT_EQ(dialog.Orders()->checkedId(), 0);
    EXPECT_TRUE(dialog.DefaultSet()->isChecked());
    EXPECT_FALSE(dialog.SetName()->isEnabled());
    EXPECT_FALSE(dialog.SetName()->text().isEmpty()) << "the moment is proposed for an empty name";

    dialog.Details()->button(1)->click();
    dialog.PrimaryImage()->button(2)->click();
    dialog.Orders()->button(2)->click();
    // The name can be edited once this set is chosen in place of the default one.
    dialog.ThisSet()->click();
    EXPECT_TRUE(dialog.SetName()->isEnabled());
    dialog.SetName()->setText(QStringLiteral("Retakes"));
    dialog.accept();
    const MergeSettings stored = MergeSettings::Read();
    EXPECT_EQ(stored.different, 1);
    EXPECT_EQ(stored.primaryImage, 2);
    EXPECT_EQ(stored.order, 2);
    EXPECT_TRUE(stored.useOrderSet);
    EXPECT_EQ(MergeOrderSetName(), QStringLiteral("Retakes"));
}

TEST_F(FileMergeSetupDlg, CancelStoresNothingAndAnUnofferedOrderModeStays)
{
    WriteProfileInt(kMergeSettingsSection, QStringLiteral("Order"), 3);
    {
        CFileMergeSetupDlg dialog;
        // QButtonGroup gives -1 when no button is checked.
        EXPECT_EQ(dialog.Orders()->checkedId(), -1) << "mode 3 is not offered";
        dialog.Details()->button(0)->click();
        dialog.reject();
    }
    EXPECT_EQ(MergeSettings::Read().different, 2);
    // Accepted with no order button checked, the dialog must leave the stored 3 and not write the
    // group's -1.
    CFileMergeSetupDlg dialog;
    dialog.accept();
    EXPECT_EQ(MergeSettings::Read().order, 3);
}

} // namespace
