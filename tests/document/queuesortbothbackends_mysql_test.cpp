// The sort of a print queue on the job file and on the database job: under order-first and other
// sorts the entries come out in the order the pairwise comparison of the entries gives (in the
// job file with the pages of orders, of two orders created at one moment and of no order). In a job file ids and keys are one
// text; in a database they differ.
#include "tests/support/bothbackendstest.h"
#include "tests/support/testorders.h"

#include "document/createdocument.h"
#include "document/packpagerecord.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/orderrecords.h"
#include "model/queuesort.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QDateTime>
#include <algorithm>
#include <functional>
#include <random>

namespace {

CObjectsSort::Key QueueSortKey(std::int32_t type, const char* field, bool ascending = true)
{
    CObjectsSort::Key key;
    key.type = type;
    key.field = QString::fromLatin1(field);
    key.ascending = ascending;
    return key;
}

// The pages stably sorted by the pairwise comparison of their entries.
// The pages read in the places a sort gave, each place once; empty when the places are not a
// permutation of the pages'.
CObjectIDList ReadThroughPlaces(const CObjectIDList& pages, const std::vector<int>& places)
{
    std::vector<char> seen(size_t(pages.size()), 0);
    CObjectIDList read;
    if (int(places.size()) != pages.size())
        return read;
    for (const int place : places) {
        if (place < 0 || place >= pages.size() || seen[size_t(place)])
            return CObjectIDList();
        seen[size_t(place)] = 1;
        read << pages.at(place);
    }
    return read;
}

CObjectIDList PairwiseOrder(CTheDocument& doc, CObjectIDList pages, const CItemsSort& sort, bool keysOnly)
{
    std::stable_sort(pages.begin(), pages.end(),
                     [&](const CObjectID& a, const CObjectID& b) { return doc.CompareQueueEntries(sort, a, b, keysOnly) < 0; });
    return pages;
}

CItemsSort QueueSortOf(std::initializer_list<CObjectsSort::Key> keys)
{
    CItemsSort sort;
    int i = 0;
    for (const CObjectsSort::Key& key : keys)
        sort.keys[size_t(i++)] = key;
    return sort;
}

class QueueSortBothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("QueueSort"));
    }
    void AddOrder(const QString& key, const QDateTime& created, const QString& subject, const QStringList& items)
    {
        m_document->ImportOnlineOrder(testenv::SubjectItemsOrder(key, created, subject, items));
    }
    // A new subject of the given key in a new folder "Class".
    CObjectID SubjectInAClass(const QString& key)
    {
        const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
        return m_document->CreateSubject(folder, QString(), CDetailsValues(), key);
    }
};

} // namespace

TEST_P(QueueSortBothBackEnds, TheSortedQueueIsInThePairwiseOrder)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    std::vector<CObjectID> subjects;
    for (int i = 0; i < 4; ++i)
        subjects.push_back(doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i)));
    const QString subjectKey = QStringLiteral("S0");
    AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), subjectKey,
             {QStringLiteral("O1-1"), QStringLiteral("O1-2"), QStringLiteral("O1-3")});
    AddOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), subjectKey, {QStringLiteral("O2-1")});
    // Two orders of one moment: the entries' stamps, then the order keys decide between them.
    const QDateTime noon(QDate(2026, 1, 3), QTime(12, 0), Qt::UTC);
    AddOrder(QStringLiteral("O3"), noon, subjectKey, {QStringLiteral("O3-1"), QStringLiteral("O3-2")});
    AddOrder(QStringLiteral("O4"), noon, subjectKey, {QStringLiteral("O4-1")});
    const char* placed[][2] = {{"O1", "O1-3"}, {"O1", "O1-1"}, {"", ""},     {"O3", "O3-2"}, {"O4", "O4-1"},
                               {"O2", "O2-1"}, {"O1", "O1-1"}, {"O3", "O3-1"}, {"", ""},     {"O1", "O1-2"},
                               {"O3", "O3-2"}, {"O4", "O4-1"}, {"O2", "O2-1"}, {"", ""}};
    std::mt19937 random(7607);
    CObjectIDList pages;
    for (int round = 0; round < 3; ++round) {
        for (const auto& p : placed) {
            CPackPageRecord page;
            page.PackType = CPackPageRecord::ObjectPack;
            page.PageObject = CTypedObjectID(OT_SUBJECT, subjects[random() % subjects.size()]);
            page.Sequence = std::int32_t(random() % 4);
            page.OrderKey = QString::fromLatin1(p[0]);
            page.OrderItemKey = QString::fromLatin1(p[1]);
            page.Layout = QStringLiteral("L%1").arg(random() % 3);
            pages << doc.AddToQueue(page);
        }
    }
    const CItemsSort sorts[] = {
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")}),
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}", false), QueueSortKey(CObjectsSort::Subject, "")}),
        QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{customer}"), QueueSortKey(CObjectsSort::Folder, "")}),
        QueueSortOf({QueueSortKey(CObjectsSort::Folder, ""), QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")}),
        CItemsSort(),
    };
    for (const CItemsSort& sort : sorts) {
        for (const bool keysOnly : {false, true}) {
            SCOPED_TRACE(testing::Message() << "sort " << (&sort - sorts) << (keysOnly ? ", keys only" : ""));
            const CObjectIDList expected = PairwiseOrder(doc, pages, sort, keysOnly);
            EXPECT_EQ(doc.SortQueueEntries(pages, sort, keysOnly), expected);
            EXPECT_EQ(ReadThroughPlaces(pages, doc.SortQueueOrder(pages, sort, keysOnly)), expected);
        }
    }
    // In the job file the orders are there to decide: the first sort does not keep the pages as
    // they were added. (A database page takes its order from the order component it is added
    // under and its stamp from the server, so pages added on their own keep their order there.)
    if (GetParam() == BackEndJobFile) {
        EXPECT_FALSE(doc.SortQueueEntries(pages, sorts[0], false) == pages);
    }
}

