// The subject details import's setup dialog driven through its controls: what it shows of the
// program-wide options, which grid rows it shows, and what OK stores; and the Setup button of the
// import's file dialog.
#include "document/subjectimportoptions.h"
#include "document/thedocument.h"
#include "exchange/detailsimport.h"
#include "exchange/itemsdetailsimportsetupdlg.h"
#include "tests/exchange/importtestutil.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/files/fileimportopendlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace importtest;
using SetupDlg = CItemsDetailsImportSetupDlg;

namespace {

// Brackets a test with default import options: the constructor body resets the program-wide object
// after the job has been built, and the destructor resets it again, so a choice stored by one test
// does not reach the next. Declare it before a dialog, as the tests here do, so that the dialog is
// gone before the job and its document.
struct SetupSession {
    SetupSession() { TheSubjectImportOptions() = SubjectImportOptions(); }
    ~SetupSession() { TheSubjectImportOptions() = SubjectImportOptions(); }
    Job job;
    SubjectImportOptions& options() { return TheSubjectImportOptions(); }
    QString Name(const db_id_t& field) { return job.document->GetItemDetailFields().Get(field).name; }
    // The grid row of a subject detail field.
    int RowOf(SetupDlg& dialog, const db_id_t& field)
    {
        // The search covers the rows from FirstFieldRow up to but not including the label row, so
        // a fixed row with the same caption is not returned. A job field called Family is
        // therefore found in its own row and not in RowFamily. With no match the test fails and -1
        // comes back.
        for (int row = SetupDlg::FirstFieldRow; row < dialog.LabelRow(); ++row)
            if (dialog.Grid()->GetItemText(row, 0) == Name(field))
                return row;
        ADD_FAILURE() << "no row for " << Name(field).toStdString();
        return -1;
    }
};

// click() acts like the user's mouse: it toggles a tick box and runs the connected slots, but does
// nothing on a disabled button. A test must first make the choices that enable a control.
void Click(SetupDlg& dialog, int id) { dialog.Button(id)->click(); }

} // namespace

