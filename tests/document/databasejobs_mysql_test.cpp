// The database back end's customers, identify queries, job collections and going to objects of
// other jobs, against the private test server.
#include "tests/document/databasebackendtest.h"
#include "tests/support/eventlog.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/identify.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/jobfileevents.h"
#include "document/sql/databasejobselect.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/imagesrecord.h"
#include "platform/system/passwordhash.h"
#include "platform/ui/userinterface.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <string>
#include <vector>

namespace {

// Every test runs against one open MySQL job named "Jobs". A test puts rows in directly with SQL
// through m_db, calls the back end through m_back, then checks the return value, the tables, or
// the events that a sink attached to m_document has noted. Rows written by SQL bypass the back
// end, so its caches don't learn of them; some tests depend on that. m_job holds the open job's id
// as bytes, ready to be joined into a statement.
class DatabaseJobs : public DatabaseBackEndTest {
protected:
    // A skip or a fatal failure in the base SetUp() returns only from that function, not from this
    // one. The check stops the job from being opened without a usable test server.
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Jobs"));
    }
    // Runs one INSERT and gives back the new row's id as bytes, ready to be joined into the next
    // statement. MySQL keeps LAST_INSERT_ID() per connection, so it must be read over the
    // connection that did the insert, before another insert replaces it. For an INSERT of several
    // rows it would be the id of the first.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // Fills only the key and the two names. The other fields stay as CCustomer's constructor
    // leaves them, so a test sets just the ones it is about.
    static CCustomer Customer(const QString& key, const QString& last, const QString& first)
    {
        CCustomer c;
        c.CustomerKey = key;
        c.Lastname = last;
        c.Firstname = first;
        return c;
    }
    // A customer with an order in the open job, so the job's lists find it.
    CObjectID OrderingCustomer(const QString& key, const QString& last, const QString& first)
    {
        const CObjectID id = m_back->AddCustomer(Customer(key, last, first));
        m_db->Query("INSERT INTO Orders (JobID,CustomerID) VALUES (" + m_job + "," + id.Text().toUtf8() + ")");
        return id;
    }
    // Runs the iterator to its end and writes each candidate as "id=description", for example
    // "5=Smith, John". The list keeps the iterator's order, so comparing it checks sorting and
    // repeats as well as the match. A null iterator counts as no candidates.
    QStringList Candidates(const IdentifyObject& data)
    {
        QStringList found;
        IdentifyIteratorPtr it = m_back->CreateIdentifyIterator(data);
        while (it && it->Next())
            found << it->GetObjectID().key.Text() + QLatin1Char('=') + it->GetDescription();
        return found;
    }
};

