// The database back end's print queues against the private test server: pages written by the
// page writers come back whole through another workstation's page records, the queue list and
// its dialog store, page edits and the queueing of orders; two workstations share one queue.
#include "tests/document/databasebackendtest.h"

#include "core/events.h"
#include "core/myexception.h"
#include "document/createdocument.h"
#include "core/progress.h"
#include "document/orderevents.h"
#include "document/ordersfilter.h"
#include "document/queueevents.h"
#include "document/queues.h"
#include "document/queueseditor.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/queuesort.h"
#include "platform/ui/messagebox.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <functional>
#include <stdexcept>

namespace {

// Every queue event as "Kind queue/page" (queue list events as "Kind queue").
struct QueueSink : EventSink {
    // The tests of a branch run from derived to base: the kind is settled by trying the derived
    // event classes, and a page event that matches none of the three falls through to "Status". An
    // event of a class not listed here leaves no entry, so an exact comparison of the log covers
    // only these classes.
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* page = dynamic_cast<QueueEvent*>(event)) {
            const char* kind = dynamic_cast<QueueAddEvent*>(event)      ? "Add"
                : dynamic_cast<QueueChangeEvent*>(event)                ? "Change"
                : dynamic_cast<QueueRemoveEvent*>(event)                ? "Remove"
                                                                        : "Status";
            // A page in the default queue has an empty queue id, so its entry has nothing before
            // the slash: adding page 12 there gives "Add /12", and adding it to queue 3 gives "Add
            // 3/12".
            log << QStringLiteral("%1 %2/%3").arg(QLatin1String(kind), page->GetQueueID().Text(), page->GetPageID().Text());
        } else if (auto* queue = dynamic_cast<QueuesEvent*>(event)) {
            const char* kind = dynamic_cast<QueuesAddedEvent*>(event)     ? "Added"
                : dynamic_cast<QueuesRemovedEvent*>(event)                ? "Removed"
                : dynamic_cast<QueuesChangedEvent*>(event)                ? "Changed"
                                                                          : "Selected";
            // Selecting the default queue logs "Selected " with the trailing blank, because its id
            // text is empty. The expected lists must keep that blank.
            log << QStringLiteral("%1 %2").arg(QLatin1String(kind), queue->GetQueueID().Text());
        } else if (dynamic_cast<NewQueuesEvent*>(event)) {
            log << QStringLiteral("New");
        } else if (dynamic_cast<QueueMultipleBeginEvent*>(event)) {
            log << QStringLiteral("Begin");
        } else if (dynamic_cast<QueueMultipleEndEvent*>(event)) {
            log << QStringLiteral("End");
        } else if (auto* printer = dynamic_cast<ProductPrinterEvent*>(event)) {
            log << QStringLiteral("Printer ") + printer->GetName();
        }
    }
    // Grows for the whole test. Tests clear it just before the step whose events they compare,
    // which drops the events of their own preparation.
    QStringList log;
};

// Fixture with one open job, seen by the first workstation (m_back) and, once a test asks for it,
// by a second one. Tests write through m_back or by plain SQL on m_db, then read through the
// second workstation, whose answer cannot come from records held by the first.
class DatabaseQueues : public DatabaseBackEndTest {
protected:
    void SetUp() override
    {
        DatabaseBackEndTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be asked for here before a job is opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        OpenDatabaseJob(QStringLiteral("Queues"));
        // Advised after the job is open, so events raised while opening are not in the log.
        m_document->Advise(&m_sink);
    }
    void TearDown() override
    {
        // The runner a test installs captures that test's locals by reference. They are gone once
        // the body returns, so the runner must not outlive the test.
        SetQueuesEditorRunner(nullptr);
        // The document can be null when SetUp ended early. Otherwise the sink has to be taken off
        // here, since it is a member of the fixture and is destroyed with it.
        if (m_document)
            m_document->Unadvise(&m_sink);
        // The second document goes before the base class tears down what both workstations work
        // on.
        m_second.reset();
        DatabaseBackEndTest::TearDown();
    }
    // Runs one insert and returns the generated id as digits, ready to be joined into further SQL
    // or turned into a key by Id(). MySQL keeps LAST_INSERT_ID() per connection, so rows inserted
    // by the second workstation do not disturb it. Calls may be nested, as the inner insert has
    // finished by the time the outer text is complete.
    QByteArray Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QByteArray::number(Count("SELECT LAST_INSERT_ID()"));
    }
    // A second workstation on the same job, through a connection of its own.
    CTheDocumentSQL& Second()
    {
        // Made on first use and kept for the rest of the test, together with the page records it
        // has read. A test that changes a page after reading it here resets m_second first, so
        // that the next call starts with a new connection and no records.
        if (!m_second) {
            auto other = std::make_shared<sql::MySql>();
            // EXPECT and not ASSERT, because the fatal form returns without a value and does not
            // compile in a function that returns a reference.
            EXPECT_TRUE(other->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
            m_second = std::make_unique<CTheDocumentSQL>(nullptr, other);
            EXPECT_TRUE(m_second->OpenDocument(m_back->GetPathName(), 0));
        }
        return *m_second;
    }
    // A freshly read record of the page, as another workstation sees it.
    CPackPageRecord ReadBack(const CObjectID& page)
    {
        CPackPageRecord record;
        // Fresh only for the first read of a page by this second document. Reading the same page
        // again after an edit needs m_second.reset() in between, or the comparison would be made
        // with the record kept from the first read.
        Second().GetPackPage(page, record);
        return record;
    }
    // Adds a subject to the open job and returns its generated SubjectID, not the key passed in.
    // Tests use that id as the object key of pages.
    QByteArray Subject(const char* key)
    {
        return Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + m_job + ",'" + key + "')");
    }
    // Gaps are kept as empty strings, so a list with a hole in the middle compares as {"11", "",
    // "12"} and a lost place shows up as a shorter list.
    static QStringList Keys(const CTypedKeyList& list)
    {
        QStringList keys;
        for (const CObjectID& key : list.keys)
            keys << key.Text();
        return keys;
    }
    // The default queue has an empty id and therefore appears as "" in queue lists.
    static QStringList Texts(const CObjectIDList& ids)
    {
        QStringList texts;
        for (const CObjectID& id : ids)
            texts << id.Text();
        return texts;
    }

    // Null until Second() is called. Resetting it closes that workstation and drops its kept
    // records.
    std::unique_ptr<CTheDocumentSQL> m_second;
    QueueSink m_sink;
};

CObjectID Id(const QByteArray& id)
{
    return CObjectID(QString::fromUtf8(id));
}

// Shortest way to a page: no members, no owner and no queue. Without a queue the page lands in the
// default queue, unless the test sets QueueID afterwards.
CPackPageRecord Page(std::int32_t kind, const CTypedObjectID& object, int copies = 1)
{
    return CPackPageRecord(kind, CObjectID(), object, CTypedKeyList(), QList<CTypedObjectID>(), CTypedObjectID(), copies);
}

// An empty string in keys becomes an empty key, which stands for a gap. An empty list still
// carries its type, which is how a collage without members says what it is a collage of.
CTypedKeyList KeyList(std::int32_t type, const QStringList& keys)
{
    CTypedKeyList list;
    list.type = type;
    for (const QString& key : keys)
        list.keys.append(CObjectID(key));
    return list;
}

