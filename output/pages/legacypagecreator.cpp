// The legacy page creator.
#include "output/pages/legacypagecreator.h"

#include "design/chosenorder.h"
#include "design/designs.h"
#include "document/subjectcollagemaker.h"
#include "document/thedocument.h"

#include <stdexcept>
#include <vector>

CLegacyPageCreator::CLegacyPageCreator(const DocumentPtr& pageDocument, const CTypedObjectID& object, int distance,
                                       CDesigns* library, const QString& layout, const QString& item)
    : document(pageDocument), designs(library)
{
    CDesignSet* layouts = designs ? &designs->GetPackLayoutSet() : nullptr;
    const bool multi = layouts && designs->GetPacks().HasLayout(CPacks::Key(-1, layout)) && layouts->IsMultiLayout(layout);
    const bool legacy = !multi && layouts && designs->GetPacks().HasLayout(CPacks::Key(-1, layout)) && layouts->IsLegacyPack(layout);
    if (!multi && !legacy)
        throw std::invalid_argument("Invalid legacy layout ID in CLegacyPageCreator()");
    if (!document)
        return;

    const IdentityTexts identity = document->GetObjectIdentity(object);
    if (identity.first.isEmpty() && identity.second.isEmpty())
        return;

    QList<Gathered> gathered;
    if (!document->GetObjectImage(object).IsEmpty())
        gathered.append(Gathered{document, object.type, object.key.Text()});
    // Newest first; a job that cannot be opened is skipped. The documents are released with the list.
    for (const QVariant& jobId : document->GetPreviousJobsInCollection(distance)) {
        DocumentPtr earlier = GetDocumentForJob(document, jobId);
        if (!earlier || earlier == document)
            continue;
        const CTypedObjectID found = earlier->FindObjectByIdentity(object.type, identity);
        if (found.type != 0 && !found.key.IsEmpty() && !earlier->GetObjectImage(found).IsEmpty())
            gathered.append(Gathered{earlier, found.type, found.key.Text()});
    }

    std::vector<LayoutImageSize> sizes;
    for (const Gathered& g : gathered) {
        const QSize size = g.document->GetImageSize(g.document->GetObjectImage(CTypedObjectID(g.type, CObjectID(g.key))), 0);
        sizes.push_back(LayoutImageSize{size.width(), size.height()});
    }
    const QList<LegacyJobEntry> entries = MakeJobEntries(gathered);

    if (multi) {
        const LayoutChoice choice = layouts->ChooseLayout(layout, sizes, LayoutImageSize{0, 0});
        if (choice.name.isEmpty())
            return;
        const std::optional<QList<LegacyJobEntry>> ordered = ItemsInChosenOrder(entries, choice.positions);
        if (!ordered)
            return;
        result.objectType = object.type;
        result.objectKey = object.key.Text();
        result.jobs = *ordered;
        result.layout = choice.name;
    } else {
        result.layout = layout;
        result.jobs = entries;
    }

    result.item = item;
    const CPacks& packs = designs->GetPacks();
    if (result.item.isEmpty() && packs.HasLayout(CPacks::Key(-1, result.layout)))
        result.item = packs.GetLayout(CPacks::Key(-1, result.layout)).defaultItem;
    valid = result.item.isEmpty() || packs.IsValidPlateKey(CPacks::Key(-1, result.item));
}

QList<LegacyJobEntry> CLegacyPageCreator::MakeJobEntries(const QList<Gathered>& gathered)
{
    QList<LegacyJobEntry> entries;
    for (const Gathered& g : gathered)
        entries.append(LegacyJobEntry{g.document->GetJobID(), g.type, g.key});
    return entries;
}

void InstallSubjectCollageMaker()
{
    SetSubjectCollageMaker([](const DocumentPtr& document, const CObjectID& subject, const CObjectID&, CDesigns* designs,
                              const QString& layout, const QString& item, SubjectCollage* collage) {
        const CLegacyPageCreator creator(document, CTypedObjectID(OT_SUBJECT, subject), CLegacyPageCreator::kDistance,
                                         designs, layout, item);
        if (!creator.IsValid())
            return false;
        const LegacyPageSpec result = creator.GetResult();
        collage->layout = result.layout;
        collage->object = CTypedObjectID(result.objectType, CObjectID(result.objectKey));
        collage->members.clear();
        for (const LegacyJobEntry& entry : result.jobs)
            collage->members.append(JobTypedObjectID{entry.jobId, entry.type, CObjectID(entry.key)});
        return true;
    });
}
