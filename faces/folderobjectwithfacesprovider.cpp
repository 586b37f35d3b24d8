// The folders' provider of objects with faces and the folder object it makes.
#include "faces/folderobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

// Lets face identification treat a folder as an object with faces: naming, identifying and copying
// go to the document by the stored id. The provider's constructor passes the base a table of
// folder calls, from which the base lists the folders with images and creates this object. Apart
// from the table, the provider adds no logic of its own.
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
    // Both jobs' field lists are passed, because the target may define other detail fields than
    // the source.
    const CDetailsValues values = TransferDetailsValues(m_document, CTypedObjectID(OT_FOLDER, m_id),
                                                        m_document->GetFolderDetailFields(), target->GetFolderDetailFields());
    const CObjectID parent = m_document->GetFolderParent(m_id);
    // Only the direct parent's name is used for the search in the target, not the whole chain
    // above it; a top-level folder passes an empty name.
    const CObjectID container(FindFolderByName(target, parent.IsEmpty() ? QString() : m_document->GetFolderName(parent)));
    return CTypedObjectID(OT_FOLDER, target->CreateFolder(container, name, values, QString()));
}

namespace {
// Namespace scope keeps the table alive for the reference that the base holds.
const ObjectWithFacesKind kFolders{
    &CTheDocument::GetFolders,
    &CTheDocument::GetFolderImages,
    &CTheDocument::GetFolderKey,
    &CTheDocument::FindFolderByKey,
    &MakeKeyedObject<FolderObjectWithFacesProvider::FolderObjectWithFaces>,
};
} // namespace

FolderObjectWithFacesProvider::FolderObjectWithFacesProvider(const DocumentPtr& document)
    : KeyedObjectWithFacesProvider(document, kFolders)
{
}
