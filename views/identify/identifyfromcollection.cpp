// Identify from job collection.
#include "views/identify/identifyfromcollection.h"

#include "core/progress.h"
#include "document/thedocument.h"
#include "faces/familyobjectwithfacesprovider.h"
#include "faces/folderobjectwithfacesprovider.h"
#include "faces/subjectobjectwithfacesprovider.h"
#include "platform/ui/messagebox.h"
#include "views/identify/imagesidentifymanager.h"

void IdentifyFromJobCollection(const DocumentPtr& document, const CObjectIDList& images, QWidget* parent)
{
    if (!document)
        return;
    const QList<DocumentPtr> earlier = document->GetPreviousJobDocuments(2);
    if (earlier.isEmpty()) {
        AfxMessageBox(QStringLiteral("There are no associated jobs to compare with."), MB_OK);
        return;
    }
    if (images.isEmpty())
        return;
    CMainWndDisabler disabled;
    ImagesIdentifyManager manager(document, parent);
    for (const DocumentPtr& job : earlier)
        manager.addJob({MakeSubjectObjectWithFacesProvider(job), std::make_shared<FamilyObjectWithFacesProvider>(job),
                        std::make_shared<FolderObjectWithFacesProvider>(job)},
                       job->GetTitle());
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
