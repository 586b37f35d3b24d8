// The blocked index under random changes of long runs of few keys beside strangers, against a
// sorted list of the same pairs: one key's blocks split, joined, cut by ranges that start and end
// anywhere, copied and moved.
#include "model/linkindex.h"
#include "tests/model/linkindexcheck.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

using Pair = std::pair<CObjectID, CObjectID>;

// Drives a CLinkIndex and a plain sorted vector of pairs through the same random inserts, erases
// and value changes, then demands that both hold the same pairs in the same order. Each step picks
// a place in the vector, walks the index to it with At, changes the index, and only then changes
// the vector. The check lambda compares the two and hands probes to
// ExpectLinkIndexAnswersAsItsReference, which also compares the reference counts kept by
// CLinkKeyNumbers. Those counts are shared outside the index, so the number held at the start
// serves as a baseline throughout.
bool FirstBefore(const Pair& a, const Pair& b) { return ObjectIDOrder()(a.first, b.first); }

// Walks one step at a time, so place must be at most index.size(); a place equal to the size gives
// end(), which insert and the range erase both accept here.
CLinkIndex::const_iterator At(const CLinkIndex& index, std::size_t place)
{
    auto it = index.begin();
    for (std::size_t i = 0; i < place; ++i)
        ++it;
    return it;
}

TEST(LinkIndexRandom, RunsOfFewKeysCutAnywhereKeepTheirPairsAndCounts)
{
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        // A fixed seed makes a failing run repeatable, and the trace above names it. The key picks
        // inside check draw from this generator too, so adding or removing a check changes the
        // steps that follow.
        std::mt19937 random(seed);
        std::vector<CObjectID> keys;
        for (int k = 0; k < 3; ++k)
            keys.emplace_back(QStringLiteral("R%1").arg(k));
        for (int k = 0; k < 3; ++k)
            keys.push_back(CObjectID::FromNumber(100 + k));
        // Six keys share 39 of 40 picks, which is what builds long runs. A numbered stranger can
        // fall on 100 to 102 and so join a run.
        auto key = [&]() -> CObjectID {
            // Mostly the runs' keys; now and then a stranger before, between or after them.
            if (random() % 40 != 0)
                return keys[random() % keys.size()];
            const unsigned where = random() % 4;
            if (where == 0)
                return CObjectID(QStringLiteral("A%1").arg(random() % 50));
            if (where == 1)
                return CObjectID(QStringLiteral("R%1x%2").arg(random() % 3).arg(random() % 50));
            if (where == 2)
                return CObjectID::FromNumber(qint64(random() % 300));
            return CObjectID(QStringLiteral("Z%1").arg(random() % 50));
        };
        CLinkIndex index;
        std::vector<Pair> reference;
        int made = 0;
        // A failed ASSERT leaves only this lambda, so callers must test HasFatalFailure before
        // going on.
        auto check = [&](const char* after) {
            SCOPED_TRACE(after);
            ASSERT_EQ(index.size(), reference.size());
            std::size_t at = 0;
            for (auto it = index.begin(); it != index.end(); ++it, ++at) {
                // Stops before reference[at] is read past the end if the index yields more pairs
                // than its size() says.
                ASSERT_LT(at, reference.size());
                ASSERT_EQ(it->first.Text(), reference[at].first.Text()) << at;
                ASSERT_EQ(it->second.Text(), reference[at].second.Text()) << at;
            }
            ASSERT_EQ(at, reference.size());
            std::vector<CObjectID> probes = keys;
            for (int i = 0; i < 10; ++i)
                probes.push_back(key());
            ExpectLinkIndexAnswersAsItsReference(index, reference, probes, heldBefore);
        };
        for (int round = 0; round < 30; ++round) {
            for (int step = 0; step < 1500; ++step) {
                // Of 100 steps about 72 insert, 13 erase and 15 replace a value, so a round adds
                // some 885 pairs before its range is erased.
                const unsigned what = random() % 100;
                const CObjectID k = key();
                if (what < 72) {
                    // Anywhere within the key's pairs.
                    const Pair probe(k, CObjectID());
                    const auto first = std::lower_bound(reference.begin(), reference.end(), probe, FirstBefore);
                    const auto last = std::upper_bound(reference.begin(), reference.end(), probe, FirstBefore);
                    // The +1 allows the place after the key's last pair and keeps the divisor
                    // above zero for an absent key. A run at places 10 to 13 gives 0 to 4, so
                    // places 10 to 14.
                    const std::size_t within = random() % std::size_t(last - first + 1);
                    const std::size_t place = std::size_t(first - reference.begin()) + within;
                    // The v values repeat, so equal pairs and shared counts occur; the w values
                    // are new each time and expose a pair put in the wrong place.
                    const CObjectID value(random() % 3 == 0 ? QStringLiteral("v%1").arg(random() % 200)
                                                            : QStringLiteral("w%1").arg(made++));
                    const auto put = index.insert(At(index, place), k, value);
                    ASSERT_EQ(std::size_t(std::distance(index.begin(), put)), place);
                    reference.insert(reference.begin() + std::ptrdiff_t(place), Pair(k, value));
                } else if (what < 85 && !reference.empty()) {
                    const std::size_t place = random() % reference.size();
                    const auto next = index.erase(At(index, place));
                    // The pair after the erased one moves into its place, so the distance stays
                    // the same; after erasing the last pair it equals the new size.
                    ASSERT_EQ(std::size_t(std::distance(index.begin(), next)), place);
                    reference.erase(reference.begin() + std::ptrdiff_t(place));
                } else if (!reference.empty()) {
                    const std::size_t place = random() % reference.size();
                    const CObjectID value(QStringLiteral("s%1").arg(random() % 100));
                    index.SetSecond(At(index, place), value);
                    reference[place].second = value;
                }
            }
            check("changes");
            if (HasFatalFailure())
                return;
            // A range from anywhere to anywhere, across blocks and keys.
            {
                const std::size_t a = random() % (reference.size() + 1);
                // At most a third of the pairs go, cut off at the end: with 3000 pairs, up to
                // 1000. When a equals b the range is empty and the returned place must still be a.
                const std::size_t b = std::min(reference.size(), a + random() % (reference.size() / 3 + 1));
                const auto next = index.erase(At(index, a), At(index, b));
                ASSERT_EQ(std::size_t(std::distance(index.begin(), next)), a);
                reference.erase(reference.begin() + std::ptrdiff_t(a), reference.begin() + std::ptrdiff_t(b));
            }
            check("a range erased");
            if (HasFatalFailure())
                return;
            // Rounds 3, 10, 17 and 24. The variable copy is still alive during the check, so the
            // counts agree only if a moved-from index holds no references.
            if (round % 7 == 3) {
                CLinkIndex copy(index);
                index = CLinkIndex();
                index = copy;
                copy = std::move(index);
                index = std::move(copy);
                check("copied and moved");
                if (HasFatalFailure())
                    return;
            }
        }
        // Guards the test itself: with too few pairs the runs would be short and the checks above
        // would show little.
        EXPECT_GT(index.size(), 3000u);
        index.clear();
        reference.clear();
        check("cleared");
        if (HasFatalFailure())
            return;
    }
    // Each seed's index is gone by now, so a number still held would be a leaked reference.
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}

} // namespace
