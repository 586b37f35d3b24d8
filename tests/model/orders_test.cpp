// Order records, the orders list and the orders record of a job file.
#include "model/orderrecords.h"

#include "core/archivememory.h"
#include "recordbytes.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>

using namespace recordbytes;

namespace {

// Checks order records, the list that holds them and their stored form. The first helpers make
// small orders and items, and Write and Read carry a list through its bytes and back. The list
// sorts its orders by key and then by source, tracks changes under revision numbers and offers a
// sort card for each order; the later tests follow these through adds, removals, copies, moves and
// clears. Older layouts are fed in as hand-built bytes.
COrderRecord Order(const QString& key, std::int32_t source = 0, const QString& customer = QString())
{
    COrderRecord order(source, QDateTime(), QDate(), key, customer, CTypedObjectID());
    return order;
}

COrderItemRecord Item(const QString& key)
{
    COrderItemRecord item;
    item.OrderItemKey = key;
    return item;
}

QByteArray Write(COrdersList& list)
{
    ArchiveMemory ar(4000);
    WriteArchiveOrders(ar, list);
    return Bytes(ar);
}

COrdersList Read(const QByteArray& bytes)
{
    Reader reader(bytes);
    COrdersList list;
    ReadArchiveOrders(reader.ar, list);
    return list;
}

} // namespace

TEST(OrderRecord, SourceKindsAndVariants)
{
    // For kinds above 0 the code is 2 * (kind - 1) + variant: kind 2 with variant 1 gives 3. Kind
    // 0 makes code 0 whichever of the two variants is given.
    const struct {
        std::int32_t code, kind, variant;
    } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 1, 2}, {3, 2, 1}, {4, 2, 2}, {-1, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const COrderRecord order = Order("A", c.code);
        EXPECT_EQ(OrderSourceKind(order), c.kind);
        EXPECT_EQ(OrderSourceVariant(order), c.variant);
        // Code -1, which a default record carries, reads as kind 0 with variant 1, the same as
        // code 0, so it cannot be made back from its parts and is skipped.
        if (c.code >= 0) {
            EXPECT_EQ(MakeOrderSource(c.kind, c.variant), c.code);
        }
    }
    EXPECT_EQ(MakeOrderSource(0, 2), 0);
    EXPECT_EQ(COrderRecord().Source, -1);
}

TEST(OrderRecord, TotalLeavesOutSurchargeAndIncludedTax)
{
    COrderRecord order;
    order.ProductsCost = 10;
    order.OptionsCost = 2;
    order.Discount = 1;
    order.Deductions = 1;
    order.PostageCost = 3;
    order.Surcharge = 5;
    order.Tax = 1;
    order.TaxIncluded = 7;
    order.CcSurcharge = 0.5;
    // 10 + 2 - 1 - 1 + 3 + 1 + 0.5 = 14.5: products, options, postage, tax and CcSurcharge, less
    // discount and deductions. The Surcharge of 5 and the TaxIncluded of 7 take no part.
    EXPECT_DOUBLE_EQ(order.GetTotal(), 14.5);
}

TEST(OrderRecord, EqualityIgnoresDatesAndCharges)
{
    COrderRecord a = Order("A");
    COrderRecord b = a;
    // The creation time and the charges in Costs change here and the two stay equal, so == cannot
    // show that these came back from a record; they need checks of their own.
    b.OrderCreated = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    b.Costs.append(COrderCharge{QStringLiteral("x"), 2});
    EXPECT_TRUE(a == b);
    b.Email = QStringLiteral("a@b");
    EXPECT_FALSE(a == b);
}

TEST(OrderRecord, ImageSets)
{
    COrderItemRecord item;
    COrderComponentRecord one;
    one.Images = {{1, "A", "X"}};
    COrderComponentRecord two;
    two.Images = {{1, "A", "X"}, {2, "B", ""}};
    item.Components = {one, two};
    // Shared images are those found in both components, here one. All images are the union without
    // repeats, so 2 and not 3. Common images need the components' lists to agree as a whole; these
    // do not, so the result is empty.
    const COrderComponentImages shared = item.GetSharedImages();
    ASSERT_EQ(shared.size(), 1);
    EXPECT_EQ(shared[0], (COrderComponentImage{1, "A", "X"}));
    EXPECT_EQ(item.GetAllImages().size(), 2);
    EXPECT_FALSE(item.HasCommonImages());
    EXPECT_TRUE(item.GetCommonImages().isEmpty());
}

