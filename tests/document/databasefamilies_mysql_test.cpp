// The database back end's families against the private test server: adding in one transaction,
// sets and moves, deleting, members and their responsibility, home folders and memberships,
// details values, tags, label and identifier lookups across writes and job switches, and the
// answers about a family's matched images.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "core/shellhelpers.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <string>
#include <vector>

namespace {

// Calls the family methods of the back end m_back and checks the outcome from several sides: rows
// read with plain SQL, the answers m_back gives from its caches, and in some tests a second
// CTheDocumentSQL on its own connection. The helpers write subjects and fields straight into the
// tables, while families go through m_back. Events raised by m_back calls reach logs advised at
// m_document, so a log is attached just around the calls under test and detached before it goes
// out of scope. Many tests ask a question, write, and ask again: the early read loads a cache, and
// without it the later one would not show that the cache follows the write.
class DatabaseFamilies : public DatabaseBackEndTest {
protected:
    // A return or skip inside the base SetUp ends only that function, so its result is asked for
    // here. Without the check the job would be opened even when the base had skipped the test or
    // failed to prepare it.
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Families"));
    }
    // An empty set or folder ID means none, so Family(name) gives a family without set, home
    // folder, values or a key of its own. The set comes before the folder; a test that wants only
    // a folder passes an empty CObjectID first.
    CObjectID Family(const QString& name, const CObjectID& set = CObjectID(), const CObjectID& folder = CObjectID())
    {
        return m_back->CreateFamily(set, folder, name, CDetailsValues(), QString());
    }
    // The row goes in by SQL, without a call to m_back, and its new auto-increment number becomes
    // the object ID. The key is the short name by which the member test later recognises the
    // subject.
    CObjectID Subject(const char* key)
    {
        m_db->Query("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'" + key + "')");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // A global family field (a FamilyDetails column) or, with job, one of this job (an extras row).
    CObjectID Field(const char* name, int type, bool job)
    {
        // The column must exist before a value of a global field can be stored, as its name is the
        // field's name. It allows NULL because a family can have a details row without a value for
        // this field.
        if (!job)
            m_db->Query(QByteArray("ALTER TABLE FamilyDetails ADD COLUMN `") + name + "` VARCHAR(64) NULL");
        // JobID NULL is what makes the field global. Every field made here gets Sequence 1, so a
        // test that needs a certain order has to change the Sequence of an earlier field itself.
        m_db->Query("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type) VALUES (" + (job ? m_job : QByteArray("NULL"))
                    + ",5,1,'" + name + "'," + QByteArray::number(type) + ")");
        return CObjectID(QString::number(m_db->GetLastInsertId()));
    }
    // IDs are plain numbers as text, so they are joined into statements without quotes.
    static QByteArray Sql(const CObjectID& id) { return id.Text().toUtf8(); }
};

// The kinds of events, and where each family that moved went from and to.
struct FamilyEventLog : testenv::EventLog {
    // One pair for each MoveFamilyEvent in the order raised, from first and to second. A family
    // without a set shows as an empty string on that side.
    std::vector<std::pair<QString, QString>> moves;
    // The base log keeps the kinds of events; this adds a callback for the one event whose
    // contents matter here.
    FamilyEventLog()
    {
        // The callback holds a pointer to this log, so a log has to stay where it was built and
        // must not be copied while it is in use. Events of other types fail the cast and leave
        // moves alone.
        onEvent = [this](Event* event) {
            if (auto* move = dynamic_cast<MoveFamilyEvent*>(event))
                moves.emplace_back(move->GetFrom().Text(), move->GetTo().Text());
        };
    }
};

// Being a call, it keeps the commas of a braced list inside parentheses, where the preprocessor
// does not take them for separators between the arguments of EXPECT_EQ.
CObjectIDList IdsDatabasefamilies(std::initializer_list<CObjectID> ids)
{
    return CObjectIDList(ids);
}

// Adds three bare records that differ in ID and home folder, then one with stamp, key, label and
// values, and last reads them through a second document. The bare ones show what the back end
// fills in, the full one what it must leave as given.
TEST_F(DatabaseFamilies, AddedFamiliesStoreTheirGIDKeyStampValuesAndLabel)
{
    // One field of each storage kind: Phone is a column of FamilyDetails, Kids a row of
    // FamilyExtras.
    const CObjectID phone = Field("Phone", 0, false);
    const CObjectID kids = Field("Kids", 1, true);
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class')");
    const CObjectID folder(QString::number(m_db->GetLastInsertId()));
    const CObjectID set = m_back->CreateFamilySet(QStringLiteral("Set"), QString());
    // Both lists are read while still empty, so that they have been asked for before the families
    // arrive.
    EXPECT_TRUE(m_back->GetFamiliesInSet(set).isEmpty());
    EXPECT_TRUE(m_back->GetFamiliesInFolder(folder).isEmpty());

    // A GID is 16 bytes in base64: 128 bits at 6 bits a character need 22 characters once the
    // padding is dropped. An ID of exactly that length is taken over unchanged.
    const QString gidId = QStringLiteral("abcdefghijklmnopqrstuv");
    // The expected results stand beside the input. An empty gid means that the value cannot be
    // foretold, so only its length and its lookups are checked; an empty folder means no home
    // folder.
    struct Case {
        const char* name;
        QString id;
        QByteArray gid;
        CObjectID folder;
    } cases[] = {
        {"an id of 22 characters is the GID", gidId, gidId.toUtf8(), folder},
        // The MD5 digest of "17" in base64 without padding, '/' written as '-'.
        {"another id gives the key of its digest", QStringLiteral("17"), "cO-fLsmwhgeXlcRCY2tV+w", CObjectID()},
        {"no id: a new GID", QString(), QByteArray(), folder},
    };
    // Filled in the order of cases, so added[i] belongs to cases[i] in the checks after the loop.
    CObjectIDList added;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFamilyRecord record;
        record.id = c.id;
        record.Name = QStringLiteral("Müller");
        // A fresh log for every case, so its kinds start empty and compare directly with what this
        // one call raises.
        FamilyEventLog log;
        m_document->Advise(&log);
        const CObjectID id = m_back->AddFamily(record, set, c.folder);
        m_document->Unadvise(&log);
        added.append(id);
        // The FolderEvent comes last and only with a home folder: the first and third case expect
        // three events, the second two.
        std::vector<std::string> expected{testenv::EventKind<AddFamilyEvent>(), testenv::EventKind<FamilyEvent>()};
        if (!c.folder.IsEmpty())
            expected.push_back(testenv::EventKind<FolderEvent>());
        EXPECT_EQ(log.kinds, expected);
        const QByteArray stored = Text("SELECT FamilyGID FROM Families WHERE FamilyID=" + Sql(id)).toUtf8();
        // The length holds in all three cases, for a GID taken over, one derived from the digest
        // and a new one.
        EXPECT_EQ(stored.size(), 22);
        if (!c.gid.isEmpty()) {
            EXPECT_EQ(stored, c.gid);
        }
        EXPECT_EQ(m_back->GetFamilyGIDString(id), stored) << "the cached GID is the stored one";
        EXPECT_EQ(m_back->FindFamilyByGID(stored), id);
        // The records carry no key, so the back end makes one of 8 characters, and the cached
        // record must hold the same one as the row.
        EXPECT_EQ(m_back->GetFamilyKey(id).size(), 8);
        EXPECT_EQ(m_back->GetFamilyKey(id), Text("SELECT FamilyKey FROM Families WHERE FamilyID=" + Sql(id)));
        // No creation stamp was given either, so the current user and computer are entered. The
        // stamped record further down shows the other case.
        EXPECT_EQ(m_back->GetFamily(id).creation.creator, GetUserAtComputer());
        EXPECT_EQ(m_back->GetFamilyFolder(id), c.folder);
        // A home folder counts as being in the folder, even with no membership row.
        EXPECT_EQ(m_back->IsFamilyInFolder(id, folder), !c.folder.IsEmpty());
    }
    // Counts cannot be negative, so a sum of 0 proves that each of the three tables is empty.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyDetails") + Count("SELECT COUNT(*) FROM FamilyExtras")
                  + Count("SELECT COUNT(*) FROM FamilyLabels"),
              0)
        << "records without values or label write no rows beside their own";
    // From here the answers have to be built again from the stored rows and can no longer come
    // from what AddFamily left in memory.
    m_back->ResetCaches();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(m_back->IsFamilyInFolder(added[i], folder), !cases[i].folder.IsEmpty())
            << "the home folder answers as it did before the reset";
    }
    EXPECT_EQ(m_back->GetFamiliesInSet(set), added) << "the loaded set list takes every new family";
    // The second family was added without a folder, which leaves the first and the third.
    EXPECT_EQ(m_back->GetFamiliesInFolder(folder), IdsDatabasefamilies({added[0], added[2]}));

    // A stamped record keeps its stamp; values go to their column and their extras row, the label to its row.
    CFamilyRecord stamped;
    // The stamp names another user and a fixed past time, so it cannot be mistaken for one entered
    // by the back end during the test.
    stamped.creation = CreationInfo(QDateTime(QDate(2025, 9, 1), QTime(8, 15)), QStringLiteral("ann@desk"));
    stamped.FamilyKey = QStringLiteral("FAMKEY01");
    stamped.label = QStringLiteral("The Smiths");
    stamped.details.SetValue(phone, Variant(QStringLiteral("555 ü")));
    // Kids is a field of the job with a LONG value, which must land in IntegerValue. The query
    // below asks for the other two value columns to be NULL, so the 3 is found only if it went
    // into the right one.
    stamped.details.SetValue(kids, Variant(LONG(3)));
    const CObjectID id = m_back->AddFamily(stamped, CObjectID(), CObjectID());
    EXPECT_EQ(Text("SELECT CONCAT(CreatedBy,' ',DATE_FORMAT(CreatedAt,'%Y-%m-%d %H:%i')) FROM Families WHERE FamilyKey='FAMKEY01'"),
              QStringLiteral("ann@desk 2025-09-01 08:15"));
    EXPECT_EQ(Text("SELECT Phone FROM FamilyDetails WHERE FamilyID=" + Sql(id)), QStringLiteral("555 ü"));
    EXPECT_EQ(Count("SELECT IntegerValue FROM FamilyExtras WHERE TextValue IS NULL AND FloatValue IS NULL AND FamilyID="
                    + Sql(id)),
              3);
    EXPECT_EQ(m_back->FindFamilyByKey(QStringLiteral("FAMKEY01")), id);
    // The same key is looked up twice, once within the open job and once across jobs; here both
    // must lead to the same family.
    EXPECT_EQ(m_back->FindFamilyByKeyInAnyJob(QStringLiteral("FAMKEY01")), id);
    EXPECT_EQ(m_back->GetFamilyJobID(id), m_back->GetOpenJobID());
    // An ID that no family has gives job 0 and no error.
    EXPECT_EQ(m_back->GetFamilyJobID(QStringLiteral("999999")), 0);

    // Read afresh by another workstation: the same family.
    CTheDocumentSQL second(nullptr, SecondConnection());
    // The second document has its own connection and caches, so it sees only what was committed
    // and can inherit nothing from m_back.
    ASSERT_TRUE(second.OpenDocument(m_back->GetPathName(), 0));
    // Three families from the table of cases and the stamped one.
    EXPECT_EQ(second.GetFamilies().size(), 4);
    EXPECT_EQ(second.GetFamilyLabel(id), QStringLiteral("The Smiths"));
    // The label was stored as \"The Smiths\"; the lookup ignores case.
    EXPECT_EQ(second.FindFamiliesByLabel(QStringLiteral("the smiths")), IdsDatabasefamilies({id}));
    EXPECT_TRUE(VariantEqual(second.GetFamilyDetail(id, phone), Variant(QStringLiteral("555 ü"))));
    EXPECT_TRUE(VariantEqual(second.GetFamilyDetail(id, kids), Variant(LONG(3))));
    EXPECT_EQ(second.GetFamily(id).creation.creator, QStringLiteral("ann@desk"));
    EXPECT_EQ(second.GetFamilyGIDString(added[0]), gidId.toUtf8());
    EXPECT_EQ(second.GetFamilySetOfFamily(added[1]), set);
}

