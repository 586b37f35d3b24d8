// What subject and family sorting share: each key of a sort resolved once per run to a detail
// field of the object or of its folder, or to one of the sort tokens; and the per-run value cache.
#pragma once

#include "model/objectid.h"
#include "model/objectssort.h"

#include <QString>
#include <array>
#include <cstdint>

class CDetailsFields;

struct ResolvedSortKey {
    CObjectID field;
    QString token;
    std::int32_t type = 0;
};
using ResolvedSortKeys = std::array<ResolvedSortKey, CObjectsSort::KeyCount>;

// Keys of type 1 look in the object's own fields and then among the tokens ("{label}",
// "{image:tag}", "{image:no}", "{height}", "{relative-height}", "{sort}"); keys of type 2 in the
// folder fields. Field names compare without regard to case; the first field of the name wins.
ResolvedSortKeys ResolveSortKeys(const CObjectsSort& sort, const CDetailsFields& own, const CDetailsFields& folders);

// The value under key, made and kept on first use.
template <typename Map, typename Make>
auto Cached(Map& map, const QString& key, Make make) -> typename Map::mapped_type
{
    auto it = map.find(key);
    if (it == map.end())
        it = map.insert(key, make());
    return it.value();
}
