// The database back end's job lifecycle: creating, opening, reopening, refreshing, closing and
// deleting a database job, its keys, GID and path, and the job reset.
#include "document/sql/documentsql.h"
#include "document/freezeguard.h"
#include "document/sql/compositecache_p.h"
#include "document/sql/itemsheetcache_p.h"
#include "document/sql/groupcache_p.h"
#include "document/sql/graphiccache_p.h"
#include "document/sql/backgroundcache_p.h"

#include "core/base64.h"
#include "core/filenameparts.h"
#include "core/md5.h"
#include "core/pathssettings.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/documenthelpers.h"
#include "document/queueevents.h"
#include "document/jobfileevents.h"
#include "document/jobfileoptions.h"
#include "document/matchevents.h"
#include "document/sql/auxiliary.h"
#include "document/sql/databasepath.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/documentsqlcustomers_p.h"
#include "document/sql/imagestopic.h"
#include "document/sql/jobtopic.h"
#include "document/sql/matchestopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "document/scopefilter.h"
#include "document/sql/sqltopic.h"
#include "platform/com/guid.h"
#include "platform/system/fileops.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QFile>
#include <QFileInfo>

#include <exception>

const std::vector<sql::NamedStatement>& JobLifecycleStatements()
{
    static const std::vector<sql::NamedStatement> statements{
        {"job", "Now", "SELECT now()"},
        {"job", "Insert",
         "INSERT INTO Jobs (JobKey,JobGID,Name,SeasonID,WorkspaceID,AccountID,OfferID,Auxiliary,IsPrePaid,"
         "IsPrimaryImageFirst,IsActive) VALUES(?:11)",
         11},
        {"job", "RememberId", "SET @job_id:=LAST_INSERT_ID()"},
        {"job", "MonitorMismatchedRow", "INSERT INTO JobSettings (JobID,KeyName,IntegerValue) VALUES (@job_id,'MonitorMismatched',1)"},
        {"job", "SetMonitorMismatched",
         "INSERT INTO JobSettings (JobID,KeyName,IntegerValue) VALUES (?,'MonitorMismatched',?) ON DUPLICATE KEY "
         "UPDATE IntegerValue=VALUES(IntegerValue)",
         2},
        {"job", "FindByKey", "SELECT JobID,Name FROM Jobs WHERE JobKey=?", 1},
        {"job", "PathOf", "SELECT Name,JobKey FROM Jobs WHERE JobID=?", 1},
        {"job", "GetKey", "SELECT JobKey FROM Jobs WHERE JobID=?", 1},
        {"job", "RenewKey", "UPDATE Jobs SET JobKey=RandomUserKey() WHERE JobID=?", 1},
        {"job", "GetGID", "SELECT JobGID FROM Jobs WHERE JobID=?", 1},
        {"job", "YearSequence",
         "SELECT Year,Sequence FROM JobCollections jc LEFT JOIN JobCollectionMembers jcm USING (JobCollectionID) WHERE "
         "jcm.JobID=? and jc.Type=0 LIMIT 1",
         1},
        {"job", "SetActive", "UPDATE Jobs SET IsActive=? WHERE JobID=?", 2},
        {"job", "ClearImagePaths", "UPDATE Images SET Path=NULL WHERE JobID=?", 1},
        // A job's deletion, in this order: orders and pre-orders are not taken with the job row.
        {"job", "DeleteOrders", "DELETE FROM Orders WHERE JobID=?", 1},
        {"job", "DeleteSubjectPreOrders",
         "DELETE PreOrders from PreOrders INNER JOIN Subjects s USING (SubjectID) WHERE s.JobID=?", 1},
        {"job", "DeleteFamilyPreOrders",
         "DELETE PreOrders from PreOrders INNER JOIN Families f USING (FamilyID) WHERE f.JobID=?", 1},
        {"job", "DeleteFolderPreOrders",
         "DELETE PreOrders from PreOrders INNER JOIN Folders g USING (FolderID) WHERE g.JobID=?", 1},
        // The kept arrangements hang on the job by its number only.
        {"job", "DeleteArrangements", "DELETE FROM CompositePageArrangements WHERE JobID=?", 1},
        {"job", "DropOffer", "UPDATE Jobs SET OfferID=NULL WHERE JobID=?", 1},
        {"job", "Delete", "DELETE FROM Jobs WHERE JobID=?", 1},
        {"job", "ListActive", "SELECT Name,JobKey FROM Jobs WHERE IsActive=1 ORDER BY Name"},
    };
    return statements;
}

