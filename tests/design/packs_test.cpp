// CPacks: lookups, filing, the copy-on-write rule and the pack sets records.
#include "core/archive.h"
#include "core/archivememory.h"
#include "design/packs.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Aggregate initialization goes by position: file, name, then five members left empty. A member
// added or moved ahead of these two in CPacks::Layout would shift what the tests file.
CPacks::Layout L(const char* file, const char* name) { return {QString::fromLatin1(file), QString::fromLatin1(name), {}, {}, {}, {}, {}}; }
CPacks::Plate P(const char* file, const char* name) { return {QString::fromLatin1(file), QString::fromLatin1(name), {}, {}, {}, {}}; }

TEST(Packs, CopiesShareUntilTheFirstChange)
{
    CPacks a;
    a.AddLayout(L("/a.plt", "A"));
    CPacks b = a;
    EXPECT_TRUE(a.SharesBodyWith(b));
    CPacks::CSet set;
    set.key = QStringLiteral("S");
    b.AddSet(set);
    // AddSet gave b a body of its own before changing it: a still has no set, while b has the new
    // set and also the layout it shared until then.
    EXPECT_EQ(a.GetSetCount(), 0);
    EXPECT_EQ(b.GetSetCount(), 1);
    EXPECT_EQ(b.GetLayoutCount(), 1);
    EXPECT_FALSE(a.SharesBodyWith(b));
    // The sole owner changes in place: a copy taken now sees the shared body until it changes.
    CPacks c = b;
    c.AddLayout(L("/b.plt", "B"));
    EXPECT_EQ(b.GetLayoutCount(), 1);
    EXPECT_EQ(c.GetLayoutCount(), 2);
}

TEST(Packs, KeysAndLookups)
{
    CPacks p;
    p.AddLayout(L("/a.plt", "Alpha"));
    p.AddLayout(L("/b.plt", "Beta"));
    // FindLayout hands a numeric key back as it is, without a range check: 5 comes back although
    // only positions 0 and 1 exist. The check is in GetLayout, which throws.
    EXPECT_EQ(p.FindLayout(CPacks::Key(5)), 5);
    EXPECT_THROW(p.GetLayout(CPacks::Key(5)), std::out_of_range);
    EXPECT_EQ(p.FindLayout(CPacks::Key(QStringLiteral("BETA"))), 1);
    EXPECT_EQ(p.FindLayout(CPacks::Key(QStringLiteral("none"))), -1);
    EXPECT_TRUE(p.HasLayout(CPacks::Key(-1, QStringLiteral("alpha"))));
    // A default key names nothing. GetPlate answers it with an empty plate instead of throwing,
    // and IsValidPlateKey accepts it, though it refuses a name that no plate has.
    EXPECT_TRUE(p.GetPlate(CPacks::Key()).IsEmpty());
    EXPECT_TRUE(p.IsValidPlateKey(CPacks::Key()));
    EXPECT_FALSE(p.IsValidPlateKey(CPacks::Key(-1, QStringLiteral("nothing"))));
    // Filing a name that differs only in case replaces in place; a new name appends.
    p.AddLayout(L("/c.plt", "ALPHA"));
    EXPECT_EQ(p.GetLayoutCount(), 2);
    EXPECT_EQ(p.GetLayout(CPacks::Key(0)).file, QStringLiteral("/c.plt"));
    p.AddLayout(L("/d.plt", "Gamma"));
    // "ALPHA" took over position 0 and the count stayed 2, so the next new name lands at position
    // 2.
    EXPECT_EQ(p.GetLayout(CPacks::Key(2)).name, QStringLiteral("Gamma"));
}

TEST(Packs, RemoveDesignFileTakesEveryEntryOfTheFile)
{
    CPacks p;
    p.AddLayout(L("/x.plt", "A"));
    p.AddLayout(L("/X.PLT", "B"));
    p.AddLayout(L("/y.plt", "C"));
    p.AddPlate(P("/x.plt", "D"));
    p.AddPlate(P("/z.plt", "E"));
    // The file is matched without regard to case, so "/X.PLT" goes too, and plates are searched as
    // well as layouts. The survivors close up: C moves from position 2 to 0.
    p.RemoveDesignFile(QStringLiteral("/x.plt"));
    ASSERT_EQ(p.GetLayoutCount(), 1);
    EXPECT_EQ(p.GetLayout(CPacks::Key(0)).name, QStringLiteral("C"));
    ASSERT_EQ(p.GetPlateCount(), 1);
    EXPECT_EQ(p.GetPlate(CPacks::Key(0)).name, QStringLiteral("E"));
}

