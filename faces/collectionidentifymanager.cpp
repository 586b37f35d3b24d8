// The collection identification by faces.
#include "faces/collectionidentifymanager.h"

#include "core/base64.h"
#include "core/progress.h"
#include "document/thedocument.h"
#include "faces/facesaccess.h"
#include "faces/facesdetectall.h"
#include "faces/facesdetector.h"
#include "faces/facesopencv.h"
#include "faces/facesmatcher.h"
#include "faces/subjectobjectwithfacesprovider.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "platform/com/guid.h"
#include "platform/ui/waitcursor.h"

#include <QCoreApplication>
#include <QStringList>
#include <memory>

// Groups the subjects of several jobs that show the same person and emits each group as a signal.
// After addJobs, Run optionally detects missing faces, then takes the jobs in order: each is
// matched against the faces collected so far, then adds its own. A FaceKey names a subject
// throughout; it goes into the matcher as text and is parsed back from a match. m_groups holds the
// result, m_groupIndex leads from a key to its group, and m_detected remembers what a discard has
// to clear.
QString CollectionIdentifyManager::FaceKey::text() const
{
    return QStringLiteral("%1:%2:%3").arg(entry).arg(provider).arg(id.toString());
}

// The text "1:0:S7" gives entry 1, provider 0 and id "S7". A part that is not a number reads as 0,
// and an id must not contain a colon, since that would change the number of parts.
CollectionIdentifyManager::FaceKey CollectionIdentifyManager::FaceKey::parse(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3)
        return FaceKey();
    return FaceKey{parts[0].toInt(), parts[1].toInt(), QVariant(parts[2])};
}

// QMap finds the keys of m_groupIndex by this order. The ids are compared as text so that a key
// parsed from a match equals the one built from the provider, whatever type its QVariant holds.
bool operator<(const CollectionIdentifyManager::FaceKey& a, const CollectionIdentifyManager::FaceKey& b)
{
    if (a.entry != b.entry)
        return a.entry < b.entry;
    if (a.provider != b.provider)
        return a.provider < b.provider;
    return a.id.toString() < b.id.toString();
}

bool operator==(const CollectionIdentifyManager::FaceKey& a, const CollectionIdentifyManager::FaceKey& b)
{
    return a.entry == b.entry && a.provider == b.provider && a.id.toString() == b.id.toString();
}

CollectionIdentifyManager::CollectionIdentifyManager(const DocumentPtr& document, QWidget* parent) : m_document(document), m_parent(parent)
{
    // Registers the signal's argument type under the name used in the signal, which Qt needs to
    // deliver it through a queued connection. The static makes it happen once.
    static const int listType = qRegisterMetaType<QList<ObjectWithFacesPtr>>("QList<ObjectWithFacesPtr>");
    Q_UNUSED(listType);
}

CollectionIdentifyManager::~CollectionIdentifyManager() = default;

void CollectionIdentifyManager::addJobs(const QList<DocumentPtr>& jobs) { m_jobs << jobs; }

void CollectionIdentifyManager::Run(bool detect, bool discard)
{
    if (m_jobs.isEmpty())
        return;
    FacesPtr service = FacesAccess::GetFacesService();
    if (!service)
        return;
    CWaitCursor wait;
    CBusyApp progress{ProgressText()};
    // Shared by the normal and the failing path, so that both clear the faces in the same way.
    auto discardDetected = [&] {
        if (!discard)
            return;
        progress.SetText(ProgressText("discarding faces"));
        discardDetectedFaces(progress);
    };
    bool ok = false;
    try {
        ok = collectAndMatch(detect, *service, progress);
    } catch (...) {
        // The faces this run detected go again also when a step fails; the failure goes on.
        discardDetected();
        throw;
    }
    // This also runs after a cancelled run, when ok is false and no group is emitted. The groups
    // hold keys, not faces, so they can still be emitted after the discard.
    discardDetected();
    if (ok) {
        progress.SetText(ProgressText("Updating jobs"));
        emitGroups(progress);
    }
}

