// The subject records' list: changes that keep the indexes in step, enumeration and records.
#include "model/itemslist.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/archiveshares.h"
#include "core/myexception.h"
#include "core/prefetch.h"
#include "model/recordio.h"

#include <algorithm>

// Keeps subject records in one sequence and finds them through indexes by key, key text, labels
// and GID, plus a set of the keys with retouching pending. The indexes refer to records by node,
// so each change to an indexed field goes through a method that updates record and index together.
// Positions walk the records either in list order or in labels order. The archive functions store
// single records and whole lists; one variant pads a record to an exact length, using a reserved
// text that the reader skips.
bool CSubjectRareFields::IsSame(const CSubjectRareFields& other) const
{
    return IsSameRareValue(gid, other.gid) && IsSameRareValue(identifier, other.identifier) &&
           IsSameRareValue(ownDetails, other.ownDetails);
}

CItemsList::CItemsList() = default;
CItemsList::~CItemsList() = default;

// The indexes are emptied before the records their nodes refer to. Unlike Remove, this leaves the
// list unmodified, even if it held changes.
void CItemsList::Clear()
{
    m_byKey.clear();
    m_byLabels.clear();
    m_byGID.clear();
    m_byKeyText.clear();
    m_retouchPending.clear();
    m_records.clear();
    m_modified = false;
}

void CItemsList::Add(CSubjectRecord record)
{
    // One search of the key index serves the check and the insertion.
    if (m_byKey.contains(record.key))
        THROW_MYEXCEPTION(E_INVALIDARG);
    // The record is stored first because the indexes take its node. The parameter has been moved
    // from after this line, so everything below reads the stored record through added. A duplicate
    // key has already thrown by now, with nothing changed.
    const Node node = m_records.push_back(std::move(record));
    const CSubjectRecord& added = m_records[node];
    m_byKey.insert(node);
    // Empty values are not indexed. The setters and Remove follow the same rule, testing for empty
    // before they erase an entry.
    if (!added.GetGID().isEmpty())
        m_byGID.emplace(added.GetGID(), node);
    if (!added.keyText.isEmpty())
        m_byKeyText.insert(node);
    if (!added.labels.isEmpty())
        m_byLabels.emplace(added.labels, node);
    if (added.retouchPending)
        m_retouchPending.insert(added.key);
    m_modified = true;
}

// Several records may share a text, so only the entry with this node may go. With nodes 3 and 7
// both labelled "A", erasing node 7 leaves node 3 to be found; erasing by text alone would lose
// both.
void CItemsList::EraseEntry(TextIndex& index, const QString& text, Node node)
{
    const auto range = index.equal_range(text);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == node) {
            index.erase(it);
            return;
        }
}

// Must run while the record still holds its old key text, since that text is what the entry is
// erased by.
void CItemsList::EraseKeyText(Node node)
{
    m_byKeyText.erase(m_records[node].keyText, node);
}

// Searches by the GID the record holds now, so it has to be called before that GID is replaced or
// the record erased.
void CItemsList::EraseGID(Node node)
{
    const auto range = m_byGID.equal_range(m_records[node].GetGID());
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == node) {
            m_byGID.erase(it);
            return;
        }
}

void CItemsList::Remove(const CObjectID& key)
{
    const auto found = m_byKey.find(key);
    if (!found)
        THROW_MYEXCEPTION(E_INVALIDARG);
    const Node node = *found;
    // This reference, and key too if the caller passed the record's own, dies with the record. All
    // index work therefore comes before m_records.erase, and neither is used after it.
    const CSubjectRecord& record = m_records[node];
    m_byKey.erase(key, node);
    if (!record.GetGID().isEmpty())
        EraseGID(node);
    if (!record.keyText.isEmpty())
        EraseKeyText(node);
    if (!record.labels.isEmpty())
        EraseEntry(m_byLabels, record.labels, node);
    if (record.retouchPending)
        m_retouchPending.erase(record.key);
    m_records.erase(node);
    m_modified = true;
}

bool CItemsList::Contains(const CObjectID& key) const { return m_byKey.contains(key); }

CItemsList::Node CItemsList::Find(const CObjectID& key) const
{
    const auto found = m_byKey.find(key);
    if (!found)
        THROW_MYEXCEPTION(E_INVALIDARG);
    return *found;
}

// A change made through this reference reaches neither the indexes nor m_modified. Key, key text,
// labels, GID and retouchPending must not be written this way; apart from the key, which has no
// setter here, they have setters that keep the indexes in step.
CSubjectRecord& CItemsList::Lookup(const CObjectID& key) { return m_records[Find(key)]; }

