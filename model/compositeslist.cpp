// The job file's composites by id, with their key index and object links.
#include "model/compositeslist.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

using namespace recordio;

namespace {
constexpr const char* kSource = "compositeslist";

// Covers the four lists for loops from 0 to ObjectListCount; the default branch stands for
// ExcludedSubjects, so a new list needs its own case.
const CObjectIDList& ListOf(const CItemsSet& set, int list)
{
    switch (list) {
    case CCompositesList::IncludedFolders:
        return set.includedFolders;
    case CCompositesList::IncludedSubjects:
        return set.includedSubjects;
    case CCompositesList::ExcludedFolders:
        return set.excludedFolders;
    default:
        return set.excludedSubjects;
    }
}
} // namespace

void CCompositesList::Index(const CObjectID& id, const CCompositeRecord& record)
{
    // A composite without a key gets no entry here, so FindByKey cannot reach it, while its object
    // links are still made.
    if (!record.Key.isEmpty())
        m_keys.emplace(record.Key, id);
    for (int list = 0; list < ObjectListCount; ++list)
        for (const CObjectID& object : ListOf(record.Objects, list))
            m_links[list].Link(object, id);
}

// Needs the record as it was indexed, since its key and object lists tell which entries to drop;
// callers run it before the stored record is overwritten or erased.
void CCompositesList::Unindex(const CObjectID& id, const CCompositeRecord& record)
{
    // Composites may share a key, so only the pair with this id goes. Erasing invalidates the
    // iterator, which is why the loop stops right after.
    for (auto range = m_keys.equal_range(record.Key); range.first != range.second; ++range.first) {
        if (range.first->second == id) {
            m_keys.erase(range.first);
            break;
        }
    }
    for (int list = 0; list < ObjectListCount; ++list)
        for (const CObjectID& object : ListOf(record.Objects, list))
            m_links[list].Unlink(object, id);
}

void CCompositesList::SetComposite(const CObjectID& id, const CCompositeRecord& record)
{
    auto found = m_records.find(id);
    if (found != m_records.end()) {
        // The old record's entries go while it is still stored: if a key changes from "A" to "B",
        // skipping this would leave "A" leading to the composite.
        Unindex(id, found->second);
        found->second = record;
    } else {
        m_records.emplace(id, record);
    }
    Index(id, record);
}

void CCompositesList::RemoveComposite(const CObjectID& id)
{
    auto found = m_records.find(id);
    if (found == m_records.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 211);
    Unindex(id, found->second);
    m_records.erase(found);
}

void CCompositesList::Clear()
{
    m_records.clear();
    m_keys.clear();
    for (CKeyLinksManyMany& links : m_links)
        links.Clear();
}

const CCompositeRecord& CCompositesList::GetComposite(const CObjectID& id) const
{
    auto found = m_records.find(id);
    if (found == m_records.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 193);
    // Refers to the stored record rather than a copy, so a later SetComposite for the same id
    // changes what the caller sees.
    return found->second;
}

CObjectIDList CCompositesList::GetFolderLinks(const CObjectID& id, bool included) const
{
    const CItemsSet& objects = GetComposite(id).Objects;
    return included ? objects.includedFolders : objects.excludedFolders;
}

CObjectIDList CCompositesList::GetSubjectLinks(const CObjectID& id, bool included) const
{
    const CItemsSet& objects = GetComposite(id).Objects;
    return included ? objects.includedSubjects : objects.excludedSubjects;
}

const CObjectIDSharedSet& CCompositesList::GetSubjectSet(const CObjectID& id) const
{
    auto found = m_records.find(id);
    if (found == m_records.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 202);
    return found->second.Objects.subjectsWithoutCopy;
}

CObjectID CCompositesList::FindByKey(const QString& key) const
{
    if (key.isEmpty())
        return CObjectID();
    auto it = m_keys.find(key);
    return it == m_keys.end() ? CObjectID() : it->second;
}

CObjectIDList CCompositesList::GetIds() const
{
    CObjectIDList ids;
    for (const auto& entry : m_records)
        ids.append(entry.first);
    return ids;
}

CObjectIDList CCompositesList::GetCompositesOf(ObjectList list, const CObjectID& object) const
{
    // The list value indexes the array unchecked and must be below ObjectListCount.
    return m_links[list].GetLinkedReverse(object);
}

Archive& ReadArchiveCompositesList(Archive& ar, CCompositesList& list)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema(kSource, 438);
    list.Clear();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        // A fresh record each round, because the record reader expects a default-constructed one.
        CCompositeRecord record;
        ReadArchiveCompositeRecord(ar, record);
        // An id repeated in the file replaces the earlier record, so the list can end up shorter
        // than count.
        list.SetComposite(id, record);
    }
    return ar;
}

Archive& WriteArchiveCompositesList(Archive& ar, const CCompositesList& list)
{
    ar.WriteSchema(0x0100);
    // Count and ids both come from m_records, so the number written matches the composites that
    // follow.
    WriteInt32(ar, list.GetCount());
    for (const CObjectID& id : list.GetIds()) {
        WriteArchiveObjectID(ar, id);
        WriteArchiveCompositeRecord(ar, list.GetComposite(id));
    }
    return ar;
}
