// The workspaces dialog driven through its grid and buttons: the rows it opens with, the group
// boxes and buttons that follow the focus row, new, remove and ordering, the refusals of OK and
// the list it leaves after OK and Cancel.
#include "views/jobs/workspacesdlg.h"
#include "core/pathssettings.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/gridctrl.h"
#include "views/jobs/templatepathsdlg.h"

#include <QCheckBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Drives the workspaces dialog over a list of three records that is set up again for each test.
// Grid row 0 is a header, so grid row n starts out showing Records()[n - 1]. Edits, flags, moves
// and removals act on the dialog's own copies, read through RowRecord, and reach the list only
// when accept() finds no blank or repeated code. Message boxes are answered by the fixture, which
// keeps their texts for the tests to compare.
Workspace Record(const char* code, const char* description, std::int32_t flags = 7)
{
    Workspace record;
    record.code = QString::fromLatin1(code);
    record.description = QString::fromLatin1(description);
    record.flags = flags;
    return record;
}

// Reads the caller's list, while GridCodes reads what the dialog shows; the two differ as long as
// edits wait for OK.
QStringList Codes(const CWorkspaces& list)
{
    QStringList codes;
    for (const Workspace& record : list.Records())
        codes << record.code;
    return codes;
}

// Starts at row 1 to leave out the header.
QStringList GridCodes(CWorkspacesDlg& dialog)
{
    QStringList codes;
    for (int row = 1; row < dialog.Grid()->GetRowCount(); ++row)
        codes << dialog.Grid()->GetItemText(row, 1);
    return codes;
}

