// The schema's upgrade steps and the named statements, against the private test server.
#include "tests/sql/mysqltestenv.h"

#include "core/myexception.h"
#include "sql/connection.h"
#include "sql/databasesetup.h"
#include "sql/schemascript.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

class Schema : public sqltest::MySqlTest {
protected:
    // A step folder: the real first step that makes the Settings table, then the given files.
    QString StepFolder(const std::vector<std::pair<QString, QByteArray>>& files)
    {
        const QString dir = m_folder.path();
        QFile::remove(dir + QStringLiteral("/001-settings.sql"));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ORVANTA_SCHEMA_DIR "/001-settings.sql"), dir + QStringLiteral("/001-settings.sql")));
        for (const auto& [name, text] : files) {
            QFile f(dir + QLatin1Char('/') + name);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        return dir;
    }
    QList<int> Things()
    {
        QList<int> ids;
        auto r = m_db->Query("SELECT id FROM things ORDER BY id");
        while (r->Next()) {
            sql::Value v;
            r->GetValue(0, &v);
            ids << v.ToInt();
        }
        return ids;
    }

    QTemporaryDir m_folder;
};

TEST_F(Schema, EveryNamedStatementPreparesOnTheSchema)
{
    sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR));
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);
    EXPECT_TRUE(sql::StatementConflicts().empty());
    const std::vector<sql::NamedStatement> all = sql::AllStatements();
    EXPECT_FALSE(all.empty());
    for (const sql::NamedStatement& s : all) {
        SCOPED_TRACE(std::string(s.topic) + "/" + s.name);
        try {
            m_db->Prepare(sql::StatementCache::ExpandMarkers(s.text), s.declaredCount);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
    }
    EXPECT_THROW(sql::FindStatement("schema", "NoSuchStatement"), CMyException);

    // The cache takes a named statement by its text: one entry, prepared once.
    sql::StatementCache cache(*m_db);
    const sql::NamedStatement& write = sql::FindStatement("schema", "WriteStep");
    auto first = cache.Prepare(write);
    EXPECT_EQ(cache.Prepare(write), first);
    EXPECT_EQ(cache.Prepare(QByteArray(write.text), write.declaredCount), first);
    EXPECT_EQ(cache.Size(), 1);
}

TEST_F(Schema, EachStepRunsOnceInATransactionOfItsOwn)
{
    ASSERT_TRUE(m_folder.isValid());
    EXPECT_EQ(sql::SchemaStep(*m_db), 0);
    const QByteArray things = "CREATE TABLE IF NOT EXISTS things (id INT PRIMARY KEY) ENGINE=InnoDB;\n"
                              "INSERT INTO things VALUES (1);\n";
    const QString folder = StepFolder({{QStringLiteral("002-things.sql"), things},
                                       {QStringLiteral("010-more.sql"), "INSERT INTO things VALUES (2);\nINSERT INTO missing VALUES (3);\n"}});
    try {
        sql::UpgradeSchema(*m_db, folder);
        ADD_FAILURE() << "no exception";
    } catch (const sql::MySql::Error& e) {
        EXPECT_EQ(e.Number(), 1146) << e.what();
    }
    // The steps before the failing one stay, the failing one is undone and not recorded.
    EXPECT_EQ(sql::SchemaStep(*m_db), 2);
    EXPECT_EQ(Things(), (QList<int>{1}));
    // Only the first real step ran: the database records its version, older than this program's.
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::DatabaseOlder);

    StepFolder({{QStringLiteral("010-more.sql"), "INSERT INTO things VALUES (2);\n"}});
    EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), 1);
    EXPECT_EQ(sql::SchemaStep(*m_db), 10);
    EXPECT_EQ(Things(), (QList<int>{1, 2}));
    EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), 0);
    EXPECT_EQ(Things(), (QList<int>{1, 2}));
}

