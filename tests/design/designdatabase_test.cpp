// Designs kept as BLOBs in SQLite, read with a bound key from an allowed table and column.
#include "sql/sqlite.h"
#include "tests/design/storeddesigns.h"

using namespace designtest;

namespace {

class DesignsInSqlite : public ::testing::Test {
protected:
    void SetUp() override { RegisterEngine(); }
};

TEST_F(DesignsInSqlite, ADesignFromABlob)
{
    const QString folder = testenv::NewFolder(QStringLiteral("sqlite"));
    std::unique_ptr<sql::Sqlite> db = sql::Sqlite::Open(folder + QStringLiteral("/designs.db"));
    ASSERT_TRUE(db);
    db->Query("CREATE TABLE stored_designs (name TEXT PRIMARY KEY, body BLOB)");
    CheckStoredDesigns(*db, SavedLayoutBytes(folder));
}

} // namespace