// A record with values of both kinds and a label touches four tables. A trigger refuses the last
// insert, and the test then looks for traces in the rows, the caches and the events.
TEST_F(DatabaseFamilies, AFailedAddLeavesNoRowCacheEntryOrEvent)
{
    const CObjectID phone = Field("Phone", 0, false);
    const CObjectID kids = Field("Kids", 1, true);
    const CObjectID before = Family(QStringLiteral("Before"));
    // The family list and the label lookup are loaded before the failure. An entry put into them
    // too early would otherwise go unseen, as a first read after the failure would come fresh from
    // the tables.
    ASSERT_EQ(m_back->GetFamilies(), IdsDatabasefamilies({before}));
    ASSERT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Doomed")).isEmpty());
    // The label is the last row written: everything before it must go back.
    m_db->Query("CREATE TRIGGER RefuseLabel BEFORE INSERT ON FamilyLabels FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='no labels'");
    CFamilyRecord record;
    record.Name = QStringLiteral("Doomed");
    record.label = QStringLiteral("Doomed");
    record.details.SetValue(phone, Variant(QStringLiteral("1")));
    record.details.SetValue(kids, Variant(LONG(2)));
    FamilyEventLog log;
    m_document->Advise(&log);
    EXPECT_ANY_THROW(m_back->AddFamily(record, CObjectID(), CObjectID()));
    m_document->Unadvise(&log);
    // Views must not hear of a family that was rolled back, so no event may be raised before the
    // writes have succeeded.
    EXPECT_TRUE(log.kinds.empty());
    // The one row is Before. It has no values, so the details and extras tables must be empty
    // below.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Families"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyDetails") + Count("SELECT COUNT(*) FROM FamilyExtras"), 0);
    EXPECT_EQ(m_back->GetFamilies(), IdsDatabasefamilies({before}));
    EXPECT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Doomed")).isEmpty());
    // With the trigger gone the very same record goes in, which shows that the failed try left
    // neither a row nor a transaction state that stands in the way. The lists loaded earlier must
    // now take it up.
    m_db->Query("DROP TRIGGER RefuseLabel");
    const CObjectID later = m_back->AddFamily(record, CObjectID(), CObjectID());
    EXPECT_EQ(m_back->GetFamilies(), IdsDatabasefamilies({before, later}));
    EXPECT_EQ(m_back->FindFamiliesByLabel(QStringLiteral("doomed")), IdsDatabasefamilies({later}));
}