// A step that runs longer than the session's usual wait for the server (a large table rebuilt) is
// not taken for a lost server and runs to its end; after the upgrade the session waits as usual.
TEST_F(Schema, AStepLongerThanTheSessionsWaitForTheServerRunsToItsEnd)
{
    ASSERT_TRUE(m_folder.isValid());
    sql::MySql db;
    db.SetReadWriteTimeout(1);
    ASSERT_TRUE(db.Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
    auto outlasts = [&db] {
        try {
            db.Query("SELECT SLEEP(2)");
        } catch (const sql::MySql::Error& e) {
            return e.Number() == 2013;
        }
        return false;
    };
    EXPECT_TRUE(outlasts()) << "the session's usual wait";
    const QString folder =
        StepFolder({{QStringLiteral("002-slow.sql"), "CREATE TABLE IF NOT EXISTS things (id INT PRIMARY KEY) ENGINE=InnoDB;\n"
                                                     "INSERT INTO things (id) SELECT SLEEP(2) + 1;\n"}});
    try {
        EXPECT_EQ(sql::UpgradeSchema(db, folder), 2);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(sql::SchemaStep(*m_db), 2);
    EXPECT_EQ(Things(), (QList<int>{1}));
    EXPECT_TRUE(outlasts()) << "the usual wait again";
    EXPECT_EQ(db.Query("SELECT COUNT(*) FROM things")->GetSingleValue().ToInt(), 1);
    // Nothing left to do: the session is not opened again for it.
    const unsigned long session = db.ThreadId();
    EXPECT_EQ(sql::UpgradeSchema(db, folder), 0);
    EXPECT_EQ(db.ThreadId(), session);
}

TEST_F(Schema, AStepThatFailsAfterATableChangeKeepsWhatRanAndRunsAgainOnTopOfIt)
{
    ASSERT_TRUE(m_folder.isValid());
    // The server commits each table change by itself, and what follows one runs outside the
    // step's transaction: all of it stays, and only the step's record is missing.
    const QByteArray ddl = "CREATE TABLE IF NOT EXISTS widgets (id INT PRIMARY KEY) ENGINE=InnoDB;\n"
                           "ALTER TABLE widgets ADD COLUMN IF NOT EXISTS size INT NULL;\n"
                           "INSERT IGNORE INTO widgets (id,size) VALUES (1,10);\n";
    const QString folder = StepFolder({{QStringLiteral("002-widgets.sql"), ddl + "INSERT INTO missing VALUES (3);\n"}});
    EXPECT_THROW(sql::UpgradeSchema(*m_db, folder), sql::MySql::Error);
    EXPECT_EQ(sql::SchemaStep(*m_db), 1);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                          "TABLE_NAME='widgets'")
                  ->GetSingleValue()
                  .ToInt(),
              2)
        << "the table and its new column stay";
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM widgets")->GetSingleValue().ToInt(), 1) << "the row stays too";
    // The mended step runs whole on what the failed one left.
    StepFolder({{QStringLiteral("002-widgets.sql"), ddl}});
    EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), 1);
    EXPECT_EQ(sql::SchemaStep(*m_db), 2);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM widgets")->GetSingleValue().ToInt(), 1);
    EXPECT_EQ(m_db->Query("SELECT SUM(size) FROM widgets")->GetSingleValue().ToInt(), 10);
}

TEST_F(Schema, EveryShippedStepRunsAgainOnItsOwnResult)
{
    const QString folder = QStringLiteral(ORVANTA_SCHEMA_DIR);
    const int steps = sql::UpgradeSchema(*m_db, folder);
    EXPECT_GT(steps, 0);
    // As after a step that failed half way: the database records none, and every step runs again.
    m_db->Query("DELETE FROM Settings WHERE KeyName='SchemaStep'");
    try {
        EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), steps);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(sql::SchemaStep(*m_db), sql::LastSchemaStep(folder));
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);
}

