// The queue list dialog driven through its grid and buttons: the rows it opens with, the pack set
// choices, new rows, the buttons' states, moves, and what OK and Cancel leave in the queue list.
#include "views/queues/queueseditdlg.h"

#include "design/packs.h"
#include "document/queues.h"
#include "platform/com/bstr.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Opens the dialog over a queue list and a collection of pack sets, works it through the grid's
// focus and the button handlers, then compares the list with what is expected. The grid is where
// changes collect: row 0 holds the headings, and each row below has the queue's key as its row
// data, the description in column 1 and the pack set in column 2. accept() carries the rows back
// to the list in grid order, while reject() leaves the list as it was.
QString Text(const Variant& value) { return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString(); }

CQueues::Queue Queue(const char* key, const char* description, const char* packSet)
{
    return CQueues::Queue{CObjectID(QString::fromLatin1(key)), QString::fromLatin1(description),
                          CObjectID(QString::fromLatin1(packSet))};
}

class QueuesEditDlgTest : public ::testing::Test {
protected:
    // Q1 has no pack set and Q2 names S1, so both kinds of pack set cell are covered. The order of
    // adding fixes the rows: Q1 opens in row 1 and Q2 in row 2.
    void SetUp() override
    {
        CPacks::CSet school;
        school.key = QStringLiteral("S1");
        school.description = QStringLiteral("School");
        packs.AddSet(school);
        queues.Add(Queue("Q1", "[default]", ""));
        queues.Add(Queue("Q2", "Lab", "S1"));
    }
    CPacks packs;
    CQueues queues;
};

} // namespace

TEST_F(QueuesEditDlgTest, OpensWithOneRowPerQueueAndThePackSetChoices)
{
    CQueuesEditDlg dialog(queues, &packs);
    CGridCtrl* grid = dialog.Grid();
    // Two queues and the heading row make three.
    ASSERT_EQ(grid->GetRowCount(), 3);
    EXPECT_EQ(grid->GetItemText(0, 1), QStringLiteral("Description"));
    EXPECT_EQ(grid->GetItemText(0, 2), QStringLiteral("Default Pack Set"));
    EXPECT_EQ(Text(grid->GetRowData(2)), QStringLiteral("Q2"));
    EXPECT_EQ(grid->GetItemText(2, 1), QStringLiteral("Lab"));
    // The value behind the cell is the set's key, S1, and not its description "School".
    EXPECT_EQ(Text(grid->GetItemValue(2, 2)), QStringLiteral("S1"));
    // Nothing is focused: only New can act.
    EXPECT_FALSE(dialog.Button(CQueuesEditDlg::IDC_REMOVE)->isEnabled());
    EXPECT_FALSE(dialog.Button(CQueuesEditDlg::IDC_UP)->isEnabled());
    EXPECT_FALSE(dialog.Button(CQueuesEditDlg::IDC_DOWN)->isEnabled());
}

TEST_F(QueuesEditDlgTest, MovingTheFirstQueueDownAndOKStoresTheSwappedOrder)
{
    CQueuesEditDlg dialog(queues, &packs);
    CGridCtrl* grid = dialog.Grid();
    grid->SetFocusCell(1, 1);
    // Moves the focused row one place down. The focus goes with the row, from 1 to 2, so a second
    // move would act on the same queue.
    dialog.OnMove(1);
    EXPECT_EQ(grid->GetFocusCell().row, 2);
    // With the focus on row 1 again: Up is disabled, Remove and Down enabled.
    grid->SetFocusCell(1, 1);
    dialog.UpdateButtons();
    EXPECT_FALSE(dialog.Button(CQueuesEditDlg::IDC_UP)->isEnabled());
    EXPECT_TRUE(dialog.Button(CQueuesEditDlg::IDC_REMOVE)->isEnabled());
    EXPECT_TRUE(dialog.Button(CQueuesEditDlg::IDC_DOWN)->isEnabled());
    dialog.accept();
    ASSERT_EQ(queues.GetCount(), 2u);
    EXPECT_EQ(queues.GetAt(0), Queue("Q2", "Lab", "S1"));
    EXPECT_EQ(queues.GetAt(1), Queue("Q1", "[default]", ""));
}

TEST_F(QueuesEditDlgTest, NewRowsHaveAKeyAndNoPackSetAndCancelChangesNothing)
{
    CQueues empty;
    CQueuesEditDlg dialog(empty, &packs);
    CGridCtrl* grid = dialog.Grid();
    EXPECT_EQ(grid->GetRowCount(), 1);
    dialog.OnNew();
    ASSERT_EQ(grid->GetRowCount(), 2);
    // The key is there as soon as the row is made, before any text is typed. Its length alone is
    // checked, not its value.
    EXPECT_EQ(Text(grid->GetRowData(1)).size(), 22);
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("[none]"));
    EXPECT_TRUE(dialog.Button(CQueuesEditDlg::IDC_REMOVE)->isEnabled());
    EXPECT_FALSE(dialog.Button(CQueuesEditDlg::IDC_DOWN)->isEnabled());
    // Any open cell editor is closed first, so that its text cannot replace the one set next.
    grid->EndEditing();
    grid->SetItemText(1, 1, QStringLiteral("Reprints"));
    dialog.reject();
    EXPECT_EQ(empty.GetCount(), 0u);
    // The grid still has its rows after reject(), so accepting the same dialog stores the very row
    // that Cancel had kept out of the list.
    dialog.accept();
    ASSERT_EQ(empty.GetCount(), 1u);
    EXPECT_EQ(empty.GetAt(0).description, QStringLiteral("Reprints"));
    EXPECT_TRUE(empty.GetAt(0).packSet.IsEmpty()) << "\"[none]\" is stored as no pack set";
}

TEST_F(QueuesEditDlgTest, RemovingEveryRowLeavesTheListEmpty)
{
    CQueuesEditDlg dialog(queues, &packs);
    for (int i = 0; i < 2; ++i) {
        // Row 1 both times: once Q1 is removed, Q2 has moved up into its place.
        dialog.Grid()->SetFocusCell(1, 1);
        dialog.OnRemove();
    }
    dialog.accept();
    EXPECT_EQ(queues.GetCount(), 0u);
}

TEST_F(QueuesEditDlgTest, AValueThatIsNotTextLeavesTheListUnchangedAndTheDialogOpen)
{
    QStringList messages;
    ScopedMessageBoxResponder responder{[&messages](const QString&, const QString& text, UINT) {
        messages << text;
        return IDOK;
    }};
    const CQueues before = queues;
    CQueuesEditDlg dialog(queues, &packs);
    dialog.Grid()->SetFocusCell(1, 1);
    // The move makes the grid differ from the list before the bad value goes in. If accept()
    // stored rows before it had checked them all, the list would no longer equal the copy.
    dialog.OnMove(1);
    VARIANT unknown;
    VariantInit(&unknown);
    unknown.vt = VT_UNKNOWN;
    // A null interface pointer holds no reference, so nothing has to be released.
    unknown.punkVal = nullptr;
    dialog.Grid()->SetRowData(1, Variant(unknown));
    dialog.accept();
    EXPECT_EQ(queues, before);
    // QDialog::accept() would set the result to 1, so 0 shows that the dialog was not closed as
    // accepted.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(messages.size(), 1);
}
