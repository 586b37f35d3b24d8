// The details data pages' list modes: what each lists, the folder cell, the new-entry row, Delete,
// edits that survive reopening, events from elsewhere, and the commands on the selected rows.
#include "tests/views/details/detailspagesfixture.h"

namespace {

// The expected sets follow from the fixture's tree. The order of the steps matters in one place,
// the single family, where the folders page still shows the list of the step before.
TEST_F(DetailsPagesTest, ListModesListTheirObjects)
{
    view->ShowAll();
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy, dee}));
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam, loose}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{school, room, desk, office}));

    // For folders this mode means those without a parent, so the two top-level folders are listed.
    view->ShowWithoutFolder();
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{dee}));
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{loose}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{school, office}));

    view->ShowFolder(room);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy})) << "home, member and related subjects";
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{desk})) << "the foldersPage below it, not the folder itself";
    // Desk lies two levels below School, so it appears only if the page goes down through Room.
    view->ShowFolder(school);
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{room, desk})) << "at every depth";

    // The folders expected here come from ShowFolder(school) just above. With another folder list
    // before this call, the third set would be a different one.
    view->ShowSingle(fam);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob})) << "the members of the family";
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{room, desk})) << "the foldersPage page keeps what it lists";

    view->ShowNothing();
    for (CDetailsDataView::CPage* page : view->Pages()) {
        // The view hands out its pages by their base type, and the grid is reached through the
        // data page type. Counting with the new-entry row included makes sure that this row is
        // gone too; the header alone gives 1.
        auto* p = static_cast<CDetailsDataPage*>(page);
        EXPECT_EQ(p->Grid()->GetRowCount(NewEntry::Included), 1) << "header only, no new-entry row";
        EXPECT_FALSE(p->Grid()->isEnabled());
    }
}

