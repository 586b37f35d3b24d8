// A face service of the tests whose templates are short texts: equal texts are one person (1.0),
// texts of one first letter look alike (0.5), a table gives other pairs their own scores; texts
// that begin with "!" are another engine's and load as no template.
#pragma once

#include "faces/faces.h"

#include <QMap>
#include <QPair>
#include <algorithm>
#include <stdexcept>
#include <vector>

class LetterFaces : public Faces {
public:
    static constexpr int kType = 1;

    class Index : public Faces::TemplateIndex {
    public:
        bool add(const QVariant& label, const QByteArray& faceTemplate) override
        {
            if (faceTemplate.isEmpty() || faceTemplate.startsWith('!'))
                return false;
            entries.push_back({label, faceTemplate});
            return true;
        }
        std::vector<std::pair<QVariant, QByteArray>> entries;
    };

    QString engineName() const override { return QStringLiteral("Letters"); }
    int templateType() const override { return kType; }
    QRect detectFace(const QImage&, const FaceSizeLimit&) override { return QRect(); }
    QList<QRect> detectFaceRects(const QImage&, const FaceSizeLimit&) override { return {}; }
    QList<ImageFace> detectFaces(const QImage&, const FaceSizeLimit&) override { return {}; }
    double verify(const QByteArray& a, const QByteArray& b) override
    {
        ++verifications;
        if (a.startsWith('!') || b.startsWith('!'))
            throw std::runtime_error("a foreign template");
        const auto given = scores.constFind(qMakePair(std::min(a, b), std::max(a, b)));
        if (given != scores.constEnd())
            return given.value();
        if (a == b)
            return 1.0;
        return !a.isEmpty() && !b.isEmpty() && a[0] == b[0] ? 0.5 : 0.0;
    }
    QSharedPointer<TemplateIndex> createTemplateIndex() override
    {
        ++indexesMade;
        return QSharedPointer<TemplateIndex>(new Index);
    }
    FaceSearchResult search(TemplateIndex* index, const QByteArray& query, std::uint32_t rank) override
    {
        auto* own = static_cast<Index*>(index);
        std::vector<std::pair<double, size_t>> ranked;
        for (size_t i = 0; i < own->entries.size(); ++i)
            ranked.emplace_back(verify(query, own->entries[i].second), i);
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        if (rank >= ranked.size())
            return FaceSearchResult();
        return FaceSearchResult{own->entries[ranked[rank].second].first, ranked[rank].first};
    }

    // Scores of pairs, the smaller text first.
    QMap<QPair<QByteArray, QByteArray>, double> scores;
    int verifications = 0;
    int indexesMade = 0;
};

// Faces of the letter service, one per text.
inline QList<ImageFace> LetterFaceList(std::initializer_list<const char*> templates)
{
    QList<ImageFace> faces;
    for (const char* t : templates) {
        ImageFace face;
        face.templateType = LetterFaces::kType;
        face.templateValue = QByteArray(t);
        face.captureWidth = face.captureHeight = 0.1;
        faces << face;
    }
    return faces;
}
