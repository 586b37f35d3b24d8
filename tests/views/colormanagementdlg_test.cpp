// The colour-management sheet driven through its widgets: the Basics page and its intents, the
// refusal without a printer profile, the job's colour space written once, the profile lists of
// the Bitmaps and Printer pages with their checks.
#include "views/colormanagementdlg.h"
#include "views/colormanagementpages.h"

#include "document/colormanagement.h"
#include "document/qwf/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/printing/print.h"
#include "platform/ui/messagebox.h"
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

namespace {

// Returns a path whose file is already complete, because the QFile closes on leaving the function
// and so flushes its bytes before a caller reads them. A failed open is recorded with EXPECT,
// since ASSERT cannot be used in a function that returns a value.
QString WriteFile(const QString& name, const QByteArray& bytes)
{
    const QString path = testenv::NewFolder(QStringLiteral("ColorManagementDlg")) + QLatin1Char('/') + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Each test starts from default colour settings and default print settings, and message boxes are
// answered by code instead of waiting for a click.
class ColorManagementDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both accessors hand out the program-wide object by reference, so assigning a fresh value
        // wipes whatever an earlier test stored.
        ColorManagement() = ColorManagementSettings();
        GetPrintSettings() = CPrint();
        // With output to bitmaps, the profile in force is IcmProfileBitmap. That is why the tests
        // fill that field when they need a printer profile.
        GetPrintSettings().ToScript = PrintToBitmaps;
    }
    QStringList messages;
    // Declared after messages, so it is destroyed before the list its handler writes to. Answering
    // IDOK lets accept() run on past a message.
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
};

// The stored intent is the row of the list: 2 shows as Saturation, and picking Relative
// Colorimetric stores 1.
TEST_F(ColorManagementDlgTest, TheBasicsPageShowsTheIntentByItsListPlaceAndStoresTheChoice)
{
    ColorManagement().intent = 2;
    // Without this profile accept() would be refused, as the next test shows, and no choice would
    // be stored.
    GetPrintSettings().IcmProfileBitmap = WriteFile(QStringLiteral("printer.icc"), testicc::PrinterProfile(1.8, 0.64));
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    CColorManagementBasicsPpg* basics = sheet.Basics();
    EXPECT_EQ(sheet.windowTitle(), QStringLiteral("Color Management"));
    EXPECT_EQ(basics->IntentList()->currentText(), QStringLiteral("Saturation"));
    EXPECT_FALSE(basics->EnableBox()->isChecked());
    EXPECT_FALSE(basics->IntentList()->isEnabled()) << "the choices wait for colour management";
    basics->EnableBox()->click();
    EXPECT_TRUE(basics->IntentList()->isEnabled());
    EXPECT_TRUE(basics->ProofButton()->isEnabled());
    basics->ProofButton()->click();
    // The row is looked up by its text, so the 1 expected below proves which place that text has
    // in the list.
    basics->IntentList()->setCurrentIndex(basics->IntentList()->findText(QStringLiteral("Relative Colorimetric")));
    // Until here the clicks changed widgets only; accept() carries them into the program-wide
    // settings.
    sheet.accept();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ColorManagement().enabled);
    EXPECT_TRUE(ColorManagement().softProofing);
    EXPECT_EQ(ColorManagement().intent, 1);
    EXPECT_EQ(GetPrintSettings().GetIcmProfile(), GetPrintSettings().IcmProfileBitmap)
        << "the printer profile as it was loaded";
}

