// Merging another job's pre-orders and orders into a job file: the "Order" modes of the default
// set, named sets always replaced, orders copied once with their references translated.
#include "core/randomkey.h"
#include "document/imagebitmaps.h"
#include "document/mergecontext.h"
#include "document/thedocument.h"
#include "model/customers.h"
#include "model/orderrecords.h"
#include "model/preorderrecords.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/document/jobmergetest.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>

using namespace jobfiletest;

namespace {

// Each test stages a source and a target job, runs a merge on the target and reads the target
// back. The fixture's MergeContext carries state between the calls: its maps turn source ids into
// target ids, and merging pre-orders adds to preOrderMap, which merging orders then uses for the
// references of order items. So pre-orders have to be merged before the orders that point to them.
// The default set's mode comes from the shared file merge settings, which a test sets just before
// it merges.
CPreOrderItems ItemsOrdermerge(const char* package)
{
    CPreOrderItems items(1);
    items[0].PackageCode = QString::fromLatin1(package);
    return items;
}

// Builds an order with one item whose keys derive from the order's: "O1" gives item key "O1-1" and
// an item OrderKey of "O1". The object is left empty, so a test that wants an object reference
// translated has to set it itself.
COrderRecord OrderOrdermerge(const QString& key)
{
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(), key, QStringLiteral("C1"), CTypedObjectID());
    COrderItemRecord item;
    item.OrderItemKey = key + QStringLiteral("-1");
    item.OrderKey = key;
    item.ObjectKind = OrderItemSubject;
    item.ObjectKey = QStringLiteral("K1");
    item.PackageCode = QStringLiteral("A");
    item.Copies = 1;
    order.Items = {item};
    return order;
}

class OrderMerge : public JobMergeTest {
protected:
    void SetUp() override
    {
        JobMergeTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the lines below would run on jobs that were not set up.
        if (HasFatalFailure())
            return;
        m_theirs = CTypedObjectID(OT_SUBJECT, m_source.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1")));
        m_ours = CTypedObjectID(OT_SUBJECT, m_target.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("K1")));
        // Stands in for the subjects merge: pre-orders of the source's Ann go to the target's Ann
        // through this entry.
        m_context.subjectMap[m_theirs.key] = m_ours.key;
        // The empty id is the default set. It needs its own entry, as a set id without one makes
        // MergeOrders throw.
        m_context.preOrderSetMap[CObjectID()] = CObjectID();
        m_context.topics = MergeContext::TopicsAll;
    }

    // Collects the package codes of all pre-orders the target returns for one object, set and
    // customer, and gives an empty list when there are none. The codes follow the map's order, so
    // a test expecting more than one code sorts them first.
    QStringList Packages(const CTypedObjectID& object, const CObjectID& set, const CObjectID& customer = CObjectID()) const
    {
        CPreOrderItemMap items;
        m_target.GetPreOrderItem(object, customer, set, items);
        QStringList packages;
        for (const auto& preOrder : items)
            for (const CPreOrderItem& item : preOrder.second)
                packages << item.PackageCode;
        return packages;
    }
    QStringList OrderKeys() const
    {
        // Sorted as text, so the expectations do not depend on the order in which GetOrders
        // returns the ids.
        QStringList keys;
        for (const CObjectID& order : m_target.GetOrders())
            keys << order.Text();
        keys.sort();
        return keys;
    }

    CTypedObjectID m_theirs;
    CTypedObjectID m_ours;
    MergeContext m_context;
};

