// FaceLandmarks: the 21 landmark points of a face (x, then y, each an offset from the face's
// capture centre in fractions of the image), their JSON and point-list forms, and the geometry
// made from them. A point with a NaN coordinate is absent.
#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <array>

// Index order: "le" 0-2, "re" 3-5, "leb" 6-8, "reb" 9-11, "lel" 12, "rel" 13, "n" 14-16,
// "m" 17-19, "c" 20; a three-point key holds "p", "p1" and "p2".
struct FaceLandmarks : std::array<double, 42> {
    static constexpr int PointCount = 21;

    // Every point absent.
    FaceLandmarks();

    QPointF Point(int index) const { return QPointF((*this)[size_t(2 * index)], (*this)[size_t(2 * index + 1)]); }
    void SetPoint(int index, const QPointF& point);
    bool IsPresent(int index) const;

    // Every key written; the one-point keys always with their coordinates, the points of a
    // three-point key only when present.
    QJsonObject ToJson() const;
    // Not an object: every point absent; a missing or non-numeric "x" or "y" reads as 0.
    static FaceLandmarks FromJson(const QJsonValue& value);
    // Appends the 21 points in index order.
    void ToPoints(QList<QPointF>& points) const;
    // From the front of the list; the points past its end stay absent.
    static FaceLandmarks FromPoints(QList<QPointF> points);

    QPointF PointC() const { return Point(20); }
    QPointF MidpointLeRe() const { return (Point(0) + Point(3)) / 2; }
    // C + (M - C) x 2 / cos(angle x 360 degrees), M the midpoint of the eyes and C point 20;
    // absent when the cosine is 0.
    QPointF ProjectFromC(double angle) const;
};
