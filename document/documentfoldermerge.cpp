// The document's merge of another job's folders: each source folder is found here (by id in a
// job of the same kind, by GID, by key, by match text) or created under its merged parent. A job
// file goes into a database job in rounds of lookups and multi-row writes, parents first.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "core/randomkey.h"
#include "document/fieldtexts.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "document/sql/documentsql.h"
#include "model/objectid.h"
#include "platform/com/bstr.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The folder's identifier value when the job has an identifier field and the value is set, else
// its name.
QString FolderMatchText(CTheDocument& doc, const CDetailsFields& fields, const CObjectID& folder)
{
    QString text;
    if (!FindIdField(fields).IsEmpty())
        text = GetIdValue(fields, doc.Impl()->GetFolderDetails(folder));
    if (text.isEmpty())
        text = doc.Impl()->GetFolderName(folder);
    return text;
}

// How many incoming folders a database job takes in one round of lookups and multi-row writes.
constexpr int kFolderRoundSize = 500;

// The target by match text, the last lookup of a merge.
CObjectID FolderByMatchText(const MergeContext& context, const CObjectID& folder)
{
    const auto text = context.folderTextMap.find(folder);
    if (text != context.folderTextMap.end()) {
        const auto byText = context.folderByText.find(text->second);
        if (byText != context.folderByText.end())
            return byText->second;
    }
    return CObjectID();
}

// The name, details and key a new folder for the source folder takes.
void NewMergedFolder(CTheDocument& doc, const DocumentPtr& source, MergeContext& context, const CObjectID& folder,
                     QString& name, CDetailsValues& values, CKeyText& key)
{
    const CFolderRecord record = source->Impl()->GetFolder(folder);
    values = doc.MergeIncomingDetails(source, doc.GetFolderDetailFields(), source->GetFolderDetailFields(), record.details,
                                      context.folderFieldMap, false);
    key = context.reallocateKeys == 1 ? CKeyText(QString()) : record.FolderKey;
    name = record.Name;
}

// Where a made folder's pre-orders go: written at once, or held for the end of the round.
enum class FolderPreOrders { Written, Held };

// What follows the making of a new folder for the source folder.
void FinishNewFolder(CTheDocument& doc, const DocumentPtr& source, MergeContext& context, const CObjectID& folder,
                     const CObjectID& target, FolderPreOrders preOrders = FolderPreOrders::Written)
{
    context.folderMap[folder] = target;
    context.newFolders.insert(target);
    doc.InvalidateFolderCaches(target);
    doc.SetFolderTags(target, source->Impl()->GetFolderTags(folder));
    if (!(context.topics & MergeContext::TopicOrders))
        return;
    if (preOrders == FolderPreOrders::Held)
        doc.MergeNewObjectPreOrders(source, CTypedObjectID(OT_FOLDER, folder), context);
    else
        doc.MergeObjectPreOrders(source, CTypedObjectID(OT_FOLDER, folder), context, CTheDocument::PreOrderMerge::Replace);
}

// The source folder merged into the folder found for it.
void MergeIntoFolder(CTheDocument& doc, const DocumentPtr& source, MergeContext& context, const CObjectID& folder,
                     const CObjectID& target)
{
    CTheDocumentImpl* from = source->Impl();
    const int mode = GetFileMergeSettings().detailsMode;
    const CDetailsFields ownFields = doc.GetFolderDetailFields();
    const CDetailsFields sourceFields = source->GetFolderDetailFields();
    CDetailsValues current = doc.GetFolderDetails(target);
    const CDetailsValues incoming =
        doc.MergeIncomingDetails(source, ownFields, sourceFields, from->GetFolderDetails(folder), context.folderFieldMap, true);
    if (MergeDetailsValues(mode, ownFields, current, incoming)) {
        doc.InvalidateFolderCaches(target);
        doc.SetFolderDetails(target, current);
    }
    TextSet tags = doc.GetFolderTags(target);
    const TextSet sourceTags = from->GetFolderTags(folder);
    const TextSet before = tags;
    tags.insert(sourceTags.begin(), sourceTags.end());
    if (tags != before) {
        doc.InvalidateFolderCaches(target);
        doc.SetFolderTags(target, tags);
    }
    context.folderMap[folder] = target;
    if (context.topics & MergeContext::TopicOrders)
        doc.MergeObjectPreOrders(source, CTypedObjectID(OT_FOLDER, folder), context);
}

} // namespace

