// The colour-management sheet driven through its widgets: the Basics page and its intents, the
// refusal without a printer profile, the job's colour space written once, the profile lists of
// the Bitmaps and Printer pages with their checks.
#include "views/setup/colormanagementdlg.h"
#include "views/setup/colormanagementpages.h"

#include "document/colormanagement.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "core/colordirectory.h"
#include "output/printing/print.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/com/stream.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <cstring>

namespace {

// The QFile closes and flushes when it goes out of scope on return, so a caller can hand the path
// straight to code that opens and reads the whole file.
QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::NewFolder(QStringLiteral("ColorManagementDlg")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Base of each test here. ColorManagement() and GetPrintSettings() hand out references to shared
// settings, so whatever one test or an accepted sheet stores would still be there in the next;
// SetUp starts each test from default-built values.
class ColorManagementDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ColorManagement() = ColorManagementSettings();
        GetPrintSettings() = CPrint();
        // With this target the profile in force is IcmProfileBitmap, which is why tests that need
        // a printer profile fill that field and later compare it with GetIcmProfile().
        GetPrintSettings().ToScript = PrintToBitmaps;
    }
    QStringList messages;
    // Answers each message box with IDOK, so none waits for a user, and keeps its text for the
    // test to compare. It must stay declared after messages: members are destroyed in reverse
    // order, so the lambda is gone before the list it appends to.
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
};

TEST_F(ColorManagementDlgTest, TheBasicsPageShowsTheIntentByItsListPlaceAndStoresTheChoice)
{
    ColorManagement().intent = 2;
    // Accepting the sheet with colour management enabled needs a printer profile, so one is set
    // before the sheet is prepared.
    GetPrintSettings().IcmProfileBitmap = WriteFile(QStringLiteral("printer.icc"), testicc::PrinterProfile(1.8, 0.64));
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    CColorManagementBasicsPpg* basics = sheet.Basics();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Color Management"));
    EXPECT_EQ(basics->IntentList()->currentText(), QStringLiteral("Saturation"));
    EXPECT_FALSE(basics->EnableBox()->isChecked());
    EXPECT_FALSE(basics->IntentList()->isEnabled()) << "the choices wait for colour management";
    // click() does nothing on a disabled button. The click on ProofButton below therefore counts
    // only because this one has already enabled the choices.
    basics->EnableBox()->click();
    EXPECT_TRUE(basics->IntentList()->isEnabled());
    EXPECT_TRUE(basics->ProofButton()->isEnabled());
    basics->ProofButton()->click();
    // The place is looked up by text and the stored number checked afterwards, which ties the two
    // together: "Saturation" was shown for intent 2, and "Relative Colorimetric" must be stored as
    // 1.
    basics->IntentList()->setCurrentIndex(basics->IntentList()->findText(QStringLiteral("Relative Colorimetric")));
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ColorManagement().enabled);
    EXPECT_TRUE(ColorManagement().softProofing);
    EXPECT_EQ(ColorManagement().intent, 1);
    EXPECT_EQ(GetPrintSettings().GetIcmProfile(), GetPrintSettings().IcmProfileBitmap)
        << "the printer profile as it was loaded";
}