// Follows two sets through key changes, moves and a deletion. The loaded lists of families by set,
// among them the list for no set, must agree after each step.
TEST_F(DatabaseFamilies, SetsListRenameRekeyMoveAndDelete)
{
    // One is given a key and keeps it; Two is given none and gets one of 8 characters.
    const CObjectID one = m_back->CreateFamilySet(QStringLiteral("One"), QStringLiteral("SETKEY01"));
    const CObjectID two = m_back->CreateFamilySet(QStringLiteral("Two"), QString());
    EXPECT_EQ(m_back->GetFamilySets(), IdsDatabasefamilies({one, two}));
    EXPECT_EQ(m_back->GetFamilySetKey(two).size(), 8);
    EXPECT_EQ(m_back->FindFamilySetByKey(QStringLiteral("SETKEY01")), one);
    // A key that no set has gives an empty ID, and an unknown set ID gives a record with an empty
    // name, both without an error.
    EXPECT_EQ(m_back->FindFamilySetByKey(QStringLiteral("NONE")), CObjectID());
    EXPECT_TRUE(m_back->GetFamilySet(QStringLiteral("4711")).Name.isEmpty());
    EXPECT_EQ(m_back->GetFamilySets(), IdsDatabasefamilies({one, two})) << "asking for an unknown set adds none";
    m_back->SetFamilySetName(one, QStringLiteral("Eins"));
    FamilyEventLog rekeyed;
    m_document->Advise(&rekeyed);
    const QString key = m_back->SetFamilySetKey(one);
    const QString again = m_back->SetFamilySetKey(two);
    m_document->Unadvise(&rekeyed);
    EXPECT_TRUE(rekeyed.kinds.empty()) << "a new set key raises no event";
    EXPECT_EQ(key.size(), 8);
    EXPECT_NE(key, QStringLiteral("SETKEY01"));
    EXPECT_NE(again, key) << "each call makes its own key";
    // The new key must have reached three places: the cached record, the lookup by key and the
    // row. Without the lookup check, a set could still be found under its old key alone.
    EXPECT_EQ(m_back->GetFamilySetKey(one), key);
    EXPECT_EQ(m_back->GetFamilySetKey(two), again);
    EXPECT_EQ(m_back->FindFamilySetByKey(key), one);
    EXPECT_EQ(key, Text("SELECT FamilySetKey FROM FamilySets WHERE FamilySetID=" + Sql(one)));
    EXPECT_EQ(Text("SELECT Name FROM FamilySets WHERE FamilySetID=" + Sql(one)), QStringLiteral("Eins"));
    EXPECT_EQ(m_back->GetFamilySetName(one), QStringLiteral("Eins"));

    const CObjectID a = Family(QStringLiteral("A")), b = Family(QStringLiteral("B"), one);
    // These three reads load the lists for no set, One and Two, so the moves below have to correct
    // lists already in memory.
    EXPECT_EQ(m_back->GetFamiliesInSet(CObjectID()), IdsDatabasefamilies({a}));
    EXPECT_EQ(m_back->GetFamiliesInSet(one), IdsDatabasefamilies({b}));
    EXPECT_TRUE(m_back->GetFamiliesInSet(two).isEmpty());

    FamilyEventLog log;
    m_document->Advise(&log);
    // a goes from no set to Two, the repeated call finds it there already, and b goes from One to
    // no set. That makes two moves with two events each, four kinds in all, and two pairs in
    // moves.
    m_back->SetFamilySet(a, two);
    m_back->SetFamilySet(a, two);
    m_back->SetFamilySet(b, CObjectID());
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<MoveFamilyEvent>(), testenv::EventKind<FamilyEvent>(), testenv::EventKind<MoveFamilyEvent>(),
                                                   testenv::EventKind<FamilyEvent>()}))
        << "a move to the family's own set does nothing";
    EXPECT_EQ(log.moves, (std::vector<std::pair<QString, QString>>{{QString(), two.Text()}, {one.Text(), QString()}}));
    // Every loaded list follows, the list of families without a set too.
    EXPECT_EQ(m_back->GetFamiliesInSet(CObjectID()), IdsDatabasefamilies({b}));
    EXPECT_EQ(m_back->GetFamiliesInSet(two), IdsDatabasefamilies({a}));
    EXPECT_TRUE(m_back->GetFamiliesInSet(one).isEmpty());
    // No set is stored as NULL, not as 0 or an empty text.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Families WHERE FamilySetID IS NULL AND FamilyID=" + Sql(b)), 1);

    // A deleted set leaves its families in no set.
    m_back->DeleteFamilySet(two);
    EXPECT_EQ(m_back->GetFamilySets(), IdsDatabasefamilies({one}));
    // a was in Two and now answers with an empty ID. It also has to join the loaded list for no
    // set, which held only b until now.
    EXPECT_EQ(m_back->GetFamilySetOfFamily(a), CObjectID());
    EXPECT_EQ(m_back->GetFamiliesInSet(CObjectID()), IdsDatabasefamilies({a, b}));
}

// There are two ways to change a key. SetFamilyKey makes one, returns it and stays silent;
// SetFamilyKeyText takes the caller's key and raises events.
TEST_F(DatabaseFamilies, SetFamilyKeyStoresANewRandomKeyAndAGivenKeyTellsTheViews)
{
    const CObjectID family = m_back->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Keyed"), CDetailsValues(),
                                                  QStringLiteral("FAMKEY01"));
    const CObjectID other = Family(QStringLiteral("Other"));
    // This read puts the record with the old key into the cache, which the rekey then has to
    // correct.
    EXPECT_EQ(m_back->GetFamilyKey(family), QStringLiteral("FAMKEY01")) << "the record is cached before the rekey";

    FamilyEventLog log;
    m_document->Advise(&log);
    const QString first = m_back->SetFamilyKey(family);
    const QString second = m_back->SetFamilyKey(family);
    m_document->Unadvise(&log);
    EXPECT_TRUE(log.kinds.empty()) << "a new family key raises no event";
    EXPECT_EQ(first.size(), 8);
    EXPECT_EQ(second.size(), 8);
    EXPECT_NE(first, QStringLiteral("FAMKEY01"));
    EXPECT_NE(second, first) << "each call makes its own key";
    // After two calls only the second key counts: the row, the cached record and the lookup give
    // it, and the first one finds nothing.
    EXPECT_EQ(Text("SELECT FamilyKey FROM Families WHERE FamilyID=" + Sql(family)), second);
    EXPECT_EQ(m_back->GetFamilyKey(family), second) << "the cached record takes the key";
    EXPECT_EQ(m_back->FindFamilyByKey(second), family);
    EXPECT_EQ(m_back->FindFamilyByKey(first), CObjectID());

    // The data pages' unique keys hand their own key over and need to hear of it.
    FamilyEventLog typed;
    m_document->Advise(&typed);
    // This call goes through m_document, and the result is read back there as well as from the
    // row.
    m_document->SetFamilyKeyText(other, QStringLiteral("GIVEN234"));
    m_document->Unadvise(&typed);
    EXPECT_EQ(typed.kinds, (std::vector<std::string>{testenv::EventKind<ChangeFamilyEvent>(), testenv::EventKind<FamilyEvent>()}));
    EXPECT_EQ(Text("SELECT FamilyKey FROM Families WHERE FamilyID=" + Sql(other)), QStringLiteral("GIVEN234"));
    EXPECT_EQ(m_document->GetFamilyKey(other), QStringLiteral("GIVEN234"));
    EXPECT_EQ(m_back->GetFamilyKey(family), second) << "the other family keeps its key";
}

