// The pack pages of a job file's queue entries: the wrapper's choice of page, the object pages'
// hole images, cache keys and fields, collages, and a subject's pack page rendered to a bitmap.
#include "output/composites/compositepage.h"
#include "output/packs/familypagecreator.h"
#include "output/packs/packpage.h"
#include "output/packs/queuedpagereader.h"
#include "output/packs/packpagefamily.h"
#include "output/packs/packpagefolder.h"
#include "output/packs/packpageimage.h"
#include "output/packs/packpageitem.h"
#include "output/packs/packspagecollage.h"
#include "output/packs/packslayout.h"
#include "output/packs/packspagesheet.h"

#include "core/archivememory.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "design/designs.h"
#include "imagelib/imagelibinterfaces.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/group.h"
#include "model/groupnames.h"
#include "model/itemsset.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/downloadpage.h"
#include "output/pages/grouppage.h"
#include "output/pages/imagepage.h"
#include "output/pages/pageoptions.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cstring>
#include <stdexcept>

using namespace zorImage;
using namespace packtest;

namespace {

// Object pages with their build state open to the tests.
template <typename Page> class OpenPackpageobjects : public Page {
public:
    using Page::Page;
    using CPackPage_::currentPart;
    using CPackPage_::GetPartState;
    using CPackPage_::imageKey;
    using CPackPage_::ObjectImage;
    using CPackPage_::posesByKind;
    using CPackPage_::relatedFamilyKey;
    using CPackPage_::relatedFolderKey;
};

QString TextPackpageobjects(const VARIANT& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<none>");
}

GUID IdOfPackpageobjects(IUnknown* image)
{
    GUID id{};
    ComPtr<IImage> element = engine::Query<IImage>(image);
    if (element)
        element->get_Id(&id);
    return id;
}

bool SameId(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

InfoSourceParameters Options(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    InfoSourceParameters options;
    for (const auto& [name, value] : pairs) {
        Variant text;
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(QString::fromLatin1(value).utf16()));
        options.insert(QString::fromLatin1(name), text);
    }
    return options;
}

class PackPageJob : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        InstallDesignLibrary();
    }
    void SetUp() override
    {
        GetPageOptions() = PageOptions();
        m_folder = testenv::NewFolder(QStringLiteral("packpages"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Packs.qwf"), 0, JobAttributes(), false));
        m_designs = m_doc.GetDesigns();
        ASSERT_TRUE(m_designs);
        // A class with its picture, a pupil with two posed pictures and a family picture.
        m_class = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("C1"));
        m_pupil = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P1"));
        m_family = m_doc.CreateFamily(CObjectID(), m_class, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
        m_doc.AddFamilyMember(m_family, m_pupil, QStringLiteral("1"));
        // A pose belongs to a matched image.
        m_classImage = Picture(1, Qt::blue);
        m_doc.MatchImageToFolder(1, m_class);
        m_pose2 = Picture(2, Qt::red);
        m_doc.MatchImageToSubject(2, m_pupil);
        m_doc.SetImagePose(m_pose2, QStringLiteral("2"));
        m_pose5 = Picture(3, Qt::yellow);
        m_doc.MatchImageToSubject(3, m_pupil);
        m_doc.SetImagePose(m_pose5, QStringLiteral("5"));
        m_familyImage = Picture(4, Qt::green);
        m_doc.MatchImageToFamily(4, m_family);
        m_doc.SetImagePose(m_familyImage, QStringLiteral("3"));
        ASSERT_EQ(m_doc.GetSubjectImageByPose(m_pupil, QStringLiteral("5")).Text(), m_pose5.Text());
        ASSERT_EQ(m_doc.GetSubjectFamily(m_pupil).Text(), m_family.Text());
        ASSERT_EQ(m_doc.GetFolderPrimaryImage(m_class).Text(), m_classImage.Text());
    }
    CObjectID Picture(int number, Qt::GlobalColor colour, QSize size = QSize(40, 60))
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = m_folder + QStringLiteral("/picture%1.jpg").arg(number);
        EXPECT_TRUE(picture.save(path, "JPG"));
        const CObjectID image = ImportImageFile(m_doc, path, false, number);
        EXPECT_FALSE(image.IsEmpty());
        return image;
    }
    CPacks::Layout AddLayout(const QString& name, const std::vector<Hole>& holes = {Hole{}},
                             std::initializer_list<int> versions = {})
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        SaveDesign(0, path, holes, DesignSize{Inches, 6, 4, 0}, versions);
        FileDesign(m_designs->GetPackLayoutSet(), name, path);
        CPacks::Layout layout{path, name, name + QStringLiteral(" description"), name + QStringLiteral("-key"),
                              QStringLiteral("P"), QStringLiteral("S"), QString()};
        m_designs->GetPacks().AddLayout(layout);
        return layout;
    }
    CPacks::Plate AddPlate(const QString& name)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pit");
        SaveDesign(1, path, {Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
        FileDesign(m_designs->GetPlateSet(), name, path);
        CPacks::Plate plate{path, name, name + QStringLiteral(" plate"), name + QStringLiteral("-key"), QString(), QString()};
        m_designs->GetPacks().AddPlate(plate);
        return plate;
    }
    CObjectID Queue(const CPackPageRecord& record) { return m_doc.AddToQueue(record); }
    CPackPageRecord ObjectRecord(int type, const CObjectID& key, const QString& layout)
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::ObjectPack;
        record.PageObject = CTypedObjectID(type, key);
        record.Layout = layout;
        return record;
    }
    // The id the hole's image would have when built for the key, view and background.
    template <typename Page> GUID Expected(Page& page, const QString& key, const QString& background, int use = 0)
    {
        return IdOfPackpageobjects(page.ObjectImage(key, QString(), use, background).Get());
    }

    QString m_folder;
    CTheDocument m_doc{2};
    DocumentPtr m_ptr{&m_doc};
    CDesigns* m_designs = nullptr;
    CObjectID m_class, m_pupil, m_family;
    CObjectID m_classImage, m_pose2, m_pose5, m_familyImage;
};