// Starts from a fixed-width setup, switches it to delimited through the controls and checks what
// is stored. An ImportColumn holds From, To and Field# in that order, so {1, 4, 0} shows as 1, 4
// and a blank.
TEST(DetailsImportSetup, ShowsTheOptionsAndStoresEachControlOnOk)
{
    SetupSession s;
    s.options().FileType = 0;
    s.options().FieldFolder = ImportColumn{1, 4, 0};
    s.options().FieldLabel = ImportColumn{0, 0, 9};
    s.options().ImportOrder = 2;
    // A detail field's columns are kept in a record under the field's name and not in a member of
    // the options, so they are set and read back through functions of their own.
    SetImportColumnForField(s.Name(s.job.last), ImportColumn{5, 12, 0});
    SetupDlg dialog(DocumentPtr(s.job.document.get()));
    EXPECT_TRUE(dialog.Button(SetupDlg::IDC_FIXED)->isChecked());
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_BY_TAB)->isEnabled()) << "only for delimited files";
    EXPECT_FALSE(dialog.Delimiter()->isEnabled());
    EXPECT_EQ(dialog.Delimiter()->text(), QStringLiteral(","));
    // The choice about existing values was not set here, so this shows the default: Different is 2
    // after a reset, as the cancel test confirms, and clicking IDC_UPDATE further down makes it 3.
    EXPECT_TRUE(dialog.Button(SetupDlg::IDC_REPLACE_BLANK)->isChecked());
    EXPECT_TRUE(dialog.Button(SetupDlg::IDC_QUEUE_FORMAT)->isChecked());
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_ORDER)->isChecked());
    CGridCtrl* grid = dialog.Grid();
    EXPECT_EQ(grid->GetItemText(0, 3), QStringLiteral("Field#"));
    EXPECT_EQ(grid->GetItemText(SetupDlg::RowFolder, 0), QStringLiteral("Folder"));
    EXPECT_EQ(grid->GetItemText(SetupDlg::RowFolder, 1), QStringLiteral("1"));
    EXPECT_EQ(grid->GetItemText(SetupDlg::RowFolder, 2), QStringLiteral("4"));
    EXPECT_TRUE(grid->GetItemText(SetupDlg::RowFolder, 3).isEmpty()) << "a 0 is blank";
    EXPECT_EQ(grid->GetItemText(s.RowOf(dialog, s.job.last), 2), QStringLiteral("12"));
    EXPECT_EQ(grid->GetItemText(dialog.LabelRow(), 0), QStringLiteral("Label"));
    EXPECT_EQ(grid->GetItemText(dialog.LabelRow(), 3), QStringLiteral("9"));
    EXPECT_GT(grid->GetColumnWidth(1), 0);
    EXPECT_EQ(grid->GetColumnWidth(3), 0) << "Field# is hidden for fixed files";
    EXPECT_FALSE(dialog.IsRowShown(SetupDlg::RowOrder));
    EXPECT_TRUE(dialog.IsRowShown(SetupDlg::RowQueueCopies));
    EXPECT_FALSE(dialog.IsRowShown(SetupDlg::RowKey));
    EXPECT_EQ(dialog.UniqueField()->GetIntValue(), 0) << "[none]";

    // To delimited: From and To hide, Field# shows; what was typed in the hidden columns stays.
    Click(dialog, SetupDlg::IDC_DELIMITED);
    EXPECT_EQ(grid->GetColumnWidth(1), 0);
    EXPECT_GT(grid->GetColumnWidth(3), 0);
    EXPECT_TRUE(dialog.Delimiter()->isEnabled());
    dialog.Delimiter()->setText(QStringLiteral(";|"));
    grid->SetItemText(SetupDlg::RowFamily, 3, QStringLiteral("7 (family)"));
    grid->SetItemText(SetupDlg::RowFolder2, 3, QStringLiteral("x"));
    Click(dialog, SetupDlg::IDC_SKIP_FIRST);
    Click(dialog, SetupDlg::IDC_UPDATE);
    // Both order boxes in turn: only the last ticked stays.
    Click(dialog, SetupDlg::IDC_ORDER);
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_QUEUE_FORMAT)->isChecked());
    EXPECT_TRUE(dialog.IsRowShown(SetupDlg::RowOrder));
    EXPECT_FALSE(dialog.IsRowShown(SetupDlg::RowQueueLayout));
    dialog.accept();
    const SubjectImportOptions& o = s.options();
    EXPECT_EQ(o.FileType, 1);
    EXPECT_FALSE(o.FieldDelimitedTab);
    EXPECT_EQ(o.FieldDelimiter, QLatin1Char(';')) << "only the first character";
    EXPECT_TRUE(o.SkipFirstLine);
    EXPECT_EQ(o.Different, 3);
    EXPECT_EQ(o.ImportOrder, 1);
    EXPECT_EQ(o.FieldFolder, (ImportColumn{1, 4, 0})) << "hidden columns are stored";
    EXPECT_EQ(o.FieldFamily, (ImportColumn{0, 0, 7})) << "the leading number";
    EXPECT_TRUE(o.FieldFolder2.IsZero()) << "text that is no number reads as 0";
    EXPECT_EQ(GetImportColumnForField(s.Name(s.job.last)), (ImportColumn{5, 12, 0}));
    EXPECT_EQ(o.FieldLabel, (ImportColumn{0, 0, 9}));
    EXPECT_TRUE(o.ItemUniqueField.isEmpty());
}

