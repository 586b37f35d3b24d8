// The database back end's composite pages against the private test server: adding and loading
// with the value clamps, writing objects and versions (ids kept), the pages of a subject, the
// members of a page, version tweaks and the arrangement slots.
#include "tests/document/databasebackendtest.h"
#include "tests/document/enginecomposition.h"

#include "core/events.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/itemframes.h"
#include "document/sql/compositecache_p.h"
#include "document/sql/documentsql.h"
#include "document/sql/imagestopic.h"
#include "document/thedocument.h"
#include "sql/server.h"
#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"

#include <string>
#include <vector>

namespace {

// Checks the composite page methods of the database back end from two sides: by its own reads and
// by SQL on the tables. Rows come either from the back end or from raw INSERTs, which can hold
// values out of range. The back end caches pages, so Reread() stands before a check that has to
// come from the rows; a check without it may be answered from memory. Events are gathered by a log
// that is advised on the document only around the calls under test.
class DatabaseComposites : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or fatal failure inside the base SetUp() ends only that function, so it has to be
        // asked for here before the job is opened on a server that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A failed ASSERT in this call is a fatal failure of SetUp(), and GoogleTest then leaves
        // out the test body, so the tests can use m_back without a check.
        OpenDatabaseJob(QStringLiteral("Composites"));
    }
    CObjectID Folder(const char* name, const CObjectID& parent = CObjectID())
    {
        // An empty parent is written as NULL, which makes a top folder. The row goes in by SQL
        // alone, without a call to the back end.
        m_db->Query("INSERT INTO Folders (JobID,Name,ParentID) VALUES (" + m_job + ",'" + name + "'," +
                    (parent.IsEmpty() ? QByteArray("NULL") : Sql(parent)) + ")");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    CObjectID Subject(const CObjectID& folder = CObjectID())
    {
        return m_back->CreateSubject(folder, QString(), CDetailsValues(), QString());
    }
    // A page whose objects are raw rows: (AllFolders, FolderID, AllSubjects, SubjectID, Exclude).
    CObjectID RawPage(const char* subType, const std::vector<QByteArray>& objects)
    {
        // A null subType is stored as NULL and "" as an empty string. The two are different rows,
        // and the test on a subject's pages needs both.
        m_db->Query("INSERT INTO CompositePages (CompositePageKey,JobID,SubType) VALUES (RandomUserKey()," + m_job + "," +
                    (subType ? "'" + QByteArray(subType) + "'" : QByteArray("NULL")) + ")");
        // The page's id is taken before the object rows go in, since a later insert can change the
        // last insert id. Each row is five SQL values: "0,7,0,NULL,1" excludes folder 7.
        const QByteArray page = QByteArray::number(m_db->GetLastInsertId());
        for (const QByteArray& row : objects)
            m_db->Query("INSERT INTO CompositePageObjects (CompositePageID,AllFolders,FolderID,AllSubjects,SubjectID,Exclude) "
                        "VALUES (" + page + "," + row + ")");
        return CObjectID(QString::fromLatin1(page));
    }
    // Caches emptied, as another workstation would read.
    void Reread() { m_back->RefreshDocument(); }
    // Ids go into statements as bare numbers. A caller that may have an empty id must write NULL
    // itself, as Folder() does.
    static QByteArray Sql(const CObjectID& id) { return id.Text().toUtf8(); }
};

// Keeps the dynamic type of each event in order of arrival. The names are compared only with
// typeid names from the same program, because their text differs between compilers. The logs are
// locals handed over by pointer, so each Advise() needs its Unadvise() before the log goes out of
// scope.
struct EventLog : EventSink {
    std::vector<std::string> kinds;
    void OnEvent(EventSource*, Event* event) override { kinds.push_back(typeid(*event).name()); }
};

// Gives a version with settings in every group of fields, so that a column lost or swapped on the
// way shows up. OverlapX is left alone and has to come back with its default.
CCompositeVersion SetVersion(const QString& code)
{
    CCompositeVersion v;
    v.Code = code;
    v.Description = code + QStringLiteral(" description");
    // The tab inside the pose must survive storage as part of the text.
    v.MainChoice.Pose = QStringLiteral("A\tB");
    v.SecondChoice.View = QStringLiteral("front");
    v.TopRow.Group = QStringLiteral("staff");
    v.BottomRow.Pose = QStringLiteral("C");
    v.ExcludeOnline = true;
    v.Designs.PageLayout = CObjectID(QStringLiteral("page.qdl"));
    v.Designs.PageReSize = QStringLiteral("8x10");
    v.Designs.BoardPlace = 3;
    v.Designs.Flags = CCompositeDesigns::PlaceBottomUp | CCompositeDesigns::Randomize | CCompositeDesigns::RelativeHeights;
    // This fraction, like the 1.5 and 0.125 below, is exact in binary, so the comparison after
    // storage can ask for equality without a tolerance.
    v.Designs.PlaceHead = 0.25;
    v.Designs.RandomizeMaxX = 1.5;
    // The low bits hold the row type, here 3, and the flags are joined to it in the same number.
    // The cast brings the int result back to 16 bits.
    v.RowOptions = std::uint16_t(3 | CCompositeVersion::GroupType | CCompositeVersion::SameSizeText);
    v.OverlapY = 0.125;
    v.RandomizeSeed = 77;
    v.Sort.keys[0].type = 2;
    v.Sort.keys[0].by = 1;
    v.Sort.keys[0].field = QStringLiteral("Grade");
    v.Sort.keys[1].type = 1;
    v.Sort.keys[1].ascending = false;
    v.Sort.UnmatchedWhat = 2;
    v.Sort.UnmatchedGetCopy = true;
    return v;
}

