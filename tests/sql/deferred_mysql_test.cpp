// A statement whose answer is read later (ExecuteDeferred) on the private test server: every
// other use of the session reads that answer first, in order, with the values bound when it was
// sent; a failure of it fails every statement of its transaction after it, until the rollback.
#include "tests/sql/mysqltestenv.h"

#include "sql/mysql.h"
#include "tests/support/noroomforthreads.h"

#include <functional>
#include <string>
#include <system_error>
#include <thread>

#include <pthread.h>

using sql::MySql;
using sql::Value;

namespace {

constexpr int kRows = 3000;

class DeferredStatements : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        if (!m_db)
            return;
        m_db->Query("CREATE TABLE Pictures (Id INT NOT NULL PRIMARY KEY, Batch INT NOT NULL, Bytes LONGBLOB) ENGINE=InnoDB");
        m_db->Query("CREATE TABLE Other (Id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Seen INT NOT NULL) ENGINE=InnoDB");
        m_db->Query("CREATE TABLE Loaded (Id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, Name VARCHAR(20) NOT NULL UNIQUE) ENGINE=InnoDB");
    }

    // A load of names into Loaded whose answer is read later.
    bool LoadNames(const QList<QByteArray>& names)
    {
        QByteArray rows;
        for (const QByteArray& name : names)
            rows += name + "\n";
        return m_db->LoadLocalRowsDeferred("LOAD DATA LOCAL INFILE 'rows' INTO TABLE Loaded CHARACTER SET binary FIELDS TERMINATED BY "
                                           "'\\t' ESCAPED BY '\\\\' LINES TERMINATED BY '\\n' (Name)",
                                           rows, names.size());
    }
    std::unique_ptr<sql::PreparedStmt> Seen(int seen)
    {
        auto insert = m_db->Prepare("INSERT INTO Other (Seen) VALUES (?)", 1);
        insert->BindValue(0, Value(std::int32_t(seen)));
        return insert;
    }
    // Takes the deferred load of names that the row 'n7' already held refused: no rows taken, and
    // its refusal handed over as the duplicate key's, naming the name.
    void TakeLoadRefusedAtN7()
    {
        std::exception_ptr handed;
        EXPECT_EQ(m_db->TakeDeferredLoad(&handed), 0);
        ASSERT_TRUE(handed);
        try {
            std::rethrow_exception(handed);
        } catch (const MySql::Error& e) {
            EXPECT_EQ(e.Number(), 1062);
            EXPECT_NE(std::string(e.what()).find("n7"), std::string::npos) << e.what();
        }
    }
    static QList<QByteArray> Names(int first, int count)
    {
        QList<QByteArray> names;
        for (int i = 0; i < count; ++i)
            names << "n" + QByteArray::number(first + i);
        return names;
    }

    // kRows rows of first.. with their batch and a picture of 2 kB each, in one statement, so that
    // the server takes a while over it.
    std::unique_ptr<sql::PreparedStmt> Insert(int first, int batch)
    {
        QByteArray text = "INSERT INTO Pictures (Id,Batch,Bytes) VALUES ";
        for (int i = 0; i < kRows; ++i)
            text += i ? ",(?,?,?)" : "(?,?,?)";
        auto insert = m_db->Prepare(text, kRows * 3);
        for (int i = 0; i < kRows; ++i) {
            insert->BindValue(i * 3, Value(std::int32_t(first + i)));
            insert->BindValue(i * 3 + 1, Value(std::int32_t(batch)));
            insert->BindValue(i * 3 + 2, Value(QByteArray(2048, char('a' + i % 26))));
        }
        return insert;
    }

    qint64 Count(sql::Server& server, const QByteArray& where = "1")
    {
        return server.Query("SELECT COUNT(*) FROM Pictures WHERE " + where)->GetSingleValue().ToInt64();
    }
};

