// The database back end's topics against the private test server: their statements prepare on
// the schema, and the job topic loads and clears the job row on the calling thread's connection.
#include "tests/sql/mysqltestenv.h"

#include "core/myexception.h"
#include "document/sql/documentsql.h"
#include "document/sql/jobtopic.h"
#include "document/sql/sqltopic.h"
#include "sql/connection.h"
#include "sql/schemascript.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QStringList>

#include <set>
#include <thread>

namespace {

class DatabaseTopics : public sqltest::SchemaTest {
protected:
    void ConnectShared() { ASSERT_TRUE(SchemaTest::ConnectShared()); }
};

TEST_F(DatabaseTopics, EveryStatementOfEveryTopicPreparesOnTheSchema)
{
    RegisterDatabaseBackEndStatements();
    RegisterDatabaseBackEndStatements();
    EXPECT_EQ(DatabaseBackEndTopics(), (std::vector<QByteArray>{"job", "images", "matches", "knockouts"}));
    EXPECT_TRUE(sql::StatementConflicts().empty());

    std::set<QByteArray> seen;
    for (const sql::NamedStatement& s : sql::AllStatements()) {
        SCOPED_TRACE(std::string(s.topic) + "/" + s.name);
        seen.insert(s.topic);
        try {
            m_db->Prepare(sql::StatementCache::ExpandMarkers(s.text), s.declaredCount);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    // The back end's topics, its details, folder, family, customer, identify, collection, job
    // selection, subject, image settings, offer, order, pack set, composite, group, graphic,
    // background and aspect-ratio statements, the pack page and queue statements, the package
    // list, pre-order, payment, order building and order item statements, the item sheet
    // statements, and the SQL layer's own.
    EXPECT_EQ(seen, (std::set<QByteArray>{"details", "families", "folders", "job", "images", "matches", "knockouts",
                                          "schema", "customers", "identify", "collections", "jobselect", "subjects",
                                          "imagesettings", "offer", "orders", "packsets", "composites", "groups",
                                          "graphics", "backgrounds", "aspectratios", "packpages", "queues", "queuepages",
                                          "queueload", "packages", "preorders", "payments", "buildorders", "orderitems",
                                          "sheets"}));
}

TEST_F(DatabaseTopics, TheJobTopicHoldsTheLoadedJobRowUntilCleared)
{
    ASSERT_NO_FATAL_FAILURE(ConnectShared());
    m_db->Query("INSERT INTO Jobs (JobKey,Name) VALUES ('Kx7Q2','Smith School')");
    const qint64 id = m_db->GetLastInsertId();
    ASSERT_NE(id, 0);

    CTheDocumentSQL back(nullptr);
    EXPECT_FALSE(back.IsOpen());
    back.LoadTopics(id);
    EXPECT_TRUE(back.IsOpen());
    EXPECT_EQ(back.JobTopic().JobId().toLongLong(), id);
    EXPECT_EQ(back.JobTopic().JobKey(), QStringLiteral("Kx7Q2"));
    // What the back end answered before it had topics stays.
    EXPECT_FALSE(back.IsBusy());
    EXPECT_TRUE(back.SaveModified());

    back.ClearTopics();
    EXPECT_FALSE(back.IsOpen());
    EXPECT_EQ(back.JobTopic().JobKey(), QString());

    // A job that is not there leaves every topic cleared, also after one that was open.
    back.LoadTopics(id);
    try {
        back.LoadTopics(id + 1000);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), STG_E_FILENOTFOUND);
    }
    EXPECT_FALSE(back.IsOpen());
    EXPECT_FALSE(back.JobTopic().JobId().isValid());
}

TEST_F(DatabaseTopics, TheBackEndRunsOnTheConnectionOfTheCallingThread)
{
    ASSERT_NO_FATAL_FAILURE(ConnectShared());
    CTheDocumentSQL back(nullptr);
    auto connectionId = [&back] { return back.Server().Query("SELECT CONNECTION_ID()")->GetSingleValue().ToInt64(); };
    const qint64 gui = connectionId();
    qint64 worker = 0;
    std::thread thread([&] { worker = connectionId(); });
    thread.join();
    EXPECT_NE(worker, 0);
    EXPECT_NE(worker, gui);
    EXPECT_EQ(&back.Server(), sql::GetDatabaseServer().get());
    EXPECT_EQ(connectionId(), gui);
}

} // namespace