TEST_F(OrderMerge, TheOrderSettingDecidesTheDefaultSet)
{
    struct Case {
        int order;
        QStringList packages;
        bool paid;
        const char* comment;
    };
    // Mode 0 keeps the target's pre-order, and mode 1 takes the source's packages, paid flag and
    // comment. Mode 2 joins both package lists and ends up paid because the source is, but keeps
    // the target's comment. Mode 3 gives the same results here as mode 0.
    const Case cases[] = {
        {0, {"A"}, false, "ours"},
        {1, {"B"}, true, "theirs"},
        {2, {"A", "B"}, true, "ours"},
        {3, {"A"}, false, "ours"},
    };
    m_source.AddPreOrder(m_theirs, ItemsOrdermerge("B"), CObjectID(), CObjectID());
    m_source.SetPreOrderPaid(m_theirs, true, CObjectID());
    m_source.SetPreOrderComment(m_theirs, QStringLiteral("theirs"), CObjectID());
    m_source.SetRetouchPending(m_theirs, true, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        // Both jobs live through all four rounds, so the target is put back to a known state each
        // time. Without the delete, the "B" brought by mode 1 would still be there when mode 2 is
        // tried.
        m_target.DeletePreOrder(m_ours, CObjectID());
        m_target.SetRetouchPending(m_ours, false, 0);
        m_target.AddPreOrder(m_ours, ItemsOrdermerge("A"), CObjectID(), CObjectID());
        m_target.SetPreOrderPaid(m_ours, false, CObjectID());
        m_target.SetPreOrderComment(m_ours, QStringLiteral("ours"), CObjectID());
        GetFileMergeSettings().ordersMode = c.order;
        m_target.MergeObjectPreOrders(DocumentPtr(&m_source), m_theirs, m_context);
        QStringList packages = Packages(m_ours, CObjectID());
        packages.sort();
        EXPECT_EQ(packages, c.packages);
        EXPECT_EQ(m_target.HasPreOrderPaid(m_ours, CObjectID()), c.paid);
        EXPECT_EQ(m_target.GetPreOrderComment(m_ours, CObjectID()), QString::fromLatin1(c.comment));
        // The flag was cleared at the start of this round, so a true value can come only from this
        // merge.
        EXPECT_TRUE(m_target.IsRetouchPending(m_ours)) << "copied in every mode";
    }
}

TEST_F(OrderMerge, ReplaceLeavesTheTargetWhenTheSourceHasNothingInThatSet)
{
    const CObjectID day = m_source.AddPreOrderSet(QStringLiteral("Day"));
    m_context.preOrderSetMap[day] = m_target.AddPreOrderSet(QStringLiteral("Day"));
    // The source has a pre-order in "Day" and none in the default set. Mode 1 therefore has
    // nothing to put in place of the target's "A", which must stay and not be emptied.
    m_source.AddPreOrder(m_theirs, ItemsOrdermerge("B"), CObjectID(), day);
    m_target.AddPreOrder(m_ours, ItemsOrdermerge("A"), CObjectID(), CObjectID());
    GetFileMergeSettings().ordersMode = 1;
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), m_theirs, m_context);
    EXPECT_EQ(Packages(m_ours, CObjectID()), QStringList{"A"});
    EXPECT_EQ(Packages(m_ours, m_context.preOrderSetMap.at(day)), QStringList{"B"});
}

TEST_F(OrderMerge, ANamedSetIsReplacedWhateverTheSetting)
{
    const CObjectID day = m_source.AddPreOrderSet(QStringLiteral("Day"));
    // The names differ in case, but the merge of pre-orders goes by the ids entered in
    // preOrderSetMap.
    const CObjectID ourDay = m_target.AddPreOrderSet(QStringLiteral("day"));
    m_context.preOrderSetMap[day] = ourDay;
    m_source.AddPreOrder(m_theirs, ItemsOrdermerge("B"), CObjectID(), day);
    m_target.AddPreOrder(m_ours, ItemsOrdermerge("A"), CObjectID(), ourDay);
    // Mode 0 would keep "A" in the default set; in a named set the source's "B" takes its place
    // all the same.
    GetFileMergeSettings().ordersMode = 0;
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), m_theirs, m_context);
    EXPECT_EQ(Packages(m_ours, ourDay), QStringList{"B"});
}

