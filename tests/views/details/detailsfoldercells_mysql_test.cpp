// The Folder column of the Details mode's subjects, families and folders pages on both back ends:
// a folder renamed through the tree's label edit or the folders page's name cell shows its new
// name in every cell that names it at once, and an object moved to another folder through the
// tree or Set home folder shows the new folder; the pre-orders list's names and the orders
// list's object texts, which carry the folder, follow the same; a deleted folder leaves the cells
// that named it.
#include "tests/support/bothbackendstest.h"

#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/importsubjects.h"
#include "document/sql/documentsql.h"
#include "sql/server.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/preorderitem.h"
#include "platform/ui/messagebox.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsdragdata.h"
#include "views/details/detailsfoldersview.h"
#include "views/orders/orderspage.h"
#include "views/orders/ordersoptions.h"
#include "views/orders/preorderspage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string>
#include <utility>
#include <algorithm>
#include <vector>

namespace {

// Tells the data view what the tree chose, as the Details frame does.
struct ForwardingOwner : CDetailsFoldersViewOwner {
    // Not owned. The handlers follow it without a null check, so it must be set before a tree can
    // report a choice.
    CDetailsDataView* data = nullptr;
    void OnAllSelected() override { data->ShowAll(); }
    void OnWithoutFolderSelected() override { data->ShowWithoutFolder(); }
    void OnFoldersSelected() override { data->ShowWithoutFolder(); }
    void OnFolderSelected(const CObjectID& folder) override { data->ShowFolder(folder); }
    // The pages list nothing for a family set, whichever set it is.
    void OnFamilySetSelected(const CObjectID&) override { data->ShowNothing(); }
    void OnFamilySelected(const CObjectID& family) override { data->ShowSingle(family); }
    void OnFoldersAssociateWithFaces() override {}
    void OnFamiliesAssociateWithFaces() override {}
};

// Joins a folders tree and a data view over one small job, so that a choice in the tree changes
// what the pages list. School holds Room, which holds Desk; Office stands beside School. The
// subjects and families differ in how they belong to Room: at home there, as a member, through a
// relationship or not at all. The tests change the job through one view or the document and read
// the cells of the pages.
class DetailsFolderCells : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A back end that is not available skips the test in the base class, and no job may be
        // made then.
        if (IsSkipped() || HasFatalFailure())
            return;
        previousProgramEvents = SetProgramEventSource(&programEvents);
        programEventsSet = true;
        // The column layout is set through free functions and outlives a view, so each test starts
        // from the default columns with no provider or store attached.
        SetDetailsColumnLayoutProvider(nullptr);
        SetDetailsColumnLayoutStore(nullptr);
        SetDetailsColumnLayout(DetailsColumnLayout());
        NewJob(QStringLiteral("FolderCells"));
        CTheDocument& doc = *m_document;
        // Parents come before their children, because each call needs the parent's id.
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room"), CDetailsValues(), QString());
        desk = doc.CreateFolder(room, QStringLiteral("Desk"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
        // Bob's home is Office and he is a member of Room: the room lists him, but his Folder cell
        // names Office.
        bob = doc.CreateSubject(office, QString(), CDetailsValues(), QStringLiteral("S2"));
        doc.AddSubjectToFolder(bob, room);
        cy = doc.CreateSubject(office, QString(), CDetailsValues(), QStringLiteral("S3"));
        // Cy is tied to Room by a relationship alone, which gives a third picture beside home and
        // member.
        doc.AddSubjectRelationship(cy, room, QString());
        // Dee has no folder, so her cell is empty although she has a row.
        dee = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QStringLiteral("S4"));
        // The three families have their home in Room, in Office and nowhere.
        smiths = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
        away = doc.CreateFamily(CObjectID(), office, QStringLiteral("Away"), CDetailsValues(), QString());
        loose = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Loose"), CDetailsValues(), QString());
        data = std::make_unique<CDetailsDataView>(m_document);
        ASSERT_TRUE(data->Create());
        data->SetActive(true);
        // Set before the tree receives the owner, whose handlers go straight to this view.
        owner.data = data.get();
        tree = std::make_unique<CDetailsFoldersView>(m_document, &owner);
        tree->show();
        // The pages stand in the order of the tabs: 0 subjects, 1 families, 2 folders. In another
        // order a cast gives null and the assertion below stops the test.
        subjects = dynamic_cast<CDetailsDataItemsPage*>(data->Pages()[0]);
        families = dynamic_cast<CDetailsDataFamiliesPage*>(data->Pages()[1]);
        folders = dynamic_cast<CDetailsDataFoldersPage*>(data->Pages()[2]);
        ASSERT_TRUE(subjects && families && folders);
    }
    void TearDown() override
    {
        // The tree goes first because its owner points at the data view; both go before the job
        // they show is closed.
        tree.reset();
        data.reset();
        CloseJob();
        if (programEventsSet)
            SetProgramEventSource(previousProgramEvents);
        BothBackEndsTest::TearDown();
    }

