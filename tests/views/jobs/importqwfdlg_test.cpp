// The job file import's questions driven through their buttons: what each flag offers, the
// answer each button gives and the settings a choice stores (in the program's settings: the profile
// gets them at exit).
#include "views/jobs/importqwfdlg.h"

#include "document/mergecontext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Two dialogs with the common base CImportQWFDlg are built from two flags and operated by clicking
// their widgets, with the outcome read from result() and the shared object behind
// GetFileMergeSettings. A click on a box writes to that object at once, so the closing button
// decides the result but neither stores nor undoes the ticks. The offer setup is a modal dialog
// opened from within a click and stores its keys when accepted. The fixture restores default
// settings around each test because the object outlives it.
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
            EXPECT_TRUE(exists.Choice(ImportMergeAssociated)->isEnabled());
            EXPECT_TRUE(exists.Choice(ImportNewJob)->isEnabled());
            EXPECT_TRUE(exists.MergeSetup()->isEnabled());
            EXPECT_EQ(exists.ImportOffer()->isEnabled(), second);
            EXPECT_TRUE(exists.OfferSetup()->isEnabled()) << "the offer setup is always offered";
            CImportQWFNotExistsDlg notExists(first, second);
            EXPECT_EQ(notExists.Choice(ImportMergeCurrent)->isEnabled(), first);
            // In this dialog the merge setup follows the first flag, whereas the other dialog
            // keeps it enabled in all four combinations.
            EXPECT_EQ(notExists.MergeSetup()->isEnabled(), first);
            EXPECT_TRUE(notExists.Choice(ImportNewPreserveKeys)->isEnabled());
            EXPECT_TRUE(notExists.Choice(ImportNewReallocateKeys)->isEnabled());
            EXPECT_EQ(notExists.ImportOffer()->isEnabled(), second);
            EXPECT_TRUE(notExists.OfferSetup()->isEnabled());
        }
    CImportQWFExistsDlg exists(true, true);
    EXPECT_EQ(exists.Choice(ImportMergeAssociated)->text(), QStringLiteral("&Merge - associated job"));
    EXPECT_EQ(exists.MergeSetup()->text(), QStringLiteral("Merge &Setup"));
    // Choice returns null for an id the dialog has no button for, so the pointer may be used only
    // with a fitting id.
    EXPECT_EQ(exists.Choice(ImportNewPreserveKeys), nullptr);
    CImportQWFNotExistsDlg notExists(true, true);
    EXPECT_EQ(notExists.Choice(ImportNewReallocateKeys)->text(), QStringLiteral("New Job - &Reallocate keys"));
    EXPECT_EQ(notExists.MergeSetup()->text(), QStringLiteral("&Setup"));
}

TEST_F(ImportQWFDlg, EachButtonAnswersItsIdAndTheBoxesStoreAtOnce)
{
    // The pairs keep to ids whose button the dialog has, since the result of Choice is
    // dereferenced below.
    const struct {
        bool exists;
        int id;
    } cases[] = {{true, ImportMergeAssociated}, {true, ImportMergeCurrent}, {true, ImportNewJob},
                 {false, ImportMergeCurrent}, {false, ImportNewPreserveKeys}, {false, ImportNewReallocateKeys}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The case before stored importOffer as true, and a new dialog takes its ticks from the
        // settings, so the unchecked start depends on this reset.
        Reset();
        std::unique_ptr<CImportQWFDlg> dialog;
        if (c.exists)
            dialog = std::make_unique<CImportQWFExistsDlg>(true, true);
        else
            dialog = std::make_unique<CImportQWFNotExistsDlg>(true, true);
        EXPECT_FALSE(dialog->ImportOffer()->isChecked());
        // click() acts like the user's press and emits clicked() as well as toggled();
        // setChecked() would emit only toggled().
        dialog->ImportOffer()->click();
        EXPECT_TRUE(GetFileMergeSettings().importOffer) << "stored when clicked, before any choice";
        dialog->MatchImageKeys()->click();
        dialog->Choice(c.id)->click();
        EXPECT_EQ(dialog->result(), c.id);
        const FileMergeSettings& settings = GetFileMergeSettings();
        EXPECT_TRUE(settings.importOffer);
        EXPECT_FALSE(settings.importAspectRatios);
        EXPECT_TRUE(settings.matchImageKeys);
        // The next dialog shows what was stored, a disabled offer box too.
        CImportQWFNotExistsDlg next(false, false);
        EXPECT_TRUE(next.ImportOffer()->isChecked());
        EXPECT_TRUE(next.MatchImageKeys()->isChecked());
    }
}

TEST_F(ImportQWFDlg, CancelKeepsWhatTheBoxesStored)
{
    CImportQWFNotExistsDlg dialog(true, true);
    dialog.ImportAspectRatios()->click();
    dialog.MatchImageKeys()->click();
    dialog.CancelButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
    EXPECT_TRUE(GetFileMergeSettings().importAspectRatios);
    EXPECT_TRUE(GetFileMergeSettings().matchImageKeys) << "kept for the next import and the profile at exit";
    CImportQWFExistsDlg again(true, true);
    // The box opens ticked from the stored true, so a single click turns it off, and that false
    // outlasts the reject() as well.
    again.MatchImageKeys()->click();
    again.reject();
    EXPECT_FALSE(GetFileMergeSettings().matchImageKeys);
}

TEST_F(ImportQWFDlg, MergeSetupIsAskedForAndSetupOpensTheOfferSetupWithoutAnOffer)
{
    // With both flags false the offer box is disabled, yet both setup buttons must still work.
    CImportQWFExistsDlg dialog(false, false);
    int asked = 0;
    QObject::connect(&dialog, &CImportQWFDlg::mergeSetupRequested, [&] { ++asked; });
    dialog.MergeSetup()->click();
    EXPECT_EQ(asked, 1);
    // A remembered season is planted so that the empty value at the end proves a write by the
    // setup's OK.
    GetFileMergeSettings().importOfferSeason = QStringLiteral("S1");
    QString title;
    QStringList seasons;
    // It starts as true so that the false expected below can only have been set inside the timer's
    // function.
    bool seasonEnabled = true;
    // The click on OfferSetup returns only when the modal setup has closed, so the function that
    // inspects and closes it must be queued beforehand. It runs in the setup's own event loop,
    // while the captured locals are still alive.
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<CImportQWFOfferSetupDlg*>(QApplication::activeModalWidget());
        ASSERT_TRUE(setup);
        title = setup->windowTitle();
        for (int i = 0; i < setup->Season()->count(); ++i)
            seasons << setup->Season()->itemText(i);
        seasonEnabled = setup->Season()->isEnabled();
        // This ends the modal loop and lets the click below return; the texts are copied before it
        // because the setup may be gone afterwards.
        setup->accept();
    });
    dialog.OfferSetup()->click();
    EXPECT_EQ(title, QStringLiteral("Import offer setup"));
    // Without a database connection the lists hold "*" only; OK stores empty keys.
    EXPECT_EQ(seasons, QStringList{QStringLiteral("*")});
    // A list with nothing but "*" offers no choice and is disabled.
    EXPECT_FALSE(seasonEnabled);
    EXPECT_TRUE(GetFileMergeSettings().importOfferSeason.isEmpty());
}

} // namespace
