// The document's merge of another job's subjects: each is found here (by id in a job of the same
// kind, by GID, by key, or by an identifier value only one subject here has) when merging, or
// created; details, label, home folder, memberships and relationships follow "Different".
#include "document/thedocument.h"

#include "document/fieldtexts.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"

void CTheDocument::MergeSubjects(const DocumentPtr& source, MergeContext& context)
{
    for (const CObjectID& subject : source->Impl()->GetSubjects())
        MergeSubject(source, subject, context);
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
        if (target.IsEmpty()) {
            const QByteArray gid = from->GetSubjectGIDString(subject);
            if (!gid.isEmpty())
                target = Impl()->FindSubjectByGID(gid);
        }
        if (target.IsEmpty()) {
            const QString key = from->GetSubjectKey(subject);
            if (!key.isEmpty())
                target = Impl()->FindSubjectByKey(key);
        }
        if (target.IsEmpty()) {
            const QString id = GetIdValue(source->GetItemDetailFields(), from->GetSubjectDetails(subject));
            if (!id.isEmpty()) {
                // A value several subjects here share identifies none of them.
                const CObjectIDList found = Impl()->FindSubjectsByIdValue(id);
                if (found.size() == 1)
                    target = found.front();
            }
        }
    }

    const bool matched = !target.IsEmpty();
    const CObjectID sourceHome = from->GetSubjectHomeFolder(subject);
    const int mode = GetFileMergeSettings().detailsMode;
    const CDetailsFields ownFields = GetItemDetailFields();
    const CDetailsFields sourceFields = source->GetItemDetailFields();
    if (target.IsEmpty()) {
        // An unmapped home folder is entered with an empty target and the subject gets none.
        const CObjectID home = !sourceHome.IsEmpty() && from->FolderExists(sourceHome) ? context.folderMap[sourceHome] : CObjectID();
        CSubjectRecord record = from->GetSubject(subject);
        record.details = MergeIncomingDetails(source, ownFields, sourceFields, record.details, context.subjectFieldMap, false);
        if (context.reallocateKeys == 1)
            record.keyText.clear();
        target = AddSubject(record, home);
    } else {
        CDetailsValues current = GetSubjectDetails(target);
        const CDetailsValues incoming =
            MergeIncomingDetails(source, ownFields, sourceFields, from->GetSubjectDetails(subject), context.subjectFieldMap, true);
        if (MergeDetailsValues(mode, ownFields, current, incoming)) {
            InvalidateSubjectCaches(target);
            SetSubjectDetails(target, current);
        }
        QString label = GetSubjectName(target);
        if (MergeText(mode, label, from->GetSubjectName(subject))) {
            InvalidateSubjectCaches(target);
            SetSubjectLabels(target, label);
        }
        const CObjectID incomingHome = sourceHome.IsEmpty() ? CObjectID() : context.folderMap[sourceHome];
        const CObjectID home = GetSubjectHomeFolder(target);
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
                InvalidateSubjectCaches(target);
                SetSubjectHomeFolder(target, incomingHome);
                if (!home.IsEmpty())
                    RemoveSubjectFromFolder(target, home);
            }
        }
    }

    for (const CObjectID& folder : from->GetSubjectFolders(subject)) {
        if (folder == sourceHome)
            continue;
        const auto mapped = context.folderMap.find(folder);
        if (mapped != context.folderMap.end() && !mapped->second.IsEmpty())
            AddSubjectToFolder(target, mapped->second);
    }
    for (const CObjectID& folder : from->GetSubjectRelationships(subject)) {
        const auto mapped = context.folderMap.find(folder);
        if (mapped != context.folderMap.end() && !mapped->second.IsEmpty())
            SetSubjectRelationship(target, mapped->second, from->GetSubjectRelationship(subject, folder));
    }
    context.subjectMap[subject] = target;
    if (context.topics & MergeContext::TopicOrders) {
        // A subject made here has no pre-orders to keep: the source's are taken whole.
        MergeObjectPreOrders(source, CTypedObjectID(OT_SUBJECT, subject), context,
                             matched ? PreOrderMergeSetting() : PreOrderMerge::Replace);
        if (matched && from->IsRetouchPending(CTypedObjectID(OT_SUBJECT, subject)))
            SetRetouchPending(CTypedObjectID(OT_SUBJECT, target), true, 0);
    }
    return target;
}
