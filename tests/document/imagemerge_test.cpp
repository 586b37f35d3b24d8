// The images topic of a merge between job files: images copied with their settings and matches,
// found again when merged twice, and a missing picture asked about (Abort ends the merge and
// leaves the target as it was saved; Ignore skips the image).
#include "core/myexception.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <QFile>
#include <QImage>
#include <iterator>

#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Fills one document, saves it as a job file and merges that file into a second, open document,
// whose contents are then compared with what went in. The fixture opens both documents anew for
// each test; a test fills m_source, closes it with CloseSource so that the file holds everything,
// and only then merges and questions m_target. Whatever must be known about the source, such as
// keys, names and primary images, is read before that close. MessageLog supplies the answers to
// questions the merge asks, and the shared merge settings are put back after each test.
constexpr int kJobFileImagemerge = 2;

ComPtr<zorImage::IBitmap> PictureImagemerge(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image unset, so the fill is what gives the picture the
    // same content on each run.
    image.fill(colour);
    return BitmapFromQImage(image);
}

class ImageMerge : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, ahead of any bitmap that the tests make.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    // A failed ASSERT here makes the framework skip the test body, so no test runs against a
    // document that did not open.
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_sourcePath = m_folder + QStringLiteral("/Source.qwf");
        m_targetPath = m_folder + QStringLiteral("/Target.qwf");
        ASSERT_TRUE(m_target.NewDocument(m_targetPath, 0, JobAttributes(), false));
        ASSERT_TRUE(m_source.NewDocument(m_sourcePath, 0, JobAttributes(), false));
    }
    // The settings are one object shared by the whole program. Without this reset the last
    // primaryImageMode a test chose, 2 for instance, would still hold in the tests that run after
    // it.
    void TearDown() override { GetFileMergeSettings() = FileMergeSettings(); }

    // Adds an individual image to the source only. The tests read the copies back by position,
    // first() for the first image added and at(1) for the second, so the order of the calls
    // matters.
    CObjectID AddImage(const QString& file = QString(), bool linked = false)
    {
        CImageSource data;
        data.bitmap = PictureImagemerge(60, 40, qRgb(200, 30, 30));
        data.file = file;
        if (linked)
            data.flags = CImageSource::Linked;
        return m_source.InsertImage(ImageTypeIndividual, data, -1);
    }
    // The merge is given a path, not the open document, so changes that were not saved would not
    // be in what it reads.
    void CloseSource()
    {
        ASSERT_TRUE(m_source.SaveDocument());
        ASSERT_TRUE(m_source.CloseDocument());
    }
    // With 0 as the fourth argument the copies get image keys of their own. An aborted merge
    // leaves by an exception rather than by returning false, so callers that expect a failure must
    // catch it.
    bool Merge() { return m_target.MergeJob(m_sourcePath, MergeMode::Merge, 0, 0, MergeImports()); }

    QString m_folder;
    QString m_sourcePath;
    QString m_targetPath;
    CTheDocument m_target{kJobFileImagemerge};
    CTheDocument m_source{kJobFileImagemerge};
};

