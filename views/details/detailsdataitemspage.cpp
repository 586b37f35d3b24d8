// The subjects page: the shared page mechanism over subjects, with folder memberships and
// relationships, labels and the members of a family.
#include "views/details/detailsdataitemspage.h"

#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/thedocument.h"
#include "views/details/detailscommands.h"
#include "views/details/itemselectionrequestevent.h"
#include "document/fieldtexts.h"
#include "platform/system/messageinserts.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"

#include <QAction>

namespace {
// VerifyDetail fills this text: the first insert is the stored value and the second the one just
// typed, so the order of its insert list must follow these numbers.
const StringTableRegistration kDoubleEntryStrings{
    {1840, "Previous value was '%1!s!'. Replace with '%2!s!'?"},
};
} // namespace

namespace {
// ColumnOf finds the label and sort columns by these names. A result below zero means the grid has
// no such column, and the methods that fill those cells then return without touching the grid.
const QString kLabel = QStringLiteral("\tlabel");
const QString kSortOrder = QStringLiteral("\tsort-order");
} // namespace

CDetailsDataItemsPage::CDetailsDataItemsPage(CDetailsDataView* view, const DocumentPtr& document)
    : CDetailsDataPage(view, document, OT_SUBJECT)
{
}

// The Sort/family column shows only in family lists; its width is kept while it is hidden.
void CDetailsDataItemsPage::BeforeReload()
{
    const int col = ColumnOf(kSortOrder);
    if (col < 0 || !Grid())
        return;
    // The grid's own width serves as the state: zero means hidden. The width is saved only when it
    // is above zero, because a second reload outside a family list would otherwise overwrite the
    // saved width with 0. For example, 80 is saved and set to 0, further reloads change nothing,
    // and the next family list sets 80 again.
    const int width = Grid()->GetColumnWidth(col);
    if (GetListMode() != Single) {
        if (width > 0) {
            m_sortWidth = width;
            Grid()->SetColumnWidth(col, 0);
        }
    } else if (width == 0) {
        Grid()->SetColumnWidth(col, m_sortWidth);
    }
}

CDetailsFields CDetailsDataItemsPage::KindFields() const
{
    return Doc()->GetItemDetailFields();
}

CObjectIDList CDetailsDataItemsPage::FamilyMembers() const
{
    CObjectIDList ids;
    // The result is held in a local because the iterator below points into it. A family that has
    // no entry gives an empty list.
    const CFamilyMembers members = Doc()->GetFamilyMembers(GetSingleKey());
    const auto it = members.Families().find(GetSingleKey());
    if (it != members.Families().end()) {
        for (const auto& entry : it->second)
            ids.append(entry.first);
    }
    return ids;
}

CObjectIDList CDetailsDataItemsPage::ListIds() const
{
    switch (GetListMode()) {
    case All: return Doc()->GetSubjects();
    case WithoutFolder: return Doc()->GetSubjectsWithoutFolder();
    case InFolder: {
        CObjectIDList ids = Doc()->GetFolderSubjects(GetCurrentFolder());
        // Members come first, then subjects tied to the folder only by a relationship. The test
        // keeps a subject that is both from being listed twice.
        for (const CObjectID& related : Doc()->GetFolderRelationships(GetCurrentFolder())) {
            if (!ids.contains(related))
                ids.append(related);
        }
        return ids;
    }
    case Single: return FamilyMembers();
    default: return CObjectIDList();
    }
}

bool CDetailsDataItemsPage::BelongsToList(const CObjectID& id) const
{
    switch (GetListMode()) {
    case All: return true;
    case InFolder: return Doc()->GetSubjectHomeFolder(id) == GetCurrentFolder();
    case WithoutFolder: return !Doc()->HasSubjectHomeFolder(id);
    default: return false;
    }
}

