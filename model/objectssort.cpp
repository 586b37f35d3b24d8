// Sort definitions: reset, equality and the record.
#include "model/objectssort.h"

#include "core/archive.h"
#include "model/recordio.h"

// Gives sort definitions their default state, compares them and moves them to and from an archive.
// Constructors and derived resets run CObjectsSort::Reset, so the shared defaults are set in one
// place. The base extra-type operations report nothing, which leaves a definition without extra
// kinds unless a derived class overrides them. Each reader takes its fields in the order its
// writer puts them, so the two must change together.
CObjectsSort::CObjectsSort() { CObjectsSort::Reset(); }

CObjectsSort::~CObjectsSort() = default;

void CObjectsSort::Reset()
{
    flag = true;
    value = 0;
    // A fresh Key also zeroes by, which equality compares although the record leaves it out: a
    // sort whose key has by 2 is read into a new sort with by 0 and is unequal to the one written.
    for (Key& key : keys)
        key = Key();
}

std::int32_t CObjectsSort::GetExtraTypeCount() const { return 0; }

QString CObjectsSort::GetExtraTypeName(int) const { return QString(); }

std::int32_t CObjectsSort::GetExtraFieldCount(int) const { return 0; }

QString CObjectsSort::GetExtraFieldName(int, int) const { return QString(); }

QString CObjectsSort::GetExtraFieldToken(int, int) const { return QString(); }

bool CObjectsSort::operator==(const CObjectsSort& other) const
{
    return flag == other.flag && value == other.value && keys == other.keys;
}

CItemsSort::CItemsSort() { CItemsSort::Reset(); }

void CItemsSort::Reset()
{
    CObjectsSort::Reset();
    UnmatchedWhat = 0;
    UnmatchedGetCopy = false;
}

CFamiliesSort::CFamiliesSort() { CFamiliesSort::Reset(); }

void CFamiliesSort::Reset() { CObjectsSort::Reset(); }

Archive& ReadArchiveObjectsSort(Archive& ar, CObjectsSort& sort)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const BYTE flag = recordio::ReadByte(ar);
    const std::int32_t value = recordio::ReadInt32(ar);
    recordio::ReadInt32(ar); // reserved
    sort.flag = flag != 0;
    sort.value = value;
    for (CObjectsSort::Key& key : sort.keys) {
        if (recordio::Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        const std::int32_t type = recordio::ReadInt32(ar);
        // The writer also stops after such a type, so there is nothing to skip. A caller that
        // wants default fields in these keys resets the sort first.
        if (type > 0) {
            QString field;
            ar.ReadString(field);
            const BYTE ascending = recordio::ReadByte(ar);
            key.field = field;
            key.ascending = ascending != 0;
        }
        key.type = type;
    }
    return ar;
}

Archive& WriteArchiveObjectsSort(Archive& ar, const CObjectsSort& sort)
{
    ar.WriteSchema(0x0100);
    recordio::WriteByte(ar, sort.flag ? 1 : 0);
    recordio::WriteInt32(ar, sort.value);
    recordio::WriteInt32(ar, 0);
    for (const CObjectsSort::Key& key : sort.keys) {
        ar.WriteSchema(0x0100);
        recordio::WriteInt32(ar, key.type);
        if (key.type > 0) {
            ar.WriteString(key.field);
            recordio::WriteByte(ar, key.ascending ? 1 : 0);
        }
    }
    return ar;
}

Archive& ReadArchiveItemsSort(Archive& ar, CItemsSort& sort)
{
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("compositesettings", 49);
    // The nested record brings its own schema word, so two stand in a row before the flag byte.
    ReadArchiveObjectsSort(ar, sort);
    sort.UnmatchedWhat = recordio::ReadInt32(ar);
    sort.UnmatchedGetCopy = recordio::ReadByte(ar) != 0;
    return ar;
}

Archive& WriteArchiveItemsSort(Archive& ar, const CItemsSort& sort)
{
    ar.WriteSchema(0x0100);
    WriteArchiveObjectsSort(ar, sort);
    recordio::WriteInt32(ar, sort.UnmatchedWhat);
    recordio::WriteByte(ar, sort.UnmatchedGetCopy ? 1 : 0);
    return ar;
}
