// The order of print queue entries in a job file: antisymmetry over random pages and sorts, the
// "Pack" fields, the customer-or-order-first rule, the folder keys, the tie-breaks and the stable
// sort of a queue's pages.
#include "design/designs.h"
#include "document/packpagerecord.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/familieslist.h"
#include "model/orderrecords.h"
#include "tests/support/testenv.h"
#include "tests/support/testorders.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <algorithm>
#include <random>

namespace {

constexpr int kJobFileQueueorder = 2;

// Brings a comparison result of whatever size down to -1, 0 or 1, so it can be checked against a
// table of expected values or against the negated result of the swapped call.
int Sign(int v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Keys of the print queue's own fields share the type ExtraTypeBase and are told apart by the
// token, for example {order} or {printed}.
CObjectsSort::Key PackKey(const char* token, bool ascending = true)
{
    CObjectsSort::Key key;
    key.type = CObjectsSort::ExtraTypeBase;
    key.field = QString::fromLatin1(token);
    key.ascending = ascending;
    return key;
}

// For keys sorted by an object's type. With the field left empty, a Folder key orders the rooms by
// their names in the tests below.
CObjectsSort::Key TypedKey(std::int32_t type, const QString& field = QString(), bool ascending = true)
{
    CObjectsSort::Key key;
    key.type = type;
    key.field = field;
    key.ascending = ascending;
    return key;
}

// Fills the key slots from the front and leaves the rest at their defaults. The position is the
// priority, so the first key given is the first to decide. The list must fit into sort.keys.
CItemsSort SortOf(std::initializer_list<CObjectsSort::Key> keys)
{
    CItemsSort sort;
    int i = 0;
    for (const CObjectsSort::Key& key : keys)
        sort.keys[size_t(i++)] = key;
    return sort;
}

// Each test starts from a new job file with two rooms, subjects and families in them, and two
// online orders. Most tests build page records in memory, refer them to these objects and hand
// them to CompareQueueRecords() through Compare(), without storing them in a queue. The derived
// fixture adds stored pages and sorts whole lists.
class QueueOrder : public ::testing::Test {
protected:
    // Runs once per test suite rather than per test. The derived QueueOrderMoments is a suite of
    // its own and runs it again.
    static void SetUpTestSuite() { InstallDesignLibrary(); }

    void SetUp() override
    {
        m_folder = testenv::NewFolder(QStringLiteral("queueorder"));
        // The globals are reset before FilesPath is set, and the document is created after both,
        // so the new file sees the path given here.
        testenv::ResetGlobals();
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(doc.NewDocument(m_folder + QStringLiteral("/Queue.qwf"), 0, JobAttributes(), false));
        // The room names carry the folder tests: ann and cay live in Room A and bob in Room B, so
        // a sort by folder puts pages of ann before those of bob.
        roomA = doc.CreateFolder(CObjectID(), QStringLiteral("Room A"), CDetailsValues(), QStringLiteral("RA"));
        roomB = doc.CreateFolder(CObjectID(), QStringLiteral("Room B"), CDetailsValues(), QStringLiteral("RB"));
        ann = doc.CreateSubject(roomA, QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1"));
        bob = doc.CreateSubject(roomB, QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("K2"));
        cay = doc.CreateSubject(roomA, QStringLiteral("Cay"), CDetailsValues(), QStringLiteral("K3"));
        smiths = doc.CreateFamily(CObjectID(), roomA, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
        doc.AddFamilyMember(smiths, ann, QStringLiteral("1"));
        doc.AddFamilyMember(smiths, cay, QStringLiteral("2"));
        // Marks cay as the member that stands for this family when its pages are sorted. The jones
        // family gets no members, to cover the case where the family has to stand for itself.
        doc.SetFamilyMemberOrder(smiths, cay, CFamilyMember{QStringLiteral("2"), true});
        jones = doc.CreateFamily(CObjectID(), roomB, QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("F2"));
        // O1 is created a day after O2, so key order and creation order disagree. A sort by
        // creation time puts O2 first, a sort by key would put O1 first.
        AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), {"O1-1", "O1-2", "O1-3"});
        AddOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), {"O2-1"});
        CDesigns* designs = doc.GetDesigns();
        ASSERT_TRUE(designs);
        // Gives one layout a description. The other layout names used in the tests aren't added
        // here, so they count as undescribed.
        designs->GetPackLayoutSet().Insert(QStringLiteral("L-described"), DesignSource(), QString(), QStringLiteral("Desc"),
                                           QString(), QStringLiteral("P1"), QStringLiteral("S1"), QString(), QString(), 0);
    }