TEST_F(ImageMerge, ImagesComeWithTheirSettingsAndMatchesAndMergingTwiceAddsNone)
{
    const CObjectID room = m_source.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
    const CObjectID ann = m_source.CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QString());
    const CObjectID first = AddImage();
    const CObjectID second = AddImage();
    m_source.SetImageCrop(first, CropScale(0.2, -0.1, 1.25));
    // A quarter turn tells one application from two: applied twice it would read 180.
    m_source.SetImageRotate(first, 90);
    ColorCorrection warmer;
    warmer.red = 12;
    m_source.SetImageColorCorrection(first, warmer);
    ImageMarks marks;
    marks.head = BodyMark{true, 0.2};
    m_source.SetImageMarks(first, marks);
    const CObjectID wide = m_source.AddImageViewSet(QStringLiteral("WIDE"));
    m_source.SetImageView(first, wide, CropScale(0.1, 0.0, 1.0));
    // Matching takes the image's number in the job, not its id, so the number is looked up in the
    // record first. The primary and lock flags below belong to the match entry and therefore come
    // after the match.
    m_source.MatchImageToSubject(m_source.GetImageRecord(first).number, ann);
    m_source.MatchImageToSubject(m_source.GetImageRecord(second).number, ann);
    m_source.SetMatchPrimary(m_source.GetMatchTableKey(first), true);
    m_source.SetImagePose(first, QStringLiteral("2"));
    // Checks that the source really took the pose, so that a failure on the copy further down
    // points at the merge and not at the preparation.
    ASSERT_EQ(m_source.GetImagePose(first), TextSet{QStringLiteral("2")});
    m_source.SetMatchLocked(m_source.GetMatchTableKey(second), true);
    const QString key = m_source.GetImageKey(first);
    CloseSource();

    ASSERT_TRUE(Merge());
    ASSERT_EQ(m_target.GetImages(ImageTypeIndividual).size(), 2);
    const CObjectID copy = m_target.GetImages(ImageTypeIndividual).first();
    EXPECT_EQ(copy, first) << "a job file copies an image of another job file with its id";
    EXPECT_NE(m_target.GetImageKey(copy), key) << "without matching image keys a copy gets a key of its own";
    // With an empty view set id the view read back is the image's own crop; the crop for WIDE is
    // kept apart and checked by itself below.
    EXPECT_TRUE(m_target.GetImageViewCombined(copy, CObjectID()) == CropScale(0.2, -0.1, 1.25));
    EXPECT_EQ(m_target.GetImageRotate(copy), 90) << "the rotation as the source has it, not twice";
    EXPECT_EQ(m_target.GetImagePose(copy), TextSet{QStringLiteral("2")});
    EXPECT_EQ(m_target.GetImageColorCorrection(copy).red, 12);
    EXPECT_TRUE(m_target.GetImageMarks(copy).head.hasValue);
    const ImageViewSets views = m_target.GetImageViewSets();
    ASSERT_EQ(views.count(QStringLiteral("WIDE")), 1u);
    EXPECT_TRUE(m_target.GetImageView(copy, views.at(QStringLiteral("WIDE"))) == CropScale(0.1, 0.0, 1.0));
    ASSERT_EQ(m_target.GetSubjects().size(), 1);
    const CObjectID annHere = m_target.GetSubjects().first();
    EXPECT_EQ(m_target.GetSubjectMatchImages(annHere).size(), 2);
    EXPECT_EQ(m_target.GetSubjectPrimaryImage(annHere), copy);
    const CObjectID secondHere = m_target.GetImages(ImageTypeIndividual).at(1);
    EXPECT_TRUE(m_target.IsMatchLocked(m_target.GetMatchTableKey(secondHere)));

    // The copies carry other keys than the source's images, as checked above, so finding them
    // again cannot rest on the image key. The match count must stay at 2 as well, or the second
    // merge would have matched the images once more.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(m_target.GetImages(ImageTypeIndividual).size(), 2);
    EXPECT_EQ(m_target.GetSubjectMatchImages(annHere).size(), 2);
}

TEST_F(ImageMerge, NewKeysCopyEveryImageAsNewWithANewKey)
{
    const CObjectID image = AddImage();
    const QString key = m_source.GetImageKey(image);
    CloseSource();
    ASSERT_TRUE(m_target.MergeJob(m_sourcePath, MergeMode::Transfer, 1, 0, MergeImports()));
    ASSERT_EQ(m_target.GetImages(ImageTypeIndividual).size(), 1);
    const CObjectID copy = m_target.GetImages(ImageTypeIndividual).first();
    EXPECT_NE(m_target.GetImageKey(copy), key);
    // Reads the copy's picture itself, not just its record: 60 by 40 is the size AddImage gives.
    EXPECT_EQ(BitmapToQImage(m_target.GetOriginalImage(copy).Get()).size(), QSize(60, 40));
}

