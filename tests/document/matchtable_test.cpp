// The job file's match table: its record byte for byte, its key, target and number indexes, and
// a damaged record that leaves the table as it was.
#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "document/qwf/matchtable.h"
#include "tests/support/testbytes.h"

#include <gtest/gtest.h>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using testbytes::Bytes;
using testbytes::Contents;
using testbytes::Dword;
using testbytes::Str;

CImageMatchRecord Row(const char* key, std::int32_t number, std::int32_t kind = MatchNone, const char* target = "")
{
    CImageMatchRecord row;
    row.key = CObjectID(key);
    row.imageNumber = number;
    row.kind = kind;
    row.target = CObjectID(target);
    return row;
}

QByteArray WrittenMatchtable(const CMatchTable& table)
{
    ArchiveMemory out(1000);
    WriteArchiveMatchTable(out, table);
    return Contents(out);
}

} // namespace

TEST(MatchTableRecord, GoldenRecord)
{
    CMatchTable table;
    table.SetLocked(true);
    CImageMatchRecord subject = Row("K1", 3, MatchSubject, "S5");
    subject.flags = MatchFlagPrimary | MatchFlagLocked;
    subject.poses = QStringLiteral("A\tB");
    subject.imageText = QStringLiteral("not stored");
    table.Insert(table.End(), subject);
    // A miscellaneous row's target is not stored.
    CImageMatchRecord misc = Row("K2", 0, MatchMiscellaneous, "X");
    misc.miscellaneous = QStringLiteral("Staff");
    table.Insert(table.End(), misc);
    const QByteArray schema = Bytes({0x00, 0x01});
    const QByteArray expected = schema + Bytes({1}) + Dword(2) +                                          // table
                                schema + schema + Str("K1") + Dword(3) + schema + Dword(2) + schema + Str("S5") +
                                Str("") + Dword(0x8001) + Str("A\tB") +                                     // row 1
                                schema + schema + Str("K2") + Dword(0) + schema + Dword(3) + Str("Staff") + Dword(0) +
                                Str("");                                                                     // row 2
    EXPECT_EQ(WrittenMatchtable(table).toHex(), expected.toHex());

    QByteArray bytes = WrittenMatchtable(table);
    ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
    CMatchTable back;
    ReadArchiveMatchTable(in, back);
    EXPECT_TRUE(back.IsLocked());
    ASSERT_EQ(back.GetCount(), 2);
    EXPECT_TRUE(back.Get(CObjectID("K1")).imageText.isEmpty());
    EXPECT_EQ(back.Get(CObjectID("K1")).poses, QStringLiteral("A\tB"));
    EXPECT_TRUE(back.Get(CObjectID("K2")).target.IsEmpty());
    EXPECT_EQ(back.Get(CObjectID("K2")).miscellaneous, QStringLiteral("Staff"));
    EXPECT_EQ(WrittenMatchtable(back).toHex(), expected.toHex());

    CMatchTable empty;
    EXPECT_EQ(WrittenMatchtable(empty).toHex(), (schema + Bytes({0}) + Dword(0)).toHex());
}

