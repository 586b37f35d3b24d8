// The database back end's folders against the private test server: records and lookups, details
// values and tags, the folder tree (with a cycle another workstation made), adding, deleting in one
// transaction, and the family record cache.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QCryptographicHash>

#include <string>
#include <vector>

namespace {

// Each test starts on an open job named "Folders" with no folders of its own yet. Tests work
// through m_back, the back end with its caches, and check the rows through m_db. What m_back has
// cached can thus be told apart from what the server holds.
class DatabaseFolders : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        // A skip or a fatal failure in the base SetUp leaves that function, not this one. Without
        // the check below, the job would be opened although the base part gave up.
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Folders"));
    }
    // Makes a folder without details values. A null parent puts it at the top level, which is
    // stored as a NULL ParentID.
    CObjectID Folder(const QString& name, const CObjectID& parent = CObjectID())
    {
        return m_back->CreateFolder(parent, name, CDetailsValues(), QString());
    }
};

// The kinds of events, and where each folder that moved went from and to.
struct FolderEventLog : testenv::EventLog {
    // Pairs of parent ids, old then new. An empty text stands for the top level.
    std::vector<std::pair<QString, QString>> moves;
    FolderEventLog()
    {
        // The callback holds this object's address, so a log must stay where it was made while it
        // is advised.
        onEvent = [this](Event* event) {
            if (auto* move = dynamic_cast<MoveFolderEvent*>(event))
                moves.emplace_back(move->GetFrom().Text(), move->GetTo().Text());
        };
    }
};

