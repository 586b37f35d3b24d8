// The images view's face commands: detection, detection with the face-placing crop, the face
// report of one image and the comparison of two.
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"

#include "core/errorreport.h"
#include "core/progress.h"
#include "document/facedetector.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "faces/facesdetectall.h"
#include "faces/facesdetector.h"
#include "faces/facesopencv.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "views/images/facecrop.h"
#include "views/images/imagefacesdlg.h"
#include "views/images/imagesoptions.h"
#include "views/identify/identifyfromcollection.h"

#include <QMainWindow>
#include <QStatusBar>

#include <algorithm>
#include <cmath>

namespace {

// An eye flag of 1 reads "Open", 0 reads "Closed" and any other value "Unknown". The magnitude
// follows in brackets with two significant digits, so flag 1 with 0.873 gives "Open(0.87)".
QString EyeText(const ImageFace::Estimate& eye)
{
    const QString state = eye.flag == 1 ? QStringLiteral("Open") : eye.flag == 0 ? QStringLiteral("Closed") : QStringLiteral("Unknown");
    return QStringLiteral("%1(%2)").arg(state).arg(eye.magnitude, 0, 'g', 2);
}

// Angles are kept as fractions of a full turn: 0.25 gives 90 and -0.01 gives -3.6, which rounds to
// -4.
int TurnDegrees(double turn) { return int(std::lround(turn * 360.0)); }

} // namespace

void CImagesView::OnDetectFaces()
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty())
        return;
    FacesServicePtr service = GetFacesService();
    CWaitCursor wait;
    CBusyApp busy(ProgressText("Detecting faces"));
    busy.SetTotal(keys.size());
    FaceDetector* detector = service ? service->Detector() : nullptr;
    // Without a detector the command ends here, before anything is stored or the status bar is
    // touched.
    if (!detector)
        return;
    // The engine's own service detects the pictures on every core; another one picture by picture.
    const auto* engine = dynamic_cast<FacesDetector*>(detector);
    // Both casts must succeed. The first gives null for a detector of another class, and the &&
    // then keeps Service() from being called on it.
    const bool onAllCores = engine && dynamic_cast<FacesOpenCV*>(&engine->Service());
    RunCommand([&] {
        if (onAllCores) {
            QList<FacesToDetect> images;
            for (const CObjectID& key : keys)
                images << FacesToDetect{key, m_document->GetImageViewCombined(key, ImageViewSet())};
            CObjectIDList detected;
            DetectFacesOnAllCores(*m_document, images, busy, detected);
            // This leaves only the lambda, so the faces are still counted and shown below.
            return;
        }
        ForEachUntilCancelled(busy, keys, [&](const CObjectID& key) {
            m_document->DetectFacesOnOriginal(detector, key, m_document->GetImageViewCombined(key, ImageViewSet()));
        });
    });
    ShowFacesFound(keys);
}

// Builds the status text from three counts: 3 pictures, 2 with faces and 5 faces give "Faces
// detected: 5 faces on 2 of 3 pictures; 1 picture without a face."
QString CImagesView::FacesFoundText(int pictures, int withFaces, int faces)
{
    // Only exactly 1 takes the singular, so zero reads "0 faces".
    const auto counted = [](int n, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? one : many));
    };
    QString text = QStringLiteral("Faces detected: %1 on %2 of %3")
                       .arg(counted(faces, "face", "faces"))
                       .arg(withFaces)
                       .arg(counted(pictures, "picture", "pictures"));
    if (pictures > withFaces)
        text += QStringLiteral("; %1 without a face").arg(counted(pictures - withFaces, "picture", "pictures"));
    return text + QLatin1Char('.');
}

// The counts are read back from the document rather than collected during the run, so both
// detection commands can share this method whichever way they detected.
void CImagesView::ShowFacesFound(const CObjectIDList& keys)
{
    int pictures = 0, withFaces = 0, faces = 0;
    for (const CObjectID& key : keys) {
        // Pictures the run did not reach are left out of the total: if 10 were selected and only 4
        // have been detected, the text says "of 4 pictures".
        if (!m_document->AreImageFacesDetected(key))
            continue;
        ++pictures;
        const int found = m_document->GetImageFaces(key).size();
        faces += found;
        withFaces += found > 0 ? 1 : 0;
    }
    // The cast gives null when the view's top-level window is not a QMainWindow, and then no text
    // is shown.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
        main->statusBar()->showMessage(FacesFoundText(pictures, withFaces, faces));
}

void CImagesView::OnShowFaceLines()
{
    *ImagesOptions::Get().faceLinesOn = !*ImagesOptions::Get().faceLinesOn;
    // The faces panel's check box shows the option, and writes it back on its next change.
    if (m_pFacesPanel)
        m_pFacesPanel->SetControls();
    RedrawVisibleLater();
}

void CImagesView::OnDiscardFaces()
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty() || !IsWritable())
        return;
    RunCommand([&] {
        for (const CObjectID& key : keys)
            m_document->ClearImageFaces(key);
    });
}

