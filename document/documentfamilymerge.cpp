// The document's merge of another job's family sets and families: sets are found by key or by
// name, families by id in a job of the same kind, by GID or by key; their details, label, home
// folder, further folders, tags and members join under the "Different" setting. A job file goes into
// a database job in rounds of lookups and multi-row writes.
#include "document/thedocument.h"

#include "core/randomkey.h"
#include "document/fieldtexts.h"
#include "document/mergecandidates.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "document/sql/documentsql.h"

#include <QSet>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

ObjectIDSet MemberSubjects(const CFamilyMembers& members, const CObjectID& family)
{
    ObjectIDSet subjects;
    const auto entry = members.Families().find(family);
    if (entry != members.Families().end())
        for (const auto& member : entry->second)
            subjects.insert(member.first);
    return subjects;
}

QString FamilyMatchText(CTheDocumentImpl* impl, const CDetailsFields& fields, const CObjectID& family)
{
    QString text;
    if (!FindIdField(fields).IsEmpty())
        text = GetIdValue(fields, impl->GetFamilyDetails(family));
    if (text.isEmpty())
        text = impl->GetFamilyName(family);
    return text;
}

// How many incoming families a database job takes in one round of lookups and multi-row writes.
constexpr int kFamilyRoundSize = 500;

// The subjects here of the source family's members that were merged.
ObjectIDSet MergedMembers(const ObjectIDSet& sourceMembers, const MergeContext& context)
{
    ObjectIDSet members;
    for (const CObjectID& subject : sourceMembers) {
        const auto mapped = context.subjectMap.find(subject);
        // A member whose subject was not merged has nothing to point at here.
        if (mapped != context.subjectMap.end() && !mapped->second.IsEmpty())
            members.insert(mapped->second);
    }
    return members;
}

CObjectID MappedFolder(const MergeContext& context, const CObjectID& folder)
{
    const auto entry = context.folderMap.find(folder);
    return entry == context.folderMap.end() ? CObjectID() : entry->second;
}

// A new family's home: the mapped home of the source family, only while the source still has that
// folder (an existing family is offered the mapped folder either way).
CObjectID NewFamilyHome(CTheDocumentImpl* from, const MergeContext& context, const CObjectID& family)
{
    const CObjectID sourceHome = from->GetFamilyFolder(family);
    return !sourceHome.IsEmpty() && from->FolderExists(sourceHome) ? MappedFolder(context, sourceHome) : CObjectID();
}

// The source members' sort orders and responsibilities to give the merged subjects, in the
// source's order; members without either, or whose subject was not merged, give none.
std::vector<std::pair<CObjectID, CFamilyMember>> MergedMemberEntries(CTheDocumentImpl* from, const MergeContext& context,
                                                                     const CObjectID& family, const ObjectIDSet& sourceMembers)
{
    std::vector<std::pair<CObjectID, CFamilyMember>> entries;
    for (const CObjectID& subject : sourceMembers) {
        const CFamilyMember entry = from->GetFamilyMember(family, subject);
        const auto mapped = context.subjectMap.find(subject);
        if (mapped != context.subjectMap.end() && !mapped->second.IsEmpty() && (!entry.SortOrder.isEmpty() || entry.Responsibility))
            entries.emplace_back(mapped->second, entry);
    }
    return entries;
}

// The source family's folders other than its home, mapped, joined to the target beside its home.
void AddFurtherFolders(CTheDocument& doc, CTheDocumentImpl* from, const MergeContext& context, const CObjectID& family,
                       const CObjectID& target, const CObjectID& home)
{
    const CObjectID sourceHome = from->GetFamilyFolder(family);
    for (const CObjectID& folder : from->GetFamilyFolders(family)) {
        if (folder == sourceHome)
            continue;
        const CObjectID mapped = MappedFolder(context, folder);
        if (!mapped.IsEmpty() && mapped != home)
            doc.AddFamilyToFolder(target, mapped);
    }
}

