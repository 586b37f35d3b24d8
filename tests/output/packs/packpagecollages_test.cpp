// The pack pages' collages: their numbers, their images by number or index, their versions' form
// and the member of the multi layout they draw.
#include "tests/output/packs/packpagejob.h"

namespace {

TEST(PackCollageNumbers, AreBase32)
{
    // The digits are 0 to 9 and then A to V, so 10 is "A", 31 is "V" and 32 carries to "10"; 1023
    // is 31 * 32 + 31 and gives "VV". Zero gives no digit at all, not "0".
    const struct {
        std::uint32_t number;
        const char* text;
    } cases[] = {{0, ""}, {9, "9"}, {10, "A"}, {31, "V"}, {32, "10"}, {1023, "VV"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(FormatCollageNumber(c.number), QString::fromLatin1(c.text));
    }
}

TEST_F(PackPageJob, CollagesTakeTheirImagesByNumberAndKeyTheirJobs)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Collage"));
    // An empty job id stands for the page's own job. The order of the list matters, because images
    // are later asked for by their place in it.
    const QList<JobTypedObjectID> objects{{QVariant(), OT_IMAGE, m_pose2}, {QVariant(), OT_IMAGE, m_pose5},
                                          {QVariant(), OT_IMAGE, m_familyImage}};
    // The number 10 becomes the "A" in the collage's name. The owner is left empty here, as the
    // pupil is the page object and not the owner.
    CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), objects, 10, CTypedObjectID(), layout,
                              CPacks::Plate(), 0);
    EXPECT_EQ(collage.GetDescription(), QStringLiteral("CollageA: Collage description"));
    EXPECT_EQ(collage.GetUniqueName(), QStringLiteral("CollageA"));
    ASSERT_EQ(collage.GetImages().size(), 3);
    EXPECT_EQ(collage.GetImages()[1].key.Text(), m_pose5.Text());
    ASSERT_TRUE(collage.GetImage(0));
    EXPECT_EQ(collage.GetImage(0).Get(), collage.GetImage(0).Get());
    // Collages of equal keys in different jobs differ.
    QList<JobTypedObjectID> other = objects;
    // Only the job id of the first object changes; its image key stays the same, so the job has to
    // be part of the cache key.
    other[0].jobId = QVariant(7);
    CPacksPageCollage elsewhere(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), other, 10, CTypedObjectID(), layout,
                                CPacks::Plate(), 0);
    EXPECT_NE(collage.GetCacheKey(), elsewhere.GetCacheKey());
    // A second collage from the same arguments must get the same key, which would fail if anything
    // tied to the instance were fed into it.
    CPacksPageCollage again(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), objects, 10, CTypedObjectID(), layout,
                            CPacks::Plate(), 0);
    EXPECT_EQ(collage.GetCacheKey(), again.GetCacheKey());
    // A collage of the page's own job keeps the described bytes: prefix and NUL, owner, version,
    // common folder, page object, objects, main image and pose, images, four zero bytes.
    {
        CMD5 md5;
        // The prefix has 16 characters, and the length 17 takes in the terminating NUL. With 16
        // the digest would differ.
        md5.Update("packpagecollage/", 17);
        FeedKeyNumber(md5, OT_NONE);
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, 0);
        FeedKeyByte(md5, ',');
        FeedKeyText(md5, collage.GetCommonFolder().Text());
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, OT_SUBJECT);
        FeedKeyText(md5, m_pupil.Text());
        // The number of objects precedes them, then each one follows as type, key and comma.
        FeedKeyNumber(md5, 3);
        for (const CObjectID& key : {m_pose2, m_pose5, m_familyImage}) {
            FeedKeyNumber(md5, OT_IMAGE);
            FeedKeyText(md5, key.Text());
            FeedKeyByte(md5, ',');
        }
        FeedKeyText(md5, m_doc.GetSubjectPrimaryImage(m_pupil).Text());
        FeedKeyNumber(md5, 3);
        for (const CObjectID& key : {m_pose2, m_pose5, m_familyImage}) {
            FeedKeyText(md5, key.Text());
            FeedKeyByte(md5, ',');
        }
        FeedKeyNumber(md5, 0);
        EXPECT_EQ(collage.GetCacheKey(), FinishCacheKey(md5));
    }
    // Job "1" with key "23" is not job "12" with key "3".
    QList<JobTypedObjectID> split{{QVariant(1), OT_IMAGE, CObjectID(QStringLiteral("23"))}};
    // Written one after the other, 1 and "23" read the same as 12 and "3". The key has to keep job
    // and image apart for these two collages to differ.
    QList<JobTypedObjectID> shifted{{QVariant(12), OT_IMAGE, CObjectID(QStringLiteral("3"))}};
    EXPECT_NE(CPacksPageCollage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), split, 10, CTypedObjectID(), layout,
                                CPacks::Plate(), 0)
                  .GetCacheKey(),
              CPacksPageCollage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), shifted, 10, CTypedObjectID(), layout,
                                CPacks::Plate(), 0)
                  .GetCacheKey());
    CPacksPageCollage versioned(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), objects, 10, CTypedObjectID(), layout,
                                CPacks::Plate(), 2);
    EXPECT_NE(collage.GetCacheKey(), versioned.GetCacheKey());
    // "#1" asks the first object's source; "#5" of three answers nothing.
    const QString fifthObject = QStringLiteral("#5");
    // Places count from 1, so a list of three has "#1" to "#3". A place past the end is refused
    // and does not fall back to another image.
    Variant fifth;
    EXPECT_FALSE(collage.FindField(&fifthObject, QStringLiteral("imageno"), 0, &fifth, 0));
    // The number is read as far as it goes: "#2x" is the second object.
    for (const char* category : {"#2", "#2x"}) {
        SCOPED_TRACE(category);
        const QString second = QString::fromLatin1(category);
        Variant number;
        ASSERT_TRUE(collage.FindField(&second, QStringLiteral("imageno"), 0, &number, 0));
        EXPECT_EQ(TextPackpageobjects(number), QString::number(m_doc.GetImageIndex(m_pose5)));
    }
    // The constructor itself refuses a page object of type 3, so no collage of that kind ever
    // exists. The types used elsewhere in these tests are pupils and classes.
    EXPECT_THROW(CPacksPageCollage(m_ptr, CTypedObjectID(3, CObjectID(QStringLiteral("x"))), objects, 0, CTypedObjectID(),
                                   layout, CPacks::Plate(), 0),
                 std::invalid_argument);
}

} // namespace

