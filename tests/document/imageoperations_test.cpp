// Image operations of the document over a real job file: the undo ring of chroma-key changes, the
// replacing import, backgrounds, the image editor setting, view crops and view sets, poses, the
// lookup by name per image type, renditions with and without their orientation, colour profiles,
// and the match table's slides, gaps and locks.
#include "core/myexception.h"
#include "document/aspectratios.h"
#include "document/chromakeysource.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/matchevents.h"
#include "document/storedpaths.h"
#include "document/thedocument.h"
#include "platform/com/stream.h"
#include "platform/registry/profile.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/recordingbackend.h"
#include "tests/support/testenv.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Handed to the constructor of each document that is backed by a real job file here. The tests
// that need no file pass BackEndNone instead.
constexpr int kJobFileImageoperations = 2;

// The keys built here differ in value alone, so comparing an image's key with
// KeyImageoperations(n) tells which of several changes is in force.
CChromaKey KeyImageoperations(int value)
{
    CChromaKey key;
    key.on = 1;
    key.value = value;
    return key;
}

// Counts the events of the kinds the tests look at.
struct EventsImageoperations : EventSink {
    // The checks are separate ifs, not an else chain, so an event object that is of two of these
    // kinds would be counted under both.
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* replacement = dynamic_cast<ImageReplacedEvent*>(event))
            replaced << qMakePair(replacement->GetImage(), replacement->GetNumber());
        if (dynamic_cast<ImageViewsChangeEvent*>(event))
            ++viewSets;
        if (dynamic_cast<MonitorMismatchedChanged*>(event))
            ++monitor;
        if (dynamic_cast<MatchMovingEvent*>(event))
            ++moving;
        if (dynamic_cast<MatchMovedEvent*>(event))
            ++moved;
        if (dynamic_cast<MatchTableLockEvent*>(event))
            ++tableLock;
    }
    // Image id and image number in the order of arrival. The number is 1-based, while the lists of
    // images in the tests are 0-based.
    QList<QPair<CObjectID, int>> replaced;
    int viewSets = 0, monitor = 0, moving = 0, moved = 0, tableLock = 0;
};

// Gives each test an empty folder for the job and one for the pictures. The import state is
// reached through a global accessor and outlives a test, so it is set back to its defaults both
// before and after; a mode left over would redirect the imports of the next NewJob.
class ImageOperations : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-operations"));
        GetImagesImportState() = ImagesImportState();
    }
    void TearDown() override { GetImagesImportState() = ImagesImportState(); }

    // Writes img_0001.jpg for n = 1 and returns its path. Without a size the picture is 40 + n
    // wide and 30 high, so pictures of different n differ in width as well as in hue. Calling it
    // again with the same n overwrites the file.
    QString Picture(int n, int width = 0, int height = 0)
    {
        QImage picture(width ? width : 40 + n, height ? height : 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 50 % 360, 200, 150));
        const QString path = m_pictures + QStringLiteral("/img_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(picture.save(path, "JPG"));
        return path;
    }

    // Creates the job and imports Picture(1) to Picture(count) into it. The ids come back in
    // import order, which equals the list order as long as the import state has its defaults. A
    // count of 0 gives a job without images.
    QList<CObjectID> NewJob(CTheDocument& doc, const char* name, int count)
    {
        EXPECT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + QString::fromLatin1(name), 0, JobAttributes(), false));
        QList<CObjectID> images;
        for (int n = 1; n <= count; ++n)
            images << ImportImageFile(doc, Picture(n), true);
        return images;
    }

    QString m_folder;
    QString m_pictures;
};

// A step is whatever was recorded between two calls of BeginChromaKeyChangeStep, and undo and redo
// move by whole steps. Here step 1 sets a to 1, and step 2 sets a and b to 2.
TEST_F(ImageOperations, ChromaKeyChangesAreUndoneAndRedoneStepByStep)
{
    CTheDocument doc(kJobFileImageoperations);
    const QList<CObjectID> images = NewJob(doc, "Undo.qwf", 3);
    const CObjectID a = images[0], b = images[1], c = images[2];
    // The key an untouched image reports is kept for comparison, so the test does not depend on
    // what the default settings are.
    const CChromaKey none = doc.GetImageChromaKey(a);
    EXPECT_FALSE(doc.CanUndoChromaKeyChange());
    EXPECT_EQ(doc.BeginChromaKeyChangeStep(), 0) << "an empty step is not closed";

    doc.SetImageChromaKey(a, KeyImageoperations(1));
    // The returned value matches the count of closed steps: 0 for the empty step before, 1 now and
    // 2 after the next.
    EXPECT_EQ(doc.BeginChromaKeyChangeStep(), 1);
    doc.SetImageChromaKey(a, KeyImageoperations(2));
    doc.SetImageChromaKey(b, KeyImageoperations(2));
    doc.SetImageChromaKey(b, KeyImageoperations(2)); // the same settings again record nothing
    EXPECT_EQ(doc.BeginChromaKeyChangeStep(), 2);
    EXPECT_TRUE(doc.CanUndoChromaKeyChange());
    EXPECT_FALSE(doc.CanRedoChromaKeyChange());

    doc.UndoChromaKeyChange();
    // One undo takes back both changes of step 2: a returns from 2 to 1, and b returns to having
    // no setting.
    EXPECT_EQ(doc.GetImageChromaKey(a), KeyImageoperations(1));
    EXPECT_EQ(doc.GetImageChromaKey(b), none);
    EXPECT_TRUE(doc.CanRedoChromaKeyChange());
    // The flag covers the time while an undo runs, so it must be down again once the call has
    // returned.
    EXPECT_FALSE(doc.IsUndoInProgress());
    doc.UndoChromaKeyChange();
    EXPECT_EQ(doc.GetImageChromaKey(a), none);
    EXPECT_FALSE(doc.CanUndoChromaKeyChange());
    doc.UndoChromaKeyChange(); // at the oldest step: nothing
    EXPECT_EQ(doc.GetImageChromaKey(a), none);

    doc.RedoChromaKeyChange();
    EXPECT_EQ(doc.GetImageChromaKey(a), KeyImageoperations(1));
    doc.RedoChromaKeyChange();
    EXPECT_EQ(doc.GetImageChromaKey(a), KeyImageoperations(2));
    EXPECT_EQ(doc.GetImageChromaKey(b), KeyImageoperations(2));
    EXPECT_FALSE(doc.CanRedoChromaKeyChange());
    doc.RedoChromaKeyChange(); // at the newest step: nothing
    EXPECT_EQ(doc.GetImageChromaKey(a), KeyImageoperations(2));

    // A change recorded after an undo makes the undone step impossible to redo.
    doc.UndoChromaKeyChange();
    EXPECT_TRUE(doc.CanRedoChromaKeyChange());
    // Step 2 is undone at this point, so a stands at 1 and b at none. The change of c takes the
    // place of step 2 in the history.
    doc.SetImageChromaKey(c, KeyImageoperations(3));
    EXPECT_FALSE(doc.CanRedoChromaKeyChange());
    // Closes the step with c's change, so that the undo that follows takes back c and leaves step
    // 1 alone.
    doc.BeginChromaKeyChangeStep();
    doc.UndoChromaKeyChange();
    EXPECT_EQ(doc.GetImageChromaKey(c), none);
    EXPECT_EQ(doc.GetImageChromaKey(a), KeyImageoperations(1)) << "the undone step stays undone";
    EXPECT_EQ(doc.GetImageChromaKey(b), none);
}

