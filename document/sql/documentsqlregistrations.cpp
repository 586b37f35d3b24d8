// The database back end's online registrations: who registered for which subject or family, the
// photograph, folder and detail fields, and the faces found on the photograph.
#include "document/sql/documentsql.h"

#include "document/sql/imagestopic.h"
#include "document/sql/jobtopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <cmath>

namespace {

const char kIds[] = "SELECT RegistrationID FROM Registrations WHERE JobID=?";
// A key the job has already keeps its row; the update makes its id the last insert id.
const char kAdd[] = "INSERT INTO Registrations (RegistrationKey,JobID,Email,Created,SubjectID,FamilyID) VALUES(?:6) ON "
                    "DUPLICATE KEY UPDATE RegistrationID=LAST_INSERT_ID(RegistrationID)";
// The parent id comes from the connection's last insert id, so this works only after kAdd on the
// same connection, with no statement in between that generates another id. The folder and detail
// statements below depend on the same rule.
const char kImage[] = "INSERT INTO RegistrationImages (RegistrationID,Image) VALUES(LAST_INSERT_ID(),?) ON DUPLICATE KEY "
                      "UPDATE Image=VALUES(Image)";
const char kFolder[] = "INSERT INTO RegistrationFolders (RegistrationID,FolderID,Name) VALUES(LAST_INSERT_ID(),?:2) ON "
                       "DUPLICATE KEY UPDATE FolderID=VALUES(FolderID),Name=VALUES(Name)";
const char kDetail[] = "INSERT INTO RegistrationDetails (RegistrationID,Sequence,FieldName,Value) "
                       "VALUES(LAST_INSERT_ID(),?:3) ON DUPLICATE KEY UPDATE FieldName=VALUES(FieldName),Value=VALUES(Value)";
// Sequence counts from 0. A list of 3 details writes rows 0 to 2, and this statement, bound with
// 3, removes whatever an earlier, longer list left behind.
const char kDetailSurplus[] = "DELETE FROM RegistrationDetails WHERE RegistrationID=LAST_INSERT_ID() && Sequence>=?";
// Gives one row per detail, with the registration and folder columns repeated on each. A
// registration without details still gives one row, because of the left joins. The RegistrationID
// of each joined table is selected so that the reader can tell an absent row from a present row
// whose fields are NULL.
const char kRecord[] =
    "SELECT r.RegistrationKey,r.Created,r.Email,r.SubjectID,r.FamilyID,rf.RegistrationID,rf.FolderID,rf.Name,"
    "rd.RegistrationID,rd.FieldName,rd.Value FROM Registrations r LEFT JOIN RegistrationFolders rf ON "
    "rf.RegistrationID=r.RegistrationID LEFT JOIN RegistrationDetails rd ON rd.RegistrationID=r.RegistrationID WHERE "
    "r.RegistrationID=? ORDER BY rd.Sequence";
const char kFaces[] = "SELECT CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,PitchAngle,YawAngle,RollAngle,"
                      "LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue FROM RegistrationImageFaces WHERE "
                      "RegistrationID=? ORDER BY FaceIndex";
// The fourteen placeholders follow the column list, and SetRegistrationFaces binds them by
// position, so a new column must be added in both places in the same order.
const char kSetFace[] =
    "INSERT INTO RegistrationImageFaces (RegistrationID,FaceIndex,CaptureX,CaptureY,CaptureCX,CaptureCY,Landmarks,"
    "PitchAngle,YawAngle,RollAngle,LeftEyeEstimate,RightEyeEstimate,TemplateType,TemplateValue) VALUES "
    "(?,?,?,?,?,?,?,?,?,?,?,?,?,?) ON DUPLICATE KEY UPDATE CaptureX=VALUES(CaptureX),CaptureY=VALUES(CaptureY),"
    "CaptureCX=VALUES(CaptureCX),CaptureCY=VALUES(CaptureCY),Landmarks=VALUES(Landmarks),PitchAngle=VALUES(PitchAngle),"
    "YawAngle=VALUES(YawAngle),RollAngle=VALUES(RollAngle),LeftEyeEstimate=VALUES(LeftEyeEstimate),"
    "RightEyeEstimate=VALUES(RightEyeEstimate),TemplateType = VALUES(TemplateType), TemplateValue = "
    "VALUES(TemplateValue)";
const char kFaceSurplus[] = "DELETE FROM RegistrationImageFaces WHERE RegistrationID=? AND FaceIndex>=?";

sql::Value Column(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value;
}

// An empty id is bound as NULL. A comparison with NULL matches no row in SQL, so the lookups that
// use this come back empty.
sql::Value IdOrNull(const CObjectID& id)
{
    return id.IsEmpty() ? sql::Value() : sql::Value(id.Text());
}

// State 1 as the value, state 0 as the value negated, state -1 as NULL (present false).
sql::Value RegistrationEyeValue(const ImageFace::Estimate& estimate, bool* present)
{
    *present = estimate.flag == 0 || estimate.flag == 1;
    // A magnitude of 0.4 is stored as 0.4 for state 1 and as -0.4 for state 0, so one column
    // carries both state and size. For any other state the value returned here is unused, because
    // the caller binds it with present false.
    return sql::Value(estimate.flag == 0 ? -estimate.magnitude : estimate.magnitude);
}

// Above 0 state 1, below 0 state 0 with the value negated; 0, NULL and NaN state -1 and 0.
ImageFace::Estimate RegistrationEyeEstimate(const sql::Value& value)
{
    ImageFace::Estimate estimate;
    // NULL is turned into 0 before the comparisons. NaN fails both of them, so it ends in the last
    // branch as well.
    const double number = value.IsNull() ? 0.0 : value.ToDouble();
    if (number > 0) {
        estimate.flag = 1;
        estimate.magnitude = number;
    } else if (number < 0) {
        estimate.flag = 0;
        estimate.magnitude = -number;
    } else {
        estimate.flag = -1;
        estimate.magnitude = 0.0;
    }
    return estimate;
}

} // namespace