namespace {

const char kTemplateTrims[] = "INSERT INTO ImageTrims (JobID,ImageType,IsOn,X,Y) SELECT @job_id,ImageType,IsOn,X,Y FROM "
                              "ImageTrims WHERE (";
const char kTemplateGuides[] = "INSERT INTO HeadGuides (JobID,ImageType,IsOn,X,Y,Top,Bottom,Center) SELECT "
                               "@job_id,ImageType,IsOn,X,Y,Top,Bottom,Center FROM HeadGuides WHERE (";
const char kTemplateTail[] = ") AND ImageType=? ORDER BY SeasonID DESC,WorkspaceID DESC LIMIT 1";

// An id of 0 is bound as NULL.
void BindId(sql::PreparedStmt& statement, int index, quint32 id)
{
    statement.BindValue(index, sql::Value(std::uint32_t(id)), id != 0);
}

quint32 IntProperty(const JobAttributes& properties, const char* name)
{
    return properties.value(QLatin1String(name)).toUInt();
}


} // namespace

bool CTheDocumentSQL::NewDocument(const QString& path, NewFlags, const JobAttributes& properties, bool loadDesigns)
{
    if (path.isNull())
        return true;
    // The whole text after the prefix is the new job's name: a name ending in ":" and eight
    // characters stays whole.
    const QString name = IsDatabasePath(path) ? path.mid(DatabasePathPrefix.size()) : path;
    if (IsOpen())
        CloseDocument();

    const JobFileOptions& options = GetJobFileOptions();
    DatabaseJobRow row;
    row.key = properties.contains(QStringLiteral("FileKey")) ? properties.value(QStringLiteral("FileKey")).toString()
                                                              : MakeRandomKey();
    QByteArray gid = properties.value(QStringLiteral("GlobalID")).toString().toLatin1();
    if (gid.isEmpty()) {
        GUID guid;
        const HRESULT hr = CoCreateGuid(&guid);
        if (FAILED(hr))
            throw CMyException(hr, "CoCreateGuid");
        gid = GuidToKey(&guid);
    }
    row.season = IntProperty(properties, "Season");
    row.workspace = IntProperty(properties, "Workspace");
    row.account = IntProperty(properties, "Account");
    row.offer = IntProperty(properties, "Offer");
    const quint32 subSample = IntProperty(properties, "SubSample");
    const QString auxiliaryName = properties.value(QStringLiteral("AuxiliaryName")).toString();
    const QString auxiliaryPath = properties.value(QStringLiteral("AuxiliaryPath")).toString();
    const bool active = properties.value(QStringLiteral("Active"), true).toBool();
    row.primaryImageFirst = options.PrimaryIsFirst;
    row.monitorMismatched = options.MonitorMismatched;
    row.prePaid = true;
    row.name = name;
    row.auxiliary = auxiliaryName;

    // The job row, its template copies and its auxiliary store in one transaction: a store that
    // cannot be made leaves no job behind.
    sql::Server& server = m_statements->GetServer();
    QString createdFile;
    ResetCaches();
    // A store file already where the new one goes is asked about before the transaction, so no
    // row stays locked while the question waits.
    if (!auxiliaryName.isEmpty()) {
        // The path's fields come from the new job's row, taken for the question only.
        m_job->Take(row);
        std::pair<bool, QString> folder;
        try {
            folder = ExpandPathTemplate(auxiliaryPath);
        } catch (...) {
            ResetCaches();
            ClearJobState();
            throw;
        }
        const QString file = AddTrailingBackslash(folder.second) + auxiliaryName + AuxiliaryFileExtension;
        // What the expansion looked up belongs to no job yet.
        ResetCaches();
        ClearJobState();
        // A field without a value would put the store in a folder shared with other jobs.
        if (!folder.first)
            throw CMyException(0x8004020E, QStringLiteral("Cannot create auxiliary file: %1\n\nThe auxiliary path \"%2\" "
                                                          "cannot be filled in for this job.")
                                               .arg(file, auxiliaryPath));
        if (!AskToReplaceAuxiliary(file))
            throw CMyException(0x8004020E, QStringLiteral("Cannot create auxiliary file: ") + file);
    }
    m_replacedAuxiliary.clear();
    // What a failed run made goes: its store file, and a store it replaced comes back.
    auto undo = [&] {
        if (!createdFile.isEmpty())
            DeleteFilePath(ToLocalPath(createdFile));
        createdFile.clear();
        // The replaced store comes back: the job that was to take its place is not there.
        if (!m_replacedAuxiliary.isEmpty()) {
            DeleteFilePath(m_replacedAuxiliaryFrom);
            QFile::rename(m_replacedAuxiliary, m_replacedAuxiliaryFrom);
        }
        m_replacedAuxiliary.clear();
        m_agreedReplacement.clear();
        ResetCaches();
        ClearJobState();
    };
    // A conflict, or a session lost before the COMMIT went through, runs the creation again whole
    // once the failed run is undone (the replacement the user agreed to still agreed); a COMMIT
    // whose answer was lost but whose mark is there made the job.
    const QString agreed = m_agreedReplacement;
    int moves = 0;
    for (int attempt = 1;; ++attempt) {
        QByteArray mark;
        try {
            sql::Transaction transaction(server);
            row.openedAt = m_statements->Prepare(sql::FindStatement("job", "Now"))->Execute()->GetSingleValue();
            auto insert = m_statements->Prepare(sql::FindStatement("job", "Insert"));
            insert->BindValue(0, sql::Value(row.key));
            insert->BindValue(1, sql::Value(gid.constData()));
            insert->BindValue(2, sql::Value(name));
            BindId(*insert, 3, row.season);
            BindId(*insert, 4, row.workspace);
            BindId(*insert, 5, row.account);
            BindId(*insert, 6, row.offer);
            insert->BindValue(7, sql::Value(auxiliaryName), !auxiliaryName.isEmpty());
            insert->BindValue(8, sql::Value(std::int16_t(1)));
            insert->BindValue(9, sql::Value(std::int16_t(row.primaryImageFirst ? 1 : 0)));
            insert->BindValue(10, sql::Value(std::int16_t(active ? 1 : 0)));
            insert->Execute();
            row.jobId = m_statements->GetLastInsertIdText().toInt();
            row.schemaVersion = m_statements->Prepare(sql::FindStatement("job", "SchemaVersion"))->Execute()->GetSingleValue().ToInt();
            m_statements->Prepare(sql::FindStatement("job", "RememberId"))->Execute();
            m_job->Take(row);

            const QByteArray condition = BuildScopeFilter(qint32(row.season), qint32(row.workspace), 0, 0);
            for (std::int32_t type : {std::int32_t(-2), std::int32_t(-1)}) {
                for (const char* head : {kTemplateTrims, kTemplateGuides}) {
                    auto copy = m_statements->Prepare(QByteArray(head) + condition + kTemplateTail, 1);
                    copy->BindValue(0, sql::Value(type));
                    copy->Execute();
                }
            }
            m_statements
                ->Prepare("INSERT IGNORE INTO AsTags (JobID,Type,Code,CodeMatching,CodeSorting,CodeFriendly) SELECT "
                          "@job_id,Type,Code,CodeMatching,CodeSorting,CodeFriendly FROM AsTags WHERE ("
                              + condition + ") ORDER BY SeasonID DESC,WorkspaceID DESC")
                ->Execute();
            if (row.monitorMismatched)
                m_statements->Prepare(sql::FindStatement("job", "MonitorMismatchedRow"))->Execute();

            if (auxiliaryName.isEmpty()) {
                if (!InitAuxiliary(QString(), QString(), subSample))
                    throw CMyException(0x8004020E, QStringLiteral("Cannot create auxiliary file: ")
                                                       + AuxiliaryDatabaseName(DatabaseName()));
            } else {
                const std::pair<bool, QString> folder = ExpandPathTemplate(auxiliaryPath);
                const QString file = AddTrailingBackslash(folder.second) + auxiliaryName + AuxiliaryFileExtension;
                if (!InitAuxiliary(auxiliaryName, file, subSample))
                    throw CMyException(0x8004020E, QStringLiteral("Cannot create auxiliary file: ") + file);
                createdFile = m_auxiliaryPath;
            }
            mark = sql::WriteTransactionMark(server);
            transaction.Commit();
            break;
        } catch (const std::exception& e) {
            sql::AfterLoss loss = sql::AfterLoss::NotLost;
            try {
                loss = sql::AfterLostSession(server, e, mark, moves);
            } catch (...) {
                undo();
                throw;
            }
            if (loss == sql::AfterLoss::Committed)
                break;
            undo();
            if (loss != sql::AfterLoss::RunAgain && !sql::RetryAfterConflict(server, e, attempt))
                throw;
            m_agreedReplacement = agreed;
        } catch (...) {
            undo();
            throw;
        }
    }
    m_agreedReplacement.clear();
    // Only a committed job takes the replaced store's place for good.
    if (!m_replacedAuxiliary.isEmpty())
        DeleteFilePath(m_replacedAuxiliary);
    m_replacedAuxiliary.clear();

    const QString previousTemplateFolder = m_templateFolder;
    try {
        LoadJobFolders(loadDesigns);
        ApplyDefaultColorSpace(true);
        m_readOnly = false;
        ApplyJobDetailDefaults();
    } catch (...) {
        // The job is made, but not open: nobody heard of it opening.
        ResetCaches();
        ClearJobState();
        throw;
    }
    FileNewEvent created;
    RaiseEvent(created);
    QueuesSelectedEvent queues(m_selectedPackQueue);
    RaiseEvent(queues);
    if (m_templateFolder != previousTemplateFolder) {
        TemplateFolderEvent folder(m_templateFolder);
        RaiseEvent(folder);
    }
    StartChangePoll();
    return true;
}