    // The text and picture of an object's Folder cell; "(no row)" when the page lists it not.
    static std::string FolderText(CDetailsDataPage* page, const CObjectID& id)
    {
        const int row = page->FindRow(id);
        const int col = page->ColumnOf(QStringLiteral("\tfolder"));
        // Column 0 holds the row numbers, so a Folder column that is shown is at 1 or higher. The
        // check reports a missing column, which might otherwise pass for an empty cell.
        EXPECT_GE(col, 1);
        return row < 0 ? "(no row)" : page->Grid()->GetItemText(row, col).toStdString();
    }
    static int FolderImage(CDetailsDataPage* page, const CObjectID& id)
    {
        const int row = page->FindRow(id);
        // -2 stands for a missing row and stays apart from -1, which the tests expect of a cell
        // without a picture.
        return row < 0 ? -2 : page->Grid()->GetItemImage(row, page->ColumnOf(QStringLiteral("\tfolder")));
    }
    // The user's rename in the tree: Rename on the folder's item, the new text typed, Enter.
    void RenameInTree(const CObjectID& folder, const QString& name)
    {
        // Making the item current also reports the choice to the owner, so the pages list this
        // folder from here on.
        tree->Tree()->setCurrentItem(tree->ItemOfFolder(folder));
        ASSERT_TRUE(tree->OnCmdMsg(DetailsCmd::Rename));
        // The label editor is a child of the tree's viewport while it is open.
        auto* editor = tree->Tree()->viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor) << "the label editor is open";
        // With the old name selected, the typed text replaces it instead of being added to it.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits a Return's edit through a queued call.
        QApplication::processEvents();
        // The search comes first: once the editor has been deleted nothing is found, and the
        // pointer kept from before is not followed.
        EXPECT_FALSE(tree->Tree()->viewport()->findChild<QLineEdit*>() && editor->isVisible()) << "the editor closed";
    }
    // The user's rename on the folders page: the new text typed into the folder's name cell.
    void RenameOnFoldersPage(const CObjectID& folder, const QString& name)
    {
        const int row = folders->FindRow(folder);
        // Row 0 is the header and a missing folder gives a negative row, so a listed folder is at
        // 1 or more.
        ASSERT_GE(row, 1) << "the folders page lists the folder";
        GridItem result;
        result.row = row;
        result.col = folders->ColumnOf(QStringLiteral("\tname"));
        result.mask = GVIF_TEXT;
        result.strText = name;
        // Passes the finished edit to the grid as its editor would, so this route needs neither
        // focus nor a visible page.
        folders->Grid()->OnEndInPlaceEdit(result);
    }
    std::unique_ptr<QMimeData> Dragged(CDetailsDataPage* page, const CObjectID& id)
    {
        // The drag record is made from the selection; rows left selected earlier would be dragged
        // along.
        page->Grid()->SelectAll(false);
        page->Grid()->SelectRow(page->FindRow(id), true);
        return std::unique_ptr<QMimeData>(MakeDetailsDragMime(page->DragData()));
    }

    EventSource programEvents;
    // Null can be a real previous source, hence the separate flag.
    EventSource* previousProgramEvents = nullptr;
    bool programEventsSet = false;
    ForwardingOwner owner;
    std::unique_ptr<CDetailsDataView> data;
    std::unique_ptr<CDetailsFoldersView> tree;
    // The pages belong to the data view, so these pointers are good only as long as data is.
    CDetailsDataItemsPage* subjects = nullptr;
    CDetailsDataFamiliesPage* families = nullptr;
    CDetailsDataFoldersPage* folders = nullptr;

public:
    // Public for the cases' tables of the tests.
    CObjectID school, room, desk, office, ann, bob, cy, dee, smiths, away, loose;
};

} // namespace

TEST_P(DetailsFolderCells, ARenamedFolderShowsItsNewNameAtOnce)
{
    const struct {
        const char* how;
        bool inTree;
        // Whether the pages list the room (the tree's choice of it) or the whole job.
        bool listsRoom;
    } cases[] = {
        {"the tree's label edit, the room listed", true, true},
        {"the folders page's name cell, the whole job listed", false, false},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The rounds use "Class 1" and "Class 2", so a cell still showing the round before cannot
        // pass.
        const QString name = QStringLiteral("Class %1").arg(++round);
        // The tree round leaves the room listed, and the folders page round needs the whole job
        // again. In the tree round the choice of the item replaces this list.
        data->ShowAll();
        if (c.inTree) {
            RenameInTree(room, name);
        } else {
            RenameOnFoldersPage(room, name);
        }
        // The document is checked before the cells, which separates a rename that never arrived
        // from a cell that was not refreshed.
        ASSERT_EQ(m_document->GetFolderName(room).toStdString(), name.toStdString());
        ASSERT_EQ(subjects->GetListMode(), c.listsRoom ? CDetailsDataPage::InFolder : CDetailsDataPage::All);
        EXPECT_EQ(tree->ItemOfFolder(room)->text(0).toStdString(), name.toStdString());
        // The room's own cells show the new name, with the pictures they had; others stay.
        EXPECT_EQ(FolderText(subjects, ann), name.toStdString());
        // Bob and Cy are listed with the room in the first round, yet their cells keep naming
        // their home.
        EXPECT_EQ(FolderText(subjects, bob), "Office");
        EXPECT_EQ(FolderText(subjects, cy), "Office");
        EXPECT_EQ(FolderText(families, smiths), name.toStdString());
        EXPECT_EQ(FolderText(folders, desk), name.toStdString()) << "a sub-folder names its parent";
        if (c.listsRoom) {
            // With a folder listed the picture tells how the object belongs to it: 0 at home, 1 a
            // member, 2 tied by a relationship.
            EXPECT_EQ(FolderImage(subjects, ann), 0);
            EXPECT_EQ(FolderImage(subjects, bob), 1);
            EXPECT_EQ(FolderImage(subjects, cy), 2);
            EXPECT_EQ(FolderImage(families, smiths), 0);
            EXPECT_EQ(FolderText(families, away), "(no row)") << "a folder lists its home families";
            EXPECT_EQ(FolderImage(folders, desk), 0);
        } else {
            // An empty text differs from "(no row)": the whole job's list does hold Dee and the
            // Loose family.
            EXPECT_EQ(FolderText(subjects, dee), "");
            EXPECT_EQ(FolderText(families, loose), "");
            EXPECT_EQ(FolderText(families, away), "Office");
            // The room's own Folder cell names its parent and is untouched by the rename; its name
            // cell is the one that changes.
            EXPECT_EQ(FolderText(folders, room), "School");
            const int nameCol = folders->ColumnOf(QStringLiteral("\tname"));
            EXPECT_EQ(folders->Grid()->GetItemText(folders->FindRow(room), nameCol).toStdString(), name.toStdString());
        }
    }
    // The names last until the job opens again, where they come from the job itself.
    const QString last = m_document->GetFolderName(room);
    // The views stay alive while the job is opened again, so the page pointers still serve below.
    Reopen();
    data->ShowAll();
    EXPECT_EQ(FolderText(subjects, ann), last.toStdString());
    EXPECT_EQ(FolderText(families, smiths), last.toStdString());
}