// Compares field by field with checks that don't stop the test, so one run reports each field that
// differs.
void ExpectSameVersion(const CCompositeVersion& a, const CCompositeVersion& b)
{
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_TRUE(a.MainChoice == b.MainChoice);
    EXPECT_TRUE(a.SecondChoice == b.SecondChoice);
    EXPECT_TRUE(a.TopRow == b.TopRow);
    EXPECT_TRUE(a.BottomRow == b.BottomRow);
    EXPECT_EQ(a.ExcludeOnline, b.ExcludeOnline);
    EXPECT_TRUE(a.Designs == b.Designs);
    EXPECT_EQ(a.RowOptions, b.RowOptions);
    EXPECT_EQ(a.OverlapX, b.OverlapX);
    EXPECT_EQ(a.OverlapY, b.OverlapY);
    EXPECT_EQ(a.RandomizeSeed, b.RandomizeSeed);
    EXPECT_TRUE(a.Sort == b.Sort);
}

TEST_F(DatabaseComposites, APageReadsBackAsItWasAddedWithItsDescriptionCut)
{
    const CObjectID f1 = Folder("One");
    const CObjectID f2 = Folder("Two");
    const CObjectID s1 = Subject(f1);
    const CObjectID s2 = Subject(f2);
    CItemsSet objects;
    // The empty id in the folder list stands for all folders. It is stored as a row with
    // AllFolders=1 and no FolderID, which the count on that table checks below.
    objects.includedFolders = {CObjectID(), f1};
    objects.excludedFolders = {f2};
    objects.includedSubjects = {s2};
    objects.excludedSubjects = {s1};
    objects.foldersWithoutCopy.Insert(f1);
    objects.subjectsWithoutCopy.Insert(s2);
    objects.SetName(s2, QStringLiteral("Ms. Two"));
    objects.copiesFromOrder = true;
    objects.extraCopies = 4;
    CCompositeVersions versions({{QStringLiteral("k1"), SetVersion(QStringLiteral("V1"))},
                                 {QStringLiteral("k2"), SetVersion(QStringLiteral("V2"))}});
    // The description has 300 characters where the column takes 255.
    const CCompositeHeader header{QString(300, QLatin1Char('d')), QStringLiteral("class"), 1};

    EventLog log;
    m_document->Advise(&log);
    const CObjectID page = m_back->AddComposite(header, objects, versions);
    m_document->Unadvise(&log);
    ASSERT_FALSE(page.IsEmpty());
    EXPECT_EQ(log.kinds, std::vector<std::string>{typeid(AddCompositeEvent).name()});
    // The key is the row's, known without a read.
    const QString key = m_back->GetCompositeKey(page);
    EXPECT_EQ(key.size(), 8);
    EXPECT_EQ(key, Text("SELECT CompositePageKey FROM CompositePages WHERE CompositePageID=" + Sql(page)));
    // This read comes before Reread(): the header in memory has to be cut as well, or it would
    // differ from the row until the next load.
    EXPECT_EQ(m_back->GetCompositeHeader(page).Description, QString(255, QLatin1Char('d')));
    EXPECT_EQ(Count("SELECT CHAR_LENGTH(Description) FROM CompositePages WHERE CompositePageID=" + Sql(page)), 255);
    // Two named versions make three rows, because AddComposite() also writes one for the default
    // version: Sequence 0, an empty key and no code. SetCompositeVersions() leaves that row out
    // when the default has no settings.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersions WHERE CompositePageID=" + Sql(page)), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersions WHERE Sequence=0 AND Code IS NULL AND Description IS NULL "
                    "AND VersionKey=''"),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageObjects WHERE AllFolders=1 AND FolderID IS NULL"), 1);

    Reread();
    EXPECT_EQ(m_back->GetCompositeKey(page), key);
    EXPECT_EQ(m_back->FindCompositeByKey(key), page);
    EXPECT_EQ(m_back->FindCompositeByKey(QStringLiteral("NOSUCHKY")), CObjectID());
    const CCompositeHeader read = m_back->GetCompositeHeader(page);
    EXPECT_EQ(read.Description, QString(255, QLatin1Char('d')));
    EXPECT_EQ(read.SubType, header.SubType);
    EXPECT_EQ(read.OnlineOffer, 1);
    EXPECT_TRUE(m_back->GetCompositeObjects(page) == objects);
    const CCompositeVersions back = m_back->GetComposite(page);
    EXPECT_EQ(back.Keys(), versions.Keys());
    ExpectSameVersion(back.Get(QStringLiteral("k1")), versions.Get(QStringLiteral("k1")));
    ExpectSameVersion(back.Get(QStringLiteral("k2")), versions.Get(QStringLiteral("k2")));
    // The row without settings must load as a plain default version and must not appear among the
    // keys compared above.
    ExpectSameVersion(back.Default(), CCompositeVersion());

    // Ids come in their number order; a deleted page leaves no rows.
    const CObjectID empty = m_back->AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    // With no versions given, not even the default version's row is written.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersions WHERE CompositePageID=" + Sql(empty)), 0);
    EXPECT_EQ(m_back->GetComposites(), (CObjectIDList{page, empty}));
    m_back->DeleteComposite(page);
    EXPECT_EQ(m_back->GetComposites(), CObjectIDList{empty});
    for (const char* table : {"CompositePageObjects", "CompositePageCopiesOverrides", "CompositePageLabels",
                              "CompositePageVersions"}) {
        SCOPED_TRACE(table);
        // Counting whole tables is enough here because the page that remains was added without
        // objects, labels or versions.
        EXPECT_EQ(Count(QByteArray("SELECT COUNT(*) FROM ") + table), 0);
    }
}

