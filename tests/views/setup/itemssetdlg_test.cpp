// The items set dialog driven through its tree, grids and fields on a small job: checks and the
// description that follows them, include states by folder and by hand, labels, copies, and the
// items set OK builds.
#include "views/setup/itemssetdlg.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <vector>

using namespace jobfiletest;

namespace {

CDetailsField Named(const char* id, const char* name)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    return field;
}

// The value is keyed by the id of the Lastname field in the fixture, so both must use the same
// "L".
CDetailsValues Values(const char* last)
{
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
    return values;
}

// Grid index 0 is the checked-folders grid and 1 the selected-folder grid. Row 0 is the header, so
// a subject that is present has a row of at least 1. A cell without a box has another variant type
// and counts as unchecked. The value is compared with VARIANT_FALSE because a true VARIANT_BOOL is
// -1 and not 1.
bool Checked(CItemsSetDlg& dialog, CGridCtrl* grid, const CObjectID& subject, int col)
{
    const int row = grid == dialog.CheckedGrid() ? dialog.RowOf(0, subject) : dialog.RowOf(1, subject);
    EXPECT_GE(row, 1);
    const Variant value = grid->GetItemValue(row, col);
    return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
}

// The text the grid draws in a cell: what its drawing reads.
QString DrawnText(CGridCtrl* grid, int row, int col)
{
    GridItem item;
    item.row = row;
    item.col = col;
    // The mask tells GetItem what is wanted, so it is filled in along with the cell position
    // before the call.
    item.mask = GVIF_DRAW;
    EXPECT_TRUE(grid->GetItem(&item));
    return item.strText;
}

// A click on a check box cell of a subject's row.
void ClickBox(CItemsSetDlg& dialog, int which, const CObjectID& subject, int col)
{
    CGridCtrl* grid = which == 0 ? dialog.CheckedGrid() : dialog.SelectedGrid();
    // The grid's own tab, on screen, as a user sees it.
    dialog.show();
    dialog.Tabs()->setCurrentIndex(which);
    // Looked up after the tab switch, and checked with ASSERT so that a subject without a row ends
    // the helper before the grid is given an invalid row.
    const int row = dialog.RowOf(which, subject);
    ASSERT_GE(row, 1);
    // Calls the grid's edit handler directly with the click code, so no pixel position has to be
    // worked out.
    grid->OnEditCell(row, col, GVC_CLICK);
}

// Gives each test a new job with this tree: School holds Room 4 with Ann and bob, and Hall with
// Cy; Office beside it holds Dee. Tests can change the document freely, since gtest builds a new
// fixture object for each of them.
class ItemsSetDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Set.qwf"), 0, JobAttributes(), false));
        CDetailsFields subjects;
        // The field comes before the subjects because their last names are stored under its id.
        subjects.Add(Named("L", "Lastname"));
        doc.SetItemDetailFields(subjects);
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room 4"), CDetailsValues(), QString());
        hall = doc.CreateFolder(school, QStringLiteral("Hall"), CDetailsValues(), QString());
        // An empty parent id puts a folder at the top level. Office is created after School, yet
        // must come first in the tree, which tells name order from creation order.
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QString(), Values("Ann"), QStringLiteral("S1"));
        // The small b matters for the order: a comparison by character code would put bob after
        // Dee, while one that ignores case puts him second.
        bob = doc.CreateSubject(room, QString(), Values("bob"), QStringLiteral("S2"));
        cy = doc.CreateSubject(hall, QString(), Values("Cy"), QStringLiteral("S3"));
        dee = doc.CreateSubject(office, QString(), Values("Dee"), QStringLiteral("S4"));
    }

    // Asks the document for the display names, so the expectations do not depend on how it
    // composes them.
    QStringList Names(std::initializer_list<CObjectID> subjects)
    {
        QStringList names;
        for (const CObjectID& subject : subjects)
            names << doc.GetSubjectDisplayName(subject);
        return names;
    }

    // Starts at row 1 to skip the header. Column 1 holds the subject's name as well as the include
    // box.
    QStringList GridNames(CGridCtrl* grid)
    {
        QStringList names;
        for (int row = 1; row < grid->GetRowCount(); ++row)
            names << grid->GetItemText(row, 1);
        return names;
    }

    CTheDocument doc{2}; // a job file
    CObjectID school, room, hall, office, ann, bob, cy, dee;
};

