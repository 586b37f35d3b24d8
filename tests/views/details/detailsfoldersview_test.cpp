// The Details mode's folder tree on a real job file: what it shows, what it tells its owner,
// and the drops of rows that the data pages drag (link, copy and move of each kind onto each
// kind of target), with malformed and stale payloads and folder cycles refused.
#include "views/details/detailsfoldersview.h"
#include "document/documentevents.h"
#include "faces/facesaccess.h"
#include "document/imageimport.h"
#include "tests/support/testenv.h"
#include "views/details/detailscommands.h"
#include "zorimage/engine.h"
#include <QAction>
#include <QApplication>
#include <QImage>

#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/faces/letterfaces.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsdragdata.h"
#include "views/details/itemselectionrequestevent.h"

#include <QMimeData>
#include <QTest>
#include <QSet>
#include <QTreeWidgetItem>
#include <QWindow>
#include <map>
#include <set>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace jobfiletest;

namespace {

// Records what the tree reports as one text line per callback, with the object's id appended where
// one is passed. A test can then compare the whole list at once, which checks the order, the
// arguments and that no extra call came. The tree holds a plain pointer to this object, so it has
// to outlive the tree.
struct Owner : CDetailsFoldersViewOwner {
    void OnAllSelected() override { calls << QStringLiteral("all"); }
    void OnWithoutFolderSelected() override { calls << QStringLiteral("without"); }
    void OnFoldersSelected() override { calls << QStringLiteral("folders"); }
    void OnFolderSelected(const CObjectID& f) override { calls << QStringLiteral("folder ") + f.Text(); }
    void OnFamilySetSelected(const CObjectID& s) override { calls << QStringLiteral("set ") + s.Text(); }
    void OnFamilySelected(const CObjectID& f) override { calls << QStringLiteral("family ") + f.Text(); }
    void OnFoldersAssociateWithFaces() override { calls << QStringLiteral("associate folders"); }
    void OnFamiliesAssociateWithFaces() override { calls << QStringLiteral("associate families"); }
    QStringList calls;
};

// Each test starts with a small open job, a tree over it and the data pages over the same job. The
// folders are School > Room > Desk, with Office beside School. Ann's home is Room. Cy's home is
// Office, but he also has a relationship to Room. One family lies in Room and one has no folder,
// and there are three sets, two of them with the same name.
class DetailsFoldersViewTest : public ::testing::Test {
public:
    void SetUp() override { Build(); }
    void TearDown() override { Drop(); }