TEST_F(PackPageJob, TheWrapperHoldsThePageOfThePackAndObjectType)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Pack"));
    CPackPageRecord collage;
    collage.PackType = CPackPageRecord::Collage;
    collage.PageObject = CTypedObjectID(OT_FOLDER, m_class);
    collage.Layout = layout.name;
    CPackPageRecord image;
    image.PackType = CPackPageRecord::Image;
    image.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    // No sizes: both -1 (a record's sizes start at 0).
    image.Size1 = image.Size2 = -1;
    CPackPageRecord sized = image;
    sized.Size1 = 4;
    sized.Size2 = 6;
    CPackPageRecord digital = image;
    digital.DigitalKind = 2;
    const struct {
        const char* name;
        CPackPageRecord record;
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
        CPage* held = page.GetPage().get();
        EXPECT_EQ(dynamic_cast<CDownloadPage*>(held) != nullptr, c.download);
        if (c.description) {
            EXPECT_EQ(page.GetDescription(), QString::fromLatin1(c.description));
        }
        EXPECT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    }
    EXPECT_TRUE(dynamic_cast<CPackPageFolder*>(CPackPage(m_ptr, Queue(cases[0].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageItem*>(CPackPage(m_ptr, Queue(cases[1].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageFamily*>(CPackPage(m_ptr, Queue(cases[2].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPackPageImage*>(CPackPage(m_ptr, Queue(cases[3].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CPacksPageCollage*>(CPackPage(m_ptr, Queue(cases[4].record), 0).GetPage().get()));
    EXPECT_TRUE(dynamic_cast<CImagePage*>(CPackPage(m_ptr, Queue(image), 0).GetPage().get()));
    EXPECT_EQ(CPackPage(m_ptr, Queue(image), 0).GetPageObject().key.Text(), m_doc.GetSubjectPrimaryImage(m_pupil).Text());
}

TEST_F(PackPageJob, TheWrapperRefusesUnknownTypesAndPages)
{
    CPackPageRecord pack7;
    pack7.PackType = 7;
    CPackPageRecord object3 = ObjectRecord(3, CObjectID(QStringLiteral("k")), QString());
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
    const CPacks::Layout v02 = AddLayout(QStringLiteral("V02"), {Hole{}}, {2});
    const CPacks::Layout v0 = AddLayout(QStringLiteral("V0"));
    const struct {
        const char* name;
        QString layout;
        int asked;
        int settled;
    } cases[] = {{"3 to 2", v02.name, 3, 2}, {"3 to 0", v0.name, 3, 0}, {"1 to 0", v02.name, 1, 0}, {"2 kept", v02.name, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPackPage page(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, c.layout)), c.asked);
        EXPECT_EQ(page.GetDesignVersion(), c.settled);
    }
    CPackPageRecord unknown = ObjectRecord(OT_FOLDER, m_class, QStringLiteral("Nope"));
    unknown.Item = QStringLiteral("NoPlate");
    CPackPage page(m_ptr, Queue(unknown), 0);
    EXPECT_FALSE(page.IsValid());
    EXPECT_EQ(page.GetErrorText(), QStringLiteral("unknown layout page: Nope"));
    EXPECT_FALSE(page.GetImage(0));
}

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
    OpenPackpageobjects<CPackPageFamily> family(m_ptr, CTypedObjectID(OT_FAMILY, m_family), CTypedObjectID(),
                                 std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(), 0,
                                 std::map<QString, QString>());
    const QString own = item.imageKey;
    ASSERT_FALSE(own.isEmpty());
    enum Page { Folder, Item, Family };
    const struct {
        const char* name;
        Page page;
        InfoSourceParameters options;
        QString image;      // empty: not answered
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
        CPackPage_* page = c.page == Folder ? static_cast<CPackPage_*>(&folder)
            : c.page == Item                ? static_cast<CPackPage_*>(&item)
                                            : static_cast<CPackPage_*>(&family);
        auto& state = c.page == Folder ? folder.GetPartState(0) : c.page == Item ? item.GetPartState(0) : family.GetPartState(0);
        (c.page == Folder ? folder.currentPart : c.page == Item ? item.currentPart : family.currentPart) = &state;
        Variant value;
        const bool answered = page->GetFieldValue(c.options, nullptr, QString(), 0, &value, IskImage);
        ASSERT_EQ(answered, !c.image.isEmpty());
        if (!answered)
            continue;
        ASSERT_EQ(value.vt, VT_UNKNOWN);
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
    EXPECT_EQ(first.punkVal, second.punkVal);
    ComPtr<IImage> composition = engine::Query<IImage>(first.punkVal);
    EXPECT_TRUE(engine::Query<ICompositeImage>(composition));
    Variant missing;
    EXPECT_FALSE(item.GetFieldValue(Options({{"fill", "2"}, {"poses", "5"}, {"item", "NoSuchDesign"}}), nullptr, QString(), 0,
                                    &missing, IskImage));
    // A plate design asked for inside itself is not built again.
    Variant sub;
    EXPECT_TRUE(item.GetFieldValue(InfoSourceParameters(), nullptr, deco.name, 0, &sub, IskImage));
    item.GetPartState(0).platesInProgress.insert(deco.name);
    Variant inside;
    EXPECT_FALSE(item.GetFieldValue(InfoSourceParameters(), nullptr, deco.name, 0, &inside, IskImage));
}

TEST_F(PackPageJob, APlateThatNamesItselfIsNotDrawnInsideItself)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Outer"));
    // A plate whose only element is a labeled image asking for the plate itself.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(1, false);
    t->SetSize(DesignSize{Inches, 2, 3, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 2, 3, 0};
    ASSERT_EQ(root->put_Frame(&size), S_OK);
    ComPtr<IImage> label = engine::Create<IImage>(CLSID_LabeledImage);
    ASSERT_TRUE(label);
    ASSERT_EQ(engine::Query<ILabeledImage>(label)->put_Label(Variant(QStringLiteral("Loop"))), S_OK);
    AddChild(root.Get(), label.Get(), TZorFrame{Inches, 1, 1.5, 2, 3, 0});
    const QString path = m_folder + QStringLiteral("/Loop.pit");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPlateSet(), QStringLiteral("Loop"), path);
    m_designs->GetPacks().AddPlate(
        CPacks::Plate{path, QStringLiteral("Loop"), QStringLiteral("Loop"), QString(), QString(), QString()});
    OpenPackpageobjects<CPackPageItem> item(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                             std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                             std::map<QString, QString>(), 0);
    item.currentPart = &item.GetPartState(0);
    Variant value;
    ASSERT_TRUE(item.GetFieldValue(InfoSourceParameters(), nullptr, QStringLiteral("Loop"), 0, &value, IskImage));
    ComPtr<IImage> composition = engine::Query<IImage>(value.punkVal);
    ASSERT_TRUE(engine::Query<ICompositeImage>(composition));
    // The inner request for the plate answered nothing: its element shows no image.
    EXPECT_FALSE(Held(Child(composition.Get(), 0).Get()));
    EXPECT_TRUE(item.GetPartState(0).platesInProgress.empty());
}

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
        const GUID own = Expected(item, ownKey, QString());
        // The pupil's other posed picture is the one chosen.
        const bool ownIsFive = ownKey == m_pose5.Text();
        const CObjectID chosen = ownIsFive ? m_pose2 : m_pose5;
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

TEST_F(PackPageJob, ThePageSizeOfALayoutSplitByOrientationIsTheSizeOfTheFormDrawn)
{
    // A default version split into a portrait form of 4 by 6 and a landscape form of 6 by 4.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, 4, 6, 0});
    const TZorFrameSize portrait{Inches, 4, 6, 0};
    ASSERT_EQ(t->GetDefaultImage(true)->put_Frame(&portrait), S_OK);
    AddHoles(t->GetDefaultImage(true).Get(), {Hole{{{"fill", "1"}}}});
    t->SplitVersion(VersionDefault, true);
    ASSERT_TRUE(t->IsDefaultVersionSplit());
    const QString path = m_folder + QStringLiteral("/Split.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPackLayoutSet(), QStringLiteral("Split"), path);
    const CPacks::Layout layout{path, QStringLiteral("Split"), QStringLiteral("Split"), QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);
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
        const DesignSize size = page.GetPageSize();
        EXPECT_EQ(size.units, Inches);
        EXPECT_DOUBLE_EQ(size.width, c.width);
        EXPECT_DOUBLE_EQ(size.height, c.height);
        // The composition drawn has the size the page answers.
        PackLayoutSize drawn;
        GetImageSizeInches(page.GetImage(0).Get(), drawn);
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
        GetPageOptions().correctTemplateHolePlacement = correct;
        OpenPackpageobjects<CPackPageItem> page(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), CTypedObjectID(),
                                 std::make_pair(QString(), QString()), QString(), layout, CPacks::Plate(),
                                 std::map<QString, QString>(), 0);
        page.currentPart = &page.GetPartState(0);
        Variant value;
        ASSERT_TRUE(page.GetFieldValue(Options({{"fill", "1"}}), nullptr, QString(), 0, &value, IskImage));
        LONG mode = -1;
        ASSERT_EQ(engine::Query<IImage>(value.punkVal)->get_Mode(&mode), S_OK);
        const ComPtr<IImage> plain = page.ObjectImage(page.imageKey, QString(), 0, QString());
        LONG plainMode = -1;
        ASSERT_EQ(plain->get_Mode(&plainMode), S_OK);
        ASSERT_NE(plainMode, 0);
        if (correct)
            EXPECT_EQ(mode, 0);
        else
            EXPECT_EQ(mode, plainMode);
    }
}

TEST_F(PackPageJob, CacheKeysChangeWithWhatIsDrawn)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Keys"));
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
        CPackPageFolder page(m_ptr, CTypedObjectID(OT_FOLDER, m_class), CTypedObjectID(), std::make_pair(QString(), QString()),
                             QString(), layout, CPacks::Plate(), {{QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("1")}}, 0);
        CMD5 md5;
        md5.Update("packpagefolder/", 16);
        FeedKeyNumber(md5, 0);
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
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, 2);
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
    item.relatedFamilyKey = QStringLiteral("other");
    EXPECT_NE(item.GetCacheKey(), itemKey);
    const auto familyKey = [&] {
        return CPackPageFamily(m_ptr, CTypedObjectID(OT_FAMILY, m_family), CTypedObjectID(), std::make_pair(QString(), QString()),
                               QString(), layout, CPacks::Plate(), 0, std::map<QString, QString>())
            .GetCacheKey();
    };
    const CPage::CacheKey before = familyKey();
    const CObjectID added = Picture(5, Qt::gray);
    m_doc.MatchImageToFamily(5, m_family);
    m_doc.SetImagePose(added, QStringLiteral("8"));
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
    subjectRecord.Owner = CTypedObjectID(OT_FAMILY, m_family);
    CPackPageRecord familyRecord = ObjectRecord(OT_FAMILY, m_family, layout.name);
    familyRecord.Pose = QStringLiteral("{folder}");
    CPackPageRecord imageRecord = ObjectRecord(OT_IMAGE, m_pose2, layout.name);
    imageRecord.View = QStringLiteral("Crop");
    const struct {
        const char* name;
        CPackPageRecord record;
        CTypedObjectID pageObject;
        CTypedObjectID owner;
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
        EXPECT_TRUE(page.FindField(nullptr, QStringLiteral("layout"), 0, &layoutName, 0));
        EXPECT_EQ(TextPackpageobjects(layoutName), layout.description);
    }
    CPackPage folder(m_ptr, Queue(folderRecord), 0);
    // A pose no picture of the class carries leaves the page without image.
    EXPECT_EQ(folder.GetObjectNumber(), QStringLiteral("0"));
    EXPECT_EQ(folder.GetDescription(), QStringLiteral("Class 1: Fields description / Frame plate"));
    Variant greeting;
    EXPECT_TRUE(folder.FindField(nullptr, QStringLiteral("greeting"), IsfOptional, &greeting, 0));
    EXPECT_EQ(TextPackpageobjects(greeting), QStringLiteral("Hello"));
    Variant pose;
    EXPECT_TRUE(folder.FindField(nullptr, QStringLiteral("Pose"), 0, &pose, 0));
    EXPECT_EQ(TextPackpageobjects(pose), QStringLiteral("9"));
    CPackPage image(m_ptr, Queue(imageRecord), 0);
    // The queued view is kept.
    EXPECT_NE(image.GetCacheKey(), CPackPage(m_ptr, Queue(ObjectRecord(OT_IMAGE, m_pose2, layout.name)), 0).GetCacheKey());
}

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
    std::set<QString> again;
    second.CollectReferences(again, visited);
    EXPECT_EQ(again, references);
    // The second page of the same key took the first one's keys: its own layout was not filled.
    EXPECT_TRUE(static_cast<CPackPage_*>(second.GetPage().get())->GetOwnReferences().size() <= 1u);
    EXPECT_EQ(visited.size(), walked + 1);
}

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
    ASSERT_EQ(pixels.width(), 600);
    // Holes one inch wide at 0.5, 1.6 and 2.7 inches, one inch down.
    const struct {
        const char* name;
        int x;
        QColor colour;
    } holes[] = {{"pose 2", 50, Qt::red}, {"family", 160, Qt::green}, {"class", 270, Qt::blue}};
    for (const auto& hole : holes) {
        SCOPED_TRACE(hole.name);
        const QColor shown = pixels.pixelColor(hole.x, 100);
        EXPECT_LT(std::abs(shown.red() - hole.colour.red()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.green() - hole.colour.green()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.blue() - hole.colour.blue()), 60) << shown.name().toStdString();
    }
}

TEST(PackCollageNumbers, AreBase32)
{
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
    const QList<JobTypedObjectID> objects{{QVariant(), OT_IMAGE, m_pose2}, {QVariant(), OT_IMAGE, m_pose5},
                                          {QVariant(), OT_IMAGE, m_familyImage}};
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
    other[0].jobId = QVariant(7);
    CPacksPageCollage elsewhere(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), other, 10, CTypedObjectID(), layout,
                                CPacks::Plate(), 0);
    EXPECT_NE(collage.GetCacheKey(), elsewhere.GetCacheKey());
    CPacksPageCollage again(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil), objects, 10, CTypedObjectID(), layout,
                            CPacks::Plate(), 0);
    EXPECT_EQ(collage.GetCacheKey(), again.GetCacheKey());
    // A collage of the page's own job keeps the described bytes: prefix and NUL, owner, version,
    // common folder, page object, objects, main image and pose, images, four zero bytes.
    {
        CMD5 md5;
        md5.Update("packpagecollage/", 17);
        FeedKeyNumber(md5, OT_NONE);
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, 0);
        FeedKeyByte(md5, ',');
        FeedKeyText(md5, collage.GetCommonFolder().Text());
        FeedKeyByte(md5, ',');
        FeedKeyNumber(md5, OT_SUBJECT);
        FeedKeyText(md5, m_pupil.Text());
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
    EXPECT_THROW(CPacksPageCollage(m_ptr, CTypedObjectID(3, CObjectID(QStringLiteral("x"))), objects, 0, CTypedObjectID(),
                                   layout, CPacks::Plate(), 0),
                 std::invalid_argument);
}

TEST_F(PackPageJob, FamilyMembersSortByMemberNumber)
{
    const CObjectID second = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P2"));
    const CObjectID third = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P3"));
    m_doc.AddFamilyMember(m_family, second, QStringLiteral("10"));
    m_doc.AddFamilyMember(m_family, third, QStringLiteral("2"));
    CTypedKeyList members;
    members.type = OT_SUBJECT;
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
    record.PackType = CPackPageRecord::Collage;
    record.PageObject = CTypedObjectID(OT_FAMILY, m_family);
    record.Members = members;
    CPacksPageCollage collage(m_ptr, Queue(record));
    ASSERT_EQ(collage.GetObjects().size(), 3);
    EXPECT_EQ(collage.GetObjects()[0].key.Text(), m_pupil.Text());
}

} // namespace

namespace {

TEST_F(PackPageJob, AFamilyPageNeedsAMultiLayout)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Plain"));
    try {
        CFamilyPageCreator creator(m_ptr, m_family, CObjectID(), m_designs, layout.name, QString());
        ADD_FAILURE() << "a plain layout was taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid family layout ID in CFamilyPageCreator()");
    }
    EXPECT_THROW(CFamilyPageCreator(m_ptr, m_family, CObjectID(), m_designs, QStringLiteral("Unknown"), QString()),
                 std::invalid_argument);
    // A multi layout that chooses nothing makes no page.
    const QString path = m_folder + QStringLiteral("/Multi.pmt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<QuorbisDesign type='MultiLayout'><MultiLayout/></QuorbisDesign>");
    file.close();
    m_designs->GetPackLayoutSet().Insert(QStringLiteral("Multi"), DesignSource::File(path), QString(), QStringLiteral("Multi"),
                                         QString(), QString(), QString(), QString(), QString(), 0);
    m_designs->GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Multi"), QStringLiteral("Multi"), QString(),
                                                   QString(), QString(), QString()});
    CFamilyPageCreator creator(m_ptr, m_family, CObjectID(), m_designs, QStringLiteral("Multi"), QString());
    EXPECT_FALSE(creator.IsValid());
    EXPECT_TRUE(creator.GetResult().layout.isEmpty());
    EXPECT_EQ(creator.GetResult().owner.type, OT_NONE);
    EXPECT_TRUE(creator.GetResult().members.keys.isEmpty());
}

} // namespace