CDetailsDataItemsPage::Membership CDetailsDataItemsPage::MembershipOf(const CObjectID& subject) const
{
    // Home, Member and Related have a meaning only against a current folder, so every other list
    // mode gives None. The label code relies on this to use relationship texts in the InFolder
    // list alone.
    if (GetListMode() != InFolder)
        return Membership::None;
    // The home folder is tested first, so a subject that is at home here is reported as Home even
    // if it also counts as a member.
    if (Doc()->GetSubjectHomeFolder(subject) == GetCurrentFolder())
        return Membership::Home;
    if (Doc()->IsSubjectInFolder(subject, GetCurrentFolder()))
        return Membership::Member;
    // Related is what remains after the two tests; no relationship is looked up. MembershipOf is
    // therefore meant for subjects that are in the list, as any other subject would also come out
    // as Related.
    return Membership::Related;
}

QString CDetailsDataItemsPage::ObjectKey(const CObjectID& id) const { return Doc()->GetSubjectKey(id); }
void CDetailsDataItemsPage::SetObjectKey(const CObjectID& id, const QString& key) { Doc()->SetSubjectKey(id, key); }
CDetailsValues CDetailsDataItemsPage::ObjectDetails(const CObjectID& id) const { return Doc()->GetSubjectDetails(id); }

void CDetailsDataItemsPage::SetObjectDetail(const CObjectID& id, const CObjectID& field, const VARIANT& value)
{
    Doc()->SetSubjectDetail(id, field, value);
}

CreationInfo CDetailsDataItemsPage::ObjectCreation(const CObjectID& id) const { return Doc()->GetSubject(id).creation; }
ImageStatus CDetailsDataItemsPage::ObjectImageStatus(const CObjectID& id) const { return Doc()->GetSubjectImageStatus(id); }
CObjectID CDetailsDataItemsPage::ObjectPrimaryImage(const CObjectID& id) const { return Doc()->GetSubjectPrimaryImage(id); }

CObjectIDList CDetailsDataItemsPage::AllObjectsSorted() const
{
    const CObjectIDList all = Doc()->GetSubjects();
    // Going through a set drops the order of GetSubjects; SortItems with a default CItemsSort
    // decides the order of the result.
    return Doc()->SortItems(ObjectIDSet(all.begin(), all.end()), CItemsSort(), nullptr);
}

CObjectID CDetailsDataItemsPage::ShownFolder(const CObjectID& id) const { return Doc()->GetSubjectHomeFolder(id); }

std::pair<QString, int> CDetailsDataItemsPage::FolderCell(const CObjectID& id) const
{
    const CObjectID home = ShownFolder(id);
    const QString text = home.IsEmpty() ? QString() : Doc()->GetFolderName(home);
    // The text is the home folder's name in every case, even when another folder is listed. The
    // number alone tells how the subject belongs to the listed folder, and is -1 outside the
    // InFolder list.
    switch (MembershipOf(id)) {
    case Membership::Home: return {text, 0};
    case Membership::Member: return {text, 1};
    case Membership::Related: return {text, 2};
    default: return {text, -1};
    }
}

void CDetailsDataItemsPage::FillKindCells(int row, const CObjectID& id)
{
    FillLabelCell(row, id);
    FillSortCell(row, id);
}

void CDetailsDataItemsPage::FillLabelCell(int row, const CObjectID& id)
{
    const int col = ColumnOf(kLabel);
    if (col < 0)
        return;
    QString text;
    bool italic = false;
    if (MembershipOf(id) == Membership::Related) {
        text = Doc()->GetSubjectRelationship(id, GetCurrentFolder());
        if (text.isEmpty()) {
            text = Doc()->GetSubjectName(id);
            italic = true;
        }
    } else {
        text = Doc()->GetSubjectName(id);
    }
    Grid()->SetItemText(row, col, ToPilcrows(text));
    // The font is written back in both cases, not only for italics, because the cell may still be
    // italic from an earlier fill, for instance before a relationship text was entered.
    QFont font = Grid()->GetItemFont(row, col);
    font.setItalic(italic);
    Grid()->SetItemFont(row, col, font);
}