TEST_F(Schema, ANewerDatabaseIsRefusedBeforeAnyStep)
{
    ASSERT_TRUE(m_folder.isValid());
    const QString folder = StepFolder({});
    EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), 1);
    m_db->Query("UPDATE Settings SET IntegerValue=2461046 WHERE KeyName='SchemaVersion'");
    m_db->Query("UPDATE Settings SET IntegerValue=2461045 WHERE KeyName='SchemaCompatibility'");
    StepFolder({{QStringLiteral("002-things.sql"), "CREATE TABLE things (id INT PRIMARY KEY) ENGINE=InnoDB;\n"}});
    try {
        sql::UpgradeSchema(*m_db, folder);
        ADD_FAILURE() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Message(), sql::SchemaMessage(sql::SchemaFit::ProgramOlder));
    }
    EXPECT_EQ(sql::SchemaStep(*m_db), 1);
    EXPECT_EQ(m_db->Query("SHOW TABLES LIKE 'things'")->GetSingleValue().ToQString(), QString());
    // A newer database that still admits this program opens, and there is nothing to do on it.
    m_db->Query("UPDATE Settings SET IntegerValue=2461038 WHERE KeyName='SchemaCompatibility'");
    m_db->Query("UPDATE Settings SET IntegerValue=2461050 WHERE KeyName='SchemaVersion'");
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);
}

TEST_F(Schema, StepFilesNeedANumberOfTheirOwn)
{
    ASSERT_TRUE(m_folder.isValid());
    struct Case {
        const char* name;
        const char* file;
    } cases[] = {
        {"no number", "settings.sql"},
        {"no dash", "002things.sql"},
        {"number 0", "000-things.sql"},
        {"number given twice", "001-again.sql"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVANTA_SCHEMA_DIR "/001-settings.sql"), dir.filePath(QStringLiteral("001-settings.sql"))));
        QFile f(dir.filePath(QString::fromLatin1(c.file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("SELECT 1;\n");
        f.close();
        EXPECT_THROW(sql::UpgradeSchema(*m_db, dir.path()), CMyException);
        EXPECT_EQ(sql::SchemaStep(*m_db), 0);
    }
}


// The connect dialog's part in the set-up: each request takes the next answer, none left cancels;
// the messages are kept.
struct SetUpAnswers : sql::ConnectUi {
    QList<sql::ConnectionSettings> answers;
    QStringList messages;
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        if (answers.isEmpty())
            return false;
        settings = answers.takeFirst();
        return true;
    }
    void ShowMessage(const QString& text, unsigned) override { messages << text; }
};

class DatabaseSetUp : public sqltest::MySqlTest {
protected:
    sql::ConnectionSettings Settings(const QString& database) const
    {
        sql::ConnectionSettings settings;
        settings.host = m_settings.host + QStringLiteral(":") + QString::number(m_settings.port);
        settings.userName = m_settings.user;
        settings.password = m_settings.password;
        settings.databaseName = database;
        return settings;
    }
    int Steps() const { return QDir(QStringLiteral(ORVANTA_SCHEMA_DIR)).entryList({QStringLiteral("*.sql")}).size(); }
    // The number of the last step file.
    int LastStep() const
    {
        const QStringList names = QDir(QStringLiteral(ORVANTA_SCHEMA_DIR)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
        return names.isEmpty() ? 0 : names.last().left(3).toInt();
    }
};

TEST_F(DatabaseSetUp, TheProgramCarriesEveryStepOfTheSchema)
{
    const QDir carried(sql::ProgramSchemaFolder());
    const QDir source(QStringLiteral(ORVANTA_SCHEMA_DIR));
    const QStringList names = source.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(carried.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name), names);
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QFile a(carried.filePath(name)), b(source.filePath(name));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        ASSERT_TRUE(b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
    EXPECT_EQ(sql::ProgramSchemaStep(), LastStep());
}

TEST_F(DatabaseSetUp, CreatesAMissingDatabaseUpgradesAnOlderOneAndRefusesANewerOne)
{
    // A database that does not exist yet is made, after a name it cannot take was refused.
    const QString created = m_database + QStringLiteral("_new");
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(created));
    SetUpAnswers ui;
    sql::ConnectionSettings settings;
    ui.answers = {Settings(QStringLiteral("jobs`; DROP DATABASE x")), Settings(created)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), Steps());
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages.at(0).contains(QStringLiteral("cannot be used"))) << ui.messages.at(0).toStdString();
    auto made = sqltest::ConnectAdmin(m_settings, created);
    ASSERT_TRUE(made);
    EXPECT_EQ(sql::CheckSchemaVersion(*made), sql::SchemaFit::Fits);
    EXPECT_EQ(sql::SchemaStep(*made), LastStep());
    made.reset();
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(created));
    m_admin->Query("DROP DATABASE IF EXISTS " + m_admin->QuoteIdentifier(created + QStringLiteral("_aux")));

    // The test's own empty database, then nothing left to do on it.
    ui.messages.clear();
    ui.answers = {Settings(m_database)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), Steps());
    ui.answers = {Settings(m_database)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), 0);
    EXPECT_EQ(ui.messages.last(), QStringLiteral("The database %1 is up to date.").arg(m_database));

    // An older database gets only its missing steps.
    m_db->Query("UPDATE Settings SET IntegerValue=" + QByteArray::number(LastStep() - 1) + " WHERE KeyName='SchemaStep'");
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::DatabaseOlder) << "a step behind with the same version";
    ui.answers = {Settings(m_database)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), 1);
    EXPECT_EQ(sql::CheckSchemaVersion(*m_db), sql::SchemaFit::Fits);

    // One that only a newer program may open is left as it is, and the user is told why.
    m_db->Query("UPDATE Settings SET IntegerValue=99999999 WHERE KeyName='SchemaCompatibility'");
    m_db->Query("UPDATE Settings SET IntegerValue=0 WHERE KeyName='SchemaStep'");
    ui.messages.clear();
    ui.answers = {Settings(m_database)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), -1);
    EXPECT_EQ(ui.messages, QStringList{sql::SchemaMessage(sql::SchemaFit::ProgramOlder)});
    EXPECT_EQ(sql::SchemaStep(*m_db), 0);

    // Cancelled: nothing happens.
    ui.messages.clear();
    ASSERT_TRUE(ui.answers.isEmpty());
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), -1);
    EXPECT_TRUE(ui.messages.isEmpty());
}

