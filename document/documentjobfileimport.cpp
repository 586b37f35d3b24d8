// A job file brought into the database: merged into the database job it came from (found by the
// job's key, else by its subjects', families' or folders' keys) or into the open job, or made a
// new job; and a new job of the preferred kind made from a job file.
#include "document/thedocument.h"

#include "core/errorreport.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/progress.h"
#include "document/createdocument.h"
#include "document/mergecontext.h"
#include "document/jobfileoptions.h"
#include "document/sql/databasejobselect.h"
#include "document/sql/documentsql.h"
#include "model/offer.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/waitcursor.h"
#include "sql/connection.h"

namespace {

const StringTableRegistration kDocumentjobfileimportStrings{
    {561, "New job"},
    {569, "Cannot open file."},
    {904, "Importing file ... please wait."},
};

// The job file opened read-only as the source; null (after telling the user) when it did not open.
DocumentPtr OpenSource(const QString& path)
{
    DocumentPtr source = MakeDocument(BackEndJobFile);
    if (!source)
        return DocumentPtr();
    bool opened = false;
    const bool finished = RunCommand([&] { opened = source->OpenDocument(path, OpenAsSource); });
    if (finished && !opened) {
        AfxMessageBox(569, MB_OK | MB_ICONEXCLAMATION);
        return DocumentPtr();
    }
    return source->IsOpen() ? source : DocumentPtr();
}

// The database job a job file belongs to: by the job's key, else by the first subject, family
// or folder key some job of the database has; 0 when none.
qint32 FindAssociatedJob(CTheDocumentSQL& lookup, CTheDocument& source)
{
    const qint32 byKey = lookup.FindJobByKey(source.Impl()->GetJobKey()).second;
    if (byKey != 0)
        return byKey;
    for (const CObjectID& subject : source.GetSubjects()) {
        const QString key = source.GetSubjectKey(subject);
        if (key.isEmpty())
            continue;
        if (const qint32 row = lookup.FindSubjectIdByKey(key))
            if (const qint32 job = lookup.GetJobOfSubject(row))
                return job;
    }
    for (const CObjectID& family : source.GetFamilies()) {
        const QString key = source.GetFamilyKey(family);
        if (key.isEmpty())
            continue;
        if (const qint32 row = lookup.FindFamilyIdByKey(key))
            if (const qint32 job = lookup.GetJobOfFamily(row))
                return job;
    }
    for (const CObjectID& folder : source.GetFolders()) {
        const QString key = source.GetFolderKey(folder);
        if (key.isEmpty())
            continue;
        if (const qint32 row = lookup.FindFolderIdByKey(key))
            if (const qint32 job = lookup.GetJobOfFolder(row))
                return job;
    }
    return 0;
}

bool HasOffer(const CTheDocument& source)
{
    COfferRecord offer;
    source.GetOffer(offer);
    return offer.IsPresent();
}

MergeImports ImportsOfSettings(const FileMergeSettings& settings)
{
    MergeImports imports;
    imports.offer = settings.importOffer;
    imports.aspectRatios = settings.importAspectRatios;
    return imports;
}

} // namespace