// The responder's lambda writes to messages, so messages is declared before it and is destroyed
// after it. GoogleTest builds a new fixture for each test, so no list changes carry over.
class WorkspacesDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three records cover the flag patterns the tests need: only the details bit, all
        // three bits through the default of 7, and none.
        list.Add(Record("SCH", "Schools", Workspace::DefaultDetails));
        list.Add(Record("SPT", "Sports"));
        list.Add(Record("EVT", "Events", 0));
        list.Enabled = false;
    }
    // Sets the row and the cell to the same record, so that both kinds of focus agree before a
    // button is used.
    void Focus(CWorkspacesDlg& dialog, int row)
    {
        dialog.Grid()->SetFocusRow(row);
        dialog.Grid()->SetFocusCell(row, 1);
    }

    CWorkspaces list;
    QStringList messages;
    ScopedMessageBoxResponder responder{[this](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
};

TEST_F(WorkspacesDlgTest, OpensWithTheListAndNothingFocused)
{
    // Differs from the false of SetUp, so a ticked box shows that the state was read from the
    // list.
    list.Enabled = true;
    CWorkspacesDlg dialog(list, nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Workspaces"));
    EXPECT_EQ(dialog.Grid()->GetFixedRowCount(), 1);
    EXPECT_EQ(dialog.Grid()->GetFixedColumnCount(), 1);
    EXPECT_EQ(dialog.Grid()->GetItemText(0, 1), QStringLiteral("Code"));
    EXPECT_EQ(dialog.Grid()->GetItemText(0, 2), QStringLiteral("Description"));
    EXPECT_EQ(GridCodes(dialog), QStringList({"SCH", "SPT", "EVT"}));
    EXPECT_EQ(dialog.Grid()->GetItemText(3, 2), QStringLiteral("Events"));
    EXPECT_TRUE(dialog.EnableBox()->isChecked());
    for (int group = 0; group < 3; ++group) {
        EXPECT_FALSE(dialog.DefaultBox(group)->isEnabled());
        EXPECT_FALSE(dialog.SetButton(group)->isEnabled());
    }
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    EXPECT_FALSE(dialog.UpButton()->isEnabled());
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
}

TEST_F(WorkspacesDlgTest, GroupsAndButtonsFollowTheFocusRow)
{
    const struct {
        const char* name;
        int row;
        // Indexed by group: 1 is the details group and 2 the templates group, as the bits changed
        // by their boxes in the next test show.
        bool defaults[3];
        bool remove, up, down;
    } cases[] = {
        {"first: details follow the default", 1, {false, true, false}, true, false, true},
        {"middle: everything follows the default", 2, {true, true, true}, true, true, true},
        {"last: nothing follows the default", 3, {false, false, false}, true, true, false},
    };
    CWorkspacesDlg dialog(list, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Focus(dialog, c.row);
        for (int group = 0; group < 3; ++group) {
            SCOPED_TRACE(group);
            EXPECT_TRUE(dialog.DefaultBox(group)->isEnabled());
            EXPECT_EQ(dialog.DefaultBox(group)->isChecked(), c.defaults[group]);
            // A group's own settings can be set only while it does not follow the default, so the
            // button is the opposite of the box.
            EXPECT_EQ(dialog.SetButton(group)->isEnabled(), !c.defaults[group]);
        }
        EXPECT_EQ(dialog.RemoveButton()->isEnabled(), c.remove);
        EXPECT_EQ(dialog.UpButton()->isEnabled(), c.up);
        EXPECT_EQ(dialog.DownButton()->isEnabled(), c.down);
    }
}

TEST_F(WorkspacesDlgTest, DefaultBoxesSetAndClearTheirBitOnlyInTheCopy)
{
    CWorkspacesDlg dialog(list, nullptr);
    // Row 3 starts with flags 0, so after one click the whole value must equal the single
    // templates bit. Row 1 starts with only the details bit, so clearing it must leave exactly 0.
    Focus(dialog, 3);
    dialog.DefaultBox(2)->click();
    EXPECT_EQ(dialog.RowRecord(3)->flags, Workspace::DefaultTemplates);
    EXPECT_FALSE(dialog.SetButton(2)->isEnabled());
    Focus(dialog, 1);
    dialog.DefaultBox(1)->click();
    EXPECT_EQ(dialog.RowRecord(1)->flags, 0);
    EXPECT_TRUE(dialog.SetButton(1)->isEnabled());
    // Until OK the list keeps its own flags.
    EXPECT_EQ(list.Records()[2].flags, 0);
    EXPECT_EQ(list.Records()[0].flags, Workspace::DefaultDetails);
    dialog.accept();
    EXPECT_EQ(list.Records()[2].flags, Workspace::DefaultTemplates);
    EXPECT_EQ(list.Records()[0].flags, 0);
}

TEST_F(WorkspacesDlgTest, CellEditsGoStraightIntoTheRecord)
{
    CWorkspacesDlg dialog(list, nullptr);
    // The text is set without an editor, and the row's record has it at once, before any OK.
    dialog.Grid()->SetItemText(2, 1, QStringLiteral("SPORT"));
    dialog.Grid()->SetItemText(2, 2, QStringLiteral("Leagues"));
    EXPECT_EQ(dialog.RowRecord(2)->code, QStringLiteral("SPORT"));
    EXPECT_EQ(dialog.RowRecord(2)->description, QStringLiteral("Leagues"));
    dialog.accept();
    EXPECT_EQ(Codes(list), QStringList({"SCH", "SPORT", "EVT"}));
    EXPECT_EQ(list.Records()[1].description, QStringLiteral("Leagues"));
}

TEST_F(WorkspacesDlgTest, NewAppendsAFreshRecordWithItsCodeBeingEdited)
{
    // This paths list is shared state outside the fixture. A new record takes its templates from
    // it, joined by a tab, and the test empties it again at the end so that later tests do not see
    // these folders.
    SetPathsList(PathsList::Designs, {QStringLiteral("/srv/a"), QStringLiteral("/srv/b")});
    CWorkspacesDlg dialog(list, nullptr);
    dialog.show();
    dialog.NewButton()->click();
    // The header, three records and the new one make five rows, which puts the new record at row
    // 4.
    ASSERT_EQ(dialog.Grid()->GetRowCount(), 5);
    EXPECT_EQ(dialog.Grid()->GetFocusCell(), CCellID(4, 1));
    EXPECT_NE(dialog.Grid()->GetInPlaceEditor(), nullptr);
    const Workspace* fresh = dialog.RowRecord(4);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->code.isEmpty());
    // All three bits are set, so a new workspace follows the default in every group.
    EXPECT_EQ(fresh->flags, 7);
    EXPECT_EQ(fresh->templates, QStringLiteral("/srv/a\t/srv/b"));
    EXPECT_TRUE(dialog.RemoveButton()->isEnabled());
    EXPECT_TRUE(dialog.UpButton()->isEnabled());
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
    SetPathsList(PathsList::Designs, {});
}

TEST_F(WorkspacesDlgTest, OkRefusesBlankAndRepeatedCodesOnTheirRow)
{
    const struct {
        const char* name;
        int row;
        const char* code;
        const char* message;
        // The row that gets the focus on refusal, which need not be the edited one: typing "evt"
        // in row 1 clashes with EVT in row 3, and the focus goes to row 3, the later of the pair.
        int focused;
    } cases[] = {
        {"blank code", 2, "", "Blank code not allowed.", 2},
        {"same code in another case: the lower row", 1, "evt", "Duplicate codes not allowed.", 3},
        {"same code in the same case", 3, "SPT", "Duplicate codes not allowed.", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        CWorkspacesDlg dialog(list, nullptr);
        // Changes the enable box as well, so the last check shows that a refused OK writes neither
        // the records nor the flag.
        dialog.EnableBox()->click();
        dialog.Grid()->SetItemText(c.row, 1, QString::fromLatin1(c.code));
        dialog.accept();
        EXPECT_EQ(messages, QStringList({QString::fromLatin1(c.message)}));
        // QDialog starts with this result, so it stays as long as accept() is refused.
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected));
        EXPECT_EQ(dialog.Grid()->GetFocusCell(), CCellID(c.focused, 1));
        EXPECT_EQ(Codes(list), QStringList({"SCH", "SPT", "EVT"}));
        EXPECT_FALSE(list.Enabled);
    }
}