TEST_F(DatabaseComposites, StoredValuesOutOfRangeLoadAsTheirDefaults)
{
    const CObjectID page = RawPage(nullptr, {});
    const QByteArray id = Sql(page);
    // Apart from Sort3Type, which is 2 and valid, the settings in this row are out of range:
    // BoardPlace 7, RowType 9, Sort1By 5, Sort2Type 3, Sort4Type 256, UnmatchedWhat 4 and
    // GroupType 2.
    m_db->Query("INSERT INTO CompositePageVersions (CompositePageID,VersionKey,Sequence,Code,BoardPlace,RowType,Sort1By,"
                "Sort2Type,Sort3Type,Sort4Type,UnmatchedWhat,GroupType) VALUES (" + id + ",'',0,NULL,7,9,5,3,2,256,4,2)");
    m_db->Query("INSERT INTO CompositePageVersions (CompositePageID,VersionKey,Sequence,Code,BoardPlace,RowType) VALUES (" +
                id + ",'x',1,NULL,5,-3)");
    m_db->Query("INSERT INTO CompositePageVersions (CompositePageID,VersionKey,Sequence,Code,RowType) VALUES (" + id +
                ",'n',2,'N',1)");
    // The first override has 0 copies and names both a folder and a subject, so each goes into its
    // own set without copies. The second has 3 copies and must leave folder 13 out of the set.
    m_db->Query("INSERT INTO CompositePageCopiesOverrides (CompositePageID,FolderID,SubjectID,Copies) VALUES (" + id +
                ",11,12,0),(" + id + ",13,NULL,3)");
    const CCompositeVersions versions = m_back->GetComposite(page);
    // The later row without a code is the default version.
    EXPECT_EQ(versions.Default().Designs.BoardPlace, 5);
    // A row type out of range goes to the nearest end, not to a fixed default: stored -3 reads as
    // 1 and stored 9 as 5. Within the range the value in memory is one above the stored one, so 1
    // reads as 2.
    EXPECT_EQ(versions.Default().RowOptions, 1);
    const CCompositeVersion named = versions.Get(QStringLiteral("n"));
    // A missing code decides what the default version is, not the key: the row with key 'x' has no
    // code, so 'x' is not listed.
    EXPECT_EQ(versions.Keys(), QStringList{QStringLiteral("n")});
    EXPECT_EQ(named.RowOptions, 2);

    // The cache is emptied and the later rows are removed before the next read. Otherwise the
    // default version would still be the one from Sequence 1.
    Reread();
    m_db->Query("DELETE FROM CompositePageVersions WHERE Sequence>0");
    const CCompositeVersion clamped = m_back->GetComposite(page).Default();
    EXPECT_EQ(clamped.Designs.BoardPlace, 0);
    EXPECT_EQ(clamped.RowOptions & CCompositeVersion::RowTypeMask, 5);
    EXPECT_FALSE(clamped.RowOptions & CCompositeVersion::GroupType);
    EXPECT_EQ(clamped.Sort.keys[0].by, 0);
    EXPECT_EQ(clamped.Sort.keys[1].type, 0);
    EXPECT_EQ(clamped.Sort.keys[2].type, 2);
    // The page's sort has no extra key types, so the first of them is out of range too.
    EXPECT_EQ(clamped.Sort.keys[3].type, 0);
    EXPECT_EQ(clamped.Sort.UnmatchedWhat, 0);
    const CItemsSet objects = m_back->GetCompositeObjects(page);
    EXPECT_EQ(objects.foldersWithoutCopy.Keys(), ObjectIDSet{CObjectID(QStringLiteral("11"))});
    EXPECT_EQ(objects.subjectsWithoutCopy.Keys(), ObjectIDSet{CObjectID(QStringLiteral("12"))});
    // The overrides name folders and subjects but don't make them part of the page; only object
    // rows do that.
    EXPECT_TRUE(objects.includedFolders.isEmpty());
    // An id without a row is an empty page.
    EXPECT_EQ(m_back->GetCompositeKey(CObjectID(QStringLiteral("999999"))), QString());
}

