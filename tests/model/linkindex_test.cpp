// The blocked index of key pairs against a multimap of the same pairs: order, bounds, removals.
#include "model/linkindex.h"

#include "platform/com/guid.h"
#include "tests/model/linkindexcheck.h"
#include "tests/model/objectkeys.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <algorithm>
#include <vector>

namespace {

using Reference = std::multimap<CObjectID, CObjectID, ObjectIDOrder>;

// Keys of every kind the order tells apart: numbers in several spellings, texts that share their
// first eight units, texts with a unit past Latin-1 before, at and after the eighth, the empty key.
std::vector<CObjectID> KeysOfEveryKind()
{
    std::vector<CObjectID> keys;
    for (const char* text : {"0", "7", "07", " 7", "7 ", "10", "4294967295", "4294967296", "", "a", "A", "ab", "abcdefgh",
                             "abcdefghi", "abcdefghj", "abcdefgh\xc3\xbf", "\xc3\xbf", "\xc3\xbf\xc3\xbf\xc3\xbf"})
        keys.emplace_back(text);
    // The empty key as a default key is made, beside the one made from an empty text.
    keys.emplace_back();
    const QString beyond(QChar(0x4E2D));
    for (int at = 0; at < 10; ++at) {
        keys.emplace_back(QString(at, QLatin1Char('k')) + beyond);
        keys.emplace_back(QString(at, QLatin1Char('k')) + beyond + QStringLiteral("z"));
        keys.emplace_back(QString(at, QLatin1Char('k')) + QChar(0xFF) + QStringLiteral("z"));
        keys.emplace_back(QString(at, QLatin1Char('k')));
    }
    // Many keys in random order, as new records' keys come.
    std::mt19937 random(7);
    for (int i = 0; i < 600; ++i)
        keys.emplace_back(QString::number(random(), 36) + QString::number(i));
    for (int i = 0; i < 300; ++i)
        keys.push_back(CObjectID::FromNumber(qint64(random() % 5000)));
    return keys;
}

std::vector<std::pair<QString, QString>> Pairs(const CLinkIndex& index)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto& entry : index)
        out.emplace_back(entry.first.Text(), entry.second.Text());
    return out;
}

std::vector<std::pair<QString, QString>> Pairs(const Reference& reference)
{
    std::vector<std::pair<QString, QString>> out;
    for (const auto& entry : reference)
        out.emplace_back(entry.first.Text(), entry.second.Text());
    return out;
}

TEST(LinkIndex, TheOrderWordNeverContradictsTheKeyOrder)
{
    const std::vector<CObjectID> keys = KeysOfEveryKind();
    for (const CObjectID& a : keys)
        for (const CObjectID& b : keys)
            if (ObjectIDOrder()(a, b)) {
                SCOPED_TRACE(a.Text().toStdString() + " before " + b.Text().toStdString());
                EXPECT_LE(CLinkIndex::OrderWord(a), CLinkIndex::OrderWord(b));
            }
}

