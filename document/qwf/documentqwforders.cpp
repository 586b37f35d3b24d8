// The job file's orders, identified lookups, pre-orders, pre-order sets and payments: the
// storage operations over the orders, offer and payments topics.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/orderevents.h"
#include "document/qwf/offertopic.h"
#include "document/qwf/orderstopic.h"
#include "document/qwf/packagestopic.h"
#include "document/qwf/paymentstopic.h"
#include "document/qwf/subjectstopic.h"
#include "model/orderdescription.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>
#include <vector>

namespace {

// Runs the job's orders, pre-orders and payments out of topics held in memory. Orders are records
// whose items name the object they belong to, and an item index leads from an object to its items.
// Pre-orders lie in tables keyed by set and customer, each leading from an object to a shared map
// of pre-orders, with a table index from objects to tables. A change that an index does not follow
// must mark it stale, and order changes are mostly bracketed by a begin and an end event. Prices
// and template counts are worked out from the pre-order tables on request.
const QString kWildcard = QStringLiteral("*");

// Refused here rather than when the job is saved, which could then never succeed.
void RefuseUnstorableCopies(const CPreOrderItems& items)
{
    // Each item is tested as a list of its own, so that the message can name the copies of the one
    // that failed.
    for (const CPreOrderItem& item : items)
        if (!HasStorableCopies({item}))
            throw CMyException(E_INVALIDARG, QStringLiteral("Too many copies in a pre-order: %1").arg(item.Copies));
}

} // namespace

// Orders.

CObjectIDList CTheDocumentQWF::GetOrders() const
{
    CObjectIDList keys;
    for (int i = 0; i < m_orders->orders.GetCount(); ++i)
        keys.append(m_orders->orders.GetAt(i).OrderKey);
    return keys;
}

// Filter 1 keeps paper orders, 2 the paper orders of the given set, 3 online and 4 front-end
// orders. Other values keep every order, as GetOrders does, and set matters to filter 2 alone.
CObjectIDList CTheDocumentQWF::GetOrderKeys(int filter, const CObjectID& set) const
{
    CObjectIDList keys;
    for (int i = 0; i < m_orders->orders.GetCount(); ++i) {
        const COrderRecord& order = m_orders->orders.GetAt(i);
        const std::int32_t kind = OrderSourceKind(order);
        bool keep = true;
        switch (filter) {
        case 1:
            keep = kind == OrderSourcePaper;
            break;
        case 2:
            keep = kind == OrderSourcePaper && order.PreOrderSetID.Text() == set.Text();
            break;
        case 3:
            keep = kind == OrderSourceOnline;
            break;
        case 4:
            keep = kind == OrderSourceFrontEnd;
            break;
        default:
            break;
        }
        if (keep)
            keys.append(order.OrderKey);
    }
    return keys;
}

void CTheDocumentQWF::GetOrder(const CObjectID& order, COrderRecord& record) const
{
    record = m_orders->orders.Find(order.Text());
}

// The callback gets what Find gives, without the assignment to a caller's record that GetOrder
// makes.
void CTheDocumentQWF::ReadOrder(const QString& order, const ReadOrderRecord& read) const
{
    read(m_orders->orders.Find(order));
}

CObjectID CTheDocumentQWF::GetOrderKeyOfItem(const CObjectID& item) const
{
    return m_orders->orders.GetOrderKeyOfItem(item.Text());
}

void CTheDocumentQWF::ImportOnlineOrder(const COrderRecord& order)
{
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    COrderRecord stored = order;
    // The number is masked in the copy before it reaches the topic, so the unmasked one is not
    // stored with the order.
    stored.PmtCcNumber = MaskCardNumber(order.PmtCcNumber);
    // A downloaded order that the job has already is replaced by the new download.
    if (m_orders->orders.IndexOf(stored.OrderKey) >= 0) {
        m_orders->orders.Remove(stored.OrderKey);
        // The index may still point at items of the replaced record, whose positions need not
        // match the new one.
        m_orders->SetItemIndexStale();
    }
    m_orders->orders.Add(stored);
    // A first download can be added to a current index by itself. After a replacement the index is
    // already stale, and a stale index is not patched.
    if (!m_orders->itemIndexStale)
        m_orders->IndexOrder(stored.OrderKey);
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
    SetModifiedFlag();
}

