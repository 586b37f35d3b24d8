// The database back end's construction, its topics in their order, its job-level answers and its
// deferred writes.
#include "document/sql/documentsql.h"
#include "document/sql/compositecache_p.h"
#include "document/sql/itemsheetcache_p.h"
#include "document/sql/groupcache_p.h"
#include "document/sql/graphiccache_p.h"
#include "document/sql/backgroundcache_p.h"

#include "core/infosource.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/jobfileevents.h"
#include "document/jobfileoptions.h"
#include "document/sql/databasepath.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/documentsqlcustomers_p.h"
#include "document/sql/imagestopic.h"
#include "document/sql/jobtopic.h"
#include "document/sql/matchestopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "document/sql/preordercaches_p.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QTimer>

#include <set>

namespace {

// The back ends with pending writes, in one process-wide set, and the one timer that writes them.
struct DeferredFlushSet {
    // The set does not own these pointers. The destructor takes its back end out, so no entry
    // outlives its object.
    std::set<CTheDocumentSQL*> backEnds;
    std::unique_ptr<QTimer> timer;
    // Stands in for timer when set.
    CTheDocumentSQL::DeferredFlushTimer replacement;
    // A failed timer flush is reported once until a flush succeeds again.
    bool failureReported = false;
};

// A function-local static is built on the first call, so the set exists by the time a back end
// first schedules or leaves.
DeferredFlushSet& FlushSet()
{
    static DeferredFlushSet set;
    return set;
}

// Arming again restarts the one shared timer, so the latest call sets the delay for all waiting
// back ends. A replacement's start hook takes precedence, and the Qt timer is then neither made
// nor started.
void ArmFlushTimer(int milliseconds)
{
    DeferredFlushSet& set = FlushSet();
    if (set.replacement.start) {
        set.replacement.start(milliseconds);
        return;
    }
    // The timer is made on first need. Being single-shot, it fires once per arming, so
    // RunDeferredFlush has to arm it again while back ends remain in the set.
    if (!set.timer) {
        set.timer = std::make_unique<QTimer>();
        set.timer->setSingleShot(true);
        QObject::connect(set.timer.get(), &QTimer::timeout, [] { CTheDocumentSQL::RunDeferredFlush(); });
    }
    set.timer->start(milliseconds);
}

// The timer serves all back ends together, so it stops only once the last one has left the set. A
// back end that leaves while another waits must not cancel the other's write.
void StopFlushTimerWhenIdle()
{
    DeferredFlushSet& set = FlushSet();
    if (!set.backEnds.empty())
        return;
    if (set.replacement.stop)
        set.replacement.stop();
    else if (set.timer)
        set.timer->stop();
}

} // namespace

// The number after each text is its count of question marks: one for GetNotes, two for SetNotes
// and GetCrop. Whoever changes a text must keep the number, and the bind positions of its callers,
// in step.
const std::vector<sql::NamedStatement>& JobSlotStatements()
{
    static const std::vector<sql::NamedStatement> statements{
        {"job", "GetNotes", "SELECT Notes FROM Jobs WHERE JobID=? ", 1},
        {"job", "SetNotes", "UPDATE Jobs SET Notes=? WHERE JobID=?", 2},
        {"job", "GetCrop", "SELECT Scale,CropX,CropY FROM Images WHERE ImageID=? AND JobID=?", 2},
    };
    return statements;
}


// The returned pointer stays valid while m_topics grows, because the vector moves the unique_ptrs
// and not the topics they own. It is valid until m_topics is emptied in the destructor.
template <typename Topic, typename... Arguments>
Topic* CTheDocumentSQL::AddTopic(Arguments&&... arguments)
{
    auto topic = std::make_unique<Topic>(*this, std::forward<Arguments>(arguments)...);
    Topic* added = topic.get();
    m_topics.push_back(std::move(topic));
    return added;
}

CTheDocumentSQL::CTheDocumentSQL(CTheDocument* document) : CTheDocumentImpl(document)
{
    m_server = sql::GetDatabaseServer();
    Construct();
}

// Setting m_ownServer makes Server() and SharedServer() answer with this connection instead of
// asking for the calling thread's. A null pointer is refused before the statement cache is built
// on it.
CTheDocumentSQL::CTheDocumentSQL(CTheDocument* document, std::shared_ptr<sql::Server> server)
    : CTheDocumentImpl(document), m_server(std::move(server)), m_ownServer(true)
{
    if (!m_server)
        throw CMyException(E_POINTER, QStringLiteral("The database back end needs a connection"));
    Construct();
}