    // Can run several times within one test, but Drop has to come before each further run, because
    // the old views and the open job must be gone first. The ASSERTs in here leave only Build
    // itself, so after a failure the caller goes on with whatever was made up to that point.
    void Build()
    {
        // The counter gives each rebuild within a test its own file: SetUp makes Tree1.qwf, the
        // next Build Tree2.qwf, and so on. Drop does not reset it, so a closed job's file name is
        // not used again by the same test.
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Tree%1.qwf").arg(++builds), 0, JobAttributes(), false));
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room"), CDetailsValues(), QString());
        desk = doc.CreateFolder(room, QStringLiteral("Desk"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
        cy = doc.CreateSubject(office, QString(), CDetailsValues(), QStringLiteral("S3"));
        // Makes Cy a subject tied to two folders in different ways. The drop that links to the top
        // level needs this, as it has to remove the relationship to Room.
        doc.AddSubjectRelationship(cy, room, QString());
        fam = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
        loose = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Loose"), CDetailsValues(), QString());
        // The sets are made out of name order, Zed before the two called Alpha, so a tree that
        // listed them in creation order would fail the first test. The equal names check that a
        // tie is settled by the document's own order.
        set1 = doc.CreateFamilySet(QStringLiteral("Zed"), QString());
        set2 = doc.CreateFamilySet(QStringLiteral("Alpha"), QString());
        set3 = doc.CreateFamilySet(QStringLiteral("Alpha"), QString());
        owner = std::make_unique<Owner>();
        // The tree is made after the job's contents, so it fills itself from an existing job. What
        // a test adds or changes later reaches it through the document's events.
        tree = std::make_unique<CDetailsFoldersView>(DocumentPtr(&doc), owner.get());
        data = std::make_unique<CDetailsDataView>(DocumentPtr(&doc));
        ASSERT_TRUE(data->Create());
    }

    // Takes things down in the order of their dependence: the two views refer to the document, so
    // they go before it is closed. The IsOpen check lets this run after a Build that failed to
    // create the job.
    void Drop()
    {
        data.reset();
        tree.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
    }

    // The tests use index 0 for subjects, 1 for families and 2 for folders. The cast is unchecked
    // and so is the index, so callers must keep to those three.
    CDetailsDataPage* Page(int index) const { return static_cast<CDetailsDataPage*>(data->Pages()[std::size_t(index)]); }

    // The bytes a page drags for the rows of ids.
    std::unique_ptr<QMimeData> Dragged(int page, std::initializer_list<CObjectID> ids)
    {
        // The page must already list the rows, so a test calls ShowAll or ShowFolder first where
        // the page does not yet show them. FindRow gives -1 for an id that is not listed, and such
        // an id would be missing from the drag.
        CDetailsDataPage* p = Page(page);
        // Clears the selection left by an earlier drag. DragData takes the selected rows, so a
        // leftover row would travel with the ones asked for.
        p->Grid()->SelectAll(false);
        for (const CObjectID& id : ids)
            p->Grid()->SelectRow(p->FindRow(id), true);
        // MakeDetailsDragMime returns a plain pointer that the caller has to delete, so it goes
        // straight into a unique_ptr here and elsewhere in the tests.
        return std::unique_ptr<QMimeData>(MakeDetailsDragMime(p->DragData()));
    }

    // Declared before the views on purpose: members are destroyed in reverse order, so the
    // document, and after it the owner, outlive the tree and the pages even if Drop was not
    // reached.
    CTheDocument doc{2};
    std::unique_ptr<Owner> owner;
    std::unique_ptr<CDetailsFoldersView> tree;
    std::unique_ptr<CDetailsDataView> data;
    CObjectID school, room, desk, office, ann, cy, fam, loose, set1, set2, set3;
    int builds = 0;
};

TEST_F(DetailsFoldersViewTest, TheTreeShowsTheJob)
{
    QTreeWidget* t = tree->Tree();
    // Three fixed items and the three sets of the fixture. The indexes up to 5 used below rely on
    // this, so it is an ASSERT.
    ASSERT_GE(t->topLevelItemCount(), 6);
    EXPECT_EQ(t->topLevelItem(0)->text(0), QStringLiteral("All"));
    EXPECT_EQ(t->topLevelItem(1)->text(0), QStringLiteral("Folders"));
    EXPECT_EQ(t->topLevelItem(2)->text(0), QStringLiteral("Families"));
    EXPECT_TRUE(tree->FoldersItem()->isExpanded());
    EXPECT_TRUE(tree->FamiliesItem()->isExpanded());
    // A new tree starts with nothing chosen, so it has no selection to report to its owner before
    // the user acts.
    EXPECT_TRUE(t->selectedItems().isEmpty());
    // Sets by name, equal names both kept in the document's order.
    CObjectIDList alphas;
    // Collects the two Alpha sets in the order the document gives them, instead of assuming that
    // set2 comes before set3. With Zed left out, the expected top level is items 3 and 4 for the
    // Alphas and item 5 for Zed.
    for (const CObjectID& set : doc.GetFamilySets())
        if (set != set1)
            alphas.append(set);
    EXPECT_EQ(tree->IdOf(t->topLevelItem(3)), alphas.value(0));
    EXPECT_EQ(tree->IdOf(t->topLevelItem(4)), alphas.value(1));
    EXPECT_EQ(tree->IdOf(t->topLevelItem(5)), set1);
    EXPECT_EQ(tree->ItemOfFolder(desk)->parent(), tree->ItemOfFolder(room));
    EXPECT_EQ(tree->ItemOfFamily(loose)->parent(), tree->FamiliesItem());
    // By name this set would come before both Alphas, so finding it at the end shows that an
    // addition to a live tree is appended and does not sort the sets again.
    const CObjectID later = doc.CreateFamilySet(QStringLiteral("Aaa"), QString());
    EXPECT_EQ(tree->IdOf(t->topLevelItem(t->topLevelItemCount() - 1)), later) << "a set added later goes last";
}

// Moves the current item over one item of each kind and compares the full log, so a report that is
// missing, doubled or out of order fails. The Families item reports as a family set with an empty
// id, which is why the fourth entry is "set " with nothing after it.
TEST_F(DetailsFoldersViewTest, ChoicesAreToldToTheOwner)
{
    QTreeWidget* t = tree->Tree();
    t->setCurrentItem(tree->AllItem());
    t->setCurrentItem(tree->FoldersItem());
    t->setCurrentItem(tree->ItemOfFolder(room));
    t->setCurrentItem(tree->FamiliesItem());
    t->setCurrentItem(tree->ItemOfFamilySet(set1));
    t->setCurrentItem(tree->ItemOfFamily(fam));
    EXPECT_EQ(owner->calls, (QStringList{QStringLiteral("all"), QStringLiteral("folders"), QStringLiteral("folder ") + room.Text(),
                                         QStringLiteral("set "), QStringLiteral("set ") + set1.Text(),
                                         QStringLiteral("family ") + fam.Text()}));
    EXPECT_FALSE(tree->IsAllSelected());
    tree->SelectAll();
    EXPECT_TRUE(tree->IsAllSelected());
}

// The tree follows a selection event when its mode is 2 and its origin is empty. Mode 0 marks a
// choice made on a page, and a filled origin marks an answer to some view's request. Following
// either of those would move the tree away from what the user is looking at.
TEST_F(DetailsFoldersViewTest, SelectionsFromElsewhereAreFollowedUnlessOwnOrAnswered)
{
    QTreeWidget* t = tree->Tree();
    struct {
        const char* name;
        bool folder;
        int mode;
        QString origin;
        bool followed;
    } cases[] = {
        {"a folder looked up", true, 2, QString(), true},
        {"a folder a page selected", true, 0, QString(), false},
        {"a folder answering a view", true, 2, QStringLiteral("images"), false},
        {"a family looked up", false, 2, QString(), true},
        {"a family a page selected", false, 0, QString(), false},
        {"a family answering a view", false, 2, QStringLiteral("images"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the tree back on a neutral item before each case. Otherwise the item reached by the
        // first case would still be current in the second, and an event that was rightly ignored
        // would look as if it had been followed.
        t->setCurrentItem(tree->AllItem());
        QTreeWidgetItem* wanted = c.folder ? tree->ItemOfFolder(desk) : tree->ItemOfFamily(fam);
        if (c.folder) {
            FolderSelectEvent e(desk, CObjectIDList(), c.mode, c.origin);
            doc.FireEvent(e);
        } else {
            FamilySelectEvent e(fam, CObjectIDList(), c.mode, c.origin);
            doc.FireEvent(e);
        }
        // One comparison serves both outcomes: where the event is to be ignored, the current item
        // must still be something other than the wanted one.
        EXPECT_EQ(t->currentItem() == wanted, c.followed);
    }
}

// Deleting a folder does not delete what lies below it: Desk loses its parent and becomes a
// top-level folder. The document, the live tree, the folders page and a newly built tree all have
// to agree on that.
TEST_F(DetailsFoldersViewTest, ADeletedFoldersSubfoldersStayInTheTreeAtTheTop)
{
    // Lists the folders before the deletion, so that the page has to update rows it already shows
    // and not merely load the right ones afterwards.
    data->ShowAll();
    doc.DeleteFolder(room);
    EXPECT_EQ(tree->ItemOfFolder(room), nullptr);
    ASSERT_NE(tree->ItemOfFolder(desk), nullptr) << "the job still has it";
    EXPECT_EQ(tree->ItemOfFolder(desk)->parent(), tree->FoldersItem());
    EXPECT_TRUE(doc.GetFolderParent(desk).IsEmpty());
    CDetailsDataPage* folders = Page(2);
    const int row = folders->FindRow(desk);
    ASSERT_GE(row, 0);
    EXPECT_EQ(folders->FindRow(room), -1);
    const int col = folders->ColumnOf(QStringLiteral("\tfolder"));
    // The column may be absent from the page, so its cell is checked only when it is there. The
    // row check above holds either way.
    if (col >= 0) {
        EXPECT_TRUE(folders->Grid()->GetItemText(row, col).isEmpty()) << "its folder cell no longer names Room";
    }
    // The old tree is destroyed before its replacement is made, so two trees never listen to the
    // document and report to the same owner at once.
    tree.reset();
    tree = std::make_unique<CDetailsFoldersView>(DocumentPtr(&doc), owner.get());
    EXPECT_EQ(tree->ItemOfFolder(desk)->parent(), tree->FoldersItem()) << "as a tree built afresh shows it";
}

TEST_F(DetailsFoldersViewTest, DropsOfRowsLinkCopyAndMove)
{
    // One drop as data. The functions take the fixture as a parameter and capture nothing, because
    // the loop rebuilds the fixture for each case: a tree item or an id fetched while the table is
    // being filled would belong to a job that has since been closed.
    struct Case {
        const char* name;
        // Lists the page, makes the drag and names the target item.
        std::function<std::unique_ptr<QMimeData>(DetailsFoldersViewTest&)> drag;
        Qt::DropAction effect;
        std::function<QTreeWidgetItem*(DetailsFoldersViewTest&)> target;
        // What DropOnItem must return. It says whether the target accepts the drop, not whether
        // anything changed: two of the folder cases expect true and an unchanged job.
        bool taken;
        // Looks at the document after the drop, and is run for refused drops too, to show that
        // they left the job as it was.
        std::function<bool(DetailsFoldersViewTest&)> done;
    };
    const Case cases[] = {
        {"subjects moved to another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // A move changes the home folder, and the subject then counts as being in the new
             // folder.
             return t.doc.GetSubjectHomeFolder(t.ann) == t.office && t.doc.IsSubjectInFolder(t.ann, t.office);
         }},
        {"subjects copied to another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann}); }, Qt::CopyAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // A copy leaves the home folder alone and makes the subject a member of the target as
             // well, so Ann is now in Room and in Office.
             return t.doc.GetSubjectHomeFolder(t.ann) == t.room && t.doc.IsSubjectInFolder(t.ann, t.office);
         }},
        {"subjects linked to another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann}); }, Qt::LinkAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // A link is weaker than a copy: it records a relationship to the folder, but the
             // subject does not count as being in it. The checks on both calls keep the two
             // effects from being confused.
             return t.doc.HasSubjectRelationship(t.ann, t.office) && !t.doc.IsSubjectInFolder(t.ann, t.office)
                 && t.doc.GetSubjectHomeFolder(t.ann) == t.room;
         }},
        {"subjects linked to the top level lose their relationships",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(0, {t.cy}); }, Qt::LinkAction,
         [](DetailsFoldersViewTest& t) { return t.tree->AllItem(); }, true,
         [](DetailsFoldersViewTest& t) { return !t.doc.HasSubjectRelationship(t.cy, t.room); }},
        {"subjects moved to the top level leave their home folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest&) { return static_cast<QTreeWidgetItem*>(nullptr); }, true,
         [](DetailsFoldersViewTest& t) { return t.doc.GetSubjectHomeFolder(t.ann).IsEmpty(); }},
        {"subjects dropped on their own folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.room); }, false,
         [](DetailsFoldersViewTest& t) { return t.doc.GetSubjectHomeFolder(t.ann) == t.room; }},
        {"subjects dropped on Families make a family",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(0, {t.ann, t.cy}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->FamiliesItem(); }, true,
         [](DetailsFoldersViewTest& t) { return t.doc.GetFamiliesInSet(CObjectID()).size() == 3; }},
        {"subjects dropped on a family join it",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(0, {t.ann}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFamily(t.loose); }, true,
         [](DetailsFoldersViewTest& t) {
             // The members come back grouped by family, and a family without any may have no entry
             // at all. The lookup is therefore tested against end() before it is read. Joining a
             // family must not touch Ann's home folder, even though the effect is a move.
             const CFamilyMembers m = t.doc.GetFamilyMembers(t.loose);
             const auto it = m.Families().find(t.loose);
             return it != m.Families().end() && it->second.count(t.ann) == 1 && t.doc.GetSubjectHomeFolder(t.ann) == t.room;
         }},
        {"families moved to another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(1, {t.fam}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // Moving replaces the family's folder, so it must be gone from Room as well as
             // present in Office.
             return t.doc.GetFamilyFolder(t.fam) == t.office && !t.doc.IsFamilyInFolder(t.fam, t.room);
         }},
        {"families copied to another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(1, {t.fam}); }, Qt::CopyAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // Copying keeps Room as the family's own folder and adds Office as a second place
             // where it is found.
             return t.doc.GetFamilyFolder(t.fam) == t.room && t.doc.IsFamilyInFolder(t.fam, t.office);
         }},
        {"families dropped on a family",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(1, {t.fam}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFamily(t.loose); }, false,
         [](DetailsFoldersViewTest& t) { return t.doc.GetFamilyFolder(t.fam) == t.room; }},
        {"folders moved under another folder",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(2, {t.desk}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) {
             // Checks the tree as well as the document, since the moved item has to be put under
             // its new parent while the tree stays open.
             return t.doc.GetFolderParent(t.desk) == t.office && t.tree->ItemOfFolder(t.desk)->parent() == t.tree->ItemOfFolder(t.office);
         }},
        {"folders moved under their own descendant",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(2, {t.school}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.desk); }, true,
         [](DetailsFoldersViewTest& t) { return t.doc.GetFolderParent(t.school).IsEmpty() && t.doc.GetFolderParent(t.desk) == t.room; }},
        {"folders copied change nothing",
         [](DetailsFoldersViewTest& t) { t.data->ShowAll(); return t.Dragged(2, {t.desk}); }, Qt::CopyAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.office); }, true,
         [](DetailsFoldersViewTest& t) { return t.doc.GetFolderParent(t.desk) == t.room; }},
        {"folders dropped on their own parent",
         [](DetailsFoldersViewTest& t) { t.data->ShowFolder(t.room); return t.Dragged(2, {t.desk}); }, Qt::MoveAction,
         [](DetailsFoldersViewTest& t) { return t.tree->ItemOfFolder(t.room); }, false,
         [](DetailsFoldersViewTest& t) { return t.doc.GetFolderParent(t.desk) == t.room; }},
    };
    // Every case starts from a freshly built job, so the outcome does not depend on the cases
    // before it and cases can be added, removed or reordered. SetUp has already built one job,
    // which the first round drops.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drop();
        Build();
        std::unique_ptr<QMimeData> mime = c.drag(*this);
        DetailsDragData check;
        // Proves that the drag really carries ids before the drop is judged. Without this, a case
        // that expects a refusal would pass just as well with an empty payload.
        ASSERT_TRUE(ReadDetailsDragMime(mime.get(), &check));
        ASSERT_FALSE(check.ids.isEmpty());
        // The target is looked up after the drag was made, because listing rows comes first in a
        // real drag too and the item must belong to the tree as it is at the time of the drop.
        EXPECT_EQ(tree->DropOnItem(mime.get(), c.effect, c.target(*this)), c.taken);
        EXPECT_TRUE(c.done(*this));
    }
}

