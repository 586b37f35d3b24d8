// The document's merge of another job's pre-orders (per subject, family or folder and per set,
// under the "Order" setting) and of the orders this job does not have yet.
#include "document/thedocument.h"

#include "core/myexception.h"
#include "core/randomkey.h"
#include "document/backgrounderrorhandler.h"
#include "document/mergecontext.h"
#include "document/sql/documentsql.h"
#include "model/orderrecords.h"
#include "model/preorderrecords.h"
#include "platform/ui/messagebox.h"

#include <set>
#include <stdexcept>
#include <vector>

namespace {

// A background that cannot be read: Retry reads it again, Ignore goes on without it, Abort
// cancels the merge.
class AbortRetryIgnore : public BackgroundErrorHandler {
public:
    bool OnError(const QString& message) override
    {
        switch (AfxMessageBox(message, MB_ABORTRETRYIGNORE | MB_ICONWARNING)) {
        case IDRETRY:
            return true;
        case IDABORT:
            THROW_MYEXCEPTION(E_ABORT);
        default:
            return false;
        }
    }
};

} // namespace

CTheDocument::PreOrderMerge CTheDocument::PreOrderMergeSetting()
{
    switch (GetFileMergeSettings().ordersMode) {
    case 1: return PreOrderMerge::Replace;
    case 2: return PreOrderMerge::Add;
    default: return PreOrderMerge::OnlyWhenNone;
    }
}

namespace {

// The default set in the given mode, then every named set of the map, which are always replaced;
// the copy of the keys keeps the walk clear of the map.
template <class MergeSet>
void ForEachPreOrderSet(const MergeContext& context, CTheDocument::PreOrderMerge defaultSetMode, MergeSet mergeSet)
{
    mergeSet(CObjectID(), defaultSetMode);
    CObjectIDList named;
    for (const auto& entry : context.preOrderSetMap)
        if (!entry.first.IsEmpty())
            named.append(entry.first);
    for (const CObjectID& set : named)
        mergeSet(set, CTheDocument::PreOrderMerge::Replace);
}

} // namespace

void CTheDocument::MergeObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context)
{
    MergeObjectPreOrders(source, object, context, PreOrderMergeSetting());
}

void CTheDocument::MergeObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context,
                                        PreOrderMerge defaultSetMode)
{
    // Held pre-orders go first, so that the server numbers every pre-order in the merge's order.
    FlushHeldPreOrders(context);
    ForEachPreOrderSet(context, defaultSetMode, [&](const CObjectID& set, PreOrderMerge mode) {
        MergePreOrderSet(source, object, set, mode, context);
    });
}

void CTheDocument::MergeNewObjectPreOrders(const DocumentPtr& source, const CTypedObjectID& object, MergeContext& context)
{
    CTheDocumentSQL* database = MergeRoundsTarget(*this, source);
    // Two source sets that meet in one set here would clear each other's pre-orders: those go
    // one by one, as do merges of one kind and back ends that write at once.
    bool distinctSets = true;
    ObjectIDSet targets;
    for (const auto& entry : context.preOrderSetMap)
        distinctSets = targets.insert(entry.second).second && distinctSets;
    if (!database || !distinctSets) {
        MergeObjectPreOrders(source, object, context, PreOrderMerge::Replace);
        return;
    }
    ForEachPreOrderSet(context, PreOrderMerge::Replace, [&](const CObjectID& set, PreOrderMerge mode) {
        MergeSetPreOrders(source, object, set, mode, context, database);
    });
}

void CTheDocument::FlushHeldPreOrders(MergeContext& context)
{
    TakeSentPreOrders(context);
    if (context.heldPreOrders.empty())
        return;
    SendHeldPreOrders(context);
    TakeSentPreOrders(context);
}

void CTheDocument::SendHeldPreOrders(MergeContext& context)
{
    TakeSentPreOrders(context);
    if (context.heldPreOrders.empty())
        return;
    auto* database = dynamic_cast<CTheDocumentSQL*>(Impl());
    context.sentPreOrders = std::move(context.heldPreOrders);
    context.heldPreOrders.clear();
    database->SendHeldPreOrders();
}

