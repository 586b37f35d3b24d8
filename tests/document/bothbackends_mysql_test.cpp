// Behaviour that the job file and the database job share, run on each: the order items that name
// an object, the texts of an object's queue pages and version tweaks put back on a composition.
// In a job file ids and keys are one text; in a database they differ.
#include "tests/document/enginecomposition.h"
#include "tests/support/bothbackendstest.h"

#include "core/events.h"
#include "document/createdocument.h"
#include "document/itemframes.h"
#include "document/orderevents.h"
#include "document/packpagerecord.h"
#include "document/thedocument.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/orderrecords.h"
#include "platform/com/activation.h"
#include "platform/com/variant.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"
#include "zorimage/records.h"

#include <string>
#include <vector>

namespace {

// Runs each test against both kinds of job, through the document that the base fixture opens.
// Subject and Order fill the job, then Items and Owners read the same assignments from two sides,
// the object's item list and the order record, so a change that reaches only one of them shows.
// Ids returned by the document are kept and passed on, and keys are asked for where a record needs
// them, since the two differ in a database. The later tests compare queue texts, tweaked
// compositions and folder links, the last of them again after reopening the job.
class BothBackEnds : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it decides whether this engine can be used. A skip or
        // fatal failure there only leaves the base method, so both are checked before a job is
        // created.
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("Both"));
    }
    // Returns the id the document assigned, not the text passed in: in a database "ANN" is only
    // the key.
    CTypedObjectID Subject(const char* key)
    {
        const QString text = QString::fromLatin1(key);
        return CTypedObjectID(OT_SUBJECT, m_document->CreateSubject(CObjectID(), text, CDetailsValues(), text));
    }
    // An online order whose items name subjects by key, one item per key, keyed order key-n.
    void Order(const char* key, const std::vector<CTypedObjectID>& owners)
    {
        COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QString::fromLatin1(key), QString(),
                           CTypedObjectID());
        // Raised before use, so the first item of O1 is O1-1 and the numbers follow the order of
        // the owners.
        int n = 0;
        for (const CTypedObjectID& owner : owners) {
            COrderItemRecord item;
            item.OrderItemKey = QStringLiteral("%1-%2").arg(QString::fromLatin1(key)).arg(++n);
            item.ObjectKind = OrderItemSubject;
            // The order record names its subject by key, so the id is translated first; the id
            // itself would match only in a job file.
            item.ObjectKey = m_document->GetSubjectKey(owner.key);
            item.Copies = 1;
            order.Items.append(item);
        }
        m_document->ImportOnlineOrder(order);
    }
    // Passing "*" for the order asks for the object's items in every order. The texts of the
    // returned ids are compared directly with the order item keys.
    QStringList Items(const CTypedObjectID& object, const char* order)
    {
        QStringList keys;
        for (const CObjectID& item : m_document->GetObjectOrderItems(object, CObjectID(QString::fromLatin1(order))))
            keys << item.Text();
        return keys;
    }
    // The owner of each item of an order as the order record tells it: the subject's key, or "-".
    QStringList Owners(const char* order)
    {
        COrderRecord record;
        m_document->GetOrder(CObjectID(QString::fromLatin1(order)), record);
        // One text per item in the order's own sequence, so a position tells which item lost or
        // changed its owner.
        QStringList owners;
        for (const COrderItemRecord& item : record.Items)
            owners << (item.ObjectKind == OrderItemSubject ? item.ObjectKey : QStringLiteral("-"));
        return owners;
    }

};

// Counts the end events of order processing and passes over every other event, so a test can tell
// a call that changed something from one that did not.
struct OrderEvents : EventSink {
    int ends = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<ProcessOrdersEndEvent*>(event))
            ++ends;
    }
};

} // namespace

