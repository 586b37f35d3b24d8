// A database of the tests' pool starts in exactly the state a fresh upgrade gives: its shape and
// its rows, after a test changed only rows and after one changed the shape too.
#include "tests/sql/mysqltestenv.h"
#include "tests/sql/schemadatabase.h"

#include "sql/schemascript.h"

#include <algorithm>

namespace {

const QString kFolder = QStringLiteral(ORVANTA_SCHEMA_DIR);

// Beside this test's own database, upgraded the ordinary way, a second one brought up the fast way.
class SchemaDatabase : public sqltest::MySqlTest {
protected:
    void SetUp() override
    {
        MySqlTest::SetUp();
        // A skip or a fatal failure in the base class only ends the base's own SetUp, so it has to
        // be asked for here before its connections are used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // This database is the yardstick for the comparisons: it goes through the upgrade
        // directly, without the template.
        sql::UpgradeSchema(*m_db, kFolder);
        m_fast = m_database + QStringLiteral("_f");
        sqltest::ResetSchemaDatabase(m_settings, *m_admin, m_fast, kFolder);
        m_other = sqltest::ConnectAdmin(m_settings, m_fast);
        ASSERT_TRUE(m_other);
    }
    void TearDown() override
    {
        // Closed first so that this connection holds no lock on a table that the DROP below would
        // have to wait for.
        m_other.reset();
        // TearDown runs even when SetUp skipped or failed, so there may be no admin connection, or
        // no second database named yet.
        if (m_admin && !m_fast.isEmpty()) {
            m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_fast));
            m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(m_fast + QStringLiteral("_aux")));
        }
        MySqlTest::TearDown();
    }
    // Both databases are read over m_admin. Their names differ, but the lists write them as <db>
    // and <aux>, so equal databases give equal lists.
    void ExpectSameAsUpgrade()
    {
        EXPECT_EQ(sqltest::SchemaShape(*m_admin, m_fast), sqltest::SchemaShape(*m_admin, m_database));
        EXPECT_EQ(sqltest::SchemaContents(*m_admin, m_fast), sqltest::SchemaContents(*m_admin, m_database));
    }
    void Reset() { sqltest::ResetSchemaDatabase(m_settings, *m_admin, m_fast, kFolder); }

    QString m_fast;
    std::unique_ptr<sql::MySql> m_other;
};

TEST_F(SchemaDatabase, AFreshOneIsWhatTheUpgradeMakes)
{
    // The yardstick is checked by itself first. Otherwise two lists that both lacked, say, the
    // triggers would still compare as equal.
    const QStringList shape = sqltest::SchemaShape(*m_admin, m_database);
    // The comparison sees every kind of object the schema makes, and its seed rows.
    for (const char* kind : {"database|<db>", "database|<aux>", "table|<db>", "table|<aux>", "column|<db>", "column|<aux>",
                             "index|<db>", "index|<aux>", "foreign key|<db>", "trigger|<db>"})
        EXPECT_TRUE(std::any_of(shape.begin(), shape.end(), [&](const QString& line) { return line.startsWith(QLatin1String(kind)); }))
            << kind;
    // The line SchemaContents writes for the row of the last step: with 12 as the last step it
    // reads "<db>.settings: SchemaStep|12|NULL". On a failure all lines about the settings are
    // printed.
    EXPECT_TRUE(sqltest::SchemaContents(*m_admin, m_database).contains(QStringLiteral("<db>.settings: SchemaStep|%1|NULL")
                                                                           .arg(sql::LastSchemaStep(kFolder))))
        << sqltest::SchemaContents(*m_admin, m_database).filter(QStringLiteral("settings")).join(QLatin1Char('\n')).toStdString();
    ExpectSameAsUpgrade();
}

