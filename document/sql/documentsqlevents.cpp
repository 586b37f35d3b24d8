// The database back end's event sink (scanned keys and idle passes) and the change poll that
// finds the images other workstations changed.
#include "document/sql/documentsql.h"

#include "core/programevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/qwf/matchtable.h"
#include "document/sql/imagestopic.h"
#include "document/sql/jobtopic.h"
#include "document/sql/matchestopic.h"
#include "model/imagesrecord.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QTimer>

#include <typeinfo>

namespace {

constexpr int kChangePollInterval = 5000;
// A scan selects as the find in the database does: the subject views act on a found subject's
// mode only, and the subject an image is matched to has a mode of its own.
constexpr int kFoundSubjectMode = 2;
constexpr int kMatchedSubjectMode = 3;
constexpr int kFoundImageMode = 1;
constexpr int kFoundOrderMode = 2;

CObjectID FirstIdOf(sql::PreparedStmt& statement)
{
    sql::Value value = statement.Execute()->GetSingleValue();
    return value.IsNull() ? CObjectID() : CObjectID(value.ToQString());
}

} // namespace

const std::vector<sql::NamedStatement>& JobEventStatements()
{
    static const std::vector<sql::NamedStatement> statements{
        {"job", "SubjectByKey", "SELECT SubjectID FROM Subjects WHERE SubjectKey=?", 1},
        {"job", "SubjectJob", "SELECT JobID FROM Subjects WHERE SubjectID=?", 1},
        {"job", "OrderByKey", "SELECT OrderID FROM Orders WHERE OrderKey=?", 1},
        {"job", "OrderJob", "SELECT JobID FROM Orders WHERE OrderKey=?", 1},
        {"job", "ChangedImages",
         "(SELECT ImageID FROM Images WHERE JobID=? AND ReplacedAt>=?) UNION (SELECT ImageID FROM ImageAlphas WHERE "
         "JobID=? AND CreatedAt>=?)UNION (SELECT ImageID FROM ImageKnockouts WHERE JobID=? AND Updated>=?)",
         6},
    };
    return statements;
}

// Scanned keys and idle passes of the program-wide source reach the back end here. Only the exact
// event classes count: a class derived from them is someone else's.
class CTheDocumentSQL::MyEventSink final : public EventSink {
public:
    explicit MyEventSink(CTheDocumentSQL& backEnd) : m_backEnd(backEnd) {}
    void OnEvent(EventSource*, Event* event) override
    {
        if (!event)
            return;
        if (typeid(*event) == typeid(BCKeyEvent))
            m_backEnd.OnScannedKey(static_cast<BCKeyEvent*>(event)->text);
        else if (typeid(*event) == typeid(IdleTimeEvent))
            m_backEnd.ApplyExternalImageChanges();
    }

private:
    CTheDocumentSQL& m_backEnd;
};

void CTheDocumentSQL::AdviseEventSink()
{
    m_sink = std::make_unique<MyEventSink>(*this);
    if (EventSource* source = GetProgramEventSource())
        source->Advise(m_sink.get());
}

// A scan never asks for a connection: without one, or without an open job, it selects nothing.
void CTheDocumentSQL::OnScannedKey(const QString& key)
{
    if (key.isEmpty() || !IsOpen() || !Server().IsConnected())
        return;
    const CObjectID subject = FindSubjectByKeyInAnyJob(key);
    if (!subject.IsEmpty()) {
        SelectScannedSubject(subject);
        return;
    }
    const CObjectID image = FindImageByKeyInAnyJob(key);
    if (!image.IsEmpty()) {
        SelectScannedImage(image);
        return;
    }
    if (OrderKeyExists(key))
        SelectScannedOrder(key);
}

CObjectID CTheDocumentSQL::FindSubjectByKeyInAnyJob(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "SubjectByKey"));
    statement->BindValue(0, sql::Value(key));
    return FirstIdOf(*statement);
}

bool CTheDocumentSQL::OrderKeyExists(const QString& key) const
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "OrderByKey"));
    statement->BindValue(0, sql::Value(key));
    return !statement->Execute()->GetSingleValue().IsNull();
}

