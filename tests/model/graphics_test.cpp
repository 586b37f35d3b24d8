// Graphics list record and positions, and the graphics settings.
#include "model/graphics.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"
#include "tests/model/thrownfrom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::HasSubstr;

// Follows one list through writing, reading, walking and its failures; the later checks use the
// list read back, not the one first filled.
TEST(GraphicsList, RecordPositionsAndFailures)
{
    CGraphics list;
    EXPECT_FALSE(list.GetStartPosition().IsValid());
    // Id 10 goes in before 9, and as text "10" also sorts before "9". Only ordering by number puts
    // 9 first in the bytes below.
    list.SetAt(CObjectID("10"), {"Logo", "", 0});
    list.SetAt(CObjectID("9"), {"Crest", "x", 7});
    EXPECT_TRUE(list.IsDirty());
    ArchiveMemory out(4000);
    WriteArchiveGraphics(out, list);
    // A record is the id, its own schema word, the two texts, the number and one more number that
    // is 0 here. The list puts its own schema word and the record count in front.
    const QByteArray nine = ID("9") + W(0x0100) + S("Crest") + S("x") + D(7) + D(0);
    const QByteArray ten = ID("10") + W(0x0100) + S("Logo") + S("") + D(0) + D(0);
    EXPECT_EQ(Bytes(out), W(0x0100) + D(2) + nine + ten) << "numbers in key order";

    // A repeated id keeps the later value.
    Reader in(W(0x0100) + D(3) + nine + ten + ID("9") + W(0x0100) + S("Again") + S("") + D(1) + D(0));
    CGraphics back;
    ReadArchiveGraphics(in.ar, back);
    // Three records are read but two are kept: the second one for id 9 replaces "Crest" with
    // "Again" and adds no entry.
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.Lookup(CObjectID("9")).first, "Again");
    QStringList walked;
    // GetNextPosition moves pos on itself, so the loop has no other step. The end position may be
    // compared with but not read: GetAt refuses it with E_HANDLE below.
    for (auto pos = back.GetStartPosition(); pos != back.GetEndPosition(); back.GetNextPosition(pos)) {
        CObjectID id;
        KeyedListValue value;
        back.GetAt(pos, id, value);
        walked << id.Text() + "=" + value.first;
    }
    EXPECT_EQ(walked, QStringList({"9=Again", "10=Logo"}));
    // Ids equal as numbers but spelled apart stay two records, as in every collection of the job.
    Reader twins(W(0x0100) + D(2) + ID("7") + W(0x0100) + S("Seven") + S("") + D(0) + D(0) + ID("007") + W(0x0100) +
                 S("Later") + S("") + D(0) + D(0));
    CGraphics numbered;
    ReadArchiveGraphics(twins.ar, numbered);
    // "7" and "007" are equal in number order, so an ordering by number alone would merge them and
    // lose "Seven".
    EXPECT_EQ(numbered.GetCount(), 2);
    EXPECT_EQ(numbered.Lookup(CObjectID("7")).first, "Seven");
    EXPECT_EQ(numbered.Lookup(CObjectID("007")).first, "Later");

    // The list holds only 9 and 10, so id 1 is missing for Lookup and Remove. A missing id is an
    // invalid argument, while a position with no entry is a bad handle.
    struct Case {
        const char* name;
        std::function<void()> call;
        HRESULT hr;
    } cases[] = {
        {"Lookup", [&] { back.Lookup(CObjectID("1")); }, E_INVALIDARG},
        {"Remove", [&] { back.Remove(CObjectID("1")); }, E_INVALIDARG},
        {"GetAt", [&] {
             CObjectID id;
             KeyedListValue v;
             back.GetAt(back.GetEndPosition(), id, v);
         }, E_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectThrownFrom(c.call, c.hr, "graphics");
    }
    // The first input has a newer schema word on the list itself; the second has a list that can
    // be read, with a newer word on the record inside. Both must be refused with an error that
    // names the graphics code.
    for (const QByteArray& bytes : {W(0x0200) + D(0), W(0x0100) + D(1) + ID("1") + W(0x0200)}) {
        Reader newer(bytes);
        try {
            ReadArchiveGraphics(newer.ar, back);
            FAIL();
        } catch (const Archive::BadSchema& e) {
            EXPECT_THAT(e.what(), HasSubstr("graphics"));
        }
    }
}

TEST(GraphicsSettings, RoundTripThroughTheProfile)
{
    // The checks after this load expect an empty path and both flags set, so other values left in
    // the profile by an earlier run or test would fail them.
    LoadGraphicsSettings();
    EXPECT_TRUE(TheGraphicsSettings().path.isEmpty());
    EXPECT_TRUE(TheGraphicsSettings().reference);
    EXPECT_TRUE(TheGraphicsSettings().keepPath);
    TheGraphicsSettings() = {"/srv/graphics", false, true};
    SaveGraphicsSettings();
    // The shared settings are reset after saving, so the values checked below have to come back
    // from the profile and not from the object that still held them.
    TheGraphicsSettings() = GraphicsSettings();
    LoadGraphicsSettings();
    EXPECT_EQ(TheGraphicsSettings().path, "/srv/graphics");
    EXPECT_FALSE(TheGraphicsSettings().reference);
    EXPECT_TRUE(TheGraphicsSettings().keepPath);
}