TEST_P(DetailsFolderCells, AnObjectMovedToAnotherFolderShowsIt)
{
    const struct {
        const char* how;
        int tab;
        // A pointer to a fixture member, resolved with this->* in the loop, so one loop serves
        // subjects and families alike.
        CObjectID DetailsFolderCells::*object;
        // The folder listed (empty: the whole job) and where the object goes.
        CObjectID DetailsFolderCells::*listed;
        CObjectID DetailsFolderCells::*target;
        bool setHome;
        // The picture after the move: -1 in the whole job's list, and 0 where the listed folder
        // has become the home.
        int image;
    } cases[] = {
        {"a homeless subject dragged onto a folder", 0, &DetailsFolderCells::dee, nullptr, &DetailsFolderCells::office, false, -1},
        {"a member subject made at home", 0, &DetailsFolderCells::bob, &DetailsFolderCells::room, &DetailsFolderCells::room, true, 0},
        {"a homeless family dragged onto a folder", 1, &DetailsFolderCells::loose, nullptr, &DetailsFolderCells::office, false, -1},
        {"a member family made at home", 1, &DetailsFolderCells::away, &DetailsFolderCells::room, &DetailsFolderCells::room, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // The cast gives both branches of the conditional one type; the families page then
        // converts to it by itself.
        CDetailsDataPage* page = c.tab == 0 ? static_cast<CDetailsDataPage*>(subjects) : families;
        const CObjectID object = this->*c.object;
        const CObjectID target = this->*c.target;
        // A null member pointer counts as false and stands for the whole job.
        if (c.listed) {
            data->ShowFolder(this->*c.listed);
        } else {
            data->ShowAll();
        }
        data->Tabs()->setCurrentIndex(c.tab);
        // A folder lists its home families; a member family gets its row as it joins.
        if (c.setHome && c.tab == 1)
            m_document->AddFamilyToFolder(object, target);
        // Without this the check after the move could pass on a cell that named the target all
        // along. A text of "(no row)" would satisfy it too, but the steps below need the row.
        ASSERT_NE(FolderText(page, object), m_document->GetFolderName(target).toStdString()) << "not there before";
        if (c.setHome) {
            page->Grid()->SelectAll(false);
            page->Grid()->SelectRow(page->FindRow(object), true);
            // The command is given no target: the home becomes the folder that is listed, which is
            // why listed and target are the same in the two home cases.
            ASSERT_TRUE(page->OnCmdMsg(DetailsCmd::SetHomeFolder));
        } else {
            const auto mime = Dragged(page, object);
            // The drag data is dropped on the tree item directly, with no mouse movement involved.
            ASSERT_TRUE(tree->DropOnItem(mime.get(), Qt::MoveAction, tree->ItemOfFolder(target)));
        }
        const CObjectID home = c.tab == 0 ? m_document->GetSubjectHomeFolder(object) : m_document->GetFamilyFolder(object);
        // The document must agree before the cell is read, or a right text would prove nothing
        // about the move.
        ASSERT_EQ(home, target);
        EXPECT_EQ(FolderText(page, object), m_document->GetFolderName(target).toStdString());
        EXPECT_EQ(FolderImage(page, object), c.image);
    }
}

// The Folder cell names the home folder and is not edited on any page: a double click opens no
// editor, and typed text with Return changes neither the cell nor the home folder.
TEST_P(DetailsFolderCells, TheFolderCellIsReadOnlyOnEveryPage)
{
    const struct {
        const char* page;
        int tab;
        CObjectID DetailsFolderCells::*object;
        const char* folder;
    } cases[] = {
        {"subjects", 0, &DetailsFolderCells::ann, "Room"},
        {"families", 1, &DetailsFolderCells::smiths, "Room"},
        {"families, a family without a folder", 1, &DetailsFolderCells::loose, ""},
        {"folders", 2, &DetailsFolderCells::desk, "Room"},
    };
    // The mouse events below need a shown view with room for the cells, as they are aimed at a
    // point inside one.
    data->resize(900, 500);
    data->show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        data->ShowAll();
        data->Tabs()->setCurrentIndex(c.tab);
        CDetailsDataPage* page = c.tab == 0   ? static_cast<CDetailsDataPage*>(subjects)
                                 : c.tab == 1 ? static_cast<CDetailsDataPage*>(families)
                                              : static_cast<CDetailsDataPage*>(folders);
        CGridCtrl* grid = page->Grid();
        const CObjectID object = this->*c.object;
        const int row = page->FindRow(object);
        const int col = page->ColumnOf(QStringLiteral("\tfolder"));
        // The row and column are used to aim clicks, so a missing one stops the test here.
        ASSERT_GE(row, 1);
        ASSERT_GE(col, 1);
        EXPECT_TRUE(grid->IsItemReadOnly(row, col));
        EXPECT_FALSE(grid->IsCellEditable(row, col));
        // Scrolls the cell into the viewport first; the centre of a cell out of sight would lie
        // outside it.
        grid->EnsureVisible(row, col);
        QRect cell;
        ASSERT_TRUE(grid->GetCellRect(row, col, &cell));
        // The single click comes before the double click, as it does with a user's mouse.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        QApplication::processEvents();
        // An editor that exists but is hidden is accepted; what counts is that none is open to the
        // user.
        EXPECT_FALSE(grid->GetInPlaceEditor() && grid->GetInPlaceEditor()->isVisible()) << "no editor opens";
        // Aims the typing at this very cell, wherever the clicks left the focus.
        grid->SetFocusCell(row, col);
        // Office is a real folder and not the expected text of any case, so an accepted edit would
        // show up in the cell or the home.
        QTest::keyClicks(grid, QStringLiteral("Office"));
        QTest::keyClick(grid, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_FALSE(grid->GetInPlaceEditor() && grid->GetInPlaceEditor()->isVisible()) << "typing opens no editor";
        EXPECT_EQ(FolderText(page, object), c.folder);
        // Asks the document as well, because a cell could keep its text while the home behind it
        // changed. For a folder the home is its parent.
        const CObjectID home = c.tab == 0   ? m_document->GetSubjectHomeFolder(object)
                               : c.tab == 1 ? m_document->GetFamilyFolder(object)
                                            : m_document->GetFolderParent(object);
        // An object without a home is compared as an empty text, and no folder name is asked for
        // an empty id.
        EXPECT_EQ(home.IsEmpty() ? std::string() : m_document->GetFolderName(home).toStdString(), c.folder);
    }
    // The families page's new-entry row takes its cells from the columns as they are now: as
    // opened, once a new field rebuilt the columns around it, and once the Folder column was taken
    // off and put back through the columns dialog.
    const auto showFolderColumn = [this](bool shown) {
        // The dialog is modal and holds up the command that opens it, so the work on it is queued
        // beforehand and runs inside the dialog's own event loop.
        QTimer::singleShot(0, [shown] {
            auto* dialog = qobject_cast<DetailsDataColumnsDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QListWidget* list = dialog->List();
            // The item is found by its column kind, so neither the order of the list nor its
            // captions matter.
            for (int row = 0; row < list->count(); ++row)
                if (list->item(row)->type() == CDetailsDataPage::ColFolder)
                    list->item(row)->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
            // OK applies the ticks and ends the dialog, which lets the command return.
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        ASSERT_TRUE(families->OnCmdMsg(DetailsCmd::Columns));
    };
    // The rounds build on each other: each one starts from the job and columns that the one before
    // left.
    const char* const rounds[] = {"as opened", "after a new family field", "opened again",
                                  "the Folder column taken off and put back"};
    for (const char* round : rounds) {
        SCOPED_TRACE(round);
        const std::string r = round;
        if (r == "after a new family field") {
            // The new field is added to a copy of the present fields, and the whole set is handed
            // back.
            CDetailsFields fields = m_document->GetFamilyDetailFields();
            CDetailsField city;
            city.name = QStringLiteral("City");
            city.type = DFT_TEXT;
            fields.Add(city);
            m_document->SetFamilyDetailFields(fields);
        } else if (r == "opened again") {
            Reopen();
        } else if (r != "as opened") {
            showFolderColumn(false);
            // A failed ASSERT inside the lambda leaves only the lambda, so the test has to ask for
            // the failure to stop here.
            ASSERT_FALSE(HasFatalFailure());
            // A negative column proves that the dialog took the column off, so putting it back is
            // a real change.
            ASSERT_LT(families->ColumnOf(QStringLiteral("\tfolder")), 0);
            showFolderColumn(true);
            ASSERT_FALSE(HasFatalFailure());
        }
        data->ShowAll();
        data->Tabs()->setCurrentIndex(1);
        CGridCtrl* grid = families->Grid();
        // One count includes the new-entry row and the other leaves it out. With the header and
        // three families there are 4 rows without it and 5 with it, so the entry row has index 4.
        const int entry = grid->GetRowCount(NewEntry::Included) - 1;
        ASSERT_EQ(entry, grid->GetRowCount());
        // These columns are not for typing, in the entry row as little as in the row of a family
        // that exists.
        for (const char* key : {"\tfolder", "\timage", "\tkey", "\tcreated-at", "\tcreated-by", "\torder"}) {
            const int col = families->ColumnOf(QString::fromLatin1(key));
            ASSERT_GE(col, 1) << key;
            EXPECT_TRUE(grid->IsItemReadOnly(entry, col)) << key;
            const int smithsRow = families->FindRow(smiths);
            EXPECT_TRUE(grid->IsItemReadOnly(smithsRow, col)) << key;
        }
        // Name and tags can be typed, which shows that the entry row is not simply locked as a
        // whole.
        EXPECT_FALSE(grid->IsItemReadOnly(entry, families->ColumnOf(QStringLiteral("\tname"))));
        EXPECT_FALSE(grid->IsItemReadOnly(entry, families->ColumnOf(QStringLiteral("\ttags"))));
    }
}

// New subfolder in the tree: the new folder's label is edited, and once the edit ends (Return or
// Escape) the folder chosen before is chosen again.
TEST_P(DetailsFolderCells, NewSubfolderChoosesTheParentAgainOnceItsNameIsTyped)
{
    const struct {
        const char* how;
        Qt::Key key;
        const char* name;
    } cases[] = {{"typed and Return", Qt::Key_Return, "Gym"}, {"Escape", Qt::Key_Escape, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        tree->Tree()->setCurrentItem(tree->ItemOfFolder(school));
        // The command returns no id, so the new folder is found as the one missing from this
        // earlier list.
        const CObjectIDList before = m_document->GetFolders();
        ASSERT_TRUE(tree->OnCmdMsg(DetailsCmd::NewSubFolder));
        CObjectID made;
        for (const CObjectID& folder : m_document->GetFolders())
            if (!before.contains(folder))
                made = folder;
        ASSERT_FALSE(made.IsEmpty());
        QLineEdit* editor = nullptr;
        // Only a visible editor counts, since a closed one may still be a child of the viewport.
        for (QLineEdit* edit : tree->Tree()->viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible())
                editor = edit;
        ASSERT_TRUE(editor) << "the new folder's label is edited";
        // While its label is edited the new folder is the current item; the parent comes back once
        // the edit has ended.
        EXPECT_EQ(tree->Tree()->currentItem(), tree->ItemOfFolder(made));
        QTest::keyClicks(editor, QString::fromLatin1(c.name));
        QTest::keyClick(editor, c.key);
        // Return commits through a queued call, which closes the editor, which queues the choice.
        for (int turn = 0; turn < 3; ++turn)
            QApplication::processEvents();
        // Escape ends the edit but keeps the folder, whose name is then still empty.
        EXPECT_EQ(m_document->GetFolderName(made).toStdString(), c.name);
        EXPECT_EQ(m_document->GetFolderParent(made), school);
        EXPECT_EQ(tree->Tree()->currentItem(), tree->ItemOfFolder(school)) << "the parent is chosen again";
        // The choice of the parent also reached the owner, so the pages list a folder and not the
        // whole job.
        EXPECT_EQ(subjects->GetListMode(), CDetailsDataPage::InFolder);
    }
}

// Rows that arrive through the document's events (an import, another view) are numbered at once,
// on every page, in the whole job's list and in a folder's; the number column holds the numbers.
TEST_P(DetailsFolderCells, RowsAddedByEventsAreNumberedAtOnce)
{
    // Collects a text for each faulty row and gives an empty string when all are right, so a
    // failed comparison prints the rows at fault.
    const auto numbers = [](CDetailsDataPage* page) {
        CGridCtrl* grid = page->Grid();
        QStringList wrong;
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            // The cell must hold the number as a 32-bit integer equal to its row, not just a text
            // that looks like it.
            const Variant value = grid->GetItemValue(row, 0);
            if (value.vt != VT_I4 || value.lVal != row)
                wrong << QStringLiteral("row %1: '%2'").arg(row).arg(grid->GetItemText(row, 0));
            // The column has to widen as the numbers grow: twelve new subjects take the whole
            // job's list from 4 rows to 16, and so to two digits.
            if (grid->GetCellExtent(row, 0).width() > grid->GetColumnWidth(0))
                wrong << QStringLiteral("row %1 wider than its column").arg(row);
        }
        return wrong.join(QLatin1String(", ")).toStdString();
    };
    const struct {
        const char* how;
        bool inFolder;
    } cases[] = {{"the whole job listed", false}, {"the room listed", true}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.inFolder) {
            data->ShowFolder(room);
        } else {
            data->ShowAll();
        }
        // Counted after the list is chosen, since the two lists differ in length.
        const int subjectsBefore = subjects->Grid()->GetRowCount();
        for (int i = 0; i < 12; ++i) {
            // The round is part of the name, so the second pass makes "N1-0" where the first made
            // "N0-0" and no key comes twice.
            const QString n = QStringLiteral("%1-%2").arg(round).arg(i);
            m_document->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("N") + n);
            m_document->CreateFamily(CObjectID(), room, QStringLiteral("Fam") + n, CDetailsValues(), QString());
            m_document->CreateFolder(room, QStringLiteral("Class ") + n, CDetailsValues(), QString());
        }
        // A member family joins the room's list as it joins the room.
        m_document->AddFamilyToFolder(away, room);
        ++round;
        // New subjects have their home in the room, so both lists gain twelve rows.
        EXPECT_EQ(subjects->Grid()->GetRowCount(), subjectsBefore + 12);
        EXPECT_EQ(numbers(subjects), "");
        EXPECT_EQ(numbers(families), "");
        EXPECT_EQ(numbers(folders), "");
        if (c.inFolder) {
            EXPECT_GE(families->FindRow(away), 1);
        }
    }
}

TEST_P(DetailsFolderCells, ADeletedFolderLeavesTheCellsThatNamedIt)
{
    QStringList questions;
    // Confirms each delete and keeps its text; it answers until the test ends.
    ScopedMessageBoxResponder yes([&](const QString&, const QString& text, UINT) {
        questions << text;
        return IDYES;
    });
    data->ShowAll();
    const struct {
        const char* name;
        // The deleted folder, named through a fixture member like the cells that go with it.
        CObjectID DetailsFolderCells::*folder;
        // The cells that named it: the page (0 subjects, 1 families, 2 folders) and the object.
        std::vector<std::pair<int, CObjectID DetailsFolderCells::*>> cells;
    } cases[] = {
        {"a folder that is home to subjects and a family", &DetailsFolderCells::office,
         {{0, &DetailsFolderCells::bob}, {0, &DetailsFolderCells::cy}, {1, &DetailsFolderCells::away}}},
        {"a folder that is a parent", &DetailsFolderCells::school, {{2, &DetailsFolderCells::room}}},
    };
    // The index is the page number used in the cells' table.
    CDetailsDataPage* pages[] = {subjects, families, folders};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID folder = this->*c.folder;
        // Read before the delete, since the folder is gone from the document afterwards.
        const std::string old = m_document->GetFolderName(folder).toStdString();
        for (const auto& cell : c.cells) {
            // Each cell must name the folder first, or an empty cell later would show nothing.
            ASSERT_EQ(FolderText(pages[cell.first], this->*cell.second), old);
        }
        data->Tabs()->setCurrentIndex(2);
        folders->Grid()->SelectAll(false);
        // Delete works on the selected rows, so this folder alone may be selected.
        folders->Grid()->SelectRow(folders->FindRow(folder), true);
        questions.clear();
        folders->Delete();
        ASSERT_EQ(questions.size(), 1) << "the delete is asked once";
        ASSERT_FALSE(m_document->FolderExists(folder));
        EXPECT_EQ(FolderText(folders, folder), "(no row)");
        for (const auto& cell : c.cells) {
            // The text is empty but not "(no row)": the objects outlive their folder. Bob, Cy and
            // the Away family stay without Office, and the room stays without School.
            EXPECT_EQ(FolderText(pages[cell.first], this->*cell.second), "");
        }
    }
    // The room itself survived the loss of its parent, so Ann and Desk still name it.
    EXPECT_EQ(FolderText(subjects, ann), "Room") << "the others keep theirs";
    EXPECT_EQ(FolderText(folders, desk), "Room");
}