TEST_F(OrderMerge, ReplacingKeepsEveryCustomersPreOrders)
{
    CCustomer one;
    one.CustomerKey = QStringLiteral("C1");
    CCustomer two;
    two.CustomerKey = QStringLiteral("C2");
    const CObjectID theirOne = m_source.AddCustomer(one);
    const CObjectID theirTwo = m_source.AddCustomer(two);
    m_context.customerMap[theirOne] = m_target.AddCustomer(one);
    m_context.customerMap[theirTwo] = m_target.AddCustomer(two);
    m_source.AddPreOrder(m_theirs, ItemsOrdermerge("B"), theirOne, CObjectID());
    m_source.AddPreOrder(m_theirs, ItemsOrdermerge("C"), theirTwo, CObjectID());
    // The target starts with a pre-order for the first customer only. Replacing must swap that one
    // for "B" and also add "C" for the second customer, without one customer's pre-order pushing
    // out the other's.
    m_target.AddPreOrder(m_ours, ItemsOrdermerge("A"), m_context.customerMap.at(theirOne), CObjectID());
    GetFileMergeSettings().ordersMode = 1;
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), m_theirs, m_context);
    EXPECT_EQ(Packages(m_ours, CObjectID(), m_context.customerMap.at(theirOne)), QStringList{"B"});
    EXPECT_EQ(Packages(m_ours, CObjectID(), m_context.customerMap.at(theirTwo)), QStringList{"C"});
    // One entry for each source pre-order, so that orders can later find the target id of either.
    EXPECT_EQ(m_context.preOrderMap.size(), 2u);
}

TEST_F(OrderMerge, AnObjectWithoutTargetTakesNothing)
{
    // Bob exists in the source but has no entry in subjectMap, and neither has the image used
    // below. In both cases the merge returns without an error and leaves the map and the target's
    // pre-orders as they were.
    const CTypedObjectID stranger(OT_SUBJECT, m_source.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QString()));
    m_source.AddPreOrder(stranger, ItemsOrdermerge("B"), CObjectID(), CObjectID());
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), stranger, m_context);
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), CTypedObjectID(OT_IMAGE, CObjectID("1")), m_context);
    EXPECT_TRUE(m_context.preOrderMap.empty());
    EXPECT_TRUE(Packages(m_ours, CObjectID()).isEmpty());
}

TEST_F(OrderMerge, MergedSubjectsAndFoldersBringTheirPreOrders)
{
    const CTypedObjectID bob(OT_SUBJECT, m_source.CreateSubject(CObjectID(), QStringLiteral("Bob"), CDetailsValues(), QStringLiteral("K2")));
    const CTypedObjectID room(OT_FOLDER, m_source.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString()));
    m_source.AddPreOrder(bob, ItemsOrdermerge("B"), CObjectID(), CObjectID());
    m_source.SetPreOrderComment(bob, QStringLiteral("theirs"), CObjectID());
    m_source.AddPreOrder(room, ItemsOrdermerge("G"), CObjectID(), CObjectID());
    m_source.SetRetouchPending(m_theirs, true, 0);
    GetFileMergeSettings().ordersMode = 2;
    m_context.isMerge = 1;
    // Drops the entry made in SetUp, so MergeSubjects has to match Ann with the target's Ann by
    // itself; the assertion on subjectMap below checks that it did.
    m_context.subjectMap.clear();
    m_target.MergeFolders(DocumentPtr(&m_source), m_context);
    m_target.MergeSubjects(DocumentPtr(&m_source), m_context);
    const CTypedObjectID ourBob(OT_SUBJECT, m_context.subjectMap.at(bob.key));
    EXPECT_EQ(Packages(ourBob, CObjectID()), QStringList{"B"});
    // Mode 2 keeps the target's comment when both sides have a pre-order. Bob is new to the
    // target, so there is no comment to keep and the source's arrives.
    EXPECT_EQ(m_target.GetPreOrderComment(ourBob, CObjectID()), QStringLiteral("theirs")) << "a new subject takes the source's whole";
    EXPECT_EQ(Packages(CTypedObjectID(OT_FOLDER, m_context.folderMap.at(room.key)), CObjectID()), QStringList{"G"});
    ASSERT_EQ(m_context.subjectMap.at(m_theirs.key), m_ours.key);
    EXPECT_TRUE(m_target.IsRetouchPending(m_ours)) << "a matched subject's retouch flag";
}