TEST_F(DetailsFoldersViewTest, StaleAndMalformedPayloadsAreRefused)
{
    // A payload is a list of ids taken when the drag began, so objects may be gone by the time it
    // is dropped. Here one id is unknown and one is Ann: the unknown one is skipped without
    // stopping the other, and no object is created for it.
    DetailsDragData stale;
    stale.kind = OT_SUBJECT;
    stale.ids = {CObjectID("no such subject"), ann};
    std::unique_ptr<QMimeData> mime(MakeDetailsDragMime(stale));
    EXPECT_TRUE(tree->DropOnItem(mime.get(), Qt::CopyAction, tree->ItemOfFolder(office)));
    EXPECT_TRUE(doc.IsSubjectInFolder(ann, office)) << "the ids that exist are linked";
    EXPECT_FALSE(doc.SubjectExists(CObjectID("no such subject")));

    // Ids that are all gone: a drop of each kind takes nothing into the target.
    const CObjectIDList officeSubjects = doc.GetSubjectsInFolder(office);
    for (int kind : {int(OT_SUBJECT), int(OT_FAMILY), int(OT_FOLDER)}) {
        SCOPED_TRACE(kind);
        DetailsDragData gone;
        gone.kind = kind;
        gone.ids = {CObjectID("deleted meanwhile")};
        std::unique_ptr<QMimeData> goneMime(MakeDetailsDragMime(gone));
        // The return value is left unchecked, because what counts here is that nothing lands in
        // Office, whichever way the tree answers for ids that no longer exist.
        tree->DropOnItem(goneMime.get(), Qt::MoveAction, tree->ItemOfFolder(office));
        EXPECT_EQ(doc.GetSubjectsInFolder(office), officeSubjects);
        EXPECT_TRUE(doc.GetFamiliesInFolder(office).isEmpty());
        EXPECT_TRUE(doc.GetChildFolders(office).isEmpty());
        EXPECT_FALSE(doc.FolderExists(CObjectID("deleted meanwhile")));
    }

    // Bytes a page produced, then spoilt: cut short, a count beyond the bytes, bytes left over.
    struct Spoilt {
        std::string name;
        int kind;
        QByteArray bytes;
    };
    std::vector<Spoilt> spoilt;
    // One source for each kind of object. Three kinds with five ways of spoiling them give 15
    // payloads, all dropped on Office.
    const std::pair<int, CObjectID> sources[] = {{OT_SUBJECT, cy}, {OT_FAMILY, loose}, {OT_FOLDER, desk}};
    for (const auto& source : sources) {
        data->ShowAll();
        std::unique_ptr<QMimeData> made = Dragged(source.first == OT_SUBJECT ? 0 : (source.first == OT_FAMILY ? 1 : 2), {source.second});
        // Each kind of object has its own mime type, so the bytes have to be read, and later set
        // again, under the type that matches the kind.
        const QByteArray good = made->data(DetailsDragMimeType(source.first));
        ASSERT_FALSE(good.isEmpty());
        DetailsDragData none;
        none.kind = source.first;
        // Writing a payload without ids yields just the header, whose last 4 bytes are the number
        // of ids. Its length tells where the id bytes start in the good payload, so the test does
        // not repeat the header's layout.
        const QByteArray head = WriteDetailsDragData(none);
        ASSERT_GT(good.size(), head.size());
        const QByteArray idBytes = good.mid(head.size());
        QByteArray counted = head.left(head.size() - 4);
        // The count is stored low byte first: E8 03 00 00 is 0x03E8, or 1000. The payload then
        // promises 1000 ids but holds the bytes of one, so a reader that trusts the count would
        // run past the end or reserve room for ids that never come.
        const char thousand[4] = {char(0xE8), char(0x03), 0, 0};
        counted += QByteArray(thousand, 4) + idBytes;
        const std::string kind = std::to_string(source.first);
        spoilt.push_back({"kind " + kind + " cut short", source.first, good.left(good.size() - 1)});
        // Three bytes are fewer than the count field alone needs, so reading has to stop inside
        // the header.
        spoilt.push_back({"kind " + kind + " header only", source.first, good.left(3)});
        spoilt.push_back({"kind " + kind + " count beyond the bytes", source.first, counted});
        // The ids are complete here and one byte follows them. The payload must still be refused:
        // a reader has to use up exactly the bytes it was given.
        spoilt.push_back({"kind " + kind + " bytes left over", source.first, good + QByteArray("x", 1)});
        spoilt.push_back({"kind " + kind + " garbage", source.first, QByteArray("\xff\xff\xff\xff\xff\xff\xff\xff", 8)});
    }
    for (const Spoilt& b : spoilt) {
        SCOPED_TRACE(b.name);
        QMimeData bad;
        bad.setData(DetailsDragMimeType(b.kind), b.bytes);
        DetailsDragData read;
        // The reader and the tree are checked separately: the reader must report the failure, and
        // the drop must respect it and not act on a partly filled result.
        EXPECT_FALSE(ReadDetailsDragMime(&bad, &read));
        EXPECT_FALSE(tree->DropOnItem(&bad, Qt::MoveAction, tree->ItemOfFolder(office)));
    }
    // Looks at the job once after all the spoilt drops, since any one of them that had been acted
    // on would show in these places.
    EXPECT_EQ(doc.GetSubjectHomeFolder(cy), office);
    EXPECT_FALSE(doc.IsFamilyInFolder(loose, office));
    EXPECT_EQ(doc.GetFolderParent(desk), room);
    // Data in a foreign format, as when text is dragged in from another program. It has none of
    // the details types, so the drop is refused before any id is read.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    EXPECT_FALSE(tree->DropOnItem(&text, Qt::MoveAction, tree->ItemOfFolder(office)));
    EXPECT_EQ(doc.GetFolderParent(room), school);
}