namespace {

TEST_F(PackPageJob, CompositeEntriesOfOneRunShareTheirPage)
{
    CCompositeVersion large;
    large.Code = QStringLiteral("LARGE");
    const CCompositeVersions versions({{QStringLiteral("v1"), large}});
    const CObjectID composite = m_doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), versions);
    const QString largeKey = m_doc.GetComposite(composite).FindKeyByCode(QStringLiteral("large"));
    ASSERT_FALSE(largeKey.isEmpty());
    CPackPageRecord record;
    record.PackType = CPackPageRecord::Composite;
    record.CompositePageID = composite;
    record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    CPackPageRecord other = record;
    other.Specialize = QStringLiteral("large");
    CPackPageRecord versioned = record;
    versioned.Version = QStringLiteral("LARGE");
    CPackPage::PageCache cache(10);
    CPackPage first(m_ptr, &cache, Queue(record), 0);
    CPackPage second(m_ptr, &cache, Queue(record), 0);
    CPackPage third(m_ptr, &cache, Queue(other), 0);
    CPackPage fourth(m_ptr, &cache, Queue(versioned), 0);
    CPackPage fifth(m_ptr, &cache, Queue(versioned), 0);
    EXPECT_EQ(first.GetPage(), second.GetPage());
    EXPECT_NE(first.GetPage(), third.GetPage());
    // Another version of the composite is another page, shared by the entries of that version.
    EXPECT_NE(first.GetPage(), fourth.GetPage());
    EXPECT_EQ(fourth.GetPage(), fifth.GetPage());
    EXPECT_NE(first.GetCacheKey(), fourth.GetCacheKey());
    EXPECT_EQ(cache.count(), 3);
    EXPECT_TRUE(cache.contains(CompositePageCacheKey(composite.Text(), QString(), QString())));
    EXPECT_TRUE(cache.contains(CompositePageCacheKey(composite.Text(), largeKey, QString())));
    // Without a cache every entry has its own page.
    EXPECT_NE(CPackPage(m_ptr, Queue(record), 0).GetPage(), first.GetPage());
    // The key: MD5 of "composite/" and NUL, the key, the version key between commas and the
    // specialize text, in lower-case hex.
    const auto hex = [](CMD5& md5) {
        const CPage::CacheKey digest = FinishCacheKey(md5);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest.data()), 16).toHex());
    };
    CMD5 plain;
    plain.Update("composite/", 11);
    FeedKeyText(plain, composite.Text());
    FeedKeyText(plain, QStringLiteral("large"));
    EXPECT_EQ(CompositePageCacheKey(composite.Text(), QString(), QStringLiteral("large")), hex(plain));
    CMD5 keyed;
    keyed.Update("composite/", 11);
    FeedKeyText(keyed, composite.Text());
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
    m_doc.SetImagePose(otherPose2, QStringLiteral("2"));
    const CObjectID otherFamilyImage = Picture(7, Qt::darkGreen);
    m_doc.MatchImageToFamily(7, otherFamily);
    const CObjectID otherImage = Picture(8, Qt::darkYellow);
    m_doc.MatchImageToSubject(8, otherPupil);
    ASSERT_EQ(m_doc.GetFolderPrimaryImage(otherClass).Text(), otherClassImage.Text());
    ASSERT_EQ(m_doc.GetSubjectImageByPose(otherPupil, QStringLiteral("2")).Text(), otherPose2.Text());
    ASSERT_EQ(m_doc.GetFamilyPrimaryImage(otherFamily).Text(), otherFamilyImage.Text());

    // One hole showing the page's image and a text field of its object.
    const CPacks::Layout layout = AddLayout(QStringLiteral("Own"), {Hole{{{"fill", "1"}}}});
    const auto posed = [&](const CObjectID& subject) {
        CPackPageRecord record = ObjectRecord(OT_SUBJECT, subject, layout.name);
        record.Pose = QStringLiteral("2");
        return record;
    };
    const auto number = [&](const CObjectID& image) { return QString::number(m_doc.GetImageIndex(image)); };
    const struct {
        const char* name;
        CPackPageRecord record;
        QColor colour;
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
        const QColor shown = pixels.pixelColor(50, 100);
        EXPECT_LT(std::abs(shown.red() - c.colour.red()), 40) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.green() - c.colour.green()), 40) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.blue() - c.colour.blue()), 40) << shown.name().toStdString();
        Variant value;
        ASSERT_TRUE(page.FindField(nullptr, QString::fromLatin1(c.field), 0, &value, IskText));
        EXPECT_EQ(TextPackpageobjects(value), c.answer);
    }
}

} // namespace

