// The database back end's item sheets against the private test server: the rows each operation
// writes, what a fresh read makes of stored values, the cache and the events.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/sheetevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/server.h"

#include <string>
#include <vector>

namespace {

// Writes item sheets through the back end and checks them from three sides: the stored rows by
// SQL, the values read back, and the events the document sends. The back end keeps sheets in a
// cache, so a read straight after a write shows the cache, while a read after Reread() shows what
// the rows give. Tests of stored values therefore call Reread() first, and tests of the cache
// leave it out on purpose. Add() makes a sheet with default parts where a test does not care about
// them, and Value() with Column() fetches a single column of a sheet.
class DatabaseItemSheets : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Sheets"));
    }
    // Returns the raw value rather than a number or text, so that a test can tell NULL from 0 and
    // from an empty text.
    sql::Value Value(const QByteArray& sql) { return m_db->Query(sql)->GetSingleValue(); }
    // The column goes into the SELECT as it is, so an expression such as CHAR_LENGTH(Description)
    // works too.
    QByteArray Column(const CObjectID& sheet, const char* column)
    {
        return "SELECT " + QByteArray(column) + " FROM ItemSheets WHERE ItemSheetID=" + sheet.Text().toUtf8();
    }
    CObjectID Add(const CItemsSet& objects = CItemsSet(), const CSheetDesign& design = CSheetDesign(),
                  const CSheetSettings& sorts = CSheetSettings())
    {
        CItemSheetDescription description;
        description.Description = QStringLiteral("Sheet");
        return m_back->AddItemSheet(description, objects, design, sorts);
    }
    // Caches emptied, as another workstation would read.
    void Reread() { m_back->RefreshDocument(); }
};

} // namespace