// The rows a new family for the source family takes, as MergeFamily makes them.
CTheDocumentSQL::WrittenFamily NewMergedFamily(CTheDocument& doc, const DocumentPtr& source, MergeContext& context,
                                               const CObjectID& family)
{
    CTheDocumentImpl* from = source->Impl();
    const CFamilyRecord record = from->GetFamily(family);
    CTheDocumentSQL::WrittenFamily one;
    one.record.Name = record.Name;
    // The incoming GID and creation stamp go with the new row, as the single merge gives them.
    one.record.SetGID(from->GetFamilyGIDString(family));
    one.record.creation = record.creation;
    one.record.details = doc.MergeIncomingDetails(source, doc.GetFamilyDetailFields(), source->GetFamilyDetailFields(),
                                                  record.details, context.familyFieldMap, false);
    one.record.FamilyKey = context.reallocateKeys == 1 ? CKeyText(QString()) : record.FamilyKey;
    one.record.label = record.label;
    const CObjectID sourceSet = from->GetFamilySetOfFamily(family);
    one.set = sourceSet.IsEmpty() ? CObjectID() : context.familySetMap[sourceSet];
    one.home = NewFamilyHome(from, context, family);
    one.tags = from->GetFamilyTags(family);
    const ObjectIDSet sourceMembers = MemberSubjects(from->GetFamilyMembers(family), family);
    for (const CObjectID& subject : MergedMembers(sourceMembers, context))
        one.members.push_back(subject);
    one.memberEntries = MergedMemberEntries(from, context, family, sourceMembers);
    return one;
}

// What MergeFamily does after it made a family, with its label, tags, members and their entries
// written already.
void FinishNewFamily(CTheDocument& doc, const DocumentPtr& source, MergeContext& context, const CObjectID& family,
                     const CTheDocumentSQL::WrittenFamily& one, const CObjectID& target)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(doc.Impl());
    CTheDocumentImpl* from = source->Impl();
    database->EnterWrittenFamily(one);
    context.familyMap[family] = target;
    context.newFamilies.insert(target);
    if (!one.record.label.isEmpty()) {
        doc.InvalidateFamilyCaches(target);
        database->EnterFamilyLabels(target, one.record.label);
    }
    AddFurtherFolders(doc, from, context, family, target, one.home);
    doc.InvalidateFamilyCaches(target);
    database->EnterFamilyTags(target, one.tags);
    for (const CObjectID& subject : one.members)
        database->EnterFamilyMember(target, subject);
    for (const auto& entry : one.memberEntries) {
        doc.InvalidateFamilyCaches(target);
        database->EnterFamilyMemberOrder(target, entry.first, entry.second);
    }
    if (context.topics & MergeContext::TopicOrders)
        doc.MergeNewObjectPreOrders(source, CTypedObjectID(OT_FAMILY, family), context);
}

// A family the rounds wrote, with the GID and key its row was given.
void EnterKnownFamily(MergeContext& context, const CFamilyRecord& record)
{
    if (context.familyRowsKnown)
        context.familyRowsKnown = EnterFoldedRowTexts(context.familyRowsWritten, {QString::fromUtf8(record.GetGID()), record.FamilyKey.Text()});
}

} // namespace

void CTheDocument::MergeFamilySets(const DocumentPtr& source, MergeContext& context)
{
    const CObjectIDList sets = source->Impl()->GetFamilySets();
    for (const CObjectID& set : sets) {
        const QString name = source->Impl()->GetFamilySetName(set);
        if (!name.isEmpty())
            context.familySetNames[set] = name;
    }
    for (const CObjectID& set : Impl()->GetFamilySets()) {
        const QString name = Impl()->GetFamilySetName(set);
        if (!name.isEmpty())
            context.familySetByName[name] = set;
    }
    for (const CObjectID& set : sets)
        MergeFamilySet(source, context, set);
}