QByteArray Bytes(const ArchiveMemory& ar) { return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())); }

TEST(Packs, PackSetsRecordRoundTrip)
{
    CPacks p;
    CPacks::CSet s1;
    // Set so that the check after reading means something: the flag does not come back from the
    // record.
    s1.readOnly = true;
    s1.key = QStringLiteral("K1");
    s1.description = QStringLiteral("Spring");
    s1.AddEntry(QStringLiteral("A"), QStringLiteral("Pack A"), QStringLiteral("1"));
    s1.AddEntry(QStringLiteral("B"), QStringLiteral("Pack B"), QStringLiteral("2"));
    CPacks::CSet s2;
    // The same key as s1 on purpose. Sets are not merged by key as layouts are by name, so both
    // must survive filing, writing and reading.
    s2.key = QStringLiteral("K1");
    p.AddSet(s1);
    p.AddSet(s2);
    p.AddLayout(L("/a.plt", "A"));
    ArchiveMemory out(256);
    WriteArchivePacks(out, p);
    const QByteArray bytes = Bytes(out);
    // Schema word, then four raw bytes of the set count.
    EXPECT_EQ(bytes.left(6), QByteArray("\x00\x01\x02\x00\x00\x00", 6));

    CPacks r;
    r.AddLayout(L("/keep.plt", "Keep"));
    ArchiveMemory in(const_cast<char*>(bytes.constData()), std::uint32_t(bytes.size()));
    ReadArchivePacks(in, r);
    ASSERT_EQ(r.GetSetCount(), 2);
    // Reading fills in the sets only: "Keep" stays, and the layout filed in p did not travel with
    // the record.
    EXPECT_EQ(r.GetLayoutCount(), 1);
    const CPacks::CSet& back = r.GetSet(CPacks::Key(0));
    EXPECT_FALSE(back.readOnly);
    EXPECT_EQ(back.description, QStringLiteral("Spring"));
    ASSERT_EQ(back.GetEntryCount(), 2);
    EXPECT_EQ(back.GetEntry(1).keyCode, QStringLiteral("2"));
    EXPECT_EQ(r.GetSet(CPacks::Key(1)).key, QStringLiteral("K1"));
}

TEST(Packs, PackSetsRecordFaults)
{
    struct Case {
        const char* name;
        // Built with an explicit length, because the zero bytes in the records would otherwise end
        // the literal early.
        QByteArray bytes;
        int outcome; // 0 reads, 1 BadSchema, 2 EndOfFile
        int sets;
    } cases[] = {
        {"no sets", QByteArray("\x00\x01\x00\x00\x00\x00", 6), 0, 0},
        {"schema 0x0200", QByteArray("\x00\x02\x00\x00\x00\x00", 6), 1, 0},
        {"cut inside the count", QByteArray("\x00\x01\x01\x00", 4), 2, 0},
        // One set with an empty key and no entries.
        {"empty key", QByteArray("\x00\x01\x01\x00\x00\x00" "\x00\x01" "\x00\x01\x00" "\x00" "\x00\x00\x00\x00", 16), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPacks p;
        ArchiveMemory in(const_cast<char*>(c.bytes.constData()), std::uint32_t(c.bytes.size()));
        int outcome = 0;
        try {
            ReadArchivePacks(in, p);
        } catch (const Archive::BadSchema&) {
            outcome = 1;
        } catch (const Archive::EndOfFile&) {
            outcome = 2;
        }
        EXPECT_EQ(outcome, c.outcome);
        // Checked after a fault as well: both faults strike before a set is filed, so the count
        // must still be 0.
        EXPECT_EQ(p.GetSetCount(), c.sets);
        if (c.sets == 1) {
            // A set read with an empty key does not keep it; it comes out with a key of 22
            // characters.
            EXPECT_EQ(p.GetSet(CPacks::Key(0)).key.size(), 22);
        }
    }
}

} // namespace
