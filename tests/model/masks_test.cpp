// Masks list record, masks settings, and the mask image cache's keys, levels and eviction.
#include "model/masks.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::HasSubstr;

namespace {
// A counted object that reports when its last reference goes.
struct Counted : ComObject<IUnknown> {
    explicit Counted(int* released) : m_released(released) {}
    ~Counted() override { ++*m_released; }
    int* m_released;
};

struct FakeClock {
    DWORD now = 1;
};
} // namespace

TEST(MasksList, RecordAndFailures)
{
    CMasks masks;
    Reader empty(W(0x0100) + D(0));
    ReadArchiveMasks(empty.ar, masks);
    EXPECT_EQ(masks.GetCount(), 0);
    EXPECT_FALSE(masks.IsDirty()) << "a count of 0 stores nothing";
    masks.SetAt(CObjectID("m"), {"OVAL", "", 0});
    ArchiveMemory out(4000);
    WriteArchiveMasks(out, masks);
    EXPECT_EQ(Bytes(out), W(0x0100) + D(1) + ID("m") + W(0x0100) + S("OVAL") + S("") + D(0) + D(0));
    Reader in(Bytes(out));
    CMasks back;
    ReadArchiveMasks(in.ar, back);
    EXPECT_TRUE(back.IsDirty());
    EXPECT_EQ(back.Lookup(CObjectID("m")).first, "OVAL");
    try {
        back.Remove(CObjectID("x"));
        FAIL();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
        EXPECT_THAT(e.what(), HasSubstr("masks"));
    }
    Reader newer(W(0x0200) + D(0));
    try {
        ReadArchiveMasks(newer.ar, back);
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("masks"));
    }
    EXPECT_EQ(back.GetCount(), 1);
}

TEST(MasksSettings, RoundTripThroughTheProfile)
{
    TheMasksSettings() = {"/srv/masks", true, false, "Mask Code"};
    SaveMasksSettings();
    TheMasksSettings() = MasksSettings();
    LoadMasksSettings();
    EXPECT_EQ(TheMasksSettings().path, "/srv/masks");
    EXPECT_TRUE(TheMasksSettings().reference);
    EXPECT_FALSE(TheMasksSettings().keepPath);
    EXPECT_EQ(TheMasksSettings().fromField, "Mask Code");
}

TEST(MaskImageCache, KeysOrderByIdThenLevel)
{
    using Key = CMaskImageCache::Key;
    EXPECT_TRUE((Key{"A", 5} < Key{"B", 0}));
    EXPECT_TRUE((Key{"A", 1} < Key{"A", 2}));
    EXPECT_FALSE((Key{"a", 0} < Key{"B", 0})) << "plain case-sensitive comparison";
}

TEST(MaskImageCache, LevelsAndLevelZeroOperations)
{
    int released = 0;
    CMaskImageCache cache;
    auto* image = new Counted(&released);
    cache.Put("id", 1, image);
    cache.Put("id", 2, image);
    image->Release();
    EXPECT_TRUE(cache.Contains("id", 2));
    EXPECT_FALSE(cache.Contains("id", 3));
    EXPECT_FALSE(cache.ContainsId("id"));
    cache.RemoveId("id");
    EXPECT_TRUE(cache.Contains("id", 1));
    IUnknown* got = cache.Get("id", 1);
    ASSERT_EQ(got, static_cast<IUnknown*>(image));
    got->Release();
    EXPECT_EQ(cache.Get("id", 7), nullptr);
    cache.RemoveAll();
    EXPECT_EQ(released, 1) << "released once the cache let go of both entries";
}

TEST(MaskImageCache, EvictsTheOldestAndReleasesIt)
{
    auto clock = std::make_shared<FakeClock>();
    int released[17] = {};
    CMaskImageCache cache(16, [clock] { return clock->now; });
    for (int i = 0; i < 16; ++i) {
        ++clock->now;
        auto* image = new Counted(&released[i]);
        cache.Put(QString::number(i), 0, image);
        image->Release();
    }
    ++clock->now;
    IUnknown* kept = cache.Get("0", 0);
    kept->Release();
    ++clock->now;
    auto* image = new Counted(&released[16]);
    cache.Put("new", 0, image);
    image->Release();
    EXPECT_EQ(cache.GetCount(), 16u);
    EXPECT_EQ(released[0], 0);
    EXPECT_EQ(released[1], 1) << "the oldest unused entry went, and its image with it";
    EXPECT_TRUE(cache.ContainsId("0"));
    EXPECT_FALSE(cache.ContainsId("1"));
    // Replacing an entry's image releases the old one.
    auto* other = new Counted(&released[16]);
    cache.Put("2", 0, other);
    other->Release();
    EXPECT_EQ(released[2], 1);
}
