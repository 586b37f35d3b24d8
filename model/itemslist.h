// The job file's store of subject records with its indexes, and its records.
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
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class Archive;

// A subject's rarely set fields (an import sets none of them).
struct CSubjectRareFields {
    // Empty until first asked for.
    QByteArray gid;
    // Not part of the stored record.
    QString identifier;
    CObjectDetails ownDetails;

    // What the reader leaves on a record that stores no own details: the defaults.
    static CSubjectRareFields ReadForm() { return CSubjectRareFields(); }
    bool IsSame(const CSubjectRareFields& other) const;
};

// One subject as the job file keeps it.
struct CSubjectRecord {
    CObjectID key;
    CreationInfo creation;
    // The subject's key as the storage interface returns it (a drawn key without a text of its own).
    CKeyText keyText;
    QString labels;
    CDetailsValues details;
    CRareFields<CSubjectRareFields> rare;
    bool flag = false;
    bool retouchPending = false;

    const QByteArray& GetGID() const { return rare.Get().gid; }
    void SetGID(const QByteArray& gid) { rare.Set(&CSubjectRareFields::gid, gid); }
    const QString& GetIdentifier() const { return rare.Get().identifier; }
    void SetIdentifier(const QString& identifier) { rare.Set(&CSubjectRareFields::identifier, identifier); }
    const CObjectDetails& GetOwnDetails() const { return rare.Get().ownDetails; }
    void SetOwnDetails(const CObjectDetails& own) { rare.Set(&CSubjectRareFields::ownDetails, own); }
};

// Subject records in insertion order, indexed by key, labels, GID, key text and retouch pending.
// Every index entry points at its own record: removing or changing one record never touches the
// entry of another record that shares its labels, GID or key text. For a GID or key text that
// several records share, the record entered first answers lookups.
class CItemsList {
    using Records = CRecordSlots<CSubjectRecord>;
    // A record's slot number: its index entries hold it.
    using Node = Records::Number;
    using TextIndex = std::multimap<QString, Node, TextLessNoCase>;
    struct KeyOfNode {
        const Records* records;
        const CObjectID& operator()(Node node) const { return (*records)[node].key; }
    };

public:
    enum PositionKind { ListOrder = 0, LabelsOrder = 1 };

    // Where an enumeration stands; obtained from GetStartPosition and GetNext only.
    class Position {
    public:
        Position() = default;
        bool IsValid() const { return m_valid; }

    private:
        friend class CItemsList;
        bool m_valid = false;
        int m_kind = ListOrder;
        Node m_node = Records::kNone;
        TextIndex::const_iterator m_label{};
    };

    CItemsList();
    ~CItemsList();
    CItemsList(const CItemsList&) = delete;
    CItemsList& operator=(const CItemsList&) = delete;

    // Empties the records and every index and clears modified.
    void Clear();
    // Appends a copy and indexes it. A key already held (the same text) throws CMyException
    // E_INVALIDARG: two records of one key could not be told apart.
    void Add(CSubjectRecord record);
    // CMyException E_INVALIDARG when the key is not held; the list is then unchanged.
    void Remove(const CObjectID& key);
    bool Contains(const CObjectID& key) const;
    // Indexed members (key, GID, key text, labels, retouch pending) change only through the
    // setters below, which keep the indexes in step.
    CSubjectRecord& Lookup(const CObjectID& key);
    const CSubjectRecord& Lookup(const CObjectID& key) const;
    int GetCount() const { return int(m_records.size()); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    void SetFlag(const CObjectID& key, bool flag);
    void SetDetails(const CObjectID& key, const CDetailsValues& values);
    // An empty variant removes the field's value.
    void SetDetailValue(const CObjectID& key, const CObjectID& field, const VARIANT& value);
    void SetKeyText(const CObjectID& key, const QString& text);
    void SetLabels(const CObjectID& key, const QString& text);
    void SetGID(const CObjectID& key, const QByteArray& gid);
    void SetRetouchPending(const CObjectID& key, bool pending);

    // Keys of the records whose labels equal text, ignoring case, in index order.
    CObjectIDList FindByLabels(const QString& text) const;
    // Keys of the records whose key text equals text, ignoring case, in index order.
    CObjectIDList FindByKeyText(const QString& text) const;
    // The record entered first with that GID (case-sensitive), or an empty key.
    CObjectID FindByGID(const QByteArray& gid) const;
    // Ascending.
    CObjectIDList GetRetouchPendingKeys() const;

    // Kind 0 list order, 1 labels order; any other kind E_INVALIDARG.
    Position GetStartPosition(int kind) const;
    // E_HANDLE for an invalid position, E_INVALIDARG for a bad kind.
    Position GetNext(const Position& position) const;
    // E_HANDLE for an invalid position, E_UNEXPECTED for a bad kind.
    const CSubjectRecord& GetAt(const Position& position) const;

private:
    Node Find(const CObjectID& key) const;
    static void EraseEntry(TextIndex& index, const QString& text, Node node);
    void EraseGID(Node node);
    void EraseKeyText(Node node);

    bool m_modified = false;
    Records m_records;
    CKeyHashIndex<Node, KeyOfNode> m_byKey{KeyOfNode{&m_records}};
    TextIndex m_byLabels;
    std::multimap<QByteArray, Node> m_byGID;
    // Key texts are looked up, never walked in order: hashed by the case-folded text (the equality
    // of the case-insensitive compare), each text's records in the order they were entered.
    struct KeyTextOfNode {
        const Records* records;
        const CKeyText& operator()(Node node) const { return (*records)[node].keyText; }
    };
    CKeyHashIndex<Node, KeyTextOfNode, CFoldedText> m_byKeyText{KeyTextOfNode{&m_records}};
    ObjectIDSet m_retouchPending;
};

// Schema word (major 4 with a stamp, else 2 with a key text or the flag, else 1; minor 1 when
// retouch is pending), key record, labels, details values, own details; from major 2 the key text
// and the flag as 32 bits; from 3 a reserved empty text; in 4 the stamp.
Archive& ReadArchiveSubjectRecord(Archive& ar, CSubjectRecord& record);
Archive& WriteArchiveSubjectRecord(Archive& ar, const CSubjectRecord& record);
// The record in exactly length bytes: the reserved text (major 3 at least) takes what the record
// does not need, and readers drop it. False, with nothing written, when the record needs more.
bool WriteArchiveSubjectRecordSized(Archive& ar, const CSubjectRecord& record, std::uint32_t length);
// Schema 0x0100, 32-bit count, the records in list order.
Archive& ReadArchiveItemsList(Archive& ar, CItemsList& list);
// The same, giving the bytes each record took, in list order.
Archive& ReadArchiveItemsList(Archive& ar, CItemsList& list, std::vector<std::uint32_t>* recordLengths);
Archive& WriteArchiveItemsList(Archive& ar, const CItemsList& list);
