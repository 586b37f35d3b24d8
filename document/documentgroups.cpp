// The document's merge of another job's groups: one group per merged folder, the source's images
// and rows translated into this job's ids.
#include "document/mergecontext.h"
#include "document/thedocument.h"

namespace {

CObjectID Mapped(const ObjectIDMap<CObjectID>& table, const CObjectID& id)
{
    const auto found = table.find(id);
    return found == table.end() ? CObjectID() : found->second;
}

CGroupNameRow TranslateRow(const CGroupNameRow& from, const ObjectIDMap<CObjectID>& subjects)
{
    CGroupNameRow row;
    row.Description = from.Description;
    row.Type = from.Type;
    for (const CGroupName& name : from.Names) {
        CGroupName entry;
        entry.Type = name.Type;
        entry.Text = name.Text;
        entry.Prefix = name.Prefix;
        entry.Suffix = name.Suffix;
        // A subject the merge did not copy leaves the entry without one; the face capture starts
        // anew in this job.
        entry.SubjectID = Mapped(subjects, name.SubjectID);
        row.Names.push_back(entry);
    }
    return row;
}

} // namespace

void CTheDocument::MergeGroups(const DocumentPtr& source, MergeContext& context)
{
    for (const CObjectID& group : source->GetGroups())
        MergeGroup(source, group, context);
}

void CTheDocument::MergeGroup(const DocumentPtr& source, const CObjectID& group, MergeContext& context)
{
    const ObjectIDMap<CObjectID>& folders = context.folderMap;
    const ObjectIDMap<CObjectID>& subjects = context.subjectMap;
    const ObjectIDMap<CObjectID>& images = context.imageMap;
    const CObjectID folder = source->GetGroupFolder(group);
    if (folder.IsEmpty())
        return;
    const auto mappedFolder = folders.find(folder);
    if (mappedFolder == folders.end())
        return;
    const CObjectID targetFolder = mappedFolder->second;

    CObjectID target;
    if (Impl()->HasGroup(targetFolder))
        target = Impl()->FindGroupOfFolder(targetFolder);
    else
        target = Impl()->AddGroup(targetFolder, CGroupHeader(), CGroupRecord(), CGroupCopies(), QList<CGroupImage>());

    Impl()->SetGroupHeader(target, source->GetGroupHeader(group));
    Impl()->SetGroupVersions(target, source->GetGroup(group));

    QList<CGroupImage> merged = GetGroupImages(target);
    for (const CGroupImage& entry : source->GetGroupImages(group)) {
        const auto image = images.find(entry.ImageID);
        if (image == images.end())
            continue;
        CGroupImage added;
        added.ImageID = image->second;
        added.Description = entry.Description;
        merged.append(added);
    }
    Impl()->SetGroupImages(target, merged);

    const CGroupNames rows = source->GetGroupRows(group);
    if (!rows.IsEmpty()) {
        CGroupNames translated;
        for (int list = 0; list < rows.GetListCount(); ++list) {
            const CGroupNameRow row = TranslateRow(rows.GetList(list), subjects);
            const int added = translated.AddList(row.Description, row.Type);
            for (const CGroupName& name : row.Names)
                translated.AddName(added, name);
        }
        // The names that stand in no row come along too, so the merge drops none.
        for (const CGroupName& name : TranslateRow(rows.GetList(CGroupNames::DefaultList), subjects).Names)
            translated.AddName(CGroupNames::DefaultList, name);
        Impl()->SetGroupRows(target, translated);
    }

    const CGroupCopies copies = GetGroupCopies(target);
    if (copies.CopiesFrom == 0 && copies.ExplicitCopies == 0 && copies.ExtraCopies == 0)
        Impl()->SetGroupCopies(target, source->GetGroupCopies(group));

    context.groupMap[group] = target;
}
