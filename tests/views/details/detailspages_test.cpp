// The details data pages on a real job file: what each list mode lists, the folder cell's
// membership pictures, the new-entry row, what Delete does in each mode, and edits in the grid
// that reach the document and survive saving and reopening.
#include "views/details/detailschangecasedlg.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "views/details/detailspopulatedlg.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/fileexportopendlg.h"
#include "views/folderselectdlg.h"
#include <QTreeWidget>
#include "views/details/detailscommands.h"
#include "views/details/detailsdatafamiliespage.h"
#include "views/details/detailsdatafolderspage.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsdragdata.h"

#include "document/changefieldscase.h"
#include "document/populatefields.h"
#include "document/detailsexport.h"
#include <QComboBox>
#include <QFile>
#include <QTableWidget>
#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "views/controls/menulist.h"
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "views/customerdlg.h"
#include "views/details/detailscustomerctl.h"
#include "views/details/detailsoptions.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/programresources.h"
#include "platform/widgets/dialogunits.h"
#include "views/graphicdlg.h"
#include "views/programinterface.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "views/match/matchviewevents.h"
#include "core/events.h"
#include "core/programevents.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QAction>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMap>
#include <functional>
#include <vector>
#include <QSet>
#include <QRegularExpression>
#include <QTabBar>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

CDetailsField Named(const char* id, const char* name, int type = DFT_TEXT, int role = DSR_NONE)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.special = role;
    field.scope = 2;
    return field;
}

CDetailsValues Last(const char* last)
{
    CDetailsValues values;
    values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
    return values;
}

class DetailsPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zorImage::RegisterEngineClasses();
        previousProgramEvents = SetProgramEventSource(&programEvents);
        SetDetailsColumnLayoutProvider(nullptr);
        SetDetailsColumnLayoutStore(nullptr);
        SetDetailsColumnLayout(DetailsColumnLayout());
        path = PrepareJobFileFolder() + QStringLiteral("/Details.qwf");
        ASSERT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        CDetailsFields subjects;
        subjects.Add(Named("L", "Lastname", DFT_TEXT, DSR_LAST_NAME));
        subjects.Add(Named("N", "Count", DFT_INTEGER));
        doc.SetItemDetailFields(subjects);
        CDetailsFields familyFields;
        familyFields.Add(Named("C", "City"));
        doc.SetFamilyDetailFields(familyFields);
        school = doc.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
        room = doc.CreateFolder(school, QStringLiteral("Room"), CDetailsValues(), QString());
        desk = doc.CreateFolder(room, QStringLiteral("Desk"), CDetailsValues(), QString());
        office = doc.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
        ann = doc.CreateSubject(room, QString(), Last("Ann"), QStringLiteral("S1"));
        bob = doc.CreateSubject(office, QString(), Last("Bob"), QStringLiteral("S2"));
        doc.AddSubjectToFolder(bob, room);
        cy = doc.CreateSubject(office, QString(), Last("Cy"), QStringLiteral("S3"));
        doc.AddSubjectRelationship(cy, room, QString());
        dee = doc.CreateSubject(CObjectID(), QString(), Last("Dee"), QStringLiteral("S4"));
        fam = doc.CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
        doc.AddFamilyMember(fam, ann, QString());
        doc.AddFamilyMember(fam, bob, QString());
        loose = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Loose"), CDetailsValues(), QString());
        view = std::make_unique<CDetailsDataView>(DocumentPtr(&doc));
        ASSERT_TRUE(view->Create());
        view->SetActive(true);
        itemsPage = dynamic_cast<CDetailsDataItemsPage*>(view->Pages()[0]);
        familiesPage = dynamic_cast<CDetailsDataFamiliesPage*>(view->Pages()[1]);
        foldersPage = dynamic_cast<CDetailsDataFoldersPage*>(view->Pages()[2]);
        ASSERT_TRUE(itemsPage && familiesPage && foldersPage);
    }

    void TearDown() override
    {
        view.reset();
        if (doc.IsOpen())
            doc.CloseDocument();
        SetProgramEventSource(previousProgramEvents);
    }

    static QSet<CObjectID> Listed(CDetailsDataPage* page)
    {
        QSet<CObjectID> ids;
        for (int row = 1; row < page->Grid()->GetRowCount(); ++row)
            ids.insert(page->RowId(row));
        return ids;
    }

    static void Select(CDetailsDataPage* page, std::initializer_list<CObjectID> ids)
    {
        page->Grid()->SelectAll(false);
        for (const CObjectID& id : ids)
            page->Grid()->SelectRow(page->FindRow(id), true);
    }

    bool FamilyHas(const CObjectID& subject) const
    {
        const CFamilyMembers members = doc.GetFamilyMembers(fam);
        const auto it = members.Families().find(fam);
        return it != members.Families().end() && it->second.count(subject) != 0;
    }

    static QString VariantToTextOf(const VARIANT& value) { return VariantToText(value); }

    // Types text into a cell as the in-place editor would leave it.
    static void Type(CDetailsDataPage* page, int row, int col, const QString& text)
    {
        GridItem result;
        result.row = row;
        result.col = col;
        result.mask = GVIF_TEXT;
        result.strText = text;
        page->Grid()->OnEndInPlaceEdit(result);
    }

    EventSource programEvents;
    EventSource* previousProgramEvents = nullptr;
    QString path;
    CTheDocument doc{2};
    std::unique_ptr<CDetailsDataView> view;
    CDetailsDataItemsPage* itemsPage = nullptr;
    CDetailsDataFamiliesPage* familiesPage = nullptr;
    CDetailsDataFoldersPage* foldersPage = nullptr;
    CObjectID school, room, desk, office, ann, bob, cy, dee, fam, loose;
};

TEST_F(DetailsPagesTest, ListModesListTheirObjects)
{
    view->ShowAll();
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy, dee}));
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam, loose}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{school, room, desk, office}));

    view->ShowWithoutFolder();
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{dee}));
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{loose}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{school, office}));

    view->ShowFolder(room);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy})) << "home, member and related subjects";
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{desk})) << "the foldersPage below it, not the folder itself";
    view->ShowFolder(school);
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{room, desk})) << "at every depth";

    view->ShowSingle(fam);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob})) << "the members of the family";
    EXPECT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam}));
    EXPECT_EQ(Listed(foldersPage), (QSet<CObjectID>{room, desk})) << "the foldersPage page keeps what it lists";

    view->ShowNothing();
    for (CDetailsDataView::CPage* page : view->Pages()) {
        auto* p = static_cast<CDetailsDataPage*>(page);
        EXPECT_EQ(p->Grid()->GetRowCount(NewEntry::Included), 1) << "header only, no new-entry row";
        EXPECT_FALSE(p->Grid()->isEnabled());
    }
}

TEST_F(DetailsPagesTest, TheNewEntryRowFollowsTheListMode)
{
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
    const int col = itemsPage->ColumnOf(QStringLiteral("\tfolder"));
    ASSERT_GE(col, 1);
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

TEST_F(DetailsPagesTest, DeleteDoesWhatTheListModeMeans)
{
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
            MessageLog no({IDNO});
            itemsPage->Delete();
            EXPECT_EQ(no.Texts(), QStringList{QString::fromLatin1(c.question)});
            EXPECT_GE(itemsPage->FindRow(c.subject), 1) << "No changes nothing";
        }
        MessageLog yes({IDYES});
        itemsPage->Delete();
        EXPECT_TRUE(c.done());
        EXPECT_EQ(itemsPage->FindRow(c.subject), -1) << "the row is taken out";
        for (int row = 1; row < itemsPage->Grid()->GetRowCount(); ++row)
            EXPECT_EQ(itemsPage->Grid()->GetItemValue(row, 0).lVal, row) << "rows renumbered";
    }
}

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

    view->ShowSingle(loose);
    Select(familiesPage, {loose});
    {
        MessageLog none;
        familiesPage->Delete();
        EXPECT_TRUE(none.Texts().isEmpty()) << "a single family's row only leaves the grid";
    }
    EXPECT_TRUE(doc.FamilyExists(loose));
    EXPECT_EQ(familiesPage->FindRow(loose), -1);

    view->ShowAll();
    Select(familiesPage, {loose});
    {
        MessageLog yes({IDYES});
        familiesPage->Delete();
    }
    EXPECT_FALSE(doc.FamilyExists(loose));

    view->ShowFolder(school);
    Select(foldersPage, {desk});
    {
        MessageLog none;
        foldersPage->Delete();
        EXPECT_TRUE(none.Texts().isEmpty());
    }
    EXPECT_TRUE(doc.FolderExists(desk)) << "a folder list only takes the rows out";
    view->ShowAll();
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
    const int row = familiesPage->Grid()->GetRowCount();
    Type(familiesPage, row, nameCol, QStringLiteral("Joneses"));
    const CObjectID created = familiesPage->RowId(row);
    ASSERT_FALSE(created.IsEmpty());
    EXPECT_EQ(doc.GetFamilyName(created), QStringLiteral("Joneses"));
    EXPECT_EQ(doc.GetFamilyFolder(created), room) << "created in the listed folder";
    EXPECT_EQ(familiesPage->Grid()->GetRowCount(), row + 1);
    EXPECT_TRUE(familiesPage->RowId(familiesPage->Grid()->GetRowCount()).IsEmpty()) << "a fresh new-entry row follows";
    EXPECT_EQ(familiesPage->FindRow(created), row) << "one row, not a second one from the add event";

    view->ShowSingle(fam);
    const int lastCol = itemsPage->ColumnOf(QStringLiteral("L"));
    const int itemRow = itemsPage->Grid()->GetRowCount();
    Type(itemsPage, itemRow, lastCol, QStringLiteral("Eve"));
    const CObjectID eve = itemsPage->RowId(itemRow);
    ASSERT_FALSE(eve.IsEmpty());
    EXPECT_TRUE(FamilyHas(eve)) << "a subject typed into a family list joins the family";
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetails(eve).GetValue(CObjectID("L"))), QStringLiteral("Eve"));
    EXPECT_EQ(doc.GetSubjectHomeFolder(eve), room) << "in the folder last listed";

    view->ShowFolder(school);
    const int folderRow = foldersPage->Grid()->GetRowCount();
    Type(foldersPage, folderRow, foldersPage->ColumnOf(QStringLiteral("\tname")), QStringLiteral("Gym"));
    EXPECT_EQ(doc.GetFolderParent(foldersPage->RowId(folderRow)), school);
}

TEST_F(DetailsPagesTest, EditsReachTheDocumentAndSurviveReopening)
{
    view->ShowAll();
    const int lastCol = itemsPage->ColumnOf(QStringLiteral("L"));
    const int countCol = itemsPage->ColumnOf(QStringLiteral("N"));
    ASSERT_GE(lastCol, 1);
    ASSERT_GE(countCol, 1);
    Type(itemsPage, itemsPage->FindRow(ann), lastCol, QStringLiteral("Annabel"));
    Type(itemsPage, itemsPage->FindRow(ann), countCol, QStringLiteral("12"));
    Type(itemsPage, itemsPage->FindRow(bob), lastCol, QString());
    const int nameCol = familiesPage->ColumnOf(QStringLiteral("\tname"));
    const int tagsCol = familiesPage->ColumnOf(QStringLiteral("\ttags"));
    const int cityCol = familiesPage->ColumnOf(QStringLiteral("C"));
    Type(familiesPage, familiesPage->FindRow(fam), nameCol, QStringLiteral("Smythes"));
    Type(familiesPage, familiesPage->FindRow(fam), tagsCol, QStringLiteral("b;a;\"c;d\""));
    Type(familiesPage, familiesPage->FindRow(fam), cityCol, QStringLiteral("Leeds"));

    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(itemsPage->Grid()->GetRowCount(NewEntry::Included), 0) << "a closing job empties the pages";
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    const CDetailsValues annValues = doc.GetSubjectDetails(ann);
    EXPECT_EQ(VariantToTextOf(annValues.GetValue(CObjectID("L"))), QStringLiteral("Annabel"));
    const Variant count = annValues.GetValue(CObjectID("N"));
    EXPECT_EQ(count.vt, VT_I4) << "an integer field stores a number";
    EXPECT_EQ(count.lVal, 12);
    EXPECT_EQ(doc.GetSubjectDetails(bob).GetValue(CObjectID("L")).vt, VT_EMPTY) << "an empty text removes the value";
    EXPECT_EQ(doc.GetFamilyName(fam), QStringLiteral("Smythes"));
    EXPECT_EQ(doc.GetFamilyTags(fam), (TextSet{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c;d")}));
    EXPECT_EQ(VariantToTextOf(doc.GetFamilyDetails(fam).GetValue(CObjectID("C"))), QStringLiteral("Leeds"));

    view->ShowAll();
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), lastCol), QStringLiteral("Annabel"))
        << "the reopened job fills the pages again";
}

