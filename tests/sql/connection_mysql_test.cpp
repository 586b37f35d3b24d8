// Connecting the shared connection and checking the schema on the private test server.
#include "tests/sql/mysqltestenv.h"

#include "sql/connection.h"
#include "sql/schemascript.h"
#include "platform/ui/messagebox.h"

#include <QStringList>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <thread>

namespace {

// Records what the engines would show the user.
struct RecordedMessages : sql::UserMessages {
    QStringList texts;
    // Installed as this member is initialised, after texts, so an error that arrives at once has a
    // list to go to. The receiver it replaces is put back by the destructor, so recorders have to
    // end in the reverse order of their making.
    sql::UserMessages* previous = sql::SetUserMessages(this);
    ~RecordedMessages() override { sql::SetUserMessages(previous); }
    void ShowError(const QString& text) override { texts << text; }
};

// Answers the dialog with the next settings of a list, then Cancel.
struct ScriptedUi : sql::ConnectUi {
    std::vector<sql::ConnectionSettings> answers;
    // Counts the answers handed out, not the calls: the Cancel after the last one leaves it alone,
    // so with one answer it stays 1 however often the dialog comes back.
    size_t asked = 0;
    QStringList messages;
    bool EditSettings(sql::ConnectionSettings& settings) override
    {
        if (asked >= answers.size())
            return false;
        settings = answers[asked++];
        return true;
    }
    void ShowMessage(const QString& text, unsigned) override { messages << text; }
};

class SchemaCheck : public sqltest::SchemaTest {
protected:
    // Only the host text is a parameter, as it may be malformed, a list or a dead port; the other
    // values log in to the test database unless a test overwrites them.
    sql::ConnectionSettings Settings(const QString& host) const
    {
        sql::ConnectionSettings s;
        s.host = host;
        s.userName = m_settings.user;
        s.password = m_settings.password;
        s.databaseName = m_database;
        return s;
    }
    QString HostPort() const { return m_settings.host + QLatin1Char(':') + QString::number(m_settings.port); }
};

// The step is compared one way only: one less than the program's makes the database older, one
// more still fits. A database that is too new is refused through SchemaCompatibility.
TEST_F(SchemaCheck, AcceptsOurSchemaAndRefusesOthersWithTheirMessage)
{
    struct Case {
        const char* name;
        const char* change;
        sql::SchemaFit answer;
    } cases[] = {
        {"our schema", "", sql::SchemaFit::Fits},
        {"older database", "UPDATE Settings SET IntegerValue=2461043 WHERE KeyName='SchemaVersion'", sql::SchemaFit::DatabaseOlder},
        {"no version row", "DELETE FROM Settings WHERE KeyName='SchemaVersion'", sql::SchemaFit::DatabaseOlder},
        {"a step behind the program's", "UPDATE Settings SET IntegerValue=IntegerValue-1 WHERE KeyName='SchemaStep'",
         sql::SchemaFit::DatabaseOlder},
        {"no step row", "DELETE FROM Settings WHERE KeyName='SchemaStep'", sql::SchemaFit::DatabaseOlder},
        {"a step the program does not carry", "UPDATE Settings SET IntegerValue=IntegerValue+1 WHERE KeyName='SchemaStep'",
         sql::SchemaFit::Fits},
        {"newer database", "UPDATE Settings SET IntegerValue=2461045 WHERE KeyName='SchemaCompatibility'", sql::SchemaFit::ProgramOlder},
        {"no settings table", "DROP TABLE Settings", sql::SchemaFit::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases damage the table, so it is dropped and rebuilt first; otherwise the version row
        // deleted by one case would decide the next. IF EXISTS lets a case follow one that dropped
        // the table.
        m_db->Query("DROP TABLE IF EXISTS Settings");
        sql::UpgradeSchema(*m_db, QStringLiteral(ORVANTA_SCHEMA_DIR));
        // An empty change points at its terminating null, so the first case sends no query and
        // checks the schema as built.
        if (*c.change)
            m_db->Query(c.change);
        EXPECT_EQ(sql::CheckSchemaVersion(*m_db), c.answer);
    }
    EXPECT_EQ(sql::SchemaMessage(sql::SchemaFit::Unreadable), QStringLiteral("Can't get information from the database."));
    EXPECT_TRUE(sql::SchemaMessage(sql::SchemaFit::DatabaseOlder)
                    .startsWith(QStringLiteral("This application is newer than the database")));
    EXPECT_TRUE(sql::SchemaMessage(sql::SchemaFit::ProgramOlder)
                    .startsWith(QStringLiteral("This application is older than the database")));
}

TEST_F(SchemaCheck, ConnectDatabaseAsksAgainAfterABadHostAndConnectsOnce)
{
    RecordedMessages engine;
    sql::DatabaseLibraryInit();
    ScriptedUi ui;
    // Port 0 is not accepted in a host:port text, so the first answer is refused for its text
    // alone; the second connects, which makes two answers used.
    ui.answers = {Settings(QStringLiteral("db:0")), Settings(HostPort())};
    sql::ConnectionSettings settings;
    ASSERT_TRUE(sql::ConnectDatabase(ui, settings));
    EXPECT_EQ(ui.asked, 2u);
    // A bad host text is reported through the dialog's own ShowMessage; failures of the connection
    // itself go to the recorder.
    EXPECT_EQ(ui.messages, QStringList{QStringLiteral("'db:0' is not a valid host:port name")});
    EXPECT_EQ(sql::CurrentDatabaseName(), m_database);
    // Open already: no dialog again.
    ScriptedUi second;
    // This UI has no answers, so showing the dialog would mean Cancel; the true result comes from
    // the connection already open.
    EXPECT_TRUE(sql::ConnectDatabase(second, settings));
    EXPECT_EQ(second.asked, 0u);
    EXPECT_EQ(sql::GetDatabaseServer()->Query("SELECT DATABASE()")->GetSingleValue().ToQString(), m_database);
}

TEST_F(SchemaCheck, ConnectDatabaseRefusesAMissingDatabaseAndANewerSchema)
{
    RecordedMessages engine;
    sql::DatabaseLibraryInit();
    {
        ScriptedUi ui;
        sql::ConnectionSettings missing = Settings(HostPort());
        missing.databaseName = m_database + QStringLiteral("_missing");
        ui.answers = {missing};
        sql::ConnectionSettings settings;
        // The only answer fails, the dialog comes back and the script cancels, which ends
        // ConnectDatabase with false.
        EXPECT_FALSE(sql::ConnectDatabase(ui, settings));
        EXPECT_EQ(ui.asked, 1u);
        EXPECT_EQ(engine.texts, QStringList{QStringLiteral("Database does not exist.")});
    }
    // Login and database are right in the second attempt, so the raised compatibility number alone
    // makes the program too old.
    m_db->Query("UPDATE Settings SET IntegerValue=2461046 WHERE KeyName='SchemaCompatibility'");
    ScriptedUi ui;
    ui.answers = {Settings(HostPort())};
    sql::ConnectionSettings settings;
    EXPECT_FALSE(sql::ConnectDatabase(ui, settings));
    EXPECT_EQ(ui.messages, QStringList{sql::SchemaMessage(sql::SchemaFit::ProgramOlder)});
    // Reading the schema needed an open connection, so this checks that the refusal closed it
    // again instead of leaving it in the slot.
    EXPECT_FALSE(static_cast<sql::MySql&>(*sql::GetDatabaseServer()).IsConnected());
}

// What a worker thread saw of its own connection.
struct WorkerSeen {
    bool connected = false;
    bool sameSlotAgain = false;
    qint64 connectionId = 0;
    QString database;
    // Weak, so that watching the server does not keep it alive: expired() turns true once the
    // thread's slot has let it go.
    std::weak_ptr<sql::Server> server;
};

WorkerSeen RunWorker()
{
    WorkerSeen seen;
    // The lambda writes to seen by reference, which holds because join comes before the return. By
    // then the thread's own storage has been destroyed too, so callers can test whether the server
    // expired.
    std::thread worker([&seen] {
        std::shared_ptr<sql::Server>& slot = sql::GetDatabaseServer();
        if (!slot)
            return;
        seen.server = slot;
        // Address and pointer must both match: a second call that put a new server into the same
        // slot would pass the address test alone.
        seen.sameSlotAgain = &sql::GetDatabaseServer() == &slot && sql::GetDatabaseServer() == slot;
        seen.connected = slot->IsConnected();
        if (seen.connected) {
            seen.connectionId = slot->Query("SELECT CONNECTION_ID()")->GetSingleValue().ToInt64();
            seen.database = slot->Query("SELECT DATABASE()")->GetSingleValue().ToQString();
        }
    });
    worker.join();
    return seen;
}

TEST_F(SchemaCheck, AWorkerThreadOpensItsOwnConnectionFromTheSettingsOfTheGuiThread)
{
    RecordedMessages engine;
    sql::DatabaseLibraryInit();
    ScriptedUi ui;
    ui.answers = {Settings(HostPort())};
    sql::ConnectionSettings settings;
    ASSERT_TRUE(sql::ConnectDatabase(ui, settings));
    const std::shared_ptr<sql::Server> gui = sql::GetDatabaseServer();
    const qint64 guiId = gui->Query("SELECT CONNECTION_ID()")->GetSingleValue().ToInt64();

    const WorkerSeen first = RunWorker();
    const WorkerSeen second = RunWorker();
    for (const WorkerSeen* seen : {&first, &second}) {
        EXPECT_TRUE(seen->connected);
        EXPECT_TRUE(seen->sameSlotAgain);
        EXPECT_EQ(seen->database, m_database);
        // Zero is what a worker that ran no query leaves, and it would pass the comparison with
        // guiId below.
        EXPECT_NE(seen->connectionId, 0);
        EXPECT_NE(seen->connectionId, guiId);
        // The slot and its connection ended with the thread.
        EXPECT_TRUE(seen->server.expired());
    }
    EXPECT_NE(first.connectionId, second.connectionId);
    // The worker's connection was its own: the GUI thread's is the one it was, still open.
    EXPECT_EQ(sql::GetDatabaseServer(), gui);
    // The id is compared as well as the pointer, because a reconnect inside the same object would
    // bring a new id.
    EXPECT_EQ(gui->Query("SELECT CONNECTION_ID()")->GetSingleValue().ToInt64(), guiId);
    EXPECT_TRUE(engine.texts.isEmpty()) << engine.texts.join(QLatin1Char('\n')).toStdString();

    // Without settings to open one from, a worker gets an unconnected server.
    sql::CloseDatabase();
    const WorkerSeen unconnected = RunWorker();
    // True also says the slot held a server, since a null slot returns before the flag is set: the
    // worker gets an object, only not a connected one.
    EXPECT_TRUE(unconnected.sameSlotAgain);
    EXPECT_FALSE(unconnected.connected);
    EXPECT_TRUE(engine.texts.isEmpty());
}

// A port of 127.0.0.1 nothing listens on: bound to find it free, then closed.
unsigned DeadPort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    // The port stays 0 from the braces, which asks the system to pick a free one; getsockname then
    // tells which it was.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Stays 0 when a call fails; the tests assert that it is not 0 before they put it in a host
    // text.
    unsigned port = 0;
    if (s >= 0 && ::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0)
        ::close(s);
    return port;
}

// The settings' host text a list of servers: the shared connection takes the whole list, the first
// that answers serves (here the second, after a server that is down), and a worker thread's own
// connection opens from the same list.
TEST_F(SchemaCheck, ConnectDatabaseGivesTheServerListToTheSessionWhichReachesTheFirstThatAnswers)
{
    RecordedMessages engine;
    sql::DatabaseLibraryInit();
    const unsigned dead = DeadPort();
    ASSERT_NE(dead, 0u);
    const QString list = QStringLiteral("127.0.0.1:%1, ").arg(dead) + HostPort();
    ScriptedUi ui;
    ui.answers = {Settings(list)};
    sql::ConnectionSettings settings;
    ASSERT_TRUE(sql::ConnectDatabase(ui, settings)) << engine.texts.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ui.asked, 1u);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(settings.host, list) << "the list is kept as it was given";
    // The plain pointer is borrowed from the slot, which keeps the server alive; a null from the
    // cast ends the test at the assertion before any use.
    auto* shared = dynamic_cast<sql::MySql*>(sql::GetDatabaseServer().get());
    ASSERT_TRUE(shared);
    EXPECT_TRUE(shared->HasOtherServers());
    EXPECT_EQ(shared->CurrentServer(), HostPort());
    EXPECT_EQ(shared->Query("SELECT DATABASE()")->GetSingleValue().ToQString(), m_database);

