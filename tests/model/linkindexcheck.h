// A link index checked against a sorted list of the same pairs: each probe's bounds, and each key's
// number counted once a pair that holds it.
#pragma once

#include "model/linkindex.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

// heldBefore: the key numbers held before the index was filled (each pair's keys are the only
// others).
inline void ExpectLinkIndexAnswersAsItsReference(const CLinkIndex& index,
                                                 const std::vector<std::pair<CObjectID, CObjectID>>& reference,
                                                 const std::vector<CObjectID>& probes, std::size_t heldBefore)
{
    using Pair = std::pair<CObjectID, CObjectID>;
    const auto before = [](const Pair& a, const Pair& b) { return ObjectIDOrder()(a.first, b.first); };
    for (const CObjectID& k : probes) {
        const Pair probe(k, CObjectID());
        ASSERT_EQ(std::size_t(std::distance(index.begin(), index.lower_bound(k))),
                  std::size_t(std::lower_bound(reference.begin(), reference.end(), probe, before) - reference.begin()))
            << k.Text().toStdString();
        ASSERT_EQ(std::size_t(std::distance(index.begin(), index.upper_bound(k))),
                  std::size_t(std::upper_bound(reference.begin(), reference.end(), probe, before) - reference.begin()))
            << k.Text().toStdString();
    }
    std::map<QString, std::pair<std::uint32_t, int>> counts;
    for (const auto& entry : index) {
        counts[entry.first.Text()].first = entry.first.Number();
        counts[entry.second.Text()].first = entry.second.Number();
    }
    for (const Pair& pair : reference) {
        ++counts[pair.first.Text()].second;
        ++counts[pair.second.Text()].second;
    }
    for (const auto& count : counts)
        ASSERT_EQ(int(CLinkKeyNumbers::References(count.second.first)), count.second.second) << count.first.toStdString();
    ASSERT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore + counts.size());
}