TEST_F(ImageMerge, AMaskThatCannotBeReadIsAskedAboutAbortLeavesTheTargetAsSaved)
{
    m_source.CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
    // This image has no mask and goes in before the one that causes the question, so the merge has
    // work to undo when it is aborted.
    AddImage();
    const CObjectID masked = AddImage();
    // The mask the image names is not in the job: its picture cannot be read.
    m_source.SetImageMaskID(masked, CObjectID(QStringLiteral("gone")));
    m_source.SetImageMaskOn(masked, true);
    CloseSource();
    m_target.CreateFolder(CObjectID(), QStringLiteral("Office"), CDetailsValues(), QString());
    // Saving first leaves the target without changes of its own, so reading its file again after
    // the abort loses nothing. The next test covers the opposite case.
    ASSERT_TRUE(m_target.SaveDocument());

    {
        // The block ends this log, and with it the Abort answer, before another log with Ignore is
        // set up for the second merge.
        MessageLog boxes({IDABORT});
        try {
            Merge();
            // Reached only if Merge returns instead of throwing. It does not stop the test, so the
            // checks on the message still run.
            ADD_FAILURE() << "the merge went through";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_ABORT);
        }
        ASSERT_EQ(boxes.Texts().size(), 1);
        EXPECT_TRUE(boxes.Texts().first().startsWith(QStringLiteral("Cannot access mask image file")))
            << boxes.Texts().first().toStdString();
    }
    // The folder and the images the merge wrote are gone: the job is read again from its file.
    EXPECT_TRUE(m_target.IsOpen());
    // The one folder is Office; Room 9 from the source would make it two.
    EXPECT_EQ(m_target.GetFolders().size(), 1);
    EXPECT_EQ(m_target.GetImages(ImageTypeIndividual).size(), 0);
    EXPECT_FALSE(m_target.IsModified());

    // Ignore goes on without the mask.
    MessageLog boxes({IDIGNORE});
    // The same file is merged again, now into a target that the abort left as saved, so Room 9
    // joins Office and both images arrive.
    ASSERT_TRUE(Merge());
    EXPECT_EQ(boxes.Texts().size(), 1);
    EXPECT_EQ(m_target.GetFolders().size(), 2);
    ASSERT_EQ(m_target.GetImages(ImageTypeIndividual).size(), 2);
    // The masked image was added second, hence at(1). The image comes over, but its mask id is
    // emptied rather than left naming a mask the job does not hold.
    EXPECT_TRUE(m_target.GetImageMaskID(m_target.GetImages(ImageTypeIndividual).at(1)).IsEmpty());
}

TEST_F(ImageMerge, AJobWithUnsavedChangesKeepsThemWhenAMergeFails)
{
    const CObjectID masked = AddImage();
    m_source.SetImageMaskID(masked, CObjectID(QStringLiteral("gone")));
    m_source.SetImageMaskOn(masked, true);
    CloseSource();
    ASSERT_TRUE(m_target.SaveDocument());
    // Made after the save, so it exists only in the open document and would vanish if the file
    // were read again.
    m_target.CreateFolder(CObjectID(), QStringLiteral("Not saved yet"), CDetailsValues(), QString());
    MessageLog boxes({IDABORT});
    EXPECT_ANY_THROW(Merge());
    // Reading the file again would lose the user's own change, so the job stays as it is.
    ASSERT_EQ(m_target.GetFolders().size(), 1);
    EXPECT_EQ(m_target.GetFolderName(m_target.GetFolders().first()), QStringLiteral("Not saved yet"));
    EXPECT_TRUE(m_target.IsModified());
}