TEST_F(DatabaseComposites, WritingVersionsKeepsTheRowsAndTweaksOfVersionsThatStay)
{
    CCompositeVersions versions({{QStringLiteral("a"), SetVersion(QStringLiteral("A"))},
                                 {QStringLiteral("b"), SetVersion(QStringLiteral("B"))}});
    const CObjectID page = m_back->AddComposite(CCompositeHeader(), CItemsSet(), versions);
    const QByteArray id = Sql(page);
    // The tweaks hang on this row id. A writer that deleted and inserted the version's row again
    // would give it a new id and cut it off from its tweaks, which is what this test guards
    // against.
    const qint64 versionA =
        Count("SELECT CompositePageVersionID FROM CompositePageVersions WHERE VersionKey='a' AND CompositePageID=" + id);
    // Grouping is in backquotes because newer MySQL servers reserve the word.
    m_db->Query("INSERT INTO CompositePageVersionTweaks (CompositePageVersionID,`Grouping`,Static) VALUES (" +
                QByteArray::number(versionA) + ",'','" + EncodeStoredText("item: 2 0.5 0.5 1 1 0 ") + "')");

    // The copy drops 'b' and changes the description of 'a', so one write has to delete one row
    // and update another in place.
    CCompositeVersions fewer = versions;
    ASSERT_TRUE(fewer.Remove(QStringLiteral("b")));
    CCompositeVersion changed = fewer.Get(QStringLiteral("a"));
    changed.Description = QStringLiteral("changed");
    fewer.Set(QStringLiteral("a"), changed);
    EventLog log;
    m_document->Advise(&log);
    m_back->SetCompositeVersions(page, fewer);
    m_document->Unadvise(&log);
    // Both events are expected, and in this order: first the page, then its versions.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{typeid(CompositeChangedEvent).name(),
                                                   typeid(CompositeVersionsChangedEvent).name()}));
    // The default version has no settings: only the kept version's row stays, under its id.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersions WHERE CompositePageID=" + id), 1);
    EXPECT_EQ(Count("SELECT CompositePageVersionID FROM CompositePageVersions WHERE CompositePageID=" + id), versionA);
    Reread();
    EXPECT_EQ(m_back->GetComposite(page).Get(QStringLiteral("a")).Description, QStringLiteral("changed"));
    EXPECT_TRUE(m_back->HasCompositeVersionTweaks(page, QStringLiteral("a")));
    EXPECT_FALSE(m_back->HasCompositeVersionTweaks(page, QStringLiteral("b")));

    // No version with settings: no rows at all.
    m_back->SetCompositeVersions(page, CCompositeVersions());
    // The row of 'a' goes too, although the call before had kept it.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersions WHERE CompositePageID=" + id), 0);

    // Objects are replaced, copies flags with them.
    CItemsSet objects;
    // The first write leaves an object row and a label row behind. The second has neither, so it
    // passes only if the writer clears the old rows and doesn't just add to them.
    objects.includedFolders = {CObjectID(QStringLiteral("5"))};
    objects.SetName(CObjectID(QStringLiteral("6")), QStringLiteral("Six"));
    m_back->SetCompositeObjects(page, objects);
    CItemsSet none;
    none.copiesFromOrder = true;
    none.extraCopies = 2;
    m_back->SetCompositeObjects(page, none);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageObjects") + Count("SELECT COUNT(*) FROM CompositePageLabels"), 0);
    Reread();
    // With no object rows left, copiesFromOrder and extraCopies still have to come back, so they
    // can't depend on there being an object.
    EXPECT_TRUE(m_back->GetCompositeObjects(page) == none);

    // Header and key.
    m_back->SetCompositeHeader(page, CCompositeHeader{QStringLiteral("Class 4"), QString(), -1});
    // SetCompositeKey() returns the key it has set. EnsureCompositeKey() below must find that key
    // after a fresh read and return it without making another.
    const QString key = m_back->SetCompositeKey(page);
    EXPECT_EQ(key.size(), 8);
    Reread();
    // An empty QString equals a null one, so this passes whether the sub type is stored as NULL or
    // as an empty text.
    EXPECT_EQ(m_back->GetCompositeHeader(page), (CCompositeHeader{QStringLiteral("Class 4"), QString(), -1}));
    EXPECT_EQ(m_back->EnsureCompositeKey(page), key);
}