// Every sort column, both ways, alone and before a subject key, over pages with ties (one order,
// component, stamp, layout, pose and plate), with records missing (an order no job holds, a
// component its order does not list, a family without a responsible member, layouts without a
// design), handed over in queue order and shuffled: the sort gives the pairwise order.
TEST_P(QueueSortBothBackEnds, EverySortColumnGivesThePairwiseOrderWithTiesAndMissingRecords)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID folders[] = {doc.CreateFolder(CObjectID(), QStringLiteral("Room B"), CDetailsValues(), QStringLiteral("FB")),
                                 doc.CreateFolder(CObjectID(), QStringLiteral("Room A"), CDetailsValues(), QStringLiteral("FA"))};
    std::vector<CObjectID> subjects;
    for (int i = 0; i < 3; ++i)
        subjects.push_back(doc.CreateSubject(folders[i % 2], QStringLiteral("Name%1").arg(2 - i), CDetailsValues(),
                                             QStringLiteral("S%1").arg(i)));
    const CObjectID family = doc.CreateFamily(CObjectID(), folders[0], QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
    doc.AddFamilyMember(family, subjects[0], QStringLiteral("1"));
    AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), QStringLiteral("S0"),
             {QStringLiteral("O1-1"), QStringLiteral("O1-2")});
    AddOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), QStringLiteral("S1"), {QStringLiteral("O2-1")});
    const CTypedObjectID objects[] = {{OT_SUBJECT, subjects[0]}, {OT_SUBJECT, subjects[1]}, {OT_SUBJECT, subjects[2]},
                                      {OT_FAMILY, family},       {OT_FOLDER, folders[1]},    {}};
    const char* placed[][2] = {{"O1", "O1-2"}, {"O1", "O1-1"}, {"", ""}, {"O2", "O2-1"}, {"O9", "O9-1"}, {"O1", "O1-9"}, {"O1", "O1-1"}};
    std::mt19937 random(7608);
    CObjectIDList pages;
    for (int i = 0; i < 36; ++i) {
        const auto& p = placed[size_t(i) % (sizeof placed / sizeof placed[0])];
        CPackPageRecord page;
        page.PackType = i % 5 == 4 ? CPackPageRecord::Collage : CPackPageRecord::ObjectPack;
        // A database page has an object.
        page.PageObject = objects[random() % (GetParam() == BackEndJobFile ? 6 : 5)];
        // Customers of their own only in the job file: a database page's customer is a customer row.
        const bool customer = GetParam() == BackEndJobFile && i % 4 == 0;
        page.Owner = customer ? CTypedObjectID(OT_CUSTOMER, CObjectID(QStringLiteral("C%1").arg(random() % 2))) : page.PageObject;
        page.Sequence = std::int32_t(random() % 3);
        page.OrderKey = QString::fromLatin1(p[0]);
        page.OrderItemKey = QString::fromLatin1(p[1]);
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        page.Pose = QStringLiteral("P%1").arg(random() % 2);
        page.Item = QString::number(random() % 2);
        page.DeliveryCode = QStringLiteral("d%1").arg(random() % 2);
        page.OrderSource = std::int32_t(1 + random() % 2);
        const CObjectID key = doc.AddToQueue(page);
        if (random() % 3 == 0)
            doc.SetPackPagePrinted(key, true);
        pages << key;
    }
    CObjectIDList shuffled = pages;
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    std::vector<CItemsSort> sorts = {CItemsSort(),
                                     QueueSortOf({QueueSortKey(CObjectsSort::Subject, "")}),
                                     QueueSortOf({QueueSortKey(CObjectsSort::Folder, "", false)}),
                                     QueueSortOf({QueueSortKey(CObjectsSort::None, ""), QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")})};
    for (const char* token : {"{description}", "{size-code}", "{price-code}", "{type}", "{time}", "{printed}", "{customer}",
                              "{order}", "{delivery-code}", "{order-source}"}) {
        for (const bool ascending : {true, false}) {
            sorts.push_back(QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, token, ascending)}));
            sorts.push_back(QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, token, ascending), QueueSortKey(CObjectsSort::Subject, "")}));
        }
    }
    for (const CItemsSort& sort : sorts) {
        for (const CObjectIDList* given : {&pages, &shuffled}) {
            for (const bool keysOnly : {false, true}) {
                SCOPED_TRACE(testing::Message() << "sort " << (&sort - sorts.data()) << (given == &pages ? "" : ", shuffled")
                                                << (keysOnly ? ", keys only" : ""));
                const CObjectIDList expected = PairwiseOrder(doc, *given, sort, keysOnly);
                EXPECT_EQ(doc.SortQueueEntries(*given, sort, keysOnly), expected);
                EXPECT_EQ(ReadThroughPlaces(*given, doc.SortQueueOrder(*given, sort, keysOnly)), expected);
            }
        }
    }
}

// A sort, then a change to the orders or to the queue, then the same sort again: the second sort
// gives the pairwise order of the changed job, not the first one's (an order the pages named
// arrives, a page moves to another order and stamp, a page goes, a page comes).
TEST_P(QueueSortBothBackEnds, ASortAfterAChangeOfTheOrdersOrTheQueueGivesThePairwiseOrder)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    std::vector<CObjectID> subjects;
    for (int i = 0; i < 3; ++i)
        subjects.push_back(doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S%1").arg(i)));
    AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), QStringLiteral("S0"),
             {QStringLiteral("O1-1"), QStringLiteral("O1-2")});
    AddOrder(QStringLiteral("O2"), QDateTime(QDate(2026, 1, 3), QTime(10, 0), Qt::UTC), QStringLiteral("S1"), {QStringLiteral("O2-1")});
    const char* placed[][2] = {{"O2", "O2-1"}, {"O1", "O1-2"}, {"O9", "O9-1"}, {"", ""}, {"O1", "O1-1"}, {"O9", "O9-2"}};
    std::mt19937 random(7609);
    const auto pageOf = [&](const char* order, const char* component) {
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subjects[random() % subjects.size()]);
        page.Owner = page.PageObject;
        page.Sequence = std::int32_t(random() % 3);
        page.OrderKey = QString::fromLatin1(order);
        page.OrderItemKey = QString::fromLatin1(component);
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        return page;
    };
    CObjectIDList pages;
    for (int i = 0; i < 24; ++i) {
        const auto& p = placed[size_t(i) % (sizeof placed / sizeof placed[0])];
        pages << doc.AddToQueue(pageOf(p[0], p[1]));
    }
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const auto pairwise = [&] { return PairwiseOrder(doc, pages, byOrder, false); };
    CObjectIDList before = doc.SortQueueEntries(pages, byOrder, false);
    ASSERT_EQ(before, pairwise());
    const std::function<void()> changes[] = {
        // The order the "O9" pages named, earlier than the others, its components the other way round.
        [&] {
            AddOrder(QStringLiteral("O9"), QDateTime(QDate(2026, 1, 1), QTime(10, 0), Qt::UTC), QStringLiteral("S2"),
                     {QStringLiteral("O9-2"), QStringLiteral("O9-1")});
        },
        [&] {
            CPackPageRecord record;
            doc.GetPackPage(pages.at(4), record);
            record.OrderKey = QStringLiteral("O2");
            record.OrderItemKey = QStringLiteral("O2-1");
            record.Sequence = 2;
            doc.SetPackPageLayout(pages.at(4), record);
        },
        [&] {
            doc.DeletePackPage(pages.at(0));
            pages.removeAt(0);
        },
        [&] { pages << doc.AddToQueue(pageOf("O9", "O9-2")); },
    };
    const CObjectID moved = pages.at(4);
    // Where the pages of an order stand in a sorted list.
    const auto placesOf = [&](const CObjectIDList& sorted, const char* component) {
        std::vector<int> places;
        for (int i = 0; i < sorted.size(); ++i) {
            CPackPageRecord record;
            doc.GetPackPage(sorted.at(i), record);
            if (record.OrderItemKey == QLatin1String(component) && sorted.at(i) != moved)
                places.push_back(i);
        }
        return places;
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(testing::Message() << "change " << (&change - changes));
        change();
        const CObjectIDList after = doc.SortQueueEntries(pages, byOrder, false);
        EXPECT_EQ(after, pairwise());
        // In the job file the first two changes move pages wherever the page keys (random there)
        // put them before (a database page keeps the order it was added under): the order's
        // components come in its order, and the moved page after the pages of its old order.
        if (GetParam() == BackEndJobFile && &change == &changes[0]) {
            const std::vector<int> second = placesOf(after, "O9-2"), first = placesOf(after, "O9-1");
            ASSERT_FALSE(second.empty() || first.empty());
            EXPECT_LT(second.back(), first.front());
        }
        if (GetParam() == BackEndJobFile && &change == &changes[1]) {
            const std::vector<int> old1 = placesOf(after, "O1-1"), old2 = placesOf(after, "O1-2");
            ASSERT_FALSE(old1.empty() || old2.empty());
            EXPECT_GT(after.indexOf(moved), std::max(old1.back(), old2.back()));
        }
        before = after;
    }
}

