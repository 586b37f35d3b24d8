// Associating families and folders with subjects by the faces in their pictures.
#include "faces/associatewithitemsmanager.h"

#include "core/progress.h"
#include "document/documentevents.h"
#include "faces/facesaccess.h"
#include "document/thedocument.h"
#include "faces/facesmatcher.h"
#include "faces/subjectidsfromkeys.h"

namespace {

class FamilyAssociateWithItemsCB : public AssociateWithItemsManager::AssociateWithItemsCB {
public:
    explicit FamilyAssociateWithItemsCB(const DocumentPtr& document) : m_document(document) {}
    CObjectID FindByKey(const QString& key) const override { return m_document->FindFamilyByKey(key); }
    CTypedObjectID ObjectOf(const CObjectID& item) const override { return CTypedObjectID(OT_FAMILY, item); }
    void Associate(const CObjectID& item, const CObjectIDList& subjects) override
    {
        // A member already there is ignored by the back ends; a subject deleted since its faces
        // were collected (an empty id) adds nothing.
        for (const CObjectID& subject : subjects)
            if (!subject.IsEmpty())
                m_document->AddFamilyMember(item, subject, QString());
    }

private:
    DocumentPtr m_document;
};

class FolderAssociateWithItemsCB : public AssociateWithItemsManager::AssociateWithItemsCB {
public:
    explicit FolderAssociateWithItemsCB(const DocumentPtr& document) : m_document(document) {}
    CObjectID FindByKey(const QString& key) const override { return m_document->FindFolderByKey(key); }
    CTypedObjectID ObjectOf(const CObjectID& item) const override { return CTypedObjectID(OT_FOLDER, item); }
    void Associate(const CObjectID& item, const CObjectIDList& subjects) override
    {
        // A plain membership: the subject's home folder stays; an empty id adds nothing.
        for (const CObjectID& subject : subjects)
            if (!subject.IsEmpty())
                m_document->AddSubjectToFolder(subject, item);
    }

private:
    DocumentPtr m_document;
};

// Fires the end event of a run also when the face service's failure ends it early, so that the
// lists that hold back their updates during the run take them up again.
template <typename EndEvent> class RunEndScope {
public:
    explicit RunEndScope(const DocumentPtr& document) : m_document(document) {}
    ~RunEndScope()
    {
        try {
            EndEvent end;
            m_document->FireEvent(end);
        } catch (...) {
        }
    }
    RunEndScope(const RunEndScope&) = delete;
    RunEndScope& operator=(const RunEndScope&) = delete;

private:
    DocumentPtr m_document;
};

} // namespace

AssociateWithItemsManager::AssociateWithItemsManager(const DocumentPtr& document, QWidget* parent)
    : m_document(document), m_parent(parent)
{
}

void AssociateWithItemsManager::AssociateForFamilies(const CObjectIDList& families)
{
    FamilyAssociateWithItemsCB callback(m_document);
    FamilyMultipleBeginEvent begin;
    m_document->FireEvent(begin);
    RunEndScope<FamilyMultipleEndEvent> ending(m_document);
    Run(families, callback);
}

void AssociateWithItemsManager::AssociateForFolders(const CObjectIDList& folders)
{
    FolderAssociateWithItemsCB callback(m_document);
    FolderMultipleBeginEvent begin;
    m_document->FireEvent(begin);
    RunEndScope<FolderMultipleEndEvent> ending(m_document);
    Run(folders, callback);
}

void AssociateWithItemsManager::Run(const CObjectIDList& items, AssociateWithItemsCB& callback)
{
    const FacesPtr service = FacesAccess::GetFacesService();
    if (!service)
        return;
    // The program's progress window stands over the main window, which it disables meanwhile.
    (void)m_parent;
    CBusyApp progress;
    FacesMatcher matcher(service.data());
    ObjectImagesMap subjects;
    for (const CObjectID& subject : m_document->GetSubjects()) {
        const CObjectIDList images = m_document->GetSubjectImages(subject);
        if (!images.isEmpty())
            subjects.insert(m_document->GetSubjectKey(subject), CreateJobImagesWithFaces(m_document, images));
    }
    matcher.CollectMatchedFaces(subjects, &progress);
    progress.SetText(ProgressText("associating with faces"));
    progress.SetTotal(items.size());
    for (int i = 0; i < items.size(); ++i) {
        const CObjectID image = m_document->GetImageForObject(callback.ObjectOf(items[i]), QString());
        if (progress.IsCancelled())
            break;
        progress.SetPosition(i + 1);
        const CObjectIDList pictures = image.IsEmpty() ? CObjectIDList() : CObjectIDList{image};
        const FacesMatcher::MatchFacesResult matched = matcher.MatchFaces(CreateJobImagesWithFaces(m_document, pictures), &progress);
        if (!matched.ok)
            break;
        CObjectIDList found;
        for (const QString& subject : SubjectIdsFromKeys(m_document, matched.keys.cbegin(), matched.keys.cend()))
            found << CObjectID(subject);
        callback.Associate(items[i], found);
    }
}
