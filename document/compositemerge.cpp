// The merge of composites: by key, by fingerprint, or added.
#include "document/compositemerge.h"

#include "document/documentimpl.h"
#include "document/thedocument.h"

#include <QHash>

namespace {

// The key is left out: asking a job file for it makes one, so no two fingerprints would ever
// meet; keys are matched on their own before.
CCompositeRecord Assemble(CTheDocument& document, const CObjectID& id)
{
    // Both jobs' composites are read through this one function, so their fingerprints are built
    // from the same parts and can be compared.
    CCompositeRecord record;
    record.SetHeader(document.GetCompositeHeader(id));
    record.Objects = document.GetCompositeObjects(id);
    record.Versions = document.GetComposite(id);
    return record;
}

// emplace leaves an existing entry alone and returns it, so a known id gives its target. An
// unknown id changes the caller's table.
CObjectID Translate(ObjectIDMap<CObjectID>& table, const CObjectID& id)
{
    // An id the merge did not copy is entered with an empty target.
    return table.emplace(id, CObjectID()).first->second;
}

CObjectIDList TranslateList(ObjectIDMap<CObjectID>& table, const CObjectIDList& ids)
{
    // Order and length are kept; an id without a target leaves an empty id in its place.
    CObjectIDList out;
    for (const CObjectID& id : ids)
        out.append(Translate(table, id));
    return out;
}

void TranslateSet(ObjectIDMap<CObjectID>& table, const CObjectIDSharedSet& from, CObjectIDSharedSet& to)
{
    // Ids that share a target, including several without one, fall together into one entry here,
    // unlike in the lists.
    to.Clear();
    for (const CObjectID& id : from.Keys())
        to.Insert(Translate(table, id));
}

CItemsSet TranslateObjects(const CItemsSet& from, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects)
{
    // The result starts out blank, so a field of CItemsSet that is not carried over here is
    // missing from both the fingerprint and the added composite.
    CItemsSet to;
    to.includedFolders = TranslateList(folders, from.includedFolders);
    to.includedSubjects = TranslateList(subjects, from.includedSubjects);
    to.excludedFolders = TranslateList(folders, from.excludedFolders);
    to.excludedSubjects = TranslateList(subjects, from.excludedSubjects);
    TranslateSet(folders, from.foldersWithoutCopy, to.foldersWithoutCopy);
    TranslateSet(subjects, from.subjectsWithoutCopy, to.subjectsWithoutCopy);
    for (const auto& label : from.Labels())
        to.SetName(Translate(subjects, label.first), label.second);
    to.copiesFromOrder = from.copiesFromOrder;
    to.extraCopies = from.extraCopies;
    return to;
}

} // namespace

void MergeComposites(CTheDocument& document, const DocumentPtr& source, ObjectIDMap<CObjectID>& folders,
                     ObjectIDMap<CObjectID>& subjects, ObjectIDMap<CObjectID>& composites)
{
    // Built once before the loop. Of two composites here with the same fingerprint, the one listed
    // last is kept. Composites added below are not entered, so two alike in the source are not
    // joined by fingerprint.
    QHash<QString, CObjectID> byDigest;
    for (const CObjectID& id : document.GetComposites())
        byDigest.insert(Assemble(document, id).GetDigest(), id);

    for (const CObjectID& id : source->Impl()->GetComposites()) {
        const QString key = source->GetCompositeKey(id);
        CObjectID target;
        if (!key.isEmpty())
            target = document.FindCompositeByKey(key);
        // A match by key is taken as it stands; its content is neither compared nor changed.
        if (target.IsEmpty()) {
            CCompositeRecord record = Assemble(*source, id);
            // Must come before the digest is taken: the source's folder and subject ids have to be
            // turned into this job's ids before the two sides can match.
            record.Objects = TranslateObjects(record.Objects, folders, subjects);
            const auto match = byDigest.constFind(record.GetDigest());
            if (match != byDigest.constEnd())
                target = match.value();
            else
                target = document.AddComposite(record.GetHeader(), record.Objects, record.Versions);
        }
        // Reached for matched and added composites alike, and replaces an entry the table already
        // had for this id.
        composites[id] = target;
    }
}