// Writes one page of each case through the first workstation and checks the record a second
// connection reads back. The pages stay in the tables, and the finders at the end are checked
// against the sum of them, so adding a case can change those counts.
TEST_F(DatabaseQueues, EveryKindOfPageComesBackWholeOnAnotherWorkstation)
{
    if (IsSkipped())
        return;
    const QByteArray s1 = Subject("S1");
    const QByteArray s2 = Subject("S2");
    // Only the first case uses this queue; the pages of the others go to the default queue. The
    // counts after the loop rest on that split.
    const CObjectID queue = m_back->AddPackQueue(QStringLiteral("Lab"), QString());

    // The record is built by make inside the loop, and check gets what the second workstation
    // read. Both lambdas capture by reference, so s1, s2 and queue have to live as long as the
    // table.
    struct Case {
        const char* name;
        std::function<CPackPageRecord()> make;
        std::function<void(const CPackPageRecord&)> check;
    };
    const std::vector<Case> cases = {
        {"pack of a subject with its choices, owner and copies",
         [&] {
             CPackPageRecord page = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, Id(s1)), 2);
             page.QueueID = queue;
             page.Pose = QStringLiteral("P2");
             page.View = QStringLiteral("Close");
             page.ImageID = CObjectID(QStringLiteral("71"));
             page.BackgroundID = CObjectID(QStringLiteral("5"));
             // This owner is also what the owner filter is tried with after the loop, where family
             // 9 must find exactly this page.
             page.Owner = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("9")));
             page.Layout = QStringLiteral("Portrait");
             page.Item = QStringLiteral("8x10");
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::ObjectPack);
             EXPECT_EQ(r.QueueID, queue);
             EXPECT_EQ(r.PageObject.type, OT_SUBJECT);
             EXPECT_EQ(r.PageObject.key.Text(), QString(s1));
             EXPECT_EQ(r.Pose, QStringLiteral("P2"));
             EXPECT_EQ(r.View, QStringLiteral("Close"));
             EXPECT_EQ(r.ImageID.Text(), QStringLiteral("71"));
             EXPECT_EQ(r.BackgroundID.Text(), QStringLiteral("5"));
             EXPECT_EQ(r.Owner.type, OT_FAMILY);
             EXPECT_EQ(r.Copies, 2);
             EXPECT_EQ(r.Layout, QStringLiteral("Portrait"));
             EXPECT_EQ(r.Item, QStringLiteral("8x10"));
             EXPECT_TRUE(r.Members.keys.isEmpty());
             EXPECT_EQ(r.DigitalKind, 0);
         }},
        {"collage of families with a gap",
         [&] {
             CPackPageRecord page = Page(CPackPageRecord::Collage, CTypedObjectID());
             page.Members = KeyList(OT_FAMILY, {"11", "", "12"});
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Collage);
             EXPECT_EQ(r.Members.type, OT_FAMILY);
             EXPECT_EQ(Keys(r.Members), QStringList({"11", "", "12"}));
             // Three places but two member rows: the gap is not stored as a member of its own, and
             // the reader recovers it from the places of its neighbours.
             EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageFamilies WHERE PackPageID=" + r.PageID.Text().toUtf8()
                             + " AND IsDefault IS NULL"),
                       2);
         }},
        {"collage of images without members keeps its placeholder",
         [&] {
             CPackPageRecord page = Page(CPackPageRecord::Collage, CTypedObjectID());
             page.Members = KeyList(OT_IMAGE, {});
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Collage);
             EXPECT_EQ(r.Members.type, OT_IMAGE);
             EXPECT_TRUE(r.Members.keys.isEmpty());
             // With no members there would be no row to tell the kind of the collage. A single row
             // with IsDefault=0 and neither place nor image keeps that fact, so the page still
             // reads as a collage of images.
             EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageImages WHERE PackPageID=" + r.PageID.Text().toUtf8()
                             + " AND IsDefault=0 AND Sequence IS NULL AND ImageID IS NULL"),
                       1);
         }},
        {"collage of subjects carries their job",
         [&] {
             CPackPageRecord page = Page(CPackPageRecord::Collage, CTypedObjectID());
             // Members given as typed objects in MemberList come back in JobObjects, each with the
             // job it belongs to, and not as the plain keys of Members.
             page.MemberList = QList<CTypedObjectID>{CTypedObjectID(OT_SUBJECT, Id(s1)), CTypedObjectID(OT_SUBJECT, Id(s2))};
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Collage);
             // Fatal, because the next lines index the list. Inside a lambda it leaves only this
             // check, and the loop goes on to the next case.
             ASSERT_EQ(r.JobObjects.size(), 2);
             EXPECT_EQ(r.JobObjects[1].key.Text(), QString(s2));
             EXPECT_EQ(r.JobObjects[0].jobId.toInt(), m_back->GetOpenJobID());
         }},
        {"sheet of images with its form",
         [&] {
             // Zero copies still produce a printer page row for a sheet, with CopiesRequired=0.
             // The count at the end of the check holds that rule.
             CPackPageRecord page = Page(CPackPageRecord::Sheet, CTypedObjectID(), 0);
             page.Members = KeyList(OT_IMAGE, {"31", "32", "33"});
             page.SheetDesign.Item = QStringLiteral("Wallet");
             page.SheetDesign.Arrangement.FormNoAcross = 3;
             page.SheetDesign.Arrangement.FormNoDown = 2;
             page.SheetDesign.Arrangement.FormUnits = 4;
             page.SheetDesign.Arrangement.FormWidth = 20.5;
             page.SheetDesign.Arrangement.FormMarginTop = 1.25;
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Sheet);
             EXPECT_EQ(Keys(r.Members), QStringList({"31", "32", "33"}));
             EXPECT_EQ(r.SheetDesign.Item, QStringLiteral("Wallet"));
             EXPECT_EQ(r.SheetDesign.Arrangement.FormNoAcross, 3);
             EXPECT_EQ(r.SheetDesign.Arrangement.FormNoDown, 2);
             EXPECT_EQ(r.SheetDesign.Arrangement.FormUnits, 4);
             // 20.5 and 1.25 are exact binary fractions, so the stored values can be compared
             // without a rounding allowance.
             EXPECT_DOUBLE_EQ(r.SheetDesign.Arrangement.FormWidth, 20.5);
             EXPECT_DOUBLE_EQ(r.SheetDesign.Arrangement.FormMarginTop, 1.25);
             // PageNumber is NULL in the row and reads as 0. That differs from the record of an id
             // without a page, where it is -1.
             EXPECT_EQ(r.PageNumber, 0);
             EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages WHERE PageNumber IS NULL AND CopiesRequired=0 AND PackPageID="
                             + r.PageID.Text().toUtf8()),
                       1)
                 << "a sheet always has its printer page";
         }},
        {"group page of a featured subject",
         [&] {
             CPackPageRecord page;
             page.PackType = CPackPageRecord::Group;
             page.GroupPageID = CObjectID(QStringLiteral("G7"));
             page.Version = QStringLiteral("B");
             page.SpecializedSubject = CTypedObjectID(OT_SUBJECT, Id(s2));
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Group);
             EXPECT_EQ(r.GroupPageID.Text(), QStringLiteral("G7"));
             EXPECT_EQ(r.Version, QStringLiteral("B"));
             EXPECT_EQ(r.SpecializedSubject.key.Text(), QString(s2));
             // The featured subject is read back in two fields, as SpecializedSubject and as the
             // object of the page, although only the first was set.
             EXPECT_EQ(r.PageObject.key.Text(), QString(s2));
         }},
        {"image page delivered by size",
         [&] {
             // Asks for 4 copies, delivery kind 2 and a size of 800 by 600. Copies live on the
             // printer page, and an image page gets none, so the 4 is not kept and the record
             // reads 0 copies.
             return CPackPageRecord(CPackPageRecord::Image, CObjectID(), CTypedObjectID(OT_SUBJECT, Id(s1)),
                                    CTypedKeyList(), {}, CTypedObjectID(), 4, 2, 0, 800, 600,
                                    QStringLiteral("a@example.org"));
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Image);
             EXPECT_EQ(r.DigitalKind, 2);
             EXPECT_EQ(r.Size1, 800);
             EXPECT_EQ(r.Size2, 600);
             EXPECT_EQ(r.Email, QStringLiteral("a@example.org"));
             EXPECT_EQ(r.Copies, 0);
             EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages WHERE PackPageID=" + r.PageID.Text().toUtf8()), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_sink.log.clear();
        const CPackPageRecord page = c.make();
        // One call must raise exactly one event, naming the queue of the record and the new id. An
        // empty id would make the checks below meaningless, so it ends the test.
        const CObjectID id = m_back->AddToQueue(page);
        ASSERT_FALSE(id.IsEmpty());
        EXPECT_EQ(m_sink.log, QStringList({QStringLiteral("Add %1/%2").arg(page.QueueID.Text(), id.Text())}));
        const CPackPageRecord read = ReadBack(id);
        EXPECT_EQ(read.PageID, id);
        c.check(read);
    }
    // Seven cases: one page in the named queue and six in the default queue, which is asked for
    // with an empty id.
    EXPECT_EQ(Texts(Second().GetQueuePages(queue)).size(), 1);
    EXPECT_EQ(Texts(Second().GetQueuePages(CObjectID())).size(), int(cases.size()) - 1);
    // Subject s1 is on three pages: as the object of the pack, as a member of the subject collage
    // and as the object of the image page. The finder therefore looks at members too. The group
    // page features s2 and does not count.
    EXPECT_EQ(Texts(Second().FindPackPagesOfObject(CTypedObjectID(OT_SUBJECT, Id(s1)), CTypedObjectID())).size(), 3);
    EXPECT_EQ(Texts(Second().FindQueuePagesOfObject(queue, CTypedObjectID(OT_SUBJECT, Id(s1)),
                                                   CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("9")))))
                  .size(),
              1);
    EXPECT_EQ(Texts(Second().FindQueuePagesOfObject(queue, CTypedObjectID(OT_SUBJECT, Id(s1)),
                                                   CTypedObjectID(OT_CUSTOMER, CObjectID()))),
              Texts(Second().GetQueuePages(queue)))
        << "an owner filter without a key filters nothing";
    // The same three pages without the pack, which lies in the named queue. An empty queue id
    // means the default queue here, not all queues.
    EXPECT_EQ(Texts(Second().FindQueuePagesOfObject(CObjectID(), CTypedObjectID(OT_SUBJECT, Id(s1)), CTypedObjectID())).size(),
              2)
        << "the default queue's pages of the subject";
    // A filter with a key but of a kind that cannot own a page is refused, where an owner without
    // a key was simply ignored.
    EXPECT_THROW(Second().FindQueuePagesOfObject(queue, CTypedObjectID(OT_SUBJECT, Id(s1)),
                                                 CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("1")))),
                 std::invalid_argument);
    EXPECT_THROW(Second().FindPackPagesOfObject(CTypedObjectID(OT_MISC, Id(s1)), CTypedObjectID()), std::invalid_argument);
    // Image 32 is found as the middle member of the sheet. An empty key finds nothing, although
    // the placeholder of the empty image collage has a row without an image.
    EXPECT_EQ(Second().CountPackPagesOfObject(CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("32")))), 1);
    EXPECT_EQ(Second().CountPackPagesOfObject(CTypedObjectID(OT_IMAGE, CObjectID())), 0);
}

