// Orders, pre-orders, the offer, packages and payments of a job file through the document with
// the real back end: their streams read back by python3-olefile, their survival of a save and a
// reopen, the legacy pre-order items, keys of two open jobs, and the document's order texts.
#include "document/documentevents.h"
#include "document/orderevents.h"
#include "document/jobfileproperties.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/recordio.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "core/textconv.h"
#include "document/imageimport.h"
#include "document/packages.h"
#include "platform/registry/profile.h"
#include "platform/ui/userinterface.h"
#include "tests/document/jobfoldertest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <functional>

using namespace jobfiletest;

namespace {

// Takes a job document through edits, save, close and reopen, and checks both the bytes in the
// saved streams and the state the document reports after reading them back. Most tests start with
// the fixture's NewJob, which saves a small job and leaves the ids of its folder and two subjects
// in the fixture for the steps that follow. Fixed builders supply an order and an offer, and the
// little-endian helpers spell out the expected bytes. Event sinks count what the document
// announces, while a scripted user answers its dialogs. Streams are replaced while the document is
// closed, so the next open has to read the changed bytes.
constexpr int kJobFileJoborders = 2;

// Puts the low byte first whatever the host's byte order: 0x0C00 becomes the bytes 00 0C. Bits
// above the sixteenth are masked away, so a larger value is cut and not reported.
QByteArray Le16Joborders(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

// Sends the low half first and then the high half, each low byte first. 700 * 1024 is 716800, or
// 0x000AF000, and becomes 00 F0 0A 00.
QByteArray Le32Joborders(std::uint32_t value)
{
    return Le16Joborders(int(value & 0xFFFF)) + Le16Joborders(int(value >> 16));
}

// The QByteArray constructor with a length copies the buffer, so the result stays valid after the
// archive is gone, and zero bytes inside it are kept.
QByteArray BytesJoborders(const ArchiveMemory& ar)
{
    return QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
}

// Keeps the order change events as "kind:id:set" texts and ignores other events. A test attaches
// it just around the call it wants to observe, so an empty list means that this call announced no
// order change.
struct OrderEventsJoborders : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // The two-string arg fills %2 and %3 in one pass, so an id text that itself holds a "%3"
        // is not replaced a second time.
        if (auto* change = dynamic_cast<ObjectOrderChangeEvent*>(event))
            orderChanges << QStringLiteral("%1:%2:%3").arg(change->GetKind()).arg(change->GetID().Text(), change->GetSet().Text());
    }
    QStringList orderChanges;
};

// Builds an order with one item for a subject. The item's key is the order's key plus "-1", so
// order "O1" holds item "O1-1"; tests look items up by that derived key. The subject key has to be
// one that NewJob hands out, such as "K1", for the item to belong to a subject of the job.
COrderRecord OnlineOrder(const QString& key, const QString& subjectKey, const QString& packageKey, int copies)
{
    COrderRecord order(OrderSourceOnline, 1, QDateTime(), QDate(), key, QStringLiteral("C1"), CTypedObjectID());
    order.Email = QStringLiteral("buyer@example.org");
    // A full number goes in on purpose: the stream test expects it to be absent from the file and
    // to read back as "****1234".
    order.PmtCcNumber = QStringLiteral("4111111111111234");
    COrderItemRecord item;
    item.OrderItemKey = key + QStringLiteral("-1");
    item.ObjectKind = OrderItemSubject;
    item.ObjectKey = subjectKey;
    item.PackageKey = packageKey;
    item.PackageCode = QStringLiteral("own");
    item.Copies = copies;
    order.Items = {item};
    return order;
}

// Builds the same offer on every call, which lets a test serialize a second one and compare it
// byte for byte with the saved stream. Package keys (PA, PB) differ from the codes (A, B), so a
// lookup that mixes the two up shows. The order of adding counts too: PB comes second and has
// sequence 1, counted from 0.
COfferRecord Offer()
{
    COfferRecord offer(QStringLiteral("OF"), QStringLiteral("2024"), QStringLiteral("Spring offer"), QStringLiteral("EUR"));
    COfferPackage a;
    a.PackageKey = QStringLiteral("PA");
    a.Code = QStringLiteral("A");
    a.Name = QStringLiteral("Pack A");
    offer.AddPackage(a);
    COfferPackage b;
    b.PackageKey = QStringLiteral("PB");
    b.Code = QStringLiteral("B");
    b.Name = QStringLiteral("Pack B");
    offer.AddPackage(b);
    return offer;
}

// Counts the events of the properties sheet and the packages dialog.
struct SheetEvents : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // A failed cast gives null and adds 0, a match adds 1, so the three counters can be fed
        // from one event without branches.
        properties += dynamic_cast<PropertiesChangeEvent*>(event) != nullptr;
        primary += dynamic_cast<PrimaryImageIsFirstChangeEvent*>(event) != nullptr;
        packages += dynamic_cast<PackagesChangeEvent*>(event) != nullptr;
    }
    int properties = 0;
    int primary = 0;
    int packages = 0;
};

// A user who answers the properties sheet and the packages dialog as told, and notes what the
// sheet showed.
struct SheetUser : UserInterface {
    // The properties are noted before the answer is given, so a cancelled sheet still tells what
    // it was shown. On a cancel the caller's object is left untouched; on a confirm it is replaced
    // by whatever the answer function returns.
    bool EditJobProperties(JobFileProperties& properties, QWidget*) override
    {
        shown = properties;
        if (!confirm)
            return false;
        properties = answer(properties);
        return true;
    }
    bool EditPackages(CPackages& packages, QWidget*) override
    {
        // The package is added even when the user then cancels. That way the cancel cases prove
        // that the caller drops an edited object, and not merely that nothing was edited.
        packages.AddPackage(QStringLiteral("N"), QStringLiteral("New pack"), COleCurrency(50000));
        return confirm;
    }
    bool confirm = true;
    // Returns the properties unchanged until a test sets another function, so confirming without
    // an answer of one's own means "OK with no edits".
    std::function<JobFileProperties(JobFileProperties)> answer = [](JobFileProperties p) { return p; };
    JobFileProperties shown;
};

class JobOrders : public JobFolderTest {
protected:
    // A new saved job with one folder and two subjects.
    QString NewJob(CTheDocument& doc, const char* name)
    {
        // Subjects get the fixed keys "K1" for ann and "K2" for bob, which online orders refer to,
        // while the ids are the document's own choice. The closing save leaves the document
        // unmodified, so a later IsModified check reports what the test itself did.
        const QString path = Path(name);
        EXPECT_TRUE(doc.NewDocument(path, 0, JobAttributes(), false));
        room = doc.CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("FK"));
        ann = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("K1"));
        bob = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("K2"));
        EXPECT_TRUE(doc.SaveDocument());
        return path;
    }

    // These hold the ids of the latest NewJob call. A second call in the same test overwrites
    // them, even when the first document is still in use.
    CObjectID room, ann, bob;
};

