// The Options sheet: every page shows the stored values, OK writes exactly what changed (passwords
// protected), Cancel writes nothing, a size that is not positive keeps the sheet open, and the
// restart notice, the template rescan and the change event follow OK.
#include "tests/app/appfixture.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include "app/appevents.h"
#include "app/databasejobs.h"
#include "app/optionsdlg.h"
#include "core/pathssettings.h"
#include "document/aspectratios.h"
#include "document/createdocument.h"
#include "document/packages.h"
#include "document/thedocument.h"
#include "core/programevents.h"
#include "platform/system/secretstore.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/controls/gridctrl.h"
#include "views/packs/packagesdlg.h"

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <set>

namespace {

// Drives the Options sheet and compares what its pages show with what ends up in the options, the
// profile and the default lists. Some tests run the real command through EditOptions, where a
// modal answer operates the sheet and closes it; others build a sheet directly and press its
// buttons. The pages edit a copy of the options, which is why Cancel can drop their changes, while
// import and package buttons store at once. The fixture supplies an event source of its own and
// records message boxes, so notices and change events can be counted.
const QString S = QStringLiteral("Settings");

// Returns the names of the values stored in the Settings section, and an empty set when the
// section doesn't exist. Names such as SQL\PortalPassword are value names that contain a
// backslash. As a set, the result can be compared without regard to the order of writing.
std::set<QString> StoredSettingsValues()
{
    std::set<QString> names;
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + S);
    if (!key.isValid())
        return names;
    for (const QString& name : key.valueNames())
        names.insert(name);
    return names;
}

// Fetches a page by its selector, which counts from 1, checks its class and brings it to the front
// as a user would. Tests that must leave another page active cast sheet.Page themselves instead.
template <typename Page>
Page* PageOf(COptionsDlg& sheet, int selector)
{
    auto* page = dynamic_cast<Page*>(sheet.Page(selector));
    EXPECT_NE(page, nullptr);
    sheet.SetActivePage(page);
    return page;
}

// Runs the Options command on the options with the sheet answered by act (which ends it).
bool EditOptions(const std::function<void(COptionsDlg&)>& act)
{
    // The answer has to be in place before Edit, because Edit doesn't return until the sheet is
    // closed. The act function must therefore press OK or Cancel.
    jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
        auto* sheet = qobject_cast<COptionsDlg*>(dialog);
        ASSERT_NE(sheet, nullptr);
        act(*sheet);
    });
    const bool confirmed = COptions::Get().Edit(nullptr, 0);
    // Exactly one dialog may have been answered, so an unexpected further dialog fails the calling
    // test.
    EXPECT_EQ(answer.Answered(), 1);
    return confirmed;
}

// Counts the option change events, so a test can tell one notification from none or several.
struct OptionsChanges : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // Other kinds of event may pass through the same program-wide source and are not counted.
        if (dynamic_cast<OptionsChange*>(event))
            ++count;
    }
    int count = 0;
};

// Gives each test default path settings and a private program event source with the counter
// attached. Message boxes are answered OK and their texts kept in order.
class OptionsSheetTest : public AppProfileTest {
protected:
    void SetUp() override
    {
        AppProfileTest::SetUp();
        ResetPathSettings();
        // The program holds a plain pointer to the source, so TearDown must put the previous one
        // back before this member is destroyed.
        previous = SetProgramEventSource(&events);
        events.Advise(&changes);
    }
    void TearDown() override
    {
        SetProgramEventSource(previous);
        ResetPathSettings();
        AppProfileTest::TearDown();
    }
    EventSource events;
    EventSource* previous = nullptr;
    OptionsChanges changes;
    QStringList boxes;
    // Placed after the list it fills, so that it is removed first on destruction and its callback
    // never meets a list that is gone.
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    }};
};

} // namespace