// Each refused page must raise its own exact message and leave no rows. The last part covers the
// other way to decline a page: an unknown kind gives an empty id and no exception.
TEST_F(DatabaseQueues, WritersRefuseWhatTheyCannotStoreAndLeaveNothing)
{
    if (IsSkipped())
        return;
    struct Case {
        const char* name;
        CPackPageRecord page;
        const char* message;
    };
    CPackPageRecord badOwner = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("1"))));
    badOwner.Owner = CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("1")));
    CPackPageRecord badMember = Page(CPackPageRecord::Collage, CTypedObjectID());
    // The first member is good and the second is not, so a refusal while the members are written
    // would come after a row was already stored. The empty PackPageSubjects table after the loop
    // shows that such a row does not stay.
    badMember.MemberList = QList<CTypedObjectID>{CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("1"))),
                            CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("2")))};
    CPackPageRecord badFeatured;
    badFeatured.PackType = CPackPageRecord::Group;
    badFeatured.SpecializedSubject = CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("4")));
    const std::vector<Case> cases = {
        {"owner of no kind", badOwner, "CTheDocumentSQL::InsertQueuePage owner_id.type"},
        {"pack without an object", Page(CPackPageRecord::ObjectPack, CTypedObjectID()),
         "CTheDocumentSQL::AddToQueuePack object_id.type"},
        {"mixed collage with a member of no kind", badMember,
         "Invalid PackPage{Object} type in CTheDocumentSQL::AddToQueueCollage()"},
        {"group featuring a family", badFeatured, "CTheDocumentSQL::AddToQueueGroup featured_id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            m_back->AddToQueue(c.page);
            // Reached only when AddToQueue returns normally. An exception of another type is not
            // caught below and fails the test by itself.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 0) << "every failed page was rolled back";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects"), 0);
    // Kind 7 is not one the writers know. The caller learns of it only through the empty id, and
    // no Add event may be sent for a page that does not exist.
    CPackPageRecord unknown = Page(7, CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("1"))));
    m_sink.log.clear();
    EXPECT_TRUE(m_back->AddToQueue(unknown).IsEmpty());
    EXPECT_TRUE(m_sink.log.isEmpty());
}

