// Picking a subject's image and view for a composite's image choices on a job file, and the
// draft element of an image.
#include "output/composites/subjectimagechoice.h"

#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// One subject with images posed Smile and Profile (the second its primary) and one with none;
// the job knows the views Tight and Wide.
class SubjectImageChoiceTest : public ::testing::Test {
protected:
    // Builds a new job in its own folder for each test. The steps depend on each other: pictures
    // need the job, matches need pictures and subjects, and poses are set on imported images.
    void SetUp() override
    {
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
        const QString folder = testenv::NewFolder(QStringLiteral("SubjectImageChoice"));
        // The options are shared state outside the fixture, so every test points them at its own
        // folder before it creates the job.
        GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
        doc = std::make_unique<CTheDocument>(2);
        ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Choice.qwf"), 0, JobAttributes(), false));
        subject = doc->CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QString());
        nobody = doc->CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QString());
        // The numbers run from 1 while the list images starts at 0, so picture 1 is images[0].
        // Each gets a different red, 40, 80 or 120, so that no two files are alike.
        for (int n = 1; n <= 3; ++n) {
            QImage picture(80, 60, QImage::Format_RGB32);
            picture.fill(QColor(40 * n, 90, 30));
            const QString path = folder + QStringLiteral("/p%1.jpg").arg(n);
            ASSERT_TRUE(picture.save(path, "JPG"));
            images << ImportImageFile(*doc, path, false, 1);
        }
        doc->MatchImageToSubject(1, subject);
        doc->MatchImageToSubject(2, subject);
        // The third picture is matched but gets no pose, so a search by pose cannot find it.
        doc->MatchImageToSubject(3, subject);
        doc->SetImagePose(images[0], QStringLiteral("Smile"));
        doc->SetImagePose(images[1], QStringLiteral("Profile"));
        tight = doc->AddImageViewSet(QStringLiteral("Tight"));
        wide = doc->AddImageViewSet(QStringLiteral("Wide"));
        document = DocumentPtr(doc.get());
    }

    // The chooser is given the job's views when it is made, so make it only after the views have
    // been added.
    SubjectImageChooser Chooser() const { return SubjectImageChooser(document, doc->GetImageViewSets()); }

    // Declared before document, and members are destroyed in reverse order, so the pointer to the
    // job goes before the job itself.
    std::unique_ptr<CTheDocument> doc;
    DocumentPtr document;
    CObjectID subject, nobody, tight, wide;
    CObjectIDList images;
};