// With 17 steps recorded and 15 kept, steps 3 to 17 remain. Undoing step 3 restores the value from
// before it, which is 2, and redoing all of them leads back to 17.
TEST_F(ImageOperations, TheUndoRingHoldsFifteenSteps)
{
    CTheDocument doc(kJobFileImageoperations);
    const CObjectID image = NewJob(doc, "Ring.qwf", 1)[0];
    for (int step = 1; step <= 17; ++step) {
        // The step is closed right after its single change, so the 17 values become 17 steps and
        // not one.
        doc.SetImageChromaKey(image, KeyImageoperations(step));
        doc.BeginChromaKeyChangeStep();
    }
    int undone = 0;
    while (doc.CanUndoChromaKeyChange()) {
        doc.UndoChromaKeyChange();
        ++undone;
        // Ends the loop if CanUndoChromaKeyChange never turns false; without it a broken ring
        // would hang the test run instead of failing it.
        ASSERT_LE(undone, CTheDocument::ChromaKeyUndoSteps);
    }
    EXPECT_EQ(undone, 15);
    EXPECT_EQ(doc.GetImageChromaKey(image), KeyImageoperations(2)) << "the two oldest steps were dropped";
    int redone = 0;
    while (doc.CanRedoChromaKeyChange()) {
        doc.RedoChromaKeyChange();
        ++redone;
        ASSERT_LE(redone, CTheDocument::ChromaKeyUndoSteps);
    }
    EXPECT_EQ(redone, 15);
    EXPECT_EQ(doc.GetImageChromaKey(image), KeyImageoperations(17));
}

// Replacing starts at the list position in the counter and moves by one image per import, up or
// down depending on reverse. Starting at position 1 going forward, it replaces positions 1 and 2
// and then ends.
TEST_F(ImageOperations, ReplacingImportGivesTheImagesNewFilesInTurn)
{
    struct Case {
        const char* name;
        bool reverse;
        int start;
        QList<int> replaced; // list positions, in the order they are replaced
    } cases[] = {
        {"forward from the first", false, 0, {0, 1, 2}},
        {"forward from the second", false, 1, {1, 2}},
        {"in reverse from the last", true, 2, {2, 1, 0}},
    };
    int job = 0;
    // The import state is not reset between the cases, and NewJob of a later case runs before the
    // three fields are set. The reverse case therefore stands last: with reverse still on, the
    // next job's images could land at the front and the positions would no longer fit.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileImageoperations);
        const QList<CObjectID> images = NewJob(doc, QStringLiteral("Replace%1.qwf").arg(++job).toUtf8().constData(), 3);
        for (const CObjectID& image : images)
            doc.SetImageCrop(image, CropScale(0.1, 0.2, 1.5));
        // A listener is declared after the document and so destroyed before it. That is why it is
        // unadvised at the end of the block; the document must not be left holding a pointer to
        // it.
        EventsImageoperations events;
        doc.Advise(&events);
        ImagesImportState& state = GetImagesImportState();
        // Mode 2 is the replacing mode, and the counter is a 0-based list position. These are set
        // after NewJob, whose own imports have to add images.
        state.mode = 2;
        state.counter = c.start;
        state.reverse = c.reverse;
        for (int i = 0; i < c.replaced.size(); ++i) {
            const int position = c.replaced[i];
            // 70 x 50 differs from the 41 to 43 x 30 of the first pictures, and numbers from 20 on
            // keep the new files apart from theirs.
            const QString file = Picture(20 + i, 70, 50);
            EXPECT_EQ(ImportImageFile(doc, file, true), images[position]) << "the image keeps its id";
            EXPECT_EQ(doc.GetImageFile(images[position]), file);
            // The index is 1-based, so list position 0 has index 1. An unchanged index shows that
            // the image stays where it was in the list.
            EXPECT_EQ(doc.GetImageIndex(images[position]), position + 1);
            // The image had the crop 0.1, 0.2, 1.5 from the loop above, so a neutral crop here
            // proves that the import reset it.
            EXPECT_EQ(doc.GetImageView(images[position], CObjectID()), CropScale()) << "a new picture starts uncropped";
            ASSERT_EQ(events.replaced.size(), i + 1);
            EXPECT_EQ(events.replaced.back(), qMakePair(images[position], position + 1));
            EXPECT_EQ(doc.GetImageCount(-2), 3);
        }
        // state is a reference to the shared object, so the values the import wrote are visible
        // here directly.
        EXPECT_EQ(state.mode, 0) << "replacing ended at the last image";
        EXPECT_EQ(state.counter, -1);
        const CObjectID added = ImportImageFile(doc, Picture(30), true);
        // The next one is placed as "To end" places it: appended, or in reverse order at the front.
        const CObjectIDList expected = c.reverse ? CObjectIDList{added, images[0], images[1], images[2]}
                                                 : CObjectIDList{images[0], images[1], images[2], added};
        EXPECT_EQ(doc.GetImages(-2), expected);
        doc.Unadvise(&events);
    }
}

// The recording back end returns prepared results and notes each call. The name of the last call
// shows how far the document went: first whether the background is on, then its id, then the
// bitmap.
TEST(ImageBackgrounds, ComeFromTheBackgroundOnlyWhenItIsOnAndNamed)
{
    CTheDocument document(BackEndNone);
    auto backEnd = std::make_shared<RecordingBackEnd>(&document);
    document.InstallBackEnd(backEnd);
    const CObjectID image(QStringLiteral("img1"));
    const CObjectID background(QStringLiteral("bg7"));
    // Reads the last recorded call, so it needs at least one call to have been made before.
    const auto last = [&] { return backEnd->Calls().back().name; };

    // An id is prepared although the background is off. The call for the id must still not happen,
    // since being off already settles the answer.
    backEnd->SetResult("IsImageBackgroundOn", false);
    backEnd->SetResult("GetImageBackgroundID", background);
    EXPECT_FALSE(document.GetImageBackgroundDefaultBitmap(image));
    EXPECT_EQ(last(), "IsImageBackgroundOn");
    EXPECT_FALSE(document.GetImageBackgroundBitmap(image, nullptr));
    EXPECT_EQ(last(), "IsImageBackgroundOn");

    backEnd->SetResult("IsImageBackgroundOn", true);
    // Now the background is on but the id is empty, so the chain goes one call further and ends at
    // the id without asking for a bitmap.
    backEnd->SetResult("GetImageBackgroundID", CObjectID());
    EXPECT_FALSE(document.GetImageBackgroundDefaultBitmap(image));
    EXPECT_EQ(last(), "GetImageBackgroundID");

    backEnd->SetResult("GetImageBackgroundID", background);
    // The returned bitmap is ignored; what matters is that the bitmap call is made and which
    // arguments it gets.
    document.GetImageBackgroundDefaultBitmap(image);
    EXPECT_EQ(last(), "GetBackgroundDefaultBitmap");
    EXPECT_EQ(backEnd->Calls().back().arguments, (QStringList{Describe(background), Describe(0)})) << "the draft form";
    document.GetImageBackgroundBitmap(image, nullptr);
    EXPECT_EQ(last(), "GetBackgroundBitmap");
    EXPECT_EQ(backEnd->Calls().back().arguments.value(0), Describe(background));
}

