// The job file's families: family records with their indexes, the family sets and the members.
#pragma once

#include "model/creationinfo.h"
#include "model/details.h"
#include "model/keyhashindex.h"
#include "model/keytext.h"
#include "model/objectid.h"
#include "model/rarefields.h"
#include "model/recordslots.h"
#include "model/textlessnocase.h"

#include <QByteArray>
#include <QString>
#include <map>
#include <type_traits>
#include <utility>

class Archive;


// A family's rarely set fields (an import sets none of them).
struct CFamilyRareFields {
    QByteArray gid;
    // Kept by the database back end only; never part of the record.
    QString identifier;
    // Tab-separated.
    QString tags;
    CObjectDetails extras;

    // What the reader leaves on a record (from schema 2 on) that stores no tags and no extras.
    static CFamilyRareFields ReadForm();
    bool IsSame(const CFamilyRareFields& other) const;
};

// The document's family record, stored whole.
struct CFamilyRecord {
    // A new family's id is a GUID's key held as its bits (half a million in a large import).
    CObjectID id;
    CreationInfo creation;
    // A drawn key without a text of its own.
    CKeyText FamilyKey;
    QString Name;
    QString label;
    CDetailsValues details;
    CRareFields<CFamilyRareFields> rare;
    bool flag = false;

    const QByteArray& GetGID() const { return rare.Get().gid; }
    void SetGID(const QByteArray& gid) { rare.Set(&CFamilyRareFields::gid, gid); }
    const QString& GetIdentifier() const { return rare.Get().identifier; }
    void SetIdentifier(const QString& identifier) { rare.Set(&CFamilyRareFields::identifier, identifier); }
    const QString& GetTags() const { return rare.Get().tags; }
    void SetTags(const QString& tags) { rare.Set(&CFamilyRareFields::tags, tags); }
    const CObjectDetails& GetExtras() const { return rare.Get().extras; }
    void SetExtras(const CObjectDetails& extras) { rare.Set(&CFamilyRareFields::extras, extras); }
};

// A list of records in insertion order with a unique id index and unique GID and key indexes.
// Each unique index keeps every record of a value in entry order and answers the first entered,
// so a removed owner hands the value to its twin and no record becomes unreachable. Failures go
// through the hooks, so each names the derived list's source.
template <typename Record>
class CIndexedRecordList {
public:
    using Records = CRecordSlots<Record>;
    // A record's slot number: its index entries hold it.
    using Node = typename Records::Number;

    class POSITION {
    public:
        POSITION() = default;
        bool IsValid() const { return m_list && m_node != Records::kNone; }

    private:
        friend class CIndexedRecordList;
        POSITION(const Records* list, Node node) : m_list(list), m_node(node) {}
        const Records* m_list = nullptr;
        Node m_node = Records::kNone;
    };

    // The record's id type: a text, or a key (looked up without a text made).
    using Id = decltype(Record::id);

    virtual ~CIndexedRecordList() = default;

    int GetCount() const { return int(m_records.size()); }
    bool Contains(const CObjectID& id) const { return m_ids.contains(IdKey(id)); }

    Record& FindById(const CObjectID& id) { return m_records[NodeOf(id)]; }
    const Record& FindById(const CObjectID& id) const { return const_cast<CIndexedRecordList*>(this)->FindById(id); }

    QString FindByGID(const QByteArray& gid) const
    {
        auto it = m_gids.find(gid);
        return it == m_gids.end() ? QString() : IdText(m_records[it->second].id);
    }
    QString FindByKey(const QString& key) const
    {
        const auto found = m_keys.find(key);
        return found ? IdText(m_records[*found].id) : QString();
    }

    virtual void Add(Record record)
    {
        const Node node = m_records.push_back(std::move(record));
        Record& added = m_records[node];
        m_ids.insert(node);
        if (!GidOf(added).isEmpty())
            m_gids.emplace(GidOf(added), node);
        if (!KeyOf(added).isEmpty())
            m_keys.insert(node);
    }