TEST_F(SubjectImageChoiceTest, PoseListsAreTriedInOrderSkippingEmptyParts)
{
    const SubjectImageChooser chooser = Chooser();
    // A tab separates the poses, and two tabs in a row leave an empty part between them. That part
    // must be skipped and not taken for a pose.
    struct Case {
        const char* name;
        const char* poses;
        int image; // -1 none
        const char* pose;
    } cases[] = {
        {"first pose found", "Smile\t\tProfile", 0, "Smile"},
        {"unknown first, then the second", "Frown\t\tProfile", 1, "Profile"},
        {"a single pose", "Profile", 1, "Profile"},
        {"nothing found", "Frown", -1, ""},
        {"empty list", "", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto found = chooser.FindImageByPoses(subject, QString::fromLatin1(c.poses));
        // The check for a negative index comes first, as -1 would read outside the list.
        EXPECT_EQ(found.first, c.image < 0 ? QString() : images[c.image].Text());
        EXPECT_EQ(found.second, QString::fromLatin1(c.pose));
    }
}

TEST_F(SubjectImageChoiceTest, ViewsAreFoundWithoutRegardToCase)
{
    const SubjectImageChooser chooser = Chooser();
    // The first value is the id of the view found, the second the name as it was asked for, not as
    // the job spells it.
    EXPECT_EQ(chooser.FindView(QStringLiteral("tIGHT")), std::make_pair(tight.Text(), QStringLiteral("tIGHT")));
    EXPECT_EQ(chooser.FindView(QStringLiteral("None\t\twide")), std::make_pair(wide.Text(), QStringLiteral("wide")));
    EXPECT_EQ(chooser.FindView(QStringLiteral("None")), std::make_pair(QString(), QString()));
}

TEST_F(SubjectImageChoiceTest, AChoiceThatFindsNothingFallsBackToThePrimaryImage)
{
    // Sets a primary image on purpose and reads it back below, so the fallback has a known target.
    doc->SetMatchPrimary(doc->GetSubjectMatchImages(subject)[1], true);
    const CObjectID primary = doc->GetSubjectPrimaryImage(subject);
    ASSERT_FALSE(primary.IsEmpty());
    const SubjectImageChooser chooser = Chooser();
    const SubjectImagePick fallback =
        chooser.ChooseSubjectImage(subject, {CCompositeImageChoice{QStringLiteral("Frown"), QStringLiteral("Wide"), 3}});
    EXPECT_EQ(fallback.image, primary.Text());
    // The pose is empty because the image was not found by one. The view is looked up on its own,
    // so Wide survives the failed pose.
    EXPECT_EQ(fallback.pose, QString());
    EXPECT_EQ(fallback.view, wide.Text());
    // The second choice's pose and the first's view.
    const SubjectImagePick both = chooser.ChooseSubjectImage(
        subject, {CCompositeImageChoice{QStringLiteral("Frown"), QStringLiteral("tight"), 0},
                  CCompositeImageChoice{QStringLiteral("Smile"), QStringLiteral("Wide"), 0}});
    // Pose and view each run through the choices separately. Smile is reached only after Frown
    // fails, whereas tight is found at once and Wide is not needed, so one pick can combine two
    // choices.
    EXPECT_EQ(both.image, images[0].Text());
    EXPECT_EQ(both.pose, QStringLiteral("Smile"));
    EXPECT_EQ(both.view, tight.Text());
    EXPECT_EQ(both.viewName, QStringLiteral("tight"));
    // A subject without images picks nothing at all, views included.
    EXPECT_EQ(chooser.ChooseSubjectImage(nobody, {CCompositeImageChoice{QString(), QStringLiteral("Wide"), 0}}),
              SubjectImagePick());
}

// The same picture is asked for without a limit (-1) and with at most 800 pixels. The two elements
// must have different ids, or one could be mistaken for the other.
TEST_F(SubjectImageChoiceTest, DraftElementsOfOneImageDifferByBudget)
{
    const QString key = images[0].Text();
    ComPtr<IImage> full = CreateDraftImageElement(document, key, 0, BitmapPlacement(), false, -1, true);
    ComPtr<IImage> small = CreateDraftImageElement(document, key, 0, BitmapPlacement(), false, 800, true);
    ASSERT_TRUE(full);
    ASSERT_TRUE(small);
    EXPECT_NE(engine::GetId(full.Get()), engine::GetId(small.Get()));
    // DraftImageId must be given the same key, flag and limit as the element to arrive at the same
    // id.
    EXPECT_EQ(engine::GetId(small.Get()), DraftImageId(key, 0, false, 800));
    ComPtr<IBitmapImage> holder = engine::Query<IBitmapImage>(small);
    ASSERT_TRUE(holder);
    ComPtr<IBitmap> bitmap;
    ASSERT_EQ(holder->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    LONG width = 0, height = 0;
    bitmap->get_Width(&width);
    bitmap->get_Height(&height);
    // The picture has 80 x 60 = 4800 pixels. Shrunk evenly to 800 it is about 32 x 24 = 768, so
    // the lower bound of 600 catches a draft made much smaller than the limit asks for.
    EXPECT_LE(width * height, 800);
    EXPECT_GT(width * height, 600);
}

TEST_F(SubjectImageChoiceTest, TheKindFlagAsksForTheRenderedDraftOfTheImagesOwnRendition)
{
    // The pictures have no alpha rendition; either form of the default one is there.
    const QString key = images[0].Text();
    // Only the existence of an element is checked: the flag must not make the call fail when there
    // is no alpha rendition.
    EXPECT_TRUE(CreateDraftImageElement(document, key, 0, BitmapPlacement(), true, -1, true));
    EXPECT_TRUE(CreateDraftImageElement(document, key, 0, BitmapPlacement(), false, -1, true));
}

} // namespace