// Insertions after a key's pairs, at its first pair, removals of single pairs and of a key's
// whole range, in random turns over thousands of pairs (many blocks): the pairs and every key's
// bounds stay those of a multimap given the same changes.
TEST(LinkIndex, KeepsThePairsAMultimapKeeps)
{
    const std::vector<CObjectID> keys = KeysOfEveryKind();
    std::mt19937 random(11);
    CLinkIndex index;
    Reference reference;
    auto key = [&] { return keys[random() % keys.size()]; };
    auto check = [&] {
        ASSERT_EQ(index.size(), reference.size());
        ASSERT_EQ(Pairs(index), Pairs(reference));
        for (const CObjectID& k : keys) {
            SCOPED_TRACE(k.Text().toStdString());
            ASSERT_EQ(std::distance(index.begin(), index.lower_bound(k)),
                      std::distance(reference.begin(), reference.lower_bound(k)));
            ASSERT_EQ(std::distance(index.begin(), index.upper_bound(k)),
                      std::distance(reference.begin(), reference.upper_bound(k)));
            ASSERT_EQ(index.find(k) == index.end(), reference.find(k) == reference.end());
        }
    };
    for (int round = 0; round < 12; ++round) {
        for (int step = 0; step < 1500; ++step) {
            const CObjectID k = key();
            const CObjectID v = key();
            const unsigned what = random() % 10;
            if (what < 5) {
                index.insert(k, v);
                reference.emplace(k, v);
            } else if (what < 7) {
                // At the key's first pair, as a unique index puts a new key.
                index.insert(index.lower_bound(k), k, v);
                reference.emplace_hint(reference.lower_bound(k), k, v);
            } else if (what < 9) {
                auto it = index.find(k);
                auto ref = reference.find(k);
                if (it != index.end()) {
                    index.erase(it);
                    reference.erase(ref);
                }
            } else if (round % 3 == 0) {
                const auto range = index.equal_range(k);
                index.erase(range.first, range.second);
                reference.erase(k);
            } else {
                auto it = index.find(k);
                if (it != index.end()) {
                    index.SetSecond(it, v);
                    reference.find(k)->second = v;
                }
            }
        }
        check();
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(index.size(), 2000u);
    index.clear();
    EXPECT_TRUE(index.empty());
    EXPECT_EQ(index.begin(), index.end());
}

// Runs of a few keys growing at their ends in turns, as a folder's children come: the pairs and
// bounds a multimap keeps, in blocks nearly full (half-full ones would take twice the blocks).
TEST(LinkIndex, RunsGrowingAtTheirEndsFillTheirBlocks)
{
    struct Case {
        int keys;
        int pairs;
    };
    for (const Case c : {Case{1, 5000}, Case{3, 6000}, Case{10, 40000}}) {
        SCOPED_TRACE(c.keys);
        CLinkIndex index;
        Reference reference;
        std::mt19937 random(std::uint32_t(c.keys));
        std::vector<CObjectID> parents;
        for (int k = 0; k < c.keys; ++k)
            parents.emplace_back(QStringLiteral("C%1").arg(random() % 100000));
        for (int i = 0; i < c.pairs; ++i) {
            const CObjectID& parent = parents[std::size_t(i % c.keys)];
            const CObjectID child(QString::number(random(), 36) + QString::number(i));
            index.insert(parent, child);
            reference.emplace(parent, child);
        }
        ASSERT_EQ(Pairs(index), Pairs(reference));
        for (const CObjectID& k : parents) {
            ASSERT_EQ(std::distance(index.begin(), index.lower_bound(k)),
                      std::distance(reference.begin(), reference.lower_bound(k)));
            ASSERT_EQ(std::distance(index.begin(), index.upper_bound(k)),
                      std::distance(reference.begin(), reference.upper_bound(k)));
        }
        // Full blocks but for about two a key (where its run ends and where the next begins).
        EXPECT_LE(index.BlockCount(), std::size_t(c.pairs) / 256 + 2 * std::size_t(c.keys) + 1);
    }
}

// Pairs of random keys still split their blocks in halves: no block is left with a few pairs.
TEST(LinkIndex, RandomKeysKeepTheirBlocksAtLeastHalfFull)
{
    CLinkIndex index;
    Reference reference;
    std::mt19937 random(5);
    for (int i = 0; i < 50000; ++i) {
        const CObjectID key(QString::number(random(), 36));
        const CObjectID value(QString::number(i));
        index.insert(key, value);
        reference.emplace(key, value);
    }
    ASSERT_EQ(Pairs(index), Pairs(reference));
    EXPECT_LE(index.BlockCount(), std::size_t(50000) / 128 + 1);
}

// A block's room is its pairs and a few more whatever made it: pairs of random keys (halves of
// split blocks), runs growing at their ends, most pairs removed at random, a long run of one key
// thinned while it is walked, a table emptied and filled again; the pairs stay a multimap's.
TEST(LinkIndex, BlocksHoldRoomForAFewPairsMoreThanTheyHold)
{
    struct Case {
        const char* name;
        int keys; // 0: random keys
        int pairs;
        int removeInTen; // of each ten pairs, how many removed at random afterwards
        bool thinWhileWalking;
        bool emptyAndRefill;
    };
    const Case cases[] = {
        {"random keys", 0, 50000, 0, false, false},
        {"runs at their ends", 10, 40000, 0, false, false},
        {"random keys, most removed", 0, 30000, 9, false, false},
        {"one key's long run thinned while walked", 1, 8000, 0, true, false},
        {"emptied and filled again", 0, 20000, 10, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkIndex index;
        Reference reference;
        std::mt19937 random(std::uint32_t(c.pairs + c.keys));
        std::vector<CObjectID> parents;
        for (int k = 0; k < c.keys; ++k)
            parents.emplace_back(QStringLiteral("P%1").arg(k));
        auto fill = [&] {
            for (int i = 0; i < c.pairs; ++i) {
                const CObjectID key = c.keys ? parents[std::size_t(i % c.keys)] : CObjectID(QString::number(random(), 36));
                const CObjectID value(QString::number(i));
                index.insert(key, value);
                reference.emplace(key, value);
            }
        };
        auto roomIsFitted = [&] {
            EXPECT_LE(index.CapacityPairs(), index.size() + index.BlockCount() * 2 * CLinkIndex::kBlockGrowth);
        };
        fill();
        roomIsFitted();
        // Each removal the first pair of a key that has one (a key a pair put in).
        std::vector<CObjectID> held;
        for (const auto& entry : reference)
            held.push_back(entry.first);
        for (int n = int(reference.size()) * c.removeInTen / 10; n > 0; --n) {
            const std::size_t at = random() % held.size();
            const CObjectID key = held[at];
            held[at] = held.back();
            held.pop_back();
            const auto it = index.find(key);
            ASSERT_NE(it, index.end());
            ASSERT_EQ(it->second.Text(), reference.lower_bound(key)->second.Text());
            index.erase(it);
            reference.erase(reference.lower_bound(key));
        }
        if (c.thinWhileWalking) {
            auto it = index.begin();
            auto ref = reference.begin();
            for (bool drop = true; it != index.end(); drop = !drop) {
                if (drop) {
                    it = index.erase(it);
                    ref = reference.erase(ref);
                } else {
                    ++it;
                    ++ref;
                }
            }
        }
        ASSERT_EQ(Pairs(index), Pairs(reference));
        roomIsFitted();
        if (c.emptyAndRefill) {
            EXPECT_TRUE(index.empty());
            EXPECT_EQ(index.BlockCount(), 0u);
            fill();
            ASSERT_EQ(Pairs(index), Pairs(reference));
            roomIsFitted();
        }
    }
}

// Long runs of one key (a folder's or a family's children, as they come, and strangers' pairs
// between and around them) lie in blocks of that key that keep its pairs' second keys alone: the
// pairs, bounds and key counts stay a plain ordered list's through insertions at a run's first,
// middle and end, second keys changed, every third pair removed while walking, a key's whole range
// removed, the index emptied and filled again; the runs take about 4 bytes a pair.
TEST(LinkIndex, LongRunsOfOneKeyKeepTheirAnswersInFourBytesAPair)
{
    struct Case {
        const char* name;
        int runKeys;
        int pairs;
        int strangerEvery; // a stranger's pair after this many (0: none)
    };
    const Case cases[] = {
        {"one key", 1, 20000, 0},
        {"ten keys in turns", 10, 30000, 0},
        {"three keys in turns among strangers", 3, 15000, 7},
        {"one key after a stranger in a hundred", 1, 12000, 100},
    };
    using Pair = std::pair<CObjectID, CObjectID>;
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CLinkIndex index;
        std::vector<Pair> reference;
        std::mt19937 random(std::uint32_t(c.pairs));
        std::vector<CObjectID> runs;
        for (int k = 0; k < c.runKeys; ++k)
            runs.emplace_back(QStringLiteral("P%1").arg(k));
        auto before = [](const Pair& a, const Pair& b) { return ObjectIDOrder()(a.first, b.first); };
        int made = 0;
        auto putAfter = [&](const CObjectID& key) {
            const CObjectID value(QStringLiteral("v%1").arg(made++));
            index.insert(key, value);
            const Pair pair(key, value);
            reference.insert(std::upper_bound(reference.begin(), reference.end(), pair, before), pair);
        };
        auto stranger = [&] {
            // Before every run, after one run's key, or after every run.
            const unsigned where = random() % 3;
            if (where == 0)
                return CObjectID(QStringLiteral("A%1").arg(random() % 1000));
            if (where == 1)
                return CObjectID(QStringLiteral("P%1x%2").arg(random() % c.runKeys).arg(random() % 1000));
            return CObjectID(QStringLiteral("Q%1").arg(random() % 1000));
        };
        auto fill = [&] {
            for (int i = 0; i < c.pairs; ++i) {
                putAfter(runs[std::size_t(i % c.runKeys)]);
                if (c.strangerEvery && i % c.strangerEvery == 0)
                    putAfter(stranger());
            }
        };
        auto check = [&] {
            ASSERT_EQ(index.size(), reference.size());
            std::vector<std::pair<QString, QString>> expected;
            for (const Pair& pair : reference)
                expected.emplace_back(pair.first.Text(), pair.second.Text());
            ASSERT_EQ(Pairs(index), expected);
            std::vector<CObjectID> keys = runs;
            for (int i = 0; i < 20; ++i)
                keys.push_back(stranger());
            ExpectLinkIndexAnswersAsItsReference(index, reference, keys, heldBefore);
        };
        fill();
        check();
        if (HasFatalFailure())
            return;
        // One key's runs take 4 bytes a pair and a little room; a pair of several keys' blocks 12.
        const std::size_t strangers = c.strangerEvery ? std::size_t(c.pairs / c.strangerEvery + 1) : 0;
        EXPECT_LE(index.RoomBytes(), std::size_t(c.pairs) * 9 / 2 + strangers * 12 * 3 / 2 + 8192);

        // Pairs put at a run's first, in its middle and at its end.
        for (int i = 0; i < 600; ++i) {
            const CObjectID& key = runs[random() % runs.size()];
            const Pair probe(key, CObjectID());
            const auto first = std::lower_bound(reference.begin(), reference.end(), probe, before);
            const auto last = std::upper_bound(reference.begin(), reference.end(), probe, before);
            const std::ptrdiff_t within = std::ptrdiff_t(random() % std::size_t(last - first + 1));
            auto it = index.lower_bound(key);
            for (std::ptrdiff_t j = 0; j < within; ++j)
                ++it;
            const CObjectID value(QStringLiteral("m%1").arg(i));
            const auto put = index.insert(it, key, value);
            ASSERT_EQ(put->first.Text(), key.Text());
            ASSERT_EQ(put->second.Text(), value.Text());
            reference.insert(first + within, Pair(key, value));
        }
        check();
        if (HasFatalFailure())
            return;
        // Second keys changed, one pair in twenty.
        {
            std::size_t at = 0;
            for (auto it = index.begin(); it != index.end(); ++it, ++at)
                if (at % 20 == 3) {
                    const CObjectID value(QStringLiteral("s%1").arg(at % 50));
                    index.SetSecond(it, value);
                    reference[at].second = value;
                }
        }
        check();
        if (HasFatalFailure())
            return;
        // Every third pair removed while walking.
        {
            auto it = index.begin();
            std::vector<Pair> kept;
            for (std::size_t at = 0; it != index.end(); ++at) {
                if (at % 3 == 0) {
                    it = index.erase(it);
                } else {
                    kept.push_back(reference[at]);
                    ++it;
                }
            }
            reference.swap(kept);
        }
        check();
        if (HasFatalFailure())
            return;
        // A key's whole range removed.
        {
            const CObjectID& key = runs.front();
            const auto range = index.equal_range(key);
            index.erase(range.first, range.second);
            const Pair probe(key, CObjectID());
            reference.erase(std::lower_bound(reference.begin(), reference.end(), probe, before),
                            std::upper_bound(reference.begin(), reference.end(), probe, before));
            EXPECT_EQ(index.find(key), index.end());
        }
        check();
        if (HasFatalFailure())
            return;
        // Emptied by ranges, then filled again.
        while (!index.empty()) {
            const CObjectID key(index.begin()->first.Text());
            const auto range = index.equal_range(key);
            index.erase(range.first, range.second);
        }
        reference.clear();
        EXPECT_EQ(index.BlockCount(), 0u);
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
        fill();
        check();
        if (HasFatalFailure())
            return;
        // A copy holds the same pairs and counts them again.
        const std::uint32_t number = index.begin()->first.Number();
        const std::uint32_t held = CLinkKeyNumbers::References(number);
        CLinkIndex copy(index);
        EXPECT_EQ(Pairs(copy), Pairs(index));
        EXPECT_EQ(CLinkKeyNumbers::References(number), 2 * held);
        copy.clear();
        EXPECT_EQ(CLinkKeyNumbers::References(number), held);
    }
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}

// What erase returns is the pair that followed, also across the end of a block.
TEST(LinkIndex, EraseGivesThePairThatFollowed)
{
    CLinkIndex index;
    for (int i = 0; i < 2000; ++i)
        index.insert(CObjectID::FromNumber(i), CObjectID::FromNumber(i));
    auto it = index.begin();
    int next = 0;
    while (it != index.end()) {
        ASSERT_EQ(it->first.Text(), QString::number(next));
        it = index.erase(it);
        next += 1;
        if (it != index.end()) {
            ASSERT_EQ(it->first.Text(), QString::number(next));
            ++it;
            next += 1;
        }
    }
    EXPECT_EQ(index.size(), 1000u);
    int expected = 1;
    for (const auto& entry : index) {
        EXPECT_EQ(entry.first.Text(), QString::number(expected));
        expected += 2;
    }
}

// The numbers of the keys against a plain map from text to count: one number a distinct text
// (case, spellings of one number, texts past Latin-1 and 22-unit ids apart), the text and order
// word it was given, counts that follow the pairs through insertions, changes, removals, copies
// and moves, and every number given back when the last pair holding it goes.
TEST(LinkIndex, KeyNumbersFollowTheirPairsAsAMapOfCountsDoes)
{
    std::vector<CObjectID> keys = KeysOfEveryKind();
    for (const char* text : {"AAAAAAAAAAAAAAAAAAAAAA", "aaaaaaaaaaaaaaaaaaaaaa", "Ab-9+zZ0aaaaaaaaaaaaaa", "Ab-9+zZ0aaaaaaaaaaaaab",
                             "\xc3\xa9t\xc3\xa9", "\xc3\x89T\xc3\x89", "\xe4\xb8\xad\xe6\x96\x87", "{0F8FAD5B-D9CB-469F-A165-70867728950E}",
                             "{0f8fad5b-d9cb-469f-a165-70867728950e}", "0F8FAD5B-D9CB-469F-A165-70867728950E"})
        keys.emplace_back(text);
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    std::mt19937 random(23);
    std::map<QString, int> counts;
    std::map<QString, std::uint32_t> numbers;
    auto checkIndex = [&](const CLinkIndex& index) {
        for (const auto& entry : index)
            for (const CLinkKey& k : {entry.first, entry.second}) {
                const auto number = numbers.find(k.Text());
                ASSERT_NE(number, numbers.end());
                ASSERT_EQ(number->second, k.Number()) << k.Text().toStdString();
            }
    };
    auto record = [&](const CLinkIndex& index) {
        numbers.clear();
        for (const auto& entry : index)
            for (const CLinkKey& k : {entry.first, entry.second}) {
                ASSERT_EQ(CLinkKeyNumbers::Text(k.Number()), k.Text());
                ASSERT_EQ(CLinkKeyNumbers::Word(k.Number()), CLinkIndex::OrderWord(CObjectID(k.Text())));
                numbers.emplace(k.Text(), k.Number());
            }
    };
    auto countsOf = [&](const std::vector<const CLinkIndex*>& indexes) {
        std::map<QString, int> out;
        for (const CLinkIndex* index : indexes)
            for (const auto& entry : *index) {
                out[entry.first.Text()] += 1;
                out[entry.second.Text()] += 1;
            }
        return out;
    };
    {
        CLinkIndex index;
        for (int step = 0; step < 20000; ++step) {
            const CObjectID& k = keys[random() % keys.size()];
            const CObjectID& v = keys[random() % keys.size()];
            const unsigned what = random() % 8;
            if (what < 4) {
                index.insert(k, v);
                counts[k.Text()] += 1;
                counts[v.Text()] += 1;
            } else if (what < 6) {
                const auto it = index.find(k);
                if (it != index.end()) {
                    counts[it->second.Text()] -= 1;
                    counts[v.Text()] += 1;
                    index.SetSecond(it, v);
                }
            } else {
                const auto it = index.find(k);
                if (it != index.end()) {
                    counts[it->first.Text()] -= 1;
                    counts[it->second.Text()] -= 1;
                    index.erase(it);
                }
            }
        }
        for (auto it = counts.begin(); it != counts.end();)
            it = it->second == 0 ? counts.erase(it) : std::next(it);
        ASSERT_EQ(countsOf({&index}), counts);
        record(index);
        if (HasFatalFailure())
            return;
        // One number a text: numbers differ wherever texts do.
        std::set<std::uint32_t> distinct;
        for (const auto& n : numbers)
            distinct.insert(n.second);
        EXPECT_EQ(distinct.size(), numbers.size());
        for (const auto& n : numbers)
            EXPECT_EQ(int(CLinkKeyNumbers::References(n.second)), counts[n.first]) << n.first.toStdString();
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore + counts.size());

        // A copy holds the same numbers, twice the counts; a move hands them over.
        CLinkIndex copy(index);
        checkIndex(copy);
        for (const auto& n : numbers)
            EXPECT_EQ(int(CLinkKeyNumbers::References(n.second)), 2 * counts[n.first]);
        CLinkIndex moved(std::move(copy));
        EXPECT_TRUE(copy.empty());
        checkIndex(moved);
        CLinkIndex assigned;
        assigned.insert(CObjectID("only in assigned"), CObjectID("only in assigned too"));
        assigned = moved;
        checkIndex(assigned);
        EXPECT_EQ(countsOf({&index, &moved, &assigned}).size(), counts.size());
        for (const auto& n : numbers)
            EXPECT_EQ(int(CLinkKeyNumbers::References(n.second)), 3 * counts[n.first]);
        moved = std::move(assigned);
        for (const auto& n : numbers)
            EXPECT_EQ(int(CLinkKeyNumbers::References(n.second)), 2 * counts[n.first]);
        moved.clear();
        for (const auto& n : numbers)
            EXPECT_EQ(int(CLinkKeyNumbers::References(n.second)), counts[n.first]);
        EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore + counts.size());
    }
    // Every number given back with the last index that held it; a text met again gets a number
    // with its own text and word.
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
    CLinkIndex again;
    for (const CObjectID& k : keys)
        again.insert(k, CObjectID(k.Text() + QStringLiteral("!")));
    ASSERT_EQ(again.size(), keys.size());
    auto it = again.begin();
    std::vector<CObjectID> sorted = keys;
    std::stable_sort(sorted.begin(), sorted.end(), ObjectIDOrder());
    for (const CObjectID& k : sorted) {
        EXPECT_EQ(it->first.Text(), k.Text());
        EXPECT_EQ(it->second.Text(), k.Text() + QStringLiteral("!"));
        EXPECT_EQ(CLinkKeyNumbers::Word(it->first.Number()), CLinkIndex::OrderWord(k));
        ++it;
    }
}