bool CollectionIdentifyManager::collectAndMatch(bool detect, Faces& service, Progress& progress)
{
    if (detect) {
        QList<DocumentPtr> all = m_jobs;
        all << m_document;
        for (const DocumentPtr& job : all) {
            progress.SetText(job->GetTitle());
            if (!detectFaces(job, service, progress))
                return false;
        }
        progress.SetText(ProgressText());
    }
    // The position in this list is the entry number of every FaceKey, so the list must keep its
    // order until the groups have been emitted. The open document goes last.
    m_entries.clear();
    QList<DocumentPtr> all = m_jobs;
    all << m_document;
    for (const DocumentPtr& job : all)
        m_entries << Entry{job->GetTitle(), {std::make_shared<SubjectObjectWithFacesProvider>(job)}};
    FacesMatcher matcher(&service);
    for (int i = 0; i < m_entries.size(); ++i) {
        progress.SetText(m_entries[i].name);
        // Matching comes before collecting, so a job meets only the faces of earlier jobs; the
        // other way round its subjects would match themselves. With jobs A and B and the open job
        // C, B is compared with A, and C with A and B.
        matchJob(matcher, i, progress);
        if (!collectJob(matcher, i, progress))
            return false;
    }
    return true;
}

bool CollectionIdentifyManager::detectFaces(const DocumentPtr& document, Faces& service, Progress& progress)
{
    progress.PushText(ProgressText("detecting faces"));
    const CObjectIDList images = document->GetImages(ImageTypeIndividual);
    bool ok = true;
    if (dynamic_cast<FacesOpenCV*>(&service)) {
        // The engine's own service: the pictures are detected on every core.
        CObjectIDList detected;
        ok = DetectFacesOnAllCores(*document, images, progress, detected);
        // Recorded before the result is returned, so that the images done before a cancel can be
        // discarded too.
        m_detected[document.get()] << detected;
        progress.PopText();
        return ok;
    }
    progress.SetTotal(images.size());
    FacesDetector detector(service);
    int position = 0;
    for (const CObjectID& image : images) {
        progress.SetPosition(++position);
        if (progress.IsCancelled()) {
            ok = false;
            break;
        }
        // Faces that were there before are kept: the image is not entered in m_detected, so a
        // discard does not touch it.
        if (document->AreImageFacesDetected(image))
            continue;
        document->DetectFacesOnOriginal(&detector, image, CropScale());
        m_detected[document.get()] << image;
    }
    progress.PopText();
    return ok;
}

void CollectionIdentifyManager::matchJob(FacesMatcher& matcher, int i, Progress& progress)
{
    const Entry& entry = m_entries[i];
    // Nothing has been collected yet to compare the first job with, so each of its subjects starts
    // a group of its own.
    if (i == 0) {
        for (int p = 0; p < entry.providers.size(); ++p) {
            const ObjectImagesMap map = entry.providers[p]->ImageMap();
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                const FaceKey key{0, p, QVariant(it.key())};
                m_groupIndex.insert(key, m_groups.size());
                m_groups.append({key});
            }
        }
        return;
    }
    QList<ObjectImagesMap> maps;
    int count = 0;
    for (const ObjectWithFacesProviderPtr& provider : entry.providers) {
        maps << provider->ImageMap();
        for (auto it = maps.last().constBegin(); it != maps.last().constEnd(); ++it)
            if (std::dynamic_pointer_cast<IdentifiableObjectWithFaces>(provider->Object(QVariant(it.key()))))
                ++count;
    }
    progress.PushText(ProgressText("matching faces"));
    progress.SetTotal(count);
    int position = 0;
    for (int p = 0; p < maps.size(); ++p) {
        for (auto it = maps[p].constBegin(); it != maps[p].constEnd(); ++it) {
            progress.SetPosition(++position);
            if (!std::dynamic_pointer_cast<IdentifiableObjectWithFaces>(entry.providers[p]->Object(QVariant(it.key()))))
                continue;
            const FaceKey key{i, p, QVariant(it.key())};
            QVariant bestKey;
            // The best match over all pictures of the subject wins: scores of 0.4, 0.7 and 0.6
            // choose the second picture's key. On equal scores the earlier one stays, and a score
            // of 0 is no match.
            double bestScore = 0.0;
            for (const ImageWithFacesPtr& image : it.value()) {
                const FacesMatcher::Match match = matcher.Identify(*image, 0);
                if (!match.key.isNull() && match.score > bestScore) {
                    bestKey = match.key;
                    bestScore = match.score;
                }
            }
            // The matched key is the text collectJob stored. Without a match, or with a key that
            // is in no group, this is -1 and the subject starts a new group.
            const int group = bestKey.isNull() ? -1 : m_groupIndex.value(FaceKey::parse(bestKey.toString()), -1);
            if (group < 0) {
                // The size before the append is the index of the new group, so the index entry has
                // to be made first.
                m_groupIndex.insert(key, m_groups.size());
                m_groups.append({key});
            } else {
                m_groups[group].append(key);
                // The subject's own key leads to the joined group as well. If "1:0:S2" matched
                // "0:0:S7" in group 3, a later job that matches "1:0:S2" also lands in group 3.
                // Two subjects of one job can join the same group.
                m_groupIndex.insert(key, group);
            }
        }
    }
    progress.PopText();
}