// An option made of blanks alone counts as not set, just like an empty one.
TEST(ImageEditor, IsSetWhenTheOptionNamesAProgram)
{
    CTheDocument document(BackEndNone);
    // The option is a reference to a shared setting, so its value is kept here and put back at the
    // end for the tests that follow.
    const QString kept = DocumentImageEditorOption();
    const struct {
        const char* editor;
        bool set;
    } cases[] = {{"", false}, {"   ", false}, {"/usr/bin/gimp", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.editor);
        DocumentImageEditorOption() = QString::fromUtf8(c.editor);
        EXPECT_EQ(document.IsImageEditorSet(), c.set);
    }
    DocumentImageEditorOption() = kept;
}

// SetImageView stores a view's crop as it is given, while SetImageCrop with a view converts it
// first. Mixing up the two would apply the image's own crop twice or not at all.
TEST_F(ImageOperations, ViewCropsAreKeptAsGivenAndViewSetsAreAnnounced)
{
    CTheDocument doc(kJobFileImageoperations);
    const QList<CObjectID> images = NewJob(doc, "Views.qwf", 2);
    EventsImageoperations events;
    doc.Advise(&events);
    const CObjectID view = doc.AddImageViewSet(QStringLiteral("Class"));
    EXPECT_EQ(events.viewSets, 1);
    // The remaining steps raise no events the test looks at, and events would go out of scope
    // before the document does.
    doc.Unadvise(&events);

    // The own crop is deliberately not neutral. With a neutral one, a view stored as given and a
    // view made relative would look the same.
    doc.SetImageCrop(images[0], CropScale(0.1, 0.0, 2.0));
    const CropScale given(0.3, 0.2, 3.0);
    doc.SetImageView(images[0], view, given);
    EXPECT_EQ(doc.GetImageView(images[0], view), given);
    // A view copied from one image to another arrives unchanged.
    doc.SetImageView(images[1], view, doc.GetImageView(images[0], view));
    EXPECT_EQ(doc.GetImageView(images[1], view), given);

    // Through the crop setter a view is made relative to the image's own crop.
    doc.SetImageCrop(images[0], given, view);
    const CropScale relative = doc.GetImageView(images[0], view);
    // The own crop is 0.1, 0.0 at scale 2 and the given one 0.3, 0.2 at scale 3. Relative to each
    // other that makes 0.3 - 0.1 = 0.2, 0.2 - 0.0 = 0.2 and 3 / 2 = 1.5. The comparison has a
    // tolerance because 0.3 - 0.1 is not exactly 0.2 in doubles.
    EXPECT_NEAR(relative.x, 0.2, 1e-9);
    EXPECT_NEAR(relative.y, 0.2, 1e-9);
    EXPECT_NEAR(relative.scale, 1.5, 1e-9);
    EXPECT_EQ(doc.GetImageView(images[0], CObjectID()), CropScale(0.1, 0.0, 2.0)) << "the own crop stays";

    ASSERT_TRUE(doc.SaveDocument());
    // The path is taken before the close, because the document is opened again from it afterwards.
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, 0));
    // The second image is checked because its view still has the copied value; that of the first
    // was made relative above.
    EXPECT_EQ(doc.GetImageView(images[1], view), given);
}

// The trim belongs to the job's aspect ratios and not to the image. It is added when the own crop
// is read, so switching it on changes the answer without any new call to SetImageCrop.
TEST_F(ImageOperations, TheOwnCropCarriesTheJobsTrim)
{
    CTheDocument doc(kJobFileImageoperations);
    const CObjectID image = NewJob(doc, "Trim.qwf", 1)[0];
    const CObjectID view = doc.AddImageViewSet(QStringLiteral("Class"));
    doc.SetImageCrop(image, CropScale(0.1, 0.0, 2.0));
    doc.SetImageView(image, view, CropScale(0.3, 0.2, 3.0));
    EXPECT_FALSE(doc.GetImageView(image, CObjectID()).trimOn);

    AspectRatios ratios;
    // The ratios are read first and written back whole, so that nothing but the trim differs.
    doc.GetAspectRatios(-2, ratios);
    ratios.trim.IsOn = true;
    ratios.trim.X = 4;
    ratios.trim.Y = 5;
    doc.SetAspectRatios(-2, ratios);
    const CropScale own = doc.GetImageView(image, CObjectID());
    EXPECT_TRUE(own.trimOn);
    EXPECT_EQ(own.trimX, 4);
    EXPECT_EQ(own.trimY, 5);
    // The offset and scale are compared exactly, since adding the trim must not recalculate them.
    EXPECT_EQ(own.x, 0.1);
    EXPECT_EQ(own.scale, 2.0);
    EXPECT_FALSE(doc.GetImageView(image, view).trimOn) << "a view set's crop is not trimmed";
    EXPECT_FALSE(own.IsNeutral());
    EXPECT_TRUE(CropScale().IsNeutral());
}

TEST_F(ImageOperations, PosesOfEveryKindIgnoreLetterCase)
{
    CTheDocument doc(kJobFileImageoperations);
    const QList<CObjectID> images = NewJob(doc, "Poses.qwf", 3);
    const CObjectID first = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    const CObjectID second = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    // Images are named by their 1-based number here, so number 1 is images[0].
    doc.MatchImageToSubject(1, first);
    doc.MatchImageToSubject(2, second);
    doc.MatchImageToSubject(3, second);
    doc.SetImagePose(images[0], QStringLiteral("Front"));
    doc.SetImagePose(images[1], QStringLiteral("FRONT"));
    doc.SetImagePose(images[2], QStringLiteral("Side"));
    const TextSet poses = doc.GetSubjectPoses();
    ASSERT_EQ(poses.size(), 2u) << "Front and FRONT are one pose";
    EXPECT_EQ(poses.count(QStringLiteral("Side")), 1u);
    // The returned set itself tells the two spellings apart, or both counts would be 1 and the sum
    // 2. A sum of 1 means one spelling was kept, and the test leaves open which one.
    EXPECT_EQ(poses.count(QStringLiteral("Front")) + poses.count(QStringLiteral("FRONT")), 1u);
    // Poses are kept per kind: those of individual images must not show up among the family or
    // folder poses.
    EXPECT_TRUE(doc.GetFamilyPoses().empty());
    EXPECT_TRUE(doc.GetFolderPoses().empty());
}