bool CTheDocumentSQL::OpenJob(const QVariant& jobId, bool readOnly)
{
    return LoadJob(jobId.toInt(), readOnly ? OpenFlags(OpenReadOnly | OpenSkipPostOpen) : OpenFlags(OpenPassToLoader));
}

bool CTheDocumentSQL::OpenDocument(const QString& path, OpenFlags flags)
{
    QString name, key;
    ParseDatabasePath(path, &name, &key);
    const qint32 id = key.isEmpty() ? 0 : FindJobByKey(key).second;
    return LoadJob(id, flags);
}

bool CTheDocumentSQL::ReopenDocument(OpenFlags flags)
{
    if (!IsOpen())
        return false;
    const qint32 id = m_job->Row().jobId;
    CloseDocument();
    return LoadJob(id, flags);
}

bool CTheDocumentSQL::LoadJob(qint32 jobId, OpenFlags flags)
{
    if (IsOpen())
        CloseDocument();
    DatabaseJobRow row;
    if (jobId <= 0 || !m_job->Read(jobId, GetJobFileOptions().MonitorMismatched, &row))
        return false;
    ResetCaches();
    m_job->Take(row);
    try {
        return LoadTakenJob(row, flags);
    } catch (...) {
        // Half an open is no open: the caches and the job row go, and nobody heard of it.
        ResetCaches();
        ClearJobState();
        throw;
    }
}

