// The default details faces matcher: the faces layer's matcher for what it finds, and the engine's
// template comparison for grouping images among themselves.
#include "views/import/detailsfacesmatcher.h"

#include "core/progress.h"
#include "document/facesservice.h"
#include "faces/facesmatcher.h"

#include <QByteArray>
#include <exception>
#include <numeric>
#include <vector>

namespace {

// Holds the one factory shared by CreateDetailsFacesMatcher and its setter, returned by reference
// so that the setter can replace it. Being a local static, it is built on first use and does not
// depend on the initialisation order of other files.
DetailsFacesMatcherFactory& InstalledFactory()
{
    static DetailsFacesMatcherFactory factory;
    return factory;
}

// Two templates' similarity on the engine; a template it cannot read resembles nothing.
double DetailsTemplateSimilarity(Faces& faces, const QByteArray& first, const QByteArray& second)
{
    try {
        return faces.verify(first, second);
    } catch (const std::exception&) {
        return 0.0;
    }
}

// Keeps two separate collections: m_subjects answers SubjectsForImages, while m_existing answers
// MatchWithExisting. Each must be filled by its Add method before it is asked. Without a service
// the Add methods report success and the queries find nothing, so callers need no special case.
class ServiceDetailsFacesMatcher : public DetailsFacesMatcher {
public:
    explicit ServiceDetailsFacesMatcher(const FacesPtr& service)
        : m_service(service), m_subjects(service.data()), m_existing(service.data())
    {
    }

    bool AddSubjectsFaces(const ObjectImagesMap& subjects, Progress* progress) override
    {
        return !m_service || m_subjects.CollectMatchedFaces(subjects, progress);
    }

    bool AddExistingFaces(const ObjectImagesMap& objects, Progress* progress) override
    {
        return !m_service || m_existing.CollectMatchedFaces(objects, progress);
    }

    // On success keys holds one entry per image in the same order, empty where nobody was
    // recognised. On cancellation or a failed match it returns false and the list may be partly
    // filled.
    bool MatchWithExisting(const ImagesWithFaces& images, QStringList* keys, Progress* progress) override
    {
        keys->clear();
        for (const ImageWithFacesPtr& image : images) {
            if (progress && progress->IsCancelled())
                return false;
            if (!m_service) {
                *keys << QString();
                continue;
            }
            // Each image is matched alone, so that the first key returned belongs to this image.
            const FacesMatcher::MatchFacesResult result = m_existing.MatchFaces(ImagesWithFaces{image}, nullptr);
            if (!result.ok)
                return false;
            *keys << (result.keys.isEmpty() ? QString() : result.keys.first().toString());
        }
        return true;
    }

    // Produces groups of indices into images, not keys, by comparing templates pairwise and
    // merging matches in a union-find. With images 0 and 2 alike, 1 without faces and 3 unlike the
    // rest, the groups are [0, 2] and [3].
    bool GroupBySameFaces(const ImagesWithFaces& images, QList<QList<int>>* groups, Progress* progress) override
    {
        groups->clear();
        if (!m_service)
            return true;
        Faces& faces = *m_service;
        const double same = GetFaceCheckOptions().FaceTemplateSame;
        QList<QList<QByteArray>> templates;
        for (const ImageWithFacesPtr& image : images)
            templates << m_existing.GetTemplates(*image);
        // Images join one group when any of their faces are one person.
        std::vector<int> root(size_t(images.size()));
        std::iota(root.begin(), root.end(), 0);
        // Follows the links to the group's root, shortening the path as it goes so that later
        // lookups stay quick.
        const auto find = [&root](int i) {
            while (root[size_t(i)] != i)
                i = root[size_t(i)] = root[size_t(root[size_t(i)])];
            return i;
        };
        for (int a = 0; a < images.size(); ++a) {
            if (progress && progress->IsCancelled())
                return false;
            for (int b = a + 1; b < images.size(); ++b) {
                // Already joined, perhaps through a third image, so the engine comparisons are
                // skipped. Likeness thus carries over: if 0 matches 1 and 1 matches 2, all three
                // share a group even if 0 and 2 differ.
                if (find(a) == find(b))
                    continue;
                bool one = false;
                for (const QByteArray& x : templates[a]) {
                    for (const QByteArray& y : templates[b])
                        if (DetailsTemplateSimilarity(faces, x, y) >= same) {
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
        // Numbers the roots in the order their first image appears, which fixes the order of the
        // groups.
        QMap<int, int> groupOf;
        for (int i = 0; i < images.size(); ++i) {
            // An image without templates joins no group, not even one of its own.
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

    // Matches all the images in one call and returns each key once, in the order of first
    // appearance.
    QStringList SubjectsForImages(const ImagesWithFaces& images) override
    {
        QStringList keys;
        if (!m_service)
            return keys;
        const FacesMatcher::MatchFacesResult result = m_subjects.MatchFaces(images, nullptr);
        for (const QVariant& key : result.keys)
            if (!keys.contains(key.toString()))
                keys << key.toString();
        return keys;
    }

private:
    // Held so that the engine outlives the two matchers, which only point at it.
    FacesPtr m_service;
    FacesMatcher m_subjects;
    FacesMatcher m_existing;
};

} // namespace

DetailsFacesMatcher::~DetailsFacesMatcher() = default;

// An installed factory takes precedence and receives the service as given, even when it is null.
std::unique_ptr<DetailsFacesMatcher> CreateDetailsFacesMatcher(const FacesPtr& service)
{
    if (InstalledFactory())
        return InstalledFactory()(service);
    return std::make_unique<ServiceDetailsFacesMatcher>(service);
}

// Affects matchers created from now on, not existing ones; an empty factory brings back the
// default matcher.
void SetDetailsFacesMatcherFactory(DetailsFacesMatcherFactory factory) { InstalledFactory() = std::move(factory); }
