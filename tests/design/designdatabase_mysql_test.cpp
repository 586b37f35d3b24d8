// Designs kept as BLOBs on the private MariaDB server, read with a bound key from an allowed
// table and column.
#include "tests/design/storeddesigns.h"
#include "tests/sql/mysqltestenv.h"

using namespace designtest;

namespace {

class DesignsInMySql : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        sqltest::MySqlTest::SetUp();
        RegisterEngine();
    }
};

TEST_F(DesignsInMySql, ADesignFromABlob)
{
    if (!m_db)
        return;
    m_db->Query("CREATE TABLE stored_designs (name VARCHAR(64) PRIMARY KEY, body LONGBLOB)");
    CheckStoredDesigns(*m_db, SavedLayoutBytes(testenv::NewFolder(QStringLiteral("mysql"))));
}

} // namespace