// Fills a job with one of everything, saves and closes it, checks the streams from outside the
// document, and then reopens it and asks for the same facts through the document. The first half
// pins the file layout, the second half the reading; a change made to writer and reader alike
// would pass the second half but fail the first.
TEST_F(JobOrders, StreamsAsOlefileReadsThemAndTheJobAfterReopening)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Orders.qwf");
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    ASSERT_TRUE(doc.SaveOffer(Offer(), QString(), QString(), QString()));
    CPackages packages;
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("Pack A"), COleCurrency(125000));
    doc.ResetPackages(packages);
    doc.ImportOnlineOrder(OnlineOrder(QStringLiteral("O1"), QStringLiteral("K1"), QStringLiteral("PB"), 2));
    // The first named set of a job gets id "1". The default set has the empty id, so a pre-order
    // entered with an empty last argument belongs to that default set.
    const CObjectID set = doc.AddPreOrderSet(QStringLiteral("Day 2"));
    EXPECT_EQ(set, CObjectID(QStringLiteral("1")));
    const CObjectID first = doc.EnterPreOrder(annRef, QStringLiteral("A.2/P%K%3"), CObjectID(), CObjectID());
    const CObjectID second = doc.EnterPreOrder(CTypedObjectID(OT_FOLDER, room), QStringLiteral("B"), CObjectID(), set);
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_NE(first, second);
    // A code that cannot be parsed gives an empty id and no exception. It also leaves nothing
    // behind: after reopening, ann still has one pre-order in the default set.
    EXPECT_TRUE(doc.EnterPreOrder(annRef, QStringLiteral("A/X"), CObjectID(), CObjectID()).IsEmpty());
    doc.SetPreOrderPaid(annRef, true, CObjectID());
    doc.SetPreOrderComment(annRef, QStringLiteral("cash"), CObjectID());
    doc.AddIdentifiedLookup(QStringLiteral("digest"), annRef);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QStringList listing = OleListing(path);
    for (const char* expected :
         {"@Orders2/@Table", "@Orders2/@ItemIdentifies", "@Orders/@Sets", "@Orders/@Table", "@Orders/@Table2",
          "@Orders/@TableX", "@Orders/@TableFamilies", "@Orders/@TableFamilies2", "@Orders/@TableFamiliesX",
          "@Orders/@TableFolders1", "@Orders/@TableFolders2", "@Orders/@TableFoldersX", "@Payments/@Table",
          "@Packages/@Table", "@Offer", "@Products"}) {
        // The listing puts a space after the stream name, and the search includes it. Without the
        // space "@Orders/@Table" would also be found in the line of "@Orders/@Table2", and a
        // missing stream could go unnoticed.
        const QString name = QString::fromUtf8(expected);
        bool found = false;
        for (const QString& line : listing)
            found = found || line.startsWith(name + QLatin1Char(' '));
        EXPECT_TRUE(found) << expected << " missing from " << listing.join(QLatin1Char('|')).toStdString();
    }
    // The orders record within its stream: the topic's schema word, then layout 12 (an e-mail).
    EXPECT_EQ(OleStream(path, QStringLiteral("@Orders2/@Table")).left(4), Le16Joborders(0x0100) + Le16Joborders(0x0C00));
    EXPECT_FALSE(OleStream(path, QStringLiteral("@Orders2/@Table")).contains("4111111111111234"));
    // The first nine bytes are two 0x0100 words, a zero byte and a 32-bit count of 1. The one
    // entry counted is ann's paid mark, set above.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Payments/@Table")).left(9),
              Le16Joborders(0x0100) + Le16Joborders(0x0100) + QByteArray(1, 0) + Le32Joborders(1));
    EXPECT_EQ(OleStream(path, QStringLiteral("@Packages/@Table")).left(4), Le16Joborders(0x0100) + Le16Joborders(0x0100));
    ArchiveMemory offerBytes(4000);
    WriteArchiveOffer(offerBytes, Offer());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Offer")), BytesJoborders(offerBytes));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    COrderRecord order;
    doc.GetOrder(CObjectID(QStringLiteral("O1")), order);
    EXPECT_EQ(order.Email, QStringLiteral("buyer@example.org"));
    EXPECT_EQ(order.PmtCcNumber, QStringLiteral("****1234"));
    EXPECT_EQ(doc.GetOrderKeyOfItem(CObjectID(QStringLiteral("O1-1"))), CObjectID(QStringLiteral("O1")));
    EXPECT_EQ(doc.GetOrderItemsOfObject(annRef, IntList(), IntList()).size(), 1);
    EXPECT_EQ(doc.GetPackageCode(QStringLiteral("PB")), QStringLiteral("B"));
    EXPECT_EQ(doc.GetPackageSequence(QStringLiteral("PB")), 1);
    // An unknown package key still gets a label to show, made from the key itself, while its code
    // is empty. Callers can therefore tell a missing package by the empty code but not by the
    // label.
    EXPECT_EQ(doc.GetPackageLabel(QStringLiteral("none")), QStringLiteral("Package #none"));
    EXPECT_TRUE(doc.GetPackageCode(QStringLiteral("none")).isEmpty());
    // The default set holds ann's pre-order but is not listed; the list has named sets alone.
    EXPECT_EQ(doc.GetPreOrderSets(), CObjectIDList{set});
    EXPECT_EQ(doc.GetPreOrderSetName(set), QStringLiteral("Day 2"));
    CPreOrderItemMap items;
    doc.GetPreOrderItem(annRef, CObjectID(), CObjectID(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->first, first);
    EXPECT_TRUE(doc.HasPreOrder(CTypedObjectID(OT_FOLDER, room), set));
    // HasPreOrder takes the set id literally, so "*" finds nothing here although the folder has a
    // pre-order in a named set. GetPreOrderPrice below, like the text getters tested further on,
    // does accept "*" for any set.
    EXPECT_FALSE(doc.HasPreOrder(CTypedObjectID(OT_FOLDER, room), CObjectID(QStringLiteral("*"))));
    EXPECT_TRUE(doc.HasPreOrderPaid(annRef, CObjectID()));
    EXPECT_EQ(doc.GetPreOrderComment(annRef, CObjectID()), QStringLiteral("cash"));
    CIdentifiedLookups lookups;
    doc.GetIdentifiedLookups(lookups);
    EXPECT_EQ(lookups[QStringLiteral("digest")], annRef);
    CPackages read;
    doc.GetPackages(read);
    EXPECT_TRUE(read == packages);
    EXPECT_EQ(doc.GetPreOrderPrice(annRef, CObjectID(QStringLiteral("*"))), COleCurrency(125000));
    // The next keys follow the highest ones of the file.
    EXPECT_EQ(doc.AddPreOrderSet(QStringLiteral("Day 3")), CObjectID(QStringLiteral("2")));
    // Three different keys show that the key counter was taken from the file on opening. A counter
    // that started again at 1 would hand out the key of an existing pre-order.
    const CObjectID third = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("A"), CObjectID(), CObjectID());
    EXPECT_NE(third, first);
    EXPECT_NE(third, second);
}

