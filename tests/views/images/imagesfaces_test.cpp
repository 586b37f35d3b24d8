// The images view's face commands and the faces panel: the face-placing crop's geometry on a face
// of known landmarks, Detect && Crop on a photograph (tests/data/faces/ORIGIN), the face report's
// lines, and the panel's options, enabled states and the commands its buttons send.
#include "core/programevents.h"
#include "faces/facesaccess.h"
#include "platform/ui/messagebox.h"
#include "tests/views/images/imagesjob.h"
#include "views/identify/identifyfromcollection.h"
#include "views/images/facecrop.h"
#include "views/images/facedetectoptions.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imagesviewevents.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cmath>
#include <ostream>

using namespace imagestest;

namespace {

// Landmarks as offsets from the capture centre: upper midpoint (0, -0.1), lower point (0, 0.1),
// so the head top is (0, -0.3) at pitch 0; centre line x 0; point 14 at (0, 0.06).
ImageFace KnownFace(double x, double y, double size = 1.0)
{
    ImageFace face;
    face.captureX = x;
    face.captureY = y;
    face.captureWidth = face.captureHeight = 0.3 * size;
    face.landmarks.SetPoint(0, QPointF(-0.05, -0.1) * size);
    face.landmarks.SetPoint(3, QPointF(0.05, -0.1) * size);
    face.landmarks.SetPoint(12, QPointF(-0.1, 0.0) * size);
    face.landmarks.SetPoint(13, QPointF(0.1, 0.0) * size);
    face.landmarks.SetPoint(14, QPointF(0.0, 0.06) * size);
    face.landmarks.SetPoint(20, QPointF(0.0, 0.1) * size);
    return face;
}

struct FaceCropCase {
    const char* name;
    ImageFace face;
    bool onX, onY;
    int atY;
    bool sizeOn;
    bool placed;
    double x, y, scale;
};

void PrintTo(const FaceCropCase& c, std::ostream* os) { *os << c.name; }

class FaceCropGeometry : public ::testing::TestWithParam<FaceCropCase> {
protected:
    void SetUp() override { FaceDetectOptions::Unbind(); }
    void TearDown() override { FaceDetectOptions::Unbind(); }
};

TEST_P(FaceCropGeometry, PlacesTheFaceWhereTheOptionsSay)
{
    const FaceCropCase& c = GetParam();
    FaceDetectOptions& o = FaceDetectOptions::Get();
    *o.alignOnX = c.onX;
    *o.alignOnY = c.onY;
    *o.alignAtY = c.atY;
    *o.sizeOn = c.sizeOn;
    CropScale crop(0.0, 0.0, 1.0);
    EXPECT_EQ(FaceCrop::AlignCrop(c.face, crop), c.placed);
    EXPECT_DOUBLE_EQ(crop.x, c.x);
    EXPECT_DOUBLE_EQ(crop.y, c.y);
    EXPECT_DOUBLE_EQ(crop.scale, c.scale);
}

ImageFace WithoutPoint(ImageFace face, int point)
{
    face.landmarks.SetPoint(point, QPointF(std::nan(""), std::nan("")));
    return face;
}

// Defaults: DX 50, DY face 50, head 10, forehead 30, size 50.
INSTANTIATE_TEST_SUITE_P(
    Cases, FaceCropGeometry,
    ::testing::Values(FaceCropCase{"centred face keeps offset 0", KnownFace(0.5, 0.5), true, false, 0, false, true, 0.0, 0.0, 1.0},
                      FaceCropCase{"horizontal only", KnownFace(0.3, 0.45), true, false, 0, false, true, 0.2, 0.0, 1.0},
                      FaceCropCase{"vertical at the face", KnownFace(0.3, 0.45), false, true, 0, false, true, 0.0, 0.07, 1.0},
                      FaceCropCase{"vertical at the head", KnownFace(0.3, 0.45), false, true, 1, false, true, 0.0, -0.05, 1.0},
                      FaceCropCase{"vertical at the forehead", KnownFace(0.3, 0.45), false, true, 2, false, true, 0.0, 0.05, 1.0},
                      FaceCropCase{"size only keeps the offsets", KnownFace(0.3, 0.45), false, false, 0, true, true, 0.0, 0.0, 1.25},
                      FaceCropCase{"aligned point keeps its place when scaled", KnownFace(0.3, 0.45), true, false, 0, true, true,
                                   0.25, 0.0, 1.25},
                      FaceCropCase{"scale above 5 is refused", KnownFace(0.5, 0.5, 0.1), true, true, 0, true, false, 0.0, 0.0, 1.0},
                      FaceCropCase{"offset 1.506 rounds out of range", KnownFace(-1.006, 0.5), true, false, 0, false, false, 0.0, 0.0,
                                   1.0},
                      FaceCropCase{"offset 1.504 is stored as 1.5", KnownFace(-1.004, 0.5), true, false, 0, false, true, 1.5, 0.0, 1.0},
                      FaceCropCase{"missing ear lobe: the eyes' middle", WithoutPoint(KnownFace(0.3, 0.45), 12), true, false, 0, false,
                                   true, 0.2, 0.0, 1.0},
                      FaceCropCase{"no eyes and no ear lobe leave it", WithoutPoint(WithoutPoint(KnownFace(0.3, 0.45), 12), 0), true, false,
                                   0, false, false, 0.0, 0.0, 1.0},
                      FaceCropCase{"a refused size drops the alignment too", KnownFace(0.3, 0.45, 0.1), true, false, 0, true, false, 0.0,
                                   0.0, 1.0}),
    [](const ::testing::TestParamInfo<FaceCropCase>& param) {
        std::string name;
        for (const char* p = param.param.name; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(FaceReport, NumbersTheFacesFromLeftToRightWithTheirEyesAndAngles)
{
    ImageFace right, left;
    right.captureX = 0.6;
    right.captureY = 0.25;
    right.leftEye = {1, 0.9};
    right.rightEye = {0, 0.123};
    right.pitch = 10.0 / 360;
    left.captureX = 0.2;
    left.captureY = 0.5;
    left.leftEye = {2, 0.35};
    left.rightEye = {1, 1.0};
    left.yaw = -20.4 / 360;
    left.roll = 5.6 / 360;
    EXPECT_EQ(CImagesView::FaceReportText({right, left}),
              QStringLiteral("#1 0.2,0.5 left=Unknown(0.35) right=Open(1) pitch=0 yaw=-20 roll=6\n"
                             "#2 0.6,0.25 left=Open(0.9) right=Closed(0.12) pitch=10 yaw=0 roll=0"));
    EXPECT_TRUE(CImagesView::FaceReportText({}).isEmpty());
}

class ImagesFaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_previous = SetProgramEventSource(&m_program);
        FaceDetectOptions::Unbind();
    }
    void TearDown() override
    {
        FaceDetectOptions::Unbind();
        SetProgramEventSource(m_previous);
    }
    EventSource m_program;
    EventSource* m_previous = nullptr;
};

TEST_F(ImagesFaces, PanelKeepsTheOptionsAndEnablesItsControlsAndButtons)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    QList<UINT> sent;
    view.SetPostCommand([&](UINT id) { sent << id; });
    view.OnCommand(ImagesCmd::ToolFaces);
    CImageFacesDlg& panel = *view.FacesPanel();
    EXPECT_TRUE(panel.IsJobOpen());
    EXPECT_FALSE(panel.DetectButton()->isEnabled()) << "no image selected";
    EXPECT_FALSE(panel.DetectCropButton()->isEnabled());
    view.SelectImages({job.Image(1)});
    EXPECT_TRUE(panel.DetectButton()->isEnabled());
    EXPECT_TRUE(panel.DetectCropButton()->isEnabled());
    EXPECT_FALSE(panel.CompareButton()->isVisibleTo(&panel)) << "FaceDetailsOn is off";

    // Vertical align off: its percent and the three references go, the reference stays.
    panel.AlignY()->click();
    EXPECT_FALSE(*FaceDetectOptions::Get().alignOnY);
    EXPECT_FALSE(panel.Percent(CImageFacesDlg::FieldDY)->isEnabled());
    for (int at = 0; at < 3; ++at)
        EXPECT_FALSE(panel.Reference(at)->isEnabled());
    EXPECT_TRUE(panel.Reference(0)->isChecked());
    panel.AlignY()->click();

    // Under "head" the field edits only the head's percent and shows it when chosen again.
    panel.Reference(1)->click();
    EXPECT_EQ(*FaceDetectOptions::Get().alignAtY, 1);
    EXPECT_EQ(panel.Percent(CImageFacesDlg::FieldDY)->GetValue(), 10);
    panel.Percent(CImageFacesDlg::FieldDY)->SetPos(25);
    EXPECT_EQ(*FaceDetectOptions::Get().alignDY, (std::map<int, int>{{0, 50}, {1, 25}, {2, 30}}));
    panel.Reference(0)->click();
    EXPECT_EQ(panel.Percent(CImageFacesDlg::FieldDY)->GetValue(), 50);
    panel.Reference(1)->click();
    EXPECT_EQ(panel.Percent(CImageFacesDlg::FieldDY)->GetValue(), 25);

    // With nothing to align or size, Detect && Crop goes.
    panel.AlignX()->click();
    panel.AlignY()->click();
    EXPECT_FALSE(panel.SizeOn()->isChecked());
    EXPECT_FALSE(panel.DetectCropButton()->isEnabled());
    panel.SizeOn()->click();
    EXPECT_TRUE(panel.DetectCropButton()->isEnabled());
    EXPECT_TRUE(*FaceDetectOptions::Get().sizeOn);

    // Detect with the lines off switches them on and sends the redraw first.
    panel.ShowLines()->click();
    EXPECT_FALSE(*ImagesOptions::Get().faceLinesOn);
    sent.clear();
    panel.DetectButton()->click();
    EXPECT_TRUE(*ImagesOptions::Get().faceLinesOn);
    EXPECT_EQ(sent, (QList<UINT>{ImagesCmd::FaceShowLines, ImagesCmd::DetectFacesFromPanel}));
    sent.clear();
    panel.DetectCropButton()->click();
    panel.Details()->setChecked(true);
    EXPECT_TRUE(panel.CompareButton()->isVisibleTo(&panel));
    panel.CompareButton()->click();
    EXPECT_EQ(sent, (QList<UINT>{ImagesCmd::DetectFacesAndCrop, ImagesCmd::FacesCompare}));

    // Closing the job disables the detection buttons.
    job.doc.CloseDocument();
    EXPECT_FALSE(panel.DetectButton()->isEnabled());
    EXPECT_FALSE(panel.DetectCropButton()->isEnabled());
}

TEST_F(ImagesFaces, ShowFaceLinesSwitchesTheOptionAndThePanelFollows)
{
    OpenJob job(2);
    CImagesView& view = *job.view;
    view.OnCommand(ImagesCmd::ToolFaces);
    CImageFacesDlg& panel = *view.FacesPanel();
    QAction action(nullptr);
    *ImagesOptions::Get().faceLinesOn = true;
    for (const bool on : {false, true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(view.OnCommand(ImagesCmd::ShowFaceLines));
        EXPECT_EQ(*ImagesOptions::Get().faceLinesOn, on);
        EXPECT_EQ(panel.ShowLines()->isChecked(), on);
        ASSERT_TRUE(view.OnUpdateCommand(ImagesCmd::ShowFaceLines, &action));
        EXPECT_TRUE(action.isEnabled());
        EXPECT_EQ(action.isChecked(), on);
    }
    // Another control of the panel writes its options back: the lines stay as the menu set them.
    panel.SizeOn()->click();
    EXPECT_FALSE(*ImagesOptions::Get().faceLinesOn);
    ASSERT_TRUE(view.OnCommand(ImagesCmd::ShowFaceLines));
}

TEST_F(ImagesFaces, FaceCommandsThatChangeTheJobLeaveAReadOnlyJobAlone)
{
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    FacesAccess::InstallDocumentFacesService();
    for (const bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "writable");
        OpenJob job(4, readOnly ? DWORD(OpenReadOnly) : DWORD(0), readOnly ? QStringLiteral("faces-readonly") : QStringLiteral("faces"));
        ImageFace stored;
        stored.captureX = 24;
        stored.captureY = 18;
        stored.captureWidth = 12;
        stored.captureHeight = 12;
        if (readOnly) {
            // The read-only job holds a face of image 2, stored while the job was writable.
            job.doc.CloseDocument();
            {
                CTheDocument writer(kJobFile);
                ASSERT_TRUE(writer.OpenDocument(job.path, 0));
                writer.StoreDetectedFaces(writer.GetImages(ImageTypeIndividual).at(1), {stored});
                ASSERT_TRUE(writer.SaveDocument());
                writer.CloseDocument();
            }
            ASSERT_TRUE(job.doc.OpenDocument(job.path, OpenReadOnly));
            job.view->Refill();
            ASSERT_TRUE(job.doc.AreImageFacesDetected(job.Image(2)));
            ASSERT_EQ(job.doc.GetImageFaces(job.Image(2)).size(), 1);
        }
        ASSERT_EQ(job.doc.IsReadOnly(), readOnly);
        CImagesView& view = *job.view;
        const UINT commands[] = {ImagesCmd::DetectFaces, ImagesCmd::DetectFacesFromPanel, ImagesCmd::DetectFacesAndCrop,
                                 ImagesCmd::IdentifyFromCollection, ImagesCmd::DiscardFaces};
        QAction action(nullptr);
        for (UINT id : commands) {
            SCOPED_TRACE(id);
            action.setEnabled(true);
            ASSERT_TRUE(view.OnUpdateCommand(id, &action));
            EXPECT_FALSE(action.isEnabled()) << "no image selected";
        }
        view.SelectImages({job.Image(2)});
        for (UINT id : commands) {
            SCOPED_TRACE(id);
            action.setEnabled(readOnly);
            ASSERT_TRUE(view.OnUpdateCommand(id, &action));
            EXPECT_EQ(action.isEnabled(), !readOnly);
        }
        // Detect && Crop waits for the crop tool or no tool.
        if (!readOnly) {
            view.SetTool(ImageToolHeight);
            ASSERT_TRUE(view.OnUpdateCommand(ImagesCmd::DetectFacesAndCrop, &action));
            EXPECT_FALSE(action.isEnabled());
            view.SetTool(ImageToolNone);
        }
        // Sent anyway: a read-only job gets no faces, and no question about collections is asked.
        QStringList said;
        {
            ScopedMessageBoxResponder answer([&said](const QString&, const QString& text, UINT) {
                said << text;
                return IDOK;
            });
            view.OnCommand(ImagesCmd::DetectFaces);
            view.OnCommand(ImagesCmd::IdentifyFromCollection);
        }
        EXPECT_TRUE(job.doc.AreImageFacesDetected(job.Image(2)));
        EXPECT_EQ(said, readOnly ? QStringList() : QStringList{NoAssociatedJobsText(job.doc.IsDatabase())});
        // Discarding clears the writable job's faces; the read-only job keeps its stored face.
        view.OnCommand(ImagesCmd::DiscardFaces);
        EXPECT_EQ(job.doc.AreImageFacesDetected(job.Image(2)), readOnly);
        if (readOnly) {
            const ImageFaces kept = job.doc.GetImageFaces(job.Image(2));
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(kept.first().captureX, stored.captureX);
            EXPECT_EQ(kept.first().captureWidth, stored.captureWidth);
        }
    }
}

TEST_F(ImagesFaces, DetectAndCropPlacesTheFaceOfAPhotographAndLeavesImagesWithoutOne)
{
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files (opencv-data, libdlib-data) are installed";
    FacesAccess::InstallDocumentFacesService();
    OpenJob job(2);
    CImagesView& view = *job.view;
    ImportImageFiles(job.doc, {testenv::DataPath(QStringLiteral("faces/astronaut.jpg"))}, false);
    ASSERT_EQ(job.doc.GetImages(ImageTypeIndividual).size(), 3);
    const CObjectID photo = job.Image(3), plain = job.Image(1);
    view.Refill();
    view.SelectImages({plain, photo});
    ASSERT_EQ(view.GetSelectedImageKeys().size(), 2);
    ASSERT_FALSE(job.doc.AreImageFacesDetected(photo));

    FaceDetectOptions& o = FaceDetectOptions::Get();
    *o.alignOnX = true;
    *o.alignOnY = true;
    *o.alignAtY = FaceDetectOptions::AtFace;
    *o.sizeOn = false;
    ASSERT_TRUE(view.OnCommand(ImagesCmd::DetectFacesAndCrop));

    // Detected, and moved so that the face's centre line sits at 50 % and its face point at 50 %.
    const ImageFaces faces = job.doc.GetImageFaces(photo);
    ASSERT_EQ(faces.size(), 1);
    const CropScale crop = job.doc.GetImageViewCombined(photo, CObjectID());
    CropScale expected(0.0, 0.0, 1.0);
    ASSERT_TRUE(FaceCrop::AlignCrop(faces.first(), expected));
    EXPECT_DOUBLE_EQ(crop.x, expected.x);
    EXPECT_DOUBLE_EQ(crop.y, expected.y);
    EXPECT_DOUBLE_EQ(crop.scale, 1.0);
    // The engine places the ear lobes: their middle is the centre line.
    const double centreX = faces.first().captureX + (faces.first().landmarks.Point(12).x() + faces.first().landmarks.Point(13).x()) / 2;
    EXPECT_NEAR(centreX + crop.x, 0.5, 0.005);
    EXPECT_NE(crop.x, 0.0) << "the astronaut is off the middle";
    // The plain picture has no face and keeps its crop.
    EXPECT_TRUE(job.doc.GetImageViewCombined(plain, CObjectID()) == CropScale(0.0, 0.0, 1.0));
}

// The face comparison's score on real photographs (tests/data/faces/ORIGIN): two photographs of one
// man taken on two occasions (test/cage-1, cage-2) score above 0.9, the similarity that tells one
// person; the astronaut and he below it; a picture without a face scores 0, both ways round alike.
TEST_F(ImagesFaces, CompareFacesScoresOnePersonAboveTheThresholdAndTwoPeopleBelow)
{
    ASSERT_TRUE(FacesAccess::IsFacesServiceAvailable()) << "the engine's data files are installed";
    FacesAccess::InstallDocumentFacesService();
    OpenJob job(2);
    CImagesView& view = *job.view;
    ImportImageFiles(job.doc,
                     {testenv::DataPath(QStringLiteral("faces/astronaut.jpg")), testenv::DataPath(QStringLiteral("faces/test/cage-1.jpg")),
                      testenv::DataPath(QStringLiteral("faces/test/cage-2.jpg"))},
                     false);
    ASSERT_EQ(job.doc.GetImages(ImageTypeIndividual).size(), 5);
    const CObjectID plain = job.Image(1), astronaut = job.Image(3), first = job.Image(4), second = job.Image(5);
    const double same = view.CompareFacesScore(first, second);
    const double other = view.CompareFacesScore(astronaut, first);
    EXPECT_GT(same, 0.9) << "one man";
    EXPECT_LE(same, 1.0);
    EXPECT_LT(other, 0.9) << "two people";
    EXPECT_GT(other, 0.0) << "both have a face";
    EXPECT_DOUBLE_EQ(view.CompareFacesScore(second, first), same);
    EXPECT_DOUBLE_EQ(view.CompareFacesScore(astronaut, second), view.CompareFacesScore(second, astronaut));
    EXPECT_LT(view.CompareFacesScore(astronaut, second), 0.9);
    EXPECT_EQ(view.CompareFacesScore(plain, first), 0.0);
    EXPECT_EQ(view.CompareFacesScore(first, plain), 0.0);
    // Nothing is stored.
    EXPECT_FALSE(job.doc.AreImageFacesDetected(first));
}

} // namespace

