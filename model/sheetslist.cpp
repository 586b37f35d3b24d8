// The job file's item sheets.
#include "model/sheetslist.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

using namespace recordio;

namespace {
const char* const kSource = "sheetslist";
} // namespace

const CObjectIDList& CSheetsList::ListOf(const CItemSheetRecord& record, int list)
{
    switch (list) {
    case IncludedFolders:
        return record.Objects.includedFolders;
    case ExcludedFolders:
        return record.Objects.excludedFolders;
    case IncludedSubjects:
        return record.Objects.includedSubjects;
    default:
        return record.Objects.excludedSubjects;
    }
}

void CSheetsList::Clear()
{
    m_records.clear();
    for (CKeyLinksManyMany& links : m_links)
        links.Clear();
}

CItemSheetRecord& CSheetsList::Get(const CObjectID& id)
{
    const auto found = m_records.find(id);
    if (found == m_records.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 40);
    return found->second;
}

const CItemSheetRecord& CSheetsList::Get(const CObjectID& id) const
{
    return const_cast<CSheetsList*>(this)->Get(id);
}

void CSheetsList::Set(const CObjectID& id, const CItemSheetRecord& record)
{
    const auto found = m_records.find(id);
    if (found == m_records.end()) {
        m_records.emplace(id, record);
        for (int list = 0; list < ObjectListCount; ++list)
            for (const CObjectID& object : ListOf(record, list))
                m_links[list].Link(object, id);
        return;
    }
    for (int list = 0; list < ObjectListCount; ++list) {
        for (const CObjectID& object : ListOf(found->second, list))
            m_links[list].Unlink(object, id);
        for (const CObjectID& object : ListOf(record, list))
            m_links[list].Link(object, id);
    }
    found->second = record;
}

void CSheetsList::Remove(const CObjectID& id)
{
    const auto found = m_records.find(id);
    if (found == m_records.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 70);
    const CItemSheetRecord record = found->second;
    m_records.erase(found);
    for (int list = 0; list < ObjectListCount; ++list)
        for (const CObjectID& object : ListOf(record, list))
            m_links[list].Unlink(object, id);
}

CObjectIDList CSheetsList::GetIds() const
{
    CObjectIDList ids;
    ids.reserve(int(m_records.size()));
    for (const auto& entry : m_records)
        ids.append(entry.first);
    return ids;
}

CObjectIDList CSheetsList::GetLinkedFolders(const CObjectID& id, bool included) const
{
    return m_links[included ? IncludedFolders : ExcludedFolders].GetLinked(id);
}

CObjectIDList CSheetsList::GetLinkedSubjects(const CObjectID& id, bool included) const
{
    return m_links[included ? IncludedSubjects : ExcludedSubjects].GetLinked(id);
}

CObjectIDList CSheetsList::SheetsLinkedTo(int first, int second, const CObjectID& object) const
{
    ObjectIDSet sheets;
    for (int list : {first, second})
        for (const CObjectID& sheet : m_links[list].GetLinkedReverse(object))
            sheets.insert(sheet);
    return CObjectIDList(sheets.begin(), sheets.end());
}

CObjectIDList CSheetsList::GetSheetsOfFolder(const CObjectID& folder) const
{
    return SheetsLinkedTo(IncludedFolders, ExcludedFolders, folder);
}

CObjectIDList CSheetsList::GetSheetsOfSubject(const CObjectID& subject) const
{
    return SheetsLinkedTo(IncludedSubjects, ExcludedSubjects, subject);
}

Archive& ReadArchiveSheetsList(Archive& ar, CSheetsList& list, bool* damaged)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema(kSource, 120);
    if (damaged)
        *damaged = false;
    list.Clear();
    try {
        const std::int32_t count = ReadListCount(ar);
        for (std::int32_t i = 0; i < count; ++i) {
            CItemSheetRecord record;
            CObjectID id;
            ReadArchiveObjectID(ar, id);
            ReadArchiveItemSheet(ar, record);
            list.Set(id, record);
        }
    } catch (const Archive::BadSchema&) {
        // A damaged list opens as none: the job keeps everything else.
        list.Clear();
        if (damaged)
            *damaged = true;
    } catch (const Archive::EndOfFile&) {
        list.Clear();
        if (damaged)
            *damaged = true;
    }
    return ar;
}

Archive& WriteArchiveSheetsList(Archive& ar, const CSheetsList& list)
{
    ar.WriteSchema(0x0100);
    const CObjectIDList ids = list.GetIds();
    WriteInt32(ar, std::int32_t(ids.size()));
    for (const CObjectID& id : ids) {
        WriteArchiveObjectID(ar, id);
        WriteArchiveItemSheet(ar, list.Get(id));
    }
    return ar;
}
