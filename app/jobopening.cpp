// Opening a job in place of the open one, and the job's caption text.
#include "app/jobopening.h"

#include "app/databasejobs.h"
#include "app/notesdlg.h"
#include "document/createdocument.h"
#include "document/qwf/documentqwf.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QFileInfo>

namespace {

// Shown in full up to this many lines; a file with more damage says how many are left out.
constexpr int kDamagedLinesShown = 20;

// A job file whose pictures are damaged still opens (one bad picture must not cost a lab the
// job); the user learns which parts are gone and what the next save does with them.
void ReportDamagedParts(const DocumentPtr& document)
{
    const auto* job = dynamic_cast<const CTheDocumentQWF*>(document->Impl());
    if (!job || job->DamagedElements().isEmpty())
        return;
    QStringList lines;
    for (const CObjectID& image : job->DamagedImages()) {
        // Images without details to name them go by their file, as the images view shows them.
        QString name = document->GetImageDisplayName(image);
        if (name.isEmpty())
            name = QFileInfo(document->GetImageFile(image)).fileName();
        lines << QStringLiteral("Image %1").arg(name.isEmpty() ? image.Text() : name);
    }
    for (const QString& element : job->DamagedElements()) {
        if (!element.startsWith(QLatin1String("@Images-")))
            lines << element;
    }
    AfxMessageBox(DamagedJobPartsText(QFileInfo(document->GetPathName()).fileName(), lines, document->IsReadOnly()),
                  MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

QString DamagedJobPartsText(const QString& fileName, const QStringList& parts, bool readOnly)
{
    QStringList shown = parts.mid(0, kDamagedLinesShown);
    if (parts.size() > kDamagedLinesShown)
        shown << QStringLiteral("... and %1 more").arg(parts.size() - kDamagedLinesShown);
    QString text = QStringLiteral("Some parts of %1 are damaged and cannot be read:\n\n%2\n\n").arg(fileName, shown.join(QLatin1Char('\n')));
    text += readOnly ? QStringLiteral("The job is open read-only, so the file is left as it is.")
                     : QStringLiteral("The rest of the job is open. The damaged parts are left out when the job is next "
                                      "saved; load the pictures of these images again.");
    return text;
}

void ShowNotesOfConvertedJob(const DocumentPtr& document, QWidget* parent)
{
    if (!document || !document->HasBackEnd() || !document->WasConverted())
        return;
    QString notes = document->GetJobNotes();
    if (notes.isEmpty())
        return;
    CNotesDlg dialog(notes, NotesAccess::ReadOnly, parent);
    dialog.exec();
}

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
    if (!document->OpenDocument(path, OpenToWork))
        return false;
    ReportDamagedParts(document);
    return true;
}

QString JobCaptionText(const DocumentPtr& document)
{
    if (!document || !document->HasBackEnd())
        return QString();
    // A closed job file names what the next save would: "<untitled>".
    if (!document->IsOpen())
        return document->GetBackEndType() == BackEndJobFile ? LoadString(1391) : QString();
    QString text = document->GetFileName();
    if (document->IsReadOnly())
        text += QStringLiteral(" [read-only]");
    if (document->IsModified())
        text += QStringLiteral(" *");
    return text;
}
