// The folders page: the shared page mechanism over the job's folders.
#include "views/details/detailsdatafolderspage.h"
#include "faces/associatewithitemsmanager.h"
#include "views/details/detailscommands.h"

#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"

#include <QSet>

namespace {
// The folders below parent at every depth: its children, then each child's own list in turn.
void AddDescendants(CTheDocument* doc, const CObjectID& parent, CObjectIDList* out, QSet<CObjectID>* seen)
{
    // All direct children are added before the walk goes deeper. If the current folder holds B and
    // C, B holds D, D holds F and C holds E, the result is B, C, D, F, E.
    const CObjectIDList children = doc->GetChildFolders(parent);
    QList<CObjectID> fresh;
    for (const CObjectID& child : children) {
        // The same set is passed through the whole recursion and starts with the current folder in
        // it. A folder reached twice therefore gets one entry, the current folder is not listed
        // below itself, and a loop in the parent links ends here instead of recursing without end.
        if (seen->contains(child))
            continue;
        seen->insert(child);
        out->append(child);
        fresh.append(child);
    }
    // Only the folders first met at this level are entered; a folder without children adds nothing
    // and ends its branch.
    for (const CObjectID& child : fresh)
        AddDescendants(doc, child, out, seen);
}
// The entries are matched by position, so they must keep the order in which CDetailsKindAccess
// declares its members. Creation needs a lambda because it is a field of what GetFolder returns,
// while the neighbouring entries can name a document method directly.
const CDetailsKindAccess kFoldersAccess = {
    &CTheDocument::GetFolderDetailFields,
    &CTheDocument::GetFolderName,
    &CTheDocument::SetFolderName,
    &CTheDocument::GetFolderKey,
    &CTheDocument::SetFolderKey,
    &CTheDocument::GetFolderDetails,
    &CTheDocument::SetFolderDetail,
    &CTheDocument::GetFolderTags,
    &CTheDocument::SetFolderTags,
    [](const CTheDocument& doc, const CObjectID& id) { return doc.GetFolder(id).creation; },
    &CTheDocument::GetFolderImageStatus,
    &CTheDocument::GetFolderPrimaryImage,
    &CTheDocument::GetFolderImages,
    &CTheDocument::DeleteFolder,
    &CTheDocument::MatchImagesToFolder,
    &FireKindSelect<FolderSelectEvent>,
    &FireKindMultiple<FolderMultipleBeginEvent>,
    &FireKindMultiple<FolderMultipleEndEvent>,
    845,
    DetailsCmd::FoldersAssociateFaces,
    [](AssociateWithItemsManager& faces, const CObjectIDList& ids) { faces.AssociateForFolders(ids); },
};
} // namespace

CDetailsDataFoldersPage::CDetailsDataFoldersPage(CDetailsDataView* view, const DocumentPtr& document)
    : CDetailsDataKindPage(view, document, OT_FOLDER, kFoldersAccess)
{
}

QString CDetailsDataFoldersPage::ColumnHeader(int type) const
{
    // Only the folder column is renamed, because ShownFolder fills it with the folder's parent;
    // other headers come from the base page.
    return type == ColFolder ? QStringLiteral("Parent") : CDetailsDataPage::ColumnHeader(type);
}

CObjectIDList CDetailsDataFoldersPage::ListIds() const
{
    switch (GetListMode()) {
    case All: return Doc()->GetFolders();
    case WithoutFolder: return Doc()->GetTopFolders();
    case InFolder: {
        CObjectIDList ids;
        // Seeding the set with the current folder keeps it out of its own list, even if a
        // descendant names it as a child.
        QSet<CObjectID> seen{GetCurrentFolder()};
        AddDescendants(Doc(), GetCurrentFolder(), &ids, &seen);
        return ids;
    }
    default: return CObjectIDList();
    }
}

bool CDetailsDataFoldersPage::BelongsToList(const CObjectID& id) const
{
    switch (GetListMode()) {
    case All: return true;
    case InFolder: return Doc()->GetFolderParent(id) == GetCurrentFolder();
    case WithoutFolder: return Doc()->GetFolderParent(id).IsEmpty();
    default: return false;
    }
}



CObjectIDList CDetailsDataFoldersPage::AllObjectsSorted() const
{
    const CObjectIDList all = Doc()->GetFolders();
    // The ids pass through a set, so the order GetFolders returned is lost and the result's order
    // comes from SortFolders alone.
    return Doc()->SortFolders(ObjectIDSet(all.begin(), all.end()));
}

CObjectID CDetailsDataFoldersPage::ShownFolder(const CObjectID& id) const { return Doc()->GetFolderParent(id); }

std::pair<QString, int> CDetailsDataFoldersPage::FolderCell(const CObjectID& id) const
{
    const CObjectID parent = ShownFolder(id);
    // Outside the InFolder list the parent is compared with an empty id, so a top folder gets 0
    // and a nested one 7. In the InFolder list direct children of the current folder get 0 and
    // deeper descendants 7, which tells the two apart.
    const CObjectID listed = GetListMode() == InFolder ? GetCurrentFolder() : CObjectID();
    return {parent.IsEmpty() ? QString() : Doc()->GetFolderName(parent), parent == listed ? 0 : 7};
}

CObjectID CDetailsDataFoldersPage::CreateObject(const QString& name)
{
    // Only the InFolder list supplies a parent. In the other modes the empty id is passed, the
    // same value that the WithoutFolder test in BelongsToList takes to mean a folder at the top.
    return Doc()->CreateFolder(GetListMode() == InFolder ? GetCurrentFolder() : CObjectID(), name, CDetailsValues(), QString());
}

UINT CDetailsDataFoldersPage::DeleteQuestion() const
{
    return GetListMode() == All || GetListMode() == WithoutFolder ? 845 : 0;
}

void CDetailsDataFoldersPage::DeleteObjects(const CObjectIDList& ids)
{
    for (const CObjectID& id : ids) {
        // A folder deleted meanwhile (from another view) is skipped; sub-folders stay, at the top.
        if (Doc()->FolderExists(id))
            Doc()->DeleteFolder(id);
    }
}

bool CDetailsDataFoldersPage::OnKindEvent(Event* event)
{
    if (OnObjectEvent<AddFolderEvent, ChangeFolderEvent, RemoveFolderEvent, DetailFoldersFieldsChangedEvent,
                      FolderMultipleBeginEvent, FolderMultipleEndEvent>(event))
        return true;
    if (OnRenameEvent<RenameFolderEvent>(event))
        return true;
    if (auto* e = dynamic_cast<MoveFolderEvent*>(event)) {
        if (GetListMode() == InFolder) {
            if (e->GetFrom() == GetCurrentFolder())
                RemoveRowOf(e->GetID());
            // A folder from deeper below the current one may already have a row, since ListIds
            // walks every depth; the FindRow test keeps it from getting a second.
            if (e->GetTo() == GetCurrentFolder() && FindRow(e->GetID()) < 0)
                NumberAddedRow(AddRow(e->GetID()));
        } else {
            // A move changes which parent is shown, so the folder cell is refilled; a folder that
            // has no row is ignored.
            const int row = FindRow(e->GetID());
            if (row >= 0)
                FillFolderCell(row, e->GetID());
        }
        return true;
    }
    return false;
}


// The copy has the source's place and details, and no name, label or key of its own.
CObjectID CDetailsDataFoldersPage::DuplicateObject(const CObjectID& id)
{
    return Doc()->CreateFolder(Doc()->GetFolderParent(id), QString(), Doc()->GetFolderDetails(id), QString());
}

