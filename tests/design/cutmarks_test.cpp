// Cut marks: the strips of a page, the stored record and its refusals.
#include "core/archivememory.h"
#include "design/cutmarks.h"
#include "design/designunits.h"
#include "design/designcutmarks.h"
#include "core/myexception.h"
#include "platform/storage/storage.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {

// Exercises CCutMarks from four sides: the strips GetPositions cuts from a page, the archive
// record, the values Reset restores, and the "@CutMarks" stream of a design storage. Marks builds
// the fixtures by setting direction, units and the mark list; it leaves the changed byte as
// constructed, and that byte decides whether WriteDesignCutMarks writes at all. Position results
// are held against Strip, the test's own idea of a strip. Record tests must seek the archive back
// to 0 between writing and reading.
CCutMarks Marks(bool direction, int units, std::vector<CutMark> marks)
{
    CCutMarks m;
    m.direction = direction;
    m.units = units;
    m.marks = std::move(marks);
    return m;
}

// Expected values along the cut axis, since across it a strip spans the whole page. Inner offsets
// count from the strip's own start and not from the page edge: marks at 6 and 8 behind a hard mark
// at 4 become 2 and 4. The closing flag is that of the hard mark ending the strip; a non-hard
// mark's flag does not reach it.
struct Strip {
    double centre;
    double length;
    std::vector<float> inner;
    bool closing;
};

