// The faces of a job's pictures detected on several threads, on a job file and a database job: the
// same faces as detected one by one, stored in the images' order, the progress counting them, and a
// cancel that stops reading pictures, keeps what was detected and leaves the rest undetected.
#include "tests/support/jobstoreparam.h"
#include "tests/faces/facechecksschematest.h"

#include "core/progress.h"
#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/facerecognizer.h"
#include "faces/facesaccess.h"
#include "faces/facesdetectall.h"
#include "faces/facesdetector.h"
#include "faces/facesopencv.h"
#include "model/cropscale.h"
#include "tests/faces/labelledfaces.h"
#include "tests/support/testenv.h"

#include <ostream>

namespace {

using DetectStore = testenv::JobStore;

// Counts positions; cancels from a position on (0: never).
class CountingProgress final : public Progress {
public:
    explicit CountingProgress(int cancelFrom = 0) : m_cancelFrom(cancelFrom) {}
    void SetTotal(int count) override { total = count; }
    void SetPosition(int position) override
    {
        positions.push_back(position);
        last = position;
    }
    // Judges by the last position reported, so a cancel can only take hold once SetPosition has
    // been called. With cancelFrom 3, the positions 1 and 2 still answer false, and 3 or anything
    // later answers true.
    bool IsCancelled() override { return m_cancelFrom > 0 && last >= m_cancelFrom; }
    // The total starts at -1, so a total that was never set cannot pass for a job of no pictures.
    int total = -1, last = 0;
    std::vector<int> positions;

private:
    int m_cancelFrom;
};

class FacesOnAllCores : public FaceChecksSchemaTest, public ::testing::WithParamInterface<DetectStore> {
protected:
    void SetUp() override
    {
        FaceChecksSchemaTest::SetUp();
        // A skip or a fatal failure in the base's SetUp returns from that function only, so it has
        // to be asked for here before the engine is made.
        if (IsSkipped() || HasFatalFailure())
            return;
        m_faces = FacesAccess::CreateFacesService();
        ASSERT_TRUE(m_faces) << "the engine's data files are installed";
    }
    void TearDown() override
    {
        // The jobs are closed and released before the base's TearDown, while what the base set up
        // still stands.
        for (DocumentPtr& job : m_jobs)
            job->CloseDocument();
        m_jobs.clear();
        FaceChecksSchemaTest::TearDown();
    }

    // A new job of the set's first pictures of each person and every photograph.
    DocumentPtr NewJob(const QString& name, CObjectIDList& images)
    {
        // The parameter decides both the back end and the form of the name: "ByOne" becomes
        // ByOne.qwf in m_dir for a job file and "SQL:ByOne" for a database job.
        const bool jobFile = GetParam() == DetectStore::JobFile;
        DocumentPtr job = MakeDocument(jobFile ? BackEndJobFile : BackEndDatabase);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_TRUE(job->NewDocument(jobFile ? m_dir.filePath(name + QStringLiteral(".qwf")) : QStringLiteral("SQL:") + name, 0,
                                     JobAttributes(), false));
        for (const LabelledFace& face : LabelledSet(testenv::DataPath(QStringLiteral("faces/set")))) {
            // The dash is part of the ending, so a name ending in "-11" is not taken for a "-1".
            // Photographs are kept whatever their number is.
            if (!IsPhotograph(face.name) && !face.name.endsWith(QLatin1String("-1")) && !face.name.endsWith(QLatin1String("-2")))
                continue;
            CImageSource data;
            data.bitmap = BitmapFromQImage(face.picture);
            job->InsertImage(ImageTypeIndividual, data, -1);
        }
        // The tests compare two such jobs index by index. That works because both are filled from
        // the same set in the same order.
        images = job->GetImages(ImageTypeIndividual);
        // Noted here so that TearDown closes the job even when a failed assertion ends the test
        // early.
        m_jobs << job;
        return job;
    }

