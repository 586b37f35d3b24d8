// The job file's composites by id, with a key index and links from the objects they name.
#pragma once

#include "model/compositerecord.h"
#include "model/linktables.h"

#include <array>
#include <map>

class CCompositesList {
public:
    // Which list of a composite's objects a link mirrors.
    enum ObjectList { IncludedFolders, IncludedSubjects, ExcludedFolders, ExcludedSubjects, ObjectListCount };

    // Adds or replaces the record; the key index and the object links follow it.
    void SetComposite(const CObjectID& id, const CCompositeRecord& record);
    // An absent id: CMyException E_INVALIDARG.
    void RemoveComposite(const CObjectID& id);
    // Empties the records, the key index and the links.
    void Clear();
    bool Contains(const CObjectID& id) const { return m_records.count(id) != 0; }
    // An absent id: CMyException E_INVALIDARG. Change a record through SetComposite so the index
    // follows.
    const CCompositeRecord& GetComposite(const CObjectID& id) const;
    // The included (true) or excluded folder or subject keys of the composite; E_INVALIDARG for
    // an absent id.
    CObjectIDList GetFolderLinks(const CObjectID& id, bool included) const;
    CObjectIDList GetSubjectLinks(const CObjectID& id, bool included) const;
    // The subjects without copies of the composite's objects; E_INVALIDARG for an absent id.
    const CObjectIDSharedSet& GetSubjectSet(const CObjectID& id) const;
    // Case-sensitive; the composite entered first for the key; empty when none.
    CObjectID FindByKey(const QString& key) const;
    // In key order.
    CObjectIDList GetIds() const;
    // The composites whose list names the object.
    CObjectIDList GetCompositesOf(ObjectList list, const CObjectID& object) const;
    int GetCount() const { return int(m_records.size()); }

private:
    void Unindex(const CObjectID& id, const CCompositeRecord& record);
    void Index(const CObjectID& id, const CCompositeRecord& record);

    ObjectIDMap<CCompositeRecord> m_records;
    std::multimap<QString, CObjectID> m_keys;
    // Object key (first) to composite id (second).
    std::array<CKeyLinksManyMany, ObjectListCount> m_links;
};

// Schema 0x0100 (another major is refused before the list is touched), a 32-bit count, then per
// composite its key record and its composite record. The list is emptied first.
Archive& ReadArchiveCompositesList(Archive& ar, CCompositesList& list);
Archive& WriteArchiveCompositesList(Archive& ar, const CCompositesList& list);