    // The sequence of the item keys matters: it is the component order by which pages within one
    // order are sorted.
    void AddOrder(const QString& key, const QDateTime& created, std::initializer_list<const char*> items)
    {
        QStringList keys;
        for (const char* itemKey : items)
            keys << QString::fromLatin1(itemKey);
        doc.ImportOnlineOrder(testenv::SubjectItemsOrder(key, created, QStringLiteral("K1"), keys));
    }

    // The stamp is unsigned but stored in a signed field. A value from 0x80000000 up becomes
    // negative with the same bits, and the queue comparison has to read it as unsigned again.
    CPackPageRecord Page(std::int32_t kind, const CTypedObjectID& object, std::uint32_t stamp)
    {
        CPackPageRecord page;
        page.PackType = kind;
        page.PageObject = object;
        page.Sequence = std::int32_t(stamp);
        return page;
    }

    // The page keys belong to the positions, not to the records: whichever record is passed first
    // gets key 1 unless keyA says otherwise. After a swap the keys therefore don't move along, so
    // a test in which they decide has to pass them itself.
    int Compare(const CItemsSort& sort, const CPackPageRecord& a, const CPackPageRecord& b, bool keysOnly = false,
                bool printedA = false, bool printedB = false, const char* keyA = "1", const char* keyB = "2")
    {
        return Sign(doc.CompareQueueRecords(sort, CObjectID(QString::fromLatin1(keyA)), a, printedA,
                                            CObjectID(QString::fromLatin1(keyB)), b, printedB, keysOnly));
    }

    QString m_folder;
    CTheDocument doc{kJobFileQueueorder};
    CObjectID roomA, roomB, ann, bob, cay, smiths, jones;
};

