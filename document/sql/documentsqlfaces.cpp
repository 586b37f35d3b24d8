// The database back end's detected faces: the control row that says detection ran, one row per
// face, and the landmark document in Qt's binary JSON form.
#include "document/sql/documentsql.h"

#include "document/documentevents.h"
#include "document/sql/imagestopic.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// The landmark groups and single points in the order the 21 points lie in a face.
struct LandmarkSlot {
    const char* key;
    int first;
    int count;
};
const LandmarkSlot kSlots[] = {{"le", 0, 3},   {"re", 3, 3},  {"leb", 6, 3}, {"reb", 9, 3}, {"lel", 12, 1},
                               {"rel", 13, 1}, {"n", 14, 3},  {"m", 17, 3},  {"c", 20, 1}};
const char* const kGroupKeys[3] = {"p", "p1", "p2"};

QJsonObject PointObject(const ImageFace& face, int index)
{
    QJsonObject point;
    point.insert(QStringLiteral("x"), face.landmarks[size_t(2 * index)]);
    point.insert(QStringLiteral("y"), face.landmarks[size_t(2 * index + 1)]);
    return point;
}

void ReadPoint(const QJsonObject& point, ImageFace& face, int index)
{
    if (!point.contains(QStringLiteral("x")) || !point.contains(QStringLiteral("y")))
        return;
    face.landmarks[size_t(2 * index)] = point.value(QStringLiteral("x")).toDouble();
    face.landmarks[size_t(2 * index + 1)] = point.value(QStringLiteral("y")).toDouble();
}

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

QByteArray WriteLandmarks(const ImageFace& face)
{
    QJsonObject landmarks;
    for (const LandmarkSlot& slot : kSlots) {
        if (slot.count == 1) {
            landmarks.insert(QLatin1String(slot.key), PointObject(face, slot.first));
            continue;
        }
        QJsonObject group;
        for (int i = 0; i < slot.count; ++i) {
            const int index = slot.first + i;
            if (std::isnan(face.landmarks[size_t(2 * index)]) || std::isnan(face.landmarks[size_t(2 * index + 1)]))
                continue;
            group.insert(QLatin1String(kGroupKeys[i]), PointObject(face, index));
        }
        landmarks.insert(QLatin1String(slot.key), group);
    }
    QJsonObject document;
    document.insert(QStringLiteral("Landmarks"), landmarks);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QJsonDocument(document).toBinaryData();
    QT_WARNING_POP
}

void ReadLandmarks(const QByteArray& bytes, ImageFace& face)
{
    face.landmarks.fill(std::numeric_limits<double>::quiet_NaN());
    if (bytes.isEmpty())
        return;
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    const QJsonDocument document = QJsonDocument::fromBinaryData(bytes);
    QT_WARNING_POP
    const QJsonObject landmarks = document.object().value(QStringLiteral("Landmarks")).toObject();
    for (const LandmarkSlot& slot : kSlots) {
        const QJsonObject value = landmarks.value(QLatin1String(slot.key)).toObject();
        if (slot.count == 1) {
            ReadPoint(value, face, slot.first);
            continue;
        }
        for (int i = 0; i < slot.count; ++i)
            ReadPoint(value.value(QLatin1String(kGroupKeys[i])).toObject(), face, slot.first + i);
    }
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
            insert->BindValue(13, sql::Value(face.templateValue));
            insert->Execute();
        }
        auto surplus = Statements().Prepare(sql::FindStatement(CImageRowsTopic::kTopic, "FaceSurplus"));
        surplus->BindValue(0, sql::Value(image.Text()));
        surplus->BindValue(1, sql::Value(std::int32_t(faces.size())));
        surplus->Execute();
    });
    if (m_images->HasRecord(image)) {
        CImageRecord& record = m_images->Record(image);
        record.faces = faces;
        record.facesPending = false;
    }
    ImageFaceChangeEvent changed(image, GetImageIndex(image));
    RaiseEvent(changed);
}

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