TEST_P(BothBackEnds, AnObjectsOrderItemsAreReadPerOrderAndGivenToItOrAway)
{
    if (IsSkipped())
        return;
    const CTypedObjectID ann = Subject("ANN"), ben = Subject("BEN");
    // Gives O1-1 and O1-3 to Ann and O1-2 to Ben; the next order gives O2-1 to Ann and O2-2 to
    // Ben.
    Order("O1", {ann, ben, ann});
    Order("O2", {ann, ben});

    EXPECT_EQ(Items(ann, "O1"), (QStringList{"O1-1", "O1-3"}));
    EXPECT_EQ(Items(ann, "*"), (QStringList{"O1-1", "O1-3", "O2-1"})) << "every order";
    EXPECT_EQ(Items(ben, "O2"), QStringList{"O2-2"});
    EXPECT_TRUE(Items(ann, "missing").isEmpty());
    EXPECT_TRUE(Items(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("999999"))), "*").isEmpty());

    // Ben's items become exactly the two listed: his O1-2 belongs to nobody now, Ann loses O1-1.
    OrderEvents events;
    // The sink is a local object, so it has to be unadvised before the test returns. The checks in
    // between are EXPECT, which do not leave early.
    m_document->Advise(&events);
    // The list replaces what Ben had. O1-1 moves to him from Ann, O2-2 is his already, O1-2 is
    // released, and the unknown key is passed over without an error.
    m_document->SetObjectOrderItems(ben, {CObjectID(QStringLiteral("O1-1")), CObjectID(QStringLiteral("O2-2")),
                                          CObjectID(QStringLiteral("no-such-item"))});
    // One event for the whole call, although two items changed.
    EXPECT_EQ(events.ends, 1);
    EXPECT_EQ(Items(ben, "*"), (QStringList{"O1-1", "O2-2"}));
    EXPECT_EQ(Items(ann, "*"), (QStringList{"O1-3", "O2-1"}));
    // The order record must agree: the released second item names no subject, rather than going
    // back to Ann.
    EXPECT_EQ(Owners("O1"), (QStringList{"BEN", "-", "ANN"}));
    // The same list again changes nothing and tells nothing.
    m_document->SetObjectOrderItems(ben, {CObjectID(QStringLiteral("O1-1")), CObjectID(QStringLiteral("O2-2"))});
    EXPECT_EQ(events.ends, 1);

    // Every item of O2 becomes Ann's; her items of other orders stay hers.
    m_document->MakeObjectOrderItems(ann, CObjectID(QStringLiteral("O2")));
    EXPECT_EQ(Items(ann, "*"), (QStringList{"O1-3", "O2-1", "O2-2"}));
    EXPECT_EQ(Items(ben, "*"), QStringList{"O1-1"});
    EXPECT_EQ(Owners("O2"), (QStringList{"ANN", "ANN"}));
    // An order that does not exist changes nothing and sends no event.
    m_document->MakeObjectOrderItems(ann, CObjectID(QStringLiteral("missing")));
    m_document->Unadvise(&events);
    // One event from the first SetObjectOrderItems and one from giving O2 to Ann; the repeated
    // list and the missing order add none.
    EXPECT_EQ(events.ends, 2);
}

// An online order's item keeps the package code and name it came with, at any length, when no
// price list holds its package: the import takes the order whole and reads them back as given.
TEST_P(BothBackEnds, AnUnlistedPackagesLongCodeAndNameComeBackAsTheOrderGaveThem)
{
    if (IsSkipped())
        return;
    const CTypedObjectID ann = Subject("ANN");
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(2026, 3, 1), QStringLiteral("OL"), QString(),
                       CTypedObjectID());
    COrderItemRecord item;
    item.OrderItemKey = QStringLiteral("OL-1");
    item.ObjectKind = OrderItemSubject;
    item.ObjectKey = m_document->GetSubjectKey(ann.key);
    // No price list is set up in this job, so the code and name cannot be looked up and must come
    // from the order item itself.
    item.PackageKey = QStringLiteral("PK-NONE");
    // 302 characters, with a double quote in second place: a cut or badly quoted text would not
    // compare equal.
    item.PackageCode = QStringLiteral("C\"%1").arg(QString(300, QLatin1Char('c')));
    // 407 characters, among them one outside Latin-1, so a narrowing conversion would show as well
    // as a length limit.
    item.PackageName = QStringLiteral("Pack \u0141 %1").arg(QString(400, QLatin1Char('n')));
    item.Copies = 1;
    order.Items.append(item);
    m_document->ImportOnlineOrder(order);

    COrderRecord record;
    m_document->GetOrder(CObjectID(QStringLiteral("OL")), record);
    // Asserted, because the lines below index the first item.
    ASSERT_EQ(record.Items.size(), 1);
    EXPECT_EQ(record.Items[0].PackageCode, item.PackageCode);
    EXPECT_EQ(record.Items[0].PackageName, item.PackageName);
}

