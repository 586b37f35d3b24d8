// Large group pictures made from the labelled photographs: each photograph's face (the largest the
// engine finds on it alone, at a 30-pixel limit) cut with its surroundings and scaled to a chosen
// side, the cut-outs set in rows on a 4,000 x 3,000 canvas as a class photograph holds its pupils.
// grouppicture.cpp wrote tests/data/faces/group with it; faces_bench measures on more of them.
#pragma once

#include "faces/faceengine.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <vector>

struct GroupFace {
    QString name;
    // Where the face lies: its square box's centre and side.
    QPointF centre;
    double side = 0;
};

struct GroupPicture {
    QImage picture;
    std::vector<GroupFace> faces;
};

// The engine's faces of a picture (any format).
inline std::vector<FaceEngineSample> CaptureFaces(FaceEngineCapturer& capturer, const QImage& picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    std::vector<unsigned char> packed(size_t(rgb.width()) * rgb.height() * 3);
    for (int y = 0; y < rgb.height(); ++y)
        std::copy_n(rgb.constScanLine(y), rgb.width() * 3, packed.data() + size_t(y) * rgb.width() * 3);
    return capturer.capture(packed.data(), rgb.width(), rgb.height());
}

// The photograph's largest face found at a 30-pixel limit, as a GroupFace (side 0 when none).
inline GroupFace FaceOf(FaceEngineCapturer& capturer, const QString& name, const QImage& picture)
{
    const double limit = capturer.parameter("min_size");
    capturer.setParameter("min_size", 30);
    const std::vector<FaceEngineSample> samples = CaptureFaces(capturer, picture);
    capturer.setParameter("min_size", limit);
    GroupFace face{name, QPointF(), 0};
    for (const FaceEngineSample& s : samples)
        if (s.rect.width() > face.side) {
            face.side = s.rect.width();
            face.centre = QRectF(s.rect).center();
        }
    return face;
}

// The canvas's cut-outs: columns x rows cells; the photograph of cell i is sources[(first + i) %
// size], its face scaled to sides[i]; each cut-out is kCutShare times the face's side, centred on it
// (as far as the photograph reaches), in the middle of its cell with
// an offset a cell's rows share of its slack, as pupils stand unevenly.
inline GroupPicture MakeGroupPicture(const std::vector<std::pair<QImage, GroupFace>>& sources, int first, const std::vector<double>& sides,
                                     int columns = 6, int rows = 5, QSize size = QSize(4000, 3000))
{
    constexpr double kCutShare = 2.4;
    GroupPicture group;
    group.picture = QImage(size, QImage::Format_RGB888);
    {
        // A studio's plain backdrop, lighter at the top.
        QPainter painter(&group.picture);
        QLinearGradient backdrop(0, 0, 0, size.height());
        backdrop.setColorAt(0, QColor(170, 176, 186));
        backdrop.setColorAt(1, QColor(96, 100, 110));
        painter.fillRect(group.picture.rect(), backdrop);
    }
    const double cellW = double(size.width()) / columns, cellH = double(size.height()) / rows;
    for (int i = 0; i < columns * rows && i < int(sides.size()); ++i) {
        const auto& [photo, face] = sources[size_t((first + i) % int(sources.size()))];
        const double scale = sides[size_t(i)] / face.side;
        const int cut = int(std::lround(kCutShare * sides[size_t(i)]));
        // The cut-out: the photograph scaled, only as far as it reaches (the backdrop shows past it).
        const QImage scaled = photo.convertToFormat(QImage::Format_RGB888)
                                  .scaled(int(std::lround(photo.width() * scale)), int(std::lround(photo.height() * scale)),
                                          Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QPoint corner(int(std::lround(face.centre.x() * scale - cut * 0.5)), int(std::lround(face.centre.y() * scale - cut * 0.5)));
        const QRect inside = QRect(corner, QSize(cut, cut)) & scaled.rect();
        const int column = i % columns, row = i / columns;
        const double slackX = std::max(0.0, cellW - cut), slackY = std::max(0.0, cellH - cut);
        const double shiftX = ((i * 7) % 5 - 2) / 4.0, shiftY = ((i * 3) % 5 - 2) / 4.0;
        const int x = int(std::lround(column * cellW + slackX * (0.5 + 0.5 * shiftX)));
        const int y = int(std::lround(row * cellH + slackY * (0.5 + 0.5 * shiftY)));
        QPainter painter(&group.picture);
        painter.drawImage(QPoint(x, y) + inside.topLeft() - corner, scaled, inside);
        group.faces.push_back({face.name, QPointF(x + cut * 0.5, y + cut * 0.5), sides[size_t(i)]});
    }
    return group;
}

// Sides spread evenly from smallest to largest over count faces, in a shuffled order.
inline std::vector<double> SpreadSides(int count, double smallest, double largest, int stride = 7)
{
    std::vector<double> sides;
    for (int i = 0; i < count; ++i)
        sides.push_back(std::round(smallest + (largest - smallest) * ((i * stride) % count) / double(count - 1)));
    return sides;
}

// Whether a box found is that face: its centre within a third of the side, its side within 0.6 to
// 1.6 times.
inline bool FoundAt(const QRect& box, const GroupFace& face)
{
    const QPointF c = QRectF(box).center();
    return std::hypot(c.x() - face.centre.x(), c.y() - face.centre.y()) <= face.side / 3 && box.width() >= 0.6 * face.side &&
           box.width() <= 1.6 * face.side;
}

// How many of the group's faces the samples hold, and how many samples are none of them.
struct GroupCount {
    int found = 0;
    int others = 0;
};
inline GroupCount CountGroupFaces(const std::vector<FaceEngineSample>& samples, const std::vector<GroupFace>& faces)
{
    GroupCount count;
    for (const GroupFace& f : faces)
        if (std::any_of(samples.begin(), samples.end(), [&](const FaceEngineSample& s) { return FoundAt(s.rect, f); }))
            ++count.found;
    for (const FaceEngineSample& s : samples)
        if (std::none_of(faces.begin(), faces.end(), [&](const GroupFace& f) { return FoundAt(s.rect, f); }))
            ++count.others;
    return count;
}