// Each way the session is used next reads the deferred answer first: it sees every row (a use
// that went ahead of the answer meets "Commands out of sync" or misses rows), and the rows hold
// the values bound when the statement was sent, whatever the statement is bound to after.
TEST_F(DeferredStatements, EveryNextUseOfTheSessionReadsTheAnswerFirst)
{
    if (!m_db)
        return;
    struct Case {
        const char* name;
        // Answers the rows it saw; spare is a statement prepared before the send.
        std::function<qint64(sql::MySql&, std::unique_ptr<sql::PreparedStmt>& spare)> next;
    };
    const Case cases[] = {
        {"a query", [this](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) { return Count(db); }},
        {"a statement prepared before, run",
         [](sql::MySql&, std::unique_ptr<sql::PreparedStmt>& spare) { return spare->Execute()->GetSingleValue().ToInt64(); }},
        {"a prepared statement",
         [](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) {
             auto count = db.Prepare("SELECT COUNT(*) FROM Pictures WHERE Batch=?", 1);
             count->BindValue(0, Value(std::int32_t(1)));
             return count->Execute()->GetSingleValue().ToInt64();
         }},
        {"an insert and its id",
         [](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) {
             db.Query("INSERT INTO Other (Seen) SELECT COUNT(*) FROM Pictures");
             const qint64 id = db.GetLastInsertId();
             return db.Query("SELECT Seen FROM Other WHERE Id=" + QByteArray::number(id))->GetSingleValue().ToInt64();
         }},
        {"the affected rows", [](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) { return qint64(db.GetAffectedRows()); }},
        {"another deferred statement",
         [](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) {
             auto more = db.Prepare("INSERT INTO Other (Seen) SELECT COUNT(*) FROM Pictures");
             more->ExecuteDeferred();
             return db.Query("SELECT Seen FROM Other ORDER BY Id DESC LIMIT 1")->GetSingleValue().ToInt64();
         }},
        {"a statement prepared before, closed",
         [this](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>& spare) {
             spare.reset();
             return Count(db);
         }},
        {"a savepoint and its release",
         [this](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) {
             db.Query("SAVEPOINT s1");
             db.Query("RELEASE SAVEPOINT s1");
             return Count(db);
         }},
        {"the settle",
         [this](sql::MySql& db, std::unique_ptr<sql::PreparedStmt>&) {
             db.SettleDeferred();
             return Count(db);
         }},
    };
    int batch = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++batch;
        m_db->Query("DELETE FROM Pictures");
        m_db->Begin();
        auto insert = Insert(batch * kRows, 1);
        std::unique_ptr<sql::PreparedStmt> spare = m_db->Prepare("SELECT COUNT(*) FROM Pictures");
        insert->ExecuteDeferred();
        // Bound anew before the answer: what went is what was bound at the send.
        insert->ClearBindings();
        for (int i = 0; i < kRows * 3; ++i)
            insert->BindValue(i, Value(std::int32_t(-1)));
        qint64 seen = 0;
        EXPECT_NO_THROW(seen = c.next(*m_db, spare));
        EXPECT_EQ(seen, kRows);
        EXPECT_EQ(Count(*m_db, "Batch=1 AND Id>=" + QByteArray::number(batch * kRows)), kRows);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Pictures WHERE LENGTH(Bytes)=2048 AND Id BETWEEN " + QByteArray::number(batch * kRows)
                              + " AND " + QByteArray::number(batch * kRows + kRows - 1))
                      ->GetSingleValue()
                      .ToInt64(),
                  kRows);
        m_db->Commit();
        // Committed, as a second session sees.
        std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
        ASSERT_TRUE(other);
        EXPECT_EQ(Count(*other), kRows);
    }
}

