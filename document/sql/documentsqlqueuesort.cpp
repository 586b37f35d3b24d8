// The database back end's reading for a sort of a whole queue: the records of the page cache in
// place, and the order keys of many pages in a few statements over lists of page ids, with their
// orders from the order cache, instead of loading each page's whole record on its own.
#include "document/sql/documentsql.h"

#include "core/textconv.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "document/sql/queuecaches_p.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QHash>
#include <algorithm>
#include <unordered_map>

namespace {

// Up to this many pages are asked for by their ids, more by their job.
constexpr int kQueueSortIdsPerStatement = 1000;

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

bool CTheDocumentSQL::ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys,
                                         QStringList& orders) const
{
    // Of each page what its record gives the order-first sort: the order and component keys,
    // the stamp (the page key's number) and the key's leading number.
    struct PageKeys {
        QString order;
        QString component;
    };
    std::vector<PageKeys> found(size_t(pages.size()));
    keys.assign(size_t(pages.size()), QueueOrderKeys());
    // Pages whose record is cached answer from it, as GetPackPage would; the others by their id.
    std::unordered_map<quint32, std::vector<int>> uncached;
    std::vector<quint32> ids;
    const auto& cached = m_queueCaches->pages;
    for (int i = 0; i < pages.size(); ++i) {
        const CObjectID& page = pages.at(i);
        keys[size_t(i)].leading = LeadingInt(page.Text());
        const auto hit = cached.find(page);
        if (hit != cached.end()) {
            const CPackPageRecord& record = hit->second;
            keys[size_t(i)].stamp = std::uint32_t(record.Sequence);
            found[size_t(i)] = PageKeys{record.OrderKey, record.OrderItemKey};
            continue;
        }
        bool number = false;
        const quint32 id = page.Text().toUInt(&number);
        if (!number) {
            // A key the server would read some other way: the page's own record.
            const CPackPageRecord& record = GetCachedPackPage(page);
            keys[size_t(i)].stamp = std::uint32_t(record.Sequence);
            found[size_t(i)] = PageKeys{record.OrderKey, record.OrderItemKey};
            continue;
        }
        auto& places = uncached[id];
        if (places.empty())
            ids.push_back(id);
        places.push_back(i);
    }
    // Each page's row once; a page no row answers has no order, as its record would have none.
    const auto take = [&](sql::Result& rows) {
        while (rows.Next()) {
            const auto places = uncached.find(QueueSortTextAt(rows, 0).toUInt());
            if (places == uncached.end())
                continue;
            const PageKeys page{QueueSortTextAt(rows, 1), QueueSortTextAt(rows, 2)};
            for (int i : places->second) {
                // A page's stamp is the number of the key it was asked by.
                keys[size_t(i)].stamp = std::uint32_t(pages.at(i).Text().toInt());
                found[size_t(i)] = page;
            }
            uncached.erase(places);
        }
    };
    static const char kQueueSortSelect[] =
        "SELECT Pages.PackPageID,Orders.OrderKey,OrderItems.OrderItemKey FROM PackPages AS Pages "
        "LEFT JOIN OrderComponents AS Components ON Components.OrderComponentID=Pages.OrderComponentID "
        "LEFT JOIN OrderItems ON OrderItems.OrderItemID=Components.OrderItemID "
        "LEFT JOIN Orders ON Orders.OrderID=OrderItems.OrderID WHERE ";
    if (ids.size() > size_t(kQueueSortIdsPerStatement)) {
        // Many pages: the job's pages in one statement; pages of other jobs by their ids below.
        auto statement = m_statements->Prepare(QByteArray(kQueueSortSelect) + "Pages.JobID=?");
        statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
        auto rows = statement->Execute();
        take(*rows);
        ids.clear();
        for (const auto& rest : uncached)
            ids.push_back(rest.first);
    }
    for (size_t from = 0; from < ids.size(); from += size_t(kQueueSortIdsPerStatement)) {
        const int count = int(std::min(ids.size() - from, size_t(kQueueSortIdsPerStatement)));
        const int markers = QueueSortMarkerCount(count);
        auto statement = m_statements->Prepare(QByteArray(kQueueSortSelect) + "Pages.PackPageID IN (" + QueueSortMarkers(markers) + ")");
        // The markers past the ids ask for the last id again, which adds no row.
        for (int k = 0; k < markers; ++k)
            statement->BindValue(k, sql::Value(std::uint32_t(ids[from + size_t(std::min(k, count - 1))])));
        auto rows = statement->Execute();
        take(*rows);
    }
    // Each order once: its time and where each component stands among its items.
    orders.clear();
    QHash<QString, int> orderIndex;
    std::vector<qint64> times;
    std::vector<QStringList> components;
    for (size_t i = 0; i < found.size(); ++i) {
        const PageKeys& page = found[i];
        if (page.order.isEmpty())
            continue;
        auto index = orderIndex.find(page.order);
        if (index == orderIndex.end()) {
            const COrderRecord& record = GetOrderRecord(page.order);
            index = orderIndex.insert(page.order, orders.size());
            orders.append(page.order);
            times.push_back(record.OrderCreated.toMSecsSinceEpoch());
            QStringList items;
            items.reserve(record.Items.size());
            for (const COrderItemRecord& item : record.Items)
                items.append(item.OrderItemKey);
            components.push_back(std::move(items));
        }
        QueueOrderKeys& k = keys[i];
        k.order = index.value();
        k.created = times[size_t(k.order)];
        k.component = components[size_t(k.order)].indexOf(page.component);
    }
    return true;
}