TEST_F(OrderMerge, OrdersAreCopiedOnceWithTheirReferencesTranslated)
{
    // Merging this pre-order first fills preOrderMap, from which the copied item's PreOrderID is
    // translated further down.
    const CObjectID preOrder = m_source.AddPreOrder(m_theirs, ItemsOrdermerge("A"), CObjectID(), CObjectID());
    m_target.MergeObjectPreOrders(DocumentPtr(&m_source), m_theirs, m_context);
    m_context.imageKeyMap[QStringLiteral("IMG1")] = QStringLiteral("OUR1");
    COrderRecord order = OrderOrdermerge(QStringLiteral("O1"));
    order.Object = m_theirs;
    order.Items[0].PreOrderID = preOrder;
    COrderComponentRecord component;
    // Only IMG1 has an entry in imageKeyMap. The first image must become OUR1, while the second
    // stays in the list with an empty key, so the number of images does not change.
    component.Images = {COrderComponentImage{1, QStringLiteral("IMG1"), QString()},
                        COrderComponentImage{2, QStringLiteral("IMG2"), QString()}};
    order.Items[0].Components = {component};
    m_source.ImportOnlineOrder(order);
    COrderRecord known = OrderOrdermerge(QStringLiteral("O2"));
    known.Notes = QStringLiteral("theirs");
    m_source.ImportOnlineOrder(known);
    COrderRecord ours = OrderOrdermerge(QStringLiteral("O2"));
    ours.Notes = QStringLiteral("ours");
    // Both jobs now hold an order "O2" that differs in its notes, which shows whose version
    // survives.
    m_target.ImportOnlineOrder(ours);

    // The setup above also changes the target, so the flag is cleared here; if it is set
    // afterwards, MergeOrders set it.
    m_target.SetPreOrdersChanged(false);
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    EXPECT_EQ(OrderKeys(), (QStringList{"O1", "O2"}));
    EXPECT_TRUE(m_target.GetPreOrdersChanged());
    COrderRecord copied;
    m_target.GetOrder(CObjectID("O1"), copied);
    EXPECT_TRUE(copied.Object == m_ours);
    ASSERT_EQ(copied.Items.size(), 1);
    EXPECT_EQ(copied.Items[0].PreOrderID, m_context.preOrderMap.at(preOrder));
    ASSERT_EQ(copied.Items[0].Components.size(), 1);
    ASSERT_EQ(copied.Items[0].Components[0].Images.size(), 2);
    EXPECT_EQ(copied.Items[0].Components[0].Images[0].ImageKey, QStringLiteral("OUR1"));
    EXPECT_TRUE(copied.Items[0].Components[0].Images[1].ImageKey.isEmpty()) << "an image the images topic did not map";
    COrderRecord kept;
    m_target.GetOrder(CObjectID("O2"), kept);
    EXPECT_EQ(kept.Notes, QStringLiteral("ours")) << "an order of a key this job has is never changed";

    // Both keys are now present in the target, so the second pass skips both orders.
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    EXPECT_EQ(OrderKeys(), (QStringList{"O1", "O2"})) << "merging twice adds nothing";
}