namespace {

TEST_F(PackPageJob, CollageHolesTakeTheImagesInOrderOrByIndex)
{
    // Three holes name what they want through "index" and two do not, mixed so that the counting
    // of the plain holes can be told from the explicit places.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Numbered"), {Hole{}, Hole{{{"index", "2"}}}, Hole{},
                                                                         Hole{{{"index", "9"}}}, Hole{{{"index", "Main"}}}});
    const QList<JobTypedObjectID> objects{{QVariant(), OT_IMAGE, m_pose2}, {QVariant(), OT_IMAGE, m_pose5},
                                          {QVariant(), OT_IMAGE, m_familyImage}};
    // The class's collage: its picture is the main image.
    CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_FOLDER, m_class), objects, 1, CTypedObjectID(), layout,
                              CPacks::Plate(), 0);
    ComPtr<IImage> image = collage.GetImage(0);
    ASSERT_TRUE(image);
    // Expected ids are taken from the collage's own finished images, made with the same arguments
    // for each key. The comparison is thus about which picture a hole shows and not about how it
    // was finished.
    const auto id = [&](const CObjectID& key) {
        return IdOfPackpageobjects(collage.GetFinalImage(m_ptr, PageImageRef{key.Text(), QString(), 0}, QString(), 0, true).Get());
    };
    // Plain holes count for themselves: hole 0 takes the first object and hole 2 the second,
    // although hole 1 already showed that one through index 2. An explicit index neither uses up
    // an image nor moves the count. "Main" leaves the list and takes the class's picture.
    const struct {
        const char* name;
        LONG hole;
        CObjectID image; // empty: nothing shown
    } cases[] = {
        {"first hole without index", 0, m_pose2},
        {"index 2", 1, m_pose5},
        {"second hole without index", 2, m_pose5},
        {"index past the list", 3, CObjectID()},
        {"main", 4, m_classImage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> shown = Held(Child(image.Get(), c.hole).Get());
        // For an index past the list the hole may be empty or hold something else; what it must
        // not do is show the last picture of the list instead.
        if (c.image.IsEmpty()) {
            EXPECT_FALSE(shown && SameId(IdOfPackpageobjects(shown.Get()), id(m_familyImage)));
            continue;
        }
        ASSERT_TRUE(shown);
        EXPECT_TRUE(SameId(IdOfPackpageobjects(shown.Get()), id(c.image)));
    }
}