// Follows one page through an order: its texts and the order facts joined to it, the states set by
// printing, the announcement of its printer and the records the document keeps. The steps build on
// each other, so their order matters.
TEST_F(DatabaseQueues, PageTextsWithSeparatorsAndOrderFactsComeBack)
{
    if (IsSkipped())
        return;
    const QByteArray subject = Subject("S1");
    const QByteArray customer = Insert("INSERT INTO Customers (JobID) VALUES (" + m_job + ")");
    const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey,Source,DeliveryOptionCode,CustomerID) VALUES (" + m_job
                                    + ",'O-1',1,'Mail'," + customer + ")");
    // The order item gets two components of the same product, and the page is tied to the second.
    // That is why ComponentIndex is expected to be 1: it counts from zero within the item.
    const QByteArray item = Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,SubjectID) VALUES (" + order + ",'OI-1',"
                                   + subject + ")");
    const QByteArray printer = Insert("INSERT INTO Printers (Name) VALUES ('Frontier')");
    const QByteArray product = Insert("INSERT INTO Products (ProductKey,Code,Description,Type,ToPrinterID) VALUES "
                                      "('PR','P8','Portrait 8x10',1," + printer + ")");
    Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + product + ")");
    const QByteArray component =
        Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + product + ")");
    // Texts of the order item, which the page inherits. NOTE meets a page text of the same name in
    // other letter case, while Only exists on the item alone.
    m_db->Query("INSERT INTO OrderItemText (OrderItemID,Name,Value) VALUES (" + item + ",'NOTE','item'),(" + item
                + ",'Only','x')");
    CPackPageRecord written = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, Id(subject)));
    // Names and values carry the characters ": ", "|" and "&", blanks and non-ASCII letters, all
    // of which must come back unchanged. The entry with an empty value is stored as NULL and must
    // still be there after reading.
    written.PackPageText = {{QStringLiteral("Time: 10:30"), QStringLiteral("a|b&upright;")},
                            {QStringLiteral("Note"), QStringLiteral("page")},
                            {QStringLiteral("Blank"), QString()},
                            {QStringLiteral("Größe"), QStringLiteral("groß|klein")}};
    const CObjectID page = m_back->AddToQueue(written);
    // Ties the page to the order component by hand. It has to happen before the first ReadBack,
    // since the second workstation keeps the record it reads.
    m_db->Query("UPDATE PackPages SET OrderComponentID=" + component + " WHERE PackPageID=" + page.Text().toUtf8());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageText WHERE Value IS NULL AND PackPageID=" + page.Text().toUtf8()), 1);
    const CPackPageRecord read = ReadBack(page);
    std::map<QString, QString> texts(read.PackPageText.begin(), read.PackPageText.end());
    EXPECT_EQ(texts[QStringLiteral("Time: 10:30")], QStringLiteral("a|b&upright;"));
    EXPECT_EQ(texts[QStringLiteral("Note")], QStringLiteral("page")) << "the page's text hides the item's";
    // Names are matched without regard to case, so the item's NOTE is dropped in favour of the
    // page's Note. This asks count() because operator[] would add the missing name to the map.
    EXPECT_EQ(texts.count(QStringLiteral("NOTE")), 0u);
    EXPECT_EQ(texts[QStringLiteral("Only")], QStringLiteral("x"));
    EXPECT_EQ(texts.count(QStringLiteral("Blank")), 1u);
    EXPECT_EQ(texts[QStringLiteral("Größe")], QStringLiteral("groß|klein"));
    EXPECT_EQ(read.OrderKey, QStringLiteral("O-1"));
    EXPECT_EQ(read.OrderItemKey, QStringLiteral("OI-1"));
    EXPECT_EQ(read.ComponentIndex, 1);
    EXPECT_EQ(read.OrderSource, CPackPageRecord::SourceOnline);
    EXPECT_EQ(read.CustomerKey, QString(customer));
    EXPECT_EQ(read.DeliveryCode, QStringLiteral("Mail"));
    EXPECT_EQ(read.ProductCode, QStringLiteral("P8"));
    EXPECT_EQ(read.PrinterID.Text(), QString(printer));
    EXPECT_EQ(read.PrinterName, QStringLiteral("Frontier"));
    // An order is looked up by its key, "O-1", while a customer is looked up by the database id.
    EXPECT_EQ(Texts(Second().FindPackPagesOfOrder(CObjectID(QStringLiteral("O-1")))), QStringList({page.Text()}));
    EXPECT_EQ(Texts(Second().FindPackPagesOfCustomer(Id(customer))), QStringList({page.Text()}));

    // Printed: the printer page, the digital page and the order component.
    m_db->Query("INSERT INTO DigitalPages (PackPageID,DPI,Status) VALUES (" + page.Text().toUtf8() + ",300,1)");
    // One call marks three places: the order component, the digital page and the printer page.
    // Status 1 means still to do and -1 means done.
    m_back->SetPackPagePrinted(page, true);
    EXPECT_EQ(Count("SELECT Status FROM OrderComponents WHERE OrderComponentID=" + component), -1);
    EXPECT_EQ(Count("SELECT Status FROM DigitalPages WHERE PackPageID=" + page.Text().toUtf8()), -1);
    EXPECT_EQ(Count("SELECT Status FROM PrinterPages WHERE PackPageID=" + page.Text().toUtf8()), -1);

    // A new printer is told once per cache life.
    const CObjectID other = m_back->AddToQueue(Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, Id(subject))));
    m_db->Query("UPDATE PackPages SET OrderComponentID=" + component + " WHERE PackPageID=" + other.Text().toUtf8());
    m_back->ResetCaches();
    m_sink.log.clear();
    // Asking for the hold is only a means to load the record. After the reset the first page
    // brings in the printer and announces it, while the second finds it known and stays silent.
    // The log is not cleared before the next reset, so the second announcement adds to the first.
    m_back->IsPackPageHeld(page);
    m_back->IsPackPageHeld(other);
    EXPECT_EQ(m_sink.log.filter(QStringLiteral("Printer")), QStringList({"Printer Frontier"}));
    m_back->ResetCaches();
    m_back->IsPackPageHeld(other);
    EXPECT_EQ(m_sink.log.filter(QStringLiteral("Printer")), QStringList({"Printer Frontier", "Printer Frontier"}));

    // The record is kept: another spelling of the id finds it, also once its rows are gone.
    m_db->Query("DELETE FROM PackPages WHERE PackPageID=" + other.Text().toUtf8());
    CPackPageRecord kept;
    // The row is deleted behind the document's back, so the answer can only come from the record
    // loaded by IsPackPageHeld. Ids are matched by number and not by spelling: for page 12, "0012"
    // finds the same record.
    m_back->GetPackPage(CObjectID(QStringLiteral("00") + other.Text()), kept);
    EXPECT_EQ(kept.PageID, other);
    EXPECT_EQ(m_back->GetPackQueueDescription(CObjectID(QStringLiteral("4242"))), QString()) << "a queue without a row";

    // An id without a page answers the empty record, and is asked once.
    CPackPageRecord none;
    m_back->GetPackPage(CObjectID(QStringLiteral("99999")), none);
    EXPECT_TRUE(none.PageID.IsEmpty());
    // What a caller gets for a missing page: the kind reads as ObjectPack, so only the empty
    // PageID tells that there is no page, and both indexes are -1.
    EXPECT_EQ(none.PackType, CPackPageRecord::ObjectPack);
    EXPECT_EQ(none.ComponentIndex, -1);
    EXPECT_EQ(none.PageNumber, -1);
    EXPECT_EQ(m_back->GetPackPageLayoutName(CObjectID(QStringLiteral("99999"))), QStringLiteral("unknown layout"));
}