TEST_F(ImageMerge, ThePrimaryImageSettingDecidesWhichImageIsPrimary)
{
    const CObjectID room = m_source.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
    const CObjectID ann = m_source.CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QString());
    const CObjectID incoming = AddImage();
    m_source.MatchImageToSubject(m_source.GetImageRecord(incoming).number, ann);
    // The incoming match is both primary and locked, so each case can show that the setting
    // governs the first flag and leaves the second alone.
    m_source.SetMatchPrimary(m_source.GetMatchTableKey(incoming), true);
    m_source.SetMatchLocked(m_source.GetMatchTableKey(incoming), true);
    CloseSource();

    // Neither expects both flags off, so the two comparisons at the end of the loop cover all
    // three outcomes: Incoming gives true and false, Own false and true, Neither false twice.
    enum Primary { Incoming, Own, Neither };
    const struct {
        const char* name;
        int setting;
        Primary primary;
    } cases[] = {
        {"set from the incoming file", 0, Incoming},
        {"the current one kept", 1, Own},
        {"reset to none", 2, Neither},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its target, so each gets a new document and a file name ending in its
        // setting.
        CTheDocument target(kJobFileImagemerge);
        ASSERT_TRUE(target.NewDocument(m_folder + QStringLiteral("/Primary%1.qwf").arg(c.setting), 0, JobAttributes(), false));
        // The same subject here, brought over once, with a primary image of its own instead.
        ASSERT_TRUE(target.MergeJob(m_sourcePath, MergeMode::Transfer, 0, 0, MergeImports()));
        ASSERT_EQ(target.GetSubjects().size(), 1);
        const CObjectID here = target.GetSubjects().first();
        // Only the subject is wanted from the first transfer. Its image is deleted so that the
        // merge under test brings it in afresh beside the target's own.
        for (const CObjectID& image : target.GetImages(ImageTypeIndividual))
            target.DeleteImage(image);
        CImageSource data;
        data.bitmap = PictureImagemerge(20, 20, qRgb(0, 0, 255));
        const CObjectID own = target.InsertImage(ImageTypeIndividual, data, -1);
        target.MatchImageToSubject(target.GetImageRecord(own).number, here);
        target.SetMatchPrimary(target.GetMatchTableKey(own), true);
        // Makes sure the target's image is primary before the merge; otherwise the case that keeps
        // the current one would prove nothing.
        ASSERT_EQ(target.GetSubjectPrimaryImage(here), own);

        // Set just before the merge under test. The preparing transfer runs under whatever the
        // case before left, which has no bearing since its image is deleted.
        GetFileMergeSettings().primaryImageMode = c.setting;
        ASSERT_TRUE(target.MergeJob(m_sourcePath, MergeMode::Merge, 0, 0, MergeImports()));
        const CObjectIDList images = target.GetImages(ImageTypeIndividual);
        ASSERT_EQ(images.size(), 2);
        // The order of the two images is not assumed: the copy is whichever one is not the
        // target's own.
        const CObjectID copy = images.at(0) == own ? images.at(1) : images.at(0);
        EXPECT_TRUE(target.IsMatchLocked(target.GetMatchTableKey(copy))) << "the lock comes whatever the setting";
        EXPECT_EQ(target.IsMatchPrimary(target.GetMatchTableKey(copy)), c.primary == Incoming);
        EXPECT_EQ(target.IsMatchPrimary(target.GetMatchTableKey(own)), c.primary == Own);
    }
}