// A count with its top bit set is no table's: refused as one past the end, the table kept, rather
// than read as an empty table that the next save writes over the stored one.
TEST(MatchTableRecord, NegativeCountIsRefusedAndKeepsTheTable)
{
    for (const std::uint32_t count : {0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(count);
        QByteArray bytes = Bytes({0x00, 0x01, 1}) + Dword(count);
        ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
        CMatchTable table;
        table.Insert(table.End(), Row("old", 1));
        EXPECT_THROW(ReadArchiveMatchTable(in, table), Archive::EndOfFile);
        ASSERT_EQ(table.GetCount(), 1);
        EXPECT_TRUE(table.Contains(CObjectID("old")));
    }
}

TEST(MatchTableRecord, DamagedRecordKeepsTheTable)
{
    CMatchTable source;
    source.Insert(source.End(), Row("A", 1, MatchSubject, "7"));
    source.Insert(source.End(), Row("B", 2, MatchFolder, "7"));
    const QByteArray good = WrittenMatchtable(source);
    struct Case {
        const char* name;
        QByteArray bytes;
        bool badSchema;
    };
    QByteArray badRow = good;
    badRow[8] = 0x02; // the first row's major version
    const Case cases[] = {
        {"cut inside the second row", good.left(good.size() - 3), false},
        {"cut after the count", good.left(7), false},
        {"unknown row version", badRow, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CMatchTable table;
        table.Insert(table.End(), Row("kept", 5, MatchFamily, "F"));
        QByteArray bytes = k.bytes;
        ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
        if (k.badSchema)
            EXPECT_THROW(ReadArchiveMatchTable(in, table), Archive::BadSchema);
        else
            EXPECT_THROW(ReadArchiveMatchTable(in, table), Archive::EndOfFile);
        ASSERT_EQ(table.GetCount(), 1);
        EXPECT_TRUE(table.Contains(CObjectID("kept")));
        EXPECT_EQ(table.GetTargetKeys(MatchFamily, CObjectID("F")), CObjectIDList{CObjectID("kept")});
        EXPECT_NE(table.FindNumber(5), table.End());
    }
}

TEST(MatchTableRecord, Indexes)
{
    CMatchTable table;
    table.Insert(table.End(), Row("r1", 3, MatchSubject, "5"));
    table.Insert(table.End(), Row("r2", 9, MatchSubject, "5"));
    table.Insert(table.End(), Row("r3", 12, MatchSubject, "6"));
    table.Insert(table.End(), Row("blank", 0, MatchSubject, "6"));

    // The same subject twice: both rows in the order they were filed, then nothing of the next.
    EXPECT_EQ(table.GetTargetKeys(MatchSubject, CObjectID("5")), (CObjectIDList{CObjectID("r1"), CObjectID("r2")}));
    // A blank row is filed under its target but never under number 0.
    EXPECT_EQ(table.GetTargetKeys(MatchSubject, CObjectID("6")), (CObjectIDList{CObjectID("r3"), CObjectID("blank")}));
    EXPECT_EQ(table.FindNumber(0), table.End());

    // A kind change with the same target id moves the row in the target index.
    table.SetTarget(table.Lookup(CObjectID("r1")), MatchFolder, CObjectID("5"));
    EXPECT_EQ(table.GetTargetKeys(MatchFolder, CObjectID("5")), CObjectIDList{CObjectID("r1")});
    EXPECT_EQ(table.GetTargetKeys(MatchSubject, CObjectID("5")), CObjectIDList{CObjectID("r2")});

    // The first number at or above the one asked for; none above the largest.
    struct Case {
        int number;
        const char* key;
    };
    const Case from[] = {{7, "r2"}, {3, "r1"}, {10, "r3"}, {13, nullptr}};
    for (const Case& k : from) {
        SCOPED_TRACE(k.number);
        const auto it = table.FindNumberAtLeast(k.number);
        if (!k.key)
            EXPECT_EQ(it, table.End());
        else
            EXPECT_EQ(it->key, CObjectID(k.key));
    }

    // Two rows with one number: the exact lookup answers the first filed, and after renumbering
    // the first in table order.
    table.Insert(table.Begin(), Row("dup", 12));
    EXPECT_EQ(table.FindNumber(12)->key, CObjectID("r3"));
    table.Reindex();
    EXPECT_EQ(table.FindNumber(12)->key, CObjectID("dup"));
    // The other row of the number is not filed, so removing the filed one leaves the number
    // unfiled until the index is rebuilt.
    table.Erase(table.Lookup(CObjectID("dup")));
    EXPECT_EQ(table.FindNumber(12), table.End());
    table.Reindex();
    EXPECT_EQ(table.FindNumber(12)->key, CObjectID("r3"));

    // Re-matching a row to the target it has keeps its place under that target.
    table.SetTarget(table.Lookup(CObjectID("r3")), MatchSubject, CObjectID("6"));
    EXPECT_EQ(table.GetTargetKeys(MatchSubject, CObjectID("6")), (CObjectIDList{CObjectID("r3"), CObjectID("blank")}));
    // Any row with a target id is filed under it, whatever its kind.
    table.Insert(table.End(), Row("misc", 0, MatchMiscellaneous, "6"));
    EXPECT_EQ(table.GetTargetKeys(MatchMiscellaneous, CObjectID("6")), CObjectIDList{CObjectID("misc")});

    table.SetLocked(true);
    table.Clear();
    EXPECT_FALSE(table.IsLocked());
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_THROW(table.Get(CObjectID("r1")), CMyException);
}

// A target is its kind and its key's text: other spellings of a number are other targets. Each
// answers its rows in the order they were filed, through removals and re-matches from the middle,
// in a table as read as in one filled row by row, and no longer once its last row is gone.
TEST(MatchTableRecord, TargetsAnswerTheirRowsInFilingOrderThroughChanges)
{
    struct Step {
        const char* name;
        std::function<void(CMatchTable&)> apply;
        // Expected rows of subject 7, subject 07, folder 7 and family 7.
        std::vector<CObjectIDList> rows;
    };
    const auto ids = [](std::initializer_list<const char*> keys) {
        CObjectIDList list;
        for (const char* key : keys)
            list.append(CObjectID(key));
        return list;
    };
    const Step steps[] = {
        {"as filed", [](CMatchTable&) {}, {ids({"r1", "r3", "r6"}), ids({"r2"}), ids({}), ids({"r5"})}},
        {"the first removed", [](CMatchTable& t) { t.Erase(t.Lookup(CObjectID("r1"))); }, {ids({"r3", "r6"}), ids({"r2"}), ids({}), ids({"r5"})}},
        {"the middle one re-matched to a folder",
         [](CMatchTable& t) { t.SetTarget(t.Lookup(CObjectID("r3")), MatchFolder, CObjectID("7")); },
         {ids({"r1", "r6"}), ids({"r2"}), ids({"r3"}), ids({"r5"})}},
        {"another spelling re-matched to 7",
         [](CMatchTable& t) { t.SetTarget(t.Lookup(CObjectID("r2")), MatchSubject, CObjectID("7")); },
         {ids({"r1", "r3", "r6", "r2"}), ids({}), ids({}), ids({"r5"})}},
        {"the only row of a target removed", [](CMatchTable& t) { t.Erase(t.Lookup(CObjectID("r5"))); },
         {ids({"r1", "r3", "r6"}), ids({"r2"}), ids({}), ids({})}},
        {"every row of 7 unmatched",
         [](CMatchTable& t) {
             for (const char* key : {"r6", "r1", "r3"})
                 t.SetTarget(t.Lookup(CObjectID(key)), MatchNone, CObjectID());
         },
         {ids({}), ids({"r2"}), ids({}), ids({"r5"})}},
    };
    const auto fill = [](CMatchTable& table) {
        table.Insert(table.End(), Row("r1", 1, MatchSubject, "7"));
        table.Insert(table.End(), Row("r2", 2, MatchSubject, "07"));
        table.Insert(table.End(), Row("r3", 3, MatchSubject, "7"));
        table.Insert(table.End(), Row("r4", 4, MatchSubject, " 7"));
        table.Insert(table.End(), Row("r5", 5, MatchFamily, "7"));
        table.Insert(table.End(), Row("r6", 6, MatchSubject, "7"));
    };
    for (const bool read : {false, true}) {
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << step.name << (read ? ", as read" : ""));
            CMatchTable table;
            fill(table);
            if (read) {
                ArchiveMemory out(4000);
                WriteArchiveMatchTable(out, table);
                QByteArray bytes = Contents(out);
                ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
                ReadArchiveMatchTable(in, table);
            }
            step.apply(table);
            const std::pair<std::int32_t, const char*> targets[] = {
                {MatchSubject, "7"}, {MatchSubject, "07"}, {MatchFolder, "7"}, {MatchFamily, "7"}};
            for (std::size_t i = 0; i < std::size(targets); ++i) {
                const CObjectID target(targets[i].second);
                EXPECT_EQ(table.GetTargetKeys(targets[i].first, target), step.rows[i]) << targets[i].second;
                EXPECT_EQ(table.HasTarget(targets[i].first, target), !step.rows[i].isEmpty()) << targets[i].second;
            }
            EXPECT_EQ(table.GetTargetKeys(MatchSubject, CObjectID(" 7")), ids({"r4"}));
            EXPECT_FALSE(table.HasTarget(MatchSubject, CObjectID("007")));
        }
    }
}

TEST(MatchTableRecord, RepeatedKeyOpensAndFindsItsFirstRow)
{
    CMatchTable source;
    source.Insert(source.End(), Row("A", 1, MatchSubject, "7"));
    source.Insert(source.End(), Row("A", 2, MatchFolder, "8"));
    source.Insert(source.End(), Row("B", 3));
    ASSERT_EQ(source.GetCount(), 3);
    EXPECT_EQ(source.Get(CObjectID("A")).imageNumber, 1);
    QByteArray bytes = WrittenMatchtable(source);
    ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
    CMatchTable table;
    ASSERT_NO_THROW(ReadArchiveMatchTable(in, table));
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.Get(CObjectID("A")).imageNumber, 1);
    EXPECT_EQ(table.Get(CObjectID("A")).target, CObjectID("7"));
    // Both rows keep their other indexes.
    EXPECT_EQ(table.FindNumber(2)->target, CObjectID("8"));
    EXPECT_TRUE(table.HasTarget(MatchFolder, CObjectID("8")));
    EXPECT_EQ(WrittenMatchtable(table).toHex(), bytes.toHex());
}
