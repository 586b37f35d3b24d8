// The subjects that four id lists select, and the members of a composite from its object sets, as
// both back ends resolve them.
#include "document/subjectselection.h"

#include "document/documentimpl.h"

// The includes are gathered into one set before an exclude is applied, so a subject named by
// several lists is held once and one erase removes it. If folder F holds A and B, including F and
// B while excluding subject B leaves only A.
ObjectIDSet SelectSubjects(const CTheDocumentImpl& job, const CObjectIDList& includeFolders,
                           const CObjectIDList& excludeFolders, const CObjectIDList& includeSubjects,
                           const CObjectIDList& excludeSubjects)
{
    ObjectIDSet selected;
    for (const CObjectID& folder : includeFolders) {
        // The test for an empty id must come first, since that id means the whole job and not a
        // folder to look up. The local list also keeps both iterators below on the same container.
        const CObjectIDList subjects = folder.IsEmpty() ? job.GetSubjects()
                                       : job.FolderExists(folder) ? job.GetFolderSubjects(folder)
                                                                  : CObjectIDList();
        selected.insert(subjects.begin(), subjects.end());
    }
    for (const CObjectID& subject : includeSubjects)
        if (!subject.IsEmpty() && job.SubjectExists(subject))
            selected.insert(subject);
    // Erasing an id that was not selected does nothing, so the excludes need no check against the
    // set.
    for (const CObjectID& folder : excludeFolders)
        for (const CObjectID& subject : job.GetFolderSubjects(folder))
            selected.erase(subject);
    for (const CObjectID& subject : excludeSubjects)
        selected.erase(subject);
    return selected;
}

SubjectSelection SubjectSelectionOf(const CTheDocumentImpl& job, const CObjectIDList& includeFolders,
                                    const CObjectIDList& excludeFolders, const CObjectIDList& includeSubjects,
                                    const CObjectIDList& excludeSubjects)
{
    const ObjectIDSet selected = SelectSubjects(job, includeFolders, excludeFolders, includeSubjects, excludeSubjects);
    ObjectIDSet withoutImages;
    // Only selected subjects are tested, so the second set is a subset of the first.
    for (const CObjectID& subject : selected)
        if (!job.SubjectHasMatchedImages(subject))
            withoutImages.insert(subject);
    return {selected, withoutImages};
}

CompositeMembers ResolveCompositeMembers(const CTheDocumentImpl& job, const CItemsSet& objects,
                                         const std::function<bool(const CObjectID&)>& withoutImages)
{
    const ObjectIDSet members = SelectSubjects(job, objects.includedFolders, objects.excludedFolders,
                                               objects.includedSubjects, objects.excludedSubjects);
    CompositeMembers result;
    // Being named by a set without copies is not enough: a subject must also have survived the
    // composite's own includes and excludes. The filter against members keeps membersInObjectSet a
    // subset of the members.
    for (const CObjectID& folder : objects.foldersWithoutCopy.Keys()) {
        if (!job.FolderExists(folder))
            continue;
        for (const CObjectID& subject : job.GetFolderSubjects(folder))
            if (members.count(subject))
                result.membersInObjectSet.insert(subject);
    }
    // A subject already entered through its folder is entered again here without effect, as the
    // target is a set.
    for (const CObjectID& subject : objects.subjectsWithoutCopy.Keys())
        if (members.count(subject))
            result.membersInObjectSet.insert(subject);
    // The caller's test is asked once for each member, so each back end can bring its own meaning
    // of having no images.
    for (const CObjectID& subject : members) {
        result.members.Insert(subject);
        if (withoutImages(subject))
            result.membersWithoutImages.insert(subject);
    }
    return result;
}
