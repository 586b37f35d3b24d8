// A composite version's settings: defaults, equality and the record.
#include "model/compositesettings.h"

#include "core/archive.h"
#include "core/archivememory.h"

#include "tests/support/testbytes.h"

#include <gtest/gtest.h>

namespace {

using testbytes::Bytes;
using testbytes::Contents;

const QByteArray kNoneKeyCompositesettings = Bytes({0x00, 0x01, 0, 0, 0, 0});
// The sort keys of a fresh record: by name first, nothing after.
const QByteArray kDefaultKeys = Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 0, 0, 0, 0}) + Bytes({0x00, 0x01, 1, 0, 0, 0, 0, 1}) +
                                kNoneKeyCompositesettings + kNoneKeyCompositesettings + kNoneKeyCompositesettings;

TEST(CompositeSettings, AFreshRecordSortsByNameAndKeepsUnpicturedSubjects)
{
    // The two records are built apart, so their equality also requires that each compared member
    // gets an initial value; one left unset would hold whatever was in memory.
    const CCompositeSettings a, b;
    EXPECT_EQ(a.keys[0].type, CObjectsSort::Subject);
    EXPECT_EQ(a.UnmatchedWhat, 1);
    EXPECT_FALSE(a.UnmatchedGetCopy);
    EXPECT_EQ(a, b);
    CCompositeSettings c;
    c.UnmatchedGetCopy = true;
    EXPECT_NE(a, c);
    // The flag goes back to its default first, so the next inequality can come only from the third
    // key. It shows that equality looks past the leading sort key.
    c.UnmatchedGetCopy = false;
    c.keys[2].type = CObjectsSort::Folder;
    EXPECT_NE(a, c);
}

TEST(CompositeSettings, TheRecordOfADefaultAndItsRoundTrip)
{
    CCompositeSettings settings;
    ArchiveMemory out(4000);
    WriteArchiveCompositeSettings(out, settings);
    // After the keys come UnmatchedWhat as four bytes, low byte first (1, 0, 0, 0), and
    // UnmatchedGetCopy as one byte (0).
    EXPECT_EQ(Contents(out).toHex(), (Bytes({0x00, 0x01}) + kDefaultKeys + Bytes({1, 0, 0, 0, 0})).toHex());

    // Count and flag both move off their defaults of 1 and false, so a reader that skipped either
    // would leave back unequal.
    settings.UnmatchedWhat = 0;
    settings.UnmatchedGetCopy = true;
    settings.keys[1].type = CObjectsSort::Folder;
    settings.keys[1].field = QStringLiteral("Grade");
    ArchiveMemory again(4000);
    WriteArchiveCompositeSettings(again, settings);
    again.Seek(0, 0);
    CCompositeSettings back;
    ReadArchiveCompositeSettings(again, back);
    EXPECT_EQ(back, settings);
}

TEST(CompositeSettings, OnlyTheSchemaMajorCountsAndShortRecordsFail)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        int outcome; // 0 read, 1 bad schema, 2 end of file
    };
    // The first version byte is the minor and the second the major: 05 01 is read like 00 01,
    // while 00 02 is refused. The last two records stop inside the count and just before the flag.
    const Case cases[] = {
        {"minor 5", Bytes({0x05, 0x01}) + kDefaultKeys + Bytes({0, 0, 0, 0, 1}), 0},
        {"major 2", Bytes({0x00, 0x02}) + kDefaultKeys + Bytes({0, 0, 0, 0, 1}), 1},
        {"short count", Bytes({0x00, 0x01}) + kDefaultKeys + Bytes({0, 0, 0}), 2},
        {"no copy byte", Bytes({0x00, 0x01}) + kDefaultKeys + Bytes({0, 0, 0, 0}), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The archive takes a writable pointer and the case is const, hence a copy, which has to
        // outlive the archive built on it.
        QByteArray bytes = c.bytes;
        ArchiveMemory in(bytes.data(), std::uint32_t(bytes.size()));
        CCompositeSettings settings;
        switch (c.outcome) {
        case 0:
            ReadArchiveCompositeSettings(in, settings);
            EXPECT_EQ(settings.UnmatchedWhat, 0);
            EXPECT_TRUE(settings.UnmatchedGetCopy);
            break;
        case 1:
            EXPECT_THROW(ReadArchiveCompositeSettings(in, settings), Archive::BadSchema);
            break;
        default:
            EXPECT_THROW(ReadArchiveCompositeSettings(in, settings), Archive::EndOfFile);
        }
    }
}

} // namespace