void CTheDocument::TakeSentPreOrders(MergeContext& context)
{
    if (context.sentPreOrders.empty())
        return;
    auto* database = dynamic_cast<CTheDocumentSQL*>(Impl());
    const std::vector<CObjectID> sent = std::move(context.sentPreOrders);
    context.sentPreOrders.clear();
    const std::vector<CObjectID> ids = database->TakeSentPreOrders();
    // Ids are paired with the source's pre-orders by position: any other count would mis-map them.
    if (ids.size() != sent.size())
        throw CMyException(E_FAIL, QStringLiteral("The merge held %1 pre-orders but %2 were written")
                                       .arg(sent.size())
                                       .arg(ids.size()));
    for (size_t i = 0; i < sent.size(); ++i)
        context.preOrderMap[sent[i]] = ids[i];
}

void CTheDocument::DropHeldPreOrders(MergeContext& context)
{
    context.heldPreOrders.clear();
    context.sentPreOrders.clear();
    if (auto* database = dynamic_cast<CTheDocumentSQL*>(Impl()))
        database->DropHeldPreOrders();
}

void CTheDocument::MergePreOrderSet(const DocumentPtr& source, const CTypedObjectID& object, const CObjectID& set,
                                    PreOrderMerge mode, MergeContext& context)
{
    MergeSetPreOrders(source, object, set, mode, context, nullptr);
}

// held: the back end that holds the pre-orders of an object made here, else they are written now.
void CTheDocument::MergeSetPreOrders(const DocumentPtr& source, const CTypedObjectID& object, const CObjectID& set,
                                     PreOrderMerge mode, MergeContext& context, CTheDocumentSQL* held)
{
    const ObjectIDMap<CObjectID>* objects = nullptr;
    switch (object.type) {
    case OT_SUBJECT: objects = &context.subjectMap; break;
    case OT_FAMILY: objects = &context.familyMap; break;
    case OT_FOLDER: objects = &context.folderMap; break;
    default: return;
    }
    const auto mappedObject = objects->find(object.key);
    if (mappedObject == objects->end() || mappedObject->second.IsEmpty())
        return;
    const CTypedObjectID target(object.type, mappedObject->second);
    const auto mappedSet = context.preOrderSetMap.find(set);
    const CObjectID targetSet = mappedSet == context.preOrderSetMap.end() ? CObjectID() : mappedSet->second;

    CTheDocumentImpl* from = source->Impl();
    CPreOrderEntries entries;
    from->GetPreOrderItems(object, entries);
    // The target's state is taken once for the object and set: with several customers, the
    // second customer's pre-orders must neither remove nor be refused by the first one's.
    const bool targetHad = HasPreOrder(target, targetSet);
    bool cleared = false;
    for (const auto& entry : entries) {
        if (entry.first.set != set)
            continue;
        const auto mappedCustomer = context.customerMap.find(entry.first.customer);
        const CObjectID customer = mappedCustomer == context.customerMap.end() ? CObjectID() : mappedCustomer->second;
        CPreOrderItemMap preOrders;
        from->GetPreOrderItem(object, entry.first.customer, set, preOrders);
        if (!preOrders.empty() && !(mode == PreOrderMerge::OnlyWhenNone && targetHad)) {
            if (mode != PreOrderMerge::Add && !cleared) {
                if (held)
                    held->HoldNewPreOrdersCleared(target, targetSet);
                else
                    DeletePreOrder(target, targetSet);
                cleared = true;
            }
            for (const auto& preOrder : preOrders) {
                if (held) {
                    SetPreOrdersChanged(true);
                    held->HoldNewPreOrder(target, preOrder.second, customer, targetSet);
                    context.heldPreOrders.push_back(preOrder.first);
                } else {
                    context.preOrderMap[preOrder.first] = AddPreOrder(target, preOrder.second, customer, targetSet);
                }
            }
            const bool paid = from->HasPreOrderPaid(object, set);
            const QString comment = from->GetPreOrderComment(object, set);
            switch (mode) {
            case PreOrderMerge::Replace:
                if (held) {
                    held->HoldNewPreOrderPaid(target, paid, targetSet);
                    held->HoldNewPreOrderComment(target, comment, targetSet);
                    break;
                }
                SetPreOrderPaid(target, paid, targetSet);
                SetPreOrderComment(target, comment, targetSet);
                break;
            case PreOrderMerge::Add:
                SetPreOrderPaid(target, paid || HasPreOrderPaid(target, targetSet), targetSet);
                break;
            case PreOrderMerge::OnlyWhenNone:
                SetPreOrderPaid(target, paid, targetSet);
                if (!comment.isEmpty() && GetPreOrderComment(target, targetSet).isEmpty())
                    SetPreOrderComment(target, comment, targetSet);
                break;
            }
        }
        if (from->IsRetouchPending(object))
            SetRetouchPending(target, true, 0);
    }
}