TEST(DetailsImportSetup, ImageRowsFollowTheImageChoicesAndKeepTheirValuesWhileHidden)
{
    SetupSession s;
    s.options().ItemMatchImage = true;
    s.options().MatchBy = 1;
    s.options().ImportPose = true;
    s.options().FieldImage = ImportColumn{0, 0, 3};
    s.options().FieldPose = ImportColumn{0, 0, 4};
    s.options().FieldCropping = ImportColumn{0, 0, 5};
    SetupDlg dialog(DocumentPtr(s.job.document.get()));
    EXPECT_TRUE(dialog.IsRowShown(SetupDlg::RowImage));
    EXPECT_TRUE(dialog.IsRowShown(SetupDlg::RowPose));
    EXPECT_FALSE(dialog.IsRowShown(SetupDlg::RowCropping)) << "cropping is not ticked";
    EXPECT_TRUE(dialog.Button(SetupDlg::IDC_ID_NUMBER)->isEnabled());
    Click(dialog, SetupDlg::IDC_CROPPING);
    EXPECT_TRUE(dialog.IsRowShown(SetupDlg::RowCropping));
    Click(dialog, SetupDlg::IDC_BY_ORDER);
    EXPECT_FALSE(dialog.IsRowShown(SetupDlg::RowImage)) << "matched by order: no image-id";
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_ID_NUMBER)->isEnabled());
    // The box was ticked from the options, so this click unticks it. The image rows go and the
    // dependent buttons are disabled, yet their state is not cleared: accept() still stores the
    // cropping tick made above, and MatchBy becomes the 0 chosen with IDC_BY_ORDER.
    Click(dialog, SetupDlg::IDC_MATCH_IMAGES);
    for (int row = SetupDlg::RowImage; row <= SetupDlg::RowRetouch; ++row)
        EXPECT_FALSE(dialog.IsRowShown(row)) << row;
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_POSE)->isEnabled());
    EXPECT_FALSE(dialog.Button(SetupDlg::IDC_BY_ORDER)->isEnabled());
    dialog.accept();
    EXPECT_FALSE(s.options().ItemMatchImage);
    EXPECT_EQ(s.options().MatchBy, 0);
    EXPECT_TRUE(s.options().ImportCropping);
    EXPECT_EQ(s.options().FieldImage, (ImportColumn{0, 0, 3}));
    EXPECT_EQ(s.options().FieldPose, (ImportColumn{0, 0, 4}));
    EXPECT_EQ(s.options().FieldCropping, (ImportColumn{0, 0, 5}));
}

