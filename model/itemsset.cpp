// The items set: labels with their index, the shared key sets and the record.
#include "model/itemsset.h"

#include "core/archive.h"
#include "model/recordio.h"

// Holds a choice of subjects as key lists, copy-on-write key sets and labels, and moves it to and
// from an archive. Copies of a key set share one block of data until one of them really changes.
// Labels live twice, by subject in m_labels and by text ignoring case in m_labelIndex; SetName
// keeps the two in step, and the reader goes through it too. The record carries no field tags, so
// ReadArchiveItemsSet and WriteArchiveItemsSet must handle the parts in the same order.
class CObjectIDSharedSet::Data : public QSharedData {
public:
    ObjectIDSet keys;
};

CObjectIDSharedSet::CObjectIDSharedSet() : d(new Data) {}
// The copy operations and the destructor are defined here, after Data, because QSharedDataPointer
// needs the complete type to copy and free it.
CObjectIDSharedSet::CObjectIDSharedSet(const CObjectIDSharedSet& other) = default;
CObjectIDSharedSet& CObjectIDSharedSet::operator=(const CObjectIDSharedSet& other) = default;
CObjectIDSharedSet::~CObjectIDSharedSet() = default;

void CObjectIDSharedSet::Insert(const CObjectID& key)
{
    // data() detaches, copying the whole set when it is shared. Asking Contains first, which reads
    // without detaching, lets the insert of a key already held leave the sharing intact.
    if (!Contains(key))
        d.data()->keys.insert(key);
}

void CObjectIDSharedSet::Remove(const CObjectID& key)
{
    if (Contains(key))
        d.data()->keys.erase(key);
}

// Taking a new empty block spares the copy that clearing through data() would make of a shared
// set; other holders keep their keys.
void CObjectIDSharedSet::Clear() { d = new Data; }

bool CObjectIDSharedSet::Contains(const CObjectID& key) const { return d->keys.count(key) != 0; }

int CObjectIDSharedSet::GetCount() const { return int(d->keys.size()); }

const ObjectIDSet& CObjectIDSharedSet::Keys() const { return d->keys; }

bool CObjectIDSharedSet::IsSharedWith(const CObjectIDSharedSet& other) const { return d.constData() == other.d.constData(); }

CItemsSet::CItemsSet(Scope scope)
{
    if (scope == AllSubjects)
        includedFolders.append(CObjectID());
}

void CItemsSet::Clear()
{
    includedFolders.clear();
    includedSubjects.clear();
    excludedFolders.clear();
    excludedSubjects.clear();
    foldersWithoutCopy.Clear();
    subjectsWithoutCopy.Clear();
    m_labels.clear();
    m_labelIndex.clear();
    copiesFromOrder = false;
    extraCopies = 0;
}

void CItemsSet::SetName(const CObjectID& subject, const QString& label)
{
    const auto old = m_labels.find(subject);
    if (old != m_labels.end()) {
        // This compare is case-sensitive, so a change from "anna" to "Anna" goes on and is entered
        // with its new spelling.
        if (old->second == label)
            return;
        // Subjects may share a label, and labels differing only in case fall in the same range, so
        // the entry is picked by subject. This must happen while old->second still holds the old
        // text, before the erase from m_labels.
        const auto range = m_labelIndex.equal_range(old->second);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == subject) {
                m_labelIndex.erase(it);
                break;
            }
        m_labels.erase(old);
    } else if (label.isEmpty()) {
        return;
    }
    if (label.isEmpty())
        return;
    m_labels.emplace(subject, label);
    m_labelIndex.emplace(label, subject);
}

QString CItemsSet::GetName(const CObjectID& subject) const
{
    const auto it = m_labels.find(subject);
    return it == m_labels.end() ? QString() : it->second;
}

CObjectIDSharedSet CItemsSet::FindByName(const QString& text) const
{
    CObjectIDSharedSet out;
    const auto range = m_labelIndex.equal_range(text);
    for (auto it = range.first; it != range.second; ++it)
        out.Insert(it->second);
    return out;
}