    void Remove(const CObjectID& id)
    {
        const auto found = m_ids.find(IdKey(id));
        if (!found)
            ThrowRemoveNotFound();
        const Node node = *found;
        Record& record = m_records[node];
        m_ids.erase(IdKey(id), node);
        Unindex(node);
        if (!GidOf(record).isEmpty())
            EraseEntry(m_gids, GidOf(record), node);
        if (!KeyOf(record).isEmpty())
            m_keys.erase(KeyOf(record), node);
        m_records.erase(node);
    }

    virtual void RemoveAll()
    {
        m_keys.clear();
        m_gids.clear();
        m_ids.clear();
        m_records.clear();
    }

    void SetKey(const CObjectID& id, const QString& key)
    {
        const Node node = NodeOf(id);
        Record& record = m_records[node];
        if (!KeyOf(record).isEmpty())
            m_keys.erase(KeyOf(record), node);
        KeyOf(record) = key;
        if (!key.isEmpty())
            m_keys.insert(node);
    }

    POSITION GetFirst() const { return POSITION(&m_records, m_records.First()); }
    void GetNext(POSITION& position) const
    {
        if (position.IsValid())
            position.m_node = position.m_list->Next(position.m_node);
    }
    QString GetId(const POSITION& position) const
    {
        if (!position.IsValid() || position.m_list != &m_records)
            ThrowBadPosition();
        return IdText(m_records[position.m_node].id);
    }

    // Walked in the order the records were added.
    const Records& GetRecords() const { return m_records; }

protected:
    CIndexedRecordList() = default;
    CIndexedRecordList(const CIndexedRecordList&) = delete;
    CIndexedRecordList& operator=(const CIndexedRecordList&) = delete;

    virtual const QByteArray& GidOf(const Record& record) const = 0;
    virtual CKeyText& KeyOf(Record& record) const = 0;
    // Further indexes of a derived list drop the node here.
    virtual void Unindex(Node) {}

    [[noreturn]] virtual void ThrowNotFound() const = 0;
    [[noreturn]] virtual void ThrowRemoveNotFound() const = 0;
    [[noreturn]] virtual void ThrowBadPosition() const = 0;

    Node LastNode() const { return m_records.Last(); }
    Record& RecordAt(Node node) { return m_records[node]; }
    const Record& RecordAt(Node node) const { return m_records[node]; }

    // An id's text; a key's made for a copy, so that the record's own stays without one.
    static QString IdText(const QString& id) { return id; }
    static QString IdText(const CObjectID& id) { return CObjectID(id).Text(); }

    // What the id index is looked up by.
    static decltype(auto) IdKey(const CObjectID& id)
    {
        if constexpr (std::is_same<Id, CObjectID>::value)
            return (id);
        else
            return (id.Text());
    }

    Node NodeOf(const CObjectID& id) const
    {
        const auto found = m_ids.find(IdKey(id));
        if (!found)
            ThrowNotFound();
        return *found;
    }

    // Erases the entry of this very node among the entries of value.
    template <typename Index, typename Value>
    static void EraseEntry(Index& index, const Value& value, Node node)
    {
        auto range = index.equal_range(value);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == node) {
                index.erase(it);
                return;
            }
        }
    }

private:
    Records m_records;
    struct IdOfNode {
        const Records* records;
        const Id& operator()(Node node) const { return (*records)[node].id; }
    };
    CKeyHashIndex<Node, IdOfNode> m_ids{IdOfNode{&m_records}};
    // The key text of a record, as the derived list names it.
    struct KeyOfNode {
        const CIndexedRecordList* list;
        const CKeyText& operator()(Node node) const
        {
            return list->KeyOf(const_cast<Record&>(list->m_records[node]));
        }
    };
    std::multimap<QByteArray, Node> m_gids;
    // Keys equal without case, as TextLessNoCase orders them.
    CKeyHashIndex<Node, KeyOfNode, CNoCaseText> m_keys{KeyOfNode{this}};
};