// Follows one tree through checks and unchecks and watches three things together: the item states,
// the generated description and the rows of the checked-folders grid.
TEST_F(ItemsSetDlgTest, CheckingTheRootChecksAllAndOneUncheckUnchecksTheRoot)
{
    CItemsSet set;
    CItemsSetDlg dialog(DocumentPtr(&doc), QString(), 0, 0, &set, CItemsSetDlg::CopiesColumn::Shown,
                        CItemsSetDlg::Wizard::No);
    EXPECT_TRUE(dialog.IsAutoDescription()) << "an empty description is what an unchecked tree gives";
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Subjects to Include"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("OK"));
    ASSERT_EQ(dialog.RootItem()->childCount(), 2);
    EXPECT_EQ(dialog.RootItem()->child(0)->text(0), QStringLiteral("Office")) << "children in name order";

    dialog.RootItem()->setCheckState(0, Qt::Checked);
    // The empty id stands for the root, so the loop covers the root and all four folders.
    for (const CObjectID& folder : {CObjectID(), school, room, hall, office}) {
        SCOPED_TRACE(folder.Text().toStdString());
        EXPECT_TRUE(dialog.IsFolderChecked(folder));
        EXPECT_EQ(dialog.FolderItem(folder)->checkState(0), Qt::Checked);
    }
    EXPECT_EQ(dialog.DescriptionEdit()->text(), QStringLiteral("All"));
    EXPECT_EQ(GridNames(dialog.CheckedGrid()), Names({ann, bob, cy, dee}))
        << "sorted by display name without regard to case";

    dialog.FolderItem(hall)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(dialog.IsFolderChecked(CObjectID()));
    EXPECT_EQ(dialog.RootItem()->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(dialog.IsFolderChecked(school)) << "the parent keeps its check";
    EXPECT_TRUE(dialog.IsFolderChecked(office));
    // School still has its check but no longer covers all its children, so the description names
    // the checked child, Room 4, in its place.
    EXPECT_EQ(dialog.DescriptionEdit()->text(), QStringLiteral("Office, Room 4"));
    EXPECT_EQ(dialog.IncludeState(cy), CItemsSetDlg::NotIncluded);
    EXPECT_EQ(GridNames(dialog.CheckedGrid()), Names({ann, bob, dee}));

    // The description does not return to All: the root lost its check with Hall and does not get
    // it back from its children.
    dialog.FolderItem(hall)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dialog.DescriptionEdit()->text(), QStringLiteral("Office, School"))
        << "a folder whose children are all checked stands for them";

    // Sent as key events because QLineEdit emits textEdited for typing but not for setText(). From
    // here on the description belongs to the user, so unchecking Office no longer removes it from
    // the text.
    QTest::keyClicks(dialog.DescriptionEdit(), QStringLiteral("!"));
    EXPECT_FALSE(dialog.IsAutoDescription());
    dialog.FolderItem(office)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.DescriptionEdit()->text(), QStringLiteral("Office, School!")) << "typed text no longer follows";
}

TEST_F(ItemsSetDlgTest, TheDialogHearsItsJobForAsLongAsItLives)
{
    // Taken as a baseline, so the test holds whatever other sinks the document has. The inner
    // block ends the dialog's life before the last count; a sink left behind would make the
    // document notify a destroyed object.
    const std::size_t before = doc.SinkCount();
    {
        CItemsSet set;
        CItemsSetDlg dialog(DocumentPtr(&doc), QString(), 0, 0, &set, CItemsSetDlg::CopiesColumn::Hidden,
                            CItemsSetDlg::Wizard::No);
        EXPECT_EQ(doc.SinkCount(), before + 1);
        EXPECT_EQ(dialog.Sources(), std::vector<EventSource*>{&doc});
        EXPECT_EQ(dialog.GetDocument().get(), &doc);
    }
    EXPECT_EQ(doc.SinkCount(), before);
}

