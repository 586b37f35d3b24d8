// QueueRecordsReader: what a back end offers that can hand many stored pack pages, and orders,
// to a reader in place without copying them, as sorting a whole print queue wants.
#pragma once

#include "document/packpagerecord.h"
#include "model/objectid.h"
#include "model/orderrecords.h"

#include <QString>
#include <functional>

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

protected:
    ~QueueRecordsReader() = default;
};
