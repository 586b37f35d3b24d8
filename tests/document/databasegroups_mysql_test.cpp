// The database back end's group pages against the private test server: adding and loading with
// the value clamps, images, versions with the job's name format, name rows with faces and their
// trimming, events only after the commit, and the group pages of folders, images and subjects.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "sql/server.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Compares three views of the same group pages: what the getters of m_back answer, what the tables
// hold when asked by plain SQL, and what the getters answer once Reread has dropped the caches.
// SetUp opens the job first, because the helpers write m_job into their statements. Folder and
// RawPage insert rows behind the back end's back, so such rows must be there before the back end
// first reads that data, or a Reread must follow. Events are recorded by a local log advised on
// the document, which the tests unadvise before the log goes out of scope.
class DatabaseGroups : public DatabaseBackEndTest {
protected:
    // A skip or fatal failure in the base class only returns from the base's SetUp, not from this
    // one. Without the check the job would be opened although the base has given up on the server.
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Groups"));
    }
    // The name goes between quotes as it stands, so callers pass names without quotes or
    // backslashes. An empty parent becomes NULL and makes a top folder. The id is the connection's
    // last insert id and must be taken before another insert on m_db.
    CObjectID Folder(const char* name, const CObjectID& parent = CObjectID())
    {
        m_db->Query("INSERT INTO Folders (JobID,Name,ParentID) VALUES (" + m_job + ",'" + name + "'," +
                    (parent.IsEmpty() ? QByteArray("NULL") : Sql(parent)) + ")");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // A null subType and an empty one give different rows, NULL and '', and the test of a
    // subject's pages needs both. An empty folder gives a page that hangs on no folder.
    CObjectID RawPage(const CObjectID& folder, const char* subType = nullptr)
    {
        m_db->Query("INSERT INTO GroupPages (GroupPageKey,JobID,FolderID,SubType) VALUES (RandomUserKey()," + m_job + "," +
                    (folder.IsEmpty() ? QByteArray("NULL") : Sql(folder)) + "," +
                    (subType ? "'" + QByteArray(subType) + "'" : QByteArray("NULL")) + ")");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // Needed after SQL that changes rows the back end has already read, since its getters would
    // otherwise go on answering from the cache.
    void Reread() { m_back->RefreshDocument(); }
    // Gives the id as bare digits for splicing into a statement. An empty id would leave a hole in
    // the SQL, which is why Folder and RawPage test for it first and write NULL.
    static QByteArray Sql(const CObjectID& id) { return id.Text().toUtf8(); }
};

// The ids are plain numbers in text form; the tests here add no picture for them, so only the link
// rows count.
CGroupImage ImageDatabasegroups(const char* id, const char* description = "")
{
    CGroupImage image;
    image.ImageID = CObjectID(QString::fromLatin1(id));
    image.Description = QString::fromLatin1(description);
    return image;
}

// The prefix ends in a space so that a store which trims text would be noticed. Only a name with a
// face id gets the other face fields, and a name without one is expected to leave no face row.
CGroupName NamedDatabasegroups(const char* text, const char* face = "")
{
    CGroupName name;
    name.Type = CGroupName::TypeText;
    name.Text = QString::fromLatin1(text);
    name.Prefix = QStringLiteral("Dr. ");
    name.Face.FaceID = QString::fromLatin1(face);
    if (*face) {
        // A quarter and a half have exact binary forms, so they can be compared with plain
        // equality after the trip through the database.
        name.Face.CaptureX = 0.25;
        name.Face.CaptureCX = 0.5;
        name.Face.TemplateType = 3;
        // The length is given because the bytes hold a zero; without it the array would end after
        // the first byte.
        name.Face.TemplateValue = QByteArray("\x01\x00\x02", 3);
        name.Face.SubjectID = CObjectID(QStringLiteral("42"));
    }
    return name;
}

// One page goes through its whole life here: added, read from the cache and from the rows, cut
// down, filled with odd stored values, given a new key and deleted. Later steps build on the rows
// the earlier ones leave.
TEST_F(DatabaseGroups, APageReadsBackWithTheJobsNameFormatAndItsImagesInOrder)
{
    // Has to be stored before AddGroup runs, because the format is copied into the version rows
    // when they are written.
    m_db->Query("INSERT INTO Settings (KeyName,TextValue) VALUES ('DefaultGroupNameFormat','{Last}, {First}')");
    const CObjectID folder = Folder("Class 1");
    CGroupRecord versions;
    versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("group.qdl"));
    // The default version has no code of its own: its row gets Code NULL, and that NULL is how
    // loading recognises it.
    versions.defaultVersion.Code = QStringLiteral("dropped");
    CGroupVersion further;
    further.Code = QStringLiteral("B");
    further.Description = QStringLiteral("Big");
    further.ImageView = QStringLiteral("wide");
    further.ExcludeOnline = true;
    // The job's format replaces this one on adding, so it must not turn up in the row or in the
    // cache.
    further.NameFormat = QStringLiteral("ignored");
    versions.AddVersion(further);
    CGroupCopies copies;
    copies.CopiesFrom = 2;
    copies.ExplicitCopies = 3;
    copies.ExtraCopies = 1;
    const QList<CGroupImage> images{ImageDatabasegroups("11", "left"), ImageDatabasegroups("12"), ImageDatabasegroups("13", "right")};

    testenv::EventLog log;
    m_document->Advise(&log);
    // The log listens during this call alone. One page, two versions and three images are written,
    // yet one event is expected for all of them.
    const CObjectID page = m_back->AddGroup(folder, CGroupHeader{QString(), QStringLiteral("class"), 1}, versions, copies, images);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, std::vector<std::string>{typeid(AddGroupEvent).name()});
    // Two rows match: the default version at Sequence 0 and version B. Both carry the job's
    // format, whatever the caller put in.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageVersions WHERE NameFormat='{Last}, {First}' AND GroupPageID=" + Sql(page)), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageVersions WHERE Sequence=0 AND Code IS NULL AND Description IS NULL"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageImages WHERE GroupPageID=" + Sql(page)), 3);
    // The cache holds what the rows hold.
    auto check = [&] {
        const CGroupRecord read = m_back->GetGroup(page);
        EXPECT_EQ(read.GroupPageKey, Text("SELECT GroupPageKey FROM GroupPages WHERE GroupPageID=" + Sql(page)));
        EXPECT_EQ(read.defaultVersion.Code, QString());
        EXPECT_EQ(read.defaultVersion.NameFormat, QStringLiteral("{Last}, {First}"));
        EXPECT_EQ(read.defaultVersion.PageLayout, versions.defaultVersion.PageLayout);
        // The order lists the further versions only, so two rows give a size of 1. A failing
        // ASSERT leaves just this lambda, and the test goes on after the call.
        ASSERT_EQ(read.versionOrder.size(), 1);
        const CGroupVersion v = read.GetVersionAt(0);
        EXPECT_EQ(v.Code, further.Code);
        EXPECT_EQ(v.ImageView, further.ImageView);
        EXPECT_TRUE(v.ExcludeOnline);
        EXPECT_EQ(v.NameFormat, QStringLiteral("{Last}, {First}"));
        EXPECT_TRUE(m_back->GetGroupCopies(page) == copies);
        EXPECT_EQ(m_back->GetGroupImages(page), images);
        EXPECT_EQ(m_back->GetGroupName(page), QStringLiteral("Class 1"));
        EXPECT_EQ(m_back->GetGroupFolder(page), folder);
        EXPECT_EQ(m_back->FindGroupByKey(read.GroupPageKey), page);
    };
    check();
    Reread();
    check();

    // Leaving out image 12 closes the gap: sequences count from 1, so 13, now second in the list,
    // is found at Sequence 2.
    m_back->SetGroupImages(page, {images[0], images[2]});
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageImages WHERE GroupPageID=" + Sql(page)), 2);
    EXPECT_EQ(Count("SELECT ImageID FROM GroupPageImages WHERE Sequence=2 AND GroupPageID=" + Sql(page)), 13);
    // An empty record leaves no version row at all, not even one for the default version.
    m_back->SetGroupVersions(page, CGroupRecord());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageVersions WHERE GroupPageID=" + Sql(page)), 0);

    // Stored values out of range, and a page that old job databases keep without views.
    m_db->Query("UPDATE GroupPages SET CopiesFrom=7 WHERE GroupPageID=" + Sql(page));
    // Neither row has a code, so both claim to be the default version. The one with the higher
    // Sequence wins, which gives view 'b' and leaves the list of further versions empty.
    m_db->Query("INSERT INTO GroupPageVersions (GroupPageID,Sequence,Code,ImageView) VALUES (" + Sql(page) +
                ",0,NULL,'a'),(" + Sql(page) + ",1,NULL,'b')");
    Reread();
    // A code above 3 falls back to 0 and is not cut to the highest code.
    EXPECT_EQ(m_back->GetGroupCopies(page).CopiesFrom, 0);
    EXPECT_EQ(m_back->GetGroup(page).defaultVersion.ImageView, QStringLiteral("b"));
    EXPECT_TRUE(m_back->GetGroup(page).versionOrder.isEmpty());

    // SetGroupKey must have written the key to the row: after the reread EnsureGroupKey finds it
    // there and has no reason to make another.
    const QString key = m_back->SetGroupKey(page);
    Reread();
    EXPECT_EQ(m_back->EnsureGroupKey(page), key);
    m_back->DeleteGroup(page);
    EXPECT_TRUE(m_back->GetGroups().isEmpty());
    // Deleting the page has to empty its child tables too. Plain counts without a page id are
    // enough because this test made a single page.
    for (const char* table : {"GroupPageVersions", "GroupPageImages", "GroupPageRows", "GroupPageRowNames"}) {
        SCOPED_TRACE(table);
        EXPECT_EQ(Count(QByteArray("SELECT COUNT(*) FROM ") + table), 0);
    }
}

