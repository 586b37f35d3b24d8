// The workspace select dialog driven through its code box, grid and buttons.
#include "views/workspaceselectdlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Checks the two-way link between the code box and the grid: a typed code focuses its row, and a
// focused row writes its code into the box. The fixture's three workspaces appear as rows in the
// order they were added. The dialog takes the chosen code by reference and writes it when
// accepted; the fixture starts it at "SPT" so that an untouched code can be told from a written
// one. No modal loop is run, so the tests read result() after clicking a button or calling
// reject().
Workspace Record(const char* code, const char* description)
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
        list.Add(Record("SCH", "Schools"));
        list.Add(Record("SPT", "Sports"));
        list.Add(Record("EVT", "Events"));
    }
    CWorkspaces list;
    QString code = QStringLiteral("SPT");
};

TEST_F(WorkspaceSelectDlgTest, OpensWithAnEmptyCodeNothingFocusedAndOkDisabled)
{
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    EXPECT_EQ(dialog.CodeBox()->text(), QString());
    EXPECT_EQ(dialog.Grid()->currentRow(), -1);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    ASSERT_EQ(dialog.Grid()->rowCount(), 3);
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(0)->text(), QStringLiteral("Code"));
    EXPECT_EQ(dialog.Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("Description"));
    EXPECT_EQ(dialog.Grid()->item(2, 1)->text(), QStringLiteral("Events"));
    EXPECT_FALSE(dialog.Grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
}

TEST_F(WorkspaceSelectDlgTest, TypedCodesFocusTheirRowIgnoringCase)
{
    struct Case {
        const char* typed;
        // A row of -1 means no match: "SP" is just the beginning of "SPT" and "SPTX" runs past it,
        // so the whole code has to match.
        int row;
    } cases[] = {{"evt", 2}, {"SCH", 0}, {"SP", -1}, {"SPTX", -1}, {"", -1}};
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dialog.CodeBox()->clear();
        QTest::keyClicks(dialog.CodeBox(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.Grid()->currentRow(), c.row);
        EXPECT_EQ(dialog.OkButton()->isEnabled(), c.row >= 0);
        // Focusing a row through typing must not rewrite the box: "evt" stays as typed.
        EXPECT_EQ(dialog.CodeBox()->text(), QString::fromLatin1(c.typed));
    }
}

TEST_F(WorkspaceSelectDlgTest, AFocusedRowWritesItsCodeAndOkChoosesIt)
{
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    // Column 1 holds the description, yet the code is written, so the row decides and not the
    // cell.
    dialog.Grid()->setCurrentCell(1, 1);
    EXPECT_EQ(dialog.CodeBox()->text(), QStringLiteral("SPT"));
    dialog.Grid()->setCurrentCell(2, 0);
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
        QTest::keyClicks(dialog.CodeBox(), QStringLiteral("sch"));
        dialog.reject();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_EQ(code, QStringLiteral("SPT"));
    }
    CWorkspaceSelectDlg dialog(list, code, nullptr);
    dialog.NoWorkspaceButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(code, QString());
}

} // namespace