// Adds three folders without values to look at GID and key, then one with a stamp and values, and
// reads the lot back through a second document whose caches start empty.
TEST_F(DatabaseFolders, AddedFoldersStoreTheirGIDKeyStampAndOnlyTheValuesTheyHave)
{
    // The space in the column name means that the back end has to quote names when it builds
    // statements from the field list.
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN `Raum Nr` VARCHAR(32) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,1,'Raum Nr',0)");
    // A field with a JobID belongs to that job and gets no column. Its values go to FolderExtras
    // rows, while the field without a JobID above uses the column of its name in FolderDetails.
    m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + m_job + ",2,1,'Size',1)");
    const CObjectID room(Text("SELECT FieldID FROM Fields WHERE Name='Raum Nr'"));
    const CObjectID size(Text("SELECT FieldID FROM Fields WHERE Name='Size'"));

    // A GID text has 22 characters because 16 bytes are 128 bits, and at 6 bits a character base64
    // needs 22 of them once the padding is left off.
    const QString gidId = QStringLiteral("abcdefghijklmnopqrstuv");
    struct Case {
        const char* name;
        QString id;
        QByteArray gid;
    } cases[] = {
        {"an id of 22 characters is the GID", gidId, gidId.toUtf8()},
        // The MD5 digest of "17" in base64 without padding, '/' written as '-'.
        {"another id gives the key of its digest", QStringLiteral("17"), "cO-fLsmwhgeXlcRCY2tV+w"},
        {"no id: a new GID", QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFolderRecord record;
        record.id = c.id;
        record.Name = QStringLiteral("Klasse 4ä");
        const CObjectID id = m_back->AddFolder(record, CObjectID());
        const QByteArray stored = Text("SELECT FolderGID FROM Folders WHERE FolderID=" + id.Text().toUtf8()).toUtf8();
        EXPECT_EQ(stored.size(), 22);
        // The third case has no predictable GID, so its length and the lookups below are what can
        // be checked.
        if (!c.gid.isEmpty()) {
            EXPECT_EQ(stored, c.gid);
        }
        EXPECT_EQ(m_back->GetFolderGIDString(id), stored) << "the cached GID is the stored one";
        EXPECT_EQ(m_back->FindFolderByGID(stored), id);
        // The record came without a key, so AddFolder has to make one of eight characters and put
        // the same text in the row and the cache.
        EXPECT_EQ(m_back->GetFolderKey(id).size(), 8);
        EXPECT_EQ(m_back->GetFolderKey(id), Text("SELECT FolderKey FROM Folders WHERE FolderID=" + id.Text().toUtf8()));
        EXPECT_EQ(m_back->GetFolder(id).creation.creator, GetUserAtComputer());
    }
    // The highest id is the folder added without an id and the lowest the one whose id was taken
    // as its GID, so the new GID must differ from the given one.
    EXPECT_NE(Text("SELECT FolderGID FROM Folders WHERE FolderID=(SELECT MAX(FolderID) FROM Folders)"),
              Text("SELECT FolderGID FROM Folders WHERE FolderID=(SELECT MIN(FolderID) FROM Folders)"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderDetails") + Count("SELECT COUNT(*) FROM FolderExtras"), 0)
        << "records without values write no details rows";

    // A stamped record keeps its stamp; values go to their column and their extras row.
    CFolderRecord stamped;
    // A creation that is set goes into the row as it is. The three records above had none and got
    // the current user and computer instead.
    stamped.creation = CreationInfo(QDateTime(QDate(2025, 9, 1), QTime(8, 15)), QStringLiteral("ann@desk"));
    stamped.FolderKey = QStringLiteral("KEYKEY01");
    stamped.details.SetValue(room, Variant(QStringLiteral("R 2ü")));
    stamped.details.SetValue(size, Variant(LONG(28)));
    const CObjectID id = m_back->AddFolder(stamped, CObjectID());
    EXPECT_EQ(Text("SELECT CONCAT(CreatedBy,' ',DATE_FORMAT(CreatedAt,'%Y-%m-%d %H:%i')) FROM Folders WHERE FolderKey='KEYKEY01'"),
              QStringLiteral("ann@desk 2025-09-01 08:15"));
    EXPECT_EQ(Text("SELECT `Raum Nr` FROM FolderDetails WHERE FolderID=" + id.Text().toUtf8()), QStringLiteral("R 2ü"));
    // The number goes to the integer column and the text column stays NULL. The loop's folders
    // wrote no extras rows, so this one belongs to the stamped folder.
    EXPECT_EQ(Count("SELECT IntegerValue FROM FolderExtras WHERE TextValue IS NULL AND FolderID=" + id.Text().toUtf8()), 28);
    EXPECT_EQ(m_back->FindFolderByKey(QStringLiteral("KEYKEY01")), id);

    // Read afresh by another workstation: the same record.
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(m_back->GetPathName(), 0));
    // Three folders from the loop and the stamped one.
    EXPECT_EQ(second.GetFolders().size(), 4);
    EXPECT_EQ(second.GetFolderName(second.GetFolders().first()), QStringLiteral("Klasse 4ä"));
    EXPECT_TRUE(VariantEqual(second.GetFolderDetail(id, room), Variant(QStringLiteral("R 2ü"))));
    EXPECT_TRUE(VariantEqual(second.GetFolderDetail(id, size), Variant(LONG(28))));
    EXPECT_EQ(second.GetFolder(id).creation.creator, QStringLiteral("ann@desk"));
    EXPECT_FALSE(second.GetFolder(id).creation.IsNull());
    // An id without a row: a record with its id only, cached.
    EXPECT_EQ(second.GetFolder(QStringLiteral("999999")).id, QStringLiteral("999999"));
    // A null creation tells a record without a row from a stored one, such as the stamped folder
    // just above.
    EXPECT_TRUE(second.GetFolder(QStringLiteral("999999")).creation.IsNull());
}

// Folders are put in by plain SQL with chosen ids, so that order and job limits can be checked.
// The setters are then compared with their events, their rows and the cached record.
TEST_F(DatabaseFolders, ListsLookupsAndSettersKeepTheCacheInStep)
{
    // Ids 9 and 10 list in number order.
    m_db->Query("INSERT INTO Folders (FolderID,JobID,FolderKey,Name) VALUES (10," + m_job + ",'K10','ten'),(9," + m_job
                + ",'K9','nine')");
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','other')");
    const QByteArray other = QByteArray::number(m_db->GetLastInsertId());
    // The folder of the other job shows which lookups stop at the open job (GetFolders,
    // FolderExists, FindFolderByKey) and which go across jobs (FindFolderByKeyInAnyJob,
    // GetFolderJobID).
    m_db->Query("INSERT INTO Folders (FolderID,JobID,FolderKey,Name,FolderIdentifier) VALUES (20," + other
                + ",'K20','elsewhere','X')");
    // Compared as text, "10" would come before "9".
    EXPECT_EQ(m_back->GetFolders(), (CObjectIDList{QStringLiteral("9"), QStringLiteral("10")}));
    EXPECT_TRUE(m_back->FolderExists(QStringLiteral("10")));
    EXPECT_FALSE(m_back->FolderExists(QStringLiteral("20")));
    EXPECT_EQ(m_back->FindFolderByKey(QStringLiteral("K20")), CObjectID());
    EXPECT_EQ(m_back->FindFolderByKeyInAnyJob(QStringLiteral("K20")).Text(), QStringLiteral("20"));
    EXPECT_EQ(m_back->GetFolderJobID(QStringLiteral("20")), other.toInt());
    // An id without a row gives job 0.
    EXPECT_EQ(m_back->GetFolderJobID(QStringLiteral("77")), 0);

    FolderEventLog log;
    m_document->Advise(&log);
    m_back->SetFolderIdentifier(QStringLiteral("9"), QStringLiteral("ABC"));
    // Stored as ABC and found as abc: the lookup ignores case.
    EXPECT_EQ(m_back->FindFolderByIdentifier(QStringLiteral("abc")).Text(), QStringLiteral("9"));
    // Folder 10 has no identifier either, yet an empty search text must not match it.
    EXPECT_EQ(m_back->FindFolderByIdentifier(QString()), CObjectID());
    // Clearing writes NULL and not an empty text, which the count below relies on. The cached
    // record has to lose the identifier as well.
    m_back->SetFolderIdentifier(QStringLiteral("9"), QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE FolderIdentifier IS NULL AND FolderID=9"), 1);
    EXPECT_EQ(m_back->GetFolderIdentifier(QStringLiteral("9")), QString());
    m_back->SetFolderName(QStringLiteral("10"), QStringLiteral("Zehn ß"));
    m_back->SetFolderExcludeOnline(QStringLiteral("10"), 0x104);
    m_back->SetFolderPresentOnline(QStringLiteral("10"), 2);
    m_back->SetFolderLabel(QStringLiteral("10"), QStringLiteral("unused"));
    // An empty key asks for a new one. The folder does not end up without a key: eight characters
    // replace K10, in the row and in the cache.
    m_back->SetFolderKey(QStringLiteral("10"), QString());
    m_document->Unadvise(&log);
    // Events come in pairs, a specific one and then the general FolderEvent. Seven setter calls
    // give six pairs, so one of the calls tells nothing.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ChangeFolderEvent>(), testenv::EventKind<FolderEvent>(), testenv::EventKind<ChangeFolderEvent>(),
                                                   testenv::EventKind<FolderEvent>(), testenv::EventKind<RenameFolderEvent>(), testenv::EventKind<FolderEvent>(),
                                                   testenv::EventKind<FolderChangedEvent>(), testenv::EventKind<FolderEvent>(),
                                                   testenv::EventKind<FolderChangedEvent>(), testenv::EventKind<FolderEvent>(),
                                                   testenv::EventKind<ChangeFolderEvent>(), testenv::EventKind<FolderEvent>()}));
    // 0x104 is 256 + 4, so the column reads 260.
    EXPECT_EQ(Text("SELECT CONCAT(Name,':',ExcludeOnline,':',PresentOnline) FROM Folders WHERE FolderID=10"),
              QStringLiteral("Zehn ß:260:2"));
    EXPECT_EQ(m_back->GetFolderName(QStringLiteral("10")), QStringLiteral("Zehn ß"));
    EXPECT_EQ(m_back->GetFolderExcludeOnline(QStringLiteral("10")), 0x104u);
    const QString key = m_back->GetFolderKey(QStringLiteral("10"));
    EXPECT_EQ(key.size(), 8);
    EXPECT_NE(key, QStringLiteral("K10"));
    EXPECT_EQ(key, Text("SELECT FolderKey FROM Folders WHERE FolderID=10"));

    // Below the identifier's schema version no identifier is read.
    m_db->Query("UPDATE Folders SET FolderIdentifier='OLD' WHERE FolderID=9");
    m_db->Query("UPDATE Settings SET IntegerValue=2460000 WHERE KeyName='SchemaVersion'");
    // The document is opened after the version was lowered, so it works with the older number from
    // its start.
    CTheDocumentSQL older(nullptr, SecondConnection());
    ASSERT_TRUE(older.OpenDocument(m_back->GetPathName(), 0));
    EXPECT_EQ(older.GetFolderIdentifier(QStringLiteral("9")), QString());
    // Puts the version back so that the database does not stay marked as older.
    m_db->Query("UPDATE Settings SET IntegerValue=2461044 WHERE KeyName='SchemaVersion'");
}

