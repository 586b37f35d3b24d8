// Page digests: what shows in the requested area counts, nothing outside it.
#include "output/pages/compositiondigest.h"

#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"

#include "core/md5.h"

#include <cstring>
#include <new>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

class CompositionPage final : public CPage {
public:
    CompositionPage()
    {
        composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
        const TZorFrameSize size{Inches, 2.0, 1.0, 0.0};
        engine::Query<IImage>(composite)->put_Frame(&size);
    }
    ComPtr<IImage> GetImage(int) override { return withImage ? engine::Query<IImage>(composite) : nullptr; }
    void Add(double cx, unsigned char id)
    {
        ComPtr<IImage> child = CreateBitmapImageElement(nullptr, nullptr, nullptr, BitmapPlacement());
        GUID guid{};
        guid.Data1 = id;
        engine::PutId(child.Get(), guid);
        const TZorFrame frame{Inches, cx, 0.5, 0.8, 0.8, 0};
        const TZorPlacement placement;
        ASSERT_EQ(composite->Add(Variant(), 0, &frame, &placement, child.Get()), S_OK);
    }
    ComPtr<IHolderImage> AddHolder(double cx)
    {
        ComPtr<IImage> holder = engine::Create<IImage>(CLSID_HolderImage);
        const TZorFrame frame{Inches, cx, 0.5, 0.8, 0.8, 0};
        const TZorPlacement placement;
        EXPECT_EQ(composite->Add(Variant(), 0, &frame, &placement, holder.Get()), S_OK);
        return engine::Query<IHolderImage>(holder);
    }
    ComPtr<ICompositeImage> composite;
    bool withImage = true;
};

TEST(CompositionDigest, ItemsOutsideTheAreaDoNotCount)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    const TZorFrame leftHalf{Inches, 0.5, 0.5, 1.0, 1.0, 0};
    CompositionPage page;
    page.Add(0.5, 1);
    const auto left = GetPageDigest(page, leftHalf);
    EXPECT_NE(left, (std::array<BYTE, 16>{}));
    page.Add(1.5, 2); // wholly in the right half
    EXPECT_EQ(GetPageDigest(page, leftHalf), left);
    const TZorFrame whole{Inches, 1.0, 0.5, 2.0, 1.0, 0};
    EXPECT_NE(GetPageDigest(page, whole), left) << "the whole page sees it";
    page.Add(0.4, 3);
    EXPECT_NE(GetPageDigest(page, leftHalf), left) << "a new item inside the area";
}

TEST(CompositionDigest, APageWithoutImageHasTheZeroDigest)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    CompositionPage page;
    page.withImage = false;
    EXPECT_EQ(GetPageDigest(page, TZorFrame{Inches, 1, 0.5, 2, 1, 0}), (std::array<BYTE, 16>{}));
}

TEST(CompositionDigest, AnEmptyHolderAddsNothingAndAHeldImageCounts)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    const TZorFrame whole{Inches, 1.0, 0.5, 2.0, 1.0, 0};
    CompositionPage page;
    page.Add(0.5, 1);
    const auto alone = GetPageDigest(page, whole);
    ComPtr<IHolderImage> holder = page.AddHolder(1.5);
    ASSERT_TRUE(holder);
    EXPECT_EQ(GetPageDigest(page, whole), alone) << "an empty holder";
    ComPtr<IImage> held = CreateBitmapImageElement(nullptr, nullptr, nullptr, BitmapPlacement());
    GUID id{};
    id.Data1 = 7;
    engine::PutId(held.Get(), id);
    ASSERT_EQ(holder->put_Image(held.Get()), S_OK);
    const auto withSeven = GetPageDigest(page, whole);
    EXPECT_NE(withSeven, alone);
    id.Data1 = 8;
    engine::PutId(held.Get(), id);
    EXPECT_NE(GetPageDigest(page, whole), withSeven) << "the held image counts by its id";
}

// A frame whose padding holds the fill byte.
struct FilledFrame {
    explicit FilledFrame(unsigned char fill, const TZorFrame& f)
    {
        std::memset(raw, fill, sizeof raw);
        frame = new (raw) TZorFrame;
        frame->units = f.units;
        frame->cx = f.cx;
        frame->cy = f.cy;
        frame->width = f.width;
        frame->height = f.height;
        frame->rotation = f.rotation;
    }
    alignas(TZorFrame) unsigned char raw[sizeof(TZorFrame)];
    TZorFrame* frame;
};

TEST(CompositionDigest, EqualPagesGiveEqualDigestsWhateverTheirRecordsPadding)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    CompositionPage page;
    page.Add(0.5, 1);
    page.Add(1.5, 2);
    const TZorFrame whole{Inches, 1.0, 0.5, 2.0, 1.0, 0};
    std::array<BYTE, 16> digests[2];
    const unsigned char fills[2] = {0x00, 0xA5};
    for (int i = 0; i < 2; ++i) {
        FilledFrame frame(fills[i], whole);
        CMD5 md5;
        DigestComposition(page.GetImage(0).Get(), *frame.frame, *frame.frame, md5);
        md5.Final(digests[i].data());
    }
    EXPECT_EQ(digests[0], digests[1]);
}

} // namespace