TEST(OrdersList, SortsLazilyAndFindsByKey)
{
    COrdersList list;
    list.Add(Order("a"));
    list.Add(Order("B"));
    COrderRecord online = Order("K", 1);
    online.Items = {Item("shared")};
    online.Items[0].Copies = 4;
    COrderRecord paper = Order("K", 0);
    paper.Items = {Item("own"), Item("shared")};
    paper.Items[1].Copies = 5;
    list.Add(online);
    list.Add(paper);
    // Upper-case B sorts before lower-case a; of equal keys the paper order first.
    EXPECT_EQ(list.GetAt(0).OrderKey, "B");
    // The sorted list is now B, K from source 0, K from source 1, a, at places 0 to 3; the indexes
    // used below depend on it.
    EXPECT_EQ(list.GetAt(1).OrderKey, "K");
    EXPECT_EQ(list.Find("K").Source, 0);
    // A shared item key gives the item of the order that sorts later: by key, and of equal keys
    // the later of the two (here the online order, though the lookup by key finds the paper one).
    EXPECT_EQ(list.GetOrderKeyOfItem("shared"), "K");
    EXPECT_EQ(list.GetItem("shared").OrderItemKey, "shared");
    EXPECT_EQ(list.GetItem("shared").Copies, 4);
    COrderItemRecord replaced = Item("shared");
    replaced.Copies = 6;
    // The replacement goes to the order that GetItem answers from, the online one at place 2; the
    // paper order's item of the same key keeps its 5 copies.
    list.ReplaceItem("shared", replaced);
    EXPECT_EQ(list.GetAt(2).Items[0].Copies, 6);
    EXPECT_EQ(list.GetAt(1).Items[1].Copies, 5);
    replaced.Copies = 4;
    list.ReplaceItem("shared", replaced);
    COrderRecord early = Order("C");
    early.Items = {Item("shared")};
    early.Items[0].Copies = 7;
    // C sorts ahead of K, so its item does not take over the shared key although it was added
    // last. Z, added below, sorts behind K and does.
    list.Add(early);
    EXPECT_EQ(list.GetOrderKeyOfItem("shared"), "K");
    COrderRecord late = Order("Z");
    late.Items = {Item("shared")};
    late.Items[0].Copies = 9;
    list.Add(late);
    EXPECT_EQ(list.GetOrderKeyOfItem("shared"), "Z");
    EXPECT_EQ(list.GetItem("shared").Copies, 9);
    list.Remove("Z");
    list.Remove("C");
    EXPECT_EQ(list.GetItem("own").OrderItemKey, "own");
    EXPECT_TRUE(list.Find("none").OrderKey.isEmpty());
    // A miss returns a reference to one shared default order, so a caller can recognise it by
    // address as well as by the empty key.
    EXPECT_EQ(&list.Find("none"), &COrdersList::DefaultOrder());
    EXPECT_TRUE(list.GetItem("none").OrderItemKey.isEmpty());
    list.Remove("B");
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.IndexOf("B"), -1);
}

