// The job file's group pages by id, with a key index and the links between groups and images.
#pragma once

#include "model/group.h"
#include "model/linktables.h"

#include <list>
#include <map>
#include <utility>

class CGroupsList {
public:
    // A new id is appended and indexed; a present one is replaced, its image links and key
    // entry brought up to date.
    void Set(const CObjectID& id, const CGroupRecord& record);
    // An absent id: CMyException E_INVALIDARG.
    void Remove(const CObjectID& id);
    void RemoveAll();
    bool Contains(const CObjectID& id) const { return m_ids.count(id) != 0; }
    // An absent id: CMyException E_INVALIDARG. Key and images change only through Set.
    CGroupRecord& FindById(const CObjectID& id);
    const CGroupRecord& FindById(const CObjectID& id) const { return const_cast<CGroupsList*>(this)->FindById(id); }
    // Case-sensitive; the group entered first for the key; empty when none.
    QString FindByKey(const QString& key) const;
    CObjectIDList GetIds() const;
    CObjectIDList GetGroupImages(const CObjectID& id) const;
    CObjectIDList GetImageGroups(const CObjectID& image) const;
    int GetCount() const { return int(m_entries.size()); }

private:
    using Entries = std::list<std::pair<CObjectID, CGroupRecord>>;
    void EnterKey(const QString& key, const CObjectID& id);
    void DropKey(const QString& key, const CObjectID& id);

    Entries m_entries;
    ObjectIDMap<Entries::iterator> m_ids;
    std::map<QString, CObjectID> m_keys;
    // Group id (first) to image id (second).
    CKeyLinksManyMany m_images;
};

Archive& ReadArchiveGroupsList(Archive& ar, CGroupsList& list);
Archive& WriteArchiveGroupsList(Archive& ar, const CGroupsList& list);