TEST_F(DatabaseComposites, TheMembersOfAPageFollowItsIncludesAndExcludes)
{
    const CObjectID f1 = Folder("One");
    const CObjectID f2 = Folder("Two");
    const CObjectID a = Subject(f1);
    const CObjectID b = Subject(f1);
    const CObjectID c = Subject(f2);
    const CObjectID d = Subject();
    CItemsSet objects;
    objects.includedFolders = {CObjectID()};
    objects.excludedFolders = {f2};
    // Subject c lives in the excluded folder f2, and 99999 is the id of no subject. Neither may
    // become a member: the first is excluded by its folder, the second doesn't exist.
    objects.includedSubjects = {c, CObjectID(QStringLiteral("99999"))};
    objects.excludedSubjects = {d};
    objects.foldersWithoutCopy.Insert(f1);
    objects.subjectsWithoutCopy.Insert(c);
    const CObjectID page = m_back->AddComposite(CCompositeHeader(), objects, CCompositeVersions());
    const CompositeMembers members = m_back->GetCompositeMembers(page);
    // The excluded folder wins over the included subject.
    EXPECT_EQ(members.members.Keys(), (ObjectIDSet{a, b}));
    EXPECT_EQ(members.membersInObjectSet, (ObjectIDSet{a, b}));
    // The new subjects have no images, so both members are listed here. The flag on f1 that it
    // gets no copy doesn't take its subjects out of the page.
    EXPECT_EQ(members.membersWithoutImages, (ObjectIDSet{a, b}));
    EXPECT_EQ(m_back->GetCompositeSubjects(page).Keys(), (ObjectIDSet{a, b}));
    const CObjectID empty = m_back->AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions());
    // A page without includes has no members; an empty list doesn't mean everyone.
    EXPECT_TRUE(m_back->GetCompositeMembers(empty).members.IsEmpty());

    // Deleted folders and subjects leave the cached page.
    m_back->DeleteFolder(f1);
    m_back->DeleteSubject(c);
    // Read without Reread(), so the deletions must have reached the cached page. The empty id for
    // all folders stays, and so does 99999, since only the ids deleted here are taken out.
    const CItemsSet left = m_back->GetCompositeObjects(page);
    EXPECT_EQ(left.includedFolders, CObjectIDList{CObjectID()});
    EXPECT_EQ(left.includedSubjects, CObjectIDList{CObjectID(QStringLiteral("99999"))});
    EXPECT_TRUE(left.foldersWithoutCopy.IsEmpty());
    EXPECT_TRUE(left.subjectsWithoutCopy.IsEmpty());
}

TEST_F(DatabaseComposites, ADeletedSubjectsLabelLeavesTheCachedPage)
{
    const CObjectID kept = Subject();
    const CObjectID gone = Subject();
    CItemsSet objects;
    objects.includedSubjects = {kept, gone};
    objects.SetName(kept, QStringLiteral("K"));
    // A label can be looked up from the subject and from the name. Deleting the subject must clear
    // both directions, while the label of the other subject stays.
    objects.SetName(gone, QStringLiteral("G"));
    const CObjectID page = m_back->AddComposite(CCompositeHeader(), objects, CCompositeVersions());
    m_back->DeleteSubject(gone);
    const CItemsSet left = m_back->GetCompositeObjects(page);
    EXPECT_EQ(left.includedSubjects, CObjectIDList{kept});
    EXPECT_EQ(left.GetName(kept), QStringLiteral("K"));
    EXPECT_TRUE(left.GetName(gone).isEmpty());
    EXPECT_TRUE(left.FindByName(QStringLiteral("G")).IsEmpty());
}

TEST_F(DatabaseComposites, ThePagesOfASubjectFollowTheResolutionTable)
{
    const CObjectID top = Folder("School");
    const CObjectID grade = Folder("Grade", top);
    const CObjectID home = Folder("Class", grade);
    const CObjectID other = Folder("Other");
    const CObjectID s = Subject(home);
    // Gives the subject a second folder besides its home folder; a page that includes only this
    // one must be found too.
    m_db->Query("INSERT INTO SubjectFolders (SubjectID,FolderID,Type) VALUES (" + Sql(s) + "," + Sql(other) + ",0)");
    // Both helpers give the five values that RawPage() expects, with the all-folders and
    // all-subjects columns at 0.
    auto folderRow = [](const CObjectID& f, int exclude) { return "0," + Sql(f) + ",0,NULL," + QByteArray::number(exclude); };
    auto subjectRow = [](const CObjectID& x, int exclude) { return "0,NULL,0," + Sql(x) + "," + QByteArray::number(exclude); };

    struct Case {
        const char* name;
        const char* subType;
        std::vector<QByteArray> rows;
        bool listed;
    };
    // The rules differ from those of GetCompositeMembers(). Here a direct include of the subject
    // beats an excluded folder, while there the excluded folder wins. A row for all folders
    // doesn't list a page here, while there it brings in subjects. Between folder rows for the
    // same folder, the exclude wins.
    const std::vector<Case> cases = {
        {"home folder included", "class", {folderRow(home, 0)}, true},
        {"a direct exclude wins over the home folder", "class", {folderRow(home, 0), subjectRow(s, 1)}, false},
        {"a direct include wins over an excluded folder", "class", {folderRow(home, 1), subjectRow(s, 0)}, true},
        {"grandparent folder included", nullptr, {folderRow(top, 0)}, true},
        {"grandparent included and excluded", nullptr, {folderRow(top, 0), folderRow(top, 1)}, false},
        {"another folder of the subject", "", {folderRow(other, 0)}, true},
        {"an unrelated folder", "class", {folderRow(Folder("Unrelated"), 0)}, false},
        {"only all-folders rows", "class", {"1,NULL,0,NULL,0"}, false},
        {"home folder excluded, unrelated included", "class", {folderRow(home, 1), folderRow(Folder("U2"), 0)}, false},
        {"subject included", "team", {subjectRow(s, 0)}, true},
        {"subject included on a second page", "team", {subjectRow(s, 0)}, true},
    };
    // Pages are made in the order of the cases, so pages[i] belongs to cases[i] and their ids rise
    // with i. The order check below relies on this.
    std::vector<CObjectID> pages;
    for (const Case& c : cases)
        pages.push_back(RawPage(c.subType, c.rows));
    // A folder cycle above the home folder ends the walk.
    m_db->Query("UPDATE Folders SET ParentID=" + Sql(home) + " WHERE FolderID=" + Sql(top));

    // The parents now run Class, Grade, School and back to Class. The walk has to stop there and
    // still find the page that includes School.
    CObjectIDList all = m_back->FindCompositesOfObject(CTypedObjectID(OT_SUBJECT, s));
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(all.contains(pages[i]), cases[i].listed);
    }
    // Subtype order first, then ids: "" (NULL and empty), "class", "team".
    EXPECT_EQ(all, (CObjectIDList{pages[3], pages[5], pages[0], pages[2], pages[9], pages[10]}));
    // An empty sub type asks for NULL and empty rows together.
    EXPECT_EQ(m_back->FindCompositesOfObjectWithSubType(CTypedObjectID(OT_SUBJECT, s), QString()),
              (CObjectIDList{pages[3], pages[5]}));
    EXPECT_EQ(m_back->FindCompositesOfObjectWithSubType(CTypedObjectID(OT_SUBJECT, s), QStringLiteral("class")),
              (CObjectIDList{pages[0], pages[2]}));
    // The match is case sensitive, which MySQL's usual collations are not, so it can't be left to
    // a plain comparison in SQL.
    EXPECT_TRUE(m_back->FindCompositesOfObjectWithSubType(CTypedObjectID(OT_SUBJECT, s), QStringLiteral("Class")).isEmpty());
    EXPECT_TRUE(m_back->FindCompositesOfObject(CTypedObjectID(OT_SUBJECT, CObjectID())).isEmpty());
    // Only subjects are looked up: a folder gives no pages, even one that some of these pages
    // include.
    EXPECT_TRUE(m_back->FindCompositesOfObject(CTypedObjectID(OT_FOLDER, home)).isEmpty());
}