void CTheDocumentQWF::DeleteOrder(const CObjectID& order)
{
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    m_orders->orders.Remove(order.Text());
    // The item index may still name the removed order, so it goes stale before the end event lets
    // listeners ask again.
    m_orders->SetItemIndexStale();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
    SetModifiedFlag();
}

void CTheDocumentQWF::DeleteObjectOrderItems(const CTypedObjectID& object)
{
    // Positions per order, highest first, so that erasing one keeps the others in place.
    std::map<QString, std::set<int, std::greater<int>>> positions;
    // An index entry is a pair of order key and item position, gathered here by order so that each
    // record is rewritten once.
    for (const auto& entry : m_orders->OrderItemsOf(object))
        positions[entry.first].insert(entry.second);
    // An object without order items causes no events and leaves the job unmodified.
    if (positions.empty())
        return;
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    for (const auto& order : positions) {
        if (m_orders->orders.IndexOf(order.first) < 0)
            continue;
        COrderRecord record = m_orders->orders.Find(order.first);
        // With positions 1 and 3 of five items, 3 goes first and then 1. The other way round,
        // removing 1 would move the item at 3 to 2, and remove(3) would take the item that was at
        // 4.
        for (int position : order.second)
            if (position >= 0 && position < record.Items.size())
                record.Items.remove(position);
        // The edited copy takes the place of the stored record. An order that has lost all its
        // items stays in the job.
        m_orders->orders.Remove(order.first);
        m_orders->orders.Add(record);
    }
    m_orders->SetItemIndexStale();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
    SetModifiedFlag();
}

// A job file has no numeric ids beside its keys.
QString CTheDocumentQWF::GetOrderKey(const CObjectID& order) const
{
    return order.Text();
}

QString CTheDocumentQWF::GetOrderItemKey(const CObjectID& item) const
{
    return item.Text();
}

// Key and id are the same text, so nothing is looked up and a key the job does not hold comes back
// as an id too.
CObjectID CTheDocumentQWF::GetOrderID(const QString& key) const
{
    return key;
}

CObjectID CTheDocumentQWF::GetOrderItemID(const QString& key) const
{
    return key;
}

// The job file keeps an item's texts in its order record; an item the job does not hold is left alone.
void CTheDocumentQWF::SetOrderItemText(const CObjectID& item, const QString& name, const QString& text)
{
    if (m_orders->orders.GetOrderKeyOfItem(item.Text()).isEmpty())
        return;
    COrderItemRecord record = m_orders->orders.GetItem(item.Text());
    // Writing the text that is already there must not mark the job modified. A name not yet
    // present is stored even with an empty text.
    const auto found = record.Texts.find(name);
    if (found != record.Texts.end() && found->second == text)
        return;
    record.Texts[name] = text;
    m_orders->orders.ReplaceItem(item.Text(), record);
    SetModifiedFlag();
}

void CTheDocumentQWF::AddIdentifiedLookup(const QString& signature, const CTypedObjectID& object)
{
    // A signature has one object: a later one replaces the earlier.
    m_orders->lookups[signature] = object;
}

void CTheDocumentQWF::GetIdentifiedLookups(CIdentifiedLookups& lookups) const
{
    lookups = m_orders->lookups;
}

void CTheDocumentQWF::SetOrderItemIdentifyStatus(const CObjectID& item, int status, const CTypedObjectID& object)
{
    COrderItemRecord record = m_orders->orders.GetItem(item.Text());
    const QString orderKey = m_orders->orders.GetOrderKeyOfItem(item.Text());
    // The type decides both the kind and which key function is asked, since the item stores a key
    // of the job and not the id it was handed.
    switch (object.type) {
    case OT_SUBJECT:
        record.ObjectKind = OrderItemSubject;
        record.ObjectKey = GetSubjectKey(object.key);
        break;
    case OT_FAMILY:
        record.ObjectKind = OrderItemFamily;
        record.ObjectKey = GetFamilyKey(object.key);
        break;
    case OT_FOLDER:
        record.ObjectKind = OrderItemFolder;
        record.ObjectKey = GetFolderKey(object.key);
        break;
    // For type 8 the item is stored under the job's own key; object.key then reaches only the
    // event.
    case 8:
        record.ObjectKind = OrderItemJob;
        record.ObjectKey = GetJobKey();
        break;
    // Any other type leaves the item without an owner, but the status below is stored all the
    // same.
    default:
        record.ObjectKind = OrderItemNone;
        record.ObjectKey.clear();
        break;
    }
    record.IdentifyStatus = status;
    m_orders->orders.ReplaceItem(item.Text(), record);
    // The identification is stored data: the next save must keep it.
    SetModifiedFlag();
    // Listeners get the object as it was passed in, not the kind and key that were stored.
    OrderItemIdentifiedEvent event(orderKey, item.Text(), status, object.type, object.key);
    RaiseEvent(event);
}