// Row 0 holds the names of the default list and list n is stored as row n + 1. The cases run on
// one page in turn, so the counts of each step depend on the rows left by the step before.
TEST_F(DatabaseGroups, NameRowsWithFacesAreWrittenTrimmedAndToldAfterTheCommit)
{
    const CObjectID page = m_back->AddGroup(Folder("F"), CGroupHeader(), CGroupRecord(), CGroupCopies(), {});
    CGroupNames rows;
    // This name goes to row 0. With the three lists below that makes four rows, and the faces f0
    // and f1 make two face rows.
    rows.AddName(CGroupNames::DefaultList, NamedDatabasegroups("Face only", "f0"));
    rows.AddList(QStringLiteral("Back row"), 1);
    rows.AddName(0, NamedDatabasegroups("Ann", "f1"));
    rows.AddName(0, NamedDatabasegroups("Bob"));
    rows.AddList(QStringLiteral("Front row"), 0);
    // A name of the subject type is stored by its SubjectID. Its text is left out of the row and
    // so reads back empty.
    CGroupName subject;
    subject.Type = CGroupName::TypeSubject;
    subject.Text = QStringLiteral("not stored");
    subject.SubjectID = CObjectID(QStringLiteral("77"));
    rows.AddName(1, subject);
    rows.AddList(QStringLiteral("Third"), 0);
    rows.AddName(2, NamedDatabasegroups("Cy"));

    testenv::EventLog log;
    m_document->Advise(&log);
    m_back->SetGroupRows(page, rows);
    // The order is part of the check: first the event for the names, then the general one for the
    // page.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{typeid(GroupNamesChangedEvent).name(), typeid(GroupChangedEvent).name()}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRows"), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRowNameFaces"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRowNames WHERE Type=2 AND Text IS NULL AND SubjectID=77"), 1);
    Reread();
    const CGroupNames read = m_back->GetGroupRows(page);
    ASSERT_EQ(read.GetListCount(), 3);
    ASSERT_EQ(read.GetNameCount(CGroupNames::DefaultList), 1);
    EXPECT_EQ(read.GetName(CGroupNames::DefaultList, 0).Face.FaceID, QStringLiteral("f0"));
    EXPECT_EQ(read.GetList(0).Description, QStringLiteral("Back row"));
    EXPECT_EQ(read.GetList(0).Type, 1);
    const CGroupName ann = read.GetName(0, 0);
    EXPECT_EQ(ann.Text, QStringLiteral("Ann"));
    EXPECT_EQ(ann.Prefix, QStringLiteral("Dr. "));
    EXPECT_EQ(ann.Face.CaptureCX, 0.5);
    EXPECT_EQ(ann.Face.TemplateValue, QByteArray("\x01\x00\x02", 3));
    EXPECT_EQ(ann.Face.SubjectID, CObjectID(QStringLiteral("42")));
    // A landmark that was not set reads back as NaN, not as 0. NaN is unequal even to itself, so
    // it has to be asked for with isnan.
    EXPECT_TRUE(std::isnan(ann.Face.Landmarks[0]));
    EXPECT_TRUE(read.GetName(0, 1).Face.FaceID.isEmpty());
    EXPECT_EQ(read.GetName(1, 0).SubjectID, CObjectID(QStringLiteral("77")));
    EXPECT_TRUE(read.GetName(1, 0).Text.isEmpty());

    // Equal rows write nothing; a face that moved is written.
    log.kinds.clear();
    // The rows passed back hold unset landmarks. The comparison must not take those for a
    // difference, although NaN == NaN is false, or this call would write and send events.
    m_back->SetGroupRows(page, read);
    EXPECT_TRUE(log.kinds.empty());
    CGroupNames moved = read;
    CGroupName face = moved.GetName(0, 0);
    face.Face.CaptureY = 0.75;
    moved.SetName(0, 0, face);
    m_back->SetGroupRows(page, moved);
    EXPECT_EQ(log.kinds.size(), 2u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRowNameFaces WHERE CaptureY=0.75"), 1);

    // A failing write rolls back and tells nothing; the cache keeps the stored rows.
    log.kinds.clear();
    // With its table renamed away the face cannot be written, so the call fails although the row
    // and the name are in order. The new name needs a face id for this; a name without one would
    // have no face to store.
    m_db->Query("RENAME TABLE GroupPageRowNameFaces TO GroupPageRowNameFacesAway");
    CGroupNames failing;
    failing.AddList(QStringLiteral("Only"), 0);
    failing.AddName(0, NamedDatabasegroups("Dee", "f9"));
    EXPECT_ANY_THROW(m_back->SetGroupRows(page, failing));
    m_db->Query("RENAME TABLE GroupPageRowNameFacesAway TO GroupPageRowNameFaces");
    EXPECT_TRUE(log.kinds.empty());
    // The cache may take the new rows only once the commit has succeeded, so it still shows three
    // lists and not the single one that failed.
    EXPECT_EQ(m_back->GetGroupRows(page).GetListCount(), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRows"), 4);

    // Without default names and with two lists: row 0, rows above 2 and their names go.
    CGroupNames two;
    two.AddList(QStringLiteral("A"), 0);
    two.AddName(0, NamedDatabasegroups("Ann"));
    two.AddList(QStringLiteral("B"), 0);
    m_back->SetGroupRows(page, two);
    m_document->Unadvise(&log);
    // Rows 0 to 3 shrink to rows 1 and 2. List B is empty, so Ann's is the only name, and this
    // time she has no face, which takes the last face row away.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRows"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRowNames"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM GroupPageRowNameFaces"), 0);
    Reread();
    EXPECT_EQ(m_back->GetGroupRows(page).GetListCount(), 2);
    EXPECT_EQ(m_back->GetGroupRows(page).GetNameCount(CGroupNames::DefaultList), 0);
}

// Rows as another program might leave them, with numbers left out and out of order, still have to
// load into lists without holes.
TEST_F(DatabaseGroups, StoredRowsLoadWithGapsFilled)
{
    const CObjectID page = RawPage(CObjectID());
    const QByteArray id = Sql(page);
    // Sequences 9, 1 and 5 belong to images 3, 1 and 2. Sorting by Sequence gives 1, 2, 3; the
    // numbers need not follow on from each other.
    m_db->Query("INSERT INTO GroupPageImages (GroupPageID,Sequence,ImageID) VALUES (" + id + ",9,3),(" + id + ",1,1),(" + id +
                ",5,2)");
    // Row 2 is left out, and the highest number, 3, decides that there are three lists. Type 3 of
    // the first row is no known list type and reads as 0, while type 1 is kept.
    m_db->Query("INSERT INTO GroupPageRows (GroupPageID,RowNumber,Type,Description) VALUES (" + id + ",1,3,'one'),(" + id +
                ",3,1,'three')");
    // The first name refers to row 0, which has no entry in GroupPageRows, so it is not loaded.
    // The second stands at position 3 of row 3, so two blank names of type 0 are put in front of
    // it.
    m_db->Query("INSERT INTO GroupPageRowNames (GroupPageID,RowNumber,RowPosition,Type,Text) VALUES (" + id + ",0,1,1,'gone'),(" +
                id + ",3,3,1,'third')");
    EXPECT_EQ(m_back->GetGroupImageIds(page),
              (CObjectIDList{CObjectID(QStringLiteral("1")), CObjectID(QStringLiteral("2")), CObjectID(QStringLiteral("3"))}));
    const CGroupNames names = m_back->GetGroupRows(page);
    ASSERT_EQ(names.GetListCount(), 3);
    EXPECT_EQ(names.GetList(0).Type, 0);
    EXPECT_TRUE(names.GetList(1).Description.isEmpty());
    EXPECT_EQ(names.GetList(2).Type, 1);
    EXPECT_EQ(names.GetNameCount(CGroupNames::DefaultList), 0);
    ASSERT_EQ(names.GetNameCount(2), 3);
    EXPECT_EQ(names.GetName(2, 0).Type, 0);
    EXPECT_EQ(names.GetName(2, 2).Text, QStringLiteral("third"));
    EXPECT_EQ(m_back->GetGroupName(page), QString());
    // An unknown page answers a default header and does not throw.
    EXPECT_EQ(m_back->GetGroupHeader(CObjectID(QStringLiteral("999999"))), CGroupHeader());
}

// The same rows are read by two back ends, one that sees the current schema version and one that
// sees an older one.
TEST_F(DatabaseGroups, StoredVersionsAndCopiesLoadByTheirRulesAndOlderJobsHaveNoImageViews)
{
    const CObjectID page = RawPage(CObjectID());
    const QByteArray id = Sql(page);
    m_db->Query("UPDATE GroupPages SET CopiesFrom=7,ExplicitCopies=2,ExtraCopies=3 WHERE GroupPageID=" + id);
    m_db->Query("INSERT INTO GroupPageVersions (GroupPageID,Sequence,Code,Description,ImageView,ExcludeOnline,PageLayout,"
                "NameFormat) VALUES (" + id + ",0,NULL,NULL,'front',0,'4',NULL),(" + id + ",1,'B','Back','back',1,NULL,'F')," +
                "(" + id + ",2,NULL,NULL,'later',0,'5',NULL)");
    const CGroupRecord versions = m_back->GetGroup(page);
    // The later row without a code is the default version.
    EXPECT_EQ(versions.defaultVersion.ImageView, QStringLiteral("later"));
    // The layout comes from the row with Sequence 2 as well: 5, and not the 4 of the first row
    // without a code.
    EXPECT_EQ(versions.defaultVersion.PageLayout, CObjectID(QStringLiteral("5")));
    ASSERT_EQ(versions.versionOrder.size(), 1);
    const CGroupVersion back = versions.GetVersion(versions.versionOrder.at(0));
    EXPECT_EQ(back.Code, QStringLiteral("B"));
    EXPECT_EQ(back.ImageView, QStringLiteral("back"));
    // Loading takes the stored format as it is; the job's own format is put in only when versions
    // are written.
    EXPECT_EQ(back.NameFormat, QStringLiteral("F"));
    EXPECT_TRUE(back.ExcludeOnline);
    const CGroupCopies copies = m_back->GetGroupCopies(page);
    EXPECT_EQ(copies.CopiesFrom, 0) << "a code beyond 3";
    // The bad CopiesFrom resets itself alone, and the two counts beside it keep their values.
    EXPECT_EQ(copies.ExplicitCopies, 2);
    EXPECT_EQ(copies.ExtraCopies, 3);

    // A job database older than the image view column reads no view.
    m_db->Query("UPDATE Settings SET IntegerValue=2460000 WHERE KeyName='SchemaVersion'");
    // The column still exists and holds 'later' and 'back', so empty views can only come from the
    // lower version number. That number has to be stored before this second back end opens the
    // job.
    CTheDocumentSQL older(nullptr, SecondConnection());
    ASSERT_TRUE(older.OpenDocument(m_back->GetPathName(), 0));
    const CGroupRecord old = older.GetGroup(page);
    // Put back before the checks, because a failing ASSERT leaves the test at once and would leave
    // the older number in the database.
    m_db->Query("UPDATE Settings SET IntegerValue=2461044 WHERE KeyName='SchemaVersion'");
    EXPECT_TRUE(old.defaultVersion.ImageView.isEmpty());
    ASSERT_EQ(old.versionOrder.size(), 1);
    EXPECT_TRUE(old.GetVersion(old.versionOrder.at(0)).ImageView.isEmpty());
    EXPECT_EQ(old.GetVersion(old.versionOrder.at(0)).Code, QStringLiteral("B"));
}

// The links between folders, images and pages are cached as they are asked for, so the order of
// the calls below decides what is being tested.
TEST_F(DatabaseGroups, FoldersAndImagesFindTheirPagesThroughTheLinks)
{
    const CObjectID folder = Folder("Class");
    const CObjectID first = RawPage(folder);
    const CObjectID second = RawPage(folder);
    EXPECT_TRUE(m_back->HasGroup(folder));
    EXPECT_EQ(m_back->FindGroupOfFolder(folder), first);
    // Asking for the second page's folder notes the link in both directions. From then on the
    // folder leads to the second page, although the first one was found before.
    EXPECT_EQ(m_back->GetGroupFolder(second), folder);
    EXPECT_EQ(m_back->FindGroupOfFolder(folder), second);
    // The deleted page must also give up its link from the folder, which then finds the first page
    // again.
    m_back->DeleteGroup(second);
    EXPECT_EQ(m_back->FindGroupOfFolder(folder), first);
    EXPECT_FALSE(m_back->HasGroup(Folder("None")));
    EXPECT_EQ(m_back->GetGroups(), CObjectIDList{first});

    // Ids in number order; an image no page uses is read again each time.
    const CObjectID ten = m_back->AddGroup(folder, CGroupHeader(), CGroupRecord(), CGroupCopies(), {ImageDatabasegroups("5"), ImageDatabasegroups("6")});
    EXPECT_EQ(m_back->GetImageGroups(CObjectID(QStringLiteral("5"))), CObjectIDList{ten});
    m_db->Query("INSERT INTO GroupPageImages (GroupPageID,Sequence,ImageID) VALUES (" + Sql(first) + ",1,7)");
    EXPECT_EQ(m_back->GetImageGroups(CObjectID(QStringLiteral("7"))), CObjectIDList{first});
    // Image 5 stands twice on this page, yet the page is listed once for it, and ahead of the
    // other page because its id is lower.
    m_back->SetGroupImages(first, {ImageDatabasegroups("5"), ImageDatabasegroups("7"), ImageDatabasegroups("5")});
    EXPECT_EQ(m_back->GetImageGroups(CObjectID(QStringLiteral("5"))), (CObjectIDList{first, ten}));
    // Both places of image 5 go from the first page, which leaves 7, and its one place on the
    // other page, which leaves 6.
    m_back->RemoveImageFromGroups(CObjectID(QStringLiteral("5")));
    EXPECT_EQ(m_back->GetGroupImageIds(first), CObjectIDList{CObjectID(QStringLiteral("7"))});
    EXPECT_EQ(m_back->GetGroupImageIds(ten), CObjectIDList{CObjectID(QStringLiteral("6"))});
    EXPECT_TRUE(m_back->GetImageGroups(CObjectID(QStringLiteral("5"))).isEmpty());
    Reread();
    EXPECT_TRUE(m_back->GetImageGroups(CObjectID(QStringLiteral("5"))).isEmpty());
    EXPECT_EQ(m_back->GetGroupImageIds(first), CObjectIDList{CObjectID(QStringLiteral("7"))});
}

// Three folders deep, one page at the bottom, one at the top and one without a folder cover the
// lengths a path can have.
TEST_F(DatabaseGroups, APageIsNamedByItsDescriptionOrFolderAndPathedUpToTheTopFolder)
{
    const CObjectID school = Folder("North School");
    const CObjectID year = Folder("Year 4", school);
    const CObjectID room = Folder("Room 2", year);
    const CObjectID page = RawPage(room);
    const CObjectID top = RawPage(school);
    const CObjectID loose = RawPage(CObjectID());
    EXPECT_EQ(m_back->GetGroupName(page), QStringLiteral("Room 2"));
    EXPECT_EQ(m_back->GetGroupName(loose), QString());
    // A description takes the place of the folder's name in the page name. The path is built from
    // the folders and does not change.
    m_back->SetGroupHeader(page, CGroupHeader{QStringLiteral("Class photo"), QString(), 0});
    EXPECT_EQ(m_back->GetGroupName(page), QStringLiteral("Class photo"));
    EXPECT_EQ(m_back->GetGroupFolderPath(page), QStringLiteral("North School, Year 4, Room 2"));
    EXPECT_EQ(m_back->GetGroupFolderPath(top), QStringLiteral("North School"));
    EXPECT_EQ(m_back->GetGroupFolderPath(loose), QString());

    // Parents that loop end the walk at the first folder met again.
    m_db->Query("UPDATE Folders SET ParentID=" + Sql(room) + " WHERE FolderID=" + Sql(school));
    Reread();
    // The walk goes Room 2, Year 4, North School and comes back to Room 2, where it stops, so each
    // folder appears once as before.
    EXPECT_EQ(m_back->GetGroupFolderPath(page), QStringLiteral("North School, Year 4, Room 2"));
}

// The pages are made in another order than the one expected, so a list sorted by id alone would
// not pass.
TEST_F(DatabaseGroups, ThePagesOfASubjectComeByNameRowsThenFoldersUpwardsThenMemberships)
{
    const CObjectID top = Folder("School");
    const CObjectID home = Folder("Class", top);
    const CObjectID member = Folder("Choir");
    const CObjectID s = m_back->CreateSubject(home, QString(), CDetailsValues(), QString());
    m_db->Query("INSERT INTO SubjectFolders (SubjectID,FolderID,Type) VALUES (" + Sql(s) + "," + Sql(member) + ",0)");
    const CObjectID memberPage = RawPage(member);
    const CObjectID topPage = RawPage(top);
    const CObjectID homePage = RawPage(home);
    const CObjectID named = RawPage(Folder("Elsewhere"));
    const CObjectID typed = RawPage(home, "A");
    // An empty subtype and a NULL one both count as having no subtype, so this page and topPage
    // come together.
    const CObjectID empty = RawPage(top, "");
    RawPage(Folder("Unrelated"));
    // The page of the home folder is also named through a name row. It must appear once, in the
    // place the name row gives it.
    m_db->Query("INSERT INTO GroupPageRowNames (GroupPageID,RowNumber,RowPosition,Type,SubjectID) VALUES (" + Sql(named) +
                ",1,1,2," + Sql(s) + "),(" + Sql(homePage) + ",1,1,2," + Sql(s) + ")");
    // A cycle above the top folder ends the walk.
    m_db->Query("UPDATE Folders SET ParentID=" + Sql(home) + " WHERE FolderID=" + Sql(top));

    // The name rows give homePage and named, the parent folder topPage and empty, the membership
    // memberPage. The page with a subtype lies in the home folder and still comes after the pages
    // without one.
    EXPECT_EQ(m_back->GetSubjectGroups(s), (CObjectIDList{homePage, named, topPage, empty, memberPage, typed}));
    EXPECT_EQ(m_back->GetSubjectGroupsOfSubType(s, QString()), (CObjectIDList{homePage, named, topPage, empty, memberPage}));
    EXPECT_EQ(m_back->GetSubjectGroupsOfSubType(s, QStringLiteral("A")), CObjectIDList{typed});
    // Subtypes are compared with regard to case, unlike text under MySQL's usual collations.
    EXPECT_TRUE(m_back->GetSubjectGroupsOfSubType(s, QStringLiteral("a")).isEmpty());
    EXPECT_TRUE(m_back->GetSubjectGroups(CObjectID()).isEmpty());
}

} // namespace
