// Items sets through the merge's translation tables.
#include "document/itemssettranslation.h"

namespace {

// An existing entry is left as it stands and its target returned, so one lookup serves both cases;
// the table can grow while a set is translated.
CObjectID Translate(ObjectIDMap<CObjectID>& table, const CObjectID& id)
{
    // An id the merge did not copy is entered with an empty target.
    return table.emplace(id, CObjectID()).first->second;
}

// Order and length are kept: A, X, B with X unknown gives A's target, an empty id, then B's
// target.
CObjectIDList TranslateList(ObjectIDMap<CObjectID>& table, const CObjectIDList& ids)
{
    CObjectIDList out;
    for (const CObjectID& id : ids)
        out.append(Translate(table, id));
    return out;
}

// Clearing comes before reading, so from and to must be different objects. Ids with the same
// target fall together, as do all unknown ones, which become the empty id.
void TranslateSet(ObjectIDMap<CObjectID>& table, const CObjectIDSharedSet& from, CObjectIDSharedSet& to)
{
    to.Clear();
    for (const CObjectID& id : from.Keys())
        to.Insert(Translate(table, id));
}

} // namespace

CItemsSet TranslateItemsSet(const CItemsSet& from, ObjectIDMap<CObjectID>& folders, ObjectIDMap<CObjectID>& subjects)
{
    CItemsSet to;
    to.includedFolders = TranslateList(folders, from.includedFolders);
    to.includedSubjects = TranslateList(subjects, from.includedSubjects);
    to.excludedFolders = TranslateList(folders, from.excludedFolders);
    to.excludedSubjects = TranslateList(subjects, from.excludedSubjects);
    TranslateSet(folders, from.foldersWithoutCopy, to.foldersWithoutCopy);
    TranslateSet(subjects, from.subjectsWithoutCopy, to.subjectsWithoutCopy);
    // Only the id is translated; the label text passes unchanged.
    for (const auto& label : from.Labels())
        to.SetName(Translate(subjects, label.first), label.second);
    to.copiesFromOrder = from.copiesFromOrder;
    to.extraCopies = from.extraCopies;
    return to;
}