// An individual image and a group image get the same file name in different letter case. The image
// type, -2 or -1, is then the one thing that can tell them apart.
TEST_F(ImageOperations, FindingByNameLooksAtOneImageType)
{
    CTheDocument doc(kJobFileImageoperations);
    const QList<CObjectID> individual = NewJob(doc, "Names.qwf", 1);
    CImageSource source;
    source.bitmap = BitmapFromQImage(QImage(Picture(5)));
    // The name searched for comes from this path and not from the bitmap, which was read from
    // img_0005.jpg. The last part has to be found behind backslashes on any platform.
    source.file = QStringLiteral("C:\\Groups\\IMG_0001.JPG");
    source.flags = CImageSource::Linked;
    const CObjectID group = doc.InsertImage(-1, source, -1);
    ASSERT_FALSE(group.IsEmpty());
    EXPECT_EQ(doc.FindImageByName(QStringLiteral("img_0001.jpg"), -2), CObjectIDList{individual[0]});
    EXPECT_EQ(doc.FindImageByName(QStringLiteral("img_0001.jpg"), -1), CObjectIDList{group});
    // Without an extension no file name matches, so the search falls back to the title.
    EXPECT_EQ(doc.FindImageByName(QStringLiteral("IMG_0001"), -1), CObjectIDList{group}) << "then by title";
    EXPECT_TRUE(doc.FindImageByName(QStringLiteral("img_0009.jpg"), -2).isEmpty());
    EXPECT_EQ(doc.SelectImagesByName(QStringLiteral("IMG_0001.jpg")), 1) << "the individual one only";
}

// The picture is 80 x 40 and gets one quarter turn, so a turned result is 40 x 80. The sides must
// differ, because the size is all that the checks look at.
TEST_F(ImageOperations, DraftsComeWithOrWithoutTheImagesOrientation)
{
    CTheDocument doc(kJobFileImageoperations);
    ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Turned.qwf"), 0, JobAttributes(), false));
    const QString file = Picture(1, 80, 40);
    CImageSource source;
    source.bitmap = BitmapFromQImage(QImage(file));
    source.file = file;
    source.flags = CImageSource::Linked;
    source.processing.orientation = ImageOrientation{1, 0, 0};
    const CObjectID image = doc.InsertImage(-2, source, -1);
    const auto size = [](const ComPtr<zorImage::IBitmap>& bitmap) { return BitmapToQImage(bitmap.Get()).size(); };
    EXPECT_EQ(size(doc.GetImageBitmap(image, 1, 0)), QSize(40, 80)) << "drafts are stored turned";
    // The draft in the file is already turned, so asking for it without orientation means turning
    // it back, not merely leaving out a step.
    EXPECT_EQ(size(doc.GetImageBitmap(image, 1, 0, false)), QSize(80, 40)) << "the orientation undone";
    EXPECT_EQ(size(doc.GetImageOriginalScaled(image, 0, true)), QSize(40, 80));
    EXPECT_EQ(size(doc.GetImageOriginalScaled(image, 0, false)), QSize(80, 40));
    EXPECT_EQ(size(doc.GetImageOriginal(image)), QSize(40, 80));
}

// The first part counts quarter turns modulo 4. The other two are switches that an inverse keeps
// and a combination toggles.
TEST(ImageOrientationSteps, ExifValuesInversesAndCombinations)
{
    const struct {
        int exif;
        int code;
    } exif[] = {{0, 0}, {1, 0}, {3, 0}, {5, 3}, {6, 3}, {7, 1}, {8, 1}, {9, 0}};
    for (const auto& c : exif) {
        SCOPED_TRACE(c.exif);
        // 0 and 9 lie outside the Exif range of 1 to 8 and give no turn, so a damaged value does
        // no harm to the picture.
        EXPECT_EQ(ImageOrientation::FromExif(c.exif), (ImageOrientation{c.code, 0, 0}));
    }
    // One quarter turn is undone by 4 - 1 = 3 more. Two are their own inverse, as 4 - 2 = 2.
    EXPECT_EQ((ImageOrientation{1, 1, 0}).Inverse(), (ImageOrientation{3, 1, 0}));
    EXPECT_EQ((ImageOrientation{0, 0, 1}).Inverse(), (ImageOrientation{0, 0, 1}));
    EXPECT_EQ((ImageOrientation{2, 0, 0}).Inverse(), (ImageOrientation{2, 0, 0}));
    // Turns add up modulo 4: 3 + 2 = 5 gives 1. The second part is set on both sides and cancels
    // out, and the third is set on one side and stays.
    EXPECT_EQ(ImageOrientation::Combine({3, 1, 0}, {2, 1, 1}), (ImageOrientation{1, 0, 1}));
    EXPECT_EQ(ImageOrientation::Combine({1, 0, 0}, {1, 0, 0}).Inverse(), (ImageOrientation{2, 0, 0}));
}

TEST_F(ImageOperations, TheAlphaIsTurnedBackByTheExifOrientationAppliedToIt)
{
    CTheDocument doc(kJobFileImageoperations);
    const CObjectID image = NewJob(doc, "Alpha.qwf", 1)[0];
    QImage cutOut(60, 20, QImage::Format_ARGB32);
    cutOut.fill(QColor(10, 200, 30, 128));
    const QString file = m_pictures + QStringLiteral("/cut.png");
    ASSERT_TRUE(cutOut.save(file, "PNG"));
    // Gives the same image the same cut-out again with another orientation value and returns the
    // size of the stored alpha. The bitmap passed in is 60 x 20 each time, so any difference comes
    // from appliedExif.
    const auto alphaSize = [&](int appliedExif) {
        doc.SetImageAlpha(image, BitmapFromQImage(cutOut).Get(), file, appliedExif);
        return BitmapToQImage(doc.GetImageBitmap(image, ImageKindAlpha, 0).Get()).size();
    };
    EXPECT_EQ(alphaSize(0), QSize(60, 20));
    // Exif 6 stands for three quarter turns in ImageOrientation::FromExif, and an odd count swaps
    // the sides.
    EXPECT_EQ(alphaSize(6), QSize(20, 60)) << "a quarter turn undone";
    EXPECT_EQ(alphaSize(3), QSize(60, 20));
}

// A picture held in the job file itself (no outside file) given a cut-out from a file of its own:
// the cut-out at full size is read from that file (the file keeps only its draft), as the merge
// into another job reads it; a cut-out file gone is the image-file error the merge asks about.
TEST_F(ImageOperations, TheCutOutOfAPictureHeldInTheFileIsReadFromItsOwnFile)
{
    CTheDocument doc(kJobFileImageoperations);
    ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/HeldCutOut.qwf"), 0, JobAttributes(), false));
    QImage picture(60, 20, QImage::Format_RGB32);
    picture.fill(qRgb(200, 30, 40));
    // The flags keep their default, without Linked as the other tests set it, so the picture goes
    // into the job file.
    CImageSource held;
    held.bitmap = BitmapFromQImage(picture);
    // No such file is created in this test. The path gives the picture a name, and nothing may try
    // to read from it.
    held.file = QStringLiteral("/photos/held/IMG_1.JPG");
    doc.InsertImage(ImageTypeIndividual, held, -1);
    const CObjectID image = doc.GetImages(ImageTypeIndividual).at(0);
    QImage cutOut(60, 20, QImage::Format_ARGB32);
    cutOut.fill(QColor(10, 200, 30, 128));
    const QString file = m_pictures + QStringLiteral("/held-cut.png");
    ASSERT_TRUE(cutOut.save(file, "PNG"));
    doc.SetImageAlpha(image, BitmapFromQImage(cutOut).Get(), file, 0);
    ASSERT_TRUE(doc.HasImageAlpha(image));
    ComPtr<zorImage::IBitmap> alpha;
    ASSERT_NO_THROW(alpha = doc.GetAlphaImage(image));
    ASSERT_TRUE(alpha);
    const QImage read = BitmapToQImage(alpha.Get());
    EXPECT_EQ(read.size(), QSize(60, 20));
    // PNG is lossless, so the alpha and the green value can be compared exactly with the colour
    // filled in above.
    EXPECT_EQ(qAlpha(read.pixel(5, 5)), 128);
    EXPECT_EQ(qGreen(read.pixel(5, 5)), 200);
    // With the file gone the draft in the job is still there. The call must throw all the same and
    // not hand out the draft as if it were the full cut-out.
    ASSERT_TRUE(QFile::remove(file));
    try {
        doc.GetAlphaImage(image);
        ADD_FAILURE() << "no error";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_CANNOT_FIND_IMAGE_FILE);
    }
}