TEST_F(OptionsSheetTest, EveryPageShowsTheStoredValues)
{
    // The values are chosen to differ from what an empty profile gives wherever that is known:
    // face detection is on by default and stored as 0 here, key 7 goes from 0 to 11 and JobTypes
    // from 0 to 3. A page that ignored the profile would show the default and fail.
    const struct {
        const char* key;
        int value;
    } ints[] = {{"UseMetricUnits", 1}, {"ResizeDraftOnly", 1}, {"MatchTableLocked", 1}, {"PrimaryIsFirst", 1},
                {"ImagesCorrectDirectionKeys", 1}, {"ImagesCorrectSpins", 1}, {"ImagesCorrectUseKbd", 1},
                {"ImagesCorrectUseDevice", 1}, {"ImagesCorrectUseFaceDetect", 0}, {"ImagesCorrect7", 11},
                {"HasOrderedQueue", 0}, {"HasOrderedOrderGroup", 1}, {"JobTypes", 3}, {"JobSentToSQL", 1}};
    // The password goes in as the program stores it; the other values are written over.
    COptions::s_SQLPortalPassword = QStringLiteral("s3cret");
    // Save comes before the raw writes, since it stores other options too and would overwrite
    // them.
    COptions::Get().Save();
    for (const auto& v : ints)
        WriteProfileInt(S, QLatin1String(v.key), v.value);
    const struct {
        const char* key;
        const char* text;
    } texts[] = {{"ViewSizeWidth", "11.0"}, {"ViewSizeHeight", "8.5"}, {"EditImageEXE", "/usr/bin/gimp"},
                 {"HasOrderedOrderPackIgnore", "XX"}, {"SQL\\PortalHost", "portal.example"},
                 {"SQL\\PortalUsername", "lab"}};
    for (const auto& t : texts)
        WriteProfileString(S, QLatin1String(t.key), QString::fromLatin1(t.text));
    // Drops the password and everything else from memory, so that what the pages show has come
    // through Load.
    COptions::RestoreBuiltInValues();
    // A folder list is stored as a count and values numbered from 1: Path1 and Path2 for a count
    // of 2.
    WriteProfileInt(QStringLiteral("Paths\\Designs"), QStringLiteral("Count"), 2);
    WriteProfileString(QStringLiteral("Paths\\Designs"), QStringLiteral("Path1"), QStringLiteral("/srv/designs"));
    WriteProfileString(QStringLiteral("Paths\\Designs"), QStringLiteral("Path2"), QStringLiteral("/srv/more"));
    COptions::Get().Load();
    LoadPathSettings();

    COptionsDlg sheet(COptions::Get(), 0);
    ASSERT_EQ(sheet.Pages().size(), 7u);
    const char* captions[] = {"General", "QWF Default", "QWF Paths", "Image Faces/Correct", "Has Ordered", "Job/file types", "Portal"};
    // Tabs are indexed from 0 and page selectors from 1, so the tab General at index 0 is page 1
    // below.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(sheet.Tabs()->tabText(i), QLatin1String(captions[i]));
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Options"));
    auto* general = PageOf<COptionsGeneralPpg>(sheet, 1);
    auto* defaults = PageOf<COptionsDefaultPpg>(sheet, 2);
    auto* paths = PageOf<COptionsPathsPpg>(sheet, 3);
    auto* correct = PageOf<COptionsImageCorrectPpg>(sheet, 4);
    auto* ordered = PageOf<COptionsHasOrdered>(sheet, 5);
    auto* types = PageOf<COptionsDocumentTypesPpg>(sheet, 6);
    auto* portal = PageOf<COptionsPortalPpg>(sheet, 7);
    // All conditions are evaluated while the table is built, and the loop only reports them by
    // name. With metric units on, the stored inches appear as whole millimetres: 11.0 times 25.4
    // is 279.4, shown as 279, and 8.5 times 25.4 is 215.9, shown as 216.
    const struct {
        const char* name;
        bool shown;
    } checks[] = {
        {"metric units", general->Metric()->isChecked()},
        {"width in mm", general->Width()->text() == QStringLiteral("279")},
        {"height in mm", general->Height()->text() == QStringLiteral("216")},
        {"image editor", general->EditImage()->text() == QStringLiteral("/usr/bin/gimp")},
        {"resize", general->Resize()->isChecked()},
        {"match table locked", defaults->MatchTableLocked()->isChecked()},
        {"primary first", defaults->PrimaryIsFirst()->isChecked()},
        {"template folders", paths->Child(2)->ReadFolders() == QStringList{"/srv/designs", "/srv/more"}},
        {"image folders empty", paths->Child(0)->ReadFolders().isEmpty()},
        {"direction keys", correct->DirectionKeys()->isChecked()},
        {"spins", correct->Spins()->isChecked()},
        {"keypad", correct->UseKeyboard()->isChecked()},
        {"device", correct->UseDevice()->isChecked()},
        {"faces off", !correct->FaceDetect()->isChecked()},
        {"key 7", correct->KeyList(7)->currentText() == QStringLiteral("+Sat.")},
        {"has ordered queue off", !ordered->Check(0)->isChecked()},
        {"has ordered group", ordered->Check(4)->isChecked()},
        {"any queue by default", ordered->AnyQueue()->isChecked()},
        {"pack ignore", ordered->PackIgnore()->text() == QStringLiteral("XX")},
        {"job types", types->Type(3)->isChecked()},
        {"sent to SQL", types->SentToSQL()->isChecked()},
        {"portal host", portal->Server()->text() == QStringLiteral("portal.example")},
        {"portal user", portal->Username()->text() == QStringLiteral("lab")},
        {"portal password", portal->Password()->text() == QStringLiteral("s3cret")},
        {"password masked", portal->Password()->echoMode() == QLineEdit::Password},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.shown);
    }
}