// Engine messages the set-up must not use.
struct EngineMessages : sql::UserMessages {
    QStringList shown;
    void ShowError(const QString& text) override { shown << text; }
};

TEST_F(DatabaseSetUp, AFailedConnectionIsToldThroughItsUiAndAskedForAgain)
{
    EngineMessages engine;
    sql::UserMessages* previous = sql::SetUserMessages(&engine);
    SetUpAnswers ui;
    sql::ConnectionSettings settings;
    sql::ConnectionSettings refused = Settings(m_database);
    refused.password = QStringLiteral("not the password");
    ui.answers = {refused, Settings(m_database)};
    EXPECT_EQ(sql::SetUpDatabase(ui, settings, sql::ProgramSchemaFolder()), Steps());
    sql::SetUserMessages(previous);
    EXPECT_TRUE(engine.shown.isEmpty()) << engine.shown.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(ui.messages.size(), 2);
    EXPECT_TRUE(ui.messages.at(0).contains(QStringLiteral("Access denied"))) << ui.messages.at(0).toStdString();
    EXPECT_TRUE(ui.messages.at(1).startsWith(QStringLiteral("The database %1 was brought up").arg(m_database)));
}

TEST_F(Schema, AnUpgradeThatMakesTriggersIsRefusedBeforeAnyStepWhereTheServerWouldRefuseThem)
{
    ASSERT_TRUE(m_folder.isValid());
    auto rights = m_db->Query(sql::StatementText("schema", "RoutineRights"));
    ASSERT_TRUE(rights->Next());
    sql::Value logBin, trusted, super;
    rights->GetValue(0, &logBin);
    rights->GetValue(1, &trusted);
    rights->GetValue(2, &super);
    const bool refused = sql::RoutinesNeedSuper(logBin.ToInt() != 0, trusted.ToInt() != 0, super.ToInt() != 0);
    const QString folder = StepFolder(
        {{QStringLiteral("002-things.sql"), "CREATE TABLE IF NOT EXISTS things (id INT PRIMARY KEY) ENGINE=InnoDB;\n"
                                            "CREATE TABLE IF NOT EXISTS gone (id INT PRIMARY KEY) ENGINE=InnoDB;\n"},
         {QStringLiteral("003-trigger.sql"), "-- a comment before it\nCREATE TRIGGER IF NOT EXISTS things_Gone AFTER DELETE ON things "
                                             "FOR EACH ROW INSERT INTO gone VALUES (OLD.id);\n"}});
    if (refused) {
        // A server with a binary log that trusts no creator and a user without SUPER: nothing
        // runs, not even the first step, and the message says what the server needs.
        try {
            sql::UpgradeSchema(*m_db, folder);
            ADD_FAILURE() << "no exception";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_ACCESSDENIED);
            EXPECT_TRUE(e.Message().contains(QStringLiteral("log_bin_trust_function_creators=1"))) << e.Message().toStdString();
        }
        EXPECT_EQ(sql::SchemaStep(*m_db), 0);
        // The server's own answer to the statement agrees.
        try {
            m_db->Query("CREATE TABLE IF NOT EXISTS things (id INT PRIMARY KEY) ENGINE=InnoDB");
            m_db->Query("CREATE TRIGGER things_Gone AFTER DELETE ON things FOR EACH ROW SET @x=1");
            ADD_FAILURE() << "the server made the trigger";
        } catch (const sql::MySql::Error& e) {
            EXPECT_EQ(e.Number(), sql::kNeedSuperForRoutines) << e.what();
        }
    } else {
        EXPECT_EQ(sql::UpgradeSchema(*m_db, folder), 3);
        m_db->Query("INSERT INTO things VALUES (7)");
        m_db->Query("DELETE FROM things");
        EXPECT_EQ(m_db->Query("SELECT id FROM gone")->GetSingleValue().ToInt(), 7);
    }
}