bool CTheDocument::ImportJobFile(const QString& path, QWidget* mainWindow)
{
    if (IsBusy())
        return false;
    const DocumentPtr source = OpenSource(path);
    if (!source)
        return false;
    if (!sql::ConnectDatabase(mainWindow))
        return false;

    qint32 job = 0;
    bool hasOffer = false;
    {
        // A back end of its own on the shared connection, for the lookups only.
        CTheDocumentSQL lookup(nullptr);
        hasOffer = HasOffer(*source);
        job = FindAssociatedJob(lookup, *source);
    }
    auto merge = [&](int reallocateKeys) {
        const FileMergeSettings& settings = GetFileMergeSettings();
        return MergeJob(path, MergeMode::Merge, reallocateKeys, settings.matchImageKeys ? 1 : 0,
                        ImportsOfSettings(settings));
    };
    auto newJob = [&](int reallocateKeys) {
        source->CloseDocument();
        if (IsOpen())
            CloseDocument();
        if (!SetBackEnd(BackEndDatabase))
            return false;
        return NewJobFromJobFile(path, reallocateKeys, mainWindow);
    };

    JobFileImportQuestion question;
    question.hasOffer = hasOffer;
    if (job == 0) {
        question.mergeEnabled = IsOpen();
        switch (GetUserInterface().ChooseJobFileImport(question, mainWindow)) {
        case 901: return merge(0);
        case 903: return newJob(0);
        case 904: return newJob(1);
        default: return false;
        }
    }
    QString jobPath;
    {
        CTheDocumentSQL lookup(nullptr);
        jobPath = lookup.GetJobDatabasePath(quint32(job));
    }
    const bool isCurrent = IsOpen() && GetPathName() == jobPath;
    question.associated = true;
    question.mergeEnabled = IsOpen() && !isCurrent;
    switch (GetUserInterface().ChooseJobFileImport(question, mainWindow)) {
    case 900:
        // The database back end closes the job it had open itself.
        if (!isCurrent && !OpenDocument(jobPath, OpenToWork))
            return false;
        return merge(0);
    // Another open job: the file's keys are its associated job's, and a key is the database's
    // once, so its objects take new keys, as the question says.
    case 901: return merge(1);
    case 902: return newJob(1);
    default: return false;
    }
}

bool CTheDocument::NewJobFromJobFile(const QString& path, int reallocateKeys, QWidget* mainWindow)
{
    if (IsBusy())
        return false;
    const DocumentPtr source = OpenSource(path);
    if (!source)
        return false;
    const FileMergeSettings& settings = GetFileMergeSettings();
    QString jobPath = GetFileTitlePart(path);
    JobAttributes attributes;
    // The new database job takes the file's offer instead of one of its own.
    if (settings.importOffer && HasOffer(*source))
        attributes[QStringLiteral("NoOffer")] = true;
    if (GetBackEndType() == BackEndDatabase
        && !SelectDatabaseJob(mainWindow, LoadString(561), DatabaseJobKind::New, jobPath, &attributes))
        return false;
    if (IsOpen())
        CloseDocument();
    if (GetBackEndType() == 0)
        return false;

    CWaitCursor wait;
    CBusyApp busy(ProgressText(904));
    CMainWndDisabler disabled;
    // The new job starts without a draft size of its own: the transfer brings the file's.
    int& draftSize = GetJobFileOptions().DefaultDraftSize;
    const int savedDraftSize = draftSize;
    struct RestoreDraftSize {
        int& option;
        int value;
        ~RestoreDraftSize() { option = value; }
    } restore{draftSize, savedDraftSize};
    draftSize = 0;
    if (!reallocateKeys)
        attributes[QStringLiteral("FileKey")] = source->Impl()->GetJobKey();
    attributes[QStringLiteral("Active")] = false;

    bool created = false;
    bool result = false;
    try {
        created = GetBackEndType() == BackEndDatabase ? NewDocument(jobPath, 3, attributes, true)
                                                      : NewDocument(QString(), 0, JobAttributes(), true);
        draftSize = savedDraftSize;
        if (!created)
            return false;
        TransferFrom(source, reallocateKeys, settings.matchImageKeys ? 1 : 0, ImportsOfSettings(settings),
                     MergeContext::TopicsAll);
        Impl()->SetActive(true);
        result = true;
    } catch (const CMyException& e) {
        // A cancelled transfer is no error to report.
        if (e.Error() != E_ABORT)
            ReportStdException(e);
    } catch (const std::exception& e) {
        ReportStdException(e);
    } catch (...) {
        ReportUnexpectedError();
    }
    draftSize = savedDraftSize;
    if (!result && created)
        RunCommand([&] { DeleteDocument(); });
    return result;
}