// Covers both stores for details values, the columns of FolderDetails and the rows of
// FolderExtras. It counts real row writes with triggers, so that a write of an unchanged value
// shows up even when the result looks right.
TEST_F(DatabaseFolders, DetailsValuesAndTagsRoundTripAndUnchangedWritesWriteNothing)
{
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN `Lehrer` VARCHAR(64) NULL, ADD COLUMN Pupils INT NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,1,'Lehrer',0),(2,2,'Pupils',1)");
    m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + m_job + ",2,1,'Notiz é',0),(" + m_job
                + ",2,2,'Ratio',2)");
    // Looks a field up by its name, since the ids are handed out by the server. The file's text is
    // UTF-8, so the accented name goes into the query as it stands.
    auto field = [&](const char* name) { return CObjectID(Text("SELECT FieldID FROM Fields WHERE Name='" + QByteArray(name) + "'")); };
    const CObjectID teacher = field("Lehrer"), pupils = field("Pupils"), note = field("Notiz é"), ratio = field("Ratio");
    const CObjectID folder = Folder(QStringLiteral("4b"));

    // Pupils is left out on purpose, to see what a column without a value gets.
    CDetailsValues values;
    values.SetValue(teacher, Variant(QStringLiteral("Frau Müller")));
    values.SetValue(note, Variant(QStringLiteral("Übung ✓")));
    values.SetValue(ratio, Variant(0.75));
    FolderEventLog log;
    m_document->Advise(&log);
    m_back->SetFolderDetails(folder, values);
    m_document->Unadvise(&log);
    // One event per changed extra field, then the folder's.
    EXPECT_EQ(log.kinds, (std::vector<std::string>(3, testenv::EventKind<FolderChangedEvent>())));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderDetails WHERE Pupils IS NULL AND FolderID=" + folder.Text().toUtf8()), 1)
        << "a column without a value is NULL";
    // 0.75 has an exact binary form, so the equality in the query holds. A value such as 0.1 could
    // fail here depending on the column's precision.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderExtras WHERE FloatValue=0.75 AND TextValue IS NULL"), 1);

    m_db->Query("CREATE TABLE Writes (n INT NOT NULL)");
    m_db->Query("INSERT INTO Writes VALUES (0)");
    // Six triggers, three for each table, add one to the counter for each row they fire on. They
    // are made after the first SetFolderDetails, so its writes do not count.
    for (const char* table : {"FolderExtras", "FolderDetails"})
        for (const char* when : {"INSERT", "UPDATE", "DELETE"})
            m_db->Query(QByteArray("CREATE TRIGGER Count") + table + when + " AFTER " + when + " ON " + table
                        + " FOR EACH ROW UPDATE Writes SET n=n+1");
    // The log still holds the three events from above and would spoil the check for silence.
    log.kinds.clear();
    m_document->Advise(&log);
    // Two values equal to the stored ones and one for a field id that does not exist. None of them
    // may touch a row or send an event.
    m_back->SetFolderDetail(folder, teacher, Variant(QStringLiteral("Frau Müller")));
    m_back->SetFolderDetail(folder, ratio, Variant(0.75));
    m_back->SetFolderDetail(folder, QStringLiteral("424242"), Variant(LONG(1)));
    EXPECT_EQ(Count("SELECT n FROM Writes"), 0);
    EXPECT_TRUE(log.kinds.empty());
    // An empty value deletes the extras row, and the next call fills a column of the details row
    // that is already there. That makes one write each, two in all.
    m_back->SetFolderDetail(folder, note, Variant());
    m_back->SetFolderDetail(folder, pupils, Variant(LONG(24)));
    m_document->Unadvise(&log);
    EXPECT_EQ(Count("SELECT n FROM Writes"), 2);
    EXPECT_EQ(log.kinds.size(), 2u);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderExtras WHERE FieldID=" + note.Text().toUtf8()), 0);
    EXPECT_FALSE(m_back->GetFolderDetails(folder).HasValue(note));

    // Tags: replaced exactly, any characters, read back as written.
    m_back->SetFolderTags(folder, {QStringLiteral("B"), QStringLiteral("C")});
    // Going from B, C to A, B has one tag to add, one to drop and one to keep. A setter that just
    // added would leave A,B,C.
    m_back->SetFolderTags(folder, {QStringLiteral("A"), QStringLiteral("B")});
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Tag ORDER BY Tag) FROM FolderTags"), QStringLiteral("A,B"));
    // A quote, a backslash and characters outside Latin-1 check both the escaping and the
    // character set of the connection.
    const TextSet tags{QStringLiteral("it's \\ \"q\""), QStringLiteral("Schüler"), QStringLiteral("クラス")};
    m_back->SetFolderTags(folder, tags);
    // The null id has no tags, even though tags have just been written for a folder.
    EXPECT_TRUE(m_back->GetFolderTags(CObjectID()).empty());

    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(m_back->GetPathName(), 0));
    EXPECT_EQ(second.GetFolderTags(folder), tags);
    EXPECT_TRUE(VariantEqual(second.GetFolderDetail(folder, teacher), Variant(QStringLiteral("Frau Müller"))));
    EXPECT_TRUE(VariantEqual(second.GetFolderDetail(folder, pupils), Variant(LONG(24))));
    EXPECT_TRUE(VariantEqual(second.GetFolderDetail(folder, ratio), Variant(0.75)));
    EXPECT_FALSE(second.GetFolderDetails(folder).HasValue(note));
    // An empty set removes the remaining rows.
    m_back->SetFolderTags(folder, TextSet());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderTags"), 0);
}