// Each kind of match comes over to the copy of the object it names, with its lock, and each
// object's primary image here is the copy of its primary image there (flagged or not); an image
// matched to nothing, or to a text, is matched to nothing here.
TEST_F(ImageMerge, EveryKindOfMatchComesOverWithItsLockAndTheObjectsPrimaryImage)
{
    const CObjectID room = m_source.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QStringLiteral("R4"));
    const CObjectID hall = m_source.CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QStringLiteral("H1"));
    const CObjectID ann = m_source.CreateSubject(room, QStringLiteral("ANN"), CDetailsValues(), QString());
    const CObjectID bob = m_source.CreateSubject(room, QStringLiteral("BOB"), CDetailsValues(), QString());
    const CObjectID set = m_source.CreateFamilySet(QStringLiteral("Grade 1"), QStringLiteral("FS1"));
    const CObjectID family = m_source.CreateFamily(set, room, QStringLiteral("Family A"), CDetailsValues(), QStringLiteral("FA1"));
    m_source.AddFamilyMember(family, ann, QString());
    // One row for each image to make. The object stays empty for a text and for no match, and id
    // is filled in when the image is added.
    struct Image {
        const char* name;
        int kind; // 0 none, 1 folder, 2 subject, 3 text, 4 family
        CObjectID object;
        bool locked, primary;
        CObjectID id;
    } images[] = {
        {"room, locked", 1, room, true, false, {}},
        {"room, flagged", 1, room, false, true, {}},
        {"hall, neither", 1, hall, false, false, {}},
        {"ann", 2, ann, false, false, {}},
        {"ann, flagged and locked", 2, ann, true, true, {}},
        {"bob, neither", 2, bob, false, false, {}},
        {"bob, second", 2, bob, false, false, {}},
        {"family, flagged", 4, family, false, true, {}},
        {"family, locked", 4, family, true, false, {}},
        {"a text", 3, {}, true, false, {}},
        {"nothing", 0, {}, false, false, {}},
    };
    // Taken by reference because the new id is stored in the row, where the checks after the merge
    // look it up.
    for (Image& image : images) {
        image.id = AddImage();
        const int number = m_source.GetImageRecord(image.id).number;
        if (image.kind == 1)
            m_source.MatchImageToFolder(number, image.object);
        else if (image.kind == 2)
            m_source.MatchImageToSubject(number, image.object);
        else if (image.kind == 4)
            m_source.MatchImageToFamily(number, image.object);
        else if (image.kind == 3)
            m_source.MatchImageToMiscellaneous(number, QStringLiteral("retake"));
        const CObjectID entry = m_source.GetMatchTableKey(image.id);
        // Without a match entry there is nothing to carry the primary or lock flag.
        if (entry.IsEmpty())
            continue;
        if (image.primary)
            m_source.SetMatchPrimary(entry, true);
        if (image.locked)
            m_source.SetMatchLocked(entry, true);
    }
    // Asked of the source rather than worked out here, since hall and bob have no flagged image
    // and the source decides which one counts as primary.
    const CObjectID primaries[] = {m_source.GetFolderPrimaryImage(room), m_source.GetFolderPrimaryImage(hall),
                                   m_source.GetSubjectPrimaryImage(ann), m_source.GetSubjectPrimaryImage(bob),
                                   m_source.GetFamilyPrimaryImage(family)};
    // Room's flagged image is its second row, so this also shows that the flag wins over the image
    // matched first.
    EXPECT_EQ(primaries[0], images[1].id);
    const QString annName = m_source.GetSubjectName(ann), bobName = m_source.GetSubjectName(bob);
    // The subjects are found in the target by name; with equal names both searches would end at
    // the same subject.
    ASSERT_NE(annName, bobName);
    CloseSource();

    ASSERT_TRUE(Merge());
    const CObjectIDList copies = m_target.GetImages(ImageTypeIndividual);
    // Rows and copies are paired by index from here on, which needs one copy for each row.
    ASSERT_EQ(copies.size(), int(std::size(images)));
    // Turns a source image id into its copy by position: room's primary is images[1], so its copy
    // is copies.at(1). An id that is in no row gives an empty id.
    const auto copyOf = [&](const CObjectID& source) {
        for (size_t i = 0; i < std::size(images); ++i)
            if (images[i].id == source)
                return copies.at(int(i));
        return CObjectID();
    };
    const auto folderNamed = [&](const QString& name) {
        for (const CObjectID& f : m_target.GetFolders())
            if (m_target.GetFolderName(f) == name)
                return f;
        return CObjectID();
    };
    const auto subjectKeyed = [&](const QString& key) {
        for (const CObjectID& s : m_target.GetSubjects())
            if (m_target.GetSubjectName(s) == key)
                return s;
        return CObjectID();
    };
    const CObjectID roomHere = folderNamed(QStringLiteral("Room 4")), hallHere = folderNamed(QStringLiteral("Hall"));
    const CObjectID annHere = subjectKeyed(annName), bobHere = subjectKeyed(bobName);
    ASSERT_FALSE(annHere.IsEmpty());
    ASSERT_FALSE(bobHere.IsEmpty());
    ASSERT_NE(annHere, bobHere);
    ASSERT_EQ(m_target.Impl()->GetFamilies().size(), 1);
    const CObjectID familyHere = m_target.Impl()->GetFamilies().first();
    for (size_t i = 0; i < std::size(images); ++i) {
        const Image& image = images[i];
        SCOPED_TRACE(image.name);
        const CObjectID entry = m_target.GetMatchTableKey(copies.at(int(i)));
        // Even an image matched to nothing must have an entry in the target, because its lock is
        // read from there.
        ASSERT_FALSE(entry.IsEmpty());
        switch (image.kind) {
        case 1:
            ASSERT_TRUE(m_target.IsMatchedToFolder(entry));
            EXPECT_EQ(m_target.GetMatchFolder(entry), image.object == room ? roomHere : hallHere);
            break;
        case 2:
            ASSERT_TRUE(m_target.IsMatchedToSubject(entry));
            EXPECT_EQ(m_target.GetMatchSubject(entry), image.object == ann ? annHere : bobHere);
            break;
        case 4:
            ASSERT_TRUE(m_target.IsMatchedToFamily(entry));
            EXPECT_EQ(m_target.GetMatchFamily(entry), familyHere);
            break;
        // Kinds 0 and 3 both end here: a text match is not carried over, although its lock is, as
        // the check below the switch shows.
        default:
            EXPECT_FALSE(m_target.IsMatched(entry));
        }
        EXPECT_EQ(m_target.IsMatchLocked(entry), image.locked) << "a text's lock comes too";
    }
    EXPECT_EQ(m_target.GetFolderPrimaryImage(roomHere), copyOf(primaries[0]));
    EXPECT_EQ(m_target.GetFolderPrimaryImage(hallHere), copyOf(primaries[1]));
    EXPECT_EQ(m_target.GetSubjectPrimaryImage(annHere), copyOf(primaries[2]));
    EXPECT_EQ(m_target.GetSubjectPrimaryImage(bobHere), copyOf(primaries[3]));
    EXPECT_EQ(m_target.GetFamilyPrimaryImage(familyHere), copyOf(primaries[4]));
}