// The 32-bit word a pair keeps never contradicts the key order either.
TEST(LinkIndex, TheShortWordNeverContradictsTheKeyOrder)
{
    std::vector<CObjectID> keys = KeysOfEveryKind();
    // Generated ids and keys (their alphabets' every unit), and units between and around them.
    const QString alphabet = QStringLiteral("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    std::mt19937 random(31);
    for (int i = 0; i < 300; ++i) {
        QString id;
        for (int u = 0; u < 22; ++u)
            id += alphabet[int(random() % 64)];
        keys.emplace_back(id);
    }
    for (int unit = 1; unit < 0x100; unit += 3)
        for (const char* around : {"", "A", "zz", "Ab-9+"})
            keys.emplace_back(QString::fromLatin1(around) + QChar(unit) + QStringLiteral("q"));
    // Numbers about the last one that keeps its value, as texts and as row ids.
    for (const qint64 n : {qint64(2147483645), qint64(2147483646), qint64(2147483647), qint64(2147483648), qint64(4294967294)}) {
        keys.push_back(CObjectID::FromNumber(n));
        keys.emplace_back(QString::number(n));
    }
    for (const CObjectID& a : keys) {
        // The word a slot works out from the text is the key's own.
        EXPECT_EQ(CLinkIndex::OrderWordOfText(a.Text()), CLinkIndex::OrderWord(a)) << a.Text().toStdString();
        // Numbers keep their value up to 2^31 - 2 (two numbers share a short word only past it).
        if (a.IsNumeric() && a.NumericValue() < 0x7FFFFFFFu) {
            EXPECT_EQ(CLinkIndex::ShortWord(CLinkIndex::OrderWord(a)), a.NumericValue());
        }
    }
    for (const CObjectID& a : keys)
        for (const CObjectID& b : keys)
            if (ObjectIDOrder()(a, b)) {
                SCOPED_TRACE(a.Text().toStdString() + " before " + b.Text().toStdString());
                EXPECT_LE(CLinkIndex::ShortWord(CLinkIndex::OrderWord(a)), CLinkIndex::ShortWord(CLinkIndex::OrderWord(b)));
            }
}

} // namespace

