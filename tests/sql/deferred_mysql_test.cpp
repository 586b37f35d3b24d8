// A statement whose answer is read later (ExecuteDeferred) on the private test server: every
// other use of the session reads that answer first, in order, with the values bound when it was
// sent; a failure of it fails every statement of its transaction after it, until the rollback.
#include "tests/sql/mysqltestenv.h"

#include "sql/mysql.h"

#include <functional>
#include <string>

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

} // namespace