TEST_F(OptionsSheetTest, OkWritesExactlyTheChangedValues)
{
    COptions::Get().Load();
    // With nothing stored at the start, the names found after OK are exactly those the sheet
    // wrote.
    ASSERT_TRUE(StoredSettingsValues().empty());
    const bool confirmed = EditOptions([](COptionsDlg& sheet) {
        PageOf<COptionsGeneralPpg>(sheet, 1)->EditImage()->setText(QStringLiteral("/opt/editor"));
        PageOf<COptionsDefaultPpg>(sheet, 2)->PrimaryIsFirst()->setChecked(true);
        // The list index is also the stored number: choosing entry 3 for key 0 is expected as
        // ImagesCorrect0 = 3.
        PageOf<COptionsImageCorrectPpg>(sheet, 4)->KeyList(0)->setCurrentIndex(3);
        PageOf<COptionsHasOrdered>(sheet, 5)->PackIgnore()->setText(QStringLiteral("P1"));
        PageOf<COptionsPortalPpg>(sheet, 7)->Password()->setText(QStringLiteral("hunter2"));
        // Shown but unchanged pages write nothing.
        PageOf<COptionsDocumentTypesPpg>(sheet, 6);
        sheet.OkButton()->click();
    });
    EXPECT_TRUE(confirmed);
    // One name for each of the five fields changed. Values that were shown but left alone, and the
    // whole job types page, must not appear.
    EXPECT_EQ(StoredSettingsValues(), (std::set<QString>{"EditImageEXE", "PrimaryIsFirst", "ImagesCorrect0",
                                                         "HasOrderedOrderPackIgnore", "SQL\\PortalPassword"}));
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("ImagesCorrect0"), 0), 3u);
    EXPECT_EQ(GetProfileString(S, QStringLiteral("EditImageEXE")), QStringLiteral("/opt/editor"));
    EXPECT_EQ(COptions::Get().EditImageEXE, QStringLiteral("/opt/editor"));
    // The password is kept protected, never in clear.
    RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + S);
    DWORD type = REG_NONE;
    QByteArray data;
    // Read through the low-level call because the stored type matters as well: the password has to
    // be a binary value, not text.
    ASSERT_EQ(RegQueryValueEx(key.handle(), QStringLiteral("SQL\\PortalPassword"), &type, &data), LONG(ERROR_SUCCESS));
    EXPECT_EQ(type, DWORD(REG_BINARY));
    EXPECT_TRUE(IsProtectedSecret(data));
    EXPECT_FALSE(data.contains("hunter2"));
    // One event for the whole sheet, however many pages changed something.
    EXPECT_EQ(changes.count, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

TEST_F(OptionsSheetTest, CancelWritesNothing)
{
    COptions::Get().Load();
    // Changes fields on three different pages, so the checks below cover an object member, the job
    // types and a portal text, each of which must still have its default.
    const bool confirmed = EditOptions([](COptionsDlg& sheet) {
        PageOf<COptionsGeneralPpg>(sheet, 1)->EditImage()->setText(QStringLiteral("/opt/editor"));
        PageOf<COptionsDocumentTypesPpg>(sheet, 6)->Type(1)->setChecked(true);
        PageOf<COptionsPortalPpg>(sheet, 7)->Server()->setText(QStringLiteral("elsewhere"));
        sheet.CancelButton()->click();
    });
    EXPECT_FALSE(confirmed);
    EXPECT_TRUE(StoredSettingsValues().empty());
    EXPECT_TRUE(COptions::Get().EditImageEXE.isEmpty());
    EXPECT_EQ(COptions::s_JobTypes, 0);
    EXPECT_TRUE(COptions::s_SQLPortalHost.isEmpty());
    EXPECT_EQ(changes.count, 0);
}

// The refusal has to come before any page hands over its values. A valid change waits on the job
// types page, and neither memory nor the profile may show it afterwards.
TEST_F(OptionsSheetTest, ASizeThatIsNotPositiveKeepsTheSheetOpenOnThatField)
{
    COptions::Get().Load();
    const struct {
        const char* name;
        const char* width;
        const char* height;
        // Tells which of the two size fields is at fault and must receive the focus.
        bool widthRefused;
    } cases[] = {{"zero width", "0", "8.5", true}, {"empty width", "", "8.5", true}, {"negative height", "8.5", "-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COptionsDlg sheet(COptions::Get(), 0);
        sheet.show();
        // Fetched without PageOf, so that this page is not made the active one. The sheet has to
        // switch to it by itself.
        auto* general = dynamic_cast<COptionsGeneralPpg*>(sheet.Page(1));
        general->Width()->setText(QLatin1String(c.width));
        general->Height()->setText(QLatin1String(c.height));
        // Another page is active and has been shown; the General page comes back.
        auto* types = PageOf<COptionsDocumentTypesPpg>(sheet, 6);
        types->Type(3)->setChecked(true);
        sheet.activateWindow();
        // Qt reports a focus widget only for the active window, so the sheet is made active before
        // the check of the focus.
        QApplication::setActiveWindow(&sheet);
        sheet.OkButton()->click();
        EXPECT_TRUE(sheet.isVisible());
        // The sheet is neither accepted nor closed. A result of 0 alone would also fit a cancelled
        // dialog, which is why visibility is checked as well.
        EXPECT_EQ(sheet.result(), 0);
        EXPECT_EQ(sheet.Tabs()->currentWidget(), general);
        EXPECT_EQ(QApplication::focusWidget(), c.widthRefused ? general->Width() : general->Height());
        EXPECT_EQ(COptions::s_JobTypes, 0) << "no page took its OK step";
        EXPECT_TRUE(StoredSettingsValues().empty());
    }
}

TEST_F(OptionsSheetTest, UnitsConvertBothWays)
{
    COptions::Get().Load();
    COptionsDlg sheet(COptions::Get(), 1);
    auto* general = dynamic_cast<COptionsGeneralPpg*>(sheet.Page(1));
    general->Height()->setText(QStringLiteral("8.5"));
    // Switching units converts the text in the fields. The height goes from 8.5 to 216 mm, and
    // back again 216 / 25.4 = 8.504 is shown as 8.5.
    general->Metric()->click();
    EXPECT_EQ(general->Width()->text(), QStringLiteral("279"));
    EXPECT_EQ(general->Height()->text(), QStringLiteral("216"));
    general->Imperial()->click();
    EXPECT_EQ(general->Height()->text(), QStringLiteral("8.5"));
    general->Metric()->click();
    general->Width()->setText(QStringLiteral("280"));
    // Calls the OK step of this one page, which fills the sheet's copy. The width is kept to two
    // decimals, finer than it is shown: 280 / 25.4 = 11.0236 becomes 11.02.
    ASSERT_TRUE(general->OnOK());
    EXPECT_FLOAT_EQ(sheet.m_copy.ViewSizeWidth, 11.02f);
    EXPECT_FLOAT_EQ(sheet.m_copy.ViewSizeHeight, 8.5f);
    EXPECT_TRUE(sheet.m_copy.UseMetricUnits);
}

TEST_F(OptionsSheetTest, EitherUnitButtonShowsTheFieldsAgainInItsUnit)
{
    COptions::Get().Load();
    COptionsDlg sheet(COptions::Get(), 1);
    auto* general = dynamic_cast<COptionsGeneralPpg*>(sheet.Page(1));
    ASSERT_NE(general, nullptr);
    ASSERT_TRUE(general->Imperial()->isChecked());
    // The leading space and the second decimal are deliberate. Clicking the unit already in force
    // must still read the text and show it afresh, so 9.26 becomes 9.3 and 7 becomes 7.0.
    general->Width()->setText(QStringLiteral(" 9.26"));
    general->Height()->setText(QStringLiteral("7"));
    general->Imperial()->click();
    EXPECT_EQ(general->Width()->text(), QStringLiteral("9.3"));
    EXPECT_EQ(general->Height()->text(), QStringLiteral("7.0"));
    general->Metric()->click();
    // The same in millimetres, which are shown without decimals: 100.4 becomes 100.
    general->Width()->setText(QStringLiteral("100.4"));
    general->Metric()->click();
    EXPECT_EQ(general->Width()->text(), QStringLiteral("100"));
}

TEST_F(OptionsSheetTest, TheEditorChoiceOffersProgramsWithoutAnExeEnding)
{
    // Takes the place of the user interface while it exists, notes every file choice offered and
    // answers with a fixed path.
    class FileAnswer : public UserInterface {
    public:
        FileAnswer() : m_installed(this) {}
        QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
        {
            offered.push_back(choice);
            return {QStringLiteral("/usr/bin/gimp")};
        }
        std::vector<FileChoice> offered;

    private:
        // Installs the object on construction and withdraws it on destruction, so its lifetime
        // bounds the replacement.
        ScopedUserInterface m_installed;
    } answer;
    COptions::Get().Load();
    COptionsDlg sheet(COptions::Get(), 1);
    auto* general = dynamic_cast<COptionsGeneralPpg*>(sheet.Page(1));
    ASSERT_NE(general, nullptr);
    general->Browse()->click();
    ASSERT_EQ(answer.offered.size(), 1u);
    // The second filter is what makes a program such as /usr/bin/gimp selectable, since its name
    // has no exe ending.
    EXPECT_EQ(answer.offered[0].nameFilters,
              (QStringList{QStringLiteral("Application Files (*.exe)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(general->EditImage()->text(), QStringLiteral("/usr/bin/gimp"));
}

// The set-up's closing word for every pair of job types in force and chosen on the page.
TEST(DatabaseJobsNowText, NamesTheCommandInForceAndTheOneAfterTheNextStart)
{
    const QString c = QStringLiteral("The program is connected to it: ");
    const QString n = QStringLiteral("File > New");
    const QString s = QStringLiteral("File > SQL job > New SQL job");
    // Job types 0 and 2 both lead to File > New, so moving between them needs no word about a
    // restart. Type 1 leads to the SQL job command and type 3 to no database jobs at all. The type
    // in force decides the first half of the sentence and the chosen one the second: 0 then 1
    // names File > New until the restart and the SQL command after it. When both are 3 the text is
    // empty.
    const struct {
        int inForce, chosen;
        QString text;
    } cases[] = {
        {0, 0, c + n + " makes database jobs from now on."},
        {0, 2, c + n + " makes database jobs from now on."},
        {2, 0, c + n + " makes database jobs from now on."},
        {1, 1, c + s + " makes database jobs from now on."},
        {1, 0, c + s + " makes database jobs until the program starts again, and " + n + " after that."},
        {1, 2, c + s + " makes database jobs until the program starts again, and " + n + " after that."},
        {0, 1, c + n + " makes database jobs until the program starts again, and " + s + " after that."},
        {0, 3, c + n + " makes database jobs until the program starts again; then the job types chosen keep job files only."},
        {1, 3, c + s + " makes database jobs until the program starts again; then the job types chosen keep job files only."},
        {3, 0, c + "once the program starts again, " + n + " makes database jobs."},
        {3, 1, c + "once the program starts again, " + s + " makes database jobs."},
        {3, 3, QString()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.inForce << " " << k.chosen);
        EXPECT_EQ(DatabaseJobsNowText(k.inForce, k.chosen), k.text);
    }
}

TEST_F(OptionsSheetTest, RestartNoticeOnceTemplateRescanOnRealChanges)
{
    COptions::Get().Load();
    // The folder list starts with one entry, so that the first edit can change its letter case
    // alone.
    SetPathsList(PathsList::Designs, {QStringLiteral("C:\\Designs")});
    int rescans = 0;
    // The callback refers to the local counter, so it has to be removed before this test ends.
    const int id = AddTemplateFoldersRescan([&] { ++rescans; });
    // Both restart settings change: one notice.
    EXPECT_TRUE(EditOptions([](COptionsDlg& sheet) {
        PageOf<COptionsImageCorrectPpg>(sheet, 4)->Spins()->setChecked(true);
        PageOf<COptionsDocumentTypesPpg>(sheet, 6)->Type(2)->setChecked(true);
        auto* paths = PageOf<COptionsPathsPpg>(sheet, 3);
        // Row 0, column 1 holds the folder text. The new spelling is stored like any other change
        // but names the same folder, so no rescan may follow.
        paths->Child(2)->Grid()->SetItemText(0, 1, QStringLiteral("c:\\designs"));
        sheet.OkButton()->click();
    }));
    EXPECT_EQ(boxes, QStringList{QStringLiteral("You must restart the application for this to take effect.")});
    EXPECT_EQ(rescans, 0) << "a change of letter case only";
    EXPECT_EQ(GetPathsList(PathsList::Designs), QStringList{QStringLiteral("c:\\designs")});
    EXPECT_EQ(GetProfileString(QStringLiteral("Paths\\Designs"), QStringLiteral("Path1")), QStringLiteral("c:\\designs"));
    EXPECT_EQ(COptions::s_JobTypes, 2);
    boxes.clear();
    // The second edit adds a folder row and leaves the two restart settings alone: one rescan and
    // no notice.
    EXPECT_TRUE(EditOptions([](COptionsDlg& sheet) {
        auto* paths = PageOf<COptionsPathsPpg>(sheet, 3);
        paths->Child(2)->New()->click();
        sheet.OkButton()->click();
    }));
    EXPECT_EQ(rescans, 1);
    EXPECT_TRUE(boxes.isEmpty());
    // The new row counts as a folder of its own, next to the one already there.
    EXPECT_EQ(GetPathsList(PathsList::Designs).size(), 2);
    RemoveTemplateFoldersRescan(id);
}

TEST_F(OptionsSheetTest, KeypadListsFollowTheirSwitchAndFolderButtonsTheFocusRow)
{
    COptions::Get().Load();
    COptionsDlg sheet(COptions::Get(), 0);
    auto* correct = dynamic_cast<COptionsImageCorrectPpg*>(sheet.Page(4));
    // The keypad switch is off by default, and the lists depend on it from the moment the sheet is
    // built.
    EXPECT_FALSE(correct->KeyList(0)->isEnabled());
    correct->UseKeyboard()->setChecked(true);
    // Every list has to follow the switch, in both directions.
    for (int i = 0; i < COptions::KeypadKeyCount; ++i)
        EXPECT_TRUE(correct->KeyList(i)->isEnabled()) << i;
    correct->UseKeyboard()->setChecked(false);
    for (int i = 0; i < COptions::KeypadKeyCount; ++i)
        EXPECT_FALSE(correct->KeyList(i)->isEnabled()) << i;

    auto* child = dynamic_cast<COptionsPathsPpg*>(sheet.Page(3))->Child(0);
    // In the order Up, Down, Remove and Browse. The state is asked for afresh on each call, since
    // it depends on the focus row and the number of rows.
    const auto states = [child] {
        return std::vector<bool>{child->Up()->isEnabled(), child->Down()->isEnabled(), child->Remove()->isEnabled(),
                                 child->BrowseButton()->isEnabled()};
    };
    // Without any row there is nothing to move, remove or browse for.
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false, false}));
    child->New()->click();
    // A new row opens for typing, and the edit is ended before the buttons are judged. As the only
    // row it can be removed or browsed for but not moved.
    child->Grid()->EndEditing();
    EXPECT_EQ(states(), (std::vector<bool>{false, false, true, true}));
    child->New()->click();
    child->Grid()->EndEditing();
    // The second row has the focus and is the last one, so it can only move up.
    EXPECT_EQ(states(), (std::vector<bool>{true, false, true, true}));
    child->Grid()->SetItemText(0, 1, QStringLiteral("/first"));
    child->Grid()->SetItemText(1, 1, QStringLiteral("/second"));
    // The focus moves up together with its row. That is why Down is enabled next, and why Remove
    // takes /second and leaves /first.
    child->Up()->click();
    EXPECT_EQ(child->ReadFolders(), (QStringList{"/second", "/first"}));
    EXPECT_EQ(states(), (std::vector<bool>{false, true, true, true}));
    child->Remove()->click();
    EXPECT_EQ(child->ReadFolders(), QStringList{"/first"});
}

TEST_F(OptionsSheetTest, HasOrderedPartsFollowTheOrderAndPackBoxes)
{
    COptions::Get().Load();
    COptionsDlg sheet(COptions::Get(), 5);
    auto* page = dynamic_cast<COptionsHasOrdered*>(sheet.Page(5));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Check(0)->text(), QStringLiteral("There are pack(s) in the ridaz 'a rozer &queue(s)"));
    // Lists the states of two check boxes more than the order box controls directly visible: boxes
    // 2 to 4, then the ignore field with its label and hint.
    const auto states = [page] {
        return std::vector<bool>{page->Check(2)->isEnabled(), page->Check(3)->isEnabled(), page->Check(4)->isEnabled(),
                                 page->PackIgnore()->isEnabled(), page->PackIgnoreLabel()->isEnabled(),
                                 page->PackIgnoreHint()->isEnabled()};
    };
    // Orders off by default: nothing below them counts.
    EXPECT_EQ(states(), (std::vector<bool>(6, false)));
    // Box 1 switches the whole group on. The ignore field is enabled with it because box 2 starts
    // out checked.
    page->Check(1)->click();
    EXPECT_EQ(states(), (std::vector<bool>(6, true)));
    // Clearing box 2 disables just the ignore field, its label and its hint, while the boxes stay
    // available.
    page->Check(2)->click();
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true, false, false, false}));
    page->Check(1)->click();
    EXPECT_EQ(states(), (std::vector<bool>(6, false)));

    // Box 1 has now been clicked three times and is on. Box 2 keeps the cleared state from before
    // even though it was disabled in between, so the pack option is expected to be false after OK.
    page->Check(1)->click();
    page->SelectedQueue()->click();
    page->Check(3)->click();
    sheet.OkButton()->click();
    EXPECT_FALSE(COptions::s_HasOrderedQueueAny);
    EXPECT_TRUE(COptions::s_HasOrderedOrder);
    EXPECT_FALSE(COptions::s_HasOrderedOrderPack);
    EXPECT_TRUE(COptions::s_HasOrderedOrderComposite);
    EXPECT_FALSE(COptions::s_HasOrderedOrderGroup);
    // Box 0 was never touched, so its default of true passes through the sheet unchanged.
    EXPECT_TRUE(COptions::s_HasOrderedQueue);
}