// Both constructors must set m_server before calling this, since the statement cache is built on
// it. The cache objects are made before the topics, whose constructors receive this back end.
void CTheDocumentSQL::Construct()
{
    RegisterDatabaseBackEndStatements();
    m_statements = std::make_unique<sql::StatementCache>(m_server);
    m_detailsCache = std::make_unique<DetailsCache>();
    m_folderCache = std::make_unique<FolderCache>();
    m_familyCache = std::make_unique<FamilyCache>();
    m_customerCache = std::make_unique<CustomerCache>();
    m_subjectCache = std::make_unique<SubjectCache>();
    m_offerCache = std::make_unique<OfferCache>();
    m_orderCaches = std::make_unique<OrderCaches>();
    m_compositeCache = std::make_unique<CompositeCache>();
    m_itemSheetCache = std::make_unique<ItemSheetCache>();
    m_groupCache = std::make_unique<GroupCache>();
    m_graphicCache = std::make_unique<GraphicCache>();
    m_backgroundCache = std::make_unique<BackgroundCache>();
    m_queueCaches = std::make_unique<QueueCaches>();
    m_preOrderCaches = std::make_unique<PreOrderCaches>();
    const JobFileOptions& options = GetJobFileOptions();
    // The topic order: loading and clearing walk them in this order, so a topic may use those
    // before it (every topic reads the rows of the job the job topic holds).
    m_job = AddTopic<CJobTopic>();
    m_images = AddTopic<CImageRowsTopic>();
    m_matches = AddTopic<CMatchRowsTopic>();
    m_job->Row().primaryImageFirst = options.PrimaryIsFirst;
    m_job->Row().monitorMismatched = options.MonitorMismatched;
    // A default CodeEntry is stale, so all four kinds start out marked as still to be read.
    for (CodeKind kind : {CodeKind::Account, CodeKind::Workspace, CodeKind::Season, CodeKind::Offer})
        m_codes[kind] = CodeEntry();
    // The sink comes last, when the caches and topics that an event may need exist.
    AdviseEventSink();
}

// Pending edits are written before the back end goes; a failure is told, not thrown.
CTheDocumentSQL::~CTheDocumentSQL()
{
    // No event reaches a back end that is going.
    m_sink.reset();
    StopChangePoll();
    // Leaving the set first keeps a timer round from entering this back end while the flush below
    // runs or its failure message is showing.
    LeaveDeferredFlush();
    // Matches wait as image edits do: either kind left pending is written here.
    if (HasPendingWrites())
        FlushPendingWritesOrDrop();
    // Leaving again costs nothing when the back end is not in the set, and takes it out if the
    // flush above scheduled it anew. A pointer left behind would be used by the next timer round.
    LeaveDeferredFlush();
    // m_job, m_images and m_matches point into this vector and dangle from here on, so nothing
    // that reads the job row may follow.
    m_topics.clear();
    m_statements.reset();
}

QString CTheDocumentSQL::DatabaseName() const
{
    if (auto* mysql = dynamic_cast<sql::MySql*>(&m_statements->GetServer()))
        return mysql->DatabaseName();
    // A connection that passes on to another one names that one's database.
    const QString name = m_statements->GetServer().DatabaseName();
    return name.isEmpty() ? sql::CurrentDatabaseName() : name;
}

sql::Server& CTheDocumentSQL::Server() const
{
    return m_ownServer ? *m_server : *sql::GetDatabaseServer();
}

std::shared_ptr<sql::Server> CTheDocumentSQL::SharedServer() const
{
    return m_ownServer ? m_server : sql::GetDatabaseServer();
}

void CTheDocumentSQL::LoadTopics(qint64 jobId)
{
    try {
        for (const std::unique_ptr<CSqlTopic>& topic : m_topics)
            topic->Load(jobId);
    } catch (...) {
        // Topics the loop had not reached are cleared too, so no mix of loaded and empty topics
        // remains. The bare throw passes on the original exception with its type.
        ClearTopics();
        throw;
    }
}

void CTheDocumentSQL::ClearTopics()
{
    for (const std::unique_ptr<CSqlTopic>& topic : m_topics)
        topic->Clear();
}

// Job-level answers.

bool CTheDocumentSQL::IsOpen() const
{
    return m_job->IsOpen();
}

bool CTheDocumentSQL::IsReadOnly() const
{
    return m_readOnly;
}

