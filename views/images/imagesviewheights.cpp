// The images view's heights and registrations: detecting head and feet in the cut-outs, the
// height indicator settings and matching unmatched images to the job's registrations by face.
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"

#include "core/errorreport.h"
#include "core/progress.h"
#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "faces/bodydetector.h"
#include "model/registrationrecord.h"
#include "platform/ui/waitcursor.h"
#include "views/images/imagecommandids.h"
#include "views/import/heightsettingsdlg.h"

#include <QBuffer>
#include <cmath>

namespace {

// A mark 1 - floor(200 x row / height) / 200: a fraction of the height measured from the bottom.
double HeightMarkOf(int row, int height) { return 1.0 - std::floor(200.0 * row / height) / 200.0; }

// The picture through an in-memory PNG file: 8-bit alpha when it has any, else none.
QImage RasterWithAlpha(const QImage& picture)
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which are then read back as the encoded picture.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    // If encoding or loading fails, this stays null and passes through the alpha check unchanged;
    // the caller tests for it.
    QImage raster;
    raster.loadFromData(bytes, "PNG");
    if (raster.hasAlphaChannel() && raster.format() != QImage::Format_ARGB32)
        raster = raster.convertToFormat(QImage::Format_ARGB32);
    return raster;
}

// The registrations' single faces, searched for the best template of an image face.
struct RegistrationFaceIndex {
    // The template type is kept beside the template because only templates of equal type may be
    // compared.
    struct Entry {
        CObjectID registration;
        std::int32_t type;
        QByteArray face;
    };
    std::vector<Entry> entries;
    void Add(const CObjectID& registration, const ImageFace& face) { entries.push_back({registration, face.templateType, face.templateValue}); }
    std::pair<CObjectID, double> Search(const ImageFace& face, FaceMatcher& matcher) const
    {
        // Starting below 0 lets a score of 0 still count as a find. When no entry is comparable,
        // the empty id and -1 are returned.
        std::pair<CObjectID, double> best{CObjectID(), -1.0};
        for (const Entry& entry : entries) {
            if (entry.type != face.templateType || entry.face.isEmpty() || face.templateValue.isEmpty())
                continue;
            const double score = matcher.Similarity(face.templateValue, entry.face);
            // Only a strictly higher score replaces the best, so on a tie the registration added
            // first wins.
            if (score > best.second)
                best = {entry.registration, score};
        }
        return best;
    }
};

} // namespace

// Hands the command to m_postCommand when one is set; otherwise the command runs at once, before
// this method returns.
void CImagesView::PostCommand(UINT id)
{
    if (m_postCommand)
        m_postCommand(id);
    else
        RunCommand([this, id] { OnCommand(id); });
}

// The reference is to one static shared by all views, so assigning to it replaces the dialog for
// each later call.
CImagesView::HeightSettingsRunner& CImagesView::HeightSettingsDialog()
{
    static HeightSettingsRunner runner = RunHeightSettingsDialog;
    return runner;
}

// The settings are overwritten only when the dialog is accepted. On cancel they stay as they were,
// and the false result keeps the caller from storing them.
bool CImagesView::RunHeightSettingsDialog(IndicatorSettings& settings, QWidget* parent)
{
    CHeightSettingsDlg dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Settings();
    return true;
}

// Shared and replaceable in the same way as the height settings runner. The maker is called for
// each image, so each gets a detector of its own.
CImagesView::BodyDetectorMaker& CImagesView::HeightsDetector()
{
    static BodyDetectorMaker maker = [] { return CreateBodyDetector(); };
    return maker;
}

