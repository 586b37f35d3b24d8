// The images identify manager.
#include "views/identify/imagesidentifymanager.h"

#include "core/progress.h"
#include "faces/facesaccess.h"
#include "faces/facesmatcher.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/waitcursor.h"
#include "views/identify/imagesidentifydlg.h"

#include <algorithm>
#include <memory>

namespace {

QString ImagesIdentifyGroupText(const ImagesWithFaces& group)
{
    QStringList names;
    for (const ImageWithFacesPtr& image : group)
        names << image->Name();
    return names.join(QLatin1Char(' '));
}

} // namespace

QString NoFacesDetectedText()
{
    return QStringLiteral("None of the pictures to identify has its faces detected, so there is nothing to compare.\n\n"
                          "Detect faces first: Images > Detect faces");
}

ImagesIdentifyManager::ImagesIdentifyManager(const DocumentPtr& document, QWidget* parent) : m_document(document), m_parent(parent)
{
    static const int itemType = qRegisterMetaType<ImageIdentifyItem>("ImageIdentifyItem");
    static const int idType = qRegisterMetaType<CTypedObjectID>("CTypedObjectID");
    Q_UNUSED(itemType);
    Q_UNUSED(idType);
}

ImagesIdentifyManager::~ImagesIdentifyManager() = default;

ImagesIdentifyManager::DialogRunner& ImagesIdentifyManager::Runner()
{
    static DialogRunner runner = [](ImagesIdentifyDlg& dialog) { dialog.runModal(); };
    return runner;
}

void ImagesIdentifyManager::addJob(const QList<ObjectWithFacesProviderPtr>& providers, const QString& name)
{
    m_jobs.append(IdentifyJob{name, providers});
}

void ImagesIdentifyManager::identify(const ImagesWithFaces& images, int mode)
{
    // Without stored faces nothing can be grouped or matched: say what to do instead of an empty list.
    if (!images.isEmpty() && std::none_of(images.begin(), images.end(), [](const ImageWithFacesPtr& image) { return !image->Faces().isEmpty(); })) {
        AfxMessageBox(NoFacesDetectedText(), MB_OK | MB_ICONINFORMATION);
        return;
    }
    QList<ImageIdentifyItem> items;
    if (!recognize(images, mode, items))
        return;
    ImagesIdentifyDlg dialog(m_document, mode, &items, m_parent);
    connect(&dialog, &ImagesIdentifyDlg::createdObject, this, &ImagesIdentifyManager::createdObject);
    connect(&dialog, &ImagesIdentifyDlg::identifiedObject, this, &ImagesIdentifyManager::identifiedObject);
    connect(&dialog, &ImagesIdentifyDlg::unidentified, this, &ImagesIdentifyManager::unidentified);
    Runner()(dialog);
}

bool ImagesIdentifyManager::recognize(const ImagesWithFaces& images, int, QList<ImageIdentifyItem>& items)
{
    FacesPtr service = FacesAccess::GetFacesService();
    if (!service)
        return false;
    CWaitCursor wait;
    auto progress = std::make_unique<CBusyApp>(ProgressText());
    QList<ImagesWithFaces> remaining;
    {
        FacesMatcher grouping(service.data());
        const FacesMatcher::GroupResult grouped = grouping.GroupImages(images, progress.get());
        if (!grouped.ok)
            return false;
        for (const QList<int>& group : grouped.groups) {
            ImagesWithFaces list;
            for (int position : group)
                list << grouped.images.value(position);
            remaining << list;
        }
    }
    for (const IdentifyJob& job : m_jobs) {
        progress->SetText(job.name);
        FacesMatcher matcher(service.data());
        if (!recognizeJob(m_document, remaining, job.providers, items, matcher, *progress))
            return false;
    }
    progress.reset();
    addUnrecognized(remaining, items);
    return true;
}

bool ImagesIdentifyManager::recognizeJob(const DocumentPtr&, QList<ImagesWithFaces>& remaining,
                                         QList<ObjectWithFacesProviderPtr> providers, QList<ImageIdentifyItem>& items,
                                         FacesMatcher& matcher, Progress& progress)
{
    QList<ObjectImagesMap> maps;
    int total = 0;
    for (const ObjectWithFacesProviderPtr& provider : providers) {
        maps << provider->ImageMap();
        total += maps.last().size();
    }
    progress.PushText(ProgressText("collecting faces"));
    progress.SetTotal(total);
    int position = 0;
    ObjectImagesMap templates;
    QMap<int, QPair<int, QVariant>> numbers;
    for (int p = 0; p < maps.size(); ++p) {
        // Ascending key order, numbered 0, 1, 2, ... over all providers of the job.
        for (auto it = maps[p].constBegin(); it != maps[p].constEnd(); ++it) {
            progress.SetPosition(++position);
            const int number = templates.size();
            numbers.insert(number, qMakePair(p, QVariant(it.key())));
            templates.insert(QString::number(number), it.value());
        }
    }
    progress.PopText();
    if (!matcher.CollectMatchedImages(templates, &progress))
        return false;
    progress.PushText(ProgressText("recognizing faces"));
    progress.SetTotal(remaining.size());
    position = 0;
    QList<ImagesWithFaces> unrecognized;
    for (const ImagesWithFaces& group : remaining) {
        progress.SetPosition(++position);
        QVariant bestKey;
        double bestScore = 0.0;
        for (const ImageWithFacesPtr& image : group) {
            const FacesMatcher::Match match = matcher.Identify(*image, 0);
            if (!match.key.isNull() && match.score > bestScore) {
                bestKey = match.key;
                bestScore = match.score;
            }
        }
        if (bestKey.isNull()) {
            unrecognized << group;
            continue;
        }
        const QPair<int, QVariant> found = numbers.value(bestKey.toInt());
        items << ImageIdentifyItem(ImagesIdentifyGroupText(group), group, providers.at(found.first)->Object(found.second));
    }
    progress.PopText();
    remaining = unrecognized;
    return true;
}

void ImagesIdentifyManager::addUnrecognized(const QList<ImagesWithFaces>& remaining, QList<ImageIdentifyItem>& items)
{
    for (const ImagesWithFaces& group : remaining)
        items << ImageIdentifyItem(ImagesIdentifyGroupText(group), group, nullptr);
}