TEST_P(DetailsFolderCells, ThePreOrdersListNamesARenamedOrNewFolder)
{
    // Bindings that another test may have left would decide what the page lists.
    OrdersOptions::Unbind();
    // Declared before the page, so the page is destroyed first and is not left to its parent to
    // delete.
    QWidget parent;
    CPreOrdersPage preOrders(m_document);
    ASSERT_TRUE(preOrders.CreatePage(&parent, 1));
    // One pre-order for each relation: a home in Room, a home elsewhere, no home, a family, and
    // two folders that stand for themselves.
    const CTypedObjectID ordered[] = {CTypedObjectID(OT_SUBJECT, ann), CTypedObjectID(OT_SUBJECT, bob),
                                      CTypedObjectID(OT_SUBJECT, dee), CTypedObjectID(OT_FAMILY, smiths),
                                      CTypedObjectID(OT_FOLDER, room), CTypedObjectID(OT_FOLDER, office)};
    for (const CTypedObjectID& object : ordered) {
        m_document->AddPreOrder(object, CPreOrderItems{CPreOrderItem(QString(), QStringLiteral("P9"), QString(), 2)},
                                CObjectID(), CObjectID());
    }
    // The list is filled as the job opens.
    Reopen();
    ASSERT_TRUE(preOrders.IsLoaded());
    // Finds the row anew at each call, as a change may have moved it.
    const auto nameOf = [&](const CTypedObjectID& object) {
        const int row = preOrders.FindRow(object);
        return row < 0 ? std::string("(no row)") : preOrders.Grid()->GetItemText(row, CPreOrdersPage::NameColumn).toStdString();
    };
    // Builds the expected text from the document: the display name with the folder in brackets, as
    // in "name (Room)", or the bare name when there is no folder.
    const auto shown = [&](const CTypedObjectID& object, const char* folder) {
        std::string text = m_document->GetObjectDisplayName(object).toStdString();
        return *folder ? text + " (" + folder + ")" : text;
    };
    // Shows that the list did carry the old name, so the check after the rename sees a change.
    ASSERT_EQ(nameOf(ordered[0]), shown(ordered[0], "Room"));

    data->ShowAll();
    RenameInTree(room, QStringLiteral("Class 9"));
    ASSERT_EQ(m_document->GetFolderName(room).toStdString(), "Class 9");
    EXPECT_EQ(nameOf(ordered[0]), shown(ordered[0], "Class 9"));
    EXPECT_EQ(nameOf(ordered[1]), shown(ordered[1], "Office")) << "a member keeps its home's name";
    EXPECT_EQ(nameOf(ordered[2]), shown(ordered[2], ""));
    EXPECT_EQ(nameOf(ordered[3]), shown(ordered[3], "Class 9"));
    EXPECT_EQ(nameOf(ordered[4]), "Class 9") << "the folder's own row";
    EXPECT_EQ(nameOf(ordered[5]), "Office");

    // A homeless subject dragged onto a folder gains its name.
    data->ShowAll();
    // Dee has a row to drag only in the whole job's list; the rename in the tree had left the room
    // listed.
    const auto mime = Dragged(subjects, dee);
    ASSERT_TRUE(tree->DropOnItem(mime.get(), Qt::MoveAction, tree->ItemOfFolder(office)));
    ASSERT_EQ(m_document->GetSubjectHomeFolder(dee), office);
    EXPECT_EQ(nameOf(ordered[2]), shown(ordered[2], "Office"));
}