CObjectID CTheDocument::MergeFamilySet(const DocumentPtr& source, MergeContext& context, const CObjectID& set)
{
    CFamilySetRecord record = source->Impl()->GetFamilySet(set);
    CObjectID target;
    if (context.reallocateKeys != 1 && !record.FamilySetKey.isEmpty())
        target = Impl()->FindFamilySetByKey(record.FamilySetKey);
    if (target.IsEmpty()) {
        const auto name = context.familySetNames.find(set);
        if (name != context.familySetNames.end()) {
            const auto byName = context.familySetByName.find(name->second);
            if (byName != context.familySetByName.end())
                target = byName->second;
        }
    }
    if (context.reallocateKeys == 1)
        record.FamilySetKey.clear();
    if (target.IsEmpty())
        target = CreateFamilySet(record.Name, record.FamilySetKey);
    context.familySetMap[set] = target;
    return target;
}

void CTheDocument::MergeFamilies(const DocumentPtr& source, MergeContext& context)
{
    // Asked once for every set's rounds: the lookups span the job's families of all sets.
    CTheDocumentSQL* database = context.isMerge ? MergeRoundsTarget(*this, source) : nullptr;
    context.familyRowsWritten.clear();
    context.familyRowsKnown = database && database->JobHoldsNoFamilies();
    MergeFamiliesOfSet(source, context, CObjectID());
    // Copied: merging a family may not add sets, but the walk must not depend on that.
    const ObjectIDMap<CObjectID> sets = context.familySetMap;
    for (const auto& set : sets)
        MergeFamiliesOfSet(source, context, set.first);
}

void CTheDocument::MergeFamiliesOfSet(const DocumentPtr& source, MergeContext& context, const CObjectID& set)
{
    const CObjectIDList families = source->Impl()->GetFamiliesInSet(set);
    // The match tables of the set; families are matched by id, GID and key only.
    const CDetailsFields sourceFields = source->GetFamilyDetailFields();
    for (const CObjectID& family : families) {
        const QString text = FamilyMatchText(source->Impl(), sourceFields, family);
        if (!text.isEmpty())
            context.familyTextMap[set][family] = text;
    }
    const auto targetSet = context.familySetMap.find(set);
    const CObjectID ownSet = set.IsEmpty() || targetSet == context.familySetMap.end() ? CObjectID() : targetSet->second;
    const CDetailsFields ownFields = GetFamilyDetailFields();
    for (const CObjectID& family : Impl()->GetFamiliesInSet(ownSet)) {
        const QString text = FamilyMatchText(Impl(), ownFields, family);
        if (!text.isEmpty())
            context.familyByText[ownSet][text] = family;
    }
    CTheDocumentSQL* database = MergeRoundsTarget(*this, source);
    if (!database) {
        for (const CObjectID& family : families)
            MergeFamily(source, context, family);
        return;
    }

    // Into a database job from a job file: a round's GID and key lookups in one statement, its new
    // families' rows (with labels, tags and members) in a few multi-row ones, then each family
    // finished in order. A round ends before a family whose lookups could meet one the round
    // makes; one that is mapped already, missing from the source or in a set not merged yet goes
    // alone at a round's start. A family the job has already is joined one by one.
    CTheDocumentImpl* from = source->Impl();
    int next = 0;
    while (next < families.size()) {
        const int first = next;
        const int last = std::min<int>(families.size(), first + kFamilyRoundSize);
        std::vector<CObjectID> found(size_t(last - first));
        std::vector<bool> meetsEarlier(size_t(last - first), false);
        if (context.isMerge) {
            std::vector<CTheDocumentSQL::RowCandidate> candidates;
            for (int i = first; i < last; ++i) {
                CTheDocumentSQL::RowCandidate candidate;
                if (from->FamilyExists(families[i])) {
                    candidate.gid = from->GetFamilyGIDString(families[i]);
                    candidate.key = from->GetFamilyKey(families[i]);
                    // A new family's row takes the incoming GID, and its key unless keys are
                    // made anew: a later lookup can meet either.
                    candidate.newGid = candidate.gid;
                    if (context.reallocateKeys != 1)
                        candidate.newKey = candidate.key;
                }
                candidates.push_back(candidate);
            }
            if (!context.familyRowsKnown || !AllMergeCandidatesNew(context.familyRowsWritten, candidates))
                found = database->FindFamilyCandidates(candidates, meetsEarlier);
        }
        std::vector<bool> made;
        std::vector<CTheDocumentSQL::WrittenFamily> written;
        ObjectIDSet inRound;
        int i = first;
        for (; i < last; ++i) {
            const CObjectID& family = families[i];
            const size_t at = size_t(i - first);
            const bool exists = from->FamilyExists(family);
            const CObjectID sourceSet = exists ? from->GetFamilySetOfFamily(family) : CObjectID();
            const bool alone = context.familyMap.count(family) || !exists || inRound.count(family)
                               || (!sourceSet.IsEmpty() && !context.familySetMap.count(sourceSet));
            if (alone || (i > first && meetsEarlier[at])) {
                if (i == first) {
                    made.push_back(false);
                    ++i;
                }
                break;
            }
            inRound.insert(family);
            // A family the job has is joined as the one-by-one merge joins it.
            if (!found[at].IsEmpty()) {
                made.push_back(false);
                continue;
            }
            written.push_back(NewMergedFamily(*this, source, context, family));
            made.push_back(true);
        }
        next = i;
        const std::vector<CObjectID> ids = database->WriteFamilies(written);
        for (const CTheDocumentSQL::WrittenFamily& one : written)
            EnterKnownFamily(context, one.record);
        size_t writtenAt = 0;
        for (size_t k = 0; k < made.size(); ++k) {
            const CObjectID& family = families[first + int(k)];
            if (made[k]) {
                FinishNewFamily(*this, source, context, family, written[writtenAt], ids[writtenAt]);
                ++writtenAt;
            } else {
                // A row it makes or joins is not among those the rounds know.
                context.familyRowsKnown = false;
                MergeFamily(source, context, family, found[k]);
            }
        }
        FlushHeldPreOrders(context);
    }
}