TEST(OrderArchive, WritesTheLowestVersionThatFits)
{
    // Each row sets at most one thing and gives the version expected for it. That number is the
    // high byte of the layout word: version 5 is 0x0500.
    const struct {
        const char* name;
        void (*set)(COrderRecord&);
        int version;
    } cases[] = {
        {"nothing", [](COrderRecord&) {}, 5},
        {"pre-order set", [](COrderRecord& o) { o.PreOrderSetID = CObjectID(QStringLiteral("3")); }, 6},
        {"differing images",
         [](COrderRecord& o) {
             COrderItemRecord item = Item("i");
             COrderComponentRecord a;
             a.Images = {{1, "A", ""}};
             item.Components = {a, COrderComponentRecord()};
             o.Items = {item};
         },
         7},
        {"options cost", [](COrderRecord& o) { o.OptionsCost = 1; }, 8},
        {"deductions", [](COrderRecord& o) { o.Deductions = 1; }, 8},
        {"language", [](COrderRecord& o) { o.Language = "en"; }, 9},
        {"surcharge", [](COrderRecord& o) { o.Surcharge = 1; }, 9},
        {"tax included", [](COrderRecord& o) { o.TaxIncluded = 1; }, 9},
        {"surcharges", [](COrderRecord& o) { o.Surcharges = {{"s", 1}}; }, 9},
        {"taxes", [](COrderRecord& o) { o.Taxes = {{"t", 1, 2, 3}}; }, 9},
        {"existence 2", [](COrderRecord& o) { o.Existence = 2; }, 10},
        {"costs", [](COrderRecord& o) { o.Costs = {{"c", 1}}; }, 11},
        {"email", [](COrderRecord& o) { o.Email = "a@b"; }, 12},
        {"extra text", [](COrderRecord& o) { o.ExtraText = "x"; }, 12},
        {"coupon", [](COrderRecord& o) { o.CouponCode = "C"; }, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COrdersList list;
        // The plain order would fit version 5, but the record has a single layout word, so the
        // order with the greater need decides for both.
        list.Add(Order("plain"));
        COrderRecord order = Order("K", 1);
        c.set(order);
        list.Add(order);
        const QByteArray bytes = Write(list);
        EXPECT_EQ(bytes.left(2), W(std::uint16_t(c.version << 8)));
        const COrdersList back = Read(bytes);
        ASSERT_EQ(back.GetCount(), 2);
        if (c.version != 7) { // below 7 differing image lists are lost; at 7 they survive
            EXPECT_TRUE(back.Find("K") == order);
        } else {
            EXPECT_FALSE(back.Find("K").Items[0].HasCommonImages());
        }
    }
}

TEST(OrderArchive, FullOrderRoundTripAndExistenceOneLeftOut)
{
    COrdersList list;
    COrderRecord order = Order("K", 2, "cust");
    order.OrderCreated = QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56, 700), Qt::UTC);
    order.CouponCode = "C";
    order.PmtCcNumber = "4111 1111 1111 1234";
    COrderItemRecord item = Item("I1");
    item.ObjectKind = OrderItemNone;
    item.IdentifyStatus = IdentifyDeferred;
    item.Texts.emplace("Name", "x");
    item.ContactNotes = "call first";
    item.Identify = MakeIdentifyObject(2, {"Last", "First", "7", "F", ""});
    COrderComponentRecord component;
    component.ProductKey = "P";
    component.Copies = 2;
    component.Images = {{1, "IMG", "BG"}};
    item.Components = {component};
    order.Items = {item};
    list.Add(order);
    COrderRecord gone = Order("Z");
    gone.Existence = 1;
    list.Add(gone);
    const QByteArray bytes = Write(list);
    // An order with Existence 1 is skipped when writing. The count after the two-byte layout word
    // has to leave it out too, or the reader would look for a second order.
    EXPECT_EQ(bytes.mid(2, 4), D(1));
    const COrdersList back = Read(bytes);
    ASSERT_EQ(back.GetCount(), 1);
    const COrderRecord& read = back.GetAt(0);
    EXPECT_EQ(read.OrderCreated, QDateTime(QDate(2024, 5, 6), QTime(12, 34, 56), Qt::UTC));
    // Just the last four digits of the card number come back, behind four asterisks.
    EXPECT_EQ(read.PmtCcNumber, "****1234");
    const COrderItemRecord& readItem = read.Items[0];
    EXPECT_EQ(readItem.OrderKey, "K");
    EXPECT_EQ(readItem.ObjectKind, -1);
    EXPECT_EQ(readItem.IdentifyStatus, IdentifyDeferred);
    EXPECT_EQ(readItem.ContactNotes, "call first");
    ASSERT_TRUE(readItem.Identify);
    EXPECT_EQ(readItem.Identify->GetType(), 2);
    EXPECT_EQ(readItem.Identify->Texts(), QStringList({"Last", "First", "7", "F", ""}));
    EXPECT_EQ(readItem.Components[0].Images, component.Images);
}

