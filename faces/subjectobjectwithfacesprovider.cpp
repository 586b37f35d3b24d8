// The subjects' provider of objects with faces and the subject object it makes.
#include "faces/subjectobjectwithfacesprovider.h"

#include "document/objectcopy.h"
#include "document/thedocument.h"

SubjectObjectWithFacesProvider::SubjectObjectWithFaces::SubjectObjectWithFaces(const DocumentPtr& document, const QString& key,
                                                                               const ImagesWithFaces& images)
    : m_document(document), m_key(key), m_subject(document->FindSubjectByKey(key)), m_images(images)
{
}

QString SubjectObjectWithFacesProvider::SubjectObjectWithFaces::DisplayName() const
{
    return m_document->GetSubjectDisplayName(m_subject);
}

IdentifyObjectPtr SubjectObjectWithFacesProvider::SubjectObjectWithFaces::IdentifyData() const
{
    CTheDocument& doc = *m_document;
    const CObjectID home = doc.GetSubjectHomeFolder(m_subject);
    return std::make_shared<IdentifySubject>(doc.GetSubjectLastName(m_subject), doc.GetSubjectFirstName(m_subject),
                                             doc.GetSubjectIdValue(m_subject), home.IsEmpty() ? QString() : doc.GetFolderName(home),
                                             QString());
}

void SubjectObjectWithFacesProvider::SubjectObjectWithFaces::SetIdentifier(const QString& identifier)
{
    m_document->SetSubjectIdentifier(m_subject, identifier);
}

QString SubjectObjectWithFacesProvider::SubjectObjectWithFaces::Identifier() const
{
    return m_document->GetSubjectIdentifier(m_subject);
}

CTypedObjectID SubjectObjectWithFacesProvider::SubjectObjectWithFaces::CopyTo(const DocumentPtr& target) const
{
    const CDetailsValues values = TransferDetailsValues(m_document, CTypedObjectID(OT_SUBJECT, m_subject),
                                                        m_document->GetItemDetailFields(), target->GetItemDetailFields());
    const CObjectID home = m_document->GetSubjectHomeFolder(m_subject);
    const QString folderName = home.IsEmpty() ? QString() : m_document->GetFolderName(home);
    const CObjectID folder(FindFolderByName(target, folderName));
    const CObjectID created = target->CreateSubject(folder, QString(), values, QString());
    return CTypedObjectID(OT_SUBJECT, created);
}

SubjectObjectWithFacesProvider::SubjectObjectWithFacesProvider(const DocumentPtr& document) : m_document(document) {}

void SubjectObjectWithFacesProvider::Build()
{
    if (!m_mapPending)
        return;
    ObjectImagesMap map;
    for (const CObjectID& subject : m_document->GetSubjects()) {
        const CObjectIDList images = m_document->GetSubjectImages(subject);
        if (images.isEmpty())
            continue;
        map.insert(m_document->GetSubjectKey(subject), CreateJobImagesWithFaces(m_document, images));
    }
    m_map = map;
    m_mapPending = false;
}

QList<QVariant> SubjectObjectWithFacesProvider::Keys()
{
    Build();
    QList<QVariant> keys;
    for (auto it = m_map.constBegin(); it != m_map.constEnd(); ++it)
        keys << QVariant(it.key());
    return keys;
}

ObjectImagesMap SubjectObjectWithFacesProvider::ImageMap()
{
    Build();
    return m_map;
}

ObjectWithFacesPtr SubjectObjectWithFacesProvider::Object(const QVariant& key)
{
    Build();
    const QString text = key.toString();
    return std::make_shared<SubjectObjectWithFaces>(m_document, text, m_map.value(text));
}

ObjectWithFacesProviderPtr MakeSubjectObjectWithFacesProvider(const DocumentPtr& document)
{
    return std::make_shared<SubjectObjectWithFacesProvider>(document);
}