namespace {

TEST_F(PackPageJob, ASubjectPageHoldsTheClassCompositeOfItsPageArea)
{
    CCompositeHeader header;
    header.SubType = QStringLiteral("Class");
    CCompositeVersion large;
    large.Code = QStringLiteral("LARGE");
    const CObjectID composite =
        m_doc.AddComposite(header, CItemsSet(CItemsSet::AllSubjects), CCompositeVersions({{QStringLiteral("v1"), large}}));
    const QString largeKey = m_doc.GetComposite(composite).FindKeyByCode(QStringLiteral("LARGE"));
    ASSERT_FALSE(largeKey.isEmpty());
    // A layout whose page area shows the subject's class composite.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, 6, 4, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 6, 4, 0};
    ASSERT_EQ(root->put_Frame(&size), S_OK);
    ComPtr<IImage> area = engine::Create<IImage>(CLSID_PageImage);
    ASSERT_TRUE(area);
    ComPtr<IPageImage> pageArea = engine::Query<IPageImage>(area);
    ASSERT_EQ(pageArea->put_Type(Variant(LONG(1))), S_OK);
    ASSERT_EQ(pageArea->put_Subtype(Variant(QStringLiteral("Class"))), S_OK);
    AddChild(root.Get(), area.Get(), TZorFrame{Inches, 3, 2, 4, 3, 0});
    const QString path = m_folder + QStringLiteral("/Areas.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPackLayoutSet(), QStringLiteral("Areas"), path);
    m_designs->GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Areas"), QStringLiteral("Areas"), QString(), QString(),
                                                   QString(), QString()});
    CPackPage wrapper(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("Areas"))), 0);
    auto* page = dynamic_cast<CPackPageItem*>(wrapper.GetPage().get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetContentKinds(), (std::set<int>{1, 2}));
    ASSERT_EQ(page->GetSubPages().size(), 1u);
    // Equal references share one page; another tag makes another.
    const std::shared_ptr<CPage> shared = page->GetEmbeddedPage(1, QStringLiteral("Class"), InfoSourceParameters());
    EXPECT_EQ(page->GetSubPages().front(), shared);
    EXPECT_EQ(wrapper.GetPageForArea(1, QStringLiteral("Class"), InfoSourceParameters()), shared);
    const std::shared_ptr<CPage> generic = page->GetEmbeddedPage(1, QStringLiteral("Class"), Options({{"static", "1"}}));
    ASSERT_TRUE(generic);
    EXPECT_NE(generic, shared);
    EXPECT_TRUE(dynamic_cast<CCompositePage*>(generic.get()));
    // A version tag takes the composite's version of that code, selected to the subject.
    const std::shared_ptr<CPage> versioned = page->GetEmbeddedPage(1, QStringLiteral("Class"), Options({{"version", "LARGE"}}));
    ASSERT_TRUE(versioned);
    CCompositePage expected(m_ptr, CCompositePage::Keys{composite.Text(), largeKey}, QString(), 0);
    expected.SelectPageByObject(CTypedObjectID(OT_SUBJECT, m_pupil));
    EXPECT_EQ(versioned->GetCacheKey(), expected.GetCacheKey());
    EXPECT_NE(versioned->GetCacheKey(), shared->GetCacheKey());
    // No composite of another sub-type, and no group page.
    EXPECT_FALSE(page->GetEmbeddedPage(1, QStringLiteral("Team"), InfoSourceParameters()));
    EXPECT_FALSE(page->GetEmbeddedPage(2, QStringLiteral("Class"), InfoSourceParameters()));
    EXPECT_EQ(OptionsToText(Options({{"static", "1"}, {"ignore-cutmarks", "0"}})), QStringLiteral("ignore-cutmarks=0|static=1|"));
    // A later class composite that names the subject itself comes before the one that shows it
    // through its folders.
    CItemsSet own;
    own.includedSubjects.push_back(m_pupil);
    const CObjectID named = m_doc.AddComposite(header, own, CCompositeVersions());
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
        marks.marks = {CutMark{2, true, false}, CutMark{4, true, false}};
        return marks;
    }
    bool direction = true;
    DesignSize size{Inches, 5, 3, 0};
};