TEST_F(DetailsPagesTest, EventsFromElsewhereKeepTheRowsInStep)
{
    view->ShowFolder(room);
    const CObjectID newcomer = doc.CreateSubject(room, QString(), Last("New"), QString());
    EXPECT_GE(itemsPage->FindRow(newcomer), 1) << "a subject added to the listed folder gets a row";
    const CObjectID elsewhere = doc.CreateSubject(office, QString(), Last("Far"), QString());
    EXPECT_EQ(itemsPage->FindRow(elsewhere), -1);
    doc.AddSubjectToFolder(elsewhere, room);
    EXPECT_GE(itemsPage->FindRow(elsewhere), 1) << "a new member arrives through the membership event";
    doc.RemoveSubjectFromFolder(elsewhere, room);
    EXPECT_EQ(itemsPage->FindRow(elsewhere), -1);
    doc.SetFamilyName(fam, QStringLiteral("Renamed"));
    EXPECT_EQ(familiesPage->Grid()->GetItemText(familiesPage->FindRow(fam), familiesPage->ColumnOf(QStringLiteral("\tname"))),
              QStringLiteral("Renamed"));
    doc.DeleteFolder(room);
    EXPECT_EQ(itemsPage->GetListMode(), CDetailsDataPage::None) << "the listed folder went away";
}

TEST_F(DetailsPagesTest, DragDataOfEachPage)
{
    view->ShowFolder(room);
    Select(itemsPage, {ann, bob});
    DetailsDragData data = itemsPage->DragData();
    EXPECT_EQ(data.kind, int(OT_SUBJECT));
    EXPECT_EQ(data.sourceFolder, room);
    EXPECT_TRUE(data.single.IsEmpty());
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
    for (const CObjectID& subject : doc.GetSubjects())
        before.insert(subject, doc.GetSubjectKey(subject));
    itemsPage->UniqueKeys();
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        EXPECT_EQ(doc.GetSubjectKey(it.key()), it.value());
    EXPECT_EQ(doc.GetSubjectKey(ann), QStringLiteral("S1"));
}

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
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::Retouching));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, bob)));
}

TEST_F(DetailsPagesTest, SetHomeFolderKeepsTheOldHomeAsAMembership)
{
    view->ShowFolder(room);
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
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, cy}));

    // Outside a folder list the command is not the page's and changes nothing.
    view->ShowAll();
    Select(itemsPage, {dee});
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::SetHomeFolder));
    EXPECT_TRUE(doc.GetSubjectHomeFolder(dee).IsEmpty());

    // Families: one at home, one from another home, one without a home.
    const CObjectID away = doc.CreateFamily(CObjectID(), office, QStringLiteral("Away"), CDetailsValues(), QString());
    view->ShowFolder(room);
    doc.AddFamilyToFolder(away, room);
    doc.AddFamilyToFolder(loose, room);
    ASSERT_EQ(Listed(familiesPage), (QSet<CObjectID>{fam, away, loose}));
    Select(familiesPage, {fam, away, loose});
    EXPECT_FALSE(familiesPage->OnCmdMsg(DetailsCmd::SetHomeFolder)) << "only the shown page acts";
    EXPECT_EQ(doc.GetFamilyFolder(away), office);
    view->Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::SetHomeFolder));
    for (const CObjectID& family : {fam, away, loose})
        EXPECT_EQ(doc.GetFamilyFolder(family), room);
    EXPECT_TRUE(doc.IsFamilyInFolder(away, office)) << "the old home stays a membership";
    EXPECT_FALSE(doc.IsFamilyInFolder(fam, office));
    EXPECT_EQ(doc.GetFamilyFolders(loose), CObjectIDList{room}) << "no home before: no membership added";
}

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
    EXPECT_FALSE(doc.GetFamilyMember(fam, ann).Responsibility);
    view->ShowAll();
    Select(itemsPage, {ann});
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::SetResponsible)) << "outside a family list";
    EXPECT_FALSE(doc.GetFamilyMember(fam, ann).Responsibility);
}

TEST_F(DetailsPagesTest, TheSortColumnShowsOnlyInAFamilyList)
{
    const int col = itemsPage->ColumnOf(QStringLiteral("\tsort-order"));
    ASSERT_GE(col, 0);
    struct Step {
        const char* name;
        std::function<void()> show;
        bool shown;
    } steps[] = {
        {"all", [&] { view->ShowAll(); }, false},
        {"family", [&] { view->ShowSingle(fam); }, true},
        {"folder after family", [&] { view->ShowFolder(room); }, false},
        {"family again", [&] { view->ShowSingle(fam); }, true},
        {"without folder", [&] { view->ShowWithoutFolder(); }, false},
    };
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
    const CObjectID image = doc.InsertImage(ImageTypeIndividual, CImageSource(), -1);
    const int col = familiesPage->ColumnOf(QStringLiteral("\timage"));
    ASSERT_GE(col, 0);
    const auto cell = [&](const CObjectID& family) { return familiesPage->Grid()->GetItemImage(familiesPage->FindRow(family), col); };
    const int noImages = cell(fam);
    // The one family's cell follows at once, also while the view is not shown.
    view->SetActive(false);
    doc.MatchImageToFamily(1, fam);
    EXPECT_NE(cell(fam), noImages) << "matched";
    EXPECT_EQ(cell(loose), noImages);
    doc.UnmatchImage(doc.GetMatchTableKey(image));
    EXPECT_EQ(cell(fam), noImages) << "the family the image left";
}

// A picture file of its own for each number, imported linked as the image of that number.
CObjectID AddPicture(CTheDocument& doc, int n)
{
    const QString folder = testenv::NewFolder(QStringLiteral("details-pictures"));
    QImage image(40 + n, 30, QImage::Format_RGB32);
    image.fill(QColor::fromHsv((n * 47) % 360, 180, 120));
    const QString path = folder + QStringLiteral("/pic_%1.jpg").arg(n);
    EXPECT_TRUE(image.save(path, "JPG", 90));
    return ImportImageFile(doc, path, true);
}

TEST_F(DetailsPagesTest, DeleteWithImagesTakesEachObjectsImagesAlong)
{
    const CObjectID first = AddPicture(doc, 1), second = AddPicture(doc, 2), third = AddPicture(doc, 3);
    const CObjectID kept = AddPicture(doc, 4);
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToFamily(2, fam);
    doc.MatchImageToFolder(3, desk);
    doc.MatchImageToSubject(4, bob);
    view->ShowAll();
    struct Case {
        const char* name;
        CDetailsDataPage* page;
        CObjectID object;
        CObjectID image;
        const char* question;
        std::function<bool()> exists;
    } cases[] = {
        {"subject", itemsPage, ann, first, "Are you sure you want to delete these subjects?", [&] { return doc.SubjectExists(ann); }},
        {"family", familiesPage, fam, second, "Are you sure you want to delete these families?", [&] { return doc.FamilyExists(fam); }},
        {"folder", foldersPage, desk, third, "Are you sure you want to delete these folders?", [&] { return doc.FolderExists(desk); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.page, {c.object});
        QString asked;
        int answer = IDNO;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked = text;
            return answer;
        });
        ASSERT_TRUE(c.page->OnCmdMsg(DetailsCmd::DeleteWithImages));
        EXPECT_EQ(asked, QString::fromLatin1(c.question));
        EXPECT_TRUE(c.exists()) << "No keeps everything";
        EXPECT_TRUE(doc.ImageExists(c.image));
        answer = IDYES;
        const int rows = c.page->Grid()->GetRowCount();
        ASSERT_TRUE(c.page->OnCmdMsg(DetailsCmd::DeleteWithImages));
        EXPECT_FALSE(c.exists());
        EXPECT_FALSE(doc.ImageExists(c.image)) << "the object's image went with it";
        EXPECT_EQ(c.page->FindRow(c.object), -1);
        EXPECT_EQ(c.page->Grid()->GetRowCount(), rows - 1) << "its row went once";
    }
    EXPECT_TRUE(doc.ImageExists(kept)) << "another subject's image stays";
    EXPECT_EQ(doc.GetSubjectImages(bob), CObjectIDList{kept});
    // Nothing selected: the command is not the page's.
    itemsPage->Grid()->SelectAll(false);
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::DeleteWithImages));
}

// Create for unmatched images on each page: after the setup's OK, every unmatched image of the job
// gets an object of the page's kind, in the listed folder in a folder list and nowhere otherwise.
TEST_F(DetailsPagesTest, CreateForUnmatchedMakesAnObjectForEachUnmatchedImage)
{
    std::vector<CObjectID> pictures;
    for (int n = 1; n <= 3; ++n)
        pictures.push_back(AddPicture(doc, n));
    doc.MatchImageToSubject(1, ann);
    const auto matchOf = [&](int n) { return doc.GetMatchTableKey(pictures[size_t(n - 1)]); };
    const CObjectIDList subjectsBefore = doc.GetSubjects();
    view->ShowFolder(room);
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsForUnmatched, &action));
    EXPECT_TRUE(action.isEnabled());
    {
        ModalAnswer cancel(QString(), [](QDialog* dialog) { dialog->reject(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
        EXPECT_EQ(cancel.Answered(), 1);
    }
    EXPECT_EQ(doc.GetSubjects().size(), subjectsBefore.size()) << "a cancelled setup makes nothing";
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
        EXPECT_EQ(ok.Answered(), 1);
    }
    EXPECT_EQ(doc.GetSubjects().size(), subjectsBefore.size() + 2) << "images 2 and 3";
    EXPECT_EQ(doc.GetMatchSubject(matchOf(1)), ann) << "a matched image is left";
    for (int n : {2, 3}) {
        SCOPED_TRACE(n);
        const CObjectID made = doc.GetMatchSubject(matchOf(n));
        ASSERT_FALSE(made.IsEmpty());
        EXPECT_EQ(doc.GetSubjectHomeFolder(made), room) << "the listed folder";
        EXPECT_GE(itemsPage->FindRow(made), 0) << "the page reloaded";
    }

    // A family outside a folder list has no folder; new folders go under the listed folder.
    pictures.push_back(AddPicture(doc, 4));
    view->ShowAll();
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesForUnmatched));
    }
    const CObjectID family = doc.GetMatchFamily(matchOf(4));
    ASSERT_FALSE(family.IsEmpty());
    EXPECT_TRUE(doc.GetFamilyFolder(family).IsEmpty());
    EXPECT_GE(familiesPage->FindRow(family), 0);
    pictures.push_back(AddPicture(doc, 5));
    view->ShowFolder(school);
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersForUnmatched));
    }
    const CObjectID folder = doc.GetMatchFolder(matchOf(5));
    ASSERT_FALSE(folder.IsEmpty());
    EXPECT_EQ(doc.GetFolderParent(folder), school);
    EXPECT_GE(foldersPage->FindRow(folder), 0);
    EXPECT_EQ(doc.GetMatchFamily(matchOf(4)), family) << "the family's image stays with it";

    // One object chosen after a folder: the page's folder is still the current one.
    pictures.push_back(AddPicture(doc, 6));
    view->ShowFolder(room);
    view->ShowSingle(fam);
    ASSERT_EQ(itemsPage->GetCurrentFolder(), room);
    {
        ModalAnswer ok(QString(), [](QDialog* dialog) { dialog->accept(); });
        ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::SubjectsForUnmatched));
    }
    const CObjectID single = doc.GetMatchSubject(matchOf(6));
    ASSERT_FALSE(single.IsEmpty());
    EXPECT_EQ(doc.GetSubjectHomeFolder(single), room) << "the page's current folder in a single list";
}

