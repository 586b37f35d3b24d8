// The named print queues of a job and their record.
#include "document/queues.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

#include <map>
#include <stdexcept>

using namespace recordio;

// Keeps the queues in a vector for their order and in a key map for lookup, both behind a shared
// pointer that is null for a list never filled or just cleared. Readers go straight to the shared
// data, while Add goes through Private, which first makes the data this list's own. The map points
// at queues the vector owns; they are allocated singly, so their addresses hold while the vector
// grows. The record functions use only the public methods.
struct CQueues::DATA {
    std::vector<std::unique_ptr<Queue>> queues;
    std::map<CObjectID, const Queue*, ObjectIDOrder> keys;
};

CQueues::DATA& CQueues::Private()
{
    if (!m_data) {
        m_data = std::make_shared<DATA>();
    } else if (m_data.use_count() > 1) {
        // The map's pointers lead into the old data, so the copy's map is built anew over the
        // copied queues. Going in list order with emplace keeps the first of a repeated key, as
        // Add does.
        auto copy = std::make_shared<DATA>();
        for (const auto& queue : m_data->queues) {
            copy->queues.push_back(std::make_unique<Queue>(*queue));
            copy->keys.emplace(queue->key, copy->queues.back().get());
        }
        m_data = std::move(copy);
    }
    return *m_data;
}

unsigned CQueues::GetCount() const
{
    return m_data ? unsigned(m_data->queues.size()) : 0;
}

const CQueues::Queue& CQueues::GetAt(unsigned index) const
{
    if (index >= GetCount())
        throw std::out_of_range("CQueues::GetAt");
    return *m_data->queues[index];
}

const CQueues::Queue& CQueues::Find(const CObjectID& key) const
{
    if (m_data) {
        const auto found = m_data->keys.find(key);
        if (found != m_data->keys.end())
            return *found->second;
    }
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", "queues", 39);
}

bool CQueues::Contains(const CObjectID& key) const
{
    return m_data && m_data->keys.count(key) != 0;
}

void CQueues::Add(const Queue& queue)
{
    // Private comes first, since it may replace m_data; a reference taken earlier would lead to
    // the data of the other lists.
    DATA& data = Private();
    data.queues.push_back(std::make_unique<Queue>(queue));
    data.keys.emplace(queue.key, data.queues.back().get());
}

bool CQueues::operator==(const CQueues& other) const
{
    // GetCount gives 0 for null data, so a cleared list equals one never filled. Beyond that the
    // order counts: the same queues arranged differently are unequal.
    if (GetCount() != other.GetCount())
        return false;
    for (unsigned i = 0; i < GetCount(); ++i) {
        if (GetAt(i) != other.GetAt(i))
            return false;
    }
    return true;
}

Archive& ReadArchiveQueues(Archive& ar, CQueues& queues)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("queues", 144);
    // Cleared only after the list schema is accepted, so a wrong one leaves the caller's list as
    // it was.
    queues.Clear();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        if (Major(ar.ReadSchema()) != 1)
            throw Archive::BadSchema("queues", 124);
        CQueues::Queue queue;
        ReadArchiveObjectID(ar, queue.key);
        ar.ReadString(queue.description);
        ReadArchiveObjectID(ar, queue.packSet);
        queues.Add(queue);
    }
    return ar;
}

Archive& WriteArchiveQueues(Archive& ar, const CQueues& queues)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, std::int32_t(queues.GetCount()));
    for (unsigned i = 0; i < queues.GetCount(); ++i) {
        const CQueues::Queue& queue = queues.GetAt(i);
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, queue.key);
        ar.WriteString(queue.description);
        WriteArchiveObjectID(ar, queue.packSet);
    }
    return ar;
}
