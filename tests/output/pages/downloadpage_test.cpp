// The download page: the inner page's picture with the badge, its answers passed on.
#include "output/pages/downloadpage.h"

#include "output/pages/engineops.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

class InnerPage final : public CPage {
public:
    InnerPage() : CPage(DocumentPtr()) {}
    DesignSize GetPageSize() override { return DesignSize{Inches, 6.0, 4.0, 0.0}; }
    ComPtr<IImage> GetImage(int part) override
    {
        asked.push_back(part);
        return engine::Create<IImage>(CLSID_CompositeImage);
    }
    CacheKey GetCacheKey() override { return CacheKey{{1, 2, 3}}; }
    CCutMarks GetCutMarks() override
    {
        CCutMarks marks;
        marks.direction = false;
        return marks;
    }
    int GetDesignVersion() override { return version; }
    std::vector<int> asked;
    int version = 0;
};

class FieldSource final : public CInfoSource {
public:
    bool FindField(const QString*, const QString& name, int, VARIANT* value, int) override
    {
        if (name != QLatin1String("grade"))
            return false;
        SetVariantText(value, QStringLiteral("5"));
        return true;
    }
    std::int32_t Query(std::int32_t a, std::int32_t, std::int32_t) override { return a == 9 ? 42 : 0; }
};

LONG ChildCount(IImage* image)
{
    ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(image);
    LONG count = -1;
    EXPECT_EQ(composite->get_Count(&count), S_OK);
    return count;
}

TEST(DownloadPage, TheBadgeSitsInTheLowerRightCorner)
{
    const TZorFrame badge = CDownloadPage::BadgeFrame(DesignSize{Inches, 6.0, 4.0, 0.0});
    EXPECT_DOUBLE_EQ(badge.width, 1.2);
    EXPECT_DOUBLE_EQ(badge.height, 1.2);
    EXPECT_NEAR(6.0 - badge.cx, 0.72, 1e-12);
    EXPECT_NEAR(4.0 - badge.cy, 0.84, 1e-12);
    const QImage picture = QImage::fromData(DownloadBadgeResource(), "PNG");
    EXPECT_EQ(picture.size(), QSize(128, 128));
    EXPECT_TRUE(picture.hasAlphaChannel());
}

TEST(DownloadPage, PartsAskTheInnerPageForTheirLevelAndCarryTheBadge)
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    auto inner = std::make_shared<InnerPage>();
    CDownloadPage page(DocumentPtr(), inner);
    EXPECT_FALSE(page.GetImage(3)) << "no such part";
    EXPECT_TRUE(inner->asked.empty());
    ComPtr<IImage> final = page.GetImage(2);
    ASSERT_TRUE(final);
    EXPECT_EQ(ChildCount(final.Get()), 2) << "the picture and the badge";
    EXPECT_EQ(page.GetImage(2).Get(), final.Get()) << "kept";
    page.GetImage(0);
    page.GetImage(1);
    EXPECT_EQ(inner->asked, (std::vector<int>{2, 0, 1}));

    auto customer = std::make_shared<InnerPage>();
    customer->version = 2;
    CDownloadPage plain(DocumentPtr(), customer);
    EXPECT_EQ(ChildCount(plain.GetImage(0).Get()), 1) << "a customer's design has no badge";
}

TEST(DownloadPage, AnswersComeFromTheInnerPageButCutMarksStayDefault)
{
    auto inner = std::make_shared<InnerPage>();
    CDownloadPage page(DocumentPtr(), inner);
    EXPECT_EQ(page.GetCacheKey(), inner->GetCacheKey());
    EXPECT_EQ(page.GetPageSize(), inner->GetPageSize());
    EXPECT_EQ(page.GetCutMarks(), CCutMarks());
    EXPECT_NE(inner->GetCutMarks(), CCutMarks());

    page.AddInfoSource(std::make_shared<FieldSource>());
    Variant value;
    EXPECT_TRUE(inner->FindField(nullptr, QStringLiteral("grade"), 0, &value, IskText));
    Variant asked;
    EXPECT_TRUE(page.FindField(nullptr, QStringLiteral("grade"), 0, &asked, IskText));
    EXPECT_FALSE(page.FindField(nullptr, QStringLiteral("room"), 0, &asked, IskText));
    EXPECT_EQ(page.Query(9, 0, 0), 42) << "requests go to the inner page's sources";
    EXPECT_EQ(page.Query(1, 0, 0), 0);
}

} // namespace