TEST(OrderArchive, NullCreationTimeReadsBackNull)
{
    COrdersList list;
    list.Add(Order("K"));
    const COrdersList back = Read(Write(list));
    EXPECT_FALSE(back.GetAt(0).OrderCreated.isValid());
}

namespace {

// A version-1 order: no names, the legacy block and text, no items.
QByteArray Version1Order()
{
    // 45000.5 counts days from 30 December 1899, with the time of day as the fraction: day 45000
    // is 15 March 2023 and .5 is noon. The 0.25 becomes CcSurcharge and the 11.75 PmtAmount.
    return D(0) + F(45000.5) + S("K1") + S("C1") + F(10) + F(1) + F(2) + F(0.5) + S("EUR") + D(0) + S("addr")
        + S("city") + S("st") + S("pc") + S("NL") + S("nl") + S("notes") + S("l1") + S("l2") + W(1) + W(2) + S("l3")
        + S("l4") + S("l5") + F(0.25) + W(1) + S("card") + S("ref") + S("visa") + S("1234") + S("legacy") + F(11.75)
        + S("EUR") + S("");
}

// A version-12 order in the alternative form: the coupon code alone after the delivery option.
QByteArray Alternative12Order(const char* key)
{
    return D(1) + F(45000) + S(key) + S("C") + S("en") + F(10) + F(0) + F(0) + F(0) + F(0) + F(0) + F(0) + F(0) + F(0)
        + S("USD") + D(0) + S("First") + S("Last") + S("a") + S("b") + S("c") + S("d") + S("e") + S("f") + S("post")
        + S("COUPON") + S("the notes") + W(0) + S("") + S("") + S("") + S("") + F(0) + S("") + S("") + ID("")
        + W(0) + D(0) + D(0) + D(0) + D(0);
}

} // namespace

TEST(OrderArchive, ReadsVersion1)
{
    const COrdersList list = Read(W(0x0107) + D(1) + Version1Order());
    ASSERT_EQ(list.GetCount(), 1);
    const COrderRecord& order = list.GetAt(0);
    EXPECT_EQ(order.OrderKey, "K1");
    EXPECT_EQ(order.CustomerKey, "C1");
    EXPECT_DOUBLE_EQ(order.CcSurcharge, 0.25);
    EXPECT_DOUBLE_EQ(order.PmtAmount, 11.75);
    EXPECT_EQ(order.PmtCcType, "visa");
    EXPECT_EQ(order.Notes, "notes");
    EXPECT_TRUE(order.Firstname.isEmpty());
    EXPECT_EQ(order.OrderCreated, QDateTime(QDate(2023, 3, 15), QTime(12, 0), Qt::UTC));
}

TEST(OrderArchive, ReadsTheAlternativeVersion12)
{
    // Two orders in a row show that the first one ends at the right byte; a field too many or too
    // few would shift the second.
    const COrdersList list = Read(W(0x0C00) + D(2) + Alternative12Order("A") + Alternative12Order("B"));
    ASSERT_EQ(list.GetCount(), 2);
    for (const char* key : {"A", "B"}) {
        SCOPED_TRACE(key);
        const COrderRecord& order = list.Find(key);
        EXPECT_EQ(order.CouponCode, "COUPON");
        EXPECT_TRUE(order.Email.isEmpty());
        EXPECT_EQ(order.Notes, "the notes");
        EXPECT_EQ(order.DeliveryOptionCode, "post");
    }
}