// Runs the edit calls one after another on a single page. After each it checks the stored rows,
// the record of the editing workstation or a new reading, and at the end the exact list of events.
TEST_F(DatabaseQueues, EditsWriteTheirRowsAndKeepTheRecordInStep)
{
    if (IsSkipped())
        return;
    const QByteArray s1 = Subject("S1");
    const QByteArray s2 = Subject("S2");
    CPackPageRecord collage = Page(CPackPageRecord::Collage, CTypedObjectID(OT_SUBJECT, Id(s1)));
    // The page has a subject of its own and an image collage without members, so it starts with
    // the placeholder row that the first added image must remove.
    collage.Members = KeyList(OT_IMAGE, {});
    const CObjectID page = m_back->AddToQueue(collage);
    const QByteArray id = page.Text().toUtf8();
    m_sink.log.clear();

    m_back->SetPackPageExtraObjects(page, CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("21"))));
    m_back->SetPackPageExtraObjects(page, CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("22"))));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageImages WHERE IsDefault=0 AND PackPageID=" + id), 0) << "placeholder gone";
    EXPECT_EQ(Keys(ReadBack(page).Members), QStringList({"21", "22"}));
    // The refused call must change neither the rows nor the record, and sends no event. The list
    // asked for next still holds the two images.
    EXPECT_THROW(m_back->SetPackPageExtraObjects(page, CTypedObjectID(OT_MISC, CObjectID(QStringLiteral("1")))),
                 std::invalid_argument);
    EXPECT_EQ(Keys(m_back->GetPackPageObjects(page)), QStringList({"21", "22"}));

    m_back->SetPackPageObjects(page, KeyList(OT_IMAGE, {"23", "", "24"}));
    EXPECT_EQ(Keys(m_back->GetPackPageObjects(page)), QStringList({"23", "", "24"}));
    // The second workstation already read this page when it held 21 and 22. Without the reset it
    // could answer with that record instead of the new rows.
    m_second.reset();
    EXPECT_EQ(Keys(ReadBack(page).Members), QStringList({"23", "", "24"}));
    EXPECT_EQ(ReadBack(page).PageObject.key.Text(), QString(s1)) << "replacing members keeps the default object";

    m_back->ChangeInQueueObject(page, CTypedObjectID(OT_SUBJECT, Id(s2)));
    // The own object of the page is the row with IsDefault=1. Changing the object leaves one such
    // row, now for s2.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE SubjectID=" + s2 + " AND IsDefault=1 AND PackPageID=" + id), 1);
    EXPECT_THROW(m_back->ChangeInQueueObject(page, CTypedObjectID(OT_MISC, CObjectID())), std::invalid_argument);

    m_back->ClearPackPageObjects(page);
    EXPECT_TRUE(m_back->GetPackPageObjects(page).keys.isEmpty());
    // Clearing puts the placeholder back, so the page remains a collage of images.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageImages WHERE IsDefault=0 AND PackPageID=" + id), 1);

    // Copies of a page without a printer page are stored on a new one.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages WHERE PackPageID=" + id), 1);
    m_db->Query("DELETE FROM PrinterPages WHERE PackPageID=" + id);
    // No printer page is left to update at this point, so the call has to insert one. An update
    // alone would match no row, and the 3 would be lost without an error.
    m_back->SetPackPageCopies(page, 3);
    EXPECT_EQ(Count("SELECT CopiesRequired FROM PrinterPages WHERE PackPageID=" + id), 3);

    m_back->SetPackPageHeld(page, true);
    // Repeats the state already set. It sends no event, which is why four hold and print calls
    // leave only three "Status" entries in the list below.
    m_back->SetPackPageHeld(page, true);
    EXPECT_EQ(Count("SELECT IsHeld FROM PackPages WHERE PackPageID=" + id), 1);
    EXPECT_TRUE(m_back->IsPackPageHeld(page));
    m_db->Query("INSERT INTO DigitalPages (PackPageID,DPI,Status) VALUES (" + id + ",300,1)");
    m_back->SetPackPagePrinted(page, true);
    EXPECT_EQ(Count("SELECT Status FROM PrinterPages WHERE PackPageID=" + id), -1);
    EXPECT_EQ(Count("SELECT Status FROM DigitalPages WHERE PackPageID=" + id), -1);
    m_second.reset();
    EXPECT_TRUE(ReadBack(page).IsPrinted());
    EXPECT_TRUE(ReadBack(page).IsHeld());
    // Taking the mark back sets the printer page to 1, to be printed again.
    m_back->SetPackPagePrinted(page, false);
    EXPECT_EQ(Count("SELECT Status FROM PrinterPages WHERE PackPageID=" + id), 1);

    CPackPageRecord layout;
    // Starts from the stored record and changes three fields, because the whole record is handed
    // over as the new layout.
    m_back->GetPackPage(page, layout);
    layout.Layout = QStringLiteral("Duo");
    layout.Copies = 5;
    layout.Members = KeyList(OT_IMAGE, {"25"});
    m_back->SetPackPageLayout(page, layout);
    m_second.reset();
    const CPackPageRecord read = ReadBack(page);
    EXPECT_EQ(read.Layout, QStringLiteral("Duo"));
    EXPECT_EQ(read.Copies, 5);
    EXPECT_EQ(Keys(read.Members), QStringList({"25"}));

    // Six changes come from the two added images, the replaced members, the new object, the
    // clearing and the copies. Three states follow, from the hold, the print mark and its removal,
    // and the layout gives the last change. The refused calls leave no entry.
    EXPECT_EQ(m_sink.log,
              QStringList({"Change /" + page.Text(), "Change /" + page.Text(), "Change /" + page.Text(), "Change /" + page.Text(),
                           "Change /" + page.Text(), "Change /" + page.Text(), "Status /" + page.Text(),
                           "Status /" + page.Text(), "Status /" + page.Text(), "Change /" + page.Text()}));

    m_back->DeletePackPage(page);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE PackPageID=" + id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageImages WHERE PackPageID=" + id), 0) << "the page's rows go with it";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages WHERE PackPageID=" + id), 0);
    EXPECT_EQ(m_sink.log.last(), "Remove /" + page.Text());
}