// Finds the object's items through the item index and filters them by their order's kind and
// variant. An empty list of kinds or variants means no filter on it.
COrderItemList CTheDocumentQWF::GetOrderItemsOfObject(const CTypedObjectID& object, const IntList& kinds,
                                                     const IntList& variants) const
{
    COrderItemList result;
    for (const auto& entry : m_orders->OrderItemsOf(object)) {
        const COrderRecord& order = m_orders->orders.Find(entry.first);
        // An index position past the end of the order's items is skipped rather than read.
        if (entry.second >= order.Items.size())
            continue;
        if (!kinds.isEmpty() && !kinds.contains(OrderSourceKind(order)))
            continue;
        if (!variants.isEmpty() && !variants.contains(OrderSourceVariant(order)))
            continue;
        // The copy gets its order's key, which GetObjectOrdersText needs to find the order and
        // GetObjectOrderItems to match it.
        COrderItemRecord item = order.Items[entry.second];
        item.OrderKey = order.OrderKey;
        result.append(item);
    }
    return result;
}

QString CTheDocumentQWF::GetObjectOrdersText(const CTypedObjectID& object, const CObjectID& set) const
{
    // Front-end orders are left out of the text; only paper and online orders are described.
    COrderItemList items = GetOrderItemsOfObject(object, IntList{OrderSourcePaper, OrderSourceOnline}, IntList());
    // The wildcard keeps the items of all sets. Otherwise an item stays only if its order carries
    // exactly this set id.
    if (set.Text() != kWildcard) {
        COrderItemList kept;
        for (const COrderItemRecord& item : items)
            if (m_orders->orders.Find(item.OrderKey).PreOrderSetID.Text() == set.Text())
                kept.append(item);
        items = kept;
    }
    // The items refer to packages by key; the callback gives the code that the offer has for each.
    return DescribeOrderItems(items, [this](const QString& key) { return GetPackageCode(key); });
}

QString CTheDocumentQWF::GetOrderItemsText(const CObjectID& order) const
{
    COrderItemList items;
    for (const COrderItemRecord& item : m_orders->orders.Find(order.Text()).Items)
        items.append(item);
    return DescribeOrderItems(items, [this](const QString& key) { return GetPackageCode(key); });
}

// Takes one order's key or the wildcard. No kind is filtered out, so front-end orders count here,
// unlike in GetObjectOrdersText.
CObjectIDList CTheDocumentQWF::GetObjectOrderItems(const CTypedObjectID& object, const CObjectID& order) const
{
    CObjectIDList items;
    const bool everyOrder = order.Text() == kWildcard;
    for (const COrderItemRecord& item : GetOrderItemsOfObject(object, IntList(), IntList()))
        if (everyOrder || item.OrderKey == order.Text())
            items.append(CObjectID(item.OrderItemKey));
    return items;
}

void CTheDocumentQWF::MakeObjectOrderItems(const CTypedObjectID& object, const CObjectID& order)
{
    // Items are taken over from one order the job holds; the wildcard or an unknown key changes
    // nothing.
    if (order.Text() == kWildcard || m_orders->orders.IndexOf(order.Text()) < 0)
        return;
    // SetObjectOrderItems takes away whatever is not listed, so the list starts with the items the
    // object has already. If it owns A and the order holds A and B, the list becomes A, B.
    CObjectIDList items = GetObjectOrderItems(object, CObjectID(kWildcard));
    for (const COrderItemRecord& item : m_orders->orders.Find(order.Text()).Items)
        if (!items.contains(CObjectID(item.OrderItemKey)))
            items.append(CObjectID(item.OrderItemKey));
    SetObjectOrderItems(object, items);
}