// Without keys a drag moves, Control copies and Control with Shift links. Folders can only be
// moved, so Control gives no action for them. DragEffect is static and judges by the payload's
// kind and the keys alone, so the id used here need not exist in the job.
TEST_F(DetailsFoldersViewTest, DragEffectsFollowTheKeys)
{
    DetailsDragData d;
    d.ids = {CObjectID("x")};
    struct {
        const char* name;
        int kind;
        Qt::KeyboardModifiers keys;
        Qt::DropAction effect;
    } cases[] = {
        {"subjects plain", OT_SUBJECT, Qt::NoModifier, Qt::MoveAction},
        {"subjects control", OT_SUBJECT, Qt::ControlModifier, Qt::CopyAction},
        {"subjects shift and control", OT_SUBJECT, Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction},
        {"families control", OT_FAMILY, Qt::ControlModifier, Qt::CopyAction},
        {"families plain", OT_FAMILY, Qt::NoModifier, Qt::MoveAction},
        {"folders plain", OT_FOLDER, Qt::NoModifier, Qt::MoveAction},
        {"folders control", OT_FOLDER, Qt::ControlModifier, Qt::IgnoreAction},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        d.kind = c.kind;
        std::unique_ptr<QMimeData> mime(MakeDetailsDragMime(d));
        EXPECT_EQ(CDetailsFoldersView::DragEffect(mime.get(), c.keys), c.effect);
    }
    QMimeData text;
    text.setText(QStringLiteral("x"));
    EXPECT_EQ(CDetailsFoldersView::DragEffect(&text, Qt::NoModifier), Qt::IgnoreAction);
}