// The change case dialog offers "[name]" to families and folders, lets OK through only for the
// name or a text field, and keeps the two scopes apart; OK stores the kind's options.
TEST_F(DetailsPagesTest, TheChangeCaseDialogStoresTheKindsChoice)
{
    SetChangeCaseOptions(OT_FAMILY, ChangeCaseOptions());
    CDetailsChangeCaseDlg families(DocumentPtr(&doc), OT_FAMILY, room, nullptr);
    EXPECT_EQ(families.windowTitle(), QStringLiteral("Change family field case"));
    ASSERT_EQ(families.FieldChooser()->Items().size(), 3u);
    EXPECT_EQ(families.FieldChooser()->SelectedText(), QStringLiteral("[undefined]"));
    EXPECT_FALSE(families.OkButton()->isEnabled());
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("Room"));
    families.FieldChooser()->SetIntValue(2);
    emit families.FieldChooser()->ItemChosen();
    EXPECT_EQ(families.TypeText()->text(), QStringLiteral("text"));
    EXPECT_TRUE(families.OkButton()->isEnabled());
    families.SelectedOnlyBox()->click();
    families.FolderOnlyBox()->click();
    EXPECT_FALSE(families.SelectedOnlyBox()->isChecked()) << "the scopes exclude each other";
    families.CaseButton(1)->setChecked(true);
    // Select: the folder tree with "[none]", the preselected folder, and its choice shown.
    families.SelectedOnlyBox()->click();
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* select = dynamic_cast<CFolderSelectDlg*>(dialog);
            ASSERT_TRUE(select);
            QTreeWidget* tree = select->Tree();
            EXPECT_EQ(tree->topLevelItemCount(), 3) << "[none], Office, School";
            ASSERT_TRUE(tree->currentItem());
            EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Room"));
            EXPECT_EQ(tree->currentItem()->parent()->text(0), QStringLiteral("School"));
            QTreeWidgetItem* deskItem = tree->currentItem()->child(0);
            ASSERT_TRUE(deskItem);
            tree->setCurrentItem(deskItem);
            EXPECT_TRUE(select->OkButton()->isEnabled());
            select->accept();
        });
        families.SelectButton()->click();
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(families.FolderId(), desk);
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("Desk"));
    EXPECT_TRUE(families.FolderOnlyBox()->isChecked());
    EXPECT_FALSE(families.SelectedOnlyBox()->isChecked());
    families.accept();
    const ChangeCaseOptions stored = GetChangeCaseOptions(OT_FAMILY);
    EXPECT_EQ(stored.field, QStringLiteral("CITY"));
    EXPECT_EQ(stored.caseMode, 1);
    EXPECT_TRUE(stored.folderOnly);
    EXPECT_FALSE(stored.selectedOnly);

    // Subjects have no "[name]"; a field that is not text keeps OK off.
    CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
    EXPECT_EQ(subjects.FieldChooser()->Items().size(), 3u);
    EXPECT_EQ(subjects.FolderText()->text(), QStringLiteral("[none]"));
    subjects.FieldChooser()->SetIntValue(2);
    emit subjects.FieldChooser()->ItemChosen();
    EXPECT_EQ(subjects.TypeText()->text(), QStringLiteral("integer no."));
    EXPECT_FALSE(subjects.OkButton()->isEnabled());
    EXPECT_EQ(ChangeCaseSectionName(OT_FOLDER), QStringLiteral("Details Change Case Folders"));
}

// The details-from-images setup of each kind: its caption and the text of 3350; a stored field that
// is gone leaves OK off while its box is ticked; which face boxes can be used (the others still show
// and store their ticks); clearing 3349 disables 3350 to 3352 and keeps their ticks.
TEST_F(DetailsPagesTest, TheFromImagesSetupDialogFollowsItsKind)
{
    CDetailsFields folderFields;
    folderFields.Add(Named("R", "Room no"));
    doc.SetFolderDetailFields(folderFields);
    struct Case {
        const char* name;
        int kind;
        const char* caption;
        const char* existing;
        bool associate, nameFromSubjects;
        const char* field;
    } cases[] = {
        {"subjects", OT_SUBJECT, "Create subjects for unmatched images", "also match with existing subjects", false, false, "LASTNAME"},
        {"families", OT_FAMILY, "Create families for unmatched images", "also match with existing families", true, true, "CITY"},
        {"folders", OT_FOLDER, "Create folders for unmatched images", "also match with existing folders", true, false, "ROOM NO"},
    };
    using Dlg = CDetailsFromImagesSetupDlg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DetailsFromImagesSettings stored;
        stored.useImageTag = true;
        stored.imageTagField = QStringLiteral("GONE");
        stored.matchFaces = stored.matchFacesExisting = stored.associateItems = stored.nameFromAssociated = true;
        SetDetailsFromImagesSettings(c.kind, stored);
        Dlg dlg(DocumentPtr(&doc), c.kind, nullptr);
        EXPECT_EQ(dlg.windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(dlg.FaceBox(Dlg::MatchExisting)->text(), QString::fromLatin1(c.existing));
        EXPECT_TRUE(dlg.UseBox(Dlg::UseTag)->isChecked());
        EXPECT_EQ(dlg.FieldChooser(Dlg::UseTag)->SelectedText(), QStringLiteral("[undefined]")) << "the field is gone";
        EXPECT_FALSE(dlg.OkButton()->isEnabled());
        EXPECT_TRUE(dlg.FaceBox(Dlg::MatchExisting)->isEnabled());
        EXPECT_EQ(dlg.FaceBox(Dlg::AssociateSubjects)->isEnabled(), c.associate);
        EXPECT_EQ(dlg.FaceBox(Dlg::NameFromSubjects)->isEnabled(), c.nameFromSubjects);
        for (int face = 0; face < 4; ++face)
            EXPECT_TRUE(dlg.FaceBox(face)->isChecked()) << "shown as stored, face box " << face;
        dlg.FaceBox(Dlg::MatchFaces)->click();
        for (int face = Dlg::MatchExisting; face <= Dlg::NameFromSubjects; ++face) {
            EXPECT_FALSE(dlg.FaceBox(face)->isEnabled()) << face;
            EXPECT_TRUE(dlg.FaceBox(face)->isChecked()) << "the tick stays, face box " << face;
        }
        dlg.FieldChooser(Dlg::UseTag)->SetIntValue(1);
        emit dlg.FieldChooser(Dlg::UseTag)->ItemChosen();
        EXPECT_TRUE(dlg.OkButton()->isEnabled());
        dlg.accept();
        const DetailsFromImagesSettings back = GetDetailsFromImagesSettings(c.kind);
        EXPECT_EQ(back.imageTagField, QString::fromLatin1(c.field));
        EXPECT_FALSE(back.matchFaces);
        EXPECT_TRUE(back.matchFacesExisting && back.associateItems && back.nameFromAssociated)
            << "disabled boxes are stored as shown";
    }
}

// The change case options of the three kinds are written at exit and read at the next start, each
// to its own section: the upper-cased field is preselected again, a "Type" above 2 reads 0, and a
// dialog with no case ticked stores -1, which changes no text.
TEST_F(DetailsPagesTest, TheChangeCaseOptionsSurviveARestart)
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER})
        SetChangeCaseOptions(kind, ChangeCaseOptions());
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        subjects.FieldChooser()->SetIntValue(1);
        emit subjects.FieldChooser()->ItemChosen();
        subjects.CaseButton(2)->setChecked(true);
        subjects.SelectedOnlyBox()->click();
        subjects.accept();
    }
    ChangeCaseOptions families;
    families.field = QStringLiteral("{name}");
    families.caseMode = 1;
    families.folderOnly = true;
    SetChangeCaseOptions(OT_FAMILY, families);
    ChangeCaseOptions folders;
    folders.field = QStringLiteral("ROOMNO");
    folders.caseMode = 2;
    SetChangeCaseOptions(OT_FOLDER, folders);
    SaveChangeCaseOptions();
    struct Stored {
        const char* section;
        const char* field;
        UINT type, folderOnly, selectedOnly;
    } stored[] = {
        {"Details Change Case", "LASTNAME", 2, 0, 1},
        {"Details Change Case Families", "{name}", 1, 1, 0},
        {"Details Change Case Folders", "ROOMNO", 2, 0, 0},
    };
    for (const Stored& c : stored) {
        SCOPED_TRACE(c.section);
        const QString section = QString::fromLatin1(c.section);
        EXPECT_EQ(GetProfileString(section, QStringLiteral("Field")), QString::fromLatin1(c.field));
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("Type"), 9), c.type);
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("FolderOnly"), 9), c.folderOnly);
        EXPECT_EQ(GetProfileInt(section, QStringLiteral("SelectedOnly"), 9), c.selectedOnly);
    }
    // A later program wrote a case this one does not know.
    WriteProfileInt(QStringLiteral("Details Change Case Folders"), QStringLiteral("Type"), 3);

    // The restart: the records in memory go, the start-up reads them back.
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER})
        SetChangeCaseOptions(kind, ChangeCaseOptions());
    LoadChangeCaseOptions();
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).field, QStringLiteral("LASTNAME"));
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, 2);
    EXPECT_TRUE(GetChangeCaseOptions(OT_SUBJECT).selectedOnly);
    EXPECT_EQ(GetChangeCaseOptions(OT_FAMILY).field, QStringLiteral("{name}"));
    EXPECT_EQ(GetChangeCaseOptions(OT_FAMILY).caseMode, 1);
    EXPECT_TRUE(GetChangeCaseOptions(OT_FAMILY).folderOnly);
    EXPECT_EQ(GetChangeCaseOptions(OT_FOLDER).caseMode, 0) << "a Type above 2 reads 0";
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        EXPECT_EQ(subjects.FieldChooser()->SelectedText(), QStringLiteral("Lastname")) << "found without regard to case";
        EXPECT_TRUE(subjects.CaseButton(2)->isChecked());
        EXPECT_TRUE(subjects.SelectedOnlyBox()->isChecked());
        EXPECT_TRUE(subjects.OkButton()->isEnabled());
        CDetailsChangeCaseDlg familyBox(DocumentPtr(&doc), OT_FAMILY, CObjectID(), nullptr);
        EXPECT_EQ(familyBox.FieldChooser()->SelectedText(), QStringLiteral("[name]"));
        EXPECT_TRUE(familyBox.CaseButton(1)->isChecked());
    }

    // No case ticked: the radio group reads -1; such a mode changes no text, and it is read back as 0.
    ChangeCaseOptions none = GetChangeCaseOptions(OT_SUBJECT);
    none.caseMode = -1;
    SetChangeCaseOptions(OT_SUBJECT, none);
    {
        CDetailsChangeCaseDlg subjects(DocumentPtr(&doc), OT_SUBJECT, CObjectID(), nullptr);
        for (int mode = 0; mode < 3; ++mode)
            EXPECT_FALSE(subjects.CaseButton(mode)->isChecked()) << mode;
        subjects.accept();
    }
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, -1);
    const QHash<CObjectID, Variant> same =
        ConvertFieldsCase(GetChangeCaseOptions(OT_SUBJECT), {ann}, {{ann, Variant(QStringLiteral("mIxEd"))}});
    EXPECT_EQ(VariantToText(same.value(ann)), QStringLiteral("mIxEd"));
    SaveChangeCaseOptions();
    LoadChangeCaseOptions();
    EXPECT_EQ(GetChangeCaseOptions(OT_SUBJECT).caseMode, 0);
}

// Change field case from each page: the dialog's choice over the selection, the dialog's folder
// or every object; only changed texts are written, with full case mapping and name case.
TEST_F(DetailsPagesTest, ChangeCaseRewritesTheChosenFieldOfTheObjectsInScope)
{
    doc.SetSubjectDetail(ann, CObjectID("L"), Variant(QStringLiteral("straße")));
    doc.SetSubjectDetail(bob, CObjectID("L"), Variant(QStringLiteral("MCDONALD")));
    doc.SetSubjectDetail(cy, CObjectID("L"), Variant(QStringLiteral("o'NEIL")));
    doc.SetSubjectDetail(dee, CObjectID("L"), Variant());
    doc.SetFamilyName(fam, QStringLiteral("smith family"));
    view->ShowAll();
    struct Counter : EventSink {
        int begins = 0, ends = 0;
        void OnEvent(EventSource*, Event* event) override
        {
            begins += dynamic_cast<ItemMultipleBeginEvent*>(event) != nullptr;
            ends += dynamic_cast<ItemMultipleEndEvent*>(event) != nullptr;
        }
    } sink;
    doc.Advise(&sink);
    const auto choose = [](int value, int mode, bool selectedOnly, bool folderOnly) {
        return [=](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsChangeCaseDlg*>(dialog);
            ASSERT_TRUE(dlg);
            dlg->FieldChooser()->SetIntValue(value);
            emit dlg->FieldChooser()->ItemChosen();
            dlg->CaseButton(mode)->setChecked(true);
            dlg->SelectedOnlyBox()->setChecked(selectedOnly);
            dlg->FolderOnlyBox()->setChecked(folderOnly);
            dlg->accept();
        };
    };
    const auto last = [&](const CObjectID& subject) { return VariantToText(doc.GetSubjectDetail(subject, CObjectID("L"))); };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsChangeCase, &action));
    EXPECT_TRUE(action.isEnabled());
    Select(itemsPage, {ann});
    {
        ModalAnswer answer(QString(), choose(1, 0, true, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsChangeCase));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(last(ann), QStringLiteral("STRASSE")) << "full case mapping lengthens the text";
    EXPECT_EQ(last(bob), QStringLiteral("MCDONALD")) << "only the selection";
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.ends, 1);
    {
        ModalAnswer answer(QString(), choose(1, 2, false, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsChangeCase));
    }
    struct Case {
        const char* name;
        CObjectID subject;
        const char* expected;
    } cases[] = {
        {"lengthened", ann, "Strasse"}, {"mc", bob, "McDonald"}, {"apostrophe", cy, "O'Neil"}, {"empty", dee, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(last(c.subject), QString::fromUtf8(c.expected));
    }
    EXPECT_EQ(doc.GetSubjectDetail(dee, CObjectID("L")).vt, VT_EMPTY) << "an empty value is not written";
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(bob), itemsPage->ColumnOf(QStringLiteral("L"))),
              QStringLiteral("McDonald"))
        << "the rows follow";

    // A family's own name in name case.
    {
        ModalAnswer answer(QString(), choose(1, 2, false, false));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesChangeCase));
    }
    EXPECT_EQ(doc.GetFamilyName(fam), QStringLiteral("Smith Family"));
    EXPECT_TRUE(doc.GetFamilyDisplayName(fam).startsWith(QStringLiteral("Smith Family"))) << "the cached display name went";
    // Folders: the child folders of the dialog's folder, one level down.
    view->ShowFolder(school);
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsChangeCaseDlg*>(dialog);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->FolderId(), school) << "the listed folder";
            choose(1, 0, false, true)(dialog);
        });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersChangeCase));
    }
    EXPECT_EQ(doc.GetFolderName(room), QStringLiteral("ROOM"));
    EXPECT_EQ(doc.GetFolderName(desk), QStringLiteral("Desk")) << "one level only";
    EXPECT_EQ(doc.GetFolderName(school), QStringLiteral("School"));
    doc.Unadvise(&sink);
}

