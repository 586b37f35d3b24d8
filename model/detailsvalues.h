// The details values of one object: a shared, copy-on-write map from field id to value, with its record.
#pragma once

#include "core/prefetch.h"
#include "model/objectid.h"
#include "platform/com/variant.h"

#include <QSharedDataPointer>

#include <utility>
#include <vector>

class Archive;

class CDetailsValues {
public:
    // Entries in ObjectIDOrder of their ids, one an id: a record holds a few values, which a
    // tree of nodes would hold in twice the memory.
    using Entry = std::pair<CObjectID, Variant>;
    using Map = std::vector<Entry>;

    CDetailsValues();
    CDetailsValues(const CDetailsValues& other);
    CDetailsValues& operator=(const CDetailsValues& other);
    ~CDetailsValues();

    // The stored value, or a shared empty variant.
    const VARIANT& GetValue(const CObjectID& id) const;
    bool HasValue(const CObjectID& id) const;
    bool IsEmpty() const;
    int GetCount() const;
    // An empty variant (VT_EMPTY) removes the entry.
    void SetValue(const CObjectID& id, const VARIANT& value);
    // The same, taking over a value made for the call instead of copying it.
    void SetValue(const CObjectID& id, Variant&& value);
    void RemoveValue(const CObjectID& id);
    void RemoveAll();
    CDetailsValues WithValue(const CObjectID& id, const VARIANT& value) const;
    // SetValue for every entry of other, in id order.
    void Merge(const CDetailsValues& other);
    // Room for count entries, for a record about to be given them.
    void Reserve(int count);

    // The entries in id order, for walking.
    const Map& Entries() const;

    // Same ids with equal values (VariantEqual).
    bool operator==(const CDetailsValues& other) const;
    bool operator!=(const CDetailsValues& other) const { return !(*this == other); }
    bool IsSharedWith(const CDetailsValues& other) const;
    // Asks the processor for the data block ahead of a walk over many records.
    void PrefetchData() const { Prefetch(d.constData()); }

private:
    class Data;
    static Data* SharedEmpty();
    // The first entry whose id is not before id, and whether it is id's.
    static std::pair<Map::const_iterator, bool> Find(const Map& map, const CObjectID& id);
    QSharedDataPointer<Data> d;
};

// Schema 0x0100, 32-bit count, per entry in id order: the id's key record and the archive
// variant. The reader starts from a new empty map and sets each value (an empty one leaves none).
Archive& ReadArchiveDetailsValues(Archive& ar, CDetailsValues& values);
Archive& WriteArchiveDetailsValues(Archive& ar, const CDetailsValues& values);