// Swapping two pages must negate the result, otherwise a sort built on this comparison could give
// an order that depends on how its input was arranged. The pools below mix ordinary values with
// ones that tie or nearly tie.
TEST_F(QueueOrder, IsAntisymmetricOnTenThousandRandomPagePairs)
{
    // A fixed seed, with the remainder taken directly from the generator. The standard fixes the
    // output of mt19937 but not that of its distributions, so a failing pair number can be
    // reproduced elsewhere.
    std::mt19937 random(35140);
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const std::vector<CTypedObjectID> objects = {
        {}, {OT_SUBJECT, ann}, {OT_SUBJECT, bob}, {OT_SUBJECT, cay}, {OT_FAMILY, smiths},
        {OT_FAMILY, jones}, {OT_FOLDER, roomA}, {OT_FOLDER, roomB}, {OT_IMAGE, CObjectID(QStringLiteral("9"))}};
    // 7 and 07 are the same number but different texts. Such a near tie must still come out the
    // same way from both sides.
    const std::vector<CTypedObjectID> customers = {
        {}, {OT_CUSTOMER, CObjectID(QStringLiteral("7"))}, {OT_CUSTOMER, CObjectID(QStringLiteral("07"))},
        {OT_CUSTOMER, CObjectID(QStringLiteral("12"))}, {OT_SUBJECT, ann}};
    const QStringList orders = {QString(), QStringLiteral("O1"), QStringLiteral("O2")};
    const QStringList items = {QString(), QStringLiteral("O1-1"), QStringLiteral("O1-3"), QStringLiteral("O2-1")};
    const QStringList texts = {QString(), QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("7"), QStringLiteral("07"),
                               QStringLiteral("L-described")};
    const std::vector<std::int32_t> kinds = {-1, 2, 3, 6, 0};
    // Besides plain sorts, the list has an empty one, descending keys, a None key in front, a
    // folder field that doesn't exist and an unknown token. The comparison has to stay consistent
    // for these too.
    const std::vector<CItemsSort> sorts = {
        CItemsSort(),
        SortOf({PackKey("{customer}")}),
        SortOf({PackKey("{order}", false), TypedKey(CObjectsSort::Subject)}),
        SortOf({TypedKey(CObjectsSort::Folder), PackKey("{type}")}),
        SortOf({TypedKey(CObjectsSort::Folder, QString(), false), PackKey("{time}", false)}),
        SortOf({TypedKey(CObjectsSort::Subject), PackKey("{printed}"), PackKey("{description}")}),
        SortOf({PackKey("{size-code}"), PackKey("{price-code}"), PackKey("{delivery-code}"), PackKey("{order-source}")}),
        SortOf({TypedKey(CObjectsSort::ExtraTypeBase), TypedKey(CObjectsSort::ExtraTypeBase + 1), PackKey("{customer}", false)}),
        SortOf({TypedKey(CObjectsSort::None), PackKey("{order}")}),
        SortOf({TypedKey(CObjectsSort::Folder, QStringLiteral("no such field")), PackKey("unknown")}),
    };

    struct Random {
        CPackPageRecord page;
        QString key;
        bool printed = false;
    };
    std::vector<Random> pages(300);
    for (size_t i = 0; i < pages.size(); ++i) {
        CPackPageRecord& p = pages[i].page;
        p.PackType = kinds[size_t(pick(int(kinds.size())))];
        p.PageObject = objects[size_t(pick(int(objects.size())))];
        p.Owner = customers[size_t(pick(int(customers.size())))];
        if (pick(5) == 0)
            p.SpecializedSubject = objects[size_t(pick(int(objects.size())))];
        // About a quarter of the pages get kind 2, and roughly half of those have both sizes at
        // -1. Those are sorted by their owner rather than by their own object, so both rules meet
        // within one sort.
        if (pick(4) == 0) {
            p.DigitalKind = 2;
            p.Size1 = p.Size2 = pick(2) ? -1 : 5;
        }
        p.OrderKey = orders[pick(int(orders.size()))];
        p.OrderItemKey = items[pick(int(items.size()))];
        p.Layout = texts[pick(int(texts.size()))];
        p.Pose = texts[pick(int(texts.size()))];
        p.Item = texts[pick(int(texts.size()))];
        p.DeliveryCode = texts[pick(int(texts.size()))];
        p.OrderSource = pick(4) + 1;
        // About one stamp in five has the top bit set and is negative as a signed number. The
        // others lie between 0 and 5, so equal stamps are frequent and the later tie-breaks come
        // into play.
        p.Sequence = std::int32_t(pick(5) == 0 ? 0x90000000u + unsigned(pick(3)) : unsigned(pick(6)));
        // Just 40 numbers for 300 pages, so different pages often share a key. About one key in
        // six gets a leading zero, which makes it equal in number but not in text.
        pages[i].key = QString::number(pick(40));
        if (pick(6) == 0)
            pages[i].key.prepend(QLatin1Char('0'));
        pages[i].printed = pick(3) == 0;
    }

    int decided = 0;
    // Both pages are drawn independently, so now and then a pair is a page with itself. That is
    // seen by comparing addresses, as a and b refer into the same vector, and the result must then
    // be 0.
    for (int n = 0; n < 10000; ++n) {
        const Random& a = pages[size_t(pick(int(pages.size())))];
        const Random& b = pages[size_t(pick(int(pages.size())))];
        const CItemsSort& sort = sorts[size_t(pick(int(sorts.size())))];
        const bool keysOnly = pick(4) == 0;
        // Key, page and printed flag change places together in the second call. If one stayed
        // behind, the two calls would compare different entries.
        const int ab = Sign(doc.CompareQueueRecords(sort, a.key, a.page, a.printed, b.key, b.page, b.printed, keysOnly));
        const int ba = Sign(doc.CompareQueueRecords(sort, b.key, b.page, b.printed, a.key, a.page, a.printed, keysOnly));
        // Stops at the first failing pair, whose number can be found again because of the fixed
        // seed.
        ASSERT_EQ(ab, -ba) << "pair " << n;
        if (&a == &b) {
            ASSERT_EQ(ab, 0) << "pair " << n;
        }
        decided += ab != 0;
    }
    // The random pages are mostly told apart: the check is not carried by answers of 0.
    EXPECT_GT(decided, 8000);
}