// A round trip with values that differ from the defaults where possible, so that a column that is
// not written or read shows up as a difference.
TEST_F(DatabaseItemSheets, ASheetReadsBackAsItWasAdded)
{
    CItemsSet objects;
    objects.includedFolders << CObjectID(QStringLiteral("11")) << CObjectID(QStringLiteral("12"));
    // An empty id in a list stands for all objects of that kind. It is stored as a row without an
    // object id; for subjects AllSubjects is set instead.
    objects.excludedFolders << CObjectID();
    objects.includedSubjects << CObjectID();
    objects.excludedSubjects << CObjectID(QStringLiteral("31"));
    for (const char* subject : {"31", "32", "33"})
        objects.SetName(CObjectID(QString::fromLatin1(subject)), QStringLiteral("Label ") + QString::fromLatin1(subject));
    CSheetDesign design;
    design.Item = QStringLiteral("Wallets");
    // The flags go to separate columns: CutTopBottom becomes Duplex 2. LayoutBackground goes with
    // the Layout text set below, since a stored layout text reads back with this flag.
    design.Arrangement.Flags = CSheetArrangement::LayoutBackground | CSheetArrangement::CutTopBottom | CSheetArrangement::Stacked;
    design.Arrangement.Layout = QStringLiteral("Sheet background");
    design.Arrangement.FormNoAcross = 3;
    design.Arrangement.FormNoDown = 4;
    design.Arrangement.FormLandscape = false;
    // The value in memory and the stored one differ: 4 is written as 1, and 1 reads back as 4.
    design.Arrangement.FormUnits = 4;
    design.Arrangement.FormExplicitSize = true;
    design.Arrangement.FormWidth = 203.2;
    design.Arrangement.FormMarginTop = 5.5;
    design.Arrangement.Flow = 1;
    design.Arrangement.DuplicateCount = 2;
    design.Arrangement.DuplicatePlace = 1;
    CSheetSettings sorts;
    // The second key is used while the first keeps its defaults, so a mix-up of the two sets of
    // sort columns would be noticed.
    sorts.keys[1].type = CObjectsSort::Folder;
    sorts.keys[1].by = 1;
    sorts.keys[1].field = QStringLiteral("Teacher");
    sorts.keys[1].ascending = false;
    sorts.UnmatchedWhat = 1;
    sorts.WhatImages = 2;
    sorts.PageBreak = 1;
    sorts.FilterOrdered = true;
    sorts.FilterOrder = QStringLiteral("Spring");
    CItemSheetDescription description;
    description.Description = QStringLiteral("Class list");
    description.ImagePose = QStringLiteral("A");

    const CObjectID id = m_back->AddItemSheet(description, objects, design, sorts);
    // Folders 11 and 12 give the two rows. The empty id among the excluded folders also has a row,
    // but its FolderID is NULL.
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM ItemSheetObjects WHERE FolderID IS NOT NULL AND ItemSheetID=" + id.Text().toUtf8()));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM ItemSheetObjects WHERE AllSubjects=1 AND Exclude=0 AND ItemSheetID=" +
                       id.Text().toUtf8()));
    // Labels are stored on their own: 32 and 33 have one although neither is in a list.
    EXPECT_EQ(3, Count("SELECT COUNT(*) FROM ItemSheetLabels WHERE ItemSheetID=" + id.Text().toUtf8()));
    EXPECT_EQ(1, Value(Column(id, "FormUnits")).ToInt());
    EXPECT_EQ(2, Value(Column(id, "Duplex")).ToInt());
    // The description sets ImagePose but no ImageView, and an unset text is stored as NULL.
    EXPECT_TRUE(Value(Column(id, "ImageView")).IsNull());

    // Without this the comparisons below would meet the cached objects that were just passed in
    // and prove nothing about the rows.
    Reread();
    EXPECT_EQ(CObjectIDList{id}, m_back->GetItemSheets());
    EXPECT_EQ(description, m_back->GetItemSheetDescription(id));
    const CItemsSet back = m_back->GetItemSheetObjects(id);
    EXPECT_EQ(objects.includedFolders, back.includedFolders);
    EXPECT_EQ(objects.excludedFolders, back.excludedFolders);
    EXPECT_EQ(objects.includedSubjects, back.includedSubjects);
    EXPECT_EQ(objects.excludedSubjects, back.excludedSubjects);
    EXPECT_EQ(objects.Labels(), back.Labels());
    EXPECT_EQ(design, m_back->GetItemSheetLayout(id));
    EXPECT_EQ(sorts, m_back->GetItemSheetSorts(id));
}

// With no object or label rows to read, the result must be empty lists, not an error and not a
// stand for all objects.
TEST_F(DatabaseItemSheets, ASheetWithoutObjectsReadsBackEmpty)
{
    const CObjectID id = Add();
    Reread();
    const CItemsSet back = m_back->GetItemSheetObjects(id);
    EXPECT_TRUE(back.includedFolders.isEmpty() && back.excludedFolders.isEmpty());
    EXPECT_TRUE(back.includedSubjects.isEmpty() && back.excludedSubjects.isEmpty());
    EXPECT_TRUE(back.Labels().empty());
}