    QList<DocumentPtr> m_jobs;
    FacesPtr m_faces;
};

void ExpectSameFaces(const ImageFaces& got, const ImageFaces& expected)
{
    // Fatal, because the loop below indexes both lists by the size of one. It ends only this
    // function: the caller goes on to its next picture.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < size_t(got.size()); ++i) {
        // Checked against the constant and not against the expected face, so a wrong type in both
        // jobs would still show.
        EXPECT_EQ(got[i].templateType, FacesOpenCV::kTemplateType);
        EXPECT_EQ(got[i].captureX, expected[i].captureX);
        EXPECT_EQ(got[i].captureY, expected[i].captureY);
        EXPECT_EQ(got[i].captureWidth, expected[i].captureWidth);
        EXPECT_EQ(got[i].captureHeight, expected[i].captureHeight);
        EXPECT_EQ(got[i].landmarks, expected[i].landmarks);
        EXPECT_EQ(got[i].pitch, expected[i].pitch);
        EXPECT_EQ(got[i].yaw, expected[i].yaw);
        EXPECT_EQ(got[i].roll, expected[i].roll);
        EXPECT_EQ(got[i].leftEye.flag, expected[i].leftEye.flag);
        EXPECT_EQ(got[i].leftEye.magnitude, expected[i].leftEye.magnitude);
        EXPECT_EQ(got[i].rightEye.flag, expected[i].rightEye.flag);
        EXPECT_EQ(got[i].rightEye.magnitude, expected[i].rightEye.magnitude);
        // The template to the last bit, not merely near.
        EXPECT_EQ(got[i].templateValue, expected[i].templateValue);
        EXPECT_EQ(FaceRecognizer::Distance(FaceRecognizer::Load(got[i].templateValue), FaceRecognizer::Load(expected[i].templateValue)),
                  0.0);
    }
}

TEST_P(FacesOnAllCores, GivesTheFacesOfDetectingOneByOneInTheImagesOrder)
{
    if (IsSkipped())
        return;
    CObjectIDList one, all;
    const DocumentPtr byOne = NewJob(QStringLiteral("ByOne"), one);
    const DocumentPtr byAll = NewJob(QStringLiteral("ByAll"), all);
    // The fixed numbers below (index 4, 13 positions, 9 pictures with faces) hold only for a set
    // of this size.
    ASSERT_EQ(one.size(), 13);
    FacesDetector detector(*m_faces);
    // The reference: each picture detected on this thread, with a default CropScale, which is no
    // crop.
    for (const CObjectID& image : one)
        ASSERT_TRUE(byOne->DetectFacesOnOriginal(&detector, image, CropScale()));
    // One picture already detected is left as it is.
    byAll->SetImageFaces(all[4], {});
    CountingProgress progress;
    CObjectIDList detected;
    // The last argument is the number of workers. This form takes plain image ids and passes over
    // the pictures whose faces are already stored.
    ASSERT_TRUE(DetectFacesOnAllCores(*byAll, all, progress, detected, 4));
    EXPECT_EQ(progress.total, 13);
    // Thirteen although only twelve pictures are detected: the one passed over counts as done.
    EXPECT_EQ(progress.last, 13);
    CObjectIDList expected = all;
    expected.removeAt(4);
    EXPECT_EQ(detected, expected) << "stored in the images' order";
    EXPECT_TRUE(byAll->GetImageFaces(all[4]).empty());
    int withFaces = 0;
    for (int i = 0; i < one.size(); ++i) {
        // The two jobs differ here on purpose: byOne detected this picture, while byAll keeps the
        // empty list it was given.
        if (i == 4)
            continue;
        SCOPED_TRACE(i);
        EXPECT_TRUE(byAll->AreImageFacesDetected(all[i]));
        ExpectSameFaces(byAll->GetImageFaces(all[i]), byOne->GetImageFaces(one[i]));
        withFaces += !byAll->GetImageFaces(all[i]).empty();
    }
    // Twelve pictures are compared, and three of them have only faces that are too small, which
    // leaves 9.
    EXPECT_EQ(withFaces, 9) << "basketball-1, -2 and other-7 have faces below the documents' 50 pixels";
}