TEST_F(DetailsPagesTest, TheNewEntryRowFollowsTheListMode)
{
    // The two flags say whether the subjects page and the families page offer a new-entry row.
    // They differ only for a single family: a new subject can join that family, but a list of one
    // family has no place for another.
    struct {
        const char* name;
        std::function<void()> show;
        bool subjects;
        bool familiesPage;
    } cases[] = {
        {"all", [this] { view->ShowAll(); }, true, true},
        {"without folder", [this] { view->ShowWithoutFolder(); }, true, true},
        {"in a folder", [this] { view->ShowFolder(room); }, true, true},
        {"one family", [this] { view->ShowSingle(fam); }, true, false},
        {"nothing", [this] { view->ShowNothing(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        EXPECT_EQ(itemsPage->Grid()->GetNewEntryRow(), c.subjects);
        EXPECT_EQ(familiesPage->Grid()->GetNewEntryRow(), c.familiesPage);
    }
}

TEST_F(DetailsPagesTest, TheFolderCellShowsHowASubjectBelongs)
{
    view->ShowFolder(room);
    // Built-in columns have names that begin with a tab, while detail fields use their plain id,
    // such as "L". ColumnOf returns -1 for a column the page doesn't have.
    const int col = itemsPage->ColumnOf(QStringLiteral("\tfolder"));
    ASSERT_GE(col, 1);
    // The cell combines two facts. The picture tells how the subject belongs to the listed folder:
    // 0 for home, 1 for member, 2 for related. The text names its home folder, so Bob and Cy read
    // "Office" although Room is listed.
    struct {
        const char* name;
        CObjectID subject;
        int image;
        const char* folder;
    } cases[] = {
        {"home", ann, 0, "Room"},
        {"member", bob, 1, "Office"},
        {"related", cy, 2, "Office"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = itemsPage->FindRow(c.subject);
        ASSERT_GE(row, 1);
        EXPECT_EQ(itemsPage->Grid()->GetItemImage(row, col), c.image);
        EXPECT_EQ(itemsPage->Grid()->GetItemText(row, col), QString::fromLatin1(c.folder));
    }
    view->ShowAll();
    EXPECT_EQ(itemsPage->Grid()->GetItemImage(itemsPage->FindRow(ann), col), -1) << "no picture outside a folder list";
    EXPECT_EQ(itemsPage->ColumnOf(QStringLiteral("\tname")), -1) << "subjects have no name column";
    EXPECT_EQ(familiesPage->ColumnOf(QStringLiteral("\tname")), 1);
    EXPECT_EQ(itemsPage->ColumnOf(QStringLiteral("\ttags")), -1);
    EXPECT_GE(familiesPage->ColumnOf(QStringLiteral("\ttags")), 1);
}

// One Delete method has a different effect in each list mode, and its question tells the user
// which. Only the list of all subjects removes the subject from the document; the other modes end
// a membership, a relationship or a place in the family.
TEST_F(DetailsPagesTest, DeleteDoesWhatTheListModeMeans)
{
    // The cases run one after another on the same document, and none removes what a later one
    // needs. Bob and Cy leave Room but stay in the job, Ann then leaves the family, and Dee, who
    // belongs nowhere, is deleted last.
    struct {
        const char* name;
        std::function<void()> show;
        CObjectID subject;
        const char* question;
        std::function<bool()> done;
    } cases[] = {
        {"a folder list removes the membership", [this] { view->ShowFolder(room); }, bob,
         "Are you sure you want to remove these subjects from the folder?",
         [this] { return doc.SubjectExists(bob) && !doc.IsSubjectInFolder(bob, room) && doc.GetSubjectHomeFolder(bob) == office; }},
        {"a folder list removes the relationship", [this] { view->ShowFolder(room); }, cy,
         "Are you sure you want to remove these subjects from the folder?",
         [this] { return doc.SubjectExists(cy) && !doc.HasSubjectRelationship(cy, room); }},
        {"a family list removes the member", [this] { view->ShowSingle(fam); }, ann,
         "Are you sure you want to remove these subjects from the family?",
         [this] { return doc.SubjectExists(ann) && !FamilyHas(ann); }},
        {"all deletes the subject", [this] { view->ShowAll(); }, dee, "Are you sure you want to delete these subjects?",
         [this] { return !doc.SubjectExists(dee); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        Select(itemsPage, {c.subject});
        {
            // This log lives in its own block, so it is gone before the one that answers Yes takes
            // over.
            MessageLog no({IDNO});
            itemsPage->Delete();
            EXPECT_EQ(no.Texts(), QStringList{QString::fromLatin1(c.question)});
            EXPECT_GE(itemsPage->FindRow(c.subject), 1) << "No changes nothing";
        }
        MessageLog yes({IDYES});
        // Nothing is selected again in between: the refused Delete must have kept the selection
        // for this call to have a row to work on.
        itemsPage->Delete();
        EXPECT_TRUE(c.done());
        EXPECT_EQ(itemsPage->FindRow(c.subject), -1) << "the row is taken out";
        // Column 0 holds the row number as an integer value. When row 2 of 3 is taken out, the
        // former row 3 has to read 2.
        for (int row = 1; row < itemsPage->Grid()->GetRowCount(); ++row)
            EXPECT_EQ(itemsPage->Grid()->GetItemValue(row, 0).lVal, row) << "rows renumbered";
    }
}

// Takes the same method through the families and folders pages. A step may remove only a row while
// the object stays, so each one checks the document as well as the grid or the question.
TEST_F(DetailsPagesTest, DeleteOfFamiliesAndFolders)
{
    view->ShowFolder(room);
    Select(familiesPage, {fam});
    {
        MessageLog yes({IDYES});
        familiesPage->Delete();
        EXPECT_EQ(yes.Texts(), QStringList{QStringLiteral("Are you sure you want to remove these families from the folder?")});
    }
    EXPECT_TRUE(doc.FamilyExists(fam));
    EXPECT_FALSE(doc.IsFamilyInFolder(fam, room));

    // The family is listed by itself here, with no folder or larger list to remove it from. Delete
    // therefore asks nothing and leaves the document alone.
    view->ShowSingle(loose);
    Select(familiesPage, {loose});
    {
        MessageLog none;
        familiesPage->Delete();
        EXPECT_TRUE(none.Texts().isEmpty()) << "a single family's row only leaves the grid";
    }
    EXPECT_TRUE(doc.FamilyExists(loose));
    EXPECT_EQ(familiesPage->FindRow(loose), -1);

    // Listing everything brings the family's row back, since only the row had gone. In this mode
    // Delete really removes the family.
    view->ShowAll();
    Select(familiesPage, {loose});
    {
        MessageLog yes({IDYES});
        familiesPage->Delete();
    }
    EXPECT_FALSE(doc.FamilyExists(loose));

    // The folders page differs from the other two in a folder list: it asks no question and
    // doesn't touch the tree.
    view->ShowFolder(school);
    Select(foldersPage, {desk});
    {
        MessageLog none;
        foldersPage->Delete();
        EXPECT_TRUE(none.Texts().isEmpty());
    }
    EXPECT_TRUE(doc.FolderExists(desk)) << "a folder list only takes the rows out";
    view->ShowAll();
    // Desk lies inside Room, so a parent and its child are deleted in one go. One question covers
    // both.
    Select(foldersPage, {room, desk});
    {
        MessageLog yes({IDYES});
        foldersPage->Delete();
        EXPECT_EQ(yes.Texts(), QStringList{QStringLiteral("Are you sure you want to delete these folders?")});
    }
    EXPECT_FALSE(doc.FolderExists(room));
    EXPECT_FALSE(doc.FolderExists(desk));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{school, office}));
}

TEST_F(DetailsPagesTest, TypingIntoTheNewEntryRowCreatesTheObject)
{
    view->ShowFolder(room);
    const int nameCol = familiesPage->ColumnOf(QStringLiteral("\tname"));
    // The count leaves the new-entry row out and therefore equals that row's index. Room lists one
    // family, so the header is row 0, the family row 1, the count 2, and the text goes into row 2.
    const int row = familiesPage->Grid()->GetRowCount();
    Type(familiesPage, row, nameCol, QStringLiteral("Joneses"));
    // The row that was typed into becomes the object's own row, so its id is found at the same
    // index as before.
    const CObjectID created = familiesPage->RowId(row);
    ASSERT_FALSE(created.IsEmpty());
    EXPECT_EQ(doc.GetFamilyName(created), QStringLiteral("Joneses"));
    EXPECT_EQ(doc.GetFamilyFolder(created), room) << "created in the listed folder";
    // The count rises from 2 to 3. If the page also added a row for the document's add event, it
    // would be 4.
    EXPECT_EQ(familiesPage->Grid()->GetRowCount(), row + 1);
    EXPECT_TRUE(familiesPage->RowId(familiesPage->Grid()->GetRowCount()).IsEmpty()) << "a fresh new-entry row follows";
    EXPECT_EQ(familiesPage->FindRow(created), row) << "one row, not a second one from the add event";

    // This list has no folder of its own. The new subject's home comes from the ShowFolder(room)
    // call at the top, so that call must stay before this one.
    view->ShowSingle(fam);
    const int lastCol = itemsPage->ColumnOf(QStringLiteral("L"));
    // Header, Ann and Bob make a count of 3, so row 3 is the new-entry row.
    const int itemRow = itemsPage->Grid()->GetRowCount();
    Type(itemsPage, itemRow, lastCol, QStringLiteral("Eve"));
    const CObjectID eve = itemsPage->RowId(itemRow);
    ASSERT_FALSE(eve.IsEmpty());
    EXPECT_TRUE(FamilyHas(eve)) << "a subject typed into a family list joins the family";
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetails(eve).GetValue(CObjectID("L"))), QStringLiteral("Eve"));
    EXPECT_EQ(doc.GetSubjectHomeFolder(eve), room) << "in the folder last listed";

    // School's list also shows Desk from a deeper level, but a typed folder goes directly under
    // the listed one.
    view->ShowFolder(school);
    const int folderRow = foldersPage->Grid()->GetRowCount();
    Type(foldersPage, folderRow, foldersPage->ColumnOf(QStringLiteral("\tname")), QStringLiteral("Gym"));
    EXPECT_EQ(doc.GetFolderParent(foldersPage->RowId(folderRow)), school);
}

// Types values through the grid, saves, closes and opens the file again. What is read afterwards
// has been through the file, so a value that only reached the grid or the memory would be missing.
TEST_F(DetailsPagesTest, EditsReachTheDocumentAndSurviveReopening)
{
    view->ShowAll();
    // The column numbers are looked up once and used again after reopening, which relies on the
    // layout staying the same across closing and opening.
    const int lastCol = itemsPage->ColumnOf(QStringLiteral("L"));
    const int countCol = itemsPage->ColumnOf(QStringLiteral("N"));
    ASSERT_GE(lastCol, 1);
    ASSERT_GE(countCol, 1);
    Type(itemsPage, itemsPage->FindRow(ann), lastCol, QStringLiteral("Annabel"));
    // The digits are typed as text; the field's integer type decides how they are stored.
    Type(itemsPage, itemsPage->FindRow(ann), countCol, QStringLiteral("12"));
    Type(itemsPage, itemsPage->FindRow(bob), lastCol, QString());
    const int nameCol = familiesPage->ColumnOf(QStringLiteral("\tname"));
    const int tagsCol = familiesPage->ColumnOf(QStringLiteral("\ttags"));
    const int cityCol = familiesPage->ColumnOf(QStringLiteral("C"));
    Type(familiesPage, familiesPage->FindRow(fam), nameCol, QStringLiteral("Smythes"));
    // Semicolons separate the tags, and quotes protect a semicolon that belongs to a tag. This
    // text therefore gives three tags, a, b and c;d, and not four.
    Type(familiesPage, familiesPage->FindRow(fam), tagsCol, QStringLiteral("b;a;\"c;d\""));
    Type(familiesPage, familiesPage->FindRow(fam), cityCol, QStringLiteral("Leeds"));

    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // Even the header is gone here. That differs from ShowNothing with an open job, which leaves a
    // count of 1.
    EXPECT_EQ(itemsPage->Grid()->GetRowCount(NewEntry::Included), 0) << "a closing job empties the pages";
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    const CDetailsValues annValues = doc.GetSubjectDetails(ann);
    EXPECT_EQ(VariantToTextOf(annValues.GetValue(CObjectID("L"))), QStringLiteral("Annabel"));
    // The type is checked before the number, because lVal only has a meaning when the variant
    // holds a long integer.
    const Variant count = annValues.GetValue(CObjectID("N"));
    EXPECT_EQ(count.vt, VT_I4) << "an integer field stores a number";
    EXPECT_EQ(count.lVal, 12);
    EXPECT_EQ(doc.GetSubjectDetails(bob).GetValue(CObjectID("L")).vt, VT_EMPTY) << "an empty text removes the value";
    EXPECT_EQ(doc.GetFamilyName(fam), QStringLiteral("Smythes"));
    EXPECT_EQ(doc.GetFamilyTags(fam), (TextSet{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c;d")}));
    EXPECT_EQ(VariantToTextOf(doc.GetFamilyDetails(fam).GetValue(CObjectID("C"))), QStringLiteral("Leeds"));

    // Closing emptied the pages, so the list mode is chosen again before rows are looked up.
    view->ShowAll();
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), lastCol), QStringLiteral("Annabel"))
        << "the reopened job fills the pages again";
}

// The list mode is set once, and after that only the document is changed. Each row that appears,
// changes or goes away does so because the page heard the document's event and compared it with
// the listed folder.
TEST_F(DetailsPagesTest, EventsFromElsewhereKeepTheRowsInStep)
{
    view->ShowFolder(room);
    const CObjectID newcomer = doc.CreateSubject(room, QString(), Last("New"), QString());
    EXPECT_GE(itemsPage->FindRow(newcomer), 1) << "a subject added to the listed folder gets a row";
    // This subject's home is another folder, so the event that announces it must not give it a
    // row. It gets one only when it joins Room below, and loses it again on leaving.
    const CObjectID elsewhere = doc.CreateSubject(office, QString(), Last("Far"), QString());
    EXPECT_EQ(itemsPage->FindRow(elsewhere), -1);
    doc.AddSubjectToFolder(elsewhere, room);
    EXPECT_GE(itemsPage->FindRow(elsewhere), 1) << "a new member arrives through the membership event";
    doc.RemoveSubjectFromFolder(elsewhere, room);
    EXPECT_EQ(itemsPage->FindRow(elsewhere), -1);
    doc.SetFamilyName(fam, QStringLiteral("Renamed"));
    EXPECT_EQ(familiesPage->Grid()->GetItemText(familiesPage->FindRow(fam), familiesPage->ColumnOf(QStringLiteral("\tname"))),
              QStringLiteral("Renamed"));
    // Without its folder the list has no subject left, so the page falls back to listing nothing
    // and doesn't keep a deleted id.
    doc.DeleteFolder(room);
    EXPECT_EQ(itemsPage->GetListMode(), CDetailsDataPage::None) << "the listed folder went away";
}

// The drag data carries the selected ids together with where they were listed. The folder is
// filled in for a folder list and the single object for a family list, which lets a receiver know
// where the objects come from.
TEST_F(DetailsPagesTest, DragDataOfEachPage)
{
    view->ShowFolder(room);
    Select(itemsPage, {ann, bob});
    DetailsDragData data = itemsPage->DragData();
    EXPECT_EQ(data.kind, int(OT_SUBJECT));
    EXPECT_EQ(data.sourceFolder, room);
    EXPECT_TRUE(data.single.IsEmpty());
    // Compared as sets, since the order of the dragged ids follows the rows and is not the subject
    // of this test.
    EXPECT_EQ(QSet<CObjectID>(data.ids.begin(), data.ids.end()), (QSet<CObjectID>{ann, bob}));
    view->ShowSingle(fam);
    Select(itemsPage, {ann});
    data = itemsPage->DragData();
    EXPECT_EQ(data.single, fam) << "the family of a family list";
    view->ShowAll();
    Select(foldersPage, {school});
    data = foldersPage->DragData();
    EXPECT_EQ(data.kind, int(OT_FOLDER));
    EXPECT_TRUE(data.sourceFolder.IsEmpty()) << "no folder outside a folder list";
}

TEST_F(DetailsPagesTest, UniqueKeysKeepTheKeysThereAre)
{
    // A job file gives every subject a key, so here the command changes none.
    QMap<CObjectID, QString> before;
    // The keys are recorded before the command runs, including those of subjects the test doesn't
    // name.
    for (const CObjectID& subject : doc.GetSubjects())
        before.insert(subject, doc.GetSubjectKey(subject));
    itemsPage->UniqueKeys();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(doc.GetSubjectKey(it.key()), it.value());
    // The loop only compares before with after. This line ties one key to the value given in
    // SetUp, so the test also fails if the keys were already different at the start.
    EXPECT_EQ(doc.GetSubjectKey(ann), QStringLiteral("S1"));
}

// The same command sets the mark and takes it away again. It acts on exactly one selected row, and
// both the document and the font of the image cell are checked after each call.
TEST_F(DetailsPagesTest, RetouchingTogglesTheMarkOfTheOneSelectedSubject)
{
    view->ShowAll();
    const int row = itemsPage->FindRow(ann);
    const int col = itemsPage->ColumnOf(QStringLiteral("\timage"));
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::Retouching));
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_TRUE(itemsPage->Grid()->GetItemFont(row, col).underline()) << "the image cell shows the mark";
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::Retouching));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_FALSE(itemsPage->Grid()->GetItemFont(row, col).underline());
    // Two rows: the command is not this page's, and nothing changes.
    Select(itemsPage, {ann, bob});
    // A return of false means that the page didn't handle the command. Both subjects are then
    // checked, so a mark set on just one of the rows would show.
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::Retouching));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, bob)));
}

