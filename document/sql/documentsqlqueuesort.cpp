// The database back end's reading for a sort of a whole queue: the records of the page cache in
// place, and of the other pages their components in one statement over the job's pages (or over
// lists of ids), named by the order cache, instead of loading each page's whole record on its
// own. What a sort read is kept: a sort of the same pages again, with nothing changed that its
// keys came from, sends no statement.
#include "document/sql/documentsql.h"

#include "core/textconv.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QHash>
#include <algorithm>
#include <deque>
#include <functional>
#include <limits>
#include <unordered_map>

namespace {

// Up to this many pages are asked for by their ids, more by their job.
constexpr int kQueueSortIdsPerStatement = 1000;

// The times a sort works its keys out, each after the order cache loaded again during the one before.
constexpr int kQueueSortPasses = 3;

// The markers a statement over count ids is prepared with: a power of two up to the most a
// statement asks for, so that lists of every length share a few prepared statements rather than
// each length pushing the back end's other statements out of the connection's cache.
int QueueSortMarkerCount(int count)
{
    int markers = 1;
    while (markers < count)
        markers *= 2;
    return std::min(markers, kQueueSortIdsPerStatement);
}

QByteArray QueueSortMarkers(int count)
{
    QByteArray markers("?");
    markers.reserve(count * 2);
    for (int i = 1; i < count; ++i)
        markers += ",?";
    return markers;
}

QString QueueSortTextAt(sql::Result& rows, int column)
{
    sql::Value value;
    rows.GetValue(column, &value);
    return value.IsNull() ? QString() : value.ToQString();
}

} // namespace

void CTheDocumentSQL::ReadPackPages(const CObjectIDList& pages, const ReadPage& read) const
{
    for (int i = 0; i < pages.size(); ++i) {
        const CPackPageRecord& record = GetCachedPackPage(pages.at(i));
        read(i, record, record.IsPrinted());
    }
}

void CTheDocumentSQL::ReadOrder(const QString& order, const ReadOrderRecord& read) const
{
    read(GetOrderRecord(order));
}

namespace {

// The order cache holds the orders the last sort's keys were worked out from: the same keys,
// times and component keys, in the same order.
bool SameSortOrders(const std::map<QString, COrderRecord>& orders, const CTheDocumentSQL::QueueCaches::SortOrders& states)
{
    if (orders.size() != states.size())
        return false;
    auto state = states.begin();
    for (const auto& order : orders) {
        const COrderRecord& record = order.second;
        if (!SameQueueText(state->key, order.first) || state->created != record.OrderCreated.toMSecsSinceEpoch()
            || state->components.size() != record.Items.size())
            return false;
        for (int i = 0; i < record.Items.size(); ++i)
            if (!SameQueueText(state->components.at(i), record.Items.at(i).OrderItemKey))
                return false;
        ++state;
    }
    return true;
}

// What the sort reads of an order: its key, time and the keys of its items in their order.
CTheDocumentSQL::QueueCaches::SortOrder SortOrderOf(const QString& key, const COrderRecord& record)
{
    CTheDocumentSQL::QueueCaches::SortOrder order{key, record.OrderCreated.toMSecsSinceEpoch(), QStringList()};
    order.components.reserve(record.Items.size());
    for (const COrderItemRecord& item : record.Items)
        order.components.append(item.OrderItemKey);
    return order;
}

} // namespace

// The sort's index of the cached orders and where it has each cached component, worked out
// again when the order cache changed since: a sort then looks a page's order and component
// up by number, with no text compared.
void CTheDocumentSQL::QueueCaches::IndexSortOrders(OrderCaches& orderCaches)
{
    const COrderCache& cache = orderCaches.orders;
    if (sortOrders && sortRevision == cache.revision())
        return;
    auto index = std::make_shared<SortOrders>();
    index->reserve(cache.orders().size());
    QHash<QString, int> ofKey;
    ofKey.reserve(int(cache.orders().size()));
    for (const auto& order : cache.orders()) {
        ofKey.insert(order.first, int(index->size()));
        index->push_back(SortOrderOf(order.first, order.second));
    }
    quint32 low = std::numeric_limits<quint32>::max(), high = 0;
    for (auto& component : orderCaches.componentKeys) {
        OrderCaches::ComponentKeys& keys = component.second;
        keys.sortOrder = ofKey.value(keys.order, -1);
        keys.position = keys.sortOrder < 0 ? -1 : (*index)[size_t(keys.sortOrder)].components.indexOf(keys.item);
        low = std::min(low, component.first);
        high = std::max(high, component.first);
    }
    // By id in a vector, where the ids leave few gaps: a sort looks each page's component up
    // there rather than in the hash of them.
    componentPlaces.clear();
    const std::size_t count = orderCaches.componentKeys.size();
    if (count > 0 && std::size_t(high - low) < 4 * count + 1024) {
        componentBase = low;
        componentPlaces.assign(std::size_t(high - low) + 1, {-1, -1});
        for (const auto& component : orderCaches.componentKeys)
            componentPlaces[component.first - low] = {component.second.sortOrder, component.second.position};
    }
    sortOrders = std::move(index);
    sortOrderOfKey = std::move(ofKey);
    sortRevision = cache.revision();
}

