// Records in blocks of slots against a list of the same records: order, numbers and addresses.
#include "model/recordslots.h"

#include <gtest/gtest.h>

#include <QString>
#include <algorithm>
#include <iterator>
#include <list>
#include <map>
#include <random>
#include <utility>
#include <vector>

namespace {

// Counts the records alive, so that every record made is destroyed exactly once.
struct Counted {
    static int alive;
    QString text;
    int value = 0;

    Counted(QString t, int v) : text(std::move(t)), value(v) { ++alive; }
    Counted(const Counted& o) : text(o.text), value(o.value) { ++alive; }
    Counted(Counted&& o) noexcept : text(std::move(o.text)), value(o.value) { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

using Slots = CRecordSlots<Counted>;

// Walks forwards and backwards: the values in order, and the same reversed.
std::vector<int> Forwards(const Slots& store)
{
    std::vector<int> out;
    for (const Counted& record : store)
        out.push_back(record.value);
    return out;
}
std::vector<int> Backwards(const Slots& store)
{
    std::vector<int> out;
    for (Slots::Number n = store.Last(); n != Slots::kNone; n = store.Prev(n))
        out.push_back(store[n].value);
    return out;
}

// Appends, removals of the first, the last and any in the middle, and appends that take the slots
// of removed records: the order stays a list's, each record keeps its number and its address
// while it is held, and every record is destroyed once.
TEST(RecordSlots, FollowTheirRecordsAsAListDoes)
{
    std::mt19937 random(11);
    {
        Slots store;
        std::list<std::pair<int, Slots::Number>> reference;
        std::map<Slots::Number, const Counted*> addresses;
        int next = 0;
        for (int step = 0; step < 30000; ++step) {
            const unsigned what = random() % 10;
            if (what < 6 || reference.empty()) {
                const int value = next++;
                const Slots::Number n = step % 2 ? store.push_back(Counted(QString::number(value), value))
                                                 : [&] {
                                                       const Counted record(QString::number(value), value);
                                                       return store.push_back(record);
                                                   }();
                ASSERT_EQ(addresses.count(n), 0u) << "a held number given again";
                addresses[n] = &store[n];
                reference.emplace_back(value, n);
            } else {
                auto victim = reference.begin();
                if (what == 6)
                    victim = std::prev(reference.end());
                else if (what > 7)
                    std::advance(victim, random() % reference.size());
                ASSERT_EQ(store[victim->second].value, victim->first);
                store.erase(victim->second);
                addresses.erase(victim->second);
                reference.erase(victim);
            }
            ASSERT_EQ(store.size(), reference.size());
            ASSERT_EQ(Counted::alive, int(reference.size()));
            if (step % 1000 == 999 || reference.size() < 3) {
                std::vector<int> expected;
                for (const auto& entry : reference) {
                    expected.push_back(entry.first);
                    ASSERT_EQ(&store[entry.second], addresses[entry.second]) << "a record moved";
                    ASSERT_EQ(store[entry.second].text, QString::number(entry.first));
                    ASSERT_LT(entry.second, store.SlotCount());
                }
                ASSERT_EQ(Forwards(store), expected);
                std::reverse(expected.begin(), expected.end());
                ASSERT_EQ(Backwards(store), expected);
            }
        }
        EXPECT_GT(store.size(), 3000u);
        // Removed records' slots were taken again: far fewer slots than records ever added.
        EXPECT_LT(store.SlotCount(), std::size_t(next) * 3 / 4);
    }
    EXPECT_EQ(Counted::alive, 0) << "the records left destroyed with their store";
}

// None, one, and back to none: the walk is empty or one long, and the last removal gives every
// block back.
TEST(RecordSlots, AListOfNoneAndOfOne)
{
    Slots store;
    EXPECT_TRUE(store.empty());
    EXPECT_TRUE(store.begin() == store.end());
    EXPECT_EQ(store.First(), Slots::kNone);
    EXPECT_EQ(store.Last(), Slots::kNone);
    EXPECT_TRUE(Forwards(store).empty());

    const Slots::Number only = store.push_back(Counted(QStringLiteral("one"), 1));
    EXPECT_EQ(store.First(), only);
    EXPECT_EQ(store.Last(), only);
    EXPECT_EQ(store.Next(only), Slots::kNone);
    EXPECT_EQ(store.Prev(only), Slots::kNone);
    EXPECT_EQ(Forwards(store), std::vector<int>({1}));
    EXPECT_EQ(Backwards(store), std::vector<int>({1}));
    EXPECT_EQ(std::distance(store.begin(), store.end()), 1);
    store.erase(only);
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(store.SlotCount(), 0u) << "an empty list holds no block";
    EXPECT_TRUE(store.begin() == store.end());
    EXPECT_EQ(Counted::alive, 0);

    // Past the small blocks and emptied again in the middle first.
    std::vector<Slots::Number> numbers;
    for (int i = 0; i < 5000; ++i)
        numbers.push_back(store.push_back(Counted(QString(), i)));
    EXPECT_EQ(store.SlotCount(), 5000u);
    for (std::size_t i = 2500; i < numbers.size(); ++i)
        store.erase(numbers[i]);
    for (std::size_t i = 0; i < 2500; ++i)
        store.erase(numbers[2499 - i]);
    EXPECT_EQ(store.SlotCount(), 0u);
    EXPECT_EQ(Counted::alive, 0);
    store.push_back(Counted(QString(), 7));
    store.clear();
    EXPECT_TRUE(store.empty());
    EXPECT_EQ(Counted::alive, 0);
}

// A walk that adds a record at each step reaches the added ones too, as a list's walk does, and a
// walk that removes the record behind it goes on from where it stands.
TEST(RecordSlots, AWalkSeesRecordsAddedWhileItGoes)
{
    Slots store;
    for (int i = 0; i < 3; ++i)
        store.push_back(Counted(QString(), i));
    std::vector<int> seen;
    for (auto it = store.begin(); it != store.end(); ++it) {
        seen.push_back(it->value);
        if (it->value < 3000)
            store.push_back(Counted(QString(), it->value + 3));
    }
    ASSERT_EQ(seen.size(), 3003u);
    for (int i = 0; i < 3003; ++i)
        ASSERT_EQ(seen[std::size_t(i)], i);

    // Every other record removed behind the walk; their slots taken by records added after.
    seen.clear();
    Slots::Number behind = Slots::kNone;
    for (Slots::Number n = store.First(); n != Slots::kNone; n = store.Next(n)) {
        if (behind != Slots::kNone && store[n].value % 2 == 0)
            store.erase(behind);
        behind = n;
    }
    for (int i = 0; i < 10; ++i)
        store.push_back(Counted(QString(), 10000 + i));
    for (const Counted& record : store)
        seen.push_back(record.value);
    std::vector<int> expected;
    for (int i = 0; i < 3003; ++i)
        if (i % 2 == 0)
            expected.push_back(i);
    for (int i = 0; i < 10; ++i)
        expected.push_back(10000 + i);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(store.SlotCount(), 3003u) << "the added records took removed ones' store";
}

} // namespace