// Two columns hold three settings: whether the filter is on, which orders it wants, and for which
// set.
TEST_F(DatabaseItemSheets, TheOrderFilterIsStoredByItsRules)
{
    struct Case {
        const char* name;
        bool filtered, ordered;
        QString order;
        bool orderedNull;
        int orderedValue;
        bool orderNull;
        QString stored;
    };
    // With the filter off both columns are NULL. With it on, FilterOrdered holds 0 or 1. The text
    // "\t" names the default set and is stored as an empty text, so NULL and empty must not be
    // confused.
    const Case cases[] = {
        {"off, no set", false, false, QString(), true, 0, true, QString()},
        {"on, not ordered, the default set", true, false, QStringLiteral("\t"), false, 0, false, QString()},
        {"on, ordered, a named set", true, true, QStringLiteral("Fall"), false, 1, false, QStringLiteral("Fall")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSheetSettings sorts;
        sorts.FilterOrdered = c.filtered;
        sorts.FilterOrderedValue = c.ordered;
        sorts.FilterOrder = c.order;
        const CObjectID id = Add();
        // The sheet was added with default settings, so what the columns hold now comes from the
        // setter.
        m_back->SetItemSheetSorts(id, sorts);
        const sql::Value ordered = Value(Column(id, "FilterOrdered"));
        EXPECT_EQ(c.orderedNull, ordered.IsNull());
        if (!c.orderedNull) {
            EXPECT_EQ(c.orderedValue, ordered.ToInt());
        }
        const sql::Value order = Value(Column(id, "FilterOrder"));
        EXPECT_EQ(c.orderNull, order.IsNull());
        if (!c.orderNull) {
            EXPECT_EQ(c.stored, order.ToQString());
        }
        Reread();
        // The way back has to undo the mapping too: the empty text must become "\t" again and NULL
        // an empty filter set.
        EXPECT_EQ(sorts, m_back->GetItemSheetSorts(id));
    }
}

// A row may hold numbers that the program does not know. Reading replaces such a value with a
// default instead of passing it on or failing.
TEST_F(DatabaseItemSheets, StoredValuesOutsideTheirRangesReadAsTheirDefaults)
{
    struct Case {
        const char* name;
        // The SET part of an UPDATE, which puts the value into the row without going through the
        // back end's own writing.
        const char* assignment;
        std::function<void(const CItemSheetRecord&)> check;
    };
    // The units 3 and 4 are accepted as stored, and 1 reads as 4. Most of the other rows fall back
    // to 0, but UnmatchedWhat falls back to 1, so a common default of 0 would be wrong.
    const Case cases[] = {
        {"legacy inch", "FormUnits=3", [](const CItemSheetRecord& r) { EXPECT_EQ(3, r.Design.Arrangement.FormUnits); }},
        {"legacy mm", "FormUnits=4", [](const CItemSheetRecord& r) { EXPECT_EQ(4, r.Design.Arrangement.FormUnits); }},
        {"mm", "FormUnits=1", [](const CItemSheetRecord& r) { EXPECT_EQ(4, r.Design.Arrangement.FormUnits); }},
        {"duplex 3", "Duplex=3",
         [](const CItemSheetRecord& r) {
             // A Duplex value outside the range must set neither of the two cut flags.
             EXPECT_EQ(0, r.Design.Arrangement.Flags & (CSheetArrangement::CutLeftRight | CSheetArrangement::CutTopBottom));
         }},
        {"flow 5", "Flow=5", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Design.Arrangement.Flow); }},
        {"place 2", "DuplicatePlace=2", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Design.Arrangement.DuplicatePlace); }},
        {"unmatched 7", "UnmatchedWhat=7", [](const CItemSheetRecord& r) { EXPECT_EQ(1, r.Settings.UnmatchedWhat); }},
        {"images 3", "WhatImages=3", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Settings.WhatImages); }},
        {"break 9", "PageBreak=9", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Settings.PageBreak); }},
        {"sort type 300", "Sort1Type=300", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Settings.keys[0].type); }},
        {"sort by 2", "Sort2By=2", [](const CItemSheetRecord& r) { EXPECT_EQ(0, r.Settings.keys[1].by); }},
        {"layout without its flag", "Layout='Back'",
         [](const CItemSheetRecord& r) {
             // The text alone is enough: the flag is derived from a layout text being present, so
             // the two cannot disagree after a read.
             EXPECT_EQ(QStringLiteral("Back"), r.Design.Arrangement.Layout);
             EXPECT_TRUE(r.Design.Arrangement.Flags & CSheetArrangement::LayoutBackground);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID id = Add();
        // This changes the row behind the back end's back; the cache still holds the sheet as
        // added until Reread().
        m_db->Query("UPDATE ItemSheets SET " + QByteArray(c.assignment) + " WHERE ItemSheetID=" + id.Text().toUtf8());
        Reread();
        // Only the design and the settings are filled in, the two parts that the checks look at.
        CItemSheetRecord record;
        record.Design = m_back->GetItemSheetLayout(id);
        record.Settings = m_back->GetItemSheetSorts(id);
        c.check(record);
    }
}