// Memory whose first read past the layout word fails the way a storage failure does, once.
class FailingOnceArchive : public ArchiveMemory {
public:
    explicit FailingOnceArchive(QByteArray& bytes) : ArchiveMemory(bytes.data(), std::uint32_t(bytes.size())) {}
    std::uint32_t Read(void* buffer, std::uint32_t n) override
    {
        // The first two bytes, the layout word, read normally. The flag is set before the throw,
        // so one read fails and a second attempt over the same bytes succeeds.
        if (Position() >= 2 && !m_failed) {
            m_failed = true;
            // A plain runtime_error, so a retry that caught just BadSchema and EndOfFile would not
            // be enough.
            throw std::runtime_error("read failed");
        }
        return ArchiveMemory::Read(buffer, n);
    }

private:
    bool m_failed = false;
};

TEST(OrderArchive, AnyFailureOfTheFirstReadingGivesTheSecond)
{
    QByteArray bytes = W(0x0C00) + D(1) + Alternative12Order("A");
    FailingOnceArchive ar(bytes);
    COrdersList list;
    ReadArchiveOrders(ar, list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0).CouponCode, "COUPON");
}

TEST(OrderArchive, RefusesUnknownLayoutWords)
{
    for (std::uint16_t word : {0x0201, 0x0E00, 0x0000}) {
        SCOPED_TRACE(word);
        // A count of zero leaves nothing else to go wrong, so the word alone causes the refusal.
        // 0x0E00 is one version above 13, the highest written in these tests.
        EXPECT_THROW(Read(W(word) + D(0)), Archive::BadSchema);
    }
    // A count with its top bit set is no list's: refused, never read as an empty list that the
    // next save would write over the stored one.
    EXPECT_THROW(Read(W(0x0D00) + D(-3)), Archive::EndOfFile);
}

TEST(OrdersList, OrdersThatCompareEqualKeepTheirOrderAtEveryRead)
{
    // Enough orders of one key that the sort is no longer a plain insertion sort.
    COrdersList list;
    for (int i = 0; i < 64; ++i) {
        // Multiples of 3 get key B, 22 orders, and the other 42 get A. Key and source are equal
        // within each group, so the number in the notes is what reveals a change of order.
        COrderRecord order = Order(i % 3 == 0 ? "B" : "A", 0);
        order.Notes = QString::number(i);
        list.Add(order);
    }
    const QByteArray first = Write(list);
    COrdersList again = Read(first);
    ASSERT_EQ(again.GetCount(), 64);
    QStringList notes;
    for (int i = 0; i < again.GetCount(); ++i)
        notes << again.GetAt(i).OrderKey + QLatin1Char(':') + again.GetAt(i).Notes;
    QStringList expected;
    for (const char* key : {"A", "B"})
        for (int i = 0; i < 64; ++i)
            if ((i % 3 == 0) == (key[0] == 'B'))
                expected << QString::fromLatin1(key) + QLatin1Char(':') + QString::number(i);
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(Write(again), first) << "a read and a write change nothing";
}

// The list names the orders that changed since a revision it was at; a revision it never had,
// one from before a clear and one further back than it keeps give false; a copy knows the
// history of the list it was copied from.
TEST(OrdersList, TellsTheKeysChangedSinceARevisionItWasAt)
{
    COrdersList list;
    QStringList keys;
    EXPECT_TRUE(list.KeysChangedSince(list.Revision(), keys));
    EXPECT_TRUE(keys.isEmpty());
    const std::uint64_t empty = list.Revision();
    COrderRecord first = Order("A");
    first.Items = {Item("A-1")};
    list.Add(first);
    list.Add(Order("B"));
    const std::uint64_t two = list.Revision();
    // The item is replaced by an equal one and this still counts as a change, named by the key of
    // the order that holds the item.
    list.ReplaceItem("A-1", Item("A-1"));
    list.Remove("B");
    ASSERT_TRUE(list.KeysChangedSince(two, keys));
    EXPECT_EQ(keys, QStringList({"A", "B"}));
    ASSERT_TRUE(list.KeysChangedSince(empty, keys));
    // Changes are told one by one, oldest first and with repeats, so a caller that wants each key
    // once has to thin them out. The result replaces what keys held, or there would be six.
    EXPECT_EQ(keys, QStringList({"A", "B", "A", "B"}));

    COrdersList other;
    other.Add(Order("C"));
    // The revision comes from another list. It has to be unknown here, since a match by chance
    // would hand a reader the wrong changes.
    EXPECT_FALSE(other.KeysChangedSince(two, keys));
    COrdersList copy = list;
    copy.RemoveAt(0);
    ASSERT_TRUE(copy.KeysChangedSince(two, keys));
    EXPECT_EQ(keys, QStringList({"A", "B", "A"}));

    const std::uint64_t beforeClear = list.Revision();
    list.Clear();
    EXPECT_FALSE(list.KeysChangedSince(beforeClear, keys));
    const std::uint64_t cleared = list.Revision();
    for (int i = 0; i < 100; ++i)
        list.Add(Order(QString::number(i)));
    // A hundred changes are more than the history keeps. The false answer sends a reader back to
    // the whole list, where a partial set of keys would leave it out of date.
    EXPECT_FALSE(list.KeysChangedSince(cleared, keys));
}

