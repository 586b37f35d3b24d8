// Masks list record, masks settings, and the mask image cache's keys, levels and eviction.
#include "model/masks.h"

#include "core/archivememory.h"
#include "core/myexception.h"
#include "tests/model/recordbytes.h"
#include "tests/model/thrownfrom.h"
#include "tests/zorimage/bitmaptestutil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace recordbytes;
using ::testing::HasSubstr;

namespace {
// Masks as the back ends cache them: 8-bit engine bitmaps.
ComPtr<zorImage::IBitmap4> MaskBitmap(int width, int height)
{
    // Checks here are EXPECT, so a failed create or fill marks the test failed but still hands the
    // bitmap back.
    ComPtr<zorImage::IBitmap4> mask = zitest::NewBitmap();
    EXPECT_EQ(mask->Create(width, height, 8, 0), S_OK);
    EXPECT_EQ(mask->Fill(RGB(255, 255, 255)), S_OK);
    return mask;
}

// Release returns the count left after it, so taking a reference and dropping it again gives the
// count as it stood before the call: an object with one holder goes to 2 and answers 1.
ULONG RefsMasks(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// Shared between the test and the cache's clock function, so a step of now made by the test is
// what the cache reads next.
struct FakeClockMasks {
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
    // The list's schema and count come first, then the key, then the value with a schema of its
    // own.
    EXPECT_EQ(Bytes(out), W(0x0100) + D(1) + ID("m") + W(0x0100) + S("OVAL") + S("") + D(0) + D(0));
    Reader in(Bytes(out));
    CMasks back;
    ReadArchiveMasks(in.ar, back);
    EXPECT_TRUE(back.IsDirty());
    EXPECT_EQ(back.Lookup(CObjectID("m")).first, "OVAL");
    ExpectThrownFrom([&] { back.Remove(CObjectID("x")); }, E_INVALIDARG, "masks");
    // A try block rather than EXPECT_THROW, because the message is checked too; FAIL ends the test
    // if nothing is thrown.
    Reader newer(W(0x0200) + D(0));
    try {
        ReadArchiveMasks(newer.ar, back);
        FAIL();
    } catch (const Archive::BadSchema& e) {
        EXPECT_THAT(e.what(), HasSubstr("masks"));
    }
    // The entry read earlier is still there: a refused schema must leave the list as it was.
    EXPECT_EQ(back.GetCount(), 1);
}

TEST(MasksSettings, RoundTripThroughTheProfile)
{
    TheMasksSettings() = {"/srv/masks", true, false, "Mask Code"};
    SaveMasksSettings();
    // The settings are shared state. Without this reset a load that did nothing would pass.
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
    // The inner parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_TRUE((Key{"A", 5} < Key{"B", 0}));
    EXPECT_TRUE((Key{"A", 1} < Key{"A", 2}));
    EXPECT_FALSE((Key{"a", 0} < Key{"B", 0})) << "plain case-sensitive comparison";
}

TEST(MaskImageCache, LevelsAndLevelZeroOperations)
{
    ComPtr<zorImage::IBitmap4> image = MaskBitmap(30, 20);
    {
        CMaskImageCache cache;
        cache.Put("id", 1, image.Get());
        cache.Put("id", 2, image.Get());
        EXPECT_TRUE(cache.Contains("id", 2));
        EXPECT_FALSE(cache.Contains("id", 3));
        // ContainsId and RemoveId concern level 0 alone: levels 1 and 2 do not make the id
        // present, and level 1 outlives the removal.
        EXPECT_FALSE(cache.ContainsId("id"));
        cache.RemoveId("id");
        EXPECT_TRUE(cache.Contains("id", 1));
        // Get hands its caller a reference to release, so Attach takes it over without adding
        // another.
        auto got = ComPtr<IUnknown>::Attach(cache.Get("id", 1));
        ASSERT_TRUE(got);
        EXPECT_EQ(got.As<zorImage::IBitmap>().Get(), static_cast<zorImage::IBitmap*>(image.Get()));
        EXPECT_EQ(cache.Get("id", 7), nullptr);
        // Dropped before counting, or the count below would be 4.
        got = nullptr;
        EXPECT_EQ(RefsMasks(image.Get()), 3u) << "ours and one per entry";
        cache.Put("other", 0, image.Get());
        cache.RemoveAll();
        EXPECT_EQ(RefsMasks(image.Get()), 1u) << "every entry released its reference";
        cache.Put("id", 0, image.Get());
        EXPECT_TRUE(cache.ContainsId("id"));
    }
    EXPECT_EQ(RefsMasks(image.Get()), 1u) << "the destructor releases what is left";
}

TEST(MaskImageCache, EvictsTheOldestAndReleasesIt)
{
    auto clock = std::make_shared<FakeClockMasks>();
    std::vector<ComPtr<zorImage::IBitmap4>> masks;
    for (int i = 0; i < 18; ++i)
        masks.push_back(MaskBitmap(4 + 8 * (18 - i), 4 + 5 * (18 - i)));
    // Room for 16 entries, with ages taken from the fake clock instead of real time.
    CMaskImageCache cache(16, [clock] { return clock->now; });
    for (int i = 0; i < 16; ++i) {
        // A tick before each put gives each entry its own age: "0" is put at 2, "1" at 3, "15" at
        // 17.
        ++clock->now;
        cache.Put(QString::number(i), 0, masks[i].Get());
    }
    ++clock->now;
    // Finding "0" renews its age to 18, which leaves "1" the oldest. The temporary ComPtr releases
    // the returned reference at once, so the counts below see the cache's alone.
    ComPtr<IUnknown>::Attach(cache.Get("0", 0));
    ++clock->now;
    cache.Put("new", 0, masks[16].Get());
    EXPECT_EQ(cache.GetCount(), 16u);
    EXPECT_EQ(RefsMasks(masks[0].Get()), 2u) << "found a moment ago, so kept although put first";
    EXPECT_EQ(RefsMasks(masks[1].Get()), 1u) << "the oldest unused entry went, and its image with it";
    EXPECT_TRUE(cache.ContainsId("0"));
    EXPECT_FALSE(cache.ContainsId("1"));
    // Replacing an entry's image releases the old one and holds the new one.
    cache.Put("2", 0, masks[17].Get());
    EXPECT_EQ(RefsMasks(masks[2].Get()), 1u);
    EXPECT_EQ(RefsMasks(masks[17].Get()), 2u);
    EXPECT_EQ(cache.GetCount(), 16u);
}
