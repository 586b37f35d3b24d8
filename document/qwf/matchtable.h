// The job file's match table: entries that tie individual images to folders, subjects, families
// or texts, with their indexes and their record.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <cstdint>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

class Archive;

// Match kinds of an entry and its flag bits.
enum : std::int32_t { MatchNone = 0, MatchFolder = 1, MatchSubject = 2, MatchMiscellaneous = 3, MatchFamily = 4 };
enum : DWORD { MatchFlagLocked = 0x0001, MatchFlagPrimary = 0x8000 };

struct CImageMatchRecord {
    CObjectID key;
    // Part of the image tie in memory; never stored.
    QString imageText;
    std::int32_t imageNumber = 0;
    std::int32_t kind = MatchNone;
    CObjectID target;
    QString miscellaneous;
    DWORD flags = 0;
    // The poses of the entry's image, each followed by a tab.
    QString poses;

    bool HasImage() const { return !imageText.isEmpty() || imageNumber != 0; }
    bool IsMatched() const { return kind != MatchNone; }
    bool IsEmpty() const { return !HasImage() && !IsMatched(); }
    bool IsLocked() const { return (flags & MatchFlagLocked) != 0; }
    bool IsPrimary() const { return (flags & MatchFlagPrimary) != 0; }
};

// Entries in table order. Every change of a key, number or target goes through the table so its
// indexes stay in step; iterators stay valid until their entry is erased.
class CMatchTable {
public:
    using Entries = std::list<CImageMatchRecord>;
    using Iterator = Entries::iterator;
    using ConstIterator = Entries::const_iterator;

    CMatchTable() = default;
    CMatchTable(const CMatchTable&) = delete;
    CMatchTable& operator=(const CMatchTable&) = delete;

    bool IsLocked() const { return m_locked; }
    void SetLocked(bool locked) { m_locked = locked; }

    const Entries& GetEntries() const { return m_entries; }
    int GetCount() const { return int(m_entries.size()); }
    Iterator Begin() { return m_entries.begin(); }
    Iterator End() { return m_entries.end(); }

    bool Contains(const CObjectID& key) const { return m_byKey.count(key) != 0; }
    // End() when the table does not hold the key.
    Iterator Find(const CObjectID& key);
    ConstIterator Find(const CObjectID& key) const;
    // CMyException E_INVALIDARG when the table does not hold the key.
    const CImageMatchRecord& Get(const CObjectID& key) const;
    Iterator Lookup(const CObjectID& key);
    // The entry filed under that number (the first filed of those carrying it), or End().
    Iterator FindNumber(std::int32_t number);
    ConstIterator FindNumber(std::int32_t number) const;
    // The first entry in number order whose number is at least number, or End().
    Iterator FindNumberAtLeast(std::int32_t number);
    // The keys of the entries matched to (kind, target), in the order they were indexed.
    CObjectIDList GetTargetKeys(std::int32_t kind, const CObjectID& target) const;
    bool HasTarget(std::int32_t kind, const CObjectID& target) const;
    CObjectIDList GetKeys() const;

    // A new entry before position (End() appends); its key must not be empty. The owner keeps keys
    // unique; of two rows with one key, the key finds the first.
    Iterator Insert(Iterator position, const CImageMatchRecord& record);
    void Erase(Iterator position);
    void Clear();

    // Setters of the indexed members.
    void SetNumber(Iterator entry, std::int32_t number);
    void SetTarget(Iterator entry, std::int32_t kind, const CObjectID& target);
    // Rebuilds every index from the entries (after many numbers changed).
    void Reindex();

    friend Archive& ReadArchiveMatchTable(Archive& ar, CMatchTable& table);

private:
    // A target is its kind and its key's text: other spellings of a number are other targets.
    using TargetKey = std::pair<std::int32_t, CObjectID>;
    struct TargetHash {
        size_t operator()(const TargetKey& target) const { return target.second.HashText(uint(target.first)); }
    };
    void IndexNumber(Iterator entry);
    void UnindexNumber(Iterator entry);
    void IndexTarget(Iterator entry);
    void UnindexTarget(Iterator entry);

    bool m_locked = false;
    Entries m_entries;
    // Looked up once or more an image and never walked: hashed by the key's text, whose equality
    // is the key order's equivalence.
    std::unordered_map<CObjectID, Iterator, ObjectIDHash> m_byKey;
    // One row per number: the first filed.
    std::map<std::int32_t, Iterator> m_byNumber;
    // Each target's entries in the order they were indexed; looked up, never walked in order.
    std::unordered_map<TargetKey, std::vector<Iterator>, TargetHash> m_byTarget;
};

// Schema 0x0100, the lock byte, a 32-bit count, then per entry: schema 0x0100, key record, 32-bit
// image number, schema 0x0100, 32-bit kind, the target key record for kinds 1, 2 and 4, the
// miscellaneous text, 32-bit flags and the pose text. The reader replaces the whole table; an
// unknown major throws Archive::BadSchema.
Archive& ReadArchiveMatchTable(Archive& ar, CMatchTable& table);
Archive& WriteArchiveMatchTable(Archive& ar, const CMatchTable& table);