// The sort keeps what it worked out across sorts where the back end can: after changes that
// leave most of the queue as it was (an order's text, two pages in the middle gone, a page in the
// middle moved to another component and stamp, a page added, and in the job file an order given
// again with its components the other way round and another time) every sort is the pairwise one.
TEST_P(QueueSortBothBackEnds, ASortAfterAChangeInTheMiddleOfTheQueueOrOfOneOrderGivesThePairwiseOrder)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID subject = SubjectInAClass(QStringLiteral("S0"));
    const QDateTime day(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
    for (int o = 0; o < 6; ++o) {
        QStringList items;
        for (int c = 0; c < 3; ++c)
            items << QStringLiteral("O%1-%2").arg(o).arg(c);
        AddOrder(QStringLiteral("O%1").arg(o), day.addSecs(60 * ((o * 5) % 6)), QStringLiteral("S0"), items);
    }
    std::mt19937 random(7610);
    const auto pageOf = [&] {
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Owner = page.PageObject;
        page.Sequence = std::int32_t(random() % 4);
        const unsigned o = random() % 7;
        if (o < 6) {
            page.OrderKey = QStringLiteral("O%1").arg(o);
            page.OrderItemKey = QStringLiteral("O%1-%2").arg(o).arg(random() % 3);
        }
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        return page;
    };
    CObjectIDList pages;
    for (int i = 0; i < 40; ++i)
        pages << doc.AddToQueue(pageOf());
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const CItemsSort byOrderDown = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}", false)});
    const auto check = [&] {
        for (const CItemsSort* sort : {&byOrder, &byOrderDown}) {
            CObjectIDList expected = PairwiseOrder(doc, pages, *sort, false);
            EXPECT_EQ(doc.SortQueueEntries(pages, *sort, false), expected);
        }
    };
    check();
    std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"an order's text", [&] { doc.SetOrderItemText(CObjectID(QStringLiteral("O1-0")), QStringLiteral("Note"), QStringLiteral("x")); }},
        {"two pages in the middle gone",
         [&] {
             for (int n = 0; n < 2; ++n) {
                 doc.DeletePackPage(pages.at(17));
                 pages.removeAt(17);
             }
         }},
        {"a page in the middle moved",
         [&] {
             CPackPageRecord record;
             doc.GetPackPage(pages.at(20), record);
             record.OrderKey = QStringLiteral("O5");
             record.OrderItemKey = QStringLiteral("O5-2");
             record.Sequence = 3;
             doc.SetPackPageLayout(pages.at(20), record);
         }},
        {"a page added", [&] { pages << doc.AddToQueue(pageOf()); }},
    };
    if (GetParam() == BackEndJobFile) {
        changes.push_back({"an order given again, its components the other way round and earlier", [&] {
                               AddOrder(QStringLiteral("O2"), day.addSecs(-3600), QStringLiteral("S0"),
                                        {QStringLiteral("O2-2"), QStringLiteral("O2-1"), QStringLiteral("O2-0")});
                           }});
        changes.push_back({"an order given again with one component fewer", [&] {
                               AddOrder(QStringLiteral("O3"), day, QStringLiteral("S0"), {QStringLiteral("O3-1"), QStringLiteral("O3-0")});
                           }});
        // More changes than the orders list keeps a log of: the kept keys look at every order.
        changes.push_back({"seventy orders arrive, then one is given again later", [&] {
                               for (int o = 10; o < 80; ++o)
                                   AddOrder(QStringLiteral("N%1").arg(o), day, QStringLiteral("S0"), {QStringLiteral("N%1-0").arg(o)});
                               AddOrder(QStringLiteral("O0"), day.addSecs(7200), QStringLiteral("S0"),
                                        {QStringLiteral("O0-1"), QStringLiteral("O0-0"), QStringLiteral("O0-2")});
                           }});
    }
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        check();
    }
}

