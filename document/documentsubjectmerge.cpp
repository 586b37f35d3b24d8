// The document's merge of another job's subjects: each is found here (by id in a job of the same
// kind, by GID, by key, or by an identifier value only one subject here has) when merging, or
// created; details, label, home folder, memberships and relationships follow "Different". A job
// file goes into a database job in rounds of lookups and multi-row writes.
#include "document/thedocument.h"

#include "document/fieldtexts.h"
#include "document/mergecandidates.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "document/sql/documentsql.h"
#include "model/objectid.h"
#include "model/textlessnocase.h"

#include <QSet>

#include <algorithm>
#include <set>
#include <vector>

namespace {

// How many incoming subjects a database job takes in one round of lookups and multi-row writes.
constexpr int kSubjectRoundSize = 500;

// The lookups past the id (by GID, key, identifier value; only the last with byIdValueOnly).
CObjectID FindMergedSubject(CTheDocument& doc, const DocumentPtr& source, const CObjectID& subject, bool byIdValueOnly)
{
    CTheDocumentImpl* from = source->Impl();
    CObjectID target;
    if (!byIdValueOnly) {
        const QByteArray gid = from->GetSubjectGIDString(subject);
        if (!gid.isEmpty())
            target = doc.Impl()->FindSubjectByGID(gid);
        if (target.IsEmpty()) {
            const QString key = from->GetSubjectKey(subject);
            if (!key.isEmpty())
                target = doc.Impl()->FindSubjectByKey(key);
        }
    }
    if (target.IsEmpty()) {
        const QString id = GetIdValue(source->GetItemDetailFields(), from->GetSubjectDetails(subject));
        if (!id.isEmpty()) {
            // A value several subjects here share identifies none of them.
            const CObjectIDList found = doc.Impl()->FindSubjectsByIdValue(id);
            if (found.size() == 1)
                target = found.front();
        }
    }
    return target;
}

// The record and home folder of a subject to make.
CSubjectRecord NewMergedSubject(CTheDocument& doc, const DocumentPtr& source, const CObjectID& subject, MergeContext& context,
                                CObjectID& home)
{
    CTheDocumentImpl* from = source->Impl();
    const CObjectID sourceHome = from->GetSubjectHomeFolder(subject);
    // An unmapped home folder is entered with an empty target and the subject gets none.
    home = !sourceHome.IsEmpty() && from->FolderExists(sourceHome) ? context.folderMap[sourceHome] : CObjectID();
    CSubjectRecord record = from->GetSubject(subject);
    record.details = doc.MergeIncomingDetails(source, doc.GetItemDetailFields(), source->GetItemDetailFields(),
                                              record.details, context.subjectFieldMap, false);
    if (context.reallocateKeys == 1)
        record.keyText.clear();
    return record;
}

// Where a made subject's pre-orders go: written at once, or held for the end of the round.
enum class SubjectPreOrders { Written, Held };

// What follows once the subject is found (matched) or made.
CObjectID FinishMergedSubject(CTheDocument& doc, const DocumentPtr& source, const CObjectID& subject, MergeContext& context,
                              const CObjectID& target, bool matched, SubjectPreOrders preOrders = SubjectPreOrders::Written)
{
    CTheDocumentImpl* from = source->Impl();
    const CObjectID sourceHome = from->GetSubjectHomeFolder(subject);
    if (matched) {
        const int mode = GetFileMergeSettings().detailsMode;
        const CDetailsFields ownFields = doc.GetItemDetailFields();
        const CDetailsFields sourceFields = source->GetItemDetailFields();
        CDetailsValues current = doc.GetSubjectDetails(target);
        const CDetailsValues incoming =
            doc.MergeIncomingDetails(source, ownFields, sourceFields, from->GetSubjectDetails(subject), context.subjectFieldMap, true);
        if (MergeDetailsValues(mode, ownFields, current, incoming)) {
            doc.InvalidateSubjectCaches(target);
            doc.SetSubjectDetails(target, current);
        }
        QString label = doc.GetSubjectName(target);
        if (MergeText(mode, label, from->GetSubjectName(subject))) {
            doc.InvalidateSubjectCaches(target);
            doc.SetSubjectLabels(target, label);
        }
        const CObjectID incomingHome = sourceHome.IsEmpty() ? CObjectID() : context.folderMap[sourceHome];
        const CObjectID home = doc.GetSubjectHomeFolder(target);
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
                doc.InvalidateSubjectCaches(target);
                doc.SetSubjectHomeFolder(target, incomingHome);
                if (!home.IsEmpty())
                    doc.RemoveSubjectFromFolder(target, home);
            }
        }
    }

    for (const CObjectID& folder : from->GetSubjectFolders(subject)) {
        if (folder == sourceHome)
            continue;
        const auto mapped = context.folderMap.find(folder);
        if (mapped != context.folderMap.end() && !mapped->second.IsEmpty())
            doc.AddSubjectToFolder(target, mapped->second);
    }
    for (const CObjectID& folder : from->GetSubjectRelationships(subject)) {
        const auto mapped = context.folderMap.find(folder);
        if (mapped != context.folderMap.end() && !mapped->second.IsEmpty())
            doc.SetSubjectRelationship(target, mapped->second, from->GetSubjectRelationship(subject, folder));
    }
    context.subjectMap[subject] = target;
    if (context.topics & MergeContext::TopicOrders) {
        // A subject made here has no pre-orders to keep: the source's are taken whole.
        if (!matched && preOrders == SubjectPreOrders::Held)
            doc.MergeNewObjectPreOrders(source, CTypedObjectID(OT_SUBJECT, subject), context);
        else
            doc.MergeObjectPreOrders(source, CTypedObjectID(OT_SUBJECT, subject), context,
                                     matched ? CTheDocument::PreOrderMergeSetting() : CTheDocument::PreOrderMerge::Replace);
        if (matched && from->IsRetouchPending(CTypedObjectID(OT_SUBJECT, subject)))
            doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, target), true, 0);
    }
    return target;
}