TEST_F(OptionsSheetTest, ImportedDefaultsStayWhenTheSheetIsCancelled)
{
    COptions::Get().Load();
    // The default ratios are kept in memory between uses. Resetting them here removes what an
    // earlier test may have left there.
    ResetDefaultAspectRatios();
    // A job file with its own aspect ratios.
    const QString job = testenv::NewFolder(QStringLiteral("OptionsImport")) + QStringLiteral("/Source.qwf");
    {
        // The block closes the source job and releases the document before its file is opened
        // again for the import.
        DocumentPtr source = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(source->NewDocument(job, 0, JobAttributes(), false));
        AspectRatios ratios;
        source->GetAspectRatios(-2, ratios);
        AspectRatioList list;
        AspectRatio square;
        square.description = QStringLiteral("1:1");
        list << square;
        ratios.SetList(list);
        source->SetAspectRatios(-2, ratios);
        ASSERT_TRUE(source->SaveDocument());
        ASSERT_TRUE(source->CloseDocument());
    }
    EXPECT_FALSE(EditOptions([&](COptionsDlg& sheet) {
        PageOf<COptionsDefaultPpg>(sheet, 2);
        // Called directly with the path, so no file dialog is needed. The sheet is open at that
        // moment, and its Cancel must not undo the import.
        EXPECT_TRUE(COptionsDefaultPpg::ImportAspectRatios(job));
        sheet.CancelButton()->click();
    }));
    // Drops the list held in memory, so the ratio found next has been read from where the import
    // stored it.
    ResetDefaultAspectRatios();
    ASSERT_EQ(GetDefaultAspectRatios().List().size(), 1);
    EXPECT_EQ(GetDefaultAspectRatios().List().front().description, QStringLiteral("1:1"));

    // A file that is no job file: reported, and the defaults stay.
    const QString bad = testenv::NewFolder(QStringLiteral("OptionsImportBad")) + QStringLiteral("/Bad.qwf");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a job file");
    file.close();
    // A failed import returns false, shows a message and leaves the stored ratios alone, which the
    // reset and second look below confirm.
    EXPECT_FALSE(COptionsDefaultPpg::ImportAspectRatios(bad));
    EXPECT_FALSE(boxes.isEmpty());
    ResetDefaultAspectRatios();
    EXPECT_EQ(GetDefaultAspectRatios().List().front().description, QStringLiteral("1:1"));
    ResetDefaultAspectRatios();
}