class PlacedItem : public CPackPageItem {
public:
    using CPackPageItem::CPackPageItem;
    using CPackPageItem::embeddedPrepared;
    using CPackPageItem::placedPages;
};

TEST_F(PackPageJob, EmbeddedPagesAddTheirCutMarksAtTheirArea)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Marks"));
    MarkedPage marked, across, sizeless;
    across.direction = false;
    sizeless.size = DesignSize{Inches, 0, 0, 0};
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
        page.embeddedPrepared = true;
        page.placedPages.push_back({c.page, TZorFrame{Inches, 3.5, 2, c.width, c.height, c.rotation}, c.ignore, c.fit});
        std::vector<double> added;
        for (const CutMark& mark : page.GetExtraCutMarks().marks) {
            added.push_back(mark.offset);
            EXPECT_TRUE(mark.hard);
            EXPECT_FALSE(mark.second);
        }
        EXPECT_EQ(added, c.added);
    }
}

} // namespace

namespace {

TEST_F(PackPageJob, CollageHolesTakeTheImagesInOrderOrByIndex)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Numbered"), {Hole{}, Hole{{{"index", "2"}}}, Hole{},
                                                                         Hole{{{"index", "9"}}}, Hole{{{"index", "Main"}}}});
    const QList<JobTypedObjectID> objects{{QVariant(), OT_IMAGE, m_pose2}, {QVariant(), OT_IMAGE, m_pose5},
                                          {QVariant(), OT_IMAGE, m_familyImage}};
    // The class's collage: its picture is the main image.
    CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_FOLDER, m_class), objects, 1, CTypedObjectID(), layout,
                              CPacks::Plate(), 0);
    ComPtr<IImage> image = collage.GetImage(0);
    ASSERT_TRUE(image);
    const auto id = [&](const CObjectID& key) {
        return IdOfPackpageobjects(collage.GetFinalImage(m_ptr, PageImageRef{key.Text(), QString(), 0}, QString(), 0, true).Get());
    };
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
    SaveDesign(0, m_folder + QStringLiteral("/Single.plt"), {Hole{}}, DesignSize{Inches, 6, 4, 0}, {});
    SaveDesign(0, m_folder + QStringLiteral("/Double.plt"), {Hole{}, Hole{}}, DesignSize{Inches, 6, 4, 0}, {});
    const QString path = m_folder + QStringLiteral("/ByCount.pmt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='Double.plt'/>"
               "<Layout File='Single.plt'/></MultiLayout></QuorbisDesign>");
    file.close();
    const QString name = QStringLiteral("ByCount");
    FileDesign(m_designs->GetPackLayoutSet(), name, path);
    const CPacks::Layout layout{path, name, name, QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);
    const JobTypedObjectID red{QVariant(), OT_IMAGE, m_pose2}, yellow{QVariant(), OT_IMAGE, m_pose5};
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
    AddChild(design.Get(), engine::Query<IImage>(bitmap).Get(), TZorFrame{Inches, 3, 2, 6, 4, 0});
    AddHoles(design.Get(), {Hole{}, Hole{}});
    const QString path = m_folder + QStringLiteral("/Ground.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    const QString name = QStringLiteral("Ground");
    FileDesign(m_designs->GetPackLayoutSet(), name, path);
    const CPacks::Layout layout{path, name, name, QString(), QString(), QString(), QString()};
    m_designs->GetPacks().AddLayout(layout);

    CPacksPageCollage collage(m_ptr, CTypedObjectID(OT_SUBJECT, m_pupil),
                              QList<JobTypedObjectID>{{QVariant(), OT_IMAGE, m_pose2}}, 0,
                              CTypedObjectID(), layout, CPacks::Plate(), 0);
    ComPtr<IImage> image = collage.GetImage(0);
    ASSERT_TRUE(image);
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
    for (const auto& spot : spots) {
        SCOPED_TRACE(spot.name);
        const QColor shown = pixels.pixelColor(spot.x, 100);
        EXPECT_LT(std::abs(shown.red() - spot.colour.red()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.green() - spot.colour.green()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.blue() - spot.colour.blue()), 60) << shown.name().toStdString();
    }
}

} // namespace