// A list moved from is empty under a revision of its own, so that a reader that knew the list at
// its old revision looks again; the list moved to goes on from where the other was.
TEST(OrdersList, AListMovedFromTellsItChanged)
{
    COrdersList list;
    list.Add(Order("A"));
    const std::uint64_t one = list.Revision();
    list.Add(Order("B"));
    const std::uint64_t two = list.Revision();
    for (const bool assign : {false, true}) {
        SCOPED_TRACE(assign ? "move assignment" : "move construction");
        COrdersList from = list;
        // The pointer lets both ways of moving end in one variable: assignment goes into a list
        // that already exists, construction makes a new one.
        std::unique_ptr<COrdersList> moved;
        if (assign) {
            moved = std::make_unique<COrdersList>();
            *moved = std::move(from);
        } else {
            moved = std::make_unique<COrdersList>(std::move(from));
        }
        const COrdersList& to = *moved;
        QStringList keys;
        // The copy took over revision two, so the list left behind must get another; under the old
        // number a reader would believe it still held A and B.
        EXPECT_NE(from.Revision(), two);
        EXPECT_EQ(from.GetCount(), 0);
        EXPECT_TRUE(from.Find("A").OrderKey.isEmpty());
        EXPECT_FALSE(from.KeysChangedSince(two, keys));
        EXPECT_FALSE(from.KeysChangedSince(one, keys));
        EXPECT_EQ(to.Revision(), two);
        EXPECT_EQ(to.Find("B").OrderKey, QStringLiteral("B"));
        ASSERT_TRUE(to.KeysChangedSince(one, keys));
        EXPECT_EQ(keys, QStringList({"B"}));
        from.Add(Order("C"));
        EXPECT_EQ(from.GetCount(), 1);
    }
}

namespace {

// The card's units read back: the key, then each item's key.
QStringList CardTexts(const COrdersList::SortCard& card)
{
    QStringList texts;
    // Units are 16 bits wide. A number takes two, low half first; a text is its length and then
    // its characters. Order A with the single item A-0 gives 2 + 1 for the key, 2 for the count
    // and 2 + 3 for the item, 10 units in all.
    const ushort* at = card.units;
    const auto word = [&] {
        const std::uint32_t value = std::uint32_t(at[0]) | (std::uint32_t(at[1]) << 16);
        at += 2;
        return value;
    };
    const auto text = [&] {
        const std::uint32_t length = word();
        texts << QString(reinterpret_cast<const QChar*>(at), int(length));
        at += length;
    };
    text();
    const std::uint32_t count = word();
    for (std::uint32_t i = 0; i < count; ++i)
        text();
    EXPECT_EQ(at - card.units, std::ptrdiff_t(card.length)) << "the card's length is its units'";
    return texts;
}

// Every card against the record at its place: key, time, the key and the items' keys.
void ExpectCardsAsRecords(const COrdersList& list, const char* step)
{
    for (int i = 0; i < list.GetCount(); ++i) {
        const COrderRecord& order = list.GetAt(i);
        const COrdersList::SortCard card = list.GetSortCard(i);
        QStringList expected{order.OrderKey};
        for (const COrderItemRecord& item : order.Items)
            expected << item.OrderItemKey;
        ASSERT_NE(card.key, nullptr) << step;
        EXPECT_EQ(*card.key, order.OrderKey) << step << " at " << i;
        EXPECT_EQ(card.created, order.OrderCreated.toMSecsSinceEpoch()) << step << " at " << i;
        EXPECT_EQ(CardTexts(card), expected) << step << " at " << i;
    }
}

COrderRecord OrderWithItems(const QString& key, int items, int minute, std::int32_t source = 0)
{
    COrderRecord order(source, QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(minute * 60), QDate(), key,
                       QStringLiteral("C"), CTypedObjectID());
    for (int n = 0; n < items; ++n)
        order.Items.append(Item(key + QStringLiteral("-%1").arg(n)));
    return order;
}

} // namespace