// A new home folder replaces the old one without cutting the tie to it: the old home is kept as a
// membership. The test mixes objects whose home is already Room with others that come from Office
// or have no home.
TEST_F(DetailsPagesTest, SetHomeFolderKeepsTheOldHomeAsAMembership)
{
    view->ShowFolder(room);
    // The subjects page must be the shown tab, because this command is refused by a page that
    // isn't in front, as the families part below checks.
    view->Tabs()->setCurrentIndex(0);
    // ann's home is the room, bob is a member of it, cy only related to it.
    Select(itemsPage, {ann, bob, cy});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::SetHomeFolder));
    for (const CObjectID& subject : {ann, bob, cy})
        EXPECT_EQ(doc.GetSubjectHomeFolder(subject), room);
    EXPECT_FALSE(doc.IsSubjectInFolder(ann, office)) << "a subject already at home gains nothing";
    EXPECT_TRUE(doc.IsSubjectInFolder(bob, office)) << "the old home stays a membership";
    EXPECT_TRUE(doc.IsSubjectInFolder(cy, office));
    EXPECT_FALSE(doc.HasSubjectRelationship(cy, room)) << "the relationship became a membership";
    EXPECT_TRUE(doc.IsSubjectInFolder(cy, room));
    // The list is the same three subjects as before, although two of them now belong to Room in a
    // different way.
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy}));

    // Outside a folder list the command is not the page's and changes nothing.
    view->ShowAll();
    Select(itemsPage, {dee});
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::SetHomeFolder));
    EXPECT_TRUE(doc.GetSubjectHomeFolder(dee).IsEmpty());

    // Families: one at home, one from another home, one without a home.
    const CObjectID away = doc.CreateFamily(CObjectID(), office, QStringLiteral("Away"), CDetailsValues(), QString());
    view->ShowFolder(room);
    // Both families join after Room is listed, so their rows have to arrive through events. The
    // ASSERT below makes sure they are there before they are selected.
    doc.AddFamilyToFolder(away, room);
    doc.AddFamilyToFolder(loose, room);
    ASSERT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam, away, loose}));
    Select(familiesPage, {fam, away, loose});
    // The subjects tab is still in front, so the families page turns the command down although its
    // grid has a selection.
    EXPECT_FALSE(familiesPage->OnCmdMsg(DetailsCmd::SetHomeFolder)) << "only the shown page acts";
    EXPECT_EQ(doc.GetFamilyFolder(away), office);
    view->Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::SetHomeFolder));
    for (const CObjectID& family : {fam, away, loose})
        EXPECT_EQ(doc.GetFamilyFolder(family), room);
    EXPECT_TRUE(doc.IsFamilyInFolder(away, office)) << "the old home stays a membership";
    EXPECT_FALSE(doc.IsFamilyInFolder(fam, office));
    // The exact list is compared. An empty old home must not be turned into a second entry beside
    // Room.
    EXPECT_EQ(doc.GetFamilyFolders(loose), CObjectIDList{room}) << "no home before: no membership added";
}