namespace {

// A job with a group of the class: its picture fills the whole of its layout.
class PackGroupJob : public PackPageJob {
protected:
    void SetUp() override
    {
        PackPageJob::SetUp();
        if (HasFatalFailure())
            return;
        std::shared_ptr<CDesignTemplate> t = NewTemplate(4, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        ASSERT_TRUE(image);
        const TZorFrameSize size{Inches, 4, 6, 0};
        ASSERT_EQ(image->put_Frame(&size), S_OK);
        ComPtr<IImage> holder = engine::Create<IImage>(CLSID_HolderImage);
        ASSERT_TRUE(holder);
        AddChild(image.Get(), holder.Get(), TZorFrame{Inches, 2, 3, 4, 6, 0});
        const QString path = m_folder + QStringLiteral("/ClassGroup.pgt");
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_designs->GetGroupSet().Insert(QStringLiteral("ClassGroup"), DesignSource::File(path), QString(),
                                        QStringLiteral("Class group"), QString(), QString(), QString(), QString(),
                                        QString(), 0);
        m_groupPicture = Picture(7, Qt::magenta);
        CGroupRecord versions;
        versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
        CGroupVersion large;
        large.Code = QStringLiteral("LARGE");
        large.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
        m_large = versions.AddVersion(large);
        CGroupImage picture;
        picture.ImageID = m_groupPicture;
        CGroupHeader header;
        header.SubType = QStringLiteral("Class");
        m_group = m_doc.AddGroup(m_class, header, versions, CGroupCopies(), {picture});
        ASSERT_FALSE(m_group.IsEmpty());
    }
    CPackPageRecord GroupRecord(const QString& version = QString(), const QString& specialize = QString())
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::Group;
        record.GroupPageID = m_group;
        record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
        record.Version = version;
        record.Specialize = specialize;
        return record;
    }
    // A subject layout with one page area of the type and sub-type.
    void AddAreaLayout(const QString& name, LONG type, const QString& subType)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        t->SetSize(DesignSize{Inches, 6, 4, 0});
        ComPtr<IImage> root = t->GetDefaultImage(true);
        const TZorFrameSize size{Inches, 6, 4, 0};
        ASSERT_EQ(root->put_Frame(&size), S_OK);
        ComPtr<IImage> area = engine::Create<IImage>(CLSID_PageImage);
        ASSERT_TRUE(area);
        ComPtr<IPageImage> pageArea = engine::Query<IPageImage>(area);
        ASSERT_EQ(pageArea->put_Type(Variant(type)), S_OK);
        ASSERT_EQ(pageArea->put_Subtype(Variant(subType)), S_OK);
        AddChild(root.Get(), area.Get(), TZorFrame{Inches, 3, 2, 4, 3, 0});
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        FileDesign(m_designs->GetPackLayoutSet(), name, path);
        m_designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, QString(), QString(), QString(), QString()});
    }

    CObjectID m_group, m_groupPicture;
    std::int32_t m_large = 0;
};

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

namespace {

// A job whose class has a group picture and a class composite of its pupils; the composite's
// blocks come from the real image library.
class PackEmbeddedJob : public PackGroupJob {
protected:
    static void SetUpTestSuite()
    {
        PackGroupJob::SetUpTestSuite();
        QProcess regsvr;
        regsvr.start(QStringLiteral(REGSVR_PATH), {QStringLiteral(FOTRIX_PATH)});
        ASSERT_TRUE(regsvr.waitForFinished(60000));
        ASSERT_EQ(regsvr.exitCode(), 0) << regsvr.readAllStandardError().toStdString();
    }
    QString StoreDesign(int kind, int set, const QString& name, const TZorFrameSize& size, REFCLSID child,
                        const TZorFrame& frame)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        EXPECT_TRUE(image);
        EXPECT_EQ(image->put_Frame(&size), S_OK);
        ComPtr<IImage> element = engine::Create<IImage>(child);
        EXPECT_TRUE(element);
        AddChild(image.Get(), element.Get(), frame);
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".oht");
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_designs->GetSet(set).Insert(name, DesignSource::File(path), QString(), QString(), QString(), QString(), QString(),
                                      QString(), QString(), 0);
        return name;
    }
};