TEST_P(BothBackEnds, QueuePacksTextListsTheObjectsPagesOfTheSelectedQueue)
{
    if (IsSkipped())
        return;
    const CTypedObjectID ann = Subject("ANN"), ben = Subject("BEN");
    EXPECT_EQ(m_document->GetQueuePacksText(ann), QString()) << "no queue selected, or none with pages";
    // A new queue has to be selected as well, since the text covers only the selected one.
    const CObjectID queue = m_document->AddPackQueue(QStringLiteral("Lab"), QString());
    m_document->SelectPackQueue(queue);
    ASSERT_EQ(m_document->GetSelectedPackQueue(), queue);
    EXPECT_EQ(m_document->GetQueuePacksText(ann), QString()) << "no pages";
    auto add = [&](std::int32_t kind, const CTypedObjectID& object, int copies) {
        CPackPageRecord page(kind, queue, object, CTypedKeyList(), QList<CTypedObjectID>(), CTypedObjectID(), copies);
        // No pack of the job has this layout, so the text falls back to "unknown layout" and needs
        // no real layouts here.
        page.Layout = QStringLiteral("Nowhere");
        m_document->AddToQueue(page);
    };
    // Ann gets two pages and Ben one, added between hers, so her text must pick by object and not
    // by position. A count of 2 is shown as "x 2", a count of 1 not at all.
    add(CPackPageRecord::ObjectPack, ann, 2);
    add(CPackPageRecord::ObjectPack, ben, 1);
    add(CPackPageRecord::ObjectPack, ann, 1);
    QStringList parts = m_document->GetQueuePacksText(ann).split(QStringLiteral(" / "));
    // Sorted so that the test does not depend on the order of the pages in the text; the shorter
    // text sorts first as a prefix of the other.
    parts.sort();
    EXPECT_EQ(parts, (QStringList{"unknown layout", "unknown layout x 2"})) << "a layout the job's packs do not know";
    EXPECT_EQ(m_document->GetQueuePacksText(ben), QStringLiteral("unknown layout"));
}

namespace {

zorImage::TZorFrame InchFrame(double cx, double cy, double width, double height)
{
    zorImage::TZorFrame frame;
    frame.units = zorImage::Inches;
    frame.cx = cx;
    frame.cy = cy;
    frame.width = width;
    frame.height = height;
    frame.rotation = 0;
    return frame;
}

// Describes one child of a test composition. With only a name and a frame given, the item gets no
// placement, which is how the design and edited compositions are built.
struct TweakItem {
    QString name;
    zorImage::TZorFrame frame;
    // The item's descriptor: kind (0 none, 1 one frame), its mode and its frame.
    std::int32_t kind = 0;
    std::int32_t mode = 0;
    zorImage::TZorFrame placed = InchFrame(0, 0, 1, 1);
};

ComPtr<zorImage::IImage> Composition(const std::vector<TweakItem>& items)
{
    std::vector<testenv::CompositionItem> children;
    for (const TweakItem& item : items) {
        // Zeroed first, so that fields not set below hold a known value.
        zorImage::TZorPlacement placement{};
        placement.kind = item.kind;
        // The mode travels in the descriptor's reserved field.
        placement.reserved = item.mode;
        placement.frame = item.placed;
        children.push_back({item.name, item.frame, placement});
    }
    // Children keep the order of the list, and DescriptorOf relies on it: index 0 is the first
    // item.
    return testenv::EngineComposition(children);
}

zorImage::TZorPlacement DescriptorOf(zorImage::IImage* image, LONG index)
{
    using namespace zorImage;
    ComPtr<ICompositeImage2> composite;
    // EXPECT and not ASSERT, because gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_EQ(S_OK, image->QueryInterface(IID_ICompositeImage2, reinterpret_cast<void**>(composite.ReleaseAndGetAddressOf())));
    Variant at;
    // The index is passed as a 32-bit integer variant and counts from zero.
    at.vt = VT_I4;
    at.lVal = index;
    TZorPlacement descriptor{};
    EXPECT_EQ(S_OK, composite->get_ItemDescriptor(at, &descriptor));
    return descriptor;
}

} // namespace

TEST_P(BothBackEnds, AppliedTweaksMoveAOneFramePlacementWithItsItem)
{
    if (IsSkipped())
        return;
    CCompositeVersion version;
    // The code "V" differs from the key "v" on purpose of the calls below, which all address the
    // version by its key.
    version.Code = QStringLiteral("V");
    const CObjectID page =
        m_document->AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions({{QStringLiteral("v"), version}}));
    // Only the position differs; both frames are 2 by 2 inches.
    const zorImage::TZorFrame before = InchFrame(1, 1, 2, 2), after = InchFrame(3.5, 1.25, 2, 2);
    const ComPtr<zorImage::IImage> design = Composition({{QStringLiteral("a"), before}, {QStringLiteral("b"), before},
                                                         {QStringLiteral("c"), before}, {QStringLiteral("d"), before}});
    const ComPtr<zorImage::IImage> edited = Composition({{QStringLiteral("a"), after}, {QStringLiteral("b"), after},
                                                         {QStringLiteral("c"), after}, {QStringLiteral("d"), before}});
    // The tweaks are what differs between the two compositions: a, b and c moved, while d is the
    // same in both and gets none.
    m_document->SetCompositeVersionTweaks(page, QStringLiteral("v"), design.Get(), edited.Get(), nullptr, nullptr);
    ASSERT_TRUE(m_document->HasCompositeVersionTweaks(page, QStringLiteral("v")));

    // a: one frame at its old place; b: one frame of mode 2; c: no placement; d: not tweaked.
    const ComPtr<zorImage::IImage> shown = Composition({{QStringLiteral("a"), before, 1, 0, before},
                                                        {QStringLiteral("b"), before, 1, 2, before},
                                                        {QStringLiteral("c"), before, 0, 0, before},
                                                        {QStringLiteral("d"), before, 1, 0, before}});
    // Applied to a third composition whose items still stand at the old place, so any movement
    // comes from the stored tweaks.
    m_document->ApplyCompositeVersionTweaks(page, QStringLiteral("v"), shown.Get(), nullptr);
    const CItemFrames frames = ReadItemFrames(shown.Get());
    EXPECT_EQ(frames.at(QStringLiteral("a")).cx, 3.5);
    // The item itself moves in mode 2 as well; only its placement, checked further down, stays
    // behind.
    EXPECT_EQ(frames.at(QStringLiteral("b")).cx, 3.5);
    EXPECT_EQ(frames.at(QStringLiteral("d")).cx, 1);
    const zorImage::TZorPlacement a = DescriptorOf(shown.Get(), 0);
    EXPECT_EQ(a.kind, 1);
    EXPECT_EQ(a.frame.units, zorImage::Inches);
    EXPECT_EQ(a.frame.cx, 3.5) << "the placement follows the item, so it is not clipped at its old place";
    EXPECT_EQ(a.frame.cy, 1.25);
    EXPECT_EQ(DescriptorOf(shown.Get(), 1).frame.cx, 1) << "mode 2 keeps its placement";
    EXPECT_EQ(DescriptorOf(shown.Get(), 2).kind, 0) << "no placement gets none";
    EXPECT_EQ(DescriptorOf(shown.Get(), 3).frame.cx, 1) << "an item without a tweak keeps its placement";
}