const CSubjectRecord& CItemsList::Lookup(const CObjectID& key) const { return m_records[Find(key)]; }

// The flag and the details are in no index, so this setter and the two after it only write the
// record and mark the list modified. An unknown key throws in Find before anything changes.
void CItemsList::SetFlag(const CObjectID& key, bool flag)
{
    m_records[Find(key)].flag = flag;
    m_modified = true;
}

void CItemsList::SetDetails(const CObjectID& key, const CDetailsValues& values)
{
    m_records[Find(key)].details = values;
    m_modified = true;
}

void CItemsList::SetDetailValue(const CObjectID& key, const CObjectID& field, const VARIANT& value)
{
    m_records[Find(key)].details.SetValue(field, value);
    m_modified = true;
}

void CItemsList::SetKeyText(const CObjectID& key, const QString& text)
{
    const Node node = Find(key);
    // The order matters: erase under the old text, store the new one, then insert. Insertion is
    // given only the node, so the record must already hold the new text.
    if (!m_records[node].keyText.isEmpty())
        EraseKeyText(node);
    m_records[node].keyText = text;
    if (!text.isEmpty())
        m_byKeyText.insert(node);
    m_modified = true;
}

void CItemsList::SetLabels(const CObjectID& key, const QString& text)
{
    const Node node = Find(key);
    CSubjectRecord& record = m_records[node];
    // Relabelling from "A" to "B" removes this node's entry under "A" while record.labels still
    // says "A", then adds one under "B". An empty new text just leaves the record out of the
    // index.
    if (!record.labels.isEmpty())
        EraseEntry(m_byLabels, record.labels, node);
    record.labels = text;
    if (!text.isEmpty())
        m_byLabels.emplace(text, node);
    m_modified = true;
}

void CItemsList::SetGID(const CObjectID& key, const QByteArray& gid)
{
    const Node node = Find(key);
    if (!m_records[node].GetGID().isEmpty())
        EraseGID(node);
    m_records[node].SetGID(gid);
    if (!gid.isEmpty())
        m_byGID.emplace(gid, node);
    m_modified = true;
}

// The set holds keys, not nodes, so GetRetouchPendingKeys can copy them out without visiting the
// records.
void CItemsList::SetRetouchPending(const CObjectID& key, bool pending)
{
    CSubjectRecord& record = m_records[Find(key)];
    record.retouchPending = pending;
    if (pending)
        m_retouchPending.insert(record.key);
    else
        m_retouchPending.erase(record.key);
    m_modified = true;
}

// Gives an empty list when nothing matches, and also for an empty text, since records without
// labels are not indexed.
CObjectIDList CItemsList::FindByLabels(const QString& text) const
{
    CObjectIDList out;
    const auto range = m_byLabels.equal_range(text);
    for (auto it = range.first; it != range.second; ++it)
        out.append(m_records[it->second].key);
    return out;
}

CObjectIDList CItemsList::FindByKeyText(const QString& text) const
{
    CObjectIDList out;
    m_byKeyText.forEach(text, [this, &out](Node node) { out.append(m_records[node].key); });
    return out;
}

// An unknown GID gives an empty id instead of throwing. Nothing here stops two records from having
// the same GID; one of them is then returned.
CObjectID CItemsList::FindByGID(const QByteArray& gid) const
{
    const auto it = m_byGID.find(gid);
    return it == m_byGID.end() ? CObjectID() : m_records[it->second].key;
}

CObjectIDList CItemsList::GetRetouchPendingKeys() const
{
    CObjectIDList out;
    for (const CObjectID& key : m_retouchPending)
        out.append(key);
    return out;
}

// An empty sequence gives an invalid position, not an exception. Labels order passes over records
// without labels, so it can visit fewer records than list order.
CItemsList::Position CItemsList::GetStartPosition(int kind) const
{
    Position p;
    p.m_kind = kind;
    if (kind == ListOrder) {
        p.m_node = m_records.First();
        p.m_valid = p.m_node != Records::kNone;
    } else if (kind == LabelsOrder) {
        p.m_label = m_byLabels.begin();
        p.m_valid = p.m_label != m_byLabels.end();
    } else {
        THROW_MYEXCEPTION(E_INVALIDARG);
    }
    return p;
}

