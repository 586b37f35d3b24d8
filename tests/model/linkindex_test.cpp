// The blocked index of key pairs against a multimap of the same pairs: order, bounds, removals.
#include "model/linkindex.h"

#include "tests/model/objectkeys.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <map>
#include <random>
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

} // namespace