namespace {

const char kTablesWithoutPrimaryKey[] =
    "SELECT CONCAT(t.TABLE_SCHEMA,'.',t.TABLE_NAME) FROM information_schema.TABLES t WHERE t.TABLE_SCHEMA IN "
    "(DATABASE(),CONCAT(DATABASE(),'_aux')) AND t.TABLE_TYPE='BASE TABLE' AND NOT EXISTS (SELECT 1 FROM "
    "information_schema.TABLE_CONSTRAINTS c WHERE c.TABLE_SCHEMA=t.TABLE_SCHEMA AND c.TABLE_NAME=t.TABLE_NAME "
    "AND c.CONSTRAINT_TYPE='PRIMARY KEY') ORDER BY 1";

QStringList Column(sql::Server& server, const QByteArray& query)
{
    QStringList values;
    auto r = server.Query(query);
    while (r->Next()) {
        sql::Value v;
        r->GetValue(0, &v);
        values << v.ToQString();
    }
    return values;
}

} // namespace

TEST_F(Schema, EveryTableHasAPrimaryKeyAndAnOlderDatabaseGetsThemWithItsRowsKept)
{
    ASSERT_TRUE(m_folder.isValid());
    // The database as the program before the keys made it: every step up to the one before.
    const QDir all(QStringLiteral(ORVANTA_SCHEMA_DIR));
    const QStringList files = all.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QString keys = QStringLiteral("032-primary-keys.sql");
    ASSERT_TRUE(files.contains(keys));
    for (const QString& name : files) {
        if (name < keys) {
            ASSERT_TRUE(QFile::copy(all.filePath(name), m_folder.filePath(name))) << name.toStdString();
        }
    }
    sql::UpgradeSchema(*m_db, m_folder.path());
    EXPECT_EQ(sql::SchemaStep(*m_db), 31);
    const QStringList without = Column(*m_db, kTablesWithoutPrimaryKey);
    EXPECT_EQ(without.size(), 28) << without.join(QLatin1Char(' ')).toStdString();
    // Rows of tables that had no key: two members of a family, a label, a queue sort.
    m_db->Query("SET SESSION foreign_key_checks=0");
    m_db->Query("INSERT INTO FamilyMembers (FamilyID,SubjectID,SortOrder) VALUES (5,6,'b'),(5,7,'a'),(8,NULL,NULL)");
    m_db->Query("INSERT INTO SubjectLabels VALUES (6,'Smile')");
    const QStringList before = Column(*m_db, "SELECT CONCAT_WS('/',FamilyID,SubjectID,SortOrder) FROM FamilyMembers ORDER BY 1");
    const int columns = m_db->Query("SELECT * FROM FamilyMembers")->GetColumnCount();
    m_db->Query("SET SESSION foreign_key_checks=1");

    ASSERT_TRUE(QFile::copy(all.filePath(keys), m_folder.filePath(keys)));
    EXPECT_EQ(sql::UpgradeSchema(*m_db, m_folder.path()), 1);
    EXPECT_EQ(Column(*m_db, kTablesWithoutPrimaryKey), QStringList());
    EXPECT_EQ(Column(*m_db, "SELECT CONCAT_WS('/',FamilyID,SubjectID,SortOrder) FROM FamilyMembers ORDER BY 1"), before);
    EXPECT_EQ(m_db->Query("SELECT COUNT(DISTINCT RowKey) FROM FamilyMembers")->GetSingleValue().ToInt(), 3);
    EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM SubjectLabels WHERE RowKey IS NOT NULL")->GetSingleValue().ToInt(), 1);
    // The key column is invisible: statements that name no columns see the table as before.
    EXPECT_EQ(m_db->Query("SELECT * FROM FamilyMembers")->GetColumnCount(), columns);
    m_db->Query("SET SESSION foreign_key_checks=0");
    m_db->Query("INSERT INTO SubjectLabels VALUES (7,'Eyes')");
    m_db->Query("SET SESSION foreign_key_checks=1");
    EXPECT_EQ(m_db->Query("SELECT COUNT(DISTINCT RowKey) FROM SubjectLabels")->GetSingleValue().ToInt(), 2);
    // The step runs again on its own result.
    for (const QByteArray& statement : sql::SplitSqlScript([&] {
             QFile f(all.filePath(keys));
             EXPECT_TRUE(f.open(QIODevice::ReadOnly));
             return f.readAll();
         }()))
        m_db->Query(statement);
    EXPECT_EQ(Column(*m_db, kTablesWithoutPrimaryKey), QStringList());
}