TEST(CutMarks, PositionsCases)
{
    // In the third case the mark at 3 gives a strip centred on 1.5. The mark at 12 is pulled back
    // to the edge at 10, so the second strip runs from 3 to 10 (centre 6.5, length 7) and still
    // takes that mark's closing flag; the mark at 5 behind it is not looked at. In the last case
    // one inch becomes 25.4, half of a 50.8 mm page, so the centres are 12.7 and 38.1.
    const struct {
        const char* name;
        CCutMarks marks;
        int units;
        float width, height;
        std::vector<Strip> strips;
    } cases[] = {
        {"no marks: the whole page", Marks(true, 3, {}), 3, 10, 4, {{5, 10, {}, false}}},
        {"a hard mark at 0 makes no empty strip and loses its flag", Marks(true, 3, {{0, true, true}, {4, true, false}}), 3, 10, 4,
         {{2, 4, {}, false}, {7, 6, {}, false}}},
        {"a mark beyond the extent ends the list at the edge", Marks(true, 3, {{3, true, false}, {12, true, true}, {5, true, false}}), 3,
         10, 4, {{1.5, 3, {}, false}, {6.5, 7, {}, true}}},
        {"non-hard marks after the last hard one are inner offsets", Marks(true, 3, {{4, true, false}, {6, false, false}, {8, false, true}}),
         3, 10, 4, {{2, 4, {}, false}, {7, 6, {2, 4}, false}}},
        {"stacked strips along the height", Marks(false, 3, {{1, false, false}, {2, true, true}}), 3, 10, 4,
         {{1, 2, {1}, true}, {3, 2, {}, false}}},
        {"inch marks asked for in millimetres", Marks(true, 3, {{1, true, false}}), 4, 50.8f, 10,
         {{12.7, 25.4, {}, false}, {38.1, 25.4, {}, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CutStrip> strips = c.marks.GetPositions(c.units, c.width, c.height);
        // Must stop the test on a mismatch, because the loop indexes both lists with the same i.
        ASSERT_EQ(strips.size(), c.strips.size());
        for (std::size_t i = 0; i < strips.size(); ++i) {
            SCOPED_TRACE(i);
            const CutStrip& s = strips[i];
            const Strip& want = c.strips[i];
            EXPECT_EQ(s.frame.units, c.units);
            // A strip reports its direction as 1 or 2, while the marks hold it as a bool.
            EXPECT_EQ(s.direction, c.marks.direction ? 1 : 2);
            if (c.marks.direction) {
                // Compared with a tolerance because the sizes are floats: 50.8f is not exactly
                // 50.8, and the unit conversion adds its own rounding.
                EXPECT_NEAR(s.frame.cx, want.centre, 1e-4);
                EXPECT_NEAR(s.frame.width, want.length, 1e-4);
                EXPECT_NEAR(s.frame.cy, c.height / 2, 1e-4);
                EXPECT_NEAR(s.frame.height, c.height, 1e-4);
            } else {
                EXPECT_NEAR(s.frame.cy, want.centre, 1e-4);
                EXPECT_NEAR(s.frame.height, want.length, 1e-4);
                EXPECT_NEAR(s.frame.width, c.width, 1e-4);
            }
            ASSERT_EQ(s.inner.size(), want.inner.size());
            for (std::size_t k = 0; k < s.inner.size(); ++k)
                EXPECT_NEAR(s.inner[k], want.inner[k], 1e-4);
            EXPECT_EQ(s.closing, want.closing);
        }
    }
}

TEST(CutMarks, RecordRoundTripKeepsEveryFieldButTheChangedByte)
{
    // The changed byte is set to 1 here while the marks read back have 0, so their equality below
    // also shows that operator== leaves that byte out.
    CCutMarks written = Marks(false, 5, {{1.25, true, false}, {2.5, false, true}, {3.75, true, true}});
    written.changed = 1;
    ArchiveMemory archive(64);
    WriteArchiveCutMarks(archive, written);
    // Two schema bytes, one for the direction, four for the units, four for the count and nine for
    // each mark: 11 + 27 = 38.
    EXPECT_EQ(archive.Length(), 2u + 1 + 4 + 4 + 3 * 9);
    // Schema 0x0100 is stored low byte first. The length is passed explicitly because a leading
    // zero would end a C string at once.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(archive.Buffer()), 2), QByteArray("\x00\x01", 2));
    archive.Seek(0, 0);
    CCutMarks read;
    // A mark already in the target shows that reading replaces the list and does not append to it.
    read.marks.push_back({9, false, false});
    ReadArchiveCutMarks(archive, read);
    EXPECT_TRUE(read == written);
    EXPECT_EQ(read.changed, 0);
    CCutMarks other = written;
    // Only one flag of one mark differs, and the comparison is tried from both sides.
    other.marks[1].second = false;
    EXPECT_FALSE(other == written);
    EXPECT_FALSE(written == other);
}

TEST(CutMarks, RecordRefusals)
{
    {
        SCOPED_TRACE("schema 0x0200");
        ArchiveMemory archive(64);
        // Nothing follows the two schema bytes, so BadSchema instead of EndOfFile shows the schema
        // is judged before any field is read.
        archive.WriteSchema(0x0200);
        archive.Seek(0, 0);
        CCutMarks marks;
        EXPECT_THROW(ReadArchiveCutMarks(archive, marks), Archive::BadSchema);
    }
    {
        SCOPED_TRACE("a count beyond the bytes left");
        ArchiveMemory archive(64);
        archive.WriteSchema(0x0100);
        const BYTE direction = 1;
        archive.Write(&direction, 1);
        // About two thousand million marks of nine bytes are announced and none follow. The
        // expected error is the end of the data, not a failed attempt to make room for them.
        const std::int32_t units = 3, count = 0x7FFFFFF0;
        archive.Write(&units, 4);
        archive.Write(&count, 4);
        archive.Seek(0, 0);
        CCutMarks marks;
        EXPECT_THROW(ReadArchiveCutMarks(archive, marks), Archive::EndOfFile);
    }
}

TEST(CutMarks, DefaultsFollowTheUnitsOption)
{
    SetMetricUnitsQuery([] { return true; });
    CCutMarks metric;
    EXPECT_EQ(metric.units, 4);
    // The query is shared by the whole process, so it is put back here; without one the units come
    // out as 3 instead of 4.
    SetMetricUnitsQuery(nullptr);
    metric.marks.push_back({1, true, false});
    metric.direction = false;
    metric.changed = 1;
    metric.Reset();
    EXPECT_EQ(metric.units, 3);
    EXPECT_TRUE(metric.direction);
    EXPECT_TRUE(metric.IsEmpty());
    // Reset restores units, direction and marks but leaves the changed byte to its caller.
    EXPECT_EQ(metric.changed, 1);
}

// The "@CutMarks" stream of a design storage: written over from its start, a missing one read as
// the defaults, a null storage refused with the writer's throw site.
TEST(CutMarks, TheDesignStreamIsWrittenFromItsStartAndAMissingOneGivesTheDefaults)
{
    const QString path = testenv::NewFolder(QStringLiteral("cutmarks")) + QStringLiteral("/design.cfb");
    ComPtr<IStorage> root;
    ASSERT_EQ(StgCreateDocfile(path, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, root.ReleaseAndGetAddressOf()), S_OK);
    // Starts from values unlike the defaults, so a read that did nothing would show.
    CCutMarks missing = Marks(false, 5, {{1, true, false}});
    ReadDesignCutMarks(root.Get(), missing);
    EXPECT_TRUE(missing.direction);
    EXPECT_TRUE(missing.IsEmpty());

    CCutMarks unchanged = Marks(true, 3, {{1, true, false}});
    WriteDesignCutMarks(root.Get(), unchanged, false, false);
    ComPtr<IStream> none;
    EXPECT_EQ(root->OpenStream(QStringLiteral("@CutMarks"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, none.ReleaseAndGetAddressOf()),
              STG_E_FILENOTFOUND) << "unchanged marks are not written";

    CCutMarks three = Marks(true, 4, {{2, true, false}, {5, false, true}, {9, true, false}});
    three.changed = 1;
    // Both flags are false, so the changed byte alone causes this write, and a successful write
    // clears it.
    WriteDesignCutMarks(root.Get(), three, false, false);
    EXPECT_EQ(three.changed, 0);
    CCutMarks one = Marks(false, 3, {{1.5, false, false}});
    // These marks are unchanged and the third argument forces the write. Their record takes 11 + 9
    // = 20 bytes and covers just the front of the 38 already there.
    WriteDesignCutMarks(root.Get(), one, true, false);
    ComPtr<IStream> stream;
    ASSERT_EQ(root->OpenStream(QStringLiteral("@CutMarks"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf()), S_OK);
    STATSTG stat{};
    ASSERT_EQ(stream->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 11u + 3 * 9) << "the longer record's last bytes stay";
    // The stream was opened for exclusive use and has to be let go before the reader opens it
    // again.
    stream = nullptr;
    CCutMarks read;
    ReadDesignCutMarks(root.Get(), read);
    // The stored count is 1, so the reader stops after 20 bytes and the 18 left from the longer
    // record do no harm.
    EXPECT_TRUE(read == one);

    try {
        WriteDesignCutMarks(nullptr, one, true, false);
        ADD_FAILURE() << "a null storage is refused";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_POINTER);
        EXPECT_TRUE(QString::fromLocal8Bit(e.what()).endsWith(QStringLiteral("designcutmarks(49)"))) << e.what();
    }
}

} // namespace