// Fills the id set on first use and answers from memory afterwards. AddRegistration keeps the
// loaded set up to date, so the query does not have to be repeated.
void CTheDocumentSQL::LoadRegistrationIds() const
{
    if (m_registrationIdsLoaded)
        return;
    // Removes ids left by an earlier attempt that threw halfway through the rows.
    m_registrationIds.clear();
    auto statement = m_statements->Prepare(kIds);
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    for (auto rows = statement->Execute(); rows->Next();)
        m_registrationIds.insert(CObjectID(Column(*rows, 0).ToQString()));
    // Set last, so a query that throws leaves the flag false and the next call reads again.
    m_registrationIdsLoaded = true;
}

// Hands out a copy of the set. The order is that of the container, since the query asks for none.
CObjectIDList CTheDocumentSQL::GetRegistrations() const
{
    LoadRegistrationIds();
    CObjectIDList ids;
    for (const CObjectID& id : m_registrationIds)
        ids.append(id);
    return ids;
}

// Writes the registration row first, then the photograph, folder and details that hang on its id,
// and returns that id. For a key the job already has, the id is that of the existing row, and
// parts that the caller leaves out keep their stored values.
CObjectID CTheDocumentSQL::AddRegistration(const CRegistrationRecord& registration, const QByteArray& photograph)
{
    const CTypedObjectID& object = registration.Object;
    auto add = m_statements->Prepare(kAdd);
    add->BindValue(0, sql::Value(registration.Key));
    add->BindValue(1, sql::Value(std::int32_t(m_job->Row().jobId)));
    // The last argument of BindValue tells whether there is a value; when it is false the column
    // gets NULL, so a missing email is not stored as an empty text.
    add->BindValue(2, sql::Value(registration.Email), !registration.Email.isEmpty());
    add->BindValue(3, sql::Value(registration.Created), !registration.Created.isNull());
    // An object has one type, so at most one of SubjectID and FamilyID is set. Both are NULL when
    // the key is empty or the type is neither of the two. LoadRegistration relies on this to
    // rebuild the typed id.
    add->BindValue(4, sql::Value(object.key.Text()), object.type == OT_SUBJECT && !object.key.IsEmpty());
    add->BindValue(5, sql::Value(object.key.Text()), object.type == OT_FAMILY && !object.key.IsEmpty());
    add->Execute();
    const CObjectID id(m_statements->GetLastInsertIdText());

    // A null array means that no photograph came along and leaves a stored one alone. An array
    // that is empty but not null would still be written.
    if (!photograph.isNull()) {
        auto image = m_statements->Prepare(kImage);
        image->BindValue(0, sql::Value(photograph));
        image->Execute();
    }
    // Either field is enough to write the folder row, and the one that is missing goes in as NULL,
    // also over an older value. When both are empty the row is not touched.
    if (!registration.FolderId.isEmpty() || !registration.FolderName.isEmpty()) {
        auto folder = m_statements->Prepare(kFolder);
        folder->BindValue(0, sql::Value(registration.FolderId), !registration.FolderId.isEmpty());
        folder->BindValue(1, sql::Value(registration.FolderName), !registration.FolderName.isEmpty());
        folder->Execute();
    }
    // An empty list skips the surplus delete too, so details stored earlier stay as they are.
    if (!registration.Details.isEmpty()) {
        auto detail = m_statements->Prepare(kDetail);
        for (int i = 0; i < registration.Details.size(); ++i) {
            detail->BindValue(0, sql::Value(std::int32_t(i)));
            detail->BindValue(1, sql::Value(registration.Details.at(i).FieldName));
            detail->BindValue(2, sql::Value(registration.Details.at(i).Value));
            detail->Execute();
        }
        // Runs after the upserts. If a registration had 5 details and now has 3, rows 0 to 2 were
        // overwritten above and rows 3 and 4 go here.
        auto surplus = m_statements->Prepare(kDetailSurplus);
        surplus->BindValue(0, sql::Value(std::int32_t(registration.Details.size())));
        surplus->Execute();
    }
    // A set that has not been loaded yet is left alone, because its first load will read the new
    // row from the database.
    if (m_registrationIdsLoaded && !id.IsEmpty())
        m_registrationIds.insert(id);
    return id;
}

