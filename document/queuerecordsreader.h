// QueueRecordsReader: what a back end offers that can hand many stored pack pages, and orders,
// to a reader in place without copying them, as sorting a whole print queue wants.
#pragma once

#include "document/packpagerecord.h"
#include "model/objectid.h"
#include "model/orderrecords.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// What an order-first sort of the queue compares first, of one entry: its order (an index into
// the order keys handed with it, -1 for none), the order's time, the entry's stamp, the position
// of its component among the order's items (-1 when absent), the page key's leading number and
// the key's word (QueueKeyWord), with whether it has one. (The wide fields first: no padding
// between the narrow ones.)
struct QueueOrderKeys {
    qint64 created = 0;
    qint64 leading = 0;
    std::uint64_t word = 0;
    int order = -1;
    std::uint32_t stamp = 0;
    int component = -1;
    bool hasWord = false;
};

// Where a sort reads the keys of each page: keys of its own, or a back end's kept keys in the
// pages' order, each some bytes after the one before.
struct QueueOrderKeysView {
    const QueueOrderKeys* first = nullptr;
    std::size_t stride = sizeof(QueueOrderKeys);
    const QueueOrderKeys& operator[](std::size_t i) const
    {
        return *reinterpret_cast<const QueueOrderKeys*>(reinterpret_cast<const char*>(first) + i * stride);
    }
};

// For a key that is a number or a text with a Latin-1 prefix: two keys whose words differ are in
// the key order as their words are (a prefix loses its last bit, so equal words decide nothing).
inline bool QueueKeyWord(const CObjectID& page, std::uint64_t* word)
{
    if (page.IsNumeric())
        *word = page.NumericValue();
    else if (page.HasTextPrefix())
        *word = (std::uint64_t(1) << 63) | (page.TextPrefix() >> 1);
    else
        return false;
    return true;
}

// The same text data, held by both: the same text (a change of either would have detached it).
// What the kept sort keys use to see that a text is still the one they came from.
// The two texts' data pointers are compared, not read: a sort that checks every entry's texts so
// does not fetch each text's memory.
inline bool SharesTextData(const QString& a, const QString& b)
{
    return const_cast<QString&>(a).data_ptr() == const_cast<QString&>(b).data_ptr();
}

inline bool SameQueueText(const QString& a, const QString& b)
{
    return SharesTextData(a, b) || a == b;
}

class QueueRecordsReader {
public:
    // read(i, record, printed) for each pages[i] in turn, printed as IsPackPagePrinted gives it;
    // the record stands only for the call. A page the back end does not hold fails as
    // GetPackPage fails.
    using ReadPage = std::function<void(int, const CPackPageRecord&, bool)>;
    virtual void ReadPackPages(const CObjectIDList& pages, const ReadPage& read) const = 0;
    // read(record) with the order GetOrder gives for the key, standing only for the call.
    using ReadOrderRecord = std::function<void(const COrderRecord&)>;
    virtual void ReadOrder(const QString& order, const ReadOrderRecord& read) const = 0;
    // keys[i] for each pages[i], or (view set) the keys in place where the back end keeps them in
    // the pages' order, good until its queues or orders change; with the key of each order index
    // in orders. False when a page is not held (reading its record then fails as it should).
    virtual bool ReadQueueOrderKeys(const CObjectIDList& pages, std::vector<QueueOrderKeys>& keys, QueueOrderKeysView& view,
                                    QStringList& orders) const = 0;

protected:
    ~QueueRecordsReader() = default;
};