// Covers the tree's own folder drags, which go through MoveFolderTo and not through DropOnItem.
// The steps build on each other: Desk is first taken to the top level, as moving it under Room
// would be refused while Room is still its parent.
TEST_F(DetailsFoldersViewTest, FoldersDraggedInsideTheTree)
{
    EXPECT_TRUE(tree->MoveFolderTo(desk, tree->FamiliesItem())) << "a drop outside the folders makes it top-level";
    EXPECT_TRUE(doc.GetFolderParent(desk).IsEmpty());
    EXPECT_EQ(tree->ItemOfFolder(desk)->parent(), tree->FoldersItem());
    EXPECT_TRUE(tree->MoveFolderTo(desk, tree->ItemOfFolder(room)));
    EXPECT_EQ(doc.GetFolderParent(desk), room);
    // Desk lies below Room, which lies below School, so putting School under Desk would close a
    // ring and cut all three off from the top level. Here the refusal shows in the return value.
    EXPECT_FALSE(tree->MoveFolderTo(school, tree->ItemOfFolder(desk))) << "a cycle is refused";
    EXPECT_TRUE(doc.GetFolderParent(school).IsEmpty());
    // CanMoveFolderUnder refuses a descendant, the folder itself, the present parent and a folder
    // that does not exist. Office is none of these, so the last check passes and shows that the
    // function does not simply refuse everything.
    EXPECT_FALSE(doc.CanMoveFolderUnder(room, desk));
    EXPECT_FALSE(doc.CanMoveFolderUnder(room, room));
    EXPECT_FALSE(doc.CanMoveFolderUnder(room, school)) << "already its parent";
    EXPECT_FALSE(doc.CanMoveFolderUnder(room, CObjectID("gone")));
    EXPECT_TRUE(doc.CanMoveFolderUnder(room, office));
}

// Follows one folder through its life in the tree: created under the current item, named by
// editing its label, then deleted after a question. The current item decides where a new object
// goes and what is deleted, so it is set before each step.
TEST_F(DetailsFoldersViewTest, CreatingRenamingAndDeleting)
{
    tree->show();
    tree->Tree()->setCurrentItem(tree->ItemOfFolder(room));
    // Choosing Room has just been logged, so the log is cleared to leave only what NewFolder
    // itself would report.
    owner->calls.clear();
    tree->NewFolder(true);
    EXPECT_TRUE(owner->calls.isEmpty()) << "the new item's selection is not reported";
    const CObjectIDList children = doc.GetChildFolders(room);
    ASSERT_EQ(children.size(), 2);
    // Room now has two subfolders, Desk and the new one, in an order the test does not assume: if
    // Desk is first the other is last, and otherwise the new one is first.
    const CObjectID made = children.contains(desk) && children.first() == desk ? children.last() : children.first();
    ASSERT_TRUE(tree->ItemOfFolder(made));
    EXPECT_TRUE(doc.GetFolderName(made).isEmpty());
    // Changing the item's text is what the end of a label edit does to it. The tree picks up that
    // change and stores it, so the name is empty in the document until this line.
    tree->ItemOfFolder(made)->setText(0, QStringLiteral("Lab"));
    EXPECT_EQ(doc.GetFolderName(made), QStringLiteral("Lab")) << "the end of the label edit stores the name";

    tree->Tree()->setCurrentItem(tree->ItemOfFamilySet(set1));
    // The new family goes into the set that is current in the tree. Unlike a new folder, it gets a
    // name at once.
    const CObjectID family = tree->NewFamily(false);
    EXPECT_EQ(doc.GetFamilySetOfFamily(family), set1);
    EXPECT_EQ(doc.GetFamilyName(family), QStringLiteral("New Family"));
    EXPECT_EQ(tree->ItemOfFamily(family)->parent(), tree->ItemOfFamilySet(set1));

    tree->Tree()->setCurrentItem(tree->ItemOfFolder(made));
    {
        // Answers the question with No, so the folder must survive. The blocks keep each log
        // limited to one deletion, so the answers and recorded texts of the two do not mix.
        MessageLog no({IDNO});
        tree->DeleteSelected();
        EXPECT_EQ(no.Texts(), QStringList{QStringLiteral("Are you sure you want to delete this folder?")});
    }
    EXPECT_TRUE(doc.FolderExists(made));
    {
        MessageLog yes({IDYES});
        tree->DeleteSelected();
    }
    EXPECT_FALSE(doc.FolderExists(made));
    EXPECT_EQ(tree->ItemOfFolder(made), nullptr);
    tree->Tree()->setCurrentItem(tree->FoldersItem());
    {
        // No answer is prepared, because no question may appear: Folders is a heading of the tree
        // and stands for no object that could be deleted.
        MessageLog none;
        tree->DeleteSelected();
        EXPECT_TRUE(none.Texts().isEmpty()) << "the fixed items cannot be deleted";
    }
}