void CTheDocument::MergeOrders(const DocumentPtr& source, MergeContext& context)
{
    if (!(context.topics & MergeContext::TopicOrders))
        return;
    CTheDocumentImpl* from = source->Impl();
    std::set<QString> ownKeys;
    for (const CObjectID& order : GetOrders())
        ownKeys.insert(order.Text());

    // Every order is translated before the first is written, so that one the tables cannot
    // translate leaves this job's orders as they were.
    std::vector<COrderRecord> incoming;
    for (const CObjectID& key : from->GetOrders()) {
        COrderRecord order;
        from->GetOrder(key, order);
        // Existing orders are never changed.
        if (ownKeys.count(order.OrderKey))
            continue;
        if (order.Object.type != OT_NONE && !order.Object.key.IsEmpty())
            order.Object = context.mapped(order.Object);
        if (!order.PreOrderSetID.IsEmpty()) {
            const auto set = context.preOrderSetMap.find(order.PreOrderSetID);
            if (set == context.preOrderSetMap.end())
                throw std::out_of_range("invalid map<K, T> key");
            order.PreOrderSetID = set->second;
        }
        for (COrderItemRecord& item : order.Items) {
            for (COrderComponentRecord& component : item.Components)
                for (COrderComponentImage& image : component.Images)
                    image.ImageKey = context.imageKeyMap[image.ImageKey];
            if (!item.PreOrderID.IsEmpty()) {
                const auto preOrder = context.preOrderMap.find(item.PreOrderID);
                item.PreOrderID = preOrder == context.preOrderMap.end() ? CObjectID() : preOrder->second;
            }
        }
        if (context.reallocateKeys == 1) {
            order.OrderKey = MakeRandomKey();
            for (COrderItemRecord& item : order.Items) {
                item.OrderItemKey = MakeRandomKey();
                item.OrderKey = order.OrderKey;
            }
        }
        incoming.push_back(std::move(order));
    }

    AbortRetryIgnore handler;
    for (const COrderRecord& order : incoming) {
        for (const COrderItemRecord& item : order.Items)
            for (const COrderComponentRecord& component : item.Components)
                for (const COrderComponentImage& image : component.Images) {
                    if (image.BackgroundKey.isEmpty())
                        continue;
                    const CObjectID background = from->FindBackgroundByKey(image.BackgroundKey);
                    // A key the source does not know names nothing to bring over.
                    if (background.IsEmpty() || context.backgroundMap.count(background))
                        continue;
                    const QString name = source->GetBackgroundName(background);
                    const ComPtr<zorImage::IBitmap> raster = source->GetBackgroundBitmap(background, &handler);
                    context.backgroundMap[background] =
                        raster ? ImportBackground(raster.Get(), name, image.BackgroundKey) : CObjectID();
                }
        SetPreOrdersChanged(true);
        ImportOnlineOrder(order);
    }
}