// Digital-delivery places that a cluster gave twice before the unique key are renumbered by the
// step that makes the key, in their order; a database without such places keeps its own.
TEST_F(Schema, TheDeliveryPlaceKeyRenumbersPlacesGivenTwiceInTheirOrderAndKeepsOthers)
{
    ASSERT_TRUE(m_folder.isValid());
    const QDir all(QStringLiteral(ORVANTA_SCHEMA_DIR));
    const QStringList files = all.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QString numbers = QStringLiteral("033-cluster-numbers.sql");
    ASSERT_TRUE(files.contains(numbers));
    for (const QString& name : files) {
        if (name < numbers) {
            ASSERT_TRUE(QFile::copy(all.filePath(name), m_folder.filePath(name))) << name.toStdString();
        }
    }
    // The database as the program before the key made it: every step up to the one before.
    sql::UpgradeSchema(*m_db, m_folder.path());
    ASSERT_EQ(sql::SchemaStep(*m_db), 32);
    ASSERT_TRUE(QFile::copy(all.filePath(numbers), m_folder.filePath(numbers)));
    struct Case {
        const char* name;
        const char* rows;     // (OrderID, Sequence) before the step
        const char* expected; // OrderID:Sequence after it, by OrderID
    };
    const Case cases[] = {
        // 12 and 13 shared place 2, 14 and 16 place 3: each pair keeps its order against the others.
        {"places given twice", "(11,1),(12,2),(13,2),(14,3),(15,NULL),(16,3)", nullptr},
        {"no place twice", "(21,1),(22,5),(23,9),(24,NULL)", "21:1 22:5 23:9 24:-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the state before the step, with the queue as a cluster left it.
        m_db->Query("DROP INDEX IF EXISTS DigitalDeliveryQueue_Place ON DigitalDeliveryQueue");
        m_db->Query("DELETE FROM DigitalDeliveryQueue");
        m_db->Query("UPDATE Settings SET IntegerValue=32 WHERE KeyName='SchemaStep'");
        m_db->Query("SET SESSION foreign_key_checks=0");
        m_db->Query(QByteArray("INSERT INTO DigitalDeliveryQueue (OrderID,Sequence) VALUES ") + c.rows);
        m_db->Query("SET SESSION foreign_key_checks=1");
        EXPECT_EQ(sql::UpgradeSchema(*m_db, m_folder.path()), 1);
        const QStringList after =
            Column(*m_db, "SELECT CONCAT(OrderID,':',IFNULL(Sequence,'-')) FROM DigitalDeliveryQueue ORDER BY OrderID");
        if (c.expected) {
            EXPECT_EQ(after.join(QLatin1Char(' ')), QString::fromLatin1(c.expected));
        } else {
            ASSERT_EQ(after.size(), 6);
            EXPECT_EQ(after[0], QStringLiteral("11:1"));
            QStringList middle{after[1].section(QLatin1Char(':'), 1), after[2].section(QLatin1Char(':'), 1)};
            middle.sort();
            EXPECT_EQ(middle, QStringList({QStringLiteral("2"), QStringLiteral("3")}));
            QStringList last{after[3].section(QLatin1Char(':'), 1), after[5].section(QLatin1Char(':'), 1)};
            last.sort();
            EXPECT_EQ(last, QStringList({QStringLiteral("4"), QStringLiteral("5")}));
            EXPECT_EQ(after[4], QStringLiteral("15:-"));
        }
        // The key holds from now on, and the step runs again on its own result.
        m_db->Query("SET SESSION foreign_key_checks=0");
        EXPECT_THROW(m_db->Query("INSERT INTO DigitalDeliveryQueue (OrderID,Sequence) VALUES (99,1)"), sql::MySql::Error);
        m_db->Query("SET SESSION foreign_key_checks=1");
        QFile step(all.filePath(numbers));
        ASSERT_TRUE(step.open(QIODevice::ReadOnly));
        for (const QByteArray& statement : sql::SplitSqlScript(step.readAll()))
            m_db->Query(statement);
        EXPECT_EQ(Column(*m_db, "SELECT CONCAT(OrderID,':',IFNULL(Sequence,'-')) FROM DigitalDeliveryQueue ORDER BY OrderID"),
                  after);
    }
}

TEST(SchemaRoutineRights, OnlyABinaryLogThatTrustsNoCreatorNeedsSuper)
{
    struct Case {
        bool binaryLog, trusts, super, needs;
    };
    const Case cases[] = {
        {false, false, false, false}, {true, false, false, true}, {true, true, false, false},
        {true, false, true, false},   {true, true, true, false},  {false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.binaryLog << c.trusts << c.super);
        EXPECT_EQ(sql::RoutinesNeedSuper(c.binaryLog, c.trusts, c.super), c.needs);
    }
}

TEST(DatabaseSetUpNames, OnlyPlainNamesThatLeaveRoomForTheAuxiliaryDatabase)
{
    struct Case {
        const char* name;
        QString text;
        bool valid;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("quorbis"), true},
        {"digits, underscore and dollar", QStringLiteral("lab_2026$"), true},
        {"sixty characters", QString(60, QLatin1Char('a')), true},
        {"sixty-one characters", QString(61, QLatin1Char('a')), false},
        {"empty", QString(), false},
        {"a back quote", QStringLiteral("jobs`x"), false},
        {"a blank", QStringLiteral("my jobs"), false},
        {"a path", QStringLiteral("../jobs"), false},
        {"a dot", QStringLiteral("lab.jobs"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sql::IsValidJobDatabaseName(c.text), c.valid);
    }
}

} // namespace

