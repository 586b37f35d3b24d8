// The faces matcher's single-face index and its queries.
#include "faces/facesmatcher.h"

#include "core/progress.h"
#include "document/thedocument.h"

namespace {

void RegisterLabel()
{
    static const int id = qRegisterMetaType<FacesMatcher::TemplateIndexLabel>("FacesMatcher::TemplateIndexLabel");
    (void)id;
}

// Pushes a status text for the length of a walk and pops it again, also after a cancel.
class ProgressTextScope {
public:
    ProgressTextScope(Progress* progress, const char* text, int total) : m_progress(progress)
    {
        if (!m_progress)
            return;
        m_progress->PushText(ProgressText(text));
        m_progress->SetTotal(total);
    }
    ~ProgressTextScope()
    {
        if (m_progress)
            m_progress->PopText();
    }
    // False when the user cancelled; otherwise the position moves to the element's number.
    bool Step(int position)
    {
        if (!m_progress)
            return true;
        if (m_progress->IsCancelled())
            return false;
        m_progress->SetPosition(position);
        return true;
    }

private:
    Progress* m_progress;
};

} // namespace

FacesMatcher::TemplateIndexLabel FacesMatcher::TemplateIndexLabel::FromVariant(const QVariant& value)
{
    RegisterLabel();
    if (value.canConvert<TemplateIndexLabel>())
        return value.value<TemplateIndexLabel>();
    return TemplateIndexLabel();
}

FacesMatcher::FacesMatcher(const FacesServicePtr& service) : m_service(service)
{
    RegisterLabel();
}

FacesMatcher::~FacesMatcher() = default;

QList<QByteArray> FacesMatcher::GetTemplates(const JobImageWithFaces& image)
{
    QList<QByteArray> templates;
    if (!image.document || image.image.IsEmpty())
        return templates;
    for (const ImageFace& face : image.document->GetImageFaces(image.image))
        if (face.templateType != 0 && !face.templateValue.isEmpty())
            templates << face.templateValue;
    return templates;
}

bool FacesMatcher::CollectMatchedFaces(const KeyImages& objects, Progress* progress)
{
    ProgressTextScope scope(progress, "collecting matched faces", objects.size());
    int number = 0;
    for (auto it = objects.constBegin(); it != objects.constEnd(); ++it) {
        if (!scope.Step(++number))
            return false;
        const QVariant key(it.key());
        for (const JobImageWithFaces& image : it.value()) {
            if (!m_allFacesIndex)
                m_allFacesIndex = std::make_unique<QList<Entry>>();
            const QList<QByteArray> templates = GetTemplates(image);
            const int entry = m_allFacesEntryTemplates.size();
            m_allFacesEntryTemplates << templates;
            for (const QByteArray& face : templates) {
                TemplateIndexLabel label;
                label.entry = entry;
                label.key = key;
                label.key2 = key;
                m_allFacesIndex->append({face, QVariant::fromValue(label)});
            }
        }
    }
    return true;
}

std::pair<QVariant, double> FacesMatcher::Search(const QByteArray& face) const
{
    FaceMatcher* matcher = m_service ? m_service->Matcher() : nullptr;
    if (!matcher || !m_allFacesIndex)
        return {QVariant(), 0.0};
    QVariant best;
    double bestScore = 0.0;
    for (const Entry& entry : *m_allFacesIndex) {
        const double score = matcher->Similarity(face, entry.face);
        if (!best.isValid() || score > bestScore) {
            best = entry.label;
            bestScore = score;
        }
    }
    return {best, bestScore};
}

FacesMatcher::MatchFacesResult FacesMatcher::MatchFaces(const JobImagesWithFaces& images, Progress* progress)
{
    MatchFacesResult result;
    result.ok = true;
    result.images = images;
    if (images.isEmpty())
        return result;
    const double same = GetFaceCheckOptions().FaceTemplateSame;
    for (const JobImageWithFaces& image : images) {
        if (progress && progress->IsCancelled())
            return MatchFacesResult();
        for (const QByteArray& face : GetTemplates(image)) {
            const auto [label, score] = Search(face);
            if (label.isNull() || !label.isValid())
                continue;
            const TemplateIndexLabel read = TemplateIndexLabel::FromVariant(label);
            if (!read.key.isNull() && score >= same)
                result.keys << read.key;
        }
    }
    return result;
}