// A subject and a family share the id "5" and differ in kind alone. One gets a paid mark and the
// other a comment, so any state that leaks between the kinds is visible. The test then goes
// through three states of the file: an intact kinds stream, a damaged one, and one that no longer
// fits its table.
TEST_F(JobOrders, PaymentsOfASubjectAndAFamilyWithEqualIdsStaySeparate)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Payments.qwf");
    const CTypedObjectID subject(OT_SUBJECT, CObjectID(QStringLiteral("5")));
    const CTypedObjectID family(OT_FAMILY, CObjectID(QStringLiteral("5")));
    doc.SetPreOrderPaid(subject, true, CObjectID());
    doc.SetPreOrderComment(family, QStringLiteral("family note"), CObjectID());
    EXPECT_FALSE(doc.HasPreOrderPaid(family, CObjectID()));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // The table keeps the id-only layout every reader opens; the kinds go beside it.
    const QByteArray idOnly = Le16Joborders(0x0100) + Le16Joborders(0x0100) + QByteArray(1, 0) + Le32Joborders(1) + Le16Joborders(0x0100) + QByteArray(1, 1)
        + QByteArray("5") + QByteArray(1, 1) + Le32Joborders(1) + Le16Joborders(0x0100) + QByteArray(1, 1) + QByteArray("5")
        + QByteArray(1, 11) + QByteArray("family note");
    EXPECT_EQ(OleStream(path, QStringLiteral("@Payments/@Table")), idOnly);
    EXPECT_EQ(OleStream(path, QStringLiteral("@Payments/@TableKinds")).left(2), Le16Joborders(0x0200));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.HasPreOrderPaid(subject, CObjectID()));
    EXPECT_FALSE(doc.HasPreOrderPaid(family, CObjectID()));
    EXPECT_TRUE(doc.GetPreOrderComment(subject, CObjectID()).isEmpty());
    EXPECT_EQ(doc.GetPreOrderComment(family, CObjectID()), QStringLiteral("family note"));
    doc.SetPreOrderPaid(subject, false, CObjectID());
    // The job-wide prepaid mark makes every object asked about here count as paid: the family has
    // no paid mark of its own, yet the next check expects true.
    doc.SetPrePaid(true);
    EXPECT_TRUE(doc.HasPreOrderPaid(family, CObjectID()));
    EXPECT_TRUE(doc.IsPrePaid());
    ASSERT_TRUE(doc.CloseDocument());

    // Damaged kinds leave the table's state, which holds for every kind.
    const QByteArray kinds = OleStream(path, QStringLiteral("@Payments/@TableKinds"));
    // Five bytes keep the leading 0x0200 word and cut the rest short. The document still opens,
    // but with the table alone id "5" matches both kinds: the family now counts as paid, and the
    // subject shows the family's note.
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Payments/@TableKinds"), kinds.left(5)));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.HasPreOrderPaid(family, CObjectID()));
    EXPECT_EQ(doc.GetPreOrderComment(subject, CObjectID()), QStringLiteral("family note"));
    ASSERT_TRUE(doc.CloseDocument());
    // The full kinds go back first, so the next case tests a readable stream that disagrees with
    // the table and not a damaged one.
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Payments/@TableKinds"), kinds));

    // A program that knows only the table rewrote it: its state wins over the stale kinds.
    const QByteArray rewritten = Le16Joborders(0x0100) + Le16Joborders(0x0100) + QByteArray(1, 0) + Le32Joborders(0) + Le32Joborders(0);
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Payments/@Table"), rewritten));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_FALSE(doc.HasPreOrderPaid(subject, CObjectID()));
    EXPECT_TRUE(doc.GetPreOrderComment(family, CObjectID()).isEmpty());
    doc.SetPrePaid(false); // marks the job modified, changes nothing
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Payments/@Table")), rewritten);
    // Saving also has to remove the outdated kinds stream. If it stayed, a later open could set it
    // against a table it was not written for.
    EXPECT_FALSE(OleListing(path).join(QLatin1Char('|')).contains(QStringLiteral("@TableKinds")));
}

// One stream is overwritten with old-style data that lists items by object and has no pre-order
// keys, while the job's other order streams keep what the document saved. Opening has to merge the
// two: ann, who already has a pre-order, keeps it under its key; bob gets a single new one holding
// both his items; and the object that is not in the job gets none.
TEST_F(JobOrders, LegacyItemsOfAnObjectBecomeOnePreOrder)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Legacy.qwf");
    const CObjectID kept = doc.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A"), CObjectID(), CObjectID());
    EXPECT_EQ(kept, CObjectID(QStringLiteral("1")));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // An older program wrote only the items: one list for Ann (as now) and one for Bob.
    CPreOrderItems annItems(1);
    annItems[0].PackageCode = QStringLiteral("A");
    CPreOrderItems bobItems(2);
    bobItems[0].PackageCode = QStringLiteral("B");
    bobItems[1].PackageCode = QStringLiteral("C");
    CPreOrderObjectItems legacy;
    legacy[ann] = annItems;
    legacy[bob] = bobItems;
    legacy[CObjectID(QStringLiteral("gone"))] = bobItems;
    ArchiveMemory ar(4000);
    // The schema word comes before the items because the stream starts with it; leaving it out
    // would shift everything the reader takes after it.
    ar.WriteSchema(0x0100);
    WriteArchivePreOrderObjectItems(ar, legacy);
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Orders/@Table"), BytesJoborders(ar)));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    CPreOrderItemMap items;
    doc.GetPreOrderItem(CTypedObjectID(OT_SUBJECT, ann), CObjectID(), CObjectID(), items);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->first, kept);
    // The same map is passed again and is expected to hold one entry, so the call replaces the
    // earlier content and does not add bob's pre-order to ann's.
    doc.GetPreOrderItem(CTypedObjectID(OT_SUBJECT, bob), CObjectID(), CObjectID(), items);
    ASSERT_EQ(items.size(), 1u);
    // A key after every key of the file (the legacy objects take theirs in key order), and the items as written.
    // Keys after the highest of the file ("1"), given to the objects without pre-orders in the
    // legacy map's order.
    std::uint32_t next = 2;
    // Follows the numbering the document uses. Objects ahead of bob in the map's order each take a
    // key, except ann, who has hers. "gone" counts as well although it is dropped in the end: if
    // it sorts before bob, bob gets 3, otherwise 2. The loop works this out because the order
    // depends on the ids the job handed out.
    for (const auto& entry : legacy) {
        if (entry.first == bob)
            break;
        if (entry.first != ann)
            ++next;
    }
    EXPECT_EQ(items.begin()->first.Text(), QString::number(next));
    EXPECT_TRUE(ArePreOrderItemsEqual(items.begin()->second, bobItems));
    // The object that no longer exists is dropped.
    CTypedObjectIDList objects;
    doc.GetPreOrderObjects(CObjectID(), objects);
    EXPECT_EQ(objects.size(), 2);
}

