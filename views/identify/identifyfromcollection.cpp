// Identify from job collection.
#include "views/identify/identifyfromcollection.h"

#include "core/progress.h"
#include "document/thedocument.h"
#include "faces/familyobjectwithfacesprovider.h"
#include "faces/folderobjectwithfacesprovider.h"
#include "faces/subjectobjectwithfacesprovider.h"
#include "platform/ui/messagebox.h"
#include "views/identify/imagesidentifymanager.h"

// Compares the faces of chosen images with those of earlier jobs and writes the outcome into the
// document's match table. IdentifyFromJobCollection gathers the earlier jobs, gives their face
// providers to an ImagesIdentifyManager and connects its two signals to the match and unmatch
// functions. Those go through the images of the reported item and change the entry of each image
// that has one. Without earlier jobs the command ends with a text that differs for database jobs
// and job files.
QString NoAssociatedJobsText(bool databaseJob)
{
    // The operator is told where a collection is made, not only that there is none.
    const QString how = databaseJob
        ? QStringLiteral("The faces are compared with the earlier jobs of this job's collection, up to two years back. "
                         "Make the collection with File > SQL job > Job collection ...: Select... a collection (or "
                         "Create... one), Add more to add the school's earlier jobs, and give each job its year. Detect "
                         "faces in the earlier jobs' pictures (Images > Detect faces) before you identify.")
        : QStringLiteral("A job file belongs to no job collection: identification from a job collection needs database "
                         "jobs (File > SQL job), whose collection File > SQL job > Job collection ... makes.");
    return QStringLiteral("There are no associated jobs to compare with.\n\n") + how;
}

void IdentifyFromJobCollection(const DocumentPtr& document, const CObjectIDList& images, QWidget* parent)
{
    if (!document)
        return;
    const QList<DocumentPtr> earlier = document->GetPreviousJobDocuments(2);
    if (earlier.isEmpty()) {
        AfxMessageBox(NoAssociatedJobsText(document->IsDatabase()), MB_OK);
        return;
    }
    // Tested after the earlier jobs, so the user gets the explanation above even with no image
    // chosen; an empty list then ends the command silently.
    if (images.isEmpty())
        return;
    // As a local declared before the manager, it is destroyed after it.
    CMainWndDisabler disabled;
    ImagesIdentifyManager manager(document, parent);
    for (const DocumentPtr& job : earlier)
        manager.addJob({MakeSubjectObjectWithFacesProvider(job), std::make_shared<FamilyObjectWithFacesProvider>(job),
                        std::make_shared<FolderObjectWithFacesProvider>(job)},
                       job->GetTitle());
    // The lambdas hold a plain pointer, which is valid as long as the caller's document is; the
    // connections end with the local manager.
    CTheDocument* own = document.get();
    QObject::connect(&manager, &ImagesIdentifyManager::identifiedObject, &manager,
                     [own](const ImageIdentifyItem& item, const CTypedObjectID& object) { MatchIdentifiedImages(*own, item, object); });
    QObject::connect(&manager, &ImagesIdentifyManager::unidentified, &manager,
                     [own](const ImageIdentifyItem& item) { UnmatchIdentifiedImages(*own, item); });
    manager.identify(CreateJobImagesWithFaces(document, images), 0);
}

void MatchIdentifiedImages(CTheDocument& document, const ImageIdentifyItem& item, const CTypedObjectID& object)
{
    for (const ImageWithFacesPtr& image : item.images) {
        // An image of another type, or one without an entry, is passed over alone; the rest of the
        // group is still matched.
        const auto* job = dynamic_cast<const JobImageWithFaces*>(image.get());
        if (!job)
            continue;
        const CObjectID entry = document.GetMatchTableKey(job->Image());
        if (entry.IsEmpty())
            continue;
        switch (object.type) {
        case OT_FOLDER: document.MatchImagesToFolder(entry, object.key); break;
        case OT_SUBJECT: document.MatchImagesToSubject(entry, object.key); break;
        case OT_FAMILY: document.MatchImagesToFamily(entry, object.key); break;
        default: break;
        }
    }
}

void UnmatchIdentifiedImages(CTheDocument& document, const ImageIdentifyItem& item)
{
    for (const ImageWithFacesPtr& image : item.images) {
        const auto* job = dynamic_cast<const JobImageWithFaces*>(image.get());
        if (!job)
            continue;
        const CObjectID entry = document.GetMatchTableKey(job->Image());
        if (!entry.IsEmpty())
            document.UnmatchImage(entry);
    }
}
