// Faces of images through the document: detection on the part of the image its crop shows, the
// angle limits, removing a face and whether faces were found, on a real job file.
#include "document/facedetector.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <QRectF>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Coordinates and sizes are fractions of the picture, so the same face fits any pixel size, and
// yaw is a fraction of a turn: 0.125 is 45 degrees.
ImageFace Face(double x, double y, double w, double h, double yaw = 0)
{
    ImageFace face;
    face.captureX = x;
    face.captureY = y;
    face.captureWidth = w;
    face.captureHeight = h;
    face.yaw = yaw;
    face.landmarks[0] = 0.5;
    face.landmarks[1] = 0.5;
    return face;
}

// Answers the faces it was given and remembers the size of the picture it was shown.
struct FixedDetector : FaceDetector {
    // The output list is replaced rather than extended, and detection succeeds even with no faces
    // set. The faces count as relative to the picture passed in, so a cropped picture makes the
    // document map them back.
    bool Detect(ImageFaces& out, const QImage& image, double value) override
    {
        shown = image.size();
        detectedWith = value;
        out = faces;
        return true;
    }
    // Zero stands for a detector that makes no templates.
    int TemplateType() const override { return type; }
    ImageFaces faces;
    // Stays an invalid size until Detect runs, so the tests also use it to tell whether the
    // detector was called at all.
    QSize shown;
    double detectedWith = 0;
    int type = 0;
};

class ImageFacesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    // The import state and angle limits are shared by the whole process, so both go back to their
    // defaults before the import. An earlier test's settings would otherwise reach this one.
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        GetImagesImportState() = ImagesImportState();
        GetFaceAngleLimits() = FaceAngleLimits();
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/Faces.qwf"), 0, JobAttributes(), false));
        // Width and height differ so that swapped sides would show up in the size the detector
        // gets.
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::gray);
        const QString path = m_folder + QStringLiteral("/face.jpg");
        ASSERT_TRUE(picture.save(path, "JPG"));
        m_image = ImportImageFile(m_doc, path, true);
    }
    void TearDown() override { GetFaceAngleLimits() = FaceAngleLimits(); }

    QString m_folder;
    CTheDocument m_doc{2};
    CObjectID m_image;
};

} // namespace

TEST_F(ImageFacesTest, ANeutralCropDetectsOnTheWholeImageAndKeepsTheCoordinates)
{
    FixedDetector detector;
    detector.faces = {Face(0.3, 0.4, 0.1, 0.2)};
    // Importing alone leaves the image undetected, which is what makes the next call run the
    // detector.
    EXPECT_FALSE(m_doc.AreImageFacesDetected(m_image));
    const ImageFaces faces = m_doc.GetImageFacesDetecting(m_image, &detector, CropScale());
    EXPECT_EQ(detector.shown, QSize(200, 100));
    // The recorder starts at 0, so 50 can only have come from the document's call.
    EXPECT_EQ(detector.detectedWith, 50.0);
    ASSERT_EQ(faces.size(), 1);
    EXPECT_EQ(faces[0].captureX, 0.3);
    EXPECT_EQ(faces[0].captureHeight, 0.2);
    EXPECT_TRUE(m_doc.AreImageFacesDetected(m_image));
}

