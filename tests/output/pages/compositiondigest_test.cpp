// Page digests: what shows in the requested area counts, nothing outside it.
#include "output/pages/compositiondigest.h"

#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "platform/com/variant.h"
#include "zorimage/engine.h"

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
    CompositionPage page;
    page.withImage = false;
    EXPECT_EQ(GetPageDigest(page, TZorFrame{Inches, 1, 0.5, 2, 1, 0}), (std::array<BYTE, 16>{}));
}

} // namespace