TEST_F(DatabaseComposites, StoredTextsAndTweakTextsReadBack)
{
    // Far better than 16:1.
    const QByteArray repetitive(200000, 'a');
    EXPECT_EQ(DecodeStoredText(EncodeStoredText(repetitive)), repetitive);
    // Text that was never encoded comes back unchanged, so rows in plain form stay readable. The
    // input on the next line gives an empty result instead of itself.
    EXPECT_EQ(DecodeStoredText("plain text: 2 1 1"), QByteArray("plain text: 2 1 1"));
    EXPECT_EQ(DecodeStoredText("QUJDRA=="), QByteArray());
    EXPECT_EQ(EncodeStoredText(QByteArray()), QByteArray());

    CItemFrames frames;
    frames[QStringLiteral("b")] = zorImage::TZorFrame{3, 1.25, -2, 0.5, 1e-7, 0.125};
    frames[QStringLiteral("a")] = zorImage::TZorFrame{2, 0, 0, 1, 1, 0};
    // Items are written in the order of their names, not of insertion. Each is the name with a
    // colon, then units, cx, cy, width, height and rotation, with a space after every value, the
    // last included.
    EXPECT_EQ(WriteCompositeTweaks(frames), QByteArray("a: 2 0 0 1 1 0 b: 3 1.25 -2 0.5 1e-07 0.125 "));
    CItemFrames read;
    ReadCompositeTweaks(WriteCompositeTweaks(frames), read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[QStringLiteral("b")].cx, 1.25);
    EXPECT_EQ(read[QStringLiteral("b")].units, 3);
    CItemFrames partial;
    // A units value of 5 throws. Item a, read before it, stays in the map, and c after it is never
    // reached.
    EXPECT_THROW(ReadCompositeTweaks("a: 2 0 0 1 1 0 bad: 5 0 0 1 1 0 c: 2 0 0 1 1 0 ", partial), CMyException);
    EXPECT_EQ(partial.size(), 1u);
    CItemFrames stops;
    // A value that is no number ends the reading without an exception, and the item begun is not
    // stored.
    ReadCompositeTweaks("a: 2 0 0 1 1 0 b: x", stops);
    EXPECT_EQ(stops.size(), 1u);

    // A damaged Static leaves what came before and an empty Rotated; deleting tweaks of a version
    // without any runs nothing and tells nothing.
    CCompositeVersions versions({{QStringLiteral("v"), SetVersion(QStringLiteral("V"))}});
    const CObjectID page = m_back->AddComposite(CCompositeHeader(), CItemsSet(), versions);
    const qint64 version =
        Count("SELECT CompositePageVersionID FROM CompositePageVersions WHERE VersionKey='v' AND CompositePageID=" + Sql(page));
    m_db->Query("INSERT INTO CompositePageVersionTweaks (CompositePageVersionID,`Grouping`,Static,Rotated) VALUES (" +
                QByteArray::number(version) + ",'','" + EncodeStoredText("a: 2 0 0 1 1 0 b: 9 0 0 1 1 0 ") + "','" +
                EncodeStoredText("r: 2 0 0 1 1 0 ") + "')");
    // The units value 9 in Static stops the load, but the caller sees no exception: the first map
    // keeps item a, and the second stays empty although the stored Rotated text is well formed.
    const auto& tweaks = m_back->LoadCompositeVersionTweaks(page, QStringLiteral("v"));
    EXPECT_EQ(tweaks.first.size(), 1u);
    EXPECT_TRUE(tweaks.second.empty());
    EventLog log;
    m_document->Advise(&log);
    // The empty key means the default version, which has no tweaks here.
    m_back->DeleteCompositeVersionTweaks(page, QString());
    EXPECT_TRUE(log.kinds.empty());
    m_back->DeleteCompositeVersionTweaks(page, QStringLiteral("v"));
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, std::vector<std::string>{typeid(CompositeChangedEvent).name()});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersionTweaks"), 0);
    EXPECT_FALSE(m_back->HasCompositeVersionTweaks(page, QStringLiteral("v")));
}