TEST_F(SchemaDatabase, RowsAndCountersATestLeftAreUndone)
{
    m_other->Query("INSERT INTO Jobs (JobKey, Name) VALUES ('K1', 'One'), ('K2', 'Two')");
    // After an insert of several rows LAST_INSERT_ID() is the id of the first one, so the folder
    // belongs to K1.
    m_other->Query("INSERT INTO Folders (JobID, Name) VALUES (LAST_INSERT_ID(), 'Class 1')");
    // Inserted and deleted again: K3 leaves no row behind, but the counter of Jobs has moved on.
    m_other->Query("INSERT INTO Jobs (JobKey, Name) VALUES ('K3', 'Three')");
    m_other->Query("DELETE FROM Jobs WHERE JobKey='K3'");
    // Settings has rows in the template, so one changed and one missing row test the copying back,
    // not just the emptying.
    m_other->Query("UPDATE Settings SET IntegerValue=1 WHERE KeyName='SchemaVersion'");
    m_other->Query("DELETE FROM Settings WHERE KeyName='SchemaStep'");
    // The store is reset along with the database, so it gets a row too.
    m_other->Query("INSERT INTO `" + m_fast.toUtf8() + "_aux`.Masks (MaskID, Filename, Image) VALUES (7, 'm.png', 'x')");
    // The rows must differ and the shape must not; only then does the reset below clear tables in
    // place instead of running the upgrade again.
    EXPECT_NE(sqltest::SchemaContents(*m_admin, m_fast), sqltest::SchemaContents(*m_admin, m_database));
    EXPECT_EQ(sqltest::SchemaShape(*m_admin, m_fast), sqltest::SchemaShape(*m_admin, m_database));
    // m_other stays connected, because this way of resetting does not drop the database it has
    // selected.
    Reset();
    ExpectSameAsUpgrade();
    // The counters start again: the next job is the first id the server gives (1 on one server).
    const qint64 first = sqltest::FirstId(*m_other);
    m_other->Query("INSERT INTO Jobs (JobKey, Name) VALUES ('K4', 'Four')");
    EXPECT_EQ(m_other->GetLastInsertId(), first);
}

TEST_F(SchemaDatabase, AChangedShapeIsMadeAgain)
{
    // One change for each kind of object the shape covers here. Every round starts from the
    // database the round before had rebuilt, so the changes do not add up.
    const struct {
        const char* name;
        QByteArray statement;
    } changes[] = {
        {"a column", "ALTER TABLE FolderDetails ADD COLUMN Room VARCHAR(32) NULL"},
        {"a column's type", "ALTER TABLE Jobs MODIFY Name VARCHAR(200) NOT NULL DEFAULT ''"},
        {"an index", "CREATE INDEX Jobs_Name ON Jobs (Name)"},
        {"a table", "CREATE TABLE Writes (n INT NOT NULL)"},
        {"a dropped table", "DROP TABLE JobTags"},
        {"a foreign key", "ALTER TABLE Orders DROP FOREIGN KEY Orders_Job"},
        {"a trigger", "DROP TRIGGER GroupPageRows_DeleteNames"},
        {"a trigger in the store",
         "CREATE TRIGGER `" + m_fast.toUtf8() + "_aux`.RefuseMasks BEFORE INSERT ON `" + m_fast.toUtf8()
             + "_aux`.Masks FOR EACH ROW SIGNAL SQLSTATE '45000'"},
        {"a function", "CREATE FUNCTION Twice(n INT) RETURNS INT DETERMINISTIC RETURN n * 2"},
        {"a view", "CREATE VIEW JobNames AS SELECT Name FROM Jobs"},
        {"a table's options", "ALTER TABLE Jobs COMMENT='changed'"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // A row besides the changed shape: the rebuild has to remove both.
        m_other->Query("INSERT INTO Jobs (JobKey, Name) VALUES ('K1', 'One')");
        m_other->Query(change.statement);
        // If a change went unseen by SchemaShape, the reset would take the short way and leave it
        // in place.
        EXPECT_NE(sqltest::SchemaShape(*m_admin, m_fast), sqltest::SchemaShape(*m_admin, m_database));
        // The rebuild drops the database this connection has selected, so it is closed before and
        // a new one is opened afterwards.
        m_other.reset();
        Reset();
        ExpectSameAsUpgrade();
        m_other = sqltest::ConnectAdmin(m_settings, m_fast);
        ASSERT_TRUE(m_other);
    }
}

// Two claims at once never get the same database; a claim held is released with its session.
TEST_F(SchemaDatabase, AClaimedDatabaseIsHeldUntilItsSessionEnds)
{
    // Claims belong to sessions, so the second one needs its own connection to compete with
    // m_admin.
    auto second = sqltest::ConnectAdmin(m_settings);
    ASSERT_TRUE(second);
    const QString first = sqltest::ClaimSchemaDatabase(m_settings, *m_admin, kFolder);
    const QString other = sqltest::ClaimSchemaDatabase(m_settings, *second, kFolder);
    EXPECT_NE(first, other);
    EXPECT_EQ(sqltest::SchemaShape(*m_admin, other), sqltest::SchemaShape(*m_admin, m_database));
    EXPECT_EQ(sqltest::SchemaContents(*m_admin, other), sqltest::SchemaContents(*m_admin, m_database));
    // Closing the session gives up its claim, while m_admin still holds the first database.
    second.reset();
    auto third = sqltest::ConnectAdmin(m_settings);
    ASSERT_TRUE(third);
    const QString again = sqltest::ClaimSchemaDatabase(m_settings, *third, kFolder);
    // Which slot the third session gets is left open, since other test processes draw from the
    // same pool. Certain is only that it is not the one m_admin still holds.
    EXPECT_NE(again, first);
}

} // namespace