// A deferred statement that fails: the session's next statement, the settle and the commit throw
// the server's error as the statement itself would ("MySQL Error (n): ..."); the rollback takes
// it all back, and the session works again.
TEST_F(DeferredStatements, AFailureFailsEveryStatementUntilTheRollback)
{
    if (!m_db)
        return;
    m_db->Query("INSERT INTO Pictures (Id,Batch) VALUES (" + QByteArray::number(kRows - 1) + ",0)");
    m_db->Begin();
    m_db->Query("INSERT INTO Other (Seen) VALUES (7)");
    auto insert = Insert(0, 1); // its last row meets the one written before
    insert->ExecuteDeferred();
    const auto expectDuplicate = [](const std::function<void()>& use, const char* what) {
        SCOPED_TRACE(what);
        try {
            use();
            ADD_FAILURE() << "no error";
        } catch (const MySql::Error& e) {
            EXPECT_EQ(e.Number(), 1062);
            EXPECT_EQ(std::string(e.what()).rfind("MySQL Error (1062): ", 0), 0u) << e.what();
        }
    };
    expectDuplicate([&] { Count(*m_db); }, "the next query");
    expectDuplicate([&] { m_db->SettleDeferred(); }, "the settle");
    expectDuplicate([&] { m_db->Prepare("SELECT 1")->Execute(); }, "a prepare");
    expectDuplicate([&] { m_db->Commit(); }, "the commit");
    m_db->Rollback();
    EXPECT_NO_THROW(m_db->SettleDeferred());
    EXPECT_EQ(Count(*m_db), 1);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Other")->GetSingleValue().ToInt64(), 0);
    // A savepoint's rollback inside the transaction does not end the failure: only the rollback does.
    m_db->Begin();
    m_db->Query("SAVEPOINT s1");
    Insert(0, 2)->ExecuteDeferred();
    EXPECT_ANY_THROW(m_db->Query("ROLLBACK TO SAVEPOINT s1"));
    expectDuplicate([&] { m_db->Commit(); }, "the commit after the savepoint");
    m_db->Rollback();
    EXPECT_EQ(Count(*m_db), 1);
}

// Outside a transaction the statement runs at once: its rows are there for another session when
// the call returns, and its failure is thrown by the call itself.
TEST_F(DeferredStatements, OutsideATransactionItRunsAtOnce)
{
    if (!m_db)
        return;
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    Insert(0, 1)->ExecuteDeferred();
    EXPECT_EQ(Count(*other), kRows);
    try {
        Insert(kRows - 1, 2)->ExecuteDeferred();
        ADD_FAILURE() << "no error";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1062);
    }
    EXPECT_EQ(Count(*other), kRows);
    EXPECT_EQ(Count(*m_db), kRows);
}

// Deferred work queues: statements and a load sent one after another without waiting run in the
// order sent (each sees the rows of those before it), the load's first id is read after it, and the
// taker's next use finds every answer in (a use that went ahead would meet "Commands out of sync").
TEST_F(DeferredStatements, WorkQueuesInTheOrderSentAndALoadsFirstIdIsReadAfterIt)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows()) << "the test server takes LOAD DATA LOCAL";
    const qint64 step = m_db->Query("SELECT @@SESSION.auto_increment_increment")->GetSingleValue().ToInt64();
    // Prepared first: a prepare waits for the queue.
    auto insert = Insert(0, 1);
    auto seen1 = Seen(1), seen2 = Seen(2);
    // Behind both: it counts the pictures that came before it.
    auto counted = m_db->Prepare("INSERT INTO Other (Seen) SELECT COUNT(*) FROM Pictures", 0);
    m_db->Begin();
    insert->ExecuteDeferred();
    seen1->ExecuteDeferred();
    counted->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 500)));
    const qint64 first = m_db->TakeDeferredLoad();
    EXPECT_EQ(first, m_db->Query("SELECT MIN(Id) FROM Loaded")->GetSingleValue().ToInt64());
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded WHERE Id=" + QByteArray::number(first) + "+(CAST(SUBSTRING(Name,2) AS SIGNED))*"
                          + QByteArray::number(step))
                  ->GetSingleValue()
                  .ToInt64(),
              500);
    EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(),
              QStringLiteral("1,%1").arg(kRows));
    // A second load behind a statement: its own first id, not the one before.
    seen2->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(500, 3)));
    EXPECT_EQ(m_db->TakeDeferredLoad(), m_db->Query("SELECT Id FROM Loaded WHERE Name='n500'")->GetSingleValue().ToInt64());
    m_db->Commit();
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    EXPECT_EQ(other->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 503);
    EXPECT_EQ(Count(*other), kRows);
}

