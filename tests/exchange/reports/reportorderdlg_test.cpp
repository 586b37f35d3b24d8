// The report options dialog driven through its widgets: the printer list and its properties, the
// folder field list, the options each report offers, and what OK and Cancel store.
#include "document/thedocument.h"
#include "exchange/reports/reportorderdlg.h"
#include "exchange/reports/reportsettings.h"
#include "model/detailsfields.h"
#include "tests/document/jobfiletestutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Replaces the printer list and the properties dialog with stand-alone functions, so the tests
// depend neither on installed printers nor on a window that waits for input.
class ReportOrderDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetReportSettings() = CReportSettings();
        // The names are deliberately out of order: the dialog sorts them to Basement, Lab and
        // Office, at indexes 0, 1 and 2.
        CReportOrderDlg::SetPrinterLister([] { return QStringList{"Office", "Lab", "Basement"}; });
        // Records the printer's name and changes its profile before it returns the answer. A
        // refused edit has thus already altered the object it was given, which shows whether the
        // dialog protects its own copy.
        CReportOrderDlg::SetPropertiesEditor([this](PrinterSelection& printer, QWidget*) {
            edited << printer.Name();
            printer.SetIcmProfile(QStringLiteral("edited.icc"));
            return confirm;
        });
        const QString path = jobfiletest::PrepareJobFileFolder() + QStringLiteral("/ReportDialog.qwf");
        QFile::remove(path);
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
    }
    void TearDown() override
    {
        // Both functions are set on the class and outlive the test. The editor also captures this
        // fixture, so it must be removed before the fixture is destroyed.
        CReportOrderDlg::SetPrinterLister(nullptr);
        CReportOrderDlg::SetPropertiesEditor(nullptr);
        GetReportSettings() = CReportSettings();
        doc.CloseDocument();
    }
    // Called by the tests that need it and not by SetUp, because one test looks at a job without
    // folder fields. The ID and the name of each field are the same text.
    void AddFolderFields()
    {
        CDetailsFields fields;
        for (const char* name : {"Teacher", "Grade"}) {
            CDetailsField field;
            field.id = CObjectID(name);
            field.name = QString::fromLatin1(name);
            fields.Add(field);
        }
        doc.SetFolderDetailFields(fields);
    }

    CTheDocument doc{2};
    QStringList edited;
    // The answer the replaced properties editor gives: true accepts the edit, false refuses it.
    bool confirm = true;
};

} // namespace

TEST_F(ReportOrderDlgTest, ASavedPrinterThatIsGoneLeavesNoSelectionAndOkDisabled)
{
    // Stored before the dialog is built, since the dialog takes its first state from the settings.
    GetReportSettings().SetPrinter(PrinterSelection(QStringLiteral("Gone")));
    CReportOrderDlg dialog(DocumentPtr(&doc), ReportComments, ReportOptionExtraText, nullptr);
    EXPECT_EQ(dialog.PrinterList()->count(), 3);
    EXPECT_EQ(dialog.PrinterList()->itemText(0), QStringLiteral("Basement")) << "a sorted list";
    // An index of -1 means no selection. The dialog does not fall back to the first printer.
    EXPECT_EQ(dialog.PrinterList()->currentIndex(), -1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.PropertiesButton()->isEnabled());
    // Setting the index from code emits the same change signal as a user's choice, so both buttons
    // follow at once.
    dialog.PrinterList()->setCurrentIndex(1);
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.PropertiesButton()->isEnabled());
}

TEST_F(ReportOrderDlgTest, WithoutFolderFieldsOnlyNameIsOfferedAndDisabled)
{
    CReportOrderDlg dialog(DocumentPtr(&doc), ReportUnphotographed, 0, nullptr);
    ASSERT_EQ(dialog.FolderFieldList()->count(), 1);
    // The entry for the folder's own name stands first in the list, ahead of any fields.
    EXPECT_EQ(dialog.FolderFieldList()->itemText(0), QStringLiteral("[name]"));
    EXPECT_FALSE(dialog.FolderFieldList()->isEnabled());
    // Options the report does not offer are disabled and blank.
    EXPECT_FALSE(dialog.ExtraTextEdit()->isEnabled());
    EXPECT_FALSE(dialog.PageBreakBox()->isEnabled());
    EXPECT_FALSE(dialog.IncludeCommentsBox()->isEnabled());
}

