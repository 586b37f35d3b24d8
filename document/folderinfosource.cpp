// Field lookup for one folder: built-in fields and counts, the folder chain's details, the job
// and the document.
#include "document/folderinfosource.h"

#include "document/thedocument.h"
#include "document/familyinfosource.h"

using namespace InfoSourceFields;

CFolderInfoSource::CFolderInfoSource(const DocumentPtr& document, const CObjectID& folder, const CObjectID& primaryImage)
    : m_document(document), m_folder(folder), m_primaryImage(primaryImage)
{
}

CFolderInfoSource::CFolderInfoSource(const DocumentPtr& document, const CObjectID& folder)
    : m_document(document), m_folder(folder)
{
    if (m_document && !folder.IsEmpty())
        m_primaryImage = m_document->GetFolderPrimaryImage(folder);
}

CFolderInfoSource::~CFolderInfoSource() = default;

bool CFolderInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (!m_document)
        return false;
    CTheDocument& doc = *m_document;
    if (!m_loaded) {
        m_loaded = true;
        const CDetailsSetup setup = doc.GetDetailFields();
        m_folderDetails = CObjectDetails(setup.folderFields, doc.GetFolderDetails(m_folder));
        m_jobDetails = CObjectDetails(setup.fileFields, doc.GetJobDetails());
    }

    if (category) {
        if (NameIs(*category, "file"))
            return doc.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return false;
    }

    const CTypedObjectID self(OT_FOLDER, m_folder);
    if (kind == IskText) {
        QString text;
        bool known = true;
        if (NameIs(name, "uniqueidentifier")) {
            IdentityTexts unique = doc.GetFolderUniqueId(m_folder);
            SetVariantText(value, unique.first.isEmpty() ? unique.second : unique.first);
            return true;
        }
        if (NameIs(name, "subjectscount"))
            text = QString::number(doc.GetFolderSubjects(m_folder).size());
        else if (NameIs(name, "homesubjectscount"))
            text = QString::number(doc.GetSubjectsInFolder(m_folder).size());
        else if (NameIs(name, "familiescount"))
            text = QString::number(doc.GetFamiliesInSet(m_folder).size());
        else if (NameIs(name, "homefamiliescount"))
            text = QString::number(doc.GetFamiliesInFolder(m_folder).size());
        else
            known = ObjectField(doc, self, m_primaryImage, name, &text);
        if (known && !text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }

    if (NameIs(name, "folder")) {
        SetVariantText(value, m_folder.IsEmpty() ? QString() : doc.GetFolderName(m_folder));
        return true;
    }
    if (NameIs(name, "key") || NameIs(name, "folderkey")) {
        SetVariantText(value, m_folder.IsEmpty() ? QString() : doc.GetFolderKey(m_folder));
        return true;
    }
    if (kind == IskText && (NameIs(name, "createdat") || NameIs(name, "createdby"))) {
        const CreationInfo creation = doc.GetFolder(m_folder).creation;
        if (NameIs(name, "createdat"))
            SetVariantText(value, CreatedAtText(creation));
        else
            SetVariantText(value, creation.IsNull() ? QString() : creation.creator);
        return true;
    }

    if (AskDetails(doc, m_folderDetails, name, flags, value, kind) || AskFolderChain(doc, m_folder, name, flags, value, kind) ||
        AskDetails(doc, m_jobDetails, name, flags, value, kind))
        return true;
    return doc.FindField(nullptr, name, flags, value, kind);
}