// The caller goes on while queued work waits: with the first statement held on a row another
// session has locked, the statements and the load queued behind it, the session's thread id, its
// statements' ownership, whether it takes loads and whether the columns of a load it asked about
// before take UTF-8 as it is all answer before that session lets go (each waiting instead would
// hold the lock's owner, this test, until the server's lock wait gave up).
TEST_F(DeferredStatements, TheCallerGoesOnWhileQueuedWorkWaits)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Other (Id,Seen) VALUES (1000,0)");
    m_db->Query("SET SESSION innodb_lock_wait_timeout=10");
    const unsigned long thread = m_db->ThreadId();
    const QStringList columns{QStringLiteral("Id"), QStringLiteral("Name")};
    const bool utf8 = m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Loaded"), columns);
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    auto update = m_db->Prepare("UPDATE Other SET Seen=Seen+1 WHERE Id=1000", 0);
    auto seen1 = Seen(1);
    other->Begin();
    other->Query("SELECT Seen FROM Other WHERE Id=1000 FOR UPDATE");
    m_db->Begin();
    update->ExecuteDeferred();
    seen1->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 20)));
    EXPECT_EQ(m_db->ThreadId(), thread);
    EXPECT_TRUE(m_db->OwnsStatement(*seen1));
    EXPECT_TRUE(m_db->TakesLocalRows());
    EXPECT_EQ(m_db->ColumnsTakeUtf8AsItIs(QStringLiteral("Loaded"), columns), utf8);
    other->Query("UPDATE Other SET Seen=41 WHERE Id=1000");
    other->Commit();
    EXPECT_GT(m_db->TakeDeferredLoad(), 0);
    EXPECT_EQ(m_db->Query("SELECT Seen FROM Other WHERE Id=1000")->GetSingleValue().ToInt64(), 42);
    m_db->Commit();
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 20);
}

// A failure in the queue: what was queued after it does not run (another session reading
// uncommitted rows sees none of it), the taker of a load behind it gets the failure thrown and kept,
// and the rollback ends it.
TEST_F(DeferredStatements, AFailureInTheQueueStopsWhatWasQueuedAfterIt)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Pictures (Id,Batch) VALUES (" + QByteArray::number(kRows - 1) + ",0)");
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    other->Query("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    // Prepared first: a prepare waits for the queue.
    auto seen1 = Seen(1), seen2 = Seen(2);
    auto insert = Insert(0, 1); // its last row meets the one written before
    m_db->Begin();
    seen1->ExecuteDeferred();
    insert->ExecuteDeferred();
    seen2->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    std::exception_ptr handed;
    try {
        m_db->TakeDeferredLoad(&handed);
        ADD_FAILURE() << "no error";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1062);
    }
    EXPECT_FALSE(handed) << "a failure before the load is not the load's own";
    EXPECT_EQ(other->Query("SELECT GROUP_CONCAT(Seen) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1"));
    EXPECT_EQ(other->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 0);
    EXPECT_ANY_THROW(m_db->Commit());
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Other")->GetSingleValue().ToInt64(), 0);
}

// A load the server refuses by itself (a name the unique key holds): its taker is handed the
// failure instead of keeping it, the rows before it stand, the transaction goes on and commits.
// Without the hand-over the failure is kept, as any deferred failure.
TEST_F(DeferredStatements, ALoadsOwnRefusalIsHandedToItsTaker)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Loaded (Name) VALUES ('n7')");
    m_db->Begin();
    Seen(1)->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    ASSERT_NO_FATAL_FAILURE(TakeLoadRefusedAtN7());
    // The rows it took are there to mend (here: taken out again).
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 10);
    m_db->Query("DELETE FROM Loaded WHERE Name<>'n7'");
    m_db->Commit();
    EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Seen) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1"));

    m_db->Begin();
    ASSERT_TRUE(LoadNames(Names(5, 5)));
    EXPECT_ANY_THROW(m_db->TakeDeferredLoad());
    EXPECT_ANY_THROW(m_db->Commit());
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 1);
}