    // Written by the worker and read only after join. A worker with no connection returns early
    // and leaves them false and empty, which fails the checks below.
    bool workerOnList = false;
    QString workerServer;
    QString workerDatabase;
    std::thread worker([&] {
        auto* own = dynamic_cast<sql::MySql*>(sql::GetDatabaseServer().get());
        if (!own || !own->IsConnected())
            return;
        workerOnList = own->HasOtherServers();
        workerServer = own->CurrentServer();
        workerDatabase = own->Query("SELECT DATABASE()")->GetSingleValue().ToQString();
    });
    worker.join();
    EXPECT_TRUE(workerOnList);
    EXPECT_EQ(workerServer, HostPort());
    EXPECT_EQ(workerDatabase, m_database);
}

// A port nothing listens on refuses at once: the user reads the failure in the words the
// connection's failure takes, with the client library's own text, and is asked again.
TEST_F(SchemaCheck, ARefusedConnectionIsShownWithTheLibrarysTextAndTheDialogAsksAgain)
{
    RecordedMessages engine;
    sql::DatabaseLibraryInit();
    const unsigned dead = DeadPort();
    ASSERT_NE(dead, 0u);
    ScriptedUi ui;
    ui.answers = {Settings(QStringLiteral("127.0.0.1:%1").arg(dead))};
    sql::ConnectionSettings settings;
    EXPECT_FALSE(sql::ConnectDatabase(ui, settings));
    EXPECT_EQ(ui.asked, 1u) << "asked again after the failure, then cancelled";
    // Asserted, since first() below needs an element; a count of one also shows that the failure
    // is not reported twice.
    ASSERT_EQ(engine.texts.size(), 1) << engine.texts.join(QLatin1Char('\n')).toStdString();
    const QString shown = engine.texts.first();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Failed to connect to database: Error: "))) << shown.toStdString();
    EXPECT_NE(shown.indexOf(QLatin1Char('\n')), -1) << "the library's text ends its line" << shown.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("127.0.0.1"))) << shown.toStdString();
    EXPECT_FALSE(sql::GetDatabaseServer()->IsConnected());
}