void CTheDocumentSQL::ForgetQueueSortComponents()
{
    m_queueCaches->DropSortLinks();
    m_queueCaches->componentPlaces.clear();
    m_orderCaches->componentKeys.clear();
}

bool CTheDocumentSQL::ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys,
                                         QueueOrderKeysView& /*view: the keys are always in keys*/, QStringList& orders) const
{
    QueueCaches& caches = *m_queueCaches;
    COrderCache& orderCache = m_orderCaches->orders;
    if (orderCache.mustLoad)
        LoadOrderCache();
    // The same pages as the last sort, with nothing changed that their keys came from: its keys.
    QueueCaches::LastSort& last = caches.lastSort;
    // An order cache nothing was put into or taken from since holds the same orders; else they
    // are compared.
    if (last.valid && last.pagesRevision == caches.pagesRevision && last.cachedPages == caches.pages.size()
        && last.pages.size() == pages.size()
        && (last.orderRevision == orderCache.revision() || SameSortOrders(orderCache.orders(), *last.orderStates))) {
        last.orderRevision = orderCache.revision();
        bool same = true;
        for (int i = 0; same && i < pages.size(); ++i)
            same = CObjectID::SameKeyCheaply(last.pages.at(i), pages.at(i));
        if (same) {
            keys = last.keys;
            orders = last.orders;
            return true;
        }
    }
    last.valid = false;
    // An order the cached ones lack loads the order cache again, with what another workstation
    // changed of the others: the keys are then worked out again, all from the cache as it now
    // stands, as the pairwise comparison reads it. A few times at most: a last one keeps the
    // orders it began with, which the next sort finds changed.
    for (int pass = 1;; ++pass) {
        caches.IndexSortOrders(*m_orderCaches);
        // Kept here: the order cache may load again below, which indexes it again for the next pass.
        const std::shared_ptr<const QueueCaches::SortOrders> sortOrders = caches.sortOrders;
        const QHash<QString, int> sortOrderOfKey = caches.sortOrderOfKey;
        const std::uint64_t sortRevision = caches.sortRevision;
        // Of each page what its record gives the order-first sort: the order and component keys, the
        // stamp (the page key's number) and the key's leading number. A page whose component the
        // index has gets its order's place in the index and the component's position instead of
        // the keys' texts.
        const int n = pages.size();
        std::vector<QueueCaches::SortLink> found(static_cast<size_t>(n));
        std::vector<std::pair<int, int>> indexed(static_cast<size_t>(n), {-1, -1});
        keys.assign(size_t(n), QueueOrderKeys());
        // Pages whose record is cached answer from it, as GetPackPage would; the others from the
        // links of an earlier sort, else from the server by their ids. The places asking for one id
        // are chained from the first.
        std::unordered_map<quint32, int> asked;
        asked.reserve(size_t(n));
        std::vector<int> nextPlace(static_cast<size_t>(n), -1);
        std::vector<quint32> ids;
        const auto& cached = caches.pages;
        auto& links = caches.sortLinks;
        const auto& listedComponents = caches.pageComponents;
        const auto& listedInOrder = caches.listedInOrder;
        const auto& componentKeys = m_orderCaches->componentKeys;
        // Where the index has a cached component: (order's place, item's position), -1 where not.
        const auto componentPlace = [&](quint32 component) -> std::pair<int, int> {
            const auto& places = caches.componentPlaces;
            if (!places.empty())
                return component >= caches.componentBase && component - caches.componentBase < places.size()
                           ? places[component - caches.componentBase]
                           : std::pair<int, int>(-1, -1);
            const auto named = componentKeys.find(component);
            if (named == componentKeys.end())
                return {-1, -1};
            return {named->second.sortOrder, named->second.position};
        };
        const auto ask = [&](quint32 id, int i) {
            const auto first = asked.emplace(id, i);
            if (first.second) {
                ids.push_back(id);
                return;
            }
            nextPlace[size_t(i)] = first.first->second;
            first.first->second = i;
        };
        // An order key's place in the index (-1: not cached). The keys of one order mostly share
        // their text: found by it before they are hashed.
        std::unordered_map<const QChar*, int> indexOfText;
        const auto inIndex = [&](const QString& order) {
            auto shared = indexOfText.find(order.constData());
            if (shared == indexOfText.end())
                shared = indexOfText.emplace(order.constData(), sortOrderOfKey.value(order, -1)).first;
            return shared->second;
        };
        // An order or component the order cache no longer holds may have gone with its row.
        const auto stands = [&](const QueueCaches::SortLink& link) {
            if (link.order.isEmpty())
                return true;
            const int order = inIndex(link.order);
            return order >= 0 && (*sortOrders)[size_t(order)].components.contains(link.component);
        };
        // A page's stamp is the number of the key it was asked by (toInt's, 0 past its range).
        std::vector<std::uint32_t> stamps(static_cast<size_t>(n), 0);
        for (int i = 0; i < n; ++i) {
            const CObjectID& page = pages.at(i);
            // A row id's digits are its number: its text is not made for it.
            bool number = page.IsDecimalNumber();
            const quint32 id = number ? page.NumericValue() : page.Text().toUInt(&number);
            const bool small = number && id <= quint32(std::numeric_limits<int>::max());
            // A number's leading number is itself.
            keys[size_t(i)].leading = small ? int(id) : LeadingInt(page.Text());
            keys[size_t(i)].hasWord = QueueKeyWord(page, &keys[size_t(i)].word);
            stamps[size_t(i)] = small ? id : 0;
            if (!cached.empty()) {
                const auto hit = cached.find(page);
                if (hit != cached.end()) {
                    const CPackPageRecord& record = hit->second;
                    keys[size_t(i)].stamp = std::uint32_t(record.Sequence);
                    found[size_t(i)] = QueueCaches::SortLink{record.OrderKey, record.OrderItemKey};
                    continue;
                }
            }
            if (!number) {
                // A key the server would read some other way: the page's own record.
                const CPackPageRecord& record = GetCachedPackPage(page);
                keys[size_t(i)].stamp = std::uint32_t(record.Sequence);
                found[size_t(i)] = QueueCaches::SortLink{record.OrderKey, record.OrderItemKey};
                continue;
            }
            const auto link = links.find(id);
            if (link != links.end() && stands(link->second)) {
                keys[size_t(i)].stamp = stamps[size_t(i)];
                found[size_t(i)] = link->second;
                continue;
            }
            // A page the queues listed with its component, which the order cache has as it now
            // stands.
            quint32 component = 0;
            bool listed = false;
            if (size_t(i) < listedInOrder.size() && listedInOrder[size_t(i)].first == id) {
                component = listedInOrder[size_t(i)].second;
                listed = true;
            } else {
                const auto known = listedComponents.find(id);
                if (known != listedComponents.end()) {
                    component = known->second;
                    listed = true;
                }
            }
            if (listed) {
                if (component == 0) {
                    keys[size_t(i)].stamp = stamps[size_t(i)];
                    continue;
                }
                const std::pair<int, int> at = componentPlace(component);
                if (at.first >= 0) {
                    keys[size_t(i)].stamp = stamps[size_t(i)];
                    indexed[size_t(i)] = at;
                    continue;
                }
            }
            ask(id, i);
        }
        // A row's link, kept for later sorts, to every place that asked for it; a page no row
        // answers has no order and no stamp, as its record would have none.
        const auto answer = [&](quint32 id, QueueCaches::SortLink link) {
            const auto place = asked.find(id);
            if (place == asked.end())
                return;
            for (int i = place->second; i >= 0; i = nextPlace[size_t(i)]) {
                keys[size_t(i)].stamp = stamps[size_t(i)];
                found[size_t(i)] = link;
            }
            links[id] = std::move(link);
            asked.erase(place);
        };
        // The ids still asked for, in chunks of the statement's markers.
        const auto byIds = [&](const char* select, const std::function<void(sql::Result&)>& take) {
            for (size_t from = 0; from < ids.size(); from += size_t(kQueueSortIdsPerStatement)) {
                const int count = int(std::min(ids.size() - from, size_t(kQueueSortIdsPerStatement)));
                const int markers = QueueSortMarkerCount(count);
                auto statement = m_statements->Prepare(QByteArray(select) + "Pages.PackPageID IN (" + QueueSortMarkers(markers) + ")");
                // The markers past the ids ask for the last id again, which adds no row.
                for (int k = 0; k < markers; ++k)
                    statement->BindValue(k, sql::Value(std::uint32_t(ids[from + size_t(std::min(k, count - 1))])));
                auto rows = statement->Execute();
                take(*rows);
            }
        };
        // Many pages are read by their job; pages of other jobs by their ids after.
        const auto read = [&](const char* select, const std::function<void(sql::Result&)>& take) {
            if (ids.size() > size_t(kQueueSortIdsPerStatement)) {
                auto statement = m_statements->Prepare(QByteArray(select) + "Pages.JobID=?");
                statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
                auto rows = statement->Execute();
                take(*rows);
                ids.clear();
                for (const auto& rest : asked)
                    ids.push_back(rest.first);
            }
            byIds(select, take);
        };
        // First each page's component alone, which the order cache names for the orders it read:
        // no joins on the server. The components it does not name are read with their keys below.
        if (!ids.empty() && !componentKeys.empty()) {
            read("SELECT Pages.PackPageID,Pages.OrderComponentID FROM PackPages AS Pages WHERE ", [&](sql::Result& rows) {
                sql::Value value;
                while (rows.Next()) {
                    rows.GetValue(0, &value);
                    const quint32 id = quint32(value.ToInt64());
                    rows.GetValue(1, &value);
                    if (value.IsNull()) {
                        answer(id, QueueCaches::SortLink());
                        continue;
                    }
                    const quint32 component = quint32(value.ToInt64());
                    const auto named = componentKeys.find(component);
                    if (named != componentKeys.end())
                        answer(id, QueueCaches::SortLink{named->second.order, named->second.item});
                }
            });
            // The pages of components it does not name, and ids no row answered (which have no order
            // below either).
            ids.clear();
            for (const auto& rest : asked)
                ids.push_back(rest.first);
        }
        read("SELECT Pages.PackPageID,Orders.OrderKey,OrderItems.OrderItemKey FROM PackPages AS Pages "
             "LEFT JOIN OrderComponents AS Components ON Components.OrderComponentID=Pages.OrderComponentID "
             "LEFT JOIN OrderItems ON OrderItems.OrderItemID=Components.OrderItemID "
             "LEFT JOIN Orders ON Orders.OrderID=OrderItems.OrderID WHERE ",
             [&](sql::Result& rows) {
                 while (rows.Next())
                     answer(QueueSortTextAt(rows, 0).toUInt(), QueueCaches::SortLink{QueueSortTextAt(rows, 1), QueueSortTextAt(rows, 2)});
             });
        // Each order once, in the order the pages name them: its key, time and component keys.
        // The orders the index has are placed by their place in it, the others by their key.
        // The placed orders are those of the index, which this pass holds, or made here; they
        // are pointed at, not copied, with their times side by side.
        orders.clear();
        std::vector<const QueueCaches::SortOrder*> placed;
        std::vector<qint64> placedTimes;
        std::deque<QueueCaches::SortOrder> made;
        const auto place = [&](const QueueCaches::SortOrder& order) {
            orders.append(order.key);
            placed.push_back(&order);
            placedTimes.push_back(order.created);
            return int(placed.size()) - 1;
        };
        std::vector<int> placeOfIndexed(sortOrders->size(), -1);
        const auto placeIndexed = [&](int order) {
            int& at = placeOfIndexed[size_t(order)];
            if (at < 0)
                at = place((*sortOrders)[size_t(order)]);
            return at;
        };
        QHash<QString, int> placeOfKey;
        // A kept link the rows answered anew has let its texts go, whose memory a new text may
        // now hold: the texts are looked up afresh, by those the pages hold to the end.
        indexOfText.clear();
        for (size_t i = 0; i < found.size(); ++i) {
            QueueOrderKeys& k = keys[i];
            if (indexed[i].first >= 0) {
                k.order = placeIndexed(indexed[i].first);
                k.created = placedTimes[size_t(k.order)];
                k.component = indexed[i].second;
                continue;
            }
            const QueueCaches::SortLink& page = found[i];
            if (page.order.isEmpty())
                continue;
            const int inIndexAt = inIndex(page.order);
            if (inIndexAt >= 0) {
                k.order = placeIndexed(inIndexAt);
            } else {
                auto known = placeOfKey.find(page.order);
                // An order the index has not: asked of the cache itself, which may load again.
                if (known == placeOfKey.end()) {
                    made.push_back(SortOrderOf(page.order, GetOrderRecord(page.order)));
                    known = placeOfKey.insert(page.order, place(made.back()));
                }
                k.order = known.value();
            }
            k.created = placedTimes[size_t(k.order)];
            k.component = placed[size_t(k.order)]->components.indexOf(page.component);
        }
        // The cache loaded again for an order it lacked: the keys are worked out again from it.
        if (orderCache.revision() != sortRevision && pass < kQueueSortPasses)
            continue;
        // Kept for the next sort, with the orders they were worked out from.
        last.pages = pages;
        last.keys = keys;
        last.orders = orders;
        last.pagesRevision = caches.pagesRevision;
        last.cachedPages = caches.pages.size();
        last.orderRevision = sortRevision;
        last.orderStates = sortOrders;
        last.valid = true;
        return true;
    }
}