// One order given again many times, its components turned and its time before or after the
// other order's each time: every sort after it is the pairwise one (the job file keeps the
// components it looks entries up among apart from the orders' records, and makes that store
// again once most of it is components the orders no longer have).
TEST_P(QueueSortBothBackEnds, ASortAfterEachOfManyNewGivingsOfAnOrderGivesThePairwiseOrder)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    const CObjectID subject = doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S0"));
    QStringList items = {QStringLiteral("O1-1"), QStringLiteral("O1-2"), QStringLiteral("O1-3")};
    const QDateTime noon(QDate(2026, 1, 2), QTime(12, 0), Qt::UTC);
    AddOrder(QStringLiteral("O1"), noon.addSecs(-60), QStringLiteral("S0"), items);
    AddOrder(QStringLiteral("O2"), noon, QStringLiteral("S0"), {QStringLiteral("O2-1")});
    const char* placed[][2] = {{"O1", "O1-3"}, {"O2", "O2-1"}, {"O1", "O1-1"}, {"", ""}, {"O1", "O1-2"}, {"O1", "O1-1"}};
    std::mt19937 random(7613);
    CObjectIDList pages;
    for (int i = 0; i < 30; ++i) {
        const auto& p = placed[size_t(i) % (sizeof placed / sizeof placed[0])];
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Owner = page.PageObject;
        page.Sequence = std::int32_t(random() % 4);
        page.OrderKey = QString::fromLatin1(p[0]);
        page.OrderItemKey = QString::fromLatin1(p[1]);
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        pages << doc.AddToQueue(page);
    }
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    ASSERT_EQ(doc.SortQueueEntries(pages, byOrder, false), PairwiseOrder(doc, pages, byOrder, false));
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        items.move(0, items.size() - 1);
        AddOrder(QStringLiteral("O1"), noon.addSecs(round % 2 ? 60 : -60), QStringLiteral("S0"), items);
        EXPECT_EQ(doc.SortQueueEntries(pages, byOrder, false), PairwiseOrder(doc, pages, byOrder, false));
    }
}

// A page whose record was given another order than its row names, read again after a text of
// that order's item changed: the next sort follows the record it reads.
TEST_P(QueueSortBothBackEnds, APageReadAgainAfterAnItemTextSortsByTheRecordRead)
{
    if (IsSkipped())
        return;
    CTheDocument& doc = *m_document;
    const CObjectID subject = SubjectInAClass(QStringLiteral("S0"));
    AddOrder(QStringLiteral("O1"), QDateTime(QDate(2026, 1, 2), QTime(10, 0), Qt::UTC), QStringLiteral("S0"),
             {QStringLiteral("O1-1"), QStringLiteral("O1-2")});
    AddOrder(QStringLiteral("O3"), QDateTime(QDate(2026, 1, 4), QTime(10, 0), Qt::UTC), QStringLiteral("S0"), {QStringLiteral("O3-1")});
    CObjectIDList pages;
    for (int i = 0; i < 6; ++i) {
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Owner = page.PageObject;
        page.OrderKey = QStringLiteral("O1");
        page.OrderItemKey = i % 2 ? QStringLiteral("O1-2") : QStringLiteral("O1-1");
        page.Layout = QStringLiteral("L0");
        pages << doc.AddToQueue(page);
    }
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const auto pairwise = [&] { return PairwiseOrder(doc, pages, byOrder, false); };
    // The first page's record names the later order, which no other page does.
    CPackPageRecord record;
    doc.GetPackPage(pages.at(0), record);
    record.OrderKey = QStringLiteral("O3");
    record.OrderItemKey = QStringLiteral("O3-1");
    doc.SetPackPageLayout(pages.at(0), record);
    // Every page's record read before the sort, as after it.
    const CObjectIDList expected = pairwise();
    const CObjectIDList before = doc.SortQueueEntries(pages, byOrder, false);
    EXPECT_EQ(before, expected);
    EXPECT_EQ(before.last(), pages.at(0));
    doc.SetOrderItemText(CObjectID(QStringLiteral("O3-1")), QStringLiteral("Note"), QStringLiteral("x"));
    doc.GetPackPage(pages.at(0), record);
    EXPECT_EQ(doc.SortQueueEntries(pages, byOrder, false), pairwise());
    // A database page is read again from its row, which names no order (the items have no
    // components): it sorts first.
    if (GetParam() == BackEndDatabase) {
        EXPECT_TRUE(record.OrderKey.isEmpty());
        EXPECT_EQ(doc.SortQueueEntries(pages, byOrder, false).first(), pages.at(0));
    }
}

// The job file's sort reads what its queue list keeps of each entry beside the records: after
// each change that could leave that behind (an entry changed, a page moved to another order, most
// entries removed, an order and the queue changed together, orders and components with keys
// longer than it holds, the job opened again) the sort is the pairwise one.
TEST_P(QueueSortBothBackEnds, ASortAfterEachChangeOfTheEntriesItKeysGivesThePairwiseOrder)
{
    if (IsSkipped())
        return;
    const CObjectID subject = SubjectInAClass(QStringLiteral("S0"));
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    // Order keys short and long (the long ones past what the entries' cards hold).
    const auto orderKey = [](int o) {
        return o % 2 ? QStringLiteral("O%1").arg(o) : QStringLiteral("AnOrderOfAKeyLongerThanMost%1").arg(o);
    };
    for (int o = 0; o < 8; ++o) {
        QStringList items;
        for (int c = 0; c < 3; ++c)
            items << orderKey(o) + QStringLiteral("-%1").arg(c);
        AddOrder(orderKey(o), day.addSecs(60 * ((o * 3) % 8)), QStringLiteral("S0"), items);
    }
    std::mt19937 random(7620);
    const auto pageOf = [&] {
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Owner = page.PageObject;
        // In a queue the job keeps (one opened again has the pages of its queues).
        page.QueueID = m_document->GetSelectedPackQueue();
        page.Sequence = std::int32_t(random() % 3);
        const int o = int(random() % 9);
        if (o < 8) {
            page.OrderKey = orderKey(o);
            page.OrderItemKey = orderKey(o) + QStringLiteral("-%1").arg(random() % 3);
        }
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        return page;
    };
    CObjectIDList pages;
    for (int i = 0; i < 150; ++i)
        pages << m_document->AddToQueue(pageOf());
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const auto check = [&] {
        const CObjectIDList expected = PairwiseOrder(*m_document, pages, byOrder, false);
        EXPECT_EQ(ReadThroughPlaces(pages, m_document->SortQueueOrder(pages, byOrder, false)), expected);
        EXPECT_EQ(m_document->SortQueueEntries(pages, byOrder, false), expected);
    };
    const auto movePage = [&](int at, int o, int c, int sequence) {
        CPackPageRecord record;
        m_document->GetPackPage(pages.at(at), record);
        record.OrderKey = orderKey(o);
        record.OrderItemKey = orderKey(o) + QStringLiteral("-%1").arg(c);
        record.Sequence = sequence;
        m_document->SetPackPageLayout(pages.at(at), record);
    };
    check();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"an entry's component changed", [&] { movePage(40, 3, 2, 0); }},
        {"a page moved to an order of a long key", [&] { movePage(41, 4, 1, 2); }},
        {"a page moved to an order of a short key", [&] { movePage(42, 5, 0, 1); }},
        {"most entries removed",
         [&] {
             for (int n = 0; n < 100; ++n) {
                 const int at = int(random() % unsigned(pages.size()));
                 m_document->DeletePackPage(pages.at(at));
                 pages.removeAt(at);
             }
         }},
        {"pages added after the removals",
         [&] {
             for (int n = 0; n < 20; ++n)
                 pages << m_document->AddToQueue(pageOf());
         }},
        {"an order changed and a page moved before the next sort",
         [&] {
             // The job file takes an order given again (its time and components change); the
             // database job an item's text.
             if (GetParam() == BackEndJobFile) {
                 AddOrder(orderKey(1), day.addSecs(-600), QStringLiteral("S0"),
                          {orderKey(1) + QStringLiteral("-2"), orderKey(1) + QStringLiteral("-0")});
             } else {
                 m_document->SetOrderItemText(CObjectID(orderKey(1) + QStringLiteral("-0")), QStringLiteral("Note"), QStringLiteral("x"));
             }
             movePage(3, 1, 1, 0);
         }},
        {"the job opened again", [&] { Reopen(); }},
        {"a page moved after the job opened again", [&] { movePage(5, 6, 2, 2); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        if (HasFatalFailure())
            return;
        check();
    }
}