TEST_F(QueueOrder, TiedPagesSortByTheirEntryStampUnlessOnlyKeysAreAsked)
{
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    const CPackPageRecord first = Page(-1, annRef, 100);
    CPackPageRecord later = Page(-1, annRef, 200);
    // The sort has no keys and both pages show the same subject, so the stamps 100 and 200 decide.
    EXPECT_EQ(Compare(CItemsSort(), first, later), -1);
    EXPECT_EQ(Compare(CItemsSort(), later, first), 1);
    // Kind and stamp differ, the keys and the object sorted by do not.
    later.PackType = CPackPageRecord::Image;
    // Names the object to sort by outright, so both pages still sort by ann although their kinds
    // now differ.
    later.SpecializedSubject = annRef;
    // With only the keys asked, both pages are unprinted and share their sort object, hence 0.
    // Without that limit, kind and stamp count as well, and both put the changed page behind.
    EXPECT_EQ(Compare(SortOf({PackKey("{printed}")}), later, first, true), 0);
    EXPECT_EQ(Compare(SortOf({PackKey("{printed}")}), later, first, false), 1);
}

// Whether two entries differ under a sort of orders: pages of one order, or of none, share it,
// whatever they show; the sort itself still puts them in an order.
TEST_F(QueueOrder, UnderTheOrderAloneEntriesDifferOnlyWhereTheOrderChanges)
{
    const CTypedObjectID annRef(OT_SUBJECT, ann), bobRef(OT_SUBJECT, bob);
    struct Case {
        const char* name;
        const char* orderA;
        const char* orderB;
        // Page A is the same pack page of ann in each case. Object and kind vary for B alone, and
        // they must not count as a difference while the orders agree.
        CTypedObjectID objectB;
        std::int32_t kindB;
        bool differ;
    };
    const Case cases[] = {
        {"two without an order, of two subjects", "", "", bobRef, -1, false},
        {"without an order, a pack and a composite", "", "", CTypedObjectID(), CPackPageRecord::Composite, false},
        {"one order, a pack and a composite", "O1", "O1", CTypedObjectID(), CPackPageRecord::Composite, false},
        {"one order, two subjects", "O1", "O1", bobRef, -1, false},
        {"without an order and of an order", "", "O1", annRef, -1, true},
        {"two orders", "O1", "O2", bobRef, -1, true},
    };
    // Both directions, because reversing a key may turn a difference round but must not create or
    // remove one.
    for (const CItemsSort& sort : {SortOf({PackKey("{order}")}), SortOf({PackKey("{order}", false)})}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (sort.keys[0].ascending ? " ascending" : " descending"));
            // The stamps 5 and 9 differ on purpose. With the keys alone they must have no say,
            // while the full comparison at the end of the loop can fall back on them and must not
            // return 0.
            CPackPageRecord a = Page(-1, annRef, 5), b = Page(c.kindB, c.objectB, 9);
            a.OrderKey = QString::fromLatin1(c.orderA);
            b.OrderKey = QString::fromLatin1(c.orderB);
            const int ab = Compare(sort, a, b, true);
            EXPECT_EQ(ab != 0, c.differ);
            EXPECT_EQ(Compare(sort, b, a, true), -ab);
            EXPECT_NE(Compare(sort, a, b, false), 0);
        }
    }
}