// Key counters belong to the document and are not shared. The first job uses keys 1 to 5 and is
// reopened; a new second job then starts at "1", and the first still goes on with "6". A counter
// shared by both documents would be set back or moved on by the second job and give a wrong key in
// one of them.
TEST_F(JobOrders, KeysOfTwoOpenJobsDoNotMeet)
{
    CTheDocument first(kJobFileJoborders);
    const QString path = NewJob(first, "First.qwf");
    for (int i = 0; i < 5; ++i)
        first.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A"), CObjectID(), CObjectID());
    ASSERT_TRUE(first.SaveDocument());
    ASSERT_TRUE(first.CloseDocument());
    ASSERT_TRUE(first.OpenDocument(path, OpenToWork));
    // A second job opened meanwhile has keys of its own.
    CTheDocument second(kJobFileJoborders);
    // This call replaces ann and bob in the fixture, so the pre-orders entered from here on,
    // including the one in the first document, use the ids made by the second job.
    NewJob(second, "Second.qwf");
    EXPECT_EQ(second.EnterPreOrder(CTypedObjectID(OT_SUBJECT, ann), QStringLiteral("A"), CObjectID(), CObjectID()),
              CObjectID(QStringLiteral("1")));
    const CObjectID next = first.EnterPreOrder(CTypedObjectID(OT_SUBJECT, bob), QStringLiteral("B"), CObjectID(), CObjectID());
    EXPECT_EQ(next, CObjectID(QStringLiteral("6")));
}

TEST_F(JobOrders, AnItemTextIsKeptAcrossASave)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Texts.qwf");
    doc.ImportOnlineOrder(OnlineOrder(QStringLiteral("O1"), QStringLiteral("K1"), QStringLiteral("PB"), 1));
    ASSERT_TRUE(doc.SaveDocument());
    // The save has cleared the modified flag, so the flag seen after SetOrderItemText comes from
    // that text alone.
    EXPECT_FALSE(doc.IsModified());
    const CObjectID item = doc.GetOrderItemID(QStringLiteral("O1-1"));
    doc.SetOrderItemText(item, QStringLiteral("Name"), QStringLiteral("Ann B"));
    EXPECT_TRUE(doc.IsModified());
    // An item the job does not hold changes nothing.
    doc.SetOrderItemText(CObjectID(QStringLiteral("none")), QStringLiteral("Name"), QStringLiteral("x"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    COrderRecord order;
    doc.GetOrder(CObjectID(QStringLiteral("O1")), order);
    ASSERT_EQ(order.Items.size(), 1);
    EXPECT_EQ(order.Items[0].Texts.size(), 1u);
    EXPECT_EQ(order.Items[0].Texts.at(QStringLiteral("Name")), QStringLiteral("Ann B"));
    doc.SetOrderItemText(item, QStringLiteral("Name"), QStringLiteral("Ann B"));
    EXPECT_FALSE(doc.IsModified()) << "the same text again is no change";
    doc.CloseDocument();
}

// Separates three results of reading the stored defaults: a complete value fills the object and
// returns true, a damaged one keeps what could be read and returns false, and a missing one
// returns true and leaves the object alone. A caller that treats false as "nothing was read" would
// throw away usable packages.
TEST_F(JobOrders, DamagedPackageDefaultsKeepWhatWasReadBeforeTheDamage)
{
    CPackages packages;
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("Pack A"), COleCurrency(125000));
    packages.AddPackage(QStringLiteral("B"), QStringLiteral("Pack B"), COleCurrency(5000));
    ASSERT_TRUE(packages.WriteProfile());
    CPackages read;
    ASSERT_TRUE(read.ReadProfile());
    EXPECT_TRUE(read == packages);
    QByteArray bytes;
    ASSERT_TRUE(GetProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), &bytes));
    // Three bytes off the end put the cut behind the last package's name and price, so both
    // packages are still expected with their values.
    ASSERT_TRUE(WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), bytes.left(bytes.size() - 3)));
    // A value cut short keeps the packages read before the cut.
    EXPECT_FALSE(read.ReadProfile());
    EXPECT_EQ(read.GetName(QStringLiteral("A")), QStringLiteral("Pack A"));
    EXPECT_EQ(read.GetName(QStringLiteral("B")), QStringLiteral("Pack B"));
    EXPECT_TRUE(read.GetPrice(QStringLiteral("B")) == COleCurrency(5000));
    // With no stored value the object stays as it was.
    ASSERT_TRUE(WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), QByteArray()));
    CPackages kept;
    kept.AddPackage(QStringLiteral("K"), QStringLiteral("Kept"), COleCurrency(700));
    const CPackages before = kept;
    EXPECT_TRUE(kept.ReadProfile());
    EXPECT_TRUE(kept == before);
}

// Copies have to fit a signed 16-bit number, so 32767 is the highest accepted. The two ways in
// refuse differently: a typed code returns an empty id, while calls that take ready-made items
// throw E_INVALIDARG. Refusing on entry matters because a value that got in would only cause
// trouble later, at the save.
TEST_F(JobOrders, CopiesBeyondSixteenBitsAreRefusedOnEntry)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Copies.qwf");
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    EXPECT_TRUE(doc.EnterPreOrder(annRef, QStringLiteral("A.40000"), CObjectID(), CObjectID()).IsEmpty());
    const CObjectID key = doc.EnterPreOrder(annRef, QStringLiteral("A.32767"), CObjectID(), CObjectID());
    ASSERT_FALSE(key.IsEmpty());
    CPreOrderItems many(1);
    many[0].PackageCode = QStringLiteral("A");
    many[0].Copies = 40000;
    // Gives true for E_INVALIDARG alone. No exception, or a CMyException with another error, gives
    // false, and exceptions of other types leave the lambda and fail the test.
    const auto refused = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const CMyException& e) {
            return e.Error() == E_INVALIDARG;
        }
        return false;
    };
    EXPECT_TRUE(refused([&] { doc.AddPreOrder(annRef, many, CObjectID(), CObjectID()); }));
    EXPECT_TRUE(refused([&] { doc.UpdatePreOrder(key, many); }));
    EXPECT_TRUE(refused([&] { doc.ReplacePreOrder(annRef, many, CObjectID(), CObjectID()); }));
    many[0].Copies = -40000;
    EXPECT_TRUE(refused([&] { doc.UpdatePreOrder(key, many); }));
    // Nothing unstorable got in, so the job saves.
    EXPECT_TRUE(doc.SaveDocument());
    CPreOrderItemMap items;
    doc.GetPreOrderItem(annRef, CObjectID(), CObjectID(), items);
    // One pre-order with its 32767 copies shows that the refused calls changed nothing: none of
    // them added, replaced or partly updated a pre-order before throwing.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.begin()->second[0].Copies, 32767);
}

