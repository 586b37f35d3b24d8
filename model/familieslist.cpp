// The job file's families: family records with their indexes, the family sets and the members.
#include "model/familieslist.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

using namespace recordio;

CFamilyRareFields CFamilyRareFields::ReadForm()
{
    CFamilyRareFields form;
    form.tags = QLatin1String("");
    return form;
}

bool CFamilyRareFields::IsSame(const CFamilyRareFields& other) const
{
    return IsSameRareValue(gid, other.gid) && IsSameRareValue(identifier, other.identifier) &&
           IsSameRareValue(tags, other.tags) &&
           IsSameRareValue(extras, other.extras);
}

void CFamiliesList::Add(CFamilyRecord record)
{
    CIndexedRecordList::Add(std::move(record));
    const Node node = LastNode();
    if (!RecordAt(node).label.isEmpty())
        m_labels.emplace(RecordAt(node).label, node);
}

void CFamiliesList::RemoveAll()
{
    m_labels.clear();
    CIndexedRecordList::RemoveAll();
}

void CFamiliesList::Unindex(Node node)
{
    if (!RecordAt(node).label.isEmpty())
        EraseEntry(m_labels, RecordAt(node).label, node);
}

CObjectIDList CFamiliesList::FindByLabel(const QString& label) const
{
    CObjectIDList ids;
    if (label.isEmpty())
        return ids;
    auto range = m_labels.equal_range(label);
    for (auto it = range.first; it != range.second; ++it)
        ids.append(RecordAt(it->second).id);
    return ids;
}

void CFamiliesList::SetLabel(const CObjectID& id, const QString& label)
{
    const Node node = NodeOf(id);
    CFamilyRecord& record = RecordAt(node);
    if (!record.label.isEmpty())
        EraseEntry(m_labels, record.label, node);
    record.label = label;
    if (!label.isEmpty())
        m_labels.emplace(label, node);
}

void CFamiliesList::ThrowNotFound() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CFamiliesList::ThrowRemoveNotFound() const
{
    THROW_MYEXCEPTION(E_INVALIDARG);
}

void CFamiliesList::ThrowBadPosition() const
{
    THROW_MYEXCEPTION(E_HANDLE);
}

void CFamilySets::Add(const CFamilySetRecord& set)
{
    CFamilySetRecord& stored = m_sets[set.id];
    stored.id = set.id;
    stored.FamilySetKey = set.FamilySetKey;
    stored.Name = set.Name;
    stored.text = set.text;
    stored.number = set.number;
    m_keyIndex.clear();
}

void CFamilySets::Remove(const CObjectID& id)
{
    m_sets.erase(id);
    m_keyIndex.clear();
}

void CFamilySets::RemoveAll()
{
    m_sets.clear();
    m_keyIndex.clear();
}

CFamilySetRecord CFamilySets::FindById(const CObjectID& id) const
{
    auto it = m_sets.find(id);
    return it == m_sets.end() ? CFamilySetRecord() : it->second;
}

QString CFamilySets::FindByKey(const QString& key) const
{
    if (m_keyIndex.empty()) {
        for (const auto& [id, set] : m_sets)
            if (!set.FamilySetKey.isEmpty())
                m_keyIndex.emplace(set.FamilySetKey, id.Text());
    }
    auto it = m_keyIndex.find(key);
    return it == m_keyIndex.end() ? QString() : it->second;
}

CObjectIDList CFamilySets::GetIds() const
{
    CObjectIDList ids;
    for (const auto& entry : m_sets)
        ids.append(entry.first);
    return ids;
}

void CFamilySets::SetKey(const CObjectID& id, const QString& key)
{
    auto it = m_sets.find(id);
    if (it == m_sets.end())
        return;
    it->second.FamilySetKey = key;
    m_keyIndex.clear();
}

void CFamilySets::SetName(const CObjectID& id, const QString& name)
{
    auto it = m_sets.find(id);
    if (it != m_sets.end())
        it->second.Name = name;
}

CFamilyMember CFamilyMembers::Get(const CObjectID& family, const CObjectID& subject) const
{
    auto f = m_families.find(family);
    if (f == m_families.end())
        return CFamilyMember();
    auto m = f->second.find(subject);
    return m == f->second.end() ? CFamilyMember() : m->second;
}

void CFamilyMembers::Set(const CObjectID& family, const CObjectID& subject, const CFamilyMember& member)
{
    m_families[family][subject] = member;
}

void CFamilyMembers::RemoveFamily(const CObjectID& family)
{
    m_families.erase(family);
}

void CFamilyMembers::RemoveSubject(const CObjectID& subject)
{
    for (auto& entry : m_families)
        entry.second.erase(subject);
}

namespace {

void ReadRecordHeadRest(Archive& ar, WORD major, QString& name, CDetailsValues& details, CObjectDetails& extras,
                        CKeyText& key, QString& tags)
{
    ar.ReadString(name);
    ReadArchiveDetailsValues(ar, details);
    ReadArchiveObjectDetails(ar, extras);
    if (major >= 2) {
        QString keyText;
        ar.ReadString(keyText);
        key = std::move(keyText);
        ar.ReadString(tags);
    }
}

} // namespace

void ReadArchiveRecordHead(Archive& ar, WORD major, QString& id, QString& name, CDetailsValues& details,
                           CObjectDetails& extras, CKeyText& key, QString& tags)
{
    CObjectID read;
    ReadArchiveObjectID(ar, read);
    id = read.Text();
    ReadRecordHeadRest(ar, major, name, details, extras, key, tags);
}