// A large job's keys (random GUIDs held as their bits, the keys' texts and numbers beside them)
// take 20 bytes each in the registry, and every number is found again by its key, in either form,
// after the rehashes that many keys and a third of them given back make (the table keeps no hash).
TEST(LinkIndex, KeyNumbersTakeTwentyBytesAKeyAndOutliveRehashes)
{
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    std::vector<CObjectID> keys;
    for (int i = 0; i < 150000; ++i) {
        if (i % 5 == 3) {
            keys.push_back(CObjectID::FromNumber(qint64(i)));
            continue;
        }
        if (i % 5 == 4) {
            keys.emplace_back(QStringLiteral("key \t\"%1\" \xe9").arg(i));
            continue;
        }
        GUID guid;
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        keys.push_back(CObjectID::FromGuid(&guid));
    }
    ASSERT_TRUE(keys[0].IsGuidBits());
    std::vector<std::uint32_t> numbers;
    for (const CObjectID& key : keys)
        numbers.push_back(CLinkKeyNumbers::Acquire(key));
    const std::size_t held = CLinkKeyNumbers::HeldCount() - heldBefore;
    ASSERT_EQ(held, keys.size());
    const std::size_t chunks = (heldBefore + held + CLinkKeyNumbers::kChunkSlots - 1) / CLinkKeyNumbers::kChunkSlots;
    EXPECT_LE(CLinkKeyNumbers::ChunkBytes(), chunks * CLinkKeyNumbers::kChunkSlots * 20);

    // A third given back: their numbers die, and go free at the next rehash.
    for (std::size_t i = 0; i < keys.size(); i += 3)
        CLinkKeyNumbers::Release(numbers[i]);
    std::vector<CObjectID> more;
    for (int i = 0; i < 100000; ++i)
        more.emplace_back(QStringLiteral("more %1").arg(i));
    std::vector<std::uint32_t> moreNumbers;
    for (const CObjectID& key : more)
        moreNumbers.push_back(CLinkKeyNumbers::Acquire(key));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i % 3 == 0)
            continue;
        // The same key by its text (a GUID's held as a text now) gets the same number.
        const std::uint32_t again = CLinkKeyNumbers::Acquire(CObjectID(keys[i].Text()));
        ASSERT_EQ(again, numbers[i]) << keys[i].Text().toStdString();
        EXPECT_EQ(CLinkKeyNumbers::References(again), 2u);
        EXPECT_EQ(CLinkKeyNumbers::Text(again), keys[i].Text());
        CLinkKeyNumbers::Release(again);
    }
    for (std::size_t i = 0; i < more.size(); ++i)
        ASSERT_EQ(CLinkKeyNumbers::Acquire(more[i]), moreNumbers[i]);
    for (std::size_t i = 0; i < more.size(); ++i) {
        CLinkKeyNumbers::Release(moreNumbers[i]);
        CLinkKeyNumbers::Release(moreNumbers[i]);
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (i % 3)
            CLinkKeyNumbers::Release(numbers[i]);
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}