TEST_F(WorkspacesDlgTest, RemoveAndMovesReorderTheListOnOk)
{
    CWorkspacesDlg dialog(list, nullptr);
    Focus(dialog, 1);
    dialog.DownButton()->click();
    EXPECT_EQ(GridCodes(dialog), QStringList({"SPT", "SCH", "EVT"}));
    EXPECT_EQ(dialog.Grid()->GetFocusCell().row, 2);
    // The whole record moves with its row and not just the visible texts; the flags, which no cell
    // shows, prove it.
    EXPECT_EQ(dialog.RowRecord(2)->code, QStringLiteral("SCH"));
    EXPECT_EQ(dialog.RowRecord(2)->flags, Workspace::DefaultDetails);
    dialog.DownButton()->click();
    EXPECT_EQ(GridCodes(dialog), QStringList({"SPT", "EVT", "SCH"}));
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
    dialog.UpButton()->click();
    EXPECT_EQ(GridCodes(dialog), QStringList({"SPT", "SCH", "EVT"}));
    // Row 1 is SPT after the moves, so the removal leaves SCH and EVT.
    Focus(dialog, 1);
    dialog.RemoveButton()->click();
    EXPECT_EQ(GridCodes(dialog), QStringList({"SCH", "EVT"}));
    EXPECT_FALSE(dialog.RemoveButton()->isEnabled());
    EXPECT_FALSE(dialog.DefaultBox(0)->isEnabled());
    dialog.EnableBox()->click();
    dialog.accept();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(Codes(list), QStringList({"SCH", "EVT"}));
    EXPECT_EQ(list.Records()[0].flags, Workspace::DefaultDetails);
    EXPECT_EQ(list.Records()[1].description, QStringLiteral("Events"));
    EXPECT_TRUE(list.Enabled);
}

TEST_F(WorkspacesDlgTest, CancelKeepsTheListAndItsFlag)
{
    CWorkspacesDlg dialog(list, nullptr);
    Focus(dialog, 1);
    dialog.RemoveButton()->click();
    dialog.EnableBox()->click();
    dialog.reject();
    EXPECT_EQ(Codes(list), QStringList({"SCH", "SPT", "EVT"}));
    EXPECT_FALSE(list.Enabled);
}

TEST_F(WorkspacesDlgTest, SetTemplatesReplacesTheCopyOnOkOnly)
{
    list.Clear();
    // Flags of 0 keep the templates button enabled; click() on a disabled button does nothing, and
    // no paths dialog would open.
    Workspace record = Record("SCH", "Schools", 0);
    record.templates = QStringLiteral("/srv/old");
    list.Add(record);
    // Neither pass accepts the workspaces dialog, so the list keeps "/srv/old" and the OK pass
    // starts from the same record as the Cancel pass.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        CWorkspacesDlg dialog(list, nullptr);
        Focus(dialog, 1);
        // Has to exist before the click, because the paths dialog is already answered when click()
        // returns, as the count of 1 confirms.
        jobfiletest::ModalAnswer answer(QString(), [ok](QDialog* modal) {
            // The cast gives null for any other kind of dialog, and the assertion then leaves the
            // lambda before the pointer is used.
            auto* paths = qobject_cast<CTemplatePathsDlg*>(modal);
            ASSERT_NE(paths, nullptr);
            paths->Grid()->SetItemText(0, 1, QStringLiteral("/srv/new"));
            if (ok)
                paths->accept();
            else
                paths->reject();
        });
        dialog.SetButton(2)->click();
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(dialog.RowRecord(1)->templates, QString::fromLatin1(ok ? "/srv/new" : "/srv/old"));
    }
}

} // namespace
