// The folder item sheets chooser over a job file of nested folders: the tree under "All", what a
// tick and an untick do to the subtree, "All" and the chosen set, and OK following the set; the
// single folder chooser over the same tree.
#include "views/files/folderselectdlg.h"
#include "views/files/foldersheetsselectdlg.h"

#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"

#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Builds this tree: Annex, and School with Alpha class (holding Group 1) and Zeta class. School is
// created before Annex and Zeta before Alpha, so a chooser showing the order of creation instead
// of the sorted one fails.
class FolderSheetsSelect : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Folders.qwf"), 0, JobAttributes(), false));
        // An empty CObjectID as the parent puts the folder at the top level; the folders below
        // pass the id returned for their parent, so parents must be created first.
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QStringLiteral("S"));
        zeta = doc.CreateFolder(school, QStringLiteral("Zeta class"), CDetailsValues(), QStringLiteral("Z"));
        alpha = doc.CreateFolder(school, QStringLiteral("Alpha class"), CDetailsValues(), QStringLiteral("A"));
        group = doc.CreateFolder(alpha, QStringLiteral("Group 1"), CDetailsValues(), QStringLiteral("G"));
        annex = doc.CreateFolder(CObjectID(), QStringLiteral("Annex"), CDetailsValues(), QStringLiteral("X"));
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the document may never
        // have been opened.
        if (doc.IsOpen())
            doc.CloseDocument();
    }
    // Compares with Checked alone, so a partially checked item would count as not ticked.
    static bool Ticked(QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }

    CTheDocument doc{2};
    CObjectID school, zeta, alpha, group, annex;
};

} // namespace

TEST_F(FolderSheetsSelect, TheTreeSortsEachLevelUnderAllAndShowsTheChosenTicked)
{
    // The second id belongs to no folder. It must survive in the chosen set although there is no
    // item to show it.
    CFolderSheetsSelectDlg dialog(DocumentPtr(&doc), {alpha, CObjectID(QStringLiteral("gone"))});
    QTreeWidgetItem* root = dialog.RootItem();
    EXPECT_EQ(root->text(0), QStringLiteral("All"));
    EXPECT_TRUE(root->isExpanded());
    // The two top folders sort to Annex at 0 and School at 1, so child(1) in the lines below is
    // School.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Annex"));
    EXPECT_EQ(root->child(1)->child(0)->text(0), QStringLiteral("Alpha class"));
    EXPECT_EQ(root->child(1)->child(1)->text(0), QStringLiteral("Zeta class"));
    EXPECT_TRUE(Ticked(dialog.ItemOf(alpha)));
    EXPECT_FALSE(Ticked(dialog.ItemOf(group))) << "only the chosen ids show ticked";
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.Selected().count(CObjectID(QStringLiteral("gone"))), 1u) << "an id not in the tree stays chosen";
}