// Builds A > B > C with D beside A and reads the lists before moving anything, so that the checks
// after a move would notice a list that was kept too long.
TEST_F(DatabaseFolders, TheTreeMovesFoldersAndKeepsItsCachesCurrent)
{
    const CObjectID a = Folder(QStringLiteral("A"));
    const CObjectID b = Folder(QStringLiteral("B"), a);
    const CObjectID c = Folder(QStringLiteral("C"), b);
    const CObjectID d = Folder(QStringLiteral("D"));
    // A and D, the two made without a parent.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE ParentID IS NULL"), 2);
    EXPECT_EQ(m_back->GetTopFolders(), (CObjectIDList{a, d}));
    EXPECT_EQ(m_back->GetChildFolders(b), CObjectIDList{c});
    EXPECT_EQ(m_back->GetFolderParent(c), b);
    EXPECT_EQ(m_back->GetFolderParent(QStringLiteral("987654")), CObjectID());

    struct Case {
        const char* name;
        CObjectID folder, other;
        // below is the answer expected from IsSubfolderOf, mayMove the one from
        // MayMoveFolderUnder. They are separate questions: a child lies below its parent but may
        // not move there, because it is there already.
        bool below, mayMove;
    } cases[] = {
        {"a grandchild lies below and may move up", c, a, true, true},
        {"a child lies below its parent", b, a, true, false},
        {"a folder is not below its subfolder", a, c, false, false},
        {"a folder is not below itself", a, a, false, false},
        {"an unrelated folder", c, d, false, true},
        {"to the top level", c, CObjectID(), false, true},
        {"already at the top level", d, CObjectID(), false, false},
    };
    for (const Case& x : cases) {
        SCOPED_TRACE(x.name);
        EXPECT_EQ(m_back->IsSubfolderOf(x.folder, x.other), x.below);
        EXPECT_EQ(m_back->MayMoveFolderUnder(x.folder, x.other), x.mayMove);
    }

    FolderEventLog log;
    m_document->Advise(&log);
    // Moving to the present parent or into itself is passed over without an exception.
    m_back->SetFolderParent(c, b);
    m_back->SetFolderParent(c, c);
    EXPECT_TRUE(log.kinds.empty()) << "no move, no event";
    // The move changes three things that have to agree: the child list of the old parent, that of
    // the new one, and the ParentID in the row. The child list of b was already read above.
    m_back->SetFolderParent(c, d);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<MoveFolderEvent>(), testenv::EventKind<FolderEvent>()}));
    EXPECT_EQ(log.moves, (std::vector<std::pair<QString, QString>>{{b.Text(), d.Text()}}));
    EXPECT_TRUE(m_back->GetChildFolders(b).isEmpty());
    EXPECT_EQ(m_back->GetChildFolders(d), CObjectIDList{c});
    EXPECT_EQ(Text("SELECT ParentID FROM Folders WHERE FolderID=" + c.Text().toUtf8()), d.Text());
    // A folder never goes under its own subtree.
    EXPECT_THROW(m_back->SetFolderParent(a, b), CMyException);
    m_back->SetFolderParent(b, CObjectID());
    // B comes between A and D because it was made between them; the list follows the ids and not
    // the order of the moves.
    EXPECT_EQ(m_back->GetTopFolders(), (CObjectIDList{a, b, d}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE ParentID IS NULL"), 3);
}

// The back end refuses to make a loop itself, but another connection can write one. Walks up the
// parents must still come to an end then.
TEST_F(DatabaseFolders, TheUpwardWalkEndsOnACycleAnotherWorkstationMade)
{
    const CObjectID x = Folder(QStringLiteral("X"));
    const CObjectID y = Folder(QStringLiteral("Y"), x);
    const CObjectID z = Folder(QStringLiteral("Z"));
    auto other = SecondConnection();
    // Y already lies in X, so X now has Y as parent and Y has X.
    other->Query("UPDATE Folders SET ParentID=" + y.Text().toUtf8() + " WHERE FolderID=" + x.Text().toUtf8());
    // Drops the parents read before the other connection's change, so that the walks below meet
    // the loop.
    m_back->ResetCaches();
    // From X the walk goes to Y and back to X without meeting Z or the top level, so it has to
    // notice the repetition to return at all.
    EXPECT_FALSE(m_back->IsSubfolderOf(x, z));
    EXPECT_TRUE(m_back->IsSubfolderOf(x, y));
    // Y is in X already, and X lies below Y as well.
    EXPECT_FALSE(m_back->MayMoveFolderUnder(y, x));
    // Z is outside the loop, so moving it under X makes no new one. The walk up from X must find
    // this out without running forever.
    EXPECT_TRUE(m_back->MayMoveFolderUnder(z, x));
}

// The same delete runs twice, first with a blocking row that makes it fail half way and then
// without. The first run must leave rows, caches and listeners as they were; the second must
// change all of them.
TEST_F(DatabaseFolders, DeletingIsOneTransactionAndLeavesNoCacheEntry)
{
    const CObjectID parent = Folder(QStringLiteral("Parent"));
    const CObjectID doomed = Folder(QStringLiteral("Doomed"), parent);
    const CObjectID child = Folder(QStringLiteral("Child"), doomed);
    m_back->SetFolderTags(doomed, {QStringLiteral("t")});
    m_db->Query("INSERT INTO Orders (JobID,OrderKey) VALUES (" + m_job + ",'O1')");
    // LAST_INSERT_ID() belongs to the connection, so this statement has to follow the order's
    // INSERT on the same one.
    m_db->Query("INSERT INTO OrderItems (OrderID,FolderID) VALUES (LAST_INSERT_ID()," + doomed.Text().toUtf8() + ")");
    // The folder's pre-order goes with it.
    m_db->Query("INSERT INTO PreOrders (FolderID) VALUES (" + doomed.Text().toUtf8() + ")");
    // A row of a table whose reference has no delete rule makes the folder's own DELETE fail after
    // the order items went.
    m_db->Query("CREATE TABLE FolderBlockers (FolderID INT UNSIGNED NOT NULL, CONSTRAINT FolderBlockers_Folder "
                "FOREIGN KEY (FolderID) REFERENCES Folders (FolderID)) ENGINE=InnoDB");
    m_db->Query("INSERT INTO FolderBlockers (FolderID) VALUES (" + doomed.Text().toUtf8() + ")");
    // These reads fill the lists before the delete, so that both the failed and the successful run
    // have earlier answers to keep or to correct.
    EXPECT_EQ(m_back->GetChildFolders(parent), CObjectIDList{doomed});
    EXPECT_EQ(m_back->GetChildFolders(doomed), CObjectIDList{child});
    EXPECT_EQ(m_back->GetTopFolders(), CObjectIDList{parent});

    FolderEventLog log;
    m_document->Advise(&log);
    EXPECT_ANY_THROW(m_back->DeleteFolder(doomed));
    // Nothing may be told before the transaction has gone through, as listeners would otherwise
    // drop a folder that still exists.
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 1) << "the order items came back with the rollback";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders"), 3);
    EXPECT_TRUE(m_back->FolderExists(doomed));
    EXPECT_EQ(m_back->GetChildFolders(parent), CObjectIDList{doomed});
    EXPECT_EQ(m_back->GetFolderTags(doomed), TextSet{QStringLiteral("t")});

    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 1);
    // With the blocking table gone, the same call can succeed. The log is still advised and still
    // empty.
    m_db->Query("DROP TABLE FolderBlockers");
    m_back->DeleteFolder(doomed);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PreOrders"), 0) << "the pre-order went with its folder";
    m_document->Unadvise(&log);
    // The subfolder's move to the top is told before the folder goes, so that trees keep it.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<MoveFolderEvent>(), testenv::EventKind<RemoveFolderEvent>(), testenv::EventKind<FolderEvent>()}));
    // The child's old parent is the folder being deleted, and the empty text is the top level.
    EXPECT_EQ(log.moves, (std::vector<std::pair<QString, QString>>{{doomed.Text(), QString()}}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FolderTags"), 0);
    EXPECT_FALSE(m_back->FolderExists(doomed));
    // Deleting a folder does not delete its subfolder.
    EXPECT_EQ(m_back->GetFolders(), (CObjectIDList{parent, child}));
    EXPECT_TRUE(m_back->GetChildFolders(parent).isEmpty());
    // The subfolder stands at the top level, in the rows and in every cache.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Folders WHERE ParentID IS NULL"), 2);
    EXPECT_EQ(m_back->GetFolderParent(child), CObjectID());
    EXPECT_EQ(m_back->GetTopFolders(), (CObjectIDList{parent, child}));
    // Asking for the deleted id gives empty answers and no exception, from the tags as well as
    // from the record.
    EXPECT_TRUE(m_back->GetFolderTags(doomed).empty());
    EXPECT_TRUE(m_back->GetFolder(doomed).Name.isEmpty());
}

// One family has a value in every place that its record is put together from: its own row, the
// details columns, an extras row and its label. A single read must gather them all.
TEST_F(DatabaseFolders, FamilyRecordsAndSetsAreReadOnceAndGiveAGID)
{
    m_db->Query("ALTER TABLE FamilyDetails ADD COLUMN Phone VARCHAR(32) NULL, ADD COLUMN Logo LONGBLOB NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (5,1,'Phone',0),(5,2,'Logo',6)");
    m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + m_job + ",5,1,'Kids',1)");
    const CObjectID phone(Text("SELECT FieldID FROM Fields WHERE Name='Phone'"));
    const CObjectID kids(Text("SELECT FieldID FROM Fields WHERE Name='Kids'"));
    m_db->Query("INSERT INTO FamilySets (JobID,FamilySetKey,Name) VALUES (" + m_job + ",'SK','Set one')");
    const QByteArray set = QByteArray::number(m_db->GetLastInsertId());
    m_db->Query("INSERT INTO Families (JobID,FamilyKey,Name,FamilySetID,FamilyIdentifier) VALUES (" + m_job
                + ",'FK','Smith'," + set + ",'F-1')");
    const QString family = QString::number(m_db->GetLastInsertId());
    // The blob starts with a zero byte, so code that took it for a zero-terminated text would get
    // nothing. The three bytes and the 0xFF in second place are checked below.
    m_db->Query("INSERT INTO FamilyDetails (FamilyID,Phone,Logo) VALUES (" + family.toUtf8() + ",'555',X'00FF10')");
    m_db->Query("INSERT INTO FamilyExtras (FamilyID,FieldID,IntegerValue) VALUES (" + family.toUtf8() + ","
                + kids.Text().toUtf8() + ",3)");
    m_db->Query("INSERT INTO FamilyLabels (FamilyID,Label) VALUES (" + family.toUtf8() + ",'The Smiths')");

    // The reference points into the cache. It is kept so that the second call can be compared with
    // it by address.
    CFamilyRecord& record = m_back->GetFamilyRecord(family);
    EXPECT_EQ(record.Name, QStringLiteral("Smith"));
    EXPECT_EQ(record.FamilyKey, QStringLiteral("FK"));
    EXPECT_EQ(record.GetIdentifier(), QStringLiteral("F-1"));
    EXPECT_EQ(record.label, QStringLiteral("The Smiths"));
    EXPECT_TRUE(VariantEqual(record.details.GetValue(phone), Variant(QStringLiteral("555"))));
    EXPECT_TRUE(VariantEqual(record.details.GetValue(kids), Variant(LONG(3))));
    // A blob column arrives as its bytes.
    const CObjectID logo(Text("SELECT FieldID FROM Fields WHERE Name='Logo'"));
    const VARIANT& bytes = record.details.GetValue(logo);
    // The type and the bounds are asserted and not just expected, because the next line reads the
    // array's memory directly.
    ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
    ASSERT_EQ(bytes.parray->rgsabound[0].cElements, 3u);
    EXPECT_EQ(static_cast<const unsigned char*>(bytes.parray->pvData)[1], 0xFF);
    // No stored GID: one made from the id, the same every time.
    // Worked out apart from the back end's digest and alphabet code.
    const QByteArray digest =
        QCryptographicHash::hash(family.toUtf8(), QCryptographicHash::Md5).toBase64(QByteArray::OmitTrailingEquals);
    // In the digest's base64 text '/' becomes '-' while '+' stays. The 16 bytes of an MD5 digest
    // give the 22 characters checked next.
    EXPECT_EQ(EnsureGIDText(record), QByteArray(digest).replace('/', '-'));
    EXPECT_EQ(EnsureGIDText(record).size(), 22);
    EXPECT_EQ(&m_back->GetFamilyRecord(family), &record) << "read once, then cached";
    // An id without a row gives an empty record and no exception.
    EXPECT_TRUE(m_back->GetFamilyRecord(QStringLiteral("31337")).Name.isEmpty());

    const auto& sets = m_back->GetFamilySetRecords();
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets.begin()->second.Name, QStringLiteral("Set one"));
    EXPECT_EQ(sets.begin()->second.FamilySetKey, QStringLiteral("SK"));
    EXPECT_EQ(sets.begin()->second.number, 0);
}

} // namespace