// Reads a registration once and keeps it; the reference points into that cache. An id without a
// row gives an empty record, which is cached like any other.
const CRegistrationRecord& CTheDocumentSQL::LoadRegistration(const CObjectID& registration) const
{
    const auto cached = m_registrationRecords.find(registration);
    if (cached != m_registrationRecords.end())
        return cached->second;
    CRegistrationRecord record;
    auto statement = m_statements->Prepare(kRecord);
    statement->BindValue(0, IdOrNull(registration));
    bool first = true;
    for (auto rows = statement->Execute(); rows->Next();) {
        // Registration and folder columns are the same on each row of the join, so the first row
        // is enough. Later rows add nothing but their detail.
        if (first) {
            first = false;
            record.Key = Column(*rows, 0).ToQString();
            const sql::Value created = Column(*rows, 1);
            if (!created.IsNull())
                record.Created = created.ToDateTime();
            record.Email = Column(*rows, 2).ToQString();
            const sql::Value subject = Column(*rows, 3);
            const sql::Value family = Column(*rows, 4);
            // SubjectID is looked at first, and FamilyID counts only when it is NULL. With both
            // NULL the record keeps its default object.
            if (!subject.IsNull())
                record.Object = CTypedObjectID(OT_SUBJECT, CObjectID(subject.ToQString()));
            else if (!family.IsNull())
                record.Object = CTypedObjectID(OT_FAMILY, CObjectID(family.ToQString()));
            // This is the folder table's own RegistrationID, which is NULL only when the join
            // found no folder row.
            if (!Column(*rows, 5).IsNull()) {
                record.FolderId = Column(*rows, 6).ToQString();
                record.FolderName = Column(*rows, 7).ToQString();
            }
        }
        // The same test for the detail table. Rows arrive ordered by Sequence, so appending
        // restores the order in which the details were added.
        if (!Column(*rows, 8).IsNull())
            record.Details.append(RegistrationDetail{Column(*rows, 9).ToQString(), Column(*rows, 10).ToQString()});
    }
    return m_registrationRecords.emplace(registration, std::move(record)).first->second;
}

