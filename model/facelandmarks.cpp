// The landmark points' JSON and list forms, their geometry, and a face's estimated box.
#include "model/facelandmarks.h"

#include "model/imagesrecord.h"

#include <cmath>
#include <limits>

namespace {

struct LandmarkKey {
    const char* key;
    int first;
    int count;
};
const LandmarkKey kLandmarkKeys[] = {{"le", 0, 3},   {"re", 3, 3}, {"leb", 6, 3}, {"reb", 9, 3}, {"lel", 12, 1},
                                     {"rel", 13, 1}, {"n", 14, 3}, {"m", 17, 3},  {"c", 20, 1}};
const char* const kLandmarkMembers[3] = {"p", "p1", "p2"};

double AbsentCoordinate()
{
    return std::numeric_limits<double>::quiet_NaN();
}

QJsonObject LandmarkPointObject(const QPointF& point)
{
    QJsonObject object;
    object.insert(QStringLiteral("x"), point.x());
    object.insert(QStringLiteral("y"), point.y());
    return object;
}

// A point object: missing or non-numeric coordinates read as 0; no object, an absent point.
QPointF LandmarkPointFrom(const QJsonValue& value)
{
    if (!value.isObject())
        return QPointF(AbsentCoordinate(), AbsentCoordinate());
    const QJsonObject object = value.toObject();
    return QPointF(object.value(QStringLiteral("x")).toDouble(0.0), object.value(QStringLiteral("y")).toDouble(0.0));
}

} // namespace

FaceLandmarks::FaceLandmarks()
{
    fill(AbsentCoordinate());
}

void FaceLandmarks::SetPoint(int index, const QPointF& point)
{
    (*this)[size_t(2 * index)] = point.x();
    (*this)[size_t(2 * index + 1)] = point.y();
}

bool FaceLandmarks::IsPresent(int index) const
{
    return !std::isnan((*this)[size_t(2 * index)]) && !std::isnan((*this)[size_t(2 * index + 1)]);
}

QJsonObject FaceLandmarks::ToJson() const
{
    QJsonObject json;
    for (const LandmarkKey& key : kLandmarkKeys) {
        if (key.count == 1) {
            json.insert(QLatin1String(key.key), LandmarkPointObject(Point(key.first)));
            continue;
        }
        QJsonObject group;
        for (int i = 0; i < key.count; ++i)
            if (IsPresent(key.first + i))
                group.insert(QLatin1String(kLandmarkMembers[i]), LandmarkPointObject(Point(key.first + i)));
        json.insert(QLatin1String(key.key), group);
    }
    return json;
}

FaceLandmarks FaceLandmarks::FromJson(const QJsonValue& value)
{
    FaceLandmarks landmarks;
    if (!value.isObject())
        return landmarks;
    const QJsonObject json = value.toObject();
    for (const LandmarkKey& key : kLandmarkKeys) {
        const QJsonValue member = json.value(QLatin1String(key.key));
        if (key.count == 1) {
            landmarks.SetPoint(key.first, LandmarkPointFrom(member));
            continue;
        }
        if (!member.isObject())
            continue;
        const QJsonObject group = member.toObject();
        for (int i = 0; i < key.count; ++i)
            landmarks.SetPoint(key.first + i, LandmarkPointFrom(group.value(QLatin1String(kLandmarkMembers[i]))));
    }
    return landmarks;
}

void FaceLandmarks::ToPoints(QList<QPointF>& points) const
{
    for (int i = 0; i < PointCount; ++i)
        points.append(Point(i));
}

FaceLandmarks FaceLandmarks::FromPoints(QList<QPointF> points)
{
    FaceLandmarks landmarks;
    for (int i = 0; i < PointCount && !points.isEmpty(); ++i)
        landmarks.SetPoint(i, points.takeFirst());
    return landmarks;
}

QPointF FaceLandmarks::ProjectFromC(double angle) const
{
    const double k = std::cos(angle * 2 * M_PI);
    if (k == 0)
        return QPointF(AbsentCoordinate(), AbsentCoordinate());
    const QPointF c = PointC(), m = MidpointLeRe();
    return QPointF(c.x() - (c.x() - m.x()) * 2 / k, c.y() - (c.y() - m.y()) * 2 / k);
}

ImageFace::Box ImageFace::EstimateBox() const
{
    const double a = landmarks[size_t(2 * 12)], e = landmarks[size_t(2 * 13)], b = landmarks[size_t(2 * 20 + 1)];
    const double my = (landmarks[1] + landmarks[size_t(2 * 3 + 1)]) / 2;
    const double k = std::cos(pitch * 2 * M_PI);
    const double top = k == 0 ? AbsentCoordinate() : b - (b - my) * 1.3 / k;
    Box box;
    box.x = captureX + a + (e - a) * 0.5;
    box.y = captureY + top + (b - top) * 0.5;
    box.width = (std::cos(yaw * 2 * M_PI) * 0.2 + 1.1) * (e - a);
    box.height = (b - top) * 1.2;
    return box;
}