// The queue handed over whole in its order, its first part, its order until a page out of it
// (at the start, in the middle, at the end), from its second page on, shuffled, with a page
// gone from the middle, and again after a page moved and after an order changed: each sort, and
// the sorts in turns with another part, give the pairwise order of the pages handed over.
TEST_P(QueueSortBothBackEnds, PartsOfTheQueueInItsOrderAndOutOfItGiveThePairwiseOrder)
{
    if (IsSkipped())
        return;
    const CObjectID subject = SubjectInAClass(QStringLiteral("S0"));
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    for (int o = 0; o < 6; ++o) {
        QStringList items;
        for (int c = 0; c < 3; ++c)
            items << QStringLiteral("P%1-%2").arg(o).arg(c);
        AddOrder(QStringLiteral("P%1").arg(o), day.addSecs(60 * ((o * 5) % 6)), QStringLiteral("S0"), items);
    }
    std::mt19937 random(7631);
    CObjectIDList queue;
    for (int i = 0; i < 60; ++i) {
        CPackPageRecord page;
        page.PackType = CPackPageRecord::ObjectPack;
        page.PageObject = CTypedObjectID(OT_SUBJECT, subject);
        page.Owner = page.PageObject;
        page.QueueID = m_document->GetSelectedPackQueue();
        page.Sequence = std::int32_t(random() % 3);
        const int o = int(random() % 7);
        if (o < 6) {
            page.OrderKey = QStringLiteral("P%1").arg(o);
            page.OrderItemKey = QStringLiteral("P%1-%2").arg(o).arg(random() % 3);
        }
        page.Layout = QStringLiteral("L%1").arg(random() % 2);
        queue << m_document->AddToQueue(page);
    }
    const CItemsSort byOrder = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const auto swapped = [](CObjectIDList pages, int a, int b) {
        pages.swapItemsAt(a, b);
        return pages;
    };
    const auto parts = [&] {
        CObjectIDList shuffled = queue;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        return std::vector<std::pair<const char*, CObjectIDList>>{
            {"whole, in order", queue},
            {"the first part", queue.mid(0, 25)},
            {"the first two swapped", swapped(queue, 0, 1)},
            {"two in the middle swapped", swapped(queue, 30, 31)},
            {"the last two swapped", swapped(queue, queue.size() - 2, queue.size() - 1)},
            {"from the second page on", queue.mid(1)},
            {"the last part then the first", queue.mid(40) + queue.mid(0, 40)},
            {"shuffled", shuffled},
            {"whole again", queue},
        };
    };
    const auto checkParts = [&] {
        for (const auto& part : parts()) {
            SCOPED_TRACE(part.first);
            const CObjectIDList expected = PairwiseOrder(*m_document, part.second, byOrder, false);
            EXPECT_EQ(ReadThroughPlaces(part.second, m_document->SortQueueOrder(part.second, byOrder, false)), expected);
            EXPECT_EQ(m_document->SortQueueEntries(part.second, byOrder, false), expected);
        }
    };
    checkParts();
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a page gone from the middle",
         [&] {
             m_document->DeletePackPage(queue.at(29));
             queue.removeAt(29);
         }},
        {"a page moved to another order",
         [&] {
             CPackPageRecord record;
             m_document->GetPackPage(queue.at(10), record);
             record.OrderKey = QStringLiteral("P2");
             record.OrderItemKey = QStringLiteral("P2-1");
             m_document->SetPackPageLayout(queue.at(10), record);
         }},
        {"an order's item text changed",
         [&] { m_document->SetOrderItemText(CObjectID(QStringLiteral("P3-0")), QStringLiteral("Note"), QStringLiteral("x")); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        if (HasFatalFailure())
            return;
        checkParts();
    }
}

INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, QueueSortBothBackEnds, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         testenv::BothBackEndsTest::Name);