void CTheDocument::MergeFolders(const DocumentPtr& source, MergeContext& context)
{
    const CDetailsFields sourceFields = source->GetFolderDetailFields();
    const CObjectIDList folders = source->Impl()->GetFolders();
    for (const CObjectID& folder : folders) {
        const QString text = FolderMatchText(*source, sourceFields, folder);
        if (!text.isEmpty())
            context.folderTextMap[folder] = text;
    }
    const CDetailsFields ownFields = GetFolderDetailFields();
    for (const CObjectID& folder : Impl()->GetFolders()) {
        const QString text = FolderMatchText(*this, ownFields, folder);
        if (!text.isEmpty())
            context.folderByText[text] = folder;
    }
    CTheDocumentSQL* database = MergeRoundsTarget(*this, source);
    if (!database) {
        for (const CObjectID& folder : folders)
            MergeFolder(source, context, folder);
        return;
    }

    // Into a database job from a job file: the folders in the order the one-by-one merge makes
    // them (each after its parent), a round's GID and key lookups in one statement and its new
    // folders' rows in a few multi-row ones, then each folder finished in order. A round ends
    // before a folder under a parent the round makes, or whose lookups could meet one it makes.
    CTheDocumentImpl* from = source->Impl();
    std::vector<CObjectID> order;
    ObjectIDSet ordered;
    std::function<void(const CObjectID&)> visit = [&](const CObjectID& folder) {
        if (ordered.count(folder) || context.folderMap.count(folder))
            return;
        ordered.insert(folder);
        if (from->FolderExists(folder)) {
            const CObjectID parent = from->GetFolderParent(folder);
            if (!parent.IsEmpty())
                visit(parent);
        }
        order.push_back(folder);
    };
    for (const CObjectID& folder : folders)
        visit(folder);

    size_t next = 0;
    while (next < order.size()) {
        const size_t first = next;
        const size_t last = std::min(order.size(), first + kFolderRoundSize);
        std::vector<CObjectID> found(last - first);
        std::vector<bool> meetsEarlier(last - first, false);
        if (context.isMerge) {
            std::vector<CTheDocumentSQL::RowCandidate> candidates;
            for (size_t i = first; i < last; ++i) {
                CTheDocumentSQL::RowCandidate candidate;
                if (from->FolderExists(order[i])) {
                    candidate.gid = from->GetFolderGIDString(order[i]);
                    candidate.key = from->GetFolderKey(order[i]);
                    // A new folder's row takes the incoming GID.
                    candidate.newGid = candidate.gid;
                    if (context.reallocateKeys != 1)
                        candidate.newKey = from->GetFolder(order[i]).FolderKey;
                }
                candidates.push_back(candidate);
            }
            found = database->FindFolderCandidates(candidates, meetsEarlier);
        }
        enum Kind { Made, Matched, Alone };
        std::vector<Kind> kinds;
        std::vector<CObjectID> targets;
        std::vector<CTheDocumentSQL::WrittenFolder> made;
        ObjectIDSet inRound;
        size_t i = first;
        for (; i < last; ++i) {
            const CObjectID& folder = order[i];
            const CObjectID parent = from->FolderExists(folder) ? from->GetFolderParent(folder) : CObjectID();
            const bool parentReady = parent.IsEmpty() || (context.folderMap.count(parent) && !inRound.count(parent));
            if (context.folderMap.count(folder) || !from->FolderExists(folder) || !parentReady) {
                // Alone at a round's start: the one-by-one merge takes it (and any parent it lacks).
                if (i == first) {
                    kinds.push_back(Alone);
                    targets.emplace_back();
                    ++i;
                }
                break;
            }
            if (i > first && meetsEarlier[i - first])
                break;
            inRound.insert(folder);
            CObjectID target = found[i - first];
            if (target.IsEmpty() && context.isMerge)
                target = FolderByMatchText(context, folder);
            if (target.IsEmpty()) {
                CTheDocumentSQL::WrittenFolder one;
                NewMergedFolder(*this, source, context, folder, one.record.Name, one.record.details, one.record.FolderKey);
                one.record.FolderGID = from->GetFolderGIDString(folder);
                one.record.creation = from->GetFolder(folder).creation;
                one.parent = parent.IsEmpty() ? CObjectID() : context.folderMap[parent];
                made.push_back(std::move(one));
                kinds.push_back(Made);
            } else {
                kinds.push_back(Matched);
            }
            targets.push_back(target);
        }
        next = i;
        const std::vector<CObjectID> ids = database->WriteFolders(made);
        size_t madeAt = 0;
        for (size_t k = 0; k < kinds.size(); ++k) {
            const CObjectID& folder = order[first + k];
            switch (kinds[k]) {
            case Alone:
                MergeFolder(source, context, folder);
                break;
            case Made:
                database->EnterWrittenFolder(made[madeAt]);
                FinishNewFolder(*this, source, context, folder, ids[madeAt], FolderPreOrders::Held);
                ++madeAt;
                break;
            case Matched:
                MergeIntoFolder(*this, source, context, folder, targets[k]);
                break;
            }
        }
        FlushHeldPreOrders(context);
    }
}