TEST_F(ReportOrderDlgTest, OkStoresTheOfferedOptionsThePrinterAndTheFolderField)
{
    AddFolderFields();
    CReportSettings& settings = GetReportSettings();
    // Stored in lower case, while the field is called Grade.
    settings.SetFolderField(ReportCheckedDelivered, QStringLiteral("grade"));
    settings.SetExtraText(ReportCheckedDelivered, QStringLiteral("first\tsecond"));
    settings.SetPageBreak(ReportCheckedDelivered, true);
    CReportOrderDlg dialog(DocumentPtr(&doc), ReportCheckedDelivered,
                           ReportOptionExtraText | ReportOptionPageBreak | ReportOptionIncludeComments, nullptr);
    // The name entry plus the two fields, which keep the job's order: Teacher at 1 and Grade at 2.
    EXPECT_EQ(dialog.FolderFieldList()->count(), 3);
    EXPECT_EQ(dialog.FolderFieldList()->currentText(), QStringLiteral("Grade")) << "found without regard to case";
    // The settings part lines with tabs and the editor with line breaks, so the text is converted
    // on loading and back again on OK.
    EXPECT_EQ(dialog.ExtraTextEdit()->toPlainText(), QStringLiteral("first\nsecond"));
    EXPECT_TRUE(dialog.PageBreakBox()->isChecked());
    EXPECT_FALSE(dialog.IncludeCommentsBox()->isChecked());

    dialog.ExtraTextEdit()->setPlainText(QStringLiteral("one\ntwo\nthree"));
    dialog.PageBreakBox()->setChecked(false);
    dialog.IncludeCommentsBox()->setChecked(true);
    dialog.FolderFieldList()->setCurrentIndex(1);
    dialog.PrinterList()->setCurrentText(QStringLiteral("Lab"));
    // A click on a disabled button does nothing, so a printer has to be selected before this.
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(settings.GetExtraText(ReportCheckedDelivered), QStringLiteral("one\ttwo\tthree"));
    EXPECT_FALSE(settings.GetPageBreak(ReportCheckedDelivered));
    EXPECT_TRUE(settings.GetIncludeComments(ReportCheckedDelivered));
    EXPECT_EQ(settings.GetFolderField(ReportCheckedDelivered), QStringLiteral("Teacher"));
    EXPECT_EQ(settings.Printer().Name(), QStringLiteral("Lab"));
    EXPECT_FALSE(settings.Printer().HasDevMode()) << "another printer without properties takes its defaults";
    EXPECT_TRUE(settings.Printer().StoredIcmProfile().isEmpty());
}

// The page break is on in the settings but not offered by this dialog. Its box stays blank, and OK
// must not write that blank back over the stored value.
TEST_F(ReportOrderDlgTest, NameClearsTheFolderFieldAndOptionsNotOfferedStayUntouched)
{
    AddFolderFields();
    CReportSettings& settings = GetReportSettings();
    settings.SetFolderField(ReportComments, QStringLiteral("Teacher"));
    settings.SetPageBreak(ReportComments, true);
    settings.SetPrinter(PrinterSelection(QStringLiteral("Office")));
    CReportOrderDlg dialog(DocumentPtr(&doc), ReportComments, ReportOptionExtraText, nullptr);
    EXPECT_FALSE(dialog.PageBreakBox()->isChecked()) << "not offered, not loaded";
    // Index 0 is the name entry, which is stored as an empty folder field.
    dialog.FolderFieldList()->setCurrentIndex(0);
    dialog.OkButton()->click();
    EXPECT_TRUE(settings.GetFolderField(ReportComments).isEmpty());
    EXPECT_TRUE(settings.GetPageBreak(ReportComments));
    EXPECT_EQ(settings.Printer().Name(), QStringLiteral("Office"));
}

TEST_F(ReportOrderDlgTest, PropertiesKeepTheEditedPrinterForOkAndCancelChangesNothing)
{
    PrinterSelection office(QStringLiteral("Office"));
    // A profile different from the editor's edited.icc, so the two can be told apart afterwards.
    office.SetIcmProfile(QStringLiteral("stored.icc"));
    GetReportSettings().SetPrinter(office);
    {
        CReportOrderDlg dialog(DocumentPtr(&doc), ReportGroupCount, 0, nullptr);
        EXPECT_EQ(dialog.PrinterList()->currentText(), QStringLiteral("Office"));
        confirm = false;
        dialog.PropertiesButton()->click();
        // The editor had set edited.icc before refusing, so finding stored.icc here shows that the
        // change was dropped.
        EXPECT_EQ(dialog.EditedPrinters().at(QStringLiteral("Office")).StoredIcmProfile(), QStringLiteral("stored.icc"))
            << "a refused edit keeps the selection";
        confirm = true;
        dialog.PrinterList()->setCurrentText(QStringLiteral("Basement"));
        dialog.PropertiesButton()->click();
        // The refused call is recorded too, so the list has one entry for each click.
        EXPECT_EQ(edited, (QStringList{"Office", "Basement"}));
        // The Basement edit was accepted inside the dialog, but leaving with Cancel keeps it out
        // of the settings.
        dialog.reject();
        EXPECT_EQ(GetReportSettings().Printer().Name(), QStringLiteral("Office"));
    }
    // A second dialog starts again from the settings and repeats the accepted edit, this time
    // ending with OK.
    CReportOrderDlg dialog(DocumentPtr(&doc), ReportGroupCount, 0, nullptr);
    dialog.PrinterList()->setCurrentText(QStringLiteral("Basement"));
    dialog.PropertiesButton()->click();
    dialog.OkButton()->click();
    EXPECT_EQ(GetReportSettings().Printer().Name(), QStringLiteral("Basement"));
    // The profile set by the editor reaches the settings together with the printer's name.
    EXPECT_EQ(GetReportSettings().Printer().StoredIcmProfile(), QStringLiteral("edited.icc"));
}