TEST_F(JobOrders, PreOrderSetsDeleteAndMove)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Sets.qwf");
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    const CObjectID day1 = doc.AddPreOrderSet(QStringLiteral("Day 1"));
    const CObjectID day2 = doc.AddPreOrderSet(QStringLiteral("Day 2"));
    doc.EnterPreOrder(annRef, QStringLiteral("A"), CObjectID(), day1);
    const CObjectID key = doc.EnterPreOrder(annRef, QStringLiteral("B"), CObjectID(), day2);
    // A pre-order of a named set is updated like one of the default set.
    CPreOrderItems changed(1);
    changed[0].PackageCode = QStringLiteral("C");
    // The key alone finds the pre-order. The set is not passed, so keys have to be unique across
    // all sets of the job.
    doc.UpdatePreOrder(key, changed);
    CPreOrderItemMap items;
    doc.GetPreOrderItem(annRef, CObjectID(), day2, items);
    EXPECT_EQ(items[key][0].PackageCode, QStringLiteral("C"));
    // The first argument is the set that receives and the second the one that is emptied. Day 2's
    // pre-order joins the one in day 1, which then has two, and day 2 itself disappears from the
    // list of sets. Swapping the arguments would still compile, as both are plain ids.
    doc.MovePreOrdersToSet(day1, day2);
    EXPECT_FALSE(doc.HasPreOrder(annRef, day2));
    doc.GetPreOrderItem(annRef, CObjectID(), day1, items);
    EXPECT_EQ(items.size(), 2u);
    EXPECT_EQ(doc.GetPreOrderSets(), CObjectIDList{day1});
    const CTypedObjectID roomRef(OT_FOLDER, room);
    doc.EnterPreOrder(roomRef, QStringLiteral("A"), CObjectID(), CObjectID());
    // The default set never goes away, and neither do its pre-orders.
    doc.DeletePreOrderSet(CObjectID());
    EXPECT_TRUE(doc.HasPreOrder(roomRef, CObjectID()));
    // Deleting a named set takes its name only: its pre-orders stay under its id, also in the file.
    OrderEventsJoborders events;
    // The sink is attached for this one call and detached right after it. Anything it recorded
    // would come from the deletion, which is expected to announce no order change, since the
    // pre-orders stay where they are.
    doc.Advise(&events);
    EXPECT_TRUE(doc.DeletePreOrderSet(day1));
    doc.Unadvise(&events);
    EXPECT_TRUE(events.orderChanges.isEmpty());
    EXPECT_TRUE(doc.GetPreOrderSets().isEmpty());
    EXPECT_TRUE(doc.HasPreOrder(annRef, day1));
    EXPECT_TRUE(doc.HasPreOrder(roomRef, CObjectID()));
    CPreOrderEntries entries;
    doc.GetPreOrderItems(annRef, entries);
    ASSERT_EQ(entries.size(), 1u);
    // The entries are grouped by set, so the two pre-orders of the removed set appear as one entry
    // that still carries its id.
    EXPECT_EQ(entries.begin()->first.set, day1);
    EXPECT_EQ(entries.begin()->second.size(), 2u);
    // The path is fetched while the document is open, because it is needed to open the file again
    // after the close.
    const QString path = doc.GetPathName();
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.GetPreOrderSets().isEmpty());
    EXPECT_TRUE(doc.HasPreOrder(annRef, day1)) << "as stored";
}

// Compares the three texts of a pre-order: the code that can be typed again, the short text and
// the description. Pack A is among the job's packages and is described by its name, while B is not
// and becomes "Package B". The second half does the same for online orders, whose package codes
// come from the offer instead.
TEST_F(JobOrders, PreOrderAndOrderTexts)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Texts.qwf");
    CPackages packages;
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("Pack A"), COleCurrency(10000));
    doc.ResetPackages(packages);
    const CObjectID day = doc.AddPreOrderSet(QStringLiteral("Day"));
    // In the "add code" case, "A/PX" followed by "+/P3Z" changes the existing line and does not
    // add one: the 3 names the option's place, so Z becomes the third option of P and the empty
    // second one shows as "%%" in the code and as two bullets in the text. Its description is just
    // "Pack A", without the parts. The named set adds "Day: " to the text but leaves code and
    // description as they are.
    struct {
        const char* name;
        QStringList codes; // entered for the subject in turn
        CObjectID set;
        const char* code;
        const char* text;
        const char* description;
    } cases[] = {
        {"nothing", {}, CObjectID(), "", "", ""},
        {"two packages", {"A.2//B"}, CObjectID(), "A.2//B", "[A].2  / [B] ", "Pack A / Package B"},
        {"components", {"/PX%3.2/G"}, CObjectID(), "/PX%3.2/G", "pp(X\u20223).2 grp",
         "Portrait Pack X\u20223 x 2 / Traditional Group"},
        {"add code", {"A/PX", "+/P3Z"}, CObjectID(), "A/PX%%Z", "[A] pp(X\u2022\u2022Z)", "Pack A"},
        {"named set", {"B"}, day, "B", "Day: [B] ", "Package B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a subject of its own. With a shared one, the pre-orders of earlier cases
        // would turn up in the later texts, and a "+" code could change the wrong pre-order.
        const CObjectID subject = doc.CreateSubject(room, QString(), CDetailsValues(), QString::fromUtf8(c.name));
        const CTypedObjectID object(OT_SUBJECT, subject);
        for (const QString& code : c.codes)
            EXPECT_FALSE(doc.EnterPreOrder(object, code, CObjectID(), c.set).IsEmpty()) << code.toStdString();
        // "*" asks for pre-orders of any set; the last case has its pre-order in a named set and
        // would come out empty if the default set were asked for.
        const CObjectID any(QStringLiteral("*"));
        EXPECT_EQ(doc.GetPreOrderCode(object, any), QString::fromUtf8(c.code));
        EXPECT_EQ(doc.GetPreOrdersText(object, any), QString::fromUtf8(c.text));
        EXPECT_EQ(doc.GetPreOrderDescription(object, any), QString::fromUtf8(c.description));
    }
    // Order items: the order key once before its items, orders apart by " / ".
    doc.SaveOffer(Offer(), QString(), QString(), QString());
    COrderRecord one = OnlineOrder(QStringLiteral("O1"), QStringLiteral("K1"), QStringLiteral("PA"), 1);
    one.Items.append(one.Items[0]);
    one.Items[1].OrderItemKey = QStringLiteral("O1-2");
    one.Items[1].PackageKey = QStringLiteral("PB");
    // A count above 1 is shown as " x 3", while a count of 1 adds nothing, so the two items of
    // this order read "[A]" and "[B] x 3".
    one.Items[1].Copies = 3;
    doc.ImportOnlineOrder(one);
    doc.ImportOnlineOrder(OnlineOrder(QStringLiteral("O2"), QStringLiteral("K1"), QStringLiteral("PB"), 1));
    EXPECT_EQ(doc.GetObjectOrderItemsDescription(CTypedObjectID(OT_SUBJECT, ann), IntList(), IntList()),
              QStringLiteral("#O1 [A] [B] x 3 / #O2 [B]"));
    // The separators differ between the two calls: the text of one order puts " / " between its
    // items, whereas the description of an object uses a space between items and keeps " / " for
    // the step from one order to the next.
    EXPECT_EQ(doc.GetOrderItemsText(CObjectID(QStringLiteral("O1"))), QStringLiteral("[A] / [B] x 3"));
    // The order's text by key is the same; an order the job lacks has none.
    EXPECT_EQ(doc.GetOrderText(QStringLiteral("O1")), QStringLiteral("[A] / [B] x 3"));
    EXPECT_EQ(doc.GetOrderText(QStringLiteral("O9")), QString());
    // Options show as their values, and equal values group whatever their stored form.
    COrderRecord three = OnlineOrder(QStringLiteral("O3"), QStringLiteral("K1"), QStringLiteral("PA"), 1);
    // Here the comma is stored as "&comma;", in the second item as a plain comma. Both read
    // "pose=1,2", so the items fall into one group and their copies add up, 1 + 1, to "x 2".
    // Comparing the stored strings would list them apart.
    three.Items[0].PackageOptions = QStringLiteral("<portrait>pose=1&comma;2</portrait>");
    three.Items.append(three.Items[0]);
    three.Items[1].OrderItemKey = QStringLiteral("O3-2");
    three.Items[1].PackageOptions = QStringLiteral("<portrait>pose=1,2</portrait>");
    doc.ImportOnlineOrder(three);
    EXPECT_EQ(doc.GetOrderItemsText(CObjectID(QStringLiteral("O3"))), QStringLiteral("[A] (pose=1,2) x 2"));
    doc.DeleteOrder(CObjectID(QStringLiteral("O3")));
    doc.DeleteOrder(CObjectID(QStringLiteral("O2")));
    // The subject had five items: two from O1, one from O2 and two from O3. Deleting two of the
    // orders takes their items from the subject's list as well and leaves the two of O1.
    EXPECT_EQ(doc.GetOrderItemsOfObject(CTypedObjectID(OT_SUBJECT, ann), IntList(), IntList()).size(), 2);
}