// Ticks the box while SetUp's default print settings name no bitmap profile, then unticks it to
// show that the same empty profile is no obstacle when colour management is off.
TEST_F(ColorManagementDlgTest, EnablingWithoutAPrinterProfileIsRefusedAndTheSheetStaysOpen)
{
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Basics()->EnableBox()->click();
    // The Printer page shown with nothing to select: OK still applies from it.
    sheet.Tabs()->setCurrentWidget(sheet.Printer());
    // Stops the test here if the page has no widgets yet, since the next lines dereference them.
    ASSERT_TRUE(sheet.Printer()->IsCreated());
    EXPECT_EQ(sheet.Printer()->Heading()->text(), QStringLiteral("Printing to bitmap file  "));
    EXPECT_EQ(sheet.Printer()->Explanation()->text(), QStringLiteral("Select the color profile to use for output to bitmap files."));
    // A refused accept() keeps the sheet visible and leaves the settings untouched, so the same
    // sheet can be corrected and accepted again.
    sheet.accept();
    EXPECT_EQ(messages, QStringList{QStringLiteral("A printer profile is required when color management is enabled.")});
    EXPECT_TRUE(sheet.isVisible());
    EXPECT_FALSE(ColorManagement().enabled) << "nothing is stored";
    // The second click turns the box off again.
    sheet.Basics()->EnableBox()->click();
    // Drops the first refusal, so an empty list afterwards speaks for the second accept() alone.
    messages.clear();
    sheet.accept();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
}