CItemsList::Position CItemsList::GetNext(const Position& position) const
{
    if (position.m_kind != ListOrder && position.m_kind != LabelsOrder)
        THROW_MYEXCEPTION(E_INVALIDARG);
    // Stepping on from an invalid position throws, so a walk must test IsValid first. With two
    // records, the second GetNext returns an invalid position and a third call throws E_HANDLE. A
    // position refers into the list and must not be used once its record is removed.
    if (!position.m_valid)
        THROW_MYEXCEPTION(E_HANDLE);
    Position p = position;
    if (p.m_kind == ListOrder) {
        p.m_node = m_records.Next(p.m_node);
        p.m_valid = p.m_node != Records::kNone;
    } else {
        ++p.m_label;
        p.m_valid = p.m_label != m_byLabels.end();
    }
    return p;
}

const CSubjectRecord& CItemsList::GetAt(const Position& position) const
{
    if (!position.m_valid)
        THROW_MYEXCEPTION(E_HANDLE);
    if (position.m_kind == ListOrder)
        return m_records[position.m_node];
    if (position.m_kind == LabelsOrder)
        return m_records[position.m_label->second];
    THROW_MYEXCEPTION(E_UNEXPECTED);
}

// Builds the record in a local and moves it out at the end, so a failed read leaves the caller's
// record untouched.
Archive& ReadArchiveSubjectRecord(Archive& ar, CSubjectRecord& record)
{
    const WORD schema = ar.ReadSchema();
    const WORD major = recordio::Major(schema);
    if (major < 1 || major > 4)
        ARCHIVE_THROW_BADSCHEMA();
    CSubjectRecord r;
    // The low bit of the schema word carries the pending state: 0x0201 is major 2 with retouching
    // pending.
    r.retouchPending = (schema & 0x01) != 0;
    ReadArchiveRecordID(ar, r.key);
    CSubjectRareFields rare;
    ar.ReadString(r.labels);
    ReadArchiveDetailsValues(ar, r.details);
    ReadArchiveObjectDetails(ar, rare.ownDetails);
    r.rare.Take(std::move(rare));
    if (major >= 2) {
        QString keyText;
        ar.ReadString(keyText);
        r.keyText = std::move(keyText);
        r.flag = recordio::ReadInt32(ar) != 0;
    }
    // The reserved text is read only to get past it: in major 4 the creation information follows.
    // Its content, which may be filler, is dropped.
    if (major >= 3) {
        QString reserved;
        ar.ReadString(reserved);
    }
    if (major >= 4)
        ReadArchiveCreationInfo(ar, r.creation);
    record = std::move(r);
    return ar;
}

namespace {

// Gives the lowest major that loses nothing. Major 3 is not returned, as it adds only the reserved
// text. Majors are cumulative: a record with creation information but no key text gets 4 and
// stores an empty key text as well.
WORD CanonicalMajorItemslist(const CSubjectRecord& record)
{
    if (!record.creation.IsNull())
        return 4;
    if (!record.keyText.isEmpty() || record.flag)
        return 2;
    return 1;
}

// Everything before the reserved text: the schema word to the flag.
void WriteSubjectHeadItemslist(Archive& ar, const CSubjectRecord& record, WORD major)
{
    ar.WriteSchema(WORD(major << 8 | (record.retouchPending ? 1 : 0)));
    WriteArchiveObjectID(ar, record.key);
    ar.WriteString(record.labels);
    WriteArchiveDetailsValues(ar, record.details);
    WriteArchiveObjectDetails(ar, record.GetOwnDetails());
    if (major >= 2) {
        WriteArchiveKeyText(ar, record.keyText);
        recordio::WriteInt32(ar, record.flag ? 1 : 0);
    }
}

} // namespace

Archive& WriteArchiveSubjectRecord(Archive& ar, const CSubjectRecord& record)
{
    const WORD major = CanonicalMajorItemslist(record);
    WriteSubjectHeadItemslist(ar, record, major);
    if (major >= 3)
        ar.WriteString(QString());
    if (major >= 4)
        WriteArchiveCreationInfo(ar, record.creation);
    return ar;
}