// A load refused by itself with work queued after it: that work runs all the same (another session
// reading uncommitted rows sees it), so do the session's statements before its taker comes, the
// refusal is handed to the taker and the transaction commits; nothing commits before the taker
// takes it; a failure of the work after it is thrown and kept instead, and the rollback ends it.
TEST_F(DeferredStatements, ALoadsOwnRefusalLeavesTheWorkQueuedAfterItToRun)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Loaded (Name) VALUES ('n7')");
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other);
    other->Query("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    auto seen1 = Seen(1), seen2 = Seen(2), seen3 = Seen(3);
    m_db->Begin();
    seen1->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    seen2->ExecuteDeferred();
    EXPECT_NO_THROW(m_db->Query("INSERT INTO Other (Seen) VALUES (5)")) << "a statement before the taker";
    ASSERT_NO_FATAL_FAILURE(TakeLoadRefusedAtN7());
    EXPECT_EQ(other->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1,2,5"));
    m_db->Query("DELETE FROM Loaded WHERE Name<>'n7'");
    m_db->Commit();
    EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1,2,5"));

    m_db->Begin();
    ASSERT_TRUE(LoadNames(Names(5, 5)));
    EXPECT_NO_THROW(m_db->Query("DELETE FROM Other WHERE Seen=5"));
    EXPECT_ANY_THROW(m_db->Commit()) << "the refusal not taken";
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1,2,5"));

    m_db->Query("INSERT INTO Pictures (Id,Batch) VALUES (" + QByteArray::number(kRows - 1) + ",0)");
    auto insert = Insert(0, 1); // its last row meets the one written before
    m_db->Begin();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    insert->ExecuteDeferred();
    seen3->ExecuteDeferred();
    std::exception_ptr handed;
    try {
        m_db->TakeDeferredLoad(&handed);
        ADD_FAILURE() << "no error";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1062);
        EXPECT_NE(std::string(e.what()).find("PRIMARY"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(handed) << "a failure after the load is not the load's own";
    EXPECT_EQ(other->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1,2,5"))
        << "nothing runs after the failure that stops the queue";
    EXPECT_ANY_THROW(m_db->Commit());
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 1);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Pictures")->GetSingleValue().ToInt64(), 1);
}

// A load refused as a server with local loads off refuses it (a trigger gives the server's error),
// its answer read later: handed to its taker, and from then on the session says it takes no loads,
// with work queued as without.
TEST_F(DeferredStatements, ASessionWhoseLoadWasRefusedLaterSaysItTakesNoLoads)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("CREATE TRIGGER LoadsOff BEFORE INSERT ON Loaded FOR EACH ROW SIGNAL SQLSTATE '42000' SET MYSQL_ERRNO=1148, "
                "MESSAGE_TEXT='The used command is not allowed with this MariaDB version'");
    m_db->Begin();
    Seen(1)->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    std::exception_ptr handed;
    EXPECT_EQ(m_db->TakeDeferredLoad(&handed), 0);
    EXPECT_TRUE(handed);
    Seen(2)->ExecuteDeferred();
    EXPECT_FALSE(m_db->TakesLocalRows()) << "with work queued";
    EXPECT_FALSE(m_db->TakesLocalRows());
    EXPECT_FALSE(LoadNames(Names(0, 10))) << "a load is refused at once";
    m_db->Commit();
    EXPECT_EQ(m_db->Query("SELECT GROUP_CONCAT(Seen ORDER BY Id) FROM Other")->GetSingleValue().ToQString(), QStringLiteral("1,2"));
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 0);
}

// A piece whose thread cannot start (no room for its stack) fails its caller, a statement's and a
// load's; the pieces queued before it stay queued, are waited for and commit, and the session goes
// on (the process is not ended by their threads left unjoined).
TEST_F(DeferredStatements, APieceWhoseThreadCannotStartFailsItsCallerAndKeepsTheQueue)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Other (Id,Seen) VALUES (1000,0)");
    auto update = m_db->Prepare("UPDATE Other SET Seen=Seen+1 WHERE Id=1000", 0);
    auto again = m_db->Prepare("UPDATE Other SET Seen=Seen+10 WHERE Id=1000", 0);
    m_db->Begin();
    update->ExecuteDeferred();
    {
        NoRoomForANewThreadsStack noRoom;
        ASSERT_TRUE(noRoom.Set());
        EXPECT_THROW(again->ExecuteDeferred(), std::system_error);
        EXPECT_THROW(LoadNames(Names(0, 10)), std::system_error);
    }
    EXPECT_EQ(m_db->Query("SELECT Seen FROM Other WHERE Id=1000")->GetSingleValue().ToInt64(), 1);
    update->ExecuteDeferred();
    ASSERT_TRUE(LoadNames(Names(0, 10)));
    EXPECT_GT(m_db->TakeDeferredLoad(), 0);
    m_db->Commit();
    EXPECT_EQ(m_db->Query("SELECT Seen FROM Other WHERE Id=1000")->GetSingleValue().ToInt64(), 2);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 10);
}