// Follows the job's colour space through three sheets: 0 becomes the default 5 in the first, stays
// 5 in the second, and becomes 2 when another space is picked in the third.
TEST_F(ColorManagementDlgTest, AJobWithoutAColourSpaceTakesTheDefaultOnceAndAChosenSpaceIsWritten)
{
    const QString folder = testenv::NewFolder(QStringLiteral("ColorManagementJob"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    // The default must be 0 while the job is created, so that the job starts without a colour
    // space; it is raised to 5 only afterwards.
    ColorManagement().defaultProfileId = 0;
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Colour.qwf"), 0, JobAttributes(), false));
    ASSERT_EQ(doc.GetColorProfileID(-2), 0);
    ColorManagement().defaultProfileId = 5;
    GetPrintSettings().IcmProfileBitmap = WriteFile(QStringLiteral("out.icc"), testicc::PrinterProfile(2.0, 0.62));
    const QString assigned = QStringLiteral("Default color space has been set in job.");
    // Round 0 finds the job at 0, writes 5 and reports it. Round 1 finds 5 already there and must
    // stay silent.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        messages.clear();
        CColorManagementDlg sheet(nullptr, &doc);
        sheet.Prepare();
        sheet.show();
        // The first round stores colour management as enabled, so the second sheet opens with the
        // box ticked, and a click would turn it off.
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
    // A selection of -1 cast to size_t would index far outside the list, so the test ends here
    // instead.
    ASSERT_GE(bitmaps->Selection(), 0);
    // An entry's code is the number the job stores as its profile id, here the 5 written by the
    // loop above.
    EXPECT_EQ(bitmaps->Entries()[std::size_t(bitmaps->Selection())].code, 5);
    EXPECT_EQ(bitmaps->Information()->text(), QStringLiteral("This is the default color space that will be assigned to new files."));
    EXPECT_FALSE(bitmaps->SetDefaultButton()->isEnabled());
    // Moving to a space other than the default changes the hint and enables the button; both
    // follow the current row, before anything is applied.
    bitmaps->List()->setCurrentIndex(bitmaps->List()->findText(QStringLiteral("Adobe RGB (1998)")));
    EXPECT_EQ(bitmaps->Information()->text(), QStringLiteral("Click here to make this the default color space for new files."));
    EXPECT_TRUE(bitmaps->SetDefaultButton()->isEnabled());
    sheet.accept();
    EXPECT_EQ(doc.GetColorProfileID(-2), 2);
    EXPECT_EQ(ColorManagement().defaultProfileId, 5) << "the default stays until Set Default";
}

// Runs without a job, so nothing is selected at first and the profiles come from files written by
// the test.
TEST_F(ColorManagementDlgTest, TheBitmapsListHasItsBuiltInSpacesAndChecksProfilesItIsGiven)
{
    CColorManagementDlg sheet(nullptr, nullptr);
    sheet.Prepare();
    sheet.show();
    sheet.Tabs()->setCurrentWidget(sheet.Bitmaps());
    CColorManagementBitmapsPpg* page = sheet.Bitmaps();
    // This reference is read only before profiles are added; later checks call Entries() afresh.
    const std::vector<ProfileListEntry>& entries = page->Entries();
    // Twelve is the least that holds the rows checked here: 0 to 9 for None and the spaces, 10 for
    // the separator, and a last one for Load...
    ASSERT_GE(entries.size(), 12u);
    EXPECT_EQ(entries[0].code, -1);
    EXPECT_EQ(entries[0].description, QStringLiteral("None"));
    EXPECT_EQ(entries[1].description, QStringLiteral("sRGB"));
    EXPECT_EQ(entries[9].description, QStringLiteral("Wide Gamut RGB"));
    EXPECT_TRUE(entries[10].description.isEmpty()) << "a separator";
    EXPECT_EQ(entries.back().description, QStringLiteral("Load..."));
    EXPECT_EQ(page->Selection(), -1) << "no job";
    EXPECT_EQ(page->Information()->text(), QStringLiteral("A color space has not been set for this file."));

    // A result of 0 stands for acceptance, where the row is not fixed in advance; any other value
    // is the exact code SelectCode must return.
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
        // With -2 the profile is taken from the path. The return value is the row when it is 0 or
        // more, otherwise an error code.
        const int result = page->SelectCode(-2, path);
        if (c.result == 0) {
            ASSERT_GE(result, 0);
            EXPECT_EQ(page->Selection(), result);
            // If the list had 12 rows, the new profile would take row 11 and push Load... to row
            // 12: 13 - 1 equals 11 + 1.
            EXPECT_EQ(int(page->Entries().size()) - 1, result + 1) << "added before Load...";
            EXPECT_EQ(page->SelectCode(-2, path), result) << "found again, not added twice";
        } else {
            EXPECT_EQ(result, c.result);
        }
    }
    EXPECT_EQ(page->SelectCode(-2, QStringLiteral("/no/such/profile.icc")), ProfileUnreadable);
    EXPECT_EQ(page->SelectCode(-2, QString()), -1);
    EXPECT_EQ(page->SelectCode(42, QString()), ProfileInvalid);
    // Comes last of the selections because the button below makes the current row's code, 3, the
    // default.
    EXPECT_EQ(page->SelectCode(3, QString()), 3);
    page->SetDefaultButton()->click();
    EXPECT_EQ(ColorManagement().defaultProfileId, 3);
}

// Uses the page on its own, outside a sheet, so its target is set by hand before it is shown.
TEST_F(ColorManagementDlgTest, ThePrinterPageListsTheCurrentProfileEvenWhenItIsGone)
{
    CColorManagementPrinterPpg page;
    page.SetTarget(PrintToBitmaps, QString(), QStringLiteral("/no/longer/there.icc"));
    page.show();
    ASSERT_TRUE(page.IsCreated());
    ASSERT_GE(page.Selection(), 0);
    const ProfileListEntry& current = page.Entries()[std::size_t(page.Selection())];
    EXPECT_EQ(current.path, QStringLiteral("/no/longer/there.icc"));
    // A missing file leaves the description blank, yet the entry keeps its path, so applying the
    // page does not lose the user's setting.
    EXPECT_TRUE(current.description.isEmpty());
    EXPECT_EQ(page.Entries().back().description, QStringLiteral("Load..."));
    EXPECT_TRUE(page.OnApply());
    EXPECT_EQ(page.Profile(), QStringLiteral("/no/longer/there.icc"));

    const QString input = WriteFile(QStringLiteral("input.icc"), testicc::StandardRgb());
    EXPECT_EQ(page.SelectProfile(input, false), page.Selection()) << "unchecked, any profile is listed";
    // A second page covers the other target: the heading takes the printer's name, and an empty
    // path selects no row.
    CColorManagementPrinterPpg printer;
    printer.SetTarget(PrintToPrinter, QStringLiteral("Lab 1"), QString());
    printer.show();
    EXPECT_EQ(printer.Heading()->text(), QStringLiteral("Printing to Lab 1  "));
    EXPECT_EQ(printer.Selection(), -1);
    messages.clear();
    EXPECT_FALSE(printer.OnApply()) << "outside the sheet an empty profile is refused";
    EXPECT_EQ(messages, QStringList{QStringLiteral("A printer profile is required when color management is enabled.")});
}

} // namespace