namespace {

// Size and rotation are fixed at 0.5 by 0.25 and 0, so a frame that comes back with another size
// must have got it from a tweak.
zorImage::TZorFrame TweakFrame(int units, double cx, double cy)
{
    zorImage::TZorFrame frame;
    frame.units = units;
    frame.cx = cx;
    frame.cy = cy;
    frame.width = 0.5;
    frame.height = 0.25;
    frame.rotation = 0;
    return frame;
}

} // namespace

TEST_F(DatabaseComposites, TweaksOfEngineCompositionsAreStoredPerLayerAndPutBack)
{
    CCompositeVersions versions({{QStringLiteral("v"), SetVersion(QStringLiteral("V"))}});
    const CObjectID page = m_back->AddComposite(CCompositeHeader(), CItemsSet(), versions);
    const qint64 version =
        Count("SELECT CompositePageVersionID FROM CompositePageVersions WHERE VersionKey='v' AND CompositePageID=" + Sql(page));
    m_db->Query("INSERT INTO CompositePageVersionTweaks (CompositePageVersionID,`Grouping`,Rotated) VALUES (" +
                QByteArray::number(version) + ",'','" + EncodeStoredText("r: 2 0.25 0.75 1 1 0 ") + "')");
    // The stored text is kept as it is, not decoded, so the later comparison also notices a layer
    // that was rewritten with the same meaning.
    const QByteArray rotatedBefore =
        m_db->Query("SELECT Rotated FROM CompositePageVersionTweaks")->GetSingleValue().ToCStringA();

    // Only the Static layer is given: the row's Rotated stays as it was.
    const ComPtr<zorImage::IImage> edited = testenv::EngineComposition({{QStringLiteral("s"), TweakFrame(2, 0.4, 0.6)}});
    EventLog log;
    m_document->Advise(&log);
    // Of the four images, the second is the one that lands in Static. The nulls mean that the
    // other layers are to be left alone.
    m_back->SetCompositeVersionTweaks(page, QStringLiteral("v"), nullptr, edited.Get(), nullptr, nullptr);
    // Nothing given still tells the page changed.
    m_back->SetCompositeVersionTweaks(page, QStringLiteral("v"), nullptr, nullptr, nullptr, nullptr);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{typeid(CompositeChangedEvent).name(),
                                                   typeid(CompositeChangedEvent).name()}));
    // The write has to update the row that is there and not add a second one for the same version.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CompositePageVersionTweaks"), 1);
    EXPECT_EQ(m_db->Query("SELECT Rotated FROM CompositePageVersionTweaks")->GetSingleValue().ToCStringA(), rotatedBefore);
    EXPECT_EQ(DecodeStoredText(m_db->Query("SELECT Static FROM CompositePageVersionTweaks")->GetSingleValue().ToCStringA()),
              QByteArray("s: 2 0.4 0.6 0.5 0.25 0 "));

    // Read afresh, both layers go back onto compositions whose items carry those names.
    Reread();
    ASSERT_TRUE(m_back->HasCompositeVersionTweaks(page, QStringLiteral("v")));
    // Item s starts at 0,0 and has a tweak, while the other item has none, so the check shows both
    // a frame that moves and one that doesn't.
    const ComPtr<zorImage::IImage> upright =
        testenv::EngineComposition({{QStringLiteral("s"), TweakFrame(2, 0, 0)}, {QStringLiteral("other"), TweakFrame(2, 0.1, 0.1)}});
    const ComPtr<zorImage::IImage> turned = testenv::EngineComposition({{QStringLiteral("r"), TweakFrame(2, 0, 0)}});
    // The Static tweaks go to the first composition and the Rotated ones to the second.
    m_back->ApplyCompositeVersionTweaks(page, QStringLiteral("v"), upright.Get(), turned.Get());
    const CItemFrames put = ReadItemFrames(upright.Get());
    ASSERT_EQ(put.size(), 2u);
    EXPECT_EQ(put.at(QStringLiteral("s")).cx, 0.4);
    EXPECT_EQ(put.at(QStringLiteral("s")).cy, 0.6);
    EXPECT_EQ(put.at(QStringLiteral("other")).cx, 0.1) << "an item without a tweak keeps its frame";
    const CItemFrames turnedFrames = ReadItemFrames(turned.Get());
    EXPECT_EQ(turnedFrames.at(QStringLiteral("r")).cx, 0.25);
    // The item was built with width 0.5 and the tweak says 1, so the whole frame is replaced, not
    // only its position.
    EXPECT_EQ(turnedFrames.at(QStringLiteral("r")).width, 1);

    // A cached pair takes the new layer without a read.
    const ComPtr<zorImage::IImage> again = testenv::EngineComposition({{QStringLiteral("s"), TweakFrame(3, 1, 2)}});
    m_back->SetCompositeVersionTweaks(page, QStringLiteral("v"), nullptr, again.Get(), nullptr, nullptr);
    // With the rows gone, units 3 can come only from memory.
    m_db->Query("DELETE FROM CompositePageVersionTweaks");
    EXPECT_EQ(m_back->LoadCompositeVersionTweaks(page, QStringLiteral("v")).first.at(QStringLiteral("s")).units, 3);
}