// The registry's text-to-number table doubles when it passes 3/4 full, so it is never less than
// 3/8 full after a growth: sized for one number more than it held, each growth took four times the
// room (a million subjects' and half a million families' keys 16 MB of buckets, not 8).
TEST(LinkIndex, KeyNumbersTableDoublesWhenThreeQuartersFull)
{
    std::vector<std::uint32_t> numbers;
    std::size_t buckets = CLinkKeyNumbers::BucketCount();
    int growths = 0;
    for (int i = 0; buckets < (std::size_t(1) << 17); ++i) {
        ASSERT_LT(i, 1 << 20);
        numbers.push_back(CLinkKeyNumbers::Acquire(CObjectID(QStringLiteral("grow \t\"%1\" \xe9").arg(i))));
        const std::size_t now = CLinkKeyNumbers::BucketCount();
        ASSERT_LE(CLinkKeyNumbers::HeldCount() * 4, now * 3);
        if (now == buckets)
            continue;
        if (buckets != 0) {
            EXPECT_EQ(now, 2 * buckets) << "at " << CLinkKeyNumbers::HeldCount() << " numbers";
            ++growths;
        }
        buckets = now;
    }
    EXPECT_GE(growths, 6);
    for (const std::uint32_t number : numbers)
        CLinkKeyNumbers::Release(number);
}