// A connection that cannot be made says which server and port it tried: the library's own text
// names the host only, with the errno of its waiting connect ("(115)") where nothing listens.
TEST_F(SchemaCheck, AFailedConnectNamesTheServerAndPortItTried)
{
    sql::DatabaseLibraryInit();
    const unsigned dead = DeadPort();
    ASSERT_NE(dead, 0u);
    struct Case {
        const char* name;
        QString host;
        QString password;
        const char* why; // the last line, in the program's words; empty: the library's text says it
    };
    const Case cases[] = {
        {"nothing listens on the port", QStringLiteral("127.0.0.1:%1").arg(dead), m_settings.password,
         "Nothing accepts connections there: no database server runs on that port, or the port is wrong."},
        {"the password is wrong", HostPort(), m_settings.password + QStringLiteral("-wrong"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so the count of texts below covers this case alone.
        RecordedMessages engine;
        ScriptedUi ui;
        sql::ConnectionSettings tried = Settings(c.host);
        tried.password = c.password;
        ui.answers = {tried};
        sql::ConnectionSettings settings;
        EXPECT_FALSE(sql::ConnectDatabase(ui, settings));
        ASSERT_EQ(engine.texts.size(), 1) << engine.texts.join(QLatin1Char('\n')).toStdString();
        const QString text = engine.texts.first();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to connect to database: Error: "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Server tried: %1.").arg(c.host))) << text.toStdString();
        // For the dead port the program's explanation has to be the last line. With the wrong
        // password the server did answer, so nothing may follow the server tried except blanks or
        // a line break, which trimmed() takes off.
        if (*c.why) {
            EXPECT_TRUE(text.endsWith(QStringLiteral("\n") + QString::fromUtf8(c.why))) << text.toStdString();
        } else {
            EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Server tried: %1.").arg(c.host))) << text.toStdString();
        }
    }
}

} // namespace