TEST_F(JobOrders, IdentifyStatusAndRetouchMarks)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Identify.qwf");
    COrderRecord order = OnlineOrder(QStringLiteral("O1"), QString(), QStringLiteral("PA"), 1);
    // The item starts out belonging to no object. Identifying it below has to set the kind, the
    // object's key and the status together; the key stored is bob's "K2" and not his id in the
    // document.
    order.Items[0].ObjectKind = OrderItemNone;
    doc.ImportOnlineOrder(order);
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_FALSE(doc.IsModified());
    doc.SetOrderItemIdentifyStatus(CObjectID(QStringLiteral("O1-1")), IdentifyDone, CTypedObjectID(OT_SUBJECT, bob));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPreOrdersChanged());
    COrderRecord read;
    doc.GetOrder(CObjectID(QStringLiteral("O1")), read);
    EXPECT_EQ(read.Items[0].ObjectKind, OrderItemSubject);
    EXPECT_EQ(read.Items[0].ObjectKey, QStringLiteral("K2"));
    EXPECT_EQ(read.Items[0].IdentifyStatus, IdentifyDone);

    // From here the test follows one retouch through its life: marked as pending, listed, locked
    // and released unfinished, kept across a reopen, completed, and still cleared after another
    // reopen.
    doc.SetRetouchPending(CTypedObjectID(OT_SUBJECT, ann), true, 0);
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("none")))));
    const CRetouchList retouches = doc.GetRetouches(1);
    ASSERT_EQ(retouches.size(), 1);
    EXPECT_EQ(retouches[0].first, 0);
    EXPECT_EQ(retouches[0].second.Object.type, OT_SUBJECT);
    EXPECT_EQ(retouches[0].second.Object.key, ann);
    EXPECT_EQ(retouches[0].second.Status, 0);
    // The record's id names its subject; a release without completing leaves it open.
    const CObjectID retouch(retouches[0].second.RetouchID);
    EXPECT_EQ(ObjectOfRetouchID(retouch.Text()), CTypedObjectID(OT_SUBJECT, ann));
    EXPECT_EQ(doc.LockRetouch(retouch, QStringLiteral("ann@one"), false), QStringLiteral("{code}"));
    // The last argument says whether the work is finished. With false the lock is given back and
    // the subject stays pending; with true, as further down, the pending flag is cleared.
    EXPECT_TRUE(doc.ReleaseRetouch(retouch, QStringLiteral("{code}"), false));
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    doc.GetOrder(CObjectID(QStringLiteral("O1")), read);
    EXPECT_EQ(read.Items[0].IdentifyStatus, IdentifyDone);
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    ASSERT_EQ(doc.GetRetouches(1).size(), 1);
    EXPECT_EQ(doc.GetRetouches(1)[0].second.RetouchID, retouch.Text()) << "the same id on every read";

    // Completing stores the job file's one state of it: the subject's flag is cleared, for good.
    EXPECT_TRUE(doc.ReleaseRetouch(retouch, doc.LockRetouch(retouch, QStringLiteral("ann@one"), true), true));
    // The id used for completing was taken before the file was closed and reopened. This works
    // because the id is made from the subject and comes out the same on every read.
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
    EXPECT_TRUE(doc.GetRetouches(5).isEmpty());
    EXPECT_TRUE(doc.ReleaseRetouch(CObjectID(QStringLiteral("~2/none")), QStringLiteral("{code}"), true))
        << "an id of no subject changes nothing";
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_FALSE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, ann)));
}

} // namespace