// A job's tables are made and dropped again and again (each open and close, each merge source):
// the numbers given back are taken again for new keys, so the registry holds room for the most
// keys ever held at once, not for every key it ever numbered. One number stays held throughout,
// so the registry never empties and starts again.
TEST(LinkIndex, KeyNumbersGivenBackAreTakenAgainByNewKeys)
{
    const std::uint32_t anchor = CLinkKeyNumbers::Acquire(CObjectID(QStringLiteral("anchor")));
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    constexpr int kKeys = 200000;
    constexpr int kRounds = 12;
    std::vector<std::uint32_t> numbers(kKeys);
    std::size_t most = 0;
    for (int round = 0; round < kRounds; ++round) {
        for (int i = 0; i < kKeys; ++i)
            numbers[std::size_t(i)] = CLinkKeyNumbers::Acquire(CObjectID(QStringLiteral("round %1 key %2").arg(round).arg(i)));
        most = std::max(most, CLinkKeyNumbers::HeldCount());
        for (const std::uint32_t number : numbers)
            CLinkKeyNumbers::Release(number);
    }
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
    // The table rehashes once its held and dead numbers fill three quarters of it, and a table
    // for most numbers has at most 8/3 of them as buckets, twice over for the power of two: dead
    // numbers never pass 4 times the most held, against 12 times here were none taken again.
    const std::size_t room = 4 * most + CLinkKeyNumbers::kChunkSlots;
    EXPECT_LE(CLinkKeyNumbers::ChunkBytes(), (room / CLinkKeyNumbers::kChunkSlots + 1) * sizeof(CLinkKeyNumbers::Chunk))
        << "the numbers given back were not taken again";
    CLinkKeyNumbers::Release(anchor);
}