void CTheDocumentQWF::SetObjectOrderItems(const CTypedObjectID& object, const CObjectIDList& items)
{
    std::int32_t kind = OrderItemNone;
    QString key;
    switch (object.type) {
    case OT_SUBJECT:
        kind = OrderItemSubject;
        // Existence is tested before the key is asked for; a missing object leaves the key empty
        // and ends the call below.
        key = SubjectExists(object.key) ? GetSubjectKey(object.key) : QString();
        break;
    case OT_FAMILY:
        kind = OrderItemFamily;
        key = FamilyExists(object.key) ? GetFamilyKey(object.key) : QString();
        break;
    case OT_FOLDER:
        kind = OrderItemFolder;
        key = FolderExists(object.key) ? GetFolderKey(object.key) : QString();
        break;
    default:
        break;
    }
    // Only a subject, family or folder of the job owns order items.
    if (kind == OrderItemNone || key.isEmpty())
        return;
    // The listed items become the object's; the object's other items belong to nobody.
    std::vector<std::pair<QString, COrderItemRecord>> changed;
    for (const CObjectID& item : items) {
        if (m_orders->orders.GetOrderKeyOfItem(item.Text()).isEmpty())
            continue;
        COrderItemRecord record = m_orders->orders.GetItem(item.Text());
        // An item that is already the object's is not counted as a change, so repeating a call
        // raises no events and leaves the job unmodified.
        if (record.ObjectKind == kind && record.ObjectKey == key)
            continue;
        record.ObjectKind = kind;
        record.ObjectKey = key;
        changed.emplace_back(item.Text(), record);
    }
    // Looks through all orders for items the object loses. If it owns A and B and the list is B,
    // C, the first loop gives it C and skips B, and this one releases A. Records are only gathered
    // until both loops are done, so this lookup still sees the old ownership.
    for (const CObjectID& item : GetObjectOrderItems(object, CObjectID(kWildcard))) {
        if (items.contains(item))
            continue;
        COrderItemRecord record = m_orders->orders.GetItem(item.Text());
        record.ObjectKind = OrderItemNone;
        record.ObjectKey.clear();
        changed.emplace_back(item.Text(), record);
    }
    if (changed.empty())
        return;
    ProcessOrdersBeginEvent begin;
    RaiseEvent(begin);
    for (const auto& entry : changed)
        m_orders->orders.ReplaceItem(entry.first, entry.second);
    // Ownership is what the item index goes by, so it must be stale before listeners hear the end
    // event.
    m_orders->SetItemIndexStale();
    ProcessOrdersEndEvent end;
    RaiseEvent(end);
    SetModifiedFlag();
}

// Pre-order sets.

CObjectIDList CTheDocumentQWF::GetPreOrderSets() const
{
    CObjectIDList ids;
    // An entry under the empty id is not reported as a set.
    for (const CObjectID& id : GetSetIds(m_orders->sets))
        if (!id.IsEmpty())
            ids.append(id);
    return ids;
}

CObjectID CTheDocumentQWF::AddPreOrderSet(const QString& name)
{
    // The id comes from the job's counter and not from the name, so two sets may bear the same
    // name.
    const CObjectID id(m_orders->counters.NewPreOrderSetId());
    m_orders->sets.emplace(id, name);
    AddOrderSetEvent event(id);
    RaiseEvent(event);
    SetModifiedFlag();
    return id;
}

void CTheDocumentQWF::MovePreOrdersToSet(const CObjectID& destination, const CObjectID& source)
{
    if (destination != source) {
        // The loop steps by hand, because erase already gives the table after the one removed.
        for (auto table = m_orders->tables.begin(); table != m_orders->tables.end();) {
            if (table->first.set != source) {
                ++table;
                continue;
            }
            // Pre-orders the object already has in the destination stay beside the moved ones.
            CPreOrderTable& target = m_orders->Table(destination, table->first.customer);
            for (const auto& entry : table->second) {
                // Starts from the destination's pre-orders and lays the moved ones over them: 3
                // there and 7 here give 3 and 7. Should an id be in both, the moved one wins. A
                // new map is built because stored maps are shared and replaced whole.
                auto merged = std::make_shared<CPreOrderItemMap>(*GetObjectPreOrders(target, entry.first));
                for (const auto& order : *GetObjectPreOrders(table->second, entry.first))
                    (*merged)[order.first] = order.second;
                target[entry.first] = std::move(merged);
            }
            table = m_orders->tables.erase(table);
        }
        // The index still leads the moved objects to tables that are gone.
        m_orders->SetTableIndexStale();
    }
    m_orders->sets.erase(source);
    MoveOrderSetEvent event(destination, source);
    RaiseEvent(event);
    SetModifiedFlag();
}