TEST_F(ItemsSetDlgTest, ByHandStatesSurviveFolderChangesAndOkBuildsTheSet)
{
    CItemsSet set;
    set.includedFolders << room;
    set.SetName(ann, QStringLiteral("Annie"));
    // The description passed in equals the one the tree gives for the checked Room 4, and that is
    // why it counts as automatic and can end as Hall.
    CItemsSetDlg dialog(DocumentPtr(&doc), QStringLiteral("Room 4"), CItemsSetDlg::ShowSubtype, 1, &set,
                        CItemsSetDlg::CopiesColumn::Shown, CItemsSetDlg::Wizard::Yes);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Composite Settings"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Next >"));
    EXPECT_TRUE(dialog.IsAutoDescription());
    EXPECT_TRUE(Checked(dialog, dialog.CheckedGrid(), ann, 1));

    // Bob excluded by hand in the checked-folders grid, and without a copy for Ann.
    ClickBox(dialog, 0, bob, 1);
    EXPECT_EQ(dialog.IncludeState(bob), CItemsSetDlg::ExcludedByHand);
    EXPECT_EQ(dialog.CheckedGrid()->GetItemValue(dialog.RowOf(0, bob), 2).vt, VT_EMPTY)
        << "a subject not included has no copy box";
    ClickBox(dialog, 0, ann, 2);
    EXPECT_FALSE(Checked(dialog, dialog.CheckedGrid(), ann, 2));
    // Unchecking and checking the folder again would include everybody in it by folder; a choice
    // made by hand ranks above that.
    dialog.FolderItem(room)->setCheckState(0, Qt::Unchecked);
    dialog.FolderItem(room)->setCheckState(0, Qt::Checked);
    EXPECT_EQ(dialog.IncludeState(bob), CItemsSetDlg::ExcludedByHand) << "stays excluded";

    // Dee included by hand in the selected-folder grid; then no folder is checked.
    dialog.Tree()->setCurrentItem(dialog.FolderItem(office));
    EXPECT_EQ(GridNames(dialog.SelectedGrid()), Names({dee}));
    ClickBox(dialog, 1, dee, 1);
    EXPECT_EQ(dialog.IncludeState(dee), CItemsSetDlg::ByHand);
    dialog.FolderItem(room)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dialog.IncludeState(dee), CItemsSetDlg::ByHand);
    dialog.FolderItem(hall)->setCheckState(0, Qt::Checked);
    dialog.SubtypeEdit()->setText(QStringLiteral("Class"));
    dialog.accept();

    // Cy is not listed, as he comes in through Hall. Bob stays among the excluded and Ann keeps
    // her name and her mark for no copy although Room 4 is no longer included: such choices
    // outlast the folder they were made in.
    CItemsSet expected;
    expected.includedFolders << hall;
    expected.includedSubjects << dee;
    expected.excludedSubjects << bob;
    expected.subjectsWithoutCopy.Insert(ann);
    expected.SetName(ann, QStringLiteral("Annie"));
    EXPECT_TRUE(dialog.ItemsSet() == expected);
    EXPECT_EQ(dialog.m_description, QStringLiteral("Hall"));
    EXPECT_EQ(dialog.m_subtype, QStringLiteral("Class"));
}

TEST_F(ItemsSetDlgTest, LabelsShowOwnTextOrTheDefaultAndEditsStoreThem)
{
    // The relationship gives Cy's default label its first part, so it reads Teacher, a middle dot
    // and his name.
    doc.AddSubjectRelationship(cy, room, QStringLiteral("Teacher"));
    CItemsSet set;
    set.includedFolders << room << hall;
    set.SetName(ann, QStringLiteral("Annie"));
    CItemsSetDlg dialog(DocumentPtr(&doc), QString(), 0, 0, &set, CItemsSetDlg::CopiesColumn::Hidden,
                        CItemsSetDlg::Wizard::No);
    EXPECT_EQ(dialog.CheckedGrid()->GetColumnCount(), 2) << "no copies column";
    dialog.Tabs()->setCurrentIndex(2);
    // isVisibleTo() answers whether the grid would show if the dialog did, which lets the tab
    // switch be tested without opening the window.
    EXPECT_TRUE(dialog.LabelsGrid()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.CheckedGrid()->isVisibleTo(&dialog));
    CGridCtrl* labels = dialog.LabelsGrid();
    ASSERT_EQ(labels->GetRowCount(), 5);
    const QString cyName = doc.GetSubjectName(cy);
    for (int row = 1; row < labels->GetRowCount(); ++row) {
        const QString name = labels->GetItemText(row, 1);
        SCOPED_TRACE(name.toStdString());
        if (name.startsWith(QLatin1String("Ann"))) {
            EXPECT_EQ(labels->GetItemText(row, 2), QStringLiteral("Annie"));
            // Upright type marks a label's own text, italics a default one.
            EXPECT_FALSE(labels->GetItemFont(row, 2).italic());
        } else if (name.startsWith(QLatin1String("Cy"))) {
            EXPECT_EQ(labels->GetItemText(row, 2), QStringLiteral("Teacher") + QChar(0x00B7) + cyName);
            EXPECT_TRUE(labels->GetItemFont(row, 2).italic());
            // Setting the text alone changes just the cell. The signal that follows is what the
            // grid sends after an edit in place, and it makes the dialog take the text over and
            // drop the italics.
            labels->SetItemText(row, 2, QStringLiteral("Mr C"));
            GridNotify end;
            end.iRow = row;
            end.iColumn = 2;
            emit labels->EndLabelEdit(end);
            EXPECT_FALSE(labels->GetItemFont(row, 2).italic());
        }
    }
    dialog.accept();
    EXPECT_EQ(dialog.ItemsSet().GetName(cy), QStringLiteral("Mr C"));
    EXPECT_EQ(dialog.ItemsSet().GetName(ann), QStringLiteral("Annie"));
}

