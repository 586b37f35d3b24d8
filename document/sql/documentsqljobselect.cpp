// Switching the database back end to another job, finding families, folders, subjects and images
// in every job of the database, and going to an image, subject or order of any job.
#include "document/sql/documentsql.h"

#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "sql/connection.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

namespace {

// Moves the user to a family, folder, subject, image or order in whichever job of the database
// holds it. The GoTo methods bring an id of their own, while the Find methods connect to the
// database and let the user pick one through FindAndGo; both end in GoToFoundObject. There the
// order is fixed: look up the job, switch to it, then raise the selection events, which must
// concern the job that is open by then. A job number of 0 means "not found" and stops the move
// before the open job is closed.
const sql::StatementRegistration kDocumentsqljobselectStatements{
    {"jobselect", "FamilyJob", "SELECT JobID FROM Families WHERE FamilyID=?", 1},
    {"jobselect", "SubjectJob", "SELECT JobID FROM Subjects WHERE SubjectID=?", 1},
    {"jobselect", "OrderJob", "SELECT JobID FROM Orders WHERE OrderKey=?", 1},
};

// Local to this file, so GoToFoundObject takes the kind as a plain int; the same value picks the
// job lookup in its first switch and the selection event in its second.
enum FoundKind { FoundFamily, FoundFolder, FoundSubject, FoundImage, FoundOrder };

// Selection modes of the events.
constexpr int kSearchMode = 2;
constexpr int kImageMode = 1;
// Sent with the subject that follows an image selection, which sets it apart from a subject found
// by search (2).
constexpr int kMatchedSubjectMode = 3;

// The id is bound as text for all three statements, so order keys and numeric ids share this one
// path. No row gives 0, the value SwitchToJob refuses.
qint32 JobOf(sql::StatementCache& statements, const char* name, const QString& id)
{
    auto statement = statements.Prepare(sql::FindStatement("jobselect", name));
    statement->BindValue(0, sql::Value(id));
    auto rows = statement->Execute();
    if (!rows->Next())
        return 0;
    sql::Value job;
    rows->GetValue(0, &job);
    return qint32(job.ToInt64());
}

} // namespace

qint32 CTheDocumentSQL::GetSubjectJobID(const CObjectID& subject) const
{
    return JobOf(*m_statements, "SubjectJob", subject.Text());
}

qint32 CTheDocumentSQL::GetOrderJobID(const QString& orderKey) const
{
    return JobOf(*m_statements, "OrderJob", orderKey);
}

// True means the job is open on return, whether it was already open or has just been opened.
bool CTheDocumentSQL::SwitchToJob(qint32 jobId)
{
    if (jobId == 0)
        return false;
    // The job already open is kept as it is: nothing is closed, no cache is dropped and the
    // selection can follow at once.
    if (IsOpen() && GetOpenJobID() == jobId)
        return true;
    const QString path = GetJobDatabasePath(quint32(jobId));
    const OpenFlags flags = OpenFlags(OpenPassToLoader | OpenLoadDesigns);
    // Through the owning document, so its own caches, job documents and undo go with the old job.
    // The main window's caption follows the open job by itself.
    if (CTheDocument* document = GetDocument()) {
        // A close that returns false ends the switch here, before the caches are reset or the new
        // path is opened.
        if (IsOpen() && !document->CloseDocument())
            return false;
        // Reset between close and open, so that nothing held for the old job answers for the new
        // one.
        ResetCaches();
        return document->OpenDocument(path, flags);
    }
    if (IsOpen())
        CloseDocument();
    ResetCaches();
    return OpenDocument(path, flags);
}