CDetailsValues CTheDocument::MergeIncomingDetails(const DocumentPtr& source, const CDetailsFields& ownFields,
                                                  const CDetailsFields& sourceFields, const CDetailsValues& values,
                                                  const ObjectIDMap<QString>& fieldMap, bool copyGraphics)
{
    CDetailsValues incoming;
    for (const auto& entry : fieldMap) {
        if (!ownFields.ContainsName(entry.second))
            continue;
        const CObjectID targetField = ownFields.GetByName(entry.second).id;
        const VARIANT& value = values.GetValue(entry.first);
        if (!copyGraphics) {
            if (values.HasValue(entry.first))
                incoming.SetValue(targetField, value);
            continue;
        }
        const bool graphic = sourceFields.Contains(entry.first) && sourceFields.Get(entry.first).type == DFT_GRAPHIC;
        if (graphic) {
            Variant text;
            const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
            if (FAILED(hr))
                THROW_MYEXCEPTION(hr);
            const QString name = BstrToQString(text.bstrVal);
            if (name.isEmpty())
                continue;
            // The graphic is copied into this job; its id here becomes the value.
            const CObjectID sourceGraphic(name);
            const Graphic picture = source->GetGraphic(sourceGraphic, 1);
            if (picture.GetKind() == Graphic::None)
                continue;
            const CObjectID copied = AddGraphic(picture, source->GetGraphicName(sourceGraphic));
            incoming.SetValue(targetField, Variant(copied.Text()));
        } else if (!IsBlankDetailValue(value)) {
            incoming.SetValue(targetField, value);
        }
    }
    return incoming;
}

CObjectID CTheDocument::MergeFolder(const DocumentPtr& source, MergeContext& context, const CObjectID& folder)
{
    const auto known = context.folderMap.find(folder);
    if (known != context.folderMap.end())
        return known->second;
    CTheDocumentImpl* from = source->Impl();
    const bool sameKind = source->GetBackEndType() == GetBackEndType();
    if (!from->FolderExists(folder)) {
        CObjectID target;
        if (sameKind && FolderExists(folder)) {
            target = folder;
        } else {
            target = CreateFolder(CObjectID(), QString(), CDetailsValues(), QString());
            context.newFolders.insert(target);
        }
        context.folderMap[folder] = target;
        return target;
    }
    const CObjectID sourceParent = from->GetFolderParent(folder);
    const CObjectID parent = sourceParent.IsEmpty() ? CObjectID() : MergeFolder(source, context, sourceParent);

    CObjectID target;
    if (context.isMerge) {
        if (sameKind && FolderExists(folder))
            target = folder;
        if (target.IsEmpty()) {
            const QByteArray gid = from->GetFolderGIDString(folder);
            if (!gid.isEmpty())
                target = Impl()->FindFolderByGID(gid);
        }
        if (target.IsEmpty()) {
            const QString key = from->GetFolderKey(folder);
            if (!key.isEmpty())
                target = Impl()->FindFolderByKey(key);
        }
        if (target.IsEmpty())
            target = FolderByMatchText(context, folder);
    }

    if (target.IsEmpty()) {
        // The incoming GID and creation stamp go with the new folder, as they do with a new
        // family; the id and the key are this job's own.
        CFolderRecord record;
        NewMergedFolder(*this, source, context, folder, record.Name, record.details, record.FolderKey);
        record.FolderGID = from->GetFolderGIDString(folder);
        record.creation = from->GetFolder(folder).creation;
        if (record.FolderKey.isEmpty())
            record.FolderKey = MakeRandomKey();
        target = AddFolder(record, parent);
        FinishNewFolder(*this, source, context, folder, target);
        return target;
    }
    MergeIntoFolder(*this, source, context, folder, target);
    return target;
}