// With copies taken from the order, the yes or no box per subject gives way to a number from the
// callback, and OK drops the earlier marks for no copy.
TEST_F(ItemsSetDlgTest, CopiesModeShowsTheCallbacksNumbersAndStoresNoCopyExclusions)
{
    CItemsSet set;
    set.includedFolders << room;
    set.subjectsWithoutCopy.Insert(bob);
    set.copiesFromOrder = true;
    set.extraCopies = 2;
    int calls = 0;
    // Caption index 7 has no caption to go with it, and 42 is the user value that must reach the
    // callback unchanged.
    CItemsSetDlg dialog(
        DocumentPtr(&doc), QString(), 0, 7, &set, CItemsSetDlg::CopiesColumn::Shown, CItemsSetDlg::Wizard::No,
        nullptr,
        [&](const CObjectID& subject, DWORD user) {
            ++calls;
            EXPECT_EQ(user, 42u);
            return subject == ann ? 3 : 0;
        },
        42);
    EXPECT_TRUE(dialog.windowTitle().isEmpty()) << "a caption index beyond the parts";
    EXPECT_TRUE(dialog.CopiesFromOrderBox()->isChecked());
    EXPECT_EQ(dialog.ExtraCopiesEdit()->text(), QStringLiteral("2"));
    CGridCtrl* grid = dialog.CheckedGrid();
    // Both copy columns exist in this mode; the one not in use is hidden by a width of 0, so
    // column 3 keeps its index.
    ASSERT_EQ(grid->GetColumnCount(), 4);
    EXPECT_EQ(grid->GetColumnWidth(2), 0) << "Gets Copy hidden while copies come from the order";
    EXPECT_GT(grid->GetColumnWidth(3), 0);
    EXPECT_EQ(grid->GetItemText(dialog.RowOf(0, ann), 3), QStringLiteral("3"));
    EXPECT_EQ(grid->GetItemText(dialog.RowOf(0, bob), 3), QString()) << "0 copies show nothing";
    // Ann's number has been read once by now, so reading it again must not raise the count.
    const int before = calls;
    grid->GetItemText(dialog.RowOf(0, ann), 3);
    EXPECT_EQ(calls, before) << "computed once";
    ClickBox(dialog, 0, ann, 1);
    EXPECT_EQ(grid->GetItemText(dialog.RowOf(0, ann), 3), QString()) << "not included: no copies";

    // The field takes digits only.
    dialog.ExtraCopiesEdit()->clear();
    // The sign characters and the x are refused one by one, which leaves 34 from "-3+4x".
    QTest::keyClicks(dialog.ExtraCopiesEdit(), QStringLiteral("-3+4x"));
    EXPECT_EQ(dialog.ExtraCopiesEdit()->text(), QStringLiteral("34"));
    dialog.ExtraCopiesEdit()->setText(QStringLiteral("5"));
    dialog.accept();
    // Bob was marked for no copy in the set passed in, and that mark is gone. Ann is excluded
    // through the click on her include box above.
    EXPECT_TRUE(dialog.ItemsSet().subjectsWithoutCopy.IsEmpty());
    EXPECT_TRUE(dialog.ItemsSet().copiesFromOrder);
    EXPECT_EQ(dialog.ItemsSet().extraCopies, 5);
    EXPECT_EQ(dialog.ItemsSet().excludedSubjects, CObjectIDList{ann});
}