bool CTheDocumentSQL::AttachJobStore(const DatabaseJobRow& row)
{
    if (row.auxiliary.isEmpty()) {
        // The shared store's answer is not the open's business: a job opens without it.
        try {
            OpenAuxiliary(QString(), QString());
        } catch (const std::exception&) {
            m_usesAuxiliary = false;
        }
        return true;
    }
    const QString file = row.auxiliary + AuxiliaryFileExtension;
    const QString found = FindAuxiliaryFile(file);
    QString question;
    if (found.isEmpty())
        question = QStringLiteral("Cannot find auxiliary file: ");
    else if (!OpenAuxiliary(row.auxiliary, found))
        question = QStringLiteral("Cannot open auxiliary file: ");
    if (!question.isEmpty()
        && AfxMessageBox(question + file + QStringLiteral("\n\nDo you want to continue without it?"),
                         MB_YESNO | MB_ICONQUESTION)
            != IDYES)
        return false;
    m_auxiliaryName = row.auxiliary;
    return true;
}

bool CTheDocumentSQL::LoadTakenJob(const DatabaseJobRow& row, OpenFlags flags)
{
    // 0x10: the store is left alone.
    if (!(flags & 0x10) && !AttachJobStore(row)) {
        ResetCaches();
        ClearJobState();
        return false;
    }

    CWaitCursor wait;
    // Once, by the first open that may write: no clear password waits for its customer's write.
    if (!(flags & OpenReadOnly))
        HashClearPasswords();
    const QString previousTemplateFolder = m_templateFolder;
    LoadJobFolders((flags & OpenLoadDesigns) != 0);
    if (!(flags & OpenSkipPostOpen))
        ApplyDefaultColorSpace(false);
    m_readOnly = false;
    FileOpenEvent opened;
    RaiseEvent(opened);
    QueuesSelectedEvent queues(m_selectedPackQueue);
    RaiseEvent(queues);
    if (m_templateFolder != previousTemplateFolder) {
        TemplateFolderEvent folder(m_templateFolder);
        RaiseEvent(folder);
    }
    StartChangePoll();
    return true;
}