// The family gets a row or a cache entry wherever a deletion could leave one behind. It is then
// deleted twice: the first try is blocked and must change nothing, the second must clear
// everything.
TEST_F(DatabaseFamilies, DeletingRemovesOrderItemsInOneTransactionAndLeavesNoCacheEntry)
{
    // FindFamiliesByIdValue searches the values of the field with this name, so the name matters
    // here, unlike that of an ordinary field.
    const CObjectID id = Field("ID", 0, false);
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class')");
    const CObjectID folder(QString::number(m_db->GetLastInsertId()));
    const CObjectID child = Subject("KID");
    CDetailsValues values;
    values.SetValue(id, Variant(QStringLiteral("F-1")));
    const CObjectID doomed = m_back->CreateFamily(CObjectID(), folder, QStringLiteral("Doomed"), values, QString());
    m_back->SetFamilyLabels(doomed, QStringLiteral("Label"));
    m_back->AddFamilyMember(doomed, child, QString());
    // The family is now in the folder twice, as its home folder and by a membership row. Both have
    // to go before IsFamilyInFolder can answer false.
    m_back->AddFamilyToFolder(doomed, folder);
    m_db->Query("INSERT INTO Orders (JobID) VALUES (" + m_job + ")");
    // GetLastInsertId is read while the statement is being put together, so it still gives the
    // number of the order inserted just before.
    m_db->Query("INSERT INTO OrderItems (OrderID,FamilyID) VALUES (" + QByteArray::number(m_db->GetLastInsertId()) + ","
                + Sql(doomed) + ")");
    // Every cache that can hold the family is loaded.
    ASSERT_EQ(m_back->GetFamilies(), IdsDatabasefamilies({doomed}));
    ASSERT_EQ(m_back->GetFamiliesInFolder(folder), IdsDatabasefamilies({doomed}));
    ASSERT_TRUE(m_back->IsFamilyInFolder(doomed, folder));
    ASSERT_EQ(m_back->FindFamiliesByLabel(QStringLiteral("Label")), IdsDatabasefamilies({doomed}));
    ASSERT_EQ(m_back->GetSubjectFamilies(child), IdsDatabasefamilies({doomed}));
    ASSERT_EQ(m_back->FindFamiliesByIdValue(QStringLiteral("f-1")), IdsDatabasefamilies({doomed}));

    // A foreign key without an ON DELETE clause refuses to let the parent row go, so deleting the
    // family fails as long as this table refers to it.
    m_db->Query("CREATE TABLE FamilyBlockers (FamilyID INT UNSIGNED NOT NULL, CONSTRAINT FamilyBlockers_Family "
                "FOREIGN KEY (FamilyID) REFERENCES Families (FamilyID))");
    m_db->Query("INSERT INTO FamilyBlockers (FamilyID) VALUES (" + Sql(doomed) + ")");
    EXPECT_ANY_THROW(m_back->DeleteFamily(doomed));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems"), 1) << "the order items came back with the family";
    EXPECT_TRUE(m_back->FamilyExists(doomed));
    // The table has to go first, or the second deletion would be refused as well.
    m_db->Query("DROP TABLE FamilyBlockers");

    FamilyEventLog log;
    m_document->Advise(&log);
    m_back->DeleteFamily(doomed);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<RemoveFamilyEvent>(), testenv::EventKind<FamilyEvent>()}));
    // Four tables at once: a sum of 0 means that none of them kept a row.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM OrderItems") + Count("SELECT COUNT(*) FROM Families")
                  + Count("SELECT COUNT(*) FROM FamilyMembers") + Count("SELECT COUNT(*) FROM FamilyFolders"),
              0);
    EXPECT_FALSE(m_back->FamilyExists(doomed));
    EXPECT_TRUE(m_back->GetFamiliesInFolder(folder).isEmpty());
    EXPECT_FALSE(m_back->IsFamilyInFolder(doomed, folder));
    EXPECT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Label")).isEmpty());
    EXPECT_TRUE(m_back->GetSubjectFamilies(child).isEmpty());
    EXPECT_TRUE(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")).isEmpty());
    // A deleted ID is still allowed as a question; it answers like one that never existed, with an
    // empty name.
    EXPECT_TRUE(m_back->GetFamilyName(doomed).isEmpty()) << "the record was dropped and reads as unknown";
}

