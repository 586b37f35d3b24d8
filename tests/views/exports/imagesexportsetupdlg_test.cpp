// The images export setup dialog on a job file: the first run's values, the stored naming source
// read and written in its two codes, an unknown file type, the tabs keeping each kind's choice,
// the legacy form's two tabs with the folder kind left as it was, and OK storing what was edited.
#include "document/thedocument.h"
#include "model/imagesexportoptions.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/menulist.h"
#include "views/exports/imagesexportsetupdlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <gtest/gtest.h>
#include <ostream>

using namespace jobfiletest;

namespace {

// Sets the shared CImagesExportOptions, builds CImagesExportSetupDlg on a new job file without
// running it modally, works its widgets and reads the options again after accept. The first tab
// edits the entries stored under key 2 and the second those under key 4, which ties the widget
// checks to the map checks. SetUp keeps a copy of the options and TearDown puts it back, so that
// edits made here do not stay in the shared object.
class ImagesExportSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_saved = CImagesExportOptions::Get();
        // Load runs on default values, so entries that another test left in the maps cannot show
        // through.
        CImagesExportOptions::Get() = CImagesExportOptions();
        CImagesExportOptions::Get().Load();
        ASSERT_TRUE(m_doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Setup.qwf"), 0, JobAttributes(), false));
    }
    void TearDown() override { CImagesExportOptions::Get() = m_saved; }
    CTheDocument m_doc{2};
    CImagesExportOptions m_saved;
};

TEST_F(ImagesExportSetup, AFirstRunShowsTheStartValuesOnEveryTab)
{
    CImagesExportSetupDlg dialog(DocumentPtr(&m_doc), false);
    ASSERT_EQ(dialog.Tabs()->count(), 3);
    for (int tab = 0; tab < 3; ++tab) {
        SCOPED_TRACE(tab);
        dialog.Tabs()->setCurrentIndex(tab);
        EXPECT_EQ(dialog.UseGroup()->checkedId(), 1) << "field";
        EXPECT_EQ(dialog.FieldList()->SelectedText(), QStringLiteral("[name]"));
        EXPECT_TRUE(dialog.PrefixEdit()->text().isEmpty());
        EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("@imagefilename"));
        // The text belongs to naming source 2 and the prefix to the field, so with 1 checked just
        // the prefix can be edited.
        EXPECT_FALSE(dialog.TextEdit()->isEnabled());
        EXPECT_TRUE(dialog.PrefixEdit()->isEnabled());
    }
    EXPECT_EQ(dialog.HomeFolderGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.ExtensionEdit()->text(), QStringLiteral("jpg"));
    EXPECT_EQ(dialog.TypeBox()->currentText(), QStringLiteral("JPEG (JPG)"));
    EXPECT_EQ(dialog.DepthGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.SizeGroup()->checkedId(), 0);
    EXPECT_EQ(dialog.WidthEdit()->text(), QStringLiteral("100"));
    EXPECT_FALSE(dialog.WidthEdit()->isEnabled());
    EXPECT_EQ(dialog.DpiEdit()->text(), QStringLiteral("75"));
    EXPECT_EQ(dialog.LutBox()->currentText(), QStringLiteral("[none]"));
    EXPECT_FALSE(dialog.SharpenBox()->isChecked());
    EXPECT_EQ(dialog.KernelList()->SelectedText(), QStringLiteral("3"));
    EXPECT_FALSE(dialog.TransparencyBox()->isChecked());
}

// The stored code and the button id differ: 1 is shown as button 0, 0 as button 1, and 2 as
// itself. A code outside these, 7, is shown as button 0 and so comes back as 1, not as 7.
struct StoredUseCase {
    const char* name;
    int stored;
    int shown;
    int storedBack;
};

// GoogleTest finds this by the argument's type and prints the case's name in messages instead of
// its raw bytes.
void PrintTo(const StoredUseCase& c, std::ostream* os) { *os << c.name; }

class ImagesExportSetupUse : public ImagesExportSetup, public ::testing::WithParamInterface<StoredUseCase> {};

TEST_P(ImagesExportSetupUse, TheStoredNamingSourceIsShownAndStoredBack)
{
    CImagesExportOptions::Get().originalFileName[2] = GetParam().stored;
    CImagesExportSetupDlg dialog(DocumentPtr(&m_doc), false);
    EXPECT_EQ(dialog.UseGroup()->checkedId(), GetParam().shown);
    // The dialog is not run with exec; accept alone stores the options and sets the result read
    // next.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CImagesExportOptions::Get().originalFileName[2], GetParam().storedBack);
}