bool CTheDocumentSQL::CloseDocument()
{
    if (!IsOpen())
        return true;
    StopChangePoll();
    // What waits for the deferred write reaches the rows before anyone hears of the closing; a
    // write the server refuses is told, and the job closes all the same.
    FlushPendingWritesOrDrop();
    FreezeGuard freeze(*this, 0);
    FileClosingEvent closing;
    RaiseEvent(closing);
    emit fileClosing();
    ResetCaches();
    for (SharedFolderList& list : m_folders)
        list = SharedFolderList();
    for (SearchFolderKind kind : {SearchFolderKind::Images, SearchFolderKind::Graphics, SearchFolderKind::Backgrounds,
                                  SearchFolderKind::Designs})
        PublishSearchFolders(kind, SharedFolderList(), 1);
    for (PathsList list : {PathsList::Images, PathsList::Graphics, PathsList::Backgrounds, PathsList::Designs})
        SetJobPathsList(list, QStringList());
    m_designLibrary.ClearSource();
    FileCloseEvent closed;
    RaiseEvent(closed);
    emit fileClosed();
    ClearJobState();
    return true;
}

void CTheDocumentSQL::ClearJobState()
{
    m_job->Clear();
    m_offerChanged = false;
    m_auxiliaryMoved = false;
    const JobFileOptions& options = GetJobFileOptions();
    m_job->Row().primaryImageFirst = options.PrimaryIsFirst;
    m_job->Row().monitorMismatched = options.MonitorMismatched;
}

bool CTheDocumentSQL::DeleteDocument()
{
    const QString auxiliaryFile = m_auxiliaryPath;
    const bool sharedStore = m_usesAuxiliary && m_auxiliaryName.isEmpty();
    const qint32 id = m_job->Row().jobId;
    CloseDocument();
    if (id <= 0)
        return true;
    sql::Server& server = m_statements->GetServer();
    // A large job's rows take long to delete: no lost connection for that.
    const sql::MySql::LongStatements longDeletion(server);
    sql::RunTransaction(server, [&] {
        const sql::Value job = sql::Value(std::int32_t(id));
        auto run = [&](const char* name) {
            auto statement = m_statements->Prepare(sql::FindStatement("job", name));
            statement->BindValue(0, job);
            statement->Execute();
        };
        run("DeleteOrders");
        run("DeleteSubjectPreOrders");
        run("DeleteFamilyPreOrders");
        run("DeleteFolderPreOrders");
        if (sharedStore) {
            // The shared store serves every job: this job's rows go with it.
            const QByteArray aux = server.QuoteIdentifier(AuxiliaryDatabaseName(DatabaseName()));
            for (const QByteArray& text :
                 {"DELETE FROM " + aux + ".ImageSizes WHERE JobID=?",
                  "DELETE a FROM " + aux + ".Images a INNER JOIN Images i USING (ImageID) WHERE i.JobID=?",
                  "DELETE a FROM " + aux + ".ImageAlphas a INNER JOIN Images i USING (ImageID) WHERE i.JobID=?",
                  "DELETE a FROM " + aux + ".Backgrounds a INNER JOIN Backgrounds b USING (BackgroundID) WHERE b.JobID=?",
                  "DELETE a FROM " + aux + ".Masks a INNER JOIN Masks m USING (MaskID) WHERE m.JobID=?",
                  "DELETE a FROM " + aux + ".Graphics a INNER JOIN Graphics g USING (GraphicID) WHERE g.JobID=?"}) {
                auto statement = server.Prepare(text, 1);
                statement->BindValue(0, job);
                statement->Execute();
            }
        }
        run("DeleteArrangements");
        run("DropOffer");
        run("Delete");
    });
    // Only a committed deletion takes the store file with it.
    if (!auxiliaryFile.isEmpty())
        DeleteFilePath(ToLocalPath(auxiliaryFile));
    return true;
}

