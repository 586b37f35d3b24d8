// Graphics list record and positions, graphics settings, and the graphics cache's eviction.
#include "model/graphics.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::HasSubstr;

TEST(GraphicsList, RecordPositionsAndFailures)
{
    CGraphics list;
    EXPECT_FALSE(list.GetStartPosition().IsValid());
    list.SetAt(CObjectID("10"), {"Logo", "", 0});
    list.SetAt(CObjectID("9"), {"Crest", "x", 7});
    EXPECT_TRUE(list.IsDirty());
    ArchiveMemory out(4000);
    WriteArchiveGraphics(out, list);
    const QByteArray nine = ID("9") + W(0x0100) + S("Crest") + S("x") + D(7) + D(0);
    const QByteArray ten = ID("10") + W(0x0100) + S("Logo") + S("") + D(0) + D(0);
    EXPECT_EQ(Bytes(out), W(0x0100) + D(2) + nine + ten) << "numbers in key order";

    // A repeated id keeps the later value.
    Reader in(W(0x0100) + D(3) + nine + ten + ID("9") + W(0x0100) + S("Again") + S("") + D(1) + D(0));
    CGraphics back;
    ReadArchiveGraphics(in.ar, back);
    EXPECT_EQ(back.GetCount(), 2);
    EXPECT_EQ(back.Lookup(CObjectID("9")).first, "Again");
    QStringList walked;
    for (auto pos = back.GetStartPosition(); pos != back.GetEndPosition(); back.GetNextPosition(pos)) {
        CObjectID id;
        KeyedListValue value;
        back.GetAt(pos, id, value);
        walked << id.Text() + "=" + value.first;
    }
    EXPECT_EQ(walked, QStringList({"9=Again", "10=Logo"}));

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
        try {
            c.call();
            FAIL();
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), c.hr);
            EXPECT_THAT(e.what(), HasSubstr("graphics"));
        }
    }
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
    LoadGraphicsSettings();
    EXPECT_TRUE(TheGraphicsSettings().path.isEmpty());
    EXPECT_TRUE(TheGraphicsSettings().reference);
    EXPECT_TRUE(TheGraphicsSettings().keepPath);
    TheGraphicsSettings() = {"/srv/graphics", false, true};
    SaveGraphicsSettings();
    TheGraphicsSettings() = GraphicsSettings();
    LoadGraphicsSettings();
    EXPECT_EQ(TheGraphicsSettings().path, "/srv/graphics");
    EXPECT_FALSE(TheGraphicsSettings().reference);
    EXPECT_TRUE(TheGraphicsSettings().keepPath);
}

namespace {
struct FakeClock {
    DWORD now = 1000;
    DWORD operator()() const { return now; }
};

GraphicsCache::ENTRY Named(const char* text)
{
    return GraphicsCache::ENTRY(Graphic(), QString::fromLatin1(text), QString());
}
} // namespace

TEST(GraphicsCache, EvictsTheLeastRecentlyUsed)
{
    auto clock = std::make_shared<FakeClock>();
    GraphicsCache cache(16, [clock] { return clock->now; });
    for (int i = 0; i < 16; ++i) {
        ++clock->now;
        cache.Put(QString("k%1").arg(i, 2, 10, QChar('0')), Named("v"), ULONGLONG(i) << 32);
    }
    EXPECT_EQ(cache.GetStamp("k03"), 3ull << 32);
    // Putting an existing key never evicts.
    ++clock->now;
    cache.Put("k05", Named("again"), 1);
    EXPECT_EQ(cache.GetCount(), 16u);
    // k00 was put first but found a moment ago: k01 goes instead.
    ++clock->now;
    EXPECT_EQ(cache.Find("k00").firstText, "v");
    ++clock->now;
    cache.Put("new", Named("n"));
    EXPECT_EQ(cache.GetCount(), 16u);
    EXPECT_TRUE(cache.Contains("k00"));
    EXPECT_FALSE(cache.Contains("k01"));
    EXPECT_EQ(cache.Find("k05").firstText, "again");

    // A missing key: the empty entry, nothing added.
    const GraphicsCache::ENTRY& missing = cache.Find("none");
    EXPECT_EQ(missing.graphic.GetKind(), Graphic::None);
    EXPECT_TRUE(missing.firstText.isEmpty());
    EXPECT_EQ(cache.GetStamp("none"), 0u);
    EXPECT_FALSE(cache.Contains("none"));
}

TEST(GraphicsCache, EntriesUsedInTheCurrentTickSurviveThenTheCacheShrinksBack)
{
    auto clock = std::make_shared<FakeClock>();
    GraphicsCache cache(2, [clock] { return clock->now; });
    cache.Put("a", Named("a"));
    cache.Put("b", Named("b"));
    cache.Put("c", Named("c"));
    EXPECT_EQ(cache.GetCount(), 3u) << "nothing older than now may go";
    ++clock->now;
    cache.Put("d", Named("d"));
    EXPECT_EQ(cache.GetCount(), 2u);
    EXPECT_TRUE(cache.Contains("d"));
    // The tick count wraps: an entry from before the wrap is the oldest.
    clock->now = 0xFFFFFFF0u;
    cache.Find("d");
    clock->now = 5;
    cache.Find("c");
    cache.Put("e", Named("e"));
    EXPECT_FALSE(cache.Contains("d"));
    EXPECT_TRUE(cache.Contains("c"));
    cache.Remove("c");
    cache.Remove("missing");
    EXPECT_EQ(cache.GetCount(), 1u);
    cache.RemoveAll();
    EXPECT_EQ(cache.GetCount(), 0u);
}