// The command needs two things at once, a family list and exactly one selected subject. Each
// refusal is followed by a look at the document, so a command that returned false but still
// changed something would be noticed.
TEST_F(DetailsPagesTest, SetResponsibleNeedsOneSubjectOfTheListedFamily)
{
    view->ShowSingle(fam);
    Select(itemsPage, {ann, bob});
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::SetResponsible)) << "two subjects";
    EXPECT_FALSE(doc.GetFamilyMember(fam, ann).Responsibility);
    EXPECT_FALSE(doc.GetFamilyMember(fam, bob).Responsibility);
    Select(itemsPage, {bob});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::SetResponsible));
    EXPECT_TRUE(doc.GetFamilyMember(fam, bob).Responsibility);
    // Ann was selected together with Bob in the refused attempt, so she must not have been marked
    // by either call.
    EXPECT_FALSE(doc.GetFamilyMember(fam, ann).Responsibility);
    view->ShowAll();
    Select(itemsPage, {ann});
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::SetResponsible)) << "outside a family list";
    EXPECT_FALSE(doc.GetFamilyMember(fam, ann).Responsibility);
}

// The column exists in every list mode and is hidden by a width of 0, so its index can be looked
// up once before any list is shown.
TEST_F(DetailsPagesTest, TheSortColumnShowsOnlyInAFamilyList)
{
    const int col = itemsPage->ColumnOf(QStringLiteral("\tsort-order"));
    ASSERT_GE(col, 0);
    struct Step {
        const char* name;
        std::function<void()> show;
        // Family lists and other lists alternate, so the width has to be restored after it was set
        // to 0 and not merely kept.
        bool shown;
    } steps[] = {
        {"all", [&] { view->ShowAll(); }, false},
        {"family", [&] { view->ShowSingle(fam); }, true},
        {"folder after family", [&] { view->ShowFolder(room); }, false},
        {"family again", [&] { view->ShowSingle(fam); }, true},
        {"without folder", [&] { view->ShowWithoutFolder(); }, false},
    };
    // Stays -1 until the first family list gives a width. The second family list is then compared
    // with that one, so the test needs no fixed number of pixels.
    int familyWidth = -1;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.show();
        const int width = itemsPage->Grid()->GetColumnWidth(col);
        if (step.shown) {
            EXPECT_GT(width, 0);
            if (familyWidth >= 0) {
                EXPECT_EQ(width, familyWidth) << "the width comes back";
            }
            familyWidth = width;
        } else {
            EXPECT_EQ(width, 0);
        }
    }
}

