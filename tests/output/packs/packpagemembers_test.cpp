// The pack pages of families, folders and composites: their members' images and fields, the class
// composite of a subject's page area and the cut marks of embedded pages.
#include "tests/output/packs/packpagejob.h"

namespace {

// SortFamilyMembers orders a typed key list by the member numbers stored in the family. The
// numbers are entered as text but have to be compared as numbers, or "10" would come before "2".
TEST_F(PackPageJob, FamilyMembersSortByMemberNumber)
{
    const CObjectID second = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P2"));
    const CObjectID third = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P3"));
    // The numbers 10 and 2 tell the two orders apart: by value the third subject (2) precedes the
    // second (10), by text it would follow it.
    m_doc.AddFamilyMember(m_family, second, QStringLiteral("10"));
    m_doc.AddFamilyMember(m_family, third, QStringLiteral("2"));
    CTypedKeyList members;
    members.type = OT_SUBJECT;
    // The input order is second, pupil, third, while pupil, third, second is expected. A function
    // that returned the list untouched would fail at the first index.
    members.keys = {second, m_pupil, third};
    const CTypedKeyList sorted = SortFamilyMembers(m_doc, CTypedObjectID(OT_FAMILY, m_family), members);
    ASSERT_EQ(sorted.keys.size(), 3);
    EXPECT_EQ(sorted.keys[0].Text(), m_pupil.Text());
    EXPECT_EQ(sorted.keys[1].Text(), third.Text());
    EXPECT_EQ(sorted.keys[2].Text(), second.Text());
    // Without a family the order stays.
    EXPECT_EQ(SortFamilyMembers(m_doc, CTypedObjectID(OT_FOLDER, m_class), members).keys, members.keys);
    // A collage from a record with a member list takes the members in family order.
    CPackPageRecord record;
    // The record keeps the list as it was given, with the second subject in front. Finding the
    // pupil at index 0 therefore shows that the collage sorts the members itself while it is built
    // from the record.
    record.PackType = CPackPageRecord::Collage;
    record.PageObject = CTypedObjectID(OT_FAMILY, m_family);
    record.Members = members;
    CPacksPageCollage collage(m_ptr, Queue(record));
    ASSERT_EQ(collage.GetObjects().size(), 3);
    EXPECT_EQ(collage.GetObjects()[0].key.Text(), m_pupil.Text());
}

} // namespace

namespace {

// The creator tells two failures apart. A layout name that is no multi layout is a caller's
// mistake and throws, while a proper multi layout that picks nothing for the family gives an
// object whose IsValid is false.
TEST_F(PackPageJob, AFamilyPageNeedsAMultiLayout)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Plain"));
    // The exception is caught by hand because its text is compared too, which EXPECT_THROW cannot
    // do. ADD_FAILURE is reached only if the constructor returns.
    try {
        CFamilyPageCreator creator(m_ptr, m_family, CObjectID(), m_designs, layout.name, QString());
        ADD_FAILURE() << "a plain layout was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid family layout ID in CFamilyPageCreator()");
    }
    // A name that no layout has ends in the same exception type as the plain layout, so callers
    // have one error to handle.
    EXPECT_THROW(CFamilyPageCreator(m_ptr, m_family, CObjectID(), m_designs, QStringLiteral("Unknown"), QString()),
                 std::invalid_argument);
    // A multi layout that chooses nothing makes no page.
    ASSERT_NO_FATAL_FAILURE(FileEmptyMultiLayout(*m_designs, m_folder));
    // No exception is expected here. The caller has to ask IsValid, and the result stays in its
    // empty state: no layout name, owner type OT_NONE and no member keys.
    CFamilyPageCreator creator(m_ptr, m_family, CObjectID(), m_designs, QStringLiteral("Multi"), QString());
    EXPECT_FALSE(creator.IsValid());
    EXPECT_TRUE(creator.GetResult().layout.isEmpty());
    EXPECT_EQ(creator.GetResult().owner.type, OT_NONE);
    EXPECT_TRUE(creator.GetResult().members.keys.isEmpty());
}

} // namespace