// Has a key for a single image and counts each question, including those it answers with false. On
// false the key passed in stays untouched.
class FixedKeys : public ChromaKeySource {
public:
    bool GetChromaKey(const CObjectID& image, CChromaKey& key) override
    {
        ++asked;
        if (image != known)
            return false;
        key = KeyImageoperations(42);
        return true;
    }
    CObjectID known;
    int asked = 0;
};

TEST_F(ImageOperations, ImagesWithoutAKeyOfTheirOwnAskTheChromaKeySource)
{
    CTheDocument doc(kJobFileImageoperations);
    const QList<CObjectID> images = NewJob(doc, "Source.qwf", 2);
    // Without a source the default is a plain CChromaKey, which is also the answer when the source
    // has no key for the image.
    EXPECT_EQ(doc.GetDefaultChromaKey(images[0]), CChromaKey());
    FixedKeys keys;
    keys.known = images[0];
    doc.SetChromaKeySource(&keys);
    EXPECT_EQ(doc.GetDefaultChromaKey(images[0]), KeyImageoperations(42));
    EXPECT_EQ(doc.GetDefaultChromaKey(images[1]), CChromaKey()) << "the source has none for it";
    // The two calls of GetDefaultChromaKey have raised the counter already, so the draft is judged
    // by the increase and not by the total.
    const int before = keys.asked;
    doc.GetImageObject(images[0], ImageKindOriginal, ImageObjectKeyedDraft);
    EXPECT_GT(keys.asked, before) << "a processed draft asks for the key";
    // The source was handed over as a plain pointer and keys is destroyed before doc, so it has to
    // be taken out again. The check after it shows that the source's key was not stored with the
    // image.
    doc.SetChromaKeySource(nullptr);
    EXPECT_EQ(doc.GetDefaultChromaKey(images[0]), CChromaKey());
}

