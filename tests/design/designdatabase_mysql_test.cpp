// Designs kept as BLOBs on the private MariaDB server, read with a bound key from an allowed
// table and column.
#include "tests/design/storeddesigns.h"
#include "tests/sql/mysqltestenv.h"

#include <QFile>

using namespace designtest;

namespace {

// Runs the stored-design checks against a MySQL connection and adds a case where the row changes
// between two requests for its composition. The base fixture's SetUp has to come first, as it
// prepares m_db, and the engine is registered after it. A test returns at once when there is no
// m_db, so it then passes without checking anything. The template of the second test is opened
// through the plain pointer m_db.get() and goes back to the database later, so the connection has
// to stay open while it is used.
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

// The stored bytes changed by another workstation: a caller's own composition is of the bytes
// stored now, as a fresh load's is (nothing cheap tells the row unchanged, so nothing is kept).
TEST_F(DesignsInMySql, ACopyOfAStoredDesignIsOfTheBytesStoredNow)
{
    if (!m_db)
        return;
    m_db->Query("CREATE TABLE stored_designs (name VARCHAR(64) PRIMARY KEY, body LONGBLOB)");
    RegisterStoredDesignColumn(QStringLiteral("stored_designs"), QStringLiteral("name"), QStringLiteral("body"));
    const QString folder = testenv::NewFolder(QStringLiteral("mysql-changed"));
    // Makes a layout whose composition has the given number of empty children and returns the
    // bytes of its saved file. The child count then tells which version of the row a composition
    // came from.
    auto bytesWithChildren = [&](int children) {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        ComPtr<ICompositeImage> composite = ComPtr<IImage>(t->GetDefaultImage(true)).As<ICompositeImage>();
        for (int i = 0; i < children; ++i) {
            ComPtr<IImage> child = designengine::Create<IImage>(zorImage::CLSID_CompositeImage, "test", 1);
            VARIANT key;
            VariantInit(&key);
            zorImage::TZorFrame frame{2, 0.5, 0.5, 1, 1, 0};
            TZorPlacement placement{};
            EXPECT_EQ(composite->Add(key, 0, &frame, &placement, child.Get()), S_OK);
        }
        const QString path = folder + QStringLiteral("/layout%1.plt").arg(children);
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    };
    auto children = [](const ComPtr<IImage>& image) {
        LONG count = -1;
        // An image that is no composite leaves the count at -1, so it cannot pass for an empty
        // composition.
        if (ComPtr<ICompositeImage> composite = ComPtr<IImage>(image).As<ICompositeImage>())
            composite->get_Count(&count);
        return count;
    };
    // REPLACE on the primary key lets the same statement insert the row first and overwrite it
    // later.
    std::unique_ptr<sql::PreparedStmt> store = m_db->Prepare("REPLACE INTO stored_designs (name, body) VALUES ('layout', ?)", 1);
    store->BindValue(0, sql::Value(bytesWithChildren(1)));
    store->Execute();
    std::shared_ptr<CDesignTemplate> t =
        OpenTemplate(DesignSource::Database(m_db.get(), QStringLiteral("stored_designs"), QStringLiteral("layout"), QStringLiteral("body")),
                     false, true);
    ASSERT_TRUE(t);
    EXPECT_EQ(children(t->GetDefaultImage(true)), 1);
    EXPECT_EQ(children(t->GetDefaultImage(true)), 1);
    store->BindValue(0, sql::Value(bytesWithChildren(2)));
    store->Execute();
    // The template was not opened again, so a count of 2 can come only from reading the row anew.
    EXPECT_EQ(children(t->GetDefaultImage(true)), 2);
}

} // namespace