class CFamiliesList : public CIndexedRecordList<CFamilyRecord> {
public:
    void Add(CFamilyRecord record) override;
    void RemoveAll() override;
    // Ids of every family whose label equals the text without regard to case, in entry order.
    CObjectIDList FindByLabel(const QString& label) const;
    void SetLabel(const CObjectID& id, const QString& label);

protected:
    const QByteArray& GidOf(const CFamilyRecord& record) const override { return record.GetGID(); }
    CKeyText& KeyOf(CFamilyRecord& record) const override { return record.FamilyKey; }
    void Unindex(Node node) override;
    [[noreturn]] void ThrowNotFound() const override;
    [[noreturn]] void ThrowRemoveNotFound() const override;
    [[noreturn]] void ThrowBadPosition() const override;

private:
    std::multimap<QString, Node, TextLessNoCase> m_labels;
};

struct CFamilySetRecord {
    QString id;
    QString FamilySetKey;
    QString Name;
    QString text;
    std::int32_t number = 0;
};

// Family sets by id, with a key index built on first use.
class CFamilySets {
public:
    void Add(const CFamilySetRecord& set);
    void Remove(const CObjectID& id);
    void RemoveAll();
    // An empty record for an id that is not present.
    CFamilySetRecord FindById(const CObjectID& id) const;
    // Case-sensitive; of two sets with one key the earlier in id order.
    QString FindByKey(const QString& key) const;
    CObjectIDList GetIds() const;
    // Nothing for an absent id.
    void SetKey(const CObjectID& id, const QString& key);
    void SetName(const CObjectID& id, const QString& name);

    friend Archive& ReadArchiveFamilySets(Archive& ar, CFamilySets& sets);
    friend Archive& WriteArchiveFamilySets(Archive& ar, const CFamilySets& sets);

private:
    ObjectIDMap<CFamilySetRecord> m_sets;
    mutable std::map<QString, QString> m_keyIndex;
};

struct CFamilyMember {
    QString SortOrder;
    bool Responsibility = false;
};

// Per family, per member subject, the member attributes.
class CFamilyMembers {
public:
    using Members = ObjectIDMap<CFamilyMember>;

    // An absent pair reads as an empty sort order and false.
    CFamilyMember Get(const CObjectID& family, const CObjectID& subject) const;
    void Set(const CObjectID& family, const CObjectID& subject, const CFamilyMember& member);
    void RemoveFamily(const CObjectID& family);
    void RemoveSubject(const CObjectID& subject);
    void RemoveAll() { m_families.clear(); }
    const ObjectIDMap<Members>& Families() const { return m_families; }

    friend Archive& ReadArchiveFamilyMembers(Archive& ar, CFamilyMembers& members);

private:
    ObjectIDMap<Members> m_families;
};

// The parts a family and a folder record share: the head (id, name, details values, extras, and
// from schema 2 on the key and the tags) and the creation stamp that ends the record.
void ReadArchiveRecordHead(Archive& ar, WORD major, QString& id, QString& name, CDetailsValues& details,
                           CObjectDetails& extras, CKeyText& key, QString& tags);
// The same, the id a random GUID's key held as its bits (CObjectID::HeldAsGuid).
void ReadArchiveRecordHead(Archive& ar, WORD major, CObjectID& id, QString& name, CDetailsValues& details,
                           CObjectDetails& extras, CKeyText& key, QString& tags);
void WriteArchiveRecordHead(Archive& ar, WORD schema, const CObjectID& id, const QString& name,
                            const CDetailsValues& details, const CObjectDetails& extras, const CKeyText& key,
                            const QString& tags);
// A record without a stamp (stored false) gets an empty one, which counts as present.
void ReadArchiveRecordStamp(Archive& ar, bool stored, CreationInfo& creation);

Archive& ReadArchiveFamilyRecord(Archive& ar, CFamilyRecord& record);
Archive& WriteArchiveFamilyRecord(Archive& ar, const CFamilyRecord& record);
Archive& ReadArchiveFamiliesList(Archive& ar, CFamiliesList& list);
Archive& WriteArchiveFamiliesList(Archive& ar, const CFamiliesList& list);
Archive& ReadArchiveFamilySets(Archive& ar, CFamilySets& sets);
Archive& WriteArchiveFamilySets(Archive& ar, const CFamilySets& sets);
Archive& ReadArchiveFamilyMembers(Archive& ar, CFamilyMembers& members);
Archive& WriteArchiveFamilyMembers(Archive& ar, const CFamilyMembers& members);
