// The notices and messages of database jobs that cannot be used.
#include "app/databasejobs.h"

#include "document/createdocument.h"
#include "document/detailsdefaults.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "sql/server.h"

namespace {

// Tells whether database jobs can be used and builds the sentences shown when they cannot. A
// reason from WhyNoDatabaseJobs goes into the text functions, which join Reason's sentence to the
// advice for their case and return the string without showing it. NoticeJobFilesInstead shows its
// own message box and uses this flag to do so once until ResetJobFilesNotice clears it.
// GiveDefaultSubjectFields stands apart: it works on an open document, not on texts.
bool g_noticeShown = false;

// The sentence shared by the texts that take a DatabaseJobsBlock. It ends without a space, so text
// appended to it has to begin with one. The parameter has no name because the enum has a single
// value; a second value needs a choice here and in WhyNoDatabaseJobs.
QString Reason(DatabaseJobsBlock)
{
    return QStringLiteral("There is no connection to the job database.");
}

} // namespace

bool DatabaseJobsAvailable()
{
    // The local shared_ptr keeps the server alive while it is asked. No server at all gives the
    // same answer as a server that is not connected.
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
    // Set before the box opens: a modal box goes on dispatching events, and a second call arriving
    // meanwhile must find the flag set.
    g_noticeShown = true;
    AfxMessageBox(JobFilesInsteadText(why), MB_OK | MB_ICONINFORMATION);
}

void ResetJobFilesNotice() { g_noticeShown = false; }

QString JobFilesInsteadText(DatabaseJobsBlock why)
{
    // A new lab's server has no job database yet: the notice names the command that makes one.
    return Reason(why) + QStringLiteral(" Jobs are kept in job files instead. To make the job database, or to "
                                        "connect to another one, use File > Options > Job/file types > \"Create "
                                        "or upgrade the job database...\": File > New then makes database jobs at once.");
}

namespace {

// The command that makes database jobs with these job types; empty with job files only.
QString NewDatabaseJobCommand(int jobTypes)
{
    // Job types 0 and 2 share File > New, so a change between them counts as no change in
    // DatabaseJobsNowText. An empty result is that function's sign for no database jobs.
    switch (jobTypes) {
    case 0:
    case 2:
        return QStringLiteral("File > New");
    case 1:
        return QStringLiteral("File > SQL job > New SQL job");
    default:
        return QString();
    }
}

} // namespace

QString DatabaseJobsNowText(int inForce, int chosen)
{
    // Examples: 0 to 2 gives the same command twice, hence "from now on"; 3 to 1 has no command
    // now, so New SQL job is announced for the next start; 1 to 3 loses its command at that start;
    // 1 to 0 names both commands.
    const QString now = NewDatabaseJobCommand(inForce);
    const QString next = NewDatabaseJobCommand(chosen);
    const QString connected = QStringLiteral("The program is connected to it: ");
    // Job types chosen but not yet in force change the menu at the next start only.
    if (now == next)
        return now.isEmpty() ? QString() : connected + now + QStringLiteral(" makes database jobs from now on.");
    if (now.isEmpty())
        return connected + QStringLiteral("once the program starts again, %1 makes database jobs.").arg(next);
    if (next.isEmpty())
        return connected + QStringLiteral("%1 makes database jobs until the program starts again; then the job types "
                                          "chosen keep job files only.")
                               .arg(now);
    return connected + QStringLiteral("%1 makes database jobs until the program starts again, and %2 after that.")
                           .arg(now, next);
}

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
    return Reason(why) + QStringLiteral(" No database job can be made or opened until it is connected: check the "
                                        "connection settings, or create the job database under File > Options "
                                        "(Job/file types).");
}

QString ConnectFirstText()
{
    return QStringLiteral("Not connected to the job database yet: the command connects first.");
}

QString DatabaseJobNotFoundText(const QString& path)
{
    return QStringLiteral("Cannot open the database job %1. No job in the job database has its key.").arg(path);
}

QString DatabaseOnlySetUpText()
{
    return QStringLiteral("This workstation is set up for database jobs only, and no connection to the job database "
                          "could be made. Create the job database now, or connect to another one, as File > Options > "
                          "Job/file types > \"Create or upgrade the job database...\" does? No ends the program.");
}

QString DatabaseOnlyEndsText()
{
    return QStringLiteral("This workstation is set up for database jobs only, and no connection to the job "
                          "database could be made. The program ends.");
}

void GiveDefaultSubjectFields(CTheDocument& document)
{
    // A job file, a closed document or a read-only one is left as it is.
    if (document.GetBackEndType() != BackEndDatabase || !document.IsOpen() || document.IsReadOnly())
        return;
    if (document.GetItemDetailFields().GetCount() > 0)
        return;
    // The defaults are asked for with BackEndJobFile although the document is a database job. An
    // empty list is not written to the document.
    const CDetailsFields defaults = GetDefaultDetailsSetup(BackEndJobFile).itemFields;
    if (defaults.GetCount() > 0)
        document.SetItemDetailFields(defaults);
}