namespace {

// Entries that show the same composite, version and specialize text should load it once. Each
// CPackPage works out a cache key from its record and takes the page filed under it, or makes and
// files one.
TEST_F(PackPageJob, CompositeEntriesOfOneRunShareTheirPage)
{
    CCompositeVersion large;
    large.Code = QStringLiteral("LARGE");
    const CCompositeVersions versions({{QStringLiteral("v1"), large}});
    const CObjectID composite = m_doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
    // The version was filed with the code LARGE and is looked up as "large", so codes are matched
    // without regard to case. The key found here is needed below to build the expected cache keys.
    const QString largeKey = m_doc.GetComposite(composite).FindKeyByCode(QStringLiteral("large"));
    ASSERT_FALSE(largeKey.isEmpty());
    CPackPageRecord record;
    record.PackType = CPackPageRecord::Composite;
    record.CompositePageID = composite;
    record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    // Each variant is a copy of the first record with a single field changed. A different page can
    // then come only from Specialize in one and only from Version in the other.
    CPackPageRecord other = record;
    other.Specialize = QStringLiteral("large");
    CPackPageRecord versioned = record;
    versioned.Version = QStringLiteral("LARGE");
    // The cache is declared before the pages that are given its address, so it is destroyed after
    // them.
    CPackPage::PageCache cache(10);
    CPackPage first(m_ptr, &cache, Queue(record), 0);
    CPackPage second(m_ptr, &cache, Queue(record), 0);
    CPackPage third(m_ptr, &cache, Queue(other), 0);
    CPackPage fourth(m_ptr, &cache, Queue(versioned), 0);
    CPackPage fifth(m_ptr, &cache, Queue(versioned), 0);
    // The two records are equal but queued separately, so this compares page pointers across two
    // queue entries: the second one must find what the first one filed.
    EXPECT_EQ(first.GetPage(), second.GetPage());
    EXPECT_NE(first.GetPage(), third.GetPage());
    // Another version of the composite is another page, shared by the entries of that version.
    EXPECT_NE(first.GetPage(), fourth.GetPage());
    EXPECT_EQ(fourth.GetPage(), fifth.GetPage());
    EXPECT_NE(first.GetCacheKey(), fourth.GetCacheKey());
    // Five entries leave three pages: the plain one used twice, the specialized one, and the
    // version used twice.
    EXPECT_EQ(cache.count(), 3);
    EXPECT_TRUE(cache.contains(CompositePageCacheKey(composite.Text(), QString(), QString())));
    // The record names the version by its code, but the cache key holds the version's key. The
    // code is resolved before the cache is asked, so two spellings of one code cannot lead to two
    // pages.
    EXPECT_TRUE(cache.contains(CompositePageCacheKey(composite.Text(), largeKey, QString())));
    // Without a cache every entry has its own page.
    EXPECT_NE(CPackPage(m_ptr, Queue(record), 0).GetPage(), first.GetPage());
    // The key: MD5 of "composite/" and NUL, the key, the version key between commas and the
    // specialize text, in lower-case hex.
    const auto hex = [](CMD5& md5) {
        // A finished digest has 16 bytes, which become 32 hex digits.
        const CPage::CacheKey digest = FinishCacheKey(md5);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex());
    };
    CMD5 plain;
    // "composite/" has 10 characters; the length 11 takes in the terminating NUL, which is part of
    // the hashed data.
    plain.Update("composite/", 11);
    FeedKeyText(plain, composite.Text());
    // Without a version key no commas are fed: the specialize text follows the composite's key
    // directly.
    FeedKeyText(plain, QStringLiteral("large"));
    EXPECT_EQ(CompositePageCacheKey(composite.Text(), QString(), QStringLiteral("large")), hex(plain));
    CMD5 keyed;
    keyed.Update("composite/", 11);
    FeedKeyText(keyed, composite.Text());
    // The commas are fed only along with a version key. Any change in this order or in the
    // separators changes every key, so pages filed under the former ones would no longer be found.
    FeedKeyByte(keyed, ',');
    FeedKeyText(keyed, largeKey);
    FeedKeyByte(keyed, ',');
    FeedKeyText(keyed, QStringLiteral("large"));
    EXPECT_EQ(CompositePageCacheKey(composite.Text(), largeKey, QStringLiteral("large")), hex(keyed));
}

} // namespace