TEST_F(ColorManagementDlgTest, EnablingWithoutAPrinterProfileIsRefusedAndTheSheetStaysOpen)
{
    // SetUp left the print settings default-built and no profile is assigned here, so the sheet
    // has none to offer when OK is pressed.
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Basics()->EnableBox()->click();
    // The Printer page shown with nothing to select: OK still applies from it.
    sheet.Tabs()->setCurrentWidget(sheet.Printer());
    ASSERT_TRUE(sheet.Printer()->IsCreated());
    EXPECT_EQ(sheet.Printer()->Heading()->text(), QStringLiteral("Printing to bitmap file  "));
    EXPECT_EQ(sheet.Printer()->Explanation()->text(), QStringLiteral("Select the color profile to use for output to bitmap files."));
    sheet.accept();
    EXPECT_EQ(messages, QStringList{QStringLiteral("A printer profile is required when color management is enabled.")});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(ColorManagement().enabled) << "nothing is stored";
    // The second click clears the box again. The same OK then passes without a message although
    // there is still no profile, so within the sheet the demand depends on colour management being
    // enabled.
    sheet.Basics()->EnableBox()->click();
    messages.clear();
    sheet.accept();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

TEST_F(ColorManagementDlgTest, AJobWithoutAColourSpaceTakesTheDefaultOnceAndAChosenSpaceIsWritten)
{
    const QString folder = testenv::NewFolder(QStringLiteral("ColorManagementJob"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    // The default is 0 while the job is created, so the job starts with ID 0. The real default, 5,
    // is set only after NewDocument; set earlier, it could go into the new job and leave the sheet
    // nothing to assign.
    ColorManagement().defaultProfileId = 0;
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Colour.qwf"), 0, JobAttributes(), false));
    ASSERT_EQ(doc.GetColorProfileID(-2), 0);
    ColorManagement().defaultProfileId = 5;
    GetPrintSettings().IcmProfileBitmap = WriteFile(QStringLiteral("out.icc"), testicc::PrinterProfile(2.0, 0.62));
    const QString assigned = QStringLiteral("Default color space has been set in job.");
    // In round 0 the job goes from ID 0 to the default 5 and the message appears. In round 1 the
    // job already has 5, so accepting again must change nothing and say nothing.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        messages.clear();
        CColorManagementDlg sheet(nullptr, &doc);
        sheet.Prepare();
        sheet.show();
        // A click toggles. The first round stored enabled as true, so the second sheet opens with
        // the box ticked, and an unconditional click would switch colour management off.
        if (!sheet.Basics()->EnableBox()->isChecked())
            sheet.Basics()->EnableBox()->click();
        sheet.accept();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(doc.GetColorProfileID(-2), 5);
        EXPECT_EQ(messages, round == 0 ? QStringList{assigned} : QStringList()) << "said once";
    }

    // The Bitmaps page shows the job's space; choosing another writes it.
    CColorManagementDlg sheet(nullptr, &doc);
    sheet.Prepare();
    sheet.show();
    sheet.Tabs()->setCurrentWidget(sheet.Bitmaps());
    CColorManagementBitmapsPpg* bitmaps = sheet.Bitmaps();
    ASSERT_GE(bitmaps->Selection(), 0);
    // Selection() is a place in the list while code is the colour space ID, so the entry is
    // fetched first and its code compared with the job's ID.
    EXPECT_EQ(bitmaps->Entries()[std::size_t(bitmaps->Selection())].code, 5);
    EXPECT_EQ(bitmaps->Information()->text(), QStringLiteral("This is the default color space that will be assigned to new files."));
    EXPECT_FALSE(bitmaps->SetDefaultButton()->isEnabled());
    // Changing the index from code is enough to make the page react: the information text and the
    // Set Default button follow at once. The job itself is written only when the sheet is
    // accepted.
    bitmaps->List()->setCurrentIndex(bitmaps->List()->findText(QStringLiteral("Adobe RGB (1998)")));
    EXPECT_EQ(bitmaps->Information()->text(), QStringLiteral("Click here to make this the default color space for new files."));
    EXPECT_TRUE(bitmaps->SetDefaultButton()->isEnabled());
    sheet.accept();
    // "Adobe RGB (1998)" has code 2, and that goes into the job. The default for new files is a
    // separate setting and stays at 5.
    EXPECT_EQ(doc.GetColorProfileID(-2), 2);
    EXPECT_EQ(ColorManagement().defaultProfileId, 5) << "the default stays until Set Default";
}

TEST_F(ColorManagementDlgTest, TheBitmapsListHasItsBuiltInSpacesAndChecksProfilesItIsGiven)
{
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Tabs()->setCurrentWidget(sheet.Bitmaps());
    CColorManagementBitmapsPpg* page = sheet.Bitmaps();
    const std::vector<ProfileListEntry>& entries = page->Entries();
    // Twelve is the least the list can hold: "None" at 0, nine built-in spaces at 1 to 9, a
    // separator at 10 and "Load..." at the end.
    ASSERT_GE(entries.size(), 12u);
    EXPECT_EQ(entries[0].code, -1);
    EXPECT_EQ(entries[0].description, QStringLiteral("None"));
    const char* const builtIn[] = {"sRGB",          "Adobe RGB (1998)", "Apple RGB", "CIE RGB",       "ColorMatch RGB",
                                   "NTSC (1953)",   "EBU (PAL/SECAM)",  "SMPTE-C",   "Wide Gamut RGB"};
    // For the built-in spaces the place in the list equals the code, while builtIn starts at 0:
    // code 1 is builtIn[0], "sRGB", and code 9 is builtIn[8], "Wide Gamut RGB". Reordering the
    // list would break this match.
    for (int code = 1; code <= 9; ++code) {
        EXPECT_EQ(entries[size_t(code)].code, code);
        EXPECT_EQ(entries[size_t(code)].description, QString::fromLatin1(builtIn[code - 1])) << "the list text of code " << code;
    }
    EXPECT_TRUE(entries[10].description.isEmpty()) << "a separator";
    EXPECT_EQ(entries.back().description, QStringLiteral("Load..."));
    // Here -1 is a list place and means that nothing is selected. It is not the entry "None",
    // which sits at place 0 and has -1 as its code.
    EXPECT_EQ(page->Selection(), -1) << "no job";
    EXPECT_EQ(page->Information()->text(), QStringLiteral("A color space has not been set for this file."));

    // A result of 0 only marks a file that must be accepted; the place SelectCode returns for it
    // is then checked by comparison. The other results are the exact error codes expected.
    struct Case {
        const char* name;
        QByteArray bytes;
        int result;
    } cases[] = {
        {"an RGB display profile", testicc::StandardRgb(), 0},
        {"a printer profile is no source space", testicc::PrinterProfile(1.8, 0.64), ProfileNotAcceptable},
        {"a text file", QByteArray(300, 'x'), ProfileInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".icc", c.bytes);
        const int result = page->SelectCode(-2, path);
        if (c.result == 0) {
            ASSERT_GE(result, 0);
            EXPECT_EQ(page->Selection(), result);
            // The left side is the place of the last entry, "Load...". If the new profile lands at
            // 12, the list must hold 14 entries, so that 14 - 1 equals 12 + 1.
            EXPECT_EQ(int(page->Entries().size()) - 1, result + 1) << "added before Load...";
            EXPECT_EQ(page->SelectCode(-2, path), result) << "found again, not added twice";
        } else {
            EXPECT_EQ(result, c.result);
        }
    }
    // The remaining calls cover the other answers. A file that can't be opened is told apart from
    // one with bad contents, code -2 with neither a path nor a job selects nothing, an unknown
    // code is invalid, and a built-in code returns its own place.
    EXPECT_EQ(page->SelectCode(-2, QStringLiteral("/no/such/profile.icc")), ProfileUnreadable);
    EXPECT_EQ(page->SelectCode(-2, QString()), -1);
    EXPECT_EQ(page->SelectCode(42, QString()), ProfileInvalid);
    EXPECT_EQ(page->SelectCode(3, QString()), 3);
    // The default is stored by the click itself; the sheet is neither accepted nor closed before
    // the check.
    page->SetDefaultButton()->click();
    EXPECT_EQ(ColorManagement().defaultProfileId, 3);
}

TEST_F(ColorManagementDlgTest, ThePrinterPageListsTheCurrentProfileEvenWhenItIsGone)
{
    // The page also works on its own, outside the sheet. SetTarget gives it the kind of output,
    // the printer's name and the current profile path before it is shown.
    CColorManagementPrinterPpg page;
    page.SetTarget(PrintToBitmaps, QString(), QStringLiteral("/no/longer/there.icc"));
    page.show();
    ASSERT_TRUE(page.IsCreated());
    ASSERT_GE(page.Selection(), 0);
    const ProfileListEntry& current = page.Entries()[std::size_t(page.Selection())];
    EXPECT_EQ(current.path, QStringLiteral("/no/longer/there.icc"));
    // The file can't be read, so there is no description to show, but the entry stays in the list
    // and is selected by its path. Otherwise opening and applying the page would lose the user's
    // setting.
    EXPECT_TRUE(current.description.isEmpty());
    EXPECT_EQ(page.Entries().back().description, QStringLiteral("Load..."));
    // Applying looks for an empty profile and not for a readable file, so the missing path passes
    // and is kept unchanged.
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(page.Profile(), QStringLiteral("/no/longer/there.icc"));

    const QString input = WriteFile(QStringLiteral("input.icc"), testicc::StandardRgb());
    // The second argument switches the suitability check. With false, even an RGB profile that is
    // no printer profile goes into the list.
    const int listed = page.SelectProfile(input, false);
    EXPECT_GE(listed, 0) << "unchecked, any profile is listed";
    EXPECT_EQ(page.Selection(), listed);
    CColorManagementPrinterPpg printer;
    printer.SetTarget(PrintToPrinter, QStringLiteral("Lab 1"), QString());
    printer.show();
    EXPECT_EQ(printer.Heading()->text(), QStringLiteral("Printing to Lab 1  "));
    EXPECT_EQ(printer.Selection(), -1);
    messages.clear();
    // Colour management is off here, as SetUp left it, and the page refuses all the same. Only
    // inside the sheet does a cleared box let an empty profile through.
    EXPECT_FALSE(printer.OnApply()) << "outside the sheet an empty profile is refused";
    EXPECT_EQ(messages, QStringList{QStringLiteral("A printer profile is required when color management is enabled.")});
}

// The profiles the lists are offered: a colour folder of the test's own, and no user folder.
class OwnColourFolder {
public:
    // m_data takes the old XDG_DATA_HOME in the initialiser list, before the body overwrites it.
    // Create the object before any page or sheet, so that the lists are filled from the test's
    // folder.
    OwnColourFolder()
        : folder(testenv::NewFolder(QStringLiteral("ColourFolder"))), m_data(qgetenv("XDG_DATA_HOME"))
    {
        // The variable holds for the whole process. Pointing it at a new folder keeps profiles
        // from the developer's own data folder out of the lists, whose exact entries the tests
        // compare.
        qputenv("XDG_DATA_HOME", testenv::NewFolder(QStringLiteral("ColourData")).toLocal8Bit());
        WriteProfileString(kColorSettingsSection, kColorFolderEntry, folder);
    }
    // Runs at the end of the test's scope, also when a failed ASSERT_ returns early, so later
    // tests neither look in this folder nor use the replaced data folder.
    ~OwnColourFolder()
    {
        WriteProfileString(kColorSettingsSection, kColorFolderEntry, QString());
        qputenv("XDG_DATA_HOME", m_data);
    }
    // Returns the bare name and not the full path, because that is what a list entry holds as the
    // path of an installed profile. Files picked by the user are listed with their full path.
    QString Install(const QString& name, const QByteArray& bytes) const
    {
        QFile file(folder + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return name;
    }
    const QString folder;

private:
    QByteArray m_data;
};

// Answers the profile file dialog with a set path; counts the questions.
class BrowseAnswer : public UserInterface {
public:
    // An empty answer yields an empty list, as a dialog closed without a choice would. The call is
    // counted either way.
    QStringList ChooseFiles(const FileChoice&, QWidget*) override
    {
        ++asked;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
    QString answer;
    int asked = 0;
};

// The profile with its device class replaced.
QByteArray WithClass(QByteArray profile, const char* signature)
{
    // In an ICC header the device class is the four-byte signature at offset 12. The profile is
    // taken by value, so the caller's bytes stay as they are; it must hold at least 16 bytes and
    // the signature at least four characters.
    std::memcpy(profile.data() + 12, signature, 4);
    return profile;
}

// A profile header announcing more tags than the file holds.
QByteArray TruncatedTagTable()
{
    // An ICC profile has a 128-byte header, a big-endian tag count and then 12 bytes for each tag.
    // The count says 20, so the table would need 240 bytes and end at 372, but only one empty
    // entry follows and the data stops at 144. The header is genuine, so only a check of the table
    // against the length can reject it.
    QByteArray bytes = testicc::StandardRgb().left(128);
    const char count[4] = {0, 0, 0, 20};
    bytes.append(count, 4);
    bytes.append(QByteArray(12, 0));
    return bytes;
}

TEST_F(ColorManagementDlgTest, WithNoInstalledProfileTheListShowsNothingAndLoadOpensSoColourManagementCanBeSwitchedOn)
{
    // The order of these objects matters. The folder must be in force before the sheet fills its
    // lists, and browse must outlive installed, which was given its address.
    OwnColourFolder colours;
    BrowseAnswer browse;
    ScopedUserInterface installed(&browse);
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Basics()->EnableBox()->click();
    sheet.Tabs()->setCurrentWidget(sheet.Printer());
    CColorManagementPrinterPpg* page = sheet.Printer();
    // With no installed and no current profile, "Load..." is the only entry and sits at place 0.
    ASSERT_EQ(page->Entries().size(), 1u);
    EXPECT_EQ(page->Selection(), -1);
    // A QComboBox moves to its first item by itself when it is filled. If it stayed at 0, it would
    // show "Load..." as if chosen, and picking that entry would be no change of index, so nothing
    // would happen.
    EXPECT_EQ(page->List()->currentIndex(), -1) << "nothing chosen shows nothing";

    browse.answer = WriteFile(QStringLiteral("lab.icc"), testicc::PrinterProfile(1.8, 0.64));
    page->List()->setCurrentIndex(0);
    EXPECT_EQ(browse.asked, 1) << "Load... opens the file dialog";
    // The loaded profile takes place 0 and pushes "Load..." to 1. The combo box index is 0 before
    // and after, but now stands for the profile.
    ASSERT_EQ(page->Selection(), 0);
    EXPECT_EQ(page->List()->currentIndex(), 0);
    EXPECT_EQ(page->Entries().back().description, QStringLiteral("Load..."));
    sheet.accept();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(ColorManagement().enabled);
    EXPECT_EQ(GetPrintSettings().GetIcmProfile(), browse.answer);

    // The Bitmaps list shows its selection too, and none without a job.
    CColorManagementBitmapsPpg bitmaps(-2, QString());
    bitmaps.show();
    EXPECT_EQ(bitmaps.Selection(), -1);
    EXPECT_EQ(bitmaps.List()->currentIndex(), -1);
    EXPECT_EQ(bitmaps.SelectCode(4, QString()), 4);
    EXPECT_EQ(bitmaps.List()->currentIndex(), 4);
}

TEST_F(ColorManagementDlgTest, LoadReportsWhyAFileIsRefusedAndKeepsTheSelection)
{
    OwnColourFolder colours;
    BrowseAnswer browse;
    ScopedUserInterface installed(&browse);
    // Nothing is ever written to this path, so it serves the case of a file that can't be
    // accessed.
    const QString missing = testenv::NewFolder(QStringLiteral("ColourMissing")) + QStringLiteral("/gone.icc");
    // Each file is offered to both pages, and a null message means that page must accept it. The
    // suitability rules are opposed: the RGB input profile suits only the Bitmaps page, the
    // printer profile only the Printer page, and damaged or missing files suit neither.
    struct Case {
        const char* name;
        QByteArray bytes; // empty: the file is not there
        const char* printerMessage;
        const char* bitmapsMessage;
    } cases[] = {
        {"an RGB input profile", WithClass(testicc::StandardRgb(), "scnr"),
         "Sorry, that doesn't look like a valid printer profile.", nullptr},
        {"a printer profile", testicc::PrinterProfile(1.8, 0.64), nullptr,
         "Sorry, that doesn't look like a valid profile for use as an RGB source color space."},
        {"a text file", QByteArray(300, 'x'), "Sorry, that is not a valid ICC color profile.",
         "Sorry, that is not a valid ICC color profile."},
        {"a tag table past the end", TruncatedTagTable(), "Sorry, that is not a valid ICC color profile.",
         "Sorry, that is not a valid ICC color profile."},
        {"a missing file", QByteArray(), "Sorry, a problem occured accessing that file.",
         "Sorry, a problem occured accessing that file."},
    };
    CColorManagementPrinterPpg printer;
    printer.SetTarget(PrintToBitmaps, QString(), QString());
    printer.show();
    CColorManagementBitmapsPpg bitmaps(-2, QString());
    bitmaps.show();
    // Gives the Bitmaps page a selection to return to after a refusal. The printer page starts
    // with none, so its first refusal must lead back to -1.
    ASSERT_EQ(bitmaps.SelectCode(3, QString()), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        browse.answer = c.bytes.isEmpty() ? missing
                                          : WriteFile(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + ".icc", c.bytes);
        struct Page {
            CProfileListPage* page;
            const char* message;
        } pages[] = {{&printer, c.printerMessage}, {&bitmaps, c.bitmapsMessage}};
        for (const Page& p : pages) {
            SCOPED_TRACE(p.page->windowTitle().toStdString());
            messages.clear();
            const int before = p.page->Selection();
            // Taken before loading, with "Load..." at count - 1. An accepted profile takes that
            // place and moves "Load..." to count: with one entry before, the new profile is at 0.
            const std::size_t count = p.page->Entries().size();
            // "Load..." is last, and its place is read afresh because accepted files lengthen the
            // list. The index must be put back after a refusal, or the next choice of "Load..."
            // would not be a change.
            p.page->List()->setCurrentIndex(p.page->List()->count() - 1);
            if (p.message) {
                EXPECT_EQ(messages, QStringList{QString::fromLatin1(p.message)});
                EXPECT_EQ(p.page->Selection(), before) << "the old selection is back";
                EXPECT_EQ(p.page->List()->currentIndex(), before);
                EXPECT_EQ(p.page->Entries().size(), count);
            } else {
                EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
                EXPECT_EQ(p.page->Selection(), int(count) - 1) << "listed before Load...";
                EXPECT_EQ(p.page->List()->currentIndex(), p.page->Selection());
            }
        }
    }
    // The same refusals through direct calls, which return the error code and involve no file
    // dialog. Passing true to SelectProfile asks for the check that false leaves out.
    const QString input = WriteFile(QStringLiteral("scanner.icc"), WithClass(testicc::StandardRgb(), "scnr"));
    EXPECT_EQ(printer.SelectProfile(input, true), ProfileNotAcceptable);
    EXPECT_EQ(bitmaps.SelectCode(-2, WriteFile(QStringLiteral("short.icc"), TruncatedTagTable())), ProfileInvalid);
}

TEST_F(ColorManagementDlgTest, APrinterOffersNoInstalledProfilesWhileOtherTargetsOfferThemAll)
{
    OwnColourFolder colours;
    const QString installed = colours.Install(QStringLiteral("Lab.icc"), testicc::PrinterProfile(2.2, 0.6));
    // An input profile lies in the same folder but is missing from the expected lists below, so
    // installed profiles are filtered for suitability before they are offered.
    colours.Install(QStringLiteral("Scanner.icc"), WithClass(testicc::StandardRgb(), "scnr"));
    const QString current = WriteFile(QStringLiteral("current.icc"), testicc::PrinterProfile(1.8, 0.64));
    struct Case {
        const char* name;
        int kind;
        const char* target;
        const char* heading;
        bool offersInstalled;
    } cases[] = {
        {"a system printer", PrintToPrinter, "Lab 1", "Printing to Lab 1  ", false},
        {"a plug-in", PrintToPlugin, "Lab Driver", "Printing to Lab Driver  ", true},
        {"bitmap files", PrintToBitmaps, "", "Printing to bitmap file  ", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CColorManagementPrinterPpg page;
        page.SetTarget(c.kind, QString::fromLatin1(c.target), current);
        page.show();
        EXPECT_EQ(page.Heading()->text(), QString::fromLatin1(c.heading));
        QStringList paths;
        for (const ProfileListEntry& e : page.Entries())
            paths << e.path;
        // Where installed profiles are offered, their names come first, then an entry without a
        // path, then the current profile, then "Load...", which has no path either. For a system
        // printer only the last two remain.
        const QStringList expected = c.offersInstalled ? QStringList{installed, QString(), current, QString()}
                                                       : QStringList{current, QString()};
        EXPECT_EQ(paths, expected) << paths.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(page.Entries().back().description, QStringLiteral("Load..."));
        ASSERT_GE(page.Selection(), 0);
        EXPECT_EQ(page.Entries()[std::size_t(page.Selection())].path, current);
        EXPECT_EQ(page.List()->currentIndex(), page.Selection());
    }
}

TEST_F(ColorManagementDlgTest, TheJobsStoredProfileIsEntryElevenAndOkLeavesItAlone)
{
    OwnColourFolder colours;
    const QString folder = testenv::NewFolder(QStringLiteral("ColorManagementStored"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Stored.qwf"), 0, JobAttributes(), false));
    // Puts the profile itself into the job. The job then reports ID -2 instead of a built-in
    // number, and the list entry for it carries the same code.
    ASSERT_TRUE(doc.SetColorProfile(WriteFile(QStringLiteral("job.icc"), testicc::StandardRgb()), -2));
    ASSERT_EQ(doc.GetColorProfileID(-2), -2);
    // Reads the profile back out of the job into a new, empty stream on each call, so the bytes
    // before and after can be compared. It uses EXPECT_ because ASSERT_ returns without a value
    // and can't stand in a lambda that returns one.
    auto stored = [&]() {
        ComPtr<IStream> stream;
        EXPECT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
        EXPECT_TRUE(doc.GetColorProfileData(stream.Get(), -2));
        return MemoryStreamBytes(stream.Get());
    };
    const QByteArray before = stored();
    // A default is set and differs from what the job has, so accepting the sheet would show up in
    // the ID and in a message if the default replaced a stored profile. Only a job with ID 0 takes
    // it.
    ColorManagement().defaultProfileId = 5;
    GetPrintSettings().IcmProfileBitmap = WriteFile(QStringLiteral("out.icc"), testicc::PrinterProfile(2.0, 0.62));

    CColorManagementDlg sheet(nullptr, &doc);
    sheet.Prepare();
    sheet.show();
    sheet.Basics()->EnableBox()->click();
    sheet.Tabs()->setCurrentWidget(sheet.Bitmaps());
    CColorManagementBitmapsPpg* page = sheet.Bitmaps();
    // The job's profile adds an entry at 11, after the separator at 10 and before "Load...", so
    // the list is at least one longer than without it.
    ASSERT_GT(page->Entries().size(), 12u);
    EXPECT_EQ(page->Entries()[11].code, -2);
    // The profile lives in the job and not in a file, so the entry is known by its code -2 and has
    // no path to show.
    EXPECT_TRUE(page->Entries()[11].path.isEmpty());
    EXPECT_EQ(page->Selection(), 11);
    EXPECT_EQ(page->List()->currentIndex(), 11);
    EXPECT_EQ(page->Information()->text(), QStringLiteral("This profile is stored in the job file."));
    EXPECT_FALSE(page->SetDefaultButton()->isEnabled());
    EXPECT_EQ(page->DescriptionLine()->FullText(), page->Entries()[11].notice);
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(doc.GetColorProfileID(-2), -2);
    EXPECT_EQ(stored(), before) << "nothing is written";
}

TEST_F(ColorManagementDlgTest, SetDefaultHoldsEvenWhenTheSheetIsCancelled)
{
    // Starting from 1 makes "Adobe RGB (1998)", code 2, a real change, which is what enables the
    // button.
    ColorManagement().defaultProfileId = 1;
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Tabs()->setCurrentWidget(sheet.Bitmaps());
    CColorManagementBitmapsPpg* page = sheet.Bitmaps();
    page->List()->setCurrentIndex(page->List()->findText(QStringLiteral("Adobe RGB (1998)")));
    ASSERT_TRUE(page->SetDefaultButton()->isEnabled());
    // Takes effect at once and is not undone by reject(), unlike the other choices in the sheet,
    // which wait for accept().
    page->SetDefaultButton()->click();
    EXPECT_EQ(page->Information()->text(), QStringLiteral("This is the default color space that will be assigned to new files."));
    sheet.reject();
    EXPECT_EQ(sheet.result(), QDialog::Rejected);
    EXPECT_EQ(ColorManagement().defaultProfileId, 2);
}

TEST_F(ColorManagementDlgTest, TheDescriptionLineEndsInAnEllipsisAndThePathLineKeepsTheFileName)
{
    CColorManagementPrinterPpg page;
    page.SetTarget(PrintToBitmaps, QString(), QString());
    // The page has to be visible: Qt holds back the resize event of a hidden widget, and the
    // labels below must shorten their text as soon as they are resized.
    page.show();
    const QString path = QStringLiteral("/a/rather/long/folder/of/colour/profiles/for/the/lab/Lab printer.icc");
    const QString notice = QStringLiteral("Copyright the makers of this profile, who reserve every right there is");
    struct Case {
        const char* name;
        CEllipsisLabel* label;
        QString text;
    } cases[] = {{"description", page.DescriptionLine(), notice}, {"path", page.PathLine(), path}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.label->SetFullText(c.text);
        const QFontMetrics metrics(c.label->font());
        // Half the text's own width, measured in the label's font, forces shortening whatever font
        // the platform supplies.
        const int width = metrics.horizontalAdvance(c.text) / 2;
        const QString shown = c.label->Shortened(width);
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
        // The limit is inclusive: a width exactly equal to the text's must not cost a character.
        EXPECT_EQ(c.label->Shortened(metrics.horizontalAdvance(c.text)), c.text) << "what fits stays whole";
        c.label->resize(width, c.label->height());
        // The label shortens to its contents rectangle, which frame or margins can make narrower
        // than the width passed to resize, so the comparison uses that and not shown.
        EXPECT_EQ(c.label->text(), c.label->Shortened(c.label->contentsRect().width()));
        EXPECT_EQ(c.label->FullText(), c.text);
        // A path is cut in the middle, so both its beginning and the file name remain readable;
        // the description is cut at its end.
        if (c.label == page.PathLine()) {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("/a/rather"))) << shown.toStdString();
            EXPECT_TRUE(shown.endsWith(QStringLiteral("\u2026/Lab printer.icc"))) << shown.toStdString();
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Copyright")));
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        }
    }
}

} // namespace