// The kind of every event with what it names of the selection or customer it changes.
struct JobEventTexts : EventSink {
    std::vector<std::string> events;
    // Starts each text with the typeid name and appends ":id:mode" for selections or ":id:key" for
    // customer changes; an order O-1 selected with mode 2 ends in ":O-1:2". Other events leave
    // only their kind. The texts are made at once, so nothing refers to the event after the call.
    void OnEvent(EventSource*, Event* event) override
    {
        std::string text = typeid(*event).name();
        if (auto* select = dynamic_cast<ObjectSelectEvent*>(event))
            text += ":" + select->GetID().Text().toStdString() + ":" + std::to_string(select->GetMode());
        if (auto* image = dynamic_cast<ImageSelectEvent*>(event))
            text += ":" + image->GetImage().Text().toStdString() + ":" + std::to_string(image->GetMode());
        if (auto* customer = dynamic_cast<CustomerChangeEvent*>(event))
            text += ":" + customer->GetID().Text().toStdString() + ":" + customer->GetKey().toStdString();
        events.push_back(text);
    }
    // Looks for the text anywhere in an event, not just at its start. A kind alone therefore finds
    // an event of that kind whatever id it names, while a kind with id and mode asks for one
    // certain selection.
    bool Has(const std::string& prefix) const
    {
        for (const std::string& e : events)
            if (e.find(prefix) != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(DatabaseJobs, CustomersAreAddedFoundByKeyInAnyCaseAndByTheirJobsUserName)
{
    CCustomer bound = Customer(QStringLiteral("K-1"), QStringLiteral("Smith"), QStringLiteral("John"));
    bound.Username = QStringLiteral("jsmith");
    bound.Password = QStringLiteral("secret");
    // The second customer shares the user name and password and differs only in its key and,
    // below, its binding. Whatever tells the two apart in a search by user name must then be the
    // job.
    CCustomer loose = bound;
    loose.CustomerKey = QStringLiteral("K-2");
    const CObjectID a = m_back->AddCustomer(bound);
    const CObjectID b = m_back->AddCustomer(loose, CustomerBinding::None);
    EXPECT_EQ(Text("SELECT JobID FROM Customers WHERE CustomerID=" + a.Text().toUtf8()), QString::fromLatin1(m_job));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE JobID IS NULL AND CustomerID=" + b.Text().toUtf8()), 1);
    // This counts over the whole table, so it relies on these two being the only customers in the
    // test database.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Customers WHERE Address IS NULL"), 2) << "empty texts are stored as NULL";

    EXPECT_EQ(m_back->FindCustomerByUsername(QStringLiteral("jsmith")), CObjectIDList{a}) << "only the job's own";
    EXPECT_TRUE(m_back->FindCustomerByUsername(QString()).isEmpty());
    // The id object carries the customer key here, not the number in CustomerID. K-2 belongs to no
    // job, so the check also shows that existence is not limited to the open job.
    EXPECT_TRUE(m_back->CustomerExists(CObjectID(QStringLiteral("K-2"))));
    EXPECT_FALSE(m_back->CustomerExists(CObjectID(QStringLiteral("K-3"))));

    EXPECT_EQ(m_back->FindCustomerByKey(QStringLiteral("k-1")), a) << "the key cache compares without case";
    // This first miss is what puts K-9 into the cache as not found. The row is then inserted by
    // plain SQL, which the back end doesn't see, so the second search still answers from the
    // cache.
    EXPECT_TRUE(m_back->FindCustomerByKey(QStringLiteral("K-9")).IsEmpty());
    m_db->Query("INSERT INTO Customers (CustomerKey) VALUES ('K-9')");
    EXPECT_TRUE(m_back->FindCustomerByKey(QStringLiteral("K-9")).IsEmpty()) << "a key not found stays not found";

    const CCustomer read = m_back->GetCustomer(a);
    EXPECT_EQ(read.Id, a.Text());
    EXPECT_EQ(read.Lastname, QStringLiteral("Smith"));
    EXPECT_EQ(read.Username, QStringLiteral("jsmith"));
    EXPECT_TRUE(read.Password.isEmpty()) << "the password never reaches the record";
    // An unknown id gives a record with an empty Id, which is how a caller can tell that nothing
    // was read.
    EXPECT_TRUE(m_back->GetCustomer(CObjectID(QStringLiteral("999999"))).Id.isEmpty());
}

TEST_F(DatabaseJobs, ChangingACustomersKeyMovesTheKeyCacheKeepsThePasswordAndIsAnnounced)
{
    CCustomer c = Customer(QStringLiteral("OLD"), QStringLiteral("Miller"), QStringLiteral("Ann"));
    c.Password = QStringLiteral("pw");
    const CObjectID id = m_back->AddCustomer(c);
    // Loads the old key into the cache before the change. Without this search the later check on
    // OLD could pass merely because the key had not been cached.
    ASSERT_EQ(m_back->FindCustomerByKey(QStringLiteral("OLD")), id);
    JobEventTexts log;
    m_document->Advise(&log);
    // The record read back has an empty password, as it does for every customer read this way in
    // these tests. Sending it back changed therefore tests that an empty password in an update
    // doesn't overwrite the stored one.
    CCustomer changed = m_back->GetCustomer(id);
    changed.CustomerKey = QStringLiteral("NEW");
    changed.City = QStringLiteral("Bern");
    m_back->UpdateCustomer(id, changed);
    // The sink is a local object, so it has to be detached before it goes out of scope, or the
    // document would be left with a dangling pointer.
    m_document->Unadvise(&log);
    // The event names the customer by its id and carries the new key, not the old one.
    EXPECT_TRUE(log.Has(testenv::EventKind<CustomerChangeEvent>() + ":" + id.Text().toStdString() + ":NEW"));
    EXPECT_EQ(m_back->FindCustomerByKey(QStringLiteral("new")), id);
    EXPECT_TRUE(m_back->FindCustomerByKey(QStringLiteral("OLD")).IsEmpty());
    EXPECT_EQ(m_back->GetCustomer(id).City, QStringLiteral("Bern"));
    // The column holds a hash, so the stored text can't be compared with "pw" directly and is
    // checked with VerifyPassword().
    EXPECT_TRUE(VerifyPassword(QStringLiteral("pw"), Text("SELECT Password FROM Customers WHERE CustomerID=" + id.Text().toUtf8())))
        << "a record without a password keeps the stored one";
}

TEST_F(DatabaseJobs, DeletingACustomerClearsItsOrdersAndBothCaches)
{
    // Without the schema's own clearing, so only the back end can clear the order.
    const QString constraint = Text("SELECT CONSTRAINT_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE "
                                    "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='Orders' AND COLUMN_NAME='CustomerID' "
                                    "AND REFERENCED_TABLE_NAME='Customers'");
    // DROP FOREIGN KEY needs the constraint's name, which is looked up from the schema. If it were
    // empty, the ALTER TABLE below would be malformed.
    ASSERT_FALSE(constraint.isEmpty());
    m_db->Query("ALTER TABLE Orders DROP FOREIGN KEY `" + constraint.toUtf8() + "`");
    const CObjectID id = OrderingCustomer(QStringLiteral("DEL"), QStringLiteral("Gone"), QStringLiteral("Guy"));
    // These two reads fill the cache by id and the cache by key. Only then do the empty answers
    // after the delete show that both were cleared.
    ASSERT_EQ(m_back->GetCustomer(id).CustomerKey, QStringLiteral("DEL"));
    ASSERT_EQ(m_back->FindCustomerByKey(QStringLiteral("DEL")), id);
    JobEventTexts log;
    m_document->Advise(&log);
    m_back->DeleteCustomer(id);
    m_document->Unadvise(&log);
    // The event still carries the key DEL, although the customer's row is deleted by the same
    // call.
    EXPECT_TRUE(log.Has(testenv::EventKind<CustomerChangeEvent>() + ":" + id.Text().toStdString() + ":DEL"));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE CustomerID IS NULL"), 1) << "the order stays, without customer";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM Orders WHERE CustomerID IS NOT NULL"), 0);
    EXPECT_TRUE(m_back->GetCustomer(id).Id.isEmpty());
    EXPECT_TRUE(m_back->FindCustomerByKey(QStringLiteral("DEL")).IsEmpty());
    // The list is built from customers with orders in the job. The one order is still there but
    // names no customer, so the list is empty.
    EXPECT_TRUE(m_back->GetCustomers().isEmpty());
}

TEST_F(DatabaseJobs, SearchingCustomersMatchesKeysAndNamesAndKeepsTheTypedWildcards)
{
    const CObjectID smith = OrderingCustomer(QStringLiteral("SMJ1"), QStringLiteral("Smith"), QStringLiteral("John"));
    const CObjectID swapped = OrderingCustomer(QStringLiteral("X2"), QStringLiteral("John"), QStringLiteral("Smithers"));
    const CObjectID hyphen = OrderingCustomer(QStringLiteral("-77"), QStringLiteral("Zed"), QStringLiteral("Zoe"));
    const CObjectID percent = OrderingCustomer(QStringLiteral("P%1"), QStringLiteral("50%off"), QStringLiteral("Deal"));
    const CObjectID under = OrderingCustomer(QStringLiteral("U_1"), QStringLiteral("a_b"), QStringLiteral("C"));
    const CObjectID axb = OrderingCustomer(QStringLiteral("U21"), QStringLiteral("axb"), QStringLiteral("C"));
    const CObjectID club = OrderingCustomer(QStringLiteral("F5"), QStringLiteral("500x"), QStringLiteral("Club"));
    // This customer has no order in the job. Its key fits "SMJ", so it would turn up in that case
    // if the search didn't ask for an order.
    m_back->AddCustomer(Customer(QStringLiteral("SMJ2"), QStringLiteral("Smith"), QStringLiteral("Jo")));

    // The expected lists are in order of last name, so the order is part of each check. "Smith
    // John" matches the customer John, Smithers because each word need only begin one of the
    // names, and John sorts before Smith. No key or name here starts with Q, so "-77" can come
    // only from the rule for one letter. "50%" takes in both "50%off" and "500x", since the typed
    // percent sign stays a wildcard.
    struct Case {
        const char* name;
        QString text;
        CObjectIDList expected;
    } cases[] = {
        {"last and first name, either way round", QStringLiteral("Smith John"), {swapped, smith}},
        {"the key's beginning", QStringLiteral("SMJ"), {smith}},
        {"one word matches either name", QStringLiteral("Zed"), {hyphen}},
        {"one letter finds the hyphen keys", QStringLiteral("Q"), {hyphen}},
        {"a percent sign matches any run of characters", QStringLiteral("50%"), {percent, club}},
        // By last name under the column's collation, which sorts "x" before "_".
        {"an underscore matches any one character", QStringLiteral("a_"), {axb, under}},
        {"an underscore in a key", QStringLiteral("U_"), {axb, under}},
        {"a percent sign inside a key", QStringLiteral("S%1"), {smith}},
        {"nothing for an empty text", QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_back->SearchCustomers(c.text), c.expected);
    }
    // Eight customers were added, and SMJ2 is the one without an order, which leaves seven.
    EXPECT_EQ(m_back->GetCustomers().size(), 7) << "only customers with an order in the job";
    EXPECT_TRUE(m_back->GetCustomers().contains(axb));
}

TEST_F(DatabaseJobs, IdentifyFindsSubjectsWithoutDetailsAndByAJobLevelIdField)
{
    // Last and First are columns of SubjectDetails that must exist beside their rows in Fields.
    // The id field further down works differently: it belongs to the job, and its values are rows
    // of SubjectExtras found by FieldID.
    m_db->Query("ALTER TABLE SubjectDetails ADD COLUMN `Last` VARCHAR(64) NULL, ADD COLUMN `First` VARCHAR(64) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type,Special) VALUES (3,1,'Last',0,3),(3,2,'First',0,2)");
    const QByteArray idField = Insert("INSERT INTO Fields (JobID,FieldSet,Sequence,Name,Type,Special) VALUES (" + m_job
                                      + ",3,3,'Student No',0,6)");
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class 1')");
    // Adds a subject in the folder "Class 1". A null last name leaves out the SubjectDetails row
    // and a null number leaves out the SubjectExtras row, so a subject can lack either one. When a
    // last name is given, a first name must be given too.
    const auto subject = [&](const char* key, const char* last, const char* first, const char* number) {
        const QByteArray id = Insert("INSERT INTO Subjects (JobID,SubjectKey,FolderID) VALUES (" + m_job + ",'" + key + "',"
                                     + folder + ")");
        if (last)
            m_db->Query("INSERT INTO SubjectDetails (SubjectID,`Last`,`First`) VALUES (" + id + ",'" + last + "','" + first
                        + "')");
        if (number)
            m_db->Query("INSERT INTO SubjectExtras (SubjectID,FieldID,TextValue) VALUES (" + id + "," + idField + ",'"
                        + number + "')");
        return id;
    };
    const QByteArray smith = subject("S1", "Smith", "John", "123");
    const QByteArray smythe = subject("S2", "Smythe", "Jane", nullptr);
    const QByteArray asmus = subject("S3", "Asmus", "Al", "124");
    // The subject without details: only its number can find it, and a search that demanded a
    // details row would lose it.
    const QByteArray bare = subject("S4", nullptr, nullptr, "12_5");
    const QByteArray wild = subject("S5", "Sm%th", "X", nullptr);

    // The four texts are last name, first name, id and folder, each matched as a beginning, and
    // those given must all fit. "S%th" finds Smythe because S, then "my", then "th" match and the
    // final "e" is left over. "12_" finds 123, 124 and 12_5, with the nameless subject sorted
    // first. "S" with "Ja" and "Cl" leaves only Smythe, Jane, as John and X don't begin with "Ja".
    struct Case {
        const char* name;
        IdentifySubject data;
        QStringList expected;
    } cases[] = {
        {"a prefix of the last name", IdentifySubject(QStringLiteral("Sm"), QString(), QString(), QString()),
         {wild + "=Sm%th, X [Class 1]", smith + "=Smith, John (123) [Class 1]", smythe + "=Smythe, Jane [Class 1]"}},
        {"a percent sign matches any run of characters", IdentifySubject(QStringLiteral("S%th"), QString(), QString(), QString()),
         {wild + "=Sm%th, X [Class 1]", smith + "=Smith, John (123) [Class 1]", smythe + "=Smythe, Jane [Class 1]"}},
        {"the job's id field, on a subject without details",
         IdentifySubject(QString(), QString(), QStringLiteral("12_5"), QString()), {bare + "=(12_5) [Class 1]"}},
        {"an underscore matches any one character",
         IdentifySubject(QString(), QString(), QStringLiteral("12_"), QString()),
         {bare + "=(12_5) [Class 1]", asmus + "=Asmus, Al (124) [Class 1]", smith + "=Smith, John (123) [Class 1]"}},
        {"names and folder together", IdentifySubject(QStringLiteral("S"), QStringLiteral("Ja"), QString(), QStringLiteral("Cl")),
         {smythe + "=Smythe, Jane [Class 1]"}},
        {"no texts, no candidates", IdentifySubject(QString(), QString(), QString(), QString()), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Candidates(c.data), c.expected);
    }

    // With the field present, "12" would match three subjects. Once its row is deleted there is
    // nothing to compare the id with, and the answer must be an empty list, not the whole job.
    m_db->Query("DELETE FROM Fields WHERE FieldID=" + idField);
    EXPECT_TRUE(Candidates(IdentifySubject(QString(), QString(), QStringLiteral("12"), QString())).isEmpty())
        << "an id without an id field gives nothing";
    // An object whose type number, 9, is none that the back end has a query for. The iterator must
    // still exist and simply end at once, so that callers can loop over it without a special case.
    struct Other : IdentifyObject {
        Other() : IdentifyObject(QStringList{QStringLiteral("x")}, 1) {}
        std::int32_t GetType() const override { return 9; }
        IdentifyObject* Clone() const override { return new Other(*this); }
    };
    // The temporary Other object ends with this statement, so Next() below runs when the object
    // passed in is already gone.
    IdentifyIteratorPtr other = m_back->CreateIdentifyIterator(Other());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->Next());
}

