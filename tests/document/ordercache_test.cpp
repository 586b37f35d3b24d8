// The database back end's order cache as a container: keys in plain text order, a kept first
// record, the item index built on first use and kept in step, and its errors.
#include "document/sql/ordercaches_p.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace {

// Small order records, holding just a key and item keys, go into a cache, and each test reads back
// what the cache makes of them: the sequence of its keys, the answers of its item lookup, or the
// error for a key it does not hold. The last test skips the cache and fills the object index map
// directly, so it depends on the ordering of the map's key type alone.
COrderRecord Order(const char* key, std::initializer_list<const char*> items)
{
    COrderRecord record;
    record.OrderKey = QString::fromLatin1(key);
    for (const char* item : items) {
        COrderItemRecord entry;
        entry.OrderItemKey = QString::fromLatin1(item);
        record.Items.append(entry);
    }
    return record;
}

TEST(OrderCache, KeysKeepPlainTextOrderAndTheFirstRecord)
{
    CTheDocumentSQL::COrderCache cache;
    cache.insert(Order("9", {"a"}));
    cache.insert(Order("10", {"b"}));
    COrderRecord again = Order("9", {"c"});
    again.Notes = QStringLiteral("second");
    cache.insert(again);
    QStringList keys;
    for (const auto& entry : cache.orders())
        keys << entry.first;
    // Compared as text "10" comes before "9", because '1' sorts before '9'; the later insert of
    // "9" adds no second entry.
    EXPECT_EQ(keys, QStringList({"10", "9"}));
    EXPECT_TRUE(cache["9"].Notes.isEmpty()) << "a cached key keeps its record";
    EXPECT_THROW(cache["8"], std::invalid_argument);
    EXPECT_THROW(cache.erase(QStringLiteral("8")), std::invalid_argument);
}

TEST(OrderCache, TheItemIndexFollowsInsertsAndErases)
{
    CTheDocumentSQL::COrderCache cache;
    cache.insert(Order("A", {"a1", "a2"}));
    // The pair is the order's key and the item's zero-based position, so "a2", second in order
    // "A", gives 1. This lookup builds the index, so the insert of "B" below must extend an index
    // that already exists.
    EXPECT_EQ(cache.find_order_item(QStringLiteral("a2")), std::make_pair(QStringLiteral("A"), 1));
    cache.insert(Order("B", {"b1"}));
    EXPECT_EQ(cache.find_order_item(QStringLiteral("b1")), std::make_pair(QStringLiteral("B"), 0));
    cache.erase(QStringLiteral("A"));
    EXPECT_FALSE(cache.contains(QStringLiteral("A")));
    try {
        cache.find_order_item(QStringLiteral("a1"));
        ADD_FAILURE() << "an erased order's items leave the index";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "Invalid argument for CTheDocumentSQL::COrderCache::find_order_item()");
    }
    cache.clear();
    EXPECT_TRUE(cache.orders().empty());
}

TEST(OrderCache, TheObjectIndexOrdersIdsAsNumbersWithinAKind)
{
    CTheDocumentSQL::OrderCaches caches;
    const struct {
        std::int32_t kind;
        const char* id;
    } objects[] = {{OT_FAMILY, "2"}, {OT_SUBJECT, "10"}, {OT_SUBJECT, "9"}, {OT_SUBJECT, "100"}, {OT_FAMILY, "11"}};
    for (const auto& object : objects)
        caches.itemsByObject[CTypedObjectID(object.kind, CObjectID(object.id))].emplace(QStringLiteral("O"), 0);
    std::map<std::int32_t, QStringList> ids;
    for (const auto& entry : caches.itemsByObject)
        ids[entry.first.type] << entry.first.key.Text();
    // As text the ids would come out as "10", "100", "9".
    EXPECT_EQ(ids[OT_SUBJECT], QStringList({"9", "10", "100"}));
    EXPECT_EQ(ids[OT_FAMILY], QStringList({"2", "11"}));
}

} // namespace