// Adding and setting treat a long description differently: AddItemSheet cuts the stored text to
// 255 characters, SetItemSheetDescription does not.
TEST_F(DatabaseItemSheets, AddStoresAShortenedDescriptionAndCachesTheWholeOne)
{
    CItemSheetDescription description;
    description.Description = QString(300, QLatin1Char('d'));
    description.Extra = 9;
    const CObjectID id = m_back->AddItemSheet(description, CItemsSet(), CSheetDesign(), CSheetSettings());
    EXPECT_EQ(255, Value(Column(id, "CHAR_LENGTH(Description)")).ToInt());
    // There is no Reread() before this, so the answer comes from the cache, which keeps the 300
    // characters.
    EXPECT_EQ(description, m_back->GetItemSheetDescription(id));
    // The setter writes the whole text.
    m_back->SetItemSheetDescription(id, description);
    // The column itself has room for more than 255 characters; the limit belongs to the adding.
    EXPECT_EQ(300, Value(Column(id, "CHAR_LENGTH(Description)")).ToInt());

    // A character of two UTF-16 units across the cut is left out whole, not halved.
    CItemSheetDescription wide;
    // The emoji takes UTF-16 units 255 and 256, so a cut after 255 units would keep half of it.
    // The stored text has to end before it, at 254 characters.
    wide.Description = QString(254, QLatin1Char('w')) + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("tail");
    const CObjectID second = m_back->AddItemSheet(wide, CItemsSet(), CSheetDesign(), CSheetSettings());
    EXPECT_EQ(254, Value(Column(second, "CHAR_LENGTH(Description)")).ToInt());
    EXPECT_EQ(QString(254, QLatin1Char('w')), Value(Column(second, "Description")).ToQString());
    EXPECT_EQ(wide, m_back->GetItemSheetDescription(second));
}

TEST_F(DatabaseItemSheets, TheIdListIsInKeyOrderAndFollowsAddAndDelete)
{
    // Numbers in numeric order, not as texts.
    m_db->Query("INSERT INTO ItemSheets (ItemSheetID,JobID) VALUES (99999," + m_job + "),(100000," + m_job + ")");
    // Compared as texts, 100000 would come before 99999, as '1' sorts before '9'.
    const CObjectID low(QStringLiteral("99999")), high(QStringLiteral("100000"));
    // Reading the list here loads it into the cache, which the add and delete below then have to
    // keep up to date.
    ASSERT_EQ((CObjectIDList{low, high}), m_back->GetItemSheets());
    // The list is loaded now: a new sheet joins it once.
    const CObjectID added = Add();
    // The new sheet's generated id is above 100000, so its place is at the end. Seeing it once
    // shows that it was not both appended and loaded.
    EXPECT_EQ((CObjectIDList{low, high, added}), m_back->GetItemSheets());
    m_back->DeleteItemSheet(low);
    EXPECT_EQ((CObjectIDList{high, added}), m_back->GetItemSheets());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM ItemSheets WHERE ItemSheetID=99999"));
    // Another job's sheets are not this job's.
    m_db->Query("INSERT INTO ItemSheets (JobID) VALUES (" + QByteArray::number(m_back->GetOpenJobID() + 1000) + ")");
    Reread();
    EXPECT_EQ((CObjectIDList{high, added}), m_back->GetItemSheets());
}