TEST_P(DetailsFolderCells, TheOrdersListNamesARenamedFolder)
{
    OrdersOptions::Unbind();
    QWidget parent;
    COrdersPage orders(m_document);
    ASSERT_TRUE(orders.CreatePage(&parent, 2));
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QStringLiteral("A1"), QString(), CTypedObjectID());
    // The items go in as S1 and then S2, and the row tags are read back in that order below.
    for (const char* subject : {"S1", "S2"}) {
        COrderItemRecord item;
        item.OrderItemKey = QStringLiteral("A1-") + QLatin1String(subject);
        // The item names its subject by key, which ties it to Ann or Bob as the order is imported.
        item.ObjectKind = OrderItemSubject;
        item.ObjectKey = QLatin1String(subject);
        item.PackageCode = QStringLiteral("P1");
        item.Copies = 1;
        item.Components = {COrderComponentRecord()};
        order.Items.append(item);
    }
    // The import comes before the job is opened again, so the order is there when the list is
    // read.
    m_document->ImportOnlineOrder(order);
    // The list is filled as the job opens.
    Reopen();
    // The object text of each item row, by the subject's key.
    const auto texts = [&] {
        // Keyed by subject, so the order of the rows does not matter.
        std::map<std::string, std::string> byKey;
        for (int row = 1; row < orders.Grid()->GetRowCount(); ++row) {
            const COrdersPage::RowTag tag = orders.GetRowTag(row);
            // Rows that are not items have a negative index and are left out. Index 0 becomes "S1"
            // and index 1 becomes "S2".
            if (tag.item >= 0)
                byKey[QStringLiteral("S%1").arg(tag.item + 1).toStdString()] = orders.Grid()->GetItemText(row, 2).toStdString();
        }
        return byKey;
    };
    // Both subjects have a home, so this text has no form without brackets.
    const auto shown = [&](const CObjectID& subject, const char* folder) {
        return m_document->GetSubjectDisplayName(subject).toStdString() + " (" + folder + ")";
    };
    ASSERT_EQ(texts(), (std::map<std::string, std::string>{{"S1", shown(ann, "Room")}, {"S2", shown(bob, "Office")}}));
    data->ShowAll();
    RenameInTree(room, QStringLiteral("Class 9"));
    ASSERT_EQ(m_document->GetFolderName(room).toStdString(), "Class 9");
    EXPECT_EQ(texts(), (std::map<std::string, std::string>{{"S1", shown(ann, "Class 9")}, {"S2", shown(bob, "Office")}}));
    // Renamed within a merge: read once, as the merge ends.
    MergeBeginEvent begin;
    m_document->FireEvent(begin);
    m_document->SetFolderName(office, QStringLiteral("Lobby"));
    // Inside the merge the list still shows Office although the document already says Lobby.
    EXPECT_EQ(texts(), (std::map<std::string, std::string>{{"S1", shown(ann, "Class 9")}, {"S2", shown(bob, "Office")}}));
    MergeEndEvent end;
    m_document->FireEvent(end);
    EXPECT_EQ(texts(), (std::map<std::string, std::string>{{"S1", shown(ann, "Class 9")}, {"S2", shown(bob, "Lobby")}}));
}

