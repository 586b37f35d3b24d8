// The families' provider of objects with faces and the family object it makes.
#include "faces/familyobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

// Answers face-identification calls for one family by passing its stored id on to the document, so
// names and identifiers are read at the time of each call. The table further down gives the shared
// base provider the document's calls for listing, keying and finding families, and the factory for
// this object. The base builds its map through that table and makes the family object when a key
// is asked for.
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
    // The folder is matched in the target by name, not by its id here; a family without a folder
    // searches with an empty name.
    const CObjectID container(FindFolderByName(target, folder.IsEmpty() ? QString() : m_document->GetFolderName(folder)));
    return CTypedObjectID(OT_FAMILY, target->CreateFamily(CObjectID(), container, name, values, QString()));
}

namespace {
// The base keeps a reference to this table, not a copy, so it must outlive the providers. Entries
// are positional and follow the field order of ObjectWithFacesKind.
const ObjectWithFacesKind kFamilies{
    &CTheDocument::GetFamilies,
    &CTheDocument::GetFamilyImages,
    &CTheDocument::GetFamilyKey,
    &CTheDocument::FindFamilyByKey,
    &MakeKeyedObject<FamilyObjectWithFacesProvider::FamilyObjectWithFaces>,
};
} // namespace

FamilyObjectWithFacesProvider::FamilyObjectWithFacesProvider(const DocumentPtr& document)
    : KeyedObjectWithFacesProvider(document, kFamilies)
{
}
