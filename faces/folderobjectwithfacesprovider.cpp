// The folders' provider of objects with faces and the folder object it makes.
#include "faces/folderobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

FolderObjectWithFacesProvider::FolderObjectWithFaces::FolderObjectWithFaces(const DocumentPtr& document, const QString& key,
                                                                             const CObjectID& id, const ImagesWithFaces& images)
    : m_document(document), m_key(key), m_id(id), m_images(images)
{
}

QString FolderObjectWithFacesProvider::FolderObjectWithFaces::DisplayName() const
{
    return m_document->GetFolderDisplayName(m_id);
}

IdentifyObjectPtr FolderObjectWithFacesProvider::FolderObjectWithFaces::IdentifyData() const
{
    CTheDocument& doc = *m_document;
    const CObjectID parent = doc.GetFolderParent(m_id);
    return std::make_shared<IdentifyFolder>(doc.GetFolderName(m_id), doc.GetFolderIdValue(m_id),
                                            parent.IsEmpty() ? QString() : doc.GetFolderName(parent), QString());
}

void FolderObjectWithFacesProvider::FolderObjectWithFaces::SetIdentifier(const QString& identifier)
{
    m_document->SetFolderIdentifier(m_id, identifier);
}

QString FolderObjectWithFacesProvider::FolderObjectWithFaces::Identifier() const
{
    return m_document->GetFolderIdentifier(m_id);
}

CTypedObjectID FolderObjectWithFacesProvider::FolderObjectWithFaces::CopyTo(const DocumentPtr& target) const
{
    const QString name = m_document->GetFolderName(m_id);
    const CDetailsValues values = TransferDetailsValues(m_document, CTypedObjectID(OT_FOLDER, m_id),
                                                        m_document->GetFolderDetailFields(), target->GetFolderDetailFields());
    const CObjectID parent = m_document->GetFolderParent(m_id);
    const CObjectID container(FindFolderByName(target, parent.IsEmpty() ? QString() : m_document->GetFolderName(parent)));
    return CTypedObjectID(OT_FOLDER, target->CreateFolder(container, name, values, QString()));
}

FolderObjectWithFacesProvider::FolderObjectWithFacesProvider(const DocumentPtr& document) : m_document(document) {}

void FolderObjectWithFacesProvider::Build()
{
    if (!m_mapPending)
        return;
    ObjectImagesMap map;
    for (const CObjectID& folder : m_document->GetFolders()) {
        const CObjectIDList images = m_document->GetFolderImages(folder);
        if (!images.isEmpty())
            map.insert(m_document->GetFolderKey(folder), CreateJobImagesWithFaces(m_document, images));
    }
    m_map = map;
    m_mapPending = false;
}

QList<QVariant> FolderObjectWithFacesProvider::Keys()
{
    Build();
    QList<QVariant> keys;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
        keys << QVariant(it.key());
    return keys;
}

ObjectImagesMap FolderObjectWithFacesProvider::ImageMap()
{
    Build();
    return m_map;
}

ObjectWithFacesPtr FolderObjectWithFacesProvider::Object(const QVariant& key)
{
    Build();
    const QString text = key.toString();
    return std::make_shared<FolderObjectWithFaces>(m_document, text, m_document->FindFolderByKey(text), m_map.value(text));
}