void CDetailsDataItemsPage::FillSortCell(int row, const CObjectID& id)
{
    const int col = ColumnOf(kSortOrder);
    if (col < 0)
        return;
    // Sort order belongs to a subject within one family, so without a family there is nothing to
    // show and any earlier text is cleared.
    if (GetListMode() != Single) {
        Grid()->SetItemText(row, col, QString());
        return;
    }
    const CFamilyMember member = Doc()->GetFamilyMember(GetSingleKey(), id);
    Grid()->SetItemText(row, col, member.SortOrder);
    Grid()->SetItemImage(row, col, member.Responsibility ? 0 : 7);
}

bool CDetailsDataItemsPage::WriteKindCell(int row, int col, const CObjectID& id)
{
    // This undoes the ToPilcrows conversion made when the label cell was filled, so the document
    // gets the text in its own form.
    const QString text = FromPilcrows(Grid()->GetItemText(row, col));
    if (col == ColumnOf(kSortOrder)) {
        if (GetListMode() == Single) {
            // The member is read first and only its sort text replaced, so that writing it back
            // keeps the other values, such as Responsibility, as they were.
            CFamilyMember member = Doc()->GetFamilyMember(GetSingleKey(), id);
            member.SortOrder = text;
            Doc()->SetFamilyMemberOrder(GetSingleKey(), id, member);
        }
        return true;
    }
    if (col == ColumnOf(kLabel)) {
        if (MembershipOf(id) == Membership::Related)
            Doc()->SetSubjectRelationship(id, GetCurrentFolder(), text);
        else
            Doc()->SetSubjectLabels(id, text);
        // Filling the cell again shows what the document now holds. Clearing a relationship text,
        // for example, brings back the subject's name in italics at once.
        FillLabelCell(row, id);
        return true;
    }
    return false;
}

CObjectID CDetailsDataItemsPage::CreateObject(const QString&)
{
    const CObjectID subject = Doc()->CreateSubject(GetCurrentFolder(), QString(), CDetailsValues(), QString());
    // The subject has to exist before it can join the family, since the membership is made with
    // its new id. Outside a family list, or with no family key, this step is left out.
    if (GetListMode() == Single && !GetSingleKey().IsEmpty())
        Doc()->AddFamilyMember(GetSingleKey(), subject, QString());
    return subject;
}

UINT CDetailsDataItemsPage::DeleteQuestion() const
{
    // The cases follow those of DeleteObjects: 840 where the subjects themselves are deleted, 841
    // where they only leave the folder, and 1940 where they only leave the family. A change to one
    // switch needs the same change in the other.
    switch (GetListMode()) {
    case All:
    case WithoutFolder: return 840;
    case InFolder: return 841;
    case Single: return 1940;
    default: return 0;
    }
}

void CDetailsDataItemsPage::DeleteObjects(const CObjectIDList& ids)
{
    for (const CObjectID& id : ids) {
        switch (GetListMode()) {
        case InFolder:
            // Both ties to the folder are removed without asking MembershipOf which one applies,
            // so a subject that is a member and also related loses both. The subject itself is not
            // deleted here.
            Doc()->RemoveSubjectFromFolder(id, GetCurrentFolder());
            Doc()->RemoveSubjectRelationship(id, GetCurrentFolder());
            break;
        case Single:
            Doc()->RemoveFamilyMember(GetSingleKey(), id);
            break;
        default:
            Doc()->DeleteSubject(id);
            break;
        }
    }
}

void CDetailsDataItemsPage::FireSelect(const CObjectID& id)
{
    // The subject is announced before its picture. A subject without a primary image sends only
    // the first event.
    ItemSelectEvent select(id, CObjectIDList(), 0);
    Doc()->FireEvent(select);
    const CObjectID image = Doc()->GetSubjectPrimaryImage(id);
    if (!image.IsEmpty()) {
        ImageSelectEvent show(ImageSelectEvent::OneImage, image, CObjectIDList(), 2);
        Doc()->FireEvent(show);
    }
}

