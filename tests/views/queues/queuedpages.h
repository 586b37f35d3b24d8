// The pages of a queue in a test's job, as the job lists them.
#pragma once

#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/objectid.h"

#include <vector>

namespace queuetest {

inline std::vector<CPackPageRecord> QueuedPages(CTheDocument& doc, const CObjectID& queue)
{
    std::vector<CPackPageRecord> pages;
    for (const CObjectID& key : doc.GetQueuePages(queue)) {
        CPackPageRecord record;
        doc.GetPackPage(key, record);
        pages.push_back(record);
    }
    return pages;
}

} // namespace queuetest