// Writes the record in exactly length bytes, or returns false with nothing written to ar. The
// parts are first built in memory, because their size decides whether and how the record can be
// fitted.
bool WriteArchiveSubjectRecordSized(Archive& ar, const CSubjectRecord& record, std::uint32_t length)
{
    const WORD canonical = CanonicalMajorItemslist(record);
    // The padding goes into the reserved text, which exists from major 3 on, so a lower record is
    // raised to 3.
    const WORD major = std::max<WORD>(canonical, 3);
    // The parts before and after the reserved text, one after the other.
    ArchiveMemory parts(512);
    WriteSubjectHeadItemslist(parts, record, major);
    const std::uint32_t headLength = parts.Length();
    if (major >= 4)
        WriteArchiveCreationInfo(parts, record.creation);
    const std::uint64_t fixed = parts.Length();
    // Even the shortest reserved text needs a byte: with 100 fixed bytes, a length of 100 leaves
    // no room and 101 leaves one byte. A record of canonical major 1 or 2 may still fit in its
    // plain form, which lacks that text.
    if (fixed + 1 > length) {
        // A record without the reserved text may still be exactly as long as the room.
        if (canonical >= 3)
            return false;
        ArchiveMemory plain(256);
        WriteArchiveSubjectRecord(plain, record);
        if (plain.Length() != length)
            return false;
        ar.Write(plain.Buffer(), plain.Length());
        return true;
    }
    // The remaining room has to be filled exactly by one stored text, its own length information
    // included; if that can't be done, the record is refused before the first write to ar.
    if (!recordio::FillerTextFits(length - fixed))
        return false;
    ar.Write(parts.Buffer(), headLength);
    recordio::WriteFillerText(ar, length - fixed);
    // Only major 4 has bytes after the head: the creation information, which must follow the
    // filler.
    if (parts.Length() > headLength)
        ar.Write(parts.Buffer() + headLength, parts.Length() - headLength);
    return true;
}

Archive& ReadArchiveItemsList(Archive& ar, CItemsList& list)
{
    return ReadArchiveItemsList(ar, list, nullptr);
}

Archive& ReadArchiveItemsList(Archive& ar, CItemsList& list, std::vector<std::uint32_t>* recordLengths)
{
    // Checked before the list is cleared, so an unknown major leaves the old contents. A failure
    // further on leaves the records read up to then.
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    list.Clear();
    if (recordLengths)
        recordLengths->clear();
    const std::int32_t count = recordio::ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CSubjectRecord record;
        // The difference of the two positions is the record's stored size, including any filler,
        // so it can exceed what WriteArchiveSubjectRecord would produce. Without recordLengths the
        // archive is not asked for its position.
        const std::uint32_t start = recordLengths ? ar.Seek(0, 1) : 0;
        ReadArchiveSubjectRecord(ar, record);
        if (recordLengths)
            recordLengths->push_back(ar.Seek(0, 1) - start);
        // Add refuses a key that occurs twice in the archive with E_INVALIDARG, and it marks the
        // list modified.
        list.Add(std::move(record));
    }
    return ar;
}

Archive& WriteArchiveItemsList(Archive& ar, const CItemsList& list)
{
    ar.WriteSchema(0x0100);
    recordio::WriteInt32(ar, list.GetCount());
    // The records and their texts and data blocks lie apart in memory: the writer asks for the
    // records ahead of the one it writes, then for their parts.
    std::vector<const CSubjectRecord*> records;
    // These are pointers into the list, so the list must not change until the records are written.
    // List order is used because the reader appends, which restores the same sequence.
    records.reserve(std::size_t(std::max(0, list.GetCount())));
    for (auto p = list.GetStartPosition(CItemsList::ListOrder); p.IsValid(); p = list.GetNext(p))
        records.push_back(&list.GetAt(p));
    WriteRecordsInShares(
        ar, records.begin(), records.end(), [](Archive& out, const CSubjectRecord* r) { WriteArchiveSubjectRecord(out, *r); },
        [](const CSubjectRecord* r) { PrefetchObject(r, sizeof(CSubjectRecord)); },
        [](const CSubjectRecord* next) {
            PrefetchText(next->key.Text());
            PrefetchText(next->labels);
            // A key text held in the word itself has no separate block to fetch.
            if (!next->keyText.IsHeldInWord())
                PrefetchText(next->keyText.Text());
            PrefetchText(next->creation.creator);
            next->details.PrefetchData();
            // Most records hold no fields of their own: the shared ones stay in the cache.
            if (next->rare.HasOwnBlock()) {
                const CSubjectRareFields& rare = next->rare.Get();
                rare.ownDetails.fields.PrefetchData();
                rare.ownDetails.values.PrefetchData();
            }
        });
    return ar;
}

// A job holds a record a subject, a million of them in a large job: the rarely set fields sit
// behind one word and the flags share another.
static_assert(sizeof(void*) != 8 || sizeof(CSubjectRecord) <= 80, "a subject record and its links in 88 bytes");