// The registry's table filled to exactly 3/4 keeps its size; with half its numbers given back
// (dead in their buckets) the next key rehashes it to the same size, not double, dropping the dead;
// and keys given back and taken again for as long as a few tables' worth, the held count the same,
// never grow it. Every held key keeps its number and text through the rehashes and the dead
// buckets its probes pass or take, in every form (texts with tabs, quotes, line ends and letters
// past Latin-1, GUIDs held as their bits, numbers).
TEST(LinkIndex, KeyNumbersTableAtThreeQuartersAndAfterRemovalsKeepsItsSizeAndItsNumbers)
{
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    int made = 0;
    auto newKey = [&made]() -> CObjectID {
        const int i = made++;
        if (i % 4 == 1) {
            GUID guid;
            CoCreateGuid(&guid);
            return CObjectID::FromGuid(&guid);
        }
        if (i % 4 == 2)
            return CObjectID::FromNumber(qint64(1000000 + i));
        return CObjectID(QStringLiteral("three \t\"quarters\"\r\n%1 ").arg(i) + QChar(0xE9) + QChar(0x263A));
    };
    std::vector<std::pair<CObjectID, std::uint32_t>> held;
    auto acquire = [&] {
        const CObjectID key = newKey();
        held.emplace_back(key, CLinkKeyNumbers::Acquire(key));
    };
    auto checkAll = [&] {
        for (const auto& [key, number] : held) {
            // By its text, the GUIDs' too (another form of one key).
            const std::uint32_t again = CLinkKeyNumbers::Acquire(CObjectID(QString(key.Text())));
            ASSERT_EQ(again, number) << key.Text().toStdString();
            ASSERT_EQ(CLinkKeyNumbers::References(number), 2u);
            ASSERT_EQ(CLinkKeyNumbers::Text(number), key.Text());
            CLinkKeyNumbers::Release(again);
        }
    };
    // Grown to at least 4,096 buckets: a growth has just dropped any dead numbers.
    std::size_t buckets = CLinkKeyNumbers::BucketCount();
    for (;;) {
        acquire();
        const std::size_t now = CLinkKeyNumbers::BucketCount();
        const bool grew = now != buckets;
        buckets = now;
        if (grew && buckets >= 4096)
            break;
        ASSERT_LT(made, 1 << 20);
    }
    ASSERT_LE(heldBefore * 8, buckets * 3);
    // Exactly 3/4 full: no growth yet.
    while (CLinkKeyNumbers::HeldCount() < buckets * 3 / 4)
        acquire();
    ASSERT_EQ(CLinkKeyNumbers::HeldCount(), buckets * 3 / 4);
    EXPECT_EQ(CLinkKeyNumbers::BucketCount(), buckets);
    // Given back (every other one) down to 3/8 held: dead numbers fill the rest to 3/4.
    std::vector<std::pair<CObjectID, std::uint32_t>> kept;
    std::vector<CObjectID> givenBack;
    for (std::size_t i = 0; i < held.size(); ++i) {
        if (i % 2 == 1 && CLinkKeyNumbers::HeldCount() > buckets * 3 / 8) {
            CLinkKeyNumbers::Release(held[i].second);
            givenBack.push_back(held[i].first);
        } else {
            kept.push_back(held[i]);
        }
    }
    held.swap(kept);
    while (CLinkKeyNumbers::HeldCount() > buckets * 3 / 8) {
        CLinkKeyNumbers::Release(held.back().second);
        givenBack.push_back(held.back().first);
        held.pop_back();
    }
    ASSERT_EQ(CLinkKeyNumbers::HeldCount(), buckets * 3 / 8);
    // The next key rehashes the table at its size: 3/8 held fits it.
    acquire();
    EXPECT_EQ(CLinkKeyNumbers::BucketCount(), buckets) << "the dead numbers were taken for held ones";
    checkAll();
    // A churn of four tables' worth at one held count: keys given back taken again (new numbers,
    // on probe paths through dead buckets) or new ones.
    std::mt19937 random(7);
    const std::size_t count = CLinkKeyNumbers::HeldCount();
    for (std::size_t turn = 0; turn < 4 * buckets; ++turn) {
        const std::size_t at = random() % held.size();
        CLinkKeyNumbers::Release(held[at].second);
        const CObjectID released = held[at].first;
        held[at] = held.back();
        held.pop_back();
        if (turn % 2 == 0 && !givenBack.empty()) {
            const std::size_t back = random() % givenBack.size();
            held.emplace_back(givenBack[back], CLinkKeyNumbers::Acquire(givenBack[back]));
            givenBack[back] = released;
        } else {
            acquire();
            givenBack.push_back(released);
        }
        ASSERT_EQ(CLinkKeyNumbers::HeldCount(), count);
        ASSERT_EQ(CLinkKeyNumbers::BucketCount(), buckets) << "at turn " << turn;
    }
    checkAll();
    for (const auto& entry : held)
        CLinkKeyNumbers::Release(entry.second);
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}