TEST_F(DetailsPagesTest, MatchEventsRefreshTheImageCellOfTheMatchedObject)
{
    view->ShowAll();
    // The image needs no picture file, because only its match is of interest. It is the first in
    // the job, and the match call below addresses it as number 1.
    const CObjectID image = doc.InsertImage(ImageTypeIndividual, CImageSource(), -1);
    const int col = familiesPage->ColumnOf(QStringLiteral("\timage"));
    ASSERT_GE(col, 0);
    // The row is looked up at each call, so the answer stays right even if an event moves the
    // rows.
    const auto cell = [&](const CObjectID& family) { return familiesPage->Grid()->GetItemImage(familiesPage->FindRow(family), col); };
    // The cell's value without images is taken as the baseline, so the test doesn't depend on a
    // particular picture index. The other family has no images either and must show the same value
    // throughout.
    const int noImages = cell(fam);
    // The one family's cell follows at once, also while the view is not shown.
    view->SetActive(false);
    doc.MatchImageToFamily(1, fam);
    EXPECT_NE(cell(fam), noImages) << "matched";
    EXPECT_EQ(cell(loose), noImages);
    // An image is matched by number but released by its key in the match table, which is read here
    // while the match still exists.
    doc.UnmatchImage(doc.GetMatchTableKey(image));
    EXPECT_EQ(cell(fam), noImages) << "the family the image left";
}

} // namespace
