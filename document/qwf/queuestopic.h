// The job's print queues: the named queues, each queue's pages, the page index, the queue sort,
// the selected queue and pack set and the queue flag; the "#Packs*" storage.
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "document/queuelist.h"
#include "document/queues.h"
#include "model/queuesort.h"

#include <cstdint>
#include <map>

class CQueuesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    // "#Packs*"; with legacy the read-only "#Packs+" of older files, whose "@List" has no sort
    // and whose lists hold images. False when the file has no such storage. A page key found
    // twice, a bad schema or a damaged stream refuses the open.
    bool LoadQueues(IStorage* root, bool legacy);
    void Load(IStorage* root) override { LoadQueues(root, false); }
    void Save(IStorage* root) override;
    void Clear() override;

    // The list of a queue, entered empty the first time a queue key is looked up.
    CQueueList& GetQueueList(const CObjectID& queue) { return lists[queue]; }
    // The queue of a page; the empty key for a page the index does not hold.
    CObjectID GetPageQueue(const CObjectID& page) const;
    // Appends a queue "[default]" with a new key and no pack set; returns its key.
    CObjectID CreateDefaultQueue();

    CQueues queues;
    std::map<CObjectID, CQueueList, ObjectIDOrder> lists;
    std::map<CObjectID, CObjectID, ObjectIDOrder> pageIndex;
    CQueueSort sort;
    CObjectID selectedQueue;
    CObjectID selectedPackSet;
    // The stored byte as it was read: the job file only keeps it, so a value it does not know
    // goes back to the file unchanged.
    std::uint8_t flag = 0;
};