// The populate dialog: its field list per kind, the enabling rules by field type and choice, the
// length limits from the field and the number of objects, and the scopes kept apart.
TEST_F(DetailsPagesTest, ThePopulateDialogOffersOnlyWhatTheFieldCanHold)
{
    CDetailsFields subjects = doc.GetItemDetailFields();
    subjects.Add(Named("D", "Born", DFT_DATE));
    doc.SetItemDetailFields(subjects);
    PopulateFieldOptions stored;
    stored.field = QStringLiteral("GONE");
    SetPopulateFieldOptions(OT_SUBJECT, stored);
    for (int i = 0; i < 96; ++i)
        doc.CreateSubject(CObjectID(), QString(), Last("X"), QStringLiteral("K%1").arg(i));
    CDetailsPopulateDlg dlg(DocumentPtr(&doc), OT_SUBJECT, room, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Populate subject field"));
    QStringList entries;
    for (const auto& item : dlg.FieldChooser()->Items())
        entries << item.label;
    EXPECT_EQ(entries, (QStringList{"[undefined]", "[label]", "[comment]", "Lastname", "Count", "Born"}));
    EXPECT_EQ(dlg.FieldChooser()->SelectedText(), QStringLiteral("[undefined]")) << "a stored field that is gone";
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.FolderText()->text(), QStringLiteral("Room"));
    const auto choose = [&](int value) {
        dlg.FieldChooser()->SetIntValue(value);
        emit dlg.FieldChooser()->ItemChosen();
    };
    // Date: nothing but the fixed text button can be chosen, and OK stays off.
    choose(5);
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("date"));
    dlg.TypeButton(0)->click();
    EXPECT_FALSE(dlg.TypeButton(0)->isEnabled());
    EXPECT_FALSE(dlg.TypeButton(1)->isEnabled());
    EXPECT_TRUE(dlg.TypeButton(2)->isEnabled());
    EXPECT_FALSE(dlg.StartEdit()->isEnabled());
    EXPECT_FALSE(dlg.OverwriteBox()->isEnabled());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    // Integer: random values are numbers only, a fixed text cannot be confirmed, the length is at most 9.
    choose(4);
    EXPECT_EQ(dlg.TypeText()->text(), QStringLiteral("integer no."));
    dlg.RandomButton(0)->setChecked(true);
    dlg.TypeButton(1)->click();
    EXPECT_TRUE(dlg.RandomButton(2)->isChecked());
    EXPECT_FALSE(dlg.RandomButton(0)->isEnabled());
    EXPECT_TRUE(dlg.RandomButton(2)->isEnabled());
    EXPECT_FALSE(dlg.MixedCaseBox()->isEnabled());
    EXPECT_TRUE(dlg.LengthEdit()->isEnabled());
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_EQ(dlg.MaximumLength(), 9);
    dlg.TypeButton(2)->click();
    EXPECT_TRUE(dlg.FixedEdit()->isEnabled());
    EXPECT_FALSE(dlg.OkButton()->isEnabled());
    dlg.TypeButton(0)->click();
    EXPECT_TRUE(dlg.StartEdit()->isEnabled());
    EXPECT_FALSE(dlg.LeadingZerosBox()->isEnabled()) << "zeros pad texts only";
    EXPECT_FALSE(dlg.LengthEdit()->isEnabled());
    // Text: 100 subjects with letters and numbers in mixed case need at least 3 characters.
    choose(3);
    EXPECT_EQ(dlg.MaximumLength(), 32);
    dlg.TypeButton(1)->click();
    dlg.RandomButton(0)->click();
    dlg.MixedCaseBox()->setChecked(true);
    EXPECT_TRUE(dlg.MixedCaseBox()->isEnabled());
    EXPECT_EQ(dlg.MinimumLength(), 3);
    dlg.RandomButton(2)->click();
    EXPECT_FALSE(dlg.MixedCaseBox()->isEnabled());
    dlg.RandomButton(0)->click();
    dlg.LengthEdit()->setText(QStringLiteral("2"));
    {
        MessageLog log;
        dlg.accept();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Please enter an integer between 3 and 32.")});
    }
    EXPECT_EQ(dlg.result(), 0) << "the dialog stays open";
    EXPECT_EQ(GetPopulateFieldOptions(OT_SUBJECT).field, QStringLiteral("GONE"));
    dlg.FolderOnlyBox()->setChecked(false);
    dlg.SelectedOnlyBox()->click();
    dlg.FolderOnlyBox()->click();
    EXPECT_FALSE(dlg.SelectedOnlyBox()->isChecked()) << "the scopes exclude each other";
    dlg.SelectedOnlyBox()->click();
    EXPECT_FALSE(dlg.FolderOnlyBox()->isChecked());
    dlg.LengthEdit()->setText(QStringLiteral("3"));
    dlg.PrefixEdit()->setText(QStringLiteral("P"));
    dlg.accept();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    const PopulateFieldOptions chosen = GetPopulateFieldOptions(OT_SUBJECT);
    EXPECT_EQ(chosen.field, QStringLiteral("LASTNAME"));
    EXPECT_EQ(chosen.type, 1);
    EXPECT_EQ(chosen.random, 0);
    EXPECT_TRUE(chosen.mixedCase);
    EXPECT_EQ(chosen.length, 3);
    EXPECT_EQ(chosen.prefix, QStringLiteral("P"));
    EXPECT_TRUE(chosen.selectedOnly);
    EXPECT_FALSE(chosen.folderOnly);

    // 50 families, letters only in one case: at least 4 characters.
    for (int i = 0; i < 48; ++i)
        doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("F%1").arg(i), CDetailsValues(), QString());
    SetPopulateFieldOptions(OT_FAMILY, PopulateFieldOptions());
    CDetailsPopulateDlg families(DocumentPtr(&doc), OT_FAMILY, CObjectID(), nullptr);
    EXPECT_EQ(families.windowTitle(), QStringLiteral("Populate family field"));
    EXPECT_EQ(families.FieldChooser()->Items().size(), 3u) << "[undefined], [comment], City";
    EXPECT_EQ(families.FolderText()->text(), QStringLiteral("[none]"));
    families.FieldChooser()->SetIntValue(2);
    emit families.FieldChooser()->ItemChosen();
    families.TypeButton(1)->click();
    families.RandomButton(1)->click();
    EXPECT_EQ(families.MinimumLength(), 4);
    // The length is checked also while its edit is disabled: a fixed text with 40 stays open.
    families.TypeButton(2)->click();
    families.LengthEdit()->setText(QStringLiteral("40"));
    EXPECT_FALSE(families.LengthEdit()->isEnabled());
    {
        MessageLog log;
        families.accept();
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Please enter an integer between 1 and 32.")});
    }
    EXPECT_EQ(families.result(), 0) << "the dialog stays open";
    families.LengthEdit()->setText(QStringLiteral("32"));
    {
        MessageLog log;
        families.accept();
        EXPECT_TRUE(log.Texts().isEmpty());
    }
    EXPECT_EQ(families.result(), int(QDialog::Accepted));
    EXPECT_EQ(GetPopulateFieldOptions(OT_FAMILY).field, QStringLiteral("CITY"));
    EXPECT_EQ(GetPopulateFieldOptions(OT_FAMILY).type, 2);
    CDetailsPopulateDlg folders(DocumentPtr(&doc), OT_FOLDER, CObjectID(), nullptr);
    EXPECT_EQ(folders.FieldChooser()->Items()[1].label, QStringLiteral("[tag]"));
    EXPECT_EQ(PopulateSectionName(OT_FOLDER), QStringLiteral("Details Populate Folders"));
    EXPECT_EQ(PopulateSectionName(OT_FAMILY), QStringLiteral("Details Populate Families"));
}

// Populate field from each page's command: the dialog's choice over the selection in the page's
// order, the dialog's folder or every object; only changed values are written, between the
// kind's begin and end events, and they survive saving and reopening.
TEST_F(DetailsPagesTest, PopulateFillsTheChosenFieldOfTheObjectsInScope)
{
    view->ShowAll();
    struct Counter : EventSink {
        int begins = 0, ends = 0;
        void OnEvent(EventSource*, Event* event) override
        {
            begins += dynamic_cast<ItemMultipleBeginEvent*>(event) != nullptr ||
                      dynamic_cast<FamilyMultipleBeginEvent*>(event) != nullptr ||
                      dynamic_cast<FolderMultipleBeginEvent*>(event) != nullptr;
            ends += dynamic_cast<ItemMultipleEndEvent*>(event) != nullptr ||
                    dynamic_cast<FamilyMultipleEndEvent*>(event) != nullptr ||
                    dynamic_cast<FolderMultipleEndEvent*>(event) != nullptr;
        }
    } sink;
    doc.Advise(&sink);
    // Sets the dialog's controls; the field by its place in the list.
    const auto fill = [](int field, std::function<void(CDetailsPopulateDlg*)> more) {
        return [=](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsPopulateDlg*>(dialog);
            ASSERT_TRUE(dlg);
            dlg->FieldChooser()->SetIntValue(field);
            emit dlg->FieldChooser()->ItemChosen();
            dlg->SelectedOnlyBox()->setChecked(false);
            dlg->FolderOnlyBox()->setChecked(false);
            dlg->OverwriteBox()->setChecked(false);
            more(dlg);
            dlg->accept();
        };
    };
    const auto count = [&](const CObjectID& subject) { return VariantToText(doc.GetSubjectDetail(subject, CObjectID("N"))); };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsPopulate, &action));
    EXPECT_TRUE(action.isEnabled());
    // Sequential numbers into the integer field, the selection only, in the page's order.
    doc.SetSubjectDetail(bob, CObjectID("N"), Variant(LONG(11)));
    itemsPage->Grid()->SortByColumn(itemsPage->ColumnOf(QStringLiteral("L")), false);
    Select(itemsPage, {ann, cy, dee});
    {
        ModalAnswer answer(QString(), fill(4, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(0)->click();
            dlg->StartEdit()->setText(QStringLiteral("10"));
            dlg->SelectedOnlyBox()->setChecked(true);
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsPopulate));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(count(dee), QStringLiteral("10")) << "Dee sorts first, descending";
    EXPECT_EQ(count(cy), QStringLiteral("11"));
    EXPECT_EQ(count(ann), QStringLiteral("12"));
    EXPECT_EQ(count(bob), QStringLiteral("11")) << "not selected: outside the run, not counted as used";
    EXPECT_EQ(doc.GetSubjectDetail(ann, CObjectID("N")).vt, VT_I4);
    EXPECT_EQ(sink.begins, 1);
    EXPECT_EQ(sink.ends, 1);
    // A fixed text with a field reference into every subject's label.
    {
        ModalAnswer answer(QString(), fill(1, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(2)->click();
            dlg->FixedEdit()->setText(QStringLiteral("@<Lastname>-pupil"));
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsPopulate));
    }
    EXPECT_EQ(doc.GetSubjectName(ann), QStringLiteral("Ann-pupil"));
    EXPECT_EQ(doc.GetSubjectName(dee), QStringLiteral("Dee-pupil"));
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(bob), itemsPage->ColumnOf(QStringLiteral("N"))),
              QStringLiteral("11"));
    // A family's comment in the default pre-order set; existing values are kept unless overwritten.
    doc.SetPreOrderComment(CTypedObjectID(OT_FAMILY, loose), QStringLiteral("keep"), CObjectID());
    {
        ModalAnswer answer(QString(), fill(1, [](CDetailsPopulateDlg* dlg) {
            dlg->TypeButton(0)->click();
            dlg->StartEdit()->setText(QStringLiteral("1"));
            dlg->LeadingZerosBox()->setChecked(true);
            dlg->LengthEdit()->setText(QStringLiteral("3"));
            dlg->PrefixEdit()->setText(QStringLiteral("F-"));
        }));
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesPopulate));
    }
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, fam), CObjectID()), QStringLiteral("F-001"));
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, loose), CObjectID()), QStringLiteral("keep"));
    // Folders: the child folders of the dialog's folder get one random tag each.
    doc.SetFolderTags(room, TextSet{QStringLiteral("a"), QStringLiteral("b")});
    view->ShowFolder(school);
    {
        ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* dlg = dynamic_cast<CDetailsPopulateDlg*>(dialog);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->FolderId(), school) << "the listed folder";
            fill(1, [](CDetailsPopulateDlg* d) {
                d->TypeButton(1)->click();
                d->RandomButton(2)->click();
                d->LengthEdit()->setText(QStringLiteral("5"));
                d->PrefixEdit()->setText(QStringLiteral("T"));
                d->OverwriteBox()->setChecked(true);
                d->FolderOnlyBox()->setChecked(true);
            })(dialog);
        });
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersPopulate));
    }
    const TextSet tags = doc.GetFolderTags(room);
    ASSERT_EQ(tags.size(), 1u) << "all tags replaced by the one value";
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^T[1-9][0-9]{4}$")).match(*tags.begin()).hasMatch())
        << tags.begin()->toStdString();
    EXPECT_TRUE(doc.GetFolderTags(desk).empty()) << "one level only";
    EXPECT_TRUE(doc.GetFolderTags(school).empty());
    EXPECT_EQ(sink.begins, 4);
    EXPECT_EQ(sink.ends, 4);
    doc.Unadvise(&sink);
    const QString tag = *tags.begin();
    view.reset();
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(VariantToText(doc.GetSubjectDetail(dee, CObjectID("N"))), QStringLiteral("10"));
    EXPECT_EQ(doc.GetSubjectName(cy), QStringLiteral("Cy-pupil"));
    EXPECT_EQ(doc.GetPreOrderComment(CTypedObjectID(OT_FAMILY, fam), CObjectID()), QStringLiteral("F-001"));
    EXPECT_EQ(doc.GetFolderTags(room), TextSet{tag});
}

