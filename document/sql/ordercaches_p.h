// The database back end's offer and order caches: the offer with its description and package
// look-ups, every order of the job by key with an index of their items, the order ids by key
// and the order items of each subject, family and folder.
#pragma once

#include "document/sql/documentsql.h"
#include "model/objectid.h"
#include "model/offer.h"
#include "model/orderrecords.h"

#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <utility>

// Code, name, label ("code: name") and sequence of a package.
struct CTheDocumentSQL::PackageInfo {
    QString code;
    QString name;
    QString label;
    qint32 sequence = 0;
};

struct CTheDocumentSQL::OfferCache {
    COfferRecord offer;
    bool stale = true;
    // By OfferKey and PackageKey, case-sensitive; a key without a row is cached too.
    std::map<QString, QString> descriptions;
    std::map<QString, PackageInfo> packages;

    void Clear()
    {
        offer = COfferRecord();
        stale = true;
        descriptions.clear();
        packages.clear();
    }
};

// Every order of the job by key (plain text order), with the item index built on first use.
class CTheDocumentSQL::COrderCache {
public:
    // std::invalid_argument for a key that is not cached. A change through it leaves the order's
    // time and item keys as they are (the revision does not count it); insert and erase change those.
    COrderRecord& operator[](const QString& orderKey);
    bool contains(const QString& orderKey) const { return m_orders.count(orderKey) != 0; }
    // A key already cached keeps its record.
    void insert(const COrderRecord& record);
    void erase(const QString& orderKey);
    // (order key, item position); std::invalid_argument for an item key the index lacks.
    std::pair<QString, int> find_order_item(const QString& orderItemKey);
    void clear();
    const std::map<QString, COrderRecord>& orders() const { return m_orders; }
    // Counts the inserts, erases and clears.
    std::uint64_t revision() const { return m_revision; }

    bool mustLoad = true;

private:
    void IndexItems(const COrderRecord& record);

    std::map<QString, COrderRecord> m_orders;
    std::map<QString, std::pair<QString, int>> m_itemPositions;
    bool m_itemIndexBuilt = false;
    std::uint64_t m_revision = 0;
};

struct CTheDocumentSQL::OrderCaches {
    COrderCache orders;
    // OrderKey -> OrderID as text.
    std::map<QString, CObjectID> idsByKey;
    bool idsMustLoad = true;
    // (kind, id) of a subject, family or folder -> (order key, item position) of its items.
    std::map<CTypedObjectID, std::set<std::pair<QString, int>>> itemsByObject;
    bool itemsMustRebuild = true;
    // A component of the cached orders: its order and item keys as the order cache read them,
    // and where the queue sort's index of the cached orders has them (-1 where it has not: the
    // index's order, and the item's position among the order's items).
    struct ComponentKeys {
        QString order;
        QString item;
        int sortOrder = -1;
        int position = -1;
    };
    // By OrderComponentID: what a queue page's component stands for.
    std::unordered_map<quint32, ComponentKeys> componentKeys;

    void Clear()
    {
        orders.clear();
        componentKeys.clear();
        orders.mustLoad = true;
        idsByKey.clear();
        idsMustLoad = true;
        itemsByObject.clear();
        itemsMustRebuild = true;
    }
};
