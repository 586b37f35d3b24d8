// The database back end's retouches: the work list of ordered retouch products and of objects
// flagged for retouching, with the locks that keep two workstations off one entry.
#include "document/sql/documentsql.h"

#include "core/randomkey.h"
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/sql/jobtopic.h"
#include "document/sql/processordersscope.h"
#include "sql/oleconvert.h"
#include "sql/server.h"
#include "sql/statementcache.h"

namespace {

// Builds one entry per distinct order, product and subject or family of the job, so the same
// product in two items for one subject still yields a single row. The NOT EXISTS tests make the
// statement repeatable: a second run adds nothing for combinations already stored. An item with
// neither a subject nor a family gets no entry.
const char kCreate[] =
    "INSERT IGNORE INTO Retouches (OrderID,RetouchDate,ProductID,SubjectID,FamilyID) SELECT DISTINCT "
    "o.OrderID,o.OrderCreated,c.ProductID,i.SubjectID,i.FamilyID FROM Orders o JOIN OrderItems i ON "
    "i.OrderID=o.OrderID JOIN OrderComponents c ON c.OrderItemID=i.OrderItemID JOIN Products p ON "
    "p.ProductID=c.ProductID WHERE p.Type=5 AND o.JobID=? AND ((i.SubjectID IS NOT NULL AND NOT EXISTS (SELECT * FROM "
    "Retouches r WHERE r.OrderID=o.OrderID AND r.ProductID=c.ProductID AND r.SubjectID=i.SubjectID)) OR (i.FamilyID "
    "IS NOT NULL AND NOT EXISTS (SELECT * FROM Retouches r WHERE r.OrderID=o.OrderID AND r.ProductID=c.ProductID AND "
    "r.FamilyID=i.FamilyID)))";

// GetRetouches reads these columns by position, so a new one must not shift the others: 4 to 7 are
// the object ids, 13 is the order's job, and 14 to 17 are the objects' jobs in the same order as
// their ids. The LEFT JOINs keep entries that have no order or lack some of the objects. A
// condition must follow the final WHERE.
const char kSelect[] =
    "SELECT r.RetouchID,r.RetouchDate,o.OrderKey,p.ProductKey,r.ImageID,r.SubjectID,r.FamilyID,r.FolderID,r.Status,"
    "r.LockedAt,r.LockedBy,r.CompletedAt,r.CompletedBy,o.JobID,i.JobID,s.JobID,f.JobID,g.JobID FROM Retouches r LEFT "
    "JOIN Orders o USING (OrderID) LEFT JOIN Products p ON r.ProductID=p.ProductID LEFT JOIN Images i ON "
    "r.ImageID=i.ImageID LEFT JOIN Subjects s ON r.SubjectID=s.SubjectID LEFT JOIN Families f ON "
    "r.FamilyID=f.FamilyID LEFT JOIN Folders g ON r.FolderID=g.FolderID WHERE ";

// Ends inside its WHERE clause because LockRetouch may append a further test on the status.
const char kLock[] =
    "UPDATE Retouches SET LockedAt=CURRENT_TIMESTAMP,LockedBy=?, LockCode=?,Status=1 WHERE RetouchID=?";
// A missing OrderID marks a flag row, as opposed to an ordered retouch. Two of the three
// parameters are bound as NULL, and an SQL comparison with NULL is never true, so only the column
// of the object's own kind can match.
const char kFindFlag[] =
    "SELECT RetouchID FROM Retouches WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND OrderID IS NULL LIMIT 1";
const char kInsertFlag[] = "INSERT INTO Retouches (SubjectID,FamilyID,FolderID,IsPending,Status) VALUES (?,?,?,?,?)";
const char kUpdateFlag[] = "UPDATE Retouches SET IsPending=?,Status=? WHERE RetouchID=?";
const char kReadFlag[] =
    "SELECT IsPending FROM Retouches WHERE (SubjectID=? OR FamilyID=? OR FolderID=?) AND OrderID IS NULL";

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

QString RetouchIdText(const sql::Value& value)
{
    return value.IsNull() ? QString() : QString::number(value.ToInt64());
}

// A null column is day 0 and valid; a value that is no date is invalid.
COleDateValue OleDate(const sql::Value& value)
{
    COleDateValue date;
    if (value.IsNull())
        return date;
    const QDateTime time = value.ToDateTime();
    double days = 0;
    // Two failures end as Invalid: a value that doesn't parse as a date and time, and fields that
    // the OLE conversion rejects.
    if (!time.isValid()
        || !sql::OleDateFromFields(time.date().year(), time.date().month(), time.date().day(), time.time().hour(),
                                   time.time().minute(), time.time().second(), &days)) {
        date.State = COleDateValue::Invalid;
        return date;
    }
    date.Value = days;
    return date;
}

// The object's id in the place of its kind (subject, family, folder), NULL in the other two.
void BindFlagObject(sql::PreparedStmt& statement, const CTypedObjectID& object)
{
    const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};
    for (int i = 0; i < 3; ++i) {
        // With an empty key or another kind of object all three places are NULL, and the flag
        // lookups then match no row.
        const bool here = object.type == kinds[i] && !object.key.IsEmpty();
        statement.BindValue(i, sql::Value(object.key.Text()), here);
    }
}

