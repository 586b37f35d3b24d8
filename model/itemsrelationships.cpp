// Folder-subject relationships: both directions kept in step, and the record.
#include "model/itemsrelationships.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

namespace {

// The name the program's messages give this record.
constexpr const char* kSource = "itemrelationships.cpp";

} // namespace

// Keeps the rule the other methods rely on: a pair stands once in m_byFolder, which holds its
// text, and once in m_bySubject, which holds only the keys. On a new pair even a null text is
// stored; on a known pair an empty but non-null text still replaces the old one.
void CItemRelationships::Set(const CObjectID& subject, const CObjectID& folder, const QString& text)
{
    ObjectIDMap<QString>& subjects = m_byFolder[folder];
    const auto it = subjects.find(subject);
    if (it != subjects.end()) {
        if (!text.isNull())
            it->second = text;
        // Returning here keeps a repeated Set from adding a second m_bySubject entry, which would
        // list the folder twice in GetRelatedFolders.
        return;
    }
    subjects.emplace(subject, text);
    m_bySubject.emplace(subject, folder);
}

bool CItemRelationships::Has(const CObjectID& subject, const CObjectID& folder) const
{
    const auto f = m_byFolder.find(folder);
    return f != m_byFolder.end() && f->second.count(subject) != 0;
}

const QString& CItemRelationships::Get(const CObjectID& subject, const CObjectID& folder) const
{
    const auto f = m_byFolder.find(folder);
    if (f == m_byFolder.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, __LINE__);
    const auto s = f->second.find(subject);
    if (s == f->second.end())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, __LINE__);
    // The reference points into the map, so it holds only until the pair is removed, and a later
    // Set on the pair can change the text seen through it.
    return s->second;
}

CObjectIDList CItemRelationships::GetRelatedSubjects(const CObjectID& folder) const
{
    CObjectIDList out;
    const auto f = m_byFolder.find(folder);
    if (f != m_byFolder.end())
        for (const auto& entry : f->second)
            out.append(entry.first);
    return out;
}

CObjectIDList CItemRelationships::GetRelatedFolders(const CObjectID& subject) const
{
    CObjectIDList out;
    // Folders come in the order their pairs were added. The record is grouped by folder, so that
    // order is not stored: a subject paired with folder B, then A, lists B, A before writing and
    // A, B after reading back.
    const auto range = m_bySubject.equal_range(subject);
    for (auto it = range.first; it != range.second; ++it)
        out.append(it->second);
    return out;
}

void CItemRelationships::Remove(const CObjectID& subject, const CObjectID& folder)
{
    const auto f = m_byFolder.find(folder);
    if (f != m_byFolder.end())
        f->second.erase(subject);
    const auto range = m_bySubject.equal_range(subject);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == folder) {
            // Erasing invalidates the iterator, so the loop must end here; as Set enters a pair
            // once, no second match is left behind.
            m_bySubject.erase(it);
            break;
        }
}

void CItemRelationships::RemoveFolder(const CObjectID& folder)
{
    // The loop runs over a separate list of keys because Remove erases from the map they came
    // from.
    for (const CObjectID& subject : GetRelatedSubjects(folder))
        Remove(subject, folder);
}

void CItemRelationships::RemoveSubject(const CObjectID& subject)
{
    for (const CObjectID& folder : GetRelatedFolders(subject))
        Remove(subject, folder);
}

void CItemRelationships::Clear()
{
    m_byFolder.clear();
    m_bySubject.clear();
}

Archive& ReadArchiveItemRelationships(Archive& ar, CItemRelationships& table)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema(kSource, __LINE__);
    table.Clear();
    const std::int32_t folders = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < folders; ++i) {
        CObjectID folder;
        ReadArchiveObjectID(ar, folder);
        // Makes the folder's map even when no subjects follow, so folders emptied by Remove
        // survive a write and read.
        table.m_byFolder[folder];
        const std::int32_t subjects = recordio::ReadListCount(ar);
        for (std::int32_t j = 0; j < subjects; ++j) {
            CObjectID subject;
            QString text;
            ReadArchiveObjectID(ar, subject);
            ar.ReadString(text);
            // A pair met twice takes the later text. It is assigned directly because Set would
            // ignore a null one.
            if (table.Has(subject, folder))
                table.m_byFolder[folder][subject] = text;
            else
                table.Set(subject, folder, text);
        }
    }
    return ar;
}

Archive& WriteArchiveItemRelationships(Archive& ar, const CItemRelationships& table)
{
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, std::int32_t(table.ByFolder().size()));
    for (const auto& folder : table.ByFolder()) {
        WriteArchiveObjectID(ar, folder.first);
        recordio::WriteInt32(ar, std::int32_t(folder.second.size()));
        for (const auto& subject : folder.second) {
            WriteArchiveObjectID(ar, subject.first);
            ar.WriteString(subject.second);
        }
    }
    return ar;
}