// The first SetFolderDetails makes a writer for the one column there is. Once the field list
// changes, a writer kept from then would lack a column or bind values to the wrong one, so it has
// to be made again.
TEST_F(DatabaseFolders, ANewFieldListMakesTheKeptDetailsWritersAnew)
{
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN Room VARCHAR(32) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,2,'Room',0)");
    const CObjectID room(Text("SELECT FieldID FROM Fields WHERE Name='Room'"));
    const CObjectID folder = Folder(QStringLiteral("Class"));
    CDetailsValues values;
    values.SetValue(room, Variant(QStringLiteral("R1")));
    m_back->SetFolderDetails(folder, values);
    // A global field joins the list ahead of the first: the writer of all columns binds both.
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN Early VARCHAR(32) NULL");
    // Its sequence of 1 puts it before Room, which has 2, so Room moves from the first to the
    // second place.
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,1,'Early',0)");
    const CObjectID early(Text("SELECT FieldID FROM Fields WHERE Name='Early'"));
    m_back->SetFolderDetailFields(m_back->GetDetailFields().folderFields);
    ASSERT_EQ(m_back->GetDetailFields().folderFields.GetCount(), 2);
    values.SetValue(room, Variant(QStringLiteral("R2")));
    values.SetValue(early, Variant(QStringLiteral("E")));
    m_back->SetFolderDetails(folder, values);
    // Values bound in the wrong order would read "R2 E". CONCAT gives NULL when either column is
    // NULL, so a value that was left out fails here too.
    EXPECT_EQ(Text("SELECT CONCAT(Early,' ',Room) FROM FolderDetails WHERE FolderID=" + folder.Text().toUtf8()),
              QStringLiteral("E R2"));
}