namespace {

TEST_F(PackPageJob, EachObjectPageShowsItsOwnMembersImagesAndFields)
{
    // A second object of every kind, with pictures of other colours: a page that took the wrong
    // member would show the other's picture and answer the other's key.
    const CObjectID otherClass = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 2"), CDetailsValues(), QStringLiteral("C2"));
    const CObjectID otherPupil = m_doc.CreateSubject(otherClass, QString(), CDetailsValues(), QStringLiteral("P2"));
    const CObjectID otherFamily =
        m_doc.CreateFamily(CObjectID(), otherClass, QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("F2"));
    m_doc.AddFamilyMember(otherFamily, otherPupil, QStringLiteral("1"));
    // Images are matched by their place in the job, after the fixture's four.
    const CObjectID otherClassImage = Picture(5, Qt::darkBlue);
    m_doc.MatchImageToFolder(5, otherClass);
    const CObjectID otherPose2 = Picture(6, Qt::darkRed);
    m_doc.MatchImageToSubject(6, otherPupil);
    // The other pupil gets two pictures, number 6 with pose 2 and number 8 without a pose set
    // here. The page by pose must pick the dark red one and not just any picture of the subject.
    m_doc.SetImagePose(otherPose2, QStringLiteral("2"));
    const CObjectID otherFamilyImage = Picture(7, Qt::darkGreen);
    m_doc.MatchImageToFamily(7, otherFamily);
    const CObjectID otherImage = Picture(8, Qt::darkYellow);
    m_doc.MatchImageToSubject(8, otherPupil);
    // These checks confirm the matching in the job first, so that a wrong colour below points at
    // the page and not at the setup.
    ASSERT_EQ(m_doc.GetFolderPrimaryImage(otherClass).Text(), otherClassImage.Text());
    ASSERT_EQ(m_doc.GetSubjectImageByPose(otherPupil, QStringLiteral("2")).Text(), otherPose2.Text());
    ASSERT_EQ(m_doc.GetFamilyPrimaryImage(otherFamily).Text(), otherFamilyImage.Text());

    // One hole showing the page's image and a text field of its object.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Own"), {Hole{{{"fill", "1"}}}});
    const auto posed = [&](const CObjectID& subject) {
        CPackPageRecord record = ObjectRecord(OT_SUBJECT, subject, layout.name);
        // The subject has several pictures, so the record has to name the pose; the expected red
        // belongs to pose 2, while the same pupil's pose 5 is yellow.
        record.Pose = QStringLiteral("2");
        return record;
    };
    // The expected image number is read from the job at run time, so the table does not depend on
    // where the pictures stand in it.
    const auto number = [&](const CObjectID& image) { return QString::number(m_doc.GetImageIndex(image)); };
    const struct {
        const char* name;
        CPackPageRecord record;
        QColor colour;
        // Folders, subjects and families are told apart by their key. An image is asked for its
        // number instead.
        const char* field;
        QString answer;
    } cases[] = {
        {"folder", ObjectRecord(OT_FOLDER, m_class, layout.name), Qt::blue, "key", QStringLiteral("C1")},
        {"other folder", ObjectRecord(OT_FOLDER, otherClass, layout.name), Qt::darkBlue, "key", QStringLiteral("C2")},
        {"subject by pose", posed(m_pupil), Qt::red, "key", QStringLiteral("P1")},
        {"other subject by pose", posed(otherPupil), Qt::darkRed, "key", QStringLiteral("P2")},
        {"family", ObjectRecord(OT_FAMILY, m_family, layout.name), Qt::green, "key", QStringLiteral("F1")},
        {"other family", ObjectRecord(OT_FAMILY, otherFamily, layout.name), Qt::darkGreen, "key", QStringLiteral("F2")},
        {"image", ObjectRecord(OT_IMAGE, m_pose5, layout.name), Qt::yellow, "imageno", number(m_pose5)},
        {"other image", ObjectRecord(OT_IMAGE, otherImage, layout.name), Qt::darkYellow, "imageno", number(otherImage)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPage page(m_ptr, Queue(c.record), 0);
        ComPtr<IImage> image = page.GetImage(0);
        ASSERT_TRUE(image);
        const QImage pixels = BitmapToQImage(RenderImageToBitmap(m_ptr, image.Get(), 600, 400).Get());
        ASSERT_EQ(pixels.width(), 600);
        // The paired colours are far apart: Qt::blue has 255 in its blue channel and Qt::darkBlue
        // 128, so the other object's picture does not pass for the right one.
        ExpectColourAt(pixels, QPoint(50, 100), c.colour, 40);
        Variant value;
        // The field is asked without a category, so the page's own object has to answer. The
        // assertion stops the case before an unset value is read.
        ASSERT_TRUE(page.FindField(nullptr, QString::fromLatin1(c.field), 0, &value, IskText));
        EXPECT_EQ(TextPackpageobjects(value), c.answer);
    }
}

} // namespace

namespace {

// The page item resolves a page area by type, sub-type and options to an embedded page, and keeps
// what it has made. The cases vary one part of the reference at a time.
TEST_F(PackPageJob, ASubjectPageHoldsTheClassCompositeOfItsPageArea)
{
    CCompositeHeader header;
    // The sub-type links the two sides: an area asking for "Class" finds only composites whose
    // header carries that text.
    header.SubType = QStringLiteral("Class");
    CCompositeVersion large;
    large.Code = QStringLiteral("LARGE");
    const CObjectID composite =
        m_doc.AddComposite(header, CItemsSet(CItemsSet::AllSubjects), CCompositeVersions({{QStringLiteral("v1"), large}}));
    const QString largeKey = m_doc.GetComposite(composite).FindKeyByCode(QStringLiteral("LARGE"));
    ASSERT_FALSE(largeKey.isEmpty());
    // A layout whose page area shows the subject's class composite.
    ASSERT_NO_FATAL_FAILURE(AddAreaLayout(QStringLiteral("Areas"), 1, QStringLiteral("Class")));
    CPackPage wrapper(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("Areas"))), 0);
    // The embedded pages are reached through the item class, hence the cast. The raw pointer holds
    // no share of the page, so wrapper must stay in scope for the whole test.
    auto* page = dynamic_cast<CPackPageItem*>(wrapper.GetPage().get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetContentKinds(), (std::set<int>{1, 2}));
    ASSERT_EQ(page->GetSubPages().size(), 1u);
    // Equal references share one page; another tag makes another.
    const std::shared_ptr<CPage> shared = page->GetEmbeddedPage(1, QStringLiteral("Class"), InfoSourceParameters());
    // The sub-page was already there before GetEmbeddedPage was called. Asking with the same type,
    // sub-type and empty options returns that object, and the wrapper passes the request on to the
    // same one.
    EXPECT_EQ(page->GetSubPages().front(), shared);
    EXPECT_EQ(wrapper.GetPageForArea(1, QStringLiteral("Class"), InfoSourceParameters()), shared);
    const std::shared_ptr<CPage> generic = page->GetEmbeddedPage(1, QStringLiteral("Class"), Options({{"static", "1"}}));
    ASSERT_TRUE(generic);
    EXPECT_NE(generic, shared);
    EXPECT_TRUE(dynamic_cast<CCompositePage*>(generic.get()));
    // A version tag takes the composite's version of that code, selected to the subject.
    const std::shared_ptr<CPage> versioned = page->GetEmbeddedPage(1, QStringLiteral("Class"), Options({{"version", "LARGE"}}));
    ASSERT_TRUE(versioned);
    // The expected page is built directly from the composite's key and the version key. It is a
    // separate object, so the cache keys are compared and not the pointers.
    CCompositePage expected(m_ptr, CCompositePage::Keys{composite.Text(), largeKey}, QString(), 0);
    expected.SelectPageByObject(CTypedObjectID(OT_SUBJECT, m_pupil));
    EXPECT_EQ(versioned->GetCacheKey(), expected.GetCacheKey());
    EXPECT_NE(versioned->GetCacheKey(), shared->GetCacheKey());
    // No composite of another sub-type, and no group page.
    EXPECT_FALSE(page->GetEmbeddedPage(1, QStringLiteral("Team"), InfoSourceParameters()));
    EXPECT_FALSE(page->GetEmbeddedPage(2, QStringLiteral("Class"), InfoSourceParameters()));
    // The options are written in the order of their names, each as name=value with a closing bar.
    // "static" was given first and comes out last, so the order in which tags are written makes no
    // difference.
    EXPECT_EQ(OptionsToText(Options({{"static", "1"}, {"ignore-cutmarks", "0"}})), QStringLiteral("ignore-cutmarks=0|static=1|"));
    // A later class composite that names the subject itself comes before the one that shows it
    // through its folders.
    CItemsSet own;
    own.includedSubjects.push_back(m_pupil);
    const CObjectID named = m_doc.AddComposite(header, own, CCompositeVersions());
    // The option makes this a new reference. Without it the lookup would return the page already
    // shared for this area, and the composite added later would never be considered.
    const std::shared_ptr<CPage> first = page->GetEmbeddedPage(1, QStringLiteral("Class"), Options({{"ignore-cutmarks", "0"}}));
    ASSERT_TRUE(first);
    CCompositePage ownPage(m_ptr, CCompositePage::Keys{named.Text(), QString()}, QString(), 0);
    ownPage.SelectPageByObject(CTypedObjectID(OT_SUBJECT, m_pupil));
    EXPECT_EQ(first->GetCacheKey(), ownPage.GetCacheKey());
}

} // namespace