// The move buttons of the export setup and of the columns dialog show the program's own arrows
// (icons 103 and 102, PNG resources "ArrowUp" and "ArrowDown"); the length column of a fixed file
// is 25 quarters of the horizontal dialog base unit wide.
TEST_F(DetailsPagesTest, TheMoveButtonsShowTheProgramsArrows)
{
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const struct {
        const char* name;
        QImage up, down;
    } resources[] = {
        {"icons 103 and 102", picture(LoadIconResource(103)), picture(LoadIconResource(102))},
        {"ArrowUp and ArrowDown", picture(QIcon(LoadPngResource(QStringLiteral("ArrowUp")))),
         picture(QIcon(LoadPngResource(QStringLiteral("ArrowDown"))))},
    };
    for (const auto& r : resources) {
        SCOPED_TRACE(r.name);
        ASSERT_FALSE(r.up.isNull());
        ASSERT_FALSE(r.down.isNull());
        EXPECT_NE(r.up, r.down);
    }
    DetailsExportOptions fixed;
    fixed.fileType = 0;
    fixed.columns = {{QStringLiteral("{key}"), QString(), 4}};
    SetDetailsExportOptions(OT_SUBJECT, fixed);
    CDetailsExportSetupDlg setup(DocumentPtr(&doc), OT_SUBJECT, nullptr);
    EXPECT_EQ(picture(setup.UpButton()->icon()), resources[0].up);
    EXPECT_EQ(picture(setup.DownButton()->icon()), resources[0].down);
    EXPECT_EQ(setup.Grid()->columnWidth(1), int(25 * 0.25 * GetDialogBaseUnits().width));
    DetailsDataColumnsDlg columns(nullptr);
    EXPECT_EQ(picture(columns.UpButton()->icon()), resources[1].up);
    EXPECT_EQ(picture(columns.DownButton()->icon()), resources[1].down);
}

// The export setup: stored columns come back by field name or token, a gone field as
// "[nothing]" kept as a filler of its length; the controls follow the file type and the rows.
TEST_F(DetailsPagesTest, TheExportSetupDialogEditsTheKindsColumns)
{
    DetailsExportOptions stored;
    stored.fileType = 1;
    stored.path = QStringLiteral("/kept/");
    stored.sortField = QStringLiteral("kept");
    stored.columns = {{QString(), QStringLiteral("lastname"), 0}, {QStringLiteral("{KEY}"), QString(), 4},
                      {QString(), QStringLiteral("Gone"), 7}};
    SetDetailsExportOptions(OT_SUBJECT, stored);
    SetUtf8TextFiles(false);
    CDetailsExportSetupDlg dlg(DocumentPtr(&doc), OT_SUBJECT, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Setup details for text file export"));
    ASSERT_EQ(dlg.Grid()->rowCount(), 3);
    EXPECT_EQ(dlg.FieldChoice(0)->currentText(), QStringLiteral("Lastname"));
    EXPECT_EQ(dlg.FieldChoice(1)->currentText(), QStringLiteral("[key]"));
    EXPECT_EQ(dlg.FieldChoice(2)->currentText(), QStringLiteral("[nothing]")) << "the field is gone";
    EXPECT_EQ(dlg.FieldChoice(0)->count(), 1 + 2 + int(DetailsExportSpecials().size()));
    EXPECT_TRUE(dlg.Grid()->isColumnHidden(1)) << "no lengths for a delimited file";
    EXPECT_TRUE(dlg.DelimiterEdit()->isEnabled());
    dlg.TabButton()->setChecked(true);
    EXPECT_FALSE(dlg.DelimiterEdit()->isEnabled());
    dlg.FileTypeButton(0)->setChecked(true);
    EXPECT_FALSE(dlg.TabButton()->isEnabled());
    EXPECT_FALSE(dlg.Grid()->isColumnHidden(1));
    dlg.FileTypeButton(1)->setChecked(true);
    dlg.DelimiterButton()->setChecked(true);
    // Rows: none current disables all three; the first cannot move up, the last not down.
    EXPECT_FALSE(dlg.RemoveButton()->isEnabled());
    dlg.Grid()->setCurrentCell(0, 0);
    EXPECT_TRUE(dlg.RemoveButton()->isEnabled());
    EXPECT_FALSE(dlg.UpButton()->isEnabled());
    EXPECT_TRUE(dlg.DownButton()->isEnabled());
    dlg.DownButton()->click();
    EXPECT_EQ(dlg.Grid()->currentRow(), 1);
    EXPECT_EQ(dlg.FieldChoice(0)->currentText(), QStringLiteral("[key]"));
    EXPECT_EQ(dlg.FieldChoice(1)->currentText(), QStringLiteral("Lastname"));
    EXPECT_EQ(dlg.Grid()->item(0, 1)->text(), QStringLiteral("4")) << "the length moves with its field";
    dlg.NewButton()->click();
    ASSERT_EQ(dlg.Grid()->rowCount(), 4);
    EXPECT_EQ(dlg.Grid()->currentRow(), 3);
    EXPECT_FALSE(dlg.DownButton()->isEnabled());
    dlg.FieldChoice(3)->setCurrentIndex(dlg.FieldChoice(3)->findText(QStringLiteral("[image-cropping]")));
    dlg.DelimiterEdit()->clear();
    dlg.HowButton(1)->setChecked(true);
    dlg.UnmatchedBox()->setChecked(false);
    dlg.Utf8Box()->setChecked(true);
    dlg.accept();
    const DetailsExportOptions read = GetDetailsExportOptions(OT_SUBJECT);
    const QList<DetailsExportColumn> expected = {{QStringLiteral("{key}"), QString(), 4},
                                                 {QString(), QStringLiteral("Lastname"), 0},
                                                 {QString(), QString(), 7},
                                                 {QStringLiteral("{image:cropping}"), QString(), 0}};
    EXPECT_EQ(read.columns, expected) << "a gone field is a filler of its length; hidden lengths kept";
    EXPECT_EQ(read.delimiter, 0) << "an empty delimiter";
    EXPECT_EQ(read.how, 1);
    EXPECT_FALSE(read.includeUnmatched);
    EXPECT_EQ(read.path, QStringLiteral("/kept/"));
    EXPECT_EQ(read.sortField, QStringLiteral("kept"));
    EXPECT_TRUE(GetUtf8TextFiles());
    SetUtf8TextFiles(false);
}

// Export text file from each page on a job file, read back: the chosen folder is remembered,
// every object of the kind is written in its order, delimited and fixed lines, one line per
// image with the main image last, placeholders without an image, and the UTF-8 signature.
TEST_F(DetailsPagesTest, ExportWritesEveryObjectOfTheKindToTheChosenFile)
{
    const CObjectID first = AddPicture(doc, 1), second = AddPicture(doc, 2);
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToSubject(2, ann);
    doc.SetMatchPrimary(doc.GetMatchTableKey(second), true);
    ColorCorrection correction;
    correction.intensity = 5;
    correction.red = -3;
    doc.SetImageColorCorrection(first, correction);
    doc.SetImageView(first, CObjectID(), CropScale(0.1, -0.2, 1.5));
    doc.SetSubjectDetail(ann, CObjectID("L"), Variant(QStringLiteral("Ann, the first")));
    doc.SetSubjectDetail(ann, CObjectID("N"), Variant(LONG(42)));
    view->ShowAll();
    const QString folder = testenv::NewFolder(QStringLiteral("details-export"));
    const auto read = [](const QString& file) {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsExport, &action));
    EXPECT_TRUE(action.isEnabled());

    DetailsExportOptions subjects;
    subjects.how = 1;
    subjects.columns = {{QString(), QStringLiteral("Lastname"), 0}, {QStringLiteral("{image:no}"), QString(), 0},
                        {QStringLiteral("{image:corrections}"), QString(), 0},
                        {QStringLiteral("{image:cropping}"), QString(), 0}, {QString(), QStringLiteral("Count"), 0}};
    SetDetailsExportOptions(OT_SUBJECT, subjects);
    SetUtf8TextFiles(true);
    const QString subjectsPath = folder + QStringLiteral("/subjects.txt");
    {
        ModalAnswer answer(subjectsPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsExport));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(GetDetailsExportOptions(OT_SUBJECT).path, folder + QLatin1Char('/'));
    const QByteArray bytes = read(subjectsPath);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    const QString firstNo = QString::number(doc.GetImageIndex(first));
    const QString secondNo = QString::number(doc.GetImageIndex(second));
    // Sorted by name: Ann (two images, the main one last), Bob, Cy, Dee without images.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ann_ the first,%1,I+5/C0/R-3/G0/B0/S0,+10/+20/150,42").arg(firstNo),
                                  QStringLiteral("Ann_ the first,%1,I0/C0/R0/G0/B0/S0,0/0/100,42").arg(secondNo),
                                  QStringLiteral("Bob,,/////,//,"), QStringLiteral("Cy,,/////,//,"),
                                  QStringLiteral("Dee,,/////,//,"), QString()}))
        << lines.join(QLatin1Char('|')).toStdString();

    // Fixed columns: numbers right-aligned, texts cut or padded; the main image only; unmatched left out.
    subjects.fileType = 0;
    subjects.how = 0;
    subjects.includeUnmatched = false;
    subjects.imageCroppingFormat = 3;
    subjects.columns = {{QString(), QStringLiteral("Count"), 6}, {QString(), QStringLiteral("Lastname"), 3},
                        {QString(), QString(), 2}, {QStringLiteral("{image:cropping}"), QString(), 12},
                        {QStringLiteral("{name}"), QString(), 0}};
    SetDetailsExportOptions(OT_SUBJECT, subjects);
    SetUtf8TextFiles(false);
    {
        ModalAnswer answer(subjectsPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsExport));
    }
    const QByteArray fixed = read(subjectsPath);
    EXPECT_EQ(fixed, QByteArray("    42Ann  0,0,100     \r\n")) << fixed.constData();

    // Families and folders: every one of the kind, with their names and folders, TAB-separated.
    DetailsExportOptions families;
    families.byTab = true;
    families.columns = {{QStringLiteral("{name}"), QString(), 0}, {QStringLiteral("{folder}"), QString(), 0},
                        {QStringLiteral("{height}"), QString(), 0}, {QStringLiteral("{family}"), QString(), 0}};
    SetDetailsExportOptions(OT_FAMILY, families);
    SetDetailsExportOptions(OT_FOLDER, families);
    doc.SetFamilyName(loose, QStringLiteral("Loose, Tab\there"));
    const QString familiesPath = folder + QStringLiteral("/families.txt");
    {
        ModalAnswer answer(familiesPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesExport));
    }
    const QStringList familyLines = QString::fromLocal8Bit(read(familiesPath)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(familyLines.contains(QStringLiteral("Smiths\tRoom\t\t"))) << familyLines.join('|').toStdString();
    EXPECT_TRUE(familyLines.contains(QStringLiteral("Loose, Tab\there\t\t\t"))) << "TAB separation keeps the comma";
    EXPECT_EQ(familyLines.size(), 3);
    const QString foldersPath = folder + QStringLiteral("/folders.txt");
    {
        ModalAnswer answer(foldersPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    const QStringList folderLines = QString::fromLocal8Bit(read(foldersPath)).split(QStringLiteral("\r\n"));
    EXPECT_EQ(folderLines.size(), 5) << "all four folders, whatever the page lists";
    EXPECT_TRUE(folderLines.contains(QStringLiteral("Desk\tRoom\t\t")));
    // Cancel writes nothing and keeps the folder.
    QFile::remove(foldersPath);
    {
        ModalAnswer answer{QString()};
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    EXPECT_FALSE(QFile::exists(foldersPath));
    EXPECT_EQ(GetDetailsExportOptions(OT_FOLDER).path, folder + QLatin1Char('/'));
}

// The order columns list the default set and every pre-order set, joined by "|"; the key and
// the creation stamp come from the object.
TEST_F(DetailsPagesTest, ExportedOrderColumnsListEverySetAndTheStampIsTheObjectsOwn)
{
    const CObjectID autumn = doc.AddPreOrderSet(QStringLiteral("Autumn"));
    const CObjectID spring = doc.AddPreOrderSet(QStringLiteral("Spring"));
    DetailsExportOptions options;
    options.delimiter = ';';
    options.columns = {{QStringLiteral("{name}"), QString(), 0}, {QStringLiteral("{order:set}"), QString(), 0},
                       {QStringLiteral("{order:code}"), QString(), 0}, {QStringLiteral("{order:cost}"), QString(), 0},
                       {QStringLiteral("{key}"), QString(), 0}, {QStringLiteral("{created-by}"), QString(), 0},
                       {QStringLiteral("{label}"), QString(), 0}};
    SetDetailsExportOptions(OT_FOLDER, options);
    const QString file = testenv::NewFolder(QStringLiteral("details-export-orders")) + QStringLiteral("/folders.txt");
    {
        ModalAnswer answer(file);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    const CreationInfo stamp = doc.GetFolder(desk).creation;
    const QString expected = QStringLiteral("Desk;%1|%2|%3;||;||;%4;%5;")
                                 .arg(doc.GetPreOrderSetName(CObjectID()), doc.GetPreOrderSetName(autumn),
                                      doc.GetPreOrderSetName(spring), doc.GetObjectKey(CTypedObjectID(OT_FOLDER, desk)),
                                      stamp.IsNull() ? QString() : stamp.creator);
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " in " << lines.join('|').toStdString();
    EXPECT_EQ(doc.GetPreOrderSetName(autumn), QStringLiteral("Autumn"));
}

TEST_F(DetailsPagesTest, DuplicateCopiesTheDetailsAndWithImagesTheImages)
{
    const CObjectID picture = AddPicture(doc, 1);
    doc.MatchImageToSubject(1, ann);
    doc.SetMatchPrimary(doc.GetMatchTableKey(picture), true);
    doc.SetImagePose(picture, QStringLiteral("front"));
    view->ShowAll();
    const auto newSubjects = [&](const QSet<CObjectID>& before) {
        QSet<CObjectID> now;
        for (const CObjectID& id : doc.GetSubjects())
            if (!before.contains(id))
                now.insert(id);
        return now;
    };
    QSet<CObjectID> before;
    for (const CObjectID& id : doc.GetSubjects())
        before.insert(id);

    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::Duplicate));
    const QSet<CObjectID> plain = newSubjects(before);
    ASSERT_EQ(plain.size(), 1);
    const CObjectID copy = *plain.begin();
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(copy, CObjectID("L"))), QStringLiteral("Ann"));
    EXPECT_EQ(doc.GetSubjectHomeFolder(copy), room);
    EXPECT_TRUE(doc.GetSubjectImages(copy).isEmpty());
    EXPECT_FALSE(FamilyHas(copy)) << "the copy joins no family";
    EXPECT_EQ(itemsPage->SelectedIds(), CObjectIDList{copy}) << "the copy is selected";
    before.insert(copy);

    Select(itemsPage, {ann});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DuplicateWithImages));
    const QSet<CObjectID> pictured = newSubjects(before);
    ASSERT_EQ(pictured.size(), 1);
    const CObjectID second = *pictured.begin();
    const CObjectIDList images = doc.GetSubjectImages(second);
    ASSERT_EQ(images.size(), 1);
    EXPECT_NE(images.first(), picture);
    EXPECT_EQ(doc.GetSubjectPrimaryImage(second), images.first()) << "the copy of the primary image is primary";
    EXPECT_TRUE(doc.GetImagePose(images.first()).count(QStringLiteral("front")) != 0);
    EXPECT_EQ(doc.GetSubjectImages(ann), CObjectIDList{picture}) << "the source keeps its image";
    EXPECT_EQ(itemsPage->Grid()->GetItemImage(itemsPage->FindRow(second), itemsPage->ColumnOf(QStringLiteral("\timage"))),
              itemsPage->Grid()->GetItemImage(itemsPage->FindRow(ann), itemsPage->ColumnOf(QStringLiteral("\timage"))));

    // A family's copy has its folder and set and no name.
    const int families = doc.GetFamilies().size();
    Select(familiesPage, {fam});
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::Duplicate));
    ASSERT_EQ(doc.GetFamilies().size(), families + 1);
    const CObjectID familyCopy = familiesPage->SelectedIds().value(0);
    ASSERT_FALSE(familyCopy.IsEmpty());
    EXPECT_NE(familyCopy, fam);
    EXPECT_EQ(doc.GetFamilyFolder(familyCopy), room);
    EXPECT_TRUE(doc.GetFamilyName(familyCopy).isEmpty());
}