bool CTheDocumentQWF::DeletePreOrderSet(const CObjectID& set)
{
    // Only the set's name goes: its pre-orders stay in the tables under the set's id.
    const bool had = m_orders->sets.erase(set) > 0;
    RemoveOrderSetEvent event(set);
    RaiseEvent(event);
    SetModifiedFlag();
    // Tells whether the set had an entry; the event and the modified flag come either way.
    return had;
}

void CTheDocumentQWF::SetPreOrderSetName(const CObjectID& set, const QString& name)
{
    // An id without an entry gets one, so a set whose name was deleted can be named again.
    m_orders->sets[set] = name;
    RenameOrderSetEvent event(set);
    RaiseEvent(event);
    SetModifiedFlag();
}

QString CTheDocumentQWF::GetPreOrderSetName(const CObjectID& set) const
{
    return m_orders->sets[set];
}

// Pre-orders.

CObjectID CTheDocumentQWF::ReplacePreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                           const CObjectID& customer, const CObjectID& set)
{
    RefuseUnstorableCopies(items); // before the object's pre-orders are emptied
    // Empties the object in this one table; its pre-orders for other customers and sets stay. The
    // new pre-order gets a fresh id, not that of one it replaces.
    SetObjectPreOrders(m_orders->Table(set, customer), object, std::make_shared<const CPreOrderItemMap>());
    return CreatePreOrder(object, items, customer, set);
}

CObjectID CTheDocumentQWF::CreatePreOrder(const CTypedObjectID& object, const CPreOrderItems& items,
                                          const CObjectID& customer, const CObjectID& set)
{
    RefuseUnstorableCopies(items);
    const CObjectID key(m_orders->counters.NewPreOrderId());
    CPreOrderTable& table = m_orders->Table(set, customer);
    // The change is made in a copy that then takes the old map's place, so whoever still holds the
    // old shared map sees it unchanged.
    auto orders = std::make_shared<CPreOrderItemMap>(*GetObjectPreOrders(table, object));
    (*orders)[key] = items;
    SetObjectPreOrders(table, object, std::move(orders));
    // A current index is told of the new table at once. A stale one is left alone, since it has to
    // be rebuilt anyway.
    if (!m_orders->tableIndexStale)
        m_orders->tableIndex[object].insert(CPreOrderTableKey{set, customer});
    ObjectOrderChangeEvent event(object.type, object.key, set);
    RaiseEvent(event);
    SetModifiedFlag();
    return key;
}

void CTheDocumentQWF::GetPreOrderItems(const CTypedObjectID& object, CPreOrderEntries& entries) const
{
    // The result is keyed by set and customer, and holds only the tables that the index names for
    // the object.
    entries.clear();
    for (const CPreOrderTableKey& key : m_orders->GetPreOrderTablesOfObject(object))
        entries[key] = *GetObjectPreOrders(m_orders->tables[key], object);
}

void CTheDocumentQWF::GetPreOrderItem(const CTypedObjectID& object, const CObjectID& customer, const CObjectID& set,
                                      CPreOrderItemMap& items) const
{
    try {
        items = *GetObjectPreOrders(m_orders->Table(set, customer), object);
    } catch (...) {
        // A failed read looks to the caller like an object without pre-orders, never like part of
        // a result.
        items.clear();
    }
}

void CTheDocumentQWF::GetPreOrderObjects(const CObjectID& set, CTypedObjectIDList& objects) const
{
    objects.clear();
    // An object with entries in the tables of two customers of the set is appended twice.
    for (const auto& table : m_orders->tables)
        if (table.first.set == set)
            for (const auto& entry : table.second)
                objects.append(entry.first);
}