CRegistrationRecord CTheDocumentSQL::GetRegistration(const CObjectID& registration) const
{
    return LoadRegistration(registration);
}

// Faces come back in FaceIndex order, which is their position in the list given to
// SetRegistrationFaces. An empty result is cached too, so a registration without faces is queried
// once.
ImageFaces CTheDocumentSQL::GetRegistrationFaces(const CObjectID& registration) const
{
    const auto cached = m_registrationFaces.find(registration);
    if (cached != m_registrationFaces.end())
        return cached->second;
    ImageFaces faces;
    auto statement = m_statements->Prepare(kFaces);
    statement->BindValue(0, IdOrNull(registration));
    for (auto rows = statement->Execute(); rows->Next();) {
        ImageFace face;
        face.captureX = Column(*rows, 0).ToDouble();
        face.captureY = Column(*rows, 1).ToDouble();
        face.captureWidth = Column(*rows, 2).ToDouble();
        face.captureHeight = Column(*rows, 3).ToDouble();
        const sql::Value landmarks = Column(*rows, 4);
        ReadLandmarks(landmarks.IsNull() ? QByteArray() : landmarks.BlobBytes(), face);
        face.pitch = Column(*rows, 5).ToDouble();
        face.yaw = Column(*rows, 6).ToDouble();
        face.roll = Column(*rows, 7).ToDouble();
        face.leftEye = RegistrationEyeEstimate(Column(*rows, 8));
        face.rightEye = RegistrationEyeEstimate(Column(*rows, 9));
        const sql::Value bytes = Column(*rows, 11);
        // The type is stored unsigned, so it is read as 64 bits and narrowed back: a type of -1 is
        // written as 4294967295 and becomes -1 again here.
        ReadFaceTemplate(std::int32_t(quint32(Column(*rows, 10).ToInt64())), bytes.IsNull() ? QByteArray() : bytes.BlobBytes(),
                         face);
        faces.append(face);
    }
    m_registrationFaces[registration] = faces;
    return faces;
}

// One transaction; a failure rolls back and reaches the caller, and the face cache keeps what it
// had: the download then knows the faces were not stored.
void CTheDocumentSQL::SetRegistrationFaces(const CObjectID& registration, const ImageFaces& faces)
{
    sql::RunTransaction(Server(), [&] {
        // One prepared statement serves all faces; each pass binds all fourteen parameters again,
        // so nothing carries over from the face before.
        auto insert = m_statements->Prepare(kSetFace);
        for (int i = 0; i < faces.size(); ++i) {
            const ImageFace& face = faces.at(i);
            bool left = false, right = false;
            const sql::Value leftValue = RegistrationEyeValue(face.leftEye, &left);
            const sql::Value rightValue = RegistrationEyeValue(face.rightEye, &right);
            insert->BindValue(0, sql::Value(registration.Text()));
            insert->BindValue(1, sql::Value(std::int32_t(i)));
            insert->BindValue(2, sql::Value(face.captureX));
            insert->BindValue(3, sql::Value(face.captureY));
            insert->BindValue(4, sql::Value(face.captureWidth));
            insert->BindValue(5, sql::Value(face.captureHeight));
            insert->BindValue(6, sql::Value(WriteLandmarks(face)));
            insert->BindValue(7, sql::Value(face.pitch));
            insert->BindValue(8, sql::Value(face.yaw));
            insert->BindValue(9, sql::Value(face.roll));
            insert->BindValue(10, leftValue, left);
            insert->BindValue(11, rightValue, right);
            insert->BindValue(12, sql::Value(quint32(face.templateType)));
            insert->BindValue(13, sql::Value(WriteFaceTemplate(face)));
            insert->Execute();
        }
        // With an empty list the loop above does nothing, and the bound of 0 deletes every face of
        // the registration.
        auto surplus = m_statements->Prepare(kFaceSurplus);
        surplus->BindValue(0, sql::Value(registration.Text()));
        surplus->BindValue(1, sql::Value(std::int32_t(faces.size())));
        surplus->Execute();
    });
    m_registrationFaces[registration] = faces;
}