TEST_F(DetailsPagesTest, OrderCommandsWriteThePreOrdersOfTheSelection)
{
    for (const CObjectID& subject : {ann, bob, dee})
        ASSERT_FALSE(doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, subject), QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
    view->ShowAll();
    const int paidCol = itemsPage->ColumnOf(QStringLiteral("\tcost-paid"));
    const int orderCol = itemsPage->ColumnOf(QStringLiteral("\torder"));
    ASSERT_GE(paidCol, 0);
    ASSERT_GE(orderCol, 0);
    const auto paid = [&](const CObjectID& s) { return doc.HasPreOrderPaid(CTypedObjectID(OT_SUBJECT, s), CObjectID()); };
    const auto cellPaid = [&](const CObjectID& s) {
        const Variant v = itemsPage->Grid()->GetItemValue(itemsPage->FindRow(s), paidCol);
        return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE;
    };
    Select(itemsPage, {ann, bob});
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::MarkPaid));
    EXPECT_TRUE(paid(ann) && paid(bob));
    EXPECT_FALSE(paid(dee)) << "only the selection";
    EXPECT_TRUE(cellPaid(ann) && cellPaid(bob));
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::MarkUnpaid));
    EXPECT_FALSE(paid(ann) || paid(bob));
    EXPECT_FALSE(cellPaid(ann));
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::RemoveOrder));
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, ann), CObjectID()));
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, bob), CObjectID()));
    EXPECT_TRUE(doc.HasPreOrder(CTypedObjectID(OT_SUBJECT, dee), CObjectID()));
    EXPECT_TRUE(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), orderCol).isEmpty()) << "the order cell follows";
    EXPECT_FALSE(itemsPage->Grid()->GetItemText(itemsPage->FindRow(dee), orderCol).isEmpty());

    // The job's pre-paid choice: each command checks its own state.
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::AssumePaid));
    EXPECT_TRUE(doc.IsPrePaid());
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::AssumePaid, &action));
    EXPECT_TRUE(action.isChecked());
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::AssumeUnpaid, &action));
    EXPECT_FALSE(action.isChecked());
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::AssumeUnpaid));
    EXPECT_FALSE(doc.IsPrePaid());

    // Nothing listed: the order commands are not taken.
    view->ShowNothing();
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::MarkPaid));
}

TEST_F(DetailsPagesTest, EnterCommentOpensTheEditorOnTheFocusRowsCommentCell)
{
    // The editor opens only over a cell that is on the screen.
    view->resize(1600, 600);
    view->show();
    view->ShowAll();
    QApplication::processEvents();
    const int comment = itemsPage->ColumnOf(QStringLiteral("\tcomment"));
    ASSERT_GE(comment, 0);
    CGridCtrl* grid = itemsPage->Grid();
    grid->SetFocusCell(0, 1);
    EXPECT_FALSE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment)) << "the header row takes no comment";
    grid->SetFocusCell(1, 1);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment)) << "the first data row qualifies";
    EXPECT_EQ(grid->GetFocusCell().row, 1);
    EXPECT_EQ(grid->GetFocusCell().col, comment);
    grid->EndEditing();
    grid->SetFocusCell(2, 1);
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::EnterComment));
    EXPECT_EQ(grid->GetFocusCell().row, 2);
    EXPECT_EQ(grid->GetFocusCell().col, comment);
    EXPECT_NE(grid->GetInPlaceEditor(), nullptr) << "the editor is open";
    grid->EndEditing();
}

TEST_F(DetailsPagesTest, AFreezeOrAPrintRunStoresTheOpenEdit)
{
    view->resize(1600, 600);
    view->show();
    QApplication::setActiveWindow(view.get());
    view->ShowAll();
    QApplication::processEvents();
    const struct {
        const char* name;
        std::function<void()> fire;
    } cases[] = {
        {"freeze", [&] { FileFreezeEvent e; doc.FireEvent(e); }},
        {"print run", [&] { doc.FirePrePrintEvent(); }},
    };
    const int col = itemsPage->ColumnOf(QStringLiteral("L"));
    ASSERT_GE(col, 0);
    CGridCtrl* grid = itemsPage->Grid();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int row = itemsPage->FindRow(ann);
        ASSERT_GE(row, 1);
        grid->setFocus();
        grid->SetFocusCell(row, col);
        ASSERT_TRUE(grid->EditFocusCell());
        // The editor just opened: an earlier one may still wait for its deletion.
        QWidget* open = grid->GetInPlaceEditor();
        auto* editor = qobject_cast<QLineEdit*>(open);
        if (!editor && open)
            editor = open->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        const QString typed = QStringLiteral("Ann ") + QString::fromLatin1(c.name);
        editor->setText(typed);
        c.fire();
        EXPECT_EQ(VariantToText(doc.GetSubjectDetails(ann).GetValue(CObjectID("L"))), typed);
        QApplication::processEvents();
    }
}

TEST_F(DetailsPagesTest, TheFilterHidesRowsWithoutTheTextInAnyCell)
{
    view->ShowAll();
    CGridCtrl* grid = familiesPage->Grid();
    const auto settle = [] {
        for (int i = 0; i < 50; ++i)
            QApplication::processEvents();
    };
    const auto shown = [&](const CObjectID& id) { return grid->GetRowHeight(familiesPage->FindRow(id)) > 0; };
    familiesPage->SetFilterText(QStringLiteral("mi"));
    settle();
    EXPECT_TRUE(shown(fam)) << "SMITHS holds MI, typed in any case";
    EXPECT_FALSE(shown(loose));
    // A newer filter drops the steps of the one before it.
    familiesPage->SetFilterText(QStringLiteral("oo"));
    familiesPage->SetFilterText(QStringLiteral("SMI"));
    settle();
    EXPECT_TRUE(shown(fam));
    EXPECT_FALSE(shown(loose));
    // Rows that arrive while a filter is set are hidden at once when they do not match.
    const CObjectID amity = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiley"), CDetailsValues(), QString());
    const CObjectID zed = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Zed"), CDetailsValues(), QString());
    EXPECT_TRUE(shown(amity));
    EXPECT_FALSE(shown(zed));
    familiesPage->SetFilterText(QString());
    for (const CObjectID& id : {fam, loose, amity, zed})
        EXPECT_TRUE(shown(id)) << "an empty filter shows every row at once";
}

TEST_F(DetailsPagesTest, TheClipboardCarriesTheFocusCellsLineBreaks)
{
    view->ShowAll();
    view->Tabs()->setCurrentIndex(1);
    CGridCtrl* grid = familiesPage->Grid();
    const int name = familiesPage->ColumnOf(QStringLiteral("\tname"));
    ASSERT_GE(name, 1);
    doc.SetFamilyName(fam, QStringLiteral("Line1\rLine2"));
    grid->SetFocusCell(familiesPage->FindRow(fam), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Line1\r\nLine2"));

    QApplication::clipboard()->setText(QStringLiteral("A\r\nB\nC"));
    grid->SetFocusCell(familiesPage->FindRow(loose), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditPaste));
    EXPECT_EQ(doc.GetFamilyName(loose), QStringLiteral("A\rB\rC")) << "CRLF and LF become CR";

    // A paste into the new-entry row makes the object, and a fresh new-entry row follows.
    const int rows = grid->GetRowCount(NewEntry::Included);
    QApplication::clipboard()->setText(QStringLiteral("Pasted"));
    grid->SetFocusCell(rows - 1, name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditPaste));
    const CObjectID pasted = familiesPage->RowId(rows - 1);
    ASSERT_FALSE(pasted.IsEmpty());
    EXPECT_EQ(doc.GetFamilyName(pasted), QStringLiteral("Pasted"));
    EXPECT_EQ(grid->GetRowCount(NewEntry::Included), rows + 1);
    EXPECT_TRUE(familiesPage->RowId(rows).IsEmpty()) << "the new-entry row is empty again";

    // Cut empties the cell and writes it.
    grid->SetFocusCell(familiesPage->FindRow(pasted), name);
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::EditCut));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Pasted"));
    EXPECT_TRUE(doc.GetFamilyName(pasted).isEmpty());
}