// An empty id becomes NULL, which no RetouchID equals, so a lock or release with it changes
// nothing.
sql::Value IdOrNull(const CObjectID& id)
{
    return id.IsEmpty() ? sql::Value() : sql::Value(id.Text());
}

} // namespace

void CTheDocumentSQL::CreateRetouches()
{
    // Stays alive until the method returns, so the insert below runs within the scope.
    const ProcessOrdersScope processing([this](Event& event) { RaiseEvent(event); });
    auto statement = m_statements->Prepare(kCreate);
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->Execute();
}

// The status argument is a bit mask: the low four bits pick states, 0x10 asks for an order, 0x20
// for a product, and 0x80 lifts the limit to the current job. For example, 0x13 gives this job's
// entries with Status 0 or 1 that have an order. With no low bit set, entries in every state are
// returned.
CRetouchList CTheDocumentSQL::GetRetouches(int status) const
{
    QByteArray condition;
    if (status & 0x80) {
        condition = "TRUE";
    } else {
        // A flagged object has no order, so the job may be reachable only through the image,
        // subject, family or folder.
        condition = QByteArray("(o.JobID=%1 OR i.JobID=%1 OR s.JobID=%1 OR f.JobID=%1 OR g.JobID=%1)")
                        .replace("%1", QByteArray::number(qint64(m_job->Row().jobId)));
    }
    if (status & 0x0F) {
        // FALSE is the neutral start of the OR chain, so each chosen state can be appended in the
        // same form.
        condition += " AND (FALSE";
        if (status & 0x01)
            condition += " OR r.Status=0";
        if (status & 0x02)
            condition += " OR r.Status=1";
        if (status & 0x08)
            condition += " OR r.Status=2";
        if (status & 0x04)
            condition += " OR r.Status=-1";
        condition += ")";
    }
    if (status & 0x10)
        condition += " AND OrderID IS NOT NULL";
    if (status & 0x20)
        condition += " AND r.ProductID IS NOT NULL";
    // The condition holds only the flags' fixed texts and the job id in decimal. Columns that the
    // products and orders have too are named by their table.
    auto statement = m_statements->Prepare(kSelect + condition + " ORDER BY r.RetouchDate,r.RetouchID");
    CRetouchList retouches;
    for (auto rows = statement->Execute(); rows->Next();) {
        CRetouchRecord record;
        sql::Value job;
        const std::int32_t kinds[] = {OT_IMAGE, OT_SUBJECT, OT_FAMILY, OT_FOLDER};
        bool found = false;
        // The first id present wins, in the order image, subject, family, folder. A row with both
        // a subject and a family stops at i=1: the id comes from column 5, the job from column 15,
        // and the family is ignored.
        for (int i = 0; i < 4 && !found; ++i) {
            const sql::Value id = Column(*rows, 4 + i);
            if (id.IsNull())
                continue;
            record.Object = CTypedObjectID(kinds[i], CObjectID(RetouchIdText(id)));
            job = Column(*rows, 14 + i);
            found = true;
        }
        const sql::Value orderKey = Column(*rows, 2);
        if (!found) {
            // With neither an object nor an order key there is nothing to show the entry under, so
            // it is left out.
            if (orderKey.IsNull())
                continue;
            record.Object = CTypedObjectID();
            job = Column(*rows, 13);
        }
        record.RetouchID = RetouchIdText(Column(*rows, 0));
        record.RetouchDate = OleDate(Column(*rows, 1));
        record.OrderKey = orderKey.ToQString();
        record.ProductKey = Column(*rows, 3).ToQString();
        record.Status = Column(*rows, 8).ToInt();
        record.LockedAt = OleDate(Column(*rows, 9));
        record.LockedBy = Column(*rows, 10).ToQString();
        record.CompletedAt = OleDate(Column(*rows, 11));
        record.CompletedBy = Column(*rows, 12).ToQString();
        retouches.append(qMakePair(std::int32_t(job.ToInt()), record));
    }
    return retouches;
}