// Adds up the parts of a subject's pre-orders over all sets and sorts them into templates,
// composites and groups. The three codes entered cover plain parts, parts beside a package, two
// lines in one code, and keys that differ in case alone.
TEST_F(JobOrders, WhatAnObjectOrderedComesFromThePartsOfItsPreOrders)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Ordered.qwf");
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    const CObjectID day = doc.AddPreOrderSet(QStringLiteral("Day 2"));
    // Component form: every part is kept whole with its own copies, in every set.
    for (const auto& entry : {std::make_pair("/PA%K%3.2", CObjectID()), std::make_pair("/PA%K%3//B/Cs%v.3/GT", day),
                              std::make_pair("/CS%V/Pa%K%3", CObjectID())})
        ASSERT_FALSE(doc.EnterPreOrder(annRef, QString::fromUtf8(entry.first), CObjectID(), entry.second).IsEmpty());

    // Template A%K%3 comes twice, with 2 copies from the first code and 1 from the second, which
    // makes 3; a%K%3 has 1 from the last code. The composite has 3 copies as "s%v" and 1 as "S%V",
    // 4 together, and the group T has 1. The second code belongs to a named set and counts like
    // the others.
    COrderItemTemplates templates;
    doc.GetOrderItemTemplates(annRef, templates);
    // Template keys compare exactly: a lower-case code is a template of its own.
    EXPECT_EQ(templates, (COrderItemTemplates{{{QStringLiteral("A%K%3"), 3}, {QStringLiteral("a%K%3"), 1}}}));
    struct {
        const char* name;
        void (CTheDocument::*get)(const CTypedObjectID&, COrderItemProductOptions&) const;
        const char* option;
        int copies;
    } cases[] = {
        // Options compare ignoring case: "s%v" and "S%V" are one option.
        {"composites", &CTheDocument::GetOrderedCompositeOptions, "s%v", 4},
        {"groups", &CTheDocument::GetOrderedGroupOptions, "T", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        COrderItemProductOptions options;
        (doc.*c.get)(annRef, options);
        ASSERT_EQ(options.size(), 1u);
        const auto found = options.find(QString::fromUtf8(c.option).toUpper());
        ASSERT_NE(found, options.end());
        EXPECT_EQ(found->second, (COrderItemVariantCopies{{QString(), c.copies}}));
        // A subject without pre-orders has to give an empty map, which shows that the copies are
        // counted for the object asked about and not for the whole job.
        COrderItemProductOptions none;
        (doc.*c.get)(CTypedObjectID(OT_SUBJECT, bob), none);
        EXPECT_TRUE(none.empty());
    }
    COrderItemTemplates bobs;
    doc.GetOrderItemTemplates(CTypedObjectID(OT_SUBJECT, bob), bobs);
    EXPECT_TRUE(bobs.empty());
}

// A line keyed in by a package's code alone orders the pack layout that code is the key of (a
// layout combo for a package of several prints): its copies times, quoted when the code holds the
// field delimiter. A line with parts of its own orders those parts only.
TEST_F(JobOrders, APackageKeyedInByItsCodeOrdersItsLayout)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Packages.qwf");
    const CTypedObjectID annRef(OT_SUBJECT, ann);
    for (const char* code : {"A.3", "810//WAL", "A", "\"50%\"", "B/Cs%v"})
        ASSERT_FALSE(doc.EnterPreOrder(annRef, QString::fromUtf8(code), CObjectID(), CObjectID()).IsEmpty()) << code;
    COrderItemTemplates templates;
    doc.GetOrderItemTemplates(annRef, templates);
    // "A.3" and "A" add up to 4 copies, and "810//WAL" is two lines with one copy each. B is
    // absent because its line has a part of its own, which counts as a composite instead.
    EXPECT_EQ(templates, (COrderItemTemplates{{QStringLiteral("A"), 4},
                                              {QStringLiteral("810"), 1},
                                              {QStringLiteral("WAL"), 1},
                                              {QStringLiteral("\"50%\""), 1}}));
    // The quotes keep the "%" inside the code from being taken as the start of an option.
    // Splitting the quoted key at "%" therefore returns the whole code "50%" and not "50".
    QString field = QStringLiteral("\"50%\"");
    EXPECT_EQ(SplitDelimitedField(&field, QLatin1Char('%')), QStringLiteral("50%"));
    COrderItemProductOptions composites;
    doc.GetOrderedCompositeOptions(annRef, composites);
    EXPECT_EQ(composites.size(), 1u) << "the package's composite part stays a composite";
}

// Opens the sheet again and again with different answers and checks what is stored, what is
// announced and what the next sheet shows. A cancel changes nothing; a confirm marks the job
// modified and sends the properties event even without an edit, while the primary image event
// depends on a real change.
TEST_F(JobOrders, PropertiesSheetStoresWhatItWasGivenBack)
{
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Properties.qwf");
    SheetUser user;
    ScopedUserInterface installed(&user);
    SheetEvents events;
    doc.Advise(&events);
    const bool primaryFirst = doc.IsPrimaryImageFirst();

    user.confirm = false;
    EXPECT_FALSE(doc.EditProperties(nullptr));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(events.properties, 0);
    EXPECT_EQ(user.shown.previewSizeKB, doc.GetDraftSize(ImageTypeIndividual) / 1024);

    // Confirmed unchanged: the properties changed event and the modified flag, nothing more.
    user.confirm = true;
    EXPECT_TRUE(doc.EditProperties(nullptr));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(events.properties, 1);
    EXPECT_EQ(events.primary, 0);

    // A size in KB is kept in bytes: the saved attributes hold the import size, then the preview size.
    user.answer = [](JobFileProperties p) {
        p.importSizeKB = 700;
        p.previewSizeKB = 300;
        return p;
    };
    EXPECT_TRUE(doc.EditProperties(nullptr));
    ASSERT_TRUE(doc.SaveDocument());
    // The two sizes are looked for side by side as 32-bit byte counts, 716800 and then 307200.
    // Searching for the pair also pins their order, which a search for either number alone would
    // not.
    EXPECT_TRUE(OleStream(path, QStringLiteral("@Attributes")).contains(Le32Joborders(700 * 1024) + Le32Joborders(300 * 1024)));
    user.answer = [](JobFileProperties p) { return p; };
    EXPECT_TRUE(doc.EditProperties(nullptr));
    EXPECT_EQ(user.shown.importSizeKB, 700);

    user.answer = [](JobFileProperties p) {
        p.primaryFirst = !p.primaryFirst;
        p.importSizeKB = 0;
        p.previewSizeKB = 300;
        p.workspace = QStringLiteral("WS");
        return p;
    };
    EXPECT_TRUE(doc.EditProperties(nullptr));
    // The four confirmed sheets so far sent one event each. The primary image event came once,
    // from the single answer that flipped the setting.
    EXPECT_EQ(events.properties, 4);
    EXPECT_EQ(events.primary, 1);
    EXPECT_EQ(doc.IsPrimaryImageFirst(), !primaryFirst);
    EXPECT_EQ(doc.GetDraftSize(ImageTypeIndividual), 300 * 1024);
    EXPECT_EQ(doc.GetAttributeText1(), QStringLiteral("WS"));
    // The sheet shows what was stored, in KB.
    user.answer = [](JobFileProperties p) { return p; };
    EXPECT_TRUE(doc.EditProperties(nullptr));
    EXPECT_EQ(user.shown.importSizeKB, 0);
    EXPECT_EQ(user.shown.previewSizeKB, 300);
    EXPECT_EQ(user.shown.workspace, QStringLiteral("WS"));
    EXPECT_EQ(events.primary, 1);
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_TRUE(OleStream(path, QStringLiteral("@Attributes")).contains(Le32Joborders(0) + Le32Joborders(300 * 1024)));
    // The sink was declared after the document and is destroyed before it, so it has to be
    // detached here; otherwise the document would be left with a pointer to a sink that is gone.
    doc.Unadvise(&events);
}

// The numbers of the job's individual images, in their order.
static QStringList NumbersOf(CTheDocument& doc)
{
    QStringList numbers;
    for (const CObjectID& image : doc.GetImages(ImageTypeIndividual))
        numbers << QString::number(doc.GetImageIndex(image));
    return numbers;
}