// The count a detection run leaves in the status line, in the forms of its numbers.
TEST(ImagesFacesFound, TheRunsCountReadsAsItsNumbers)
{
    const struct {
        int pictures, withFaces, faces;
        const char* text;
    } cases[] = {
        {1, 1, 1, "Faces detected: 1 face on 1 of 1 picture."},
        {3, 2, 5, "Faces detected: 5 faces on 2 of 3 pictures; 1 picture without a face."},
        {4, 0, 0, "Faces detected: 0 faces on 0 of 4 pictures; 4 pictures without a face."},
        {0, 0, 0, "Faces detected: 0 faces on 0 of 0 pictures."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CImagesView::FacesFoundText(c.pictures, c.withFaces, c.faces).toStdString(), c.text);
    }
}

// In the view of a 1024-pixel window (about 690 pixels wide) the faces panel wraps its groups
// into rows: every control keeps the width it needs, inside the panel and clear of the others,
// and the pictures start below the panel.
TEST_F(ImagesFaces, ThePanelWrapsAtTheWidthOfASmallScreen)
{
    OpenJob job(4);
    CImagesView& view = *job.view;
    view.OnCommand(ImagesCmd::ToolFaces);
    CImageFacesDlg& panel = *view.FacesPanel();
    for (const int width : {690, 1200}) {
        SCOPED_TRACE(width);
        view.resize(width, 640);
        QCoreApplication::processEvents();
        ASSERT_TRUE(panel.isVisible());
        std::vector<QRect> placed;
        for (QWidget* control : panel.findChildren<QWidget*>()) {
            // The panel's own controls, whether they sit on it or in one of its groups (plain
            // widgets); not the groups, nor the parts of a control.
            const auto isGroup = [&panel](const QWidget* w) {
                return w->parentWidget() == &panel && w->metaObject() == &QWidget::staticMetaObject;
            };
            QWidget* parent = control->parentWidget();
            if (!control->isVisibleTo(&panel) || isGroup(control) || (parent != &panel && !isGroup(parent)))
                continue;
            const QRect r(control->mapTo(&panel, QPoint(0, 0)), control->size());
            EXPECT_GE(r.width(), control->minimumSizeHint().width()) << control->metaObject()->className();
            EXPECT_TRUE(panel.rect().contains(r)) << control->metaObject()->className();
            for (const QRect& other : placed)
                EXPECT_FALSE(r.intersects(other)) << control->metaObject()->className();
            placed.push_back(r);
        }
        EXPECT_GE(view.List()->geometry().top(), panel.geometry().bottom()) << "the pictures start below the panel";
    }
}