bool CTheDocumentSQL::GoToFoundObject(int kind, const CObjectID& id)
{
    qint32 job = 0;
    switch (kind) {
    case FoundFamily:
        job = JobOf(*m_statements, "FamilyJob", id.Text());
        break;
    case FoundFolder:
        job = GetFolderJobID(id);
        break;
    case FoundSubject:
        job = GetSubjectJobID(id);
        break;
    case FoundImage:
        job = GetImageJobID(id);
        break;
    case FoundOrder:
        job = GetOrderJobID(id.Text());
        break;
    }
    // A kind outside the enum also ends here, because job is still 0.
    if (!SwitchToJob(job))
        return false;
    const CObjectIDList none;
    CObjectID image;
    switch (kind) {
    case FoundFamily: {
        FamilySelectEvent event(id, none, kSearchMode);
        RaiseEvent(event);
        // Asked for only after the switch, when the family's job is the open one; folders and
        // subjects below do the same. The image is selected after its owner, at the end.
        image = GetFamilyPrimaryImage(id);
        break;
    }
    case FoundFolder: {
        FolderSelectEvent event(id, none, kSearchMode);
        RaiseEvent(event);
        image = GetFolderPrimaryImage(id);
        break;
    }
    case FoundSubject: {
        ItemSelectEvent event(id, none, kSearchMode);
        RaiseEvent(event);
        image = GetSubjectPrimaryImage(id);
        break;
    }
    case FoundImage: {
        ImageSelectEvent event(ImageSelectEvent::OneImage, id, none, kImageMode);
        RaiseEvent(event);
        // An image that is matched to a subject selects that subject as well, after the image
        // itself. The match is reached in two steps: the image gives its match table entry, and
        // the entry gives the subject.
        if (IsInMatchTable(id)) {
            const CObjectID entry = GetMatchTableKey(id);
            if (IsMatchedToSubject(entry)) {
                ItemSelectEvent subject(GetMatchSubject(entry), none, kMatchedSubjectMode);
                RaiseEvent(subject);
            }
        }
        return true;
    }
    case FoundOrder: {
        OrderSelectEvent event(id, none, kSearchMode);
        RaiseEvent(event);
        return true;
    }
    }
    // A family, folder or subject without a primary image is still a successful move; just the
    // image event is left out.
    if (!image.IsEmpty()) {
        ImageSelectEvent event(ImageSelectEvent::OneImage, image, none, kImageMode);
        RaiseEvent(event);
    }
    return true;
}

bool CTheDocumentSQL::GoToImage(const CObjectID& image)
{
    return GoToFoundObject(FoundImage, image);
}

bool CTheDocumentSQL::GoToSubject(const CObjectID& subject)
{
    return GoToFoundObject(FoundSubject, subject);
}

bool CTheDocumentSQL::GoToOrder(const QString& orderKey)
{
    return GoToFoundObject(FoundOrder, CObjectID(orderKey));
}

namespace {

// The member pointer is formed inside the class's own methods, where access is checked, so this
// free function can call GoToFoundObject even if it is not public. A failed connection or an id of
// 0 from the dialog returns false and leaves the open job alone.
bool FindAndGo(CTheDocumentSQL& back, DatabaseFindKind kind, int found, QWidget* parent,
               bool (CTheDocumentSQL::*go)(int, const CObjectID&))
{
    if (!sql::ConnectDatabase(parent))
        return false;
    // Taken after connecting, and held as a shared pointer so the server outlives the dialog that
    // works on it.
    const std::shared_ptr<sql::Server> server = back.SharedServer();
    if (!server || !server->IsConnected())
        return false;
    const qint32 id = GetUserInterface().FindInDatabase(kind, server, parent);
    if (id == 0)
        return false;
    return (back.*go)(found, CObjectID(QString::number(id)));
}

} // namespace

bool CTheDocumentSQL::CanLookupInDatabase() const
{
    return true;
}

bool CTheDocumentSQL::CanFindImageInDatabase() const
{
    return true;
}

bool CTheDocumentSQL::FindFamilyInDatabase(QWidget* parent)
{
    return FindAndGo(*this, DatabaseFindKind::Family, FoundFamily, parent, &CTheDocumentSQL::GoToFoundObject);
}

bool CTheDocumentSQL::FindFolderInDatabase(QWidget* parent)
{
    return FindAndGo(*this, DatabaseFindKind::Folder, FoundFolder, parent, &CTheDocumentSQL::GoToFoundObject);
}

bool CTheDocumentSQL::FindSubjectInDatabase(QWidget* parent)
{
    return FindAndGo(*this, DatabaseFindKind::Subject, FoundSubject, parent, &CTheDocumentSQL::GoToFoundObject);
}

bool CTheDocumentSQL::FindImageInDatabase(QWidget* parent)
{
    return FindAndGo(*this, DatabaseFindKind::Image, FoundImage, parent, &CTheDocumentSQL::GoToFoundObject);
}
