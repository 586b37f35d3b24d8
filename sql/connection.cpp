// The shared connection and connecting to the job database.
#include "sql/connection.h"

#include "sql/databasesetup.h"
#include "sql/mysql.h"
#include "sql/statements.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <QThread>
#include <QTimer>

#include <mutex>

namespace sql {

namespace {

const StringTableRegistration kConnectionStrings{{102, "2461044"}};

const StatementRegistration kConnectionStatements{
    {"schema", "ReadVersion",
     "SELECT 1,IntegerValue FROM Settings WHERE KeyName='SchemaVersion'"
     "UNION SELECT 2,IntegerValue FROM Settings WHERE KeyName='SchemaCompatibility'"
     "UNION SELECT 3,IntegerValue FROM Settings WHERE KeyName='SchemaStep'"},
};

std::shared_ptr<Server> g_shared;
// Connections are not shared between threads: each other thread's slot is filled on its first
// use, and the slot's connection ends with its thread.
thread_local std::shared_ptr<Server> t_otherThread;
QString g_currentDatabaseName;

// What the last successful ConnectDatabase connected with, for the other threads' connections.
struct OpenedWith {
    std::mutex mutex;
    bool known = false;
    QString host;
    unsigned port = 0;
    std::vector<std::pair<QString, unsigned>> servers;
    QString userName;
    QString password;
    QString databaseName;
};

OpenedWith& LastOpened()
{
    static OpenedWith opened;
    return opened;
}

void Forget(OpenedWith& opened)
{
    std::lock_guard<std::mutex> lock(opened.mutex);
    opened.known = false;
    opened.host.clear();
    opened.servers.clear();
    opened.userName.clear();
    opened.password.fill(QLatin1Char('\0'));
    opened.password.clear();
    opened.databaseName.clear();
}

// A connection of its own for a thread other than the GUI thread: from the settings the GUI
// thread's connection was opened with, unconnected when there are none or they fail now.
std::shared_ptr<Server> OpenThreadConnection()
{
    auto mysql = std::make_shared<MySql>();
    OpenedWith& opened = LastOpened();
    QString host, userName, password, databaseName;
    unsigned port = 0;
    {
        std::lock_guard<std::mutex> lock(opened.mutex);
        if (!opened.known)
            return mysql;
        mysql->SetServers(opened.servers);
        host = opened.host;
        port = opened.port;
        userName = opened.userName;
        password = opened.password;
        databaseName = opened.databaseName;
    }
    mysql->Connect(host, port, userName, password, databaseName);
    password.fill(QLatin1Char('\0'));
    return mysql;
}

bool OnGuiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

std::function<bool()> g_noticesHeld;

// How often a held notice looks again whether it may be shown.
constexpr int kNoticeRetryMs = 50;

// Notices not shown yet, oldest first: one met while another waits or shows joins it, so that the
// user reads every move in the order it happened, in one box.
QStringList g_pendingNotices;
bool g_noticeShowing = false;

void ShowNoticesWhenFree()
{
    if (g_pendingNotices.isEmpty())
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (app && (g_noticeShowing || (g_noticesHeld && g_noticesHeld()))) {
        QTimer::singleShot(kNoticeRetryMs, app, [] { ShowNoticesWhenFree(); });
        return;
    }
    const QString text = g_pendingNotices.join(QLatin1Char('\n'));
    g_pendingNotices.clear();
    g_noticeShowing = true;
    AfxMessageBox(text, MB_OK);
    g_noticeShowing = false;
}

class MessageBoxMessages : public UserMessages {
public:
    void ShowError(const QString& text) override { AfxMessageBox(text, MB_OK); }
    // Met inside a statement, often one of a menu's or a command's: a box there would close the
    // menu or hold the command in its own event loop.
    void ShowNotice(const QString& text) override
    {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            AfxMessageBox(text, MB_OK);
            return;
        }
        const bool waiting = !g_pendingNotices.isEmpty();
        g_pendingNotices << text;
        if (!waiting)
            QMetaObject::invokeMethod(app, [] { ShowNoticesWhenFree(); }, Qt::QueuedConnection);
    }
};

MessageBoxMessages g_messageBoxes;

class DialogConnectUi : public ConnectUi {
public:
    explicit DialogConnectUi(QWidget* parent) : m_parent(parent) {}
    bool EditSettings(ConnectionSettings& settings) override
    {
        if (!GetUserInterface().EditConnectionSettings(settings, m_parent))
            return false;
        settings.Save();
        return true;
    }
    void ShowMessage(const QString& text, unsigned flags) override { AfxMessageBox(text, flags); }

private:
    QWidget* m_parent;
};

} // namespace

