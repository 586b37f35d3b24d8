// The pack pages of a class group: its picture on its layout, the page its entries share and the
// group in a subject's page area.
#include "tests/output/packs/packpagejob.h"

namespace {

TEST_F(PackGroupJob, AGroupEntryShowsTheGroupPictureOnItsLayout)
{
    CPackPage wrapper(m_ptr, Queue(GroupRecord()), 0);
    auto* group = dynamic_cast<CGroupPage*>(wrapper.GetPage().get());
    ASSERT_TRUE(group);
    EXPECT_EQ(wrapper.GetContentKinds(), (std::set<int>{3}));
    EXPECT_EQ(wrapper.GetOwner(), CTypedObjectID());
    const DesignSize size = wrapper.GetPageSize();
    EXPECT_DOUBLE_EQ(size.width, 4);
    EXPECT_DOUBLE_EQ(size.height, 6);
    ComPtr<IImage> image = wrapper.GetImage(0);
    ASSERT_TRUE(image);
    const QImage pixels = BitmapToQImage(RenderImageToBitmap(m_ptr, image.Get(), 400, 600).Get());
    ASSERT_EQ(pixels.width(), 400);
    const QColor shown = pixels.pixelColor(200, 300);
    EXPECT_GT(shown.red(), 190) << shown.name().toStdString();
    EXPECT_LT(shown.green(), 70) << shown.name().toStdString();
    EXPECT_GT(shown.blue(), 190) << shown.name().toStdString();
    // A size asks for digital output: the group page goes into a download page.
    CPackPageRecord digital = GroupRecord();
    digital.Size1 = 4;
    digital.Size2 = 6;
    CPackPage download(m_ptr, Queue(digital), 0);
    EXPECT_TRUE(dynamic_cast<CDownloadPage*>(download.GetPage().get()));
}

TEST_F(PackGroupJob, GroupEntriesOfOneRunShareTheirPageByGroupVersionAndSpecializeText)
{
    CPackPage::PageCache cache(10);
    CPackPage first(m_ptr, &cache, Queue(GroupRecord()), 0);
    CPackPage second(m_ptr, &cache, Queue(GroupRecord()), 0);
    CPackPage specialized(m_ptr, &cache, Queue(GroupRecord(QString(), QStringLiteral("large"))), 0);
    CPackPage versioned(m_ptr, &cache, Queue(GroupRecord(QStringLiteral("large"))), 0);
    EXPECT_EQ(first.GetPage(), second.GetPage());
    EXPECT_NE(first.GetPage(), specialized.GetPage());
    EXPECT_NE(first.GetPage(), versioned.GetPage());
    EXPECT_EQ(cache.count(), 3);
    EXPECT_TRUE(cache.contains(GroupPageCacheKey(m_group.Text(), 0, QString())));
    // The version text is the version's code, ignoring case.
    ASSERT_NE(m_large, 0);
    EXPECT_TRUE(cache.contains(GroupPageCacheKey(m_group.Text(), m_large, QString())));
    EXPECT_NE(first.GetCacheKey(), versioned.GetCacheKey());
    EXPECT_NE(CPackPage(m_ptr, Queue(GroupRecord()), 0).GetPage(), first.GetPage());
    // The key: MD5 of "group/" and NUL, the key, the version number and the specialize text.
    CMD5 md5;
    md5.Update("group/", 7);
    FeedKeyText(md5, m_group.Text());
    FeedKeyNumber(md5, m_large);
    FeedKeyText(md5, QStringLiteral("large"));
    const CPage::CacheKey digest = FinishCacheKey(md5);
    EXPECT_EQ(GroupPageCacheKey(m_group.Text(), m_large, QStringLiteral("large")),
              QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex()));
}

TEST_F(PackGroupJob, ASubjectPageHoldsTheGroupOfItsPageArea)
{
    AddAreaLayout(QStringLiteral("GroupArea"), 2, QStringLiteral("Class"));
    // A second group of the sub-type that names the pupil in its rows comes first.
    CGroupRecord versions;
    versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
    CGroupHeader header;
    header.SubType = QStringLiteral("Class");
    const CObjectID other = m_doc.CreateFolder(CObjectID(), QStringLiteral("Choir"), CDetailsValues(), QStringLiteral("CH"));
    const CObjectID choir = m_doc.AddGroup(other, header, versions, CGroupCopies(), {});
    CPackPage wrapper(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("GroupArea"))), 0);
    auto* page = dynamic_cast<CPackPageItem*>(wrapper.GetPage().get());
    ASSERT_TRUE(page);
    // Through the class folder only.
    EXPECT_EQ(page->GetContentKinds(), (std::set<int>{1, 3}));
    ASSERT_EQ(page->GetSubPages().size(), 1u);
    const std::shared_ptr<CPage> ofClass = page->GetSubPages().front();
    ASSERT_TRUE(dynamic_cast<CGroupPage*>(ofClass.get()));
    EXPECT_EQ(ofClass->GetCacheKey(), CGroupPage(m_ptr, CTypedObjectID(), m_group, 0, QString()).GetCacheKey());
    // A version tag takes the version of that code.
    const std::shared_ptr<CPage> large = page->GetEmbeddedPage(2, QStringLiteral("Class"), Options({{"version", "LARGE"}}));
    ASSERT_TRUE(large);
    EXPECT_EQ(large->GetCacheKey(), CGroupPage(m_ptr, CTypedObjectID(), m_group, m_large, QString()).GetCacheKey());
    EXPECT_FALSE(page->GetEmbeddedPage(2, QStringLiteral("Team"), InfoSourceParameters()));

    // Once the choir's rows name the pupil, a new page finds the choir first.
    CGroupNames names;
    CGroupName pupil;
    pupil.Type = CGroupName::TypeSubject;
    pupil.SubjectID = m_pupil;
    names.AddName(names.AddList(QStringLiteral("Front row"), 0), pupil);
    m_doc.SetGroupRows(choir, names);
    CPackPage again(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("GroupArea"))), 0);
    const std::shared_ptr<CPage> first = again.GetPageForArea(2, QStringLiteral("Class"), InfoSourceParameters());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetCacheKey(), CGroupPage(m_ptr, CTypedObjectID(), choir, 0, QString()).GetCacheKey());
}

} // namespace
