// The parts of the objects with faces that every kind shares.
#include "faces/objectwithfaces.h"

JobImagesWithFaces CreateJobImagesWithFaces(const DocumentPtr& document, const CObjectIDList& images)
{
    JobImagesWithFaces list;
    list.reserve(images.size());
    for (const CObjectID& image : images)
        list << JobImageWithFaces{document, image};
    return list;
}

ObjectWithFaces::ObjectWithFaces(const DocumentPtr& document, const QString& key, const JobImagesWithFaces& images)
    : m_document(document), m_key(key), m_images(images)
{
}

ObjectWithFaces::~ObjectWithFaces() = default;

QVariant ObjectWithFaces::GetId() const
{
    return QVariant(m_key);
}

DocumentPtr ObjectWithFaces::GetDocument() const
{
    return m_document;
}

JobImagesWithFaces ObjectWithFaces::GetImages() const
{
    return m_images;
}

IdentifiableObjectWithFaces::~IdentifiableObjectWithFaces() = default;
CopyableObjectWithFaces::~CopyableObjectWithFaces() = default;
ObjectWithFacesProvider::~ObjectWithFacesProvider() = default;
