// The folders page: the shared page mechanism over the job's folders.
#include "views/details/detailsdatafolderspage.h"
#include "core/errorreport.h"
#include "faces/associatewithitemsmanager.h"
#include "views/details/detailscommands.h"
#include <QAction>

#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"

#include <QSet>

namespace {
// The folders below parent at every depth: its children, then each child's own list in turn.
void AddDescendants(CTheDocument* doc, const CObjectID& parent, CObjectIDList* out, QSet<CObjectID>* seen)
{
    const CObjectIDList children = doc->GetChildFolders(parent);
    QList<CObjectID> fresh;
    for (const CObjectID& child : children) {
        if (seen->contains(child))
            continue;
        seen->insert(child);
        out->append(child);
        fresh.append(child);
    }
    for (const CObjectID& child : fresh)
        AddDescendants(doc, child, out, seen);
}
} // namespace

CDetailsDataFoldersPage::CDetailsDataFoldersPage(CDetailsDataView* view, const DocumentPtr& document)
    : CDetailsDataPage(view, document, OT_FOLDER)
{
}

QString CDetailsDataFoldersPage::ColumnHeader(int type) const
{
    return type == ColFolder ? QStringLiteral("Parent") : CDetailsDataPage::ColumnHeader(type);
}

CDetailsFields CDetailsDataFoldersPage::KindFields() const
{
    return Doc()->GetFolderDetailFields();
}

CObjectIDList CDetailsDataFoldersPage::ListIds() const
{
    switch (GetListMode()) {
    case All: return Doc()->GetFolders();
    case WithoutFolder: return Doc()->GetTopFolders();
    case InFolder: {
        CObjectIDList ids;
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

QString CDetailsDataFoldersPage::ObjectName(const CObjectID& id) const { return Doc()->GetFolderName(id); }
void CDetailsDataFoldersPage::SetObjectName(const CObjectID& id, const QString& name) { Doc()->SetFolderName(id, name); }
QString CDetailsDataFoldersPage::ObjectKey(const CObjectID& id) const { return Doc()->GetFolderKey(id); }
void CDetailsDataFoldersPage::SetObjectKey(const CObjectID& id, const QString& key) { Doc()->SetFolderKey(id, key); }
CDetailsValues CDetailsDataFoldersPage::ObjectDetails(const CObjectID& id) const { return Doc()->GetFolderDetails(id); }

void CDetailsDataFoldersPage::SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value)
{
    Doc()->SetFolderDetail(id, field, value);
}

TextSet CDetailsDataFoldersPage::ObjectTags(const CObjectID& id) const { return Doc()->GetFolderTags(id); }
void CDetailsDataFoldersPage::SetObjectTags(const CObjectID& id, const TextSet& tags) { Doc()->SetFolderTags(id, tags); }
CreationInfo CDetailsDataFoldersPage::ObjectCreation(const CObjectID& id) const { return Doc()->GetFolder(id).creation; }
ImageStatus CDetailsDataFoldersPage::ObjectImageStatus(const CObjectID& id) const { return Doc()->GetFolderImageStatus(id); }
CObjectID CDetailsDataFoldersPage::ObjectPrimaryImage(const CObjectID& id) const { return Doc()->GetFolderPrimaryImage(id); }

CObjectIDList CDetailsDataFoldersPage::AllObjectsSorted() const
{
    const CObjectIDList all = Doc()->GetFolders();
    return Doc()->SortFolders(ObjectIDSet(all.begin(), all.end()));
}

std::pair<QString, int> CDetailsDataFoldersPage::FolderCell(const CObjectID& id) const
{
    const CObjectID parent = Doc()->GetFolderParent(id);
    const CObjectID listed = GetListMode() == InFolder ? GetCurrentFolder() : CObjectID();
    return {parent.IsEmpty() ? QString() : Doc()->GetFolderName(parent), parent == listed ? 0 : 7};
}

CObjectID CDetailsDataFoldersPage::CreateObject(const QString& name)
{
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

void CDetailsDataFoldersPage::FireSelect(const CObjectID& id)
{
    FolderSelectEvent select(id, CObjectIDList(), 0);
    Doc()->FireEvent(select);
    const CObjectID image = Doc()->GetFolderPrimaryImage(id);
    if (!image.IsEmpty()) {
        ImageSelectEvent show(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        Doc()->FireEvent(show);
    }
}

void CDetailsDataFoldersPage::FireMultipleBegin()
{
    FolderMultipleBeginEvent e;
    Doc()->FireEvent(e);
}

void CDetailsDataFoldersPage::FireMultipleEnd()
{
    FolderMultipleEndEvent e;
    Doc()->FireEvent(e);
}

bool CDetailsDataFoldersPage::OnKindEvent(Event* event)
{
    if (OnObjectEvent<AddFolderEvent, ChangeFolderEvent, RemoveFolderEvent, DetailFoldersFieldsChangedEvent,
                      FolderMultipleBeginEvent, FolderMultipleEndEvent>(event))
        return true;
    if (auto* e = dynamic_cast<RenameFolderEvent*>(event)) {
        const int row = FindRow(e->GetID());
        if (row >= 0)
            FillNameCell(row, e->GetID());
        return true;
    }
    if (auto* e = dynamic_cast<MoveFolderEvent*>(event)) {
        if (GetListMode() == InFolder) {
            if (e->GetFrom() == GetCurrentFolder())
                RemoveRowOf(e->GetID());
            if (e->GetTo() == GetCurrentFolder() && FindRow(e->GetID()) < 0)
                AddRow(e->GetID());
        } else {
            const int row = FindRow(e->GetID());
            if (row >= 0)
                FillFolderCell(row, e->GetID());
        }
        return true;
    }
    return false;
}

CObjectIDList CDetailsDataFoldersPage::ObjectImages(const CObjectID& id) const { return Doc()->GetFolderImages(id); }
UINT CDetailsDataFoldersPage::DeleteWithImagesQuestion() const { return 845; }
void CDetailsDataFoldersPage::DeleteObject(const CObjectID& id) { Doc()->DeleteFolder(id); }

// The copy has the source's place and details, and no name, label or key of its own.
CObjectID CDetailsDataFoldersPage::DuplicateObject(const CObjectID& id)
{
    return Doc()->CreateFolder(Doc()->GetFolderParent(id), QString(), Doc()->GetFolderDetails(id), QString());
}

void CDetailsDataFoldersPage::MatchToObject(const CObjectID& match, const CObjectID& id) { Doc()->MatchImagesToFolder(match, id); }

void CDetailsDataFoldersPage::AssociateFoldersWithFaces()
{
    if (!CanAssociateWithFaces())
        return;
    const CObjectIDList folders = SelectedIds();
    AssociateWithItemsManager(Document(), this).AssociateForFolders(folders);
    Reload();
}

bool CDetailsDataFoldersPage::OnCmdMsg(UINT id)
{
    if (id == DetailsCmd::FoldersAssociateFaces) {
        // Left to the folder tree unless this page can act.
        if (!CanAssociateWithFaces())
            return false;
        RunCommand([this] { AssociateFoldersWithFaces(); });
        return true;
    }
    return CDetailsDataPage::OnCmdMsg(id);
}

bool CDetailsDataFoldersPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == DetailsCmd::FoldersAssociateFaces) {
        if (!CanAssociateWithFaces())
            return false;
        action->setEnabled(true);
        return true;
    }
    return CDetailsDataPage::OnUpdateCommand(id, action);
}