void CDetailsDataItemsPage::FireMultipleBegin()
{
    ItemMultipleBeginEvent e;
    Doc()->FireEvent(e);
}

void CDetailsDataItemsPage::FireMultipleEnd()
{
    ItemMultipleEndEvent e;
    Doc()->FireEvent(e);
}

void CDetailsDataItemsPage::Reconcile()
{
    // The previous redraw state is kept and put back at the end, so a caller that had already
    // switched redrawing off does not find it on again.
    const bool redraw = Grid()->SetRedraw(false);
    const CObjectIDList members = FamilyMembers();
    bool removed = false;
    // Rows are deleted from the bottom up because a deletion moves the rows below it: after
    // deleting row 3, the old row 4 would be skipped by a loop counting upwards. Row 0 is left
    // out.
    for (int row = Grid()->GetRowCount() - 1; row >= 1; --row) {
        const CObjectID id = RowId(row);
        // A row without an id stands for no subject, so it is kept although it is not among the
        // members.
        if (!id.IsEmpty() && !members.contains(id)) {
            Grid()->DeleteRow(row);
            removed = true;
        }
    }
    // The row numbers known before the deletions no longer fit. The cache has to be dropped before
    // FindRow is used below, or a member could be looked up at a wrong row.
    if (removed)
        InvalidateRowCache();
    for (const CObjectID& member : members) {
        if (FindRow(member) < 0)
            AddRow(member);
    }
    // Numbering waits until rows have been both removed and added, so one pass from row 1 covers
    // them all.
    Renumber(1);
    Grid()->SetRedraw(redraw);
    Grid()->viewport()->update();
}

void CDetailsDataItemsPage::FillChangedRow(int row, const CObjectID& id)
{
    // Details go through the same fill as in ToggleDoubleEntry, so a refresh caused by a change
    // does not reveal a value that double entry mode is still hiding.
    FillDetailsAndKey(row, id);
    FillLabelCell(row, id);
    FillImageCell(row, id);
}

bool CDetailsDataItemsPage::OnKindEvent(Event* event)
{
    if (OnObjectEvent<AddItemEvent, ChangeItemEvent, RemoveItemEvent, DetailItemsFieldsChangedEvent,
                      ItemMultipleBeginEvent, ItemMultipleEndEvent>(event))
        return true;
    if (OnFoldersEvent<ItemFolderEvent, ItemAddFolderEvent, ItemRemoveFolderEvent>(event))
        return true;
    if (auto* e = dynamic_cast<RemoveFamilyEvent*>(event)) {
        // When the family being listed is removed, its key no longer leads to any members, so the
        // page is emptied. The removal of another family is taken as handled without a change.
        if (GetListMode() == Single && e->GetID() == GetSingleKey())
            ShowNothing();
        return true;
    }
    if (auto* e = dynamic_cast<FamilyItemsEvent*>(event)) {
        // Changes that OwnChange reports as the page's own do not rebuild the rows; a change to
        // the listed family from elsewhere does.
        if (!OwnChange() && GetListMode() == Single && e->GetID() == GetSingleKey())
            Reconcile();
        return true;
    }
    if (auto* e = dynamic_cast<ItemSelectionRequestEvent*>(event)) {
        // The reply is written into the event itself. It is marked as answered even when nothing
        // is selected, which gives kind 0; one subject gives kind 1 and fills subjectId, and
        // several give kind 2 and fill subjectIds.
        const CObjectIDList ids = SelectedIds();
        e->answered = true;
        e->kind = ids.isEmpty() ? 0 : (ids.size() == 1 ? 1 : 2);
        if (ids.size() == 1)
            e->subjectId = ids.first();
        else if (ids.size() > 1)
            e->subjectIds = ids;
        return true;
    }
    return false;
}

