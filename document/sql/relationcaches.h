// The small caches with which the database back end remembers relations between keys (links,
// parents, labels, tags), its sorted id lists, and the GID text of cached records.
#pragma once

#include "document/documenttypes.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/objectid.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <vector>

// Keys linked to keys, both ways. A key present in the forward map has its links loaded; an empty
// set means loaded with no links.
class CLinkCache {
public:
    using Keys = ObjectIDSet;

    void Link(const CObjectID& a, const CObjectID& b);
    void Unlink(const CObjectID& a, const CObjectID& b);
    void EraseKey(const CObjectID& a);
    void EraseValue(const CObjectID& b);
    void EnsureKey(const CObjectID& a);
    // The loaded set of a; null while a's links are not loaded.
    const Keys* Find(const CObjectID& a) const;
    // The keys that link to b (empty when none is known).
    Keys Reverse(const CObjectID& b) const;
    void Clear();

private:
    ObjectIDMap<Keys> m_forward;
    ObjectIDMap<Keys> m_reverse;
};

// Each child's parent (empty: none), and each parent's known children.
class CParentCache {
public:
    void SetParent(const CObjectID& child, const CObjectID& parent);
    void EraseChild(const CObjectID& child);
    void EraseParents(const std::vector<CObjectID>& parents);
    // Null while the child's parent is not known.
    const CObjectID* Find(const CObjectID& child) const;
    // The children known to have this parent.
    ObjectIDSet Children(const CObjectID& parent) const;
    void Clear();

private:
    ObjectIDMap<CObjectID> m_forward;
    ObjectIDMap<ObjectIDSet> m_reverse;
};

// Labels (without regard to case) to the objects carrying them, and each object's labels.
class CLabelCache {
public:
    bool HasLabel(const QString& label) const;
    void Link(const QString& label, const CObjectID& id);
    // Marks the label loaded, with no objects when it had none.
    void EnsureLabel(const QString& label);
    void EraseObjects(const std::vector<CObjectID>& objects);
    // The objects of a loaded label (empty when not loaded).
    ObjectIDSet Objects(const QString& label) const;
    void Clear();

private:
    std::map<QString, ObjectIDSet, TextLessNoCase> m_forward;
    ObjectIDMap<std::set<QString>> m_reverse;
};

// Each object's loaded tag set.
class CTagsCache {
public:
    void EraseKey(const CObjectID& id);
    void SetTags(const CObjectID& id, const TextSet& tags);
    // Null while the object's tags are not loaded.
    const TextSet* Find(const CObjectID& id) const;
    void Clear();

private:
    ObjectIDMap<TextSet> m_tags;
};

// Ids in the number-aware key order without repeats, sorted lazily, with a loaded flag. They are
// kept as the list List hands out, which shares them; reads go through const iterators so that
// a list a caller still holds is not copied by a lookup.
// Appends an id made for the list: the list's new entry is an empty key (its text the shared
// empty one, which counts nothing) that the id then moves into, so no count is raised for the
// copy and lowered for the id gone (two locked instructions an id of a list read whole).
inline void MoveToEnd(CObjectIDList& list, CObjectID&& id)
{
    list.append(CObjectID());
    list.last() = std::move(id);
}

class SortedIdList {
public:
    bool IsLoaded() const { return m_loaded; }
    void SetLoaded() { m_loaded = true; }
    void Append(const CObjectID& id);
    // The same for an id made for the list: it moves in, its text's count untouched.
    void Append(CObjectID&& id);
    // Room for count ids more (a negative count: none).
    void Reserve(qint64 count)
    {
        if (count > 0)
            m_ids.reserve(m_ids.size() + int(count));
    }
    void Remove(const CObjectID& id);
    // Sorts and drops repeats when something was appended since.
    void Normalize();
    bool Contains(const CObjectID& id);
    CObjectIDList List();
    // Empty and not loaded.
    void Reset();

private:
    CObjectIDList m_ids;
    bool m_unsorted = false;
    bool m_loaded = false;
};

// The record's 8-bit GID text, made on first use when it has none: a 22-character id is its own
// GID, any other id gives the key text of its MD5 digest with "/" written as "-".
const QByteArray& EnsureGIDText(CFolderRecord& record);
const QByteArray& EnsureGIDText(CFamilyRecord& record);
// The GID text an id stands for, by the same rule (empty for an empty id).
QByteArray MakeGIDFromId(const QString& id);
// The GID of a new folder or family row: own when it is not empty, else the key text of a new GUID.
QByteArray GIDTextOrNew(const QByteArray& own);