// The GIDs and keys of the job's subjects, folded, while the rounds know them all.
struct KnownSubjectRows {
    enum State { Unknown, Known } state = Unknown;
    QSet<QString> written;

    // Whether no candidate's GID or key finds a row of the job or an earlier candidate's new row;
    // false where that is not known here (the server's lookups answer then).
    bool AllNew(const std::vector<CTheDocumentSQL::RowCandidate>& candidates) const
    {
        return state == Known && AllMergeCandidatesNew(written, candidates);
    }
    // A subject the rounds wrote, with the GID and key it was given.
    void Enter(const CSubjectRecord& record)
    {
        if (state == Known && !EnterFoldedRowTexts(written, {QString::fromUtf8(record.GetGID()), record.keyText.Text()}))
            state = Unknown;
    }
};

} // namespace

void CTheDocument::MergeSubjects(const DocumentPtr& source, MergeContext& context)
{
    const CObjectIDList subjects = source->Impl()->GetSubjects();
    CTheDocumentSQL* database = MergeRoundsTarget(*this, source);
    if (!database) {
        for (const CObjectID& subject : subjects)
            MergeSubject(source, subject, context);
        return;
    }

    // Into a database job from a job file: the GID and key lookups of a round in one statement,
    // its new subjects' rows in a few multi-row ones, then every subject of the round finished in
    // order. A round ends before a subject whose lookups could meet a subject the round makes or
    // changes; each ends with the rows, events and answers of the one-by-one merge.
    CTheDocumentImpl* from = source->Impl();
    const CDetailsFields sourceFields = source->GetItemDetailFields();
    const CDetailsFields ownFields = GetItemDetailFields();
    // While the job is known to hold no subjects but those the rounds wrote (none when the merge's
    // transaction first asked, and none written since by another path), a round whose GIDs and
    // keys meet none of those nor each other is answered here, without the server's lookups.
    KnownSubjectRows known;
    known.state = context.isMerge && database->JobHoldsNoSubjects() ? KnownSubjectRows::Known : KnownSubjectRows::Unknown;
    int next = 0;
    while (next < subjects.size()) {
        const int first = next;
        const int last = std::min<int>(subjects.size(), first + kSubjectRoundSize);
        std::vector<CObjectID> found(size_t(last - first));
        std::vector<bool> meetsEarlier(size_t(last - first), false);
        if (context.isMerge) {
            std::vector<CTheDocumentSQL::RowCandidate> candidates;
            for (int i = first; i < last; ++i) {
                const CObjectID& subject = subjects[i];
                CTheDocumentSQL::RowCandidate candidate;
                if (from->SubjectExists(subject)) {
                    candidate.gid = from->GetSubjectGIDString(subject);
                    candidate.key = from->GetSubjectKey(subject);
                    const CSubjectRecord record = from->GetSubject(subject);
                    candidate.newGid = CTheDocumentSQL::NewSubjectGID(record);
                    if (context.reallocateKeys != 1)
                        candidate.newKey = record.keyText;
                }
                candidates.push_back(candidate);
            }
            if (!known.AllNew(candidates))
                found = database->FindSubjectCandidates(candidates, meetsEarlier);
        }

        enum Kind { Made, Matched, Alone };
        std::vector<Kind> kinds;
        std::vector<CObjectID> targets;
        std::vector<CTheDocumentSQL::WrittenSubject> made;
        // The identifier values of the round's new subjects, as this job will hold them.
        std::set<QString, TextLessNoCase> madeIdValues;
        bool anyMatched = false;
        ObjectIDSet inRound;
        int i = first;
        for (; i < last; ++i) {
            const CObjectID& subject = subjects[i];
            const size_t at = size_t(i - first);
            // A subject mapped already or missing from the source goes alone, at a round's start.
            if (context.subjectMap.count(subject) || !from->SubjectExists(subject) || inRound.count(subject)) {
                if (i == first) {
                    kinds.push_back(Alone);
                    targets.emplace_back();
                    ++i;
                }
                break;
            }
            if (i > first && meetsEarlier[at])
                break;
            inRound.insert(subject);
            CObjectID target = found[at];
            if (target.IsEmpty() && context.isMerge) {
                const QString id = GetIdValue(sourceFields, from->GetSubjectDetails(subject));
                // A subject changed or made earlier in the round could change this answer.
                if (!id.isEmpty() && i > first && (anyMatched || madeIdValues.count(id)))
                    break;
                target = FindMergedSubject(*this, source, subject, true);
            }
            if (target.IsEmpty()) {
                CTheDocumentSQL::WrittenSubject one;
                one.record = NewMergedSubject(*this, source, subject, context, one.home);
                const QString id = GetIdValue(ownFields, one.record.details);
                if (!id.isEmpty())
                    madeIdValues.insert(id);
                made.push_back(std::move(one));
                kinds.push_back(Made);
            } else {
                anyMatched = true;
                kinds.push_back(Matched);
            }
            targets.push_back(target);
        }
        next = i;
        const std::vector<CObjectID> ids = database->WriteSubjects(made);
        // The round before's pre-orders (those sent before them taken first) go now, with their
        // answers read later where the back end can, so that this round is finished and the next
        // one made here while the server takes them; their numbering keeps the merge's order.
        SendHeldPreOrders(context);
        for (const CTheDocumentSQL::WrittenSubject& one : made)
            known.Enter(one.record);
        size_t madeAt = 0;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const CObjectID& subject = subjects[first + int(k)];
            switch (kinds[k]) {
            case Alone:
                // Its row, if it makes one, is not among those the rounds know.
                known.state = KnownSubjectRows::Unknown;
                MergeSubject(source, subject, context);
                break;
            case Made:
                database->EnterWrittenSubject(made[madeAt]);
                FinishMergedSubject(*this, source, subject, context, ids[madeAt], false, SubjectPreOrders::Held);
                ++madeAt;
                break;
            case Matched:
                FinishMergedSubject(*this, source, subject, context, targets[k], true);
                break;
            }
        }
    }
    FlushHeldPreOrders(context);
}

CObjectID CTheDocument::MergeSubject(const DocumentPtr& source, const CObjectID& subject, MergeContext& context)
{
    const auto known = context.subjectMap.find(subject);
    if (known != context.subjectMap.end())
        return known->second;
    CTheDocumentImpl* from = source->Impl();
    const bool sameKind = source->GetBackEndType() == GetBackEndType();
    if (!from->SubjectExists(subject)) {
        CObjectID target;
        if (sameKind && SubjectExists(subject)) {
            target = subject;
        } else {
            CSubjectRecord empty;
            empty.key = subject;
            target = AddSubject(empty, CObjectID());
        }
        context.subjectMap[subject] = target;
        return target;
    }

    CObjectID target;
    if (context.isMerge) {
        if (sameKind && SubjectExists(subject))
            target = subject;
        if (target.IsEmpty())
            target = FindMergedSubject(*this, source, subject, false);
    }
    const bool matched = !target.IsEmpty();
    if (!matched) {
        CObjectID home;
        const CSubjectRecord record = NewMergedSubject(*this, source, subject, context, home);
        target = AddSubject(record, home);
    }
    return FinishMergedSubject(*this, source, subject, context, target, matched);
}
