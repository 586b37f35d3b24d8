// The merge setup dialog driven through its buttons: it shows the program's file-merge settings,
// changes them on OK (and nothing on Cancel) without writing the profile, and keeps the set name
// for the run only.
#include "views/files/filemergesetupdlg.h"

#include "document/mergecontext.h"
#include "platform/registry/profile.h"
#include "views/common/oledatetime.h"
#include "views/common/valuetexts.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Reset and ProfileTouched both walk this list, so an entry missing here would be neither cleared
// between tests nor noticed when a dialog writes it.
const char* const kMergeSetupEntries[] = {"PrimaryImage", "Different", "Order", "UseOrderSet"};

// The merge settings are one object shared by the whole process, so the fixture resets them on
// both sides of each test: before, so that leftovers cannot colour the result, and after, so that
// later tests start from the defaults.
class FileMergeSetupDlg : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // The null string has to leave each entry unset, because ProfileTouched recognises an
        // untouched entry by GetProfileInt handing back its default.
        for (const char* entry : kMergeSetupEntries)
            WriteProfileString(kMergeSettingsSection, QString::fromLatin1(entry), QString());
        // A newly constructed value brings back the defaults the tests count on: details mode 2,
        // primary image 0, orders 0, no order set and an empty set name.
        GetFileMergeSettings() = FileMergeSettings();
    }
    static bool ProfileTouched()
    {
        // The default -7 serves as a marker for "no such entry". GetProfileInt returns an unsigned
        // value, so the marker is converted the same way before comparing: with 32 bits, UINT(-7)
        // is 4294967289.
        for (const char* entry : kMergeSetupEntries)
            if (GetProfileInt(kMergeSettingsSection, QString::fromLatin1(entry), -7) != UINT(-7))
                return true;
        return false;
    }
    static QStringList Titles(const QDialog& dialog)
    {
        QStringList titles;
        // findChildren returns the boxes in the order of the widget tree, so the expected titles
        // also fix the order in which the dialog creates its groups.
        for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
            titles << box->title();
        return titles;
    }
    static QStringList Texts(const QButtonGroup* group)
    {
        QStringList texts;
        // The walk ends at the first id without a button, so the ids must run from 0 without a
        // gap; with ids 0, 1 and 3 the last text would be lost and the comparison would fail.
        for (int id = 0; group->button(id); ++id)
            texts << group->button(id)->text();
        return texts;
    }
};

TEST_F(FileMergeSetupDlg, TheFirstRunShowsTheDefaultsAndTodaysDateForTheSet)
{
    const QString before = FormatShortDate(COleDateTime::GetCurrentTime());
    CFileMergeSetupDlg dialog;
    const QString after = FormatShortDate(COleDateTime::GetCurrentTime());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Merge setup"));
    EXPECT_EQ(Titles(dialog), (QStringList{"When merging details", "When merging more images for a subject",
                                           "When merging orders"}));
    EXPECT_EQ(Texts(dialog.Details()), (QStringList{"&Leave existing details", "&Replace all existing details",
                                                    "Only replace existing fields if &blank", "&Update existing fields"}));
    EXPECT_EQ(Texts(dialog.PrimaryImage()),
              (QStringList{"&Set the primary image to that from incoming file", "&Don't change the current primary image",
                           "Reset to &no primary image"}));
    EXPECT_EQ(Texts(dialog.Orders()),
              (QStringList{"Update only if there is no existing order", "Replace &existing orders (use with care)",
                           "&Add to existing orders (use with care)"}));
    EXPECT_EQ(dialog.DefaultSet()->text(), QStringLiteral("To default set"));
    EXPECT_EQ(dialog.ThisSet()->text(), QStringLiteral("&To this set:"));

    // The checked ids are the mode numbers themselves, as the next test shows when button 1 of
    // Details ends up as detailsMode 1. Changing the order of the buttons therefore changes the
    // meaning of stored settings.
    EXPECT_EQ(dialog.Details()->checkedId(), 2) << "only blank fields";
    EXPECT_EQ(dialog.PrimaryImage()->checkedId(), 0);
    EXPECT_EQ(dialog.Orders()->checkedId(), 0);
    EXPECT_TRUE(dialog.DefaultSet()->isChecked());
    EXPECT_FALSE(dialog.SetName()->isEnabled());
    // An empty date would let an empty name field pass the comparison below, so it is ruled out
    // first.
    ASSERT_FALSE(before.isEmpty());
    // The user's short date of today (either side of a midnight passing meanwhile).
    EXPECT_TRUE(dialog.SetName()->text() == before || dialog.SetName()->text() == after)
        << dialog.SetName()->text().toStdString() << " for " << before.toStdString();
}