TEST_F(PackEmbeddedJob, ASubjectPageShowsItsClassCompositeAndItsGroupInItsPageAreas)
{
    CCompositeVersions versions;
    CCompositeDesigns& designs = versions.Default().Designs;
    designs.PageLayout = CObjectID(StoreDesign(5, 7, QStringLiteral("ClassPage"), TZorFrameSize{Inches, 3, 4, 0},
                                               imagelib::CLSID_CompositeBlocksAreaImage, TZorFrame{Inches, 1.5, 2, 3, 4, 0}));
    designs.BlockLayout = CObjectID(StoreDesign(6, 8, QStringLiteral("ClassBlock"), TZorFrameSize{Inches, 1, 1, 0},
                                                CLSID_HolderImage, TZorFrame{Inches, 0.5, 0.5, 1, 1, 0}));
    CCompositeHeader header;
    header.SubType = QStringLiteral("Class");
    m_doc.AddComposite(header, CItemsSet(CItemsSet::AllSubjects), versions);

    // The composite's area on the left, the group's on the right.
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, 6, 4, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 6, 4, 0};
    ASSERT_EQ(root->put_Frame(&size), S_OK);
    for (const auto& [type, x] : {std::make_pair(LONG(1), 1.5), std::make_pair(LONG(2), 4.5)}) {
        ComPtr<IImage> area = engine::Create<IImage>(CLSID_PageImage);
        ASSERT_TRUE(area);
        ComPtr<IPageImage> pageArea = engine::Query<IPageImage>(area);
        ASSERT_EQ(pageArea->put_Type(Variant(type)), S_OK);
        ASSERT_EQ(pageArea->put_Subtype(Variant(QStringLiteral("Class"))), S_OK);
        AddChild(root.Get(), area.Get(), TZorFrame{Inches, x, 2, 2.8, 3.8, 0});
    }
    const QString path = m_folder + QStringLiteral("/Both.plt");
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(m_designs->GetPackLayoutSet(), QStringLiteral("Both"), path);
    m_designs->GetPacks().AddLayout(
        CPacks::Layout{path, QStringLiteral("Both"), QStringLiteral("Both"), QString(), QString(), QString(), QString()});

    CPackPage wrapper(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, QStringLiteral("Both"))), 0);
    ASSERT_TRUE(wrapper.IsValid()) << wrapper.GetErrorText().toStdString();
    EXPECT_EQ(wrapper.GetContentKinds(), (std::set<int>{1, 2, 3}));
    ComPtr<IImage> image = wrapper.GetImage(0);
    ASSERT_TRUE(image);
    const QImage pixels = BitmapToQImage(RenderImageToBitmap(m_ptr, image.Get(), 600, 400).Get());
    ASSERT_EQ(pixels.width(), 600);
    // The composite's area shows the pupil's picture in its block, red or yellow, and nothing of
    // the group's.
    int pupil = 0, group = 0;
    for (int y = 10; y < 390; y += 4)
        for (int x = 10; x < 290; x += 4) {
            const QColor c = pixels.pixelColor(x, y);
            if (c.red() > 180 && c.blue() < 90)
                ++pupil;
            if (c.red() > 190 && c.green() < 70 && c.blue() > 190)
                ++group;
        }
    EXPECT_GT(pupil, 20);
    EXPECT_EQ(group, 0);
    // The group's area shows the group picture.
    const QColor shown = pixels.pixelColor(450, 200);
    EXPECT_GT(shown.red(), 190) << shown.name().toStdString();
    EXPECT_LT(shown.green(), 70) << shown.name().toStdString();
    EXPECT_GT(shown.blue(), 190) << shown.name().toStdString();
}

} // namespace

namespace {

class PackSetsPage : public CPackPageImage {
public:
    using CPackPageImage::CPackPageImage;
    using CPackPage_::GetPackDefinitions;
};

TEST_F(PackPageJob, APageTakesThePackSetsTheJobStores)
{
    const CPacks::Layout layout = AddLayout(QStringLiteral("Sets"));
    CPacks stored;
    CPacks::CSet set;
    set.key = QStringLiteral("SCHOOL");
    set.description = QStringLiteral("School packs");
    set.AddEntry(layout.name, QStringLiteral("pack"), QStringLiteral("K"));
    stored.AddSet(set);
    ArchiveMemory archive(4000);
    WriteArchivePacks(archive, stored);
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"),
                       QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length())));
    const CObjectID entry = Queue(ObjectRecord(OT_IMAGE, m_pose5, layout.name));
    // The library has not read the stored sets yet.
    ASSERT_EQ(m_designs->GetPacks().GetSetCount(), 0);
    PackSetsPage page(m_ptr, entry, 0);
    const CPacks& packs = page.GetPackDefinitions();
    ASSERT_EQ(packs.GetSetCount(), 1);
    EXPECT_EQ(packs.GetSet(0).description, QStringLiteral("School packs"));
    EXPECT_TRUE(packs.HasLayout(CPacks::Key(-1, layout.name)));
    EXPECT_TRUE(page.IsValid());
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), QByteArray());
}

} // namespace

namespace {

// A shared page that keeps the member last selected on it.
class SelectingPage : public CPage {
public:
    void SelectPageByObject(const CTypedObjectID& object) override { selected = object; }
    void ClearPageObject() override { selected = CTypedObjectID(); }
    CTypedObjectID selected;
};

TEST_F(PackPageJob, ASharedCompositePageShowsEachEntrysOwnMember)
{
    const CObjectID second = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P2"));
    const CObjectID composite = m_doc.AddComposite(CCompositeHeader(), CItemsSet(CItemsSet::AllSubjects), CCompositeVersions());
    CPackPageRecord record;
    record.PackType = CPackPageRecord::Composite;
    record.CompositePageID = composite;
    record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
    CPackPageRecord other = record;
    other.PageObject = CTypedObjectID(OT_SUBJECT, second);
    CPackPage::PageCache cache(10);
    auto shared = std::make_shared<SelectingPage>();
    cache.insert(CompositePageCacheKey(composite.Text(), QString(), QString()), new std::shared_ptr<CPage>(shared), 1);
    CPackPage first(m_ptr, &cache, Queue(record), 0);
    CPackPage next(m_ptr, &cache, Queue(other), 0);
    ASSERT_EQ(first.GetPage(), next.GetPage());
    ASSERT_EQ(shared->selected, other.PageObject);
    const struct {
        const char* name;
        CPackPage& entry;
        void (*use)(CPackPage&);
        CTypedObjectID shown;
    } cases[] = {
        {"the first entry's image", first, [](CPackPage& p) { p.GetImage(0); }, record.PageObject},
        {"the next entry's description", next, [](CPackPage& p) { p.GetDescription(); }, other.PageObject},
        {"the first entry's cache key", first, [](CPackPage& p) { p.GetCacheKey(); }, record.PageObject},
        {"the next entry's fields", next, [](CPackPage& p) {
             Variant value;
             p.FindField(nullptr, QStringLiteral("x"), 0, &value, 0);
         },
         other.PageObject},
        {"the first entry's references", first, [](CPackPage& p) {
             std::set<QString> references;
             std::set<CPage*> visited;
             p.CollectReferences(references, visited);
         },
         record.PageObject},
        {"the next entry's loading", next, [](CPackPage& p) { p.ProcessNextItem(); }, other.PageObject},
        {"the first entry's object", first, [](CPackPage& p) { p.GetPageObject(); }, record.PageObject},
        {"the next entry's size", next, [](CPackPage& p) { p.GetPageSize(); }, other.PageObject},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.use(c.entry);
        EXPECT_EQ(shared->selected, c.shown);
    }
    // An entry whose member was cleared shows the generic page, also after another entry chose
    // its member on the shared page.
    first.ClearPageObject();
    first.GetImage(0);
    EXPECT_EQ(shared->selected, CTypedObjectID());
    next.GetImage(0);
    EXPECT_EQ(shared->selected, other.PageObject);
    first.GetDescription();
    EXPECT_EQ(shared->selected, CTypedObjectID());
    // A member chosen again through the entry is kept for it from then on.
    first.SelectPageByObject(record.PageObject);
    next.GetImage(0);
    first.GetImage(0);
    EXPECT_EQ(shared->selected, record.PageObject);
}

} // namespace

