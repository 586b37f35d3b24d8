// The offer setup of the job file import over the private test server: the three lists of the
// active seasons, workspaces and accounts, what each selects and the keys OK stores.
#include "tests/support/bothbackendstest.h"

#include "document/mergecontext.h"
#include "sql/connection.h"
#include "views/jobs/importqwfdlg.h"

#include <QComboBox>
#include <QStringList>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Rows are inserted into the test database, the offer setup dialog is built over it, and the tests
// check what its lists show and select and which keys end up in GetFileMergeSettings. One
// parameterised test plays a table of season cases; a second fixture covers workspaces and
// accounts in a single scenario. Rows and remembered keys must be in place before the dialog is
// constructed, because the lists are checked straight after that. Both fixtures reset the shared
// settings around each test.
struct OfferSeasonCase {
    const char* name;
    // Code, description, active, default; inserted in this order.
    std::vector<std::tuple<const char*, const char*, int, int>> rows;
    // The remembered and the stored value are codes such as "S1", while the shown and selected
    // ones are descriptions such as "Alpha".
    const char* remembered;
    QStringList shown;
    const char* selected;
    bool enabled;
    const char* stored;
};

// GoogleTest finds this overload by the parameter's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const OfferSeasonCase& c, std::ostream* os) { *os << c.name; }

// In the first case S9 is remembered and the default, but inactive, so "*" is selected and an
// empty key stored. With two defaults Alpha wins, being listed first although Beta was inserted
// first. In the fourth case the remembered S2 beats the default S1. The last case shows sorting
// without regard to case: ash, Birch, cedar, where plain byte order would put Birch first.
const OfferSeasonCase kOfferSeasonCases[] = {
    {"RememberedKeyGoneAndNoDefault", {{"S1", "Autumn", 1, 0}, {"S9", "Winter", 0, 1}}, "S9",
     {"*", "Autumn"}, "*", true, ""},
    {"NoActiveRows", {{"S1", "Autumn", 0, 1}}, "S1", {"*"}, "*", false, ""},
    {"FirstDefaultInResultOrderWins", {{"S2", "Beta", 1, 1}, {"S1", "Alpha", 1, 1}}, "", {"*", "Alpha", "Beta"}, "Alpha",
     true, "S1"},
    {"LaterKeyMatchReplacesADefault", {{"S1", "Alpha", 1, 1}, {"S2", "Beta", 1, 0}}, "S2", {"*", "Alpha", "Beta"}, "Beta",
     true, "S2"},
    {"EntriesSorted", {{"S3", "cedar", 1, 0}, {"S1", "Birch", 1, 0}, {"S2", "ash", 1, 0}}, "S1",
     {"*", "ash", "Birch", "cedar"}, "Birch", true, "S1"},
};

// The database fixture is already a test class, so only the parameter interface is added to it.
class ImportOfferSetup : public testenv::DatabaseJobTest, public ::testing::WithParamInterface<OfferSeasonCase> {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base's SetUp returns from that function alone, so it has
        // to be asked for here.
        if (IsSkipped() || HasFatalFailure())
            return;
        GetFileMergeSettings() = FileMergeSettings();
    }
    void TearDown() override
    {
        GetFileMergeSettings() = FileMergeSettings();
        DatabaseJobTest::TearDown();
    }
    static QStringList Shown(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }
};

