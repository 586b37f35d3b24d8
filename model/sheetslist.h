// The item sheets of a job file by id, with links from each sheet to the folders and subjects of
// its four object lists.
#pragma once

#include "model/itemsheetrecord.h"
#include "model/linktables.h"

#include <array>

class CSheetsList {
public:
    // Empties the records and the four link tables.
    void Clear();
    // An unknown id: CMyException E_INVALIDARG (source "sheetslist").
    CItemSheetRecord& Get(const CObjectID& id);
    const CItemSheetRecord& Get(const CObjectID& id) const;
    bool Contains(const CObjectID& id) const { return m_records.count(id) != 0; }
    // Adds the sheet or replaces its record; the links follow the new record's lists.
    void Set(const CObjectID& id, const CItemSheetRecord& record);
    // An unknown id: CMyException E_INVALIDARG (source "sheetslist").
    void Remove(const CObjectID& id);
    // In key order.
    CObjectIDList GetIds() const;
    int GetCount() const { return int(m_records.size()); }
    // The included (true) or excluded folders or subjects linked to the sheet, in list order.
    CObjectIDList GetLinkedFolders(const CObjectID& id, bool included) const;
    CObjectIDList GetLinkedSubjects(const CObjectID& id, bool included) const;
    // The sheets whose lists name the object (folder or subject), in key order, each once.
    CObjectIDList GetSheetsOfFolder(const CObjectID& folder) const;
    CObjectIDList GetSheetsOfSubject(const CObjectID& subject) const;

private:
    enum ObjectList { IncludedFolders, ExcludedFolders, IncludedSubjects, ExcludedSubjects, ObjectListCount };
    static const CObjectIDList& ListOf(const CItemSheetRecord& record, int list);
    CObjectIDList SheetsLinkedTo(int first, int second, const CObjectID& object) const;

    ObjectIDMap<CItemSheetRecord> m_records;
    // Object key (first) to sheet id (second).
    std::array<CKeyLinksManyMany, ObjectListCount> m_links;
};

// Schema 0x0100 (another major is BadSchema "sheetslist" before the list is touched), a 32-bit
// count, then per sheet in key order its key record and its sheet record. The list is emptied
// first; a damaged sheet empties it again and the read ends normally, with *damaged (when given)
// set, so that the caller can keep the stored bytes the list could not hold.
Archive& ReadArchiveSheetsList(Archive& ar, CSheetsList& list, bool* damaged = nullptr);
Archive& WriteArchiveSheetsList(Archive& ar, const CSheetsList& list);