void ReadArchiveRecordHead(Archive& ar, WORD major, CObjectID& id, QString& name, CDetailsValues& details,
                           CObjectDetails& extras, CKeyText& key, QString& tags)
{
    ReadArchiveRecordID(ar, id);
    ReadRecordHeadRest(ar, major, name, details, extras, key, tags);
}

void WriteArchiveRecordHead(Archive& ar, WORD schema, const CObjectID& id, const QString& name,
                            const CDetailsValues& details, const CObjectDetails& extras, const CKeyText& key,
                            const QString& tags)
{
    ar.WriteSchema(schema);
    WriteArchiveObjectID(ar, id);
    ar.WriteString(name);
    WriteArchiveDetailsValues(ar, details);
    WriteArchiveObjectDetails(ar, extras);
    if (schema >= 0x0200) {
        WriteArchiveKeyText(ar, key);
        ar.WriteString(tags);
    }
}

void ReadArchiveRecordStamp(Archive& ar, bool stored, CreationInfo& creation)
{
    if (stored)
        ReadArchiveCreationInfo(ar, creation);
    if (creation.IsNull())
        creation = CreationInfo(QDateTime(), QString());
}

Archive& ReadArchiveFamilyRecord(Archive& ar, CFamilyRecord& record)
{
    const WORD major = Major(ar.ReadSchema());
    if (major < 1 || major > 4)
        ARCHIVE_THROW_BADSCHEMA();
    CFamilyRecord read;
    CFamilyRareFields rare;
    ReadArchiveRecordHead(ar, major, read.id, read.Name, read.details, rare.extras, read.FamilyKey, rare.tags);
    if (major >= 3) {
        ar.ReadString(read.label);
        read.flag = ReadByte(ar) != 0;
    }
    read.rare.Take(std::move(rare));
    ReadArchiveRecordStamp(ar, major >= 4, read.creation);
    record = std::move(read);
    return ar;
}

Archive& WriteArchiveFamilyRecord(Archive& ar, const CFamilyRecord& record)
{
    WORD schema = 0x0100;
    if (!record.creation.IsNull())
        schema = 0x0400;
    else if (!record.label.isEmpty() || record.flag)
        schema = 0x0300;
    else if (!record.FamilyKey.isEmpty() || !record.GetTags().isEmpty())
        schema = 0x0200;
    WriteArchiveRecordHead(ar, schema, record.id, record.Name, record.details, record.GetExtras(), record.FamilyKey,
                           record.GetTags());
    if (schema >= 0x0300) {
        ar.WriteString(record.label);
        WriteByte(ar, record.flag ? 1 : 0);
    }
    if (schema >= 0x0400)
        WriteArchiveCreationInfo(ar, record.creation);
    return ar;
}

Archive& ReadArchiveFamiliesList(Archive& ar, CFamiliesList& list)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    ReadRecords(ar, list, ReadArchiveFamilyRecord);
    return ar;
}

Archive& WriteArchiveFamiliesList(Archive& ar, const CFamiliesList& list)
{
    WriteRecords(ar, list, WriteArchiveFamilyRecord);
    return ar;
}

Archive& ReadArchiveFamilySets(Archive& ar, CFamilySets& sets)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    sets.RemoveAll();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        CFamilySetRecord set;
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        set.id = id.Text();
        ar.ReadString(set.Name);
        ar.ReadString(set.FamilySetKey);
        ar.ReadString(set.text);
        set.number = ReadInt32(ar);
        sets.m_sets[set.id] = set;
    }
    return ar;
}

Archive& WriteArchiveFamilySets(Archive& ar, const CFamilySets& sets)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, std::int32_t(sets.m_sets.size()));
    for (const auto& entry : sets.m_sets) {
        const CFamilySetRecord& set = entry.second;
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, entry.first);
        ar.WriteString(set.Name);
        ar.WriteString(set.FamilySetKey);
        ar.WriteString(set.text);
        WriteInt32(ar, set.number);
    }
    return ar;
}

Archive& ReadArchiveFamilyMembers(Archive& ar, CFamilyMembers& members)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    members.m_families.clear();
    const std::int32_t families = ReadListCount(ar);
    for (std::int32_t f = 0; f < families; ++f) {
        CObjectID family;
        ReadArchiveObjectID(ar, family);
        const std::int32_t count = ReadListCount(ar);
        for (std::int32_t m = 0; m < count; ++m) {
            CObjectID subject;
            ReadArchiveObjectID(ar, subject);
            if (Major(ar.ReadSchema()) != 1)
                ARCHIVE_THROW_BADSCHEMA();
            CFamilyMember member;
            ar.ReadString(member.SortOrder);
            member.Responsibility = ReadInt16(ar) != 0;
            members.m_families[family][subject] = member;
        }
    }
    return ar;
}

Archive& WriteArchiveFamilyMembers(Archive& ar, const CFamilyMembers& members)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, std::int32_t(members.Families().size()));
    for (const auto& [family, list] : members.Families()) {
        WriteArchiveObjectID(ar, family);
        WriteInt32(ar, std::int32_t(list.size()));
        for (const auto& [subject, member] : list) {
            WriteArchiveObjectID(ar, subject);
            ar.WriteSchema(0x0100);
            ar.WriteString(member.SortOrder);
            WriteInt16(ar, member.Responsibility ? 1 : 0);
        }
    }
    return ar;
}

// Half a million families in a large import: the rarely set fields sit behind one word.
static_assert(sizeof(void*) != 8 || sizeof(CFamilyRecord) <= 88, "a family record and its links in 96 bytes");