// Families added one by one with the tree open, first while the job has no family set and then
// beside a set, stand under the head or their set as in a tree made afresh over the same job.
TEST_P(DetailsFolderCells, FamiliesAddedOneByOneStandWhereAFreshTreePutsThem)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    // The names count down while the families are made: the first is "Family 29", the last "Family
    // 0". Adding in the order of creation and sorting by name therefore give different trees.
    for (int i = 0; i < 30; ++i)
        doc.CreateFamily(CObjectID(), i % 2 ? room : CObjectID(), QStringLiteral("Family %1").arg(29 - i), CDetailsValues(), QString());
    // Made with the tree open and families already in it, so the tree has to fit a set in beside
    // them.
    const CObjectID set = doc.CreateFamilySet(QStringLiteral("Set"), QString());
    // Odd numbers go into the set and even ones stay outside: "Later 1" stands under Set, "Later
    // 2" does not.
    for (int i = 0; i < 10; ++i)
        doc.CreateFamily(i % 2 ? set : CObjectID(), CObjectID(), QStringLiteral("Later %1").arg(i), CDetailsValues(), QString());
    // Lists each item with its parent's text, so two trees match only if items, parents and order
    // all do.
    const auto placed = [](CDetailsFoldersView& view) {
        std::vector<std::pair<QString, QString>> rows; // the item's text and its parent's
        std::vector<QTreeWidgetItem*> pending;
        for (int i = 0; i < view.Tree()->topLevelItemCount(); ++i)
            pending.push_back(view.Tree()->topLevelItem(i));
        // Walks the tree depth first with a stack of its own. Children are pushed last to first so
        // that they come off in their order. The top items come off in reverse, which is the same
        // for both trees compared.
        while (!pending.empty()) {
            QTreeWidgetItem* item = pending.back();
            pending.pop_back();
            for (int i = item->childCount() - 1; i >= 0; --i)
                pending.push_back(item->child(i));
            rows.emplace_back(item->text(0), item->parent() ? item->parent()->text(0) : QString());
        }
        return rows;
    };
    // The second tree reports to the same data view through an owner of its own.
    ForwardingOwner other;
    other.data = data.get();
    CDetailsFoldersView fresh(m_document, &other);
    const auto rows = placed(*tree);
    EXPECT_EQ(rows, placed(fresh));
    const auto in = [&](const QString& text) {
        // Takes the parent of the first item with this text; the text must be in the tree, as the
        // end of the list is not tested for.
        return std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.first == text; })->second;
    };
    EXPECT_EQ(in(QStringLiteral("Later 1")), QStringLiteral("Set"));
    // "Later 2" was made beside the set and "Family 3" before there was one, yet both must have
    // the same parent, which the next check keeps from being Set.
    EXPECT_EQ(in(QStringLiteral("Later 2")), in(QStringLiteral("Family 3")));
    EXPECT_NE(in(QStringLiteral("Family 3")), QStringLiteral("Set"));
}