// Puts rows into the tables by plain SQL and reads them back, which tests the reader apart from
// the page writers. That allows rows the other tests do not get from the writers, such as places
// with holes or a printer page and a digital page in different states.
TEST_F(DatabaseQueues, StoredRowsComeBackAtTheirPlacesWithTheirDeliveryAndState)
{
    if (IsSkipped())
        return;
    const QByteArray s1 = Subject("S1");
    const QByteArray s2 = Subject("S2");
    const QByteArray family = Insert("INSERT INTO Families (JobID) VALUES (" + m_job + ")");
    const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + m_job + ",'O-7')");
    const QByteArray item = Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,FamilyID) VALUES (" + order + ",'OI-7',"
                                   + family + ")");
    // Takes the component as SQL text, so "NULL" gives a page that belongs to no order.
    const auto newPage = [&](const QByteArray& component) {
        return Insert("INSERT INTO PackPages (JobID,OrderComponentID) VALUES (" + m_job + "," + component + ")");
    };
    // A family pack whose order's product goes to the given target, with an image the family does not have.
    const auto familyPack = [&](const char* target) {
        // The target is also part of the product key, which gives each pack a product of its own,
        // "T5" and "T0". All packs share one order item, so each call adds a further component to
        // it.
        const QByteArray product =
            Insert(QByteArray("INSERT INTO Products (ProductKey,Type,Target) VALUES ('T") + target + "',1," + target + ")");
        const QByteArray component =
            Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + product + ")");
        const QByteArray page = newPage(component);
        m_db->Query("INSERT INTO PackPageFamilies (PackPageID,IsDefault,FamilyID,ImageID,BackgroundID) VALUES (" + page
                    + ",1," + family + ",77,5)");
        return page;
    };
    // Takes the units as SQL text. Three images at places 0 to 2 make the page a sheet with known
    // members.
    const auto sheet = [&](const char* units) {
        const QByteArray page = newPage("NULL");
        m_db->Query("INSERT INTO PackPageSheets (PackPageID,FormNoAcross,FormUnits) VALUES (" + page + ",2," + units + ")");
        m_db->Query("INSERT INTO PackPageImages (PackPageID,Sequence,ImageID) VALUES (" + page + ",0,41),(" + page + ",1,42),("
                    + page + ",2,43)");
        return page;
    };
    struct Case {
        const char* name;
        std::function<QByteArray()> rows;
        std::function<void(const CPackPageRecord&)> check;
    };
    const std::vector<Case> cases = {
        {"subject collage with a gap and a place of 1000",
         [&] {
             const QByteArray page = newPage("NULL");
             // Places 0, 2 and 1000 give a list of three: s1, an empty entry for the missing place
             // 1, and s2. The row at 1000 is left out, so a stray place does not stretch the list
             // to a thousand entries.
             m_db->Query("INSERT INTO PackPageSubjects (PackPageID,Sequence,SubjectID) VALUES (" + page + ",0," + s1 + "),("
                         + page + ",2," + s2 + "),(" + page + ",1000," + s1 + ")");
             return page;
         },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Collage);
             ASSERT_EQ(r.JobObjects.size(), 3);
             EXPECT_EQ(r.JobObjects[0].key.Text(), QString(s1));
             EXPECT_TRUE(r.JobObjects[1].key.IsEmpty());
             EXPECT_EQ(r.JobObjects[2].key.Text(), QString(s2));
             EXPECT_EQ(r.JobObjects[2].jobId.toInt(), m_back->GetOpenJobID());
         }},
        {"subject collage with only its placeholder",
         [&] {
             const QByteArray page = newPage("NULL");
             m_db->Query("INSERT INTO PackPageSubjects (PackPageID,IsDefault) VALUES (" + page + ",0)");
             return page;
         },
         [&](const CPackPageRecord& r) {
             // For subjects the placeholder alone does not make a collage: the page reads as an
             // object pack. This differs from the image placeholder, which keeps its page a
             // collage.
             EXPECT_EQ(r.PackType, CPackPageRecord::ObjectPack);
             EXPECT_TRUE(r.JobObjects.isEmpty());
         }},
        {"a printer page to print decides over a delivered digital page",
         [&] {
             const QByteArray page = newPage("NULL");
             m_db->Query("INSERT INTO PrinterPages (PackPageID,CopiesRequired,Status) VALUES (" + page + ",2,1)");
             m_db->Query("INSERT INTO DigitalPages (PackPageID,DPI,Status) VALUES (" + page + ",300,-1)");
             return page;
         },
         [&](const CPackPageRecord& r) {
             // The two rows disagree: the printer page has 1 and the digital page -1. The page
             // counts as printed only when the printer page says so. The resolution of 300 gives
             // delivery kind 1, where sizes alone give kind 2.
             EXPECT_FALSE(r.IsPrinted());
             EXPECT_EQ(r.Copies, 2);
             EXPECT_EQ(r.DigitalKind, 1);
             EXPECT_EQ(r.DigitalResolution, 300);
         }},
        {"a delivered digital page by size alone",
         [&] {
             const QByteArray page = newPage("NULL");
             m_db->Query("INSERT INTO DigitalPages (PackPageID,Size1,Size2,Email,Status) VALUES (" + page
                         + ",1800,1200,'d@x.org',-1)");
             return page;
         },
         [&](const CPackPageRecord& r) {
             // Without a printer page the state of the digital page decides. The same absence
             // gives 0 copies and makes the page an image page.
             EXPECT_TRUE(r.IsPrinted());
             EXPECT_EQ(r.Copies, 0);
             EXPECT_EQ(r.PackType, CPackPageRecord::Image);
             EXPECT_EQ(r.DigitalKind, 2);
             EXPECT_EQ(r.Size1, 1800);
             EXPECT_EQ(r.Size2, 1200);
             EXPECT_EQ(r.Email, QStringLiteral("d@x.org"));
         }},
        {"sheet stored in units 0", [&] { return sheet("0"); },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PackType, CPackPageRecord::Sheet);
             EXPECT_EQ(r.Members.type, OT_IMAGE);
             EXPECT_EQ(Keys(r.Members), QStringList({"41", "42", "43"}));
             // The record does not use the stored number for the units: a stored 0 reads as 3, and
             // a stored 1 as 4 in the next case.
             EXPECT_EQ(r.SheetDesign.Arrangement.FormUnits, 3);
             EXPECT_EQ(r.PageNumber, 0);
         }},
        {"sheet stored in units 1", [&] { return sheet("1"); },
         [&](const CPackPageRecord& r) { EXPECT_EQ(r.SheetDesign.Arrangement.FormUnits, 4); }},
        {"family pack of target 5 drops an image the family does not have", [&] { return familyPack("5"); },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.PageObject.type, OT_FAMILY);
             // Only the image is dropped. Background 5 from the same row stays, so the rule does
             // not discard the whole choice.
             EXPECT_TRUE(r.ImageID.IsEmpty());
             EXPECT_EQ(r.BackgroundID.Text(), QStringLiteral("5"));
             EXPECT_EQ(r.ComponentIndex, 0);
             EXPECT_EQ(r.OrderKey, QStringLiteral("O-7"));
         }},
        {"family pack of another target keeps its image", [&] { return familyPack("0"); },
         [&](const CPackPageRecord& r) {
             EXPECT_EQ(r.ImageID.Text(), QStringLiteral("77"));
             // This rests on the order of the cases: the rows are made in the loop, and the pack
             // of target 5 has already added the first component of the item. Swapping the two
             // cases would swap their indexes.
             EXPECT_EQ(r.ComponentIndex, 1) << "the item's second component";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows are made here and not when the table is built, so each page is new to the
        // second workstation and is read from its rows.
        const CObjectID page = Id(c.rows());
        const CPackPageRecord read = ReadBack(page);
        EXPECT_EQ(read.PageID, page);
        c.check(read);
    }
}

// Growing and clearing a collage must change the rows and the kept record alike, so both are
// looked at after each step.
TEST_F(DatabaseQueues, ASubjectCollageGrowsAfterItsMembersAndClearsToItsPlaceholder)
{
    if (IsSkipped())
        return;
    const QByteArray s1 = Subject("S1");
    const QByteArray s2 = Subject("S2");
    const QByteArray s3 = Subject("S3");
    CPackPageRecord collage = Page(CPackPageRecord::Collage, CTypedObjectID());
    collage.MemberList = QList<CTypedObjectID>{CTypedObjectID(OT_SUBJECT, Id(s1)), CTypedObjectID(OT_SUBJECT, Id(s2))};
    const CObjectID page = m_back->AddToQueue(collage);
    const QByteArray id = page.Text().toUtf8();
    CPackPageRecord before;
    // Loads the record before the edit. Otherwise the later reading could come straight from the
    // new rows and would not show that a kept record is brought up to date.
    m_back->GetPackPage(page, before);
    ASSERT_EQ(before.JobObjects.size(), 2);

    m_back->SetPackPageExtraObjects(page, CTypedObjectID(OT_SUBJECT, Id(s3)));
    EXPECT_EQ(Text("SELECT GROUP_CONCAT(SubjectID ORDER BY Sequence) FROM PackPageSubjects WHERE PackPageID=" + id),
              QString(s1 + "," + s2 + "," + s3))
        << "the new member goes after the others, none is replaced";
    CPackPageRecord cached;
    m_back->GetPackPage(page, cached);
    ASSERT_EQ(cached.JobObjects.size(), 3);
    EXPECT_EQ(cached.JobObjects[2].key.Text(), QString(s3));
    // The member was passed with only a kind and a key. The job in the kept record has been filled
    // in from the open job, as it would be when read from the rows.
    EXPECT_EQ(cached.JobObjects[2].jobId.toInt(), m_back->GetOpenJobID());
    const CPackPageRecord read = ReadBack(page);
    ASSERT_EQ(read.JobObjects.size(), 3);
    EXPECT_EQ(read.JobObjects[2].key.Text(), QString(s3));

    m_back->ClearPackPageObjects(page);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE SubjectID IS NOT NULL AND PackPageID=" + id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE IsDefault=0 AND PackPageID=" + id), 1);
    m_back->GetPackPage(page, cached);
    EXPECT_TRUE(cached.JobObjects.isEmpty());
}

// Objects of different kinds live in different tables, so a change from subject to family has to
// delete one row and insert another. The choices of the page must move along, and its members must
// stay.
TEST_F(DatabaseQueues, ChangingAPacksObjectToAnotherKindMovesOnlyItsOwnRow)
{
    if (IsSkipped())
        return;
    const QByteArray subject = Subject("S1");
    CPackPageRecord pack = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, Id(subject)));
    pack.Pose = QStringLiteral("P1");
    const CObjectID page = m_back->AddToQueue(pack);
    const QByteArray id = page.Text().toUtf8();
    // Puts a member into the same table as the page's own subject. The two rows differ by
    // IsDefault, and a delete by page alone would take both.
    m_back->SetPackPageExtraObjects(page, CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("77"))));
    m_back->ChangeInQueueObject(page, CTypedObjectID(OT_FAMILY, CObjectID(QStringLiteral("9"))));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE IsDefault=1 AND PackPageID=" + id), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageSubjects WHERE SubjectID=77 AND PackPageID=" + id), 1)
        << "the member row is not the page's own";
    // The pose P1 was set on the subject's row and must be found on the family's, so the move
    // carries the choices over.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPageFamilies WHERE IsDefault=1 AND FamilyID=9 AND Pose='P1' AND PackPageID=" + id),
              1);
    const CPackPageRecord read = ReadBack(page);
    EXPECT_EQ(read.PageObject.type, OT_FAMILY);
    EXPECT_EQ(read.Pose, QStringLiteral("P1"));
}