TEST_F(DetailsPagesTest, CreatedAtSortsByTheCreationTime)
{
    view->ShowAll();
    CGridCtrl* grid = familiesPage->Grid();
    const int col = familiesPage->ColumnOf(QStringLiteral("\tcreated-at"));
    ASSERT_GE(col, 1);
    // The sort text is the ISO form, which orders as the times do whatever the shown format.
    for (const CObjectID& id : {fam, loose}) {
        const QString sortText = grid->GetItemTextUpper(familiesPage->FindRow(id), col);
        const QDateTime when = QDateTime::fromString(sortText, Qt::ISODate);
        ASSERT_TRUE(when.isValid()) << sortText.toStdString();
        ASSERT_FALSE(doc.GetFamily(id).creation.isNull);
        EXPECT_EQ(when.toSecsSinceEpoch(), doc.GetFamily(id).creation.created.toSecsSinceEpoch());
    }
}

TEST_F(DetailsPagesTest, TheLabelOfARelatedSubjectIsItsRelationship)
{
    doc.SetSubjectLabels(cy, QStringLiteral("Cy Label"));
    view->ShowFolder(room);
    const int col = itemsPage->ColumnOf(QStringLiteral("\tlabel"));
    ASSERT_GE(col, 1);
    CGridCtrl* grid = itemsPage->Grid();
    int row = itemsPage->FindRow(cy);
    EXPECT_EQ(grid->GetItemText(row, col), doc.GetSubjectName(cy)) << "no relationship text: the label";
    EXPECT_TRUE(grid->GetItemFont(row, col).italic());
    Type(itemsPage, row, col, QStringLiteral("Cousin"));
    EXPECT_EQ(doc.GetSubjectRelationship(cy, room), QStringLiteral("Cousin"));
    EXPECT_EQ(doc.GetSubjectName(cy), QStringLiteral("Cy Label")) << "the label itself stays";
    row = itemsPage->FindRow(cy);
    EXPECT_EQ(grid->GetItemText(row, col), QStringLiteral("Cousin"));
    EXPECT_FALSE(grid->GetItemFont(row, col).italic());
    // A subject at home in the folder edits its label.
    Type(itemsPage, itemsPage->FindRow(ann), col, QStringLiteral("Annie"));
    EXPECT_EQ(doc.GetSubjectName(ann), QStringLiteral("Annie"));
    EXPECT_FALSE(doc.HasSubjectRelationship(ann, room));
    // Outside the folder the related subject shows its label.
    view->ShowAll();
    EXPECT_EQ(grid->GetItemText(itemsPage->FindRow(cy), col), QStringLiteral("Cy Label"));
}

TEST_F(DetailsPagesTest, AFamilyListFollowsItsMembers)
{
    view->ShowSingle(fam);
    ASSERT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob}));
    doc.AddFamilyMember(fam, dee, QString());
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, bob, dee})) << "a new member gets a row";
    doc.RemoveFamilyMember(fam, bob);
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, dee})) << "a former member loses it";
    doc.CreateSubject(room, QString(), Last("Stranger"), QString());
    EXPECT_EQ(Listed(itemsPage), (QSet<CObjectID>{ann, dee})) << "a new subject is no member";
    doc.DeleteFamily(fam);
    EXPECT_EQ(itemsPage->GetListMode(), CDetailsDataPage::None) << "the listed family went away";
}

TEST_F(DetailsPagesTest, UniqueKeysGiveEveryFamilyWithoutAKeyANewOne)
{
    const CObjectID keyed = doc.CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Keyed"), CDetailsValues(), QStringLiteral("KEEPME"));
    view->ShowAll();
    familiesPage->UniqueKeys();
    EXPECT_EQ(doc.GetFamilyKey(keyed), QStringLiteral("KEEPME"));
    for (const CObjectID& family : {fam, loose})
        EXPECT_EQ(doc.GetFamilyKey(family).size(), 8) << doc.GetFamilyKey(family).toStdString();
    EXPECT_NE(doc.GetFamilyKey(fam), doc.GetFamilyKey(loose));
    EXPECT_EQ(familiesPage->Grid()->GetItemText(familiesPage->FindRow(fam), familiesPage->ColumnOf(QStringLiteral("\tkey"))),
              doc.GetFamilyKey(fam)) << "the key cells follow";
}

TEST_F(DetailsPagesTest, ScannedCodesActOnTheSelectionOfTheActivePage)
{
    view->ShowAll();
    view->Tabs()->setCurrentIndex(0);
    Select(itemsPage, {ann});
    const CTypedObjectID annRef(OT_SUBJECT, ann), bobRef(OT_SUBJECT, bob);
    const auto scan = [&](Event&& event) { GetProgramEventSource()->FireEvent(&event); };
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_TRUE(doc.HasPreOrder(annRef, CObjectID()));
    EXPECT_FALSE(doc.HasPreOrder(bobRef, CObjectID()));
    scan(BCRetouchEvent(QStringLiteral("yes")));
    EXPECT_TRUE(doc.IsRetouchPending(annRef));
    scan(BCRetouchEvent(QStringLiteral("-")));
    EXPECT_FALSE(doc.IsRetouchPending(annRef));
    scan(BCOrderEvent(QString()));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID())) << "an empty code removes the order";
    // While the mode is not shown a scan changes nothing.
    view->SetActive(false);
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID()));
    // Nor on a page that is not shown.
    view->SetActive(true);
    view->Tabs()->setCurrentIndex(1);
    scan(BCOrderEvent(QStringLiteral("B")));
    EXPECT_FALSE(doc.HasPreOrder(annRef, CObjectID()));
}

TEST_F(DetailsPagesTest, GraphicCellsAreEditedThroughTheGraphicDialog)
{
    CDetailsFields subjects = doc.GetItemDetailFields();
    subjects.Add(Named("G", "Badge", DFT_GRAPHIC));
    doc.SetItemDetailFields(subjects);
    const QString folder = testenv::NewFolder(QStringLiteral("details-graphics"));
    const QString file = folder + QStringLiteral("/badge.png");
    QImage badge(24, 16, QImage::Format_RGB32);
    badge.fill(Qt::red);
    ASSERT_TRUE(badge.save(file, "PNG"));
    view->resize(1600, 600);
    view->show();
    view->ShowAll();
    QApplication::processEvents();
    const int col = itemsPage->ColumnOf(QStringLiteral("G"));
    ASSERT_GE(col, 0);
    CGridCtrl* grid = itemsPage->Grid();
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    const int row = itemsPage->FindRow(ann);
    // The dialog is answered through its widgets once it shows; Space on the cell opens it.
    const auto answer = [&](const QString& text, bool clear) {
        QTimer::singleShot(0, [text, clear] {
            auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (clear)
                dialog->findChild<QPushButton*>(QStringLiteral("clear"))->click();
            else
                dialog->findChild<QLineEdit*>(QStringLiteral("file"))->setText(text);
            dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // A refused file keeps the dialog open: the test must not wait on it.
            EXPECT_FALSE(dialog->isVisible());
            if (dialog->isVisible())
                dialog->reject();
        });
        grid->SetFocusCell(row, col);
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Space);
    };
    answer(file, false);
    const Variant stored = doc.GetSubjectDetail(ann, CObjectID("G"));
    ASSERT_NE(stored.vt, VT_EMPTY) << "the graphic's id is the value";
    const CObjectID graphic(VariantToTextOf(stored));
    EXPECT_EQ(doc.GetGraphicName(graphic), file);
    EXPECT_EQ(grid->GetItemText(row, col), QStringLiteral("...\\badge.png"));
    EXPECT_FALSE(grid->GetModified(row, col));

    ASSERT_TRUE(doc.SaveDocument());
    doc.CloseDocument();
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    view->ShowAll();
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(ann, CObjectID("G"))), graphic.Text()) << "kept by the job file";
    EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(ann), itemsPage->ColumnOf(QStringLiteral("G"))),
              QStringLiteral("...\\badge.png"));

    // A file that cannot be read keeps the dialog open; Cancel then changes nothing.
    grid = itemsPage->Grid();
    ASSERT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
    QTimer::singleShot(0, [folder] {
        auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("file"))->setText(folder + QStringLiteral("/missing.png"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    const int reopened = itemsPage->FindRow(ann);
    const int badgeCol = itemsPage->ColumnOf(QStringLiteral("G"));
    grid->SetFocusCell(reopened, badgeCol);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(ann, CObjectID("G"))), graphic.Text());

    // Cleared: the value goes.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CGraphicDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QPushButton*>(QStringLiteral("clear"))->click();
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        if (dialog->isVisible())
            dialog->reject();
    });
    grid->SetFocusCell(reopened, badgeCol);
    QTest::keyClick(grid, Qt::Key_Space);
    EXPECT_EQ(doc.GetSubjectDetail(ann, CObjectID("G")).vt, VT_EMPTY);
    EXPECT_TRUE(grid->GetItemText(reopened, badgeCol).isEmpty());
    (void)answer;
}

TEST_F(DetailsPagesTest, CustomerOrderNumbersChooseOrMakeTheCurrentCustomer)
{
    DetailsOptions::Unbind();
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    const auto scan = [&](const QString& text) {
        BCCustomerEvent event(text);
        GetProgramEventSource()->FireEvent(&event);
    };
    scan(QStringLiteral("AB12CD34"));
    ASSERT_FALSE(view->CurrentCustomer().IsEmpty()) << "a new number makes a customer";
    const CObjectID made = view->CurrentCustomer();
    EXPECT_EQ(doc.GetCustomer(made).Username, QStringLiteral("Order#AB12CD34"));
    EXPECT_EQ(doc.GetCustomer(made).CustomerKey.size(), 8);
    EXPECT_EQ(view->CustomerBox()->OrderNumber(), QStringLiteral("AB12CD34"));
    const int customers = doc.GetCustomers().size();
    view->ClearCustomer();
    EXPECT_TRUE(view->CurrentCustomer().IsEmpty());
    scan(QStringLiteral("AB12CD34"));
    EXPECT_EQ(view->CurrentCustomer(), made) << "the same number finds the same customer";
    EXPECT_EQ(doc.GetCustomers().size(), customers);
    EXPECT_TRUE(boxes.isEmpty());

    struct Bad {
        const char* name;
        const char* text;
    } bad[] = {{"lower case", "ab12CD34"}, {"seven", "AB12CD3"}, {"hyphen", "AB-2CD34"}};
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        boxes.clear();
        scan(QString::fromLatin1(b.text));
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("Invalid customer order number: ") + QString::fromLatin1(b.text)));
        EXPECT_EQ(view->CurrentCustomer(), made) << "the customer stays";
    }

    // Two customers of one number: neither is chosen.
    boxes.clear();
    CCustomer twin;
    twin.Username = QStringLiteral("Order#ZZ99ZZ99");
    doc.AddCustomer(twin);
    doc.AddCustomer(twin);
    scan(QStringLiteral("ZZ99ZZ99"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), QStringLiteral("Customer order number ZZ99ZZ99 exists for multiple customers!"));
    EXPECT_EQ(view->CurrentCustomer(), made);

    // An empty scan clears the search and keeps the customer.
    view->SearchEdit()->setText(QStringLiteral("Ann"));
    scan(QString());
    EXPECT_TRUE(view->SearchEdit()->text().isEmpty());
    EXPECT_EQ(view->CurrentCustomer(), made);

    // While the mode is not shown scans are ignored.
    view->SetActive(false);
    scan(QStringLiteral("QQ11QQ11"));
    EXPECT_EQ(view->CurrentCustomer(), made);
    view->SetActive(true);

    // With the customer window option on, a cancelled dialog or an e-mail alone makes none.
    bool open = true;
    DetailsOptions::Bind(DetailsOptions{&open});
    ProgramUserInterface ui;
    ScopedUserInterface installed(&ui);
    const int before = doc.GetCustomers().size();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
    });
    scan(QStringLiteral("NEW00001"));
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("Email"))->setText(QStringLiteral("a@b.c"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    scan(QStringLiteral("NEW00001"));
    EXPECT_EQ(doc.GetCustomers().size(), before);
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<CCustomerDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("Lastname"))->setText(QStringLiteral("Gray"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    scan(QStringLiteral("NEW00001"));
    EXPECT_EQ(doc.GetCustomers().size(), before + 1);
    EXPECT_EQ(doc.GetCustomer(view->CurrentCustomer()).Lastname, QStringLiteral("Gray"));
    EXPECT_EQ(view->CustomerBox()->DetailsLine(), QStringLiteral("Gray"));
    DetailsOptions::Unbind();

    // Clear empties the box; Edit and Clear then have nothing to act on.
    QAction action(nullptr);
    ASSERT_TRUE(view->OnUpdateCommand(DetailsCmd::ClearCustomer, &action));
    EXPECT_TRUE(action.isEnabled());
    ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::ClearCustomer));
    EXPECT_TRUE(view->CurrentCustomer().IsEmpty());
    EXPECT_TRUE(view->CustomerBox()->OrderNumber().isEmpty());
    ASSERT_TRUE(view->OnUpdateCommand(DetailsCmd::EditCustomer, &action));
    EXPECT_FALSE(action.isEnabled());
}

