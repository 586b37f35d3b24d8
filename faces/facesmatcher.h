// FacesMatcher: decides which known subject a picture shows by comparing face templates through
// the face service; one matcher serves one run and keeps nothing in the job.
#pragma once

#include "document/facesservice.h"
#include "faces/objectwithfaces.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QVariant>
#include <memory>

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
    struct MatchFacesResult {
        bool ok = false;
        QList<QVariant> keys;
        JobImagesWithFaces images;
    };
    // Objects' keys (a subject's key text, ...) with their matched images, in key order.
    using KeyImages = QMap<QString, JobImagesWithFaces>;

    // The service may be absent: nothing then matches.
    explicit FacesMatcher(const FacesServicePtr& service);
    ~FacesMatcher();

    // Adds the faces of every image of the map, each face on its own, for MatchFaces. False when
    // the user cancelled; what was added stays.
    bool CollectMatchedFaces(const KeyImages& objects, Progress* progress);
    // Per face of each image the key of the collected face it matches best, when that match
    // reaches FaceTemplateSame; one key per matched face, so a key may repeat.
    MatchFacesResult MatchFaces(const JobImagesWithFaces& images, Progress* progress);

    // The templates of an image: those of its faces with a template type and value, in order.
    static QList<QByteArray> GetTemplates(const JobImageWithFaces& image);

private:
    struct Entry {
        QByteArray face;
        QVariant label;
    };
    // The nearest collected template: its label and score; an invalid label when there is none.
    std::pair<QVariant, double> Search(const QByteArray& face) const;

    FacesServicePtr m_service;
    // Null until the first image is collected, as an index the service would create.
    std::unique_ptr<QList<Entry>> m_allFacesIndex;
    QList<QList<QByteArray>> m_allFacesEntryTemplates;
};

Q_DECLARE_METATYPE(FacesMatcher::TemplateIndexLabel)
