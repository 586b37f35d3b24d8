// The families page: the shared page mechanism over the job's families.
#include "views/details/detailsdatafamiliespage.h"

#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "views/details/detailscommands.h"
#include "faces/associatewithitemsmanager.h"

#include <QAction>

namespace {
// Fits the general details page to families. This table hands the base class the document
// functions, events and command for families, while the overrides below supply what depends on the
// list mode: which families are listed, what a new one belongs to and what deleting means. In a
// folder's list a family may have that folder as its home or merely be in it, and several methods
// treat the two differently. Changes are made through the document, and its events come back
// through OnKindEvent. The entries are positional and must keep the order of CDetailsKindAccess.
const CDetailsKindAccess kFamiliesAccess = {
    &CTheDocument::GetFamilyDetailFields,
    &CTheDocument::GetFamilyName,
    &CTheDocument::SetFamilyName,
    &CTheDocument::GetFamilyKey,
    &CTheDocument::SetFamilyKeyText,
    &CTheDocument::GetFamilyDetails,
    &CTheDocument::SetFamilyDetail,
    &CTheDocument::GetFamilyTags,
    &CTheDocument::SetFamilyTags,
    [](const CTheDocument& doc, const CObjectID& id) { return doc.GetFamily(id).creation; },
    &CTheDocument::GetFamilyImageStatus,
    &CTheDocument::GetFamilyPrimaryImage,
    &CTheDocument::GetFamilyImages,
    &CTheDocument::DeleteFamily,
    &CTheDocument::MatchImagesToFamily,
    &FireKindSelect<FamilySelectEvent>,
    &FireKindMultiple<FamilyMultipleBeginEvent>,
    &FireKindMultiple<FamilyMultipleEndEvent>,
    842,
    DetailsCmd::FamiliesAssociateFaces,
    [](AssociateWithItemsManager& faces, const CObjectIDList& ids) { faces.AssociateForFamilies(ids); },
};
} // namespace

CDetailsDataFamiliesPage::CDetailsDataFamiliesPage(CDetailsDataView* view, const DocumentPtr& document)
    : CDetailsDataKindPage(view, document, OT_FAMILY, kFamiliesAccess)
{
}

// Single gives a list of one, or an empty list when the family with that key does not exist.
CObjectIDList CDetailsDataFamiliesPage::ListIds() const
{
    switch (GetListMode()) {
    case All: return Doc()->GetFamilies();
    case WithoutFolder: return Doc()->GetFamiliesWithoutFolder();
    case InFolder: return Doc()->GetFamiliesInFolder(GetCurrentFolder());
    case Single: return Doc()->FamilyExists(GetSingleKey()) ? CObjectIDList{GetSingleKey()} : CObjectIDList();
    default: return CObjectIDList();
    }
}

// Single takes the default branch, so no family counts as belonging to the list in that mode.
bool CDetailsDataFamiliesPage::BelongsToList(const CObjectID& id) const
{
    switch (GetListMode()) {
    case All: return true;
    case InFolder: return Doc()->GetFamilyFolder(id) == GetCurrentFolder();
    case WithoutFolder: return !Doc()->HasFamilyFolder(id);
    default: return false;
    }
}



// Covers all families of the job whatever the list mode, in the order of a default CFamiliesSort.
CObjectIDList CDetailsDataFamiliesPage::AllObjectsSorted() const
{
    const CObjectIDList all = Doc()->GetFamilies();
    return Doc()->SortFamilies(ObjectIDSet(all.begin(), all.end()), CFamiliesSort(), nullptr);
}

CObjectID CDetailsDataFamiliesPage::ShownFolder(const CObjectID& id) const { return Doc()->GetFamilyFolder(id); }

// The text is the home folder's name, empty without a home. The image index is 0 when the listed
// folder is the home, 1 when the family is in it but has another home or none, and -1 for no
// image, as in every mode other than InFolder.
std::pair<QString, int> CDetailsDataFamiliesPage::FolderCell(const CObjectID& id) const
{
    const CObjectID home = ShownFolder(id);
    const QString text = home.IsEmpty() ? QString() : Doc()->GetFolderName(home);
    int image = -1;
    if (GetListMode() == InFolder) {
        if (home == GetCurrentFolder())
            image = 0;
        else if (Doc()->IsFamilyInFolder(id, GetCurrentFolder()))
            image = 1;
    }
    return {text, image};
}