// The sort cards of the orders follow every change of the list: orders added out of their
// order (and the sort that places them), two orders of one key, an item's key replaced, orders
// removed by key and by place, most removed (the cards' units packed), a long key, a clear and
// orders after it, the list read back from its record; a copy keeps its own cards, a list moved
// from has none.
TEST(OrdersList, SortCardsFollowEveryChangeOfTheOrders)
{
    COrdersList list;
    // 17 and 40 share no factor, so i * 17 % 40 meets each of 0 to 39 once, in a scattered order:
    // 0, 17, 34, 11. The order added after the loop gives O3 a second time, which makes 41.
    for (int i = 0; i < 40; ++i)
        list.Add(OrderWithItems(QStringLiteral("O%1").arg((i * 17) % 40), i % 6, 40 - i));
    list.Add(OrderWithItems(QStringLiteral("O3"), 2, 99, 1));
    ExpectCardsAsRecords(list, "added");
    // The copy is taken before the changes and checked near the end, where it must still have 41
    // orders and the old item key O5-2.
    const COrdersList copy = list;

    list.ReplaceItem(QStringLiteral("O5-2"), Item(QStringLiteral("renamed")));
    ExpectCardsAsRecords(list, "an item replaced");
    EXPECT_EQ(CardTexts(list.GetSortCard(list.IndexOf(QStringLiteral("O5")))),
              QStringList({"O5", "O5-0", "O5-1", "renamed", "O5-3", "O5-4"}));

    list.Remove(QStringLiteral("O7"));
    list.RemoveAt(0);
    ExpectCardsAsRecords(list, "two removed");
    for (int i = 10; i < 38; ++i)
        list.Remove(QStringLiteral("O%1").arg(i));
    // 41 less the 2 removed above and the 28 from O10 to O37 leaves 11.
    ASSERT_LT(list.GetCount(), 15);
    ExpectCardsAsRecords(list, "most removed");
    list.Add(OrderWithItems(QString(300, QLatin1Char('L')), 3, 5));
    list.Add(OrderWithItems(QStringLiteral("A"), 0, 6));
    ExpectCardsAsRecords(list, "a long key and one without items added");

    const QByteArray bytes = Write(list);
    const COrdersList again = Read(bytes);
    ASSERT_EQ(again.GetCount(), list.GetCount());
    ExpectCardsAsRecords(again, "read back");

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(OrderWithItems(QStringLiteral("Z"), 2, 1));
    ExpectCardsAsRecords(list, "after a clear");

    ASSERT_EQ(copy.GetCount(), 41);
    ExpectCardsAsRecords(copy, "the copy");
    EXPECT_EQ(CardTexts(copy.GetSortCard(copy.IndexOf(QStringLiteral("O5")))),
              QStringList({"O5", "O5-0", "O5-1", "O5-2", "O5-3", "O5-4"}));

    COrdersList moved = std::move(list);
    EXPECT_EQ(list.GetCount(), 0);
    ExpectCardsAsRecords(moved, "moved");
    // A list moved from must be usable again: its new card has to describe Y alone, with nothing
    // left from the orders that went away.
    list.Add(OrderWithItems(QStringLiteral("Y"), 1, 2));
    ExpectCardsAsRecords(list, "the list moved from, added to");
}
