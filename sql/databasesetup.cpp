// The set-up of a job database from the program's schema steps.
#include "sql/databasesetup.h"

#include "core/myexception.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "sql/mysql.h"
#include "sql/schemascript.h"

#include <QRegularExpression>

// The resource's initialiser is global; it must be called outside any namespace.
static void InitSchemaResource()
{
    Q_INIT_RESOURCE(schema);
}

namespace sql {

namespace {

class SetUpUi : public ConnectUi {
public:
    explicit SetUpUi(QWidget* parent) : m_parent(parent) {}
    bool EditSettings(ConnectionSettings& settings) override
    {
        return GetUserInterface().EditConnectionSettings(settings, m_parent);
    }
    void ShowMessage(const QString& text, unsigned flags) override { AfxMessageBox(text, flags); }

private:
    QWidget* m_parent;
};

} // namespace

QString ProgramSchemaFolder()
{
    InitSchemaResource();
    return QStringLiteral(":/orvanta/schema");
}

int ProgramSchemaStep()
{
    static const int step = LastSchemaStep(ProgramSchemaFolder());
    return step;
}

bool IsValidJobDatabaseName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_$]{1,60}$"));
    return pattern.match(name).hasMatch();
}

int SetUpDatabase(ConnectUi& ui, ConnectionSettings& settings, const QString& folder)
{
    for (;;) {
        if (!ui.EditSettings(settings))
            return -1;
        if (!IsValidJobDatabaseName(settings.databaseName)) {
            ui.ShowMessage(QStringLiteral("The database name \"%1\" cannot be used: give 1 to 60 letters, digits, "
                                          "\"_\" or \"$\".")
                               .arg(settings.databaseName),
                           MB_ICONWARNING);
            continue;
        }
        HostPort hostPort;
        std::vector<HostPort> hosts;
        try {
            hosts = SplitHostList(settings.host);
            hostPort = hosts.front();
        } catch (const invalid_host_exception& e) {
            ui.ShowMessage(QString::fromLocal8Bit(e.what()), MB_ICONWARNING);
            continue;
        }
        // A failed connection is told and the settings are asked for again.
        MySql mysql;
        mysql.SetServers(ServerList(hosts));
        mysql.SetConnectErrorsShown(false);
        if (!mysql.Connect(hostPort.host, hostPort.port, settings.userName, settings.password, QString())) {
            ui.ShowMessage(mysql.LastConnectError(), MB_OK | MB_ICONWARNING);
            continue;
        }
        try {
            // A database made here is told as made, not as brought up to date.
            std::unique_ptr<PreparedStmt> known =
                mysql.Prepare("SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME=?", 1);
            known->BindValue(0, Value(settings.databaseName));
            const bool existed = known->Execute()->GetSingleValue().ToInt() != 0;
            known.reset();
            mysql.Query("CREATE DATABASE IF NOT EXISTS " + mysql.QuoteIdentifier(settings.databaseName)
                        + " CHARACTER SET utf8mb4");
            // Opened again on the database, so that a reconnect comes back to it.
            mysql.Close();
            if (!mysql.Connect(hostPort.host, hostPort.port, settings.userName, settings.password, settings.databaseName)) {
                ui.ShowMessage(mysql.LastConnectError(), MB_OK | MB_ICONWARNING);
                continue;
            }
            const int run = UpgradeSchema(mysql, folder);
            ui.ShowMessage(!existed  ? QStringLiteral("The database %1 was created.").arg(settings.databaseName)
                           : run == 0 ? QStringLiteral("The database %1 is up to date.").arg(settings.databaseName)
                           : run == 1 ? QStringLiteral("The database %1 was brought up to date (1 step).").arg(settings.databaseName)
                                      : QStringLiteral("The database %1 was brought up to date (%2 steps).")
                                            .arg(settings.databaseName)
                                            .arg(run),
                           MB_OK | MB_ICONINFORMATION);
            return run;
        } catch (const CMyException& e) {
            ui.ShowMessage(e.Message(), MB_OK | MB_ICONWARNING);
            return -1;
        } catch (const std::exception& e) {
            ui.ShowMessage(QString::fromLocal8Bit(e.what()), MB_OK | MB_ICONWARNING);
            return -1;
        }
    }
}

int SetUpDatabase(QWidget* parent, ConnectionSettings* used)
{
    ConnectionSettings settings = ConnectionSettings::Load();
    SetUpUi ui(parent);
    // Settings that set up nothing are not kept.
    const int run = SetUpDatabase(ui, settings, ProgramSchemaFolder());
    if (run >= 0) {
        settings.Save();
        if (used)
            *used = settings;
    }
    return run;
}

} // namespace sql