CObjectID CTheDocument::MergeFamily(const DocumentPtr& source, MergeContext& context, const CObjectID& family,
                                    const CObjectID& found)
{
    const auto known = context.familyMap.find(family);
    if (known != context.familyMap.end())
        return known->second;
    CTheDocumentImpl* from = source->Impl();
    const bool sameKind = source->GetBackEndType() == GetBackEndType();
    if (!from->FamilyExists(family)) {
        CObjectID target;
        if (sameKind && FamilyExists(family)) {
            target = family;
        } else {
            target = CreateFamily(CObjectID(), CObjectID(), QString(), CDetailsValues(), QString());
            context.newFamilies.insert(target);
        }
        context.familyMap[family] = target;
        return target;
    }
    const int mode = GetFileMergeSettings().detailsMode;
    const CObjectID sourceSet = from->GetFamilySetOfFamily(family);
    CObjectID set;
    if (!sourceSet.IsEmpty()) {
        const auto mapped = context.familySetMap.find(sourceSet);
        set = mapped != context.familySetMap.end() ? mapped->second : MergeFamilySet(source, context, sourceSet);
    }
    const ObjectIDSet sourceMembers = MemberSubjects(from->GetFamilyMembers(family), family);
    const ObjectIDSet members = MergedMembers(sourceMembers, context);
    const CObjectID sourceHome = from->GetFamilyFolder(family);
    const CObjectID newHome = NewFamilyHome(from, context, family);
    const CObjectID incomingHome = sourceHome.IsEmpty() ? CObjectID() : MappedFolder(context, sourceHome);

    CObjectID target = found;
    if (context.isMerge && target.IsEmpty()) {
        if (sameKind && FamilyExists(family))
            target = family;
        if (target.IsEmpty()) {
            const QByteArray gid = from->GetFamilyGIDString(family);
            if (!gid.isEmpty())
                target = Impl()->FindFamilyByGID(gid);
        }
        if (target.IsEmpty()) {
            const QString key = from->GetFamilyKey(family);
            if (!key.isEmpty())
                target = Impl()->FindFamilyByKey(key);
        }
    }
    const CDetailsFields ownFields = GetFamilyDetailFields();
    const CDetailsFields sourceFields = source->GetFamilyDetailFields();

    if (target.IsEmpty()) {
        // The incoming record itself, with its GID and creation stamp, so that merging the
        // same job again finds this family by its GID; the id and the key are this job's own.
        CFamilyRecord record = from->GetFamily(family);
        record.SetGID(from->GetFamilyGIDString(family));
        record.id = CObjectID();
        record.details =
            MergeIncomingDetails(source, ownFields, sourceFields, record.details, context.familyFieldMap, false);
        if (context.reallocateKeys == 1 || record.FamilyKey.isEmpty())
            record.FamilyKey = MakeRandomKey();
        // The label follows as a change of its own, as the rounds into a database enter it.
        const QString label = record.label;
        record.label.clear();
        target = AddFamily(record, set, newHome);
        context.familyMap[family] = target;
        context.newFamilies.insert(target);
        if (!label.isEmpty()) {
            InvalidateFamilyCaches(target);
            SetFamilyLabels(target, label);
        }
        AddFurtherFolders(*this, from, context, family, target, newHome);
        InvalidateFamilyCaches(target);
        SetFamilyTags(target, from->GetFamilyTags(family));
        for (const CObjectID& subject : members)
            AddFamilyMember(target, subject, QString());
        for (const auto& entry : MergedMemberEntries(from, context, family, sourceMembers)) {
            InvalidateFamilyCaches(target);
            SetFamilyMemberOrder(target, entry.first, entry.second);
        }
        if (context.topics & MergeContext::TopicOrders)
            MergeObjectPreOrders(source, CTypedObjectID(OT_FAMILY, family), context, PreOrderMerge::Replace);
        return target;
    }

    CDetailsValues current = GetFamilyDetails(target);
    const CDetailsValues incoming =
        MergeIncomingDetails(source, ownFields, sourceFields, from->GetFamilyDetails(family), context.familyFieldMap, true);
    if (MergeDetailsValues(mode, ownFields, current, incoming)) {
        InvalidateFamilyCaches(target);
        SetFamilyDetails(target, current);
    }
    QString label = GetFamilyLabel(target);
    if (MergeText(mode, label, from->GetFamilyLabel(family))) {
        InvalidateFamilyCaches(target);
        SetFamilyLabels(target, label);
    }
    const CObjectID home = GetFamilyFolder(target);
    if (incomingHome != home) {
        bool change = false;
        switch (mode) {
        case 0: change = home.IsEmpty(); break;
        case 1: change = true; break;
        case 2: change = home.IsEmpty() && !incomingHome.IsEmpty(); break;
        case 3: change = !incomingHome.IsEmpty(); break;
        default: break;
        }
        if (change) {
            InvalidateFamilyCaches(target);
            SetFamilyFolder(target, incomingHome);
            if (!home.IsEmpty() && IsFamilyInFolder(target, home))
                RemoveFamilyFromFolder(target, home);
        }
    }
    AddFurtherFolders(*this, from, context, family, target, GetFamilyFolder(target));
    context.familyMap[family] = target;
    if (context.topics & MergeContext::TopicOrders) {
        MergeObjectPreOrders(source, CTypedObjectID(OT_FAMILY, family), context);
        if (from->IsRetouchPending(CTypedObjectID(OT_FAMILY, family)))
            SetRetouchPending(CTypedObjectID(OT_FAMILY, target), true, 0);
    }
    TextSet tags = GetFamilyTags(target);
    const TextSet before = tags;
    const TextSet sourceTags = from->GetFamilyTags(family);
    tags.insert(sourceTags.begin(), sourceTags.end());
    if (tags != before) {
        InvalidateFamilyCaches(target);
        SetFamilyTags(target, tags);
    }
    const ObjectIDSet present = MemberSubjects(GetFamilyMembers(target), target);
    ObjectIDSet joined = present;
    ObjectIDSet toAdd;
    if (MergeIdSet(mode, joined, members))
        toAdd = joined;
    toAdd.insert(members.begin(), members.end());
    for (const CObjectID& subject : toAdd)
        if (!present.count(subject))
            AddFamilyMember(target, subject, QString());
    return target;
}