void CTheDocumentQWF::DeletePreOrder(const CTypedObjectID& object, const CObjectID& set)
{
    try {
        for (auto& table : m_orders->tables) {
            if (table.first.set != set)
                continue;
            RemoveObjectPreOrders(table.second, object);
            // A current index drops just this table for the object; its entries for other sets
            // remain.
            if (!m_orders->tableIndexStale) {
                const auto found = m_orders->tableIndex.find(object);
                if (found != m_orders->tableIndex.end())
                    found->second.erase(table.first);
            }
            // Without orders there is nothing to bracket, so no begin and end events are raised.
            if (m_orders->orders.GetCount() == 0)
                continue;
            ProcessOrdersBeginEvent begin;
            RaiseEvent(begin);
            bool removed = false;
            // Goes from the last order to the first, so that RemoveAt shifts only orders already
            // looked at: after removing 3, the next is still 2. The reference must not be used
            // once its order is removed.
            for (int i = m_orders->orders.GetCount() - 1; i >= 0; --i) {
                const COrderRecord& order = m_orders->orders.GetAt(i);
                if (order.PreOrderSetID.Text() == set.Text() && order.Object == object) {
                    m_orders->orders.RemoveAt(i);
                    removed = true;
                }
            }
            if (removed)
                m_orders->SetItemIndexStale();
            ProcessOrdersEndEvent end;
            RaiseEvent(end);
        }
        ObjectOrderChangeEvent event(object.type, object.key, set);
        RaiseEvent(event);
        SetModifiedFlag();
    } catch (...) {
    }
}

bool CTheDocumentQWF::HasPreOrder(const CTypedObjectID& object, const CObjectID& set) const
{
    // Only the exact set id counts; the wildcard has no special meaning here, unlike in
    // GetPreOrderPrice.
    for (const CPreOrderTableKey& key : m_orders->GetPreOrderTablesOfObject(object))
        if (key.set.Text() == set.Text())
            return true;
    return false;
}

void CTheDocumentQWF::UpdatePreOrder(const CObjectID& preOrder, const CPreOrderItems& items)
{
    RefuseUnstorableCopies(items);
    // Every table is searched, so a pre-order read from any set can be written back.
    for (auto& table : m_orders->tables) {
        for (auto& entry : table.second) {
            // An entry may have no map at all, so the pointer is tested before the id is looked
            // for.
            if (!entry.second || !entry.second->count(preOrder))
                continue;
            auto orders = std::make_shared<CPreOrderItemMap>(*entry.second);
            (*orders)[preOrder] = items;
            entry.second = std::move(orders);
            ObjectOrderChangeEvent event(entry.first.type, entry.first.key, table.first.set);
            RaiseEvent(event);
            SetModifiedFlag();
            // The first match ends the search. An id found in no table raises no event and leaves
            // the job unmodified.
            return;
        }
    }
}

COleCurrency CTheDocumentQWF::GetPreOrderPrice(const CTypedObjectID& object, const CObjectID& set) const
{
    // Stays null while no item is met, so that nothing ordered differs from an order that costs
    // nothing.
    COleCurrency price(0, COleCurrency::null);
    try {
        // Several customers' tables of one set give the set once. The loop below reads one table
        // per set, the one under the default customer id, and would otherwise add the same
        // pre-orders repeatedly.
        std::set<CObjectID, ObjectIDOrder> sets;
        for (const CPreOrderTableKey& key : m_orders->GetPreOrderTablesOfObject(object))
            if (set.Text() == kWildcard || key.set == set)
                sets.insert(key.set);
        const CPackages& packages = m_packages->packages;
        const auto add = [&price](const COleCurrency& amount, std::int32_t copies) {
            // A price that is not valid is left out and does not spoil the sum.
            if (amount.m_status != COleCurrency::valid)
                return;
            // Currency is summed as whole ten-thousandths: 12.50 is 125000, and three copies add
            // 375000, without rounding.
            price.m_cur.int64 += amount.Scaled() * (copies != 1 ? copies : 1);
        };
        for (const CObjectID& id : sets) {
            for (const auto& order : *GetObjectPreOrders(m_orders->Table(id, CObjectID()), object)) {
                for (const CPreOrderItem& item : order.second) {
                    // The first item turns null into zero, whether or not a price is found for it.
                    if (price.m_status == COleCurrency::null)
                        price = COleCurrency(0);
                    // A line with a package code is priced by the package alone. Its parts are not
                    // added, even when the code is not among the packages.
                    if (!item.PackageCode.isEmpty()) {
                        if (packages.HasCode(item.PackageCode))
                            add(packages.GetPrice(item.PackageCode), 1);
                        continue;
                    }
                    for (const CPreOrderComponent& part : item.ComponentList) {
                        // A portrait part is priced by its first field and adds nothing if that
                        // has no loose price. Composites and groups have one price each, whatever
                        // their code.
                        if (part.Kind == PreOrderPortrait && packages.HasLooseCode(PreOrderCodeField(part, 0)))
                            add(packages.GetLoosePrice(PreOrderCodeField(part, 0)), part.Count);
                        else if (part.Kind == PreOrderComposite)
                            add(packages.GetCompositeGroupPrice(), part.Count);
                        else if (part.Kind == PreOrderGroup)
                            add(packages.GetTraditionalGroupPrice(), part.Count);
                    }
                }
            }
        }
    } catch (...) {
    }
    return price;
}

