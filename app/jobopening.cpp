// Opening a job in place of the open one, and the job's caption text.
#include "app/jobopening.h"

#include "app/databasejobs.h"
#include "document/createdocument.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"

bool IsDatabaseJobPath(const QString& path) { return path.startsWith(QLatin1String("SQL:")); }

bool ReplaceOpenJob(const DocumentPtr& document, const QString& path)
{
    if (!document)
        return false;
    if (IsDatabaseJobPath(path)) {
        if (!DatabaseJobsAvailable()) {
            AfxMessageBox(CannotOpenDatabaseJobText(path, WhyNoDatabaseJobs()), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
        if (document->IsOpen() && !document->CloseDocument())
            return false;
        if (document->OpenDocument(path, OpenToWork))
            return true;
        AfxMessageBox(DatabaseJobNotFoundText(path), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (document->IsOpen()) {
        CTheDocumentQWF::CheckJobFileOpens(path);
        if (!document->CloseDocument())
            return false;
    }
    return document->OpenDocument(path, OpenToWork);
}

QString JobCaptionText(const DocumentPtr& document)
{
    if (!document || !document->HasBackEnd())
        return QString();
    // A closed job file names what the next save would: "<untitled>".
    if (!document->IsOpen())
        return document->GetBackEndType() == BackEndJobFile ? document->GetFileName() : QString();
    QString text = document->GetFileName();
    if (document->IsReadOnly())
        text += QStringLiteral(" [read-only]");
    if (document->IsModified())
        text += QStringLiteral(" *");
    return text;
}