TEST(DetailsImportSetup, TheSearchListChoosesTheUniqueFieldAndItsRecord)
{
    SetupSession s;
    // A detail field named like a fixed row gets a row and a record of its own.
    const db_id_t family = s.job.manager->subjectFields()->addField(QStringLiteral("Family"), DFT_TEXT, DSR_NONE);
    // shown is the expected entry of the list: 0 is [none], 1 is the key, and -1 stands for the ID
    // field, whose entry depends on its grid row and is worked out in the loop. A remembered name
    // that matches no field falls back to 0.
    struct {
        const char* name;
        QString remembered;
        int shown;
    } cases[] = {
        {"the key", QStringLiteral("{key}"), 1},
        {"a field in another case", s.Name(s.job.id).toLower(), -1},
        {"a field that is gone", QStringLiteral("NICKNAME"), 0},
        {"none", QString(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are not reset between the cases, so each later one starts with what the one
        // before stored. The gone field, for example, begins with FieldItem at {0, 0, 6} from the
        // ID case, and finding it zero afterwards shows that accept() clears it.
        s.options().ItemUniqueField = c.remembered;
        SetupDlg dialog(DocumentPtr(s.job.document.get()));
        const int idRow = s.RowOf(dialog, s.job.id);
        // The entry of a detail field is its grid row less 18, so the expected entry follows from
        // the row found by name and not from a number in the table.
        const int expected = c.shown >= 0 ? c.shown : idRow - 18;
        EXPECT_EQ(dialog.UniqueField()->GetIntValue(), expected);
        EXPECT_EQ(dialog.IsRowShown(SetupDlg::RowKey), expected == 1);
        dialog.Grid()->SetItemText(SetupDlg::RowKey, 3, QStringLiteral("2"));
        dialog.Grid()->SetItemText(idRow, 3, QStringLiteral("6"));
        dialog.Grid()->SetItemText(s.RowOf(dialog, family), 3, QStringLiteral("8"));
        dialog.Grid()->SetItemText(SetupDlg::RowFamily, 3, QStringLiteral("4"));
        dialog.accept();
        const SubjectImportOptions& o = s.options();
        EXPECT_EQ(o.FieldKey, (ImportColumn{0, 0, 2}));
        if (expected == 1) {
            EXPECT_EQ(o.ItemUniqueField, QStringLiteral("{key}"));
            EXPECT_EQ(o.FieldItem, (ImportColumn{0, 0, 2}));
        } else if (expected == 0) {
            EXPECT_TRUE(o.ItemUniqueField.isEmpty());
            EXPECT_TRUE(o.FieldItem.IsZero());
        } else {
            // The name was given to the dialog in lower case. What comes back is the field's own
            // spelling, so the match ignores case and accept() stores the document's form.
            EXPECT_EQ(o.ItemUniqueField, s.Name(s.job.id));
            EXPECT_EQ(o.FieldItem, (ImportColumn{0, 0, 6}));
        }
        EXPECT_EQ(GetImportColumnForField(QStringLiteral("family")), (ImportColumn{0, 0, 8}));
        EXPECT_EQ(o.FieldFamily, (ImportColumn{0, 0, 4}));
    }
}

TEST(DetailsImportSetup, CancelStoresNothingAndFieldsNoLongerListedKeepTheirRecords)
{
    SetupSession s;
    // This record belongs to a field the document does not have, so no grid row shows it.
    // Accepting the second dialog writes the records of the listed fields and must leave this one
    // alone.
    SetImportColumnForField(QStringLiteral("Gone"), ImportColumn{0, 0, 11});
    {
        SetupDlg dialog(DocumentPtr(s.job.document.get()));
        Click(dialog, SetupDlg::IDC_LEAVE);
        dialog.Grid()->SetItemText(SetupDlg::RowFolder, 3, QStringLiteral("3"));
        dialog.reject();
    }
    EXPECT_EQ(s.options().Different, 2);
    EXPECT_TRUE(s.options().FieldFolder.IsZero());
    SetupDlg dialog(DocumentPtr(s.job.document.get()));
    dialog.accept();
    EXPECT_EQ(GetImportColumnForField(QStringLiteral("gone")), (ImportColumn{0, 0, 11}));
}

TEST(DetailsImportSetup, TheImportFileDialogsSetupButtonOpensTheSetupWithoutClosingIt)
{
    SetupSession s;
    QStringList seen;
    QTimer timer;
    timer.setInterval(5);
    // The import blocks in nested modal event loops, so the test drives it from this timer. The
    // first tick at the chooser notes its title and queues the click; a tick at the setup types 5
    // and accepts; the next tick at the chooser finds setup as the last entry, notes back and
    // rejects. Ticks in between match neither state and do nothing.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* setup = qobject_cast<CItemsDetailsImportSetupDlg*>(modal)) {
            seen << QStringLiteral("setup");
            setup->Grid()->SetItemText(SetupDlg::RowFolder, 3, QStringLiteral("5"));
            setup->accept();
        } else if (auto* chooser = qobject_cast<CFileImportOpenDlg*>(modal)) {
            if (seen.isEmpty()) {
                seen << chooser->windowTitle();
                // Clicked from the event loop: a timer is not run again inside its own slot.
                QTimer::singleShot(0, chooser->SetupButton(), &QPushButton::click);
            } else if (seen.last() == QLatin1String("setup")) {
                seen << QStringLiteral("back");
                chooser->reject();
            }
        }
    });
    timer.start();
    DetailsImport::OnDetailsItemsImport(*s.job.document, nullptr);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Text file to import details"), QStringLiteral("setup"), QStringLiteral("back")}));
    EXPECT_EQ(s.options().FieldFolder, (ImportColumn{0, 0, 5}));
    EXPECT_TRUE(s.job.document->GetSubjects().isEmpty());
}