TEST_F(OrderMerge, NewKeysAddTheSameOrdersAgainUnderOtherKeys)
{
    m_source.ImportOnlineOrder(OrderOrdermerge(QStringLiteral("O1")));
    // With this set, an order's key no longer marks it as already copied: each merge gives O1 a
    // fresh key, so two merges leave two orders and neither is called O1.
    m_context.reallocateKeys = 1;
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    const QStringList keys = OrderKeys();
    ASSERT_EQ(keys.size(), 2);
    EXPECT_FALSE(keys.contains(QStringLiteral("O1")));
    for (const QString& key : keys) {
        COrderRecord order;
        m_target.GetOrder(CObjectID(key), order);
        ASSERT_EQ(order.Items.size(), 1);
        // The items have to follow their order to its new key, and they get new item keys too, or
        // the two copies would share "O1-1".
        EXPECT_EQ(order.Items[0].OrderKey, key);
        EXPECT_NE(order.Items[0].OrderItemKey, QStringLiteral("O1-1"));
    }
}

TEST_F(OrderMerge, OnlyTheOrdersTopicCopiesOrders)
{
    m_source.ImportOnlineOrder(OrderOrdermerge(QStringLiteral("O1")));
    // SetUp turned on all topics; this value leaves out the one for orders, so MergeOrders must
    // return without copying.
    m_context.topics = MergeContext::TopicImages | 4;
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    EXPECT_TRUE(OrderKeys().isEmpty());
}

TEST_F(OrderMerge, AnUnmappedPreOrderSetWritesNoOrder)
{
    m_source.ImportOnlineOrder(OrderOrdermerge(QStringLiteral("O1")));
    COrderRecord late = OrderOrdermerge(QStringLiteral("O2"));
    // O1 could be copied by itself, but O2 names a set without an entry. The exception must leave
    // the target without either order, so a failed merge does not leave half of the orders behind.
    late.PreOrderSetID = CObjectID("not mapped");
    m_source.ImportOnlineOrder(late);
    try {
        m_target.MergeOrders(DocumentPtr(&m_source), m_context);
        ADD_FAILURE() << "an unmapped set went through";
    } catch (const std::out_of_range& e) {
        // The lookup's exception reaches the caller with its text unchanged.
        EXPECT_STREQ(e.what(), "invalid map<K, T> key");
    }
    EXPECT_TRUE(OrderKeys().isEmpty());
}

TEST_F(OrderMerge, ABackgroundOfTheOrdersIsImportedOnce)
{
    QImage sky(40, 30, QImage::Format_RGB32);
    sky.fill(Qt::blue);
    const CObjectID background = m_source.ImportBackground(BitmapFromQImage(sky).Get(), QStringLiteral("Sky"), QStringLiteral("BG1"));
    ASSERT_FALSE(background.IsEmpty());
    for (const char* key : {"O1", "O2"}) {
        COrderRecord order = OrderOrdermerge(QString::fromLatin1(key));
        COrderComponentRecord component;
        // Both orders name the background by its key "BG1", so the second must find the one
        // imported for the first instead of adding another.
        component.Images = {COrderComponentImage{1, QString(), QStringLiteral("BG1")}};
        order.Items[0].Components = {component};
        m_source.ImportOnlineOrder(order);
    }
    m_target.MergeOrders(DocumentPtr(&m_source), m_context);
    ASSERT_EQ(m_target.GetBackgrounds().size(), 1);
    const CObjectID ours = m_target.GetBackgrounds().front();
    // The merge records the id pair itself; the context had no background entries before.
    EXPECT_EQ(m_context.backgroundMap.at(background), ours);
    EXPECT_EQ(m_target.GetBackgroundName(ours), QStringLiteral("Sky"));
    EXPECT_EQ(m_target.GetBackgroundKey(ours), QStringLiteral("BG1"));
    COrderRecord copied;
    m_target.GetOrder(CObjectID("O2"), copied);
    // The background keeps its key in the target, so the key stored in the order still fits after
    // the copy.
    EXPECT_EQ(copied.Items[0].Components[0].Images[0].BackgroundKey, QStringLiteral("BG1"));
}

} // namespace
