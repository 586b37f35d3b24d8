// The flat hash index of records by key text against a multimap of the same entries.
#include "model/keyhashindex.h"
#include "model/textlessnocase.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <list>
#include <map>
#include <random>
#include <vector>

namespace {

using Records = std::list<QString>;
using Node = Records::iterator;
struct TextOf {
    const QString& operator()(const Node& node) const { return *node; }
};

// Several records of one key, removals of the first, of a later and of a lone one, through many
// growths (so that runs wrap the table's end and are moved back over holes): every key answers
// the record the multimap answers, the first entered of those left.
// Value is a list position (a slot of 8 bytes) or a position with a word beside it (a slot of
// the value and the whole hash).
template <typename Value, typename KeyOf>
void AnswerAsAMultimap()
{
    std::mt19937 random(5);
    Records records;
    CKeyHashIndex<Value, KeyOf> index;
    std::multimap<QString, Node> reference;
    std::vector<QString> keys;
    for (int i = 0; i < 3000; ++i)
        keys.push_back(i % 3 == 0 ? QString::number(i) : QStringLiteral("k") + QString::number(random() % 100000, 16));
    for (int step = 0; step < 40000; ++step) {
        const QString& key = keys[random() % keys.size()];
        if (random() % 3 != 0) {
            const Node node = records.insert(records.end(), key);
            index.insert(Value(node));
            reference.emplace(key, node);
        } else {
            auto range = reference.equal_range(key);
            if (range.first == range.second) {
                EXPECT_FALSE(index.erase(key, Value(records.end())));
                continue;
            }
            // The first, or the last, of the key's records.
            auto victim = random() % 2 ? range.first : std::prev(range.second);
            EXPECT_TRUE(index.erase(key, Value(victim->second)));
            records.erase(victim->second);
            reference.erase(victim);
        }
        if (step % 4000 == 3999) {
            ASSERT_EQ(index.size(), reference.size());
            for (const QString& k : keys) {
                SCOPED_TRACE(k.toStdString());
                const auto found = reference.equal_range(k).first;
                const auto node = index.find(k);
                ASSERT_EQ(node.has_value(), found != reference.end() && found->first == k);
                if (node) {
                    ASSERT_EQ(*node, Value(found->second));
                }
            }
        }
    }
    EXPECT_GT(index.size(), 5000u);
    index.clear();
    EXPECT_EQ(index.size(), 0u);
    EXPECT_FALSE(index.find(keys.front()).has_value());
}

// Folded: every spelling of a text in any case is one key, its records in the order entered.

struct WideNode {
    WideNode() = default;
    explicit WideNode(Node n) : node(n), word(0x5A5A) {}
    Node node{};
    std::uintptr_t word = 0;
    friend bool operator==(const WideNode& a, const WideNode& b) { return a.node == b.node && a.word == b.word; }
};
static_assert(sizeof(WideNode) == 16, "a value wider than a pointer");
struct TextOfWide {
    const QString& operator()(const WideNode& value) const { return *value.node; }
};

TEST(KeyHashIndex, AnswersTheFirstEnteredRecordOfEachKeyAsAMultimapDoes)
{
    AnswerAsAMultimap<Node, TextOf>();
    AnswerAsAMultimap<WideNode, TextOfWide>();
}

// Record numbers (slots of 4 bytes: the number and as many of the hash's bits as the largest
// number leaves) drawn below a bound, numbers of removed records taken again, keys of several
// records: every key answers its records in the order a multimap gives, whether the numbers leave
// the hash many bits, one or none.
struct TextOfNumber {
    const std::map<std::uint32_t, QString>* texts;
    const QString& operator()(std::uint32_t n) const { return texts->at(n); }
};

TEST(KeyHashIndex, RecordNumbersAnswerAsAMultimapWhateverTheirWidth)
{
    for (const std::uint32_t bound : {40u, 70000u, 0x7FFFFFFFu, 0xFFFFFFFEu}) {
        SCOPED_TRACE(bound);
        std::mt19937 random(bound);
        std::map<std::uint32_t, QString> texts;
        CKeyHashIndex<std::uint32_t, TextOfNumber, CFoldedText> index{TextOfNumber{&texts}};
        std::multimap<QString, std::uint32_t> reference;
        std::vector<QString> keys;
        for (int i = 0; i < 400; ++i)
            keys.push_back(i % 2 ? QString::number(i) : QStringLiteral("K") + QString::number(random() % 5000, 16));
        std::vector<std::uint32_t> freed;
        std::uint32_t next = 0;
        const auto check = [&] {
            ASSERT_EQ(index.size(), reference.size());
            for (const QString& key : keys) {
                SCOPED_TRACE(key.toStdString());
                std::vector<std::uint32_t> expected, found;
                const QString folded = key.toCaseFolded();
                for (const auto& [text, n] : reference)
                    if (text == folded)
                        expected.push_back(n);
                index.forEach(key.toUpper(), [&found](std::uint32_t n) { found.push_back(n); });
                ASSERT_EQ(found, expected);
                const auto first = index.find(key);
                ASSERT_EQ(first.has_value(), !expected.empty());
                if (first) {
                    ASSERT_EQ(*first, expected.front());
                }
            }
        };
        for (int step = 0; step < 6000; ++step) {
            if (random() % 3 != 0 || reference.empty()) {
                std::uint32_t n = 0;
                if (!freed.empty() && random() % 2) {
                    n = freed.back();
                    freed.pop_back();
                    if (texts.count(n))
                        continue;
                } else if (bound < 100000) {
                    n = next++ % bound;
                    if (texts.count(n))
                        continue;
                } else {
                    // Narrow numbers first, then the bound itself, so that the entries held are
                    // widened, then both kinds.
                    n = step < 2000 || random() % 2 ? next++ : step < 2100 ? bound : bound - std::uint32_t(random() % 100000);
                    if (texts.count(n))
                        continue;
                }
                const QString& key = keys[random() % keys.size()];
                texts[n] = random() % 2 ? key : key.toLower();
                index.insert(n);
                reference.emplace(key.toCaseFolded(), n);
            } else {
                auto victim = reference.begin();
                std::advance(victim, random() % reference.size());
                const auto range = reference.equal_range(victim->first);
                if (random() % 2)
                    victim = range.first;
                const std::uint32_t n = victim->second;
                EXPECT_TRUE(index.erase(texts.at(n), n));
                EXPECT_FALSE(index.erase(texts.at(n), n)) << "erased twice";
                reference.erase(victim);
                texts.erase(n);
                freed.push_back(n);
            }
            if (step % 500 == 499)
                check();
        }
        check();
        EXPECT_THROW(index.insert(0xFFFFFFFFu), std::length_error);
        index.clear();
        EXPECT_EQ(index.size(), 0u);
        EXPECT_FALSE(index.find(keys.front()).has_value());
    }
}

TEST(KeyHashIndex, FoldedTextsAreOneKeyInAnyCase)
{
    Records records;
    CKeyHashIndex<Node, TextOf, CFoldedText> index;
    std::vector<Node> nodes;
    for (const char* text : {"Key", "other", "KEY", "\xc3\x84rger", "kEy", "\xc3\xa4RGER"}) {
        nodes.push_back(records.insert(records.end(), QString::fromUtf8(text)));
        index.insert(nodes.back());
    }
    auto spellings = [&](const QString& key) {
        QStringList out;
        index.forEach(key, [&out](const Node& node) { out << *node; });
        return out;
    };
    EXPECT_EQ(spellings(QStringLiteral("key")), QStringList({"Key", "KEY", "kEy"}));
    EXPECT_EQ(spellings(QString::fromUtf8("\xc3\xa4rger")), QStringList({QString::fromUtf8("\xc3\x84rger"), QString::fromUtf8("\xc3\xa4RGER")}));
    EXPECT_TRUE(index.erase(QStringLiteral("KEY"), nodes[2]));
    EXPECT_FALSE(index.erase(QStringLiteral("KEY"), nodes[2]));
    EXPECT_EQ(spellings(QStringLiteral("KEY")), QStringList({"Key", "kEy"}));
    EXPECT_EQ(*index.find(QStringLiteral("kEY")), nodes[0]);
    EXPECT_FALSE(index.find(QStringLiteral("keys")).has_value());
}

// Without case: texts are one key exactly when the case-insensitive order finds them equal, and
// one key's texts hash alike (letters that fold into ASCII, title case, letters past the first plane).
TEST(KeyHashIndex, NoCaseKeysAreTheTextsTheCaseInsensitiveOrderFindsEqual)
{
    QStringList texts;
    for (const char* text : {"abc", "ABC", "aBc", "abd", "", "k", "K", "\xe2\x84\xaa", "\xe2\x84\xaa" "elvin", "kelvin", "s", "S",
                             "\xc5\xbf", "Stra\xc3\x9f" "e", "STRASSE", "\xc7\x84", "\xc7\x85", "\xc7\x86", "\xf0\x90\x90\x80",
                             "\xf0\x90\x90\xa8", "x\xf0\x90\x90\x80", "X\xf0\x90\x90\xa8", "i", "I", "\xc4\xb0", "\xc4\xb1", "\xc3\x84",
                             "\xc3\xa4"})
        texts << QString::fromUtf8(text);
    const TextLessNoCase less;
    int equalPairs = 0;
    for (const QString& a : texts)
        for (const QString& b : texts) {
            SCOPED_TRACE((a + QStringLiteral(" / ") + b).toStdString());
            const bool equivalent = !less(a, b) && !less(b, a);
            EXPECT_EQ(CNoCaseText::Equal(a, b), equivalent);
            if (equivalent) {
                ++equalPairs;
                EXPECT_EQ(CNoCaseText::Hash(a), CNoCaseText::Hash(b));
            }
        }
    EXPECT_GT(equalPairs, texts.size() + 10);
}

} // namespace