namespace {

class PackSheetJob : public PackPageJob {
protected:
    void SetUp() override
    {
        PackPageJob::SetUp();
        const QString path = m_folder + QStringLiteral("/Cell.pit");
        SaveDesign(2, path, {Hole{}}, DesignSize{Inches, 2, 3, 0}, {});
        FileDesign(m_designs->GetPlateKindSet(true), QStringLiteral("Cell"), path);
    }
    CPackPageRecord SheetRecord(const QList<CObjectID>& images)
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::Sheet;
        record.Members.type = OT_IMAGE;
        record.Members.keys = images;
        record.SheetDesign.Item = QStringLiteral("Cell");
        record.SheetDesign.Arrangement.FormNoAcross = 3;
        record.SheetDesign.Arrangement.FormNoDown = 1;
        record.SheetDesign.Arrangement.FormLandscape = false;
        return record;
    }
    static QString Field(CPage& page, const QString* category, const char* name)
    {
        Variant value;
        if (!page.FindField(category, QString::fromLatin1(name), 0, &value, 0))
            return QStringLiteral("<none>");
        return TextPackpageobjects(value);
    }
};

TEST_F(PackSheetJob, ASheetEntryNamesItsPagesAndAnswersItsPageNumbers)
{
    CPackPageRecord record = SheetRecord({m_pose2, m_pose5});
    record.PageNumber = 0;
    record.SecondSheetNumber = 3;
    record.CollageNumber = 10;
    CPacksPageSheet sheet(m_ptr, Queue(record));
    EXPECT_EQ(sheet.GetDescription(), QStringLiteral("SheetA: 1/3"));
    EXPECT_EQ(sheet.GetCurrentPage(), 0);
    EXPECT_EQ(Field(sheet, nullptr, "pagenumber"), QStringLiteral("1"));
    EXPECT_EQ(Field(sheet, nullptr, "PageCount"), QStringLiteral("3"));
    EXPECT_EQ(Field(sheet, nullptr, "pagetotal"), QStringLiteral("3"));
    // With a category the sheet base answers, and it has no page numbers.
    const QString category = QStringLiteral("sheet");
    EXPECT_EQ(Field(sheet, &category, "pagenumber"), QStringLiteral("<none>"));

    record.PageNumber = -1;
    CPacksPageSheet unnumbered(m_ptr, Queue(record));
    EXPECT_EQ(Field(unnumbered, nullptr, "pageno"), QStringLiteral("0"));
    EXPECT_EQ(unnumbered.GetDescription(), QStringLiteral("SheetA: 0/3"));
}

TEST_F(PackSheetJob, ASheetEntryPrintsItsImagesInJobOrderInTheCells)
{
    // Listed out of job order: the cells follow the job's order.
    CPackPage page(m_ptr, Queue(SheetRecord({m_pose5, m_classImage, m_pose2})), 0);
    ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
    EXPECT_EQ(page.GetPageCount(), 1);
    const DesignSize size = page.GetPageSize();
    EXPECT_DOUBLE_EQ(size.width, 6);
    EXPECT_DOUBLE_EQ(size.height, 3);
    ComPtr<IImage> image = page.GetImage(1);
    ASSERT_TRUE(image);
    ComPtr<IBitmap> bitmap = RenderImageToBitmap(m_ptr, image.Get(), 600, 300);
    ASSERT_TRUE(bitmap);
    const QImage pixels = BitmapToQImage(bitmap.Get());
    const struct {
        const char* name;
        int x;
        QColor colour;
    } cells[] = {{"class picture", 50, Qt::blue}, {"pose 2", 250, Qt::red}, {"pose 5", 450, Qt::yellow}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.name);
        const QColor shown = pixels.pixelColor(cell.x, 100);
        EXPECT_LT(std::abs(shown.red() - cell.colour.red()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.green() - cell.colour.green()), 60) << shown.name().toStdString();
        EXPECT_LT(std::abs(shown.blue() - cell.colour.blue()), 60) << shown.name().toStdString();
    }
}

} // namespace

TEST_F(PackPageJob, TheQueuedImagesAreThoseOfEveryQueuedPage)
{
    InstallQueuedPageReader();
    const CPacks::Layout layout = AddLayout(QStringLiteral("Queued"));
    EXPECT_TRUE(m_doc.GetQueuedImages(false).empty());
    const CObjectID queue = m_doc.GetSelectedPackQueue();
    const CObjectID other = m_doc.AddPackQueue(QStringLiteral("Lab"), QString());
    CPackPageRecord pupil = ObjectRecord(OT_SUBJECT, m_pupil, layout.name);
    pupil.QueueID = queue;
    Queue(pupil);
    // The same page twice composes to one cache key: its images are taken once.
    Queue(pupil);
    CPackPageRecord room = ObjectRecord(OT_FOLDER, m_class, layout.name);
    room.QueueID = other;
    Queue(room);
    // A page that is in no queue of the job is not asked.
    CPackPageRecord loose = ObjectRecord(OT_FAMILY, m_family, layout.name);
    Queue(loose);
    const ObjectIDSet expected{m_doc.GetSubjectPrimaryImage(m_pupil), m_classImage};
    EXPECT_EQ(m_doc.GetQueuedImages(false), expected);
    EXPECT_EQ(m_doc.GetQueuedImages(true), expected);
}

namespace {

TEST_F(PackPageJob, APreOrderedMultiLayoutWithoutAFamilyPageQueuesNothing)
{
    InstallFamilyPageMaker();
    AddLayout(QStringLiteral("Plain"));
    const QString path = m_folder + QStringLiteral("/Multi.pmt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A multi layout that chooses no layout for any family.
    file.write("<QuorbisDesign type='MultiLayout'><MultiLayout/></QuorbisDesign>");
    file.close();
    m_designs->GetPackLayoutSet().Insert(QStringLiteral("Multi"), DesignSource::File(path), QString(), QStringLiteral("Multi"),
                                         QString(), QString(), QString(), QString(), QString(), 0);
    m_designs->GetPacks().AddLayout(CPacks::Layout{path, QStringLiteral("Multi"), QStringLiteral("Multi"), QString(),
                                                   QString(), QString(), QString()});
    // Plain is filed under its key "Plain-key", Multi under its name.
    for (const char* code : {"/PMulti%%front", "/PPlain-key%%front"})
        ASSERT_FALSE(m_doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, m_pupil), QString::fromLatin1(code), CObjectID(), CObjectID())
                         .IsEmpty())
            << code;
    m_doc.QueueAllOrders();
    const CObjectIDList pages = m_doc.GetQueuePages(m_doc.GetSelectedPackQueue());
    ASSERT_EQ(pages.size(), 1);
    CPackPageRecord page;
    m_doc.GetPackPage(pages[0], page);
    EXPECT_EQ(page.Layout, QStringLiteral("Plain"));
    EXPECT_EQ(page.PageObject, CTypedObjectID(OT_SUBJECT, m_pupil));
}

} // namespace