// In a folder's list the new family gets that folder; in the other modes it is created with an
// empty folder id.
CObjectID CDetailsDataFamiliesPage::CreateObject(const QString& name)
{
    return Doc()->CreateFamily(CObjectID(), GetListMode() == InFolder ? GetCurrentFolder() : CObjectID(), name,
                               CDetailsValues(), QString());
}

// A folder's list has its own question because there DeleteObjects takes families out of the
// folder instead of deleting them. The modes without a question give 0.
UINT CDetailsDataFamiliesPage::DeleteQuestion() const
{
    switch (GetListMode()) {
    case All:
    case WithoutFolder: return 842;
    case InFolder: return 843;
    default: return 0;
    }
}

void CDetailsDataFamiliesPage::DeleteObjects(const CObjectIDList& ids)
{
    for (const CObjectID& id : ids) {
        if (GetListMode() == InFolder)
            Doc()->RemoveFamilyFromFolder(id, GetCurrentFolder());
        else
            Doc()->DeleteFamily(id);
    }
}

// The event is offered to one group of handlers after another, and the first that takes it ends
// the search; false tells the caller that it was not an event of this kind.
bool CDetailsDataFamiliesPage::OnKindEvent(Event* event)
{
    if (OnObjectEvent<AddFamilyEvent, ChangeFamilyEvent, RemoveFamilyEvent, DetailFamiliesFieldsChangedEvent,
                      FamilyMultipleBeginEvent, FamilyMultipleEndEvent>(event))
        return true;
    if (OnFoldersEvent<FamilyFolderEvent, FamilyAddFolderEvent, FamilyRemoveFolderEvent>(event))
        return true;
    if (OnRenameEvent<RenameFamilyEvent>(event))
        return true;
    return false;
}

// Makes the listed folder the home of each selected family and keeps the old home as an additional
// folder. A family at home in A and also in B, moved from B's list, ends up at home in B and still
// in A. One without a home just gains one.
void CDetailsDataFamiliesPage::SetHomeFolder()
{
    if (!IsActive() || GetListMode() != InFolder)
        return;
    for (const CObjectID& id : SelectedIds()) {
        // Read before SetFamilyFolder, which replaces it; the old home is needed afterwards.
        const CObjectID home = Doc()->GetFamilyFolder(id);
        if (home == GetCurrentFolder())
            continue;
        Doc()->SetFamilyFolder(id, GetCurrentFolder());
        if (!home.IsEmpty())
            Doc()->AddFamilyToFolder(id, home);
    }
}

// Returns false when the command cannot run now, and passes other ids to the base class. The
// conditions match those that enable the action in OnUpdateCommand.
bool CDetailsDataFamiliesPage::OnCmdMsg(UINT id)
{
    if (id == DetailsCmd::SetHomeFolder) {
        if (!IsActive() || GetListMode() != InFolder || SelectedIds().isEmpty())
            return false;
        SetHomeFolder();
        return true;
    }
    return CDetailsDataKindPage::OnCmdMsg(id);
}

// Once the page is active it answers for SetHomeFolder even when it disables the action, so true
// here means handled, not enabled.
bool CDetailsDataFamiliesPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == DetailsCmd::SetHomeFolder) {
        if (!IsActive())
            return false;
        action->setEnabled(GetListMode() == InFolder && !SelectedIds().isEmpty());
        return true;
    }
    return CDetailsDataKindPage::OnUpdateCommand(id, action);
}


// The copy has the source's place and details, and no name, label or key of its own.
CObjectID CDetailsDataFamiliesPage::DuplicateObject(const CObjectID& id)
{
    // Of the source's folders, only the home folder is passed on here.
    return Doc()->CreateFamily(Doc()->GetFamilySetOfFamily(id), Doc()->GetFamilyFolder(id), QString(), Doc()->GetFamilyDetails(id), QString());
}