// Nothing the database back end does forbids saving, exporting or merging.
bool CTheDocumentSQL::IsBusy() const
{
    return false;
}

// Every change is stored as it is made: nothing waits for a save.
bool CTheDocumentSQL::SaveModified()
{
    return true;
}

bool CTheDocumentSQL::IsModified() const
{
    return false;
}

bool CTheDocumentSQL::IsUntitled() const
{
    return false;
}

bool CTheDocumentSQL::WasConverted() const
{
    return false;
}

bool CTheDocumentSQL::IsDatabase() const
{
    return true;
}

QVariant CTheDocumentSQL::GetJobID() const
{
    // Unlike GetOpenJobID, this answers with whatever id the row holds, without asking whether a
    // job is open.
    return QVariant(int(m_job->Row().jobId));
}

qint32 CTheDocumentSQL::GetOpenJobID() const
{
    return IsOpen() ? m_job->Row().jobId : 0;
}

bool CTheDocumentSQL::IsInOpenJob(qint32 jobId) const
{
    // The open check comes first so that an id left in the row of a closed job, or 0, never counts
    // as a match.
    return IsOpen() && jobId == m_job->Row().jobId;
}

QString CTheDocumentSQL::GetJobName() const
{
    return m_job->Row().name;
}

qint32 CTheDocumentSQL::GetSchemaVersion() const
{
    return m_job->Row().schemaVersion;
}

const sql::Value& CTheDocumentSQL::GetOpenedAt() const
{
    return m_job->Row().openedAt;
}

bool CTheDocumentSQL::IsPrimaryImageFirst() const
{
    return m_job->Row().primaryImageFirst;
}

bool CTheDocumentSQL::GetPrimaryImageFirst() const
{
    return m_job->Row().primaryImageFirst;
}

bool CTheDocumentSQL::GetMonitorMismatched() const
{
    return m_job->Row().monitorMismatched;
}

QString CTheDocumentSQL::GetPathName() const
{
    if (!IsOpen())
        return QString();
    // The key the job row was read with (RenewJobKey keeps it current): captions ask often.
    return MakeDatabasePath(m_job->Row().name, m_job->Row().key);
}

QString CTheDocumentSQL::GetTitle() const
{
    return IsOpen() ? m_job->Row().name : QString();
}

QString CTheDocumentSQL::GetFileName() const
{
    return IsOpen() ? m_job->Row().name : QString();
}

// The name is matched whatever its case, and the table decides both the kind and the text wanted:
// "SeasonCode" gives Season with description false, so the code, while "season" gives the
// description. A kind other than 0 returns false and leaves value untouched.
bool CTheDocumentSQL::GetJobInfo(const QString& name, VARIANT* value, int kind) const
{
    if (kind != 0)
        return false;
    struct Field {
        const char* name;
        CodeKind kind;
        bool description;
    };
    static const Field fields[] = {
        {"seasoncode", CodeKind::Season, false},       {"season", CodeKind::Season, true},
        {"workspacecode", CodeKind::Workspace, false}, {"workspace", CodeKind::Workspace, true},
        {"accountcode", CodeKind::Account, false},     {"account", CodeKind::Account, true},
        {"offercode", CodeKind::Offer, false},         {"offer", CodeKind::Offer, true},
    };
    // GetCodeDescription is not const, so this const answer has to cast to call it.
    auto* self = const_cast<CTheDocumentSQL*>(this);
    for (const Field& f : fields) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) != 0)
            continue;
        const DatabaseJobRow& row = m_job->Row();
        // Offer is the final else of this chain, so a kind added to the table needs its own branch
        // here or it would be looked up by the offer id.
        const quint32 id = f.kind == CodeKind::Season ? row.season
            : f.kind == CodeKind::Workspace            ? row.workspace
            : f.kind == CodeKind::Account              ? row.account
                                                       : row.offer;
        SetVariantText(value, self->GetCodeDescription(f.kind, id, f.description));
        return true;
    }
    // Names the table does not hold are left to the base class.
    return CTheDocumentImpl::GetJobInfo(name, value, kind);
}

QString CTheDocumentSQL::GetJobNotes() const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "GetNotes"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    return statement->Execute()->GetSingleValue().ToQString();
}

void CTheDocumentSQL::SetJobNotes(const QString& notes)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "SetNotes"));
    // Bind positions count from 0 in the order of the question marks, so the notes are 0 and the
    // job id 1. The third argument is false for empty notes, which tells them apart from a real
    // text.
    statement->BindValue(0, sql::Value(notes), !notes.isEmpty());
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
}