TEST_F(FolderSheetsSelect, TickingTicksTheSubtreeAndUntickingLeavesItAlone)
{
    CFolderSheetsSelectDlg dialog(DocumentPtr(&doc), {});
    EXPECT_FALSE(dialog.OkButton()->isEnabled()) << "nothing chosen";
    // A click on the box, as the user gives it.
    dialog.ItemOf(school)->setCheckState(0, Qt::Checked);
    // Ticking School reaches its children and also Group 1 two levels down; Annex lies outside and
    // stays out of the set.
    EXPECT_EQ(dialog.Selected(), (std::set<CObjectID>{school, zeta, alpha, group}));
    EXPECT_TRUE(Ticked(dialog.ItemOf(group)));
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    // Ticking works downwards, unticking affects the one item only: Alpha leaves the set while
    // Group 1 below it and School above it remain.
    dialog.ItemOf(alpha)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.Selected(), (std::set<CObjectID>{school, zeta, group})) << "its subfolders keep their ticks";
    EXPECT_TRUE(Ticked(dialog.ItemOf(school)));

    // OnTickClick flips the item it is given. The root is not ticked yet, so this call ticks it
    // and brings Alpha and Annex into the set.
    dialog.OnTickClick(dialog.RootItem());
    EXPECT_EQ(dialog.Selected(), (std::set<CObjectID>{school, zeta, alpha, group, annex})) << "All ticks every folder";
    // Any unticked folder makes "All" untrue, so the root loses its tick, whereas an ordinary
    // parent such as Alpha keeps its own.
    dialog.OnTickClick(dialog.ItemOf(group));
    EXPECT_FALSE(Ticked(dialog.RootItem())) << "an untick leaves All";
    EXPECT_TRUE(Ticked(dialog.ItemOf(alpha))) << "but not the folder above";
    // The first call ticks the root again and so restores Group 1; the second unticks it. All five
    // folders are still chosen afterwards.
    dialog.OnTickClick(dialog.RootItem());
    dialog.OnTickClick(dialog.RootItem());
    EXPECT_FALSE(Ticked(dialog.RootItem()));
    EXPECT_EQ(dialog.Selected().size(), 5u) << "unticking All unticks no folder";
    // QTreeWidget reports a change of text through the same itemChanged signal as a change of
    // tick, so the dialog must tell the two apart or this would alter the set.
    dialog.ItemOf(annex)->setText(0, QStringLiteral("Annex hall"));
    EXPECT_TRUE(Ticked(dialog.ItemOf(annex))) << "a change of text is no click";
}

// Uses no fixture, since SetUp would create folders; the document is therefore opened and closed
// here by hand.
TEST(FolderSheetsSelectEmpty, AJobWithoutFoldersShowsOnlyAllAndTickingItChoosesNothing)
{
    CTheDocument doc{2};
    ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Empty.qwf"), 0, JobAttributes(), false));
    CFolderSheetsSelectDlg dialog(DocumentPtr(&doc), {});
    EXPECT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(dialog.RootItem()->childCount(), 0);
    // The root stands for no folder and has no id of its own in the set, so ticking it over an
    // empty tree leaves nothing to choose and OK stays disabled.
    dialog.OnTickClick(dialog.RootItem());
    EXPECT_TRUE(dialog.Selected().empty());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    doc.CloseDocument();
}

TEST_F(FolderSheetsSelect, TheSingleFolderChooserShowsTheSameSortedTreeWithoutTickBoxes)
{
    // The folder passed in becomes the current item, although Zeta class lies one level down.
    CFolderSelectDlg dialog(DocumentPtr(&doc), zeta, nullptr, false);
    QTreeWidget* tree = dialog.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2) << "the top folders are the tree's own top level";
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Annex"));
    QTreeWidgetItem* schoolItem = tree->topLevelItem(1);
    ASSERT_EQ(schoolItem->childCount(), 2);
    EXPECT_EQ(schoolItem->child(0)->text(0), QStringLiteral("Alpha class"));
    EXPECT_EQ(schoolItem->child(0)->child(0)->text(0), QStringLiteral("Group 1"));
    // An item without a check state has no value under this role, and Qt then draws no box.
    EXPECT_FALSE(schoolItem->data(0, Qt::CheckStateRole).isValid()) << "no tick box";
    ASSERT_TRUE(tree->currentItem());
    EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Zeta class"));
    // Moving the current item is the whole choice here: accept turns it into FolderId.
    tree->setCurrentItem(schoolItem->child(0)->child(0));
    dialog.accept();
    EXPECT_EQ(dialog.FolderId(), group);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    CFolderSheetsSelectDlg sheets(DocumentPtr(&doc), {});
    EXPECT_EQ(sheets.Tree()->objectName(), QStringLiteral("folders"));
    EXPECT_EQ(dialog.Tree()->objectName(), QStringLiteral("3016"));
    EXPECT_EQ(sheets.windowTitle(), QStringLiteral("Folder Item Sheets"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select Folder"));
}