void CTheDocumentSQL::SetActive(bool active)
{
    auto statement = m_statements->GetServer().Prepare(sql::FindStatement("job", "SetActive").text, 2);
    statement->BindValue(0, sql::Value(std::int16_t(active ? 1 : 0)));
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
}

void CTheDocumentSQL::RefreshDocument()
{
    FileOkToRefreshEvent ask;
    RaiseEvent(ask);
    if (ask.IsVetoed())
        return;
    // Slides and image edits not yet written go first, so the reload sees them.
    FlushPendingWrites();
    FileRefreshBeginEvent begin;
    RaiseEvent(begin);
    ResetCaches();
    // What the open would do with the job as it now is: a job another workstation deleted, or
    // one whose store the user would rather not go on without, is closed once the refresh is told.
    bool close = false;
    std::exception_ptr failure;
    if (IsOpen()) {
        try {
            // The job row as the other workstations left it, and its store attached again.
            DatabaseJobRow row;
            if (!m_job->Read(m_job->Row().jobId, GetJobFileOptions().MonitorMismatched, &row)) {
                AfxMessageBox(QStringLiteral("The job \"%1\" no longer exists in the database: it was deleted at "
                                             "another workstation. It is closed.")
                                  .arg(m_job->Row().name),
                              MB_OK | MB_ICONEXCLAMATION);
                close = true;
            } else {
                m_job->Take(row);
                close = !AttachJobStore(row);
            }
        } catch (...) {
            // The caches are gone and the store detached: the job cannot stay open half read.
            failure = std::current_exception();
            close = true;
        }
    }
    FileRefreshEvent refreshed;
    RaiseEvent(refreshed);
    FileRefreshEndEvent end;
    RaiseEvent(end);
    if (close)
        CloseDocument();
    if (failure)
        std::rethrow_exception(failure);
}

bool CTheDocumentSQL::SaveDocumentAs()
{
    return true;
}

void CTheDocumentSQL::Freeze(int kind)
{
    CTheDocumentImpl::Freeze(kind);
    // A freeze of kind 1 precedes work that changes orders: they are read again on next use.
    if (kind == 1) {
        m_orderCaches->orders.mustLoad = true;
        m_orderCaches->idsMustLoad = true;
        m_orderCaches->itemsMustRebuild = true;
    }
    FlushPendingWrites();
}

bool CTheDocumentSQL::Unfreeze(int kind)
{
    return CTheDocumentImpl::Unfreeze(kind);
}

void CTheDocumentSQL::ClearImagePaths()
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "ClearImagePaths"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
}

void CTheDocumentSQL::ResetCaches()
{
    LeaveDeferredFlush();
    m_collectionStale = true;
    m_collectionYear.clear();
    m_collectionSequence = 0;
    m_usesAuxiliary = false;
    m_auxiliaryName.clear();
    m_auxiliaryPath.clear();
    m_imageSizes.clear();
    m_colorProfiles.clear();
    m_aspectRatios.clear();
    for (auto& entry : m_codes)
        entry.second = CodeEntry();
    m_selectedPackQueue.clear();
    GetGraphicsCache(0).RemoveAll();
    GetGraphicsCache(1).RemoveAll();
    m_detailsCache->Clear();
    m_folderCache->Clear();
    m_familyCache->Clear();
    m_customerCache->Clear();
    m_subjectCache->Clear();
    m_offerCache->Clear();
    m_orderCaches->Clear();
    m_compositeCache->Clear();
    m_itemSheetCache->Clear();
    m_groupCache->Clear();
    m_graphicCache->Clear();
    m_backgroundCache->Clear();
    m_queueCaches->Clear();
    m_preOrderCaches->Clear();
    m_retouchPendingByObject.clear();
    m_registrationIds.clear();
    m_registrationIdsLoaded = false;
    m_registrationRecords.clear();
    m_registrationFaces.clear();
    // Another job may be another database's: its global setup is read again.
    InvalidateDefaultDetailsSetup();
    m_images->Clear();
    m_matches->Clear();
}