// At most one member of a family is responsible. The steps pass that mark around, and the table,
// the cache and a second document must agree on who has it.
TEST_F(DatabaseFamilies, MembersKeepOneResponsibleAndTheirOrder)
{
    const CObjectID family = Family(QStringLiteral("F"));
    const CObjectID ann = Subject("ANN"), ben = Subject("BEN"), cid = Subject("CID");
    // The member list is read before the first member joins, so the additions have to reach a list
    // that was already loaded.
    EXPECT_TRUE(m_back->GetFamilyMembers(family).Families().empty()) << "a new family has no members";
    FamilyEventLog log;
    m_document->Advise(&log);
    m_back->AddFamilyMember(family, ann, QString());
    // Ann is added twice, yet the count below is 3 for ann, ben and cid: the second call must not
    // make another row.
    m_back->AddFamilyMember(family, ann, QString());
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<FamilyItemsEvent>(), testenv::EventKind<FamilyEvent>(), testenv::EventKind<FamilyItemsEvent>(),
                                                   testenv::EventKind<FamilyEvent>()}))
        << "adding a member again still tells the views";
    m_back->AddFamilyMember(family, ben, QStringLiteral("2"));
    m_back->AddFamilyMember(family, cid, QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyMembers WHERE FamilyID=" + Sql(family)), 3);
    EXPECT_EQ(Text("SELECT SortOrder FROM FamilyMembers WHERE SubjectID=" + Sql(ben)), QStringLiteral("2"));

    // The steps build on one another and must run in this order. An entry holds the sort order as
    // text and then the responsibility.
    struct Step {
        const char* name;
        CObjectID subject;
        CFamilyMember entry;
        const char* responsible; // the subject keys marked in the table, in key order
    } steps[] = {
        {"ann takes it", ann, {QStringLiteral("1"), true}, "ANN"},
        {"ben takes it from ann", ben, {QStringLiteral("2"), true}, "BEN"},
        {"cid is ordered, ben keeps it", cid, {QStringLiteral("3"), false}, "BEN"},
        {"ben gives it up", ben, {QStringLiteral("2"), false}, ""},
    };
    // Marking ben must clear ann, ordering cid without the mark must leave ben alone, and clearing
    // ben leaves nobody.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        m_back->SetFamilyMemberOrder(family, s.subject, s.entry);
        // GROUP_CONCAT would show two marked members as ANN,BEN and so reveal a mark that was not
        // cleared. It gives NULL when no row matches, which IFNULL turns into the empty text of
        // the last step.
        EXPECT_EQ(Text("SELECT IFNULL(GROUP_CONCAT(SubjectKey ORDER BY SubjectKey),'') FROM FamilyMembers JOIN Subjects "
                       "USING (SubjectID) WHERE Responsibility=1 AND FamilyID="
                       + Sql(family)),
                  QString::fromLatin1(s.responsible));
        // The cached entry of each member must be marked exactly when the expected key is its own.
        // In the last step the expected key is empty and equals none of them, so all three must
        // read false.
        for (const CObjectID& member : {ann, ben, cid})
            EXPECT_EQ(m_back->GetFamilyMember(family, member).Responsibility,
                      QString::fromLatin1(s.responsible)
                          == Text("SELECT SubjectKey FROM Subjects WHERE SubjectID=" + Sql(member)));
    }
    // The cached entries are those another workstation reads.
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(m_back->GetPathName(), 0));
    // The second document is already open but has not been asked about members, so the change made
    // here must appear in its first answer.
    m_back->SetFamilyMemberOrder(family, cid, {QStringLiteral("3"), true});
    for (const CObjectID& member : {ann, ben, cid}) {
        const CFamilyMember mine = m_back->GetFamilyMember(family, member);
        const CFamilyMember stored = second.GetFamilyMember(family, member);
        EXPECT_EQ(mine.SortOrder, stored.SortOrder);
        EXPECT_EQ(mine.Responsibility, stored.Responsibility);
        EXPECT_EQ(stored.Responsibility, member == cid);
    }
    // The map is keyed by family; at() throws if the family is missing, which fails the test
    // instead of adding an empty entry.
    EXPECT_EQ(second.GetFamilyMembers(family).Families().at(family).size(), 3u);
    // A subject that is not a member gives a blank entry, not an error.
    EXPECT_TRUE(m_back->GetFamilyMember(family, QStringLiteral("999")).SortOrder.isEmpty());

    // A subject's families without a set, by name.
    const CObjectID aardvark = Family(QStringLiteral("Aardvark"));
    const CObjectID set = m_back->CreateFamilySet(QStringLiteral("S"), QString());
    const CObjectID inSet = Family(QStringLiteral("AAA"), set);
    // Loads ann's list while it has one family, so the two additions have to extend it.
    EXPECT_EQ(m_back->GetSubjectFamilies(ann), IdsDatabasefamilies({family}));
    for (const CObjectID& f : {aardvark, inSet})
        m_back->AddFamilyMember(f, ann, QString());
    EXPECT_EQ(m_back->GetSubjectFamilies(ann), IdsDatabasefamilies({family, aardvark, inSet}));
    // For no set the answer is sorted by name, so Aardvark comes before F although it was joined
    // later.
    EXPECT_EQ(m_back->GetSubjectFamiliesInSet(ann, CObjectID()), IdsDatabasefamilies({aardvark, family}));
    EXPECT_EQ(m_back->GetSubjectFamiliesInSet(ann, set), IdsDatabasefamilies({inSet}));
    // By name alone AAA would come first, but it is in a set; the first family without a set is
    // the one given.
    EXPECT_EQ(m_back->GetSubjectFamily(ann), aardvark);
    EXPECT_FALSE(m_back->HasSubjectFamily(QStringLiteral("999")));
    m_back->RemoveFamilyMember(aardvark, ann);
    // With Aardvark left, F is the next family without a set. AAA is still passed over.
    EXPECT_EQ(m_back->GetSubjectFamily(ann), family);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyMembers WHERE FamilyID=" + Sql(aardvark)), 0);
}

// A family has one home folder, kept in its own row, and any number of memberships, kept in
// FamilyFolders. The test changes both and watches how the questions about them differ.
TEST_F(DatabaseFamilies, HomeFoldersAndMembershipsFollowEveryChange)
{
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'One'),(" + m_job + ",'Two')");
    // After an INSERT of several rows MySQL reports the number of the first one, so One is read
    // directly and Two is asked for as the row at index 1.
    const CObjectID one(QString::number(m_db->GetLastInsertId())), two(QString::number(sqltest::InsertedId(*m_db, 1)));
    const CObjectID family = Family(QStringLiteral("F"));
    // These reads load the list of families without a folder and that of One before the family
    // moves from the first to the second.
    EXPECT_EQ(m_back->GetFamiliesWithoutFolder(), IdsDatabasefamilies({family}));
    EXPECT_TRUE(m_back->GetFamiliesInFolder(one).isEmpty());
    EXPECT_FALSE(m_back->HasFamilyFolder(family));

    FamilyEventLog log;
    m_document->Advise(&log);
    // Setting the home folder raises one FamilyFolderEvent, the call with an empty folder nothing,
    // and joining Two the other four events.
    m_back->SetFamilyFolder(family, one);
    m_back->AddFamilyToFolder(family, CObjectID());
    m_back->AddFamilyToFolder(family, two);
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<FamilyFolderEvent>(), testenv::EventKind<FamilyAddFolderEvent>(),
                                                   testenv::EventKind<FamilyFolderEvent>(), testenv::EventKind<FamilyEvent>(), testenv::EventKind<FolderEvent>()}))
        << "an empty folder is not joined";
    // Joining Two does not change the home folder.
    EXPECT_EQ(m_back->GetFamilyFolder(family), one);
    EXPECT_TRUE(m_back->GetFamiliesWithoutFolder().isEmpty());
    EXPECT_EQ(m_back->GetFamiliesInFolder(one), IdsDatabasefamilies({family}));
    // GetFamilyFolders gives memberships only, so One is missing from it, while IsFamilyInFolder
    // counts both kinds. The single row in FamilyFolders confirms that the home folder is not
    // stored there.
    EXPECT_EQ(m_back->GetFamilyFolders(family), IdsDatabasefamilies({two}));
    EXPECT_TRUE(m_back->IsFamilyInFolder(family, two));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyFolders"), 1);

    // Leaving the home folder's membership also leaves it as the home folder.
    m_back->AddFamilyToFolder(family, one);
    // The log is used again, so what it recorded in the first round has to go. It was detached
    // while the family joined One, so that step is not recorded.
    log.kinds.clear();
    m_document->Advise(&log);
    m_back->RemoveFamilyFromFolder(family, one);
    m_document->Unadvise(&log);
    // The first four events mirror those of joining a folder. The FamilyFolderEvent at the end is
    // the one that a change of home folder raises.
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<FamilyRemoveFolderEvent>(), testenv::EventKind<FamilyFolderEvent>(),
                                                   testenv::EventKind<FamilyEvent>(), testenv::EventKind<FolderEvent>(), testenv::EventKind<FamilyFolderEvent>()}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Families WHERE FolderID IS NULL"), 1);
    EXPECT_FALSE(m_back->HasFamilyFolder(family));
    EXPECT_EQ(m_back->GetFamiliesWithoutFolder(), IdsDatabasefamilies({family}));
    EXPECT_TRUE(m_back->GetFamiliesInFolder(one).isEmpty());
    EXPECT_FALSE(m_back->IsFamilyInFolder(family, one));
    // Only One was left, so the membership in Two must remain.
    EXPECT_TRUE(m_back->IsFamilyInFolder(family, two));
}