TEST_F(DatabaseJobs, IdentifyGivesACandidateRepeatedByTheJoinsOnceAndGoesOn)
{
    m_db->Query("ALTER TABLE SubjectDetails ADD COLUMN `Last` VARCHAR(64) NULL, ADD COLUMN `First` VARCHAR(64) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type,Special) VALUES (3,1,'Last',0,3),(3,2,'First',0,2)");
    // Without its key the details table can hold two rows of one subject, and the join repeats it.
    m_db->Query("ALTER TABLE SubjectDetails ADD INDEX SubjectDetails_Repeated (SubjectID), DROP PRIMARY KEY");
    const QByteArray twice = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S1')");
    const QByteArray after = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'S2')");
    // The repeated rows of the first subject come before Smithers in name order. An iterator that
    // stopped at the repeat, instead of stepping over it, would lose the second subject.
    m_db->Query("INSERT INTO SubjectDetails (SubjectID,`Last`,`First`) VALUES (" + twice + ",'Smith','John'),(" + twice
                + ",'Smith','John'),(" + after + ",'Smithers','Ann')");
    // Makes sure the repeat really exists; with a single details row the check below would pass
    // without testing anything.
    ASSERT_EQ(Count("SELECT COUNT(*) FROM SubjectDetails WHERE SubjectID=" + twice), 2);
    EXPECT_EQ(Candidates(IdentifySubject(QStringLiteral("Smith"), QString(), QString(), QString())),
              QStringList({twice + "=Smith, John", after + "=Smithers, Ann"}));
}

