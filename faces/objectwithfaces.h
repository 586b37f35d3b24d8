// The things face matching compares pictures with: images with their stored faces, the objects
// (subjects, families, folders) with the images that show them, and the providers that list all
// objects of one kind in one job.
#pragma once

#include "document/documentptr.h"
#include "model/identifyobject.h"
#include "model/imagesrecord.h"
#include "model/objectid.h"

class Faces;

#include <QImage>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>

// An image with its faces.
class ImageWithFaces {
public:
    virtual ~ImageWithFaces();
    // The image's key text.
    virtual QVariant Key() = 0;
    // The text that names the image to the user.
    virtual QString Name() = 0;
    virtual QImage Picture() = 0;
    virtual QList<ImageFace> Faces() = 0;
    // The faces as engine reads them: faces stored with another engine's templates are detected
    // again where the image can be; the engine's failures pass to the caller.
    virtual QList<ImageFace> FacesFor(::Faces& engine);
};
using ImageWithFacesPtr = std::shared_ptr<ImageWithFaces>;
using ImagesWithFaces = QList<ImageWithFacesPtr>;

// One image of a job; each value is read from the document on its first request and kept.
class JobImageWithFaces final : public ImageWithFaces {
public:
    JobImageWithFaces(const DocumentPtr& document, const CObjectID& image);
    QVariant Key() override;
    // The image's full path of the default kind.
    QString Name() override;
    // The largest copy the job's auxiliary store holds, else the original.
    QImage Picture() override;
    // The stored faces, largest first, without those smaller than FaceCaptureIgnoreSmaller times
    // the largest.
    QList<ImageFace> Faces() override;
    // Detects the image's faces again (on what its crop shows, stored with the image) when a
    // stored face carries a template of another type than engine's.
    QList<ImageFace> FacesFor(::Faces& engine) override;
    const CObjectID& Image() const { return m_image; }

private:
    DocumentPtr m_document;
    CObjectID m_image;
    bool m_namePending = true;
    QString m_name;
    bool m_picturePending = true;
    QImage m_picture;
    bool m_facesPending = true;
    QList<ImageFace> m_faces;
};

// One new JobImageWithFaces per id, in list order.
ImagesWithFaces CreateJobImagesWithFaces(const DocumentPtr& document, const CObjectIDList& images);

// A subject, family or folder with the images that show it.
class ObjectWithFaces {
public:
    virtual ~ObjectWithFaces();
    virtual QVariant Key() const = 0;
    // The object as the job shows it.
    virtual QString DisplayName() const = 0;
    virtual DocumentPtr Document() const = 0;
    virtual ImagesWithFaces Images() const = 0;
    virtual IdentifyObjectPtr IdentifyData() const = 0;
};

class IdentifiableObjectWithFaces : public ObjectWithFaces {
public:
    virtual void SetIdentifier(const QString& identifier) = 0;
    virtual QString Identifier() const = 0;
};

class CopyableObjectWithFaces : public IdentifiableObjectWithFaces {
public:
    // Makes the object in the target job: its name, its details carried over by field name and
    // the folder of its folder's name there; the new object's reference.
    virtual CTypedObjectID CopyTo(const DocumentPtr& target) const = 0;
};

using ObjectWithFacesPtr = std::shared_ptr<ObjectWithFaces>;

// The objects of one kind that have images, by key text, in key order.
using ObjectImagesMap = QMap<QString, ImagesWithFaces>;

// All objects of one kind in one job with their images; the map is built on first use and does
// not follow later changes of the job.
class ObjectWithFacesProvider {
public:
    virtual ~ObjectWithFacesProvider();
    virtual QList<QVariant> Keys() = 0;
    virtual ObjectImagesMap ImageMap() = 0;
    // An object also for a key that no object has: with an empty id and no images.
    virtual ObjectWithFacesPtr Object(const QVariant& key) = 0;
};
using ObjectWithFacesProviderPtr = std::shared_ptr<ObjectWithFacesProvider>;

// The members' first, middle and last names joined by blanks, the members joined by ", ".
QString FamilyMembersText(const DocumentPtr& document, const CObjectID& family);

Q_DECLARE_METATYPE(ImageWithFaces*)
Q_DECLARE_METATYPE(QList<ObjectWithFacesPtr>)