// The new set takes the place of the old one as a whole; nothing is merged.
TEST_F(DatabaseItemSheets, SetObjectsReplacesTheRowsAndTellsTheNewSet)
{
    CItemsSet objects;
    objects.includedFolders << CObjectID(QStringLiteral("5"));
    objects.SetName(CObjectID(QStringLiteral("6")), QStringLiteral("Six"));
    const CObjectID id = Add(objects);
    CItemsSet replaced;
    replaced.excludedSubjects << CObjectID(QStringLiteral("7"));
    testenv::EventLog log;
    // The log joins after Add(), so the event for the new sheet is not in it.
    m_document->Advise(&log);
    m_back->SetItemSheetObjects(id, replaced);
    m_document->Unadvise(&log);
    // The order counts: the general change comes first, then the one about the items.
    EXPECT_EQ((std::vector<std::string>{testenv::EventKind<SheetChangedEvent>(), testenv::EventKind<SheetItemsChangedEvent>()}), log.kinds);
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM ItemSheetObjects WHERE ItemSheetID=" + id.Text().toUtf8()));
    // The replacing set has no labels, so the old label for 6 has to go along with the old object
    // rows.
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM ItemSheetLabels WHERE ItemSheetID=" + id.Text().toUtf8()));
    Reread();
    EXPECT_EQ(replaced.excludedSubjects, m_back->GetItemSheetObjects(id).excludedSubjects);
    EXPECT_TRUE(m_back->GetItemSheetObjects(id).includedFolders.isEmpty());
}

// Five calls give six events, because setting the description raises a second one for the name.
// Sorts and layout raise the general change alone.
TEST_F(DatabaseItemSheets, EachWriteRaisesItsEvents)
{
    testenv::EventLog log;
    m_document->Advise(&log);
    const CObjectID id = Add();
    m_back->SetItemSheetDescription(id, CItemSheetDescription());
    m_back->SetItemSheetSorts(id, CSheetSettings());
    m_back->SetItemSheetLayout(id, CSheetDesign());
    m_back->DeleteItemSheet(id);
    // The document was given the address of a local log, so the log is taken off again before it
    // goes out of scope.
    m_document->Unadvise(&log);
    EXPECT_EQ((std::vector<std::string>{testenv::EventKind<AddSheetEvent>(), testenv::EventKind<SheetChangedEvent>(), testenv::EventKind<SheetNameChangedEvent>(),
                                        testenv::EventKind<SheetChangedEvent>(), testenv::EventKind<SheetChangedEvent>(), testenv::EventKind<RemoveSheetEvent>()}),
              log.kinds);
}

// The sheet, its objects and its labels are written as one unit, and the cache and listeners learn
// of it only if that succeeds.
TEST_F(DatabaseItemSheets, AFailingLabelInsertLeavesNothing)
{
    // Besides checking the start, this loads the id list, so the last check can show that the
    // failed sheet did not get into the cached list.
    ASSERT_TRUE(m_back->GetItemSheets().isEmpty());
    CItemsSet objects;
    // Gives the sheet an object row to write as well, which must not be left over either.
    objects.includedFolders << CObjectID(QStringLiteral("5"));
    // Longer than the label table's subject column.
    objects.SetName(CObjectID(QString(200, QLatin1Char('9'))), QStringLiteral("Too long"));
    testenv::EventLog log;
    m_document->Advise(&log);
    EXPECT_ANY_THROW(Add(objects));
    m_document->Unadvise(&log);
    // No listener may hear of a sheet that does not exist.
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM ItemSheets WHERE JobID=" + m_job));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM ItemSheetObjects"));
    EXPECT_TRUE(m_back->GetItemSheets().isEmpty());
}

// Reading an id without a row gives the same as a default-made value, and deleting one does
// nothing, so callers need no check beforehand.
TEST_F(DatabaseItemSheets, AnUnknownIdGivesTheDefaultsWithoutAnError)
{
    const CObjectID none(QStringLiteral("999999"));
    EXPECT_EQ(CSheetDesign(), m_back->GetItemSheetLayout(none));
    EXPECT_EQ(CSheetSettings(), m_back->GetItemSheetSorts(none));
    EXPECT_EQ(CItemSheetDescription(), m_back->GetItemSheetDescription(none));
    // The empty id is a case of its own, as it has no number to look for.
    EXPECT_EQ(CSheetDesign(), m_back->GetItemSheetLayout(CObjectID()));
    EXPECT_NO_THROW(m_back->DeleteItemSheet(none));
}