INSTANTIATE_TEST_SUITE_P(Codes, ImagesExportSetupUse,
                         ::testing::Values(StoredUseCase{"OwnName", 1, 0, 1}, StoredUseCase{"Field", 0, 1, 0},
                                           StoredUseCase{"Text", 2, 2, 2}, StoredUseCase{"Other", 7, 0, 1}),
                         [](const ::testing::TestParamInfo<StoredUseCase>& p) { return std::string(p.param.name); });

TEST_F(ImagesExportSetup, AnUnknownTypeShowsJpegAndTabsKeepEachKindsChoice)
{
    // 5 matches no offered type, and OK then stores the type that is shown: the check below finds
    // 10.
    CImagesExportOptions::Get().fileType = 5;
    CImagesExportSetupDlg dialog(DocumentPtr(&m_doc), false);
    EXPECT_EQ(dialog.TypeBox()->currentText(), QStringLiteral("JPEG (JPG)"));
    dialog.Tabs()->setCurrentIndex(1);
    dialog.UseGroup()->button(2)->click();
    dialog.TextEdit()->setText(QStringLiteral("@name family"));
    // setText does not emit textEdited, which Qt keeps for edits by the user, so the signal is
    // sent by hand for the dialog to take the text as typed.
    emit dialog.TextEdit()->textEdited(dialog.TextEdit()->text());
    EXPECT_TRUE(dialog.TextEdit()->isEnabled());
    EXPECT_FALSE(dialog.PrefixEdit()->isEnabled());
    // Going away and back shows that a tab's choice is held while another tab fills the same
    // widgets.
    dialog.Tabs()->setCurrentIndex(0);
    EXPECT_EQ(dialog.UseGroup()->checkedId(), 1);
    dialog.Tabs()->setCurrentIndex(1);
    EXPECT_EQ(dialog.UseGroup()->checkedId(), 2);
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("@name family"));
    dialog.SizeGroup()->button(1)->click();
    EXPECT_TRUE(dialog.WidthEdit()->isEnabled());
    dialog.WidthEdit()->setText(QStringLiteral("640"));
    dialog.accept();
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    EXPECT_EQ(o.fileType, 10);
    EXPECT_EQ(o.originalFileName.at(4), 2);
    EXPECT_EQ(o.fileNameTemplate.at(4), QStringLiteral("@name family"));
    // The first tab was left on the field, button 1, which is stored as 0.
    EXPECT_EQ(o.originalFileName.at(2), 0);
    EXPECT_FALSE(o.sameSize);
    EXPECT_EQ(o.width, 640);
}

TEST_F(ImagesExportSetup, ABadNumberKeepsTheDialogOpen)
{
    CImagesExportSetupDlg dialog(DocumentPtr(&m_doc), false);
    dialog.DpiEdit()->setText(QStringLiteral("many"));
    int boxes = 0;
    // Answers the message box that accept raises for the bad number, which would otherwise wait
    // for a click. The count shows that exactly one was raised.
    ScopedMessageBoxResponder responder([&boxes](const QString&, const QString&, UINT) {
        ++boxes;
        return IDOK;
    });
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes, 1);
}

TEST_F(ImagesExportSetup, TheLegacyFormHasTwoTabsAndLeavesTheFolderKindAsItWas)
{
    // Key 1 has no tab in this form. A value set beforehand makes it visible if OK were to clear
    // or overwrite the entry.
    CImagesExportOptions::Get().legacyFileNameTemplate[1] = QStringLiteral("folder rule");
    CImagesExportSetupDlg dialog(DocumentPtr(&m_doc), true);
    EXPECT_EQ(dialog.Tabs()->count(), 2);
    EXPECT_EQ(dialog.TextEdit()->text(), QStringLiteral("@historicalindex @name"));
    EXPECT_TRUE(dialog.FolderTextEdit()->text().isEmpty());
    dialog.FolderTextEdit()->setText(QStringLiteral("@historicalyear"));
    emit dialog.FolderTextEdit()->textEdited(dialog.FolderTextEdit()->text());
    dialog.TextEdit()->setText(QStringLiteral("@name"));
    emit dialog.TextEdit()->textEdited(dialog.TextEdit()->text());
    dialog.accept();
    const CImagesExportOptions& o = CImagesExportOptions::Get();
    EXPECT_EQ(o.legacyFileNameTemplate.at(2), QStringLiteral("@name"));
    EXPECT_EQ(o.legacyFolderTemplate.at(2), QStringLiteral("@historicalyear"));
    EXPECT_EQ(o.legacyFileNameTemplate.at(1), QStringLiteral("folder rule"));
}

} // namespace