// A deleted folder is nobody's home and nobody's folder any more, read from the caches filled
// before the delete and from the rows after the job opens again.
TEST_P(BothBackEnds, ADeletedFoldersSubjectsAndFamiliesAreLeftWithoutIt)
{
    const CObjectID room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    const CObjectID hall = m_document->CreateFolder(CObjectID(), QStringLiteral("Hall"), CDetailsValues(), QString());
    const CObjectID ann = m_document->CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S1"));
    const CObjectID bob = m_document->CreateSubject(hall, QString(), CDetailsValues(), QStringLiteral("S2"));
    // Bob is tied to the room in two ways besides his home in the hall, by membership and by a
    // relationship, and the delete must undo both.
    m_document->AddSubjectToFolder(bob, room);
    m_document->AddSubjectRelationship(bob, room, QStringLiteral("teacher"));
    const CObjectID smiths = m_document->CreateFamily(CObjectID(), room, QStringLiteral("Smiths"), CDetailsValues(), QString());
    // Every cache that names the folder is filled first.
    EXPECT_EQ(m_document->GetSubjectHomeFolder(ann), room);
    // Bob is a member of the room but is not listed, because his home is elsewhere.
    EXPECT_EQ(m_document->GetSubjectsInFolder(room), CObjectIDList{ann});
    EXPECT_TRUE(m_document->GetSubjectsWithoutFolder().isEmpty());
    EXPECT_TRUE(m_document->GetSubjectAllFolders(bob).contains(room));
    EXPECT_EQ(m_document->GetSubjectRelationships(bob), CObjectIDList{room});
    EXPECT_EQ(m_document->GetFolderRelationships(room), CObjectIDList{bob});
    EXPECT_EQ(m_document->GetFamilyFolder(smiths), room);

    m_document->DeleteFolder(room);
    // The first pass reads what the running document holds, the second what was stored. A cache
    // that was not updated fails the first, a row left behind the second.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass ? "after reopening" : "from the caches");
        EXPECT_TRUE(m_document->GetSubjectHomeFolder(ann).IsEmpty());
        EXPECT_FALSE(m_document->HasSubjectHomeFolder(ann));
        // Ann loses her home but is not deleted with it; she moves to the subjects without a
        // folder.
        EXPECT_EQ(m_document->GetSubjectsWithoutFolder(), CObjectIDList{ann});
        EXPECT_EQ(m_document->GetSubjectHomeFolder(bob), hall);
        EXPECT_EQ(m_document->GetSubjectAllFolders(bob), CObjectIDList{hall});
        EXPECT_TRUE(m_document->GetSubjectRelationships(bob).isEmpty());
        EXPECT_TRUE(m_document->GetFamilyFolder(smiths).IsEmpty());
        // Reopened only between the passes; the ids taken before must still find the same objects.
        if (pass == 0)
            Reopen();
    }
}

// Tests written with TEST_P run only through an instantiation; this one supplies the back ends and
// the function that names each run.
INSTANTIATE_TEST_SUITE_P(, BothBackEnds, testenv::BothBackEndsTest::BackEnds(testenv::BothBackEndsTest::Printed::Numbers),
                         testenv::BothBackEndsTest::Name);
