// The groups storage of a job file.
#include "document/qwf/groupstopic.h"

#include "document/qwf/documentqwf.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/qwf/folderstopic.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// Loads and saves the groups list, and converts older files, in which a folder could hold several
// groups, to one group per folder. Load picks the path by the schema word: it reads the list or
// marks it unread, then converts if the word is below kListSchema. The conversion edits the
// folders topic's list, tree and group links, so the folders must be loaded first.
const QString kGroup = QStringLiteral("#Group");
const QString kList = QStringLiteral("@List");
// Lists written before each folder had one group carry a lower schema word.
const WORD kListSchema = 0x0110;

} // namespace

void CGroupsTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kGroup))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kGroup, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kList))
        return;
    WORD schema = 0;
    {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kList, false).Get());
        schema = ar.ReadSchema();
        if (Major(schema) == 1)
            ReadArchiveGroupsList(ar, list);
        else
            listUnread = true;
    }
    // A schema of 0x0100 is below 0x0110 and gets converted; a list that Save wrote carries 0x0110
    // and does not.
    if (std::int16_t(schema) < std::int16_t(kListSchema))
        ConvertOlderLayout();
}

void CGroupsTopic::ConvertOlderLayout()
{
    // Neither events nor the modified flag: the next save writes the new layout.
    CObjectLinksOneMany& links = m_folders.groups;
    for (const CObjectID& folder : links.GetParents()) {
        const CObjectIDList groups = links.GetChildren(folder);
        // If folder F under P holds G1 and G2, two new folders appear under P, named after the
        // groups' descriptions, each with a copy of F's details and one group. F stays, without
        // groups.
        if (groups.size() >= 2) {
            const CObjectID parent = folder.IsEmpty() ? CObjectID() : m_folders.tree.GetParent(folder);
            CDetailsValues details;
            if (!folder.IsEmpty() && m_folders.list.Contains(folder))
                details = m_folders.list.FindById(folder).details;
            for (const CObjectID& group : groups) {
                CFolderRecord record;
                record.id = qwfpeople::NewRecordId();
                record.Name = list.Contains(group) ? list.FindById(group).Description : QString();
                record.details = details;
                m_folders.list.Add(record);
                m_folders.tree.Link(record.id, parent);
                links.UnlinkChild(group);
                links.Link(group, record.id);
            }
        } else if (groups.size() == 1 && list.Contains(groups.front()) && m_folders.list.Contains(folder)) {
            const QString description = list.FindById(groups.front()).Description;
            if (!description.isEmpty() && description.compare(QLatin1String("Group"), Qt::CaseInsensitive) != 0)
                m_folders.list.FindById(folder).Name = description;
        }
    }
    // Has to follow the loop above, which takes folder names from these descriptions.
    for (const CObjectID& group : list.GetIds()) {
        CGroupRecord record = list.FindById(group);
        record.Description.clear();
        list.Set(group, record);
    }
}

void CGroupsTopic::Save(IStorage* root)
{
    // An unread list keeps its stream untouched only while no group has been added; with one in
    // the list, the stream is overwritten.
    listUnread = listUnread && list.GetCount() == 0;
    if (listUnread)
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kGroup, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(kListSchema);
        WriteArchiveGroupsList(ar, list);
    });
}