TEST_F(QueueOrder, PackFieldsDecideAsTheirTableSays)
{
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    struct Case {
        const char* name;
        CItemsSort sort;
        // Receives two identical records and their printed flags and changes just what the case is
        // about.
        std::function<void(CPackPageRecord&, CPackPageRecord&, bool&, bool&)> set;
        int expected;
        bool keysOnly;
    };
    const Case cases[] = {
        {"unprinted before printed", SortOf({PackKey("{printed}")}),
         [](CPackPageRecord&, CPackPageRecord&, bool&, bool& pb) { pb = true; }, -1, true},
        {"two unprinted are equal on printed, layouts not asked", SortOf({PackKey("{printed}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // The layouts would decide in the opposite direction, yet 0 is expected: when only
             // keys are asked, the layout is no tie-break.
             a.Layout = QStringLiteral("Z");
             b.Layout = QStringLiteral("A");
         },
         0, true},
        {"an undescribed layout before a described one", SortOf({PackKey("{description}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // By name L-described would come before Zulu. The expected -1 shows that lacking a
             // description counts before the names do.
             a.Layout = QStringLiteral("Zulu");
             b.Layout = QStringLiteral("L-described");
         },
         -1, true},
        {"undescribed layouts by name without case", SortOf({PackKey("{description}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             a.Layout = QStringLiteral("beta");
             b.Layout = QStringLiteral("Alpha");
         },
         1, true},
        {"descending description", SortOf({PackKey("{description}", false)}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // The same pair of layouts as in the ascending case, where the result was -1.
             // Descending also turns round the place of undescribed layouts.
             a.Layout = QStringLiteral("Zulu");
             b.Layout = QStringLiteral("L-described");
         },
         1, true},
        {"kind rank: a pack page before an image page", SortOf({PackKey("{type}")}),
         [&](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // Both pages get the same object to sort by, which leaves the kind as the difference
             // between them.
             a.SpecializedSubject = annRef;
             b.PackType = CPackPageRecord::Image;
             b.SpecializedSubject = annRef;
         },
         -1, true},
        {"added order", SortOf({PackKey("{time}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             a.Sequence = 50;
             b.Sequence = 40;
         },
         1, true},
        {"added order compares stamps unsigned", SortOf({PackKey("{time}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // Read as signed, this stamp is negative and would come before 40. Read as unsigned
             // it is 2415919104 and comes after, hence the expected 1.
             a.Sequence = std::int32_t(0x90000000u);
             b.Sequence = 40;
         },
         1, true},
        {"no customer before a customer", SortOf({PackKey("{customer}")}),
         [](CPackPageRecord&, CPackPageRecord& b, bool&, bool&) { b.Owner = CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("3"))); },
         -1, true},
        {"customers in key order", SortOf({PackKey("{customer}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // As texts, 12 would come before 3. The expected 1 means that customer keys are
             // compared as numbers.
             a.Owner = CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("12")));
             b.Owner = CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("3")));
         },
         1, true},
        {"delivery codes without case", SortOf({PackKey("{delivery-code}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             a.DeliveryCode = QStringLiteral("post");
             b.DeliveryCode = QStringLiteral("POST");
         },
         0, true},
        {"order source", SortOf({PackKey("{order-source}", false)}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             a.OrderSource = 1;
             b.OrderSource = 3;
         },
         1, true},
        {"orders by creation time", SortOf({TypedKey(CObjectsSort::Subject), PackKey("{order}")}),
         [](CPackPageRecord& a, CPackPageRecord& b, bool&, bool&) {
             // O1 was created on 2 January and O2 on 1 January, so the page of O1 comes second
             // although its key is the smaller one. The subject key in front ties, since both
             // pages show ann.
             a.OrderKey = QStringLiteral("O1");
             b.OrderKey = QStringLiteral("O2");
         },
         1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Same kind, object and stamp, so what the case sets is the sole difference between the
        // records.
        CPackPageRecord a = Page(-1, annRef, 1), b = Page(-1, annRef, 1);
        bool pa = false, pb = false;
        c.set(a, b, pa, pb);
        EXPECT_EQ(Compare(c.sort, a, b, c.keysOnly, pa, pb), c.expected);
        // The printed flags are swapped along with the pages. Left in place, the printed case
        // would compare two other entries.
        EXPECT_EQ(Compare(c.sort, b, a, c.keysOnly, pb, pa), -c.expected);
    }
}

TEST_F(QueueOrder, CustomerOrOrderFirstSortsAnOrdersPagesByComponentThenPageNumber)
{
    // No page here has an owner, so the customers tie and the order rule behind this first key
    // becomes visible.
    const CItemsSort customerFirst = SortOf({PackKey("{customer}"), TypedKey(CObjectsSort::Folder)});
    const CTypedObjectID bobRef(OT_SUBJECT, bob), annRef(OT_SUBJECT, ann);
    // The page of component three has both the earlier room and the earlier stamp, 1 against 2.
    // Its place behind component one can therefore come from the order's component sequence alone.
    CPackPageRecord third = Page(-1, annRef, 1), first = Page(-1, bobRef, 2);
    third.OrderKey = first.OrderKey = QStringLiteral("O1");
    third.OrderItemKey = QStringLiteral("O1-3");
    first.OrderItemKey = QStringLiteral("O1-1");
    // Ann sorts before Bob by her room, yet the order's component order comes first.
    EXPECT_EQ(Compare(customerFirst, first, third), -1);
    EXPECT_EQ(Compare(customerFirst, third, first), 1);
    // The same component: page keys as numbers ("9" before "10").
    third.OrderItemKey = first.OrderItemKey;
    EXPECT_EQ(Compare(customerFirst, first, third, false, false, false, "10", "9"), 1);
    // Different orders: the earlier created order (O2) first.
    CPackPageRecord other = Page(-1, annRef, 3);
    other.OrderKey = QStringLiteral("O2");
    EXPECT_EQ(Compare(customerFirst, first, other), 1);
    // An empty first key: the rule does not apply, the rooms decide (Ann before Bob).
    const CItemsSort emptyFirst = SortOf({TypedKey(CObjectsSort::None), PackKey("{customer}"), TypedKey(CObjectsSort::Folder)});
    // Sets the components apart again. By component, first would still precede third and give -1,
    // so the expected 1 shows that the rule is off and the rooms decide.
    third.OrderItemKey = QStringLiteral("O1-3");
    EXPECT_EQ(Compare(emptyFirst, first, third), 1);
    // Transitive across pages with and without an order: a page without an order (stamp 5)
    // before the earlier order's page (stamp 9), that before the later order's page (stamp 1).
    CPackPageRecord loose = Page(-1, annRef, 5), early = Page(-1, annRef, 9), late = Page(-1, annRef, 1);
    early.OrderKey = QStringLiteral("O2");
    late.OrderKey = QStringLiteral("O1");
    EXPECT_EQ(Compare(customerFirst, loose, early), -1);
    EXPECT_EQ(Compare(customerFirst, early, late), -1);
    // This check closes the circle. If stamps decided between pages with and without an order,
    // late (1) would precede loose (5), loose would precede early (9), and early would precede
    // late by creation time, a cycle that no sort can satisfy.
    EXPECT_EQ(Compare(customerFirst, loose, late), -1);
}

// Two more orders, created at one moment (so the entry stamps and then the keys decide) or a
// minute apart (every order its own moment, which the sort compares as one number an entry).
class QueueOrderMoments : public QueueOrder, public ::testing::WithParamInterface<int> {};

// SortQueueEntries() must give the same list as a stable sort that asks CompareQueueEntries()
// about each pair, whatever way it takes to get there. A change to the rules in one of them has to
// be matched in the other.
TEST_P(QueueOrderMoments, SortingAQueueGivesTheOrderOfThePairwiseComparison)
{
    const QDateTime noon(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC);
    AddOrder(QStringLiteral("O3"), noon, {"O3-1", "O3-2"});
    // With the parameter 0 both new orders share one moment, so their pages can't be told apart by
    // time. With 60 they are a minute apart.
    AddOrder(QStringLiteral("O4"), noon.addSecs(GetParam()), {"O4-1"});
    struct Placed {
        const char* order;
        const char* item;
    };
    // Includes pages without an order, several pages of one component, and an item key that its
    // order doesn't contain, so the sort also meets lookups that find nothing.
    const Placed placed[] = {{"O1", "O1-3"}, {"O1", "O1-1"}, {"", ""},       {"O3", "O3-2"}, {"O4", "O4-1"},
                             {"O2", "O2-1"}, {"O1", "O1-1"}, {"O3", "O3-1"}, {"", ""},       {"O1", "O1-2"},
                             {"O3", "O3-2"}, {"O1", "missing"}, {"O4", "O4-1"}, {"O2", "O2-1"}, {"", ""}};
    std::mt19937 random(7606);
    const CTypedObjectID objects[] = {{OT_SUBJECT, ann}, {OT_SUBJECT, bob}, {OT_SUBJECT, cay}, {OT_FAMILY, smiths}};
    CObjectIDList pages;
    for (int round = 0; round < 4; ++round) {
        for (const Placed& p : placed) {
            // Four objects and stamps from 0 to 4, spread over 60 pages, make ties common, which
            // is where two ways of sorting would most easily drift apart.
            CPackPageRecord page = Page(-1, objects[random() % 4], std::uint32_t(random() % 5));
            page.OrderKey = QString::fromLatin1(p.order);
            page.OrderItemKey = QString::fromLatin1(p.item);
            page.Layout = QStringLiteral("L%1").arg(random() % 3);
            // Collects the keys in the order of adding. This list is the input for both sorts, and
            // where entries tie, its sequence is what remains.
            pages << doc.AddToQueue(page);
        }
    }
    const CItemsSort sorts[] = {
        SortOf({PackKey("{order}")}),
        SortOf({PackKey("{order}", false), TypedKey(CObjectsSort::Subject)}),
        SortOf({PackKey("{customer}"), TypedKey(CObjectsSort::Folder)}),
        SortOf({TypedKey(CObjectsSort::None), PackKey("{order}")}),
        SortOf({TypedKey(CObjectsSort::Folder), PackKey("{order}")}),
        CItemsSort(),
    };
    // Taken by reference, because the trace message below works out the sort's index from its
    // address within the array.
    for (const CItemsSort& sort : sorts) {
        for (const bool keysOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sort " << (&sort - sorts) << (keysOnly ? ", keys only" : ""));
            CObjectIDList expected = pages;
            // The stable sort defines the answer for ties: entries that compare as 0 keep their
            // input order. This matters most with keys only, where stamps and page keys don't
            // break the tie.
            std::stable_sort(expected.begin(), expected.end(), [&](const CObjectID& a, const CObjectID& b) {
                return doc.CompareQueueEntries(sort, a, b, keysOnly) < 0;
            });
            EXPECT_EQ(doc.SortQueueEntries(pages, sort, keysOnly), expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OneMomentOrAMinuteApart, QueueOrderMoments, ::testing::Values(0, 60));

TEST_F(QueueOrder, PagesWithoutAFolderGoLastAscendingAndFirstDescending)
{
    const CPackPageRecord inRoom = Page(-1, CTypedObjectID(OT_SUBJECT, ann), 1);
    // Neither an object nor an owner is set, so there is nothing from which a folder could be
    // found.
    const CPackPageRecord noFolder = Page(3, CTypedObjectID(), 1);
    EXPECT_EQ(Compare(SortOf({TypedKey(CObjectsSort::Folder)}), noFolder, inRoom, true), 1);
    // Pages without a folder don't stay at the end: a descending key moves them to the front
    // together with the reversed rooms.
    EXPECT_EQ(Compare(SortOf({TypedKey(CObjectsSort::Folder, QString(), false)}), noFolder, inRoom, true), -1);
    // Folders by their names: Room A before Room B, and the reverse when descending.
    const CPackPageRecord inB = Page(-1, CTypedObjectID(OT_SUBJECT, bob), 1);
    EXPECT_EQ(Compare(SortOf({TypedKey(CObjectsSort::Folder)}), inRoom, inB, true), -1);
    EXPECT_EQ(Compare(SortOf({TypedKey(CObjectsSort::Folder, QString(), false)}), inRoom, inB, true), 1);
}

TEST_F(QueueOrder, SortObjectsFollowTheirRules)
{
    CPackPageRecord page = Page(-1, CTypedObjectID(OT_SUBJECT, bob), 1);
    EXPECT_EQ(doc.GetQueueEntrySortObject(page), CTypedObjectID(OT_SUBJECT, bob));
    // Once set, the specialised subject takes precedence over the page's own object, even when it
    // is of another type, here a folder.
    page.SpecializedSubject = CTypedObjectID(OT_FOLDER, roomA);
    EXPECT_EQ(doc.GetQueueEntrySortObject(page), CTypedObjectID(OT_FOLDER, roomA));
    // A family stands for its responsible member, else for itself.
    CPackPageRecord collage = Page(CPackPageRecord::Collage, CTypedObjectID(OT_FAMILY, smiths), 1);
    EXPECT_EQ(doc.GetQueueEntrySortObject(collage), CTypedObjectID(OT_SUBJECT, cay));
    collage.PageObject = CTypedObjectID(OT_FAMILY, jones);
    EXPECT_EQ(doc.GetQueueEntrySortObject(collage), CTypedObjectID(OT_FAMILY, jones));
    // A page delivered by size sorts by its customer, when that is an object that sorts.
    CPackPageRecord digital = Page(CPackPageRecord::Composite, CTypedObjectID(), 1);
    digital.Owner = CTypedObjectID(OT_SUBJECT, ann);
    // The owner alone has no effect. As long as the digital fields aren't set, a page without an
    // object has nothing to sort by.
    EXPECT_EQ(doc.GetQueueEntrySortObject(digital), CTypedObjectID());
    digital.DigitalKind = 2;
    // Kind 2 with both sizes at -1 is the combination that brings the owner in.
    digital.Size1 = digital.Size2 = -1;
    EXPECT_EQ(doc.GetQueueEntrySortObject(digital), CTypedObjectID(OT_SUBJECT, ann));
    // A customer isn't an object that queue pages sort by, so the result is empty again although
    // the digital fields are still set.
    digital.Owner = CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("4")));
    EXPECT_EQ(doc.GetQueueEntrySortObject(digital), CTypedObjectID());
}

} // namespace
