// Job images with their faces read once from the document, and the parts the object kinds share.
#include "faces/objectwithfaces.h"

#include "document/facesservice.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "faces/faces.h"
#include "faces/facesdetector.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

double FaceArea(const ImageFace& face)
{
    return face.captureWidth * face.captureHeight;
}

// Registered once per process for the signals and variants that carry them.
const int kImageWithFacesType = qRegisterMetaType<ImageWithFaces*>("ImageWithFaces*");
const int kObjectsWithFacesType = qRegisterMetaType<QList<ObjectWithFacesPtr>>("QList<ObjectWithFacesPtr>");

// Largest first, without the faces smaller than FaceCaptureIgnoreSmaller times the largest.
QList<ImageFace> FacesKeptForMatching(QList<ImageFace> faces)
{
    std::sort(faces.begin(), faces.end(), [](const ImageFace& a, const ImageFace& b) { return FaceArea(a) > FaceArea(b); });
    if (!faces.isEmpty()) {
        const double smallest = FaceArea(faces.first()) * GetFaceCheckOptions().FaceCaptureIgnoreSmaller;
        faces.erase(std::remove_if(faces.begin(), faces.end(), [smallest](const ImageFace& f) { return FaceArea(f) < smallest; }),
                    faces.end());
    }
    return faces;
}

// The number a text begins with after blanks (an optional sign, then digits); 0 when none.
int MemberSortNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    int i = 0;
    const bool negative = i < trimmed.size() && trimmed[i] == QLatin1Char('-');
    if (i < trimmed.size() && (trimmed[i] == QLatin1Char('-') || trimmed[i] == QLatin1Char('+')))
        ++i;
    long long value = 0;
    for (; i < trimmed.size() && trimmed[i].isDigit() && value < 1000000000; ++i)
        value = value * 10 + trimmed[i].digitValue();
    return int(negative ? -value : value);
}

// The engine's detector for the document, which answers false for any failure on its way: the
// failure is kept and given to the command afterwards.
class FailureKeepingDetector final : public FaceDetector {
public:
    explicit FailureKeepingDetector(::Faces& engine) : m_detector(engine) {}
    bool Detect(ImageFaces& faces, const QImage& image, double value) override
    {
        try {
            return m_detector.Detect(faces, image, value);
        } catch (...) {
            m_failure = std::current_exception();
            return false;
        }
    }
    int TemplateType() const override { return m_detector.TemplateType(); }
    void RethrowFailure() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    FacesDetector m_detector;
    std::exception_ptr m_failure;
};

} // namespace

ImageWithFaces::~ImageWithFaces() = default;

QList<ImageFace> ImageWithFaces::FacesFor(::Faces&)
{
    return Faces();
}

JobImageWithFaces::JobImageWithFaces(const DocumentPtr& document, const CObjectID& image) : m_document(document), m_image(image)
{
    (void)kImageWithFacesType;
    (void)kObjectsWithFacesType;
}

QVariant JobImageWithFaces::Key()
{
    return QVariant(m_image.Text());
}

QString JobImageWithFaces::Name()
{
    if (m_namePending) {
        m_name = m_document->GetImagePath(m_image, 0, 0);
        m_namePending = false;
    }
    return m_name;
}

QImage JobImageWithFaces::Picture()
{
    if (m_picturePending) {
        const ComPtr<zorImage::IBitmap> bitmap = m_document->GetExternalImage(m_image);
        m_picture = bitmap ? BitmapToQImage(bitmap.Get()) : QImage();
        m_picturePending = false;
    }
    return m_picture;
}

QList<ImageFace> JobImageWithFaces::Faces()
{
    if (m_facesPending) {
        m_faces = FacesKeptForMatching(m_document->GetImageFaces(m_image));
        m_facesPending = false;
    }
    return m_faces;
}

QList<ImageFace> JobImageWithFaces::FacesFor(::Faces& engine)
{
    const int type = engine.templateType();
    const QList<ImageFace> faces = Faces();
    const bool foreign = std::any_of(faces.begin(), faces.end(), [type](const ImageFace& face) {
        return face.templateType != 0 && face.templateType != type && !face.templateValue.isEmpty();
    });
    if (!foreign)
        return faces;
    FailureKeepingDetector detector(engine);
    const ImageFaces detected = m_document->GetImageFacesDetecting(m_image, &detector, m_document->GetImageRecord(m_image).crop);
    detector.RethrowFailure();
    m_faces = FacesKeptForMatching(detected);
    return m_faces;
}

ImagesWithFaces CreateJobImagesWithFaces(const DocumentPtr& document, const CObjectIDList& images)
{
    ImagesWithFaces list;
    list.reserve(images.size());
    for (const CObjectID& image : images)
        list << std::make_shared<JobImageWithFaces>(document, image);
    return list;
}

ObjectWithFaces::~ObjectWithFaces() = default;
ObjectWithFacesProvider::~ObjectWithFacesProvider() = default;

QString FamilyMembersText(const DocumentPtr& document, const CObjectID& family)
{
    const CFamilyMembers all = document->GetFamilyMembers(family);
    const auto entry = all.Families().find(family);
    if (entry == all.Families().end())
        return QString();
    // The document's order: by the members' sort order (read as a number), then in the job's
    // order of subjects; never the order of the member ids, which differs between the stores.
    std::vector<std::pair<int, CObjectID>> ordered;
    for (const CObjectID& subject : document->GetSubjects()) {
        const auto member = entry->second.find(subject);
        if (member != entry->second.end())
            ordered.emplace_back(MemberSortNumber(member->second.SortOrder), subject);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QStringList members;
    for (const auto& member : ordered) {
        const CObjectID& subject = member.second;
        members << QStringList{document->GetSubjectFirstName(subject), document->GetSubjectMiddleName(subject),
                               document->GetSubjectLastName(subject)}
                       .join(QLatin1Char(' '));
    }
    return members.join(QStringLiteral(", "));
}
