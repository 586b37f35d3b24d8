// The labelled sets of face pictures (tests/data/faces/calibration and test, made by make_sets.py
// there; set/ by make_set.py) and the figures measured on them: verification of same-person and
// different-person pairs at a threshold, search, identification from a collection of one reference
// picture per person, and grouping. A picture's name says its person: "<person>-<n>.jpg"; each
// "other-<n>" is a person of its own.
#pragma once

#include "faces/faces.h"
#include "faces/facesmatcher.h"
#include "faces/objectwithfaces.h"

#include <QDir>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <vector>

// The picture on a grey margin of 30 % of its width each side, as the distance was calibrated (for
// the cascade, which needed room round a face; six of the calibration pictures are cut to the face
// alone). The learnt detector finds all 30 faces without it too (TightPicturesTest), but the
// different-person distances move (the median to 0.814), so the margin stays until the next fit.
inline QImage WithMargin(const QImage& picture)
{
    const int margin = int(picture.width() * 0.3);
    QImage canvas(picture.width() + 2 * margin, picture.height() + 2 * margin, QImage::Format_RGB32);
    canvas.fill(qRgb(128, 128, 128));
    QPainter painter(&canvas);
    painter.drawImage(margin, margin, picture);
    return canvas;
}

// An image of the tests: a key and its faces, no job behind it.
class HeldImageWithFaces final : public ImageWithFaces {
public:
    HeldImageWithFaces(const QString& key, const QList<ImageFace>& faces) : m_key(key), m_faces(faces) {}
    QVariant Key() override { return m_key; }
    QString Name() override { return m_key; }
    QImage Picture() override { return QImage(); }
    QList<ImageFace> Faces() override { return m_faces; }

private:
    QString m_key;
    QList<ImageFace> m_faces;
};

struct LabelledFace {
    QString name;
    QString person;
    QImage picture;
};

inline QString PersonOf(const QString& name)
{
    return name.startsWith(QLatin1String("other-")) ? name : name.section(QLatin1Char('-'), 0, 0);
}

// Whether a picture of set/ is a photograph of a person: not one of the animated film's frames
// (roxanne, hal) nor the painting (other-5, julia_facedetect_sample.jpg), which a descriptor
// learnt on photographs of people is not made for (faces/README.md gives its figures on them).
inline bool IsPhotograph(const QString& name)
{
    return !name.startsWith(QLatin1String("roxanne-")) && !name.startsWith(QLatin1String("hal-")) && name != QLatin1String("other-5");
}

// The items of a list at the given places.
template <typename List>
List Taken(const List& list, const QList<int>& places)
{
    List taken;
    for (int i : places)
        taken << list[i];
    return taken;
}

// The pictures of the folder by person, then by number.
inline QList<LabelledFace> LabelledSet(const QString& folder)
{
    QList<LabelledFace> set;
    for (const QString& file : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files)) {
        const QString name = file.chopped(4);
        set << LabelledFace{name, PersonOf(name), QImage(QDir(folder).filePath(file))};
    }
    std::sort(set.begin(), set.end(), [](const LabelledFace& a, const LabelledFace& b) {
        const QString pa = a.name.section(QLatin1Char('-'), 0, 0), pb = b.name.section(QLatin1Char('-'), 0, 0);
        if (pa != pb)
            return pa < pb;
        return a.name.section(QLatin1Char('-'), 1).toInt() < b.name.section(QLatin1Char('-'), 1).toInt();
    });
    return set;
}

// The face a picture is compared by: the largest the engine found (empty when none).
inline QByteArray LargestFaceTemplate(const QList<ImageFace>& faces)
{
    return faces.isEmpty() ? QByteArray() : faces.first().templateValue;
}

struct VerificationFigures {
    int samePairs = 0, sameVerified = 0;
    int otherPairs = 0, otherAccepted = 0;
    std::vector<double> sameScores, otherScores;
    double SameRate() const { return samePairs ? double(sameVerified) / samePairs : 0.0; }
    double OtherRate() const { return otherPairs ? double(otherAccepted) / otherPairs : 0.0; }
};

// Every pair of the pictures that have a face: same person verified, different people accepted.
inline VerificationFigures Verification(Faces& engine, const QStringList& persons, const QList<QByteArray>& templates,
                                        double threshold)
{
    VerificationFigures figures;
    for (int a = 0; a < templates.size(); ++a)
        for (int b = a + 1; b < templates.size(); ++b) {
            if (templates[a].isEmpty() || templates[b].isEmpty())
                continue;
            const double score = engine.verify(templates[a], templates[b]);
            if (persons[a] == persons[b]) {
                ++figures.samePairs;
                figures.sameVerified += score >= threshold;
                figures.sameScores.push_back(score);
            } else {
                ++figures.otherPairs;
                figures.otherAccepted += score >= threshold;
                figures.otherScores.push_back(score);
            }
        }
    return figures;
}

