// The database back end's match cache: one record per image of the job, an index per match
// target, the sorted image lists of the targets, and the keys whose records wait to be written.
#pragma once

#include "document/qwf/matchtable.h"
#include "document/sql/sqltopic.h"
#include "model/objectid.h"

#include <map>
#include <set>

class CMatchRowsTopic final : public CSqlTopic {
public:
    static constexpr const char* kTopic = "matches";
    static const std::vector<sql::NamedStatement>& Statements();

    using CSqlTopic::CSqlTopic;

    const char* Topic() const override { return kTopic; }
    void Load(qint64) override {}
    // The job reset: records, indexes and lists go and the cache is stale; the pending keys stay.
    void Clear() override;

    // The records, loaded first while stale.
    std::map<CObjectID, CImageMatchRecord, ObjectIDOrder>& Records();
    bool IsStale() const { return m_stale; }
    // The record of the key; a key the cache does not hold gets an empty record.
    CImageMatchRecord& Record(const CObjectID& key);
    // Index set of a target of a kind (1 folder, 2 subject, 4 family).
    std::set<CObjectID, ObjectIDOrder>& Index(std::int32_t kind, const CObjectID& target);
    void DropSorted(std::int32_t kind, const CObjectID& target);
    std::map<CObjectID, CObjectIDList, ObjectIDOrder>& Sorted(std::int32_t kind);

    bool deferWrites = false;
    ObjectIDSet pending;

private:
    std::map<CObjectID, CImageMatchRecord, ObjectIDOrder> m_records;
    std::map<std::int32_t, std::map<CObjectID, std::set<CObjectID, ObjectIDOrder>, ObjectIDOrder>> m_indexes;
    std::map<std::int32_t, std::map<CObjectID, CObjectIDList, ObjectIDOrder>> m_sorted;
    bool m_stale = true;
};