TEST_F(ImageMerge, AViewSetTheTargetHasIsUsedAsItIsAndMergingTwiceAddsNone)
{
    const CObjectID image = AddImage();
    // Written in small letters while the target's set is WIDE, so the two must be taken as the
    // same set despite the difference in case.
    const CObjectID wide = m_source.AddImageViewSet(QStringLiteral("wide"));
    m_source.SetImageView(image, wide, CropScale(0.1, 0.0, 1.0));
    m_source.AddImageViewSet(QStringLiteral("TALL"));
    CloseSource();
    CImageSource data;
    data.bitmap = PictureImagemerge(20, 20, qRgb(0, 0, 255));
    // Inserted before the merge, so the target's own image is at(0) and the copy at(1) in the last
    // check.
    const CObjectID own = m_target.InsertImage(ImageTypeIndividual, data, -1);
    const CObjectID ownWide = m_target.AddImageViewSet(QStringLiteral("WIDE"));
    m_target.SetImageView(own, ownWide, CropScale(0.3, 0.2, 2.0));

    ASSERT_TRUE(Merge());
    ASSERT_TRUE(Merge());
    const ImageViewSets views = m_target.GetImageViewSets();
    // WIDE and TALL. A third set would mean that the small-letter name was added beside the
    // target's, or that the second merge added a set again.
    EXPECT_EQ(views.size(), 2u);
    ASSERT_EQ(views.count(QStringLiteral("WIDE")), 1u);
    EXPECT_EQ(views.at(QStringLiteral("WIDE")), ownWide);
    EXPECT_TRUE(m_target.GetImageView(own, ownWide) == CropScale(0.3, 0.2, 2.0)) << "the job's own crop stays";
    const CObjectIDList images = m_target.GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 2);
    // The copy's crop hangs on the target's own set, with the source's values: 0.1, 0.0 and 1.0,
    // not the 0.3, 0.2 and 2.0 of the image already there.
    EXPECT_TRUE(m_target.GetImageView(images.at(1), ownWide) == CropScale(0.1, 0.0, 1.0));
}

} // namespace