namespace {

// A page of given cut marks and width, placed in a subject page's area.
class MarkedPage : public CPage {
public:
    DesignSize GetPageSize() override { return size; }
    CCutMarks GetCutMarks() override
    {
        CCutMarks marks;
        marks.direction = direction;
        // The marks lie 2 and 4 from the page's own left edge, so their place on the outer page
        // depends on where the area puts that edge.
        marks.marks = {CutMark{2, true, false}, CutMark{4, true, false}};
        return marks;
    }
    bool direction = true;
    DesignSize size{Inches, 5, 3, 0};
};

// Opens the list of placed pages and its prepared flag, so that a test can put any page into an
// area without building composites.
class PlacedItem : public CPackPageItem {
public:
    using CPackPageItem::CPackPageItem;
    using CPackPageItem::embeddedPrepared;
    using CPackPageItem::placedPages;
};

// A placed page adds four offsets: its left edge, its two marks and its end. The frame is centred
// on 3.5, so a width of 5 starts at 3.5 - 2.5 = 1, which gives 1, 1 + 2, 1 + 4 and 1 + 5.
TEST_F(PackPageJob, EmbeddedPagesAddTheirCutMarksAtTheirArea)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Marks"));
    MarkedPage marked, across, sizeless;
    across.direction = false;
    sizeless.size = DesignSize{Inches, 0, 0, 0};
    // Width 10 starts at -1.5 and doubles the marks: -1.5 + 4 = 2.5 and -1.5 + 8 = 6.5. kPlaceFit
    // takes the smaller of 10/5 and 3/3, so the page keeps its size and starts at 1. kPlaceFill
    // takes the larger of 2.5/5 and 6/3, so it is doubled again. kPlaceStretch halves the marks:
    // 2.25 + 1 and 2.25 + 2.
    const struct {
        const char* name;
        CPage* page;
        bool ignore;
        double rotation;
        std::vector<double> added;
        double width = 5, height = 3;
        std::int32_t fit = 0;
    } cases[] = {
        {"placed at its own size at x 1", &marked, false, 0, {1, 3, 5, 6}},
        {"ignore-cutmarks", &marked, true, 0, {}},
        {"marks the other way", &across, false, 0, {}},
        {"a page without a size", &sizeless, false, 0, {}},
        {"a turned area", &marked, false, 0.25, {}},
        {"a wide area as it is", &marked, false, 0, {-1.5, 2.5, 6.5, 3.5}, 10, 3, 0},
        {"a wide area fitting the page inside", &marked, false, 0, {1, 3, 5, 6}, 10, 3, kPlaceFit},
        {"a tall area filled by the page", &marked, false, 0, {-1.5, 2.5, 6.5, 3.5}, 2.5, 6, kPlaceFill},
        {"a tall area as it is", &marked, false, 0, {2.25, 3.25, 4.25, 7.25}, 2.5, 6, kPlaceStretch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlacedItem page(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(), std::make_pair(QString(), QString()),
                        QString(), layout, CPacks::Plate(), std::map<QString, QString>(), 0);
        // With the flag set the item works with the list filled on the next line, so both have to
        // be in place before the cut marks are asked for.
        page.embeddedPrepared = true;
        page.placedPages.push_back({c.page, TZorFrame{Inches, 3.5, 2, c.width, c.height, c.rotation}, c.ignore, c.fit});
        std::vector<double> added;
        for (const CutMark& mark : page.GetExtraCutMarks().marks) {
            added.push_back(mark.offset);
            EXPECT_TRUE(mark.hard);
            EXPECT_FALSE(mark.second);
        }
        // The doubles are compared exactly and in order. This holds because the offsets are
        // multiples of 0.25, which binary floating point represents without rounding.
        EXPECT_EQ(added, c.added);
    }
}

} // namespace