void CDetailsDataItemsPage::SetHomeFolder()
{
    if (!IsActive() || GetListMode() != InFolder)
        return;
    const CObjectID folder = GetCurrentFolder();
    for (const CObjectID& id : SelectedIds()) {
        // The former home is read before it is replaced, because it is needed afterwards to keep
        // the subject there as a member.
        const CObjectID home = Doc()->GetSubjectHomeFolder(id);
        if (home == folder)
            continue;
        // A subject that is only related to the folder is first turned into a member, so the
        // relationship does not remain beside the new home. With home A and a relationship to B,
        // the result is home B, a membership in A and no relationship to B.
        if (Doc()->HasSubjectRelationship(id, folder)) {
            Doc()->RemoveSubjectRelationship(id, folder);
            Doc()->AddSubjectToFolder(id, folder);
        }
        Doc()->SetSubjectHomeFolder(id, folder);
        if (!home.IsEmpty())
            Doc()->AddSubjectToFolder(id, home);
    }
}

void CDetailsDataItemsPage::SetResponsible()
{
    const CObjectIDList ids = SelectedIds();
    if (GetListMode() != Single || ids.size() != 1)
        return;
    // The record is read, changed and written back whole, so the member's sort text survives.
    CFamilyMember member = Doc()->GetFamilyMember(GetSingleKey(), ids.first());
    member.Responsibility = true;
    Doc()->SetFamilyMemberOrder(GetSingleKey(), ids.first(), member);
    // All rows are refilled, not just the selected one, so that if the document moves the
    // responsibility from another member, that member's mark changes too.
    FillAllRows([this](int row, const CObjectID& id) { FillSortCell(row, id); });
}

bool CDetailsDataItemsPage::OnCmdMsg(UINT id)
{
    if (id == DetailsCmd::DoubleEntry) {
        if (!Doc() || !Doc()->IsOpen())
            return false;
        ToggleDoubleEntry();
        return true;
    }
    if (id == DetailsCmd::SetHomeFolder) {
        // These are the tests of SetHomeFolder itself, repeated so that the command is reported as
        // not handled when it would do nothing.
        if (!IsActive() || GetListMode() != InFolder || SelectedIds().isEmpty())
            return false;
        SetHomeFolder();
        return true;
    }
    if (id == DetailsCmd::SetResponsible) {
        if (GetListMode() != Single || SelectedIds().size() != 1)
            return false;
        SetResponsible();
        return true;
    }
    return CDetailsDataPage::OnCmdMsg(id);
}

bool CDetailsDataItemsPage::OnUpdateCommand(UINT id, QAction* action)
{
    if (id == DetailsCmd::DoubleEntry) {
        if (!Doc() || !Doc()->IsOpen())
            return false;
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(m_doubleEntry);
        return true;
    }
    if (id == DetailsCmd::SetHomeFolder) {
        // An inactive page leaves the action alone and returns false. An active one answers in
        // every list mode, disabling the action where the command cannot run.
        if (!IsActive())
            return false;
        action->setEnabled(GetListMode() == InFolder && !SelectedIds().isEmpty());
        return true;
    }
    if (id == DetailsCmd::SetResponsible) {
        action->setEnabled(GetListMode() == Single && SelectedIds().size() == 1);
        return true;
    }
    return CDetailsDataPage::OnUpdateCommand(id, action);
}

CObjectIDList CDetailsDataItemsPage::ObjectImages(const CObjectID& id) const { return Doc()->GetSubjectImages(id); }
UINT CDetailsDataItemsPage::DeleteWithImagesQuestion() const { return 840; }
void CDetailsDataItemsPage::DeleteObject(const CObjectID& id) { Doc()->DeleteSubject(id); }

// The copy has the source's place and details, and no name, label or key of its own.
CObjectID CDetailsDataItemsPage::DuplicateObject(const CObjectID& id)
{
    return Doc()->CreateSubject(Doc()->GetSubjectHomeFolder(id), QString(), Doc()->GetSubjectDetails(id), QString());
}

void CDetailsDataItemsPage::MatchToObject(const CObjectID& match, const CObjectID& id) { Doc()->MatchImagesToSubject(match, id); }