namespace {

// A database job whose pages belong to orders, written as queueing the orders' components
// writes them; each sort runs on a document opened afresh, so its pages are read from the server
// (by their ids, or by the job for many pages), and some of them from the page cache.
class DatabaseQueueSortOfOrderPages : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DocumentPtr maker = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(maker->NewDocument(QStringLiteral("SQL:QueueSortOrders"), 0, JobAttributes(), false));
        m_path = maker->GetPathName();
        const QByteArray job = QByteArray::number(dynamic_cast<CTheDocumentSQL&>(*maker->Impl()).GetOpenJobID());
        m_job = job;
        // Two orders of one moment, so that stamps and keys decide between them too.
        const int minutes[] = {30, 10, 10, 50, 0};
        for (int o = 0; o < 5; ++o) {
            const QDateTime created = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).addSecs(60 * minutes[o]);
            COrderRecord order(OrderSourceOnline, 1, created, created.date(), QStringLiteral("Q%1").arg(o), QStringLiteral("C1"),
                               CTypedObjectID());
            for (int c = 0; c < 3; ++c) {
                COrderItemRecord item;
                item.OrderItemKey = QStringLiteral("Q%1-%2").arg(o).arg(c);
                item.OrderKey = order.OrderKey;
                item.Copies = 1;
                item.Components.append(COrderComponentRecord());
                order.Items.append(item);
            }
            maker->ImportOnlineOrder(order);
        }
        maker->CloseDocument();
    }

    // Pages for random components of the orders, and some without an order.
    void AddPages(int count, std::mt19937& random)
    {
        std::vector<QByteArray> components;
        for (auto rows = m_db->Query("SELECT OrderComponentID FROM OrderComponents ORDER BY OrderComponentID"); rows->Next();) {
            sql::Value id;
            rows->GetValue(0, &id);
            components.push_back(id.ToQString().toLatin1());
        }
        QByteArray values;
        for (int i = 0; i < count; ++i) {
            const size_t pick = random() % (components.size() + 2);
            values += (i ? "," : "") + QByteArray("(") + m_job + "," + (pick < components.size() ? components[pick] : "NULL") + ",'L"
                      + QByteArray::number(int(random() % 2)) + "')";
        }
        m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID,Layout) VALUES " + values);
    }

    CObjectIDList Pages()
    {
        CObjectIDList pages;
        for (auto rows = m_db->Query("SELECT PackPageID FROM PackPages WHERE JobID=" + m_job + " ORDER BY PackPageID"); rows->Next();) {
            sql::Value id;
            rows->GetValue(0, &id);
            pages << CObjectID(id.ToQString());
        }
        return pages;
    }

    // The sort on a document opened afresh (after reading the records of the first cached pages),
    // then the pairwise order on it.
    void ExpectThePairwiseOrder(const CObjectIDList& pages, int cached)
    {
        DocumentPtr doc = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(doc->OpenDocument(m_path, 0));
        for (int i = 0; i < cached && i < pages.size(); ++i) {
            CPackPageRecord record;
            doc->GetPackPage(pages.at(i), record);
        }
        const CItemsSort sorts[] = {QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")}),
                                    QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}", false)})};
        for (const CItemsSort& sort : sorts) {
            SCOPED_TRACE(testing::Message() << "sort " << (&sort - sorts) << ", " << cached << " cached");
            const CObjectIDList sorted = doc->SortQueueEntries(pages, sort, false);
            CObjectIDList expected = PairwiseOrder(*doc, pages, sort, false);
            EXPECT_EQ(sorted, expected);
        }
        doc->CloseDocument();
    }

    // The sort on a document opened afresh, which reads the pages from the server; it is the
    // pairwise order there.
    CObjectIDList SortedAfresh(const CObjectIDList& pages, const CItemsSort& sort)
    {
        DocumentPtr other = MakeDocument(BackEndDatabase);
        EXPECT_TRUE(other->OpenDocument(m_path, 0));
        const CObjectIDList sorted = other->SortQueueEntries(pages, sort, false);
        CObjectIDList expected = PairwiseOrder(*other, pages, sort, false);
        EXPECT_EQ(sorted, expected);
        other->CloseDocument();
        return sorted;
    }

    // Every page of the job shows a new subject of the document, so that its queue lists them.
    void ShowASubjectOnEveryPage(CTheDocument& doc)
    {
        const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
        const CObjectID subject = doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S1"));
        m_db->Query("INSERT INTO PackPageSubjects (PackPageID,SubjectID,Sequence) SELECT PackPageID," + subject.Text().toLatin1()
                    + ",0 FROM PackPages WHERE JobID=" + m_job);
    }

    // The statements the document's connection has sent, the status query counted.
    static qint64 Questions(CTheDocument& doc)
    {
        auto row = dynamic_cast<CTheDocumentSQL&>(*doc.Impl()).Server().Query("SHOW SESSION STATUS LIKE 'Questions'");
        row->Next();
        sql::Value value;
        row->GetValue(1, &value);
        return value.ToQString().toLongLong();
    }

    QString m_path;
    QByteArray m_job;
};

} // namespace

TEST_F(DatabaseQueueSortOfOrderPages, TheSortOfPagesReadFromTheServerIsThePairwiseOne)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7611);
    AddPages(30, random);
    CObjectIDList pages = Pages();
    // Handed over shuffled, with a key no page has and one spelled with leading zeros.
    std::shuffle(pages.begin(), pages.end(), random);
    pages << CObjectID(QStringLiteral("999999")) << CObjectID(QStringLiteral("0") + pages.at(3).Text());
    for (const int cached : {0, 7})
        ExpectThePairwiseOrder(pages, cached);
    const std::vector<std::pair<const char*, QByteArray>> changes = {
        {"a page moves to another component",
         "UPDATE PackPages SET OrderComponentID=(SELECT MAX(OrderComponentID) FROM OrderComponents) WHERE PackPageID="
             + pages.at(5).Text().toLatin1()},
        {"an order's time changes", "UPDATE Orders SET OrderCreated='2026-02-01 08:00:00' WHERE OrderKey='Q3'"},
        {"two pages go", "DELETE FROM PackPages WHERE PackPageID IN (" + pages.at(8).Text().toLatin1() + ","
                             + pages.at(9).Text().toLatin1() + ")"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        m_db->Query(change.second);
        ExpectThePairwiseOrder(pages, 4);
    }
}

// More pages than are asked for by their ids: the job's pages are read in one statement.
TEST_F(DatabaseQueueSortOfOrderPages, ALargeQueueReadByItsJobIsInThePairwiseOrder)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7612);
    AddPages(1200, random);
    CObjectIDList pages = Pages();
    std::shuffle(pages.begin(), pages.end(), random);
    ExpectThePairwiseOrder(pages, 50);
}

// Queues of every length up to 40, none of whose pages the page cache holds, are read with a few
// prepared statements, not one for each length: the back end's own statements stay cached.
TEST_F(DatabaseQueueSortOfOrderPages, QueuesOfManyLengthsShareAFewPreparedStatements)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7613);
    AddPages(40, random);
    const CObjectIDList pages = Pages();
    DocumentPtr doc = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(doc->OpenDocument(m_path, 0));
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    sql::StatementCache& statements = dynamic_cast<CTheDocumentSQL&>(*doc->Impl()).Statements();
    // The orders are read by the first sort.
    doc->SortQueueEntries(pages, sort, false);
    const int prepared = statements.PrepareCount();
    std::vector<CObjectIDList> sorted;
    for (int n = 2; n <= pages.size(); ++n)
        sorted.push_back(doc->SortQueueEntries(pages.mid(pages.size() - n), sort, false));
    EXPECT_LE(statements.PrepareCount() - prepared, 6);
    for (size_t i = 0; i < sorted.size(); ++i) {
        CObjectIDList expected = PairwiseOrder(*doc, pages.mid(pages.size() - int(i) - 2), sort, false);
        EXPECT_EQ(sorted[i], expected) << i + 2 << " pages";
    }
    doc->CloseDocument();
}