TEST_P(ImportOfferSetup, TheSeasonListSelectsAndStores)
{
    const OfferSeasonCase& c = GetParam();
    // Each single arg() fills the lowest marker left, so active goes to %3 and isDefault to %4;
    // swapping the two calls would swap the columns.
    for (const auto& [code, description, active, isDefault] : c.rows)
        m_db->Query(QStringLiteral("INSERT INTO Seasons (Code,Description,IsActive,IsDefault) VALUES ('%1','%2',%3,%4)")
                        .arg(QLatin1String(code), QLatin1String(description))
                        .arg(active)
                        .arg(isDefault)
                        .toUtf8());
    GetFileMergeSettings().importOfferSeason = QString::fromLatin1(c.remembered);
    CImportQWFOfferSetupDlg dialog(sql::GetDatabaseServer());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import offer setup"));
    EXPECT_EQ(Shown(dialog.Season()), c.shown);
    EXPECT_EQ(dialog.Season()->currentText(), QString::fromLatin1(c.selected));
    EXPECT_EQ(dialog.Season()->isEnabled(), c.enabled);
    dialog.accept();
    // The key can still be read from the dialog after accept() and must agree with the stored one.
    EXPECT_EQ(dialog.SeasonKey(), QString::fromLatin1(c.stored));
    EXPECT_EQ(GetFileMergeSettings().importOfferSeason, QString::fromLatin1(c.stored));
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(, ImportOfferSetup, ::testing::ValuesIn(kOfferSeasonCases),
                         [](const ::testing::TestParamInfo<OfferSeasonCase>& c) { return std::string(c.param.name); });

class ImportOfferSetupScopes : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetFileMergeSettings() = FileMergeSettings();
    }
    void TearDown() override
    {
        GetFileMergeSettings() = FileMergeSettings();
        DatabaseJobTest::TearDown();
    }
};

// The row ids are not the keys: OK maps the chosen entry back to its key; Cancel stores nothing.
TEST_F(ImportOfferSetupScopes, EachListComesFromItsTableAndOkStoresTheKeys)
{
    // The ids 7 and 8 look nothing like the codes, so storing an id in place of a code would be
    // noticed.
    m_db->Query("INSERT INTO Workspaces (WorkspaceID,Code,Description,IsDefault) VALUES (7,'W-N','North',0),(8,'W-S','South',1)");
    m_db->Query("INSERT INTO Accounts (AccountID,Code,Description) VALUES (31,'A-1','Acme'),(32,'A-2','Brill')");
    GetFileMergeSettings().importOfferAccount = QStringLiteral("A-2");
    {
        CImportQWFOfferSetupDlg dialog(sql::GetDatabaseServer());
        // No season was inserted, which leaves the "*" entry alone and the list disabled.
        EXPECT_EQ(dialog.Season()->count(), 1);
        EXPECT_FALSE(dialog.Season()->isEnabled());
        // No workspace is remembered, so the default decides; for the account the remembered A-2
        // leads to Brill.
        EXPECT_EQ(dialog.Workspace()->currentText(), QStringLiteral("South")) << "the default";
        EXPECT_EQ(dialog.Account()->currentText(), QStringLiteral("Brill")) << "the remembered key";
        // The entry carries the row id as its data, although the key that gets stored is the code.
        EXPECT_EQ(dialog.Workspace()->currentData().toInt(), 8);
        // Both selections are moved away from their start, to North and to "*" at index 0, so the
        // reject() below has something to discard.
        dialog.Workspace()->setCurrentIndex(dialog.Workspace()->findText(QStringLiteral("North")));
        dialog.Account()->setCurrentIndex(0);
        dialog.reject();
    }
    EXPECT_TRUE(GetFileMergeSettings().importOfferWorkspace.isEmpty()) << "Cancel stores nothing";
    EXPECT_EQ(GetFileMergeSettings().importOfferAccount, QStringLiteral("A-2"));
    // The new dialog starts from the unchanged settings, and the same two choices are now
    // accepted.
    CImportQWFOfferSetupDlg dialog(sql::GetDatabaseServer());
    dialog.Workspace()->setCurrentIndex(dialog.Workspace()->findText(QStringLiteral("North")));
    dialog.Account()->setCurrentIndex(0);
    dialog.accept();
    EXPECT_TRUE(GetFileMergeSettings().importOfferSeason.isEmpty());
    EXPECT_EQ(GetFileMergeSettings().importOfferWorkspace, QStringLiteral("W-N"));
    EXPECT_TRUE(GetFileMergeSettings().importOfferAccount.isEmpty()) << "\"*\" is an empty key";
}

} // namespace