TEST_F(DetailsPagesTest, TheColumnsDialogMovesBlocksAndItsLayoutReachesEveryPage)
{
    {
        DetailsDataColumnsDlg dialog;
        QListWidget* list = dialog.List();
        ASSERT_EQ(list->count(), 22);
        EXPECT_FALSE(dialog.UpButton()->isEnabled());
        EXPECT_FALSE(dialog.DownButton()->isEnabled());
        list->item(0)->setSelected(true);
        EXPECT_FALSE(dialog.UpButton()->isEnabled()) << "the first row cannot go up";
        EXPECT_TRUE(dialog.DownButton()->isEnabled());
        list->clearSelection();
        list->item(21)->setSelected(true);
        EXPECT_FALSE(dialog.DownButton()->isEnabled()) << "the last row cannot go down";
        struct Move {
            const char* name;
            bool up;
            int first, second;
        } moves[] = {{"up", true, 2, 3}, {"down", false, 6, 7}};
        for (const Move& m : moves) {
            SCOPED_TRACE(m.name);
            DetailsDataColumnsDlg fresh;
            QListWidget* rows = fresh.List();
            const int a = rows->item(3)->type(), b = rows->item(6)->type();
            rows->item(3)->setSelected(true);
            rows->item(6)->setSelected(true);
            m.up ? fresh.moveUp() : fresh.moveDown();
            EXPECT_EQ(rows->item(m.first)->type(), a);
            EXPECT_EQ(rows->item(m.second)->type(), b);
            EXPECT_TRUE(rows->item(m.first)->isSelected() && rows->item(m.second)->isSelected());
            EXPECT_EQ(rows->count(), 22);
        }
    }
    view->ShowAll();
    for (CDetailsDataPage* page : {static_cast<CDetailsDataPage*>(itemsPage), static_cast<CDetailsDataPage*>(familiesPage),
                                   static_cast<CDetailsDataPage*>(foldersPage)})
        ASSERT_GE(page->ColumnOf(QStringLiteral("\tkey")), 0);
    // Key unticked through the dialog the command opens: no page keeps the column.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<DetailsDataColumnsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QListWidget* list = dialog->List();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->type() == CDetailsDataPage::ColKey)
                list->item(row)->setCheckState(Qt::Unchecked);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(familiesPage->OnCmdMsg(DetailsCmd::Columns));
    for (CDetailsDataPage* page : {static_cast<CDetailsDataPage*>(itemsPage), static_cast<CDetailsDataPage*>(familiesPage),
                                   static_cast<CDetailsDataPage*>(foldersPage)}) {
        EXPECT_EQ(page->ColumnOf(QStringLiteral("\tkey")), -1);
        EXPECT_GE(page->FindRow(page == itemsPage ? ann : page == familiesPage ? fam : room), 0) << "the rows are back";
    }
    bool keyShown = true;
    for (const auto& entry : GetDetailsColumnLayout())
        if (entry.first == CDetailsDataPage::ColKey)
            keyShown = entry.second;
    EXPECT_FALSE(keyShown);
}

TEST_F(DetailsPagesTest, DoubleEntryChecksTypedDetailsAgainstTheStoredOnes)
{
    view->ShowAll();
    const int last = itemsPage->ColumnOf(QStringLiteral("L"));
    const int key = itemsPage->ColumnOf(QStringLiteral("\tkey"));
    ASSERT_GE(last, 0);
    ASSERT_GE(key, 0);
    CGridCtrl* grid = itemsPage->Grid();
    const auto shown = [&](const CObjectID& s) { return grid->GetItemText(itemsPage->FindRow(s), last); };
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    ASSERT_TRUE(itemsPage->IsDoubleEntry());
    EXPECT_TRUE(shown(ann).isEmpty()) << "not typed again yet";
    EXPECT_EQ(grid->GetItemText(itemsPage->FindRow(ann), key), QStringLiteral("S1")) << "the key stays";
    EXPECT_EQ(grid->GetRowCount(NewEntry::Included), grid->GetRowCount()) << "no new-entry row";
    EXPECT_FALSE(grid->GetHeaderSort());

    struct Case {
        const char* name;
        CObjectID subject;
        const char* before;
        const char* typed;
        int answer;
        bool asked;
        const char* stored;
        const char* cell;
        bool reentered;
    } cases[] = {
        {"same text", ann, "Ann", "Ann", IDYES, false, "Ann", "Ann", true},
        {"kept", bob, "Bob", "Bobby", IDNO, true, "Bob", "Bob", true},
        {"replaced", cy, "Cy", "Cyrus", IDYES, true, "Cyrus", "Cyrus", true},
        {"cancelled", dee, "Dee", "Dora", IDCANCEL, true, "Dee", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
            asked << text;
            EXPECT_EQ(flags & 0xF, UINT(MB_YESNOCANCEL));
            return c.answer;
        });
        Type(itemsPage, itemsPage->FindRow(c.subject), last, QString::fromLatin1(c.typed));
        EXPECT_EQ(asked.size(), c.asked ? 1 : 0);
        if (c.asked && !asked.isEmpty()) {
            EXPECT_EQ(asked.first(), QStringLiteral("Previous value was '%1'. Replace with '%2'?")
                                         .arg(QString::fromLatin1(c.before), QString::fromLatin1(c.typed)));
        }
        EXPECT_EQ(VariantToTextOf(doc.GetSubjectDetail(c.subject, CObjectID("L"))), QString::fromLatin1(c.stored));
        EXPECT_EQ(shown(c.subject), QString::fromLatin1(c.cell));
        EXPECT_EQ(itemsPage->IsReentered(c.subject, CObjectID("L")), c.reentered);
    }
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    EXPECT_EQ(shown(dee), QStringLiteral("Dee")) << "off: every value shows";
    EXPECT_GT(grid->GetRowCount(NewEntry::Included), grid->GetRowCount());
    ASSERT_TRUE(itemsPage->OnCmdMsg(DetailsCmd::DoubleEntry));
    EXPECT_EQ(shown(bob), QStringLiteral("Bob")) << "typed before, shown again";
    EXPECT_TRUE(shown(dee).isEmpty());
}

} // namespace

TEST_F(DetailsPagesTest, ATooSmallViewShowsOnlyTheHintToEnlargeIt)
{
    const QSize least = view->MinimumContentSize();
    ASSERT_GT(least.width(), 0);
    ASSERT_GT(least.height(), 0);
    view->Tabs()->setCurrentIndex(1);
    view->resize(least.width() + 200, least.height() * 2);
    view->show();
    QApplication::processEvents();
    EXPECT_FALSE(view->IsTooSmall());
    EXPECT_TRUE(familiesPage->isVisible());
    struct {
        const char* name;
        QSize size;
    } cases[] = {
        {"narrower than the controls", QSize(least.width() - 1, least.height() * 2)},
        {"lower than three quarters of them", QSize(least.width() + 200, least.height() - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->resize(c.size);
        QApplication::processEvents();
        EXPECT_TRUE(view->IsTooSmall());
        EXPECT_FALSE(view->SearchEdit()->isVisible());
        EXPECT_FALSE(view->Tabs()->isVisible());
        for (auto* page : view->Pages())
            EXPECT_FALSE(page->isVisible());
        const QImage shown = view->grab().toImage();
        const QImage blank = [&] {
            QImage i(shown.size(), shown.format());
            i.fill(view->palette().color(QPalette::Window));
            return i;
        }();
        EXPECT_NE(shown, blank) << "the hint is drawn";
        view->resize(least.width() + 200, least.height() * 2);
        QApplication::processEvents();
        EXPECT_FALSE(view->IsTooSmall());
        EXPECT_TRUE(familiesPage->isVisible()) << "the current tab's page comes back";
        EXPECT_FALSE(itemsPage->isVisible());
        EXPECT_TRUE(view->SearchEdit()->isVisible());
    }
    EXPECT_EQ(LoadString(1280), QStringLiteral("Enlarge to view contents."));
    view->hide();
}

namespace {

// The storage operations a delete reached, told apart by the one change event each fires first.
struct OperationLog : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        const auto pair = [&](const char* op, const PairEvent* e) {
            calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(op), e->GetFirst().Text(), e->GetSecond().Text());
        };
        const auto one = [&](const char* op, const ObjectEvent* e) {
            calls << QStringLiteral("%1 %2").arg(QLatin1String(op), e->GetID().Text());
        };
        if (auto* removed = dynamic_cast<RemoveItemEvent*>(event)) {
            one("DeleteSubject", removed);
            return;
        }
        if (auto* left = dynamic_cast<ItemRemoveFolderEvent*>(event)) {
            pair("RemoveSubjectFromFolder", left);
            return;
        }
        if (auto* unrelated = dynamic_cast<ItemRemoveRelationshipEvent*>(event)) {
            pair("RemoveSubjectRelationship", unrelated);
            return;
        }
        if (auto* members = dynamic_cast<FamilyItemsEvent*>(event)) {
            one("FamilyMembers", members);
            return;
        }
        if (auto* family = dynamic_cast<RemoveFamilyEvent*>(event)) {
            one("DeleteFamily", family);
            return;
        }
        if (auto* out = dynamic_cast<FamilyRemoveFolderEvent*>(event)) {
            pair("RemoveFamilyFromFolder", out);
            return;
        }
        if (auto* folder = dynamic_cast<RemoveFolderEvent*>(event)) {
            one("DeleteFolder", folder);
            return;
        }
        if (auto* moved = dynamic_cast<MoveFolderEvent*>(event))
            calls << QStringLiteral("MoveFolder %1").arg(moved->GetID().Text());
    }
    QStringList calls;
};

} // namespace

TEST_F(DetailsPagesTest, DeleteOnEachPageAndListModeReachesExactlyItsDocumentOperation)
{
    struct Case {
        const char* name;
        std::function<void()> show;
        int page; // 0 subjects, 1 families, 2 folders
        CObjectID object;
        QStringList expected;
    };
    // Made anew for each fresh job, whose ids differ.
    const auto cases = [this] {
        const auto T = [](const CObjectID& id) { return id.Text(); };
        return std::vector<Case>{
            {"subjects, all", [this] { view->ShowAll(); }, 0, dee, {"DeleteSubject " + T(dee)}},
            {"subjects, without folder", [this] { view->ShowWithoutFolder(); }, 0, dee, {"DeleteSubject " + T(dee)}},
            {"subjects, in a folder", [this] { view->ShowFolder(room); }, 0, bob,
             {"RemoveSubjectFromFolder " + T(bob) + " " + T(room), "RemoveSubjectRelationship " + T(bob) + " " + T(room)}},
            {"subjects, one family", [this] { view->ShowSingle(fam); }, 0, ann, {"FamilyMembers " + T(fam)}},
            {"families, all", [this] { view->ShowAll(); }, 1, loose, {"DeleteFamily " + T(loose)}},
            {"families, without folder", [this] { view->ShowWithoutFolder(); }, 1, loose, {"DeleteFamily " + T(loose)}},
            {"families, in a folder", [this] { view->ShowFolder(room); }, 1, fam, {"RemoveFamilyFromFolder " + T(fam) + " " + T(room)}},
            {"families, one family", [this] { view->ShowSingle(fam); }, 1, fam, {}},
            {"folders, all", [this] { view->ShowAll(); }, 2, office, {"DeleteFolder " + T(office)}},
            {"folders, without folder", [this] { view->ShowWithoutFolder(); }, 2, school,
             {"MoveFolder " + T(room), "DeleteFolder " + T(school)}},
            // The folders page keeps its list when a family is chosen, so it has no one-family mode.
            {"folders, in a folder", [this] { view->ShowFolder(school); }, 2, room, {}},
        };
    };
    const std::size_t count = cases().size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            TearDown();
            SetUp();
        }
        const Case c = cases()[i];
        SCOPED_TRACE(c.name);
        c.show();
        auto* page = static_cast<CDetailsDataPage*>(view->Pages()[std::size_t(c.page)]);
        ASSERT_GE(page->FindRow(c.object), 1);
        Select(page, {c.object});
        OperationLog log;
        doc.Advise(&log);
        {
            MessageLog yes({IDYES});
            page->Delete();
        }
        doc.Unadvise(&log);
        EXPECT_EQ(log.calls, c.expected);
        EXPECT_EQ(page->FindRow(c.object), -1) << "the row leaves the grid in every mode";
    }
}