// New family from the menu (no key held) makes an empty "New Family" whatever subjects are
// selected; with Control held, as Ctrl+G has it, the selected subjects become its members.
TEST_F(DetailsFoldersViewTest, NewFamilyTakesTheSelectedSubjectsOnlyWithControlHeld)
{
    tree->show();
    // Stands in for the page that knows which subjects are selected. The tree has no such
    // knowledge and asks by firing a request through the document. Whoever can answer fills in the
    // event and marks it as answered, and the count shows whether the question was asked at all.
    struct Selection : EventSink {
        CObjectIDList ids;
        int asked = 0;
        void OnEvent(EventSource*, Event* event) override
        {
            if (auto* request = dynamic_cast<ItemSelectionRequestEvent*>(event)) {
                ++asked;
                request->answered = true;
                request->kind = 2;
                request->subjectIds = ids;
            }
        }
    } selection;
    selection.ids = {ann, cy};
    doc.Advise(&selection);
    // A family without members may have no entry in the result, so a missing entry counts as 0 and
    // is not treated as an error.
    const auto members = [&](const CObjectID& family) {
        const CFamilyMembers m = doc.GetFamilyMembers(family);
        const auto it = m.Families().find(family);
        return it == m.Families().end() ? std::size_t(0) : it->second.size();
    };
    // OnCmdMsg does not return the id of the family it makes, so it is found by comparing the set
    // with the list taken before the command. An empty id means that nothing new appeared, which
    // the callers test for.
    const auto made = [&](const CObjectIDList& before) {
        for (const CObjectID& family : doc.GetFamiliesInSet(set1))
            if (!before.contains(family))
                return family;
        return CObjectID();
    };

    tree->Tree()->setCurrentItem(tree->ItemOfFamilySet(set1));
    // The command reads the keys that are held, so a Control key still down from elsewhere would
    // turn the plain case into the other one.
    ASSERT_EQ(QApplication::keyboardModifiers(), Qt::NoModifier);
    CObjectIDList before = doc.GetFamiliesInSet(set1);
    EXPECT_TRUE(tree->OnCmdMsg(DetailsCmd::NewFamily));
    const CObjectID plain = made(before);
    ASSERT_FALSE(plain.IsEmpty());
    EXPECT_EQ(doc.GetFamilyName(plain), QStringLiteral("New Family"));
    EXPECT_EQ(members(plain), 0u);
    EXPECT_EQ(selection.asked, 0) << "the selection is not asked for";

    // The native window exists only once the tree has been shown, hence the show at the start of
    // the test.
    QWindow* window = tree->window()->windowHandle();
    ASSERT_TRUE(window);
    // The key goes to the window and not to the widget, because Qt then handles it like real
    // keyboard input and updates QApplication::keyboardModifiers, which the command depends on.
    // The next line makes sure that it worked.
    QTest::keyPress(window, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_EQ(QApplication::keyboardModifiers(), Qt::ControlModifier);
    // The first command may have left another item current, so the set is chosen again: the search
    // for the new family looks only in this set.
    tree->Tree()->setCurrentItem(tree->ItemOfFamilySet(set1));
    before = doc.GetFamiliesInSet(set1);
    EXPECT_TRUE(tree->OnCmdMsg(DetailsCmd::NewFamily));
    // Released right after the command, as the modifier state belongs to the whole application and
    // would otherwise reach the tests that follow.
    QTest::keyRelease(window, Qt::Key_Control, Qt::NoModifier);
    const CObjectID fromSubjects = made(before);
    ASSERT_FALSE(fromSubjects.IsEmpty());
    EXPECT_EQ(selection.asked, 1);
    EXPECT_EQ(members(fromSubjects), 2u);
    // The sink is a local object, while the document lives on into TearDown. Left registered, it
    // would be called after its lifetime had ended.
    doc.Unadvise(&selection);
}

// What may be highlighted depends on the payload as well as on the item: a folder dragged within
// the tree can go to Folders or to another folder, while a family row can go to a folder but not
// to the Folders heading.
TEST_F(DetailsFoldersViewTest, TheDropTargetIsHighlightedByWhatIsDragged)
{
    tree->resize(300, 600);
    tree->show();
    // An item inside a closed branch has an empty rectangle, so its centre would not point at it.
    // The size set above gives the rows room in the viewport.
    tree->Tree()->expandAll();
    QMimeData folderMove;
    // This is the format of a folder dragged inside the tree, which differs from that of the page
    // rows: it carries the id of a single folder as UTF-8 text.
    folderMove.setData(QStringLiteral("application/x-orvanta-details-tree-folder"), office.Text().toUtf8());
    const auto rows = Dragged(1, {fam});
    const auto lit = [&](QTreeWidgetItem* item) { return item->background(0).style() != Qt::NoBrush; };
    struct Case {
        const char* name;
        const QMimeData* mime;
        QTreeWidgetItem* over;
        bool highlighted;
    } cases[] = {
        {"a folder over Folders", &folderMove, tree->FoldersItem(), true},
        {"a folder over a folder", &folderMove, tree->ItemOfFolder(room), true},
        {"a folder over a family", &folderMove, tree->ItemOfFamily(loose), false},
        {"a folder over Families", &folderMove, tree->FamiliesItem(), false},
        {"a family row over a folder", rows.get(), tree->ItemOfFolder(room), true},
        {"a family row over Folders", rows.get(), tree->FoldersItem(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.over);
        const QPoint at = tree->Tree()->visualItemRect(c.over).center();
        tree->OnDragOver(tree->Tree()->viewport(), c.mime, Qt::NoModifier, at);
        EXPECT_EQ(lit(c.over), c.highlighted);
        // Counts the highlighted items over the whole tree. An empty search text is contained in
        // any item's text, and the match goes down into the branches. A highlight that the
        // previous case left behind would make the count 2, or 1 where none is expected.
        int lits = 0;
        for (QTreeWidgetItem* item : tree->Tree()->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
            lits += lit(item) ? 1 : 0;
        EXPECT_EQ(lits, c.highlighted ? 1 : 0) << "one drop target at most";
    }
    // The last case lit no item, but the drag may also end by leaving the tree, and after that
    // Room must be plain again.
    tree->OnDragLeave(tree->Tree()->viewport());
    EXPECT_FALSE(lit(tree->ItemOfFolder(room)));
}

// Sends the key to the tree widget itself, to show that Delete reaches the same deletion with its
// single question as the command does.
TEST_F(DetailsFoldersViewTest, TheDeleteKeyInTheTreeDeletesTheSelectedItem)
{
    tree->show();
    tree->Tree()->expandAll();
    tree->Tree()->setCurrentItem(tree->ItemOfFolder(desk));
    tree->Tree()->setFocus();
    {
        MessageLog yes({IDYES});
        QTest::keyClick(tree->Tree(), Qt::Key_Delete);
        EXPECT_EQ(yes.Texts().size(), 1);
    }
    EXPECT_FALSE(doc.FolderExists(desk));
}

} // namespace

namespace {

// The text stands for the face template, so images given the same text show the same person to the
// letter service.
ImageFaces OneFace(const char* text)
{
    return LetterFaceList({text});
}

} // namespace

// The same two commands have two places to act. With the focus, the tree works on its current
// item; without it, the tree passes them on to its owner. The test goes through both and then
// through the data pages, using three images that all carry Ann's face.
TEST_F(DetailsFoldersViewTest, AssociateWithFacesActsOnTheTreeItemOrLeavesItToThePages)
{
    zorImage::RegisterEngineClasses();
    // The import state is shared by the whole process, so it is reset to keep an earlier test's
    // import from influencing this one.
    GetImagesImportState() = ImagesImportState();
    const QString pictures = testenv::NewFolder(QStringLiteral("tree-associate"));
    QList<CObjectID> images;
    for (int n = 1; n <= 3; ++n) {
        // The pictures are 31, 32 and 33 pixels wide, so no two of the files are the same.
        QImage picture(30 + n, 20, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const QString path = pictures + QStringLiteral("/%1.jpg").arg(n);
        ASSERT_TRUE(picture.save(path, "JPG"));
        images << ImportImageFile(doc, path, true);
    }
    // Images are addressed by number, counted from 1 in the order of import. Image 1 says who the
    // face belongs to, image 2 puts that face into the loose family and image 3 into Desk.
    // Association can therefore conclude that Ann belongs to both.
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToFamily(2, loose);
    doc.MatchImageToFolder(3, desk);
    for (const CObjectID& image : images)
        doc.SetImageFaces(image, OneFace("ann"));
    // Equal face templates are one person.
    const FacesPtr service(new LetterFaces);
    // The creator is kept globally and may be asked more than once. The lambda holds its own copy
    // of the pointer and gives out the same service each time.
    FacesAccess::SetFacesServiceCreator([service] { return service; });
    const auto member = [&](const CObjectID& family) {
        const CFamilyMembers members = doc.GetFamilyMembers(family);
        const auto it = members.Families().find(family);
        return it != members.Families().end() && it->second.count(ann) != 0;
    };

    // Without the focus the tree hands both commands to its owner, which passes them to the pages.
    tree->Tree()->setCurrentItem(tree->FamiliesItem());
    owner->calls.clear();
    QAction action(nullptr);
    // False means that the tree does not decide the state of the menu entry. Running the command
    // still returns true, because handing it to the owner counts as handling it.
    EXPECT_FALSE(tree->OnUpdateCommand(DetailsCmd::FamiliesAssociateFaces, &action));
    EXPECT_TRUE(tree->OnCmdMsg(DetailsCmd::FamiliesAssociateFaces));
    EXPECT_TRUE(tree->OnCmdMsg(DetailsCmd::FoldersAssociateFaces));
    EXPECT_EQ(owner->calls, (QStringList{QStringLiteral("associate families"), QStringLiteral("associate folders")}));
    // The owner in this test only writes the call down, so nothing may have been associated yet.
    EXPECT_FALSE(member(loose));

    // With the focus, "Families" is every family without a set; a folder is it and all below it.
    tree->show();
    // A widget has the focus only while its window is active, and both changes take effect through
    // events. The ASSERT keeps a platform that refuses activation from showing up as a failure of
    // the commands below.
    QApplication::setActiveWindow(tree.get());
    tree->Tree()->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree->Tree()->hasFocus());
    tree->Tree()->setCurrentItem(tree->FamiliesItem());
    ASSERT_TRUE(tree->OnUpdateCommand(DetailsCmd::FamiliesAssociateFaces, &action));
    EXPECT_TRUE(action.isEnabled());
    // Handled but disabled: with the focus, the tree answers for both commands and greys out the
    // one that does not fit the current item.
    ASSERT_TRUE(tree->OnUpdateCommand(DetailsCmd::FoldersAssociateFaces, &action));
    EXPECT_FALSE(action.isEnabled()) << "the families item is no folder";
    ASSERT_TRUE(tree->OnCmdMsg(DetailsCmd::FamiliesAssociateFaces));
    EXPECT_TRUE(member(loose));
    EXPECT_FALSE(member(fam)) << "a family shown under its folder is not in the families item";
    tree->Tree()->setCurrentItem(tree->ItemOfFolder(school));
    ASSERT_TRUE(tree->OnCmdMsg(DetailsCmd::FoldersAssociateFaces));
    EXPECT_TRUE(doc.IsSubjectInFolder(ann, desk)) << "the desk is below the school";
    EXPECT_FALSE(doc.IsSubjectInFolder(ann, office));
    // Image 3 now belongs to Office, which is not below School. This is why Ann was not associated
    // with Office before, and why choosing Folders is needed to reach it.
    doc.MatchImageToFolder(3, office);
    tree->Tree()->setCurrentItem(tree->FoldersItem());
    ASSERT_TRUE(tree->OnCmdMsg(DetailsCmd::FoldersAssociateFaces));
    EXPECT_TRUE(doc.IsSubjectInFolder(ann, office)) << "\"Folders\" is every folder of the job";

    // The pages act on their selected rows while the view and the page are active.
    CDetailsDataPage* families = Page(1);
    // A page accepts the command only if the view is active and the page is the current tab, so
    // both are set before the rows are chosen. Index 1 is the families page.
    data->SetActive(true);
    data->Tabs()->setCurrentIndex(1);
    data->ShowAll();
    families->Grid()->SelectAll(false);
    families->Grid()->SelectRow(families->FindRow(fam), true);
    ASSERT_TRUE(data->OnUpdateCommand(DetailsCmd::FamiliesAssociateFaces, &action));
    EXPECT_FALSE(data->OnCmdMsg(DetailsCmd::FoldersAssociateFaces)) << "the folders page is not active";
    // Image 2 changes from the loose family to this one, which gives the selected family a picture
    // with Ann's face and so something to associate.
    doc.MatchImageToFamily(2, fam);
    ASSERT_TRUE(data->OnCmdMsg(DetailsCmd::FamiliesAssociateFaces));
    EXPECT_TRUE(member(fam));
    // Takes the letter service out of the global slot again, so that later tests do not use it
    // unknowingly.
    FacesAccess::SetFacesServiceCreator(nullptr);
}

// Families added one by one (as an import adds thousands) each take their place among the
// others without the whole list being sorted again, and end in the order a sort gives: equal
// names in the order they came, after a rename too.
TEST_F(DetailsFoldersViewTest, FamiliesAddedOneByOneTakeTheirPlacesWithoutSortingTheOthers)
{
    QTreeWidget* t = tree->Tree();
    int layouts = 0;
    // Sorting the items makes the model emit layoutChanged, while inserting one does not. Counting
    // the signal therefore shows whether the list was sorted during the additions.
    QObject::connect(t->model(), &QAbstractItemModel::layoutChanged, [&layouts] { ++layouts; });
    // Names chosen to be hard to order: upper and lower case, accents, other scripts, and numbers
    // where Fam9 and Fam10 sort differently by digit and by value.
    const QStringList pool{QStringLiteral("Smith"), QStringLiteral("smith"), QStringLiteral("M\u00fcller"),
                           QStringLiteral("Muller"), QStringLiteral("\u0141ukasz"), QStringLiteral("\u5f20\u4f1f"),
                           QStringLiteral("Fam10"), QStringLiteral("Fam9"), QStringLiteral(""), QStringLiteral("Zo\u00eb"),
                           QStringLiteral("\u0394\u03b7\u03bc\u03ae\u03c4\u03c1\u03b7\u03c2"), QStringLiteral("Aaron")};
    std::vector<CObjectID> made;
    // The fixed start value makes the sequence the same in every run, so a failure can be
    // repeated. The arithmetic is unsigned, so its overflow simply wraps.
    unsigned seed = 12345;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Picks a pool name from the upper bits and adds a digit unless i is divisible by 3. For i
        // = 1 the upper bits are 42756, and 42756 % 12 = 0 picks "Smith", which with 1 % 7 becomes
        // "Smith1". The 100 names without a digit come from a pool of 12, so equal names are
        // certain to occur.
        const QString name = pool[int((seed >> 16) % unsigned(pool.size()))] + (i % 3 == 0 ? QString() : QString::number(i % 7));
        made.push_back(doc.CreateFamily(CObjectID(), CObjectID(), name, CDetailsValues(), QString()));
    }
    EXPECT_EQ(layouts, 0) << "each added family was placed, not the list sorted again";
    const auto order = [this] {
        std::vector<CObjectID> ids;
        for (int i = 0; i < tree->FamiliesItem()->childCount(); ++i)
            ids.push_back(tree->IdOf(tree->FamiliesItem()->child(i)));
        return ids;
    };
    // Compares the order the additions produced with the one a real sort gives. The sort changes
    // the tree, so the order is read before it. The ASSERT leaves only this lambda, not the test.
    const auto expectSorted = [&](const char* when) {
        const std::vector<CObjectID> placed = order();
        // Two children were under the item before the loop and are not in made. That gives 302
        // after the 300 additions and 303 after the later one.
        ASSERT_EQ(placed.size(), made.size() + 2) << when;
        tree->FamiliesItem()->sortChildren(0, Qt::AscendingOrder);
        EXPECT_EQ(order(), placed) << when << ": a sort of the list changes nothing";
        // Equal names keep the order they were added in.
        for (std::size_t i = 1; i < placed.size(); ++i) {
            if (doc.GetFamilyName(placed[i - 1]) != doc.GetFamilyName(placed[i]))
                continue;
            // The position in made is the order of creation, so of two neighbours with equal names
            // the earlier one must have been made first. Families from the fixture are not in made
            // and are left out of this check.
            const auto a = std::find(made.begin(), made.end(), placed[i - 1]);
            const auto b = std::find(made.begin(), made.end(), placed[i]);
            if (a != made.end() && b != made.end()) {
                EXPECT_LT(a - made.begin(), b - made.begin()) << when << ": " << doc.GetFamilyName(placed[i]).toStdString();
            }
        }
    };
    expectSorted("added");
    // A rename leaves the renamed family where it was; the next family added sorts them again.
    doc.SetFamilyName(made[5], QStringLiteral("\u00c5ngstr\u00f6m"));
    doc.SetFamilyName(made[6], QStringLiteral("0 first"));
    // This addition meets a list that the renames have put out of order, so finding a place among
    // sorted neighbours is not enough here. The new "Smith" must also come after the older ones of
    // that name.
    made.push_back(doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smith"), CDetailsValues(), QString()));
    expectSorted("after renames");
}

// Folders and families added one by one with the tree open carry the pictures a tree made afresh
// over the same job gives its items (normal and selected), kind by kind.
TEST_F(DetailsFoldersViewTest, ItemsAddedOneByOneShowThePicturesOfAFreshTree)
{
    // Spreads the additions over different parents: 20 families go to Room and 20 to no folder,
    // while 26 folders go under School and 14 to the top level.
    for (int i = 0; i < 40; ++i) {
        doc.CreateFamily(CObjectID(), i % 2 ? room : CObjectID(), QStringLiteral("Family %1").arg(i), CDetailsValues(), QString());
        doc.CreateFolder(i % 3 ? school : CObjectID(), QStringLiteral("Folder %1").arg(i), CDetailsValues(), QString());
    }
    // Walks the whole tree with its own stack and gathers the pictures under the item's text.
    // Grouping by text makes the comparison independent of where siblings stand, which can differ
    // between a tree that grew and one filled at once. Items with the same text add to the same
    // list.
    const auto pictures = [](CDetailsFoldersView& view) {
        std::map<QString, std::vector<QByteArray>> byText;
        std::vector<QTreeWidgetItem*> pending;
        for (int i = 0; i < view.Tree()->topLevelItemCount(); ++i)
            pending.push_back(view.Tree()->topLevelItem(i));
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            for (int i = 0; i < item->childCount(); ++i)
                pending.push_back(item->child(i));
            std::vector<QByteArray>& shown = byText[item->text(0)];
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Selected}) {
                // The pixels are brought into one fixed format first, as bytes of images in
                // different formats could differ although the pictures look the same.
                const QImage image = item->icon(0).pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
                shown.emplace_back(reinterpret_cast<const char*>(image.constBits()), int(image.sizeInBytes()));
            }
        }
        return byText;
    };
    // Built over the same document after the additions, so it takes them in while loading and not
    // one by one through events.
    CDetailsFoldersView fresh(DocumentPtr(&doc), owner.get());
    const auto shown = pictures(*tree);
    // The 80 added objects have 80 different names, so fewer entries would mean that the walk or
    // the tree had missed some. Without this, two trees that were both incomplete could still
    // compare as equal.
    ASSERT_GE(shown.size(), size_t(80));
    EXPECT_EQ(shown, pictures(fresh));
    // Guards against a hollow match: if the items had no pictures, or all the same one, both trees
    // would agree and the comparison above would prove nothing.
    std::set<QByteArray> kinds;
    for (const auto& entry : shown)
        for (const QByteArray& bytes : entry.second)
            kinds.insert(bytes);
    EXPECT_GE(kinds.size(), size_t(3)) << "folders, families and the tree's heads differ";
}