// A database job keeps what its sort read from the server: sorting the same queue again sends no
// statement, and after local changes (a page gone, an order's text, a subject whose order items
// go with it) every sort is the one a document opened afresh gives, and the pairwise one.
TEST_F(DatabaseQueueSortOfOrderPages, ASortAgainReadsNothingAndFollowsLocalChanges)
{
    if (IsSkipped())
        return;
    DocumentPtr doc = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(doc->OpenDocument(m_path, 0));
    // An order of a subject: its items go when the subject does.
    const CObjectID folder = doc->CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F"));
    const CObjectID subject = doc->CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S1"));
    const QDateTime created(QDate(2026, 2, 27), QTime(9, 0), Qt::UTC);
    COrderRecord order = testenv::SubjectItemsOrder(QStringLiteral("Q9"), created, QStringLiteral("S1"),
                                                    {QStringLiteral("Q9-0"), QStringLiteral("Q9-1"), QStringLiteral("Q9-2")});
    for (COrderItemRecord& item : order.Items)
        item.Components.append(COrderComponentRecord());
    doc->ImportOnlineOrder(order);
    std::mt19937 random(7614);
    // More pages than are asked for by their ids, and a few: both ways of reading them are kept.
    for (const int count : {1200, 30}) {
        SCOPED_TRACE(testing::Message() << count << " pages");
        m_db->Query("DELETE FROM PackPages WHERE JobID=" + m_job);
        AddPages(count, random);
        CObjectIDList pages = Pages();
        std::shuffle(pages.begin(), pages.end(), random);
        const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
        const auto afresh = [&] { return SortedAfresh(pages, sort); };
        const CObjectIDList first = doc->SortQueueEntries(pages, sort, false);
        EXPECT_EQ(first, afresh());
        const qint64 before = Questions(*doc);
        EXPECT_EQ(doc->SortQueueEntries(pages, sort, false), first);
        // Only the status query itself.
        EXPECT_EQ(Questions(*doc) - before, 1);
        const std::vector<std::pair<const char*, std::function<void()>>> changes = {
            {"a page gone",
             [&] {
                 doc->DeletePackPage(pages.at(pages.size() / 2));
                 pages.removeAt(pages.size() / 2);
             }},
            {"an order's text", [&] { doc->SetOrderItemText(CObjectID(QStringLiteral("Q1-0")), QStringLiteral("Note"), QStringLiteral("x")); }},
            {"a subject and its order items gone", [&] { doc->DeleteSubject(subject); }},
        };
        for (const auto& change : changes) {
            if (count != 1200 && &change == &changes.back())
                break;
            SCOPED_TRACE(change.first);
            change.second();
            EXPECT_EQ(doc->SortQueueEntries(pages, sort, false), afresh());
        }
    }
    doc->CloseDocument();
}

// The pages of a queue as the document lists them come with their components, which the order
// cache names: their first sort sends no statement, and is the one of a document that reads them
// from the server.
TEST_F(DatabaseQueueSortOfOrderPages, PagesTheQueueListedSortWithoutAStatement)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7615);
    AddPages(1200, random);
    DocumentPtr doc = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(doc->OpenDocument(m_path, 0));
    // The queue lists the pages that show an object.
    ShowASubjectOnEveryPage(*doc);
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    CObjectIDList pages = doc->GetQueuePages(CObjectID());
    ASSERT_EQ(pages.size(), 1200);
    // The orders are read first (the queue view's drawing reads them too).
    doc->SortQueueEntries(pages.mid(0, 1), sort, false);
    std::shuffle(pages.begin(), pages.end(), random);
    const qint64 before = Questions(*doc);
    const CObjectIDList sorted = doc->SortQueueEntries(pages, sort, false);
    EXPECT_EQ(Questions(*doc) - before, 1);
    doc->CloseDocument();
    EXPECT_EQ(SortedAfresh(pages, sort), sorted);
}

// Pages handed in the order the queue listed them take their components from the listing in
// turn: sorted as listed, with the halves of the list swapped, and after a page of it is deleted,
// the sort is the one of a document that reads the pages from the server.
TEST_F(DatabaseQueueSortOfOrderPages, PagesInTheOrderTheQueueListedThemSortAsAfresh)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7619);
    AddPages(300, random);
    DocumentPtr doc = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(doc->OpenDocument(m_path, 0));
    ShowASubjectOnEveryPage(*doc);
    const CObjectIDList listed = doc->GetQueuePages(CObjectID());
    ASSERT_EQ(listed.size(), 300);
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    const std::pair<const char*, std::function<CObjectIDList()>> cases[] = {
        {"as listed", [&] { return listed; }},
        {"halves swapped", [&] { return listed.mid(150) + listed.mid(0, 150); }},
        {"a page deleted",
         [&] {
             doc->DeletePackPage(listed.at(120));
             return listed;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        const CObjectIDList pages = c.second();
        const CObjectIDList sorted = doc->SortQueueEntries(pages, sort, false);
        EXPECT_EQ(sorted, SortedAfresh(pages, sort));
        EXPECT_EQ(sorted, PairwiseOrder(*doc, pages, sort, false));
    }
    doc->CloseDocument();
}

// A page deleted through the document has no row: a list that still holds it sorts it without an
// order, as a document opened afresh does, whether its component was read by a sort or came with
// the queue's listing.
TEST_F(DatabaseQueueSortOfOrderPages, APageDeletedWhileTheListHoldsItSortsWithoutAnOrder)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7616);
    AddPages(30, random);
    std::vector<CObjectID> ordered;
    // Pages of the latest order, which sort after the others with an order and without.
    for (auto rows = m_db->Query("SELECT PackPageID FROM PackPages JOIN OrderComponents USING (OrderComponentID) JOIN OrderItems "
                                 "USING (OrderItemID) JOIN Orders USING (OrderID) WHERE OrderKey='Q3' AND PackPages.JobID="
                                 + m_job + " ORDER BY PackPageID");
         rows->Next();) {
        sql::Value id;
        rows->GetValue(0, &id);
        ordered.emplace_back(id.ToQString());
    }
    ASSERT_GE(ordered.size(), 2u);
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed by the queue" : "read by a sort");
        CObjectIDList pages = Pages();
        std::shuffle(pages.begin(), pages.end(), random);
        DocumentPtr doc = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(doc->OpenDocument(m_path, 0));
        if (listed) {
            ShowASubjectOnEveryPage(*doc);
            ASSERT_EQ(doc->GetQueuePages(CObjectID()).size(), pages.size());
        } else {
            doc->SortQueueEntries(pages, sort, false);
        }
        doc->DeletePackPage(ordered[listed ? 1 : 0]);
        const CObjectIDList sorted = doc->SortQueueEntries(pages, sort, false);
        doc->CloseDocument();
        const CObjectIDList afresh = SortedAfresh(pages, sort);
        EXPECT_EQ(sorted, afresh);
        EXPECT_EQ(afresh.indexOf(ordered[listed ? 1 : 0]), 0);
    }
}