// The loader settles its columns at the first read. If it then placed values by position in the
// newer field list, a record read later would get its Room value under Early.
TEST_F(DatabaseFolders, TheRecordLoaderKeepsItsColumnsWhenTheFieldListChanges)
{
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN Room VARCHAR(32) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,2,'Room',0)");
    const CObjectID room(Text("SELECT FieldID FROM Fields WHERE Name='Room'"));
    QByteArray ids[2];
    for (int i = 0; i < 2; ++i) {
        // Two folders are needed because the first is cached once it has been read; the second
        // still has to go through the loader after the list has changed. Plain SQL keeps both out
        // of the caches until then.
        m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class " + QByteArray::number(i) + "')");
        ids[i] = QByteArray::number(m_db->GetLastInsertId());
        m_db->Query("INSERT INTO FolderDetails (FolderID,Room) VALUES (" + ids[i] + ",'R" + QByteArray::number(i) + "')");
    }
    // This read sets the loader up while Room is the one global folder field.
    EXPECT_EQ(m_back->GetFolderRecord(QString(ids[0])).Name, QStringLiteral("Class 0"));
    // Another workstation adds a global field before the loader's; the next read of the list has it.
    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN Early VARCHAR(32) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type) VALUES (2,1,'Early',0)");
    m_back->SetFolderDetailFields(m_back->GetDetailFields().folderFields);
    ASSERT_EQ(m_back->GetDetailFields().folderFields.GetCount(), 2);
    // Makes sure that Early really took the first place; otherwise the check at the end would
    // prove nothing.
    ASSERT_EQ(m_back->GetDetailFields().folderFields.GetAt(0).name, QStringLiteral("Early"));

    const CFolderRecord& second = m_back->GetFolderRecord(QString(ids[1]));
    EXPECT_EQ(second.Name, QStringLiteral("Class 1"));
    // The value must still be found under Room's id, though Room is now second in the list.
    EXPECT_TRUE(VariantEqual(second.details.GetValue(room), Variant(QStringLiteral("R1"))));
}
