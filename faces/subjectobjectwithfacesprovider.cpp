// The subjects' provider of objects with faces and the subject object it makes.
#include "faces/subjectobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

// Answers what face matching asks of one subject by putting the question to the job's document
// under the subject's id, and describes the subjects to the shared keyed provider as a table of
// document functions. The methods here keep no answer of their own, so a later call asks the
// document again. CopyTo is the one that deals with two jobs: names, details and folder come from
// the object's own document, and the new subject is created in the target.
QString SubjectObjectWithFacesProvider::SubjectObjectWithFaces::DisplayName() const
{
    return m_document->GetSubjectDisplayName(m_id);
}

IdentifyObjectPtr SubjectObjectWithFacesProvider::SubjectObjectWithFaces::IdentifyData() const
{
    CTheDocument& doc = *m_document;
    const CObjectID home = doc.GetSubjectHomeFolder(m_id);
    // A subject without a home folder gives an empty folder name, and the folder is then not asked
    // for.
    return std::make_shared<IdentifySubject>(doc.GetSubjectLastName(m_id), doc.GetSubjectFirstName(m_id),
                                             doc.GetSubjectIdValue(m_id), home.IsEmpty() ? QString() : doc.GetFolderName(home),
                                             QString());
}

void SubjectObjectWithFacesProvider::SubjectObjectWithFaces::SetIdentifier(const QString& identifier)
{
    m_document->SetSubjectIdentifier(m_id, identifier);
}

QString SubjectObjectWithFacesProvider::SubjectObjectWithFaces::Identifier() const
{
    return m_document->GetSubjectIdentifier(m_id);
}

CTypedObjectID SubjectObjectWithFacesProvider::SubjectObjectWithFaces::CopyTo(const DocumentPtr& target) const
{
    const CDetailsValues values = TransferDetailsValues(m_document, CTypedObjectID(OT_SUBJECT, m_id),
                                                        m_document->GetItemDetailFields(), target->GetItemDetailFields());
    const CObjectID home = m_document->GetSubjectHomeFolder(m_id);
    const QString folderName = home.IsEmpty() ? QString() : m_document->GetFolderName(home);
    // The folder is matched in the target by name, because the id in home belongs to the source
    // job.
    const CObjectID folder(FindFolderByName(target, folderName));
    const CObjectID created = target->CreateSubject(folder, QString(), values, QString());
    return CTypedObjectID(OT_SUBJECT, created);
}

namespace {
// The entries are positional and must follow the member order of ObjectWithFacesKind: list the
// ids, images of an id, key of an id, id of a key, make the object.
const ObjectWithFacesKind kSubjects{
    &CTheDocument::GetSubjects,
    &CTheDocument::GetSubjectImages,
    &CTheDocument::GetSubjectKey,
    &CTheDocument::FindSubjectByKey,
    &MakeKeyedObject<SubjectObjectWithFacesProvider::SubjectObjectWithFaces>,
};
} // namespace

SubjectObjectWithFacesProvider::SubjectObjectWithFacesProvider(const DocumentPtr& document)
    : KeyedObjectWithFacesProvider(document, kSubjects)
{
}

ObjectWithFacesProviderPtr MakeSubjectObjectWithFacesProvider(const DocumentPtr& document)
{
    return std::make_shared<SubjectObjectWithFacesProvider>(document);
}