// Families an import adds while the job has no family set stand under the head, as in a tree made
// afresh, and the tree asks the back end nothing for them: in a database job each question of a
// family's set was a statement of its own (the import's families are entered without their sets).
TEST_P(DetailsFolderCells, FamiliesImportedWhileTheJobHasNoSetAreNotAskedForTheirSet)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    // Reads the server's count of the statements sent in this session. Without a database it gives
    // 0, so the comparison at the end holds by itself there.
    const auto questions = [&]() -> qint64 {
        if (!Database())
            return 0;
        // The query goes through the document's own server connection, because the count is kept
        // for each session.
        auto row = dynamic_cast<CTheDocumentSQL&>(*doc.Impl()).Server().Query("SHOW SESSION STATUS LIKE 'Questions'");
        row->Next();
        sql::Value value;
        // Column 0 is the variable's name and column 1 its value.
        row->GetValue(1, &value);
        return value.ToQString().toLongLong();
    };
    const auto import = [&](const QString& prefix) {
        std::vector<ImportedFamily> imported;
        // Half of the families get the room as their folder and half get none; no set is given for
        // either.
        for (int i = 0; i < 20; ++i)
            imported.push_back(ImportedFamily{QStringLiteral("%1 %2").arg(prefix).arg(19 - i), i % 2 ? room : CObjectID()});
        // Reading the count is a statement too, but it adds the same to each import's difference,
        // so two imports can still be compared.
        const qint64 before = questions();
        const std::vector<CObjectID> ids = CreateImportedFamilies(doc, imported);
        EXPECT_EQ(ids.size(), imported.size());
        return questions() - before;
    };
    // A session's first import reads the server's id numbering once; the two compared come after it.
    import(QStringLiteral("Warm"));
    const qint64 withTree = import(QStringLiteral("Open"));
    // Wants exactly one item of that name below another item; a missing or doubled family gives
    // the marker text, which then fails the comparison.
    const auto under = [&](const QString& name) {
        const QList<QTreeWidgetItem*> found = tree->Tree()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 && found[0]->parent() ? found[0]->parent()->text(0) : QStringLiteral("(not one item)");
    };
    // The Loose family has no set either, so the item above it is the head that the imported ones
    // must share.
    const QString head = under(QStringLiteral("Loose"));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(under(QStringLiteral("Open %1").arg(i)), head) << i;
    ForwardingOwner other;
    other.data = data.get();
    {
        // Lives in a block of its own: a second tree still open during the last import would hear
        // of its families and spoil the count without a tree.
        CDetailsFoldersView fresh(m_document, &other);
        const QList<QTreeWidgetItem*> found = fresh.Tree()->findItems(QStringLiteral("Open 7"), Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0]->parent()->text(0), head);
    }
    // Closes the tree but leaves the data view open, so the tree is the one difference between the
    // two counted imports.
    tree.reset();
    const qint64 withoutTree = import(QStringLiteral("Closed"));
    // Both imports enter 20 families in the same way; one question for each family from the tree
    // would make the first count 20 higher.
    EXPECT_EQ(withTree, withoutTree) << "statements the open tree sent for 20 imported families";
}

// Runs each case above once for each back end, with the back end's name in the name of the test.
INSTANTIATE_TEST_SUITE_P(BothBackEnds, DetailsFolderCells, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);
