// The families' provider of objects with faces and the family object it makes.
#include "faces/familyobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

FamilyObjectWithFacesProvider::FamilyObjectWithFaces::FamilyObjectWithFaces(const DocumentPtr& document, const QString& key,
                                                                             const CObjectID& id, const ImagesWithFaces& images)
    : m_document(document), m_key(key), m_id(id), m_images(images)
{
}

QString FamilyObjectWithFacesProvider::FamilyObjectWithFaces::DisplayName() const
{
    return m_document->GetFamilyDisplayName(m_id);
}

IdentifyObjectPtr FamilyObjectWithFacesProvider::FamilyObjectWithFaces::IdentifyData() const
{
    CTheDocument& doc = *m_document;
    const CObjectID folder = doc.GetFamilyFolder(m_id);
    return std::make_shared<IdentifyFamily>(doc.GetFamilyName(m_id), FamilyMembersText(m_document, m_id), doc.GetFamilyIdValue(m_id),
                                            folder.IsEmpty() ? QString() : doc.GetFolderName(folder), QString());
}

void FamilyObjectWithFacesProvider::FamilyObjectWithFaces::SetIdentifier(const QString& identifier)
{
    m_document->SetFamilyIdentifier(m_id, identifier);
}

QString FamilyObjectWithFacesProvider::FamilyObjectWithFaces::Identifier() const
{
    return m_document->GetFamilyIdentifier(m_id);
}

CTypedObjectID FamilyObjectWithFacesProvider::FamilyObjectWithFaces::CopyTo(const DocumentPtr& target) const
{
    const QString name = m_document->GetFamilyName(m_id);
    const CDetailsValues values = TransferDetailsValues(m_document, CTypedObjectID(OT_FAMILY, m_id),
                                                        m_document->GetFamilyDetailFields(), target->GetFamilyDetailFields());
    const CObjectID folder = m_document->GetFamilyFolder(m_id);
    const CObjectID container(FindFolderByName(target, folder.IsEmpty() ? QString() : m_document->GetFolderName(folder)));
    return CTypedObjectID(OT_FAMILY, target->CreateFamily(CObjectID(), container, name, values, QString()));
}

FamilyObjectWithFacesProvider::FamilyObjectWithFacesProvider(const DocumentPtr& document) : m_document(document) {}

void FamilyObjectWithFacesProvider::Build()
{
    if (!m_mapPending)
        return;
    ObjectImagesMap map;
    for (const CObjectID& family : m_document->GetFamilies()) {
        const CObjectIDList images = m_document->GetFamilyImages(family);
        if (!images.isEmpty())
            map.insert(m_document->GetFamilyKey(family), CreateJobImagesWithFaces(m_document, images));
    }
    m_map = map;
    m_mapPending = false;
}

QList<QVariant> FamilyObjectWithFacesProvider::Keys()
{
    Build();
    QList<QVariant> keys;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
        keys << QVariant(it.key());
    return keys;
}

ObjectImagesMap FamilyObjectWithFacesProvider::ImageMap()
{
    Build();
    return m_map;
}

ObjectWithFacesPtr FamilyObjectWithFacesProvider::Object(const QVariant& key)
{
    Build();
    const QString text = key.toString();
    return std::make_shared<FamilyObjectWithFaces>(m_document, text, m_document->FindFamilyByKey(text), m_map.value(text));
}
