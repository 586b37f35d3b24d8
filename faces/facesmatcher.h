// FacesMatcher: decides which known object a picture shows by comparing face templates through
// the face service. Whole images are matched against entries with the same number of faces (one
// template index per face count); single faces against one index of all faces. One matcher
// serves one run and keeps nothing in the job.
#pragma once

#include "faces/faces.h"
#include "faces/objectwithfaces.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QVariant>

class Progress;

class FacesMatcher {
public:
    // The label stored with each template: the entry (image) it came from and the key of the
    // object the entry belongs to.
    struct TemplateIndexLabel {
        int entry = -1;
        QVariant key;
        QVariant key2;
        int face = -1;
        // A label out of a search result; the empty label when it holds none.
        static TemplateIndexLabel FromVariant(const QVariant& value);
    };
    struct Match {
        QVariant key;
        double score = 0.0;
        int entry = -1;
    };
    struct MatchFacesResult {
        bool ok = false;
        QList<QVariant> keys;
        ImagesWithFaces images;
    };
    struct RecognizeResult {
        bool ok = false;
        QMap<int, QVariant> recognized;
        ImagesWithFaces images;
    };
    struct GroupResult {
        bool ok = false;
        QList<QList<int>> groups;
        ImagesWithFaces images;
    };

    // The service is not owned: it must outlive the matcher.
    explicit FacesMatcher(Faces* faces);
    ~FacesMatcher();

    // Adds every image of the map as a whole-image entry, for Identify and Recognize. False when
    // the user cancelled; what was added stays.
    bool CollectMatchedImages(const ObjectImagesMap& objects, Progress* progress);
    // Adds the faces of every image of the map, each on its own, for MatchFaces.
    bool CollectMatchedFaces(const ObjectImagesMap& objects, Progress* progress);
    // The collected entry with as many faces as the image whose every face resembles one of its.
    Match Identify(ImageWithFaces& image, std::uint32_t rank);
    // Per face of each image the key of the collected face it matches best, when that match
    // reaches FaceTemplateSame; one key per matched face, so a key may repeat.
    MatchFacesResult MatchFaces(const ImagesWithFaces& images, Progress* progress);
    // The key each image is identified as, by its position in the list.
    RecognizeResult Recognize(const ImagesWithFaces& images, Progress* progress);
    // The images grouped by the persons they show, each group's positions ascending in the
    // order found; images without templates are in no group.
    GroupResult GroupImages(const ImagesWithFaces& images, Progress* progress);

    // The templates of an image: those of its faces with a template value of the service's
    // template type, in order (another engine's templates are never read as the service's).
    QList<QByteArray> GetTemplates(ImageWithFaces& image) const;

private:
    using IndexMap = QMap<int, QSharedPointer<Faces::TemplateIndex>>;
    using EntryList = QList<QList<QByteArray>>;

    bool CollectImageFaces(const ImagesWithFaces& images, IndexMap& indexes, EntryList& entries, Progress* progress);
    void AddEntry(const QList<QByteArray>& templates, const QVariant& key, IndexMap& indexes, EntryList& entries);
    Match IdentifyTemplates(const IndexMap& indexes, const EntryList& entries, const QList<QByteArray>& query, std::uint32_t rank);

    Faces* m_faces;
    IndexMap m_indexesByFaceCount;
    EntryList m_entryTemplates;
    QSharedPointer<Faces::TemplateIndex> m_allFacesIndex;
    EntryList m_allFacesEntryTemplates;
};

Q_DECLARE_METATYPE(FacesMatcher::TemplateIndexLabel)
