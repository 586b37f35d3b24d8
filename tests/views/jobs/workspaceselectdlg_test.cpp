// The workspace select dialog driven through its code box, grid and buttons.
#include "views/jobs/workspaceselectdlg.h"

#include "views/controls/gridctrl.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the dialog that picks one workspace from a list and hands its code back through the
// caller's string. The code box and the grid steer each other: a typed code focuses its row, and a
// focused row writes its code into the box. The string changes only when the dialog is accepted,
// by OK or by the button for no workspace.
Workspace RecordWorkspaceselectdlg(const char* code, const char* description)
{
    Workspace record;
    record.code = QString::fromLatin1(code);
    record.description = QString::fromLatin1(description);
    return record;
}

class WorkspaceSelectDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.Add(RecordWorkspaceselectdlg("SCH", "Schools"));
        list.Add(RecordWorkspaceselectdlg("SPT", "Sports"));
        list.Add(RecordWorkspaceselectdlg("EVT", "Events"));
    }
    CWorkspaces list;
    // Starts as a real code so that the outcomes can be told apart: cancelling leaves "SPT", while
    // choosing no workspace empties it.
    QString code = QStringLiteral("SPT");
};

TEST_F(WorkspaceSelectDlgTest, OpensWithAnEmptyCodeNothingFocusedAndOkDisabled)
{
    // The code passed in is not preselected: the box opens empty although "SPT" is in the list.
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    EXPECT_EQ(dialog.CodeBox()->text(), QString());
    EXPECT_EQ(dialog.FocusRow(), -1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // The program's grid: a header row and a fixed first column over one read-only row a workspace.
    CGridCtrl* grid = dialog.Grid();
    EXPECT_EQ(grid->GetFixedRowCount(), 1);
    EXPECT_EQ(grid->GetFixedColumnCount(), 1);
    ASSERT_EQ(grid->GetRowCount(), 4);
    EXPECT_EQ(grid->GetColumnCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Code"));
    EXPECT_EQ(grid->GetItemText(0, 2), QStringLiteral("Description"));
    EXPECT_EQ(grid->GetItemText(1, 1), QStringLiteral("SCH"));
    EXPECT_EQ(grid->GetItemText(3, 2), QStringLiteral("Events"));
    EXPECT_FALSE(grid->IsEditable());
}

TEST_F(WorkspaceSelectDlgTest, TypedCodesFocusTheirRowIgnoringCase)
{
    struct Case {
        const char* typed;
        // Row -1 means no match. Only a whole code counts, so "SP" is too short and "SPTX" too
        // long for SPT, while "evt" finds EVT in row 3.
        int row;
    } cases[] = {{"evt", 3}, {"SCH", 1}, {"SP", -1}, {"SPTX", -1}, {"", -1}};
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // keyClicks adds to the text already there, so without this "SCH" would be typed after
        // "evt".
        dialog.CodeBox()->clear();
        QTest::keyClicks(dialog.CodeBox(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.FocusRow(), c.row);
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.row > 0);
        // The box keeps the typed case: "evt" focuses the EVT row without being rewritten by it.
        EXPECT_EQ(dialog.CodeBox()->text(), QString::fromLatin1(c.typed));
    }
}

TEST_F(WorkspaceSelectDlgTest, AFocusedRowWritesItsCodeAndOkChoosesIt)
{
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    dialog.Grid()->SetFocusRow(2);
    // Column 2 here and column 1 below: either cell of a row selects its workspace.
    dialog.Grid()->SetFocusCell(2, 2);
    EXPECT_EQ(dialog.CodeBox()->text(), QStringLiteral("SPT"));
    dialog.Grid()->SetFocusRow(3);
    dialog.Grid()->SetFocusCell(3, 1);
    EXPECT_EQ(dialog.CodeBox()->text(), QStringLiteral("EVT"));
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(code, QStringLiteral("EVT"));
}

TEST_F(WorkspaceSelectDlgTest, NoWorkspaceAcceptsWithAnEmptyCodeAndCancelKeepsIt)
{
    {
        CWorkspaceSelectDlg dialog(list, code, nullptr);
        // This matches a row, so OK would have written "SCH"; the unchanged string is therefore
        // due to reject().
        QTest::keyClicks(dialog.CodeBox(), QStringLiteral("sch"));
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(code, QStringLiteral("SPT"));
    }
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    // Accepts with no row focused, a state in which OK itself is disabled.
    dialog.NoWorkspaceButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(code, QString());
}

} // namespace