// The sort looks a listed page's order and component up in its index of the cached orders: after
// an order comes (its key among the others'), one changes and one goes with its pages, the sort
// of the list is the one of a document that reads the pages from the server.
TEST_F(DatabaseQueueSortOfOrderPages, AListedQueueSortsAsAfreshAfterItsOrdersChange)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7617);
    AddPages(300, random);
    DocumentPtr doc = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(doc->OpenDocument(m_path, 0));
    ShowASubjectOnEveryPage(*doc);
    CObjectIDList pages = doc->GetQueuePages(CObjectID());
    ASSERT_EQ(pages.size(), 300);
    std::shuffle(pages.begin(), pages.end(), random);
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    EXPECT_EQ(doc->SortQueueEntries(pages, sort, false), SortedAfresh(pages, sort));
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        // "Q10" stands between "Q1" and "Q2": the orders after it move up a place in the index.
        {"an order before the others",
         [&] {
             const QDateTime created(QDate(2026, 2, 1), QTime(9, 0), Qt::UTC);
             COrderRecord order = testenv::SubjectItemsOrder(QStringLiteral("Q10"), created, QStringLiteral("S1"),
                                                             {QStringLiteral("Q10-0")});
             order.Items[0].Components.append(COrderComponentRecord());
             doc->ImportOnlineOrder(order);
         }},
        {"an order's text", [&] { doc->SetOrderItemText(CObjectID(QStringLiteral("Q3-1")), QStringLiteral("Note"), QStringLiteral("x")); }},
        {"an order and its pages gone", [&] { doc->DeleteOrder(CObjectID(QStringLiteral("Q2"))); }},
        // Its key again, earlier than every order and with other items, and a page of it.
        {"an order given again",
         [&] {
             const QDateTime created(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC);
             COrderRecord order = testenv::SubjectItemsOrder(QStringLiteral("Q2"), created, QStringLiteral("S1"),
                                                             {QStringLiteral("Q2-9"), QStringLiteral("Q2-8")});
             for (COrderItemRecord& item : order.Items)
                 item.Components.append(COrderComponentRecord());
             doc->ImportOnlineOrder(order);
             // A page of each component, as queueing the order writes it.
             m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID,Layout) SELECT " + m_job
                         + ",OrderComponentID,'L0' FROM OrderComponents JOIN OrderItems USING (OrderItemID) JOIN Orders "
                           "USING (OrderID) WHERE OrderKey='Q2' AND Orders.JobID="
                         + m_job + " ORDER BY OrderComponentID");
             const CObjectIDList all = Pages();
             for (const CObjectID& page : all)
                 if (!pages.contains(page))
                     pages.insert(int(random() % unsigned(pages.size())), page);
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.first);
        change.second();
        EXPECT_EQ(doc->SortQueueEntries(pages, sort, false), SortedAfresh(pages, sort));
    }
    doc->CloseDocument();
}

// An order the document has not read (another workstation's) loads its orders again during the
// sort, with what that workstation changed of the others: the sort is the one of a document that
// reads the pages from the server, and the pairwise one, for the pages the sort read and for those
// the queue listed.
TEST_F(DatabaseQueueSortOfOrderPages, ANewOrderReadDuringTheSortBringsTheOthersChangesAlong)
{
    if (IsSkipped())
        return;
    std::mt19937 random(7618);
    AddPages(30, random);
    const CItemsSort sort = QueueSortOf({QueueSortKey(CObjectsSort::ExtraTypeBase, "{order}")});
    // Q3, the latest order, becomes the earliest, then the latest again.
    const char* const times[] = {"2026-02-01 08:00:00", "2026-04-01 08:00:00"};
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed ? "listed by the queue" : "read by a sort");
        DocumentPtr doc = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(doc->OpenDocument(m_path, 0));
        CObjectIDList pages;
        if (listed) {
            ShowASubjectOnEveryPage(*doc);
            pages = doc->GetQueuePages(CObjectID());
        } else {
            pages = Pages();
        }
        std::shuffle(pages.begin(), pages.end(), random);
        ASSERT_EQ(doc->SortQueueEntries(pages, sort, false), SortedAfresh(pages, sort));
        // Another workstation imports an order with a page, and moves Q3 in time.
        const QString key = QStringLiteral("N%1").arg(int(listed));
        {
            DocumentPtr other = MakeDocument(BackEndDatabase);
            ASSERT_TRUE(other->OpenDocument(m_path, 0));
            const QDateTime created(QDate(2026, 3, 1), QTime(9, 20), Qt::UTC);
            COrderRecord order = testenv::SubjectItemsOrder(key, created, QStringLiteral("S1"), {key + QStringLiteral("-0")});
            order.Items[0].Components.append(COrderComponentRecord());
            other->ImportOnlineOrder(order);
            other->CloseDocument();
        }
        m_db->Query("INSERT INTO PackPages (JobID,OrderComponentID,Layout) SELECT " + m_job
                    + ",OrderComponentID,'L0' FROM OrderComponents JOIN OrderItems USING (OrderItemID) JOIN Orders USING "
                      "(OrderID) WHERE OrderKey='"
                    + key.toLatin1() + "'");
        m_db->Query(QByteArray("UPDATE Orders SET OrderCreated='") + times[int(listed)] + "' WHERE OrderKey='Q3'");
        // The new order's page first: its order is the first the sort looks up.
        const CObjectIDList all = Pages();
        pages.prepend(all.last());
        const CObjectIDList sorted = doc->SortQueueEntries(pages, sort, false);
        EXPECT_EQ(sorted, SortedAfresh(pages, sort));
        EXPECT_EQ(sorted, PairwiseOrder(*doc, pages, sort, false));
        // Sorted again, from what the sort kept.
        EXPECT_EQ(doc->SortQueueEntries(pages, sort, false), sorted);
        doc->CloseDocument();
    }
}