// Two different questions: which subjects a sheet covers once folders are resolved, and which
// sheets name an object directly.
TEST_F(DatabaseItemSheets, TheSheetsSubjectsAndTheSheetsOfAnObject)
{
    const CObjectID folder = m_back->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID ann = m_back->CreateSubject(folder, QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID ben = m_back->CreateSubject(folder, QStringLiteral("Ben"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedFolders << folder;
    objects.excludedSubjects << ben;
    objects.SetName(ben, QStringLiteral("B"));
    const CObjectID id = Add(objects);
    // The folder brings in Ann and Ben, and the exclusion takes Ben out again.
    EXPECT_EQ(ObjectIDSet{ann}, m_back->GetItemSheetSubjects(id).first);
    EXPECT_EQ(CObjectIDList{id}, m_back->FindItemSheetsOfObject(CTypedObjectID(OT_FOLDER, folder)));
    // Being excluded counts as being named, so Ben's sheet is found.
    EXPECT_EQ(CObjectIDList{id}, m_back->FindItemSheetsOfObject(CTypedObjectID(OT_SUBJECT, ben)));
    // Ann is on the sheet only through her folder, and that does not count as being named.
    EXPECT_TRUE(m_back->FindItemSheetsOfObject(CTypedObjectID(OT_SUBJECT, ann)).isEmpty());

    // Deleting a subject takes it out of the cached sheet.
    m_back->DeleteSubject(ben);
    // Read without Reread(), so this shows the cached sheet: Ben has to leave both the exclusions
    // and the labels.
    const CItemsSet left = m_back->GetItemSheetObjects(id);
    EXPECT_TRUE(left.excludedSubjects.isEmpty());
    EXPECT_TRUE(left.Labels().empty());
}

// Besides the id lists, a sheet holds sets of ids marked as without copy, and a deleted subject
// must leave those as well.
TEST_F(DatabaseItemSheets, DeletingASubjectTakesItOutOfTheCachedSheetsSet)
{
    const CObjectID ann = m_back->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QString());
    const CObjectID ben = m_back->CreateSubject(CObjectID(), QStringLiteral("Ben"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedSubjects << ann << ben;
    objects.subjectsWithoutCopy.Insert(ann);
    objects.subjectsWithoutCopy.Insert(ben);
    const CObjectID id = Add(objects);
    m_back->DeleteSubject(ben);
    // Again the cached sheet: Ann stays in both the list and the set, so the removal touches the
    // deleted id alone.
    const CItemsSet left = m_back->GetItemSheetObjects(id);
    EXPECT_EQ(CObjectIDList{ann}, left.includedSubjects);
    EXPECT_EQ(ObjectIDSet{ann}, left.subjectsWithoutCopy.Keys());
}

// The same for folders, with the deleted one in the included list, the excluded list and the set
// at once, so stopping at the first find would fail.
TEST_F(DatabaseItemSheets, DeletingAFolderTakesItOutOfTheCachedSheetsListsAndSet)
{
    const CObjectID room = m_back->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID other = m_back->CreateFolder(CObjectID(), QStringLiteral("Other"), CDetailsValues(), QString());
    CItemsSet objects;
    objects.includedFolders << room << other;
    objects.excludedFolders << room;
    objects.foldersWithoutCopy.Insert(room);
    objects.foldersWithoutCopy.Insert(other);
    // A copy kept elsewhere shares the set: it stays as it was.
    const CItemsSet kept = objects;
    const CObjectID id = Add(objects);
    m_back->DeleteFolder(room);
    const CItemsSet left = m_back->GetItemSheetObjects(id);
    EXPECT_EQ(CObjectIDList{other}, left.includedFolders);
    EXPECT_TRUE(left.excludedFolders.isEmpty());
    EXPECT_EQ(ObjectIDSet{other}, left.foldersWithoutCopy.Keys());
    // Removing the folder from the cached sheet has to detach its set first; changing the shared
    // data in place would alter this copy too.
    EXPECT_TRUE(kept.foldersWithoutCopy.Contains(room));
}
