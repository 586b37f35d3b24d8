// Sort definitions: reset state, equality and the record.
#include "model/objectssort.h"

#include "core/archive.h"
#include "core/archivememory.h"

#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <initializer_list>

namespace {

using testbytes::Bytes;
using testbytes::Contents;

// Checks the stored form of sort definitions byte for byte, by writing a sort to a memory archive
// and reading it back into another one. A record is an eleven-byte head followed by four keys, and
// a key of type 0 takes just the six bytes held here, so a reset sort needs 11 + 4 * 6 = 35.
// Malformed records are put together from the same pieces.
const QByteArray kNoneKey = Bytes({0x00, 0x01, 0, 0, 0, 0});

TEST(ObjectsSort, ResetRecordIs35Bytes)
{
    CItemsSort sort;
    ArchiveMemory out(4000);
    WriteArchiveObjectsSort(out, sort);
    EXPECT_EQ(out.Length(), 35u);
    EXPECT_EQ(Contents(out), Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + kNoneKey + kNoneKey + kNoneKey + kNoneKey);
    out.Seek(0, 0);
    CItemsSort back;
    // Both members start away from their reset values, so the comparison holds only if the reader
    // overwrites them.
    back.flag = false;
    back.value = 9;
    ReadArchiveObjectsSort(out, back);
    EXPECT_EQ(back, CItemsSort());
}

TEST(ObjectsSort, KeyWithFieldGolden)
{
    CFamiliesSort sort;
    sort.flag = false;
    sort.value = 0x01020304;
    sort.keys[0].type = CObjectsSort::Subject;
    sort.keys[0].field = "Grade";
    sort.keys[0].ascending = false;
    ArchiveMemory out(4000);
    WriteArchiveObjectsSort(out, sort);
    // The value 0x01020304 is stored low byte first. A key in use takes 13 bytes instead of 6:
    // layout word 2, type 4, length byte 1, five letters and the ascending flag 1.
    const QByteArray expected = Bytes({0x00, 0x01, 0, 4, 3, 2, 1, 0, 0, 0, 0}) +
                                Bytes({0x00, 0x01, 1, 0, 0, 0, 5, 'G', 'r', 'a', 'd', 'e', 0}) + kNoneKey + kNoneKey + kNoneKey;
    EXPECT_EQ(Contents(out).toHex(), expected.toHex());
    out.Seek(0, 0);
    CFamiliesSort back;
    ReadArchiveObjectsSort(out, back);
    EXPECT_EQ(back, sort);
}

TEST(ObjectsSort, EqualityIsExact)
{
    CItemsSort a, b;
    a.keys[1].type = b.keys[1].type = CObjectsSort::Folder;
    a.keys[1].field = "Name";
    b.keys[1].field = "name";
    EXPECT_NE(a, b);
    b.keys[1].field = "Name";
    EXPECT_EQ(a, b);
    // The member by counts for equality but is not stored, so two unequal sorts give the same
    // bytes.
    b.keys[1].by = 1;
    EXPECT_NE(a, b);
    ArchiveMemory ra(4000), rb(4000);
    WriteArchiveObjectsSort(ra, a);
    WriteArchiveObjectsSort(rb, b);
    EXPECT_EQ(Contents(ra), Contents(rb));
    CItemsSort c;
    c = b;
    EXPECT_EQ(c, b);
}

TEST(ObjectsSort, TypeZeroKeyKeepsWhatTheSortHeld)
{
    CItemsSort sort;
    sort.keys[1].field = "Kept";
    sort.keys[1].ascending = false;
    sort.keys[1].type = CObjectsSort::Subject;
    // A type 0 key carries no field or direction in the record, so the reader sets the type and
    // leaves the other two as they were.
    QByteArray record = Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + kNoneKey + kNoneKey + kNoneKey + kNoneKey;
    ArchiveMemory in(record.data(), std::uint32_t(record.size()));
    ReadArchiveObjectsSort(in, sort);
    EXPECT_EQ(sort.keys[1].type, 0);
    EXPECT_EQ(sort.keys[1].field, "Kept");
    EXPECT_FALSE(sort.keys[1].ascending);
}

TEST(ObjectsSort, BadSchemaAndShortRead)
{
    QByteArray bad = Bytes({0x00, 0x02, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + kNoneKey + kNoneKey + kNoneKey + kNoneKey;
    ArchiveMemory in(bad.data(), std::uint32_t(bad.size()));
    CItemsSort sort;
    EXPECT_THROW(ReadArchiveObjectsSort(in, sort), Archive::BadSchema);
    QByteArray badKey = Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + kNoneKey + Bytes({0x00, 0x07, 0, 0, 0, 0});
    ArchiveMemory in2(badKey.data(), std::uint32_t(badKey.size()));
    EXPECT_THROW(ReadArchiveObjectsSort(in2, sort), Archive::BadSchema);
    // The text announces five bytes and one follows, so the read runs off the end.
    QByteArray truncated = Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + kNoneKey + Bytes({0x00, 0x01, 1, 0, 0, 0, 5, 'G'});
    ArchiveMemory in3(truncated.data(), std::uint32_t(truncated.size()));
    EXPECT_THROW(ReadArchiveObjectsSort(in3, sort), Archive::EndOfFile);
}

} // namespace