// A key already held, taken again (another pair of a job's links naming it, by another text of
// the same letters), adds no bucket: the table at exactly 3/4 full keeps its size, and the next
// new key doubles it.
TEST(LinkIndex, KeyNumbersTableAtThreeQuartersGrowsForANewKeyOnly)
{
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    std::vector<std::pair<QString, std::uint32_t>> held;
    auto acquire = [&] {
        const QString text = QStringLiteral("held \t\"%1\"\r\n").arg(held.size()) + QChar(0x263A);
        held.emplace_back(text, CLinkKeyNumbers::Acquire(CObjectID(text)));
    };
    acquire();
    const std::size_t buckets = CLinkKeyNumbers::BucketCount();
    ASSERT_GT(buckets, 0u);
    while (CLinkKeyNumbers::HeldCount() < buckets * 3 / 4)
        acquire();
    ASSERT_EQ(CLinkKeyNumbers::BucketCount(), buckets) << "grown before 3/4 full";
    for (std::size_t i = 0; i < held.size(); i += 5) {
        const QString again = QString(held[i].first.constData(), held[i].first.size());
        EXPECT_EQ(CLinkKeyNumbers::Acquire(CObjectID(again)), held[i].second);
        ASSERT_EQ(CLinkKeyNumbers::BucketCount(), buckets) << "a held key taken again grew the table";
        CLinkKeyNumbers::Release(held[i].second);
    }
    acquire();
    EXPECT_EQ(CLinkKeyNumbers::BucketCount(), 2 * buckets);
    for (const auto& entry : held) {
        EXPECT_EQ(CLinkKeyNumbers::Text(entry.second), entry.first);
        CLinkKeyNumbers::Release(entry.second);
    }
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}