// Single values, whole maps and tags are written through m_back, and then written again or
// cleared. The rows show where a value went, and the events show whether anything was written at
// all.
TEST_F(DatabaseFamilies, DetailsValuesAndTagsAreWrittenOnlyWhenTheyChange)
{
    const CObjectID phone = Field("Phone", 0, false);
    const CObjectID size = Field("Size", 2, true);
    const CObjectID family = Family(QStringLiteral("F"));
    FamilyEventLog log;
    m_document->Advise(&log);
    // Of these four calls the first and the last change something, which makes two events. The
    // second repeats a value, and the third names a field ID that does not exist.
    m_back->SetFamilyDetail(family, phone, Variant(QStringLiteral("555")));
    m_back->SetFamilyDetail(family, phone, Variant(QStringLiteral("555")));
    m_back->SetFamilyDetail(family, QStringLiteral("4711"), Variant(QStringLiteral("x")));
    m_back->SetFamilyDetail(family, size, Variant(2.5));
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<ChangeFamilyEvent>(), testenv::EventKind<ChangeFamilyEvent>()}))
        << "an equal value and a field of no family set write and tell nothing";
    EXPECT_EQ(Text("SELECT Phone FROM FamilyDetails WHERE FamilyID=" + Sql(family)), QStringLiteral("555"));
    // 2.5 and the 1.25 used below are exact in binary, so comparing them as text or as values
    // cannot fail through rounding.
    EXPECT_EQ(Text("SELECT FloatValue FROM FamilyExtras WHERE TextValue IS NULL AND IntegerValue IS NULL AND FamilyID="
                   + Sql(family)),
              QStringLiteral("2.5"));

    // A map without the fields clears both: the column to NULL, the extras row away.
    m_back->SetFamilyDetails(family, CDetailsValues());
    // The details row itself stays, with NULL in the column, whereas an extras row without a value
    // has no reason to exist and is deleted.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyDetails WHERE Phone IS NULL AND FamilyID=" + Sql(family)), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyExtras"), 0);
    EXPECT_TRUE(m_back->GetFamilyDetails(family).IsEmpty());
    CDetailsValues values;
    // This map holds Size but not Phone, so it sets one field and must leave the other empty.
    values.SetValue(size, Variant(1.25));
    m_back->SetFamilyDetails(family, values);
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(m_back->GetPathName(), 0));
    EXPECT_TRUE(VariantEqual(second.GetFamilyDetail(family, size), Variant(1.25)));
    // A field without a value reads as an empty variant, not as an empty text.
    EXPECT_EQ(second.GetFamilyDetail(family, phone).vt, VT_EMPTY);

    // The quote and the backslash have a meaning inside an SQL string, so these tags come back
    // whole only if they are escaped or bound on the way in.
    const TextSet tags{QStringLiteral("it's"), QStringLiteral("back\\slash"), QStringLiteral("Zoo")};
    m_back->SetFamilyTags(family, tags);
    m_back->SetFamilyTags(family, tags);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyTags"), 3);
    // Unlike labels, tags that differ only in case are two tags. The new set replaces the old one,
    // so the two tags with special characters must be gone.
    m_back->SetFamilyTags(family, {QStringLiteral("Zoo"), QStringLiteral("zoo")});
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Tag ORDER BY Tag SEPARATOR '|') FROM FamilyTags"), QStringLiteral("Zoo|zoo"));
    // The second document was opened before the tags were written, but this is its first question
    // about them.
    EXPECT_EQ(second.GetFamilyTags(family), (TextSet{QStringLiteral("Zoo"), QStringLiteral("zoo")}));
    m_back->SetFamilyTags(family, TextSet());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyTags"), 0);
    EXPECT_TRUE(m_back->GetFamilyTags(family).empty());
}

