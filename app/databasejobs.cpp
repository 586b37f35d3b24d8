// The notices and messages of database jobs that cannot be used.
#include "app/databasejobs.h"

#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "sql/server.h"

namespace {

bool g_noticeShown = false;

QString Reason(DatabaseJobsBlock)
{
    return QStringLiteral("There is no connection to the job database.");
}

} // namespace

bool DatabaseJobsAvailable()
{
    const std::shared_ptr<sql::Server> server = sql::GetDatabaseServer();
    return server && server->IsConnected();
}

DatabaseJobsBlock WhyNoDatabaseJobs()
{
    return DatabaseJobsBlock::NoConnection;
}

void NoticeJobFilesInstead(DatabaseJobsBlock why)
{
    if (g_noticeShown)
        return;
    g_noticeShown = true;
    AfxMessageBox(Reason(why) + QStringLiteral(" Jobs are kept in job files instead."), MB_OK | MB_ICONINFORMATION);
}

void ResetJobFilesNotice() { g_noticeShown = false; }

QString NoDatabaseJobsText(DatabaseJobsBlock why)
{
    return Reason(why) + QStringLiteral(" This workstation is set up for database jobs only, so no job can be "
                                        "created or opened.");
}

QString CannotOpenDatabaseJobText(const QString& path, DatabaseJobsBlock why)
{
    return QStringLiteral("Cannot open the database job %1. ").arg(path) + Reason(why);
}

QString NoConnectionText(DatabaseJobsBlock why)
{
    return Reason(why);
}

QString DatabaseJobNotFoundText(const QString& path)
{
    return QStringLiteral("Cannot open the database job %1. No job in the job database has its key.").arg(path);
}

QString DatabaseOnlyEndsText()
{
    return QStringLiteral("This workstation is set up for database jobs only, and no connection to the job "
                          "database could be made. The program ends.");
}