bool CItemsSet::operator==(const CItemsSet& o) const
{
    // m_labelIndex is left out because its content follows from m_labels.
    return includedFolders == o.includedFolders && includedSubjects == o.includedSubjects && excludedFolders == o.excludedFolders &&
           excludedSubjects == o.excludedSubjects && foldersWithoutCopy == o.foldersWithoutCopy &&
           subjectsWithoutCopy == o.subjectsWithoutCopy && m_labels == o.m_labels && copiesFromOrder == o.copiesFromOrder &&
           extraCopies == o.extraCopies;
}

namespace {

void CheckMajor1(Archive& ar)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
}

// A key collection record: schema 1, a count, then the keys, each handed to add.
template <class Add>
void ReadKeys(Archive& ar, Add add)
{
    CheckMajor1(ar);
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID key;
        ReadArchiveObjectID(ar, key);
        add(key);
    }
}

void ReadList(Archive& ar, CObjectIDList& list)
{
    ReadKeys(ar, [&list](const CObjectID& key) { list.append(key); });
}

void WriteList(Archive& ar, const CObjectIDList& list)
{
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, list.size());
    for (const CObjectID& key : list)
        WriteArchiveObjectID(ar, key);
}

void ReadSet(Archive& ar, CObjectIDSharedSet& set)
{
    // Insert drops repeats, so a key stored twice counts once here, while ReadList appends both.
    ReadKeys(ar, [&set](const CObjectID& key) { set.Insert(key); });
}

void WriteSet(Archive& ar, const CObjectIDSharedSet& set)
{
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, set.GetCount());
    for (const CObjectID& key : set.Keys())
        WriteArchiveObjectID(ar, key);
}

} // namespace

Archive& ReadArchiveItemsSet(Archive& ar, CItemsSet& set)
{
    const WORD schema = ar.ReadSchema();
    const WORD major = recordio::Major(schema);
    if (major != 1 && major != 2)
        ARCHIVE_THROW_BADSCHEMA();
    ReadList(ar, set.includedFolders);
    ReadList(ar, set.includedSubjects);
    ReadList(ar, set.excludedFolders);
    ReadList(ar, set.excludedSubjects);
    ReadSet(ar, set.foldersWithoutCopy);
    ReadSet(ar, set.subjectsWithoutCopy);
    CheckMajor1(ar);
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID subject;
        QString label;
        ReadArchiveObjectID(ar, subject);
        ar.ReadString(label);
        // SetName decides the odd cases: an empty label leaves the subject without one, and a
        // subject met twice ends with its last label.
        set.SetName(subject, label);
    }
    // A major 1 record ends with the labels; extraCopies then keeps the value it had, which is 0
    // in a new set.
    if (major == 2)
        set.extraCopies = recordio::ReadInt16(ar);
    set.copiesFromOrder = (schema & 0x10) != 0;
    return ar;
}

Archive& WriteArchiveItemsSet(Archive& ar, const CItemsSet& set)
{
    const WORD major = set.extraCopies != 0 ? 2 : 1;
    // With 3 extra copies and copies from order the word is 2 << 8 | 0x10 = 0x0210; with neither
    // it is 0x0100.
    ar.WriteSchema(WORD(major << 8 | (set.copiesFromOrder ? 0x10 : 0)));
    WriteList(ar, set.includedFolders);
    WriteList(ar, set.includedSubjects);
    WriteList(ar, set.excludedFolders);
    WriteList(ar, set.excludedSubjects);
    WriteSet(ar, set.foldersWithoutCopy);
    WriteSet(ar, set.subjectsWithoutCopy);
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, std::int32_t(set.Labels().size()));
    for (const auto& entry : set.Labels()) {
        WriteArchiveObjectID(ar, entry.first);
        ar.WriteString(entry.second);
    }
    if (major == 2)
        recordio::WriteInt16(ar, set.extraCopies);
    return ar;
}
