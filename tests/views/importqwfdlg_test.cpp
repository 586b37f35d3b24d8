// The job file import's questions driven through their buttons: what each flag offers, the
// answer each button gives and the settings a choice stores (in the program's settings: the profile
// gets them at exit).
#include "views/importqwfdlg.h"

#include "document/mergecontext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Two dialogs with the common base CImportQWFDlg are built from two flags and operated through
// their widgets without being run modally. The outcome is read from result() and from the object
// GetFileMergeSettings returns, which all dialogs share. Ticked boxes reach that object with a
// choice button, the offer setup's texts with accept(), and cancelling either dialog leaves it as
// it was. Since the object outlives a test, the fixture restores the defaults before and after
// each one.
class ImportQWFDlg : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() { GetFileMergeSettings() = FileMergeSettings(); }
};

TEST_F(ImportQWFDlg, TheFlagsOfferTheMergeIntoTheOpenJobAndTheOffer)
{
    // All four combinations are tried, so a widget that followed the wrong flag would be noticed.
    for (const bool first : {false, true})
        for (const bool second : {false, true}) {
            SCOPED_TRACE(testing::Message() << first << second);
            CImportQWFExistsDlg exists(first, second);
            EXPECT_EQ(exists.windowTitle(), QStringLiteral("Import QWF File"));
            EXPECT_EQ(exists.Choice(ImportMergeCurrent)->isEnabled(), first);
            // The associated merge, the new job and the merge setup stay enabled in this dialog
            // whatever the flags say.
            EXPECT_TRUE(exists.Choice(ImportMergeAssociated)->isEnabled());
            EXPECT_TRUE(exists.Choice(ImportNewJob)->isEnabled());
            EXPECT_TRUE(exists.MergeSetup()->isEnabled());
            EXPECT_EQ(exists.ImportOffer()->isEnabled(), second);
            CImportQWFNotExistsDlg notExists(first, second);
            EXPECT_EQ(notExists.Choice(ImportMergeCurrent)->isEnabled(), first);
            // Here the merge setup follows the first flag together with the merge into the open
            // job, unlike in the other dialog.
            EXPECT_EQ(notExists.MergeSetup()->isEnabled(), first);
            EXPECT_TRUE(notExists.Choice(ImportNewPreserveKeys)->isEnabled());
            EXPECT_TRUE(notExists.Choice(ImportNewReallocateKeys)->isEnabled());
            EXPECT_EQ(notExists.ImportOffer()->isEnabled(), second);
        }
    CImportQWFExistsDlg exists(true, true);
    EXPECT_EQ(exists.Choice(ImportMergeAssociated)->text(), QStringLiteral("&Merge - associated job"));
    EXPECT_EQ(exists.MergeSetup()->text(), QStringLiteral("Merge &Setup"));
    // Choice returns null for an id the dialog has no button for, so a caller must pass a fitting
    // id or check the pointer.
    EXPECT_EQ(exists.Choice(ImportNewPreserveKeys), nullptr);
    CImportQWFNotExistsDlg notExists(true, true);
    EXPECT_EQ(notExists.Choice(ImportNewReallocateKeys)->text(), QStringLiteral("New Job - &Reallocate keys"));
    EXPECT_EQ(notExists.MergeSetup()->text(), QStringLiteral("&Setup"));
}

TEST_F(ImportQWFDlg, EachButtonAnswersItsIdAndStoresTheBoxes)
{
    // Each id is paired with a dialog that has its button, because the click below dereferences
    // what Choice returns. ImportMergeCurrent occurs in both dialogs and is tried in both.
    const struct {
        bool exists;
        int id;
    } cases[] = {{true, ImportMergeAssociated}, {true, ImportMergeCurrent}, {true, ImportNewJob},
                 {false, ImportMergeCurrent}, {false, ImportNewPreserveKeys}, {false, ImportNewReallocateKeys}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The previous case left importOffer stored as true; without this reset the new dialog
        // would start with the box ticked and fail the first check.
        Reset();
        std::unique_ptr<CImportQWFDlg> dialog;
        if (c.exists)
            dialog = std::make_unique<CImportQWFExistsDlg>(true, true);
        else
            dialog = std::make_unique<CImportQWFNotExistsDlg>(true, true);
        EXPECT_FALSE(dialog->ImportOffer()->isChecked());
        dialog->ImportOffer()->setChecked(true);
        dialog->MatchImageKeys()->setChecked(true);
        // The click ends the dialog with the id as its result.
        dialog->Choice(c.id)->click();
        EXPECT_EQ(dialog->result(), c.id);
        const FileMergeSettings& settings = GetFileMergeSettings();
        EXPECT_TRUE(settings.importOffer);
        // The box left alone must stay false, which shows that the stored ticks do not spill into
        // a neighbouring field.
        EXPECT_FALSE(settings.importAspectRatios);
        EXPECT_TRUE(settings.matchImageKeys);
        // The next dialog shows what was stored.
        CImportQWFNotExistsDlg next(false, false);
        // The second flag is false, so this box is disabled, yet it still shows the stored tick.
        EXPECT_TRUE(next.ImportOffer()->isChecked());
        EXPECT_TRUE(next.MatchImageKeys()->isChecked());
    }
}

TEST_F(ImportQWFDlg, CancelStoresNothing)
{
    CImportQWFNotExistsDlg dialog(true, true);
    dialog.ImportAspectRatios()->setChecked(true);
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_FALSE(GetFileMergeSettings().importAspectRatios);
}

TEST_F(ImportQWFDlg, MergeSetupIsAskedForAndTheOfferScopesAreStoredOnOk)
{
    CImportQWFExistsDlg dialog(false, true);
    int asked = 0;
    // The dialog reports the wish for the merge setup as a signal, so whoever creates the dialog
    // has to connect to it.
    QObject::connect(&dialog, &CImportQWFDlg::mergeSetupRequested, [&] { ++asked; });
    dialog.MergeSetup()->click();
    EXPECT_EQ(asked, 1);
    CImportOfferSetupDlg offer;
    // The blanks around the text are cut off on accept: " 2025 " is stored as "2025".
    offer.Season()->setText(QStringLiteral(" 2025 "));
    offer.Workspace()->setText(QStringLiteral("Studio"));
    offer.Account()->setText(QStringLiteral("ACME"));
    offer.accept();
    const FileMergeSettings& settings = GetFileMergeSettings();
    EXPECT_EQ(settings.importOfferSeason, QStringLiteral("2025"));
    EXPECT_EQ(settings.importOfferWorkspace, QStringLiteral("Studio"));
    EXPECT_EQ(settings.importOfferAccount, QStringLiteral("ACME"));
    // The second dialog is rejected after an edit, so the season accepted before must survive.
    CImportOfferSetupDlg cancelled;
    cancelled.Season()->setText(QStringLiteral("other"));
    cancelled.reject();
    EXPECT_EQ(GetFileMergeSettings().importOfferSeason, QStringLiteral("2025"));
}

} // namespace