// A subject whose home folder an earlier build deleted keeps that folder's id; the step clears it
// and nothing else.
TEST_F(Schema, SubjectsLeftWithADeletedFoldersIdAsHomeHaveNone)
{
    ASSERT_TRUE(m_folder.isValid());
    const QDir all(QStringLiteral(ORVANTA_SCHEMA_DIR));
    const QStringList files = all.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QString homes = QStringLiteral("035-subject-home-folders.sql");
    ASSERT_TRUE(files.contains(homes));
    for (const QString& name : files) {
        if (name < homes) {
            ASSERT_TRUE(QFile::copy(all.filePath(name), m_folder.filePath(name))) << name.toStdString();
        }
    }
    sql::UpgradeSchema(*m_db, m_folder.path());
    ASSERT_EQ(sql::SchemaStep(*m_db), 34);
    m_db->Query("SET SESSION foreign_key_checks=0");
    m_db->Query("INSERT INTO Folders (FolderID,JobID,FolderKey) VALUES (101,1,'F1')");
    m_db->Query("INSERT INTO Subjects (SubjectID,JobID,SubjectKey,FolderID) VALUES (1,1,'A',101),(2,1,'B',102),(3,1,'C',NULL)");
    m_db->Query("SET SESSION foreign_key_checks=1");
    ASSERT_TRUE(QFile::copy(all.filePath(homes), m_folder.filePath(homes)));
    EXPECT_EQ(sql::UpgradeSchema(*m_db, m_folder.path()), 1);
    EXPECT_EQ(Column(*m_db, "SELECT CONCAT(SubjectKey,':',IFNULL(FolderID,'-')) FROM Subjects ORDER BY SubjectID"),
              (QStringList{QStringLiteral("A:101"), QStringLiteral("B:-"), QStringLiteral("C:-")}));
}