bool CTheDocumentSQL::SelectScannedSubject(const CObjectID& subject)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "SubjectJob"));
    statement->BindValue(0, sql::Value(subject.Text()));
    if (!IsInOpenJob(statement->Execute()->GetSingleValue().ToInt()))
        return false;
    ItemSelectEvent item(subject, CObjectIDList(), kFoundSubjectMode);
    RaiseEvent(item);
    const CObjectID primary = GetSubjectPrimaryImage(subject);
    if (!primary.IsEmpty()) {
        ImageSelectEvent image(ImageSelectEvent::OneImage, primary, CObjectIDList(), kFoundImageMode);
        RaiseEvent(image);
    }
    return true;
}

bool CTheDocumentSQL::SelectScannedImage(const CObjectID& image)
{
    if (!IsInOpenJob(GetImageJobID(image)))
        return false;
    ImageSelectEvent selected(ImageSelectEvent::OneImage, image, CObjectIDList(), kFoundImageMode);
    RaiseEvent(selected);
    // Group images take no part in matching.
    if (GetImageType(image) == ImageTypeIndividual) {
        const CImageMatchRecord& match = m_matches->Record(image);
        if (match.kind == MatchSubject && !match.target.IsEmpty()) {
            ItemSelectEvent item(match.target, CObjectIDList(), kMatchedSubjectMode);
            RaiseEvent(item);
        }
    }
    return true;
}

bool CTheDocumentSQL::SelectScannedOrder(const QString& key)
{
    auto statement = m_statements->Prepare(sql::FindStatement("job", "OrderJob"));
    statement->BindValue(0, sql::Value(key));
    if (!IsInOpenJob(statement->Execute()->GetSingleValue().ToInt()))
        return false;
    OrderSelectEvent selected(CObjectID(key), CObjectIDList(), kFoundOrderMode);
    RaiseEvent(selected);
    return true;
}

// With the primary image first, the first primary in list order, else the first image when it
// is matched; otherwise the same from the end of the list.
CObjectID CTheDocumentSQL::GetSubjectPrimaryImage(const CObjectID& subject) const
{
    const CObjectIDList& images = SortedMatches(MatchSubject, subject);
    if (images.isEmpty())
        return CObjectID();
    const bool first = IsPrimaryImageFirst();
    for (int i = 0; i < images.size(); ++i) {
        const CObjectID& image = images.at(first ? i : images.size() - 1 - i);
        if (m_matches->Record(image).IsPrimary())
            return image;
    }
    const CObjectID& end = first ? images.first() : images.last();
    return m_matches->Record(end).IsMatched() ? end : CObjectID();
}

// The change poll.

void CTheDocumentSQL::StartChangePoll()
{
    m_lastPoll = m_job->Row().openedAt;
    m_changePoll = std::make_unique<QTimer>();
    m_changePoll->setInterval(kChangePollInterval);
    QObject::connect(m_changePoll.get(), &QTimer::timeout, this, [this] {
        try {
            PollChangedImages();
        } catch (const std::exception& e) {
            // A lost connection is the next statement's to report; the poll tries again.
            qWarning("The change poll could not read the job's changed images: %s", e.what());
        }
    });
    m_changePoll->start();
}

void CTheDocumentSQL::StopChangePoll()
{
    m_changePoll.reset();
}

bool CTheDocumentSQL::IsChangePollRunning() const
{
    return m_changePoll && m_changePoll->isActive();
}

bool CTheDocumentSQL::PollChangedImages()
{
    if (Server().TransactionDepth() > 0)
        return false;
    const sql::Value now = m_statements->Prepare(sql::FindStatement("job", "Now"))->Execute()->GetSingleValue();
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    auto statement = m_statements->Prepare(sql::FindStatement("job", "ChangedImages"));
    for (int i = 0; i < 3; ++i) {
        statement->BindValue(2 * i, job);
        statement->BindValue(2 * i + 1, m_lastPoll, !m_lastPoll.IsNull());
    }
    auto rows = statement->Execute();
    while (rows->Next()) {
        sql::Value id;
        if (rows->GetValue(0, &id))
            m_images->changed.insert(CObjectID(id.ToQString()));
    }
    if (now.IsNull())
        return false;
    m_lastPoll = now;
    return true;
}

bool CTheDocumentSQL::SetDeferredWrites(bool defer)
{
    const bool before = m_deferWrites;
    m_deferWrites = defer;
    return before;
}
