// The details fields and tag text dialogs driven through their widgets, and a job file's detail
// fields edited through them.
#include "document/detailsdefaults.h"
#include "document/jobdetailssetup.h"
#include "document/thedocument.h"
#include "tests/document/detailstestutil.h"
#include "tests/document/jobfiletestutil.h"
#include "views/setup/detailsfieldsdlg.h"
#include "views/setup/detailstagsdlg.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace detailstest;
using namespace jobfiletest;

namespace {

// Searches the whole subtree under the parent by Qt object name, so the names in the .ui or
// constructor code must stay in step with these tests. The check is an EXPECT because gtest's
// ASSERT needs a function that returns void; a missing widget is reported by its name.
template <typename T> T* ChildDetailsfieldsdlg(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}

// The tests address these fields by row number, so the order matters: Season 0, Lastname 1, Weight
// 2, Sort 3. Season has group scope and acts as the inherited row. The image fields belong to no
// page, and the one tag text gives the pass-through checks something to lose.
CDetailsSetup SampleSetupDetailsfieldsdlg()
{
    CDetailsSetup setup;
    setup.itemFields = Fields({Field("S0", "Season", DFT_TEXT, DSR_NONE, DSC_GROUP),
                               Field("S1", "Lastname", DFT_TEXT, DSR_LAST_NAME),
                               Field("S2", "Weight", DFT_REAL), Field("S3", "Sort", DFT_TEXT, DSR_SORT)});
    setup.fileFields = Fields({Field("J1", "Session", DFT_DATE)});
    setup.imageFields = Fields({Field("I1", "Pose")});
    setup.itemTags[CDetailsTags::TagUnique].text = QStringLiteral("@Lastname");
    return setup;
}

// The subject page, shown.
CDetailsFieldsPpg* SubjectPageDetailsfieldsdlg(CDetailsFieldsDlg& dlg)
{
    // Shown before use because a child widget reports isVisible() as true only while its window is
    // on screen.
    dlg.show();
    return static_cast<CDetailsFieldsPpg*>(dlg.Page(0));
}

// Writes the name straight into the item in column 0 without opening an editor. The row must exist
// already, since item() gives null beyond the last row.
void SetName(QTableWidget* grid, int row, const char* name)
{
    grid->item(row, 0)->setText(QString::fromLatin1(name));
}

// What the drop-down editor stores.
void SetChoice(QTableWidget* grid, int row, int column, int value)
{
    // Column 1 takes a DFT_ type and column 2 a DSR_ role, both stored as the number under
    // Qt::UserRole and not as the text the cell shows.
    grid->item(row, column)->setData(Qt::UserRole, value);
}

TEST(DetailsFieldsDlg, PagesShowTheListsAndInheritedRowsStayFixed)
{
    CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
    CDetailsFieldsDlg dlg(&setup);
    dlg.show();
    ASSERT_EQ(dlg.Tabs()->count(), 4);
    EXPECT_EQ(dlg.windowTitle(), "Detail Fields");
    const char* captions[] = {"Subject Fields", "Family Fields", "Folder Fields", "File Fields"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(dlg.Tabs()->tabText(i), captions[i]);

    auto* page = static_cast<CDetailsFieldsPpg*>(dlg.Page(0));
    QTableWidget* grid = page->Grid();
    // An ASSERT, since the lines below dereference items of rows 0 to 2 and would crash on a
    // shorter grid.
    ASSERT_EQ(grid->rowCount(), 4);
    EXPECT_EQ(grid->item(1, 0)->text(), "Lastname");
    EXPECT_EQ(grid->item(1, 2)->text(), "last name");
    EXPECT_EQ(grid->item(2, 1)->text(), "real no.");
    // Season comes from the group, so neither its name nor its role may be edited here, while
    // Lastname in the next row belongs to the job and can be renamed.
    EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid->item(1, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(ChildDetailsfieldsdlg<QPushButton>(page, "asTagsButton")->isVisible());
    EXPECT_FALSE(grid->isColumnHidden(2));

    // Holds the enabled state expected of the three buttons while the given row is current.
    struct Case {
        int row;
        bool remove, up, down;
    };
    // Row 0 is inherited and stays put. Row 1 can't move up, as that would put it above the
    // inherited row, and row 3 is the last, so it can't move down. Row 2 has a free neighbour on
    // both sides.
    const Case cases[] = {{0, false, false, false}, {1, true, false, true}, {2, true, true, true}, {3, true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        grid->setCurrentCell(c.row, 0);
        EXPECT_EQ(ChildDetailsfieldsdlg<QPushButton>(page, "removeButton")->isEnabled(), c.remove);
        EXPECT_EQ(ChildDetailsfieldsdlg<QToolButton>(page, "upButton")->isEnabled(), c.up);
        EXPECT_EQ(ChildDetailsfieldsdlg<QToolButton>(page, "downButton")->isEnabled(), c.down);
    }

    // The tab is switched first: on a page that is not current the button would be invisible
    // anyway, and the check two lines down would prove nothing.
    dlg.Tabs()->setCurrentIndex(3);
    auto* file = static_cast<CDetailsFieldsPpg*>(dlg.Page(3));
    EXPECT_TRUE(file->Grid()->isColumnHidden(2));
    EXPECT_FALSE(ChildDetailsfieldsdlg<QPushButton>(file, "asTagsButton")->isVisible());
    EXPECT_EQ(file->Grid()->item(0, 1)->text(), "date");
}

// Runs one sequence of edits on the subject page and compares the stored list with it, to show
// that a field carries its id, scope, type and role along when its row moves, and that the other
// lists come through OK as they were.
TEST(DetailsFieldsDlg, AddRemoveAndMoveKeepIdsScopesTypesAndRoles)
{
    const CDetailsSetup original = SampleSetupDetailsfieldsdlg();
    CDetailsSetup setup = original;
    CDetailsFieldsDlg dlg(&setup);
    CDetailsFieldsPpg* page = SubjectPageDetailsfieldsdlg(dlg);
    QTableWidget* grid = page->Grid();

    ChildDetailsfieldsdlg<QPushButton>(page, "addButton")->click();
    ASSERT_EQ(grid->rowCount(), 5);
    // Add appends below Sort, makes the new row current and opens its name cell at once, with text
    // and no role as the starting values.
    EXPECT_EQ(grid->currentRow(), 4);
    EXPECT_EQ(grid->currentColumn(), 0);
    EXPECT_NE(grid->indexWidget(grid->currentIndex()), nullptr) << "the new name is being edited";
    EXPECT_EQ(grid->item(4, 1)->text(), "text");
    EXPECT_EQ(grid->item(4, 2)->text(), "[none]");
    SetName(grid, 4, "Grade");
    SetChoice(grid, 4, 1, DFT_INTEGER);
    SetChoice(grid, 4, 2, DSR_UNIQUE);

    // The order goes from Season, Lastname, Weight, Sort, Grade to Season, Lastname, Weight,
    // Grade, Sort with the move up, and to Season, Weight, Lastname, Grade, Sort with the move
    // down. Weight is then in row 1, where it is removed.
    grid->setCurrentCell(4, 0);
    ChildDetailsfieldsdlg<QToolButton>(page, "upButton")->click();   // Grade above Sort
    grid->setCurrentCell(1, 0);
    ChildDetailsfieldsdlg<QToolButton>(page, "downButton")->click(); // Lastname below Weight
    // The current cell travels with the moved field, from row 1 to row 2, so a second click would
    // move the same field again.
    EXPECT_EQ(grid->currentRow(), 2);
    grid->setCurrentCell(1, 0);
    ChildDetailsfieldsdlg<QPushButton>(page, "removeButton")->click(); // Weight
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);

    ASSERT_EQ(Names(setup.itemFields), QStringList({"Season", "Lastname", "Grade", "Sort"}));
    const CDetailsField& season = setup.itemFields.GetAt(0);
    EXPECT_EQ(season.id, CObjectID("S0"));
    EXPECT_EQ(season.scope, DSC_GROUP);
    EXPECT_EQ(setup.itemFields.GetAt(1).id, CObjectID("S1"));
    EXPECT_EQ(setup.itemFields.GetAt(1).special, DSR_LAST_NAME);
    const CDetailsField& grade = setup.itemFields.GetAt(2);
    // The dialog leaves the id of a new field empty and gives it job scope; an id is assigned when
    // a job takes the setup over, as the job file test at the end shows.
    EXPECT_TRUE(grade.id.IsEmpty());
    EXPECT_EQ(grade.scope, DSC_JOB);
    EXPECT_EQ(grade.type, DFT_INTEGER);
    EXPECT_EQ(grade.special, DSR_UNIQUE);
    EXPECT_EQ(setup.itemFields.GetAt(3).special, DSR_SORT);
    // The pages not shown and the list no page shows pass through.
    EXPECT_EQ(setup.fileFields, original.fileFields);
    EXPECT_EQ(setup.imageFields, original.imageFields);
    EXPECT_EQ(setup.itemTags, original.itemTags);
}

TEST(DetailsFieldsDlg, AnUnchangedPageKeepsItsTypesAndItsSharedList)
{
    CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
    // Copied before the dialog opens, so both setups start with the same shared list. Any write to
    // the list during OK would detach it, even one that stores equal values, and IsSharedWith
    // would then be false.
    const CDetailsSetup original = setup;
    CDetailsFieldsDlg dlg(&setup);
    SubjectPageDetailsfieldsdlg(dlg);
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(setup.itemFields.GetAt(2).type, DFT_REAL) << "a type the list does not offer stays";
    EXPECT_TRUE(setup.itemFields.IsSharedWith(original.itemFields));
}

// A field's identity lies in its row and not in its name. Typing a removed field's name into a new
// row must not bring the old id back, and renaming a kept row must not lose its id.
TEST(DetailsFieldsDlg, ARemovedFieldAddedAgainHasNoId)
{
    CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
    CDetailsFieldsDlg dlg(&setup);
    CDetailsFieldsPpg* page = SubjectPageDetailsfieldsdlg(dlg);
    QTableWidget* grid = page->Grid();
    grid->setCurrentCell(1, 0);
    // Removing Lastname moves Weight up to row 1, so the later rename to Mass applies to Weight,
    // the field with id S2.
    ChildDetailsfieldsdlg<QPushButton>(page, "removeButton")->click();
    ChildDetailsfieldsdlg<QPushButton>(page, "addButton")->click();
    SetName(grid, grid->rowCount() - 1, "Lastname");
    // A kept row renamed back to its own name keeps its id.
    SetName(grid, 1, "Mass");
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->click();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(setup.itemFields.GetByName("Lastname").id.IsEmpty());
    EXPECT_EQ(setup.itemFields.GetByName("Mass").id, CObjectID("S2"));
}

// Each case adds a fifth row that clashes with an existing one, then tries both ways out of the
// page: OK and another tab. Either must show the message and stay.
TEST(DetailsFieldsDlg, DuplicateNamesAndRolesKeepTheUserOnTheOffendingCell)
{
    struct Case {
        const char* name;
        const char* newName;
        int role;
        const char* message;
        int column;
    };
    // LASTNAME clashes with Lastname because names are compared without regard to case. Other is a
    // free name, but its sort role is already held by the field in row 3. The column is where the
    // cursor must land: 0 for the name, 2 for the role.
    const Case cases[] = {
        {"name in other case", "LASTNAME", DSR_NONE, "Duplicate field names are not allowed", 0},
        {"second sort field", "Other", DSR_SORT, "Duplicate special fields are not allowed", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
        const CDetailsSetup original = setup;
        CDetailsFieldsDlg dlg(&setup);
        CDetailsFieldsPpg* page = SubjectPageDetailsfieldsdlg(dlg);
        QTableWidget* grid = page->Grid();
        ChildDetailsfieldsdlg<QPushButton>(page, "addButton")->click();
        SetName(grid, 4, c.newName);
        SetChoice(grid, 4, 2, c.role);
        // Moves the cursor away from the new row first, so finding it at row 4 afterwards shows
        // that the failed check put it there.
        grid->setCurrentCell(0, 0);
        // Collects the message texts from here on, so the expected list has one entry after OK and
        // two after the attempt to change tabs.
        MessageLog log;
        ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->click();
        EXPECT_EQ(log.Texts(), QStringList{c.message});
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(grid->currentRow(), 4);
        EXPECT_EQ(grid->currentColumn(), c.column);
        EXPECT_EQ(setup.itemFields, original.itemFields) << "nothing is stored";
        // Nor can the user leave the page.
        dlg.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(dlg.Tabs()->currentIndex(), 0);
        EXPECT_EQ(log.Texts().size(), 2);
        // Two rows without a role are fine.
        SetName(grid, 4, "Fine");
        SetChoice(grid, 4, 2, DSR_NONE);
        dlg.Tabs()->setCurrentIndex(2);
        EXPECT_EQ(dlg.Tabs()->currentIndex(), 2);
    }
}

TEST(DetailsFieldsDlg, CancelKeepsTheSetup)
{
    CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
    const CDetailsSetup original = setup;
    CDetailsFieldsDlg dlg(&setup);
    CDetailsFieldsPpg* page = SubjectPageDetailsfieldsdlg(dlg);
    ChildDetailsfieldsdlg<QPushButton>(page, "addButton")->click();
    // The new row exists in the grid alone until OK, so Cancel has nothing to undo in the setup.
    SetName(page->Grid(), 4, "Lost");
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "cancelButton")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(setup.itemFields, original.itemFields);
}

TEST(DetailsFieldsDlg, AsTagsEditsACopyThatOkStores)
{
    // Both ways of leaving the outer dialog are run after the inner one was accepted, since the
    // tag texts pass through two stages: the page's copy first, then the setup.
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        CDetailsSetup setup = SampleSetupDetailsfieldsdlg();
        CDetailsFieldsDlg dlg(&setup);
        CDetailsFieldsPpg* page = SubjectPageDetailsfieldsdlg(dlg);
        QStringList offered;
        // Must be in place before the button is clicked, because the click opens a modal dialog
        // and does not return until something closes it. The handler types into the sorting edit
        // and accepts.
        ModalAnswer answer(QString(), [&offered](QDialog* d) {
            auto* tags = qobject_cast<CDetailsTagsDlg*>(d);
            ASSERT_NE(tags, nullptr);
            tags->Edit(3)->setPlainText(QStringLiteral("@Sort"));
            ChildDetailsfieldsdlg<QPushButton>(tags, "okButton")->click();
        });
        ChildDetailsfieldsdlg<QPushButton>(page, "asTagsButton")->click();
        EXPECT_EQ(answer.Answered(), 1);
        // The inner OK reaches the page's copy, while the setup still has an empty sorting text.
        // After the outer dialog closes it holds @Sort with OK and remains empty with Cancel; the
        // unique text is untouched either way.
        EXPECT_EQ(page->TagsCopy()[CDetailsTags::TagSorting].text, "@Sort");
        EXPECT_TRUE(setup.itemTags[CDetailsTags::TagSorting].text.isEmpty()) << "not before OK";
        ChildDetailsfieldsdlg<QPushButton>(&dlg, accept ? "okButton" : "cancelButton")->click();
        EXPECT_EQ(setup.itemTags[CDetailsTags::TagSorting].text, accept ? "@Sort" : "");
        EXPECT_EQ(setup.itemTags[CDetailsTags::TagUnique].text, "@Lastname");
    }
}

// The tag text dialog.

QAction* PickLastName(QMenu& menu)
{
    // Stands in for a user choosing from the popup: the returned action counts as the choice, and
    // null means the menu was dismissed.
    for (QAction* action : menu.actions()) {
        if (action->text() == "Last name")
            return action;
    }
    return nullptr;
}

// Lives outside CountMenu because that plain function can't capture anything. Whoever reads it
// resets it to 0 first.
int g_menus = 0;

// Counts that a menu was offered and picks nothing, so the text in the edit stays as it was.
QAction* CountMenu(QMenu&)
{
    ++g_menus;
    return nullptr;
}

// Entry zero has no edit of its own: OK overwrites it with the unique text, so the old text set
// here must be gone afterwards.
TEST(DetailsTagsDlg, TextsComeBackWithLineFeedsAndEntryZeroFollowsTheUniqueText)
{
    CDetailsTags tags;
    tags[CDetailsTags::TagText].text = QStringLiteral("old");
    tags[CDetailsTags::TagUnique].text = QStringLiteral("@Lastname\n@Firstname");
    tags[CDetailsTags::TagFriendly].useDefault = true;
    tags[CDetailsTags::TagFriendly].text = QStringLiteral("friend");
    CDetailsTagsDlg dlg(&tags, nullptr);
    dlg.show();
    EXPECT_EQ(dlg.Edit(1)->document()->blockCount(), 2);
    // With no default texts to choose from, each group has its default button disabled and the
    // specific one checked. This includes friendly, whose record says useDefault; the flag itself
    // must survive OK.
    for (const char* name : {"unique", "matching", "sorting", "friendly"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ChildDetailsfieldsdlg<QRadioButton>(&dlg, (std::string(name) + "Default").c_str())->isEnabled());
        EXPECT_TRUE(ChildDetailsfieldsdlg<QRadioButton>(&dlg, (std::string(name) + "Specific").c_str())->isChecked());
    }
    dlg.Edit(2)->setPlainText(QStringLiteral("@ID\r\nnext"));
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->click();
    EXPECT_EQ(tags[CDetailsTags::TagUnique].text, "@Lastname\n@Firstname");
    EXPECT_EQ(tags[CDetailsTags::TagText].text, "@Lastname\n@Firstname");
    EXPECT_EQ(tags[CDetailsTags::TagMatching].text, "@ID\nnext");
    EXPECT_TRUE(tags[CDetailsTags::TagFriendly].useDefault) << "flags stay";
    EXPECT_EQ(tags[CDetailsTags::TagFriendly].text, "friend");

    // Only the pair of carriage return and line feed is converted on the way back. The lone
    // carriage return before c stays.
    EXPECT_EQ(CDetailsTagsDlg::LinesToEdit("a\nb"), "a\r\nb");
    EXPECT_EQ(CDetailsTagsDlg::LinesFromEdit("a\r\nb\rc"), "a\nb\rc");
}

TEST(DetailsTagsDlg, CancelKeepsTheRecord)
{
    CDetailsTags tags;
    tags[CDetailsTags::TagUnique].text = QStringLiteral("@Lastname");
    const CDetailsTags original = tags;
    CDetailsTagsDlg dlg(&tags, nullptr);
    dlg.show();
    dlg.Edit(1)->setPlainText(QStringLiteral("changed"));
    ChildDetailsfieldsdlg<QPushButton>(&dlg, "cancelButton")->click();
    EXPECT_EQ(tags, original);
    // Compares the text itself too, so the test does not rest on operator== alone.
    EXPECT_EQ(tags[CDetailsTags::TagUnique].text, "@Lastname");
}

TEST(DetailsTagsDlg, InsertFieldPutsAReferenceAtTheCaretOfTheFocusedEdit)
{
    const CDetailsFields fields = Fields({Field("1", "First"), Field("2", "Last name")});
    const CDetailsFields none;
    struct Case {
        const char* name;
        const CDetailsFields* fields;
        bool focusEdit;
        int menus;
        const char* text;
    };
    // The caret is at position 2 of "a b", between the space and the b, so picking the field gives
    // "a @<Last name>b", in angle brackets as the name contains a space. Without focus in an edit,
    // or without fields to offer, no menu runs and the text stays.
    const Case cases[] = {
        {"focus in the edit", &fields, true, 1, "a @<Last name>b"},
        {"focus on OK", &fields, false, 0, "a b"},
        {"empty list", &none, true, 0, "a b"},
        {"no list", nullptr, true, 0, "a b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDetailsTags tags;
        tags[CDetailsTags::TagMatching].text = QStringLiteral("a b");
        CDetailsTagsDlg dlg(&tags, c.fields);
        dlg.show();
        // Qt gives a widget the keyboard focus only in the active window, and the button decides
        // by focus which edit receives the reference.
        QApplication::setActiveWindow(&dlg);
        QPlainTextEdit* edit = dlg.Edit(2);
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(2);
        edit->setTextCursor(cursor);
        if (c.focusEdit)
            edit->setFocus();
        else
            ChildDetailsfieldsdlg<QPushButton>(&dlg, "okButton")->setFocus();
        // Clicks twice: first with the counting runner, which changes nothing, then with the
        // picking one. Calling click() does not move the focus to the button, so the second click
        // finds the same state as the first.
        g_menus = 0;
        CDetailsTagsDlg::SetMenuRunner(&CountMenu);
        ChildDetailsfieldsdlg<QToolButton>(&dlg, "insertField")->click();
        EXPECT_EQ(g_menus, c.menus);
        CDetailsTagsDlg::SetMenuRunner(&PickLastName);
        ChildDetailsfieldsdlg<QToolButton>(&dlg, "insertField")->click();
        // The runner is static and outlives the dialog, so it is taken back before the next case
        // or test.
        CDetailsTagsDlg::SetMenuRunner(nullptr);
        EXPECT_EQ(edit->toPlainText(), c.text);
        if (c.menus) {
            edit->undo();
            EXPECT_EQ(edit->toPlainText(), "a b") << "the insertion can be undone";
        }
    }
}

// A job file's fields edited through the dialog.

TEST(DetailsFieldsDlg, EditingAJobFilesFieldsStoresOnOkOnly)
{
    // Needed before EditDetailFields, which opens the dialog through the runner installed here;
    // the runner is cleared again at the end of the test.
    InstallDetailsFieldsDialog();
    for (bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "OK" : "Cancel");
        const QString folder = PrepareJobFileFolder();
        CTheDocument doc(2);
        const QString path = folder + (accept ? "/Ok.qwf" : "/Cancel.qwf");
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        // Saving clears the modified mark, so a mark found after the edit can come from the dialog
        // alone.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_FALSE(doc.IsModified());
        const CDetailsSetup before = doc.GetDetailFields();
        // At least two fields are needed: the first is removed, and the second is then compared
        // with the new first one.
        ASSERT_GT(before.itemFields.GetCount(), 1);

        ModalAnswer answer(QString(), [accept](QDialog* d) {
            auto* dlg = qobject_cast<CDetailsFieldsDlg*>(d);
            ASSERT_NE(dlg, nullptr);
            auto* page = static_cast<CDetailsFieldsPpg*>(dlg->Page(0));
            ChildDetailsfieldsdlg<QPushButton>(page, "addButton")->click();
            SetName(page->Grid(), page->Grid()->rowCount() - 1, "Grade");
            // Here row 0 is the job's own field and can be removed, unlike the inherited Season
            // row in the tests above.
            page->Grid()->setCurrentCell(0, 0);
            ChildDetailsfieldsdlg<QPushButton>(page, "removeButton")->click();
            ChildDetailsfieldsdlg<QPushButton>(dlg, accept ? "okButton" : "cancelButton")->click();
        });
        EXPECT_EQ(doc.EditDetailFields(nullptr), accept);
        EXPECT_EQ(answer.Answered(), 1);
        EXPECT_EQ(doc.IsModified(), accept);
        const CDetailsSetup after = doc.GetDetailFields();
        if (!accept) {
            EXPECT_EQ(after.itemFields, before.itemFields);
            continue;
        }
        // The old names without the first, followed by Grade, since the handler added a row at the
        // end and then removed row 0.
        QStringList expected = Names(before.itemFields);
        expected.removeFirst();
        expected << "Grade";
        ASSERT_EQ(Names(after.itemFields), expected);
        EXPECT_FALSE(after.itemFields.GetByName("Grade").id.IsEmpty()) << "the job gives it an id";
        EXPECT_EQ(after.itemFields.GetAt(0).id, before.itemFields.GetAt(1).id);
        // Goes through the file: after save, close and reopen the list must equal the one in
        // memory, including the id just given to Grade.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
        EXPECT_EQ(doc.GetDetailFields().itemFields, after.itemFields);
        doc.CloseDocument();
    }
    SetDetailsFieldsDialogRunner(nullptr);
}

} // namespace