TEST_F(PackPageJob, ACollageDrawsItsVersionsFormOnlyWhenTheLayoutHasIt)
{
    // The layout has the default form and form 2, which leaves version 1 as the one it lacks.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Proofed"), {Hole{}}, {2});
    const QList<JobTypedObjectID> objects{{QVariant(), OT_IMAGE, m_pose2}};
    const struct {
        const char* name;
        int version;
        const char* drawn;
    } cases[] = {
        {"default", 0, "0"},
        {"preview the layout lacks", 1, "0"},
        {"customer", 2, "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), objects, 0, CTypedObjectID(), layout,
                                  CPacks::Plate(), c.version);
        ComPtr<IImage> first = collage.GetImage(0);
        ASSERT_TRUE(first);
        // The "version" tag of the finished image tells which form was drawn. Version 1 falls back
        // to "0" and not to the form 2 that the layout does have.
        EXPECT_EQ(TagText(first.Get(), "version"), QString::fromLatin1(c.drawn));
        // Each part has a composition of its own.
        ComPtr<IImage> second = collage.GetImage(1);
        ASSERT_TRUE(second);
        EXPECT_NE(first.Get(), second.Get());
        EXPECT_EQ(TagText(second.Get(), "version"), QString::fromLatin1(c.drawn));
    }
}

TEST_F(PackPageJob, ACollagesFormIsTheMultiLayoutsMemberForItsNumberOfImages)
{
    // The two member layouts are only saved as files and are not filed in the library. The multi
    // layout finds them by their bare file names, so they must lie in the same folder as it does.
    SaveDesign(0, m_folder + QStringLiteral("/Single.plt"), {Hole{}}, DesignSize{Inches, 6, 4, 0}, {});
    SaveDesign(0, m_folder + QStringLiteral("/Double.plt"), {Hole{}, Hole{}}, DesignSize{Inches, 6, 4, 0}, {});
    const QString path = m_folder + QStringLiteral("/ByCount.pmt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The layout with two holes is listed first on purpose: picking simply the first member would
    // fail the row with one image.
    file.write("<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='Double.plt'/>"
               "<Layout File='Single.plt'/></MultiLayout></QuorbisDesign>");
    // Closing writes the buffered text to disk, which must happen before the design is filed and
    // read.
    file.close();
    const QString name = QStringLiteral("ByCount");
    FileDesign(m_designs->GetPackLayoutSet(), name, path);
    const CPacks::Layout layout{path, name, name, QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);
    const JobTypedObjectID red{QVariant(), OT_IMAGE, m_pose2}, yellow{QVariant(), OT_IMAGE, m_pose5};
    // One image picks Single and two pick Double. Version 3 is missing from the layout, and the
    // choice by number of images still holds after the fall-back.
    const struct {
        const char* name;
        QList<JobTypedObjectID> objects;
        int version;
        LONG holes;
    } cases[] = {
        {"one image", {red}, 0, 1},
        {"two images", {red, yellow}, 0, 2},
        {"a version the layout lacks", {red, yellow}, 3, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), c.objects, 0, CTypedObjectID(), layout,
                                  CPacks::Plate(), c.version);
        ComPtr<IImage> image = collage.GetImage(0);
        ASSERT_TRUE(image);
        LONG count = 0;
        ASSERT_EQ(engine::Query<ICompositeImage>(image.Get())->get_Count(&count), S_OK);
        // The member designs contain nothing but holes, so the number of children tells which of
        // the two was drawn.
        EXPECT_EQ(count, c.holes);
        for (LONG hole = 0; hole < count; ++hole) {
            const CObjectID& key = c.objects[int(hole)].key;
            ComPtr<IImage> shown = Held(Child(image.Get(), hole).Get());
            ASSERT_TRUE(shown);
            EXPECT_TRUE(SameId(IdOfPackpageobjects(shown.Get()),
                               IdOfPackpageobjects(collage.GetFinalImage(m_ptr, PageImageRef{key.Text(), QString(), 0}, QString(), 0, true).Get())));
        }
    }
}