// Payments: one state per object for all pre-order sets.

void CTheDocumentQWF::SetPrePaid(bool prePaid)
{
    m_payments->payments.SetPrePaid(prePaid);
    // The setting is for the whole job, so the event names no object.
    PaymentAssumedChangeEvent event;
    RaiseEvent(event);
    SetModifiedFlag();
}

bool CTheDocumentQWF::IsPrePaid() const
{
    return m_payments->payments.IsPrePaid();
}

void CTheDocumentQWF::SetPreOrderPaid(const CTypedObjectID& object, bool paid, const CObjectID&)
{
    m_payments->payments.SetPaid(object, paid);
    ObjectPaymentChangeEvent event(object.type, object.key);
    RaiseEvent(event);
    SetModifiedFlag();
}

bool CTheDocumentQWF::HasPreOrderPaid(const CTypedObjectID& object, const CObjectID&) const
{
    return m_payments->payments.HasPaid(object);
}

void CTheDocumentQWF::SetPreOrderComment(const CTypedObjectID& object, const QString& comment, const CObjectID&)
{
    m_payments->payments.SetComment(object, comment);
    // The same event reports a change of paid state and of comment, so a listener cannot tell
    // which of the two it was.
    ObjectPaymentChangeEvent event(object.type, object.key);
    RaiseEvent(event);
    SetModifiedFlag();
}

QString CTheDocumentQWF::GetPreOrderComment(const CTypedObjectID& object, const CObjectID&) const
{
    return m_payments->payments.GetComment(object);
}

// Retouches: a job file keeps one retouch-pending flag per subject and no retouch records.

// One open record per subject whose flag is set; a job file keeps no statuses to filter by. Each
// record's id is made from its subject, so that completing it can name it.
CRetouchList CTheDocumentQWF::GetRetouches(int) const
{
    CRetouchList retouches;
    for (const CObjectID& subject : m_subjects->list.GetRetouchPendingKeys()) {
        CRetouchRecord record;
        record.Status = 0;
        record.Object = CTypedObjectID(OT_SUBJECT, subject);
        record.RetouchID = ObjectRetouchID(record.Object);
        // The number beside each record is 0, so only the RetouchID tells the records apart.
        retouches.append(qMakePair(std::int32_t(0), record));
    }
    return retouches;
}

// A job file has one user at a time: every lock is granted under the same code.
QString CTheDocumentQWF::LockRetouch(const CObjectID&, const QString&, bool)
{
    return QStringLiteral("{code}");
}

// Completing a subject's retouch clears its flag, the one state a job file keeps of it; a release
// without completing leaves the retouch open as it was.
bool CTheDocumentQWF::ReleaseRetouch(const CObjectID& retouch, const QString&, bool complete)
{
    if (!complete)
        return true;
    const CTypedObjectID object = ObjectOfRetouchID(retouch.Text());
    // The subject must exist before Lookup is asked. One whose flag is already clear is passed
    // over, without events or a modified job.
    if (object.type == OT_SUBJECT && SubjectExists(object.key) && m_subjects->list.Lookup(object.key).retouchPending)
        SetRetouchPending(object, false, -1);
    // The answer is true even when the id names no subject of the job.
    return true;
}

// A job file keeps no retouch records of images.
void CTheDocumentQWF::AddImageRetouch(const CObjectID&, const QString&)
{
}

bool CTheDocumentQWF::IsImageRetouched(const CObjectID&) const
{
    return false;
}

void CTheDocumentQWF::SetRetouchPending(const CTypedObjectID& object, bool pending, int)
{
    // The key goes to the subject list without a look at object.type, so callers must pass a
    // subject.
    m_subjects->list.SetRetouchPending(object.key, pending);
    ObjectRetouchChangeEvent retouch(object.type, object.key);
    RaiseEvent(retouch);
    ChangeItemEvent changed(object.key);
    RaiseEvent(changed);
    ItemEvent items;
    RaiseEvent(items);
    SetModifiedFlag();
}