void CImagesView::DetectImageHeights(const CObjectID& key)
{
    ComPtr<zorImage::IBitmap> bitmap = m_document->GetImageObject(key, 0, 2);
    if (!bitmap)
        return;
    const QImage raster = RasterWithAlpha(BitmapToQImage(bitmap.Get()));
    // The height is the divisor when the marks are worked out, so it must be above 0.
    if (raster.isNull() || raster.height() <= 0)
        return;
    const std::unique_ptr<BodyDetector> detector = HeightsDetector()();
    const BodyExtent extent = detector->detect(raster, 3, 1);
    // Starting from the stored marks means that a head or feet the detector does not find keep
    // their earlier value.
    ImageMarks marks = m_document->GetImageMarks(key);
    // Bit 1 of found stands for the head and bit 2 for the feet, so 3 means both.
    if (extent.found & 1) {
        // Rows count from the top: row 123 of 1000 gives 24.6, floored to 24, and a mark of 1 -
        // 24/200 = 0.88.
        marks.head.value = HeightMarkOf(extent.top, raster.height());
        marks.head.hasValue = true;
    }
    if (extent.found & 2) {
        marks.feet.value = HeightMarkOf(extent.bottom, raster.height());
        marks.feet.hasValue = true;
    }
    m_document->SetImageMarks(key, marks);
}

void CImagesView::OnDetectHeights()
{
    const CObjectIDList keys = GetSelectedImageKeys();
    if (keys.isEmpty())
        return;
    CWaitCursor wait;
    CBusyApp busy(ProgressText("Detecting heights"));
    busy.SetTotal(keys.size());
    // The first failure is reported and ends the run; the marks stored before it stay.
    RunCommand([&] { ForEachUntilCancelled(busy, keys, [&](const CObjectID& key) { DetectImageHeights(key); }); });
}

void CImagesView::OnHeightSettings()
{
    if (!IsWritable())
        return;
    // The dialog edits this copy, and the document changes only if it is accepted.
    IndicatorSettings settings = m_document->GetIndicatorSettings();
    if (HeightSettingsDialog()(settings, this))
        m_document->SetIndicatorSettings(settings);
}

// First indexes the faces of the job's registrations, then looks up each selected image in that
// index and matches it to the subject or family of the best registration found.
void CImagesView::OnMatchRegistrations()
{
    FacesServicePtr service = GetFacesService();
    FaceMatcher* matcher = service ? service->Matcher() : nullptr;
    const CObjectIDList keys = GetSelectedImageKeys();
    if (!matcher || keys.isEmpty() || !IsWritable())
        return;
    CWaitCursor wait;
    CBusyApp busy(ProgressText("Matching to registrations"));
    RunCommand([&] {
        RegistrationFaceIndex index;
        for (const CObjectID& registration : m_document->GetRegistrations()) {
            const ImageFaces faces = m_document->GetRegistrationFaces(registration);
            // Only a picture of one person stands for its registration.
            if (faces.size() == 1)
                index.Add(registration, faces.front());
        }
        // Set after the index is built, so progress counts the images only.
        busy.SetTotal(keys.size());
        const double same = GetFaceCheckOptions().FaceTemplateSame;
        ForEachUntilCancelled(busy, keys, [&](const CObjectID& image) {
            const CObjectID match = m_document->GetMatchTableKey(image);
            // Images without a match key, or whose key is already matched, are skipped, so an
            // existing match is not replaced. The test is made afresh for each image, after the
            // earlier ones have been handled.
            if (match.IsEmpty() || m_document->IsMatched(match))
                return;
            // The whole picture: no offset, scale 1.
            const CropScale whole;
            const ImageFaces faces = m_document->GetImageFacesDetecting(image, service->Detector(), whole);
            // As with the registrations, an image with no face or several is passed over.
            if (faces.size() != 1)
                return;
            const std::pair<CObjectID, double> found = index.Search(faces.front(), *matcher);
            // A score equal to the threshold is accepted.
            if (found.first.IsEmpty() || found.second < same)
                return;
            const CRegistrationRecord record = m_document->GetRegistration(found.first);
            // A registration whose object is neither a subject nor a family leaves the image
            // unmatched.
            if (record.Object.type == OT_SUBJECT)
                m_document->MatchImagesToSubject(match, record.Object.key);
            else if (record.Object.type == OT_FAMILY)
                m_document->MatchImagesToFamily(match, record.Object.key);
        });
    });
}
