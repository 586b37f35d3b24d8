// The database back end's detected faces: the control row that says detection ran, one row per
// face, and the landmark document in Qt's binary JSON form.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/sql/imagestopic.h"
#include "model/facetemplate.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QJsonDocument>
#include <QJsonObject>


namespace {

// The sign carries the flag and the size carries the magnitude: flag 1 with 0.8 gives 0.8, flag 0
// with 0.8 gives -0.8. Flag -1 turns present off and the 0.0 returned only fills the place, so a
// caller must look at present before it uses the value. Any other flag gives a present 0.0.
sql::Value EyeValue(const ImageFace::Estimate& estimate, bool* present)
{
    *present = estimate.flag != -1;
    if (estimate.flag == 1)
        return sql::Value(estimate.magnitude);
    if (estimate.flag == 0)
        return sql::Value(-estimate.magnitude);
    return sql::Value(0.0);
}

} // namespace

// The "Landmarks" member is the name ReadLandmarks looks up, so the two must change together. The
// deprecation warning is off for the one call only, because stored rows hold this binary form.
QByteArray WriteLandmarks(const ImageFace& face)
{
    QJsonObject document;
    document.insert(QStringLiteral("Landmarks"), face.landmarks.ToJson());
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument(document).toBinaryData();
    QT_WARNING_POP
}

void ReadLandmarks(const QByteArray& bytes, ImageFace& face)
{
    // No bytes means no landmarks. The face is reset rather than left as it came, so one that is
    // filled again keeps nothing of its former content.
    if (bytes.isEmpty()) {
        face.landmarks = FaceLandmarks();
        return;
    }
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QJsonDocument document = QJsonDocument::fromBinaryData(bytes);
    QT_WARNING_POP
    face.landmarks = FaceLandmarks::FromJson(document.object().value(QStringLiteral("Landmarks")));
}

QByteArray WriteFaceTemplate(const ImageFace& face)
{
    return EncodeFaceTemplate(face.templateType, face.templateValue).second;
}

// The face takes the type the decoder returns, which need not be the one passed in.
void ReadFaceTemplate(std::int32_t type, const QByteArray& stored, ImageFace& face)
{
    const auto [decodedType, bytes] = DecodeFaceTemplate(type, stored);
    face.templateType = decodedType;
    face.templateValue = bytes;
}

// The whole list in one transaction; a failure rolls back and reaches the caller with the record
// and its events untouched.
void CTheDocumentSQL::SetImageFaces(const CObjectID& image, const ImageFaces& faces)
{
    sql::RunTransaction(Server(), [&] {
        auto control = Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, "FaceControl"));
        control->BindValue(0, sql::Value(image.Text()));
        control->Execute();
        auto insert = Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, "Face"));
        // The position in the list is the row's index. An empty list skips this loop, but the
        // control row before it is still written, so a run that found no face differs from no run
        // at all.
        for (int i = 0; i < faces.size(); ++i) {
            const ImageFace& face = faces.at(i);
            bool left = false, right = false;
            const sql::Value leftValue = EyeValue(face.leftEye, &left);
            const sql::Value rightValue = EyeValue(face.rightEye, &right);
            insert->BindValue(0, sql::Value(image.Text()));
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
            insert->BindValue(12, sql::Value(std::int32_t(face.templateType)));
            insert->BindValue(13, sql::Value(WriteFaceTemplate(face)));
            insert->Execute();
        }
        // The count is the first index past the list: two faces wrote rows 0 and 1, so 2 is bound
        // here.
        auto surplus = Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, "FaceSurplus"));
        surplus->BindValue(0, sql::Value(image.Text()));
        surplus->BindValue(1, sql::Value(std::int32_t(faces.size())));
        surplus->Execute();
    });
    // Reached only once the transaction has succeeded. An image without a loaded record gets none
    // here.
    if (m_images->HasRecord(image)) {
        CImageRecord& record = m_images->Record(image);
        record.faces = faces;
        record.facesPending = false;
    }
    ImageFaceChangeEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}

// The opposite end state to SetImageFaces with an empty list: there the record says detection is
// done, here facesPending goes back to true.
void CTheDocumentSQL::ClearImageFaces(const CObjectID& image)
{
    auto statement = Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, "ClearFaces"));
    statement->BindValue(0, sql::Value(image.Text()));
    statement->Execute();
    if (m_images->HasRecord(image)) {
        CImageRecord& record = m_images->Record(image);
        record.faces.clear();
        record.facesPending = true;
    }
    ImageFaceChangeEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}
