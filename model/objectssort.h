// Sort definitions: four keys naming a kind of object, a field and a direction, with their record.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <array>
#include <cstdint>

class Archive;

// The stored definition. Derived definitions add extra object kinds through the virtual
// extra-type operations.
class CObjectsSort {
public:
    enum KeyType : std::int32_t {
        None = 0,
        Subject = 1,
        Folder = 2,
        // 256 + i: the definition's extra type i.
        ExtraTypeBase = 256,
    };

    struct Key {
        std::int32_t type = None;
        // Kept by the database back end in its sort columns; not in the record.
        std::int32_t by = 0;
        // Empty (the name), a details field name or a sort token; for an extra type its token.
        QString field;
        bool ascending = true;

        bool operator==(const Key& o) const { return type == o.type && by == o.by && field == o.field && ascending == o.ascending; }
        bool operator!=(const Key& o) const { return !(*this == o); }
    };

    static constexpr int KeyCount = 4;

    // Compares two objects by an extra field of a definition; the document implements it.
    class ExtraCmp {
    public:
        virtual ~ExtraCmp() = default;
        // Negative, 0 or positive as a sorts before, with or after b under sort's key keyIndex.
        virtual int Compare(const CObjectsSort& sort, int keyIndex, const CTypedObjectID& a, const CTypedObjectID& b) = 0;
    };

    CObjectsSort();
    CObjectsSort(const CObjectsSort& other) = default;
    CObjectsSort& operator=(const CObjectsSort& other) = default;
    virtual ~CObjectsSort();

    // Flag true, value 0, every key none, by 0, empty field, ascending.
    virtual void Reset();
    virtual std::int32_t GetExtraTypeCount() const;
    virtual QString GetExtraTypeName(int extraType) const;
    virtual std::int32_t GetExtraFieldCount(int extraType) const;
    virtual QString GetExtraFieldName(int extraType, int field) const;
    virtual QString GetExtraFieldToken(int extraType, int field) const;

    // Flag, value and every member of the four keys (fields exactly).
    bool operator==(const CObjectsSort& other) const;
    bool operator!=(const CObjectsSort& other) const { return !(*this == other); }

    bool flag = true;
    std::int32_t value = 0;
    std::array<Key, KeyCount> keys;
};

class CItemsSort : public CObjectsSort {
public:
    CItemsSort();
    // The keys, plus UnmatchedWhat 0 and UnmatchedGetCopy false.
    void Reset() override;

    bool operator==(const CItemsSort& other) const
    {
        return CObjectsSort::operator==(other) && UnmatchedWhat == other.UnmatchedWhat && UnmatchedGetCopy == other.UnmatchedGetCopy;
    }
    bool operator!=(const CItemsSort& other) const { return !(*this == other); }

    // What a composite does with subjects that have no picture (0 lists them by name only).
    std::int32_t UnmatchedWhat = 0;
    bool UnmatchedGetCopy = false;
};

class CFamiliesSort : public CObjectsSort {
public:
    CFamiliesSort();
    void Reset() override;
};

// Schema 0x0100, flag byte, 32-bit value, 32-bit reserved 0, then four keys: schema 0x0100,
// 32-bit type, and for a type above 0 the field and the ascending byte. A key of type 0 or less
// keeps the field and direction the sort held before the read.
Archive& ReadArchiveObjectsSort(Archive& ar, CObjectsSort& sort);
Archive& WriteArchiveObjectsSort(Archive& ar, const CObjectsSort& sort);
// Items-sort record: schema 0x0100 (another major is refused), the objects-sort record, 32-bit
// UnmatchedWhat, 1-byte UnmatchedGetCopy.
Archive& ReadArchiveItemsSort(Archive& ar, CItemsSort& sort);
Archive& WriteArchiveItemsSort(Archive& ar, const CItemsSort& sort);
