// The pre-order records of a job file, the id counters of a job's pre-orders and sets, and the
// store of an object's pre-orders by (kind, id).
#pragma once

#include "model/objectid.h"
#include "model/preorderitem.h"

#include <QString>
#include <cstdint>
#include <map>
#include <memory>

class Archive;

using CPreOrderObjectItems = ObjectIDMap<CPreOrderItems>;
using CPreOrderObjectOrders = ObjectIDMap<CPreOrderItemMap>;
using CPreOrderSetNames = ObjectIDMap<QString>;
using CPreOrderItemMapPtr = std::shared_ptr<const CPreOrderItemMap>;
// (kind, object id) -> the object's pre-orders; one pre-order table.
using CPreOrderTable = std::map<CTypedObjectID, CPreOrderItemMapPtr>;

void WriteArchivePreOrderItems(Archive& ar, const CPreOrderItems& items);
void ReadArchivePreOrderItems(Archive& ar, CPreOrderItems& items);
void WriteArchivePreOrderObjectItems(Archive& ar, const CPreOrderObjectItems& map);
void ReadArchivePreOrderObjectItems(Archive& ar, CPreOrderObjectItems& map);
void WriteArchivePreOrderObjectOrders(Archive& ar, const CPreOrderObjectOrders& map);
void ReadArchivePreOrderObjectOrders(Archive& ar, CPreOrderObjectOrders& map);
void WriteArchivePreOrderSetNames(Archive& ar, const CPreOrderSetNames& names);
void ReadArchivePreOrderSetNames(Archive& ar, CPreOrderSetNames& names);

// The last pre-order id and set id handed out; each job keeps its own, so two open jobs never
// hand out the same key.
class CPreOrderIdCounters {
public:
    QString NewPreOrderId() { return QString::number(++m_preOrder); }
    QString NewPreOrderSetId() { return QString::number(++m_set); }
    void SetPreOrderIdCounters(std::uint32_t lastPreOrder, std::uint32_t lastSet)
    {
        m_preOrder = lastPreOrder;
        m_set = lastSet;
    }

private:
    std::uint32_t m_preOrder = 0;
    std::uint32_t m_set = 0;
};

CPreOrderItemMapPtr GetObjectPreOrders(const CPreOrderTable& store, const CTypedObjectID& object);
void SetObjectPreOrders(CPreOrderTable& store, const CTypedObjectID& object, CPreOrderItemMapPtr orders);
void RemoveObjectPreOrders(CPreOrderTable& store, const CTypedObjectID& object);
ObjectIDMap<CPreOrderItemMapPtr> GetPreOrdersOfKind(const CPreOrderTable& store, std::int32_t kind);
void PutPreOrdersOfKind(CPreOrderTable& store, std::int32_t kind, const ObjectIDMap<CPreOrderItemMapPtr>& orders);
// Per object, the lines of all its pre-orders in pre-order key order.
CPreOrderObjectItems FlattenObjectPreOrders(const CPreOrderObjectOrders& orders);
CObjectIDList GetSetIds(const CPreOrderSetNames& names);
// The whole text as an unsigned decimal number; 0 for empty text, trailing text or overflow.
std::uint32_t ParseUnsignedDecimal(const QString& text);

// A pre-order table's address: (set id, customer id), ordered by the key order of each.
struct CPreOrderTableKey {
    CObjectID set;
    CObjectID customer;
    friend bool operator<(const CPreOrderTableKey& a, const CPreOrderTableKey& b)
    {
        if (ObjectIDOrder()(a.set, b.set))
            return true;
        if (ObjectIDOrder()(b.set, a.set))
            return false;
        return ObjectIDOrder()(a.customer, b.customer);
    }
    friend bool operator==(const CPreOrderTableKey& a, const CPreOrderTableKey& b)
    {
        return a.set == b.set && a.customer == b.customer;
    }
};
// An object's pre-orders in every table that holds some: (set, customer) -> pre-orders.
using CPreOrderEntries = std::map<CPreOrderTableKey, CPreOrderItemMap>;