bool CTheDocumentQWF::IsRetouchPending(const CTypedObjectID& object) const
{
    // The existence test comes first, so an unknown key answers false and never reaches Lookup.
    return SubjectExists(object.key) && m_subjects->list.Lookup(object.key).retouchPending;
}

// What an object has ordered, from its pre-orders: the parts of one product type in every table
// that holds pre-orders of the object.

template <typename Visit>
void CTheDocumentQWF::VisitPreOrderParts(const CTypedObjectID& object, int productType, Visit visit) const
{
    for (const CPreOrderTableKey& key : m_orders->GetPreOrderTablesOfObject(object)) {
        // Looked up with find, so that reading cannot add an empty table for a key that has none.
        const auto table = m_orders->tables.find(key);
        if (table == m_orders->tables.end())
            continue;
        // Copies are summed within one pre-order only. A text with 2 copies in one and 3 in
        // another is visited twice, so the visitor must add up to get 5.
        for (const auto& order : *GetObjectPreOrders(table->second, object))
            for (const auto& part : SumComponentCopiesByText(order.second, productType))
                visit(part.first, part.second);
    }
}

void CTheDocumentQWF::AddPackageTemplates(const CTypedObjectID& object, COrderItemTemplates& templates) const
{
    // A job file's package is the pack layout (or layout combo) its code is the key of: a line
    // keyed in by the package's code alone prints that layout, its copies times. A line that
    // lists parts of its own prints those instead; a portrait part that names no layout (only an
    // item, pose or view, as a field code or a default gives it) is the package's layout with them.
    for (const CPreOrderTableKey& key : m_orders->GetPreOrderTablesOfObject(object)) {
        const auto table = m_orders->tables.find(key);
        if (table == m_orders->tables.end())
            continue;
        for (const auto& order : *GetObjectPreOrders(table->second, object))
            for (const CPreOrderItem& item : order.second) {
                if (item.PackageCode.isEmpty())
                    continue;
                // For example, A%B becomes "A%B" and A%"B becomes "A%""B", with inner quotes
                // doubled. A code without the delimiter whose quote is not at the start stays as
                // it is.
                QString code = item.PackageCode;
                // The template's first field: quoted when the code holds the field delimiter or a quote.
                if (code.contains(QLatin1Char('%')) || code.startsWith(QLatin1Char('"')))
                    code = QLatin1Char('"') + code.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
                // A line with no copies entered counts as one.
                const int copies = std::max(1, int(item.Copies));
                if (item.ComponentList.isEmpty()) {
                    templates[code] += copies;
                    continue;
                }
                // The part's text is appended to the code: P1 and %%2 give P1%%2. A part count
                // other than 1 stands by itself, while a count of 1 takes the line's copies. With
                // 3 copies, a count of 1 adds 3 and a count of 4 adds 4.
                for (const CPreOrderComponent& part : item.ComponentList)
                    if (part.Kind == PreOrderPortrait && PreOrderCodeField(part, 0).isEmpty())
                        templates[code + part.Text] += part.Count != 1 ? part.Count : copies;
            }
    }
}

void CTheDocumentQWF::GetOrderItemTemplates(const CTypedObjectID& object, int productType,
                                            COrderItemTemplates& templates) const
{
    templates.clear();
    try {
        VisitPreOrderParts(object, productType, [&](const QString& text, int copies) { templates[text] += copies; });
        // Package layouts are added to the portrait counts only, into the same map, so a layout
        // ordered both ways gets one total.
        if (productType == PreOrderPortrait)
            AddPackageTemplates(object, templates);
    } catch (...) {
        // Drops what was counted before the failure, so a caller never works with part of the
        // counts.
        templates.clear();
    }
}

void CTheDocumentQWF::GetOrderItemProductOptions(const CTypedObjectID& object, int productType,
                                                 COrderItemProductOptions& options) const
{
    options.clear();
    try {
        // The inner key is always empty: copies are counted by text and not split by option.
        VisitPreOrderParts(object, productType,
                           [&](const QString& text, int copies) { options[text][QString()] += copies; });
    } catch (...) {
        options.clear();
        // A failure leaves one empty entry with a count of 0, whereas an object without such parts
        // leaves the map empty.
        options[QString()][QString()] = 0;
    }
}