bool CDetailsDataItemsPage::SetDetailFromCode(const CObjectID& id, const QString& code)
{
    Doc()->SetSubjectDetail(id, code);
    return true;
}

void CDetailsDataItemsPage::SetObjectHeight(const CObjectID& id, const QString& height) { Doc()->SetSubjectHeight(id, height); }

bool CDetailsDataItemsPage::IsReentered(const CObjectID& subject, const CObjectID& field) const
{
    // A lookup with find adds no entry for a subject that has had nothing typed again, which
    // operator[] would do.
    const auto it = m_reentered.find(subject);
    return it != m_reentered.end() && it->second.count(field) != 0;
}

bool CDetailsDataItemsPage::ShowsDetailValue(const CObjectID& id, const CObjectID& field) const
{
    // In double entry mode a stored value stays blank until its field has been confirmed for that
    // subject. With height and weight stored and only height typed again, height is shown and
    // weight is not.
    return !m_doubleEntry || IsReentered(id, field);
}

void CDetailsDataItemsPage::ToggleDoubleEntry()
{
    m_doubleEntry = !m_doubleEntry;
    // An edit in progress is written under the new setting.
    Grid()->EndEditing();
    // While the mode is on, no new row can be entered and the header does not sort; both come back
    // when it is switched off.
    Grid()->SetNewEntryRow(!m_doubleEntry);
    Grid()->SetHeaderSort(!m_doubleEntry);
    const int image = ColumnOf(QStringLiteral("\timage"));
    // Sorting happens once on entering the mode and is skipped if the grid has no image column.
    if (m_doubleEntry && image >= 0)
        Grid()->SortByColumn(image, true);
    // The refill hides or shows the values for the new setting. The set of re-entered fields is
    // not cleared by the switch, so fields already confirmed stay visible when the mode is turned
    // on again.
    FillAllRows([this](int row, const CObjectID& id) { FillDetailsAndKey(row, id); });
}

bool CDetailsDataItemsPage::VerifyDetail(int row, int col, const CObjectID& id, const CObjectID& field, const VARIANT& value)
{
    // False tells the caller that nothing was checked here. In double entry mode each outcome
    // returns true, because the value has been dealt with.
    if (!m_doubleEntry)
        return false;
    // The comparison is between texts, so two values of different variant types count as equal if
    // they read the same.
    const QString stored = VariantToText(Doc()->GetSubjectDetail(id, field));
    const QString entered = VariantToText(value);
    if (stored != entered) {
        // The third button, Cancel, is the default, so pressing Enter by habit neither overwrites
        // the stored value nor confirms it.
        const int answer = AfxMessageBox(FormatMessageInserts(LoadString(1840), {stored, entered}),
                                         MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3);
        if (answer == IDYES) {
            // A write that fails leaves the field not re-entered; once stored, the row that the
            // change event refilled while the field was still blank shows the new value.
            Doc()->SetSubjectDetail(id, field, value);
            m_reentered[id].insert(field);
            const int now = FindRow(id);
            if (now >= 0)
                FillDetailsAndKey(now, id);
        } else if (answer == IDNO) {
            // No keeps the stored value but counts as a check. The field has to be marked before
            // the refill, because ShowsDetailValue would otherwise leave it blank: with 12 stored
            // and 13 typed, the cell goes back to 12.
            m_reentered[id].insert(field);
            FillDetailsAndKey(row, id);
        } else {
            // Cancel clears both the value and the text of the cell and leaves the field unmarked,
            // so it still has to be typed again.
            Grid()->SetItemValue(row, col, Variant());
            Grid()->SetItemText(row, col, QString());
        }
        return true;
    }
    m_reentered[id].insert(field);
    return true;
}

void CDetailsDataItemsPage::OnFileClosing()
{
    m_doubleEntry = false;
    // The entries are keyed by subjects and fields of the job being closed, so none may carry over
    // to the next one.
    m_reentered.clear();
}