// Labels and identifiers are found through lookups that ignore case. They are loaded early, must
// follow each write, and must change with the open job.
TEST_F(DatabaseFamilies, LabelAndIdentifierLookupsFollowWritesAndJobSwitches)
{
    const CObjectID id = Field("ID", 0, false);
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class')");
    const CObjectID folder(QString::number(m_db->GetLastInsertId()));
    // a has no folder and b has one, which is what sets apart the lookup within a folder from the
    // one across the job.
    const CObjectID a = Family(QStringLiteral("A")), b = Family(QStringLiteral("B"), CObjectID(), folder);
    // An answer of no families has to be corrected like any other, so the lookup is loaded before
    // a gets its label.
    EXPECT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Blue")).isEmpty());
    m_back->SetFamilyLabels(a, QStringLiteral("Blue"));
    EXPECT_EQ(m_back->FindFamiliesByLabel(QStringLiteral("BLUE")), IdsDatabasefamilies({a}));
    EXPECT_EQ(m_back->FindFamiliesByLabelInFolder(QStringLiteral("Blue"), folder), IdsDatabasefamilies({a}))
        << "no family of the folder has the label: every family of the job with it";
    m_back->SetFamilyLabels(b, QStringLiteral("Blue"));
    // Now b, which is in the folder, has the label too, so the answer narrows from the whole job
    // to the folder and a drops out.
    EXPECT_EQ(m_back->FindFamiliesByLabelInFolder(QStringLiteral("Blue"), folder), IdsDatabasefamilies({b}));
    m_back->SetFamilyLabels(a, QStringLiteral("Red"));
    EXPECT_EQ(m_back->FindFamiliesByLabel(QStringLiteral("Blue")), IdsDatabasefamilies({b}));
    // A family has one label row: a's change from Blue to Red replaced its row, so there are two
    // rows and not three.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM FamilyLabels"), 2);
    m_back->SetFamilyLabels(b, QString());
    // An empty label takes b out of the lookup, and since a is Red by now nobody is left under
    // Blue.
    EXPECT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Blue")).isEmpty());
    EXPECT_EQ(m_back->GetFamilyLabel(a), QStringLiteral("Red"));

    // Loads the index of ID values before there are any, so the writes below have to update it.
    EXPECT_TRUE(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")).isEmpty());
    m_back->SetFamilyDetail(a, id, Variant(QStringLiteral("F-1")));
    EXPECT_EQ(m_back->FindFamiliesByIdValue(QStringLiteral("f-1")), IdsDatabasefamilies({a})) << "the index follows a detail write";
    CDetailsValues values;
    values.SetValue(id, Variant(QStringLiteral("F-1")));
    // Writing a whole map has to update the index as well, just like writing a single field.
    m_back->SetFamilyDetails(b, values);
    EXPECT_EQ(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")), IdsDatabasefamilies({a, b}));
    // a comes first and has the value in its field; b has it in its identifier column.
    m_back->SetFamilyIdentifier(b, QStringLiteral("f-1"));
    // Both families match, a by its ID field and b by field and column. A search of all columns
    // before any field would give b.
    EXPECT_EQ(m_back->FindFamilyByIdentifier(QStringLiteral("F-1")), a) << "the families in job order, each for either";
    m_back->SetFamilyIdentifier(b, QString());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Families WHERE FamilyIdentifier IS NULL AND FamilyID=" + Sql(b)), 1)
        << "an empty identifier is NULL";
    EXPECT_EQ(m_back->FindFamilyByIdentifier(QStringLiteral("F-1")), a);
    m_back->SetFamilyIdentifier(b, QStringLiteral("Ident"));
    EXPECT_EQ(m_back->FindFamilyByIdentifier(QStringLiteral("IDENT")), b);
    // The old identifier of b is gone, but b still has F-1 in its field; a is found because it
    // comes first.
    EXPECT_EQ(m_back->FindFamilyByIdentifier(QStringLiteral("f-1")), a);
    // An empty text matches nothing, although a has no identifier and could be taken for a match.
    EXPECT_EQ(m_back->FindFamilyByIdentifier(QString()), CObjectID());

    // Another job has its own families: neither lookup answers with this job's.
    const QString first = m_back->GetPathName();
    // m_document works on the same back end, so m_back now answers for the new job and the lookups
    // of the first job must not survive.
    ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Other"), 0, {}, false));
    EXPECT_TRUE(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")).isEmpty());
    EXPECT_TRUE(m_back->FindFamiliesByLabel(QStringLiteral("Red")).isEmpty());
    CDetailsValues other;
    // The ID field was made without a job, so its ID is valid in this job too.
    other.SetValue(id, Variant(QStringLiteral("F-1")));
    const CObjectID c = m_back->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("C"), other, QString());
    EXPECT_EQ(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")), IdsDatabasefamilies({c}));
    ASSERT_TRUE(m_document->OpenDocument(first, 0));
    // Back in the first job the lookups must be its own again, without c.
    EXPECT_EQ(m_back->FindFamiliesByIdValue(QStringLiteral("F-1")), IdsDatabasefamilies({a, b}));
    EXPECT_EQ(m_back->FindFamiliesByLabel(QStringLiteral("red")), IdsDatabasefamilies({a}));
}

// Writing to a family whose memberships have not been read must not leave a half-filled cache. The
// same questions are asked once after the writes and once after a reset, and the answers may not
// differ.
TEST_F(DatabaseFamilies, MembershipAnswersAreTheSameBeforeAndAfterAReset)
{
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'One'),(" + m_job + ",'Two')");
    const CObjectID one(QString::number(m_db->GetLastInsertId())), two(QString::number(sqltest::InsertedId(*m_db, 1)));
    const CObjectID family = Family(QStringLiteral("F"));
    // Drops what creating the family left in memory, so that the row inserted next is unknown to
    // m_back.
    m_back->ResetCaches();
    // A membership stored by another workstation, not yet read here.
    m_db->Query("INSERT INTO FamilyFolders (FamilyID,FolderID) VALUES (" + Sql(family) + "," + Sql(one) + ")");
    // If this write entered only Two as the folders of the family, the stored membership in One
    // would be missed in the first round.
    m_back->SetFamilyFolder(family, two);
    const CObjectID added = Family(QStringLiteral("G"), CObjectID(), one);
    // The first round answers from whatever the writes left in the caches. The reset at its end
    // makes the second round read the tables.
    for (const char* when : {"before a reset", "after a reset"}) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(m_back->IsFamilyInFolder(family, one)) << "the stored membership";
        EXPECT_TRUE(m_back->IsFamilyInFolder(family, two)) << "the home folder";
        EXPECT_TRUE(m_back->IsFamilyInFolder(added, one)) << "the new family's home folder";
        EXPECT_FALSE(m_back->IsFamilyInFolder(added, two));
        // The home folder Two is not a membership, so only the stored row for One is listed.
        EXPECT_EQ(m_back->GetFamilyFolders(family), IdsDatabasefamilies({one}));
        m_back->ResetCaches();
    }
}

// One family has the doomed folder as its home, the other is a member of it. Deleting the folder
// has to undo both ties in the rows and in the loaded caches.
TEST_F(DatabaseFamilies, DeletingAFolderTakesItFromTheFamilyCaches)
{
    m_db->Query("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Doomed'),(" + m_job + ",'Kept')");
    const CObjectID doomed(QString::number(m_db->GetLastInsertId())), kept(QString::number(sqltest::InsertedId(*m_db, 1)));
    const CObjectID homed = Family(QStringLiteral("Homed"), CObjectID(), doomed);
    const CObjectID member = Family(QStringLiteral("Member"));
    m_back->AddFamilyToFolder(member, doomed);
    // The second membership must survive, which shows that only the deleted folder is removed from
    // the family's list.
    m_back->AddFamilyToFolder(member, kept);
    // Every cache answer read before the deletion.
    ASSERT_EQ(m_back->GetFamiliesInFolder(doomed), IdsDatabasefamilies({homed}));
    // Member has joined two folders but has no home folder, so it counts as without a folder.
    ASSERT_EQ(m_back->GetFamiliesWithoutFolder(), IdsDatabasefamilies({member}));
    ASSERT_TRUE(m_back->IsFamilyInFolder(homed, doomed));
    ASSERT_TRUE(m_back->IsFamilyInFolder(member, doomed));

    m_back->DeleteFolder(doomed);
    // First the caches as the deletion left them, then, after the reset at the end of the round,
    // the same questions answered from the tables.
    for (const char* when : {"from the caches", "read afresh"}) {
        SCOPED_TRACE(when);
        EXPECT_EQ(m_back->GetFamilyFolder(homed), CObjectID());
        // Homed lost its home folder and has to join this list, which was loaded with Member
        // alone.
        EXPECT_EQ(m_back->GetFamiliesWithoutFolder(), IdsDatabasefamilies({homed, member}));
        EXPECT_FALSE(m_back->IsFamilyInFolder(homed, doomed));
        EXPECT_FALSE(m_back->IsFamilyInFolder(member, doomed));
        EXPECT_TRUE(m_back->IsFamilyInFolder(member, kept));
        EXPECT_EQ(m_back->GetFamilyFolders(member), IdsDatabasefamilies({kept}));
        m_back->ResetCaches();
    }
}

// Two writes are made to fail by triggers, each with a part that would succeed on its own. Neither
// may leave that part behind.
TEST_F(DatabaseFamilies, FailedDetailsAndTagsWritesLeaveRowsAndCacheAsTheyWere)
{
    const CObjectID phone = Field("Phone", 0, false);
    const CObjectID kids = Field("Kids", 1, true);
    const CObjectID family = Family(QStringLiteral("F"));
    // These old values, one in a column and one as a tag, are what must still be there at the end.
    m_back->SetFamilyDetail(family, phone, Variant(QStringLiteral("old")));
    m_back->SetFamilyTags(family, {QStringLiteral("a")});
    m_db->Query("CREATE TRIGGER RefuseExtras BEFORE INSERT ON FamilyExtras FOR EACH ROW SIGNAL SQLSTATE '45000' SET "
                "MESSAGE_TEXT='no extras'");
    // Only the tag 'bad' is refused, so 'b' may already be written and 'a' already deleted when
    // the error comes.
    m_db->Query("CREATE TRIGGER RefuseTag BEFORE INSERT ON FamilyTags FOR EACH ROW BEGIN IF NEW.Tag='bad' THEN SIGNAL "
                "SQLSTATE '45000' SET MESSAGE_TEXT='no such tag'; END IF; END");

    CDetailsValues values;
    values.SetValue(phone, Variant(QStringLiteral("new")));
    values.SetValue(kids, Variant(LONG(5)));
    FamilyEventLog log;
    m_document->Advise(&log);
    // Phone alone could be stored; it is the extras row for Kids that the trigger refuses.
    EXPECT_ANY_THROW(m_back->SetFamilyDetails(family, values));
    EXPECT_ANY_THROW(m_back->SetFamilyTags(family, {QStringLiteral("b"), QStringLiteral("bad")}));
    m_document->Unadvise(&log);
    EXPECT_TRUE(log.kinds.empty());
    EXPECT_EQ(Text("SELECT Phone FROM FamilyDetails WHERE FamilyID=" + Sql(family)), QStringLiteral("old"))
        << "the column went back with the refused extras row";
    EXPECT_TRUE(VariantEqual(m_back->GetFamilyDetail(family, phone), Variant(QStringLiteral("old"))));
    // Kids never had a value, so the cache must not show the 5 that was refused.
    EXPECT_EQ(m_back->GetFamilyDetail(family, kids).vt, VT_EMPTY);
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(Tag ORDER BY Tag SEPARATOR '|') FROM FamilyTags"), QStringLiteral("a"));
    EXPECT_EQ(m_back->GetFamilyTags(family), TextSet{QStringLiteral("a")});
}

// Writing details depends on the list of fields. After the list grows and changes its order, a
// write prepared for the old list would miss a field or put a value into the wrong column.
TEST_F(DatabaseFamilies, ANewFieldListMakesTheKeptDetailsWritersAnew)
{
    const CObjectID phone = Field("Phone", 0, false);
    const CObjectID family = Family(QStringLiteral("F"));
    CDetailsValues values;
    values.SetValue(phone, Variant(QStringLiteral("1")));
    // The first write happens while Phone is the only field, so anything kept for later writes is
    // made for one field.
    m_back->SetFamilyDetails(family, values);
    // Another global field joins the list ahead of the first.
    m_db->Query("UPDATE Fields SET Sequence=2 WHERE FieldID=" + Sql(phone));
    // Field gives Email Sequence 1, which puts it ahead of Phone now that Phone has 2.
    const CObjectID email = Field("Email", 0, false);
    m_back->SetFamilyDetailFields(m_back->GetDetailFields().familyFields);
    // Both fields must be in the list before the next write, or the check of the columns would
    // prove nothing.
    ASSERT_EQ(m_back->GetDetailFields().familyFields.GetCount(), 2);
    values.SetValue(phone, Variant(QStringLiteral("2")));
    values.SetValue(email, Variant(QStringLiteral("a@b")));
    m_back->SetFamilyDetails(family, values);
    // The two values differ, so swapped columns would read \"a@b 2\". A NULL in either column
    // would make the whole CONCAT NULL.
    EXPECT_EQ(Text("SELECT CONCAT(Phone,' ',Email) FROM FamilyDetails WHERE FamilyID=" + Sql(family)),
              QStringLiteral("2 a@b"));
    const CObjectID later = Family(QStringLiteral("Later"));
    // Later has no details yet, so this writes a single field for a family without earlier values.
    // The reset makes sure that the value is read back from the table.
    m_back->SetFamilyDetail(later, email, Variant(QStringLiteral("c@d")));
    m_back->ResetCaches();
    EXPECT_TRUE(VariantEqual(m_back->GetFamilyDetail(later, email), Variant(QStringLiteral("c@d"))));
}

// The new name has a letter outside ASCII, so the check also covers its way through the connection
// and back.
TEST_F(DatabaseFamilies, RenamingWritesTheNameAndTellsTheViews)
{
    const CObjectID family = Family(QStringLiteral("Old"));
    FamilyEventLog log;
    m_document->Advise(&log);
    m_back->SetFamilyName(family, QStringLiteral("Neu ß"));
    m_document->Unadvise(&log);
    EXPECT_EQ(log.kinds, (std::vector<std::string>{testenv::EventKind<RenameFamilyEvent>(), testenv::EventKind<FamilyEvent>()}));
    EXPECT_EQ(Text("SELECT Name FROM Families WHERE FamilyID=" + Sql(family)), QStringLiteral("Neu ß"));
    EXPECT_EQ(m_back->GetFamily(family).Name, QStringLiteral("Neu ß"));
}

// Four images are made by SQL, three of them matched to the family. The answers about them are
// read by a new document for each setting of the job, and a family without images is asked the
// same questions.
TEST_F(DatabaseFamilies, ImagesPrimaryImageStatusAndPosesComeFromTheMatches)
{
    const CObjectID family = Family(QStringLiteral("F"));
    const CObjectID empty = Family(QStringLiteral("Empty"));
    std::vector<CObjectID> images;
    // images[i] holds the ID of the image with number i + 1, and the checks below use the index.
    for (int number = 1; number <= 4; ++number) {
        m_db->Query("INSERT INTO Images (JobID,Type,Number,ImageKey) VALUES (" + m_job + ",-2," + QByteArray::number(number)
                    + ",RandomUserKey())");
        images.emplace_back(QString::number(m_db->GetLastInsertId()));
    }
    // Images 1 and 3 are primary, image 4 belongs to no family.
    for (int i = 0; i < 3; ++i)
        m_db->Query("INSERT INTO ImageMatches (ImageID,FamilyID,IsPrimary) VALUES (" + Sql(images[i]) + "," + Sql(family)
                    + "," + (i == 1 ? "0" : "1") + ")");
    // The poses are written in different ways on purpose: a number, a word in small letters, and a
    // word with a capital on the image that has no family.
    m_db->Query("INSERT INTO ImagePoses (ImageID,Pose) VALUES (" + Sql(images[1]) + ",'1'),(" + Sql(images[2]) + ",'front'),("
                + Sql(images[3]) + ",'Side')");

    // primaryFirst goes into the job's row; primary and counted are the answers expected with it.
    struct Case {
        const char* name;
        int primaryFirst;
        CObjectID primary;
        // It is 1 in both cases although three images match: the walk starts at images[2], which
        // is primary, and ends there. The order setting has no influence on it.
        WORD counted;
    } cases[] = {
        {"the first primary image when it comes first", 1, images[0], 1},
        {"else the last one", 0, images[2], 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting has to be stored before the document below is opened. A new document for
        // each case makes sure that no setting or answer is left from the one before.
        m_db->Query("UPDATE Jobs SET IsPrimaryImageFirst=" + QByteArray::number(c.primaryFirst) + " WHERE JobID=" + m_job);
        CTheDocumentSQL back(nullptr, SecondConnection());
        ASSERT_TRUE(back.OpenDocument(m_back->GetPathName(), 0));
        EXPECT_EQ(back.GetFamilyImages(family), IdsDatabasefamilies({images[0], images[1], images[2]}));
        EXPECT_EQ(back.GetFamilyPrimaryImage(family), c.primary);
        // The count walks back from the last image and stops at the first primary one it meets.
        EXPECT_EQ(back.GetFamilyImageStatus(family), (ImageStatus{c.counted, 1}));
        EXPECT_TRUE(back.FamilyHasMatchedImages(family));
        // The stored pose is '1', so a leading zero does not matter, and in the next check neither
        // does case.
        EXPECT_EQ(back.GetFamilyImageByPose(family, QStringLiteral("01")), images[1]);
        EXPECT_EQ(back.GetFamilyImageByPose(family, QStringLiteral("Front")), images[2]);
        // Side is stored, but on images[3], which is not matched to this family.
        EXPECT_EQ(back.GetFamilyImageByPose(family, QStringLiteral("side")), CObjectID());
        EXPECT_EQ(back.GetFamilyImagePoses(family).size(), 2u);

        // Without a match each question has an empty answer: no list, no primary image, a status
        // of zeros and no poses.
        EXPECT_TRUE(back.GetFamilyImages(empty).isEmpty());
        EXPECT_EQ(back.GetFamilyPrimaryImage(empty), CObjectID());
        EXPECT_EQ(back.GetFamilyImageStatus(empty), (ImageStatus{0, 0}));
        EXPECT_FALSE(back.FamilyHasMatchedImages(empty));
        EXPECT_TRUE(back.GetFamilyImagePoses(empty).empty());
    }
}

} // namespace
