// The pack pages of a job file's queue entries: the wrapper's choice of page, the object pages'
// hole images, cache keys and fields, and a subject's pack page rendered to a bitmap.
#include "tests/output/packs/packpagejob.h"

namespace {

// Each case queues a record, builds a wrapper from the queue entry and looks at the page the
// wrapper holds. Two things pick the page: the pack type first, then either the object type or,
// for an image record, its sizes and digital kind.
TEST_F(PackPageJob, TheWrapperHoldsThePageOfThePackAndObjectType)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Pack"));
    CPackPageRecord collage;
    collage.PackType = CPackPageRecord::Collage;
    collage.PageObject = CTypedObjectID(OT_FOLDER, m_class);
    collage.Layout = layout.name;
    CPackPageRecord image;
    // The image record names a subject, not a picture. The last check of the test relies on this:
    // the page object reported is then the subject's primary image.
    image.PackType = CPackPageRecord::Image;
    image.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    // No sizes: both -1 (a record's sizes start at 0).
    image.Size1 = image.Size2 = -1;
    // Copied after both sizes were set to -1, so the 4 and 6 set here are the only difference from
    // the plain image record. They turn the page into a download page and appear in its
    // description as "Image 4:6".
    CPackPageRecord sized = image;
    sized.Size1 = 4;
    sized.Size2 = 6;
    // Keeps the sizes of -1, so the digital kind alone makes this a download page, and its
    // description stays "Image" without sizes.
    CPackPageRecord digital = image;
    digital.DigitalKind = 2;
    const struct {
        const char* name;
        CPackPageRecord record;
        // Null means that the description is not compared for this case.
        const char* description;
        bool download;
    } cases[] = {
        {"folder", ObjectRecord(OT_FOLDER, m_class, layout.name), "Class 1: Pack description", false},
        {"subject", ObjectRecord(OT_SUBJECT, m_pupil, layout.name), nullptr, false},
        {"family", ObjectRecord(OT_FAMILY, m_family, layout.name), nullptr, false},
        {"image", ObjectRecord(OT_IMAGE, m_pose2, layout.name), nullptr, false},
        {"collage", collage, "Collage: Pack description", false},
        {"image page", image, "Image", false},
        {"sized image page", sized, "Image 4:6", true},
        {"digital image page", digital, "Image", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPage page(m_ptr, Queue(c.record), 0);
        ASSERT_TRUE(page.GetPage());
        // A bare pointer into the page held by the wrapper. It is used only while the wrapper of
        // this pass is in scope.
        CPage* held = page.GetPage().get();
        EXPECT_EQ(dynamic_cast<CDownloadPage*>(held) != nullptr, c.download);
        if (c.description) {
            EXPECT_EQ(page.GetDescription(), QString::fromLatin1(c.description));
        }
        EXPECT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    }
    // The indices follow the order of the table above, so a case inserted there shifts them. Each
    // wrapper is a temporary that lives to the end of the full expression, which keeps the pointer
    // valid during the cast.
    EXPECT_TRUE(dynamic_cast<CPackPageFolder*>(CPackPage(m_ptr, Queue(cases[0].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageItem*>(CPackPage(m_ptr, Queue(cases[1].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageFamily*>(CPackPage(m_ptr, Queue(cases[2].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageImage*>(CPackPage(m_ptr, Queue(cases[3].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPacksPageCollage*>(CPackPage(m_ptr, Queue(cases[4].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CImagePage*>(CPackPage(m_ptr, Queue(image), 0).GetPage().get()));
    EXPECT_EQ(CPackPage(m_ptr, Queue(image), 0).GetPageObject().key.Text(), m_doc.GetSubjectPrimaryImage(m_pupil).Text());
}

// Three ways to fail in the constructor: an unknown pack type and an unknown object type raise
// std::invalid_argument with their own messages, while a key that was never queued raises
// CMyException.
TEST_F(PackPageJob, TheWrapperRefusesUnknownTypesAndPages)
{
    CPackPageRecord pack7;
    pack7.PackType = 7;
    // Only the object type is unknown here, so the record passes the pack type check and reaches
    // the second message.
    CPackPageRecord object3 = ObjectRecord(3, CObjectID(QStringLiteral("k")), QString());
    // The text of the exception is compared as well as its type, hence the explicit try block. A
    // constructor that returns normally reaches ADD_FAILURE, and an exception of another type is
    // not caught here and fails the test.
    try {
        CPackPage page(m_ptr, Queue(pack7), 0);
        ADD_FAILURE() << "pack type 7 was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid pack type in CPackPage::CPackPage()");
    }
    try {
        CPackPage page(m_ptr, Queue(object3), 0);
        ADD_FAILURE() << "object type 3 was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid object type in CPackPage::CPackPage()");
    }
    EXPECT_THROW(CPackPage(m_ptr, CObjectID(QStringLiteral("none")), 0), CMyException);
}

TEST_F(PackPageJob, VersionsFallBackAndUnknownLayoutsAreNamedThroughTheWrapper)
{
    // The last argument lists the versions added beside the default one: V02 has versions 0 and 2,
    // while V0 below has only 0.
    const CPacks::Layout v02 = AddLayout(QStringLiteral("V02"), {Hole{}}, {2});
    const CPacks::Layout v0 = AddLayout(QStringLiteral("V0"));
    const struct {
        const char* name;
        QString layout;
        // The version passed to the wrapper, followed by the one the page settles on. Version 3
        // tries 2 before 0, so V02 gives 2 and V0 gives 0. Version 1 goes straight to 0, even
        // though V02 has a version 2.
        int asked;
        int settled;
    } cases[] = {{"3 to 2", v02.name, 3, 2}, {"3 to 0", v0.name, 3, 0}, {"1 to 0", v02.name, 1, 0}, {"2 kept", v02.name, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPage page(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, c.layout)), c.asked);
        EXPECT_EQ(page.GetDesignVersion(), c.settled);
    }
    CPackPageRecord unknown = ObjectRecord(OT_FOLDER, m_class, QStringLiteral("Nope"));
    // Layout and plate are both unknown, yet the error text names only the layout. The wrapper is
    // still constructed: the problem shows through IsValid() and a null image, not through an
    // exception.
    unknown.Item = QStringLiteral("NoPlate");
    CPackPage page(m_ptr, Queue(unknown), 0);
    EXPECT_FALSE(page.IsValid());
    EXPECT_EQ(page.GetErrorText(), QStringLiteral("unknown layout page: Nope"));
    EXPECT_FALSE(page.GetImage(0));
}

// Calls GetFieldValue directly with the tags a hole would carry and compares the identity of the
// answered image with the one expected. The same tags go to folder, item and family pages because
// the answer depends on the page's object as well as on the tags.
TEST_F(PackPageJob, HoleImagesFollowFillPosesViewsAndBackground)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Holes"));
    const CPacks::Plate deco = AddPlate(QStringLiteral("Deco"));
    OpenPackpageobjects<CPackPageFolder> folder(m_ptr, CTypedObjectID(OT_FOLDER, m_class), CTypedObjectID(),
                                 std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                                 std::map<QString, QString>(), 0);
    // The class picture has no pose; the pupil's pictures are not the folder's.
    OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                             std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                             std::map<QString, QString>(), 0);
    // The family page takes the design version before the map of texts, the reverse of the folder
    // and item pages.
    OpenPackpageobjects<CPackPageFamily> family(m_ptr, CTypedObjectID(OT_FAMILY, m_family), CTypedObjectID(),
                                 std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(), 0,
                                 std::map<QString, QString>());
    // Read before any request, so that the loop can show the key unchanged after each one. It must
    // not be empty, because an empty image in the table stands for a request that is not answered.
    const QString own = item.imageKey;
    ASSERT_FALSE(own.isEmpty());
    enum Page { Folder, Item, Family };
    // Poses are separated by tabs and tried in order: with "7\t5" no picture has pose 7, so the
    // picture of pose 5 is taken. An unmatched list normally gives no answer, even if the page has
    // an image of its own. The exception is fill 3 on a family page, where pose 9 still ends at
    // the class picture, while the folder page with an unmatched pose answers nothing.
    const struct {
        const char* name;
        Page page;
        InfoSourceParameters options;
        QString image;      // empty: not answered
        // The background given to Expected. "-" stands for a suppressed background, which needs
        // both fill 1 and no-background; with no-background alone the expected image is the usual
        // one.
        const char* background;
    } cases[] = {
        {"no fill: the page image", Item, Options({}), own, ""},
        {"fill 0 alone: the page image", Item, Options({{"fill", "0"}}), own, ""},
        {"fill 1: the page image", Item, Options({{"fill", "1"}}), own, ""},
        {"fill 1 without background", Item, Options({{"fill", "1"}, {"no-background", "1"}}), own, "-"},
        {"no-background needs fill 1", Item, Options({{"no-background", "1"}}), own, ""},
        {"poses: first that has an image", Item, Options({{"fill", "1"}, {"poses", "7\t5"}}), m_pose5.Text(), ""},
        {"poses *: the page's image", Item, Options({{"fill", "1"}, {"poses", "*"}}), own, ""},
        {"poses none found", Item, Options({{"fill", "1"}, {"poses", "7"}}), QString(), ""},
        {"fill 3: home folder", Item, Options({{"fill", "3"}}), m_classImage.Text(), ""},
        {"fill 4: family", Item, Options({{"fill", "4"}}), m_familyImage.Text(), ""},
        {"fill 4 with a family pose", Item, Options({{"fill", "4"}, {"poses", "3"}}), m_familyImage.Text(), ""},
        {"fill 4 with a subject pose only", Item, Options({{"fill", "4"}, {"poses", "2"}}), QString(), ""},
        {"{folder} token", Item, Options({{"fill", "1"}, {"poses", "{folder}"}}), m_classImage.Text(), ""},
        {"{family} token", Item, Options({{"fill", "1"}, {"poses", "{family}"}}), m_familyImage.Text(), ""},
        {"folder fill 3", Folder, Options({{"fill", "3"}}), m_classImage.Text(), ""},
        {"folder fill 3 unknown pose", Folder, Options({{"fill", "3"}, {"poses", "2"}}), QString(), ""},
        {"folder unknown pose then *", Folder, Options({{"fill", "1"}, {"poses", "2\t*"}}), m_classImage.Text(), ""},
        {"family fill 3 unmatched: folder picture", Family, Options({{"fill", "3"}, {"poses", "9"}}), m_classImage.Text(), ""},
        {"family fill 4 unmatched", Family, Options({{"fill", "4"}, {"poses", "9"}}), QString(), ""},
        {"family {folder}", Family, Options({{"fill", "1"}, {"poses", "{folder}"}}), m_classImage.Text(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The three page classes are unrelated operands for the conditional operator, so each is
        // cast to the common base first.
        CPackPage_* page = c.page == Folder ? static_cast<CPackPage_*>(&folder)
            : c.page == Item                ? static_cast<CPackPage_*>(&item)
                                            : static_cast<CPackPage_*>(&family);
        // A request reads the state of the part being drawn. No drawing is under way here, so the
        // current part has to be set by hand before GetFieldValue is called.
        auto& state = c.page == Folder ? folder.GetPartState(0) : c.page == Item ? item.GetPartState(0) : family.GetPartState(0);
        (c.page == Folder ? folder.currentPart : c.page == Item ? item.currentPart : family.currentPart) = &state;
        Variant value;
        const bool answered = page->GetFieldValue(c.options, nullptr, QString(), 0, &value, IskImage);
        // The return value alone tells whether the hole is answered. The variant is looked at only
        // after a positive answer.
        ASSERT_EQ(answered, !c.image.isEmpty());
        if (!answered)
            continue;
        ASSERT_EQ(value.vt, VT_UNKNOWN);
        // The expected image is built through the same page that answered.
        const GUID expected = c.page == Folder ? Expected(folder, c.image, QString::fromLatin1(c.background))
            : c.page == Item                   ? Expected(item, c.image, QString::fromLatin1(c.background))
                                               : Expected(family, c.image, QString::fromLatin1(c.background));
        EXPECT_TRUE(SameId(expected, IdOfPackpageobjects(value.punkVal)));
        // The request leaves the page's own image as it was.
        if (c.page == Item) {
            EXPECT_EQ(item.imageKey, own);
        }
    }
    // A "fill" that is not a number raises the conversion's error.
    item.currentPart = &item.GetPartState(0);
    Variant value;
    EXPECT_THROW(item.GetFieldValue(Options({{"fill", "many"}}), nullptr, QString(), 0, &value, IskImage), ComError);

    // Fill 2 decorates the chosen image with the item design, once per choice.
    Variant first, second;
    const InfoSourceParameters decorated = Options({{"fill", "2"}, {"poses", "5"}, {"item", "Deco"}});
    ASSERT_TRUE(item.GetFieldValue(decorated, nullptr, QString(), 0, &first, IskImage));
    ASSERT_TRUE(item.GetFieldValue(decorated, nullptr, QString(), 0, &second, IskImage));
    // The same object must come back, not merely an equal one. The first variant still holds its
    // composition here, so a newly built one could not have the same address.
    EXPECT_EQ(first.punkVal, second.punkVal);
    ComPtr<IImage> composition = engine::Query<IImage>(first.punkVal);
    EXPECT_TRUE(engine::Query<ICompositeImage>(composition));
    // With an unknown item design the request fails as a whole; the chosen picture is not handed
    // out undecorated.
    Variant missing;
    EXPECT_FALSE(item.GetFieldValue(Options({{"fill", "2"}, {"poses", "5"}, {"item", "NoSuchDesign"}}), nullptr, QString(), 0,
                                    &missing, IskImage));
    // A plate design asked for inside itself is not built again.
    Variant sub;
    // With no options and the plate's name as the field name, the request builds the plate itself.
    // This success shows that the refusal below comes from the name entered in platesInProgress
    // and not from the plate.
    EXPECT_TRUE(item.GetFieldValue(InfoSourceParameters(), nullptr, deco.name, 0, &sub, IskImage));
    // Puts the page in the state it has while the plate is being built. The name is not taken out
    // again, so this has to stay the last request for the plate on this page.
    item.GetPartState(0).platesInProgress.insert(deco.name);
    Variant inside;
    EXPECT_FALSE(item.GetFieldValue(InfoSourceParameters(), nullptr, deco.name, 0, &inside, IskImage));
}

// Runs the guard against endless nesting through a real build, where the page itself enters and
// removes the name in platesInProgress.
TEST_F(PackPageJob, APlateThatNamesItselfIsNotDrawnInsideItself)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Outer"));
    // A plate whose only element is a labeled image asking for the plate itself.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(1, false);
    t->SetSize(DesignSize{Inches, 2, 3, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 2, 3, 0};
    ASSERT_EQ(root->put_Frame(&size), S_OK);
    // The labeled image is what asks the page for a named image while the plate is being built.
    // Its label has to equal the name under which the plate is filed below, or there would be no
    // loop.
    ComPtr<IImage> label = engine::Create<IImage>(CLSID_LabeledImage);
    ASSERT_TRUE(label);
    ASSERT_EQ(engine::Query<ILabeledImage>(label)->put_Label(Variant(QStringLiteral("Loop"))), S_OK);
    AddChild(root.Get(), label.Get(), TZorFrame{Inches, 1, 1.5, 2, 3, 0});
    const QString path = m_folder + QStringLiteral("/Loop.pit");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPlateSet(), QStringLiteral("Loop"), path);
    // The design goes into the plate set and its entry into the packs, both under the name "Loop"
    // that the label asks for.
    m_designs->GetPacks().AddPlate(
        CPacks::Plate{path, QStringLiteral("Loop"), QStringLiteral("Loop"), QString(), QString(), QString()});
    OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                             std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                             std::map<QString, QString>(), 0);
    item.currentPart = &item.GetPartState(0);
    Variant value;
    // The outer request succeeds. Only the nested one is refused, so a plate that names itself
    // still gives a composition, with that element left empty.
    ASSERT_TRUE(item.GetFieldValue(InfoSourceParameters(), nullptr, QStringLiteral("Loop"), 0, &value, IskImage));
    ComPtr<IImage> composition = engine::Query<IImage>(value.punkVal);
    ASSERT_TRUE(engine::Query<ICompositeImage>(composition));
    // The inner request for the plate answered nothing: its element shows no image.
    EXPECT_FALSE(Held(Child(composition.Get(), 0).Get()));
    // The name has to be gone once the build ends. If it stayed, each later request for this plate
    // on the same part would be refused.
    EXPECT_TRUE(item.GetPartState(0).platesInProgress.empty());
}

// Fill 2 with a pose picks a picture other than the page's own for the decoration. That choice
// must not remain in the page's image key or in its cached images, or later holes would show the
// wrong picture.
TEST_F(PackPageJob, ADecoratedHoleLeavesThePageImagesAsTheyWere)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Decorated"));
    AddPlate(QStringLiteral("Deco"));
    // With a view of its own the page's image is cached under that view's name.
    for (const char* view : {"", "Crop"}) {
        SCOPED_TRACE(view);
        OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                                 std::make_pair(QString(), QString::fromLatin1(view)), QString(), layout, CPacks::Plate(),
                                 std::map<QString, QString>(), 0);
        item.currentPart = &item.GetPartState(0);
        const QString ownKey = item.imageKey;
        // Taken before the decorated request, so that it describes the page in its untouched
        // state.
        const GUID own = Expected(item, ownKey, QString());
        // The pupil's other posed picture is the one chosen.
        const bool ownIsFive = ownKey == m_pose5.Text();
        // Which of the two posed pictures the page takes as its own is left to the document, so
        // the test picks the other one. If the page shows pose 5, the request below asks for pose
        // 2, and the other way round.
        const CObjectID chosen = ownIsFive ? m_pose2 : m_pose5;
        // The two pictures must have different identities, or the comparisons below would pass
        // whichever of them was shown.
        ASSERT_FALSE(SameId(own, Expected(item, chosen.Text(), QString())));
        Variant decorated;
        ASSERT_TRUE(item.GetFieldValue(Options({{"fill", "2"}, {"poses", ownIsFive ? "2" : "5"}, {"item", "Deco"}}), nullptr,
                                       QString(), 0, &decorated, IskImage));
        // The item design's hole shows the chosen picture...
        ComPtr<IImage> inner = Held(Child(engine::Query<IImage>(decorated.punkVal).Get(), 0).Get());
        ASSERT_TRUE(inner);
        EXPECT_TRUE(SameId(IdOfPackpageobjects(inner.Get()), Expected(item, chosen.Text(), QString())));
        // ...while the page's later holes still show the page's own picture.
        for (const char* fill : {"1", "-1"}) {
            SCOPED_TRACE(fill);
            Variant plain;
            ASSERT_TRUE(item.GetFieldValue(Options({{"fill", fill}}), nullptr, QString(), 0, &plain, IskImage));
            EXPECT_TRUE(SameId(IdOfPackpageobjects(plain.punkVal), own));
        }
        EXPECT_EQ(item.imageKey, ownKey);
    }
}

// The picture's orientation selects the form of a split layout, and the page size has to follow
// that choice. The size is compared with the composition really drawn, since the two are obtained
// by separate calls.
TEST_F(PackPageJob, ThePageSizeOfALayoutSplitByOrientationIsTheSizeOfTheFormDrawn)
{
    // A default version split into a portrait form of 4 by 6 and a landscape form of 6 by 4.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, 4, 6, 0});
    const TZorFrameSize portrait{Inches, 4, 6, 0};
    ASSERT_EQ(t->GetDefaultImage(true)->put_Frame(&portrait), S_OK);
    AddHoles(t->GetDefaultImage(true).Get(), {Hole{{{"fill", "1"}}}});
    // The hole and the frame are put into the default version before it is split.
    t->SplitVersion(VersionDefault, true);
    ASSERT_TRUE(t->IsDefaultVersionSplit());
    const QString path = m_folder + QStringLiteral("/Split.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPackLayoutSet(), QStringLiteral("Split"), path);
    const CPacks::Layout layout{path, QStringLiteral("Split"), QStringLiteral("Split"), QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);
    // 60 by 40 pixels is wider than tall, so this picture calls for the landscape form.
    const CObjectID wide = Picture(8, Qt::cyan, QSize(60, 40));
    const struct {
        const char* name;
        CObjectID image;
        double width, height;
    } cases[] = {
        {"a portrait picture", m_pose2, 4, 6},
        {"a landscape picture", wide, 6, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPageImage page(m_ptr, CTypedObjectID(OT_IMAGE, c.image), CTypedObjectID(), std::make_pair(QString(), QString()),
                            layout, CPacks::Plate(), 0);
        // Asked before the page's image is requested, so the right size must not depend on a
        // composition drawn earlier.
        const DesignSize size = page.GetPageSize();
        EXPECT_EQ(size.units, Inches);
        EXPECT_DOUBLE_EQ(size.width, c.width);
        EXPECT_DOUBLE_EQ(size.height, c.height);
        // The composition drawn has the size the page answers.
        PackLayoutSize drawn;
        GetImageSizeInches(page.GetImage(0).Get(), drawn);
        // PackLayoutSize holds float values, so the expected doubles are narrowed before they are
        // compared.
        EXPECT_FLOAT_EQ(drawn.width, float(c.width));
        EXPECT_FLOAT_EQ(drawn.height, float(c.height));
    }
    // The plain size is the portrait form's, whatever the orientation asked.
    for (const bool horizontal : {false, true}) {
        SCOPED_TRACE(horizontal);
        PackLayoutSize plain;
        GetLayoutSize(m_designs->GetPacks(), layout.name, horizontal, plain);
        EXPECT_FLOAT_EQ(plain.width, 4);
        EXPECT_FLOAT_EQ(plain.height, 6);
    }
}

TEST_F(PackPageJob, NamedImagesAndTheHolePlacementOption)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Named"));
    OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                             std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                             std::map<QString, QString>(), 0);
    item.currentPart = &item.GetPartState(0);
    // One name is in lower case and the other starts with a capital; both must be answered.
    // std::make_pair turns both literals into const char*, which gives the list a single element
    // type although the literals could differ in length.
    for (const auto& [name, image] : {std::make_pair("folder", m_classImage), std::make_pair("Family", m_familyImage)}) {
        SCOPED_TRACE(name);
        Variant value;
        ASSERT_TRUE(item.GetFieldValue(InfoSourceParameters(), nullptr, QString::fromLatin1(name), 0, &value, IskImage));
        const GUID expected = Expected(item, image.Text(), QString());
        EXPECT_TRUE(SameId(expected, IdOfPackpageobjects(value.punkVal)));
    }
    // While keys are collected, named images are not built.
    item.GetPartState(0).collecting = true;
    Variant none;
    EXPECT_FALSE(item.GetFieldValue(InfoSourceParameters(), nullptr, QStringLiteral("folder"), 0, &none, IskImage));
    item.GetPartState(0).collecting = false;

    // The option resets the hole placement of the page image.
    for (const bool correct : {false, true}) {
        SCOPED_TRACE(correct);
        // Set before the page is created. Each pass has its own page, so no image cached under the
        // other setting can be returned.
        GetPageOptions().correctTemplateHolePlacement = correct;
        OpenPackpageobjects<CPackPageItem> page(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                                 std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                                 std::map<QString, QString>(), 0);
        page.currentPart = &page.GetPartState(0);
        Variant value;
        ASSERT_TRUE(page.GetFieldValue(Options({{"fill", "1"}}), nullptr, QString(), 0, &value, IskImage));
        // Starts at -1 so that a mode that was never written is not mistaken for the 0 expected
        // with the option on.
        LONG mode = -1;
        ASSERT_EQ(engine::Query<IImage>(value.punkVal)->get_Mode(&mode), S_OK);
        // The page's image fetched directly by key, without going through a hole request. Its mode
        // is the reference for the pass with the option off.
        const ComPtr<IImage> plain = page.ObjectImage(page.imageKey, QString(), 0, QString());
        LONG plainMode = -1;
        ASSERT_EQ(plain->get_Mode(&plainMode), S_OK);
        // If the plain mode were 0 already, both settings would give the same result and the test
        // would show nothing.
        ASSERT_NE(plainMode, 0);
        if (correct)
            EXPECT_EQ(mode, 0);
        else
            EXPECT_EQ(mode, plainMode);
    }
}

// A cache key has to be equal for equal input and differ when anything that affects the drawing
// differs. A missing part would let one page be served with the image of another.
TEST_F(PackPageJob, CacheKeysChangeWithWhatIsDrawn)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Keys"));
    // Builds a new page for each call, so equal keys show that the key comes from the content and
    // not from the page object.
    const auto folderKey = [&](const QString& view, const QString& background, const std::map<QString, QString>& texts) {
        return CPackPageFolder(m_ptr, CTypedObjectID(OT_FOLDER, m_class), CTypedObjectID(), std::make_pair(QString(), view),
                               background, layout, CPacks::Plate(), texts, 0)
            .GetCacheKey();
    };
    const CPage::CacheKey plain = folderKey(QString(), QString(), {});
    EXPECT_EQ(folderKey(QString(), QString(), {}), plain);
    EXPECT_NE(folderKey(QStringLiteral("Crop"), QString(), {}), plain);
    EXPECT_NE(folderKey(QString(), QStringLiteral("Sky"), {}), plain);
    EXPECT_NE(folderKey(QString(), QString(), {{QStringLiteral("a"), QStringLiteral("1")}}), plain);
    // The folder key's bytes: prefix and NUL, base data, folder, image, view, background, poses, designs, texts.
    {
        // The texts are given as b, a, but std::map keeps them sorted by name. The key therefore
        // does not depend on the order in which they were entered.
        CPackPageFolder page(m_ptr, CTypedObjectID(OT_FOLDER, m_class), CTypedObjectID(), std::make_pair(QString(), QString()),
                             QString(), layout, CPacks::Plate(), {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}}, 0);
        CMD5 md5;
        // 16 bytes are the 15 characters of the prefix and the terminating NUL.
        md5.Update("packpagefolder/", 16);
        FeedKeyNumber(md5, 0);
        // The separator follows an empty text too, so each value keeps its position and
        // neighbouring texts cannot run together into the same bytes.
        for (const QString& text : {QString(), layout.name, QString()}) {
            FeedKeyText(md5, text);
            FeedKeyByte(md5, ',');
        }
        FeedKeyNumber(md5, 0);
        FeedKeyByte(md5, ',');
        for (const QString& text : {m_class.Text(), m_classImage.Text(), QString(), QString()}) {
            FeedKeyText(md5, text);
            FeedKeyByte(md5, ',');
        }
        FeedKeyNumber(md5, OT_FOLDER);
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, 0);
        FeedKeyByte(md5, ';');
        FeedKeyText(md5, layout.name);
        FeedKeyByte(md5, ',');
        // The page has no plate, so only the separator stands in its place.
        FeedKeyByte(md5, ',');
        // The number of texts comes before the texts themselves.
        FeedKeyNumber(md5, 2);
        // Separators are fed as bytes, names and values as text. Feeding one character at a time
        // works because each name and value here is a single character.
        for (const char* entry : {"a:1,", "b:2,"})
            for (const char* c = entry; *c; ++c) {
                if (*c == ':' || *c == ',')
                    FeedKeyByte(md5, *c);
                else
                    FeedKeyText(md5, QString(QLatin1Char(*c)));
            }
        EXPECT_EQ(page.GetCacheKey(), FinishCacheKey(md5));
    }
    // Item pages that differ only in the subject's family; a family page whose family gains a pose.
    OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(), std::make_pair(QString(), QString()),
                             QString(), layout, CPacks::Plate(), std::map<QString, QString>(), 0);
    const CPage::CacheKey itemKey = item.GetCacheKey();
    // Changed on the finished page: GetCacheKey() has to work from the current family key and must
    // not repeat the value it returned before.
    item.relatedFamilyKey = QStringLiteral("other");
    EXPECT_NE(item.GetCacheKey(), itemKey);
    // Each call builds a new family page, which lets the second key take in the changes made to
    // the document in between.
    const auto familyKey = [&] {
        return CPackPageFamily(m_ptr, CTypedObjectID(OT_FAMILY, m_family), CTypedObjectID(), std::make_pair(QString(), QString()),
                               QString(), layout, CPacks::Plate(), 0, std::map<QString, QString>())
            .GetCacheKey();
    };
    const CPage::CacheKey before = familyKey();
    const CObjectID added = Picture(5, Qt::gray);
    // The number is the one given to Picture() above, which ties the match to the picture just
    // added.
    m_doc.MatchImageToFamily(5, m_family);
    m_doc.SetImagePose(added, QStringLiteral("8"));
    // Makes sure the document finds the new picture by its pose. Otherwise the comparison of the
    // keys would say nothing about poses.
    ASSERT_EQ(m_doc.GetFamilyImageByPose(m_family, QStringLiteral("8")).Text(), added.Text());
    EXPECT_NE(familyKey(), before);
    // The image page keys its image, view and background.
    const auto imageKey = [&](const CObjectID& image, const QString& view) {
        return CPackPageImage(m_ptr, CTypedObjectID(OT_IMAGE, image), CTypedObjectID(), std::make_pair(QString(), view), layout,
                              CPacks::Plate(), 0)
            .GetCacheKey();
    };
    EXPECT_NE(imageKey(m_pose2, QString()), imageKey(m_pose5, QString()));
    EXPECT_NE(imageKey(m_pose2, QString()), imageKey(m_pose2, QStringLiteral("Crop")));
}

// The record's values have to survive the way through the queue and come out of the wrapper as
// page object, owner, references, description and fields.
TEST_F(PackPageJob, ObjectPagesAnswerTheirObjectsFieldsOwnersAndDescriptions)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Fields"));
    const CPacks::Plate plate = AddPlate(QStringLiteral("Frame"));
    CPackPageRecord folderRecord = ObjectRecord(OT_FOLDER, m_class, layout.name);
    folderRecord.Item = plate.name;
    folderRecord.Pose = QStringLiteral("9");
    folderRecord.PackPageText = {{QStringLiteral("greeting"), QStringLiteral("Hello")}};
    CPackPageRecord subjectRecord = ObjectRecord(OT_SUBJECT, m_pupil, layout.name);
    subjectRecord.Pose = QStringLiteral("5");
    // An owner set in the record is reported as it is. The other records set none, and their pages
    // report the page object itself as owner.
    subjectRecord.Owner = CTypedObjectID(OT_FAMILY, m_family);
    CPackPageRecord familyRecord = ObjectRecord(OT_FAMILY, m_family, layout.name);
    // The token works as a page's pose too: this family page takes the class picture as its image.
    familyRecord.Pose = QStringLiteral("{folder}");
    CPackPageRecord imageRecord = ObjectRecord(OT_IMAGE, m_pose2, layout.name);
    imageRecord.View = QStringLiteral("Crop");
    const struct {
        const char* name;
        CPackPageRecord record;
        CTypedObjectID pageObject;
        CTypedObjectID owner;
        // The picture key that must be among the references collected. It is empty for the folder,
        // whose pose 9 matches no picture.
        QString image;
    } cases[] = {
        {"folder", folderRecord, CTypedObjectID(OT_FOLDER, m_class), CTypedObjectID(OT_FOLDER, m_class), QString()},
        {"subject", subjectRecord, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(OT_FAMILY, m_family), m_pose5.Text()},
        {"family", familyRecord, CTypedObjectID(OT_FAMILY, m_family), CTypedObjectID(OT_FAMILY, m_family), m_classImage.Text()},
        {"image", imageRecord, CTypedObjectID(OT_IMAGE, m_pose2), CTypedObjectID(OT_IMAGE, m_pose2), m_pose2.Text()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPage page(m_ptr, Queue(c.record), 0);
        EXPECT_EQ(page.GetPageObject(), c.pageObject);
        EXPECT_EQ(page.GetOwner(), c.owner);
        std::set<QString> references;
        std::set<CPage*> visited;
        page.CollectReferences(references, visited);
        if (!c.image.isEmpty()) {
            EXPECT_TRUE(references.count(c.image)) << c.image.toStdString();
        }
        Variant layoutName;
        // The field "layout" answers the description of the layout, not the name under which it is
        // filed.
        EXPECT_TRUE(page.FindField(nullptr, QStringLiteral("layout"), 0, &layoutName, 0));
        EXPECT_EQ(TextPackpageobjects(layoutName), layout.description);
    }
    CPackPage folder(m_ptr, Queue(folderRecord), 0);
    // A pose no picture of the class carries leaves the page without image.
    EXPECT_EQ(folder.GetObjectNumber(), QStringLiteral("0"));
    // Put together from the folder's name, the layout's description and, because the record names
    // a plate, " / " with the plate's description.
    EXPECT_EQ(folder.GetDescription(), QStringLiteral("Class 1: Fields description / Frame plate"));
    // An entry of PackPageText is answered as a field under its own name.
    Variant greeting;
    EXPECT_TRUE(folder.FindField(nullptr, QStringLiteral("greeting"), IsfOptional, &greeting, 0));
    EXPECT_EQ(TextPackpageobjects(greeting), QStringLiteral("Hello"));
    // The pose is answered as it was queued, although no picture was found for it.
    Variant pose;
    EXPECT_TRUE(folder.FindField(nullptr, QStringLiteral("Pose"), 0, &pose, 0));
    EXPECT_EQ(TextPackpageobjects(pose), QStringLiteral("9"));
    CPackPage image(m_ptr, Queue(imageRecord), 0);
    // The queued view is kept.
    EXPECT_NE(image.GetCacheKey(), CPackPage(m_ptr, Queue(ObjectRecord(OT_IMAGE, m_pose2, layout.name)), 0).GetCacheKey());
}

// Two pages from one queue entry have the same cache key. When they share a visited set, the
// second one reuses the keys the first collected instead of filling its layout again.
TEST_F(PackPageJob, PagesOfOneKeyAreWalkedOncePerVisit)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Walk"));
    const CObjectID entry = Queue(ObjectRecord(OT_SUBJECT, m_pupil, layout.name));
    CPackPage first(m_ptr, entry, 0);
    CPackPage second(m_ptr, entry, 0);
    std::set<QString> references;
    std::set<CPage*> visited;
    first.CollectReferences(references, visited);
    const size_t walked = visited.size();
    // A separate set, so that the keys handed over by the second page can be compared with those
    // of the first. Only the visited set is shared between the two walks.
    std::set<QString> again;
    second.CollectReferences(again, visited);
    EXPECT_EQ(again, references);
    // The second page of the same key took the first one's keys: its own layout was not filled.
    EXPECT_TRUE(static_cast<CPackPage_*>(second.GetPage().get())->GetOwnReferences().size() <= 1u);
    // The second walk adds a single page to the visited set, which shows that it did not go
    // through everything again.
    EXPECT_EQ(visited.size(), walked + 1);
}

// Goes the whole way from the queue entry to pixels. Each hole expects a different colour, so a
// picture placed in the wrong hole is noticed.
TEST_F(PackPageJob, ASubjectsPackPageRendersItsImagesInTheirHoles)
{
    // Three holes: the pupil's pose 2, the family's picture, the class picture.
    const CPacks::Layout layout = AddLayout(
        QStringLiteral("Pupil"), {Hole{{{"fill", "1"}, {"poses", "2"}}}, Hole{{{"fill", "4"}}}, Hole{{{"fill", "3"}}}});
    CPackPageRecord record = ObjectRecord(OT_SUBJECT, m_pupil, layout.name);
    CPackPage page(m_ptr, Queue(record), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image);
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(m_ptr, image.Get(), 600, 400);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    // The sample points below assume this width.
    ASSERT_EQ(pixels.width(), 600);
    // Holes one inch wide at 0.5, 1.6 and 2.7 inches, one inch down.
    const struct {
        const char* name;
        // Positions are at 100 pixels to the inch: 0.5, 1.6 and 2.7 inches give 50, 160 and 270,
        // and one inch down gives the common y of 100.
        int x;
        QColor colour;
    } holes[] = {{"pose 2", 50, Qt::red}, {"family", 160, Qt::green}, {"class", 270, Qt::blue}};
    for (const auto& hole : holes) {
        SCOPED_TRACE(hole.name);
        ExpectColourAt(pixels, QPoint(hole.x, 100), hole.colour);
    }
}

} // namespace
