// The default details faces matcher: the faces layer's matcher for what it finds, and the face
// service's template comparison for grouping images among themselves.
#include "views/import/detailsfacesmatcher.h"

#include "core/progress.h"
#include "faces/facesmatcher.h"

#include <numeric>

namespace {

DetailsFacesMatcherFactory& InstalledFactory()
{
    static DetailsFacesMatcherFactory factory;
    return factory;
}

class ServiceDetailsFacesMatcher : public DetailsFacesMatcher {
public:
    explicit ServiceDetailsFacesMatcher(const FacesServicePtr& service)
        : m_service(service), m_subjects(service), m_existing(service)
    {
    }

    bool AddSubjectsFaces(const KeyImages& subjects, Progress* progress) override
    {
        return m_subjects.CollectMatchedFaces(subjects, progress);
    }

    bool AddExistingFaces(const KeyImages& objects, Progress* progress) override
    {
        return m_existing.CollectMatchedFaces(objects, progress);
    }

    bool MatchWithExisting(const JobImagesWithFaces& images, QStringList* keys, Progress* progress) override
    {
        keys->clear();
        for (const JobImageWithFaces& image : images) {
            if (progress && progress->IsCancelled())
                return false;
            const FacesMatcher::MatchFacesResult result = m_existing.MatchFaces({image}, nullptr);
            if (!result.ok)
                return false;
            *keys << (result.keys.isEmpty() ? QString() : result.keys.first().toString());
        }
        return true;
    }

    bool GroupBySameFaces(const JobImagesWithFaces& images, QList<QList<int>>* groups, Progress* progress) override
    {
        groups->clear();
        FaceMatcher* matcher = m_service ? m_service->Matcher() : nullptr;
        if (!matcher)
            return true;
        const double same = GetFaceCheckOptions().FaceTemplateSame;
        QList<QList<QByteArray>> templates;
        for (const JobImageWithFaces& image : images)
            templates << FacesMatcher::GetTemplates(image);
        // Images join one group when any of their faces are one person.
        std::vector<int> root(size_t(images.size()));
        std::iota(root.begin(), root.end(), 0);
        const auto find = [&root](int i) {
            while (root[size_t(i)] != i)
                i = root[size_t(i)] = root[size_t(root[size_t(i)])];
            return i;
        };
        for (int a = 0; a < images.size(); ++a) {
            if (progress && progress->IsCancelled())
                return false;
            for (int b = a + 1; b < images.size(); ++b) {
                if (find(a) == find(b))
                    continue;
                bool one = false;
                for (const QByteArray& x : templates[a]) {
                    for (const QByteArray& y : templates[b])
                        if (matcher->Similarity(x, y) >= same) {
                            one = true;
                            break;
                        }
                    if (one)
                        break;
                }
                if (one)
                    root[size_t(find(b))] = find(a);
            }
        }
        QMap<int, int> groupOf;
        for (int i = 0; i < images.size(); ++i) {
            if (templates[i].isEmpty())
                continue;
            const int r = find(i);
            if (!groupOf.contains(r)) {
                groupOf.insert(r, groups->size());
                groups->append(QList<int>());
            }
            (*groups)[groupOf.value(r)] << i;
        }
        return true;
    }

    QStringList SubjectsForImages(const JobImagesWithFaces& images) override
    {
        QStringList keys;
        const FacesMatcher::MatchFacesResult result = m_subjects.MatchFaces(images, nullptr);
        for (const QVariant& key : result.keys)
            if (!keys.contains(key.toString()))
                keys << key.toString();
        return keys;
    }

private:
    FacesServicePtr m_service;
    FacesMatcher m_subjects;
    FacesMatcher m_existing;
};

} // namespace

DetailsFacesMatcher::~DetailsFacesMatcher() = default;

std::unique_ptr<DetailsFacesMatcher> CreateDetailsFacesMatcher(const FacesServicePtr& service)
{
    if (InstalledFactory())
        return InstalledFactory()(service);
    return std::make_unique<ServiceDetailsFacesMatcher>(service);
}

void SetDetailsFacesMatcherFactory(DetailsFacesMatcherFactory factory) { InstalledFactory() = std::move(factory); }