ConnectUi::~ConnectUi() = default;

std::shared_ptr<Server>& GetDatabaseServer()
{
    if (!OnGuiThread()) {
        if (!t_otherThread)
            t_otherThread = OpenThreadConnection();
        return t_otherThread;
    }
    if (!g_shared)
        g_shared = std::make_shared<MySql>();
    return g_shared;
}

bool ConnectDatabase(ConnectUi& ui, ConnectionSettings& settings)
{
    std::shared_ptr<Server> server = GetDatabaseServer();
    auto* mysql = dynamic_cast<MySql*>(server.get());
    if (!mysql)
        return false;
    if (mysql->IsConnected())
        return true;
    for (;;) {
        if (!ui.EditSettings(settings))
            return false;
        HostPort hostPort;
        std::vector<HostPort> hosts;
        try {
            hosts = SplitHostList(settings.host);
            hostPort = hosts.front();
        } catch (const invalid_host_exception& e) {
            ui.ShowMessage(QString::fromLocal8Bit(e.what()), MB_ICONWARNING);
            continue;
        }
        // A server list: the first that answers and is synced serves, the others stand by.
        mysql->SetServers(ServerList(hosts));
        if (!mysql->Connect(hostPort.host, hostPort.port, settings.userName, settings.password, settings.databaseName))
            continue;
        const SchemaFit answer = CheckSchemaVersion(*mysql);
        if (answer != SchemaFit::Fits) {
            mysql->Close();
            ui.ShowMessage(SchemaMessage(answer), MB_OK);
            return false;
        }
        g_currentDatabaseName = settings.databaseName;
        OpenedWith& opened = LastOpened();
        std::lock_guard<std::mutex> lock(opened.mutex);
        opened.known = true;
        opened.host = hostPort.host;
        opened.port = hostPort.port;
        opened.servers = ServerList(hosts);
        opened.userName = settings.userName;
        opened.password = settings.password;
        opened.databaseName = settings.databaseName;
        return true;
    }
}

bool ConnectDatabase(QWidget* parent)
{
    static ConnectionSettings settings = ConnectionSettings::Load();
    DialogConnectUi ui(parent);
    return ConnectDatabase(ui, settings);
}

SchemaFit CheckSchemaVersion(Server& server)
{
    const unsigned program = LoadString(102).toUInt();
    try {
        auto result = server.Query(StatementText("schema", "ReadVersion"));
        unsigned version = 0, compatibility = 0;
        int step = 0;
        while (result->Next()) {
            Value which, value;
            result->GetValue(0, &which);
            result->GetValue(1, &value);
            if (which.ToInt() == 1)
                version = unsigned(value.ToInt());
            else if (which.ToInt() == 2)
                compatibility = unsigned(value.ToInt());
            else if (which.ToInt() == 3)
                step = value.ToInt();
        }
        if (program > version)
            return SchemaFit::DatabaseOlder;
        if (program < compatibility)
            return SchemaFit::ProgramOlder;
        // This version without every step this program carries lacks some of its tables; a newer
        // version holds them whatever steps it records.
        if (version == program && step < ProgramSchemaStep())
            return SchemaFit::DatabaseOlder;
        return SchemaFit::Fits;
    } catch (...) {
        return SchemaFit::Unreadable;
    }
}

QString SchemaMessage(SchemaFit answer)
{
    switch (answer) {
    case SchemaFit::Unreadable:
        return QStringLiteral("Can't get information from the database.");
    case SchemaFit::DatabaseOlder:
        return QStringLiteral("This application is newer than the database and is not compatible. You need to run a "
                              "more recent version of Quorbis Administrator to update the database.");
    case SchemaFit::ProgramOlder:
        return QStringLiteral("This application is older than the database and is not compatible. You need to run a "
                              "more recent version.");
    default:
        return QString();
    }
}

QString CurrentDatabaseName() { return g_currentDatabaseName; }

bool DatabaseLibraryInit()
{
    UserMessages* previous = SetUserMessages(nullptr);
    SetUserMessages(previous ? previous : &g_messageBoxes);
    return MySqlLibraryInit();
}

void HoldNoticesWhile(std::function<bool()> busy) { g_noticesHeld = std::move(busy); }

void CloseDatabase()
{
    Forget(LastOpened());
    if (auto* mysql = dynamic_cast<MySql*>(g_shared.get()))
        mysql->Close();
}

void DatabaseLibraryEnd()
{
    CloseDatabase();
    MySqlLibraryEnd();
}

} // namespace sql