// Replaces the dialog with a function that edits the list, then checks what is stored, the order
// of events and what happens to the pages and the selection of a deleted queue. The second part
// lets the store fail.
TEST_F(DatabaseQueues, TheQueueListDialogStoresSwapsRenamesAndDeletions)
{
    if (IsSkipped())
        return;
    const CObjectID a = m_back->AddPackQueue(QStringLiteral("A"), QString());
    const CObjectID b = m_back->AddPackQueue(QStringLiteral("B"), QStringLiteral("3"));
    const CObjectID c = m_back->AddPackQueue(QStringLiteral("C"), QString());
    // Places of stored queues count from 1, so the third queue gets 3. The default queue leads the
    // list with an empty id and is shown as "[default]".
    EXPECT_EQ(Count("SELECT Sequence FROM PackQueues WHERE PackQueueID=" + c.Text().toUtf8()), 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackQueues WHERE PackSetID IS NULL"), 2);
    EXPECT_EQ(Texts(m_back->GetPackQueues()), QStringList({"", a.Text(), b.Text(), c.Text()}));
    EXPECT_EQ(m_back->GetPackQueueDescription(CObjectID()), QStringLiteral("[default]"));
    EXPECT_EQ(m_back->GetPackQueuePackSet(b), QStringLiteral("3"));
    const CObjectID pageOfA = m_back->AddToQueue([&] {
        CPackPageRecord page = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_IMAGE, CObjectID(QStringLiteral("8"))));
        page.QueueID = a;
        return page;
    }());
    // Queue A is selected on purpose: it is deleted below, and the selection must then fall back
    // to the default queue.
    m_back->SelectPackQueue(a);

    // The dialog: B and C swap, B is renamed, A goes, D is new.
    SetQueuesEditorRunner([&](CQueues& queues, const CPacks*, QWidget*) {
        CQueues edited;
        edited.Add(queues.GetAt(0));
        edited.Add(CQueues::Queue{c, QStringLiteral("C"), CObjectID()});
        edited.Add(CQueues::Queue{b, QStringLiteral("B2"), CObjectID(QStringLiteral("3"))});
        edited.Add(CQueues::Queue{CObjectID(QStringLiteral("new")), QStringLiteral("D"), CObjectID()});
        queues = edited;
        return true;
    });
    m_sink.log.clear();
    m_back->SavePackQueues(nullptr);
    const QString d = Text("SELECT PackQueueID FROM PackQueues WHERE Description='D'");
    EXPECT_EQ(Texts(m_back->GetPackQueues()), QStringList({"", c.Text(), b.Text(), d}));
    EXPECT_EQ(m_back->GetPackQueueDescription(b), QStringLiteral("B2"));
    // Deletions come first, then additions and changes, then the news of the whole list and the
    // new selection. C only changed its place and gets no entry of its own, while B is named for
    // its new description.
    EXPECT_EQ(m_sink.log, QStringList({"Removed " + a.Text(), "Added " + d, "Changed " + b.Text(), "New", "Selected "}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages WHERE QueueID IS NULL AND PackPageID=" + pageOfA.Text().toUtf8()), 1)
        << "the deleted queue's page went to the default queue";
    CPackPageRecord moved;
    // The page was written through this workstation, so the move to the default queue has to reach
    // its own view of the page as well as the row.
    m_back->GetPackPage(pageOfA, moved);
    EXPECT_TRUE(moved.QueueID.IsEmpty());
    EXPECT_EQ(Texts(Second().GetPackQueues()), QStringList({"", c.Text(), b.Text(), d}));

    // A store that fails leaves the list as it was and is reported.
    SetQueuesEditorRunner([&](CQueues& queues, const CPacks*, QWidget*) {
        // A description of 300 characters is more than the column takes, so the database itself
        // refuses the store.
        queues.Add(CQueues::Queue{CObjectID(QStringLiteral("long")), QString(300, QLatin1Char('x')), CObjectID()});
        return true;
    });
    m_sink.log.clear();
    try {
        m_back->SavePackQueues(nullptr);
        ADD_FAILURE() << "the failed store was not reported";
    } catch (const CMyException& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("The print queues could not be stored")));
        EXPECT_TRUE(error.Message().contains(QStringLiteral("Description"), Qt::CaseInsensitive))
            << "the database's reason is told: " << error.Message().toStdString();
    }
    // Events must wait until the store has succeeded, or listeners would show a list that was
    // never saved. The three queues C, B2 and D keep their rows and places.
    EXPECT_TRUE(m_sink.log.isEmpty());
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackQueues WHERE JobID=" + m_job + " AND Sequence IS NOT NULL"), 3);
}

TEST_F(DatabaseQueues, SortsSelectionsAndTheFlag)
{
    if (IsSkipped())
        return;
    // The first key has a type of 300 and a by of 5, which lie outside what the reader accepts.
    m_db->Query("INSERT INTO PackQueueSorts (JobID,Sort1Type,Sort1By,Sort1Field,Sort1Ascending,Sort2Type,Sort2By,Sort3Type) "
                "VALUES ("
                + m_job + ",300,5,'Time',0,256,1,2)");
    CQueueSort sort;
    m_back->GetPackQueueSorts(sort);
    // Both values out of range read as 0, while the field and the direction of the same key are
    // kept. The types 256 and 2 are accepted as they stand.
    EXPECT_EQ(sort.keys[0].type, 0);
    EXPECT_EQ(sort.keys[0].by, 0);
    EXPECT_EQ(sort.keys[0].field, QStringLiteral("Time"));
    EXPECT_FALSE(sort.keys[0].ascending);
    EXPECT_EQ(sort.keys[1].type, 256);
    EXPECT_EQ(sort.keys[2].type, 2);
    sort.keys[3].field = QStringLiteral("Größe");
    m_back->SetPackQueueSorts(sort);
    CQueueSort read;
    Second().GetPackQueueSorts(read);
    EXPECT_EQ(read.keys[3].field, QStringLiteral("Größe"));
    m_back->SelectPackSet(QStringLiteral("4"));
    m_back->SelectPackSet(QStringLiteral("4"));
    EXPECT_EQ(m_back->GetSelectedPackSet(), QStringLiteral("4"));
    m_back->SetQueueFlag(true);
    EXPECT_TRUE(m_back->GetQueueFlag());
    EXPECT_FALSE(Second().GetQueueFlag()) << "the flag is per workstation";
    m_sink.log.clear();
    m_back->SelectPackQueue(CObjectID(QStringLiteral("7")));
    // Selecting the same queue again still sends an event, unlike setting a hold that is already
    // set. Queue 7 has no row, and the selection does not ask for one.
    m_back->SelectPackQueue(CObjectID(QStringLiteral("7")));
    EXPECT_EQ(m_sink.log, QStringList({"Selected 7", "Selected 7"}));
}

