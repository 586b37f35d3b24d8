// The job's orders and pre-orders: the "@Orders2" storage (orders, identified lookups) and the
// "@Orders" storage (pre-order sets, the pre-order tables of subjects, families and folders).
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/orderrecords.h"
#include "model/preorderrecords.h"

#include <map>
#include <set>
#include <utility>

class COrdersTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override;

    // Adds the items of one order to the object-to-items index.
    void IndexOrder(const QString& orderKey);
    // The (order key, item position) entries of an object, the index rebuilt first when stale.
    const std::set<std::pair<QString, int>>& OrderItemsOf(const CTypedObjectID& object);
    void SetItemIndexStale()
    {
        itemIndex.clear();
        itemIndexStale = true;
    }
    // The tables holding pre-orders of the object, the index rebuilt first when stale.
    std::set<CPreOrderTableKey> GetPreOrderTablesOfObject(const CTypedObjectID& object);
    void SetTableIndexStale()
    {
        tableIndex.clear();
        tableIndexStale = true;
    }
    // The table of (set, customer), made empty when missing.
    CPreOrderTable& Table(const CObjectID& set, const CObjectID& customer) { return tables[CPreOrderTableKey{set, customer}]; }

    COrdersList orders;
    std::map<CTypedObjectID, std::set<std::pair<QString, int>>> itemIndex;
    bool itemIndexStale = true;
    CIdentifiedLookups lookups;
    CPreOrderSetNames sets;
    std::map<CPreOrderTableKey, CPreOrderTable> tables;
    std::map<CTypedObjectID, std::set<CPreOrderTableKey>> tableIndex;
    bool tableIndexStale = true;
    CPreOrderIdCounters counters;

private:
    void LoadOrders(IStorage* root);
    void LoadPreOrders(IStorage* root);
    void SavePreOrders(IStorage* root);
    bool ObjectExists(const CTypedObjectID& object) const;
    void IndexRecord(const COrderRecord& order);
};