// The default packages of new job files, edited and imported from the QWF Default page: each
// button stores at once, the profile value carries them into the next run, and a new job file
// takes a copy.
TEST_F(OptionsSheetTest, DefaultPackagesFromTheDefaultPageOutliveTheRunAndFillNewJobFiles)
{
    COptions::Get().Load();
    // An empty stored value together with forgetting the list in memory gives a starting point
    // without packages from earlier tests. The same pair ends the test.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), QByteArray());
    CPackages::ForgetDefaults();
    // Quotes, a semicolon, a tab and a letter outside ASCII are characters that a text form of the
    // list could mistake for its own separators or lose. The name must come back identical.
    const QString name = QStringLiteral("Ann's \"big\"; pack\tÄ");
    // The sheet: Edit with the dialog cancelled, Edit with a new package and OK, then the sheet
    // cancelled, which keeps what the button stored.
    int packageDialogs = 0;
    int sheets = 0;
    {
        // One handler serves both dialogs. The options sheet comes first, and its Edit button
        // opens the packages dialog on top, which arrives here as well.
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            if (auto* packages = qobject_cast<CPackagesDlg*>(dialog)) {
                // The first packages dialog is cancelled and the second accepted, with the same
                // entries typed into both.
                const bool accept = ++packageDialogs == 2;
                packages->Button(CPackagesDlg::IDC_PACKAGE_NEW)->click();
                packages->PackagesGrid()->EndEditing();
                // New appends its row at the end, so the last row is the one to fill.
                const int row = packages->PackagesGrid()->GetRowCount() - 1;
                packages->PackagesGrid()->SetItemText(row, 1, QStringLiteral("P1"));
                packages->PackagesGrid()->SetItemText(row, 2, name);
                packages->findChild<QPushButton*>(QString::fromLatin1(accept ? "okButton" : "cancelButton"))->click();
                return;
            }
            auto* sheet = qobject_cast<COptionsDlg*>(dialog);
            ASSERT_NE(sheet, nullptr) << dialog->metaObject()->className();
            // The sheet is active again while a packages dialog closes: it is driven once.
            if (sheets++)
                return;
            auto* page = PageOf<COptionsDefaultPpg>(*sheet, 2);
            ASSERT_NE(page, nullptr);
            EXPECT_EQ(page->EditPackages()->text(), QStringLiteral("Edit"));
            EXPECT_EQ(page->EditPackages()->property("controlId").toInt(), 3411);
            EXPECT_EQ(page->ImportPackages()->property("controlId").toInt(), 3412);
            page->EditPackages()->click();
            // Checked between the two visits: a package typed into a cancelled dialog must not be
            // among the defaults.
            EXPECT_FALSE(CPackages::LoadDefaults().HasCode(QStringLiteral("P1"))) << "cancelled";
            page->EditPackages()->click();
            sheet->CancelButton()->click();
        });
        EXPECT_FALSE(COptions::Get().Edit(nullptr, 0));
    }
    EXPECT_EQ(packageDialogs, 2);

    // The next run reads them from the profile.
    CPackages::ForgetDefaults();
    // The lookup uses a small p although the code was entered as P1, so codes are found regardless
    // of letter case.
    EXPECT_EQ(CPackages::LoadDefaults().GetName(QStringLiteral("p1")), name);

    // A new job file starts with a copy; another job file's packages come in through Import.
    const QString folder = testenv::NewFolder(QStringLiteral("OptionsPackages"));
    const QString source = folder + QStringLiteral("/Source.qwf");
    {
        DocumentPtr job = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(job->NewDocument(source, 0, JobAttributes(), false));
        CPackages packages;
        // The new job file is asked for its packages without having been given any, so P1 can only
        // come from the defaults.
        job->GetPackages(packages);
        EXPECT_EQ(packages.GetName(QStringLiteral("P1")), name);
        ASSERT_TRUE(job->SaveDocument());
        ASSERT_TRUE(job->CloseDocument());
    }
    {
        CPackages other;
        other.AddPackage(QStringLiteral("Q9"), QStringLiteral("Class, \"group\""), COleCurrency(125000));
        DocumentPtr job = MakeDocument(BackEndJobFile);
        const QString path = folder + QStringLiteral("/Other.qwf");
        // A job file of another list: made while that list was the default.
        ASSERT_TRUE(CTheDocument::SetDefaultPackages(other));
        ASSERT_TRUE(job->NewDocument(path, 0, JobAttributes(), false));
        ASSERT_TRUE(job->SaveDocument());
        ASSERT_TRUE(job->CloseDocument());
        // Puts P1 back as the default. The import then starts from a list that differs from the
        // one in Other.qwf, and the result shows which of them counts.
        CPackages back;
        back.AddPackage(QStringLiteral("P1"), name, COleCurrency(0));
        ASSERT_TRUE(CTheDocument::SetDefaultPackages(back));
        // The counter from the first sheet is used again, and without the reset this sheet would
        // be taken as already driven and left open.
        sheets = 0;
        // The path is the answer to the file dialog that Import opens, while the handler takes
        // care of the sheet.
        jobfiletest::ModalAnswer answer(path, [&](QDialog* dialog) {
            auto* sheet = qobject_cast<COptionsDlg*>(dialog);
            ASSERT_NE(sheet, nullptr) << dialog->metaObject()->className();
            if (sheets++)
                return;
            PageOf<COptionsDefaultPpg>(*sheet, 2)->ImportPackages()->click();
            sheet->CancelButton()->click();
        });
        EXPECT_FALSE(COptions::Get().Edit(nullptr, 0));
        EXPECT_EQ(answer.FileDialogTitle(), QStringLiteral("Import packages from"));
    }
    CPackages::ForgetDefaults();
    const CPackages& imported = CPackages::LoadDefaults();
    // P1 is gone, so importing replaces the default list instead of adding to it.
    EXPECT_FALSE(imported.HasCode(QStringLiteral("P1")));
    EXPECT_EQ(imported.GetName(QStringLiteral("Q9")), QStringLiteral("Class, \"group\""));
    EXPECT_EQ(imported.GetPrice(QStringLiteral("Q9")), COleCurrency(125000));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
    // The defaults reach every new job file, so they are cleared from the profile and from memory
    // before another test makes one.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), QByteArray());
    CPackages::ForgetDefaults();
}