TEST_F(ImageOperations, ColourProfileSettersAnswerWhetherTheyTookTheProfile)
{
    CTheDocument doc(kJobFileImageoperations);
    NewJob(doc, "Colour.qwf", 0);
    CTheDocumentImpl* impl = doc.Impl();
    EXPECT_FALSE(impl->SetColorProfile(m_folder + QStringLiteral("/missing.icc"), -2));
    EXPECT_EQ(impl->GetColorProfileID(-2), 1) << "the new job's sRGB stays";
    // 1400 bytes of plain text stand in for a profile. The setters take them as data, so a true
    // answer says nothing about the content.
    const QByteArray bytes = QByteArray("profile bytes ").repeated(100);
    const QString file = m_folder + QStringLiteral("/lab.icc");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    // Closing writes out what QFile has buffered; before that the setter might find a shorter
    // file.
    out.close();
    EXPECT_TRUE(impl->SetColorProfile(file, -2));
    // The id -2 marks a profile of the job's own. It is not the image type, since the same id
    // comes back for type -1 below.
    EXPECT_EQ(impl->GetColorProfileID(-2), -2);
    ComPtr<IStream> source;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(bytes, source.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(impl->SetColorProfileData(source.Get(), -1));
    EXPECT_EQ(impl->GetColorProfileID(-1), -2);
}

TEST_F(ImageOperations, MonitorMismatchedIsAnnouncedWithoutModifyingTheJob)
{
    CTheDocument doc(kJobFileImageoperations);
    NewJob(doc, "Monitor.qwf", 0);
    // A new job may count as modified, so it is saved first. Only then does IsModified tell
    // something about the flag.
    ASSERT_TRUE(doc.SaveDocument());
    EventsImageoperations events;
    doc.Advise(&events);
    doc.SetMonitorMismatched(true);
    EXPECT_EQ(events.monitor, 1);
    EXPECT_TRUE(doc.GetMonitorMismatched());
    EXPECT_FALSE(doc.IsModified()) << "the flag is written with the next save";
    doc.Unadvise(&events);
}

// The match table: each entry as "number:subject letter" with "*" for a locked one.
class MatchTable : public ImageOperations {
protected:
    // Image i is matched to subject i, so a job of three reads "1:a 2:b 3:c" in the notation of
    // Table.
    void Build(CTheDocument& doc, const char* name, int count)
    {
        m_images = NewJob(doc, name, count);
        for (int i = 0; i < count; ++i) {
            m_subjects << doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
            doc.MatchImageToSubject(i + 1, m_subjects[i]);
        }
    }
    // The letter is the subject's place in m_subjects, so a subject has to be added to that list
    // to be shown. An entry without a match reads "-", and one without an image has the number -1:
    // "-1:b" is subject b waiting for an image.
    QString Table(CTheDocument& doc) const
    {
        QStringList entries;
        for (const CObjectID& key : doc.GetMatchTableKeys()) {
            const int subject = doc.IsMatchedToSubject(key) ? m_subjects.indexOf(doc.GetMatchSubject(key)) : -1;
            entries << QStringLiteral("%1:%2%3")
                           .arg(doc.GetMatchNumber(key))
                           .arg(subject < 0 ? QStringLiteral("-") : QString(QChar('a' + subject)))
                           .arg(doc.IsMatchLocked(key) ? QStringLiteral("*") : QString());
        }
        return entries.join(QLatin1Char(' '));
    }
    // Takes the 0-based index of the image, not a place in the table. Once there are entries
    // without an image the two differ, and such entries can be reached through GetMatchTableKeys
    // alone.
    CObjectID KeyOf(CTheDocument& doc, int image) const { return doc.GetMatchTableKey(m_images[image]); }

    QList<CObjectID> m_images;
    QList<CObjectID> m_subjects;
};

TEST_F(MatchTable, GapsSlideMatchesUpToALockedEntry)
{
    CTheDocument doc(kJobFileImageoperations);
    Build(doc, "Gaps.qwf", 4);
    ASSERT_EQ(Table(doc), QStringLiteral("1:a 2:b 3:c 4:d"));
    doc.SetMatchLocked(KeyOf(doc, 2), true);
    ASSERT_EQ(Table(doc), QStringLiteral("1:a 2:b 3:c* 4:d"));
    EventsImageoperations events;
    doc.Advise(&events);

    // A gap at the first entry moves a and b on; before the locked entry a new one takes b.
    EXPECT_TRUE(doc.CanShiftMatchesForward(KeyOf(doc, 0)));
    EXPECT_TRUE(doc.ShiftMatchesForward(KeyOf(doc, 0)));
    // The images stay and the subjects move: a goes from entry 1 to 2 and b from 2 onwards. As 3
    // is locked, b gets a new entry without an image in front of it, and d behind the lock is not
    // touched.
    EXPECT_EQ(Table(doc), QStringLiteral("1:- 2:a -1:b 3:c* 4:d"));
    EXPECT_EQ(events.moving, 1);
    EXPECT_EQ(events.moved, 1);

    // Refusals change nothing.
    const QString before = Table(doc);
    EXPECT_FALSE(doc.CanShiftMatchesForward(KeyOf(doc, 2)));
    EXPECT_FALSE(doc.ShiftMatchesForward(KeyOf(doc, 2))) << "a locked entry takes no gap";
    EXPECT_FALSE(doc.CanShiftMatchesBack(KeyOf(doc, 0)));
    EXPECT_FALSE(doc.ShiftMatchesBack(KeyOf(doc, 0))) << "nothing lies before the first entry";
    EXPECT_FALSE(doc.ShiftMatchesBack(KeyOf(doc, 3))) << "the entry before is locked";
    EXPECT_EQ(Table(doc), before);
    // The counter still shows the one slide from before, so a refused shift does not announce a
    // move either.
    EXPECT_EQ(events.moving, 1);

    // A gap before the entry without an image moves the matches before it up into the free first entry.
    EXPECT_TRUE(doc.ShiftMatchesBack(doc.GetMatchTableKeys()[2]));
    // Place 2 in the table is the entry "-1:b". Making room before it moves a from entry 2 back up
    // to 1 and leaves 2 free, while b stays.
    EXPECT_EQ(Table(doc), QStringLiteral("1:a 2:- -1:b 3:c* 4:d"));

    // Skipping forms act at the end or the start of the run of matched, unlocked entries.
    EXPECT_TRUE(doc.ShiftMatchesForwardSkipping(KeyOf(doc, 3)));
    // The run that starts at entry 4 consists of d alone. It moves to a new entry at the end,
    // which has no image, and entry 4 becomes free.
    EXPECT_EQ(Table(doc), QStringLiteral("1:a 2:- -1:b 3:c* 4:- -1:d"));
    doc.Unadvise(&events);
}

TEST_F(MatchTable, LocksAndSlidingMatches)
{
    CTheDocument doc(kJobFileImageoperations);
    Build(doc, "Locks.qwf", 3);
    // Saving clears the modified state, so IsModified below is true because of the table lock.
    ASSERT_TRUE(doc.SaveDocument());
    EventsImageoperations events;
    doc.Advise(&events);
    doc.SetMatchTableLocked(true);
    EXPECT_TRUE(doc.IsMatchTableLocked());
    EXPECT_EQ(events.tableLock, 1);
    EXPECT_TRUE(doc.IsModified());
    doc.SetMatchTableLocked(true);
    EXPECT_EQ(events.tableLock, 1) << "the same value raises nothing";
    doc.SetMatchTableLocked(false);
    EXPECT_EQ(events.tableLock, 2);

    // Matching by number an entry that is locked unlocks it.
    doc.SetMatchLocked(KeyOf(doc, 1), true);
    EXPECT_EQ(Table(doc), QStringLiteral("1:a 2:b* 3:c"));
    doc.MatchImageToSubject(2, m_subjects[0]);
    // Both entries now show a: matching an image does not take its subject away from another one.
    EXPECT_EQ(Table(doc), QStringLiteral("1:a 2:a 3:c"));

    // With sliding on, a new match of a matched entry pushes the old matches down.
    doc.MatchImageToSubject(2, m_subjects[1]);
    doc.SetMatchLocked(KeyOf(doc, 2), true);
    const CObjectID extra = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    // As the fourth subject in the list, extra is shown as d.
    m_subjects << extra;
    ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("MatchTableSlide"), 1));
    doc.MatchImagesToSubject(KeyOf(doc, 0), extra);
    // The new match d takes entry 1, a moves to 2, and b gets a new entry before the locked c,
    // just as a gap at entry 1 would do it.
    EXPECT_EQ(Table(doc), QStringLiteral("1:d 2:a -1:b 3:c*"));
    EXPECT_EQ(events.moving, 1);
    // The slide setting lives in the profile and not in the document, so it is switched off both
    // for the next check and for the tests that follow.
    ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("MatchTableSlide"), 0));
    doc.MatchImagesToSubject(KeyOf(doc, 0), m_subjects[2]);
    EXPECT_EQ(Table(doc), QStringLiteral("1:c 2:a -1:b 3:c*")) << "without sliding the match is replaced";
    doc.Unadvise(&events);
}

// The match events of one image insert, from the image's own event to the table's answer.
struct InsertTrace : EventSink {
    // key is set for "changed" and "added", before for an "added" entry that does not go to the
    // end, and number for "image added".
    struct Seen {
        QString what;
        CObjectID key, before;
        int number = 0;
    };
    // Records between the event of the new image and the event that names its number in the table.
    // Anything raised outside that span, such as other changes made during the import, is left
    // out.
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<ImageAddedEvent*>(event)) {
            recording = true;
            return;
        }
        if (!recording)
            return;
        if (dynamic_cast<MatchMovingEvent*>(event))
            seen.push_back({QStringLiteral("moving"), CObjectID(), CObjectID(), 0});
        else if (dynamic_cast<MatchMovedEvent*>(event))
            seen.push_back({QStringLiteral("moved"), CObjectID(), CObjectID(), 0});
        else if (auto* changed = dynamic_cast<MatchChangedEvent*>(event))
            seen.push_back({QStringLiteral("changed"), changed->GetID(), CObjectID(), 0});
        else if (auto* added = dynamic_cast<MatchAddedEvent*>(event))
            seen.push_back({QStringLiteral("added"), added->GetFirst(), added->GetSecond(), 0});
        else if (auto* image = dynamic_cast<MatchImageAddedEvent*>(event)) {
            seen.push_back({QStringLiteral("image added"), CObjectID(), CObjectID(), image->GetNumber()});
            // This is the last event of an insert, so recording stops here and starts again with
            // the next added image.
            recording = false;
        }
    }
    // Entries named by their 1-based place in the table after the insert.
    QString Text(const CObjectIDList& keys) const
    {
        // The events carry keys, and these are turned into places after the insert, when the table
        // is final. A key at index 3 is named 4; one that is no longer in the table would show up
        // as 0.
        const auto place = [&](const CObjectID& key) { return QString::number(keys.indexOf(key) + 1); };
        QStringList out;
        for (const Seen& event : seen) {
            if (event.what == QLatin1String("changed"))
                out << QStringLiteral("changed ") + place(event.key);
            else if (event.what == QLatin1String("added"))
                out << QStringLiteral("added ") + place(event.key) +
                           (event.before.IsEmpty() ? QStringLiteral(" at end")
                                                   : QStringLiteral(" before ") + place(event.before));
            else if (event.what == QLatin1String("image added"))
                out << QStringLiteral("image added %1").arg(event.number);
            else
                out << event.what;
        }
        return out.join(QStringLiteral(" | "));
    }
    bool recording = false;
    std::vector<Seen> seen;
};