// Reads the cells the way drawing does and repeats this after each kind of change, since a number
// kept from before would show in one grid and not in the other.
TEST_F(ItemsSetDlgTest, CopiesColumnDrawsTheNumbersOfIncludedSubjects)
{
    CItemsSet set;
    set.includedFolders << room;
    set.copiesFromOrder = true;
    CItemsSetDlg dialog(DocumentPtr(&doc), QString(), 0, 0, &set, CItemsSetDlg::CopiesColumn::Shown,
                        CItemsSetDlg::Wizard::No, nullptr,
                        [&](const CObjectID& subject, DWORD) { return subject == ann ? 3 : subject == cy ? 2 : 0; });
    dialog.show();
    CGridCtrl* checked = dialog.CheckedGrid();
    CGridCtrl* selected = dialog.SelectedGrid();
    ASSERT_EQ(checked->GetColumnCount(), 4);
    // The grid and its index must name the same grid: the row is looked up by index and the text
    // is then read from the pointer.
    struct Shown {
        const char* name;
        CGridCtrl* grid;
        int which;
        CObjectID subject;
        const char* text;
    };
    // Returns nothing, so ASSERT may be used inside; a missing row ends this group of checks and
    // the test goes on with the next step.
    auto expect = [&](std::initializer_list<Shown> cases) {
        for (const Shown& c : cases) {
            SCOPED_TRACE(c.name);
            const int row = dialog.RowOf(c.which, c.subject);
            ASSERT_GE(row, 1);
            EXPECT_EQ(DrawnText(c.grid, row, 3), QString::fromLatin1(c.text));
        }
    };
    expect({{"Ann by folder", checked, 0, ann, "3"},
            {"Bob, 0 copies", checked, 0, bob, ""},
            {"Ann in the selected grid", selected, 1, ann, "3"},
            {"Cy not included", selected, 1, cy, ""}});

    // Checking Hall includes Cy by folder: both grids draw his number.
    dialog.ToggleCheck(dialog.FolderItem(hall));
    expect({{"Cy by folder", checked, 0, cy, "2"}, {"Cy in the selected grid", selected, 1, cy, "2"}});

    // Excluding Ann by hand empties her cell in both grids.
    ClickBox(dialog, 0, ann, 1);
    expect({{"Ann excluded", checked, 0, ann, ""}, {"Ann excluded, selected grid", selected, 1, ann, ""}});

    // Unchecking Hall leaves Cy not included again.
    dialog.ToggleCheck(dialog.FolderItem(hall));
    // Cy is looked up in the selected grid alone, because unchecking Hall takes his row out of the
    // checked-folders grid.
    expect({{"Cy no longer by folder", selected, 1, cy, ""}});

    // Including Ann by hand in the selected grid brings her number back.
    ClickBox(dialog, 1, ann, 1);
    // A click on the box of an excluded subject includes her by hand, and her copies count again
    // as they did when she came in by folder.
    expect({{"Ann by hand", checked, 0, ann, "3"}, {"Ann by hand, selected grid", selected, 1, ann, "3"}});
}

TEST_F(ItemsSetDlgTest, OnlineBoxesExcludeEachOther)
{
    CItemsSet set;
    CItemsSetDlg dialog(DocumentPtr(&doc), QString(), CItemsSetDlg::ShowOnlineOrdering, 0, &set,
                        CItemsSetDlg::CopiesColumn::Shown, CItemsSetDlg::Wizard::No);
    // Each click turns one box on and must turn the other off: first exclude, then offer, then
    // exclude again. The last one wins, so OK stores true for exclude and false for offer.
    dialog.ExcludeOnlineBox()->click();
    dialog.OfferOnlineBox()->click();
    EXPECT_FALSE(dialog.ExcludeOnlineBox()->isChecked());
    dialog.ExcludeOnlineBox()->click();
    EXPECT_FALSE(dialog.OfferOnlineBox()->isChecked());
    dialog.accept();
    EXPECT_TRUE(dialog.m_excludeFromOnline);
    EXPECT_FALSE(dialog.m_offerToAllOnline);
}

} // namespace
