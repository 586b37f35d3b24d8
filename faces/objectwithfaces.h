// The objects face identification compares new faces with (subjects, families, folders, each with
// its matched images), and the provider that lists them per object kind.
#pragma once

#include "document/documentptr.h"
#include "model/identifyobject.h"
#include "model/objectid.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <memory>

// One image of a job as the identification compares its faces.
struct JobImageWithFaces {
    DocumentPtr document;
    CObjectID image;
};
using JobImagesWithFaces = QList<JobImageWithFaces>;

// One entry per image key, each holding the document.
JobImagesWithFaces CreateJobImagesWithFaces(const DocumentPtr& document, const CObjectIDList& images);

class ObjectWithFaces {
public:
    virtual ~ObjectWithFaces();
    // The key the object was made for.
    virtual QVariant GetId() const;
    virtual QString GetDisplayName() const = 0;
    virtual DocumentPtr GetDocument() const;
    virtual JobImagesWithFaces GetImages() const;
    virtual IdentifyObjectPtr CreateIdentifyObject() const = 0;
    virtual void SetIdentifier(const QString& identifier) = 0;
    virtual QString GetIdentifier() const = 0;
    // Makes the object in the target job; the new object's reference.
    virtual CTypedObjectID CopyTo(const DocumentPtr& target) const = 0;

protected:
    ObjectWithFaces(const DocumentPtr& document, const QString& key, const JobImagesWithFaces& images);

    DocumentPtr m_document;
    QString m_key;
    JobImagesWithFaces m_images;
};

// An object the identification can describe and keep a face identifier for.
class IdentifiableObjectWithFaces {
public:
    virtual ~IdentifiableObjectWithFaces();
};

// An object that can be copied into another job.
class CopyableObjectWithFaces {
public:
    virtual ~CopyableObjectWithFaces();
};

// The objects of one kind that have matched images, by key (ordered as texts compare).
using ObjectFacesMap = QMap<QString, JobImagesWithFaces>;

class ObjectWithFacesProvider {
public:
    virtual ~ObjectWithFacesProvider();
    virtual QVariantList GetKeys() = 0;
    virtual ObjectFacesMap GetFacesMap() = 0;
    virtual std::shared_ptr<ObjectWithFaces> CreateObject(const QVariant& key) = 0;
};
using ObjectWithFacesProviderPtr = std::shared_ptr<ObjectWithFacesProvider>;