// A step that shapes the table before the insert; at is a 0-based place in the table.
struct TableStep {
    // Gap is ShiftMatchesForward at the entry. AppendMatched adds a new subject at the end of the
    // table without an image and does not use the place.
    enum Kind { Lock, Unlock, Gap, AppendMatched } kind;
    int at;
};

// One row: the table before, one inserted image, then the table and the events after. The texts
// are in the notation of MatchTable::Table and InsertTrace::Text.
struct InsertCase {
    const char* name;
    int images;
    std::vector<TableStep> steps;
    const char* before;
    // The 0-based place of the inserted image; -1: the copy of image duplicate is the new image.
    int place;
    // The 0-based index of the image to copy. It decides the way of inserting: 0 or more
    // duplicates, and -1 imports a picture at place.
    int duplicate;
    const char* after;
    const char* events;
};

// The matches keep their entries and the images slide along them. Inserting at place 1 into "1:a
// 2:b 3:c" gives the new image b, the old second image c, and the old third image a new unmatched
// entry 4. A place counts from 0 and the announced number from 1. Steps see the table left by the
// steps before: a gap at 0 pushes the locked c from place 2 to 3, so the unlock names 3.
const InsertCase kInsertCases[] = {
    {"at the end", 3, {}, "1:a 2:b 3:c", 3, -1, "1:a 2:b 3:c 4:-", "added 4 at end | image added 4"},
    {"the end, after an entry without an image", 2, {{TableStep::AppendMatched, 0}}, "1:a 2:b -1:c", 2, -1,
     "1:a 2:b 3:c", "changed 3 | image added 3"},
    {"an entry without an image takes it", 4, {{TableStep::Lock, 2}, {TableStep::Gap, 0}}, "1:- 2:a -1:b 3:c* 4:d", 2, -1,
     "1:- 2:a 3:b 4:c* 5:d", "changed 3 | image added 3"},
    {"the images slide to the end", 3, {}, "1:a 2:b 3:c", 1, -1, "1:a 2:b 3:c 4:-",
     "moving | changed 2 | changed 3 | added 4 at end | moved | image added 2"},
    {"the slide stops at an entry without an image", 4, {{TableStep::Lock, 2}, {TableStep::Gap, 0}, {TableStep::Unlock, 3}},
     "1:- 2:a -1:b 3:c 4:d", 1, -1, "1:- 2:a 3:b 4:c 5:d", "moving | changed 2 | changed 3 | moved | image added 2"},
    {"the slide stops before a locked entry", 4, {{TableStep::Lock, 2}}, "1:a 2:b 3:c* 4:d", 0, -1, "1:a 2:b 3:- 4:c* 5:d",
     "moving | changed 1 | changed 2 | added 3 before 4 | moved | image added 1"},
    {"a locked entry gets a new entry before it", 3, {{TableStep::Lock, 1}}, "1:a 2:b* 3:c", 1, -1, "1:a 2:- 3:b* 4:c",
     "added 2 before 3 | image added 2"},
    // The copy then takes its original's match.
    {"a copy gets a new entry before the next image", 3, {}, "1:a 2:b 3:c", -1, 1, "1:a 2:b 3:b 4:c",
     "added 3 before 4 | image added 3"},
};

TEST_F(MatchTable, AnInsertedImageSlidesTheLaterImagesAlongTheMatches)
{
    int job = 0;
    for (const InsertCase& row : kInsertCases) {
        SCOPED_TRACE(row.name);
        CTheDocument doc(kJobFileImageoperations);
        // Build appends to the list, so without this the subjects of the second job would start at
        // a later letter than a.
        m_subjects.clear();
        Build(doc, QStringLiteral("Insert%1.qwf").arg(++job).toUtf8().constData(), row.images);
        for (const TableStep& step : row.steps) {
            // The keys are read again for each step, since a gap or an appended match adds entries
            // and moves the places.
            const CObjectIDList keys = doc.GetMatchTableKeys();
            switch (step.kind) {
            case TableStep::Lock:
                doc.SetMatchLocked(keys[step.at], true);
                break;
            case TableStep::Unlock:
                doc.SetMatchLocked(keys[step.at], false);
                break;
            case TableStep::Gap:
                ASSERT_TRUE(doc.ShiftMatchesForward(keys[step.at]));
                break;
            case TableStep::AppendMatched:
                m_subjects << doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
                // With an empty key there is no entry to change, so the match gets a new one at
                // the end, shown as "-1:c" after two images.
                doc.MatchImagesToSubject(CObjectID(), m_subjects.last());
                break;
            }
        }
        ASSERT_EQ(Table(doc).toStdString(), row.before);
        InsertTrace trace;
        // The listener is added after the steps, because a gap raises moving and moved events of
        // its own.
        doc.Advise(&trace);
        if (row.duplicate >= 0) {
            EXPECT_FALSE(doc.DuplicateImage(m_images[row.duplicate]).IsEmpty());
        } else {
            // Mode 1 inserts at the counter, a 0-based place in the image list.
            GetImagesImportState().mode = 1;
            GetImagesImportState().counter = row.place;
            EXPECT_FALSE(ImportImageFile(doc, Picture(20 + job), true).IsEmpty());
            // The next row's Build imports its images through the same state and needs them
            // appended in order.
            GetImagesImportState() = ImagesImportState();
        }
        doc.Unadvise(&trace);
        EXPECT_EQ(Table(doc).toStdString(), row.after);
        EXPECT_EQ(trace.Text(doc.GetMatchTableKeys()).toStdString(), row.events);
    }
}

// The bitmap helpers: sizes within a budget, the two resize kinds, loading from a stream and
// encoding through a temporary file.
QSize SizeOfImageoperations(zorImage::IBitmap* bitmap)
{
    // The sizes start at 0, so a getter that fails without writing leads to an empty size and not
    // to a random one.
    LONG width = 0, height = 0;
    bitmap->get_Width(&width);
    bitmap->get_Height(&height);
    return QSize(int(width), int(height));
}

class ImageBitmaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    // The option is shared by all tests in the program. Resetting it here also works when an
    // assertion ends a test early.
    void TearDown() override { ResizeDraftOnlyOption() = false; }
};