TEST_P(FacesOnAllCores, ACancelStopsReadingKeepsWhatWasDetectedAndLeavesTheRest)
{
    if (IsSkipped())
        return;
    CObjectIDList one, all;
    const DocumentPtr byOne = NewJob(QStringLiteral("CancelOne"), one);
    const DocumentPtr byAll = NewJob(QStringLiteral("CancelAll"), all);
    FacesDetector detector(*m_faces);
    CountingProgress progress(3);
    CObjectIDList detected;
    EXPECT_FALSE(DetectFacesOnAllCores(*byAll, all, progress, detected, 2));
    // Two workers read four pictures ahead: those under way when the cancel came are kept, at most
    // one a worker; the pictures read ahead that no worker had begun are not begun.
    ASSERT_GE(detected.size(), 3);
    // Three pictures counted when the cancel is seen, and at most one more under way in each of
    // the two workers, so 5 at the most.
    ASSERT_LE(detected.size(), 3 + 2);
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        // What was stored must be an unbroken run from the start. If 4 were detected, indexes 0 to
        // 3 have faces stored and 4 to 12 are still undetected.
        const bool stored = i < detected.size();
        if (stored) {
            EXPECT_EQ(detected[i], all[i]);
            ASSERT_TRUE(byOne->DetectFacesOnOriginal(&detector, one[i], CropScale()));
            ExpectSameFaces(byAll->GetImageFaces(all[i]), byOne->GetImageFaces(one[i]));
        }
        EXPECT_EQ(byAll->AreImageFacesDetected(all[i]), stored);
    }
    // The next run takes up the rest.
    CountingProgress again;
    CObjectIDList rest;
    EXPECT_TRUE(DetectFacesOnAllCores(*byAll, all, again, rest, 3));
    EXPECT_EQ(rest, all.mid(detected.size()));
    // The pictures done by the first run are counted before any new one: after 4 kept pictures the
    // first position reported is 4, not 1.
    EXPECT_EQ(again.positions.front(), detected.size());
}

TEST_P(FacesOnAllCores, EachImageOnWhatItsCropShowsAsOneByOne)
{
    if (IsSkipped())
        return;
    CObjectIDList one, all;
    const DocumentPtr byOne = NewJob(QStringLiteral("CropOne"), one);
    const DocumentPtr byAll = NewJob(QStringLiteral("CropAll"), all);
    // No crop, a zoom, a shift and a zoom-out, and one that shows nothing of the picture.
    const CropScale crops[] = {CropScale(), CropScale(0.0, 0.0, 0.7), CropScale(0.1, -0.05, 1.0), CropScale(-0.1, 0.1, 1.3),
                               CropScale(1.5, 1.5, 0.2)};
    QList<FacesToDetect> given;
    FacesDetector detector(*m_faces);
    for (int i = 0; i < all.size(); ++i) {
        // The crops are dealt out in turn, so pictures 0, 5 and 10 are uncropped and pictures 4
        // and 9 get the crop that shows nothing.
        const CropScale& crop = crops[size_t(i) % (sizeof crops / sizeof crops[0])];
        given << FacesToDetect{all[i], crop};
        ASSERT_TRUE(byOne->DetectFacesOnOriginal(&detector, one[i], crop));
    }
    // Detected already: detected again all the same.
    byAll->SetImageFaces(all[0], {});
    CountingProgress progress;
    CObjectIDList detected;
    ASSERT_TRUE(DetectFacesOnAllCores(*byAll, given, progress, detected, 3));
    EXPECT_EQ(progress.total, all.size());
    // Includes the first picture, whose faces were already set: a list that gives crops is
    // detected in full, unlike a list of plain ids. Pictures without a visible face are listed
    // too.
    EXPECT_EQ(detected, all);
    int withFaces = 0;
    for (int i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameFaces(byAll->GetImageFaces(all[i]), byOne->GetImageFaces(one[i]));
        withFaces += !byAll->GetImageFaces(all[i]).empty();
        if (i % 5 == 4) {
            EXPECT_TRUE(byAll->GetImageFaces(all[i]).empty()) << "the crop shows nothing";
        }
    }
    // Without this the test would also pass if neither job found a single face, since two empty
    // lists compare as equal.
    EXPECT_GE(withFaces, 5);
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, FacesOnAllCores, ::testing::Values(DetectStore::JobFile, DetectStore::Database),
                         testenv::JobStoreName);

} // namespace
