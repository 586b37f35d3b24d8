// The job file's item sheets: kept whole in the sheets list, saved with the file.
#include "document/qwf/documentqwf.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/qwf/itemsheetstopic.h"
#include "document/sheetevents.h"

// Reads and writes the job's item sheets in one shared list, m_itemSheets. Each setter changes the
// record, marks the topic changed and only then raises its events, so a listener that reads back
// gets the new state. Description, sorts and layout are written straight into the stored record;
// the objects are stored anew through the list, because the folder and subject links are derived
// from them. Those links answer which sheets hold an object and which subjects a sheet covers.
CObjectIDList CTheDocumentQWF::GetItemSheets() const
{
    return m_itemSheets->list.GetIds();
}

// The record goes into the list with its description alone, because the three setters below look
// it up by id. Listeners therefore get the add event while the sheet has no objects yet, then the
// change events as each part is filled in.
CObjectID CTheDocumentQWF::AddItemSheet(const CItemSheetDescription& description, const CItemsSet& objects,
                                        const CSheetDesign& layout, const CSheetSettings& sorts)
{
    const CObjectID id(qwfpeople::NewRecordId());
    CItemSheetRecord record;
    record.SetDescription(description);
    m_itemSheets->list.Set(id, record);
    m_itemSheets->Changed();
    AddSheetEvent added(id);
    RaiseEvent(added);
    SetItemSheetObjects(id, objects);
    SetItemSheetLayout(id, layout);
    SetItemSheetSorts(id, sorts);
    return id;
}

void CTheDocumentQWF::DeleteItemSheet(const CObjectID& sheet)
{
    m_itemSheets->list.Remove(sheet);
    m_itemSheets->Changed();
    // Raised after the removal: a listener has the id to go by, but can no longer read the sheet.
    RemoveSheetEvent event(sheet);
    RaiseEvent(event);
}

CItemSheetDescription CTheDocumentQWF::GetItemSheetDescription(const CObjectID& sheet) const
{
    return m_itemSheets->list.Get(sheet).GetDescription();
}

void CTheDocumentQWF::SetItemSheetDescription(const CObjectID& sheet, const CItemSheetDescription& description)
{
    m_itemSheets->list.Get(sheet).SetDescription(description);
    m_itemSheets->Changed();
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
    SheetNameChangedEvent renamed(sheet);
    RaiseEvent(renamed);
}

CItemsSet CTheDocumentQWF::GetItemSheetObjects(const CObjectID& sheet) const
{
    return m_itemSheets->list.Get(sheet).Objects;
}

void CTheDocumentQWF::SetItemSheetObjects(const CObjectID& sheet, const CItemsSet& objects)
{
    // Through Set, so that the sheet's folder and subject links follow.
    CItemSheetRecord record = m_itemSheets->list.Get(sheet);
    record.Objects = objects;
    m_itemSheets->list.Set(sheet, record);
    m_itemSheets->Changed();
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
    SheetItemsChangedEvent items(sheet, objects);
    RaiseEvent(items);
}

CSheetSettings CTheDocumentQWF::GetItemSheetSorts(const CObjectID& sheet) const
{
    return m_itemSheets->list.Get(sheet).Settings;
}

void CTheDocumentQWF::SetItemSheetSorts(const CObjectID& sheet, const CSheetSettings& sorts)
{
    m_itemSheets->list.Get(sheet).Settings = sorts;
    m_itemSheets->Changed();
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
}

CSheetDesign CTheDocumentQWF::GetItemSheetLayout(const CObjectID& sheet) const
{
    return m_itemSheets->list.Get(sheet).Design;
}

void CTheDocumentQWF::SetItemSheetLayout(const CObjectID& sheet, const CSheetDesign& layout)
{
    m_itemSheets->list.Get(sheet).Design = layout;
    m_itemSheets->Changed();
    SheetChangedEvent changed(sheet);
    RaiseEvent(changed);
}

SubjectSelection CTheDocumentQWF::GetItemSheetSubjects(const CObjectID& sheet) const
{
    const CSheetsList& list = m_itemSheets->list;
    // An unknown sheet is refused before the lists are read.
    list.Get(sheet);
    return ResolveSubjectSelection(list.GetLinkedFolders(sheet, true), list.GetLinkedFolders(sheet, false),
                                   list.GetLinkedSubjects(sheet, true), list.GetLinkedSubjects(sheet, false));
}

CObjectIDList CTheDocumentQWF::FindItemSheetsOfObject(const CTypedObjectID& object) const
{
    // Only folders and subjects are linked to sheets; an object of another type gives an empty
    // list.
    switch (object.type) {
    case OT_FOLDER:
        return m_itemSheets->list.GetSheetsOfFolder(object.key);
    case OT_SUBJECT:
        return m_itemSheets->list.GetSheetsOfSubject(object.key);
    default:
        return CObjectIDList();
    }
}