bool CollectionIdentifyManager::collectJob(FacesMatcher& matcher, int i, Progress& progress)
{
    const Entry& entry = m_entries[i];
    QList<ObjectImagesMap> maps;
    int total = 0;
    for (const ObjectWithFacesProviderPtr& provider : entry.providers) {
        maps << provider->ImageMap();
        total += maps.last().size();
    }
    progress.PushText(ProgressText("collecting faces"));
    progress.SetTotal(total);
    int position = 0;
    ObjectImagesMap templates;
    for (int p = 0; p < maps.size(); ++p)
        for (auto it = maps[p].constBegin(); it != maps[p].constEnd(); ++it) {
            progress.SetPosition(++position);
            // The text form of the key is what Identify returns for later jobs, and matchJob
            // parses it.
            templates.insert(FaceKey{i, p, QVariant(it.key())}.text(), it.value());
        }
    progress.PopText();
    return matcher.CollectMatchedImages(templates, &progress);
}

void CollectionIdentifyManager::discardDetectedFaces(Progress& progress)
{
    progress.PushText(ProgressText("discarding faces"));
    int total = 0;
    for (const CObjectIDList& keys : m_detected)
        total += keys.size();
    progress.SetTotal(total);
    int position = 0;
    for (auto it = m_detected.constBegin(); it != m_detected.constEnd(); ++it) {
        for (const CObjectID& image : it.value()) {
            progress.SetPosition(++position);
            // Lets the windows repaint and react during a long discard.
            QCoreApplication::processEvents();
            it.key()->ClearImageFaces(image);
        }
    }
    // Once cleared, detectedImages() is empty and a second discard finds nothing to do.
    m_detected.clear();
    progress.PopText();
}

// Asks the providers for the objects only now, by the entry and provider numbers in the keys.
// Groups of a single subject are emitted too, so a receiver must expect lists of one.
void CollectionIdentifyManager::emitGroups(Progress& progress)
{
    progress.SetTotal(m_groups.size());
    int position = 0;
    for (const QList<FaceKey>& group : m_groups) {
        progress.SetPosition(++position);
        QList<ObjectWithFacesPtr> objects;
        for (const FaceKey& key : group)
            objects << m_entries[key.entry].providers[key.provider]->Object(key.id);
        emit identifiedGroup(objects);
    }
}

void LinkIdentifiedObjects(const QList<ObjectWithFacesPtr>& objects)
{
    // Created once before the loop, so the whole list shares it; a call per group keeps the groups
    // apart. A null object is passed over, since dynamic_cast gives null for it.
    GUID guid;
    CoCreateGuid(&guid);
    const QString identity = QString::fromLatin1(GuidToKeyText(&guid));
    for (const ObjectWithFacesPtr& object : objects)
        if (auto* identifiable = dynamic_cast<IdentifiableObjectWithFaces*>(object.get()))
            identifiable->SetIdentifier(identity);
}
