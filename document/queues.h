// The named print queues of a job: key, description and default pack set of each, in the order
// the user arranged them, with their record.
#pragma once

#include "model/objectid.h"

#include <QString>
#include <memory>
#include <vector>

class Archive;

// A value type over shared data; a change to shared data first makes a private deep copy.
class CQueues {
public:
    struct Queue {
        CObjectID key;
        QString description;
        // Empty when the queue has none.
        CObjectID packSet;

        bool operator==(const Queue& o) const { return key == o.key && description == o.description && packSet == o.packSet; }
        bool operator!=(const Queue& o) const { return !(*this == o); }
    };

    CQueues() = default;

    unsigned GetCount() const;
    // std::out_of_range when index is not below the count.
    const Queue& GetAt(unsigned index) const;
    // E_INVALIDARG when no queue has the key; of a repeated key, the first.
    const Queue& Find(const CObjectID& key) const;
    bool Contains(const CObjectID& key) const;
    // Appends a copy; a repeated key is kept but the key map keeps the first.
    void Add(const Queue& queue);
    void Clear() { m_data.reset(); }

    bool operator==(const CQueues& other) const;
    bool operator!=(const CQueues& other) const { return !(*this == other); }
    bool SharesDataWith(const CQueues& other) const { return m_data && m_data == other.m_data; }

private:
    struct DATA;
    DATA& Private();

    std::shared_ptr<DATA> m_data;
};

// Schema 0x0100 (BadSchema "queues" 144), count, then per queue schema 0x0100 (BadSchema
// "queues" 124), key record, description, pack set key record. The reader empties the list
// first; the queues read before a failure stay.
Archive& ReadArchiveQueues(Archive& ar, CQueues& queues);
Archive& WriteArchiveQueues(Archive& ar, const CQueues& queues);