namespace {

// The awaited pages of a merge: a page stands for each of its pre-orders once, and its rows go with
// the page (the others stay).
void CheckAwaitedPages(sql::Server& db)
{
    db.Query("SET SESSION foreign_key_checks=0");
    db.Query("INSERT INTO PackPages (PackPageID,JobID) VALUES (11,1),(12,1)");
    db.Query("SET SESSION foreign_key_checks=1");
    db.Query("INSERT IGNORE INTO AwaitedPackPages (PackPageID,PreOrderID) VALUES (11,7),(11,8),(12,7),(11,7)");
    EXPECT_EQ(Column(db, "SELECT CONCAT(PackPageID,':',PreOrderID) FROM AwaitedPackPages ORDER BY 1"),
              (QStringList{QStringLiteral("11:7"), QStringLiteral("11:8"), QStringLiteral("12:7")}));
    db.Query("DELETE FROM PackPages WHERE PackPageID=11");
    EXPECT_EQ(Column(db, "SELECT CONCAT(PackPageID,':',PreOrderID) FROM AwaitedPackPages ORDER BY 1"),
              (QStringList{QStringLiteral("12:7")}));
}

} // namespace

TEST_F(Schema, ANewDatabaseKeepsTheAwaitedPagesOfAMerge)
{
    sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR));
    CheckAwaitedPages(*m_db);
}

// A database of the step before gets the table with its upgrade, its pages kept; the step runs
// again on its own result.
TEST_F(Schema, AnOlderDatabaseGetsTheAwaitedPagesOfAMergeWithItsUpgrade)
{
    ASSERT_TRUE(m_folder.isValid());
    const QDir all(QStringLiteral(ORVANTA_SCHEMA_DIR));
    const QStringList files = all.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    const QString awaited = QStringLiteral("036-awaited-pack-pages.sql");
    ASSERT_TRUE(files.contains(awaited));
    for (const QString& name : files) {
        if (name < awaited) {
            ASSERT_TRUE(QFile::copy(all.filePath(name), m_folder.filePath(name))) << name.toStdString();
        }
    }
    sql::UpgradeSchema(*m_db, m_folder.path());
    ASSERT_EQ(sql::SchemaStep(*m_db), 35);
    EXPECT_EQ(Column(*m_db, "SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA=DATABASE() AND "
                            "TABLE_NAME='AwaitedPackPages'"),
              QStringList());
    ASSERT_TRUE(QFile::copy(all.filePath(awaited), m_folder.filePath(awaited)));
    EXPECT_EQ(sql::UpgradeSchema(*m_db, m_folder.path()), 1);
    EXPECT_EQ(sql::SchemaStep(*m_db), 36);
    for (const QByteArray& statement : sql::SplitSqlScript([&] {
             QFile f(all.filePath(awaited));
             EXPECT_TRUE(f.open(QIODevice::ReadOnly));
             return f.readAll();
         }()))
        m_db->Query(statement);
    CheckAwaitedPages(*m_db);
}