TEST_F(PackPageJob, AHoleTheFillLeavesEmptyStillShowsTheDesignsOwnContent)
{
    // A cyan ground under two holes; the collage has one picture for them.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    ASSERT_TRUE(t);
    t->SetSize(DesignSize{Inches, 6, 4, 0});
    const TZorFrameSize frame{Inches, 6, 4, 0};
    ComPtr<IImage> design = t->GetDefaultImage(true);
    ASSERT_EQ(design->put_Frame(&frame), S_OK);
    QImage ground(60, 40, QImage::Format_RGB32);
    ground.fill(Qt::cyan);
    ComPtr<IBitmapImage> bitmap = engine::Create<IBitmapImage>(CLSID_BitmapImage);
    ASSERT_TRUE(bitmap);
    ASSERT_EQ(bitmap->put_Bitmap(BitmapFromQImage(ground).Get()), S_OK);
    // The ground is centred at 3 by 2 inches and measures 6 by 4, so it covers the whole page. It
    // is added before the holes and therefore lies beneath them; added after, it would hide the
    // picture.
    AddChild(design.Get(), engine::Query<IImage>(bitmap).Get(), TZorFrame{Inches, 3, 2, 6, 4, 0});
    AddHoles(design.Get(), {Hole{}, Hole{}});
    const QString path = m_folder + QStringLiteral("/Ground.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    const QString name = QStringLiteral("Ground");
    FileDesign(m_designs->GetPackLayoutSet(), name, path);
    const CPacks::Layout layout{path, name, name, QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);

    // One picture for two holes: the first hole takes it and the second has nothing left to show.
    CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil),
                              QList<JobTypedObjectID>{{QVariant(), OT_IMAGE, m_pose2}}, 0,
                              CTypedObjectID(), layout, CPacks::Plate(), 0);
    ComPtr<IImage> image = collage.GetImage(0);
    ASSERT_TRUE(image);
    // 600 by 400 pixels for 6 by 4 inches is 100 pixels to the inch, which turns the places in
    // inches into the pixel positions checked below.
    ComPtr<IBitmap> rendered = RenderImageToBitmap(m_ptr, image.Get(), 600, 400);
    ASSERT_TRUE(rendered);
    const QImage pixels = BitmapToQImage(rendered.Get());
    ASSERT_EQ(pixels.width(), 600);
    // Holes one inch wide at 0.5 and 1.6 inches, one inch down.
    const struct {
        const char* name;
        int x;
        QColor colour;
    } spots[] = {{"the filled hole", 50, Qt::red}, {"the empty hole", 160, Qt::cyan}, {"beside the holes", 400, Qt::cyan}};
    // Row 100 lies one inch down. Column 50 is the middle of the first hole and shows the
    // picture's red. Column 160 is the middle of the second, at 1.6 inches, and must show the cyan
    // ground, not a blank or placeholder. Column 400 is beyond both holes and shows the ground for
    // comparison.
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        ExpectColourAt(pixels, QPoint(spot.x, 100), spot.colour);
    }
}

} // namespace