void CTheDocumentSQL::SetTemplateFolder(const QString& folder)
{
    if (folder == m_templateFolder)
        return;
    // The member is set before the event is raised, so a listener that calls GetTemplateFolder
    // gets the new folder. An unchanged folder raises no event.
    m_templateFolder = folder;
    TemplateFolderEvent event(folder);
    RaiseEvent(event);
}

QString CTheDocumentSQL::GetTemplateFolder() const
{
    return m_templateFolder;
}

// The template folder as the job's second attribute text; a database job keeps no others.
QString CTheDocumentSQL::GetAttributeText2() const
{
    return m_templateFolder;
}

void CTheDocumentSQL::ClearCaches()
{
    GetGraphicsCache(1).RemoveAll();
    ImagesTopic().masks.internal.RemoveAll();
}

// Deferred writes.

void CTheDocumentSQL::ScheduleDeferredFlush()
{
    // A set holds each back end once, however many edits it schedules.
    FlushSet().backEnds.insert(this);
    // Each edit restarts the wait, so a burst is written together: with the Qt timer, edits at 0,
    // 60 and 120 ms lead to one round at about 220 ms.
    ArmFlushTimer(100);
}

void CTheDocumentSQL::LeaveDeferredFlush()
{
    FlushSet().backEnds.erase(this);
    StopFlushTimerWhenIdle();
}

bool CTheDocumentSQL::FlushImageEdit()
{
    if (m_pendingEdits.empty())
        return false;
    const bool defer = m_deferWrites;
    // With deferring off, the setters below write to the database instead of recording the edit as
    // pending again. m_flushingEdits keeps them from repeating events the views had when the edit
    // was recorded.
    m_deferWrites = false;
    m_flushingEdits = true;
    try {
        // The map is ordered by image id, so the lowest id goes first and not the oldest edit.
        auto first = m_pendingEdits.begin();
        const CObjectID image = first->first;
        // The edit is copied so that the values stay intact whatever the setters do to the map
        // entry.
        const PendingImageEdit edit = first->second;
        if (edit.dirty & PendingImageEdit::Crop)
            SetImageCrop(image, edit.crop, CObjectID());
        if (edit.dirty & PendingImageEdit::Views)
            for (const auto& view : edit.views)
                SetImageView(image, view.first, view.second);
        if (edit.dirty & PendingImageEdit::ColorCorrection)
            SetImageColorCorrection(image, edit.correction);
        if (edit.dirty & PendingImageEdit::ChromaKey)
            SetImageChromaKey(image, edit.chromaKey);
        // The record holds the pending rotation already: the change written is the whole value.
        if (edit.dirty & PendingImageEdit::Rotation)
            SetImageRotate(image, edit.rotation - GetImageRotate(image));
        if (edit.dirty & PendingImageEdit::Marks)
            SetImageMarks(image, edit.marks);
        // The entry goes only after all its dirty parts are written. If one setter throws, the
        // whole edit stays pending and a later flush starts it again from the crop.
        m_pendingEdits.erase(image);
    } catch (...) {
        // Both flags are put back on the failure path too; otherwise later edits would go on being
        // written at once and without their events.
        m_flushingEdits = false;
        m_deferWrites = defer;
        throw;
    }
    m_flushingEdits = false;
    m_deferWrites = defer;
    return !m_pendingEdits.empty();
}

void CTheDocumentSQL::FlushPendingWrites()
{
    // The loop bodies are empty because each call writes one batch and answers whether more
    // remain. With at most 256 matches a batch, 600 pending ones need at least three calls.
    while (FlushImageMatches(kWholeMatchBatch)) {
    }
    while (FlushImageEdit()) {
    }
    // This is reached only when nothing threw. After a failure the exception passes to the caller,
    // and a back end that was in the set stays there for the timer to try again.
    LeaveDeferredFlush();
}

void CTheDocumentSQL::DropPendingWrites()
{
    // Besides the image edits and matches, this drops the held pre-orders, which
    // FlushPendingWritesOrDrop leaves alone.
    LeaveDeferredFlush();
    m_pendingEdits.clear();
    m_matches->pending.clear();
    DropHeldPreOrders();
}