// Written and told also when it does not change, so every workstation's row is made.
void CTheDocumentSQL::SetMonitorMismatched(bool monitor)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "SetMonitorMismatched"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(1, sql::Value(std::int32_t(monitor ? 1 : 0)));
    statement->Execute();
    m_job->Row().monitorMismatched = monitor;
    MonitorMismatchedChanged changed;
    RaiseEvent(changed);
}

// Keys, GID and paths.

QVector<QPair<QString, QString>> CTheDocumentSQL::ListActiveJobs(sql::Server& server)
{
    RegisterDatabaseBackEndStatements();
    QVector<QPair<QString, QString>> jobs;
    auto rows = server.Prepare(sql::FindStatement("job", "ListActive").text, -1)->Execute();
    while (rows->Next()) {
        sql::Value name, key;
        rows->GetValue(0, &name);
        rows->GetValue(1, &key);
        jobs.append({name.ToQString(), key.ToQString()});
    }
    return jobs;
}

std::pair<QString, qint32> CTheDocumentSQL::FindJobByKey(const QString& key)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "FindByKey"));
    statement->BindValue(0, sql::Value(key));
    auto row = statement->Execute();
    if (!row->Next())
        return {QString(), 0};
    sql::Value id, name;
    row->GetValue(0, &id);
    row->GetValue(1, &name);
    return {MakeDatabasePath(name.ToQString(), key), id.ToInt()};
}

QString CTheDocumentSQL::GetJobDatabasePath(quint32 jobId)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "PathOf"));
    statement->BindValue(0, sql::Value(std::uint32_t(jobId)));
    auto row = statement->Execute();
    if (!row->Next())
        return QString();
    sql::Value name, key;
    row->GetValue(0, &name);
    row->GetValue(1, &key);
    return MakeDatabasePath(name.ToQString(), key.ToQString());
}

QString CTheDocumentSQL::GetJobKey() const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "GetKey"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    return statement->Execute()->GetSingleValue().ToQString();
}

QString CTheDocumentSQL::EnsureJobKey()
{
    return GetJobKey();
}

QString CTheDocumentSQL::RenewJobKey()
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "RenewKey"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
    const QString key = GetJobKey();
    m_job->Row().key = key;
    return key;
}

QString CTheDocumentSQL::GetJobGID() const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "GetGID"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    const QString stored = statement->Execute()->GetSingleValue().ToQString();
    if (stored.size() == 22)
        return stored;
    // A GID stored in another form: 22 characters made from its digest, the same every time.
    const QByteArray bytes = stored.toLocal8Bit();
    BYTE digest[16];
    MD5Digest(digest, bytes.constData(), size_t(bytes.size()));
    return QString::fromLatin1(GuidToKey(digest));
}

void CTheDocumentSQL::GetJobCollectionYearSequence(QString& year, int& sequence) const
{
    auto* self = const_cast<CTheDocumentSQL*>(this);
    if (m_collectionStale) {
            auto statement = m_statements->Prepare(sql::FindStatement("job", "YearSequence"));
        statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        auto row = statement->Execute();
        self->m_collectionYear.clear();
        self->m_collectionSequence = 0;
        if (row->Next()) {
            sql::Value y, s;
            row->GetValue(0, &y);
            row->GetValue(1, &s);
            self->m_collectionYear = y.ToQString();
            self->m_collectionSequence = s.ToInt();
        }
        self->m_collectionStale = false;
    }
    year = m_collectionYear;
    sequence = m_collectionSequence;
}