TEST_F(FileMergeSetupDlg, OkChangesTheSettingsAndTheSetNameButWritesNoProfile)
{
    // Set before the dialog is built and different from the default 0, so the checked button
    // proves that the constructor reads the shared settings.
    GetFileMergeSettings().primaryImageMode = 1;
    CFileMergeSetupDlg dialog;
    EXPECT_EQ(dialog.PrimaryImage()->checkedId(), 1);
    dialog.Details()->button(1)->click();
    dialog.PrimaryImage()->button(2)->click();
    QTest::mouseClick(dialog.Orders()->button(2), Qt::LeftButton);
    // Choosing "To this set" is what enables the name field, which starts disabled while "To
    // default set" is checked.
    QTest::mouseClick(dialog.ThisSet(), Qt::LeftButton);
    EXPECT_TRUE(dialog.SetName()->isEnabled());
    // An order choice reads the controls again: the name stays editable.
    QTest::mouseClick(dialog.Orders()->button(1), Qt::LeftButton);
    EXPECT_TRUE(dialog.SetName()->isEnabled());
    dialog.SetName()->setText(QStringLiteral("Retakes"));
    // accept() is called directly, without exec(), so the settings must be stored in accept itself
    // and not by a caller looking at the dialog's result.
    dialog.accept();
    const FileMergeSettings& settings = GetFileMergeSettings();
    EXPECT_EQ(settings.detailsMode, 1);
    EXPECT_EQ(settings.primaryImageMode, 2);
    // Orders went from button 2 to button 1 above, and only the last choice counts.
    EXPECT_EQ(settings.ordersMode, 1);
    EXPECT_TRUE(settings.useOrderSet);
    EXPECT_EQ(settings.orderSetName, QStringLiteral("Retakes"));
    EXPECT_FALSE(ProfileTouched()) << "the profile gets the settings at exit";

    // The next dialog shows the name of the run, and "To default set" disables it again.
    CFileMergeSetupDlg next;
    EXPECT_EQ(next.SetName()->text(), QStringLiteral("Retakes"));
    EXPECT_TRUE(next.ThisSet()->isChecked());
    QTest::mouseClick(next.DefaultSet(), Qt::LeftButton);
    EXPECT_FALSE(next.SetName()->isEnabled());
}

TEST_F(FileMergeSetupDlg, CancelChangesNothingAndAnUnofferedOrderModeStays)
{
    // The order group has buttons 0 to 2 only, so mode 3 matches none of them and checkedId gives
    // -1.
    GetFileMergeSettings().ordersMode = 3;
    {
        // The inner scope destroys the dialog before the settings are read, so a change made while
        // closing or destroying it would be caught too.
        CFileMergeSetupDlg dialog;
        EXPECT_EQ(dialog.Orders()->checkedId(), -1) << "mode 3 is not offered";
        dialog.Details()->button(0)->click();
        dialog.ThisSet()->click();
        dialog.SetName()->setText(QStringLiteral("Not taken"));
        dialog.reject();
    }
    // The dialog held 0, the set option and "Not taken" when it was rejected; 2, false and an
    // empty name are the values from Reset.
    EXPECT_EQ(GetFileMergeSettings().detailsMode, 2);
    EXPECT_FALSE(GetFileMergeSettings().useOrderSet);
    EXPECT_TRUE(GetFileMergeSettings().orderSetName.isEmpty());
    CFileMergeSetupDlg dialog;
    // No order button is checked at this point, so OK has to leave the mode alone; storing
    // checkedId as it stands would turn 3 into -1.
    dialog.accept();
    EXPECT_EQ(GetFileMergeSettings().ordersMode, 3);
}

} // namespace