// Switching from indexed to sequential numbering closes the gaps, so images 2, 5 and 9 become 1, 2
// and 3. The switch the other way has to leave the numbers alone, and so does merely opening a
// sequential job that has gaps.
TEST_F(JobOrders, OnlyLeavingIndexedNumberingRenumbersTheImages)
{
    zorImage::RegisterEngineClasses();
    CTheDocument doc(kJobFileJoborders);
    const QString path = NewJob(doc, "Indexed.qwf");
    SheetUser user;
    ScopedUserInterface installed(&user);
    const auto numbering = [&user](bool indexed) {
        // The inner lambda takes the flag by value because it runs later, when the sheet opens,
        // and by then the parameter of the outer lambda no longer exists.
        user.answer = [indexed](JobFileProperties p) {
            p.indexed = indexed;
            return p;
        };
    };
    // Indexed numbering has to be on before the import, so that the images keep the numbers 2, 5
    // and 9 they are given.
    numbering(true);
    ASSERT_TRUE(doc.EditProperties(nullptr));
    ASSERT_TRUE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    for (int number : {2, 5, 9}) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(number * 30, 200, 150));
        const QString file = Path("picture") + QString::number(number) + QStringLiteral(".jpg");
        ASSERT_TRUE(picture.save(file, "JPG"));
        ASSERT_FALSE(ImportImageFile(doc, file, false, number).IsEmpty());
    }
    const QStringList gaps{QStringLiteral("2"), QStringLiteral("5"), QStringLiteral("9")};
    const QStringList sequence{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    ASSERT_EQ(NumbersOf(doc), gaps);
    ASSERT_TRUE(doc.SaveDocument());
    // The sheet cannot produce a sequential job with gaps, because switching to sequential
    // renumbers at once. So the indexed file is copied now, while its gaps are saved, and later
    // gets the attributes stream of the job that has become sequential.
    const QString sequentialWithGaps = Path("Gaps.qwf");
    ASSERT_TRUE(QFile::copy(path, sequentialWithGaps));

    numbering(false);
    ASSERT_TRUE(doc.EditProperties(nullptr));
    EXPECT_FALSE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    EXPECT_EQ(NumbersOf(doc), sequence);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    // The same images with gaps in a sequentially numbered job: becoming indexed keeps them.
    ASSERT_TRUE(ReplaceStream(sequentialWithGaps, QStringLiteral("@Attributes"), OleStream(path, QStringLiteral("@Attributes"))));
    ASSERT_TRUE(doc.OpenDocument(sequentialWithGaps, OpenToWork));
    ASSERT_FALSE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    ASSERT_EQ(NumbersOf(doc), gaps);
    numbering(true);
    ASSERT_TRUE(doc.EditProperties(nullptr));
    EXPECT_TRUE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    EXPECT_EQ(NumbersOf(doc), gaps);
}

// The defaults are not part of a job, so they are checked in two places: as the program loads them
// and as the profile stores them. A cancelled dialog has to leave both alone although the user
// added a package, and a confirmed one has to reach both.
TEST_F(JobOrders, DefaultPackagesDialogSavesOnlyConfirmedEdits)
{
    const CPackages original = CPackages::LoadDefaults();
    SheetUser user;
    ScopedUserInterface installed(&user);
    // Reads the stored value into a fresh object every time, so that what the checks see comes
    // from the profile and not from an object the dialog has edited.
    const auto saved = [] {
        CPackages read;
        read.ReadProfile();
        return read;
    };
    const CPackages before = saved();

    user.confirm = false;
    EXPECT_FALSE(CTheDocument::EditDefaultPackages(nullptr));
    EXPECT_FALSE(CPackages::LoadDefaults().HasCode(QStringLiteral("N")));
    EXPECT_TRUE(saved() == before);

    user.confirm = true;
    EXPECT_TRUE(CTheDocument::EditDefaultPackages(nullptr));
    EXPECT_EQ(CPackages::LoadDefaults().GetName(QStringLiteral("N")), QStringLiteral("New pack"));
    EXPECT_EQ(saved().GetName(QStringLiteral("N")), QStringLiteral("New pack"));
    // Puts back the defaults loaded at the start, because they outlive this test. The checks above
    // are all EXPECTs, which do not leave the test when they fail, so this line is still reached.
    EXPECT_TRUE(CTheDocument::SetDefaultPackages(original));
}

TEST_F(JobOrders, PackagesDialogTakesOnlyConfirmedEdits)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Packages.qwf");
    SheetUser user;
    ScopedUserInterface installed(&user);
    SheetEvents events;
    doc.Advise(&events);

    // The scripted user adds package "N" before cancelling, so its absence from the job afterwards
    // shows that the dialog worked on a copy. A cancel also leaves the modified flag and the event
    // count alone.
    user.confirm = false;
    EXPECT_FALSE(doc.EditPackages(nullptr));
    CPackages packages;
    doc.GetPackages(packages);
    EXPECT_FALSE(packages.HasCode(QStringLiteral("N")));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(events.packages, 0);

    user.confirm = true;
    EXPECT_TRUE(doc.EditPackages(nullptr));
    doc.GetPackages(packages);
    EXPECT_EQ(packages.GetName(QStringLiteral("N")), QStringLiteral("New pack"));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(events.packages, 1);
    doc.Unadvise(&events);
}

// A document on a job file accepts the registration calls but stores nothing. Adding returns an
// empty id and does not mark the job modified, and asking for the key that was just added gives a
// blank record instead of an error. Callers therefore have to look at the returned id to learn
// whether a registration was kept.
TEST_F(JobOrders, RegistrationsAreNotKept)
{
    CTheDocument doc(kJobFileJoborders);
    NewJob(doc, "Registrations.qwf");
    CRegistrationRecord record;
    record.Key = QStringLiteral("R1");
    record.Email = QStringLiteral("parent@example.org");
    record.Object = CTypedObjectID(OT_SUBJECT, ann);
    record.Details = {{QStringLiteral("Grade"), QStringLiteral("3")}};
    EXPECT_TRUE(doc.AddRegistration(record, QByteArray("photo")).IsEmpty());
    EXPECT_TRUE(doc.GetRegistrations().isEmpty());
    const CRegistrationRecord read = doc.GetRegistration(CObjectID(QStringLiteral("R1")));
    EXPECT_TRUE(read.Key.isEmpty());
    EXPECT_TRUE(read.Email.isEmpty());
    EXPECT_FALSE(read.Created.isValid());
    EXPECT_EQ(read.Object.type, 0);
    EXPECT_TRUE(read.Object.key.IsEmpty());
    EXPECT_TRUE(read.FolderId.isEmpty());
    EXPECT_TRUE(read.FolderName.isEmpty());
    EXPECT_TRUE(read.Details.isEmpty());
    EXPECT_FALSE(doc.GetRegistrationObject(CObjectID(QStringLiteral("R1"))));
    EXPECT_FALSE(doc.IsModified());
}