TEST_F(DatabaseJobs, IdentifyFindsFamiliesByTheirSetAndFoldersByTheirParent)
{
    const QByteArray set = Insert("INSERT INTO FamilySets (JobID,Name) VALUES (" + m_job + ",'Set A')");
    const QByteArray family = Insert("INSERT INTO Families (JobID,Name,FamilySetID) VALUES (" + m_job + ",'Miller'," + set + ")");
    // The members get a key but no details, and they appear in the family's description by that
    // key, joined with " / ".
    for (const char* key : {"ANN", "TOM"}) {
        const QByteArray s = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'" + key + "')");
        m_db->Query("INSERT INTO FamilyMembers (FamilyID,SubjectID) VALUES (" + family + "," + s + ")");
    }
    // Only the fourth text is given, and it is matched against the family set's name, so "Set"
    // finds the family through "Set A".
    EXPECT_EQ(Candidates(IdentifyFamily(QStringList{QString(), QString(), QString(), QStringLiteral("Set")})),
              QStringList{family + "=Miller - ANN / TOM [Set A]"});
    // The list may be shorter than four texts; the missing ones count as not given. "Mu" doesn't
    // begin "Miller", so nothing is found.
    EXPECT_TRUE(Candidates(IdentifyFamily(QStringList{QStringLiteral("Mu")})).isEmpty());

    m_db->Query("ALTER TABLE FolderDetails ADD COLUMN `Code` VARCHAR(16) NULL");
    m_db->Query("INSERT INTO Fields (FieldSet,Sequence,Name,Type,Special) VALUES (2,1,'Code',0,6)");
    const QByteArray grade = Insert("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Grade 2')");
    const QByteArray folder = Insert("INSERT INTO Folders (JobID,Name,ParentID) VALUES (" + m_job + ",'Class 1'," + grade + ")");
    m_db->Query("INSERT INTO FolderDetails (FolderID,`Code`) VALUES (" + folder + ",'C1')");
    EXPECT_EQ(Candidates(IdentifyFolder(QStringList{QStringLiteral("Class")})), QStringList{folder + "=Class 1 (C1) [Grade 2]"});
    // The third text is matched against the parent's name. "Gr" finds Class 1 through its parent
    // Grade 2, but not Grade 2 itself, which has no parent.
    EXPECT_EQ(Candidates(IdentifyFolder(QStringList{QString(), QString(), QStringLiteral("Gr")})),
              QStringList{folder + "=Class 1 (C1) [Grade 2]"});
    // Grade 2 has neither a code nor a parent, so its description has no round or square brackets.
    EXPECT_EQ(Candidates(IdentifyFolder(QStringList{QStringLiteral("Grade")})), QStringList{grade + "=Grade 2"});
}