// The budget is in bytes: 22500 at 3 bytes a pixel allows 7500 pixels. The source has 120000, 16
// times as many, so each side is divided by 4 and gives 100 x 75.
TEST_F(ImageBitmaps, MakeBitmapFitsTheBudgetAndNeverRaises)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ComPtr<zorImage::IBitmap> source = BitmapFromQImage(picture);
    struct Case {
        const char* name;
        int budget, bytes, bits;
        bool copyAlways;
        QSize size;
        bool same;
    } cases[] = {
        {"a quarter of the sides at 3 bytes", 22500, 3, 24, false, QSize(100, 75), false},
        {"a single byte a pixel", 7500, 1, 8, false, QSize(100, 75), false},
        {"room enough: the source itself", 400 * 300 * 3, 3, 24, false, QSize(400, 300), true},
        {"room enough but a copy asked for", 400 * 300 * 3, 3, 24, true, QSize(400, 300), false},
        {"no budget: the source itself", 0, 3, 24, false, QSize(400, 300), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 400 * 300 * 3 is exactly what the source needs, and it still counts as enough room. A
        // budget of 0 means no limit, not an empty picture.
        ComPtr<zorImage::IBitmap> made = MakeBitmap(source.Get(), c.budget, c.bytes, c.bits, c.copyAlways);
        ASSERT_TRUE(made);
        EXPECT_EQ(SizeOfImageoperations(made.Get()), c.size);
        // Compares the pointers: without copyAlways a source that fits is handed back itself, so
        // the caller may then be sharing it.
        EXPECT_EQ(made.Get() == source.Get(), c.same);
    }
    // The two short forms fix the bytes and bits a pixel, so the same 7500 pixels take 7500 bytes
    // at 8 bits and 22500 at 24.
    EXPECT_EQ(SizeOfImageoperations(MakeBitmap8(source.Get(), 7500, false).Get()), QSize(100, 75));
    EXPECT_EQ(SizeOfImageoperations(MakeBitmap24(source.Get(), 22500, false).Get()), QSize(100, 75));
    EXPECT_FALSE(MakeBitmap(nullptr, 100, 3, 24, true));
    // A bitmap without a picture raises nothing either.
    ComPtr<zorImage::IBitmap> empty = MakeBitmap();
    EXPECT_NO_THROW(MakeBitmap24(empty.Get(), 100, true));
}

TEST_F(ImageBitmaps, ResizeDraftOnlyTakesTheQuickResize)
{
    // Single-pixel stripes: the quick resize picks pixels, the smooth one averages them.
    QImage stripes(64, 64, QImage::Format_RGB32);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 64; ++y)
            stripes.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    ComPtr<zorImage::IBitmap> source = BitmapFromQImage(stripes);
    // Counts the pixels that are clearly neither black nor white. From 64 to 16 a target pixel
    // covers four columns, two black and two white, so averaging gives a middle grey and picking
    // gives one of the two colours.
    const auto greys = [&](bool quick) {
        ResizeDraftOnlyOption() = quick;
        // 16 * 16 * 3 bytes at 3 bytes a pixel force the result down to 16 x 16.
        const QImage small = BitmapToQImage(MakeBitmap24(source.Get(), 16 * 16 * 3, false).Get());
        EXPECT_EQ(small.size(), QSize(16, 16));
        int middle = 0;
        for (int x = 0; x < small.width(); ++x)
            for (int y = 0; y < small.height(); ++y)
                middle += qGray(small.pixel(x, y)) > 40 && qGray(small.pixel(x, y)) < 215;
        return middle;
    };
    EXPECT_EQ(greys(true), 0);
    EXPECT_GT(greys(false), 0);
}

TEST_F(ImageBitmaps, LoadImageFromStreamAndWriteImageToTempFile)
{
    ComPtr<IStream> empty;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), empty.ReleaseAndGetAddressOf())));
    // Neither an empty stream nor one with unreadable content raises an error; both give a null
    // pointer that the caller has to check.
    EXPECT_FALSE(LoadImageFromStream(empty.Get()));
    ComPtr<IStream> garbage;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray("not a picture at all"), garbage.ReleaseAndGetAddressOf())));
    EXPECT_FALSE(LoadImageFromStream(garbage.Get()));

    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(picture);
    ComPtr<IStream> stored;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), stored.ReleaseAndGetAddressOf())));
    ASSERT_TRUE(SUCCEEDED(bitmap.As<zorImage::IBitmap3>()->SaveToStream(stored.Get(), zorImage::FormatDefault, 24, 0)));
    // Writing has moved the position of the first stream to its end. A new stream over the same
    // bytes starts at the beginning.
    ComPtr<IStream> reread;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(MemoryStreamBytes(stored.Get()), reread.ReleaseAndGetAddressOf())));
    ComPtr<zorImage::IBitmap3> loaded = LoadImageFromStream(reread.Get());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(SizeOfImageoperations(loaded.Get()), QSize(30, 20));

    QImage cutOut(30, 20, QImage::Format_ARGB32);
    cutOut.fill(QColor(0, 0, 255, 100));
    // The format follows from the picture first and the quality second. JPEG has no alpha channel,
    // so a cut-out becomes PNG even at quality 80, and an opaque picture does so at quality 0.
    const struct {
        const char* name;
        QImage image;
        int quality;
        QByteArray magic;
    } cases[] = {
        {"quality 0: lossless", picture, 0, QByteArray("\x89PNG", 4)},
        {"a quality: JPEG", picture, 80, QByteArray("\xFF\xD8\xFF", 3)},
        {"with alpha: lossless", cutOut, 80, QByteArray("\x89PNG", 4)},
        {"with alpha, quality 0: lossless", cutOut, 0, QByteArray("\x89PNG", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> target;
        ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), target.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(WriteImageToTempFile(BitmapFromQImage(c.image).Get(), target.Get(), c.quality));
        const QByteArray bytes = MemoryStreamBytes(target.Get());
        // The first bytes are checked apart from the decoding, because QImage recognises the
        // format by itself and would accept either one.
        EXPECT_TRUE(bytes.startsWith(c.magic));
        const QImage decoded = QImage::fromData(bytes);
        EXPECT_EQ(decoded.size(), QSize(30, 20));
        // A cut-out keeps its alpha channel.
        EXPECT_EQ(decoded.hasAlphaChannel(), c.image.hasAlphaChannel());
        // For the opaque pictures both sides are 255; for the cut-out the value 100 must come back
        // exactly.
        EXPECT_EQ(qAlpha(decoded.pixel(3, 4)), qAlpha(c.image.pixel(3, 4)));
    }
    // Any valid stream will do as the target here, so the refusal is due to the missing bitmap.
    EXPECT_FALSE(WriteImageToTempFile(nullptr, garbage.Get(), 0));
}

} // namespace

// In these literals a backslash is written twice, so the third entry is two backslashes, srv and
// two more. A single separator after the server name is enough for the answer false, while a
// doubled one is not. Drive paths are never UNC paths.
TEST(StoredPaths, UncPathsWithoutAShareAndTheCurrentFolderPrefix)
{
    const struct {
        const char* path;
        bool withoutShare;
    } unc[] = {
        {"\\\\", true},
        {"\\\\srv", true},
        {"\\\\srv\\\\", true},
        {"\\\\srv\\", false},
        {"\\\\srv\\share", false},
        {"C:\\photos", false},
        {"C:", false},
    };
    for (const auto& c : unc) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsUncPathWithoutShare(QString::fromLatin1(c.path)), c.withoutShare);
    }
    // The leading dot goes when a separator or the end of the text follows it, together with all
    // separators right after it. Two dots, a dot further inside and a name that starts with a dot
    // stay as they are.
    const struct {
        const char* path;
        const char* stripped;
    } prefix[] = {
        {".\\a\\b.jpg", "a\\b.jpg"},
        {".\\\\a", "a"},
        {".", ""},
        {"..\\a", "..\\a"},
        {"a\\.\\b", "a\\.\\b"},
        {".hidden", ".hidden"},
    };
    for (const auto& c : prefix) {
        SCOPED_TRACE(c.path);
        QString text = QString::fromLatin1(c.path);
        // The text is changed in place, so a copy is made from the table first.
        StripCurrentDirPrefix(text);
        EXPECT_EQ(text, QString::fromLatin1(c.stripped));
    }
}