// A load that ends its transaction (the server chose it as a deadlock's victim and rolled the
// transaction back) is no refusal of its own to mend: the work queued after it would run outside
// any transaction and commit at once. It stops the queue as any failure, and its taker gets it
// thrown; nothing queued after it reaches the tables.
TEST_F(DeferredStatements, ALoadThatEndsItsTransactionStopsWhatWasQueuedAfterIt)
{
    if (!m_db)
        return;
    ASSERT_TRUE(m_db->TakesLocalRows());
    m_db->Query("INSERT INTO Other (Id,Seen) VALUES (1000,0)");
    std::unique_ptr<MySql> other = sqltest::ConnectAdmin(m_settings, m_database);
    std::unique_ptr<MySql> watcher = sqltest::ConnectAdmin(m_settings, m_database);
    ASSERT_TRUE(other && watcher);
    // The other session holds the name n3 and is the heavier transaction, so the server rolls
    // back this one when the two wait for each other.
    other->Begin();
    other->Query("INSERT INTO Loaded (Name) VALUES ('n3')");
    QByteArray heavy = "INSERT INTO Pictures (Id,Batch) VALUES ";
    for (int i = 0; i < 200; ++i)
        heavy += (i ? ",(" : "(") + QByteArray::number(100000 + i) + ",9)";
    other->Query(heavy);
    auto seen = Seen(7);
    m_db->Begin();
    m_db->Query("UPDATE Other SET Seen=1 WHERE Id=1000");
    std::thread waits([&] {
        try {
            other->Query("UPDATE Other SET Seen=2 WHERE Id=1000");
        } catch (...) {
        }
    });
    // Joined however the test ends.
    struct Joiner {
        std::thread& thread;
        ~Joiner()
        {
            if (thread.joinable())
                thread.join();
        }
    } joiner{waits};
    while (watcher->Query("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE INFO LIKE 'UPDATE Other SET Seen=2%'")
               ->GetSingleValue()
               .ToInt64()
           == 0)
        std::this_thread::yield();
    ASSERT_TRUE(LoadNames(Names(0, 10))); // n3 waits for the other session: a deadlock
    seen->ExecuteDeferred();
    std::exception_ptr handed;
    try {
        m_db->TakeDeferredLoad(&handed);
        ADD_FAILURE() << "no error";
    } catch (const MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1213) << e.what();
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_FALSE(handed) << "a load that ended its transaction is not handed on to be mended";
    try {
        m_db->Rollback();
    } catch (...) {
    }
    waits.join();
    other->Rollback();
    EXPECT_EQ(watcher->Query("SELECT COUNT(*) FROM Other WHERE Seen=7")->GetSingleValue().ToInt64(), 0)
        << "work queued after the load committed on its own";
    EXPECT_EQ(watcher->Query("SELECT COUNT(*) FROM Loaded")->GetSingleValue().ToInt64(), 0);
}

} // namespace
