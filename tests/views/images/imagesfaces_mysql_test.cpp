// Detect && Crop of the images view on a real photograph (tests/data/faces/ORIGIN) in a job file
// and in a database job, where image ids and keys differ: the faces and the crop are stored by the
// job's own back end and read back from it.
#include "tests/views/images/imagesviewtest.h"

#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "faces/facesaccess.h"
#include "model/cropscale.h"
#include "tests/support/testenv.h"
#include "views/images/facecrop.h"
#include "views/images/facedetectoptions.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/individualimagesview.h"

#include <QImage>
#include <memory>

namespace {

class ImagesFacesBothBackEnds : public ImagesViewTest {
protected:
    void SetUp() override
    {
        ImagesViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        FaceDetectOptions::Unbind();
    }
    void TearDown() override
    {
        m_view.reset();
        CloseJob();
        FaceDetectOptions::Unbind();
        FacesAccess::SetFacesServiceCreator({});
        ImagesViewTest::TearDown();
    }
    bool JobFile() const { return !Database(); }

    // A new job with a plain picture as image 1, and the view over it.
    void OpenFacesJob()
    {
        NewJob(QStringLiteral("FacesCrop"));
        QImage plain(96, 72, QImage::Format_RGB32);
        plain.fill(QColor(90, 140, 200));
        CImageSource data;
        data.bitmap = BitmapFromQImage(plain);
        m_document->InsertImage(ImageTypeIndividual, data, -1);
        ShowView();
    }
};

TEST_P(ImagesFacesBothBackEnds, DetectAndCropPlacesTheFaceOfAPhotographAndLeavesImagesWithoutOne)
{
    if (IsSkipped())
        return;
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    FacesAccess::InstallDocumentFacesService();
    OpenFacesJob();
    ASSERT_FALSE(HasFatalFailure());
    ImportImageFiles(*m_document, {testenv::DataPath(QStringLiteral("faces/astronaut.jpg"))}, false);
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 2);
    const CObjectID plain = images.at(0), photo = images.at(1);
    m_view->Refill();
    m_view->SelectImages({plain, photo});
    ASSERT_EQ(m_view->GetSelectedImageKeys().size(), 2);
    ASSERT_FALSE(m_document->AreImageFacesDetected(photo));

    FaceDetectOptions& o = FaceDetectOptions::Get();
    *o.alignOnX = true;
    *o.alignOnY = true;
    *o.alignAtY = FaceDetectOptions::AtHead;
    (*o.alignDY)[FaceDetectOptions::AtHead] = 15;
    *o.sizeOn = true;
    *o.sizeCY = 60;
    ASSERT_TRUE(m_view->OnCommand(ImagesCmd::DetectFacesAndCrop));

    // The faces were stored, and the crop places the head top at 15 % with the head 60 % high.
    const ImageFaces faces = m_document->GetImageFaces(photo);
    ASSERT_EQ(faces.size(), 1);
    EXPECT_TRUE(m_document->AreImageFacesDetected(plain)) << "detected, with no face";
    EXPECT_TRUE(m_document->GetImageFaces(plain).isEmpty());
    const CropScale crop = m_document->GetImageViewCombined(photo, CObjectID());
    CropScale expected(0.0, 0.0, 1.0);
    ASSERT_TRUE(FaceCrop::AlignCrop(faces.first(), expected));
    EXPECT_DOUBLE_EQ(crop.x, expected.x);
    EXPECT_DOUBLE_EQ(crop.y, expected.y);
    EXPECT_DOUBLE_EQ(crop.scale, expected.scale);
    EXPECT_NE(crop.scale, 1.0) << "sized";
    const QPointF top = FaceCrop::HeadTop(faces.first());
    const double topY = faces.first().captureY + top.y();
    // A point at p shows at 0.5 + (p - 0.5) x scale + crop (the two-decimal rounding aside).
    EXPECT_NEAR(0.5 + (topY - 0.5) * crop.scale + crop.y, 0.15, 0.02);
    // The plain picture has no face and keeps its crop.
    EXPECT_TRUE(m_document->GetImageViewCombined(plain, CObjectID()) == CropScale(0.0, 0.0, 1.0));

    // Stored: the job opened again gives the same crop and face.
    const QString path = m_document->GetPathName();
    if (JobFile()) {
        ASSERT_TRUE(m_document->SaveDocument());
    }
    m_view.reset();
    m_document->CloseDocument();
    ASSERT_TRUE(m_document->OpenDocument(path, 0));
    const CropScale stored = m_document->GetImageViewCombined(photo, CObjectID());
    EXPECT_DOUBLE_EQ(stored.x, crop.x);
    EXPECT_DOUBLE_EQ(stored.y, crop.y);
    EXPECT_DOUBLE_EQ(stored.scale, crop.scale);
    EXPECT_EQ(m_document->GetImageFaces(photo).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, ImagesFacesBothBackEnds, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Words),
                         testenv::BothBackEndsTest::Name);

} // namespace