struct RightOfAll {
    int all = 0, right = 0;
    double Rate() const { return all ? double(right) / all : 0.0; }
};

// Each picture of a person with several searched among all the other pictures: right when the best
// hit is the same person at or above the threshold.
inline RightOfAll SearchAmongTheOthers(Faces& engine, const QStringList& persons, const QList<QByteArray>& templates,
                                       double threshold)
{
    RightOfAll figures;
    for (int q = 0; q < templates.size(); ++q) {
        if (persons.count(persons[q]) < 2)
            continue;
        ++figures.all;
        if (templates[q].isEmpty())
            continue;
        const QSharedPointer<Faces::TemplateIndex> index = engine.createTemplateIndex();
        for (int i = 0; i < templates.size(); ++i)
            if (i != q && !templates[i].isEmpty())
                index->add(persons[i], templates[i]);
        const FaceSearchResult hit = engine.search(index.data(), templates[q], 0);
        figures.right += hit.label.toString() == persons[q] && hit.score >= threshold;
    }
    return figures;
}

struct IdentifyFigures {
    // The pictures of people with a reference, and right when identified as their person.
    RightOfAll identified;
    // The pictures of people without one (the other-<n>), and right when identified as nobody.
    RightOfAll strangers;
    // "<picture> as <key or nobody>" for every wrong one.
    QStringList wrong;
};

// The first picture with a face of each person with several is the collection's reference (a
// picture without a face can be no one's: hasFace says which have one where the images' faces are
// still to be detected again); every other picture is recognised against them: right
// when it is its person, or, for a person without a reference, when it is recognised as nobody.
inline IdentifyFigures IdentifyFromCollection(Faces& engine, const QStringList& persons, const ImagesWithFaces& images,
                                              const QStringList& names = QStringList(), const QList<bool>& hasFace = QList<bool>())
{
    ObjectImagesMap references;
    QList<int> queries;
    for (int i = 0; i < images.size(); ++i) {
        if (persons.count(persons[i]) > 1 && !references.contains(persons[i]) &&
            (hasFace.isEmpty() ? !images[i]->Faces().isEmpty() : hasFace[i]))
            references[persons[i]] << images[i];
        else
            queries << i;
    }
    FacesMatcher matcher(&engine);
    matcher.CollectMatchedImages(references, nullptr);
    IdentifyFigures figures;
    for (int i : queries) {
        const bool known = persons.count(persons[i]) > 1;
        RightOfAll& side = known ? figures.identified : figures.strangers;
        ++side.all;
        const FacesMatcher::Match match = matcher.Identify(*images[i], 0);
        const QString expected = known && references.contains(persons[i]) ? persons[i] : QString();
        if (match.key.toString() == expected)
            ++side.right;
        else
            figures.wrong << (names.isEmpty() ? images[i]->Name() : names[i]) + QStringLiteral(" as ") +
                                 (match.key.toString().isEmpty() ? QStringLiteral("nobody") : match.key.toString());
    }
    return figures;
}

struct GroupFigures {
    // Every picture; right when it is in the largest group of its person and that group holds
    // nobody else.
    RightOfAll grouped;
    // The groups that hold pictures of two people or more.
    int mixedGroups = 0;
    QList<QList<int>> groups;
};

// The pictures grouped by the matcher.
inline GroupFigures GroupedWithTheirPerson(Faces& engine, const QStringList& persons, const ImagesWithFaces& images)
{
    FacesMatcher matcher(&engine);
    const FacesMatcher::GroupResult result = matcher.GroupImages(images, nullptr);
    GroupFigures figures;
    figures.groups = result.groups;
    figures.grouped.all = images.size();
    QMap<QString, int> largest;
    for (int g = 0; g < result.groups.size(); ++g)
        for (int i : result.groups[g]) {
            const QString& person = persons[i];
            if (!largest.contains(person) || result.groups[largest[person]].size() < result.groups[g].size())
                largest[person] = g;
        }
    for (int g = 0; g < result.groups.size(); ++g) {
        const QList<int>& group = result.groups[g];
        bool pure = true;
        for (int j : group)
            pure = pure && persons[j] == persons[group.first()];
        figures.mixedGroups += !pure;
        for (int i : group)
            figures.grouped.right += pure && largest.value(persons[i]) == g;
    }
    return figures;
}