// Stored faces are detected again only if they carry a template, the detector makes templates, and
// the two types differ. If one of these fails, the stored faces come back and the detector is not
// called.
TEST_F(ImageFacesTest, FacesWithAnotherEnginesTemplatesAreDetectedAgain)
{
    ImageFace stored = Face(0.3, 0.4, 0.1, 0.2);
    stored.templateType = 2460234;
    stored.templateValue = "another engine's";
    ImageFace noTemplate = Face(0.6, 0.4, 0.1, 0.2);
    struct Case {
        const char* name;
        ImageFaces stored;
        int detectorType;
        bool detected;
    };
    const Case cases[] = {
        {"a foreign template", {stored}, 7, true},
        {"faces without templates are kept", {noTemplate}, 7, false},
        {"the detector's own type is kept", {stored}, 2460234, false},
        {"a detector that makes no templates keeps what is there", {stored}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_doc.SetImageFaces(m_image, c.stored);
        FixedDetector detector;
        detector.type = c.detectorType;
        // Each case stores one face and the detector offers one, so the count cannot tell them
        // apart; the template value does.
        ImageFace fresh = Face(0.5, 0.5, 0.2, 0.2);
        fresh.templateType = 7;
        fresh.templateValue = "ours";
        detector.faces = {fresh};
        const ImageFaces faces = m_doc.GetImageFacesDetecting(m_image, &detector, CropScale());
        ASSERT_EQ(faces.size(), 1);
        EXPECT_EQ(faces[0].templateValue, c.detected ? QByteArray("ours") : c.stored[0].templateValue);
        EXPECT_EQ(detector.shown.isValid(), c.detected);
    }
}

// At scale 2 the crop shows 0.25 to 0.75 of each side, 100 x 50 pixels of 200 x 100. A face found
// at 0.5 maps to 0.25 + 0.5 * 0.5 = 0.5, and its width of 0.2 becomes 0.2 * 0.5 = 0.1.
TEST_F(ImageFacesTest, ACropDetectsOnWhatItShowsAndMapsBack)
{
    struct Case {
        const char* name;
        CropScale crop;
        QSize shown;
        int faces;
        double x;
    };
    const Case cases[] = {
        // Zoomed in twice: the middle half of the image, whose centre stays the centre.
        {"zoomed", CropScale(0, 0, 2), QSize(100, 50), 1, 0.5},
        // Moved wholly out of its frame: no faces, but detected.
        {"out of the frame", CropScale(1.5, 0, 1), QSize(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the faces and the detected mark of the previous case would still be there
        // and could satisfy the checks.
        m_doc.ClearImageFaces(m_image);
        FixedDetector detector;
        detector.faces = {Face(0.5, 0.5, 0.2, 0.2)};
        ASSERT_TRUE(m_doc.DetectFacesOnOriginal(&detector, m_image, c.crop));
        // For the crop out of the frame the expected size is the invalid one: the detector is not
        // called, yet the call succeeds and marks the image as detected.
        EXPECT_EQ(detector.shown, c.shown);
        EXPECT_TRUE(m_doc.AreImageFacesDetected(m_image));
        const ImageFaces faces = m_doc.GetImageFaces(m_image);
        ASSERT_EQ(faces.size(), c.faces);
        if (c.faces) {
            EXPECT_DOUBLE_EQ(faces[0].captureX, c.x);
            EXPECT_DOUBLE_EQ(faces[0].captureWidth, 0.1) << "a fifth of the half shown";
        }
    }
}

TEST_F(ImageFacesTest, FacesTurnedTooFarAreDroppedUnlessTheLimitsAreOff)
{
    // Without stored values the options give 0.11, 0.08 and 0.06 of a turn.
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    // With the stored profile deleted, the load falls back to the built-in limits.
    LoadFaceAngleLimits(QStringLiteral("Settings"));
    EXPECT_DOUBLE_EQ(GetFaceAngleLimits().yaw, 0.08);
    // The first face's yaw of 0.125 exceeds the limit of 0.08 and is dropped; the second's 0.05 is
    // within it.
    m_doc.StoreDetectedFaces(m_image, {Face(0.2, 0.2, 0.1, 0.1, 0.125), Face(0.6, 0.6, 0.1, 0.1, 0.05)});
    ASSERT_EQ(m_doc.GetImageFaces(m_image).size(), 1);
    EXPECT_EQ(m_doc.GetImageFaces(m_image)[0].captureX, 0.6);

    // A limit of zero switches the check off; it does not mean that only faces looking straight
    // ahead pass.
    GetFaceAngleLimits() = FaceAngleLimits{0, 0, 0};
    m_doc.StoreDetectedFaces(m_image, {Face(0.2, 0.2, 0.1, 0.1, 0.125), Face(0.6, 0.6, 0.1, 0.1, 0.05)});
    // Two and not three: storing replaces the face left by the previous call.
    EXPECT_EQ(m_doc.GetImageFaces(m_image).size(), 2);

    // The face is picked by its rectangle in image fractions, so the one at 0.6 stays.
    m_doc.RemoveImageFace(m_image, QRectF(0.2, 0.2, 0.1, 0.1));
    ASSERT_EQ(m_doc.GetImageFaces(m_image).size(), 1);
    EXPECT_EQ(m_doc.GetImageFaces(m_image)[0].captureX, 0.6);

    // Faces never detected: removing changes nothing.
    m_doc.ClearImageFaces(m_image);
    // An undetected image differs from one with an empty face list. Removing must not turn the
    // first into the second, or a later request would skip detection.
    m_doc.RemoveImageFace(m_image, QRectF(0.6, 0.6, 0.1, 0.1));
    EXPECT_FALSE(m_doc.AreImageFacesDetected(m_image));
}