TEST_F(DatabaseJobs, PreviousJobsOfTheCollectionComeByYearOrBySequence)
{
    const QByteArray collection = Insert("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
    // Makes a job and enters it in the collection with its year and sequence. The id is returned
    // as an int so that it can stand in the expected QVariantList.
    const auto member = [&](const char* name, const char* year, int sequence) {
        const QByteArray job = Insert(QByteArray("INSERT INTO Jobs (JobKey,Name) VALUES ('") + name + "','" + name + "')");
        m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (" + collection
                    + ",0," + job + ",'" + year + "'," + QByteArray::number(sequence) + ")");
        return job.toInt();
    };
    const int y2020 = member("J2020", "2020", 0);
    const int y2021 = member("J2021", "2021", 1);
    const int same = member("J2022b", "2022", 2);
    const int later = member("J2030", "2030", 3);
    // The open job enters as year 2022 with sequence 4, and the distances below are counted back
    // from these two numbers.
    m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (" + collection + ",0,"
                + m_job + ",'2022',4)");
    // A job comes in by its year or by its sequence. At distance 1, J2021 qualifies by year (2022
    // - 1), and J2030, whose year lies ahead, by sequence (4 - 1 = 3). At distance 2, J2020 joins
    // by year. The results run from the highest sequence down, and the open job itself is left
    // out.
    struct Case {
        const char* name;
        int distance;
        QVariantList expected;
    } cases[] = {
        {"distance 0: the same year only", 0, {same}},
        {"a later year comes in by its sequence", 1, {later, same, y2021}},
        {"further back", 2, {later, same, y2021, y2020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(m_back->GetPreviousJobsInCollection(c.distance), c.expected);
    }
    // Without its membership the open job has no year or sequence to count back from, so even a
    // large distance gives an empty list.
    m_db->Query("DELETE FROM JobCollectionMembers WHERE JobID=" + m_job);
    EXPECT_TRUE(m_back->GetPreviousJobsInCollection(5).isEmpty()) << "a job in no collection has none";
}

TEST_F(DatabaseJobs, LookupListsHoldTheActiveRowsByDescriptionAndId)
{
    m_db->Query("INSERT INTO Seasons (Code,Description,IsActive) VALUES ('S1','Spring',1),('S2','Autumn',1),('S3','Old',0),"
                "('S4','Autumn',1)");
    // The rows are inserted so that insertion order differs from the expected one: Spring goes in
    // first and must come last. The two Autumn rows tie on the description, so the lower id
    // decides. S3 is inactive and is left out.
    const LookupList seasons = m_back->LoadLookupList(CTheDocumentSQL::LookupKind::Season);
    QStringList texts;
    for (const auto& entry : seasons)
        texts << QString::number(entry.first) + QLatin1Char(':') + entry.second;
    const QString s2 = Text("SELECT SeasonID FROM Seasons WHERE Code='S2'");
    const QString s4 = Text("SELECT SeasonID FROM Seasons WHERE Code='S4'");
    const QString s1 = Text("SELECT SeasonID FROM Seasons WHERE Code='S1'");
    EXPECT_EQ(texts, (QStringList{s2 + ":Autumn", s4 + ":Autumn", s1 + ":Spring"}));
    // No accounts were inserted, so this list is empty.
    EXPECT_TRUE(m_back->LoadLookupList(CTheDocumentSQL::LookupKind::Account).isEmpty());
}

TEST_F(DatabaseJobs, GoingToAnImageOpensItsJobOnceAndSelectsIt)
{
    const QByteArray other = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','Other job')");
    const QByteArray there = Insert("INSERT INTO Images (JobID,Type,Name) VALUES (" + other + ",-2,'there')");
    const QByteArray here = Insert("INSERT INTO Images (JobID,Type,Name) VALUES (" + m_job + ",-2,'here')");

    JobEventTexts log;
    m_document->Advise(&log);
    EXPECT_TRUE(m_back->GoToImage(CObjectID(QString::fromLatin1(here))));
    // The closing event serves as the sign of a job change: it must be absent for an image of the
    // open job and present for the image of the other one.
    EXPECT_FALSE(log.Has(testenv::EventKind<FileClosingEvent>())) << "the open job is not opened again";
    EXPECT_TRUE(log.Has(testenv::EventKind<ImageSelectEvent>() + ":" + here.toStdString() + ":1"));

    // Clearing the log limits the checks that follow to the events of the next call.
    log.events.clear();
    EXPECT_TRUE(m_back->GoToImage(CObjectID(QString::fromLatin1(there))));
    EXPECT_EQ(m_back->GetOpenJobID(), other.toInt());
    // Calling back() on an empty vector is undefined, so the test has to stop here if no event
    // came.
    ASSERT_FALSE(log.events.empty());
    EXPECT_EQ(log.events.back(), testenv::EventKind<ImageSelectEvent>() + ":" + there.toStdString() + ":1")
        << "the selection comes after the opening, and an unmatched image selects no subject";
    EXPECT_TRUE(log.Has(testenv::EventKind<FileClosingEvent>()));

    log.events.clear();
    // An unknown image, the job id 0 and an unknown order key each fail with false. None of them
    // may select an image or change the open job, which is still the one reached by the step
    // before.
    EXPECT_FALSE(m_back->GoToImage(CObjectID(QStringLiteral("999999"))));
    EXPECT_FALSE(m_back->SwitchToJob(0));
    EXPECT_FALSE(m_back->GoToOrder(QStringLiteral("NO-SUCH")));
    EXPECT_FALSE(log.Has(testenv::EventKind<ImageSelectEvent>()));
    m_document->Unadvise(&log);
    EXPECT_EQ(m_back->GetOpenJobID(), other.toInt()) << "a failed look-up leaves the job open";
}

TEST_F(DatabaseJobs, GoingToAnotherJobLeavesNoUndoOfTheOldJob)
{
    const QByteArray other = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('UNDOJOB1','Undo job')");
    const QByteArray there = Insert("INSERT INTO Images (JobID,Type,Name) VALUES (" + other + ",-2,'there')");
    const QByteArray here = Insert("INSERT INTO Images (JobID,Type,Name) VALUES (" + m_job + ",-2,'here')");
    CChromaKey changed;
    changed.on = 1;
    changed.value = 7;
    // The recorded change names an image of the first job. An undo after the job change would
    // apply to an image that isn't in the open job.
    m_document->RecordChromaKeyChange(CObjectID(QString::fromLatin1(here)), CChromaKey(), changed);
    m_document->BeginChromaKeyChangeStep();
    // Proves there is a step to lose; otherwise the checks at the end would hold even if the job
    // change cleared nothing.
    ASSERT_TRUE(m_document->CanUndoChromaKeyChange());

    ASSERT_TRUE(m_back->GoToImage(CObjectID(QString::fromLatin1(there))));
    EXPECT_EQ(m_back->GetOpenJobID(), other.toInt());
    EXPECT_FALSE(m_document->CanUndoChromaKeyChange()) << "the old job's steps are gone with it";
    EXPECT_FALSE(m_document->CanRedoChromaKeyChange());
}

namespace {

// Answers the connection dialog (once, with the given settings or Cancel) and the find dialog.
class FindAnswer : public UserInterface {
public:
    // The call is counted before the answer, so a refused connection counts too. On Cancel the
    // settings are left untouched.
    bool EditConnectionSettings(sql::ConnectionSettings& settings, QWidget*) override
    {
        ++connectAsked;
        if (!connect)
            return false;
        settings = answer;
        return true;
    }
    // Notes whether the server was connected at the moment of the call, since looking at it
    // afterwards wouldn't show that connecting came before finding. Returns the id that the test
    // put in found.
    qint32 FindInDatabase(DatabaseFindKind, const std::shared_ptr<sql::Server>& server, QWidget*) override
    {
        ++findAsked;
        sawConnected = server && server->IsConnected();
        return found;
    }
    sql::ConnectionSettings answer;
    bool connect = false;
    int connectAsked = 0;
    int findAsked = 0;
    bool sawConnected = false;
    qint32 found = 0;
};

} // namespace

TEST_F(DatabaseJobs, FindingInTheDatabaseConnectsFirstAndStopsWhenThatFails)
{
    const QByteArray family = Insert("INSERT INTO Families (JobID,Name) VALUES (" + m_job + ",'Miller')");
    FindAnswer ui;
    // Declared after ui, so it is destroyed first and the installed interface doesn't outlast the
    // object it points to.
    ScopedUserInterface installed(&ui);
    ui.found = family.toInt();
    auto* shared = dynamic_cast<sql::MySql*>(sql::GetDatabaseServer().get());
    ASSERT_TRUE(shared);

    // Closes the shared server that the back end uses, so the next find has to ask for a
    // connection. The family was inserted beforehand.
    shared->Close();
    EXPECT_FALSE(m_back->FindFamilyInDatabase(nullptr));
    EXPECT_EQ(ui.connectAsked, 1) << "an unconnected back end asks for the connection";
    EXPECT_EQ(ui.findAsked, 0) << "no find without a connection";

    ui.connect = true;
    // The connection settings take host and port in one text, "host:port".
    ui.answer.host = m_settings.host + QLatin1Char(':') + QString::number(m_settings.port);
    ui.answer.userName = m_settings.user;
    ui.answer.password = m_settings.password;
    ui.answer.databaseName = m_database;
    JobEventTexts log;
    m_document->Advise(&log);
    EXPECT_TRUE(m_back->FindFamilyInDatabase(nullptr));
    m_document->Unadvise(&log);
    EXPECT_EQ(ui.connectAsked, 2);
    EXPECT_EQ(ui.findAsked, 1);
    EXPECT_TRUE(ui.sawConnected);
    // The row id returned by the dialog becomes a selection of that family, announced with mode 2.
    EXPECT_TRUE(log.Has(testenv::EventKind<FamilySelectEvent>() + ":" + family.toStdString() + ":2"));

    // The connection made by the previous find is still open, so the count of connection dialogs
    // stays at 2.
    EXPECT_TRUE(m_back->FindFamilyInDatabase(nullptr));
    EXPECT_EQ(ui.connectAsked, 2) << "a connected back end is not asked again";
}

TEST_F(DatabaseJobs, GoingToAnOrderSelectsItInItsJob)
{
    const QByteArray other = Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('ORDERJOB','Orders job')");
    m_db->Query("INSERT INTO Orders (JobID,OrderKey) VALUES (" + other + ",'O-1')");
    JobEventTexts log;
    m_document->Advise(&log);
    // The order is looked up by its key, not by its row id, and the event below carries the key as
    // well. The order belongs to another job, so that job has to be opened first.
    EXPECT_TRUE(m_back->GoToOrder(QStringLiteral("O-1")));
    m_document->Unadvise(&log);
    EXPECT_EQ(m_back->GetOpenJobID(), other.toInt());
    EXPECT_TRUE(log.Has(testenv::EventKind<OrderSelectEvent>() + ":O-1:2"));
}

} // namespace

namespace {

// Answers the job selection dialog with a fixed choice and records what it was asked.
class JobChoiceAnswer : public UserInterface {
public:
    // Copies the choice before changing it, so a test can see what the dialog was given to start
    // with. The mode belongs to the caller and is kept, because the fixed answer only has its
    // default. On Cancel the choice stays as it came.
    bool SelectDatabaseJob(DatabaseJobChoice& choice, const std::shared_ptr<sql::Server>& server, QWidget*) override
    {
        asked = choice;
        sawServer = server != nullptr;
        if (!confirm)
            return false;
        const DatabaseJobChoice::Mode mode = choice.mode;
        choice = answer;
        choice.mode = mode;
        return true;
    }
    DatabaseJobChoice answer;
    DatabaseJobChoice asked;
    bool confirm = true;
    bool sawServer = false;
};

} // namespace

TEST_F(DatabaseJobs, SelectingADatabaseJobFormsItsPathAndTheNewJobsProperties)
{
    JobChoiceAnswer ui;
    ScopedUserInterface installed(&ui);
    ui.answer.jobName = QStringLiteral("Lincoln");
    ui.answer.jobKey = QStringLiteral("AB12CD34");
    ui.answer.season = 4;
    ui.answer.offer = 9;
    ui.answer.auxiliaryName = QStringLiteral("lincoln");
    ui.answer.auxiliaryPath = QStringLiteral("/srv/aux");

    // A new job: no key; only the ids the user set; the auxiliary texts only when chosen.
    QString path = QStringLiteral("SQL:Old:11112222");
    // The property NoOffer is read, not written: it arrives in the dialog as offerFixed. The name
    // Old is taken from the path passed in.
    JobAttributes properties{{QStringLiteral("NoOffer"), true}};
    ASSERT_TRUE(SelectDatabaseJob(nullptr, QStringLiteral("New job"), DatabaseJobKind::New, path, &properties));
    EXPECT_TRUE(ui.sawServer);
    EXPECT_EQ(ui.asked.mode, DatabaseJobChoice::NewJob);
    EXPECT_EQ(ui.asked.jobName, QStringLiteral("Old"));
    EXPECT_TRUE(ui.asked.offerFixed);
    // The answer holds a job key, but a new job's path is formed without it.
    EXPECT_EQ(path, QStringLiteral("SQL:Lincoln"));
    EXPECT_EQ(properties.value(QStringLiteral("Season")).toInt(), 4);
    EXPECT_EQ(properties.value(QStringLiteral("Offer")).toInt(), 9);
    for (const char* left : {"Workspace", "Account", "SubSample"})
        EXPECT_FALSE(properties.contains(QString::fromLatin1(left))) << left;
    // Needed beside the next check, because value() also gives an empty text for a property that
    // is missing. The property must be present and empty, although the answer holds a name.
    EXPECT_TRUE(properties.contains(QStringLiteral("AuxiliaryName")));
    EXPECT_EQ(properties.value(QStringLiteral("AuxiliaryName")).toString(), QString()) << "no auxiliary file chosen";
    ui.answer.auxiliary = true;
    // Clearing also removes NoOffer, so the next call must report offerFixed as false.
    properties.clear();
    ASSERT_TRUE(SelectDatabaseJob(nullptr, QStringLiteral("New job"), DatabaseJobKind::New, path, &properties));
    EXPECT_FALSE(ui.asked.offerFixed);
    EXPECT_EQ(properties.value(QStringLiteral("AuxiliaryName")).toString(), QStringLiteral("lincoln"));
    EXPECT_EQ(properties.value(QStringLiteral("AuxiliaryPath")).toString(), QStringLiteral("/srv/aux"));

    // An existing job: the path carries the key.
    ASSERT_TRUE(SelectDatabaseJob(nullptr, QStringLiteral("Open job"), DatabaseJobKind::Existing, path, nullptr));
    EXPECT_EQ(ui.asked.mode, DatabaseJobChoice::OpenJob);
    EXPECT_EQ(path, QStringLiteral("SQL:Lincoln:AB12CD34"));

    // The merge choice puts the caller's action behind Setup.
    bool ran = false;
    ASSERT_TRUE(SelectDatabaseJobForMerge(nullptr, QStringLiteral("Merge"), path, [&ran](QWidget*) { ran = true; }));
    EXPECT_EQ(ui.asked.mode, DatabaseJobChoice::OpenJob);
    EXPECT_EQ(ui.asked.setupLabel, QStringLiteral("Press to set merge parameters"));
    // Stops the test if no action was passed on, since the next line calls it.
    ASSERT_TRUE(ui.asked.setup);
    ui.asked.setup(nullptr);
    EXPECT_TRUE(ran);
    EXPECT_EQ(path, QStringLiteral("SQL:Lincoln:AB12CD34"));

    // Cancel leaves the path.
    ui.confirm = false;
    EXPECT_FALSE(SelectDatabaseJob(nullptr, QStringLiteral("Open job"), DatabaseJobKind::Existing, path, nullptr));
    EXPECT_EQ(path, QStringLiteral("SQL:Lincoln:AB12CD34"));
}

namespace {

// Stands in for the dialog that chooses a preview size. It records what the caller offers and
// gives back a fixed size, with confirm deciding between OK and Cancel.
class PreviewAnswer : public UserInterface {
public:
    // Sees what the dialog is given to show: the back end's sizes and option of the type.
    bool ChoosePreviewSize(const ImageSizesSource& source, int imageType, int& chosen, QWidget*) override
    {
        // The cast to a reference throws std::bad_cast if the source is not the database back end.
        const auto& document = dynamic_cast<const CTheDocumentSQL&>(source);
        asked = &document;
        type = imageType;
        sizes.clear();
        for (const QPair<int, int>& size : document.GetTypeImageSizes(imageType))
            sizes.append(size.first);
        current = document.GetTypePreviewSize(imageType);
        // The size is written even when the answer is Cancel, so the caller has to go by the
        // return value and not by whether the size changed.
        chosen = answer;
        return confirm;
    }
    const CTheDocumentSQL* asked = nullptr;
    int type = 0;
    QList<int> sizes;
    int current = -1;
    int answer = 0;
    bool confirm = true;
};

} // namespace

TEST_F(DatabaseJobs, APreviewSizeChosenForATypeIsKeptAndAnnouncedOnlyWhenItChanges)
{
    // A job made with a default sub-sample set of individual images offers its sizes.
    const QByteArray set = Insert("INSERT INTO SubSamples (Type,Name,IsDefault) VALUES (-2,'web',1)");
    m_db->Query("INSERT INTO SubSampleSizes (SubSampleID,Size,Quality) VALUES (" + set + ",256,80),(" + set + ",64,70),("
                + set + ",1024,90)");
    ASSERT_TRUE(m_document->CloseDocument());
    ASSERT_TRUE(m_document->NewDocument(QStringLiteral("SQL:Previews"), 0, {}, false));
    // Closing and making a document can replace the back end behind it, so the pointer from
    // SetUp() must be fetched again before use.
    m_back = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(m_back);
    ASSERT_TRUE(m_document->CanPreviewImages());
    // Sets a known start of 0 before the sink is attached, so an event from this call isn't
    // counted.
    m_back->SetTypePreviewSize(0, ImageTypeIndividual);
    PreviewAnswer ui;
    ScopedUserInterface installed(&ui);
    JobEventTexts log;
    m_document->Advise(&log);
    // Each case starts from the size the one before left. The events column is a running total,
    // since the log isn't cleared: choosing 64 gives 1, choosing 64 again or cancelling with 128
    // leaves it at 1, and going back to 0 makes it 2.
    struct Case {
        const char* name;
        int answer;
        bool confirm;
        bool result;
        int stored;
        std::size_t events;
    } cases[] = {
        {"a new size", 64, true, true, 64, 1},
        {"the same size again", 64, true, true, 64, 1},
        {"cancel", 128, false, false, 64, 1},
        {"back to the thumbnail", 0, true, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before the call, because the call itself may change the size that the dialog should
        // have started on.
        const int before = m_back->GetTypePreviewSize(ImageTypeIndividual);
        ui.answer = c.answer;
        ui.confirm = c.confirm;
        EXPECT_EQ(m_document->PreviewImage(ImageTypeIndividual, nullptr), c.result);
        EXPECT_EQ(ui.asked, m_back);
        EXPECT_EQ(ui.type, ImageTypeIndividual);
        EXPECT_EQ(ui.current, before) << "the dialog starts on the size in use";
        EXPECT_EQ(ui.sizes, (QList<int>{64, 256, 1024})) << "the type's stored sizes, smallest first";
        EXPECT_EQ(m_back->GetTypePreviewSize(ImageTypeIndividual), c.stored);
        // Goes through the whole log each time, adding 1 for each text that contains the event's
        // name and 0 for others.
        std::size_t changes = 0;
        for (const std::string& e : log.events)
            changes += e.find("ImageDraftSizeChanged") != std::string::npos;
        EXPECT_EQ(changes, c.events);
    }
    EXPECT_EQ(m_back->GetTypePreviewSize(ImageTypeGroup), 0) << "the other type keeps its size";
    m_document->Unadvise(&log);
}
