// The statement cache against the private test server: reuse, marker expansion, eviction of the
// least recently used text and a session killed under it.
#include "tests/sql/mysqltestenv.h"

#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

class StatementCacheTest : public sqltest::MySqlTest {};

TEST_F(StatementCacheTest, ReusesStatementsExpandsMarkersAndEvictsTheLeastRecentlyUsed)
{
    sql::StatementCache cache(*m_db);
    auto first = cache.Prepare("SELECT ?:3", 3);
    EXPECT_EQ(cache.Prepare("SELECT ?:3", 3), first);
    EXPECT_EQ(cache.PrepareCount(), 1);
    first->BindValue(0, sql::Value(std::int32_t(7)));
    first->BindValue(1, sql::Value(std::int32_t(8)));
    first->BindValue(2, sql::Value(std::int32_t(9)));
    auto row = first->Execute();
    ASSERT_TRUE(row->Next());
    EXPECT_EQ(row->GetColumnCount(), 3);
    // Bindings stay with the shared statement.
    EXPECT_EQ(cache.Prepare("SELECT ?:3", 3)->Execute()->GetSingleValue().ToInt(), 7);
    // Letter case makes another text; "?:0" and a bare "?:" vanish.
    EXPECT_NE(cache.Prepare("select ?:3", 3), first);
    EXPECT_EQ(cache.Prepare("SELECT 1?:0?:", -1)->Execute()->GetSingleValue().ToInt(), 1);

    // 64 texts in all; the 65th evicts the one used least recently.
    for (int i = cache.Size(); i < 64; ++i)
        cache.Prepare("SELECT " + QByteArray::number(i));
    EXPECT_EQ(cache.Size(), 64);
    cache.Prepare("SELECT ?:3", 3);
    const int prepared = cache.PrepareCount();
    cache.Prepare("SELECT 'sixty-fifth'");
    EXPECT_EQ(cache.Size(), 64);
    EXPECT_EQ(cache.Prepare("SELECT ?:3", 3), first) << "a recently used statement stayed";
    EXPECT_EQ(cache.PrepareCount(), prepared + 1);
    cache.Prepare("select ?:3", 3);
    EXPECT_EQ(cache.PrepareCount(), prepared + 2) << "the least recently used text was evicted";
}

TEST_F(StatementCacheTest, SurvivesItsSessionBeingKilled)
{
    sql::StatementCache cache(*m_db);
    auto statement = cache.Prepare("SELECT ?+1", 1);
    cache.Prepare("SELECT 2");
    statement->BindValue(0, sql::Value(std::int32_t(4)));
    EXPECT_EQ(statement->Execute()->GetSingleValue().ToInt(), 5);

    m_admin->Query("KILL CONNECTION " + QByteArray::number(qulonglong(m_db->ThreadId())));
    EXPECT_ANY_THROW(statement->Execute());
    // The next use prepares afresh on the new session, and the old session's other entries go.
    auto again = cache.Prepare("SELECT ?+1", 1);
    EXPECT_NE(again, statement);
    EXPECT_EQ(cache.Size(), 1);
    again->BindValue(0, sql::Value(std::int32_t(41)));
    EXPECT_EQ(again->Execute()->GetSingleValue().ToInt(), 42);
    EXPECT_EQ(cache.Prepare("SELECT ?+1", 1), again);
}

TEST_F(StatementCacheTest, LastInsertIdIsTextAndEmptyForNone)
{
    sql::StatementCache cache(*m_db);
    m_db->Query("CREATE TABLE t (id INT AUTO_INCREMENT PRIMARY KEY, v INT)");
    const qint64 first = sqltest::FirstId(*m_db);
    cache.Prepare("INSERT INTO t (v) VALUES (?)", 1)->Execute();
    EXPECT_EQ(cache.GetLastInsertIdText(), QString::number(first));
    // A statement that inserts nothing leaves the server's insert id at 0.
    m_db->Query("UPDATE t SET v=2");
    EXPECT_EQ(cache.GetLastInsertIdText(), QString());
}

} // namespace