// Loads order items into queues named after the printers of their products, then repeats the load
// with other filters and settings. Three components exist throughout: two lead to an image page
// each and the one of the folder item leads to none.
TEST_F(DatabaseQueues, QueueingOrdersMakesPrinterQueuesWithoutRegardToCaseAndNothingTwice)
{
    if (IsSkipped())
        return;
    const QByteArray subject = Subject("S1");
    const CObjectID lab = m_back->AddPackQueue(QStringLiteral("Lab"), QString());
    // Lab and LAB differ only in case and both match the printer named lab. The first one must be
    // taken, and no third queue may be made for that printer.
    m_back->AddPackQueue(QStringLiteral("LAB"), QString());
    const QByteArray labPrinter = Insert("INSERT INTO Printers (Name) VALUES ('lab')");
    const QByteArray kiosk = Insert("INSERT INTO Printers (Name) VALUES ('Kiosk')");
    const QByteArray order = Insert("INSERT INTO Orders (JobID,OrderKey,Source,Email) VALUES (" + m_job + ",'O-1',1,'c@x.org')");
    const QByteArray item =
        Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,SubjectID) VALUES (" + order + ",'OI-1'," + subject + ")");
    // This product states its size and the next one does not. The sizes are taken from the text,
    // 800 and 600, and -1 by -1 is stored where none is given.
    const QByteArray sized = Insert("INSERT INTO Products (ProductKey,Type,Target,Specialize,ToPrinterID) VALUES "
                                    "('D1',4,0,'<size>800:600</size>'," + labPrinter + ")");
    const QByteArray whole = Insert("INSERT INTO Products (ProductKey,Type,Target,ToPrinterID) VALUES ('D2',4,0," + kiosk + ")");
    const QByteArray nowhere = Insert("INSERT INTO Products (ProductKey,Type,Target) VALUES ('D3',4,5)");
    const QByteArray c1 = Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + sized + ")");
    const QByteArray c2 = Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + item + "," + whole + ")");
    // A folder order item's family image page has no object: reported, and the load goes on.
    const QByteArray folderItem = Insert("INSERT INTO OrderItems (OrderID,OrderItemKey,FolderID) VALUES (" + order + ",'OI-2',"
                                         + Insert("INSERT INTO Folders (JobID,Name) VALUES (" + m_job + ",'Class')") + ")");
    Insert("INSERT INTO OrderComponents (OrderItemID,ProductID) VALUES (" + folderItem + "," + nowhere + ")");

    QStringList warnings;
    // Answers the message boxes with OK and collects their texts, so the load does not wait for a
    // user and the one report about the folder item can be counted.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        warnings << text;
        return IDOK;
    });
    m_sink.log.clear();
    // The last argument says whether the filter is applied. AllOrders lets each order through, and
    // PrinterQueues asks for a queue by printer instead of the default queue.
    m_back->LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::AllOrders, CObjectID(), OrdersFilter::PrinterQueues, QString()),
                           true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackQueues WHERE JobID=" + m_job), 3) << "one new queue, for Kiosk";
    const QByteArray kioskQueue = Text("SELECT PackQueueID FROM PackQueues WHERE Description='Kiosk'").toUtf8();
    EXPECT_EQ(Text("SELECT QueueID FROM PackPages WHERE OrderComponentID=" + c1), lab.Text());
    EXPECT_EQ(Text("SELECT QueueID FROM PackPages WHERE OrderComponentID=" + c2), QString(kioskQueue));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalPages JOIN PackPages USING (PackPageID) WHERE Size1=800 AND Size2=600 AND "
                    "Email='c@x.org' AND OrderComponentID="
                    + c1),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DigitalPages JOIN PackPages USING (PackPageID) WHERE Size1=-1 AND Size2=-1 AND "
                    "OrderComponentID="
                    + c2),
              1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PrinterPages"), 0) << "image pages are delivered digitally only";
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(m_sink.log.first(), QStringLiteral("Begin"));
    EXPECT_TRUE(m_sink.log.contains(QStringLiteral("Added ") + QString(kioskQueue)));
    // The end of the batch comes before the news of the list. The events in between belong to
    // single queues and pages, so only the ends of the log are compared.
    EXPECT_EQ(m_sink.log.mid(m_sink.log.size() - 2), QStringList({"End", "New"}));

    // A filter for paper orders reads none of these online orders.
    m_db->Query("DELETE FROM PackPages");
    m_sink.log.clear();
    m_back->LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::FromPreOrders, CObjectID(), OrdersFilter::DefaultQueue, QString()),
                           true);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 0);
    // A load that finds nothing still sends the full frame, so a listener that pauses on Begin is
    // released again.
    EXPECT_EQ(m_sink.log, QStringList({"Begin", "End", "New"}));

    // The progress is told each new percentage; the filter is not applied unless asked.
    struct Percents : Progress {
        void SetPercent(int percent) override { seen.push_back(percent); }
        std::vector<int> seen;
    } progress;
    warnings.clear();
    m_back->LoadPackQueues(&progress, OrdersFilter(OrdersFilter::FromPreOrders, CObjectID(), OrdersFilter::PrinterQueues, QString()),
                           false);
    // One step for each of the three components, rounded down: 1 of 3 is 33, 2 of 3 is 66. The
    // folder item's component counts as a step although it gives no page.
    EXPECT_EQ(progress.seen, std::vector<int>({33, 66, 100}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 2);

    // A second load adds nothing, and still tells its begin and end.
    m_sink.log.clear();
    m_back->LoadPackQueues(nullptr, OrdersFilter(OrdersFilter::AllOrders, CObjectID(), OrdersFilter::PrinterQueues, QString()),
                           true);
    // Components that already have a page are passed over, so the number stays at 2 instead of
    // growing to 4.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM PackPages"), 2);
    EXPECT_EQ(m_sink.log.first(), QStringLiteral("Begin"));
    EXPECT_EQ(m_sink.log.mid(m_sink.log.size() - 2), QStringList({"End", "New"}));
}

// Interleaves the edits of two open documents on the same rows. Each one can hold a record that is
// older than the tables, so an edit may write only what it changes.
TEST_F(DatabaseQueues, TwoWorkstationsEditingOneQueueLoseNothing)
{
    if (IsSkipped())
        return;
    const QByteArray subject = Subject("S1");
    const CObjectID queue = m_back->AddPackQueue(QStringLiteral("Shared"), QString());
    CTheDocumentSQL& other = Second();
    EXPECT_EQ(Texts(other.GetPackQueues()), QStringList({"", queue.Text()}));
    CPackPageRecord page = Page(CPackPageRecord::ObjectPack, CTypedObjectID(OT_SUBJECT, Id(subject)));
    page.QueueID = queue;
    const CObjectID mine = m_back->AddToQueue(page);
    // Both documents add the same record, and each gets a page and an id of its own. The lists
    // then show both pages in the order they were added, on either side.
    const CObjectID theirs = other.AddToQueue(page);
    EXPECT_EQ(Texts(m_back->GetQueuePages(queue)), QStringList({mine.Text(), theirs.Text()}));
    EXPECT_EQ(Texts(other.GetQueuePages(queue)), QStringList({mine.Text(), theirs.Text()}));

    // Both change the same page: each row keeps the later write, the other rows stay.
    m_back->SetPackPageCopies(mine, 2);
    other.SetPackPageCopies(mine, 3);
    m_back->SetPackPageHeld(mine, true);
    // Sets the state in the same printer page row that holds the copies. The 3 must survive, and
    // so must the hold set by the first workstation just before.
    other.SetPackPagePrinted(mine, true);
    EXPECT_EQ(Count("SELECT CopiesRequired FROM PrinterPages WHERE PackPageID=" + mine.Text().toUtf8()), 3);
    EXPECT_EQ(Count("SELECT IsHeld FROM PackPages WHERE PackPageID=" + mine.Text().toUtf8()), 1);
    EXPECT_EQ(Count("SELECT Status FROM PrinterPages WHERE PackPageID=" + mine.Text().toUtf8()), -1);
    other.DeletePackPage(theirs);
    // The first workstation has already listed both pages, yet it must now show one. The pages of
    // a queue are therefore asked from the database again and not answered from an earlier list.
    EXPECT_EQ(Texts(m_back->GetQueuePages(queue)), QStringList({mine.Text()}));
}

} // namespace
