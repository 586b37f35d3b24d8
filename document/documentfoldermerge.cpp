// The document's merge of another job's folders: each source folder is found here (by id in a
// job of the same kind, by GID, by key, by match text) or created under its merged parent.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "document/fieldtexts.h"
#include "document/mergecontext.h"
#include "document/mergerules.h"
#include "platform/com/bstr.h"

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
    for (const CObjectID& folder : folders)
        MergeFolder(source, context, folder);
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
        if (target.IsEmpty()) {
            const auto text = context.folderTextMap.find(folder);
            if (text != context.folderTextMap.end()) {
                const auto byText = context.folderByText.find(text->second);
                if (byText != context.folderByText.end())
                    target = byText->second;
            }
        }
    }

    const int mode = GetFileMergeSettings().detailsMode;
    const CDetailsFields ownFields = GetFolderDetailFields();
    const CDetailsFields sourceFields = source->GetFolderDetailFields();
    if (target.IsEmpty()) {
        const CFolderRecord record = from->GetFolder(folder);
        const CDetailsValues values =
            MergeIncomingDetails(source, ownFields, sourceFields, record.details, context.folderFieldMap, false);
        const QString key = context.reallocateKeys == 1 ? QString() : record.FolderKey;
        target = CreateFolder(parent, record.Name, values, key);
        context.folderMap[folder] = target;
        context.newFolders.insert(target);
        InvalidateFolderCaches(target);
        SetFolderTags(target, from->GetFolderTags(folder));
        if (context.topics & MergeContext::TopicOrders)
            MergeObjectPreOrders(source, CTypedObjectID(OT_FOLDER, folder), context, PreOrderMerge::Replace);
        return target;
    }

    CDetailsValues current = GetFolderDetails(target);
    const CDetailsValues incoming =
        MergeIncomingDetails(source, ownFields, sourceFields, from->GetFolderDetails(folder), context.folderFieldMap, true);
    if (MergeDetailsValues(mode, ownFields, current, incoming)) {
        InvalidateFolderCaches(target);
        SetFolderDetails(target, current);
    }
    TextSet tags = GetFolderTags(target);
    const TextSet sourceTags = from->GetFolderTags(folder);
    const TextSet before = tags;
    tags.insert(sourceTags.begin(), sourceTags.end());
    if (tags != before) {
        InvalidateFolderCaches(target);
        SetFolderTags(target, tags);
    }
    context.folderMap[folder] = target;
    if (context.topics & MergeContext::TopicOrders)
        MergeObjectPreOrders(source, CTypedObjectID(OT_FOLDER, folder), context);
    return target;
}