TEST_F(DatabaseComposites, ArrangementsAreKeptInMemoryForTheLastKeysUsed)
{
    m_back->AddCompositeArrangement(QStringLiteral("K"), QStringLiteral("2455206 0 "));
    // The row holds the stored form; the slot answers without a read.
    EXPECT_NE(Text("SELECT Arrangement FROM CompositePageArrangements"), QStringLiteral("2455206 0 "));
    m_db->Query("DELETE FROM CompositePageArrangements");
    EXPECT_EQ(m_back->GetCompositeArrangement(QStringLiteral("K")), QStringLiteral("2455206 0 "));
    // A second add under a key whose slot is filled doesn't change what is read: the first text
    // stays until the caches are emptied.
    m_back->AddCompositeArrangement(QStringLiteral("K"), QStringLiteral("other"));
    EXPECT_EQ(m_back->GetCompositeArrangement(QStringLiteral("K")), QStringLiteral("2455206 0 "));
    Reread();
    m_db->Query("INSERT INTO CompositePageArrangements (CompositePageArrangementKey,JobID,Arrangement) VALUES ('P'," + m_job +
                ",'plain 1 2')");
    // The row was written as plain text and has to be read like an encoded one.
    EXPECT_EQ(m_back->GetCompositeArrangement(QStringLiteral("P")), QStringLiteral("plain 1 2"));

    // 512 slots: a new key first drops the least recently used one.
    Reread();
    CTheDocumentSQL::CompositeCache cache;
    // Asking for a slot creates it when it is missing and marks it as just used. The keys 0 to 511
    // therefore fill the cache, with 0 the oldest.
    for (int i = 0; i < CTheDocumentSQL::CompositeCache::kArrangementSlots; ++i)
        cache.ArrangementSlotOf(QString::number(i)) = QStringLiteral("t");
    // Using 0 and 5 again makes 1 the oldest, so the new key must push out 1 and not 0, the first
    // one inserted.
    cache.ArrangementSlotOf(QStringLiteral("0"));
    cache.ArrangementSlotOf(QStringLiteral("5"));
    // The literal 512 pins the size down: a change of the constant alone makes this check fail.
    EXPECT_EQ(cache.arrangements.size(), 512u);
    cache.ArrangementSlotOf(QStringLiteral("new"));
    EXPECT_EQ(cache.arrangements.size(), 512u);
    EXPECT_EQ(cache.arrangements.count(QStringLiteral("1")), 0u);
    EXPECT_EQ(cache.arrangements.count(QStringLiteral("0")), 1u);
}

TEST(DatabaseStoredTexts, ChromaKeyAreasEndAtAnIncompleteGroupOrAnotherShape)
{
    // Each group is five words, the shape and four values, split at any white space. Shapes 0 and
    // 1 are taken; shape 2 ends the reading, so the valid group with shape 0 after it isn't read
    // and two remain.
    const QList<ChromaKeySample> two = ParseChromaKeySamples(" 0 1 2 3 4\t1 5 6 7 8\r\n 2 9 9 9 9 0 1 1 1 1");
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].values[0], 0);
    EXPECT_EQ(two[0].values[4], 4);
    EXPECT_EQ(two[1].values[0], 1);
    // The second group has only three of its five words and is dropped; the first one stays.
    EXPECT_EQ(ParseChromaKeySamples(" 0 1 2 3 4 1 5 6").size(), 1);
    // A word that is no number reads as 0 (its leading digits, when it has any).
    EXPECT_EQ(ParseChromaKeySamples(" 0 1 x 3 4 0 1 2 3 4").size(), 2);
    EXPECT_EQ(ParseChromaKeySamples(" 0 1 x 3 4")[0].values[2], 0);
    // A stored text that decodes to nothing gives an empty list, not an error.
    EXPECT_TRUE(ParseChromaKeySamples(DecodeStoredText("QUJDRA==")).isEmpty());
}

} // namespace