// Returns the new lock code, which the caller must keep for ReleaseRetouch, or a null string if no
// row was changed. Forcing drops the open-state test and replaces the stored code, so the previous
// holder's code no longer releases the entry.
QString CTheDocumentSQL::LockRetouch(const CObjectID& retouch, const QString& who, bool force)
{
    const QString code = MakeRandomKey();
    // One conditional update: of two workstations locking an open entry only one changes the row.
    auto statement = m_statements->Prepare(force ? QByteArray(kLock) : QByteArray(kLock) + " AND Status=0");
    statement->BindValue(0, sql::Value(who));
    statement->BindValue(1, sql::Value(code));
    statement->BindValue(2, IdOrNull(retouch));
    if (statement->Execute()->GetAffectedRows() <= 0)
        return QString();
    return code;
}

// Only the code now stored in the row releases it. If one workstation locks with K1 and another
// forces the lock with K2, a release with K1 matches no row and returns false. Completing takes
// CompletedBy from the row's own LockedBy, while giving up the lock reopens the entry with Status
// 0.
bool CTheDocumentSQL::ReleaseRetouch(const CObjectID& retouch, const QString& lockCode, bool complete)
{
    const QByteArray text = QByteArray("UPDATE Retouches SET ")
                            + (complete ? "CompletedAt=CURRENT_TIMESTAMP,CompletedBy=LockedBy,IsPending=0,Status=-1"
                                        : "LockedAt=NULL,LockedBy=NULL,Status=0")
                            + " WHERE RetouchID=? AND LockCode=?";
    auto statement = m_statements->Prepare(text);
    statement->BindValue(0, IdOrNull(retouch));
    statement->BindValue(1, sql::Value(lockCode));
    const bool changed = statement->Execute()->GetAffectedRows() > 0;
    // Completing clears the entry's pending flag: the flags known so far are read again.
    if (changed && complete)
        m_retouchPendingByObject.clear();
    return changed;
}

QString CTheDocumentSQL::RetouchLockedBy(const CObjectID& retouch) const
{
    // The status test matters because completing leaves LockedBy filled: without it a finished
    // entry would still name its last holder.
    auto statement = m_statements->Prepare("SELECT LockedBy FROM Retouches WHERE RetouchID=? AND Status=1");
    statement->BindValue(0, IdOrNull(retouch));
    return statement->Execute()->GetSingleValue().ToQString();
}

void CTheDocumentSQL::SetRetouchPending(const CTypedObjectID& object, bool pending, int status)
{
    // Only -1 is told apart; any other status is stored as 0.
    const bool completed = status == -1;
    auto find = m_statements->Prepare(kFindFlag);
    BindFlagObject(*find, object);
    const sql::Value retouch = find->Execute()->GetSingleValue();
    // The object's flag row is reused when there is one, so setting the flag again updates it
    // instead of adding another.
    if (retouch.IsNull()) {
        auto insert = m_statements->Prepare(kInsertFlag);
        BindFlagObject(*insert, object);
        insert->BindValue(3, sql::Value(std::int32_t(pending ? 1 : 0)));
        insert->BindValue(4, sql::Value(std::int32_t(completed ? -1 : 0)));
        insert->Execute();
    } else {
        auto update = m_statements->Prepare(kUpdateFlag);
        update->BindValue(0, sql::Value(std::int32_t(pending ? 1 : 0)));
        update->BindValue(1, sql::Value(std::int32_t(completed ? -1 : 0)));
        update->BindValue(2, sql::Value(RetouchIdText(retouch)));
        update->Execute();
    }
    // Stored before the events go out, so a handler that calls IsRetouchPending already gets the
    // new value.
    m_retouchPendingByObject[object] = pending;

    ObjectRetouchChangeEvent changed(object.type, object.key);
    RaiseEvent(changed);
    if (object.type == OT_SUBJECT) {
        ChangeItemEvent item(object.key);
        RaiseEvent(item);
    } else if (object.type == OT_FAMILY) {
        ChangeFamilyEvent family(object.key);
        RaiseEvent(family);
    } else if (object.type == OT_FOLDER) {
        ChangeFolderEvent folder(object.key);
        RaiseEvent(folder);
    }
    // Raised for every kind of object, after the more specific events.
    ItemEvent items;
    RaiseEvent(items);
}

// Answers from the map when it can and queries only for an object not yet known. SetRetouchPending
// overwrites the remembered answer, and a completing ReleaseRetouch empties the map.
bool CTheDocumentSQL::IsRetouchPending(const CTypedObjectID& object) const
{
    const auto known = m_retouchPendingByObject.find(object);
    if (known != m_retouchPendingByObject.end())
        return known->second;
    auto statement = m_statements->Prepare(kReadFlag);
    BindFlagObject(*statement, object);
    const sql::Value flag = statement->Execute()->GetSingleValue();
    // No flag row counts as not pending, and that answer is remembered too, so unflagged objects
    // aren't queried again each time.
    const bool pending = !flag.IsNull() && flag.ToInt() != 0;
    m_retouchPendingByObject[object] = pending;
    return pending;
}