void CTheDocumentSQL::ReloadJob()
{
    if (!IsOpen())
        return;
    // The id is copied first because ClearTopics empties the job topic that holds it.
    const qint64 job = m_job->Row().jobId;
    FileRefreshBeginEvent begin;
    RaiseEvent(begin);
    // The caches are emptied before the topics load, so that nothing read during the load comes
    // from old records.
    ResetCaches();
    ClearTopics();
    LoadTopics(job);
    FileRefreshEvent refreshed;
    RaiseEvent(refreshed);
    FileRefreshEndEvent end;
    RaiseEvent(end);
}

bool CTheDocumentSQL::FlushPendingWritesOrDrop()
{
    try {
        FlushPendingWrites();
        return true;
    } catch (const std::exception& e) {
        // The job goes on closing: the edits cannot follow a job that is no longer open.
        LeaveDeferredFlush();
        // What waited is dropped before the message is shown, so nothing that runs while it is up
        // can try to write it again.
        m_pendingEdits.clear();
        m_matches->pending.clear();
        AfxMessageBox(QStringLiteral("Image changes could not be written to the database and are lost: %1")
                          .arg(QString::fromLocal8Bit(e.what())),
                      MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
}

CTheDocumentSQL::DeferredFlushTimer CTheDocumentSQL::ReplaceDeferredFlushTimer(DeferredFlushTimer timer)
{
    DeferredFlushSet& set = FlushSet();
    if (set.timer)
        set.timer->stop();
    // After the swap the parameter holds the hooks that were in place, and these are returned.
    // Passing them back in later restores the earlier state; empty hooks bring back the Qt timer.
    std::swap(set.replacement, timer);
    // Writes that were waiting go to the timer now in place.
    if (!set.backEnds.empty())
        ArmFlushTimer(10);
    return timer;
}

void CTheDocumentSQL::RunDeferredFlush()
{
    DeferredFlushSet& set = FlushSet();
    // The loop walks a copy because back ends leave the set during the round, which would
    // invalidate an iterator on the set itself.
    const std::set<CTheDocumentSQL*> backEnds = set.backEnds;
    for (CTheDocumentSQL* backEnd : backEnds) {
        // A back end may have left or been destroyed since the copy was made. Only the pointer's
        // value is compared here, so a dead one is skipped without being used.
        if (!set.backEnds.count(backEnd))
            continue;
        try {
            // Each round writes a small share per back end, and image edits wait until the matches
            // are done. With 70 matches and 2 edits, the first two rounds write 32 matches each,
            // the third writes 6 and the first edit, and the fourth writes the second edit and
            // lets the back end leave.
            if (backEnd->FlushImageMatches() || backEnd->FlushImageEdit())
                continue;
            set.backEnds.erase(backEnd);
            set.failureReported = false;
        } catch (const std::exception& e) {
            // The edits stay pending; the next round tries again a little later.
            const bool tell = !set.failureReported;
            set.failureReported = true;
            // The longer wait of 1000 ms keeps a failing database from being tried every 10 ms.
            ArmFlushTimer(1000);
            if (tell)
                AfxMessageBox(QStringLiteral("Image changes could not be written to the database: %1")
                                  .arg(QString::fromLocal8Bit(e.what())),
                              MB_OK | MB_ICONEXCLAMATION);
            // The round ends here for the remaining back ends as well. They stay in the set and
            // get their turn when the timer fires again.
            return;
        }
    }
    // Remaining work waits for a new timer event instead of a loop here, so the event loop can
    // handle input between rounds.
    if (!set.backEnds.empty())
        ArmFlushTimer(10);
}

CropScale CTheDocumentSQL::StoredCrop(const CObjectID& image)
{
    // A pending crop is newer than the row, so it is answered first. An entry whose Crop bit is
    // not set holds only a default crop, and the row is read instead.
    auto it = m_pendingEdits.find(image);
    if (it != m_pendingEdits.end() && (it->second.dirty & PendingImageEdit::Crop))
        return it->second.crop;
    auto statement = m_statements->Prepare(sql::FindStatement("job", "GetCrop"));
    statement->BindValue(0, sql::Value(image.Text()));
    statement->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    auto row = statement->Execute();
    // An image without a row in this job leaves the crop at its default values.
    CropScale crop;
    if (row->Next()) {
        sql::Value v;
        row->GetValue(0, &v);
        crop.scale = v.ToDouble();
        row->GetValue(1, &v);
        crop.x = v.ToDouble();
        row->GetValue(2, &v);
        crop.y = v.ToDouble();
    }
    return crop;
}