// Detects faces in the selected pictures and moves the crop of those with exactly one face. The
// detector is fetched before the wait cursor and progress appear, so a missing one ends the
// command without showing either.
void CImagesView::OnDetectFacesAndCrop()
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty() || !IsWritable())
        return;
    FacesServicePtr service = GetFacesService();
    FaceDetector* detector = service ? service->Detector() : nullptr;
    if (!detector)
        return;
    CWaitCursor wait;
    CBusyApp busy(ProgressText("Detecting faces and cropping"));
    busy.SetTotal(keys.size());
    {
        // The inner block closes this scope before the chroma-key step and the status text that
        // follow it.
        EditScope edit(*this);
        // The first failure is reported and ends the run; the crops set before it stay.
        RunCommand([&] {
            ForEachUntilCancelled(busy, keys, [&](const CObjectID& key) {
                const ImageFaces faces =
                    m_document->GetImageFacesDetecting(key, detector, m_document->GetImageViewCombined(key, ImageViewSet()));
                // With no face or several there is no single face to place the crop by. The return
                // only goes on to the next picture, whose crop is handled on its own.
                if (faces.size() != 1)
                    return;
                // The old crop is kept for comparison because AlignCrop changes its argument in
                // place. The crop is stored only when AlignCrop succeeds and the offset or scale
                // really differs, so a well-placed crop is not written again.
                const CropScale before = m_document->GetImageViewCombined(key, ImageViewSet());
                CropScale crop = before;
                if (FaceCrop::AlignCrop(faces.first(), crop) &&
                    (crop.x != before.x || crop.y != before.y || crop.scale != before.scale))
                    m_document->SetImageCrop(key, crop, ImageViewSet());
                // A picture with one face is redrawn even when its crop stayed the same.
                RedrawImage(key);
            });
        });
    }
    // Done once for the whole run, not once for each picture.
    m_document->BeginChromaKeyChangeStep();
    ShowFacesFound(keys);
}

// One selected image gives a report and two are compared in selection order; any other number does
// nothing.
void CImagesView::OnFacesCompare()
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.size() == 1)
        ShowFaceReport(keys.first());
    else if (keys.size() == 2)
        CompareFaces(keys.at(0), keys.at(1));
}

// Gives one line for each face, such as "#1 0.25,0.4 left=Open(0.98) right=Closed(0.1) pitch=0
// yaw=18 roll=-4", where a yaw of 0.05 turns became 18 degrees.
QString CImagesView::FaceReportText(const ImageFaces& stored)
{
    ImageFaces faces = stored;
    // The faces are numbered from left to right. Sorting a copy leaves the caller's list alone,
    // and the stable sort keeps the stored order of faces with equal captureX.
    std::stable_sort(faces.begin(), faces.end(), [](const ImageFace& a, const ImageFace& b) { return a.captureX < b.captureX; });
    QStringList lines;
    int number = 0;
    for (const ImageFace& face : faces)
        lines << QStringLiteral("#%1 %2,%3 left=%4 right=%5 pitch=%6 yaw=%7 roll=%8")
                     .arg(++number)
                     .arg(face.captureX, 0, 'g')
                     .arg(face.captureY, 0, 'g')
                     .arg(EyeText(face.leftEye), EyeText(face.rightEye))
                     .arg(TurnDegrees(face.pitch))
                     .arg(TurnDegrees(face.yaw))
                     .arg(TurnDegrees(face.roll));
    return lines.join(QStringLiteral("\n"));
}

// Reports the faces the document already holds; no detection is started here.
void CImagesView::ShowFaceReport(const CObjectID& image)
{
    AfxMessageBox(FaceReportText(m_document->GetImageFaces(image)), MB_OK | MB_ICONEXCLAMATION);
}

// Returns the best similarity between a face of the first image and one of the second. A result of
// -1 means no comparison could be made for want of a detector or matcher, while 0 means no pair
// scored higher.
double CImagesView::CompareFacesScore(const CObjectID& first, const CObjectID& second)
{
    FacesServicePtr service = GetFacesService();
    FaceDetector* detector = service ? service->Detector() : nullptr;
    FaceMatcher* matcher = service ? service->Matcher() : nullptr;
    if (!detector || !matcher)
        return -1.0;
    // Detected afresh on the whole original, not stored.
    auto detect = [&](const CObjectID& key) {
        // The list stays empty when the original cannot be had, which leaves the score at 0.
        ImageFaces faces;
        ComPtr<zorImage::IBitmap> original = m_document->GetImageOriginal(key);
        if (original)
            detector->Detect(faces, BitmapToQImage(original.Get()), 50.0);
        return faces;
    };
    const ImageFaces a = detect(first), b = detect(second);
    // Starting at 0 keeps negative similarities out of the result, so they cannot be mistaken for
    // the -1 above.
    double best = 0.0;
    // Each pair is tried, so 2 and 3 faces give up to 6 comparisons. Only templates of the same
    // type are compared, and it must also be the matcher's own type unless that is 0, which admits
    // all types.
    for (const ImageFace& fa : a)
        for (const ImageFace& fb : b)
            if (fa.templateType == fb.templateType && (!matcher->TemplateType() || fa.templateType == matcher->TemplateType()))
                best = std::max(best, matcher->Similarity(fa.templateValue, fb.templateValue));
    return best;
}

void CImagesView::CompareFaces(const CObjectID& first, const CObjectID& second)
{
    const double score = CompareFacesScore(first, second);
    // Only the missing-service result is negative; a score of 0 is still shown.
    if (score < 0)
        return;
    AfxMessageBox(QStringLiteral("Score is %1").arg(score, 0, 'g'), MB_OK | MB_ICONEXCLAMATION);
}

// The selection is passed on as it is, even when empty.
void CImagesView::OnIdentifyFromCollection() { IdentifyFromJobCollection(m_document, GetSelectedImageKeys(), this); }

void CImagesView::OnImagesIdentified(const ImageIdentifyItem& item, const CTypedObjectID& object)
{
    MatchIdentifiedImages(*m_document, item, object);
}

void CImagesView::OnImagesUnidentified(const ImageIdentifyItem& item) { UnmatchIdentifiedImages(*m_document, item); }
